/*
 * Implements the move tool. Execute reads "deltaVector" and "moveByNormal" and, for each target
 * object, calls one of three movement functions: by the vector, by normal for cubes, or by normal
 * for other primitives. No geometry check is made here; the functions themselves act only on
 * editable objects.
 */
#include "operations/PolygonMover.h"

#include "geometry/Primitives.h"
#include "operations/PolygonFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "0,0,0",
     "Movement of the selected polygons (subtracted); by normal its X is the amount"},
    {"moveByNormal", TParamKind::Boolean, false, "false", "Move along the polygon normals instead of by the vector"},
};

constexpr const char* kHint = "Move polygons";
constexpr const char* kDescription = "Moves polygons";

}  // namespace

TPolygonMover::TPolygonMover(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonMover::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonMover::Execute(const TParamList& params) {
  const TVertice* vector = params.Get<TVertice>("deltaVector");
  // A missing vector or target list makes the call do nothing.
  if (!vector || !TargetObjects) return;
  const bool byNormal = params.GetBoolean("moveByNormal");
  for (TBasePrimitive* object : *TargetObjects) {
    // Cubes move each selected face by its own normal, so a corner shared by two selected faces
    // moves by both normals. Other primitives move each corner once, along a combined normal.
    if (!byNormal)
      TPolygonMoveByDeltaVectorForPrimitive::Execute(*object, *vector);
    else if (object->PrimitiveType == TPrimitiveType::ptCube)
      TPolygonMoveByNormalForCube::Execute(*object, *vector);
    else
      TPolygonMoveByNormalForPrimitive::Execute(*object, *vector);
  }
}

std::span<const TParamDeclaration> TPolygonMover::Parameters() const { return kParameters; }

}  // namespace brixa
