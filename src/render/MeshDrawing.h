#pragma once
// Immediate-mode drawing of mesh primitives with the fixed-function pipeline.
// The caller owns a current GL context and has set up the camera.

#include "geometry/Types.h"

namespace brixa {

class TBasePrimitive;
class TPolygon;

// Draws every polygon of prim filled in one flat colour, with each polygon's
// unit normal so that fixed-function lighting shades the faces when it is on.
void DrawPrimitiveSolid(const TBasePrimitive& prim, const TRGBColor& color);

// Like DrawPrimitiveSolid, each polygon in the colour of its material's first
// layer when that is a colour layer, else in the fallback colour.
void DrawPrimitiveMaterials(const TBasePrimitive& prim, const TRGBColor& fallback);

}  // namespace brixa
