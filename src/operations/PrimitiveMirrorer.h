#pragma once
// The "Mirror primitive" tool (code 50): mirrors every editable object of the
// selection about the plane through its centre across the axis "mirrorMethod"
// (0 x, 1 y, 2 z); its polygons are flipped so that they keep facing outwards.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveMirrorer : public TPrimitiveTool {
 public:
  explicit TPrimitiveMirrorer(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
