/*
 * Implements the three view holders and the projection arithmetic the viewports use. Every Clone
 * builds a default camera and calls its Assign, which goes through AssignSource, so a null source
 * copies nothing and a camera of another class throws. The 3D camera keeps Euler angles that
 * Rotate and RotateBy step through their wrap helpers, and MoveRelative and Orbit turn motion
 * through those angles. The free functions build perspective and orthographic matrices, carry
 * points between world and window coordinates, and derive the pick ray and the visible rectangle
 * of a flat view from a 2D camera.
 */
#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "geometry/Errors.h"
#include "geometry/Math.h"

namespace brixa {

namespace {

// Class check of Assign; nullptr when source is null (nothing to copy).
template <class T>
const T* AssignSource(const TCamera* source, const char* what) {
  if (source == nullptr) return nullptr;
  auto* typed = dynamic_cast<const T*>(source);
  // dynamic_cast accepts T and classes derived from it; any other class throws with the source's
  // class name in the message.
  if (typed == nullptr) throw EBrixaError("Cannot assign a " + source->ClassName() + " to a " + what + " camera.");
  return typed;
}

void CopyXYZ(TVertice& to, const TVertice& from) { to.SetXYZ(from.X, from.Y, from.Z); }

// Integer step wrap: above 359 lands on 0, below 0 on 359.
double StepAngle(double angle, int step) {
  // The part of the step past the wrap is dropped: 358 + 3 = 361 gives 0, not 1, and 1 - 3 = -2
  // gives 359.
  double r = angle + step;
  if (r > 359) return 0;
  if (r < 0) return 359;
  return r;
}

// Only one 360 is added or removed, so the result lands in 0 <= r < 360 only when the step is
// smaller than 360 in size: 350 + 20 = 370 gives 10, and 5 - 15 = -10 gives 350.
double WrapAngleOnce(double angle, float step) {
  double r = angle + step;
  if (r >= 360)
    r -= 360;
  else if (r < 0)
    r += 360;
  return r;
}

}  // namespace

// --- TCamera2d ------------------------------------------------------------------

TCamera2d::TCamera2d(double x, double y, double z) : Position(x, y, z) { SetZoom(DefaultZoom); }

// The upper bound is at least MinZoom, so std::clamp's rule lo <= hi holds even when MaxZoom was
// set below MinZoom; the zoom then becomes MinZoom.
void TCamera2d::SetZoom(std::int32_t value) { Zoom = std::clamp(value, MinZoom, std::max(MinZoom, MaxZoom)); }

void TCamera2d::Pan(const TVertice& delta) { Position.AddVertex(delta); }

void TCamera2d::SetPosition(const TVertice& v) { CopyXYZ(Position, v); }

void TCamera2d::Reset() {
  // Only position and zoom return to their defaults; MinZoom and MaxZoom keep their values.
  Position.Zero();
  SetZoom(DefaultZoom);
}

std::unique_ptr<TCamera> TCamera2d::Clone() const {
  // Copying is left to Assign, so the clone gets exactly the fields Assign copies.
  auto c = std::make_unique<TCamera2d>();
  c->Assign(this);
  return c;
}

void TCamera2d::Assign(const TCamera* source) {
  const auto* s = AssignSource<TCamera2d>(source, "2D");
  // Copying onto itself is skipped; the zoom limits are copied along with the zoom.
  if (s == nullptr || s == this) return;
  CopyXYZ(Position, s->Position);
  Zoom = s->Zoom;
  MinZoom = s->MinZoom;
  MaxZoom = s->MaxZoom;
}

// --- TCameraUV ------------------------------------------------------------------

void TCameraUV::ZoomBy(float steps, bool invertMouse) {
  if (invertMouse) steps = -steps;
  // A step count that turns the factor to zero or below, or no number at all,
  // still leaves a positive zoom: the smallest, or the zoom as it was.
  const float zoom = Zoom * (steps / 256 + 1);
  // A NaN zoom would pass through std::clamp unchanged, because every comparison with NaN is
  // false.
  if (std::isnan(zoom)) return;
  Zoom = std::clamp(zoom, MinZoomFactor, MaxZoomFactor);
}

void TCameraUV::Fit(int width, int height) {
  // 0.5 puts the middle of the 0..1 texture square at the view centre.
  OffsetU = OffsetV = 0.5f;
  // The texture spans 256 * Zoom pixels and is made 1.03 times smaller than the shorter side: a
  // 515 x 800 area gives Zoom = 515 / 256 / 1.03, about 1.95, and a 500-pixel texture.
  Zoom = static_cast<float>(std::min(width, height) / 256.0 / 1.03);
}

void TCameraUV::Pan(float dx, float dy) {
  // Dividing by 256 * Zoom turns pixels into texture units; with Zoom 2 a drag of 512 pixels
  // lowers OffsetU by 1, so the texture follows the cursor.
  OffsetU -= dx / 256 / Zoom;
  OffsetV -= dy / 256 / Zoom;
}

TPoint2f TCameraUV::PixelToUV(double x, double y, int width, int height) const {
  // scale is pixels per whole texture unit; the area's centre maps to (OffsetU, OffsetV). Width
  // 512, Zoom 1, x = 384 gives 128 / 256 + OffsetU = OffsetU + 0.5.
  double scale = 256.0 * Zoom;
  return {static_cast<float>((x - width / 2.0) / scale + OffsetU),
          static_cast<float>((y - height / 2.0) / scale + OffsetV)};
}

TPoint2f TCameraUV::UVToPixel(double u, double v, int width, int height) const {
  double scale = 256.0 * Zoom;
  return {static_cast<float>((u - OffsetU) * scale + width / 2.0),
          static_cast<float>((v - OffsetV) * scale + height / 2.0)};
}

TMatrix4f TCameraUV::ProjectionMatrix(int width, int height) const {
  // Half the area in texture units: width / 2 / (256 * Zoom).
  double hw = width / (512.0 * Zoom), hh = height / (512.0 * Zoom);
  // Bottom is OffsetV + hh and top OffsetV - hh, so V grows downwards on screen, matching
  // PixelToUV.
  return OrthoMatrix4f(OffsetU - hw, OffsetU + hw, OffsetV + hh, OffsetV - hh, -1, 1);
}

std::unique_ptr<TCamera> TCameraUV::Clone() const {
  auto c = std::make_unique<TCameraUV>();
  c->Assign(this);
  return c;
}

void TCameraUV::Assign(const TCamera* source) {
  const auto* s = AssignSource<TCameraUV>(source, "UV");
  if (s == nullptr) return;
  OffsetU = s->OffsetU;
  OffsetV = s->OffsetV;
  Zoom = s->Zoom;
}

// --- TCamera3d ------------------------------------------------------------------

TCamera3d::TCamera3d(double x, double y, double z) : Position(x, y, z) {}

void TCamera3d::Reset() {
  // Reset puts the eye at y 512, z 512 with all angles zero.
  Position.SetXYZ(0, 512, 512);
  Rotation.Zero();
}

void TCamera3d::Translate(const TVertice& delta) { Position.AddVertex(delta); }

void TCamera3d::MoveRelative(double dx, double dy, double dz) {
  // Angles are rounded to whole degrees before the matrix is built.
  TMatrix r = EulerRotationMatrix(std::round(Rotation.X), std::round(Rotation.Y), std::round(Rotation.Z), 0, 0, 0);
  const double v[3] = {dx, dy, dz};
  double d[3] = {0, 0, 0};
  // d[c] sums r(row, c) * v[row], so the move vector is multiplied by the transpose of the
  // rotation matrix.
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) d[c] += r.Element(row, c) * v[row];
  Position.SetXYZ(Position.X + d[0], Position.Y + d[1], Position.Z + d[2]);
}

