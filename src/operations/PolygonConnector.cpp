#include "operations/PolygonConnector.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/GenericPolygon.h"
#include "geometry/Math.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr const char* kHint = "Polygon connect";
constexpr const char* kDescription = "Connects two selected polygons if they have an equal number of vertices";

bool IsZero(const TPoint3D& p) { return p.x == 0 && p.y == 0 && p.z == 0; }

// The polygon's corners with their centroid moved to the origin.
std::vector<TPoint3D> Centred(const TPolygon& polygon) {
  std::vector<TPoint3D> points;
  TPoint3D c;
  for (const TVertice* v : polygon.Vertices) {
    points.push_back(v->Position());
    c.x += v->X, c.y += v->Y, c.z += v->Z;
  }
  const double n = static_cast<double>(points.size());
  for (TPoint3D& p : points) p = {p.x - c.x / n, p.y - c.y / n, p.z - c.z / n};
  return points;
}

double Distance2(const TPoint3D& a, const TPoint3D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// Turns a so that its normal points against b's normal. One rotation about
// the normalized cross product brings the normals together; the loop only
// repeats to absorb rounding and is bounded.
void Align(std::vector<TPoint3D>& a, const std::vector<TPoint3D>& b) {
  const TPoint3D nb = GenericNewellNormal(b);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const TPoint3D na = GenericNewellNormal(a);
    TVertice from(-na.x, -na.y, -na.z), to(nb.x, nb.y, nb.z);
    const double angle = VerticeAngle(from, to);
    if (angle <= 1 || angle >= 179) return;
    auto axis = VerticeCross(from, to);
    axis->Normalize();
    const TMatrix m = AxisAngleMatrix(axis->Position(), TPoint3D{}, angle);
    for (TPoint3D& p : a) p = MatrixRotatePoint(m, p);
  }
}

// For each point of a the index of the nearest point of b (the later one on
// equal distances). When two points of a pick the same point of b, the ring
// of quads would fold: then the cyclic pairing (either direction, any
// offset) with the smallest sum of squared distances is taken instead.
std::vector<int> Match(const std::vector<TPoint3D>& a, const std::vector<TPoint3D>& b) {
  const int n = static_cast<int>(a.size());
  std::vector<int> k(static_cast<std::size_t>(n));
  std::vector<bool> used(static_cast<std::size_t>(n), false);
  bool bijective = true;
  for (int j = 0; j < n; ++j) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i) {
      const double d = Distance2(a[static_cast<std::size_t>(j)], b[static_cast<std::size_t>(i)]);
      if (d <= best) {
        best = d;
        k[static_cast<std::size_t>(j)] = i;
      }
    }
    if (used[static_cast<std::size_t>(k[static_cast<std::size_t>(j)])]) bijective = false;
    used[static_cast<std::size_t>(k[static_cast<std::size_t>(j)])] = true;
  }
  if (bijective) return k;
  double best = std::numeric_limits<double>::max();
  for (int direction : {-1, 1})
    for (int offset = 0; offset < n; ++offset) {
      double sum = 0;
      for (int j = 0; j < n; ++j)
        sum += Distance2(a[static_cast<std::size_t>(j)],
                         b[static_cast<std::size_t>(((offset + direction * j) % n + n) % n)]);
      if (sum < best) {
        best = sum;
        for (int j = 0; j < n; ++j) k[static_cast<std::size_t>(j)] = ((offset + direction * j) % n + n) % n;
      }
    }
  return k;
}

void Connect(TBasePrimitive& object) {
  TPolygon* p = object.SelectedPolygons[0];
  TPolygon* q = object.SelectedPolygons[1];
  const int n = p->VertexCount();
  if (n < 3 || q->VertexCount() != n) throw EBrixaError("Selected polygons must have an equal number of vertices.");
  std::vector<TPoint3D> a = Centred(*p);
  const std::vector<TPoint3D> b = Centred(*q);
  Align(a, b);
  const std::vector<int> k = Match(a, b);
  for (int i = 0; i < n; ++i) {
    const int i1 = (i + 1) % n;
    auto* quad = new TPolygon();
    quad->Material = p->Material;
    for (TVertice* v : {p->Vertices[i], p->Vertices[i1], q->Vertices[k[static_cast<std::size_t>(i1)]],
                        q->Vertices[k[static_cast<std::size_t>(i)]]})
      object.AddPolygonVertex(quad, v);
    object.AddPolygon(quad);
  }
  object.DeletePolygon(p);
  object.DeletePolygon(q);
  object.Update(true);
}

}  // namespace

TPolygonConnector::TPolygonConnector(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonConnector::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

bool TPolygonConnector::CanExecute(const TParamList&) {
  if (!TargetObjects || TargetObjects->Count() != 1) {
    ErrorMessage = "Multiple primitives selected. Please select one primitive only.";
    return false;
  }
  const TBasePrimitive& object = *TargetObjects->First();
  if (object.SelectedPolygons.Count() != 2) {
    ErrorMessage = "Please select two polygons with an equal number of vertices.";
    return false;
  }
  const TPolygon* p = object.SelectedPolygons[0];
  const TPolygon* q = object.SelectedPolygons[1];
  if (p->VertexCount() != q->VertexCount()) {
    ErrorMessage = "Selected polygons must have an equal number of vertices.";
    return false;
  }
  for (const TEdge* e : p->Edges)
    if (e->Polygons.Contains(q)) {
      ErrorMessage = "Selected polygons must not be adjacent to eachother.";
      return false;
    }
  // Without a normal there is no facing to line the polygons up by.
  if (p->VertexCount() < 3 || IsZero(p->NormalValue()) || IsZero(q->NormalValue())) {
    ErrorMessage = "Selected polygons must not have all their corners on one line.";
    return false;
  }
  return true;
}

void TPolygonConnector::Execute(const TParamList&) {
  try {
    if (!TargetObjects || TargetObjects->Empty()) return;
    TBasePrimitive& object = *TargetObjects->First();
    if (!object.HasGeometry || object.SelectedPolygons.Count() < 2) return;
    Connect(object);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPolygonConnector.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPolygonConnector::Parameters() const { return {}; }

}  // namespace brixa
