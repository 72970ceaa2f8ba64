#pragma once
// The base of every object and mesh tool: undo and redo by whole-object
// snapshots.
//
// Snapshots are full copies (TBasePrimitive::Snapshot) that keep the
// identifier, group, comments and every other stored field, so an undone or
// redone object is the object as it was. Restoring puts a fresh copy of the
// snapshot into the scene under its own identifier (replacing any object that
// still carries it), appends it at the end of the object list and selects it.
// An object leaves the selection before it leaves the scene, so no list keeps
// a pointer to a freed object.
//
// AffectedIDs name the whole result: a tool that keeps its target objects and
// adds new ones (cloning, constructive geometry that keeps its operands) lists
// the kept objects too, so that redo brings back all of it.

#include <cstdint>
#include <unordered_set>

#include "editing/BaseTool.h"
#include "geometry/IntegerList.h"
#include "geometry/PrimitiveList.h"

namespace brixa {

class TPrimitiveTool : public TBaseTool {
 public:
  explicit TPrimitiveTool(std::uint8_t undoMode) : TBaseTool(undoMode) {}
  ~TPrimitiveTool() override;

  // Identifiers of the objects that currently embody the tool's result.
  TIntegerList AffectedIDs;
  // The objects as they were before the tool ran (or before the last redo).
  TPrimitiveList UndoSnapshots{true, true};
  // The objects as they were before the last undo.
  TPrimitiveList RedoSnapshots{true, true};
  // The scene's object list and its selection (set by the factory, not owned).
  TPrimitiveList* SceneObjects = nullptr;
  TPrimitiveList* TargetObjects = nullptr;

  // A copy of every target object into UndoSnapshots; their identifiers become AffectedIDs.
  void TakeSnapshot() override;
  // The objects named by AffectedIDs are copied into RedoSnapshots and removed;
  // copies of UndoSnapshots come back in their place (appended and selected).
  void Undo() override;
  // The mirror image of Undo.
  void Redo() override;
  // After a failed run: objects the run recorded in AffectedIDs that were not
  // among the snapshots are removed, and every snapshot replaces the object
  // with its identifier in place (in the object list and in the selection), or
  // comes back appended and selected when that object is gone.
  void RestoreAfterFailure() override;

 protected:
  // Whether objects brought back by undo and redo are selected (creation
  // tools leave them unselected: nothing is selected after a creation).
  bool SelectRestored = true;
  // Snapshots an object outside the selection just before the run changes it
  // (tools whose work reaches beyond the selection): undo and redo bring it
  // back without selecting it.
  void SnapshotUnselected(const TBasePrimitive& p);
  // Copies the object into into, then takes it out of the selection and out of
  // the scene (which frees it). Nothing happens for an unknown identifier.
  void TakeOut(int id, TPrimitiveList& into);
  // Adds a copy of every object of from to the scene (and, with
  // SelectRestored, to the selection) and records its identifier; then from is emptied.
  void PutBack(TPrimitiveList& from);
  // Takes an object out of the selection and then out of the scene (freeing it).
  void RemoveFromScene(TBasePrimitive* p);

 private:
  bool FSnapshotTaken = false;
  // Objects snapshotted by SnapshotUnselected.
  std::unordered_set<int> FUnselectedIDs;
};

}  // namespace brixa
