/*
 * Implements paths as lists of owned control points whose handles are rederived by
 * RecomputeTangents after points are added or removed and after the closed flag or tension
 * changes, unless a handle is flagged user-defined. Locate maps a parameter in 0..1 onto one
 * segment and a local parameter, PointAt interpolates that segment according to the path's type,
 * and NextSegment samples PointAt into short chords. Hit and enclosure tests work on those chords.
 * Picking toggles points in the non-owning SelectedControlPoints list, and each point's destructor
 * removes that point from the list.
 */
#include "geometry/Paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "geometry/Errors.h"
#include "geometry/Interpolation.h"
#include "geometry/Vectors.h"

namespace brixa {

namespace {

// Positions match the TPathInterpolation values, so an index here is the stored type.
constexpr std::array<const char*, 4> PathTypeNames = {"Linear", "CatmullRom", "CubicBezier", "Hermite"};

// Chord handles are a third of the vector between a point and its neighbour.
constexpr float OneThird = 0.33333334f;

// The view-rectangle test of objects: the axis whose coordinate is 0 in both
// corners is the depth axis; c1 holds the larger vertical value.
bool InViewRect(const TVertice& c1, const TVertice& c2, const TVector3f& p, bool strict) {
  // The strict form excludes points lying exactly on the rectangle's border, which box selection
  // relies on.
  auto between = [strict](double lo, double v, double hi) { return strict ? lo < v && v < hi : lo <= v && v <= hi; };
  // Only the vertical axis expects c1 to hold the larger value; on the horizontal axis c1 must
  // hold the smaller one.
  if (c1.X == 0 && c2.X == 0) return between(c2.Y, p.y, c1.Y) && between(c1.Z, p.z, c2.Z);
  if (c1.Y == 0 && c2.Y == 0) return between(c1.X, p.x, c2.X) && between(c1.Z, p.z, c2.Z);
  return between(c1.X, p.x, c2.X) && between(c2.Y, p.y, c1.Y);
}

}  // namespace

std::string PathTypeName(int type) {
  if (type < 0 || type >= static_cast<int>(PathTypeNames.size())) return "";
  return PathTypeNames[static_cast<std::size_t>(type)];
}

// Both sides are lowered before comparing, so "catmullrom" and "CATMULLROM" both give 1.
std::uint8_t ParsePathType(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::size_t i = 0; i < PathTypeNames.size(); ++i) {
    std::string name = PathTypeNames[i];
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == name) return static_cast<std::uint8_t>(i);
  }
  throw EBrixaError("\"" + text + "\" is not a valid path-type");
}

// Runs when the owning list frees the point, so the selection never keeps a pointer to a freed
// point.
TPathControlPoint::~TPathControlPoint() {
  if (Path) Path->SelectedControlPoints.Remove(this);
}

// --- TPath: life cycle ----------------------------------------------------------------

TPath::TPath() {
  Name = "Path";
  PrimitiveType = TPrimitiveType::ptPath;
  HasGeometry = false;
}

TPath::~TPath() {
  // Clearing the non-owning selection first leaves nothing for each freed point's destructor to
  // remove.
  SelectedControlPoints.Clear();
  ControlPoints.Clear();
}

std::unique_ptr<TBasePrimitive> TPath::CreateNew() const { return std::make_unique<TPath>(); }

void TPath::Assign(const TBasePrimitive& source) {
  if (&source == this) return;
  const auto* path = dynamic_cast<const TPath*>(&source);
  if (!path) {
    TBasePrimitive::Assign(source);
    return;
  }
  // Frees the old points and empties the selection; the selection of the source is not copied.
  ClearControlPoints();
  ControlPoints.Reserve(path->Count());
  for (const TPathControlPoint* from : path->ControlPoints) {
    // Each copy points back to this path, so its destructor updates this path's selection.
    auto* point = new TPathControlPoint(this);
    point->PointPosition = from->PointPosition;
    point->Up = from->Up;
    point->Tangent1 = from->Tangent1;
    point->Tangent2 = from->Tangent2;
    point->Tangent1UserDefined = from->Tangent1UserDefined;
    point->Tangent2UserDefined = from->Tangent2UserDefined;
    point->PointTag = from->PointTag;
    // The points are fresh, so the membership test of Add is skipped.
    ControlPoints.AddNew(point);
  }
  // The copied tangents already belong to these settings: no recomputation.
  IsClosed = path->IsClosed;
  InterpolationType = path->InterpolationType;
  Tension = path->Tension;
}

