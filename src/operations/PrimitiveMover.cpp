/*
 * Moves the selected objects. It either moves them by the given vector through
 * TPrimitiveMoveFunction or, when "moveRelative" is set, places each onto that point through
 * TPrimitiveMoveToFunction.
 */
#include "operations/PrimitiveMover.h"

#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "operations/TransformFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "", "Objects move by its negation, or onto it with moveRelative"},
    {"moveRelative", TParamKind::Boolean, false, "false", "Place each object's centre on the vector"},
};

}  // namespace

TPrimitiveMover::TPrimitiveMover(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Move primitives";
  Description = "Moves primitives in 3D space";
}

void TPrimitiveMover::Setup(const TParamList&) {
  Hint = "Move primitives";
  Description = "Moves primitives in 3D space";
}

void TPrimitiveMover::Execute(const TParamList& params) {
  const TVertice* v = params.Get<TVertice>("deltaVector");
  // "deltaVector" is required; without it, or without a selection, nothing moves.
  if (!v || !TargetObjects) return;
  // The flag named "moveRelative" selects placement onto the point, hence the local name.
  const bool absolute = params.GetBoolean("moveRelative");
  for (TBasePrimitive* object : *TargetObjects) {
    // Objects without geometry still move when they are lights or paths; anything else without
    // geometry is skipped.
    if (!object->HasGeometry && !dynamic_cast<TLight*>(object) && !dynamic_cast<TPath*>(object)) continue;
    if (absolute) TPrimitiveMoveToFunction::Execute(*object, v->X, v->Y, v->Z);
    else TPrimitiveMoveFunction::Execute(*object, *v);
  }
}

std::span<const TParamDeclaration> TPrimitiveMover::Parameters() const { return kParameters; }

}  // namespace brixa
