/*
 * Rotates the selected vertices of all target objects together by the Euler angles of deltaVector,
 * about their shared centre as Gather rounds it. One matrix built from the angles and that centre
 * is applied to every vertex, then each object holding a selection is updated. Setup does nothing,
 * and errors are rethrown with the method name prefixed.
 */
#include "operations/VertexRotator.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Math.h"
#include "geometry/Primitives.h"
#include "operations/VertexFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "0,0,0", "Rotation angles about x, y and z in degrees"},
};

}  // namespace

TVertexRotator::TVertexRotator(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TVertexRotator::Setup(const TParamList&) {}

void TVertexRotator::Execute(const TParamList& params) {
  try {
    const TVertice* angles = params.Get<TVertice>("deltaVector");
    if (!angles || !TargetObjects) return;
    // The centre in whole units (halves to even).
    const auto [vertices, centre] = TSelectedVerticesAndCentre::Gather(*TargetObjects);
    // With no selection anywhere, no matrix is built and nothing is updated.
    if (vertices.empty()) return;
    const TMatrix m = EulerRotationMatrix(angles->X, angles->Y, angles->Z, centre.x, centre.y, centre.z);
    for (TVertice* v : vertices) v->SetPosition(MatrixRotatePoint(m, v->Position()));
    // Only objects with selected vertices had anything moved, so only they are updated.
    for (TBasePrimitive* object : *TargetObjects)
      if (object->SelectedVertices.Count()) object->Update(true);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TVertexRotator.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TVertexRotator::Parameters() const { return kParameters; }

}  // namespace brixa
