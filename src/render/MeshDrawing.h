#pragma once
// Immediate-mode drawing of mesh primitives with the fixed-function pipeline.
// The caller owns a current GL context and has set up the camera.

#include "geometry/Types.h"

namespace brixa {

class TPrimitive;

// Draws every polygon of prim filled in one flat colour, with each polygon's
// unit normal so that fixed-function lighting shades the faces when it is on.
void DrawPrimitiveSolid(const TPrimitive& prim, const TRGBColor& color);

}  // namespace brixa
