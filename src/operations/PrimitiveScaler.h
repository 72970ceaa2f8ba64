#pragma once
// The "Scale primitives" tool (code 36): scales editable objects and paths
// about their own centres or about the average of all the centres.
//
// Parameters: "deltaVector" (factors per axis; 0 or below leaves that axis
// alone), "useLocalPivotPoint", optional "scaleAbsolute" (the vector is then
// the wanted width, height and depth of each object). The pivots are measured
// on the first run and kept for the later runs of the same tool (the steps of
// one drag).

#include <cstdint>

#include "editing/PrimitiveTool.h"
#include "operations/TransformFunctions.h"

namespace brixa {

class TPrimitiveScaler : public TPrimitiveTool {
 public:
  explicit TPrimitiveScaler(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;

 private:
  TTransformPivots FPivots;
};

}  // namespace brixa
