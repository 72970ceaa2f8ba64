#pragma once
// The "Align primitives" tool (code 45): spaces the selected objects equally
// along an axis, or lines their centres up on it.
//
// Parameters: "doSpaceEqually" (equal spacing between the outermost objects,
// which stay; needs three or more objects), "alignDimension" (0 x, 1 y, 2 z).
// Errors are raised as "TPrimitiveAligner.Execute: " followed by their text.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveAligner : public TPrimitiveTool {
 public:
  explicit TPrimitiveAligner(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
