/*
 * Converts mesh polygons into free-standing polygons that carry double-precision corners,
 * per-layer texture coordinates and a plane, then classifies them against each other's planes and
 * repairs T-junctions. Every operation that rebuilds or reorders corners ends by calling
 * ComputePlane, so Plane stays in step with Vertices. FixTJunctions walks each side of each input
 * polygon and collects the corners of every other polygon that lie strictly inside that side. It
 * orders those corners from the side's start and emits a new polygon in which each such corner is
 * an extra vertex.
 */
#include "geometry/GenericPolygon.h"

#include <algorithm>
#include <cmath>

#include "geometry/Progress.h"

namespace brixa {

TGenericVertexList::~TGenericVertexList() { Clear(); }
TGenericPolygonList::~TGenericPolygonList() { Clear(); }
TGenericPolygonListList::~TGenericPolygonListList() { Clear(); }

std::unique_ptr<TGenericVertex> TGenericVertex::Clone() const {
  auto v = std::make_unique<TGenericVertex>(X, Y, Z);
  v->UVs.Assign(UVs);
  return v;
}

bool TGenericVertex::IsOnSegment(const TGenericVertex& a, const TGenericVertex& b) const {
  double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
  double len2 = dx * dx + dy * dy + dz * dz;
  // A zero-length segment contains no point.
  if (len2 == 0) return false;
  double wx = X - a.X, wy = Y - a.Y, wz = Z - a.Z;
  // t is the projection onto a-b, and p is the perpendicular offset; for a=(0,0,0), b=(2,0,0) and
  // the point (1,0,0), t=0.5, the offset is 0 and along=1, which lies inside (0.001, 1.999), so
  // the result is true.
  double t = (wx * dx + wy * dy + wz * dz) / len2;
  double px = wx - t * dx, py = wy - t * dy, pz = wz - t * dz;
  // A squared threshold of 0.000001 means a distance from the line under 0.001.
  if (px * px + py * py + pz * pz >= 0.000001) return false;
  double len = std::sqrt(len2);
  double along = t * len;
  return along > 0.001 && along < len - 0.001;
}

double PlaneDistance(const TGenericVertex& v, const TPlane& plane) {
  // With the unit normal that ComputePlane stores, this is the signed distance, positive on the
  // normal's side.
  return plane.Normal->X * v.X + plane.Normal->Y * v.Y + plane.Normal->Z * v.Z + plane.D;
}

TVector3f GenericVertexToVector(const TGenericVertex& g) {
  return {static_cast<float>(g.X), static_cast<float>(g.Y), static_cast<float>(g.Z)};
}

bool ContainsExactly(const TGenericVertexList& list, const TGenericVertex& v) {
  // Exact coordinate equality, with no tolerance.
  for (const TGenericVertex* item : list)
    if (item->SamePosition(v)) return true;
  return false;
}

TPlane& TGenericPolygon::ComputePlane() {
  std::vector<TPoint3D> corners;
  corners.reserve(static_cast<std::size_t>(Vertices.Count()));
  for (const TGenericVertex* v : Vertices) corners.push_back({v->X, v->Y, v->Z});
  TPoint3D n = GenericNewellNormal(corners);
  Plane.Normal->SetXYZ(n.x, n.y, n.z);
  // D makes corner 0 lie on the plane; an empty polygon gets D = 0.
  Plane.D = corners.empty() ? 0 : -(corners[0].x * n.x + corners[0].y * n.y + corners[0].z * n.z);
  return Plane;
}

void TGenericPolygon::Assign(const TGenericPolygon& source) {
  Vertices.Clear();
  // Each vertex is cloned, and the plane is copied rather than recomputed.
  for (const TGenericVertex* v : source.Vertices) Vertices.Add(v->Clone().release());
  Plane.Normal->Assign(*source.Plane.Normal);
  Plane.D = source.Plane.D;
  Material = source.Material;
}

std::unique_ptr<TGenericPolygon> TGenericPolygon::Clone() const {
  auto p = std::make_unique<TGenericPolygon>();
  p->Assign(*this);
  return p;
}

void TGenericPolygon::FromPolygon(const TPolygon& p) {
  Vertices.Clear();
  Material = p.Material;
  for (int i = 0; i < p.Vertices.Count(); ++i) {
    const TVertice* c = p.Vertices[i];
    // Positions pass through float, so double inputs lose precision here.
    auto* g = new TGenericVertex(static_cast<float>(c->X), static_cast<float>(c->Y), static_cast<float>(c->Z));
    for (const TUVList* layer : p.UVLayers) {
      // A layer without a coordinate for this corner contributes (0,0), so every vertex gets one
      // UV per layer.
      const TUVCoord* uv = layer->Items(i);
      g->UVs.AddUV(uv ? uv->U : 0, uv ? uv->V : 0);
    }
    Vertices.Add(g);
  }
  ComputePlane();
}

void TGenericPolygon::Reverse() {
  Vertices.Reverse();
  // Reversing the winding flips the Newell normal, so the plane must be rebuilt.
  ComputePlane();
}

int TGenericPolygon::ClassifyAgainst(const TGenericPolygon& other) const {
  bool behind = false, front = false;
  for (const TGenericVertex* v : Vertices) {
    // Corners within 0.001 of the plane vote for neither side; distances of -0.5 and 0.0005
    // classify as Behind.
    double d = PlaneDistance(*v, other.Plane);
    if (d < -0.001) behind = true;
    else if (d > 0.001) front = true;
  }
  if (behind && front) return Spanning;
  if (behind) return Behind;
  if (front) return InFront;
  return Coplanar;
}

bool TGenericPolygon::FacesSameWayAs(const TGenericPolygon& other) const {
  // Normals that are perpendicular or nearly so also count as facing the same way.
  return VerticeDot(*Plane.Normal, *other.Plane.Normal) > -0.001;
}

namespace {

double Distance(const TGenericVertex& a, const TGenericVertex& b) {
  double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A copy of the point inside side a-b, with coordinates interpolated along the side.
TGenericVertex* SplitPoint(const TGenericVertex& point, const TGenericVertex& a, const TGenericVertex& b) {
  auto* v = new TGenericVertex(point.X, point.Y, point.Z);
  double len = Distance(a, b);
  // t is the fraction of the side covered from a: a point 1 along a side of length 2 gets UVs
  // halfway between a's and b's.
  double t = len > 0 ? Distance(a, point) / len : 0;
  for (int k = 0; k < a.UVs.Count(); ++k) {
    const TUVCoord* ua = a.UVs[k];
    const TUVCoord* ub = b.UVs.Items(k);
    double u = ub ? ua->U + (ub->U - ua->U) * t : ua->U;
    double w = ub ? ua->V + (ub->V - ua->V) * t : ua->V;
    v->UVs.AddUV(u, w);
  }
  return v;
}

}  // namespace

std::unique_ptr<TGenericPolygonList> FixTJunctions(const TGenericPolygonList& polygons, TProgress* progress) {
  // The result owns its polygons; each is built fresh, and the input is only read.
  auto result = std::make_unique<TGenericPolygonList>(true);
  result->Name = polygons.Name;
  if (progress) {
    progress->Start("Fixing T-junctions", "Analyzing Geometry and Fixing T-junctions...", polygons.Count());
    progress->SetObjectLine("Object: result from CSG operation");
  }
  for (int pi = 0; pi < polygons.Count(); ++pi) {
    if (progress) progress->SetPosition(pi);
    const TGenericPolygon* polygon = polygons[pi];
    auto* fixed = new TGenericPolygon();
    fixed->Material = polygon->Material;
    const int n = polygon->Vertices.Count();
    for (int i = 0; i < n; ++i) {
      const TGenericVertex& a = *polygon->Vertices[i];
      // The last side wraps back to corner 0.
      const TGenericVertex& b = *polygon->Vertices[(i + 1) % n];
      TGenericVertexList collected(true);
      // The side keeps only its start; its end b becomes the start of the next side.
      collected.Add(a.Clone().release());
      for (int oi = 0; oi < polygons.Count(); ++oi) {
        // Each side tests every corner of every other polygon, so the cost grows quadratically
        // with the polygon count.
        if (oi == pi) continue;
        for (const TGenericVertex* c : polygons[oi]->Vertices)
          if (c->IsOnSegment(a, b) && !ContainsExactly(collected, *c)) collected.Add(SplitPoint(*c, a, b));
      }
      // The points after the first in order of increasing distance from it.
      std::vector<TGenericVertex*> points(collected.begin(), collected.end());
      // Sorting from the second entry keeps a first; stable_sort keeps equal distances in
      // insertion order.
      std::stable_sort(points.begin() + 1, points.end(), [&](const TGenericVertex* x, const TGenericVertex* y) {
        return Distance(a, *x) < Distance(a, *y);
      });
      // Hand the collected points over to the new polygon.
      collected.SetOwnsObjects(false);
      for (TGenericVertex* v : points) fixed->Vertices.Add(v);
    }
    // The plane is recomputed for the new corner list; inserted points lie on existing sides.
    fixed->ComputePlane();
    result->Add(fixed);
  }
  if (progress) progress->Finish();
  return result;
}

}  // namespace brixa
