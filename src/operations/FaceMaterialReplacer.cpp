/*
 * Replaces a set of materials on polygons and can also take those materials out of a scene list in
 * a way undo reverses. Execute swaps materials, copying each changed object for undo just before
 * its first change; TakeOutOfList then extracts the materials, records their indices and clears
 * Original links that point at them. Undo restores the list and links before the base undo brings
 * objects back, and Redo works in the opposite order.
 */
#include "operations/FaceMaterialReplacer.h"

#include <algorithm>

#include "formats/Materials.h"
#include "geometry/Errors.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "operations/FaceFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"currentMaterials", TParamKind::Object, true, "", "The materials to replace (a material list)"},
    {"newMaterial", TParamKind::Material, true, "", "The material the polygons get instead"},
    {"doSelectionOnly", TParamKind::Boolean, false, "true",
     "Only the selected polygons of the selected objects (otherwise every polygon of the scene)"},
    {"removeMaterials", TParamKind::Boolean, false, "false",
     "Also remove the replaced materials from the scene's material list (undo brings them back)"},
    {"materialManager", TParamKind::Object, false, "", "The scene's material list the materials are removed from"},
};

constexpr const char* kHint = "Replace material";
constexpr const char* kDescription = "Replace the material of polygons";

// A material list parameter, whether it was added as a plain list or as the scene's manager.
TMaterialList* MaterialListParam(const TParamList& params, std::string_view name) {
  if (auto* list = params.Get<TMaterialList>(name)) return list;
  return params.Get<TMaterialManager>(name);
}

}  // namespace

TFaceMaterialReplacer::TFaceMaterialReplacer(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

TFaceMaterialReplacer::~TFaceMaterialReplacer() {
  // Materials are freed only while they are out of the list; after undo FRemoved is empty, so
  // nothing is deleted.
  if (FOwnsRemoved)
    for (const TRemovedMaterial& removed : FRemoved) delete removed.Material;
}

void TFaceMaterialReplacer::TakeSnapshot() {
  TPrimitiveTool::TakeSnapshot();
  FSnapshotting = true;
  // The selected objects' IDs are recorded so SnapshotBeforeChange does not copy them a second
  // time.
  for (int i = 0; i < AffectedIDs.Count(); ++i) FSnapshotIDs.insert(AffectedIDs.Items(i));
}

void TFaceMaterialReplacer::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceMaterialReplacer::SnapshotBeforeChange(TBasePrimitive* object) {
  // Before TakeSnapshot, or for an ID already recorded, no copy is made; insert both tests and
  // records the ID.
  if (!FSnapshotting || !FSnapshotIDs.insert(object->ID).second) return;
  // Selected objects were copied by TakeSnapshot; this one is outside the selection.
  SnapshotUnselected(*object);
}

void TFaceMaterialReplacer::Execute(const TParamList& params) {
  const TMaterialList* current = MaterialListParam(params, "currentMaterials");
  TMaterial* replacement = params.Get<TMaterial>("newMaterial");
  if (!current || !SceneObjects) return;
  const bool selectedOnly = params.GetBoolean("doSelectionOnly", true);
  TMaterialList* removeFrom =
      params.GetBoolean("removeMaterials") ? MaterialListParam(params, "materialManager") : nullptr;
  // The check runs before any polygon changes, so asking to remove the system material leaves the
  // scene untouched; FReplaced skips it on later executions.
  if (removeFrom && !FReplaced)
    for (const TMaterial* m : *current)
      if (m != replacement && m->IsSystem() && removeFrom->Contains(m))
        throw EBrixaError("Cannot delete the system-material.");

  const std::unordered_set<const TMaterial*> doomed(current->begin(), current->end());
  const TPrimitiveList* objects = selectedOnly ? TargetObjects : SceneObjects;
  if (objects)
    for (TBasePrimitive* object : *objects) {
      if (!IsMeshObject(*object)) continue;
      const TPolygonList& polygons = selectedOnly ? object->SelectedPolygons : object->Polygons;
      // Objects whose polygons would not change are neither copied nor marked changed; a polygon
      // already holding the replacement counts as unchanged.
      const bool changes = std::any_of(polygons.begin(), polygons.end(), [&](const TPolygon* p) {
        return p->Material != replacement && doomed.count(p->Material);
      });
      if (!changes) continue;
      SnapshotBeforeChange(object);
      for (TPolygon* polygon : polygons)
        if (doomed.count(polygon->Material)) polygon->Material = replacement;
      object->Changed = true;
    }

  if (removeFrom && !FReplaced) {
    FMaterialList = removeFrom;
    FOwnsRemoved = removeFrom->OwnsObjects();
    for (TMaterial* m : *current)
      if (m != replacement) FDoomed.push_back(m);
    TakeOutOfList();
  }
  FReplaced = true;
}

void TFaceMaterialReplacer::TakeOutOfList() {
  if (!FMaterialList) return;
  const std::unordered_set<const TMaterial*> doomed(FDoomed.begin(), FDoomed.end());
  // Ascending places, so that putting them back in this order restores the list.
  for (int i = 0; i < FMaterialList->Count(); ++i)
    if (doomed.count(FMaterialList->Items(i))) FRemoved.push_back({FMaterialList->Items(i), i});
  // Extracting from the back keeps the recorded indices valid: with places 2 and 5, place 5 goes
  // first, so place 2 still holds its material.
  for (auto it = FRemoved.rbegin(); it != FRemoved.rend(); ++it) FMaterialList->Extract(it->Material, true);
  FUnlinked.clear();
  // Original links to extracted materials are cleared and remembered so PutBackIntoList can
  // restore them.
  for (TMaterial* m : *FMaterialList)
    if (m->Original && doomed.count(m->Original)) {
      FUnlinked.emplace_back(m, m->Original);
      m->Original = nullptr;
    }
}

void TFaceMaterialReplacer::PutBackIntoList() {
  if (!FMaterialList) return;
  // Each index was recorded against the full list, so inserting in ascending order rebuilds every
  // position.
  for (const TRemovedMaterial& removed : FRemoved) FMaterialList->Insert(removed.Index, removed.Material);
  FRemoved.clear();
  for (auto [material, original] : FUnlinked) material->Original = original;
  FUnlinked.clear();
}

void TFaceMaterialReplacer::Undo() {
  // The copies coming back refer to the removed materials: the list gets them first.
  PutBackIntoList();
  TPrimitiveTool::Undo();
}

void TFaceMaterialReplacer::Redo() {
  // The base redo reapplies the object changes first, then the materials leave the list again.
  TPrimitiveTool::Redo();
  TakeOutOfList();
}

std::span<const TParamDeclaration> TFaceMaterialReplacer::Parameters() const { return kParameters; }

}  // namespace brixa
