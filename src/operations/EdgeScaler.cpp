/*
 * Scales the ends of the selected edges of all editable, non-light objects about one shared
 * centre. Execute first gathers each object's distinct ends into a single list, then averages
 * them. It then moves each end towards or away from that average per axis, and updates the objects
 * last.
 */
#include "operations/EdgeScaler.h"

#include <unordered_set>
#include <vector>

#include "geometry/Primitives.h"
#include "operations/EdgeMover.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "1,1,1", "Scale factors along x, y and z"},
};

}  // namespace

TEdgeScaler::TEdgeScaler(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Scale edge";
  Description = "Scales edges of primitives";
}

void TEdgeScaler::Setup(const TParamList&) {
  Hint = "Scale edge";
  Description = "Scales edges of primitives";
}

void TEdgeScaler::Execute(const TParamList& params) {
  const TVertice* factors = params.Get<TVertice>("deltaVector");
  if (!factors || !TargetObjects) return;
  std::vector<TVertice*> ends;
  std::vector<TBasePrimitive*> scaled;
  for (TBasePrimitive* object : *TargetObjects) {
    if (!object->HasGeometry || IsLightKind(*object) || !object->SelectedEdges.Count()) continue;
    std::unordered_set<TVertice*> seen;
    for (TEdge* e : object->SelectedEdges)
      for (TVertice* v : {e->V1, e->V2})
        if (seen.insert(v).second) ends.push_back(v);
    scaled.push_back(object);
  }
  if (ends.empty()) return;
  // The centre is fixed before any end moves. Example: ends at x = 0 and x = 2 with a factor of 2
  // give centre 1 and new x = -1 and 3; a factor of 0 collapses every end onto the centre.
  double cx = 0, cy = 0, cz = 0;
  for (const TVertice* v : ends) cx += v->X, cy += v->Y, cz += v->Z;
  const double n = static_cast<double>(ends.size());
  cx /= n, cy /= n, cz /= n;
  for (TVertice* v : ends)
    v->SetXYZ(cx + (v->X - cx) * factors->X, cy + (v->Y - cy) * factors->Y, cz + (v->Z - cz) * factors->Z);
  // Only now do the objects hold their new positions.
  for (TBasePrimitive* object : scaled) object->Update(true);
}

std::span<const TParamDeclaration> TEdgeScaler::Parameters() const { return kParameters; }

}  // namespace brixa