void TCamera3d::Rotate(int ax, int ay, int az) {
  Rotation.SetXYZ(StepAngle(Rotation.X, ax), StepAngle(Rotation.Y, ay), StepAngle(Rotation.Z, az));
}

void TCamera3d::RotateBy(float ax, float ay, float az) {
  Rotation.SetXYZ(WrapAngleOnce(Rotation.X, ax), WrapAngleOnce(Rotation.Y, ay), WrapAngleOnce(Rotation.Z, az));
}

void TCamera3d::Orbit(bool useCenter, float angle, float centerX, float centerZ) {
  // Without a centre the eye turns about the world's vertical axis through the origin.
  if (!useCenter) centerX = centerZ = 0;
  float a = angle * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(a), s = std::sin(a);
  // The eye's offset from the centre in the xz plane is rotated by angle; y is untouched. Example:
  // eye (10, y, 0) around the origin with angle 90 gives c = 0, s = 1, so x = 0 and z = 10.
  double ex = Position.X - centerX, ez = Position.Z - centerZ;
  Position.X = centerX + c * ex - s * ez;
  Position.Z = centerZ + s * ex + c * ez;
  // The yaw gets the same angle as the position, through the single wrap of RotateBy.
  RotateBy(0, angle, 0);
}

TMatrix4f TCamera3d::GetViewMatrix() const {
  return EulerPivotMatrix4f(static_cast<float>(Rotation.X), static_cast<float>(Rotation.Y),
                            static_cast<float>(Rotation.Z), static_cast<float>(-Position.X),
                            static_cast<float>(-Position.Y), static_cast<float>(-Position.Z));
}

