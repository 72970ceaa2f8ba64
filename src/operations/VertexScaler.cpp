/*
 * Scales the selected vertices of all target objects with geometry as one set. Gathering them into
 * a single list makes TVertexScaleByDeltaVectorFunction use one centre, the average of the whole
 * set. Every contributing object is then updated, and errors are rethrown prefixed with the method
 * name.
 */
#include "operations/VertexScaler.h"

#include <exception>
#include <string>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "1,1,1", "Scale factors along x, y and z"},
};

}  // namespace

TVertexScaler::TVertexScaler(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexScaler::Setup(const TParamList&) {}

void TVertexScaler::Execute(const TParamList& params) {
  try {
    const TVertice* factors = params.Get<TVertice>("deltaVector");
    if (!factors || !TargetObjects) return;
    // For example, vertices at x = 0 and x = 10 from two objects, scaled by 2, end at -5 and 15
    // about the shared, unrounded centre 5.
    std::vector<TVertice*> vertices;
    for (TBasePrimitive* object : *TargetObjects)
      if (object->HasGeometry) vertices.insert(vertices.end(), object->SelectedVertices.begin(),
                                               object->SelectedVertices.end());
    TVertexScaleByDeltaVectorFunction::Execute(vertices, *factors);
    for (TBasePrimitive* object : *TargetObjects)
      if (object->HasGeometry && object->SelectedVertices.Count()) object->Update(true);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TVertexScaler.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TVertexScaler::Parameters() const { return kParameters; }

}  // namespace brixa
