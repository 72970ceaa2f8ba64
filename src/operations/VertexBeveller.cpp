/*
 * Bevels selected corner vertices in two stages. Setup replaces each cuttable corner with one new
 * vertex per edge and splits each edge at that vertex. It joins the new vertices into a cap
 * polygon, deletes the corner and slides the cap corners one unit apart. The caps become the
 * selected polygons and the new vertices the selected vertices. Execute then slides those selected
 * polygons by numberOfUnits on every drag step, and a slide that would turn an edge around is
 * undone.
 */
#include "operations/VertexBeveller.h"

#include <vector>

#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"epsilon", TParamKind::Double, true, "0.001", "Tolerance of the facing test of the new polygons"},
    {"selectedMaterial", TParamKind::Material, true, "", "Material of the new polygons"},
    {"numberOfUnits", TParamKind::Integer, true, "0", "Slide of this drag step along the cut edges"},
};

// Reads the value at a position as a double, single or integer, so any numeric kind works;
// anything else gives the fallback.
double NumberAt(const TParamList& params, int index, double fallback) {
  if (const auto* d = params.ValueAt<TDoubleObject>(index)) return d->Value;
  if (const auto* s = params.ValueAt<TSingleObject>(index)) return s->Value;
  if (const auto* i = params.ValueAt<TIntegerObject>(index)) return i->Value;
  return fallback;
}

// The edges around v in walking order when v is a corner that can be cut:
// more than two edges, each longer than 3 units, every one a side of a
// polygon, and a fan that reaches all of them. Empty otherwise.
std::vector<TEdge*> CornerRing(const TVertice& v) {
  if (v.Edges.Count() <= 2) return {};
  // The negated test also rejects a length for which > 3 is false without being <= 3, such as NaN.
  for (const TEdge* e : v.Edges)
    if (!(e->Length() > 3) || e->Polygons.Count() == 0) return {};
  TEdgeList ring(false, true);
  GetOrderedEdges(v, ring, false);
  // Fewer ordered edges than edges means the polygon fan around v does not reach every edge, so
  // the corner is not cut.
  if (ring.Count() != v.Edges.Count()) return {};
  return {ring.begin(), ring.end()};
}

}  // namespace

TVertexBeveller::TVertexBeveller(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexBeveller::Setup(const TParamList& params) {
  Hint = "Bevel vertices";
  Description = "Bevels vertices";
  const double epsilon = NumberAt(params, 0, 0.001);
  TMaterial* material = params.ValueAt<TMaterial>(1);
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects) {
    if (!object->HasGeometry) continue;
    // The selection is copied first because it is cleared here and refilled with the new vertices.
    const std::vector<TVertice*> corners(object->SelectedVertices.begin(), object->SelectedVertices.end());
    object->SelectedVertices.Clear();
    std::vector<TVertice*> result;
    TDeferredRemoval deferred(*object);
    for (TVertice* v : corners) {
      // A corner no longer among the object's vertices is skipped.
      if (!object->Vertices.Contains(v)) continue;
      const std::vector<TEdge*> ring = CornerRing(*v);
      if (ring.empty()) continue;
      auto* cap = new TPolygon();
      cap->Material = material;
      std::vector<TVertice*> capCorners;
      for (TEdge* e : ring) {
        // Each new vertex starts on the corner itself; the slide after the cap is built moves it
        // along its edge.
        auto* w = new TVertice(v->X, v->Y, v->Z);
        object->AddVertex(w);
        result.push_back(w);
        TEdge* first;
        TEdge* second;
        object->SplitEdge(e, w, first, second);
        capCorners.push_back(w);
      }
      // Cap corners follow the ring order, so the cap winds once around the cut corner.
      for (TVertice* w : capCorners) object->AddPolygonVertex(cap, w);
      object->AddPolygon(cap);
      // The corner's normal is taken before the corner is deleted; after the slide it decides
      // whether the cap must flip.
      const auto normal = VertexNormal(*v);
      object->DeleteVertex(v);
      // Each corner of the cap one unit down its edge, away from the cut corner.
      TPolygonAlongEdgeScalerFunction::Slide(cap, false, -1);
      // Only a dot product below -epsilon flips, so a cap nearly perpendicular to the corner
      // normal keeps its winding.
      if (VerticeDot(*normal, *cap->Normal()) < -epsilon) cap->Flip();
      object->SelectedPolygons.Add(cap);
    }
    for (TVertice* w : result) object->SelectedVertices.Add(w);
  }
  // Every editable object is updated, including those that had no corner to cut.
  for (TBasePrimitive* object : *TargetObjects)
    if (object->HasGeometry) object->Update(true);
}

void TVertexBeveller::Execute(const TParamList& params) {
  const int amount = params.GetInteger("numberOfUnits");
  if (!TargetObjects || amount == 0) return;
  for (TBasePrimitive* object : *TargetObjects) {
    if (!object->HasGeometry) continue;
    bool moved = false;
    for (TPolygon* polygon : object->SelectedPolygons)
      moved = TPolygonAlongEdgeScalerFunction::Slide(polygon, true, amount) || moved;
    // The object is updated only when at least one cap corner moved.
    if (moved) object->Update(true);
  }
}

std::span<const TParamDeclaration> TVertexBeveller::Parameters() const { return kParameters; }

}  // namespace brixa
