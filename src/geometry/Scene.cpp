/*
 * Implements the scene. The constructor builds the object and skeleton lists, the selectors, the
 * material manager, the tool factory, the undo history and the tool executer, and wires their
 * change and freeing callbacks. SelectedPrimitives feeds every selector and every Gather call. The
 * scene-wide *All lists are rebuilt from scratch by each Gather call, so they are current only
 * right after one. Direct list edits just set Modified, while ListChanged sends the single
 * OnChange for a tool run, undo or redo. The file also computes depth bounds for depth shading,
 * loads the gizmo prefab and exports a prefab.
 */
#include "geometry/Scene.h"

#include <algorithm>
#include <cmath>

#include "editing/EdgeSelector.h"
#include "editing/PolygonSelector.h"
#include "editing/PrimitiveSelector.h"
#include "editing/ToolExecuter.h"
#include "editing/ToolFactory.h"
#include "editing/UVSelector.h"
#include "editing/UndoRedoManager.h"
#include "editing/VertexSelector.h"
#include "formats/BPFLoader.h"
#include "formats/BPFWriter.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonTool.h"

namespace brixa {

// AttachNotifications runs before anything else, so later list edits already mark the scene
// modified.
TScene::TScene()
    : Skeletons(std::make_unique<TSkeletonList>(true, true)),
      SelectedSkeletons(std::make_unique<TSkeletonList>(false, true)),
      SelectedJoints(std::make_unique<TJointList>(false, true)),
      SelectedAnimations(std::make_unique<TAnimationList>(false, true)),
      SelectedControlPointsAll(std::make_unique<TPathControlPointList>(false, true)) {
  AttachNotifications();
  // An object leaving the scene, however it goes, leaves every selection first.
  Primitives.OnFreeing = [this](TBasePrimitive* p) {
    SelectedPrimitives.Remove(p);
    // The scene-wide lists may hold elements of the object being freed, so they are emptied whole;
    // the next Gather call rebuilds them.
    SelectedPolygonsAll.Clear();
    SelectedEdgesAll.Clear();
    SelectedVerticesAll.Clear();
    SelectedUVsAll.Clear();
    SelectedControlPointsAll->Clear();
  };
  PrimitiveSelector = std::make_unique<TPrimitiveSelector>(Primitives, SelectedPrimitives);
  PolygonSelector = std::make_unique<TPolygonSelector>(SelectedPrimitives);
  EdgeSelector = std::make_unique<TEdgeSelector>(SelectedPrimitives);
  VertexSelector = std::make_unique<TVertexSelector>(SelectedPrimitives, SelectedVerticesAll);
  UVSelector = std::make_unique<TUVSelector>(SelectedPrimitives);
  Materials = std::make_unique<TMaterialManager>(Primitives);
  ToolFactory = std::make_unique<TToolFactory>(Primitives, *SelectedSkeletons, *Skeletons, SelectedPrimitives);
  UndoRedoManager = std::make_unique<TUndoRedoManagerEx>();
  // The executer is given the undo history and the tool factory, so both are created before it.
  ToolExecuter = std::make_unique<TToolExecuter>(*UndoRedoManager, *ToolFactory);
  // One change notification per tool run, undo or redo, however many objects it touched.
  ToolExecuter->OnSceneChanged = [this] { ListChanged(); };
  UndoRedoManager->OnSceneChanged = [this] { ListChanged(); };
  JointGeometryUpdatingTool = std::make_unique<TJointGeometryUpdatingTool>(umNotRecorded, *Skeletons, *SelectedSkeletons);
  PrimitiveSelector->OnChange = [this](TSelector*) {
    if (OnSelectionChange) OnSelectionChange(this);
  };
  // The gizmo's handle mesh is a built-in prefab, loaded with the prefab reader.
  Gizmo = std::make_unique<TGizmo>();
  // Runs last and resets Modified to false, so a new scene starts unmodified.
  ResetSettings();
}

TScene::~TScene() {
  // Tools hold snapshots and refer to the lists: they go first.
  ToolExecuter.reset();
  UndoRedoManager.reset();
  // With the freeing callback and the list notifications switched off, clearing the objects below
  // runs no selection or modified callbacks.
  Primitives.OnFreeing = nullptr;
  DetachNotifications();
  SelectedPrimitives.Clear();
  Primitives.Clear();
}

void TScene::UpdatePose() {
  // The joint geometry tool was created with umNotRecorded and works on SelectedSkeletons; it
  // takes no parameters.
  TParamList none;
  JointGeometryUpdatingTool->Run(none);
}

void TScene::UpdateAllPoses() {
  // Every skeleton is selected only for this one pose run. Afterwards no skeleton is selected, and
  // the joint and animation selections are regathered from that empty selection.
  SelectedSkeletons->Clear();
  for (TSkeleton* skeleton : *Skeletons) SelectedSkeletons->Add(skeleton);
  UpdatePose();
  SelectedSkeletons->Clear();
  RegatherSkeletonSelection();
}

void TScene::ResetSettings() {
  SceneName = "new scene";
  Author.clear();
  SceneComments.clear();
  Ambient = {1, 1, 1};
  ShadowOpacity = 75;
  FileName = "new scene.bxs";
  Modified = false;
}

void TScene::Clear() {
  Touch();
  ResetSettings();
  // The undo history is cleared before the objects and skeletons it may refer to. Selections are
  // emptied before the lists whose elements they hold.
  UndoRedoManager->Clear();
  SelectedPrimitives.Clear();
  SelectedSkeletons->Clear();
  SelectedJoints->Clear();
  SelectedAnimations->Clear();
  SelectedPolygonsAll.Clear();
  SelectedEdgesAll.Clear();
  SelectedVerticesAll.Clear();
  SelectedUVsAll.Clear();
  SelectedControlPointsAll->Clear();
  Primitives.Clear();
  Skeletons->Clear();
  Materials->Clear();
  // Clearing the lists fires their change callbacks, which set Modified, so it is reset here after
  // them.
  Modified = false;
  if (OnChange) OnChange(this, sckBoth);
  if (OnSelectionChange) OnSelectionChange(this);
}

TPolygonList& TScene::GatherSelectedPolygons() {
  // Returns the member list itself. A held reference stays valid, but its contents change at the
  // next Gather call or when any object is freed.
  SelectedPolygonsAll.Clear();
  for (TBasePrimitive* p : SelectedPrimitives)
    for (TPolygon* polygon : p->SelectedPolygons) SelectedPolygonsAll.Add(polygon);
  return SelectedPolygonsAll;
}

TEdgeList& TScene::GatherSelectedEdges() {
  SelectedEdgesAll.Clear();
  for (TBasePrimitive* p : SelectedPrimitives)
    for (TEdge* e : p->SelectedEdges) SelectedEdgesAll.Add(e);
  return SelectedEdgesAll;
}

TVerticeList& TScene::GatherSelectedVertices() {
  SelectedVerticesAll.Clear();
  for (TBasePrimitive* p : SelectedPrimitives)
    for (TVertice* v : p->SelectedVertices) SelectedVerticesAll.Add(v);
  return SelectedVerticesAll;
}

TUVList& TScene::GatherSelectedUVs() {
  SelectedUVsAll.Clear();
  // Only the first UV layer is read, across every polygon of the selected objects rather than only
  // the selected polygons. Coordinates are taken when their own Selected flag is set, and a
  // polygon without a layer is skipped.
  for (TBasePrimitive* p : SelectedPrimitives)
    for (TPolygon* polygon : p->Polygons)
      if (TUVList* layer = polygon->UVLayers.Items(0))
        for (TUVCoord* uv : *layer)
          if (uv->Selected) SelectedUVsAll.Add(uv);
  return SelectedUVsAll;
}

TPathControlPointList& TScene::GatherSelectedControlPoints() {
  SelectedControlPointsAll->Clear();
  for (TBasePrimitive* p : SelectedPrimitives)
    if (auto* path = dynamic_cast<TPath*>(p))
      for (TPathControlPoint* point : path->SelectedControlPoints) SelectedControlPointsAll->Add(point);
  return *SelectedControlPointsAll;
}

bool TScene::HasSelection() {
  // Evaluation stops at the first non-empty selection. Only the Gather calls actually reached
  // rebuild their scene-wide lists as a side effect.
  return SelectedPrimitives.Count() > 0 || SelectedSkeletons->Count() > 0 || SelectedJoints->Count() > 0 ||
         SelectedAnimations->Count() > 0 || GatherSelectedPolygons().Count() > 0 || GatherSelectedEdges().Count() > 0 ||
         GatherSelectedVertices().Count() > 0 || GatherSelectedUVs().Count() > 0 ||
         GatherSelectedControlPoints().Count() > 0;
}

void TScene::RegatherSkeletonSelection() {
  SelectedJoints->Clear();
  SelectedAnimations->Clear();
  for (TSkeleton* skeleton : *SelectedSkeletons) {
    // A selected skeleton adds its current animation, when it has one, and all of its selected
    // joints.
    if (skeleton->CurrentAnimation) SelectedAnimations->Add(skeleton->CurrentAnimation);
    for (TJoint* joint : skeleton->SelectedJoints) SelectedJoints->Add(joint);
  }
}

void TScene::NotifyViews(int kind) {
  // kind sckBoth refreshes both the inspector and the tree. A redraw is requested for every kind.
  RegatherSkeletonSelection();
  if ((kind == sckInspector || kind == sckBoth) && OnRefreshInspector) OnRefreshInspector();
  if ((kind == sckTree || kind == sckBoth) && OnRefreshTree) OnRefreshTree();
  if (OnRedraw) OnRedraw();
}

void TScene::ListChanged() {
  Touch();
  Modified = true;
  if (OnChange) OnChange(this, sckBoth);
}

void TScene::AttachNotifications() {
  // Direct list edits (outside tools) mark the scene modified; the one change
  // notification of a tool run comes from the executer and the undo history.
  Primitives.SetOnChange([this] {
    Touch();
    Modified = true;
  });
  Skeletons->SetOnChange([this] {
    Touch();
    Modified = true;
  });
  Touch();
  FNotificationsAttached = true;
}

void TScene::DetachNotifications() {
  Primitives.SetOnChange(nullptr);
  Skeletons->SetOnChange(nullptr);
  FNotificationsAttached = false;
}

void TScene::WatchModifications() {
  // Overwrites any existing per-object callback. Objects added to the scene afterwards are not
  // watched until this is called again.
  for (TBasePrimitive* p : Primitives) p->OnChange = [this](TBasePrimitive*) { Modified = true; };
}

void TScene::RemovePrimitive(TBasePrimitive* p) {
  // Primitives.OnFreeing takes it out of the selection lists before it is freed.
  Primitives.Remove(p);
}

void TScene::ComputeDepthBounds() {
  bool first = true;
  for (const TBasePrimitive* p : Primitives) {
    // Hidden objects, lights and paths do not widen the depth range.
    if (!p->Visible || dynamic_cast<const TLight*>(p) || dynamic_cast<const TPath*>(p)) continue;
    for (const TVertice* v : p->Vertices) {
      // The first vertex seeds both bounds. Without it, a Min starting at zero would wrongly
      // include the origin.
      if (first) {
        DepthMin.SetXYZ(v->X, v->Y, v->Z);
        DepthMax.SetXYZ(v->X, v->Y, v->Z);
        first = false;
        continue;
      }
      DepthMin.SetXYZ(std::min(DepthMin.X, v->X), std::min(DepthMin.Y, v->Y), std::min(DepthMin.Z, v->Z));
      DepthMax.SetXYZ(std::max(DepthMax.X, v->X), std::max(DepthMax.Y, v->Y), std::max(DepthMax.Z, v->Z));
    }
  }
  // No counted vertex at all leaves both bounds at (0,0,0).
  if (first) {
    DepthMin.Zero();
    DepthMax.Zero();
  }
}

namespace {
// Depth on one axis as a fraction of the scene's extent; 1 where there is no extent.
float DepthFraction(double min, double max, double value, bool fromMax) {
  // Example: min 0, max 10 and value 2 give offset (10-2)/10 = 0.8, so 0.2 from the max side and
  // 0.8 otherwise. A zero extent returns 1 rather than dividing by zero.
  const float d = static_cast<float>(std::abs(max - min));
  if (d == 0) return 1;
  const float offset = static_cast<float>(std::abs(max - value)) / d;
  return fromMax ? 1 - offset : offset;
}
}  // namespace

// On X the fraction grows toward DepthMax, while on Y and Z it grows toward DepthMin. With bounds
// 0..10, a value of 10 gives 1 on X and 0 on Y.
float TScene::DepthFactorX(const TVertice& v) const { return DepthFraction(DepthMin.X, DepthMax.X, v.X, true); }
float TScene::DepthFactorY(const TVertice& v) const { return DepthFraction(DepthMin.Y, DepthMax.Y, v.Y, false); }
float TScene::DepthFactorZ(const TVertice& v) const { return DepthFraction(DepthMin.Z, DepthMax.Z, v.Z, false); }

void TScene::LoadGizmo() {
  // The owning material list is created on the first call only.
  if (!Gizmo->HandleMaterials) Gizmo->HandleMaterials = std::make_unique<TMaterialList>(true);
  // The mesh and the materials are emptied before loading, so repeated calls replace the handles
  // instead of stacking them.
  Gizmo->ClearMesh();
  Gizmo->HandleMaterials->Clear();
  const TVertice offset(69.8, 69.8, 69.8);
  TBPFLoader::LoadPrefabInto("gizmo", true, *Gizmo, *Gizmo->HandleMaterials, &offset, {});
}

bool TScene::ExportPrefab(const std::filesystem::path& fileName, const std::filesystem::path& textureDirectory) {
  if (SelectedPrimitives.Count() == 0) return false;
  TBasePrimitive* object = SelectedPrimitives[0];
  // An empty name, or one of only spaces and tabs, is replaced by "UserDefined" on the scene
  // object itself before the copy is made, so the copy carries that name.
  if (object->Name.find_first_not_of(" \t") == std::string::npos) object->Name = "UserDefined";
  // Invalid polygons are dropped from a copy: exporting never changes the scene.
  const std::unique_ptr<TBasePrimitive> copy = object->Snapshot();
  std::vector<TPolygon*> invalid;
  for (TPolygon* polygon : copy->Polygons) {
    // Counts at most three corners that are not SameAs an earlier one. Example: corners A, B, A2
    // with A2 SameAs A give two distinct corners, so the polygon is dropped.
    std::vector<const TVertice*> distinct;
    for (const TVertice* v : polygon->Vertices) {
      bool known = false;
      for (const TVertice* w : distinct) known = known || v->SameAs(*w);
      if (!known) distinct.push_back(v);
      if (distinct.size() >= 3) break;
    }
    if (distinct.size() < 3) invalid.push_back(polygon);
  }
  // All invalid polygons are removed from the copy in one DeletePolygons pass, which keeps its
  // edge and vertex links consistent.
  if (!invalid.empty()) copy->DeletePolygons(invalid);
  TBPFWriter::Save(*copy, fileName, textureDirectory);
  return true;
}

}  // namespace brixa
