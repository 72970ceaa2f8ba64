#pragma once
// The orthographic viewports: top, front and side. One design
// (TfrmFlatViewPort) with three axis mappings:
//
//   view   screen right  screen up  depth axis (toward the viewer)
//   top    +x            -z         +y
//   front  +x            +y         +z
//   side   +z            +y         -x
//
// The 2-D camera holds the point of the view plane shown at the centre (the
// side view keeps the negated world y there) and an integer zoom; the visible
// area is zoom * client size / 128 world units, so one pixel is UnitsPerPixel
// (a double) world units: 4 at the default zoom 512.
//
// Input (left button): on empty space with nothing selected the creation type
// of the editing state is created; on a selection the active command's tool
// drags (one tool per drag, one undo step); Shift or Alt drags a rubber band
// (Ctrl adds to the selection), and a click without travel picks. Right or
// middle drag pans, with Shift zooms; a right click without travel opens the
// context menu. Wheel: "+" (a positive delta) shows more detail in every
// view, a zero delta does nothing. Drags work from the movement since the
// previous event; the pointer is never warped.
//
// A poly-line is built click by click: the first left click creates it, every
// further left click fixes a corner, a right click finishes it once it has
// three corners, Escape cancels it, and any change of the scene made elsewhere
// (new, open, delete, undo...) drops the building state.
//
// Views of zero size, and zooms whose visible width rounds to 0 units, have
// no usable view: they draw nothing and ignore focus and zoom-all requests.

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "editing/Selector.h"
#include "render/Camera.h"
#include "ui/ViewPort.h"

namespace brixa {

class TBackground;
class TOpenGLTextureLoader;
class TPolyLine;
class TSceneRenderer;
class TTexture;

// The current drag of a flat view.
enum TFlatDragMode : int { dmIdle = 0, dmPanZoom = 1, dmCreate = 2, dmRubberBand = 3, dmEdit = 4 };

class TfrmFlatViewPort : public TfrmViewPort {
  Q_OBJECT

 public:
  TfrmFlatViewPort(TEditorContext& context, int viewKind, QWidget* parent = nullptr);
  ~TfrmFlatViewPort() override;

  TCamera2d Camera;
  // The visible rectangle of the last UpdateProjection.
  TFlatView View;
  int DragMode = dmIdle;
  // Client position at pointer-down and at the previous event.
  int DownX = 0, DownY = 0, MoveX = 0, MoveY = 0;
  // Creation rectangle and rubber band (world points of the view plane).
  bool CreationRectActive = false, RubberBandActive = false;
  TPoint3D CreationCorner1, CreationCorner2, RubberCorner1, RubberCorner2;

  TCamera* GetCamera() override { return &Camera; }
  void UpdateProjection() override;
  void ResetCamera() override;
  void AssignCamera(const TCamera* camera) override;
  void PanView(const TVertice& delta) override;
  void ZoomView(double amount) override;
  void FocusOn(const std::vector<TBasePrimitive*>& objects) override;
  // The visible rectangle for a client area and the camera (per view kind).
  virtual TFlatView ComputeView(int width, int height, const TCamera2d& camera) const;

  TFlatViewKind FlatKind() const;
  double UnitsPerPixel() const { return View.UnitsPerPixel; }
  // False for a zero-size view or a zoom whose visible width rounds to 0.
  bool HasUsableView() const;
  // World point under client pixel (x, y) (y down); the depth axis is 0.
  TPoint3D PixelToWorld(double x, double y) const;
  // Client pixel of a world point (its depth coordinate ignored).
  QPointF WorldToPixel(const TPoint3D& p) const;
  // Axis indices (0 x, 1 y, 2 z) of screen right, screen up and depth.
  int HorizontalAxis() const;
  int VerticalAxis() const;
  int DepthAxis() const;
  // Maps world points to (right, up, toward the viewer) plane coordinates.
  TMatrix4f ModelViewMatrix() const;
  // Orthographic projection of the visible rectangle with a deep depth range.
  TMatrix4f ProjectionMatrix() const;
  TViewTransform ViewTransform() const;
  // The ray through client pixel (x, y) along the view direction.
  TRay PickRay(int x, int y) const;

  // "Top View", "Front View", "Side View".
  QString InactiveCaption() const;
  // The caption with the world coordinates under client pixel (x, y).
  QString PointerCaption(int x, int y) const;

