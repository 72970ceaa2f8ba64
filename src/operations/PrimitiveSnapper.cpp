/*
 * Snaps items to a grid of step "snapValue". Lights flagged LightSnap snap their centre. Other
 * objects with geometry snap every vertex in "doAllPrimitives" mode; otherwise they follow their
 * own SnapMethod, snapping either the elements chosen by "editMode" or their centre. TakeSnapshot
 * records the selected identifiers, so that in "doAllPrimitives" mode SnapshotOthers can add undo
 * copies of the unselected objects the run will change, once.
 */
#include "operations/PrimitiveSnapper.h"

#include <vector>

#include "geometry/Lights.h"
#include "geometry/Primitives.h"
#include "operations/TransformFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"snapValue", TParamKind::Integer, true, "", "Grid step"},
    {"editMode", TParamKind::Integer, false, "1",
     "Edit mode: 1 object, 2 face, 3 polygon, 4 edge, 5 vertex (which elements snap)"},
    {"doAllPrimitives", TParamKind::Boolean, false, "false", "Snap every vertex of every object of the scene"},
};

// These are the codes of the "editMode" parameter; any other value snaps no element.
enum : int { kObjectMode = 1, kFaceMode = 2, kPolygonMode = 3, kEdgeMode = 4, kVertexMode = 5 };

// Lights take part only when their LightSnap flag is set.
bool IsSnappingLight(const TBasePrimitive* object) {
  const auto* light = dynamic_cast<const TLight*>(object);
  return light && light->LightSnap;
}

// Vertex snapping of the elements the edit mode works on.
void SnapSelectedElements(TBasePrimitive& object, int mode, int step) {
  switch (mode) {
    case kObjectMode:
      // Object mode snaps every vertex of the object, selected or not.
      for (TVertice* v : object.Vertices) v->SnapToGrid(step);
      break;
    case kFaceMode:
    case kPolygonMode:
      // Snapping is idempotent: a corner shared by two polygons may be visited twice.
      for (TPolygon* polygon : object.SelectedPolygons)
        for (TVertice* v : polygon->Vertices) v->SnapToGrid(step);
      break;
    case kEdgeMode:
      // Both ends of each selected edge are snapped; a vertex shared by two edges is snapped twice
      // with the same result.
      for (TEdge* edge : object.SelectedEdges) {
        edge->V1->SnapToGrid(step);
        edge->V2->SnapToGrid(step);
      }
      break;
    case kVertexMode:
      for (TVertice* v : object.SelectedVertices) v->SnapToGrid(step);
      break;
    default: break;
  }
}

}  // namespace

TPrimitiveSnapper::TPrimitiveSnapper(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TPrimitiveSnapper::TakeSnapshot() {
  TPrimitiveTool::TakeSnapshot();
  // The selected identifiers are recorded at snapshot time, before any run, so later runs can tell
  // the unselected objects apart.
  FSnapshotTaken = true;
  if (TargetObjects)
    for (TBasePrimitive* p : *TargetObjects) FSelectedIDs.insert(p->ID);
}

void TPrimitiveSnapper::Setup(const TParamList&) {
  Hint = "Snap";
  Description = "Snaps items to the grid";
}

void TPrimitiveSnapper::SnapshotOthers() {
  // This runs once, and only after TakeSnapshot. Without the flag, a later run of the same tool
  // would copy objects already snapped by an earlier run.
  if (!FSnapshotTaken || FOthersTaken || !SceneObjects) return;
  FOthersTaken = true;
  for (TBasePrimitive* p : *SceneObjects) {
    if (FSelectedIDs.count(p->ID)) continue;
    // Only objects that an all-objects run changes are copied: those with geometry and snapping
    // lights.
    if (!p->HasGeometry && !IsSnappingLight(p)) continue;
    SnapshotUnselected(*p);
  }
}

void TPrimitiveSnapper::Execute(const TParamList& params) {
  const int step = params.GetInteger("snapValue");
  const int mode = params.GetInteger("editMode");
  const bool all = params.GetBoolean("doAllPrimitives");
  Hint = "Snap";
  Description = "Snaps items to the grid";
  TPrimitiveList* objects = all ? SceneObjects : TargetObjects;
  // A step of 0 snaps nothing and returns before any snapshot is taken.
  if (!objects || step == 0) return;
  if (all) SnapshotOthers();
  // A copy: updating an object may notify listeners that touch the lists.
  const std::vector<TBasePrimitive*> work(objects->begin(), objects->end());
  for (TBasePrimitive* object : work) {
    if (IsSnappingLight(object)) {
      TPrimitiveCenterSnapperFunction::Execute(*object, step);
      continue;
    }
    if (!object->HasGeometry) continue;
    if (all) {
      TPrimitiveVertexSnapperFunction::Execute(*object, step);
    } else if (object->SnapMethod == smVertex) {
      SnapSelectedElements(*object, mode, step);
      // Vertex snapping moves vertices directly, so the object is updated afterwards; this also
      // happens for an unknown mode that snapped nothing.
      object->Update(true);
    } else if (object->SnapMethod == smCenter) {
      TPrimitiveCenterSnapperFunction::Execute(*object, step);
    }
  }
}

std::span<const TParamDeclaration> TPrimitiveSnapper::Parameters() const { return kParameters; }

}  // namespace brixa
