/*
 * Draws mesh primitives polygon by polygon in immediate mode. Both public functions set a colour
 * with glColor3d before each polygon and pass it to one shared begin/end helper.
 */
#include "render/MeshDrawing.h"

#include <GL/gl.h>

#include <cstdint>

#include "formats/Materials.h"
#include "geometry/Mesh.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

void DrawPolygon(TPolygon* poly) {
  glBegin(GL_POLYGON);
  // A polygon without a normal keeps whatever normal is current in GL.
  if (const TVertice* normal = poly->Normal()) glNormal3d(normal->X, normal->Y, normal->Z);
  for (const TVertice* v : poly->Vertices) glVertex3d(v->X, v->Y, v->Z);
  glEnd();
}

// The colour of a colour layer: red in the low byte.
TRGBColor LayerColor(std::uint32_t color) {
  // Byte 0 is red, byte 1 green and byte 2 blue; the top byte is ignored. For example, 0x0000FF80
  // gives (0.502, 1, 0).
  return {(color & 0xFFu) / 255.0, ((color >> 8) & 0xFFu) / 255.0, ((color >> 16) & 0xFFu) / 255.0};
}

}  // namespace

void DrawPrimitiveSolid(const TBasePrimitive& prim, const TRGBColor& color) {
  glColor3d(color.r, color.g, color.b);
  for (TPolygon* poly : prim.Polygons) DrawPolygon(poly);
}

void DrawPrimitiveMaterials(const TBasePrimitive& prim, const TRGBColor& fallback) {
  for (TPolygon* poly : prim.Polygons) {
    TRGBColor color = fallback;
    if (poly->Material != nullptr) {
      const TTextureLayer* layer = poly->Material->GetLayer(0);
      if (layer != nullptr && !layer->IsTextureLayer()) color = LayerColor(layer->Color);
    }
    glColor3d(color.r, color.g, color.b);
    DrawPolygon(poly);
  }
}

}  // namespace brixa
