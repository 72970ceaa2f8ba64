/*
 * Builds quads on the selected edges of editable objects in Setup and moves their far sides in
 * each Execute. Setup sends every object with selected edges to ExtrudeSelectedEdges, which copies
 * each distinct end, builds the quads and leaves only the far sides selected. Execute moves the
 * ends of whatever is selected, so it relies on a Setup having run first.
 */
#include "operations/EdgeExtruder.h"

#include <unordered_map>
#include <vector>

#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "operations/EdgeFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"selectedMaterial", TParamKind::Material, true, "", "Material of the new polygons"},
    {"extrudeDoubleSided", TParamKind::Boolean, false, "false", "Also build each new polygon facing the other way"},
    {"delta", TParamKind::Vertex, true, "0,0,0", "Movement of the extruded edges (subtracted from their ends)"},
};

void ExtrudeSelectedEdges(TBasePrimitive& object, TMaterial* material, bool doubleSided) {
  // Maps each original end to its copy, so edges that meet share one copy: edges a-b and b-c give
  // three new vertices a', b' and c', not four.
  std::unordered_map<TVertice*, TVertice*> copies;
  copies.reserve(static_cast<std::size_t>(object.SelectedEdges.Count()) * 2);
  auto copyOf = [&](TVertice* v) {
    auto [it, added] = copies.try_emplace(v, nullptr);
    if (added) {
      it->second = new TVertice(v->X, v->Y, v->Z);
      object.AddVertex(it->second);
    }
    return it->second;
  };
  // The selection is rebuilt from scratch; emptying it first also keeps the
  // edge deletions of polygon building from searching it.
  std::vector<TEdge*> edges(object.SelectedEdges.begin(), object.SelectedEdges.end());
  object.SelectedEdges.Clear();
  std::vector<TEdge*> selection;
  selection.reserve(edges.size());
  for (TEdge* e : edges) {
    TVertice* p = e->V1;
    TVertice* r = e->V2;
    TVertice* pc = copyOf(p);
    TVertice* rc = copyOf(r);
    // Without a material the new sides take that of the polygon they grow from.
    TMaterial* sideMaterial = material ? material : (e->Polygons.Count() ? e->Polygons[0]->Material : nullptr);
    // The second quad is built over the same four corners and flipped after it is added, so it
    // faces the other way.
    const int sides = doubleSided ? 2 : 1;
    for (int side = 0; side < sides; ++side) {
      auto* quad = new TPolygon();
      quad->Material = sideMaterial;
      for (TVertice* v : {p, pc, rc, r}) object.AddPolygonVertex(quad, v);
      object.AddPolygon(quad);
      if (side == 1) quad->Flip();
    }
    // The far side pc-rc is looked up only after its quads exist. A null result is skipped when
    // the selection is filled.
    selection.push_back(object.FindEdge(pc, rc));
  }
  for (TEdge* e : selection)
    if (e) object.SelectedEdges.Add(e);
}

}  // namespace

TEdgeExtruder::TEdgeExtruder(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Extrude edge";
  Description = "Extrudes edges of polygons, creating new polygons";
}

void TEdgeExtruder::Setup(const TParamList& params) {
  Hint = "Extrude edge";
  Description = "Extrudes edges of polygons, creating new polygons";
  // The material and the flag are read by position. A missing flag counts as single-sided.
  TMaterial* material = params.ValueAt<TMaterial>(0);
  const TBooleanObject* doubleSided = params.ValueAt<TBooleanObject>(1);
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects)
    if (object->HasGeometry && object->SelectedEdges.Count())
      ExtrudeSelectedEdges(*object, material, doubleSided && doubleSided->Value);
}

void TEdgeExtruder::Execute(const TParamList& params) {
  const TVertice* delta = params.Get<TVertice>("delta");
  if (!delta || !TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects) {
    if (!object->SelectedEdges.Count()) continue;
    TEdgeMoverFunction::Execute(*object, *delta, false);
    object->Update(true);
  }
}

std::span<const TParamDeclaration> TEdgeExtruder::Parameters() const { return kParameters; }

}  // namespace brixa
