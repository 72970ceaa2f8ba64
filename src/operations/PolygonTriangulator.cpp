/*
 * Implements the triangulate tool. Execute reads the two flags and calls TriangulatePolygons on
 * each target object with geometry. Any exception is raised again with the
 * "TPolygonTriangulator.Execute: " prefix. The constructor and Setup only set the hint and
 * description.
 */
#include "operations/PolygonTriangulator.h"

#include <exception>
#include <string>

#include "geometry/Errors.h"
#include "geometry/PolygonTriangulation.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"doCentriodTriangulation", TParamKind::Boolean, false, "false",
     "Fan each polygon around its centroid instead of clipping ears"},
    {"doSelectionOnly", TParamKind::Boolean, false, "false", "Triangulate only the selected polygons"},
};

}  // namespace

TPolygonTriangulator::TPolygonTriangulator(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Triangulate polygons";
  Description = "Triangulates polygons";
}

void TPolygonTriangulator::Setup(const TParamList&) {
  Hint = "Triangulate polygons";
  Description = "Triangulates polygons";
}

void TPolygonTriangulator::Execute(const TParamList& params) {
  // The key must be spelled as in the declaration above; a different spelling would silently read
  // the default.
  const bool centroid = params.GetBoolean("doCentriodTriangulation");
  const bool selectedOnly = params.GetBoolean("doSelectionOnly");
  try {
    // A missing target list returns without error, inside the try so the wrapping stays uniform.
    if (!TargetObjects) return;
    for (TBasePrimitive* object : *TargetObjects)
      if (object->HasGeometry) TriangulatePolygons(*object, selectedOnly, centroid);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPolygonTriangulator.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPolygonTriangulator::Parameters() const { return kParameters; }

}  // namespace brixa
