/*
 * Deletes either the selection or everything outside it. It first stores a compacted snapshot and
 * the identifier of each doomed object as the tool's undo data. It then removes them all from the
 * scene in one call.
 */
#include "operations/PrimitiveRemover.h"

#include <vector>

#include "geometry/Primitives.h"
#include "operations/ManagementFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"doSelection", TParamKind::Boolean, false, "true",
     "Delete the selected objects (true) or every object that is not selected (false)"},
};

}  // namespace

TPrimitiveRemover::TPrimitiveRemover(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Remove primitives";
  Description = "Removes primitives from the scene";
}

void TPrimitiveRemover::Setup(const TParamList&) {
  Hint = "Remove primitives";
  Description = "Removes primitives from the scene";
}

void TPrimitiveRemover::Execute(const TParamList& params) {
  if (!SceneObjects) return;
  const bool selection = params.GetBoolean("doSelection");
  // The tool's own undo data: exactly the deleted objects, whatever the
  // automatic snapshot held.
  UndoSnapshots.Clear();
  AffectedIDs.Clear();
  std::vector<TBasePrimitive*> doomed;
  if (selection) {
    // Deleting the selection with no selection list returns here, after the undo data was already
    // cleared.
    if (!TargetObjects) return;
    // Both branches walk their list from the end, so doomed holds the objects in reverse list
    // order.
    for (int i = TargetObjects->Count() - 1; i >= 0; --i) doomed.push_back((*TargetObjects)[i]);
  } else {
    for (int i = SceneObjects->Count() - 1; i >= 0; --i) {
      TBasePrimitive* p = (*SceneObjects)[i];
      // With no selection list, every scene object counts as unselected and is deleted.
      if (!TargetObjects || !TargetObjects->Contains(p)) doomed.push_back(p);
    }
  }
  for (TBasePrimitive* p : doomed) {
    // Copies are taken before removal, while each object is still in the scene.
    auto copy = p->Snapshot();
    copy->Compact();
    UndoSnapshots.AddNew(copy.release());
    AffectedIDs.Add(p->ID);
  }
  RemoveObjectsFromScene(*SceneObjects, TargetObjects, doomed);
  // When the deleted objects were the selection, it is emptied; deleting the unselected ones
  // leaves the selection as it was.
  if (selection && TargetObjects) TargetObjects->Clear();
}

std::span<const TParamDeclaration> TPrimitiveRemover::Parameters() const { return kParameters; }

}  // namespace brixa
