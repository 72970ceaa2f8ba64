#pragma once
// The base of every viewport: an OpenGL window that shows the scene through
// one camera and turns mouse and keyboard input into camera moves, selections
// and tool runs. It holds the parameter list and the tool of the current drag,
// the context menu every view shares, and sends its requests to the main
// window through the editor context.

#include <QOpenGLWidget>

#include <functional>
#include <memory>
#include <vector>

#include "editing/BaseTool.h"
#include "editing/ParamList.h"
#include "geometry/Types.h"
#include "ui/EditorContext.h"
#include "ui/OGLForm.h"

class QAction;
class QMenu;

namespace brixa {

class TBasePrimitive;
class TCamera;
class TScene;

// View kinds (also the argument of the change-view request).
enum TViewKind : int { vkTop = 0, vkFront = 1, vkSide = 2, vkPerspective = 3, vkUVEditor = 4 };

class TfrmViewPort : public TOGLForm {
  Q_OBJECT

 public:
  TfrmViewPort(TEditorContext& context, int viewKind, QWidget* parent = nullptr);
  ~TfrmViewPort() override;

  TEditorContext& Context;
  int ViewKind;
  // The parameters collected for the current tool run.
  TParamList Params;
  // The tool of the current left-drag (created at pointer-down, recorded at release).
  std::unique_ptr<TBaseTool> CurrentTool;
  // The pointer position of the previous input event.
  int LastX = 0, LastY = 0;
  // Something changed that the next paint shows.
  bool NeedsRedraw = false;

  TScene* Scene() const { return Context.Scene; }

  // Marks the view for redrawing and schedules a paint.
  void RequestRedraw();

  virtual TCamera* GetCamera();
  // The views share the context's scene: this points the context at scene.
  virtual void SetScene(TScene* scene);
  virtual void UpdateProjection();
  virtual void ResetCamera();
  // Copies the camera's values into this view's camera.
  virtual void AssignCamera(const TCamera* camera);
  virtual void PanView(const TVertice& delta);
  virtual void ZoomView(double amount);
  virtual void FocusOn(const std::vector<TBasePrimitive*>& objects);

  // The context menu (owned by the view).
  QMenu* ContextMenu() const { return FMenu; }
  // Opens the context menu at a global position; with OnContextMenu set, the
  // hook is called instead (tests, so no menu loop runs).
  void ShowContextMenu(const QPoint& globalPos);
  std::function<void(const QPoint&)> OnContextMenu;
  // Shows a warning; with OnWarning set, the hook gets the text instead of a
  // message box appearing.
  void Warn(const QString& text);
  std::function<void(const QString&)> OnWarning;

  // The close request: refused with a warning while the views are locked,
  // otherwise the main window is asked to remove the view. True when asked.
  bool RequestRemove();
  // Tells the main window that this view is the active one.
  void Activate();

  // Menu actions, for the main window and tests.
  QAction* ActionChangeView(int viewKind) const;
  QAction* ActionRemoveView() const { return FRemoveView; }
  QAction* ActionResetCamera() const { return FResetCamera; }
  QAction* ActionFocusSelection() const { return FFocusSelection; }
  QAction* ActionZoomAll() const { return FZoomAll; }
  QAction* ActionQuickScreenshot() const { return FQuickScreenshot; }
  QAction* ActionScreenshot() const { return FScreenshot; }
  QAction* ActionDeleteSelection() const { return FDeleteSelection; }
  QAction* ActionDeleteNonSelected() const { return FDeleteNonSelected; }
  QAction* ActionDeleteSystemPolygons() const { return FDeleteSystemPolygons; }
  QAction* ActionHideFreeze() const { return FHideFreeze; }
  QAction* ActionProperties() const { return FProperties; }

 protected:
  void Render(bool swap) override;
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

  // --- What every view's left-drag shares ---
  int EditMode() const;
  int ActiveCommand() const;
  // The context's settings, or the defaults without any.
  const TSettings& Settings() const;
  // One step of the drag with Params. Returns false when the step raised an
  // error: the executer restored the scene and freed the tool, the view lets
  // go of it (CurrentTool is null) and the error is shown.
  bool RunDragStep();
  // Hands the drag's tool to the executer, which records it as one undo step
  // when it ran, or frees it. Returns whether any step ran.
  bool FinishDrag();
  // With snapping on, the snap command over the edit mode's selection once,
  // so that dragged items land on the grid.
  void SnapAfterDrag();
  // Empties every object's highlighted vertices, edges and polygons.
  void ClearHighlights();
  // Parameters shared by the views' drag tables: the texture-coordinate
  // commands of face mode (false when the command takes none, or a scale
  // step has no usable divisor), polygon extrusion by units and bevelling.
  bool AddFaceDragParams(int command, int x, int y);
  void AddExtrudeDragParams(int units);
  void AddBevelDragParams(int units);

 private:
  void BuildMenu();

  // A step of the current drag ran.
  bool FToolRan = false;

  QMenu* FMenu = nullptr;
  QAction* FChangeView[5] = {};
  QAction* FRemoveView = nullptr;
  QAction* FResetCamera = nullptr;
  QAction* FFocusSelection = nullptr;
  QAction* FZoomAll = nullptr;
  QAction* FQuickScreenshot = nullptr;
  QAction* FScreenshot = nullptr;
  QAction* FDeleteSelection = nullptr;
  QAction* FDeleteNonSelected = nullptr;
  QAction* FDeleteSystemPolygons = nullptr;
  QAction* FHideFreeze = nullptr;
  QAction* FProperties = nullptr;
};

}  // namespace brixa
