/*
 * Implements the double-precision mesh vertex and its list. TVertice does in-place arithmetic,
 * rounding and grid snapping, and the snapping and axis restriction follow the AxisRestriction of
 * the shared EditState. TVerticeList answers "which vertex is at this position" with a linear scan
 * for small lists and a lazily built spatial hash otherwise. The free helpers return new heap
 * vertices, and the neighbourhood queries walk a vertex's Edges and each edge's Polygons. The
 * comparators order vertices, edges and polygons by their centres.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "geometry/EditState.h"
#include "geometry/Functions.h"
#include "geometry/Math.h"
#include "geometry/Mesh.h"

namespace brixa {

namespace {

// Round half to even, as the editor's grid snapping does.
double RoundEven(double x) { return std::nearbyint(x); }

// Halfway cases go to the even multiple. For example, with step 8, 13 gives 16, 12 gives 16 and 4
// gives 0.
double SnapValue(double c, int step) { return RoundEven(c / step) * step; }

}  // namespace

// --- TVertice ---------------------------------------------------------------

TVertice::~TVertice() = default;

// Copies position, colour and joint only; edge links are not touched.
void TVertice::Assign(const TVertice& other) {
  SetXYZ(other.X, other.Y, other.Z);
  SetColor(other.Color);
  JointID = other.JointID;
}

std::unique_ptr<TVertice> TVertice::Clone() const {
  auto v = std::make_unique<TVertice>();
  v->Assign(*this);
  return v;
}

// Keeps the packed colour and its RGBA form in step; assigning Color directly would leave
// ColorRGBA stale.
void TVertice::SetColor(std::int32_t color) {
  Color = color;
  ColorRGBA = IntToColor4(color);
}

void TVertice::AddVertex(const TVertice& v) { SetXYZ(X + v.X, Y + v.Y, Z + v.Z); }
void TVertice::SubtractVertex(const TVertice& v) { SetXYZ(X - v.X, Y - v.Y, Z - v.Z); }

std::unique_ptr<TVertice> TVertice::Negated() const { return std::make_unique<TVertice>(-X, -Y, -Z); }

double TVertice::Length() const { return std::sqrt(X * X + Y * Y + Z * Z); }

// A zero-length vector is left unchanged instead of dividing by zero.
void TVertice::Normalize() {
  double len = Length();
  if (len > 0) SetXYZ(X / len, Y / len, Z / len);
}

void TVertice::DivideBy(int n) {
  if (n != 0) SetXYZ(X / n, Y / n, Z / n);
}

// With skipZero false, n = 0 collapses the vertex to the origin.
void TVertice::MultiplyBy(int n, bool skipZero) {
  if (skipZero && n == 0) return;
  SetXYZ(X * n, Y * n, Z * n);
}

void TVertice::Scale(bool skipZero, double f) {
  if (skipZero && f == 0) return;
  SetXYZ(X * f, Y * f, Z * f);
}

void TVertice::RoundToInteger() { SetXYZ(RoundEven(X), RoundEven(Y), RoundEven(Z)); }

void TVertice::RoundToHundredths() {
  // Adds 0.5 and truncates. For example, 1.234 becomes trunc(123.9) * 0.01 = 1.23.
  auto r = [](double c) { return std::trunc(c / 0.01 + 0.5) * 0.01; };
  SetXYZ(r(X), r(Y), r(Z));
}

// With an axis restriction, only that coordinate is snapped and the others keep their values.
void TVertice::SnapToGrid(int step) {
  if (step == 0) return;
  switch (EditState().AxisRestriction) {
    case TAxisRestriction::XOnly: X = SnapValue(X, step); break;
    case TAxisRestriction::YOnly: Y = SnapValue(Y, step); break;
    case TAxisRestriction::ZOnly: Z = SnapValue(Z, step); break;
    case TAxisRestriction::None: SetXYZ(SnapValue(X, step), SnapValue(Y, step), SnapValue(Z, step)); break;
  }
}

void TVertice::RestrictToAxis() {
  switch (EditState().AxisRestriction) {
    case TAxisRestriction::XOnly: Y = Z = 0; break;
    case TAxisRestriction::YOnly: X = Z = 0; break;
    case TAxisRestriction::ZOnly: X = Y = 0; break;
    case TAxisRestriction::None: break;
  }
}

// The comparison is strict and per axis, so a difference of exactly tolerance on any axis means
// not the same.
bool TVertice::SameAs(const TVertice& v, double tolerance) const {
  return std::abs(X - v.X) < tolerance && std::abs(Y - v.Y) < tolerance && std::abs(Z - v.Z) < tolerance;
}

// The squared perpendicular distance is |w|² - (w·d)²/|d|². For example, a = (0,0,0), b = (2,0,0)
// and the point (1,1,0) give ww = 2, wd = 2, dd = 4, so the result is sqrt(1) = 1. A degenerate
// line (a == b) falls back to the distance to a.
double TVertice::DistanceToLine(const TVertice& a, const TVertice& b) const {
  double wx = X - a.X, wy = Y - a.Y, wz = Z - a.Z;
  double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
  double dd = dx * dx + dy * dy + dz * dz;
  double ww = wx * wx + wy * wy + wz * wz;
  if (dd == 0) return std::sqrt(ww);
  double wd = wx * dx + wy * dy + wz * dz;
  // Rounding can make the difference slightly negative, and clamping keeps sqrt defined.
  return std::sqrt(std::max(0.0, ww - wd * wd / dd));
}

bool TVertice::IsBetween(const TVertice& a, const TVertice& b) const {
  double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
  double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (len == 0) return false;
  // t is the signed length of the projection along a→b. Points within 0.001 of either end,
  // including a and b themselves, count as not between.
  double t = ((X - a.X) * dx + (Y - a.Y) * dy + (Z - a.Z) * dz) / len;
  return t > 0.001 && t < len - 0.001;
}

bool TVertice::IsOnSegment(const TVertice& a, const TVertice& b) const {
  return DistanceToLine(a, b) < 0.001 && IsBetween(a, b);
}

// viewport holds x, y, width, height. NDC (0,0) in {0,0,800,600} maps to (400, 299.5), because y
// is flipped to top-down and offset by half a pixel.
TPoint2D TVertice::ProjectToScreen(const TMatrix4f& modelView, const TMatrix4f& projection,
                                   const TViewportRect& viewport) const {
  TVector4f p{static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z), 1};
  TVector4f q = MatrixTransform4f(projection, MatrixTransform4f(modelView, p));
  double x = 0, y = 0;
  // If w is 0, the point is treated as NDC (0,0), the viewport centre.
  if (q.w != 0) {
    x = q.x / q.w;
    y = q.y / q.w;
  }
  TPoint2D s;
  s.x = (x * 0.5 + 0.5) * viewport[2] + viewport[0];
  s.y = viewport[3] - ((y * 0.5 + 0.5) * viewport[3] + viewport[1]) - 0.5;
  return s;
}

// --- TVerticeList -------------------------------------------------------------

// Spatial hash over vertex positions with 0.001 cells. It indexes list
// positions, so it stays valid while the list is only appended to; any other
// change of the list, or PositionsChanged(), makes it rebuild.
class TVerticeList::TPositionIndex {
 public:
  // Cells match the 0.001 tolerance of SameAs, so any match lies in the probe's cell or one next
  // to it.
  static constexpr double Cell = 0.001;

  struct Key {
    std::int64_t x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      // Mixes the three cell coordinates with multiply, shift and xor steps so that neighbouring
      // cells spread over the buckets.
      std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
      h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h);
    }
  };

  static Key KeyOf(double x, double y, double z) {
    // floor rather than truncation keeps -0.0005 and 0.0005 in different cells, so cell borders
    // stay uniform across zero.
    auto c = [](double v) { return static_cast<std::int64_t>(std::floor(v / Cell)); };
    return {c(x), c(y), c(z)};
  }

  void Sync(const TVerticeList& list) {
    // A rebuild is needed when the structure epoch moved or the list shrank. The ~0 start value of
    // FEpoch forces the first call to build.
    if (list.StructureEpoch() != FEpoch || FIndexed > list.Count()) {
      FCells.clear();
      FIndexed = 0;
      FEpoch = list.StructureEpoch();
    }
    // Only entries appended since the last sync are indexed. Coordinates are not rechecked, so
    // moved vertices need PositionsChanged().
    for (; FIndexed < list.Count(); ++FIndexed) {
      const TVertice* v = list[FIndexed];
      FCells[KeyOf(v->X, v->Y, v->Z)].push_back(FIndexed);
    }
  }

  // Lowest list index of a vertex within 0.001 of (x, y, z) on every axis, or -1.
  int Find(const TVerticeList& list, const TVertice& probe) const {
    Key k = KeyOf(probe.X, probe.Y, probe.Z);
    int best = -1;
    // All 27 surrounding cells are checked because a point within tolerance can fall across a cell
    // border.
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          auto it = FCells.find({k.x + dx, k.y + dy, k.z + dz});
          if (it == FCells.end()) continue;
          // Keeping the lowest index gives the same answer the linear scan in IndexOfPosition
          // would give.
          for (int index : it->second)
            if ((best < 0 || index < best) && list[index]->SameAs(probe, 0.001)) best = index;
        }
    return best;
  }

 private:
  std::unordered_map<Key, std::vector<int>, KeyHash> FCells;
  // Count of list entries already hashed, from index 0 upward.
  int FIndexed = 0;
  std::uint64_t FEpoch = ~0ull;
};

TVerticeList::TVerticeList(bool ownsObjects, bool unique) : TBrixaObjectList<TVertice>(ownsObjects, unique) {}

TVerticeList::~TVerticeList() { Clear(); }

// Returns the same owned object on every call, so an earlier result is overwritten. An empty list
// gives the origin.
TVertice* TVerticeList::Center() {
  if (!FCenter) FCenter = std::make_unique<TVertice>();
  double x = 0, y = 0, z = 0;
  for (const TVertice* v : *this) {
    x += v->X;
    y += v->Y;
    z += v->Z;
  }
  if (Count() > 0) FCenter->SetXYZ(x / Count(), y / Count(), z / Count());
  else FCenter->Zero();
  return FCenter.get();
}

TVertice* TVerticeList::NextOf(const TVertice* v) const {
  int i = IndexOf(v);
  // Wraps around, so the last vertex's next is the first. A vertex not in the list gives nullptr.
  return i < 0 ? nullptr : (*this)[(i + 1) % Count()];
}

TVertice* TVerticeList::PreviousOf(const TVertice* v) const {
  int i = IndexOf(v);
  return i < 0 ? nullptr : (*this)[(i + Count() - 1) % Count()];
}

// A polygon shared by several vertices may be passed to out more than once; whether it is stored
// twice depends on out.
void TVerticeList::GetPolygons(TPolygonList& out, const TPolygonList* filter) const {
  for (const TVertice* v : *this) brixa::GetPolygons(*v, out, filter);
}

void TVerticeList::GetEdges(TEdgeList& out, const TEdgeList* filter) const {
  for (const TVertice* v : *this)
    for (TEdge* e : v->Edges)
      if (!filter || filter->Contains(e)) out.Add(e);
}

// Below 16 vertices a linear scan costs less than building the hash. FPositions is created and
// synced inside this const method.
int TVerticeList::IndexOfPosition(const TVertice& v) const {
  if (Count() < 16) {
    for (int i = 0; i < Count(); ++i)
      if ((*this)[i]->SameAs(v, 0.001)) return i;
    return -1;
  }
  if (!FPositions) FPositions = std::make_unique<TPositionIndex>();
  FPositions->Sync(*this);
  return FPositions->Find(*this, v);
}

TVertice* TVerticeList::AddUnique(TVertice* v, bool freeDuplicate) {
  int index = IndexOfPosition(*v);
  if (index >= 0) {
    TVertice* existing = (*this)[index];
    // When a duplicate is found and freeDuplicate is set, v is deleted, so the caller must use
    // only the returned pointer.
    if (freeDuplicate && existing != v) delete v;
    return existing;
  }
  Add(v);
  return v;
}

// The copy neither owns nor deduplicates, so it shares the same vertex objects and must not
// outlive their owner.
std::unique_ptr<TVerticeList> TVerticeList::Copy() const {
  auto copy = std::make_unique<TVerticeList>(false, false);
  copy->Reserve(Count());
  for (TVertice* v : *this) copy->Add(v);
  return copy;
}

// Dropping the index makes the next large-list lookup rebuild it from current coordinates.
void TVerticeList::PositionsChanged() const { FPositions.reset(); }

// --- Double-precision helpers --------------------------------------------------

double VerticeLength(const TVertice& v) { return v.Length(); }

std::unique_ptr<TVertice> VerticeNormalized(const TVertice& v) {
  double len = v.Length();
  // A zero vector divided by 0.001 stays zero instead of becoming NaN.
  if (len == 0) len = 0.001;
  return std::make_unique<TVertice>(v.X / len, v.Y / len, v.Z / len);
}

std::unique_ptr<TVertice> VerticeSub(const TVertice& a, const TVertice& b) {
  return std::make_unique<TVertice>(a.X - b.X, a.Y - b.Y, a.Z - b.Z);
}

std::unique_ptr<TVertice> VerticeAdd(const TVertice& a, const TVertice& b) {
  return std::make_unique<TVertice>(a.X + b.X, a.Y + b.Y, a.Z + b.Z);
}

std::unique_ptr<TVertice> VerticeScaled(const TVertice& v, double s) {
  return std::make_unique<TVertice>(v.X * s, v.Y * s, v.Z * s);
}

double VerticeDot(const TVertice& a, const TVertice& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
double VerticeNegDot(const TVertice& a, const TVertice& b) { return -VerticeDot(a, b); }

std::unique_ptr<TVertice> VerticeCross(const TVertice& a, const TVertice& b) {
  return std::make_unique<TVertice>(a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X);
}

// Normalizes both arguments in place, so callers see them changed.
double VerticeAngle(TVertice& a, TVertice& b) {
  a.Normalize();
  b.Normalize();
  // Rounding can push the dot product of (anti)parallel unit vectors past 1.
  double d = std::clamp(VerticeDot(a, b), -1.0, 1.0);
  return std::acos(d) * RadToDeg;
}

// The normal is (b - a) × (b - c), normalized. Swapping a and c flips it.
std::unique_ptr<TVertice> TriangleNormal(const TVertice& a, const TVertice& b, const TVertice& c) {
  TVertice ba(b.X - a.X, b.Y - a.Y, b.Z - a.Z);
  TVertice bc(b.X - c.X, b.Y - c.Y, b.Z - c.Z);
  auto n = VerticeCross(ba, bc);
  return VerticeNormalized(*n);
}

// Signed distance for a unit normal: n·v + D.
double PlaneDistance(const TVertice& v, const TPlane& plane) { return VerticeDot(*plane.Normal, v) + plane.D; }

TVector3f VerticeToVector(const TVertice& v) {
  return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

std::unique_ptr<TVertice> VectorToVertice(const TVector3f& a) { return std::make_unique<TVertice>(a.x, a.y, a.z); }

TVector4f VerticeToVector4(const TVertice& v, float w) {
  return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z), w};
}

TPoint2f UVToPoint(const TUVCoord& uv) { return {static_cast<float>(uv.U), static_cast<float>(uv.V)}; }

// Rotates about y, then x, then z, by whole degrees. Changing this order gives a different result.
std::unique_ptr<TVertice> RotateVertice(const TVertice& v, int ax, int ay, int az) {
  double x = v.X, y = v.Y, z = v.Z;
  double c = std::cos(ay * DegToRad), s = std::sin(ay * DegToRad);
  double nx = c * x - s * z, nz = s * x + c * z;
  x = nx;
  z = nz;
  c = std::cos(ax * DegToRad);
  s = std::sin(ax * DegToRad);
  double ny = c * y - s * z;
  nz = s * y + c * z;
  y = ny;
  z = nz;
  c = std::cos(az * DegToRad);
  s = std::sin(az * DegToRad);
  nx = c * x - s * y;
  ny = s * x + c * y;
  // Clone keeps the colour and joint of v; only the position changes.
  auto r = v.Clone();
  r->SetXYZ(nx, ny, z);
  return r;
}

// --- Vertex neighbourhoods -------------------------------------------------------

std::unique_ptr<TVertice> Lerp(const TVertice& a, const TVertice& b, double t) {
  return std::make_unique<TVertice>(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t);
}

// Averages the normals of the polygons around v and normalizes the result. A vertex with no
// polygons gives the zero vector.
std::unique_ptr<TVertice> VertexNormal(const TVertice& v) {
  TPolygonList polygons;
  GetPolygons(v, polygons);
  auto n = std::make_unique<TVertice>();
  if (polygons.Count() == 0) return n;
  for (TPolygon* p : polygons) n->AddVertex(*p->Normal());
  n->SetXYZ(n->X / polygons.Count(), n->Y / polygons.Count(), n->Z / polygons.Count());
  n->Normalize();
  return n;
}

void GetNeighbours(const TVertice& v, TVerticeList& out, const TVerticeList* filter) {
  for (TEdge* e : v.Edges) {
    // Edges for which OtherVertex returns null are skipped.
    TVertice* other = e->OtherVertex(&v);
    if (other && (!filter || filter->Contains(other))) out.Add(other);
  }
}

void GetPolygons(const TVertice& v, TPolygonList& out, const TPolygonList* filter) {
  for (TEdge* e : v.Edges)
    for (TPolygon* p : e->Polygons)
      if (!filter || filter->Contains(p)) out.Add(p, false);
}

// Walks around v by following shared polygons, so consecutive edges in out border the same
// polygon.
void GetOrderedEdges(const TVertice& v, TEdgeList& out, bool closedOnly) {
  for (TEdge* e : v.Edges) {
    // An edge with more than two polygons, or any open edge when closedOnly is set, stops the walk
    // and out gets nothing.
    if (e->Polygons.Count() > 2) return;
    if (closedOnly && e->Polygons.Count() != 2) return;
  }
  // Exactly three edges are added in stored order without walking.
  if (v.Edges.Count() == 3) {
    for (TEdge* e : v.Edges) out.Add(e);
    return;
  }
  if (v.Edges.Count() == 0) return;
  std::vector<TEdge*> remaining(v.Edges.begin(), v.Edges.end());
  TEdge* current = remaining.front();
  remaining.erase(remaining.begin());
  out.Add(current);
  // The walk begins at the first stored edge and its first polygon.
  TPolygon* polygon = current->Polygons.First();
  // The loop stops when no remaining edge touches the current polygon, so on an open fan out may
  // hold only part of the edges.
  while (polygon && !remaining.empty()) {
    auto it = std::find_if(remaining.begin(), remaining.end(),
                           [&](TEdge* e) { return e->Polygons.Contains(polygon); });
    if (it == remaining.end()) break;
    TEdge* next = *it;
    remaining.erase(it);
    out.Add(next);
    TPolygon* other = nullptr;
    // Moves to the polygon of next that is not the one just used. An edge with a single polygon
    // gives null and ends the walk.
    for (TPolygon* p : next->Polygons)
      if (p != polygon) other = p;
    polygon = other;
  }
}

int CountEdgesWith(const TVertice& v, const TEdgeList& edges) {
  int n = 0;
  for (const TEdge* e : edges)
    if (e->HasVertex(&v)) ++n;
  return n;
}

// --- Comparators -------------------------------------------------------------------

namespace {
int Sign3(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
}  // namespace

// a and b are passed in reverse order to Sign3, unlike the Y and Z comparators.
int CompareVerticesX(const TVertice* a, const TVertice* b) { return Sign3(b->X, a->X); }
int CompareVerticesY(const TVertice* a, const TVertice* b) { return Sign3(a->Y, b->Y); }
int CompareVerticesZ(const TVertice* a, const TVertice* b) { return Sign3(a->Z, b->Z); }
int CompareEdgesX(TEdge* a, TEdge* b) { return CompareVerticesX(a->Middle(), b->Middle()); }
int CompareEdgesY(TEdge* a, TEdge* b) { return CompareVerticesY(a->Middle(), b->Middle()); }
int CompareEdgesZ(TEdge* a, TEdge* b) { return CompareVerticesZ(a->Middle(), b->Middle()); }
int ComparePolygonsX(TPolygon* a, TPolygon* b) { return CompareVerticesX(a->Center(), b->Center()); }
int ComparePolygonsY(TPolygon* a, TPolygon* b) { return CompareVerticesY(a->Center(), b->Center()); }
int ComparePolygonsZ(TPolygon* a, TPolygon* b) { return CompareVerticesZ(a->Center(), b->Center()); }

}  // namespace brixa
