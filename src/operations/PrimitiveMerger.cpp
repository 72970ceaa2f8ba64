/*
 * Replaces the selected objects that have geometry with one object built from them by
 * TPrimitiveMergerByList. It adds that object to the scene and the selection and records its
 * identifier for undo. TakeSnapshot trims the undo copies to those same editable objects.
 */
#include "operations/PrimitiveMerger.h"

#include <vector>

#include "geometry/Primitives.h"
#include "operations/ManagementFunctions.h"

namespace brixa {

TPrimitiveMerger::TPrimitiveMerger(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Merge primitives";
  Description = "Merges primitives";
}

void TPrimitiveMerger::TakeSnapshot() {
  TPrimitiveTool::TakeSnapshot();
  KeepEditableSnapshots(UndoSnapshots, AffectedIDs);
}

void TPrimitiveMerger::Setup(const TParamList&) {
  Hint = "Merge primitives";
  Description = "Merges primitives";
}

void TPrimitiveMerger::Execute(const TParamList&) {
  if (!TargetObjects || !SceneObjects) return;
  std::vector<TBasePrimitive*> editable;
  for (TBasePrimitive* p : *TargetObjects)
    if (p->HasGeometry) editable.push_back(p);
  // With no editable object selected nothing changes, so no empty object is ever added.
  if (editable.empty()) return;
  TBasePrimitive* merged = TPrimitiveMergerByList::Execute(editable).release();
  // Added before the sources leave, so it gets an identifier none of them had.
  SceneObjects->AddPrimitive(merged, true, false);
  RemoveObjectsFromScene(*SceneObjects, TargetObjects, editable);
  // The merged object joins the selection, and AffectedIDs then names it so undo can find it.
  TargetObjects->Add(merged);
  AffectedIDs.Add(merged->ID);
}

std::span<const TParamDeclaration> TPrimitiveMerger::Parameters() const { return {}; }

}  // namespace brixa
