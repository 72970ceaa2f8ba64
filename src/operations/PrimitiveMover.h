#pragma once
// The "Move primitives" tool (code 35): moves whole objects, lights (marker
// mesh and position) and paths (control points).
//
// Parameters: "deltaVector" is subtracted from every object, or, with
// "moveRelative" true, it is the point each object's centre moves onto.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveMover : public TPrimitiveTool {
 public:
  explicit TPrimitiveMover(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
