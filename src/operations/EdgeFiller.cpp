/*
 * Fills the region bounded by the selected edges with one polygon: the edges' ends become the
 * vertex selection, which is handed to the vertex fill function.
 */
#include "operations/EdgeFiller.h"

#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"selectedMaterial", TParamKind::Material, true, "", "Material of the new polygon"},
};

}  // namespace

TEdgeFiller::TEdgeFiller(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Edge fill";
  Description = "Fills a region specified by selected edges";
}

void TEdgeFiller::Setup(const TParamList&) {
  Hint = "Edge fill";
  Description = "Fills a region specified by selected edges";
}

void TEdgeFiller::Execute(const TParamList& params) {
  TMaterial* material = params.ValueAt<TMaterial>(0);
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects) {
    if (!object->HasGeometry || object->SelectedEdges.Count() <= 1) continue;
    // The earlier vertex selection is replaced, so only the ends of the selected edges reach the
    // fill.
    object->SelectedVertices.Clear();
    for (TEdge* e : object->SelectedEdges) {
      object->SelectedVertices.Add(e->V1);
      object->SelectedVertices.Add(e->V2);
    }
    // Fewer than three ends cannot bound a polygon, so the vertex selection is dropped instead.
    if (object->SelectedVertices.Count() > 2) TVertexFillerFunction::Execute(*object, material);
    else object->SelectedVertices.Clear();
    object->SelectedEdges.Clear();
  }
}

std::span<const TParamDeclaration> TEdgeFiller::Parameters() const { return kParameters; }

}  // namespace brixa
