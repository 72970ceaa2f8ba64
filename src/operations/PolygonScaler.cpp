/*
 * Implements the scale tool. For each target object with geometry and a selection, Execute passes
 * the corners of the selected polygons to TVertexScaleByDeltaVectorFunction, then updates the
 * object. With "doIndividualScale", each polygon is scaled alone. Otherwise the distinct corners
 * of all selected polygons are scaled together in one call.
 */
#include "operations/PolygonScaler.h"

#include <unordered_set>
#include <vector>

#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "1,1,1", "Scale factors per axis"},
    {"doIndividualScale", TParamKind::Boolean, false, "false",
     "Scale each polygon about its own centre instead of all together"},
};

constexpr const char* kHint = "Scale polygons";
constexpr const char* kDescription = "Scales polygons";

}  // namespace

TPolygonScaler::TPolygonScaler(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonScaler::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonScaler::Execute(const TParamList& params) {
  const TVertice* factors = params.Get<TVertice>("deltaVector");
  if (!factors || !TargetObjects) return;
  const bool individual = params.GetBoolean("doIndividualScale");
  for (TBasePrimitive* object : *TargetObjects) {
    if (!object->HasGeometry || object->SelectedPolygons.Empty()) continue;
    if (individual) {
      for (TPolygon* p : object->SelectedPolygons) {
        // Each polygon is scaled separately, so a corner shared by two selected polygons is scaled
        // once per polygon.
        const std::vector<TVertice*> corners(p->Vertices.begin(), p->Vertices.end());
        TVertexScaleByDeltaVectorFunction::Execute(corners, *factors);
      }
    } else {
      std::vector<TVertice*> corners;
      // Each corner is passed only once, in first-seen order. Example: two selected quads that
      // share an edge give 6 corners, not 8.
      std::unordered_set<TVertice*> seen;
      for (TPolygon* p : object->SelectedPolygons)
        for (TVertice* v : p->Vertices)
          if (seen.insert(v).second) corners.push_back(v);
      TVertexScaleByDeltaVectorFunction::Execute(corners, *factors);
    }
    // Updates once per object, after all its corners have moved.
    object->Update(true);
  }
}

std::span<const TParamDeclaration> TPolygonScaler::Parameters() const { return kParameters; }

}  // namespace brixa
