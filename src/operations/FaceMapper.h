#pragma once
// The "Generate UV" tool (code 53): planar, box, cylindrical or spherical
// texture coordinates for the selected polygons of every editable selected
// object (all its polygons when none is selected), then Update.
//
// Parameters: "mapMethod" (0 planar, 1 box, 2 cylindrical, 3 spherical; any
// other value changes nothing), "fitToFace" (planar only: normalize every
// polygon to 0..1). Errors are raised.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TFaceMapper : public TPrimitiveTool {
 public:
  explicit TFaceMapper(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
