#pragma once
// The "Snap" tool (code 38): snaps objects or their selected elements to the
// grid.
//
// Parameters: "snapValue" (grid step), "editMode" (0 skeleton, 1 object,
// 2 face, 3 polygon, 4 edge, 5 vertex), "doAllPrimitives" (every object of the
// scene instead of the selection; every vertex is then snapped).
//
// Snapping the whole scene changes objects outside the selection: their
// snapshots are taken too, before the first change, so that undo brings the
// whole scene back. Undo and redo leave the selection as it was when the tool
// ran rather than selecting every restored object.

#include <cstdint>
#include <unordered_set>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TPrimitiveSnapper : public TPrimitiveTool {
 public:
  explicit TPrimitiveSnapper(std::uint8_t undoMode);

  void TakeSnapshot() override;
  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;

 private:
  // Adds snapshots of the scene's objects outside the selection that the run changes.
  void SnapshotOthers();

  bool FSnapshotTaken = false;
  bool FOthersTaken = false;
  std::unordered_set<int> FSelectedIDs;
};

}  // namespace brixa
