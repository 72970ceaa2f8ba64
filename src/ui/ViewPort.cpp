#include "ui/ViewPort.h"

#include "render/FrameSetup.h"
#include "render/MeshDrawing.h"

namespace brixa {

namespace {
// The camera looks at the origin from a corner so three faces of a box
// centred there are visible.
constexpr TPoint3D kEye{180.0, 150.0, 240.0};
constexpr TPoint3D kTarget{0.0, 0.0, 0.0};
constexpr double kFieldOfView = 45.0;
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 10000.0;
}  // namespace

TfrmViewPort::TfrmViewPort(QWidget* parent) : QOpenGLWidget(parent) { setMinimumSize(64, 64); }

TfrmViewPort::~TfrmViewPort() = default;

void TfrmViewPort::SetPrimitive(const TPrimitive* primitive) {
  primitive_ = primitive;
  update();
}

void TfrmViewPort::initializeGL() {}

void TfrmViewPort::resizeGL(int, int) {}

void TfrmViewPort::paintGL() {
  // QOpenGLWidget renders into an FBO whose size is in device pixels.
  const qreal ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio);
  const int h = static_cast<int>(height() * ratio);

  BeginFrame(BackgroundColor);
  SetPerspectiveProjection(w, h, kFieldOfView, kNearPlane, kFarPlane);
  SetLookAt(kEye, kTarget);
  if (primitive_ != nullptr) {
    EnableDefaultLighting();
    DrawPrimitiveSolid(*primitive_, PrimitiveColor);
    DisableLighting();
  }
}

}  // namespace brixa
