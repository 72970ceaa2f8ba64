#pragma once
// The perspective viewport: draws the scene through a TCamera3d with the
// scene renderer's passes, picks with rays, moves the selection with the
// transform gizmo and turns mouse and keyboard input into camera moves,
// selections and tool runs.
//
// Input summary (left button, no modifier: the active command's tool drags;
// Alt: pick under the pointer; Shift: rubber band, or a pick at the release
// point without a band; right button: rotate, Shift dolly, Ctrl pan, Ctrl+Alt
// orbit, a click without travel opens the context menu; middle button:
// dolly; wheel: dolly by "zoomspeed").
//
// The pointer is never warped back to where a drag started (unreliable on
// Linux window systems): camera drags and tool drags work from the movement
// since the previous event, so every event applies one increment.
//
// A left drag runs ONE tool: created at pointer-down, run once per move that
// produced parameters, and recorded at release as one undo step. A step that
// cannot be computed (a pick ray parallel to the gizmo's drag plane, a scale
// ratio against a pointer x of 0 or less) is skipped, never applied as a jump.
// With snapping on, a drag that changed something is snapped to the grid once
// at release (a second undo step). The move tools subtract their vector, so
// a gizmo drag hands them the pointer's movement negated: the selection
// follows the pointer.
//
// An Alt click picks the object under the pointer at pointer-down (in every
// edit mode but skeleton) and nothing more at release; a Shift click without
// a rubber band picks by edit mode at the release point.

#include <QPoint>
#include <QString>

#include <optional>

#include "editing/Selector.h"
#include "render/Camera.h"
#include "render/SceneRenderer.h"
#include "render/TextureUpload.h"
#include "ui/ViewPort.h"

namespace brixa {

// Gizmo handle codes (from the name of the handle's material).
enum TGizmoHandle : int { ghX = 0, ghY = 1, ghZ = 2, ghXZ = 3, ghZY = 4, ghXY = 5, ghView = 6, ghNone = 7 };

// The handle code of a gizmo material name ("x", "y", "z", "xz", "zy", "xy",
// "view"); ghNone for anything else.
int GizmoHandleFromName(const std::string& name);

// The point where the line through the ray's origin and target meets the
// plane n . p = d; nothing when the line runs parallel to the plane.
std::optional<TVector3f> RayPlaneIntersection(const TRay& ray, const TVector3f& n, float d);

// The uniform scale factor of a pointer drag, k = 2 * (x / lastX) - 1;
// nothing when lastX is 0 or negative (no ratio to take).
std::optional<float> PointerScaleFactor(int x, int lastX);

class Tfrm3d : public TfrmViewPort {
  Q_OBJECT

 public:
  explicit Tfrm3d(TEditorContext& context, QWidget* parent = nullptr);
  ~Tfrm3d() override;

  TCamera3d Camera;
  // Row-major (TMatrix4f) copies of the matrices of the last frame: the
  // model-view after the camera transform and the projection of the client size.
  TMatrix4f ModelViewMatrix{};
  TMatrix4f ProjectionMatrix{};
  // Drawing mode: 0 wireframe, 1 solid, 2 textured, 3 lightmapped.
  int RenderMode = rmTextured;
  // Texture units of the GL implementation; -1 until the first frame.
  int TextureUnits = -1;

  // Screen positions at button-down and at the previous event, and the
  // pointer travel accumulated since button-down (tells a right-click from a
  // right-drag).
  QPoint DownScreenPos, CurrentScreenPos, DragTravel;
  bool LeftDown = false, RightDown = false, MiddleDown = false;
  int GizmoHandle = ghNone;
  // A tool drag is in progress / an Alt pick or a Shift band was started.
  bool ToolRunning = false;
  bool Picking = false;
  bool RubberBandActive = false;
  QPoint RubberStart;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

  TSceneRenderer& Renderer() { return FRenderer; }

  TCamera* GetCamera() override { return &Camera; }
  void SetScene(TScene* scene) override;
  // Projection of the current client size (no GL needed; loaded at each frame).
  void UpdateProjection() override;
  void ResetCamera() override;
  void ZoomView(double amount) override;

  void SetRenderMode(int mode);
  // The caption of the current drawing mode ("3D View - Textured", ...).
  QString ModeCaption() const { return FModeCaption; }
  // Reloads the sky box images of the settings (in this view's context).
  void LoadSkybox();

  // The model-view matrix of the camera as it is now (equal to the one a
  // frame builds with GL calls).
  TMatrix4f CurrentModelView() const { return Camera.GetViewMatrix(); }
  // The viewport, model-view and projection that map the world to client pixels.
  TViewTransform ViewTransform() const;
  // The ray through client pixel (x, y) (y down), near plane to far plane.
  TRay PickRay(int x, int y) const;
  // Where the gizmo stands: the centre of the current selection of the edit
  // mode; nothing when there is none (or in skeleton mode).
  std::optional<TPoint3D> GizmoPosition() const;
  // The handle of the scene's gizmo under client pixel (x, y), or ghNone.
  int PickGizmoHandle(int x, int y) const;
  // The movement of the pointer from (LastX, LastY) to (x, y) on the drag
  // plane of GizmoHandle, reduced to the axes the handle allows (not yet to
  // the axis restriction). Nothing when a ray runs parallel to the plane or
  // there is no gizmo position: that step must not move anything.
  std::optional<TVector3f> GizmoDragDelta(int x, int y) const;

  // The rubber band rectangle (client pixels, y down).
  void SetRubberBand(int x1, int y1, int x2, int y2);
  void ClearRubberBand();
  // Selects what lies inside the rubber band by edit mode.
  void SelectInRectangle(bool clearFirst);

  // Fills Params for a left-drag step to (x, y) by edit mode and command;
  // false (Params empty) when the step must not run.
  bool FillDragParams(int x, int y, Qt::KeyboardModifiers modifiers);

 protected:
  void Render(bool swap) override;
  void ResizeView(int width, int height) override;
  void initializeGL() override;
  void resizeGL(int w, int h) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The axis restriction applied to a gizmo delta.
  TVector3f Restricted(const TVector3f& delta) const;
  // Picks by edit mode at client pixel (x, y) (the release of a Shift click).
  void PickAt(int x, int y, bool clearFirst);
  void Highlight(int x, int y);
  void EndDrags();
  void RenderNow();

  TOpenGLTextureLoader FTextureLoader;
  TSceneRenderer FRenderer;
  QString FModeCaption;
  // The pointer left the view during the drag: the release opens no menu.
  bool FLeftView = false;
  // The pick of this press was an Alt pick (done at pointer-down).
  bool FAltPick = false;
  TGLMultitexture FMultitexture;
};

}  // namespace brixa
