#include "render/CameraGL.h"

#include <GL/gl.h>

namespace brixa {

namespace {

// GL reads matrices column by column, so the row-major matrix goes in transposed.
void Load(GLenum mode, const TMatrix4f& m) {
  GLfloat cols[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) cols[c * 4 + r] = m[r][c];
  glMatrixMode(mode);
  glLoadMatrixf(cols);
}

}  // namespace

void LoadProjectionMatrix(const TMatrix4f& m) { Load(GL_PROJECTION, m); }

void LoadModelViewMatrix(const TMatrix4f& m) {
  Load(GL_MODELVIEW, m);
}

}  // namespace brixa
