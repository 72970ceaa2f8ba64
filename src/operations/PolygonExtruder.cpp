/*
 * Extrudes the selected polygons of each target object, then moves them as a drag tool. Setup
 * builds the extrusion once per object with geometry through TPolygonExtrudeFunction, making caps
 * and walls. Each later Execute subtracts an offset from the corners of whatever is then selected,
 * either along the vertex normals or by a fixed vector. When createNewPolygonSelection holds, that
 * selection is the new caps.
 */
#include "operations/PolygonExtruder.h"

#include <exception>
#include <string>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/PolygonFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"extrudeNumberOfUnits", TParamKind::Integer, false, "0",
     "Distance the original polygons move against their normals when the extrusion is made"},
    {"extrudeByRegion", TParamKind::Boolean, false, "false",
     "Extrude adjacent selected polygons together: shared corners, walls only on the region border"},
    {"createNewPolygonSelection", TParamKind::Boolean, false, "true", "Select the new caps"},
    {"keepOriginal", TParamKind::Boolean, false, "false", "Keep the original polygons"},
    {"flipOriginal", TParamKind::Boolean, false, "false", "Flip the kept original polygons"},
    {"deltaVector", TParamKind::Vertex, false, "0,0,0", "Movement of the selected polygons per step (subtracted)"},
    {"moveByNormal", TParamKind::Boolean, false, "false", "Move along the vertex normals by numberOfUnits"},
    {"numberOfUnits", TParamKind::Integer, false, "0", "Amount along the vertex normals per step (subtracted)"},
};

constexpr const char* kHint = "Extrude polygons";
constexpr const char* kDescription = "Extrudes polygons";

}  // namespace

TPolygonExtruder::TPolygonExtruder(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonExtruder::Setup(const TParamList& params) {
  Hint = kHint;
  Description = kDescription;
  const int units = params.GetInteger("extrudeNumberOfUnits");
  const bool byRegion = params.GetBoolean("extrudeByRegion");
  // Falls back to true, matching the declared default, unlike the other flags read here.
  const bool newSelection = params.GetBoolean("createNewPolygonSelection", true);
  const bool keepOriginal = params.GetBoolean("keepOriginal");
  const bool flipOriginal = params.GetBoolean("flipOriginal");
  try {
    if (!TargetObjects) return;
    for (TBasePrimitive* object : *TargetObjects)
      if (object->HasGeometry)
        TPolygonExtrudeFunction::Execute(*object, units, flipOriginal, keepOriginal, newSelection, byRegion);
  } catch (const std::exception& e) {
    // Setup's errors carry the Prepare prefix, not a Setup prefix.
    throw EBrixaError(std::string("TPolygonExtruder.Prepare: ") + e.what());
  }
}

void TPolygonExtruder::Execute(const TParamList& params) {
  const bool byNormal = params.GetBoolean("moveByNormal");
  const int amount = params.GetInteger("numberOfUnits");
  // Null when no deltaVector is given; with moveByNormal false the objects then stay where they
  // are.
  const TVertice* vector = params.Get<TVertice>("deltaVector");
  try {
    if (!TargetObjects) return;
    // No HasGeometry check is needed here: both move functions return early on objects without
    // geometry.
    for (TBasePrimitive* object : *TargetObjects) {
      // moveByNormal takes precedence over deltaVector. The integer amount moves each corner along
      // the normalised sum of its selected faces' normals. For example, faces with normals (0,0,1)
      // and (1,0,0) and amount 2 shift a shared corner by about (-1.41,0,-1.41).
      if (byNormal)
        TPolygonMoveByNormalForPrimitive::Execute(*object, amount);
      else if (vector)
        TPolygonMoveByDeltaVectorForPrimitive::Execute(*object, *vector);
    }
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPolygonExtruder.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPolygonExtruder::Parameters() const { return kParameters; }

}  // namespace brixa