std::unique_ptr<TCamera> TCamera3d::Clone() const {
  auto c = std::make_unique<TCamera3d>();
  c->Assign(this);
  return c;
}

void TCamera3d::Assign(const TCamera* source) {
  const auto* s = AssignSource<TCamera3d>(source, "3D");
  if (s == nullptr) return;
  CopyXYZ(Position, s->Position);
  CopyXYZ(Rotation, s->Rotation);
}

// --- projections ----------------------------------------------------------------

TMatrix4f PerspectiveMatrix4f(double fovYDegrees, double aspect, double zNear, double zFar) {
  TMatrix4f m{};
  // Halving the angle and converting to radians in one step gives f = cot(fov / 2); fov 90 gives
  // tan(45 degrees) = 1, so f = 1.
  double f = 1.0 / std::tan(fovYDegrees * std::numbers::pi / 360.0);
  m[0][0] = static_cast<float>(f / aspect);
  m[1][1] = static_cast<float>(f);
  m[2][2] = static_cast<float>((zFar + zNear) / (zNear - zFar));
  m[2][3] = static_cast<float>(2 * zFar * zNear / (zNear - zFar));
  // Puts -z of the eye-space point into w, which drives the perspective divide.
  m[3][2] = -1;
  return m;
}

TMatrix4f OrthoMatrix4f(double left, double right, double bottom, double top, double zNear, double zFar) {
  TMatrix4f m{};
  m[0][0] = static_cast<float>(2 / (right - left));
  m[1][1] = static_cast<float>(2 / (top - bottom));
  m[2][2] = static_cast<float>(-2 / (zFar - zNear));
  // The translation sits in the last column: the matrix is row-major and multiplies column
  // vectors.
  m[0][3] = static_cast<float>(-(right + left) / (right - left));
  m[1][3] = static_cast<float>(-(top + bottom) / (top - bottom));
  m[2][3] = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
  m[3][3] = 1;
  return m;
}

TMatrix4f PerspectiveProjection(const TCameraOptions& options, int width, int height) {
  // A height of 0 counts as 1 so the aspect ratio never divides by zero.
  return PerspectiveMatrix4f(options.FOV, static_cast<double>(width) / std::max(height, 1),
                             options.NearClippingPlane, options.FarClippingPlane);
}

bool ProjectPoint(const TVector3f& p, const TMatrix4f& modelView, const TMatrix4f& projection,
                  const TViewportRect& viewport, TVector3f& window) {
  // q is the point in clip space; dividing by w below gives normalised coordinates in -1..1.
  TVector4f q = MatrixTransform4f(projection, MatrixTransform4f(modelView, {p.x, p.y, p.z, 1}));
  if (q.w == 0) return false;
  // -1..1 becomes viewport[0]..viewport[0] + viewport[2]; an x of 0 lands on the viewport's
  // horizontal centre.
  window.x = static_cast<float>(viewport[0] + viewport[2] * (q.x / q.w + 1) / 2);
  window.y = static_cast<float>(viewport[1] + viewport[3] * (q.y / q.w + 1) / 2);
  // Depth -1..1 becomes 0..1.
  window.z = (q.z / q.w + 1) / 2;
  return true;
}

bool UnprojectPoint(const TVector3f& window, const TMatrix4f& modelView, const TMatrix4f& projection,
                    const TViewportRect& viewport, TVector3f& world) {
  // Inverse of projection * modelView in double precision (Gauss-Jordan with
  // partial pivoting); a zero pivot means the matrices cannot be inverted.
  double a[4][8] = {};
  // Each row holds projection * modelView on the left and the identity on the right; eliminating
  // the left half turns the right half into the inverse.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) a[i][j] += static_cast<double>(projection[i][k]) * modelView[k][j];
    a[i][4 + i] = 1;
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    // The largest remaining entry in the column is taken as pivot to limit rounding error.
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (a[pivot][col] == 0) return false;
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
    double d = a[col][col];
    // Scales the pivot row so the pivot becomes 1, then clears the column from every other row.
    for (int j = 0; j < 8; ++j) a[col][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0) continue;
      double f = a[r][col];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
    }
  }
  // Window coordinates back to -1..1 with w = 1, the reverse of the mapping in ProjectPoint.
  const double ndc[4] = {(window.x - viewport[0]) * 2.0 / viewport[2] - 1,
                         (window.y - viewport[1]) * 2.0 / viewport[3] - 1, window.z * 2.0 - 1, 1};
  double q[4] = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) q[i] += a[i][4 + j] * ndc[j];
  // A zero w after the inverse has no finite world point.
  if (q[3] == 0) return false;
  world = {static_cast<float>(q[0] / q[3]), static_cast<float>(q[1] / q[3]), static_cast<float>(q[2] / q[3])};
  return true;
}

