/*
 * Implements the remove tool, with three methods chosen by "polygonRemoveMethod". Method 2 cleans
 * invalid polygons from every scene object. Methods 0 and 1 delete polygons from the target
 * objects with geometry. Every loop runs over a copied vector, because objects can leave the scene
 * during the loop. DeletePolygonsOf takes polygons out of the selection before deleting them, and
 * RemoveFromScene takes away objects left without polygons.
 */
#include "operations/PolygonRemover.h"

#include <unordered_set>
#include <vector>

#include "formats/Materials.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "operations/PolygonFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"polygonRemoveMethod", TParamKind::Integer, false, "0",
     "0: the selected polygons; 1: polygons of material 0; 2: invalid polygons of every object"},
};

constexpr const char* kHint = "Remove polygons";
constexpr const char* kDescription = "Removes polygons from primitives";

// Method 1 skips the four light kinds.
bool IsLight(const TBasePrimitive& object) {
  return object.PrimitiveType == TPrimitiveType::ptPointLight ||
         object.PrimitiveType == TPrimitiveType::ptDirectionalLight ||
         object.PrimitiveType == TPrimitiveType::ptSpotLight || object.PrimitiveType == TPrimitiveType::ptLight;
}

// Deletes the polygons; they leave the selection all at once first.
void DeletePolygonsOf(TBasePrimitive& object, const std::vector<TPolygon*>& doomed) {
  if (doomed.empty()) return;
  // An empty selection has nothing to take out, so no set is built.
  if (!object.SelectedPolygons.Empty()) {
    // A set makes each membership test constant time, instead of a scan of the doomed list per
    // selected polygon.
    std::unordered_set<TPolygon*> set(doomed.begin(), doomed.end());
    object.SelectedPolygons.RemoveIf([&](TPolygon* p) { return set.count(p) > 0; }, true);
  }
  object.DeletePolygons(doomed);
}

}  // namespace

TPolygonRemover::TPolygonRemover(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonRemover::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TPolygonRemover::Execute(const TParamList& params) {
  // Values other than 0, 1 and 2 reach the target loop below but match no branch, so they change
  // nothing.
  const int method = params.GetInteger("polygonRemoveMethod");
  if (!SceneObjects) return;
  if (method == 2) {
    const std::vector<TBasePrimitive*> objects(SceneObjects->begin(), SceneObjects->end());
    for (TBasePrimitive* object : objects) {
      const int before = object->Polygons.Count();
      // Objects that start without polygons are skipped, so they are never removed from the scene.
      if (before == 0) continue;
      TRemoveInvalidPolygonFunction::Execute(*object);
      // Only an object that lost its last polygon here goes; paths, lights and
      // objects that never had polygons stay.
      if (object->Polygons.Empty())
        RemoveFromScene(object);
      else if (object->Polygons.Count() != before)
        object->Update(true);
    }
    return;
  }
  if (!TargetObjects) return;
  const std::vector<TBasePrimitive*> objects(TargetObjects->begin(), TargetObjects->end());
  for (TBasePrimitive* object : objects) {
    if (!object->HasGeometry) continue;
    if (method == 0) {
      if (object->SelectedPolygons.Empty()) continue;
      // Deleting every polygon would leave an empty object, so the whole object is removed
      // instead.
      if (object->SelectedPolygons.Count() >= object->Polygons.Count()) {
        RemoveFromScene(object);
        continue;
      }
      DeletePolygonsOf(*object,
                       std::vector<TPolygon*>(object->SelectedPolygons.begin(), object->SelectedPolygons.end()));
      object->Update(true);
    } else if (method == 1) {
      if (IsLight(*object)) continue;
      std::vector<TPolygon*> doomed;
      for (TPolygon* p : object->Polygons)
        if (p->Material && p->Material->ID == 0) doomed.push_back(p);
      if (doomed.empty()) continue;
      DeletePolygonsOf(*object, doomed);
      if (object->Polygons.Empty())
        RemoveFromScene(object);
      else
        object->Update(true);
    }
  }
}

std::span<const TParamDeclaration> TPolygonRemover::Parameters() const { return kParameters; }

}  // namespace brixa
