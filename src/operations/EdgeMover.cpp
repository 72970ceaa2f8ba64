/*
 * Moves the ends of the selected edges of every editable, non-light object by the "deltaVector"
 * parameter through TEdgeMoverFunction, then updates each object.
 */
#include "operations/EdgeMover.h"

#include "geometry/Primitives.h"
#include "operations/EdgeFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "0,0,0",
     "Movement of the selected edges (subtracted), or their target point when placing"},
    {"moveRelative", TParamKind::Boolean, false, "false", "Place every end of the selected edges on the vector"},
};

}  // namespace

// Lights are skipped by both the move and the scale tool.
bool IsLightKind(const TBasePrimitive& object) {
  return object.PrimitiveType == TPrimitiveType::ptPointLight ||
         object.PrimitiveType == TPrimitiveType::ptDirectionalLight ||
         object.PrimitiveType == TPrimitiveType::ptSpotLight;
}

TEdgeMover::TEdgeMover(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Move edge";
  Description = "Moves edges of polygons";
}

void TEdgeMover::Setup(const TParamList&) {
  Hint = "Move edge";
  Description = "Moves edges of polygons";
}

void TEdgeMover::Execute(const TParamList& params) {
  const TVertice* vector = params.Get<TVertice>("deltaVector");
  if (!vector || !TargetObjects) return;
  const bool absolute = params.GetBoolean("moveRelative");
  for (TBasePrimitive* object : *TargetObjects) {
    // An object with no selected edges still passes this test: the move then touches no vertex,
    // but the object is still updated.
    if (!object->HasGeometry || IsLightKind(*object)) continue;
    // The same vector is used for every object, so in absolute mode the ends of all objects end up
    // on one point.
    TEdgeMoverFunction::Execute(*object, *vector, absolute);
    object->Update(true);
  }
}

std::span<const TParamDeclaration> TEdgeMover::Parameters() const { return kParameters; }

}  // namespace brixa
