/*
 * Implements what every viewport shares: the context menu, whose actions forward to the editor
 * context's requests, activation and removal requests, the clear at the start of each frame, and
 * the plumbing of a left-drag tool. A drag runs RunDragStep for each step with Params, then
 * FinishDrag once at release, then optionally SnapAfterDrag. CurrentTool and FToolRan carry the
 * state between these calls, and the destructor finishes a drag that is still open. The camera
 * methods are empty here, so a view without its own camera ignores them.
 */
#include "ui/ViewPort.h"

#include <GL/gl.h>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>

#include "editing/EditorState.h"
#include "editing/Settings.h"
#include "editing/ToolExecuter.h"
#include "formats/MaterialList.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "render/Camera.h"

namespace brixa {

TfrmViewPort::TfrmViewPort(TEditorContext& context, int viewKind, QWidget* parent)
    : TOGLForm(parent), Context(context), ViewKind(viewKind) {
  setMinimumSize(64, 64);
  // StrongFocus lets both tab and click focus the view, so focusInEvent can report it as active.
  setFocusPolicy(Qt::StrongFocus);
  BuildMenu();
}

TfrmViewPort::~TfrmViewPort() {
  // A drag cut short by the view closing still ends as one undo step.
  if (CurrentTool && Scene() && Scene()->ToolExecuter) {
    try {
      Scene()->ToolExecuter->FinishDrag(std::move(CurrentTool));
    } catch (...) {
    }
  }
  // Clears the shared button flag so that no button stays marked as held once this view is gone.
  if (Context.State) Context.State->MouseButtonDown = false;
}

void TfrmViewPort::RequestRedraw() {
  // The flag is set before update() so the paint it schedules sees it. Render clears it again.
  NeedsRedraw = true;
  update();
}

TCamera* TfrmViewPort::GetCamera() { return nullptr; }

void TfrmViewPort::SetScene(TScene* scene) {
  Context.Scene = scene;
  RequestRedraw();
}

void TfrmViewPort::UpdateProjection() {}
void TfrmViewPort::ResetCamera() {}

void TfrmViewPort::AssignCamera(const TCamera* camera) {
  // Views without a camera return null from GetCamera, so the copy is skipped.
  if (TCamera* own = GetCamera()) own->Assign(camera);
}

void TfrmViewPort::PanView(const TVertice&) {}
void TfrmViewPort::ZoomView(double) {}
void TfrmViewPort::FocusOn(const std::vector<TBasePrimitive*>&) {}

void TfrmViewPort::BuildMenu() {
  FMenu = new QMenu(this);
  QMenu* change = FMenu->addMenu(QStringLiteral("Change View into..."));
  struct TChoice {
    const char* Caption;
    int Kind;
  };
  static constexpr TChoice kChoices[] = {{"Perspective View", vkPerspective},
                                         {"Top View", vkTop},
                                         {"Front View", vkFront},
                                         {"Side View", vkSide},
                                         {"UV Editor", vkUVEditor}};
  for (const TChoice& choice : kChoices) {
    QAction* action = change->addAction(QString::fromLatin1(choice.Caption));
    const int kind = choice.Kind;
    connect(action, &QAction::triggered, this, [this, kind] {
      // Each action carries its own kind into the ChangeView request. Without a handler set, the
      // action does nothing.
      if (Context.ChangeView) Context.ChangeView(kind);
    });
    // Only the perspective view exists so far; the other kinds follow.
    action->setEnabled(kind == vkPerspective);
    // FChangeView is indexed by view kind, 0 to 4, which ActionChangeView bounds-checks.
    FChangeView[kind] = action;
  }
  FRemoveView = FMenu->addAction(QStringLiteral("Remove View"));
  connect(FRemoveView, &QAction::triggered, this, [this] { RequestRemove(); });
  FResetCamera = FMenu->addAction(QStringLiteral("Reset &camera"));
  connect(FResetCamera, &QAction::triggered, this, [this] {
    ResetCamera();
    RequestRedraw();
  });
  FFocusSelection = FMenu->addAction(QStringLiteral("&Focus on selection"));
  connect(FFocusSelection, &QAction::triggered, this, [this] {
    TScene* scene = Scene();
    // Without a scene or a selection, the user gets a warning instead of a camera move.
    if (!scene || scene->SelectedPrimitives.Count() == 0) {
      Warn(QStringLiteral("No selection."));
      return;
    }
    // The selection is copied into a vector because FocusOn takes a std::vector.
    std::vector<TBasePrimitive*> objects(scene->SelectedPrimitives.begin(), scene->SelectedPrimitives.end());
    FocusOn(objects);
    RequestRedraw();
  });
  FZoomAll = FMenu->addAction(QStringLiteral("Zoom &all"));
  connect(FZoomAll, &QAction::triggered, this, [this] {
    if (TScene* scene = Scene()) {
      // Zoom all focuses on every primitive of the scene. Without a scene the action silently does
      // nothing.
      std::vector<TBasePrimitive*> objects(scene->Primitives.begin(), scene->Primitives.end());
      FocusOn(objects);
      RequestRedraw();
    }
  });
  FMenu->addSeparator();
  // Screenshots and the hide/freeze dialog come with their own windows.
  FQuickScreenshot = FMenu->addAction(QStringLiteral("Quick Screenshot..."));
  FQuickScreenshot->setEnabled(false);
  FScreenshot = FMenu->addAction(QStringLiteral("Screenshot..."));
  FScreenshot->setEnabled(false);
  FMenu->addSeparator();
  QMenu* del = FMenu->addMenu(QStringLiteral("Delete..."));
  auto addDelete = [&](const char* caption, const QKeySequence& keys, int command) {
    QAction* action = del->addAction(QString::fromLatin1(caption));
    action->setShortcut(keys);
    // The main window owns the shortcuts; the menu only shows them.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [this, command] {
      // The action only hands the command code to the context's SetAction request; the deletion
      // itself is not done here.
      if (Context.SetAction) Context.SetAction(command);
    });
    return action;
  };
  FDeleteSelection = addDelete("Selection", QKeySequence(Qt::Key_Delete), tcDeleteSelection);
  FDeleteNonSelected =
      addDelete("Everything but selection", QKeySequence(Qt::CTRL | Qt::Key_Delete), tcDeleteNonSelected);
  FDeleteSystemPolygons =
      addDelete("System polygons", QKeySequence(Qt::SHIFT | Qt::Key_Delete), tcDeleteSystemPolygons);
  FHideFreeze = FMenu->addAction(QStringLiteral("Hide/Freeze tool"));
  FHideFreeze->setEnabled(false);
  FMenu->addSeparator();
  FProperties = FMenu->addAction(QStringLiteral("Properties"));
  connect(FProperties, &QAction::triggered, this, [this] {
    if (Context.Properties) Context.Properties();
  });
}

