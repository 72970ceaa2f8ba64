#include "render/MeshDrawing.h"

#include <GL/gl.h>

#include "geometry/Mesh.h"
#include "geometry/Primitives.h"

namespace brixa {

void DrawPrimitiveSolid(const TPrimitive& prim, const TRGBColor& color) {
  glColor3d(color.r, color.g, color.b);
  const int polygonCount = prim.Polygons.Count();
  for (int i = 0; i < polygonCount; ++i) {
    TPolygon* poly = prim.Polygons.Items(i);
    if (poly == nullptr) continue;
    glBegin(GL_POLYGON);
    if (const TVertice* normal = poly->Normal()) glNormal3d(normal->X, normal->Y, normal->Z);
    const int vertexCount = poly->Vertices.Count();
    for (int j = 0; j < vertexCount; ++j) {
      if (const TVertice* v = poly->Vertices.Items(j)) glVertex3d(v->X, v->Y, v->Z);
    }
    glEnd();
  }
}

}  // namespace brixa
