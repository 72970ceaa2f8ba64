#pragma once
// The "Rotate primitives" tool (code 37): turns editable objects and lights
// about their own centres or about the average of all the centres.
//
// Parameters: "deltaVector" (angles about x, y and z in degrees),
// "useLocalPivotPoint". The pivots are measured on the first run and kept for
// the later runs of the same tool, so the steps of one drag all turn about the
// same point, while each object's own centre follows its geometry.

#include <cstdint>

#include "editing/PrimitiveTool.h"
#include "operations/TransformFunctions.h"

namespace brixa {

class TPrimitiveRotator : public TPrimitiveTool {
 public:
  explicit TPrimitiveRotator(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;

 private:
  TTransformPivots FPivots;
};

}  // namespace brixa