  // The background picture: a textured quad in this view's plane, drawn
  // under the grid. It is not a scene object; "Modify" selects it alone in
  // the background context (edit context 0), where dragging in this view
  // moves it. Its moves are not recorded in the undo history.
  bool HasBackground = false;
  std::unique_ptr<TBackground> Background;
  // Builds the background from a picture file (the view kind is its
  // orientation). A picture that cannot be read leaves the view without
  // background and shows a warning naming the file; returns success.
  bool LoadBackground(const QString& fileName);
  // The "Load" item: asks for a picture in the picture directory.
  void LoadBackgroundFromDialog();
  // "Clear": removes the background (in the background context the object
  // selection is cleared first) and asks for scene editing, object mode.
  void ClearBackground();
  // "Modify": selects the background alone and asks for the background
  // context, object mode, and the move command.
  void ModifyBackground();
  // The open-file dialog for the background picture (directory, Qt filter);
  // returns the chosen file or an empty string. Without the hook a real
  // dialog opens.
  std::function<QString(const QString& dir, const QString& filter)> OnOpenPicture;
  QAction* ActionBackgroundLoad() const { return FBackgroundLoad; }
  QAction* ActionBackgroundClear() const { return FBackgroundClear; }
  QAction* ActionBackgroundModify() const { return FBackgroundModify; }

  // The identifier of the object the current creation drag made (0: none).
  int CreatedID() const { return FCreatedID; }
  // The poly-line being built, or nullptr.
  TPolyLine* PolylineInProgress() const;
  // Removes the poly-line being built and ends the building.
  void CancelPolyline();

  // Fills Params for an editing drag step from (LastX, LastY) to (x, y) by
  // edit mode and command; false (Params empty) when the step must not run.
  bool FillDragParams(int x, int y, Qt::KeyboardModifiers modifiers);
  // The rotation angle of a drag step about the depth axis, in degrees.
  float RotationAngle(int x, bool ctrl) const;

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
  TPoint3D Restricted(const TPoint3D& delta) const;
  void StartCreation(int x, int y);
  void DragCreation(int x, int y);
  void FinishCreation(int x, int y);
  // Runs a creation tool as one undo step; returns the created identifier (0 none).
  int RunCreationTool(int code, const TParamList& params);
  void AddCommonCreationParams(TParamList& params) const;
  void ResizeCreated(int x, int y);
  void PolylineClick(int x, int y);
  void FinishPolyline();
  // Ends the poly-line building when the scene changed behind its back.
  void CheckPolyline();
  void StartEdit(int x, int y);
  void SelectInRubberBand(bool clearFirst);
  void PickAt(int x, int y, bool clearFirst);
  void Nudge(int key, bool shift, bool ctrl);
  // Edge and vertex mode: marks the elements near the pointer.
  void Highlight(int x, int y);
  void RenderNow();
  void DrawGrid(const TSettings& settings);
  void DrawBackground();
  void UpdateBackgroundActions();
  // Frees the background (and its texture, in this view's context).
  void FreeBackground();
  bool BackgroundSelected() const;
  // Outside the background context the background is not selected.
  void DropBackgroundSelection();
  void MoveBackground(int x, int y);
  void DrawObjects(const TSettings& settings);
  void DrawOverlays(const TSettings& settings);

  // Draws the skeletons (joint meshes and bones) in world coordinates.
  std::unique_ptr<TSceneRenderer> FSkeletonRenderer;
  TPoint3D FCreationCentre;
  int FCreatedID = 0;
  int FCreationType = -1;
  // The poly-line being built: its object and its creation tool (recorded as
  // one undo step when the poly-line is finished).
  int FPolylineID = 0;
  std::unique_ptr<TBaseTool> FPolylineTool;
  std::uint64_t FPolylineRevision = 0;
  QPoint FTravel;
  bool FLeftView = false;
  Qt::MouseButton FButton = Qt::NoButton;
  // The picture of the background and the uploader of its texture.
  std::unique_ptr<TTexture> FBackgroundTexture;
  std::unique_ptr<TOpenGLTextureLoader> FTextureLoader;
  QAction* FBackgroundLoad = nullptr;
  QAction* FBackgroundClear = nullptr;
  QAction* FBackgroundModify = nullptr;
  // The current left drag moves the background.
  bool FMovingBackground = false;
};

class TfrmTop : public TfrmFlatViewPort {
  Q_OBJECT
 public:
  explicit TfrmTop(TEditorContext& context, QWidget* parent = nullptr);
};

class TfrmFront : public TfrmFlatViewPort {
  Q_OBJECT
 public:
  explicit TfrmFront(TEditorContext& context, QWidget* parent = nullptr);
};

class TfrmSide : public TfrmFlatViewPort {
  Q_OBJECT
 public:
  explicit TfrmSide(TEditorContext& context, QWidget* parent = nullptr);
};

}  // namespace brixa
