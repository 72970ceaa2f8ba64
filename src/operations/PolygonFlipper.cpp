/*
 * Reverses polygons of each target object with geometry. By default only the selected ones are
 * reversed; when doSelectionOnly is false, all of the object's polygons are.
 */
#include "operations/PolygonFlipper.h"

#include <exception>
#include <string>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"doSelectionOnly", TParamKind::Boolean, false, "true",
     "Flip only the selected polygons (otherwise every polygon of the selected objects)"},
};

constexpr const char* kHint = "Flip polygons";
constexpr const char* kDescription = "Flips polygons";

}  // namespace

TPolygonFlipper::TPolygonFlipper(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonFlipper::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonFlipper::Execute(const TParamList& params) {
  // The fallback true matches the declared default in kParameters.
  const bool selectedOnly = params.GetBoolean("doSelectionOnly", true);
  try {
    if (!TargetObjects) return;
    for (TBasePrimitive* object : *TargetObjects) {
      // Objects without geometry are skipped and get no Update.
      if (!object->HasGeometry) continue;
      // The object is updated once, not after every polygon.
      for (TPolygon* p : selectedOnly ? object->SelectedPolygons : object->Polygons) p->Flip();
      // Called even when the chosen list is empty.
      object->Update(true);
    }
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPolygonFlipper.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPolygonFlipper::Parameters() const { return kParameters; }

}  // namespace brixa
