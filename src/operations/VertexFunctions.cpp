/*
 * Holds the mesh edits behind the vertex tools, most of which finish with the object's
 * Update(true). Connecting is built on splitting. ConnectWalk cuts each polygon between
 * consecutive chosen corners through TPolygonByVerticesSplitterFunction and keeps cutting the
 * newest part. It deletes the replaced polygons only at the end. The fill and orientation code
 * uses sets of vertex and polygon pointers so that each is visited once. The edge slide records
 * edge directions first, so that a move that turns an edge around can be undone.
 */
#include "operations/VertexFunctions.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "geometry/Errors.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

TPoint3D Sub(const TVertice& a, const TVertice& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
double Dot(const TPoint3D& a, const TPoint3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Unit vector; the zero vector stays zero.
TPoint3D Unit(const TPoint3D& a) {
  const double length = std::sqrt(Dot(a, a));
  // Returning the zero vector unchanged avoids a division by zero, and a zero direction later
  // gives a zero offset.
  if (length == 0) return a;
  return {a.x / length, a.y / length, a.z / length};
}

// The connect walk over polygons with the vertex set.
void ConnectWalk(TBasePrimitive& object, const std::vector<TPolygon*>& polygons,
                 const std::unordered_set<const TVertice*>& vertexSet) {
  std::vector<TPolygon*> doomed;
  std::unordered_set<TPolygon*> doomedSet;
  std::vector<TVertice*> corners;
  for (TPolygon* p : polygons) {
    corners.clear();
    // Corners keep the polygon's own vertex order, so consecutive entries follow its boundary.
    for (TVertice* v : p->Vertices)
      if (vertexSet.count(v)) corners.push_back(v);
    // A polygon with fewer than two chosen corners has nothing to cut.
    if (corners.size() < 2) continue;
    TPolygon* current = p;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
      TPolygonList made(false, true);
      // Example: a hexagon with chosen corners at indices 0, 2 and 4 is cut 0-2, then the
      // remaining part 2-4, then 4-0. The splitter refuses pairs that are the same or adjacent,
      // which leaves made empty and current unchanged.
      TPolygonByVerticesSplitterFunction::Execute(object, current, corners[k], corners[(k + 1) % n], made);
      if (made.Count() == 2) {
        // The replaced polygon stays in the mesh until every split is done, and it is recorded
        // only once.
        if (doomedSet.insert(current).second) doomed.push_back(current);
        // made[1] is the part running from the second corner round to the first, which holds the
        // corners still to be cut.
        current = made[1];
      }
    }
  }
  // Deleting after the walk keeps each split polygon's vertex list readable while its parts are
  // built from it.
  object.DeletePolygons(doomed);
  object.Update(true);
}

// The polygons touching the vertices, each once, in the order they are met.
std::vector<TPolygon*> PolygonsAt(const TVerticeList& vertices) {
  std::vector<TPolygon*> result;
  std::unordered_set<TPolygon*> seen;
  // Polygons are reached through the edges of each vertex, so a vertex without edges contributes
  // none.
  for (TVertice* v : vertices)
    for (TEdge* e : v->Edges)
      for (TPolygon* p : e->Polygons)
        if (seen.insert(p).second) result.push_back(p);
  return result;
}

std::unordered_set<const TVertice*> VertexSet(const TVerticeList& vertices) {
  return std::unordered_set<const TVertice*>(vertices.begin(), vertices.end());
}

// Plane offset -p.n of a polygon (p its first corner) against -c.n: true when c
// lies on the positive side of the polygon's plane.
bool OnPositiveSide(TPolygon* polygon, const TPoint3D& c) {
  const TPoint3D n = polygon->NormalValue();
  const TPoint3D p = polygon->Vertices[0]->Position();
  // The test reduces to (c - p).n > 0. With normal (0, 0, 1), p at z 0 and c at z 2, it reads 0 >
  // -2, which is true.
  return -Dot(p, n) > -Dot(c, n);
}

}  // namespace

// --- Remove -------------------------------------------------------------------------

void TVertexRemoveFunction::Execute(TBasePrimitive& object) {
  std::vector<TVertice*> doomed;
  // Only vertices still in the object are collected for deletion.
  for (TVertice* v : object.SelectedVertices)
    if (object.Vertices.Contains(v)) doomed.push_back(v);
  {
    // The braces end the deferred-removal scope before Update runs.
    TDeferredRemoval deferred(object);
    // Last selected first: a deleted vertex leaves the selection from its end.
    // A vertex that went on the way (its last polygon went) has left the selection.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
      if (object.SelectedVertices.Contains(*it)) object.DeleteVertex(*it);
  }
  object.Update(true);
}

