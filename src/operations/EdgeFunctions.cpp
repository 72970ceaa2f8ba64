/*
 * Implements the split and move helpers that the edge tools run on a mesh object.
 */
#include "operations/EdgeFunctions.h"

#include <unordered_set>
#include <vector>

namespace brixa {

void TEdgeSpitFunction::Execute(TBasePrimitive& object, TEdge* edge, TEdgeList* output, int count) {
  if (!edge || count <= 1) return;
  const TVertice& p = *edge->V1;
  const TVertice& r = *edge->V2;
  std::vector<TVertice*> cuts;
  cuts.reserve(static_cast<std::size_t>(count - 1));
  // Cut positions come from the original ends, so a count of 3 gives t = 1/3 and 2/3 of the whole
  // edge, not of a piece already cut.
  for (int k = 1; k < count; ++k) {
    const double t = static_cast<double>(k) / count;
    auto* v = new TVertice(p.X + (r.X - p.X) * t, p.Y + (r.Y - p.Y) * t, p.Z + (r.Z - p.Z) * t);
    object.AddVertex(v);
    cuts.push_back(v);
  }
  TEdge* current = edge;
  for (TVertice* v : cuts) {
    TEdge* first = nullptr;
    TEdge* second = nullptr;
    // The current edge is split at v into first and second, and second, the rest of the edge, is
    // split again by the next cut.
    object.SplitEdge(current, v, first, second);
    if (output) output->Add(first);
    current = second;
  }
  if (output) output->Add(current);
}

void TEdgeMoverFunction::Execute(TBasePrimitive& object, const TVertice& vector, bool absolute) {
  std::unordered_set<TVertice*> moved;
  moved.reserve(static_cast<std::size_t>(object.SelectedEdges.Count()) * 2);
  for (TEdge* e : object.SelectedEdges)
    for (TVertice* v : {e->V1, e->V2}) {
      // A vertex shared by two selected edges moves once; in relative mode it would otherwise have
      // the vector subtracted twice.
      if (!moved.insert(v).second) continue;
      if (absolute) v->SetXYZ(vector.X, vector.Y, vector.Z);
      else v->SubtractVertex(vector);
    }
}

}  // namespace brixa