void TPath::CopyStoredFields(const TBasePrimitive& source) {
  TBasePrimitive::CopyStoredFields(source);
  Name = source.Name;
  Visible = source.Visible;
  Tag = source.Tag;
  GroupID = source.GroupID;
}

// Overwrites and returns the member FCenter, so a pointer from an earlier call sees the newest
// result. Points (0,0,0) and (2,4,6) give (1,2,3).
TVertice* TPath::GetCenter() {
  FCenter.Zero();
  if (Count() == 0) return &FCenter;
  double x = 0, y = 0, z = 0;
  for (const TPathControlPoint* p : ControlPoints) {
    x += p->PointPosition.x;
    y += p->PointPosition.y;
    z += p->PointPosition.z;
  }
  FCenter.SetXYZ(x / Count(), y / Count(), z / Count());
  return &FCenter;
}

// --- Settings and control points ------------------------------------------------------

void TPath::SetInterpolation(std::uint8_t type) { InterpolationType = type; }

void TPath::SetClosed(bool value) {
  if (IsClosed == value) return;
  IsClosed = value;
  // Opening or closing changes which points have neighbours at the ends, so the end handles
  // change.
  RecomputeTangents();
}

void TPath::SetTension(float value) {
  if (Tension == value) return;
  // Tension is used only in PointAt, where it scales the stored handles.
  Tension = value;
  RecomputeTangents();
}

TPathControlPoint* TPath::AddControlPoint(const TVector3f& position, bool snap, int step) {
  auto* point = new TPathControlPoint(this);
  point->PointPosition = snap ? VectorSnap(position, step) : position;
  ControlPoints.AddNew(point);
  RecomputeTangents();
  return point;
}

void TPath::RemoveControlPoint(TPathControlPoint* point) {
  // The membership test keeps a point of another path from being freed through this list; Remove
  // frees it because the list owns its points.
  if (!point || !ControlPoints.Contains(point)) return;
  ControlPoints.Remove(point);
  RecomputeTangents();
}

void TPath::ClearControlPoints() {
  SelectedControlPoints.Clear();
  ControlPoints.Clear();
}

