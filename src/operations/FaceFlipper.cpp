/*
 * Runs the shared flip on each target object, reversing the coordinate order of every eligible
 * layer so the texture is mirrored on its polygons, then updates the object. With doSelectionOnly
 * (default true) only selected polygons are flipped; without target objects nothing happens.
 */
#include "operations/FaceFlipper.h"

#include "geometry/Primitives.h"
#include "operations/FaceFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"doSelectionOnly", TParamKind::Boolean, false, "true",
     "Mirror only the selected polygons (otherwise every polygon of the selected objects)"},
};

constexpr const char* kHint = "Flip face";
constexpr const char* kDescription = "Flips faces";

}  // namespace

TFaceFlipper::TFaceFlipper(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceFlipper::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceFlipper::Execute(const TParamList& params) {
  const bool selectedOnly = params.GetBoolean("doSelectionOnly", true);
  if (!TargetObjects) return;
  for (TBasePrimitive* object : *TargetObjects) {
    TFaceFlipperFunction::Execute(*object, selectedOnly);
    object->Update(true);
  }
}

std::span<const TParamDeclaration> TFaceFlipper::Parameters() const { return kParameters; }

}  // namespace brixa
