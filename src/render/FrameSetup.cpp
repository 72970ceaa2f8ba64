/*
 * Issues the fixed-function GL calls of a frame into the current context. BeginFrame clears colour
 * and depth, SetPerspectiveProjection sets viewport and projection and leaves the model-view
 * matrix current, and SetLookAt then replaces that matrix. EnableDefaultLighting fixes its light
 * in eye space, so it can be called before or after SetLookAt with the same result.
 */
#include "render/FrameSetup.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace brixa {

void BeginFrame(const TRGBColor& background) {
  // Alpha is always cleared to 1.
  glClearColor(static_cast<GLclampf>(background.r), static_cast<GLclampf>(background.g),
               static_cast<GLclampf>(background.b), 1.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  // With LEQUAL a fragment at exactly the stored depth also passes.
  glDepthFunc(GL_LEQUAL);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SetPerspectiveProjection(int width, int height, double fovYDegrees, double zNear, double zFar) {
  // Sizes below 1 are raised to 1, keeping the viewport valid and the aspect ratio free of a
  // division by zero.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fovYDegrees, static_cast<double>(width) / height, zNear, zFar);
  // Left in model-view mode so the next matrix calls build the camera.
  glMatrixMode(GL_MODELVIEW);
}

void SetLookAt(const TPoint3D& eye, const TPoint3D& target) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);
}

void EnableDefaultLighting() {
  // Set with an identity model-view so the light moves with the camera.
  glMatrixMode(GL_MODELVIEW);
  // The caller's model-view matrix is saved and restored around the light setup.
  glPushMatrix();
  glLoadIdentity();
  // The vector points towards the light, coming from the viewer's upper left.
  const GLfloat direction[4] = {-0.4f, 0.6f, 1.0f, 0.0f};  // w = 0: directional
  const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const GLfloat ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
  const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_SPECULAR, black);
  glPopMatrix();

  // With a black global ambient only the light's 0.25 ambient brightens unlit sides.
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  // No specular term anywhere, so surfaces show no highlights.
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  // Renormalises normals that a scaling model-view matrix would stretch.
  glEnable(GL_NORMALIZE);
  // Flat shading gives each polygon one colour.
  glShadeModel(GL_FLAT);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
}

void DisableLighting() {
  // Only lighting and colour material are switched off; GL_LIGHT0, GL_NORMALIZE and the flat shade
  // model stay as set.
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
}

}  // namespace brixa
