/*
 * Edge geometry and topology for the mesh. Each edge computes its midpoint, direction and length
 * from its two vertices. Neighbour queries read the edge lists kept on vertices and polygons.
 * WalkLoop and WalkRing step across quad regions. The free functions build, test and copy edge
 * lists. AddEdge registers an edge with both of its vertices before adding it to the list, and the
 * neighbour queries and WalkLoop depend on that registration.
 */
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "geometry/Mesh.h"

namespace brixa {

TEdgeList::~TEdgeList() { Clear(); }

TEdge::~TEdge() = default;

// Recomputed on every call, so it follows moved vertices. The returned vertex is owned by the edge
// and stays the same object, overwritten by the next call. E.g. V1 (0,0,0) and V2 (2,4,6) give
// (1,2,3).
TVertice* TEdge::Middle() {
  if (!FMiddle) FMiddle = std::make_unique<TVertice>();
  FMiddle->SetXYZ((V1->X + V2->X) / 2, (V1->Y + V2->Y) / 2, (V1->Z + V2->Z) / 2);
  return FMiddle.get();
}

// Points from V2 towards V1 and is then normalised. E.g. V1 (3,0,0) and V2 (1,0,0) give (2,0,0)
// before normalising. The vertex is reused like Middle's.
TVertice* TEdge::Direction() {
  if (!FDirection) FDirection = std::make_unique<TVertice>();
  FDirection->SetXYZ(V1->X - V2->X, V1->Y - V2->Y, V1->Z - V2->Z);
  FDirection->Normalize();
  return FDirection.get();
}

double TEdge::Length() const {
  double dx = V1->X - V2->X, dy = V1->Y - V2->Y, dz = V1->Z - V2->Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Returns null when v is neither endpoint.
TVertice* TEdge::OtherVertex(const TVertice* v) const {
  if (v == V1) return V2;
  if (v == V2) return V1;
  return nullptr;
}

// e1's V1 is tested first, so two edges joining the same two vertices return e1->V1.
TVertice* TEdge::SharedVertex(const TEdge* e1, const TEdge* e2) {
  if (!e1 || !e2) return nullptr;
  if (e1->V1 == e2->V1 || e1->V1 == e2->V2) return e1->V1;
  if (e1->V2 == e2->V1 || e1->V2 == e2->V2) return e1->V2;
  return nullptr;
}

// A null filter takes every polygon of the edge.
void TEdge::GetPolygons(TPolygonList& out, const TPolygonList* filter) const {
  for (TPolygon* p : Polygons)
    if (!filter || filter->Contains(p)) out.Add(p, false);
}

// Collects the other edges at both endpoints.
void TEdge::GetNeighbourEdges(TEdgeList& out) const {
  for (TVertice* v : {V1, V2})
    for (TEdge* e : v->Edges)
      if (e != this) out.Add(e, false);
}

void TEdge::SnapToGrid(int step) {
  V1->SnapToGrid(step);
  V2->SnapToGrid(step);
}

namespace {
// Tells whether two edges border a common polygon. WalkLoop uses it to skip the two side edges at
// a four-edge vertex, leaving only the edge straight across.
bool SharesPolygon(const TEdge* a, const TEdge* b) {
  for (TPolygon* p : a->Polygons)
    if (b->Polygons.Contains(p)) return true;
  return false;
}
}  // namespace

// Appends edges in walking order, not including this edge. The walk stops at any vertex without
// exactly four edges (border or pole), when no edge qualifies, or on returning to a walked edge.
void TEdge::WalkLoop(TEdgeList& out, bool fromV1) {
  TEdge* current = this;
  TVertice* vertex = fromV1 ? V1 : V2;
  while (vertex && vertex->Edges.Count() == 4) {
    TEdge* next = nullptr;
    for (int i = 0; i < 4 && !next; ++i) {
      TEdge* candidate = vertex->Edges[i];
      if (candidate != current && !SharesPolygon(candidate, current)) next = candidate;
    }
    // A closed loop comes back to an edge already walked: stop there.
    if (!next || next == this || out.Contains(next)) break;
    out.Add(next);
    // The walk continues from the far end of the edge just taken.
    vertex = next->OtherVertex(vertex);
    current = next;
  }
}

// Crosses quads from an edge to the edge opposite it. This relies on each polygon listing its four
// edges in order around it. It stops at border edges, non-quads and on returning to a collected
// edge.
void TEdge::WalkRing(TEdgeList& list, int side, TPolygon* from) {
  TEdge* edge = this;
  while (edge->Polygons.Count() == 2) {
    TPolygon* polygon;
    // After the first step, from is the quad just crossed, so the walk takes the edge's other
    // polygon. On the first step, side picks which polygon to enter.
    if (from) polygon = edge->Polygons[0] == from ? edge->Polygons[1] : edge->Polygons[0];
    else polygon = side == 0 ? edge->Polygons[1] : edge->Polygons[0];
    if (polygon == from || polygon->Edges.Count() != 4) break;
    int position = polygon->Edges.IndexOf(edge);
    if (position < 0) break;
    // Opposite means two places on in the quad's edge order. E.g. position 1 gives 3, and position
    // 3 gives (3+2)%4 = 1.
    TEdge* opposite = polygon->Edges[(position + 2) % 4];
    // A ring around a closed band comes back to an edge already collected.
    if (opposite == this || list.Contains(opposite)) break;
    list.Add(opposite);
    edge = opposite;
    from = polygon;
  }
}

// --- Edge lists ------------------------------------------------------------------

void AddEdge(TEdgeList& list, TEdge* e) {
  e->V1->Edges.Add(e);
  e->V2->Edges.Add(e);
  list.Add(e);
}

void GetPolygonsOfEdges(const TEdgeList& edges, TPolygonList& out) {
  for (const TEdge* e : edges) e->GetPolygons(out);
}

void GetVerticesOfEdges(const TEdgeList& edges, TVerticeList& out) {
  // Seeded with out's current vertices so none is added twice. New vertices keep their order of
  // first appearance.
  std::unordered_set<TVertice*> seen(out.begin(), out.end());
  for (const TEdge* e : edges)
    for (TVertice* v : {e->V1, e->V2})
      if (seen.insert(v).second) out.Add(v);
}

// True only for a single simple path. Non-empty, n edges must touch exactly n+1 vertices, no
// vertex may have more than two edges, and all edges must be connected. E.g. A-B, B-C, C-D has 4
// vertices and passes. The closed A-B, B-C, C-A has 3, not 4, and fails.
bool IsOpenChain(const TEdgeList& edges) {
  if (edges.Count() == 0) return false;
  std::unordered_map<TVertice*, std::vector<TEdge*>> at;
  for (TEdge* e : edges) {
    at[e->V1].push_back(e);
    at[e->V2].push_back(e);
  }
  if (static_cast<int>(at.size()) != edges.Count() + 1) return false;
  for (const auto& [v, list] : at)
    if (list.size() > 2) return false;
  // Connected: walk from the first edge over shared vertices.
  std::unordered_set<TEdge*> reached{edges[0]};
  std::vector<TEdge*> stack{edges[0]};
  while (!stack.empty()) {
    TEdge* e = stack.back();
    stack.pop_back();
    for (TVertice* v : {e->V1, e->V2})
      for (TEdge* n : at[v])
        if (reached.insert(n).second) stack.push_back(n);
  }
  // All edges reached from the first means the chain is connected.
  return static_cast<int>(reached.size()) == edges.Count();
}

// Collects vertices used by exactly one edge, in order of first appearance. An open chain gives
// its two ends and a closed loop none.
void GetChainEnds(const TEdgeList& edges, TVerticeList& out) {
  std::unordered_map<TVertice*, int> uses;
  std::vector<TVertice*> order;
  for (TEdge* e : edges)
    for (TVertice* v : {e->V1, e->V2})
      if (uses[v]++ == 0) order.push_back(v);
  for (TVertice* v : order)
    if (uses[v] == 1) out.Add(v);
}

bool ListHasVertex(const TEdgeList& edges, const TVertice* v) {
  for (const TEdge* e : edges)
    if (e->HasVertex(v)) return true;
  return false;
}

std::unique_ptr<TEdgeList> CopyEdgeList(const TEdgeList& edges) {
  auto copy = std::make_unique<TEdgeList>(false, edges.Unique());
  // Edges are added in the source list's order.
  for (TEdge* e : edges) copy->Add(e);
  return copy;
}

}  // namespace brixa