TRay PickRay(int x, int y, const TMatrix4f& modelView, const TMatrix4f& projection, const TViewportRect& viewport) {
  TRay ray;
  // Client y counts down from the top, window y up from the bottom.
  float wy = static_cast<float>(viewport[3] - y);
  // Depth 0 is the near plane, depth 1 the far one.
  UnprojectPoint({static_cast<float>(x), wy, 0}, modelView, projection, viewport, ray.Origin);
  UnprojectPoint({static_cast<float>(x), wy, 1}, modelView, projection, viewport, ray.Target);
  TVector3f d{ray.Target.x - ray.Origin.x, ray.Target.y - ray.Origin.y, ray.Target.z - ray.Origin.z};
  float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // When both points coincide the direction stays the zero vector.
  if (len > 0) d = {d.x / len, d.y / len, d.z / len};
  ray.Direction = d;
  return ray;
}

TFlatView ComputeFlatView(TFlatViewKind kind, int width, int height, const TCamera2d& camera) {
  TFlatView v;
  v.Kind = kind;
  v.Width = std::max(width, 1);
  v.Height = std::max(height, 1);
  // Example: width 800 and zoom 512 give 800 * 512 * 512 / 65536 = 3200 world units, so
  // UnitsPerPixel is 4.
  v.ViewWidth = std::round(v.Width * 512.0 / 65536.0 * camera.Zoom);
  v.ViewHeight = std::round(camera.Zoom * v.Height * 512.0 / 65536.0);
  // Derived from the rounded width only; the height is rounded on its own, so its units per pixel
  // can differ slightly.
  v.UnitsPerPixel = v.ViewWidth / v.Width;
  const TVertice& c = camera.Position;
  double w = v.ViewWidth, h = v.ViewHeight;
  switch (kind) {
    case TFlatViewKind::Top:
      v.Origin.x = c.X - w / 2;
      // Top is smaller than bottom here, so on screen z grows downwards.
      v.Origin.z = c.Z + h / 2;
      v.Left = v.Origin.x;
      v.Right = v.Origin.x + w;
      v.Bottom = v.Origin.z;
      v.Top = v.Origin.z - h;
      break;
    case TFlatViewKind::Front:
      v.Origin.x = c.X - w / 2;
      v.Origin.y = c.Y - h / 2;
      v.Left = v.Origin.x;
      v.Right = v.Origin.x + w;
      v.Bottom = v.Origin.y;
      v.Top = v.Origin.y + h;
      break;
    case TFlatViewKind::Side:
      v.Origin.z = c.Z - w / 2;
      v.Origin.y = c.Y + h / 2;
      v.Left = v.Origin.z;
      v.Right = v.Origin.z + w;
      // The side view's ortho bounds run over negated y.
      v.Bottom = -v.Origin.y;
      v.Top = -v.Origin.y + h;
      break;
  }
  return v;
}

TPoint3D TFlatView::PixelToWorld(double x, double y) const {
  double u = UnitsPerPixel;
  switch (Kind) {
    case TFlatViewKind::Top:
      // Pixel row 0 gives z = Origin.z - ViewHeight, the view's Top bound; the last row comes near
      // Origin.z, its Bottom.
      return {x * u + Origin.x, 0, Origin.z - ViewHeight + y * u};
    case TFlatViewKind::Front:
      // Pixel row 0 gives Origin.y + ViewHeight, the Top bound of the front view.
      return {x * u + Origin.x, ViewHeight + Origin.y - y * u, 0};
    case TFlatViewKind::Side:
      return {0, ViewHeight - Origin.y - y * u, x * u + Origin.z};
  }
  // Reached only for a Kind outside the three enum values.
  return {};
}

}  // namespace brixa
