/*
 * Gives tools undo and redo through whole-object snapshots. TakeSnapshot, before a run, fills
 * UndoSnapshots and names the targets in AffectedIDs. Undo takes the objects named in AffectedIDs
 * out of the scene into RedoSnapshots and puts copies of UndoSnapshots back; Redo does the same
 * with the lists swapped. PutBack empties the list it restored from and refills AffectedIDs with
 * the restored ids, so the two snapshot lists trade contents on each step. RestoreAfterFailure
 * removes what a failed run made and reinstates the snapshots.
 */
#include "editing/PrimitiveTool.h"

#include <unordered_set>
#include <vector>

#include "geometry/Primitives.h"

namespace brixa {

TPrimitiveTool::~TPrimitiveTool() = default;

namespace {
// The history keeps its copies compact; live objects are rebuilt from them on undo and redo.
std::unique_ptr<TBasePrimitive> CompactCopy(const TBasePrimitive& p) {
  auto copy = p.Snapshot();
  copy->Compact();
  return copy;
}
}  // namespace

void TPrimitiveTool::TakeSnapshot() {
  // The flag is set even without targets, so RestoreAfterFailure knows a snapshot was taken, even
  // an empty one.
  FSnapshotTaken = true;
  if (!TargetObjects) return;
  for (TBasePrimitive* p : *TargetObjects) {
    UndoSnapshots.AddNew(CompactCopy(*p).release());
    AffectedIDs.Add(p->ID);
  }
}

void TPrimitiveTool::SnapshotUnselected(const TBasePrimitive& p) {
  UndoSnapshots.AddNew(CompactCopy(p).release());
  AffectedIDs.Add(p.ID);
  FUnselectedIDs.insert(p.ID);
}

// The selection releases the object before the scene removes it, so Selected never holds a pointer
// to a removed object.
void TPrimitiveTool::RemoveFromScene(TBasePrimitive* p) {
  if (TargetObjects) TargetObjects->Extract(p);
  SceneObjects->Remove(p);
}

void TPrimitiveTool::TakeOut(int id, TPrimitiveList& into) {
  TBasePrimitive* p = SceneObjects->FindByID(id);
  if (!p) return;
  into.AddNew(CompactCopy(*p).release());
  RemoveFromScene(p);
}

// Each snapshot is copied again, so the snapshot itself is never handed to the scene. An id of -1
// skips the lookup for an existing object.
void TPrimitiveTool::PutBack(TPrimitiveList& from) {
  for (TBasePrimitive* snapshot : from) {
    TBasePrimitive* copy = snapshot->Snapshot().release();
    // AddPrimitiveKeepID frees an object that still carries the identifier;
    // the selection must let go of it first.
    if (TBasePrimitive* existing = copy->ID != -1 ? SceneObjects->FindByID(copy->ID) : nullptr;
        existing && TargetObjects)
      TargetObjects->Extract(existing);
    SceneObjects->AddPrimitiveKeepID(copy, true, false);
    // Objects recorded by SnapshotUnselected come back without being selected.
    if (TargetObjects && SelectRestored && !FUnselectedIDs.count(copy->ID)) TargetObjects->Add(copy);
    AffectedIDs.Add(copy->ID);
  }
  from.Clear();
}

// The current objects go out before the snapshots come in; AffectedIDs is emptied in between and
// refilled by PutBack with the ids that were put back.
void TPrimitiveTool::Undo() {
  if (!SceneObjects) return;
  for (int i = 0; i < AffectedIDs.Count(); ++i) TakeOut(AffectedIDs.Items(i), RedoSnapshots);
  AffectedIDs.Clear();
  PutBack(UndoSnapshots);
}

void TPrimitiveTool::Redo() {
  if (!SceneObjects) return;
  for (int i = 0; i < AffectedIDs.Count(); ++i) TakeOut(AffectedIDs.Items(i), UndoSnapshots);
  AffectedIDs.Clear();
  PutBack(RedoSnapshots);
}

// Any id in AffectedIDs that has no snapshot was created by the run, so that object is removed.
// Each snapshot then takes the place of the object with its id, at the same index, or comes back
// appended when that object is gone. UndoSnapshots ends up empty.
void TPrimitiveTool::RestoreAfterFailure() {
  if (!SceneObjects) return;
  std::unordered_set<int> snapshotIDs;
  for (TBasePrimitive* s : UndoSnapshots) snapshotIDs.insert(s->ID);
  // What the run made.
  for (int i = 0; i < AffectedIDs.Count(); ++i) {
    int id = AffectedIDs.Items(i);
    if (snapshotIDs.count(id)) continue;
    if (TBasePrimitive* p = SceneObjects->FindByID(id)) RemoveFromScene(p);
  }
  AffectedIDs.Clear();
  // Without a prior TakeSnapshot there is nothing to reinstate; only the removal of created
  // objects happens.
  if (!FSnapshotTaken) return;
  for (TBasePrimitive* snapshot : UndoSnapshots) {
    TBasePrimitive* copy = snapshot->Snapshot().release();
    TBasePrimitive* existing = SceneObjects->FindByID(copy->ID);
    if (existing) {
      if (TargetObjects) {
        int selected = TargetObjects->IndexOf(existing);
        if (selected >= 0) {
          TargetObjects->SetItem(selected, copy);
        } else {
          TargetObjects->Add(copy);
        }
      }
      SceneObjects->SetItem(SceneObjects->IndexOf(existing), copy);
    } else {
      SceneObjects->AddPrimitiveKeepID(copy, true, false);
      if (TargetObjects) TargetObjects->Add(copy);
    }
    AffectedIDs.Add(copy->ID);
  }
  UndoSnapshots.Clear();
}

}  // namespace brixa
