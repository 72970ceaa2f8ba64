/*
 * Pulls vertices around a grabbed vertex during a drag. Setup floods outward from each object's
 * single selected vertex along edges, breadth first. It records every reached vertex closer than
 * the range to that vertex, with its distance as a rounded percentage of the range; this list
 * lasts for the whole drag. Each Execute step moves every recorded vertex by the negated delta
 * scaled by a falloff weight of its percentage, then updates each object it moved. Execute relies
 * on the list Setup built.
 */
#include "operations/VertexMagnet.h"

#include <cmath>
#include <unordered_set>

#include "geometry/Messages.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"magnetRange", TParamKind::Integer, true, "", "Distance from the grabbed vertex within which vertices follow"},
    {"magnetType", TParamKind::Integer, true, "", "Falloff: 0 hill, 1 smooth, 2 sharp, 3 linear"},
    {"delta", TParamKind::Vertex, true, "", "Movement of this drag step (vertices move by its negation)"},
};

double Distance(const TVertice& a, const TVertice& b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Weight of a vertex at fraction t of the range.
double Falloff(int type, double t) {
  // At t = 0.5, hill gives 0.75, smooth 0.5, sharp about 0.29 and linear 0.5. Every type gives 1
  // at t = 0 and 0 at t = 1.
  switch (type) {
    case 0:
      return 1 - t * t;
    case 1:
      return 1 - t * t * (3 - 2 * t);
    case 2:
      return 1 - std::sqrt(t);
    default:
      return 1 - t;
  }
}

}  // namespace

TVertexMagnet::TVertexMagnet(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexMagnet::Setup(const TParamList& params) {
  Hint = "Vertex magnet";
  Description = "Moves vertices within a certain range to a certain movement vector";
  FAffected.clear();
  FUnsupported = false;
  // With a range of 0 or less no distance is below it, so only the selected vertex itself is
  // recorded.
  const double range = params.GetInteger("magnetRange");
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects) {
    // Lights, paths and objects without a selected vertex have nothing to pull.
    if (!object->HasGeometry || object->SelectedVertices.Count() == 0) continue;
    // Entries gathered from earlier objects are dropped too, so Execute returns at once for the
    // whole drag.
    if (object->SelectedVertices.Count() > 1) {
      FAffected.clear();
      FUnsupported = true;
      ShowMessage(TMessageKind::Information, "Vertex Magnet does not support multiple selected vertices per primitive.");
      return;
    }
    TVertice* origin = object->SelectedVertices[0];
    // The grabbed vertex records 0 percent and so always gets full weight.
    FAffected.push_back({object, origin, 0});
    // Flood along edges; each vertex is taken once.
    std::unordered_set<const TVertice*> taken{origin};
    std::vector<TVertice*> frontier{origin};
    while (!frontier.empty()) {
      std::vector<TVertice*> candidates;
      for (TVertice* v : frontier)
        for (TEdge* e : v->Edges) {
          TVertice* other = e->OtherVertex(v);
          if (!other || taken.count(other)) continue;
          // Distance is measured straight to the origin, not along edges, but a vertex is only
          // reached through neighbours already within range.
          const double d = Distance(*other, *origin);
          if (d >= range) continue;
          taken.insert(other);
          candidates.push_back(other);
          // For example, d = 25 with range 100 records 25.
          FAffected.push_back({object, other, static_cast<int>(std::nearbyint(d / range * 100))});
        }
      frontier.swap(candidates);
    }
  }
}

void TVertexMagnet::Execute(const TParamList& params) {
  if (FUnsupported || FAffected.empty()) return;
  const TVertice* delta = params.Get<TVertice>("delta");
  if (!delta) return;
  const int type = params.GetInteger("magnetType");
  TBasePrimitive* last = nullptr;
  std::vector<TBasePrimitive*> moved;
  for (const TAffected& a : FAffected) {
    const double w = Falloff(type, a.Percentage / 100.0);
    a.Vertex->SetXYZ(a.Vertex->X - w * delta->X, a.Vertex->Y - w * delta->Y, a.Vertex->Z - w * delta->Z);
    // Entries are grouped by object in Setup order, so comparing with the previous entry collects
    // each object once.
    if (a.Object != last) moved.push_back(last = a.Object);
  }
  // Bounding boxes and picking follow the moved vertices.
  for (TBasePrimitive* object : moved) object->Update(true);
}

std::span<const TParamDeclaration> TVertexMagnet::Parameters() const { return kParameters; }

}  // namespace brixa
