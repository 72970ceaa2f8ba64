/*
 * Moves every selected vertex of the target objects onto the rounded centre from
 * TSelectedVerticesAndCentre::Gather, on the axes viewMode selects. It then rounds all three
 * coordinates of each vertex. Only objects with selected vertices are updated, and any
 * std::exception is raised again with the tool's prefix.
 */
#include "operations/VertexAverager.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, true, "3", "Axes to average: 0 x and z, 1 x and y, 2 y and z, 3 all"},
};

}  // namespace

TVertexAverager::TVertexAverager(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexAverager::Setup(const TParamList&) {
  Hint = "Vertex average";
  Description = "Average the position of selected vertices.";
}

void TVertexAverager::Execute(const TParamList& params) {
  try {
    if (!TargetObjects) return;
    const int mode = params.GetInteger("viewMode", 3);
    const auto [vertices, centre] = TSelectedVerticesAndCentre::Gather(*TargetObjects);
    if (vertices.empty()) return;
    const double cx = centre.x, cy = centre.y, cz = centre.z;
    // Mode 0 leaves y alone, mode 1 leaves z alone and mode 2 leaves x alone; 3 or any other value
    // moves all three axes.
    const bool x = mode != 2, y = mode != 0, z = mode != 1;
    for (TVertice* v : vertices) {
      if (x) v->X = cx;
      if (y) v->Y = cy;
      if (z) v->Z = cz;
      // Axes left alone are rounded too. Gather has already rounded the centre: x values 0 and 3
      // average to 1.5, which rounds to even, giving 2.
      v->SetXYZ(std::nearbyint(v->X), std::nearbyint(v->Y), std::nearbyint(v->Z));
    }
    for (TBasePrimitive* object : *TargetObjects)
      if (object->SelectedVertices.Count()) object->Update(true);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TVertexAverager.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TVertexAverager::Parameters() const { return kParameters; }

}  // namespace brixa
