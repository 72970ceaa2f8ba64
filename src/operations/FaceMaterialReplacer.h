#pragma once
// The "Replace material" tool (code 60): every polygon whose material is in
// "currentMaterials" gets "newMaterial": the selected polygons of the selected
// mesh objects ("doSelectionOnly" true) or every polygon of every mesh object
// of the scene. Texture-coordinate layers are left as they are.
//
// Undo covers every object the tool changes, selected or not: an object is
// copied just before its first change (objects outside the selection stay
// unselected after undo and redo).
//
// Removing materials: with "removeMaterials" true and "materialManager" (the
// scene's TMaterialManager, or another TMaterialList) the replaced materials
// are also taken out of that list after the replacement. The tool then owns them while they are out:
// undo puts them back at their places (before the objects that use them come
// back), redo takes them out again, and only destroying the tool while they
// are out frees them. So no undo copy ever refers to a freed material. The
// material editor removes a material this way; it does not remove the
// materials itself. The system material is never removed: asking for it
// raises "Cannot delete the system-material." before anything changes, and
// the new material is never taken out.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editing/PrimitiveTool.h"

namespace brixa {

class TMaterial;
class TMaterialList;

class TFaceMaterialReplacer : public TPrimitiveTool {
 public:
  explicit TFaceMaterialReplacer(std::uint8_t undoMode);
  ~TFaceMaterialReplacer() override;

  // Copies the selection like every tool and remembers that changed objects
  // outside it are to be copied too.
  void TakeSnapshot() override;
  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  void Undo() override;
  void Redo() override;
  std::span<const TParamDeclaration> Parameters() const override;

  // The materials the tool took out of the list and holds (empty after undo).
  int RemovedMaterialCount() const { return static_cast<int>(FRemoved.size()); }

 private:
  struct TRemovedMaterial {
    TMaterial* Material;
    int Index;  // its place in the list
  };
  // Copies the object for undo unless it has been copied already.
  void SnapshotBeforeChange(TBasePrimitive* object);
  void TakeOutOfList();
  void PutBackIntoList();

  bool FSnapshotting = false;
  std::unordered_set<int> FSnapshotIDs;
  // The list materials are removed from (nullptr: nothing is removed).
  TMaterialList* FMaterialList = nullptr;
  std::vector<TMaterial*> FDoomed;
  // Out of the list: held (and owned when the list owns its materials) here.
  std::vector<TRemovedMaterial> FRemoved;
  // Materials left in the list whose original was taken out: the link is
  // cleared while it is out and restored with it.
  std::vector<std::pair<TMaterial*, TMaterial*>> FUnlinked;
  bool FOwnsRemoved = false;
  bool FReplaced = false;
};

}  // namespace brixa