// --- Scale --------------------------------------------------------------------------

void TVertexScaleByDeltaVectorFunction::Execute(const std::vector<TVertice*>& vertices, const TVertice& factors) {
  // An empty list returns before the division by the count.
  if (vertices.empty()) return;
  double cx = 0, cy = 0, cz = 0;
  for (const TVertice* v : vertices) {
    cx += v->X;
    cy += v->Y;
    cz += v->Z;
  }
  const double n = static_cast<double>(vertices.size());
  cx /= n;
  cy /= n;
  cz /= n;
  // Factors multiply directly, so a factor of 0 collapses an axis onto the mean: x values 0 and 4
  // with factor 2 give mean 2 and new values -2 and 6. No Update is called here.
  for (TVertice* v : vertices)
    v->SetXYZ(cx + (v->X - cx) * factors.X, cy + (v->Y - cy) * factors.Y, cz + (v->Z - cz) * factors.Z);
}

// --- Fill ---------------------------------------------------------------------------

void TVertexFillerFunction::Execute(TBasePrimitive& object, TMaterial* material) {
  if (!object.HasGeometry || object.SelectedVertices.Count() == 0) return;
  const std::unordered_set<const TVertice*> selected = VertexSet(object.SelectedVertices);

  // Selected neighbours: a vertex without any stops the fill; one with a single one ends the chain.
  TVertice* start = nullptr;
  for (TVertice* v : object.SelectedVertices) {
    int neighbours = 0;
    for (TEdge* e : v->Edges)
      if (selected.count(e->OtherVertex(v))) ++neighbours;
    // An isolated selected vertex ends the fill without an error and without changes.
    if (neighbours == 0) return;
    if (neighbours == 1 && !start) start = v;
  }
  // Without a chain end, as in a closed loop, the walk starts from the first selected vertex.
  if (!start) start = object.SelectedVertices[0];

  std::unordered_set<const TVertice*> pool = selected;
  pool.erase(start);
  TVerticeList chain(false, false);
  chain.Add(start);
  TVertice* current = start;
  while (!pool.empty()) {
    TVertice* next = nullptr;
    // The first unused selected neighbour along current's edges is taken; where there are two, the
    // other is not tried from this vertex.
    for (TEdge* e : current->Edges) {
      TVertice* other = e->OtherVertex(current);
      if (pool.count(other)) {
        next = other;
        break;
      }
    }
    if (!next) break;
    chain.Add(next);
    pool.erase(next);
    current = next;
  }
  // Every selected vertex must be on the chain. The closing side from the last vertex back to the
  // start needs no existing edge, because the polygon closes it.
  if (chain.Count() != static_cast<int>(selected.size()))
    throw EBrixaError(
        "Unable to fill region. Selected vertices need to be connected by existing edges. Only one edge may be "
        "missing at most.");
  // A polygon with the same vertices raises before anything is added.
  if (object.FindPolygonWithVertices(chain))
    throw EBrixaError(
        "Similar polygon already exists. You might need to flip that polygon to face in the right direction.");

  auto* polygon = new TPolygon();
  polygon->Material = material;
  for (TVertice* v : chain) object.AddPolygonVertex(polygon, v);
  object.AddPolygon(polygon);

  // Orientation: follow the coplanar neighbours, else face away from the polygons around.
  std::vector<TPolygon*> coplanar;
  std::unordered_set<TPolygon*> seen{polygon};
  // Coplanar neighbours are found across the new polygon's own edges, each counted once; seen
  // starts with the new polygon so it is never compared with itself.
  for (TEdge* e : polygon->Edges)
    for (TPolygon* p : e->Polygons)
      if (seen.insert(p).second && p->IsCoplanarWith(*polygon)) coplanar.push_back(p);
  bool reverse = false;
  if (!coplanar.empty()) {
    int same = 0;
    for (TPolygon* p : coplanar)
      if (p->HasSameNormal(*polygon)) ++same;
    // This is a majority vote: the polygon flips only when fewer neighbours share its normal than
    // oppose it, and a tie keeps the order.
    reverse = same < static_cast<int>(coplanar.size()) - same;
  } else {
    std::vector<TPolygon*> around;
    std::unordered_set<TPolygon*> aroundSet{polygon};
    std::unordered_set<const TVertice*> corners;
    TPoint3D c;
    // Neighbours here are polygons sharing any vertex with the new one, and c becomes the mean of
    // their distinct corners.
    for (TVertice* v : polygon->Vertices)
      for (TEdge* e : v->Edges)
        for (TPolygon* p : e->Polygons)
          if (aroundSet.insert(p).second) {
            around.push_back(p);
            for (TVertice* w : p->Vertices)
              if (corners.insert(w).second) {
                c.x += w->X;
                c.y += w->Y;
                c.z += w->Z;
              }
          }
    if (!corners.empty()) {
      const double n = static_cast<double>(corners.size());
      c = {c.x / n, c.y / n, c.z / n};
    }
    int front = 0, back = 0;
    for (TPolygon* p : around) (OnPositiveSide(p, c) ? front : back)++;
    // Polygons with c behind them face away from it. The new polygon flips when it disagrees with
    // the majority. Example: 2 back, 1 front and c in front of the new polygon give 1 < 2, so it
    // flips.
    reverse = OnPositiveSide(polygon, c) ? front < back : back < front;
  }
  if (reverse) polygon->Flip();
  object.Update(true);
  // The selection is cleared only after a successful fill; every early return and raise leaves it
  // as it was.
  object.SelectedVertices.Clear();
}

