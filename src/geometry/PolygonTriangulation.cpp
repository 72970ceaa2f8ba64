/*
 * Splits a polygon of a primitive into triangles or convex pieces. Each new polygon takes the
 * source's existing vertex objects as corners and copies each corner's texture coordinates by
 * index through CopyUVFrom, so pieces keep the source's mapping. A corner counts as convex by the
 * sign of its corner normal against the polygon's Newell normal, and containment uses the
 * unit-vector-sum test. TriangulatePolygons gathers its targets first and deletes them only after
 * all pieces exist.
 */
#include "geometry/PolygonTriangulation.h"

#include <cmath>
#include <vector>

namespace brixa {

namespace {

TPoint3D Sub(const TPoint3D& a, const TPoint3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const TPoint3D& a, const TPoint3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TPoint3D Cross(const TPoint3D& a, const TPoint3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const TPoint3D& a) { return std::sqrt(Dot(a, a)); }

// Normalized (b - a) x (b - c), as TriangleNormal; the zero vector stays zero.
TPoint3D CornerNormal(const TPoint3D& a, const TPoint3D& b, const TPoint3D& c) {
  TPoint3D n = Cross(Sub(b, a), Sub(b, c));
  double len = Length(n);
  // A zero cross product stays zero after dividing by 0.001, so collinear corners never pass the
  // dot test against the polygon normal.
  if (len == 0) len = 0.001;
  return {n.x / len, n.y / len, n.z / len};
}

// The unit-vector-sum test: p lies inside triangle (a, b, c) when the sum of the
// unit vectors from p to the corners is no longer than 1 - tolerance.
bool InsideTriangle(const TPoint3D& p, const TPoint3D& a, const TPoint3D& b, const TPoint3D& c, double tolerance) {
  TPoint3D sum{};
  // Example: at the centroid of an equilateral triangle the three unit vectors cancel, so the sum
  // has length 0 and the point is inside.
  for (const TPoint3D* corner : {&a, &b, &c}) {
    TPoint3D d = Sub(*corner, p);
    double len = Length(d);
    if (len == 0) len = 0.001;
    sum = {sum.x + d.x / len, sum.y + d.y / len, sum.z + d.z / len};
  }
  return Length(sum) <= 1 - tolerance;
}

// A new polygon over corners of source (by index), with their coordinates.
TPolygon* AddPiece(TBasePrimitive& owner, TPolygon* source, const std::vector<int>& corners, TPolygonList* created) {
  auto* polygon = new TPolygon();
  polygon->Material = source->Material;
  for (int index : corners) {
    // Only the polygon is new; it is added to the owner after all its corners and coordinates are
    // in place.
    owner.AddPolygonVertex(polygon, source->Vertices[index]);
    polygon->CopyUVFrom(*source, index);
  }
  owner.AddPolygon(polygon);
  if (created) created->Add(polygon);
  return polygon;
}

}  // namespace

void TPolygonCentriodTriangulateFunction::Execute(TBasePrimitive& owner, TPolygon* polygon, TPolygonList* created) {
  const int n = polygon->Vertices.Count();
  if (n <= 3) return;
  TVertice* centre = owner.Vertices.AddUnique(polygon->Center()->Clone().release(), true);
  // Coordinates of the centroid, interpolated in every layer of the polygon.
  auto probe = std::make_unique<TPolygon>();
  // The probe holds copies of the layers and shares the corner list, so appending the centroid's
  // coordinates as entry n of each layer leaves the source's layers unchanged.
  for (const TUVList* layer : polygon->UVLayers) probe->UVLayers.Add(layer->Clone().release());
  for (TVertice* v : polygon->Vertices) probe->Vertices.Add(v);
  probe->AddInterpolatedUV(*centre);
  for (int i = 0; i < n; ++i) {
    // AddUnique can return an existing corner lying near the centroid; sides touching that corner
    // are skipped because their triangles would be degenerate.
    if (polygon->Vertices[i] == centre || polygon->Vertices[(i + 1) % n] == centre) continue;
    auto* triangle = new TPolygon();
    triangle->Material = polygon->Material;
    // Index n selects the centre vertex here and the appended entry n of the probe's layers.
    for (int index : {i, (i + 1) % n, n}) {
      owner.AddPolygonVertex(triangle, index == n ? centre : polygon->Vertices[index]);
      triangle->CopyUVFrom(*probe, index);
    }
    owner.AddPolygon(triangle);
    if (created) created->Add(triangle);
  }
}

void TPolygonEarTriangulateFunction::Execute(TBasePrimitive& owner, TPolygon* polygon, TPolygonList* created) {
  const int n = polygon->Vertices.Count();
  if (n < 4) return;
  const TPoint3D normal = polygon->NormalValue();
  std::vector<TPoint3D> position;
  for (const TVertice* v : polygon->Vertices) position.push_back(v->Position());
  std::vector<int> remaining(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) remaining[static_cast<std::size_t>(i)] = i;

  bool found = true;
  // Each pass cuts the first ear found and restarts the scan. Clipping ends at three corners, or
  // after a full pass finds no ear.
  while (remaining.size() > 3 && found) {
    found = false;
    const int m = static_cast<int>(remaining.size());
    for (int k = 0; k < m; ++k) {
      const int p = remaining[static_cast<std::size_t>((k + m - 1) % m)];
      const int i = remaining[static_cast<std::size_t>(k)];
      const int q = remaining[static_cast<std::size_t>((k + 1) % m)];
      const TPoint3D &pp = position[static_cast<std::size_t>(p)], &pi = position[static_cast<std::size_t>(i)],
                     &pq = position[static_cast<std::size_t>(q)];
      // Reflex and collinear corners are rejected: the corner normal must lie along the polygon
      // normal by more than 0.001.
      if (Dot(CornerNormal(pp, pi, pq), normal) <= 0.001) continue;
      // An ear holds no other corner of the outline.
      bool blocked = false;
      for (int other : remaining) {
        if (other == p || other == i || other == q) continue;
        // With tolerance 0, a corner lying exactly on a side of the candidate can still count as
        // inside, since the sum there has length 1.
        if (InsideTriangle(position[static_cast<std::size_t>(other)], pp, pi, pq, 0)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      AddPiece(owner, polygon, {p, i, q}, created);
      // Removing corner i makes p and q neighbours in the next pass.
      remaining.erase(remaining.begin() + k);
      found = true;
      break;
    }
  }
  // The last three corners, or the outline that no further ear could be cut from.
  AddPiece(owner, polygon, remaining, created);
}

bool TPolygonConvexionateFunction::Execute(TBasePrimitive& owner, TPolygon* polygon, TPolygonList* created) {
  const int n = polygon->Vertices.Count();
  if (n < 4) return false;
  const TPoint3D normal = polygon->NormalValue();
  std::vector<TPoint3D> position;
  for (const TVertice* v : polygon->Vertices) position.push_back(v->Position());
  auto pos = [&](int corner) -> const TPoint3D& { return position[static_cast<std::size_t>(corner)]; };
  auto convex = [&](int a, int b, int c) {
    TPoint3D cn = Cross(Sub(pos(b), pos(a)), Sub(pos(b), pos(c)));
    double len = Length(cn);
    // Nearly collinear corners count as convex, so straight runs do not stop a piece from growing.
    if (len < 0.001) return true;
    return Dot({cn.x / len, cn.y / len, cn.z / len}, normal) > 0.001;
  };

  // If mode 0 fails, mode 1 restarts from the full outline. Nothing is added to the mesh until a
  // mode succeeds.
  for (int mode = 0; mode < 2; ++mode) {
    std::vector<int> outline(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) outline[static_cast<std::size_t>(i)] = i;
    std::vector<std::vector<int>> pieces;
    int abandoned = 0;
    bool failed = false;
    while (outline.size() >= 3 && !failed) {
      const int m = static_cast<int>(outline.size());
      // Indices wrap both ways: with m=5, at(-1) is outline[4] and at(6) is outline[1].
      auto at = [&](int k) { return outline[static_cast<std::size_t>(((k % m) + m) % m)]; };
      auto convexAt = [&](int k) { return convex(at(k - 1), at(k), at(k + 1)); };
      bool allConvex = true;
      for (int k = 0; k < m && allConvex; ++k) allConvex = convexAt(k);
      if (allConvex) {
        pieces.push_back(outline);
        break;
      }
      // Where to start: the first convex corner (mode 1), or the first convex
      // corner after the first concave one (mode 0).
      int start = 0;
      if (mode == 0) {
        int concave = 0;
        while (concave < m && convexAt(concave)) ++concave;
        start = concave;
      }
      bool made = false;
      for (int tries = 0; tries < m && !made; ++tries) {
        const int s = start + tries;
        // A piece starts as the triangle around a convex corner s + 1.
        if (!convexAt(s + 1)) continue;
        // Grow the piece s, s+1, ..., e while it stays convex all round.
        std::vector<int> piece = {at(s), at(s + 1), at(s + 2)};
        auto pieceConvex = [&](const std::vector<int>& candidate) {
          const int c = static_cast<int>(candidate.size());
          for (int j = 0; j < c; ++j)
            if (!convex(candidate[static_cast<std::size_t>((j + c - 1) % c)], candidate[static_cast<std::size_t>(j)],
                        candidate[static_cast<std::size_t>((j + 1) % c)]))
              return false;
          return true;
        };
        auto holdsOtherCorner = [&](const std::vector<int>& candidate) {
          for (int corner : outline) {
            if (std::find(candidate.begin(), candidate.end(), corner) != candidate.end()) continue;
            // Other corners are tested against each fan triangle of the candidate around its first
            // corner.
            for (std::size_t j = 1; j + 1 < candidate.size(); ++j)
              if (InsideTriangle(pos(corner), pos(candidate[0]), pos(candidate[j]), pos(candidate[j + 1]), 0.001))
                return true;
          }
          return false;
        };
        if (!pieceConvex(piece) || holdsOtherCorner(piece)) {
          // Rejected starts count toward a per-mode limit of n/3: with n=9 the fourth rejection
          // fails the mode, and with n=4 the second does.
          if (++abandoned > n / 3) failed = true;
          if (failed) break;
          continue;
        }
        // Corners are added one at a time, stopping at the first one that breaks convexity or
        // encloses another corner, at most up to the corner before s.
        for (int e = s + 3; e < s + m; ++e) {
          std::vector<int> longer = piece;
          longer.push_back(at(e));
          if (!pieceConvex(longer) || holdsOtherCorner(longer)) break;
          piece.swap(longer);
        }
        pieces.push_back(piece);
        // The piece's inner corners leave the outline.
        for (std::size_t j = 1; j + 1 < piece.size(); ++j)
          outline.erase(std::find(outline.begin(), outline.end(), piece[j]));
        made = true;
      }
      if (!made) failed = true;
    }
    if (failed) continue;
    for (const auto& piece : pieces) AddPiece(owner, polygon, piece, created);
    // Unlike the two triangulators, this function deletes the source polygon itself.
    owner.DeletePolygon(polygon);
    return true;
  }
  return false;
}

void TriangulatePolygons(TBasePrimitive& object, bool selectedOnly, bool centroid) {
  if (!object.HasGeometry) return;
  std::vector<TPolygon*> targets;
  // Targets are copied out first because Execute adds polygons to the very lists being read here.
  for (TPolygon* p : selectedOnly ? object.SelectedPolygons : object.Polygons)
    if (p->VertexCount() > 3) targets.push_back(p);
  TPolygonList created;
  for (TPolygon* p : targets) {
    if (centroid) TPolygonCentriodTriangulateFunction().Execute(object, p, &created);
    else TPolygonEarTriangulateFunction().Execute(object, p, &created);
  }
  object.DeletePolygons(targets);
  object.SelectedPolygons.Clear();
  // Only the new triangles end up selected, whether the whole object or just its selection was
  // processed.
  for (TPolygon* p : created) object.SelectedPolygons.Add(p);
  object.Update(true);
}

}  // namespace brixa
