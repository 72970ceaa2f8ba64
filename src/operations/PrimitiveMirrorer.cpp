/*
 * Mirrors each selected object that has geometry across the axis read from "mirrorMethod", one
 * object at a time, through TPrimitiveMirrorFunction.
 */
#include "operations/PrimitiveMirrorer.h"

#include "geometry/Primitives.h"
#include "operations/TransformFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"mirrorMethod", TParamKind::Integer, false, "0", "Axis across which to mirror: 0 x, 1 y, 2 z"},
};

}  // namespace

TPrimitiveMirrorer::TPrimitiveMirrorer(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Mirror primitive";
  Description = "Mirrors primitives using standard planes.";
}

void TPrimitiveMirrorer::Setup(const TParamList&) {
  Hint = "Mirror primitive";
  Description = "Mirrors primitives using standard planes.";
}

void TPrimitiveMirrorer::Execute(const TParamList& params) {
  if (!TargetObjects) return;
  // The axis number goes to the mirror function as read, with no range check here.
  const int axis = params.GetInteger("mirrorMethod");
  // Objects without geometry are passed over and stay untouched.
  for (TBasePrimitive* object : *TargetObjects)
    if (object->HasGeometry) TPrimitiveMirrorFunction::Execute(*object, axis);
}

std::span<const TParamDeclaration> TPrimitiveMirrorer::Parameters() const { return kParameters; }

}  // namespace brixa
