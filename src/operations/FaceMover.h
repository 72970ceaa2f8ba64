#pragma once
// The "Move UV" tool (code 57): shifts texture coordinates by "delta". With a
// non-empty "uvSelection" the selected coordinates move by delta itself.
// Otherwise every eligible coordinate of the selected polygons moves; with
// "editStyle" 0 delta counts texels of the polygon's layer-0 image (128 x 128
// when there is none), any other style moves by delta itself.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TFaceMover : public TPrimitiveTool {
 public:
  explicit TFaceMover(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
