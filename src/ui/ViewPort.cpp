#include "ui/ViewPort.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/Primitives.h"
#include "geometry/Scene.h"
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

TfrmViewPort::TfrmViewPort(QWidget* parent) : QOpenGLWidget(parent), eye_(kEye), target_(kTarget), far_(kFarPlane) {
  setMinimumSize(64, 64);
}

TfrmViewPort::~TfrmViewPort() = default;

void TfrmViewPort::SetPrimitive(const TPrimitive* primitive) {
  primitive_ = primitive;
  update();
}

void TfrmViewPort::SetScene(TScene* scene) {
  scene_ = scene;
  FrameScene();
  update();
}

void TfrmViewPort::FrameScene() {
  eye_ = kEye;
  target_ = kTarget;
  far_ = kFarPlane;
  if (scene_ == nullptr) return;
  bool any = false;
  TPoint3D lo{}, hi{};
  for (TBasePrimitive* p : scene_->Primitives) {
    if (!p->Visible || !p->HasGeometry || p->Vertices.Count() == 0) continue;
    p->BoundingBox.Update();
    const TVertice& mn = p->BoundingBox.Min;
    const TVertice& mx = p->BoundingBox.Max;
    if (!any) {
      lo = {mn.X, mn.Y, mn.Z};
      hi = {mx.X, mx.Y, mx.Z};
      any = true;
    } else {
      lo = {std::min(lo.x, mn.X), std::min(lo.y, mn.Y), std::min(lo.z, mn.Z)};
      hi = {std::max(hi.x, mx.X), std::max(hi.y, mx.Y), std::max(hi.z, mx.Z)};
    }
  }
  if (!any) return;
  target_ = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  const double radius =
      std::max(1.0, std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) + (hi.z - lo.z) * (hi.z - lo.z)) / 2);
  // Far enough that the bounding sphere fits the vertical field of view.
  const double distance = radius / std::sin(kFieldOfView / 2 * std::numbers::pi / 180) * 1.05;
  const double length = std::sqrt(kEye.x * kEye.x + kEye.y * kEye.y + kEye.z * kEye.z);
  eye_ = {target_.x + kEye.x / length * distance, target_.y + kEye.y / length * distance,
          target_.z + kEye.z / length * distance};
  far_ = std::max(kFarPlane, distance + 2 * radius);
}

void TfrmViewPort::initializeGL() {}

void TfrmViewPort::resizeGL(int, int) {}

void TfrmViewPort::paintGL() {
  // QOpenGLWidget renders into an FBO whose size is in device pixels.
  const qreal ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio);
  const int h = static_cast<int>(height() * ratio);

  BeginFrame(BackgroundColor);
  SetPerspectiveProjection(w, h, kFieldOfView, kNearPlane, far_);
  SetLookAt(eye_, target_);
  EnableDefaultLighting();
  if (scene_ != nullptr) {
    for (TBasePrimitive* p : scene_->Primitives)
      if (p->Visible && p->HasGeometry) DrawPrimitiveMaterials(*p, PrimitiveColor);
  } else if (primitive_ != nullptr) {
    DrawPrimitiveSolid(*primitive_, PrimitiveColor);
  }
  DisableLighting();
}

}  // namespace brixa