// --- Split --------------------------------------------------------------------------

void TPolygonByVerticesSplitterFunction::Execute(TBasePrimitive& object, TPolygon* polygon, TVertice* v1,
                                                 TVertice* v2, TPolygonList& newPolygons) {
  if (!polygon) return;
  const int n = polygon->VertexCount();
  const int a = polygon->Vertices.IndexOf(v1);
  const int b = polygon->Vertices.IndexOf(v2);
  if (a < 0 || b < 0 || a == b) return;
  // Adjacent corners already share an edge: with n of 4, indices 0 and 3 give a gap of 3, which
  // equals n - 1, so there is no split.
  const int gap = std::abs(a - b);
  if (gap == 1 || gap == n - 1) return;

  // Coordinates first: a polygon whose layers lack a corner raises before the mesh changes.
  auto build = [&](int from, int to) {
    auto part = std::make_unique<TPolygon>();
    part->Material = polygon->Material;
    // Walks forward with wrap-around from from to to, both included: for a square with a 0 and b
    // 2, the parts are 0, 1, 2 and 2, 3, 0.
    for (int i = from;; i = (i + 1) % n) {
      part->CopyUVFrom(*polygon, i);
      if (i == to) break;
    }
    return part;
  };
  // If building a part raises, the unique_ptr frees any part already built, and nothing has been
  // linked yet.
  std::unique_ptr<TPolygon> first = build(a, b);
  std::unique_ptr<TPolygon> second = build(b, a);
  auto link = [&](TPolygon* part, int from, int to) {
    for (int i = from;; i = (i + 1) % n) {
      object.AddPolygonVertex(part, polygon->Vertices[i]);
      if (i == to) break;
    }
  };
  // Linking starts only after both builds have succeeded.
  link(first.get(), a, b);
  link(second.get(), b, a);
  // The parts are released to the object on AddPolygon; the original polygon is not removed here.
  TPolygon* p1 = first.release();
  object.AddPolygon(p1);
  newPolygons.Add(p1);
  TPolygon* p2 = second.release();
  object.AddPolygon(p2);
  newPolygons.Add(p2);
}

void TPolygonByVerticesSplitterFunction::Execute(const TParamList& params) {
  TBasePrimitive* object = params.ValueAt<TBasePrimitive>(0);
  TPolygon* polygon = params.ValueAt<TPolygon>(1);
  TVertice* v1 = params.ValueAt<TVertice>(2);
  TVertice* v2 = params.ValueAt<TVertice>(3);
  TPolygonList* out = params.ValueAt<TPolygonList>(4);
  // Any missing entry at positions 0 to 4 ends the call without changes.
  if (!object || !polygon || !v1 || !v2 || !out) return;
  Execute(*object, polygon, v1, v2, *out);
}

// --- Connect ------------------------------------------------------------------------

