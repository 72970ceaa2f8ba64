/*
 * Geometry and bookkeeping helpers shared by the selectors: screen rectangles, view-box and
 * near-point tests, segment and ray box tests, step-count stacks, a cyclic pick start, projection
 * of vertices to the screen, and the nearest polygon hit by a ray. Project and PickNearestPolygon
 * both overwrite each vertex's WorkIndex, one with the vertex's index and the other with side
 * bits. Whatever one wrote is therefore valid only until the next call of either.
 */
#include "editing/Selector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/Math.h"
#include "geometry/Primitives.h"

namespace brixa {

// Corners may be given in any order, and points on the border count as inside.
bool TScreenRect::Contains(const TPoint2D& p) const {
  const TScreenRect n = Normalized();
  return n.Left <= p.x && p.x <= n.Right && n.Top <= p.y && p.y <= n.Bottom;
}

TScreenRect TScreenRect::Normalized() const {
  return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

TSelector::TSelector() = default;
TSelector::~TSelector() = default;

TVertice* TSelector::UndefinedCenter() {
  FCenter.SetUndefined();
  return &FCenter;
}

// The view is told apart by which coordinate is zero in both corners. X zero tests Y and Z, Y zero
// tests X and Z, and otherwise X and Y are tested. Bounds are not sorted: c1 must hold the smaller
// X and Z and the larger Y. For c1 (0,5,1) and c2 (0,2,4), the test is Y in [2,5] and Z in [1,4].
bool TSelector::InViewBox(double x, double y, double z, const TVertice& c1, const TVertice& c2, bool strict) {
  auto within = [strict](double lo, double v, double hi) { return strict ? lo < v && v < hi : lo <= v && v <= hi; };
  if (c1.X == 0 && c2.X == 0) return within(c2.Y, y, c1.Y) && within(c1.Z, z, c2.Z);
  if (c1.Y == 0 && c2.Y == 0) return within(c1.X, x, c2.X) && within(c1.Z, z, c2.Z);
  return within(c1.X, x, c2.X) && within(c2.Y, y, c1.Y);
}

namespace {

// Outcode bits per axis k: 1 << 2k above the maximum, 2 << 2k below the minimum.
int Outcode(const double p[3], const double lo[3], const double hi[3]) {
  int code = 0;
  for (int k = 0; k < 3; ++k) {
    if (p[k] > hi[k]) code |= 1 << (2 * k);
    if (p[k] < lo[k]) code |= 2 << (2 * k);
  }
  return code;
}

}  // namespace

// An endpoint inside the box means a hit. Both endpoints beyond the same face means a miss.
// Otherwise each face plane flagged by either endpoint is intersected, and the crossing point is
// checked inclusively on the other two axes.
bool TSelector::SegmentCrossesBox(const TVector3f& a, const TVector3f& b, const TPoint3D& lo, const TPoint3D& hi) {
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  const int ca = Outcode(pa, l, h), cb = Outcode(pb, l, h);
  if (ca == 0 || cb == 0) return true;
  if (ca & cb) return false;
  const int either = ca | cb;
  for (int k = 0; k < 3; ++k) {
    for (int side = 0; side < 2; ++side) {
      if (!(either & ((side == 0 ? 1 : 2) << (2 * k)))) continue;
      const double plane = side == 0 ? h[k] : l[k];
      const double d = pb[k] - pa[k];
      if (d == 0) continue;
      const double s = (plane - pa[k]) / d;
      if (s < 0 || s > 1) continue;
      bool inside = true;
      for (int m = 0; m < 3 && inside; ++m) {
        if (m == k) continue;
        const double c = pa[m] + s * (pb[m] - pa[m]);
        inside = l[m] <= c && c <= h[m];
      }
      if (inside) return true;
    }
  }
  return false;
}

// This is a slab test with tMin starting at 0, so only the part in front of the origin counts. For
// lo -100, hi 50 and origin 2, the margin is 0.001 + 1e-5 * 100 = 0.002.
bool TSelector::RayMeetsBox(const TRay& ray, const TPoint3D& lo, const TPoint3D& hi) {
  const double o[3] = {ray.Origin.x, ray.Origin.y, ray.Origin.z};
  const double d[3] = {ray.Direction.x, ray.Direction.y, ray.Direction.z};
  const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  double tMin = 0, tMax = INFINITY;
  for (int k = 0; k < 3; ++k) {
    // Hits are computed in single precision: grow the box beyond that rounding.
    const double margin = 0.001 + 1e-5 * std::max({std::fabs(l[k]), std::fabs(h[k]), std::fabs(o[k])});
    const double a = l[k] - margin, b = h[k] + margin;
    // A ray parallel to a slab can only meet the box if its origin already lies within that slab.
    if (d[k] == 0) {
      if (o[k] < a || o[k] > b) return false;
      continue;
    }
    double t1 = (a - o[k]) / d[k], t2 = (b - o[k]) / d[k];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  return true;
}

// A zero coordinate in point means that axis is left untested. The point (3,0,2) with tolerance
// 0.5 ignores y and accepts x in [2.5,3.5] and z in [1.5,2.5].
bool TSelector::NearInView(double x, double y, double z, const TVertice& point, double tolerance) {
  if (point.X != 0 && std::fabs(x - point.X) > tolerance) return false;
  if (point.Y != 0 && std::fabs(y - point.Y) > tolerance) return false;
  if (point.Z != 0 && std::fabs(z - point.Z) > tolerance) return false;
  return true;
}

// With count 0, emptyOnZero leaves the stack empty; otherwise the stack becomes [0].
void TSelector::ResetSteps(TIntegerList& steps, int count, bool emptyOnZero) {
  steps.Clear();
  if (count > 0 || !emptyOnZero) steps.Add(count);
}

// On an empty stack this starts a first step of 1; otherwise the newest step grows by one.
void TSelector::CountAdded(TIntegerList& steps) {
  if (steps.Count() == 0)
    steps.Add(1);
  else
    steps.SetItem(steps.Count() - 1, steps.Last() + 1);
}

// The newest step never drops below 0, and an empty stack is left alone.
void TSelector::CountRemoved(TIntegerList& steps) {
  if (steps.Count() == 0) return;
  steps.SetItem(steps.Count() - 1, std::max(0, steps.Last() - 1));
}

// A negative cursor is folded into range first. Cursor -1 with n 4 gives 3, so the search starts
// at 0.
int TSelector::CyclicStart(int cursor, int n) {
  const int c = ((cursor % n) + n) % n;
  return (c + 1) % n;
}

bool TSelector::Pickable(const TBasePrimitive* object) {
  return object && object->Visible && !object->Frozen && object->HasGeometry;
}

// Vertices start as projected (state 1). A vertex is marked 0 and skipped only when a window is
// given, the fast projection succeeds, and the point lands more than one pixel outside the window.
// If the fast projection fails, the full projection is used.
void TProjectedVertices::Project(const TBasePrimitive& object, const TViewTransform& view, const TScreenRect* window) {
  const int n = object.Vertices.Count();
  FView = view;
  FPoints.resize(static_cast<std::size_t>(n));
  FState.assign(static_cast<std::size_t>(n), 1);
  const TFastProjection fast(view);
  TScreenRect w;
  if (window) w = window->Normalized();
  for (int i = 0; i < n; ++i) {
    const TVertice* v = object.Vertices[i];
    // The vertex's position in the list is stored in WorkIndex for this pass.
    v->WorkIndex = i;
    double x, y;
    if (window && fast.Project(*v, x, y) && (x < w.Left - 1 || x > w.Right + 1 || y < w.Top - 1 || y > w.Bottom + 1)) {
      FState[static_cast<std::size_t>(i)] = 0;
      continue;
    }
    FPoints[static_cast<std::size_t>(i)] = v->ProjectToScreen(view.ModelView, view.Projection, view.Viewport);
  }
}

TFastProjection::TFastProjection(const TViewTransform& view)
    : FMatrix(MatrixMultiply4f(view.Projection, view.ModelView)), FViewport(view.Viewport) {}

// Only rows 0, 1 and 3 of the combined matrix are needed for screen x, y and w. A w of at most
// 1e-4, or NaN, fails. Y is flipped and shifted half a pixel. With viewport (0,0,800,600), the
// centre of normalised space maps to (400, 299.5).
bool TFastProjection::Project(const TVertice& v, double& x, double& y) const {
  const TMatrix4f& m = FMatrix;
  const double px = v.X, py = v.Y, pz = v.Z;
  const double qx = m[0][0] * px + m[0][1] * py + m[0][2] * pz + m[0][3];
  const double qy = m[1][0] * px + m[1][1] * py + m[1][2] * pz + m[1][3];
  const double qw = m[3][0] * px + m[3][1] * py + m[3][2] * pz + m[3][3];
  if (!(std::fabs(qw) > 1e-4)) return false;
  x = (qx / qw * 0.5 + 0.5) * FViewport[2] + FViewport[0];
  y = FViewport[3] - ((qy / qw * 0.5 + 0.5) * FViewport[3] + FViewport[1]) - 0.5;
  return std::isfinite(x) && std::isfinite(y);
}

// A zero or NaN direction cannot be normalised, so the object's own PickPolygon handles it
// instead.
bool TSelector::PickNearestPolygon(const TBasePrimitive& object, const TRay& ray, float& t, TPolygon*& polygon) {
  polygon = nullptr;
  const double dx = ray.Direction.x, dy = ray.Direction.y, dz = ray.Direction.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(length > 0)) return object.PickPolygon(ray, t, polygon);
  // An orthonormal frame (a, b, d) around the ray.
  const double d[3] = {dx / length, dy / length, dz / length};
  double a[3];
  // The perpendicular is built from the smallest component of d, which keeps its length well away
  // from zero.
  if (std::fabs(d[0]) <= std::fabs(d[1]) && std::fabs(d[0]) <= std::fabs(d[2]))
    a[0] = 0, a[1] = d[2], a[2] = -d[1];
  else if (std::fabs(d[1]) <= std::fabs(d[2]))
    a[0] = -d[2], a[1] = 0, a[2] = d[0];
  else
    a[0] = d[1], a[1] = -d[0], a[2] = 0;
  const double al = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  for (double& c : a) c /= al;
  const double b[3] = {d[1] * a[2] - d[2] * a[1], d[2] * a[0] - d[0] * a[2], d[0] * a[1] - d[1] * a[0]};
  const double o[3] = {ray.Origin.x, ray.Origin.y, ray.Origin.z};
  const double originSize = std::fabs(o[0]) + std::fabs(o[1]) + std::fabs(o[2]);

  // Per vertex: on which side of the two planes through the ray it lies, and
  // whether it is behind the origin (a margin covers the single-precision
  // triangle tests). The bits are kept in the vertex's work number, so the
  // polygon pass reads nothing beyond the corners themselves. A polygon whose
  // corners share a bit lies off the ray and is skipped.
  for (const TVertice* v : object.Vertices) {
    const double px = v->X - o[0], py = v->Y - o[1], pz = v->Z - o[2];
    const double e = 1e-3 + 1e-5 * (originSize + std::fabs(v->X) + std::fabs(v->Y) + std::fabs(v->Z));
    const double u = px * a[0] + py * a[1] + pz * a[2];
    const double w = px * b[0] + py * b[1] + pz * b[2];
    const double along = px * d[0] + py * d[1] + pz * d[2];
    // Bits 0 and 1 record the side of the a-plane, bits 2 and 3 the side of the b-plane, and bit 4
    // marks a vertex behind the origin. A vertex with u > e that also lies behind the origin
    // stores 1 | 16 = 17.
    v->WorkIndex = (u > e) | (u < -e) << 1 | (w > e) << 2 | (w < -e) << 3 | (along < -e) << 4;
  }
  bool found = false;
  for (TPolygon* p : object.Polygons) {
    int common = 0x1f;
    for (const TVertice* v : p->Vertices) common &= v->WorkIndex;
    // A shared bit means that every corner lies beyond the same plane, or behind the origin, so
    // the ray cannot meet the polygon. A polygon without vertices keeps 0x1f and is skipped as
    // well.
    if (common) continue;
    float hit;
    // Among the polygons the ray hits, the one with the smallest hit value wins.
    if (p->RayHit(ray, hit) && (!found || hit < t)) {
      t = hit;
      polygon = p;
      found = true;
    }
  }
  return found;
}

}  // namespace brixa
