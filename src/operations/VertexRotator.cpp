#include "operations/VertexRotator.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Math.h"
#include "geometry/Primitives.h"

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
    std::vector<TVertice*> vertices;
    double cx = 0, cy = 0, cz = 0;
    for (TBasePrimitive* object : *TargetObjects)
      for (TVertice* v : object->SelectedVertices) {
        vertices.push_back(v);
        cx += v->X;
        cy += v->Y;
        cz += v->Z;
      }
    if (vertices.empty()) return;
    const double n = static_cast<double>(vertices.size());
    // The centre in whole units (halves to even).
    cx = std::nearbyint(cx / n);
    cy = std::nearbyint(cy / n);
    cz = std::nearbyint(cz / n);
    const TMatrix m = EulerRotationMatrix(angles->X, angles->Y, angles->Z, cx, cy, cz);
    for (TVertice* v : vertices) v->SetPosition(MatrixRotatePoint(m, v->Position()));
    for (TBasePrimitive* object : *TargetObjects)
      if (object->SelectedVertices.Count()) object->Update(true);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TVertexRotator.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TVertexRotator::Parameters() const { return kParameters; }

}  // namespace brixa
