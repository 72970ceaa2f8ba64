#include "operations/EdgeTurner.h"

#include <vector>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/PolygonFunctions.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

void TurnEdge(TBasePrimitive& object) {
  if (object.SelectedEdges.Count() != 1)
    throw EBrixaError("Can't perform Edge Turn. Please select 1 edge per object.");
  TEdge* edge = object.SelectedEdges[0];
  if (edge->Polygons.Count() != 2)
    throw EBrixaError("Can't perform Edge Turn. Edge should have exactly two adjacent polygons.");

  // Kept to give the selection back when the polygons do not merge.
  const std::vector<TVertice*> oldVertices(object.SelectedVertices.begin(), object.SelectedVertices.end());
  const std::vector<TPolygon*> oldPolygons(object.SelectedPolygons.begin(), object.SelectedPolygons.end());
  TPolygon* const first = edge->Polygons[0];
  TPolygon* const second = edge->Polygons[1];
  TVertice* const end1 = edge->V1;
  TVertice* const end2 = edge->V2;

  object.SelectedVertices.Add(edge->V1);
  object.SelectedVertices.Add(edge->V2);
  object.SelectedPolygons.Clear();
  for (TPolygon* p : edge->Polygons) object.SelectedPolygons.Add(p);
  object.SelectedEdges.Clear();

  TPolygonList merged(false, true);
  TPolygonMergeFunction::Execute(object, &merged, true);

  if (merged.Count() == 1) {
    // The corners that follow the edge's ends in the merged polygon.
    TPolygon* m = merged[0];
    const int n = m->VertexCount();
    TVerticeList followers(false, true);
    for (int i = 0; i < n; ++i)
      if (object.SelectedVertices.Contains(m->Vertices[i])) followers.Add(m->Vertices[(i + 1) % n]);
    object.SelectedVertices.Clear();
    if (followers.Count() >= 2) {
      TVertexConnectByVertexListFunction::Execute(object, followers);
      if (TEdge* turned = object.FindEdge(followers[0], followers[1])) object.SelectedEdges.Add(turned);
    }
  } else if (object.Polygons.Contains(first) && object.Polygons.Contains(second)) {
    // Nothing merged (different planes, facing or materials): the selection
    // goes back to what it was. (Only addresses are compared: elements of the
    // old selection that are gone are simply not listed.)
    object.SelectedVertices.Clear();
    for (TVertice* v : oldVertices)
      if (object.Vertices.Contains(v)) object.SelectedVertices.Add(v);
    object.SelectedPolygons.Clear();
    for (TPolygon* p : oldPolygons)
      if (object.Polygons.Contains(p)) object.SelectedPolygons.Add(p);
    if (TEdge* kept = object.FindEdge(end1, end2)) object.SelectedEdges.Add(kept);
  } else {
    object.SelectedVertices.Clear();
  }
  object.Update(true);
}

}  // namespace

TEdgeTurner::TEdgeTurner(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Turn edge";
  Description = "Turns edges shared by triangles";
}

void TEdgeTurner::Setup(const TParamList&) {
  Hint = "Turn edge";
  Description = "Turns edges shared by triangles";
}

void TEdgeTurner::Execute(const TParamList&) {
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects)
    if (object->HasGeometry) TurnEdge(*object);
}

}  // namespace brixa