void TVertexConnectByVertexListFunction::Execute(TBasePrimitive& object, const TVerticeList& vertices) {
  if (!object.HasGeometry) return;
  ConnectWalk(object, PolygonsAt(vertices), VertexSet(vertices));
}

void TVertexConnectByPolygonsAndVerticesFunction::Execute(TBasePrimitive& object, const TPolygonList& polygons,
                                                          const TVerticeList& vertices) {
  if (!object.HasGeometry) return;
  ConnectWalk(object, std::vector<TPolygon*>(polygons.begin(), polygons.end()), VertexSet(vertices));
}

// --- Edge slide ---------------------------------------------------------------------

void TPolygonAlongEdgeScalerFunction::Execute(TBasePrimitive& object, TPolygon* polygon, bool revertCheck,
                                              int amount) {
  // Update runs whether or not Slide moved anything.
  if (!polygon) return;
  Slide(polygon, revertCheck, amount);
  object.Update(true);
}

bool TPolygonAlongEdgeScalerFunction::Slide(TPolygon* polygon, bool revertCheck, int amount) {
  // No amount, no move (a unit step here would make a zero drag move the corners).
  if (!polygon || amount == 0) return false;
  std::vector<TEdge*> edges;
  std::unordered_set<TEdge*> seen;
  // The edges include the polygon's own sides and the edges leading away from its corners.
  for (TVertice* v : polygon->Vertices)
    for (TEdge* e : v->Edges)
      if (seen.insert(e).second) edges.push_back(e);
  std::vector<TPoint3D> before;
  before.reserve(edges.size());
  // Directions are recorded before anything moves, for the turn check below.
  for (TEdge* e : edges) before.push_back(Unit(Sub(*e->V1, *e->V2)));

  std::vector<std::pair<TVertice*, TPoint3D>> offsets;
  for (TVertice* w : polygon->Vertices) {
    TEdge* outside = nullptr;
    int count = 0;
    for (TEdge* e : w->Edges)
      if (!polygon->Edges.Contains(e)) {
        outside = e;
        ++count;
      }
    // Only a corner with exactly one edge outside the polygon moves; corners with none or several
    // stay where they are.
    if (count != 1) continue;
    const TPoint3D d = Unit(Sub(*w, *outside->OtherVertex(w)));
    // A positive amount moves a corner away from the outside edge's far end and a negative amount
    // moves it towards it. All offsets are taken before any corner moves.
    offsets.push_back({w, {d.x * amount, d.y * amount, d.z * amount}});
  }
  for (auto& [w, d] : offsets) w->SetXYZ(w->X + d.x, w->Y + d.y, w->Z + d.z);

  if (revertCheck) {
    bool turned = false;
    for (std::size_t i = 0; i < edges.size() && !turned; ++i) {
      // An edge without length has no direction to turn around.
      if (before[i].x == 0 && before[i].y == 0 && before[i].z == 0) continue;
      // A dot below 0.01 means an edge has reversed or turned nearly perpendicular: an edge of
      // length 3 slid 4 units towards its far end reverses and gives -1.
      turned = Dot(before[i], Unit(Sub(*edges[i]->V1, *edges[i]->V2))) < 0.01;
    }
    if (turned) {
      // Every offset is undone, not just the one on the turned edge, and false reports that
      // nothing moved.
      for (auto& [w, d] : offsets) w->SetXYZ(w->X - d.x, w->Y - d.y, w->Z - d.z);
      return false;
    }
  }
  // Returns true when at least one corner moved.
  return !offsets.empty();
}

TSelectedVerticesAndCentre TSelectedVerticesAndCentre::Gather(const TPrimitiveList& objects) {
  TSelectedVerticesAndCentre result;
  double cx = 0, cy = 0, cz = 0;
  for (TBasePrimitive* object : objects)
    for (TVertice* v : object->SelectedVertices) {
      result.Vertices.push_back(v);
      cx += v->X;
      cy += v->Y;
      cz += v->Z;
    }
  // With no selected vertices the centre keeps its constructed value and the caller gets an empty
  // list.
  if (result.Vertices.empty()) return result;
  const double n = static_cast<double>(result.Vertices.size());
  // The centre is rounded per axis with ties to even, so a mean of 2.5 becomes 2.
  result.Centre = {std::nearbyint(cx / n), std::nearbyint(cy / n), std::nearbyint(cz / n)};
  return result;
}

}  // namespace brixa