void TPath::RecomputeTangents() {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    TPathControlPoint* c = ControlPoints[i];
    // A closed path wraps to the other end, while an open path has no previous point at its first
    // point and no next point at its last. A closed path of one point is its own neighbour on both
    // sides, so its chord handles are zero.
    const TPathControlPoint* prev = IsClosed || i > 0 ? ControlPoints[(i - 1 + n) % n] : nullptr;
    const TPathControlPoint* next = IsClosed || i < n - 1 ? ControlPoints[(i + 1) % n] : nullptr;
    const TVector3f& pos = c->PointPosition;
    if (next) {
      if (!c->Tangent1UserDefined) c->Tangent1 = VectorScale(VectorSub(pos, next->PointPosition), OneThird);
      // An open path's first point mirrors its outgoing handle from the incoming one; the last
      // point does the reverse below.
      if (!prev && !c->Tangent2UserDefined) c->Tangent2 = VectorNegate(c->Tangent1);
    }
    if (prev) {
      if (!c->Tangent2UserDefined) c->Tangent2 = VectorScale(VectorSub(pos, prev->PointPosition), OneThird);
      if (!next && !c->Tangent1UserDefined) c->Tangent1 = VectorNegate(c->Tangent2);
    }
    if (!prev || !next) continue;
    // Example: prev at (-2,0,0) and next at (0,2,0) relative to the point give b = (0,0,-4) and s
    // = 2. After normalising, h = (0.5,-0.5,0) and d is about (-0.707,-0.707,0). Tangent2 becomes
    // (0.707,0.707,0), parallel to the chord from prev to next.
    TVector3f u = VectorSub(prev->PointPosition, pos);
    TVector3f w = VectorSub(next->PointPosition, pos);
    // Its length is |u|·|w|·sin of the corner angle, so the straightness test depends on both the
    // angle and the spacing.
    TVector3f b = VectorCross(u, w);
    // Nearly straight through the point: the chord tangents above stay.
    if (VectorLength(b) <= 0.1f) continue;
    // The handle length comes from the distances to the neighbours, taken
    // before normalising (after it both are 1 and every corner handle would be
    // half a unit long whatever the spacing of the points).
    const float s = std::min(VectorLength(w), VectorLength(u));
    b = SafeNormalize(b);
    u = SafeNormalize(u);
    w = SafeNormalize(w);
    // d runs across the corner's bisector in the plane of the three points.
    const TVector3f h = VectorScale(VectorAdd(u, w), -0.5f);
    const TVector3f d = SafeNormalize(VectorCross(b, h));
    // Both handles lie on one line, so the curve passes smoothly through the corner.
    if (!c->Tangent1UserDefined) c->Tangent1 = VectorScale(d, s / 2);
    if (!c->Tangent2UserDefined) c->Tangent2 = VectorScale(d, -s / 2);
  }
}

// --- Evaluation -----------------------------------------------------------------------

std::optional<TPathLocation> TPath::Locate(double t) const {
  const int n = Count();
  if (n < 2) return std::nullopt;
  // Any parameter at or below 0 gives the start of the first segment.
  if (t <= 0) return TPathLocation{0, 1, 0};
  // A closed path has n segments, the last one wrapping back to point 0, while an open path has
  // n-1. For a closed path of 4 points, t = 0.9 gives a = 3.6, which is segment 3→0 at a local
  // parameter of about 0.6.
  const double a = t * (IsClosed ? n : n - 1);
  const double whole = std::trunc(a);
  const int i = static_cast<int>(whole);
  // For an open path of 3 points, t = 0.5 gives a = 1, which is segment 1→2 at local parameter 0.
  return TPathLocation{i % n, (i + 1) % n, static_cast<float>(std::min(a - whole, 1.0))};
}

TVector3f TPath::PointAt(double t) const {
  const std::optional<TPathLocation> at = Locate(t);
  if (!at) return {};
  const int n = Count();
  const TPathControlPoint* a = ControlPoints[at->Index1];
  const TPathControlPoint* b = ControlPoints[at->Index2];
  const TVector3f& pa = a->PointPosition;
  const TVector3f& pb = b->PointPosition;
  switch (InterpolationType) {
    case piCatmullRom: {
      // Missing outer points at the ends of an open path are mirrored.
      const TVector3f before = IsClosed || at->Index1 > 0 ? ControlPoints[(at->Index1 - 1 + n) % n]->PointPosition
                                                          : VectorSub(VectorScale(pa, 2), pb);
      const TVector3f after = IsClosed || at->Index2 < n - 1 ? ControlPoints[(at->Index2 + 1) % n]->PointPosition
                                                             : VectorSub(VectorScale(pb, 2), pa);
      return InterpolateCatmullRom(before, pa, pb, after, at->LocalT);
    }
    case piCubicBezier:
      // The inner Bezier control points are each end plus its handle scaled by Tension: the
      // outgoing handle at a and the incoming handle at b.
      return InterpolateBezier(pa, VectorAdd(pa, VectorScale(a->Tangent2, Tension)),
                               VectorAdd(pb, VectorScale(b->Tangent1, Tension)), pb, at->LocalT);
    case piHermite:
      return InterpolateHermite(pa, pb, VectorScale(a->Tangent2, Tension), VectorScale(b->Tangent2, Tension),
                                at->LocalT);
    // Covers piLinear and any stored value outside the known types.
    default: return InterpolateLinear(pa, pb, at->LocalT);
  }
}

