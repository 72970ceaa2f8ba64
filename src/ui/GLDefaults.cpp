/*
 * Builds one default surface format before any view exists: an OpenGL 2.1 compatibility-profile,
 * double-buffered context with 8-bit RGBA channels and a 24-bit depth buffer, with contexts shared
 * between views.
 */
#include "ui/GLDefaults.h"

#include <QCoreApplication>
#include <QSurfaceFormat>

namespace brixa {

void InitOpenGLDefaults() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(24);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  QSurfaceFormat::setDefaultFormat(format);
}

}  // namespace brixa
