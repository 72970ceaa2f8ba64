#include "operations/EdgeConnector.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "geometry/Primitives.h"
#include "operations/EdgeFunctions.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

void ConnectSelectedEdges(TBasePrimitive& object) {
  const std::unordered_set<TEdge*> isSelected(object.SelectedEdges.begin(), object.SelectedEdges.end());

  // Every polygon holding a selected edge, each once, in selection order.
  std::vector<TPolygon*> holders;
  std::unordered_set<TPolygon*> isHolder;
  for (TEdge* e : object.SelectedEdges)
    for (TPolygon* p : e->Polygons)
      if (isHolder.insert(p).second) holders.push_back(p);

  std::vector<TEdge*> toSplit;
  std::unordered_set<TEdge*> isToSplit;
  TPolygonList polygons(false, true);
  for (TPolygon* p : holders) {
    const int m = p->Edges.Count();
    int selectedSides = 0;
    for (TEdge* e : p->Edges) selectedSides += isSelected.count(e) ? 1 : 0;
    if (selectedSides < 2) continue;
    std::vector<TEdge*> chosen;
    auto choose = [&chosen](TEdge* e) {
      if (std::find(chosen.begin(), chosen.end(), e) == chosen.end()) chosen.push_back(e);
    };
    for (int i = 0; i < m; ++i) {
      TEdge* e = p->Edges[i];
      if (!isSelected.count(e)) continue;
      TEdge* next = p->Edges[(i + 1) % m];
      if (!isSelected.count(next)) {
        choose(e);
        continue;
      }
      TVertice* shared = TEdge::SharedVertex(e, next);
      if (!shared) continue;
      // A straight run does not connect to itself.
      if (shared->IsOnSegment(*e->OtherVertex(shared), *next->OtherVertex(shared))) continue;
      choose(e);
      choose(next);
    }
    if (chosen.size() <= 1) continue;
    for (TEdge* e : chosen)
      if (isToSplit.insert(e).second) toSplit.push_back(e);
    polygons.Add(p);
  }
  if (toSplit.size() <= 1) return;

  // The halves become the selection as they are made (and would leave it
  // again, should the connect walk free any of them).
  object.SelectedEdges.Clear();
  TVerticeList midpoints(false, true);
  {
    // The split edges leave the mesh's edge list together, in one pass.
    TDeferredRemoval removal(object);
    for (TEdge* e : toSplit) {
      TEdgeList halves(false, true);
      TEdgeSpitFunction::Execute(object, e, &halves, 2);
      if (halves.Count() != 2) continue;
      if (TVertice* mid = TEdge::SharedVertex(halves[0], halves[1])) midpoints.Add(mid);
      object.SelectedEdges.Add(halves[0]);
      object.SelectedEdges.Add(halves[1]);
    }
  }
  TVertexConnectByPolygonsAndVerticesFunction::Execute(object, polygons, midpoints);
  object.Update(true);
}

}  // namespace

TEdgeConnector::TEdgeConnector(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Connect edges";
  Description = "Connect edges";
}

void TEdgeConnector::Setup(const TParamList&) {
  Hint = "Connect edges";
  Description = "Connect edges";
}

void TEdgeConnector::Execute(const TParamList&) {
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects)
    if (object->HasGeometry && object->SelectedEdges.Count() > 1) ConnectSelectedEdges(*object);
}

}  // namespace brixa