bool TPath::NextSegment(int& cursor, TVector3f& from, TVector3f& to) const {
  if (Count() < 2) return false;
  // Five chords per control point: a 4-point path yields 20 segments for cursors 0 to 19.
  const int m = 5 * Count();
  // A negative cursor restarts the sampling from the first segment.
  if (cursor < 0) cursor = 0;
  if (cursor >= m) return false;
  from = PointAt(static_cast<double>(cursor) / m);
  to = PointAt(static_cast<double>(cursor + 1) / m);
  ++cursor;
  return true;
}

// --- Picking and selection ------------------------------------------------------------

bool TPath::HitTest(const TVector3f& point) const {
  if (!Visible || Frozen) return false;
  int cursor = 0;
  TVector3f a, b;
  while (NextSegment(cursor, a, b)) {
    const TVector3f mid = VectorScale(VectorAdd(a, b), 0.5f);
    const TVector3f half = VectorScale(VectorSub(b, a), 0.5f);
    // Tests whether the point lies in the sphere that has the chord as its diameter, widened by 10
    // in squared distance. For the chord (0,0,0)–(4,0,0), the point (2,3.5,0) has 12.25 < 4 + 10
    // and hits.
    if (VectorLengthSquared(VectorSub(point, mid)) < VectorLengthSquared(half) + 10) return true;
  }
  return false;
}

bool TPath::IsEnclosedBy(const TVertice& c1, const TVertice& c2) const {
  // With fewer than two points no chord is produced, so a visible path of that kind counts as
  // enclosed.
  if (!Visible) return false;
  int cursor = 0;
  TVector3f a, b;
  while (NextSegment(cursor, a, b))
    if (!InViewRect(c1, c2, a, false)) return false;
  return true;
}

TPathControlPoint* TPath::PickControlPoint(const TVector3f& point, bool clearFirst, float tolerance) {
  // Values below 1 are raised to 1, so a zero tolerance still matches points up to one unit away.
  tolerance = std::max(tolerance, 1.0f);
  if (clearFirst) SelectedControlPoints.Clear();
  for (TPathControlPoint* cp : ControlPoints) {
    // The view's depth axis (a 0 in the pick point) does not count.
    TVector3f q = cp->PointPosition;
    // A 0 in the pick point zeroes the same coordinate of the candidate, so that axis always
    // matches.
    if (point.x == 0) q.x = 0;
    if (point.y == 0) q.y = 0;
    if (point.z == 0) q.z = 0;
    if (std::fabs(q.x - point.x) <= tolerance && std::fabs(q.y - point.y) <= tolerance &&
        std::fabs(q.z - point.z) <= tolerance) {
      // Toggling means a point that was already selected is deselected, yet it is still returned.
      SelectedControlPoints.Add(cp, true);
      return cp;
    }
  }
  return nullptr;
}

void TPath::SelectControlPointsInBox(const TVertice& c1, const TVertice& c2, bool clearFirst) {
  if (clearFirst) SelectedControlPoints.Clear();
  for (TPathControlPoint* cp : ControlPoints)
    if (InViewRect(c1, c2, cp->PointPosition, true)) SelectedControlPoints.Add(cp, true);
}

void TPath::SelectControlPointsInScreenRect(const std::array<int, 4>& rect, const TMatrix4f& modelView,
                                            const TMatrix4f& projection, const TViewportRect& viewport,
                                            bool clearFirst) {
  if (clearFirst) SelectedControlPoints.Clear();
  for (TPathControlPoint* cp : ControlPoints) {
    // The position is copied into a TVertice to use its screen projection.
    const TVertice v(cp->PointPosition.x, cp->PointPosition.y, cp->PointPosition.z);
    const TPoint2D s = v.ProjectToScreen(modelView, projection, viewport);
    if (rect[0] <= s.x && s.x <= rect[2] && rect[1] <= s.y && s.y <= rect[3]) SelectedControlPoints.Add(cp, true);
  }
}

}  // namespace brixa
