/*
 * Implements the merge tool. CanExecute refuses unless some target object has more than one
 * selected polygon. Execute merges the selected polygons of each such object with no output list,
 * then updates that object. Any exception is raised again with the "TPolygonMerger.Execute: "
 * prefix.
 */
#include "operations/PolygonMerger.h"

#include <exception>
#include <string>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/PolygonFunctions.h"

namespace brixa {

namespace {

constexpr const char* kHint = "Merge polygon";
constexpr const char* kDescription = "Merges polygons";

}  // namespace

TPolygonMerger::TPolygonMerger(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonMerger::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

bool TPolygonMerger::CanExecute(const TParamList&) {
  if (TargetObjects)
    for (const TBasePrimitive* object : *TargetObjects)
      if (object->SelectedPolygons.Count() > 1) return true;
  ErrorMessage = "Please select multiple polygons of one or more primitives.";
  return false;
}

void TPolygonMerger::Execute(const TParamList&) {
  try {
    if (!TargetObjects) return;
    for (TBasePrimitive* object : *TargetObjects) {
      // Uses the same threshold as CanExecute, so an object with a single selected polygon is left
      // untouched even when another object qualifies.
      if (!object->HasGeometry || object->SelectedPolygons.Count() <= 1) continue;
      TPolygonMergeFunction::Execute(*object, nullptr, true);
      object->Update(true);
    }
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPolygonMerger.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPolygonMerger::Parameters() const { return {}; }

}  // namespace brixa