QAction* TfrmViewPort::ActionChangeView(int viewKind) const {
  // Kinds outside 0 to 4 give null instead of reading past the array; for example, 5 gives
  // nullptr.
  return viewKind >= 0 && viewKind < 5 ? FChangeView[viewKind] : nullptr;
}

void TfrmViewPort::ShowContextMenu(const QPoint& globalPos) {
  if (OnContextMenu) {
    OnContextMenu(globalPos);
    return;
  }
  FMenu->popup(globalPos);
}

void TfrmViewPort::Warn(const QString& text) {
  if (OnWarning) {
    OnWarning(text);
    return;
  }
  QMessageBox::warning(this, QStringLiteral("Warning"), text);
}

bool TfrmViewPort::RequestRemove() {
  // With no editor state there is no lock to check, so the request goes ahead.
  if (Context.State && Context.State->ViewsLocked) {
    Warn(QStringLiteral("Cannot remove view when views are locked."));
    return false;
  }
  // The main window removes the active view: make sure that is this one.
  Activate();
  // True is returned even when no RemoveView handler is set, because the request was still made.
  if (Context.RemoveView) Context.RemoveView();
  return true;
}

void TfrmViewPort::Activate() {
  if (Context.ViewActivated) Context.ViewActivated(this);
}

void TfrmViewPort::Render(bool swap) {
  TOGLForm::Render(swap);
  // Without settings, the default settings' first colour is used, so a view works before any
  // settings exist.
  const TSettingsColor back = Context.Settings ? Context.Settings->Colors[0] : TSettings().Colors[0];
  // Opaque: Qt composes the view's framebuffer into the window (and into
  // grabs) as an image, where a clear alpha of 0 would show through.
  glClearColor(back.R, back.G, back.B, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Each frame clears the flag, so it is true only between a RequestRedraw and the next render.
  NeedsRedraw = false;
}

void TfrmViewPort::closeEvent(QCloseEvent* event) {
  // The main window frees the view when it handles the request.
  event->ignore();
  // RequestRemove may warn and refuse while the views are locked; the view then simply stays open,
  // since the close event was ignored.
  RequestRemove();
}

void TfrmViewPort::focusInEvent(QFocusEvent* event) {
  TOGLForm::focusInEvent(event);
  // Focus alone makes the view report itself active, without needing a click.
  Activate();
}

// --- Drag steps ---------------------------------------------------------------------------

int TfrmViewPort::EditMode() const { return Context.State ? Context.State->EditMode : emObject; }

// Without editor state, the defaults are object mode for EditMode and the move command here.
int TfrmViewPort::ActiveCommand() const { return Context.State ? Context.State->ActiveCommand : tcMove; }

const TSettings& TfrmViewPort::Settings() const {
  // A function-local static lives for the whole program, so the returned reference never dangles.
  static const TSettings defaults;
  return Context.Settings ? *Context.Settings : defaults;
}

bool TfrmViewPort::RunDragStep() {
  TScene* scene = Scene();
  // A missing scene or tool is not an error: the step is skipped and true is returned, so the drag
  // continues.
  if (!scene || !CurrentTool) return true;
  try {
    // FToolRan becomes true once any step reports that it ran, and stays true until FinishDrag
    // reads it.
    if (scene->ToolExecuter->RunDragStep(CurrentTool, Params)) FToolRan = true;
    return true;
  } catch (const std::exception& e) {
    // The executer restored the scene and freed the tool.
    CurrentTool.reset();
    FToolRan = false;
    Warn(QString::fromStdString(e.what()));
    return false;
  }
}

bool TfrmViewPort::FinishDrag() {
  // The flag is read and reset before the tool is handed over, so an exception from the executer
  // still leaves the view ready for the next drag.
  const bool ran = FToolRan;
  FToolRan = false;
  TScene* scene = Scene();
  // The executer records or frees the tool; the view only lets go of it.
  std::unique_ptr<TBaseTool> tool = std::move(CurrentTool);
  if (scene && tool) {
    try {
      scene->ToolExecuter->FinishDrag(std::move(tool));
    } catch (const std::exception& e) {
      Warn(QString::fromStdString(e.what()));
    }
  }
  return ran;
}

void TfrmViewPort::SnapAfterDrag() {
  TScene* scene = Scene();
  // Nothing happens when the snap toggle is off, so callers may call this after every drag.
  if (!scene || !Settings().ToggleSnap) return;
  TParamList params;
  params.AddInteger(Settings().GridSize, "snapValue");
  params.AddInteger(EditMode(), "editMode");
  // doAllPrimitives false limits the snap to the edit mode's selection.
  params.AddBoolean(false, "doAllPrimitives");
  try {
    // The snap runs as its own command, separate from the drag's tool, so it forms its own undo
    // step.
    scene->ToolExecuter->ExecuteCommand(tcSnap, EditMode(), params);
  } catch (const std::exception& e) {
    Warn(QString::fromStdString(e.what()));
  }
}

void TfrmViewPort::ClearHighlights() {
  TScene* scene = Scene();
  if (!scene) return;
  for (TBasePrimitive* object : scene->Primitives) {
    object->HighlightedVertices.Clear();
    object->HighlightedEdges.Clear();
    object->HighlightedPolygons.Clear();
  }
}

bool TfrmViewPort::AddFaceDragParams(int command, int x, int y) {
  TScene* scene = Scene();
  if (!scene) return false;
  const int uvRestriction = Context.State ? Context.State->UVAxisRestriction : uvarNone;
  bool ok = false;
  if (command == tcMove) {
    // The delta is the previous position minus the current one; for example, LastX 100 and x 110
    // give delta.x -10. A U restriction zeroes the y part and a V restriction zeroes the x part.
    TPoint2f delta{static_cast<float>(LastX - x), static_cast<float>(LastY - y)};
    if (uvRestriction == uvarU) delta.y = 0;
    if (uvRestriction == uvarV) delta.x = 0;
    Params.AddUVCoordinate(delta, "delta");
    Params.AddInteger(0, "editStyle");
    ok = true;
  } else if (command == tcScale) {
    // x must be above 0 to serve as a divisor; otherwise nothing is added and false skips the
    // step. For example, LastX 120 and x 100 give a factor of 1.2 on both axes, and a restricted
    // axis keeps a factor of 1.
    if (x > 0) {
      const float f = static_cast<float>(LastX) / static_cast<float>(x);
      TPoint2f delta{f, f};
      if (uvRestriction == uvarU) delta.y = 1;
      if (uvRestriction == uvarV) delta.x = 1;
      Params.AddUVCoordinate(delta, "delta");
      Params.AddBoolean(false, "useLocalPivotPoint");
      ok = true;
    }
  } else if (command == tcRotate) {
    // The angle is the raw horizontal pixel movement, previous minus current; for example, 50 to
    // 40 gives 10.
    Params.AddSingle(static_cast<float>(LastX - x), "angle");
    Params.AddBoolean(true, "useLocalPivotPoint");
    ok = true;
  }
  // The UV selection is added only when a command matched, so a false return leaves Params without
  // it.
  if (ok) Params.AddObject(&scene->SelectedUVsAll, "uvSelection", false);
  return ok;
}

void TfrmViewPort::AddExtrudeDragParams(int units) {
  const TSettings& settings = Settings();
  Params.AddInteger(0, "extrudeNumberOfUnits");
  Params.AddBoolean(settings.ToggleExtrudeByRegion, "extrudeByRegion");
  Params.AddBoolean(settings.ToggleExtrudeKeepOriginal, "keepOriginal");
  Params.AddBoolean(settings.ToggleExtrudeFlipOriginal, "flipOriginal");
  Params.AddBoolean(true, "createNewPolygonSelection");
  // The same unit count goes into all three components of the delta vector and into numberOfUnits,
  // while extrudeNumberOfUnits stays 0.
  Params.AddObject(std::make_unique<TVertice>(units, units, units), "deltaVector");
  Params.AddInteger(units, "numberOfUnits");
  Params.AddBoolean(true, "moveByNormal");
}

void TfrmViewPort::AddBevelDragParams(int units) {
  TScene* scene = Scene();
  Params.AddDouble(0.001, "epsilon");
  // Without a scene or a material list, the selected material passed is null.
  Params.AddObject(scene && scene->Materials ? scene->Materials->CurrentMaterial() : nullptr, "selectedMaterial",
                   false);
  Params.AddInteger(units, "numberOfUnits");
}

}  // namespace brixa
