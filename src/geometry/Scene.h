#pragma once
// The scene: the one document the editor works on. It owns every object
// (meshes, lights and paths share one list), the skeletons, the materials, the
// scene settings and the derived selection lists that commands read, and the
// machinery that acts on them: the selectors, the tool factory, executer and
// undo history, and the transform gizmo.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "geometry/Mesh.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Types.h"

namespace brixa {

class TGizmo;
class TMaterialManager;
class TSkeletonList;
class TJointList;
class TAnimationList;
class TPathControlPointList;
class TPrimitiveSelector;
class TPolygonSelector;
class TEdgeSelector;
class TVertexSelector;
class TUVSelector;
class TToolFactory;
class TToolExecuter;
class TUndoRedoManagerEx;
class TJointGeometryUpdatingTool;

// What changed, for NotifyViews: 0 the object tree, 1 the inspector, 2 both.
enum TSceneChangeKind : int { sckTree = 0, sckInspector = 1, sckBoth = 2 };

class TScene {
 public:
  TScene();
  ~TScene();
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;

  std::string SceneName = "new scene";
  std::string Author;
  std::string SceneComments;
  std::int32_t ShadowOpacity = 75;
  TRGBColor Ambient{1, 1, 1};
  std::string FileName = "new scene.bxs";
  bool Modified = false;
  // Grows whenever the scene's geometry may have changed (tool runs, undo,
  // redo, clearing, loading, direct list edits). Views keep what they derived
  // from the scene (render queues, vertex arrays) until it changes.
  std::uint64_t Revision = 0;
  // For code that changes geometry outside a tool run (a poly-line being drawn).
  void Touch() { ++Revision; }

  // Owned parts. Declared in creation order: later members may refer to earlier ones.
  TPrimitiveList Primitives{true, true};
  std::unique_ptr<TSkeletonList> Skeletons;
  TPrimitiveList SelectedPrimitives{false, true};
  std::unique_ptr<TSkeletonList> SelectedSkeletons;
  // Derived from the selected skeletons by RegatherSkeletonSelection (not owning, unique).
  std::unique_ptr<TJointList> SelectedJoints;
  std::unique_ptr<TAnimationList> SelectedAnimations;
  // Derived collections over the selected objects, rebuilt by the Gather operations.
  TPolygonList SelectedPolygonsAll{false, true};
  TEdgeList SelectedEdgesAll{false, true};
  TVerticeList SelectedVerticesAll{false, true};
  TUVList SelectedUVsAll{false, true};
  std::unique_ptr<TPathControlPointList> SelectedControlPointsAll;
  std::unique_ptr<TPrimitiveSelector> PrimitiveSelector;
  std::unique_ptr<TPolygonSelector> PolygonSelector;
  std::unique_ptr<TEdgeSelector> EdgeSelector;
  std::unique_ptr<TVertexSelector> VertexSelector;
  std::unique_ptr<TUVSelector> UVSelector;
  // The scene's material list, which knows the scene's objects.
  std::unique_ptr<TMaterialManager> Materials;
  std::unique_ptr<TToolFactory> ToolFactory;
  std::unique_ptr<TUndoRedoManagerEx> UndoRedoManager;
  std::unique_ptr<TToolExecuter> ToolExecuter;
  // Evaluates the pose of the selected skeletons (never recorded for undo).
  std::unique_ptr<TJointGeometryUpdatingTool> JointGeometryUpdatingTool;
  std::unique_ptr<TGizmo> Gizmo;
  TVertice DepthMin;
  TVertice DepthMax;

  // Fired when the object or skeleton lists change (once per tool run, undo or redo).
  std::function<void(TScene*, int kind)> OnChange;
  // Fired when the object or skeleton selection changes.
  std::function<void(TScene*)> OnSelectionChange;
  // Asks the main window to repaint.
  std::function<void()> OnRedraw;
  // The editor's refresh requests of NotifyViews (object tree, inspector).
  std::function<void()> OnRefreshTree;
  std::function<void()> OnRefreshInspector;

  // Name, author, comments, ambient, shadow opacity and file name to their defaults; not modified.
  void ResetSettings();
  // A new, empty scene: settings, every selection list, objects, skeletons,
  // materials and the undo history.
  void Clear();

  TPolygonList& GatherSelectedPolygons();
  TEdgeList& GatherSelectedEdges();
  TVerticeList& GatherSelectedVertices();
  TUVList& GatherSelectedUVs();
  TPathControlPointList& GatherSelectedControlPoints();
  bool HasSelection();

  // SelectedAnimations := the current animation of each selected skeleton
  // that has one; SelectedJoints := the selected joints of each selected skeleton.
  void RegatherSkeletonSelection();
  // RegatherSkeletonSelection, the refresh requests of kind, then a repaint.
  void NotifyViews(int kind);
  // Takes the list notifications off (around file loading) and puts them back.
  void DetachNotifications();
  void AttachNotifications();
  // Every object's change notification marks the scene modified.
  void WatchModifications();

  // Runs JointGeometryUpdatingTool on the selected skeletons.
  void UpdatePose();
  // Evaluates the pose of every skeleton once (after a scene is loaded): all
  // skeletons are selected for the run and the skeleton selection is then
  // empty again.
  void UpdateAllPoses();

  // Removes an object from the scene: first from every selection list, then
  // from the object list (which frees it).
  void RemovePrimitive(TBasePrimitive* p);

  // Loads the built-in prefab "gizmo" into Gizmo (its handle materials into
  // the gizmo's HandleMaterials), every vertex moved by (69.8, 69.8, 69.8).
  // Texture upload is left to the views.
  void LoadGizmo();
  // Writes the first selected object as a version 1.0 prefab; returns false
  // (and writes nothing) without a selection. A name that is empty or only
  // blanks is first replaced on the object itself by "UserDefined". Polygons
  // with fewer than three distinct corners are left out of the file; the
  // clean-up runs on a copy, the scene's objects are not changed.
  bool ExportPrefab(const std::filesystem::path& fileName, const std::filesystem::path& textureDirectory = {});

  // The extremes of every vertex of every visible mesh (lights and paths left
  // out), used to shade orthographic views by depth.
  void ComputeDepthBounds();
  // Depth shading factors in 0..1; 1 on an axis where the scene has no extent.
  float DepthFactorX(const TVertice& v) const;
  float DepthFactorY(const TVertice& v) const;
  float DepthFactorZ(const TVertice& v) const;

 private:
  void ListChanged();
  bool FNotificationsAttached = false;
};

}  // namespace brixa
