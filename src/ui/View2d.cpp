/*
 * Implements the three orthographic editing views (top, front, side) of one scene, all sharing the
 * same code and differing only in which world axes map to the screen. UpdateProjection turns the
 * camera and the widget size into View, and every pixel-to-world conversion, pick ray and drawing
 * pass reads View, so View must be recomputed after any camera or size change. Mouse presses
 * choose a DragMode: pan/zoom, rubber band, creation, edit or background move. Move events act on
 * that mode, and the release finishes it. A poly-line under construction keeps its tool, its ID
 * and the scene revision across clicks, and it is cancelled whenever the scene changes behind its
 * back. Drawing uses fixed-function OpenGL, painted in order with no depth test: background
 * picture, grid, objects, skeletons, then the pixel-space overlays.
 */
#include "ui/View2d.h"

#include <GL/gl.h>

#include <QAction>
#include <QColor>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "editing/EdgeSelector.h"
#include "editing/EditorState.h"
#include "editing/PolygonSelector.h"
#include "editing/PrimitiveSelector.h"
#include "editing/PrimitiveTool.h"
#include "editing/Selector.h"
#include "editing/ToolExecuter.h"
#include "editing/ToolFactory.h"
#include "editing/VertexSelector.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/TextureLoader.h"
#include "formats/Textures.h"
#include "geometry/Errors.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "render/CameraGL.h"
#include "render/SceneRenderer.h"
#include "render/TextureUpload.h"
#include "ui/View3d.h"

namespace brixa {

namespace {

// Values of EditMode() that this file tells apart. The same value is passed as the mode to the
// tool factory, to the executer and to Context.SetMode.
enum : int { kSkeleton = 0, kObject = 1, kFace = 2, kPolygon = 3, kEdge = 4, kVertex = 5 };

// Colour roles (indices of the settings' colours).
enum : int {
  kBack = 0,
  kMajorGrid = 1,
  kMinorGrid = 2,
  kFrozen = 3,
  kObjectColor = 4,
  kLightColor = 12,
  kSelectedObject = 13,
  kSelectedPolygon = 14,
  kEdgeEdit = 15,
  kEdgeSelected = 16,
  kVertexEdit = 17,
  kVertexSelected = 18
};

// A right-button release after less travel than this (in both axes) is a click.
constexpr int kClickTravel = 2;
// Grid lines closer than this many pixels are not drawn.
constexpr double kMinGridPixels = 4;
// Depth range of the projection: deep enough for any scene.
constexpr double kDepthRange = 1e6;
// Creation boxes must be larger than this in the view plane.
constexpr double kMinCreationSize = 2;

// Axis index 0 is x and 1 is y; any other value falls through to z. SetAxis below uses the same
// mapping, so an out-of-range index silently addresses z.
double Axis(const TPoint3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
void SetAxis(TPoint3D& p, int axis, double value) { (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value; }

// Each coordinate is rounded to the nearest whole unit, with halves going away from zero, so that
// box creation corners land on integer positions. For example, (2.5, -2.5, 0.4) becomes (3, -3,
// 0).
TPoint3D Rounded(const TPoint3D& p) { return {std::round(p.x), std::round(p.y), std::round(p.z)}; }

// These are the keys handed to Context.ForwardKey: digits 1 to 9 (not 0), letters, Escape, Space,
// and plus or minus only when they come from the keypad. Every other key that the view does not
// handle is dropped.
bool IsForwardedKey(const QKeyEvent& event) {
  const int key = event.key();
  if (key >= Qt::Key_1 && key <= Qt::Key_9) return true;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return true;
  if (key == Qt::Key_Escape || key == Qt::Key_Space) return true;
  return (event.modifiers() & Qt::KeypadModifier) && (key == Qt::Key_Plus || key == Qt::Key_Minus);
}

// Uses dynamic_cast, so a null object also gives false.
bool IsLight(const TBasePrimitive* object) { return dynamic_cast<const TLight*>(object) != nullptr; }

// Sets the immediate-mode current colour, which applies to the vertices issued after it.
void Color(const TSettingsColor& c) { glColor3f(c.R, c.G, c.B); }

}  // namespace

// --- View maths -----------------------------------------------------------------------------

TfrmFlatViewPort::TfrmFlatViewPort(TEditorContext& context, int viewKind, QWidget* parent)
    : TfrmViewPort(context, viewKind, parent) {
  // The camera is reset and View computed before the menus or any input can convert pixels to
  // world positions.
  Camera.Reset();
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  setWindowTitle(InactiveCaption());
  UpdateProjection();
  // Textures go into whichever context is current (they are shared by every
  // view); outside painting this view's own context is made current.
  FTextureLoader = std::make_unique<TOpenGLTextureLoader>();
  // Returns false only when the widget has no GL context yet, so uploads attempted before
  // initializeGL do not run against a missing context. During painting the already current context
  // is used as is.
  FTextureLoader->MakeCurrentFunction = [this] {
    if (QOpenGLContext::currentContext()) return true;
    if (!this->context()) return false;
    makeCurrent();
    return true;
  };
  // The background submenu is appended to the base view's context menu. Which of its three actions
  // are enabled follows HasBackground.
  QMenu* backgroundMenu = ContextMenu()->addMenu(tr("Background image..."));
  FBackgroundLoad = backgroundMenu->addAction(tr("Load"), this, [this] { LoadBackgroundFromDialog(); });
  FBackgroundClear = backgroundMenu->addAction(tr("Clear"), this, [this] { ClearBackground(); });
  FBackgroundModify = backgroundMenu->addAction(tr("Modify"), this, [this] { ModifyBackground(); });
  UpdateBackgroundActions();
}

// The unrecorded poly-line is removed from the scene before the view goes. GL objects (background
// texture, skeleton renderer) are released with this view's context made current where one exists.
TfrmFlatViewPort::~TfrmFlatViewPort() {
  // An unfinished poly-line goes with the view that was building it.
  if (FPolylineTool) CancelPolyline();
  FreeBackground();
  // The skeleton renderer's GL objects belong to this view's share group.
  if (FSkeletonRenderer && context()) makeCurrent();
  FSkeletonRenderer.reset();
}

TFlatViewKind TfrmFlatViewPort::FlatKind() const {
  // Any view kind other than front or side is treated as the top view, here and in every switch on
  // FlatKind below.
  return ViewKind == vkFront ? TFlatViewKind::Front : ViewKind == vkSide ? TFlatViewKind::Side : TFlatViewKind::Top;
}

TFlatView TfrmFlatViewPort::ComputeView(int width, int height, const TCamera2d& camera) const {
  return ComputeFlatView(FlatKind(), width, height, camera);
}

// Every caller that changes the camera or the size goes through here before redrawing, because
// PixelToWorld, WorldToPixel, the grid and the projection all read View.
void TfrmFlatViewPort::UpdateProjection() { View = ComputeView(width(), height(), Camera); }

void TfrmFlatViewPort::ResizeView(int, int) { UpdateProjection(); }

// Mouse handling, wheel zoom, drag parameters and rendering all bail out unless this holds, so a
// zero-sized or unscaled view never divides by zero.
bool TfrmFlatViewPort::HasUsableView() const {
  return width() > 0 && height() > 0 && View.UnitsPerPixel > 0 && View.ViewHeight > 0;
}

void TfrmFlatViewPort::ResetCamera() {
  Camera.Reset();
  UpdateProjection();
  RequestRedraw();
}

void TfrmFlatViewPort::AssignCamera(const TCamera* camera) {
  TfrmViewPort::AssignCamera(camera);
  UpdateProjection();
  RequestRedraw();
}

void TfrmFlatViewPort::PanView(const TVertice& delta) {
  Camera.Pan(delta);
  UpdateProjection();
  RequestRedraw();
}

void TfrmFlatViewPort::ZoomView(double amount) {
  // The amount is subtracted, and a smaller zoom value shows more detail. For example, Zoom 40
  // with amount 3 gives 37, clamped to the camera's range and rounded to an integer.
  const double zoom = std::clamp(Camera.Zoom - amount, double(Camera.MinZoom), double(Camera.MaxZoom));
  Camera.SetZoom(static_cast<std::int32_t>(std::lround(zoom)));
  UpdateProjection();
  RequestRedraw();
}

// Frames the union of the objects' bounding boxes: centres the camera on it in the view plane and
// picks a zoom from its larger on-screen extent. Null objects and objects without vertices are
// ignored; if none remain, nothing changes.
void TfrmFlatViewPort::FocusOn(const std::vector<TBasePrimitive*>& objects) {
  if (objects.empty() || width() <= 0 || height() <= 0) return;
  TPoint3D lo{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
              std::numeric_limits<double>::max()};
  TPoint3D hi{-lo.x, -lo.y, -lo.z};
  bool any = false;
  for (TBasePrimitive* object : objects) {
    if (!object || object->Vertices.Count() == 0) continue;
    // Bounding boxes are refreshed first so that vertices moved since the last update count.
    object->BoundingBox.Update();
    const TVertice& a = object->BoundingBox.Min;
    const TVertice& b = object->BoundingBox.Max;
    lo = {std::min(lo.x, a.X), std::min(lo.y, a.Y), std::min(lo.z, a.Z)};
    hi = {std::max(hi.x, b.X), std::max(hi.y, b.Y), std::max(hi.z, b.Z)};
    any = true;
  }
  if (!any) return;
  const TPoint3D centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  const int h = HorizontalAxis(), v = VerticalAxis(), d = DepthAxis();
  TPoint3D position = centre;
  // The camera position has no depth component. In the side view its y is stored negated, as the
  // line below does.
  SetAxis(position, d, 0);
  if (FlatKind() == TFlatViewKind::Side) position.y = -position.y;
  const double extent = std::max(Axis(hi, h) - Axis(lo, h), Axis(hi, v) - Axis(lo, v));
  // World units covered per zoom step along the smaller widget side: min(w, h) / 128. For a
  // 640x480 view this is 3.75, so an extent of 300 gives round(80) + 5 = 85 before clamping; the
  // +5 zooms a little further out than an exact fit.
  const double perZoom = std::min(width(), height()) * 512.0 / 65536.0;
  const double zoom = std::round(extent / perZoom) + 5;
  Camera.Position.SetPosition(position);
  Camera.SetZoom(static_cast<std::int32_t>(std::clamp(zoom, double(Camera.MinZoom), double(Camera.MaxZoom))));
  UpdateProjection();
  RequestRedraw();
}

// Axis layout per view. Top: horizontal x, vertical z, depth y. Front: x, y, depth z. Side: z, y,
// depth x. ModelViewMatrix below uses the same axes.
int TfrmFlatViewPort::HorizontalAxis() const { return FlatKind() == TFlatViewKind::Side ? 2 : 0; }
int TfrmFlatViewPort::VerticalAxis() const { return FlatKind() == TFlatViewKind::Top ? 2 : 1; }
int TfrmFlatViewPort::DepthAxis() const {
  switch (FlatKind()) {
    case TFlatViewKind::Top:
      return 1;
    case TFlatViewKind::Front:
      return 2;
    default:
      return 0;
  }
}

TPoint3D TfrmFlatViewPort::PixelToWorld(double x, double y) const { return View.PixelToWorld(x, y); }

QPointF TfrmFlatViewPort::WorldToPixel(const TPoint3D& p) const {
  const double u = View.UnitsPerPixel > 0 ? View.UnitsPerPixel : 1;
  const double h = Axis(p, HorizontalAxis()), v = Axis(p, VerticalAxis());
  const double sign = View.Bottom > View.Top ? 1 : -1;
  return {(h - View.Left) / u, (v - View.Top) / (sign * u)};
}

// Maps world coordinates to eye coordinates so that the view's horizontal and vertical axes become
// eye x and y. Top takes (x, z, y), front is the identity, and side takes (z, y, -x).
TMatrix4f TfrmFlatViewPort::ModelViewMatrix() const {
  TMatrix4f m{};
  m[3][3] = 1;
  switch (FlatKind()) {
    case TFlatViewKind::Top:  // (x, z, y)
      m[0][0] = 1, m[1][2] = 1, m[2][1] = 1;
      break;
    case TFlatViewKind::Front:  // (x, y, z)
      m[0][0] = 1, m[1][1] = 1, m[2][2] = 1;
      break;
    case TFlatViewKind::Side:  // (z, y, -x)
      m[0][2] = 1, m[1][1] = 1, m[2][0] = -1;
      break;
  }
  return m;
}

TMatrix4f TfrmFlatViewPort::ProjectionMatrix() const {
  // The view bounds are passed as stored, so a View whose Bottom is above Top flips the image
  // vertically. The depth range of ±1e6 keeps any scene depth inside the clip volume.
  return OrthoMatrix4f(View.Left, View.Right, View.Bottom, View.Top, -kDepthRange, kDepthRange);
}

TViewTransform TfrmFlatViewPort::ViewTransform() const {
  TViewTransform view;
  // The viewport is kept at least 1x1 so that the pick-ray and selector maths get a non-empty
  // viewport even while the widget has no size.
  view.Viewport = {0, 0, std::max(width(), 1), std::max(height(), 1)};
  view.ModelView = ModelViewMatrix();
  view.Projection = ProjectionMatrix();
  return view;
}

// Unprojects the pixel through the same matrices used for drawing, so ray picks in PickAt match
// what is on screen.
TRay TfrmFlatViewPort::PickRay(int x, int y) const {
  const TViewTransform view = ViewTransform();
  return brixa::PickRay(x, y, view.ModelView, view.Projection, view.Viewport);
}

QString TfrmFlatViewPort::InactiveCaption() const {
  switch (FlatKind()) {
    case TFlatViewKind::Top:
      return QStringLiteral("Top View");
    case TFlatViewKind::Front:
      return QStringLiteral("Front View");
    default:
      return QStringLiteral("Side View");
  }
}

// For example, the top view with the pointer over world (12.4, 0, -3.6) shows "Top View
// (X,Z=12,-4)".
QString TfrmFlatViewPort::PointerCaption(int x, int y) const {
  // The world point under the pointer in every view (screen up is +y in the
  // front view, so its y grows upwards).
  const TPoint3D p = PixelToWorld(x, y);
  const long a = std::lround(Axis(p, HorizontalAxis()));
  const long b = std::lround(Axis(p, VerticalAxis()));
  switch (FlatKind()) {
    case TFlatViewKind::Top:
      return QStringLiteral("Top View (X,Z=%1,%2)").arg(a).arg(b);
    case TFlatViewKind::Front:
      return QStringLiteral("Front View (X,Y= %1,%2)").arg(a).arg(b);
    default:
      return QStringLiteral("Side View (Z,Y= %1,%2)").arg(a).arg(b);
  }
}

// Keeps only the component of the restricted axis. Without editor state there is no restriction,
// and the delta is returned whole.
TPoint3D TfrmFlatViewPort::Restricted(const TPoint3D& delta) const {
  switch (Context.State ? Context.State->AxisRestriction : arNone) {
    case arX:
      return {delta.x, 0, 0};
    case arY:
      return {0, delta.y, 0};
    case arZ:
      return {0, 0, delta.z};
    default:
      return delta;
  }
}

// Marks the view dirty and lets Qt schedule a paint, instead of drawing inside the event handler.
void TfrmFlatViewPort::RenderNow() {
  NeedsRedraw = true;
  update();
}

// --- Creation -------------------------------------------------------------------------------

void TfrmFlatViewPort::AddCommonCreationParams(TParamList& params) const {
  // Parameters every creation tool receives here: the view kind, the scene's current material (or
  // null without a material list), the snap toggle and the grid size.
  const TSettings& settings = Settings();
  TScene* scene = Scene();
  params.AddInteger(ViewKind, "viewMode");
  params.AddObject(scene && scene->Materials ? scene->Materials->CurrentMaterial() : nullptr, "material", false);
  params.AddBoolean(settings.ToggleSnap, "doSnap");
  params.AddInteger(settings.GridSize, "snapValue");
}

// Creates the tool, runs a single drag step, reads the first affected ID while the tool is still
// held, then hands the tool to the executer with FinishDrag. Any exception is reported with Warn
// and gives 0.
int TfrmFlatViewPort::RunCreationTool(int code, const TParamList& params) {
  TScene* scene = Scene();
  if (!scene) return 0;
  std::unique_ptr<TBaseTool> tool = scene->ToolFactory->CreatePrimitiveTool(code, 1);
  if (!tool) return 0;
  int id = 0;
  try {
    // The drag protocol keeps the tool in this view's hands until it is
    // recorded, so the identifier it created can be read first.
    if (scene->ToolExecuter->RunDragStep(tool, params)) {
      if (auto* primitiveTool = dynamic_cast<TPrimitiveTool*>(tool.get()))
        if (primitiveTool->AffectedIDs.Count() > 0) id = primitiveTool->AffectedIDs.Items(0);
    }
    scene->ToolExecuter->FinishDrag(std::move(tool));
  } catch (const std::exception& e) {
    Warn(QString::fromStdString(e.what()));
    return 0;
  }
  // The ID is checked against the scene, so callers such as ResizeCreated get 0 instead of an ID
  // with no object behind it.
  return scene->Primitives.FindByID(id) ? id : 0;
}

// Box types only start the creation rectangle, and the object is made on release in
// FinishCreation. Centre types (cylinder, sphere, torus, ellipse) are created at once at the
// pointer, and DragCreation then resizes them. The poly-line goes through PolylineClick. Prefab
// and light use their own parameter lists without the common ones. Without editor state the type
// is 1.
void TfrmFlatViewPort::StartCreation(int x, int y) {
  TScene* scene = Scene();
  if (!scene) return;
  const TSettings& settings = Settings();
  const TCreationSettings& creation = settings.Creation;
  const TPoint3D p = PixelToWorld(x, y);
  FCreationType = Context.State ? Context.State->CreateType : 1;
  FCreatedID = 0;
  FCreationCentre = p;
  TParamList params;
  AddCommonCreationParams(params);
  // Adds the press point as the creation centre. It is called only by the centre-based branches.
  auto centre = [&] { params.AddObject(std::make_unique<TVertice>(p.x, p.y, p.z), "center"); };
  switch (static_cast<TPrimitiveType>(FCreationType)) {
    case TPrimitiveType::ptRectangle:
    case TPrimitiveType::ptCube:
    case TPrimitiveType::ptPyramid:
    case TPrimitiveType::ptGrid:
      CreationRectActive = true;
      CreationCorner1 = CreationCorner2 = p;
      break;
    case TPrimitiveType::ptCylinder:
      centre();
      params.AddInteger(1, "radius");
      params.AddInteger(creation.DefaultHeight, "defaultSize");
      params.AddInteger(creation.DefaultCylinder, "defaultCylinder");
      params.AddInteger(creation.DefaultCylinderSegments, "defaultCylinderSegments");
      FCreatedID = RunCreationTool(ctCylinder, params);
      break;
    case TPrimitiveType::ptSphere:
      centre();
      params.AddInteger(creation.SphereType, "sphereType");
      params.AddInteger(creation.DefaultSphereSegments, "sphereSegments");
      params.AddInteger(creation.DefaultGeoSphere, "geoSphere");
      FCreatedID = RunCreationTool(ctSphere, params);
      break;
    case TPrimitiveType::ptTorus:
      centre();
      params.AddInteger(creation.DefaultTorusOuterRadius, "outerRadius");
      params.AddInteger(creation.DefaultTorusInnerRadius, "innerRadius");
      params.AddInteger(creation.DefaultTorusSegments, "segments");
      params.AddInteger(creation.DefaultTorusPolygonsPerSegment, "polygonsPerSegment");
      FCreatedID = RunCreationTool(ctTorus, params);
      break;
    case TPrimitiveType::ptEllipse:
      centre();
      params.AddInteger(1, "radius");
      params.AddInteger(creation.DefaultEllipse, "numVertices");
      FCreatedID = RunCreationTool(ctEllipse, params);
      break;
    case TPrimitiveType::ptPolyline:
      PolylineClick(x, y);
      break;
    case TPrimitiveType::ptPrefab: {
      TParamList prefab;
      prefab.AddObject(std::make_unique<TVertice>(p.x, p.y, p.z), "center");
      prefab.AddString(creation.CurrentPrefabFile, "fileName");
      prefab.AddString(settings.TextureFilesDir, "textureDirectory");
      prefab.AddObject(scene->Materials.get(), "materialManager", false);
      // Prefab loading runs synchronously inside the tool, so the wait cursor is shown until it
      // returns.
      setCursor(Qt::WaitCursor);
      FCreatedID = RunCreationTool(ctPrefab, prefab);
      setCursor(Qt::CrossCursor);
      break;
    }
    case TPrimitiveType::ptPointLight:
    case TPrimitiveType::ptDirectionalLight:
    case TPrimitiveType::ptSpotLight: {
      TParamList light;
      light.AddObject(std::make_unique<TVertice>(p.x, p.y, p.z), "center");
      light.AddInteger(FCreationType, "lightType");
      light.AddString(settings.TextureFilesDir, "textureDirectory");
      light.AddObject(scene->Materials.get(), "materialManager", false);
      FCreatedID = RunCreationTool(ctLight, light);
      break;
    }
    case TPrimitiveType::ptText:
      // The installed text dialog asks for the text and the font.
      centre();
      FCreatedID = RunCreationTool(ctText, params);
      break;
    default:
      break;
  }
  if (Context.Paint) Context.Paint();
  RequestRedraw();
}

// The object is scaled so that it stays centred on the press point: each view-axis size is twice
// the pointer's distance from the centre. For example, centre h = 10 and pointer h = 25 give 30.
// While either size is under 1 unit, nothing changes.
void TfrmFlatViewPort::ResizeCreated(int x, int y) {
  TScene* scene = Scene();
  if (!scene || FCreatedID == 0) return;
  // Only the object this drag created: never whatever happens to be last.
  TBasePrimitive* object = scene->Primitives.FindByID(FCreatedID);
  if (!object) return;
  const TPoint3D p = PixelToWorld(x, y);
  const int h = HorizontalAxis(), v = VerticalAxis(), d = DepthAxis();
  const double sh = 2 * std::fabs(Axis(p, h) - Axis(FCreationCentre, h));
  const double sv = 2 * std::fabs(Axis(p, v) - Axis(FCreationCentre, v));
  if (sh < 1 || sv < 1) return;
  TPoint3D size{0, 0, 0};  // 0 keeps that extent
  SetAxis(size, h, sh);
  SetAxis(size, v, sv);
  // Only the sphere's depth follows the larger view extent, so it stays round. Other types get
  // depth 0, which keeps their extent.
  if (static_cast<TPrimitiveType>(FCreationType) == TPrimitiveType::ptSphere) SetAxis(size, d, std::max(sh, sv));
  object->ResizeTo(TVertice(size.x, size.y, size.z));
  // Touch marks the scene as changed after resizing outside the tool executer.
  scene->Touch();
}

void TfrmFlatViewPort::DragCreation(int x, int y) {
  const TPoint3D p = PixelToWorld(x, y);
  switch (static_cast<TPrimitiveType>(FCreationType)) {
    case TPrimitiveType::ptRectangle:
    case TPrimitiveType::ptCube:
    case TPrimitiveType::ptPyramid:
    case TPrimitiveType::ptGrid:
      // Box types only move the rubber rectangle's second corner; the object is created on
      // release.
      CreationCorner2 = p;
      break;
    case TPrimitiveType::ptCylinder:
    case TPrimitiveType::ptSphere:
    case TPrimitiveType::ptTorus:
    case TPrimitiveType::ptEllipse:
      ResizeCreated(x, y);
      break;
    default:
      break;
  }
  // The pointer position is recorded before the repaint.
  MoveX = x, MoveY = y;
  if (Context.Paint) Context.Paint();
  RenderNow();
}

// Only box types are created on release, from the press point to the release point, both rounded
// to whole units. Other creation types were already made on press.
void TfrmFlatViewPort::FinishCreation(int x, int y) {
  const auto type = static_cast<TPrimitiveType>(FCreationType);
  const bool box = type == TPrimitiveType::ptRectangle || type == TPrimitiveType::ptCube ||
                   type == TPrimitiveType::ptPyramid || type == TPrimitiveType::ptGrid;
  if (!box) return;
  const TCreationSettings& creation = Settings().Creation;
  const int h = HorizontalAxis(), v = VerticalAxis(), d = DepthAxis();
  TPoint3D a = Rounded(PixelToWorld(DownX, DownY));
  TPoint3D b = Rounded(PixelToWorld(x, y));
  // Start <= end on every axis.
  for (int axis : {h, v}) {
    const double lo = std::min(Axis(a, axis), Axis(b, axis)), hi = std::max(Axis(a, axis), Axis(b, axis));
    SetAxis(a, axis, lo);
    SetAxis(b, axis, hi);
  }
  // The defaults are indexed by world axis: x uses the width, y the height and z the depth. In the
  // top view, for instance, the footprint uses width and depth, and the cube's y extent uses the
  // default height.
  const double defaults[3] = {double(creation.DefaultWidth), double(creation.DefaultHeight),
                              double(creation.DefaultDepth)};
  // A release within 2 units of the press on both axes counts as a click. For example, corners
  // (10, 20) and (11, 21).
  const bool clicked = Axis(b, h) - Axis(a, h) <= kMinCreationSize && Axis(b, v) - Axis(a, v) <= kMinCreationSize;
  if (type == TPrimitiveType::ptCube && clicked) {
    // A click gives the default footprint.
    SetAxis(b, h, Axis(a, h) + defaults[h]);
    SetAxis(b, v, Axis(a, v) + defaults[v]);
  }
  // Boxes 2 units or less on either view axis are not created. This also drops a clicked cube when
  // its default footprint is that small.
  if (Axis(b, h) - Axis(a, h) <= kMinCreationSize || Axis(b, v) - Axis(a, v) <= kMinCreationSize) return;
  // Only the end corner's depth coordinate is set to the default size for the depth axis.
  if (type == TPrimitiveType::ptCube || type == TPrimitiveType::ptGrid) SetAxis(b, d, defaults[d]);
  if (type == TPrimitiveType::ptGrid && FlatKind() != TFlatViewKind::Top) {
    // The grid is laid from the screen's top-left corner downwards, and
    // screen up is +y in the front and side views.
    const double top = Axis(b, v);
    SetAxis(b, v, Axis(a, v));
    SetAxis(a, v, top);
  }
  TParamList params;
  AddCommonCreationParams(params);
  params.AddObject(std::make_unique<TVertice>(a.x, a.y, a.z), "startVertex");
  params.AddObject(std::make_unique<TVertice>(b.x, b.y, b.z), "endVertex");
  int code = 0;
  switch (type) {
    case TPrimitiveType::ptRectangle:
      code = ctRectangle;
      params.AddBoolean(creation.DefaultRectangleDoubleSided, "doubleSided");
      break;
    case TPrimitiveType::ptCube:
      code = ctCube;
      params.AddInteger(creation.DefaultDivX, "divideByX");
      params.AddInteger(creation.DefaultDivY, "divideByY");
      params.AddInteger(creation.DefaultDivZ, "divideByZ");
      break;
    case TPrimitiveType::ptPyramid:
      code = ctPyramid;
      params.AddInteger(creation.DefaultHeight, "defaultSize");
      break;
    default:
      code = ctGrid;
      params.AddInteger(creation.DefaultSubX, "divideByX");
      params.AddInteger(creation.DefaultSubY, "divideByY");
      break;
  }
  FCreatedID = RunCreationTool(code, params);
}

// Returns null unless a poly-line tool is held, its ID is non-zero, and that ID still names a
// TPolyLine in the scene.
TPolyLine* TfrmFlatViewPort::PolylineInProgress() const {
  TScene* scene = Scene();
  if (!scene || FPolylineID == 0 || !FPolylineTool) return nullptr;
  return dynamic_cast<TPolyLine*>(scene->Primitives.FindByID(FPolylineID));
}

// The first click creates the poly-line through one drag step of a poly-line tool. That tool is
// then kept, not handed to the executer, so the line can grow. Later clicks fix the floating point
// at the pointer and add a new one. The scene revision is recorded after each change so
// CheckPolyline can tell this view's own edits from outside ones.
void TfrmFlatViewPort::PolylineClick(int x, int y) {
  TScene* scene = Scene();
  if (!scene) return;
  const TSettings& settings = Settings();
  const TPoint3D p = PixelToWorld(x, y);
  if (TPolyLine* line = PolylineInProgress()) {
    line->MoveCurrentPoint(TVertice(p.x, p.y, p.z));
    line->AddPoint(settings.ToggleSnap, settings.GridSize);
    line->Update(true);
    scene->Touch();
    FPolylineRevision = scene->Revision;
    return;
  }
  TParamList params;
  AddCommonCreationParams(params);
  params.AddObject(std::make_unique<TVertice>(p.x, p.y, p.z), "startVertex");
  std::unique_ptr<TBaseTool> tool = scene->ToolFactory->CreatePrimitiveTool(ctPolyline, 1);
  if (!tool) return;
  try {
    // A step that did not run still passes the tool to FinishDrag, and no poly-line is started.
    if (!scene->ToolExecuter->RunDragStep(tool, params)) {
      scene->ToolExecuter->FinishDrag(std::move(tool));
      return;
    }
  } catch (const std::exception& e) {
    Warn(QString::fromStdString(e.what()));
    return;
  }
  auto* primitiveTool = dynamic_cast<TPrimitiveTool*>(tool.get());
  FPolylineID = primitiveTool && primitiveTool->AffectedIDs.Count() > 0 ? primitiveTool->AffectedIDs.Items(0) : 0;
  // Kept until the poly-line is finished (then recorded) or cancelled.
  FPolylineTool = std::move(tool);
  FPolylineRevision = scene->Revision;
  if (Context.State) Context.State->DrawingPolyline = true;
  // If the tool produced no poly-line, the building state set just above is rolled back.
  if (!PolylineInProgress()) CancelPolyline();
}

void TfrmFlatViewPort::FinishPolyline() {
  TScene* scene = Scene();
  TPolyLine* line = PolylineInProgress();
  if (!scene || !line) return;
  // The floating corner is the pointer; the fixed ones must form an area.
  if (!line->Outline || line->Outline->Vertices.Count() <= 3) return;
  const TSettings& settings = Settings();
  line->Finish(settings.ToggleSnap, settings.GridSize, settings.Creation.DefaultPolylineType);
  line->Update(true);
  // Clearing FPolylineTool before FinishDrag makes PolylineInProgress return null from here on, so
  // the finished line is no longer treated as under construction.
  std::unique_ptr<TBaseTool> tool = std::move(FPolylineTool);
  FPolylineID = 0;
  if (Context.State) Context.State->DrawingPolyline = false;
  scene->Touch();
  try {
    scene->ToolExecuter->FinishDrag(std::move(tool));
  } catch (const std::exception& e) {
    Warn(QString::fromStdString(e.what()));
  }
  // Finishing ends the creation drag that mouseReleaseEvent otherwise leaves open while a
  // poly-line is being built.
  DragMode = dmIdle;
  RequestRedraw();
}

// The unfinished poly-line is removed from the selection before it leaves the scene, so the
// selection keeps no pointer to it.
void TfrmFlatViewPort::CancelPolyline() {
  TScene* scene = Scene();
  if (scene && FPolylineID != 0 && scene->Primitives.FindByID(FPolylineID)) {
    scene->SelectedPrimitives.Remove(scene->Primitives.FindByID(FPolylineID));
    scene->Primitives.RemoveByID(FPolylineID);
    scene->Touch();
  }
  // Never recorded: the tool goes with the poly-line.
  FPolylineTool.reset();
  FPolylineID = 0;
  if (Context.State) Context.State->DrawingPolyline = false;
  if (DragMode == dmCreate) DragMode = dmIdle;
  RequestRedraw();
}

// Called at the start of every mouse event and of every render. Any scene revision other than the
// one this view recorded (another view's edit, an undo, and so on) cancels the line, as does the
// line no longer being found.
void TfrmFlatViewPort::CheckPolyline() {
  TScene* scene = Scene();
  if (!FPolylineTool) return;
  if (!scene || scene->Revision != FPolylineRevision || !PolylineInProgress()) CancelPolyline();
}

// --- Editing --------------------------------------------------------------------------------

float TfrmFlatViewPort::RotationAngle(int x, bool ctrl) const {
  // Without Ctrl the angle is the horizontal pixel movement, positive when moving left; for
  // example, from x 100 to 95 gives 5. With Ctrl it is a fixed increment in the direction of
  // movement, and 0 when the pointer did not move horizontally.
  const float inc = Settings().DefaultCTRLIncrements;
  float angle = ctrl ? (LastX - x < 0 ? -inc : inc) : static_cast<float>(LastX - x);
  if (ctrl && LastX == x) angle = 0;
  // The side view looks along +x while the other two look down their depth
  // axis: the same pointer movement turns the other way round that axis, so
  // the selection follows the pointer in every view.
  if (FlatKind() == TFlatViewKind::Side) angle = -angle;
  return angle;
}

// Fills Params for one drag step from the pointer movement since LastX and LastY. It returns false
// with Params empty when there is no scene or usable view, no movement, no scale factor, or no
// branch for the command in this edit mode.
bool TfrmFlatViewPort::FillDragParams(int x, int y, Qt::KeyboardModifiers modifiers) {
  Params.Clear();
  TScene* scene = Scene();
  if (!scene || !HasUsableView()) return false;
  const TSettings& settings = Settings();
  const bool individual = Context.State && Context.State->IndividualScale;
  const bool ctrl = modifiers & Qt::ControlModifier;
  const int command = ActiveCommand();
  const int mode = EditMode();
  const int restriction = Context.State ? Context.State->AxisRestriction : arNone;
  const int h = HorizontalAxis(), v = VerticalAxis(), d = DepthAxis();
  auto vector = [](const TPoint3D& p) { return std::make_unique<TVertice>(p.x, p.y, p.z); };
  // The move tools subtract their vector: previous - current makes the
  // selection follow the pointer.
  auto move = [&](std::string_view name) {
    // For example, a pointer move from world h = 10 to h = 14 gives a delta of -4, which the tool
    // subtracts, so the selection moves +4 with the pointer.
    const TPoint3D a = PixelToWorld(LastX, LastY), b = PixelToWorld(x, y);
    const TPoint3D delta = Restricted({a.x - b.x, a.y - b.y, a.z - b.z});
    if (delta.x == 0 && delta.y == 0 && delta.z == 0) return false;
    Params.AddObject(vector(delta), name);
    return true;
  };
  auto scale = [&](std::string_view name) {
    // PointerScaleFactor gives no value when no step should run. Ctrl scales uniformly from the
    // horizontal movement; otherwise horizontal and vertical movement scale their view axes, and
    // depth stays 1.
    const std::optional<float> kx = PointerScaleFactor(x, LastX);
    if (!kx) return false;
    TPoint3D k{1, 1, 1};
    if (ctrl) {
      k = {*kx, *kx, *kx};
    } else {
      const std::optional<float> ky = PointerScaleFactor(y, LastY);
      if (!ky) return false;
      SetAxis(k, h, *kx);
      SetAxis(k, v, *ky);
    }
    // The restriction value is used directly as an axis index here, as in the rotation branch
    // below, and every other axis keeps factor 1.
    if (restriction != arNone)
      for (int axis = 0; axis < 3; ++axis)
        if (axis != restriction) SetAxis(k, axis, 1);
    Params.AddObject(vector(k), name);
    return true;
  };
  bool ok = false;
  switch (mode) {
    case kObject:
      if (command == tcMove) {
        ok = move("deltaVector");
      } else if (command == tcScale) {
        ok = scale("deltaVector");
        if (ok) Params.AddBoolean(individual, "useLocalPivotPoint");
      } else if (command == tcRotate) {
        // Rotation is only about the view's depth axis. A restriction to any other axis gives no
        // step.
        if (restriction == arNone || restriction == d) {
          TPoint3D angles{0, 0, 0};
          SetAxis(angles, d, RotationAngle(x, ctrl));
          Params.AddObject(vector(angles), "deltaVector");
          Params.AddBoolean(individual, "useLocalPivotPoint");
          ok = true;
        }
      }
      break;
    case kFace:
      ok = AddFaceDragParams(command, x, y);
      break;
    case kPolygon:
      if (command == tcMove) {
        ok = move("deltaVector");
        if (ok) Params.AddBoolean(ctrl, "moveByNormal");
      } else if (command == tcScale) {
        ok = scale("deltaVector");
      } else if (command == tcExtrude) {
        // Extrusion uses the horizontal movement and always produces a step, even when the
        // movement is zero.
        AddExtrudeDragParams(LastX - x);
        ok = true;
      } else if (command == tcInset) {
        // Inset takes a uniform factor from the horizontal movement, with one recursion at 100
        // percent.
        if (PointerScaleFactor(x, LastX)) {
          Params.AddInteger(1, "recursiveCalls");
          Params.AddInteger(100, "scalePercentage");
          const float k = *PointerScaleFactor(x, LastX);
          Params.AddObject(vector({k, k, k}), "deltaVector");
          ok = true;
        }
      }
      break;
    case kEdge:
      if (command == tcMove)
        ok = move("deltaVector");
      else if (command == tcScale)
        ok = scale("deltaVector");
      else if (command == tcBevel) {
        // Bevel uses x - LastX, the opposite sign to extrusion, so moving right increases it.
        AddBevelDragParams(x - LastX);
        ok = true;
      }
      break;
    case kVertex:
      if (command == tcMove)
        ok = move("moveVector");
      else if (command == tcScale)
        ok = scale("deltaVector");
      else if (command == tcBevel) {
        AddBevelDragParams(x - LastX);
        ok = true;
      } else if (command == tcMagnet) {
        // The magnet tool uses the same subtracted delta, under the name "delta", plus the magnet
        // settings.
        ok = move("delta");
        if (ok) {
          Params.AddInteger(settings.DefaultMagnetType, "magnetType");
          Params.AddInteger(settings.DefaultMagnetRange, "magnetRange");
        }
      }
      break;
    default:
      break;
  }
  // True only when a branch succeeded and added at least one parameter.
  if (!ok) Params.Clear();
  return ok && Params.Count() > 0;
}

// Gathers the selected elements into the scene-wide lists the command tools work on, then creates
// the command tool for the active command and mode. Move events then run its drag steps, and
// release passes it on through FinishDrag.
void TfrmFlatViewPort::StartEdit(int, int) {
  TScene* scene = Scene();
  if (!scene) return;
  const int mode = EditMode();
  switch (mode) {
    case kFace:
      scene->GatherSelectedPolygons();
      scene->GatherSelectedUVs();
      break;
    case kPolygon:
      scene->GatherSelectedPolygons();
      break;
    case kEdge:
      scene->GatherSelectedEdges();
      break;
    case kVertex:
      scene->GatherSelectedVertices();
      break;
    default:
      break;
  }
  CurrentTool = scene->ToolFactory->CreateCommandTool(ActiveCommand(), mode);
}

// --- Selection ------------------------------------------------------------------------------

void TfrmFlatViewPort::SelectInRubberBand(bool clearFirst) {
  // The corners are stored in world units and converted back through the current View, so the band
  // matches the drawn rectangle even after a pan or zoom.
  TScene* scene = Scene();
  if (!scene) return;
  const QPointF a = WorldToPixel(RubberCorner1), b = WorldToPixel(RubberCorner2);
  // Corners in either order: a band dragged up and to the left selects too.
  const TScreenRect rect =
      TScreenRect{int(std::lround(a.x())), int(std::lround(a.y())), int(std::lround(b.x())), int(std::lround(b.y()))}
          .Normalized();
  const TViewTransform view = ViewTransform();
  switch (EditMode()) {
    case kObject:
      scene->PrimitiveSelector->SelectInScreenRect(rect, view, clearFirst);
      break;
    case kFace:
    case kPolygon:
      scene->PolygonSelector->SelectInScreenRect(rect, view, clearFirst);
      break;
    case kEdge:
      scene->EdgeSelector->SelectInScreenRect(rect, view, clearFirst);
      break;
    case kVertex:
      scene->VertexSelector->SelectInScreenRect(rect, view, clearFirst);
      break;
    default:
      break;
  }
  if (Context.UpdateStatusHint) Context.UpdateStatusHint();
}

// Objects, polygons and edges are picked by a ray through the pixel. Vertices use a small screen
// square instead; for example, a point size of 4 gives r = 3, the square from x - 3 to x + 3.
void TfrmFlatViewPort::PickAt(int x, int y, bool clearFirst) {
  TScene* scene = Scene();
  if (!scene) return;
  const TRay ray = PickRay(x, y);
  switch (EditMode()) {
    case kObject:
      scene->PrimitiveSelector->PickByRay(ray, clearFirst);
      break;
    case kFace:
    case kPolygon:
      scene->PolygonSelector->PickByRay(ray, true, clearFirst);
      break;
    case kEdge:
      scene->EdgeSelector->PickByRay(ray, true, clearFirst);
      break;
    case kVertex: {
      // A small band around the pointer.
      const int r = std::max(1, Settings().DefaultPointSize - 1);
      scene->VertexSelector->SelectInScreenRect(TScreenRect{x - r, y - r, x + r, y + r}, ViewTransform(), clearFirst);
      break;
    }
    default:
      break;
  }
  if (Context.UpdateStatusHint) Context.UpdateStatusHint();
}

// The step is 1 unit with Shift, otherwise the grid size. For example, in the front view with grid
// 10, Right gives an x delta of -10, which the move tool subtracts, moving the selection +10 along
// x.
void TfrmFlatViewPort::Nudge(int key, bool shift, bool ctrl) {
  TScene* scene = Scene();
  if (!scene) return;
  const double step = shift ? 1 : Settings().GridSize;
  const int h = HorizontalAxis(), v = VerticalAxis();
  TPoint3D delta{0, 0, 0};
  // The move tools subtract their vector: "right" is a negative delta on the
  // screen's right axis.
  const double up = FlatKind() == TFlatViewKind::Top ? -1 : 1;  // screen up is -z in the top view
  switch (key) {
    case Qt::Key_Left:
      SetAxis(delta, h, step);
      break;
    case Qt::Key_Right:
      SetAxis(delta, h, -step);
      break;
    case Qt::Key_Up:
      SetAxis(delta, v, -step * up);
      break;
    case Qt::Key_Down:
      SetAxis(delta, v, step * up);
      break;
    default:
      return;
  }
  delta = Restricted(delta);
  const int mode = EditMode();
  TParamList params;
  auto vertex = [&] { return std::make_unique<TVertice>(delta.x, delta.y, delta.z); };
  switch (mode) {
    case kObject:
    case kEdge:
      params.AddObject(vertex(), "deltaVector");
      break;
    case kPolygon:
      params.AddObject(vertex(), "deltaVector");
      params.AddBoolean(ctrl, "moveByNormal");
      break;
    case kVertex:
      params.AddObject(vertex(), "moveVector");
      break;
    case kFace: {
      // In face mode the delta on the two view axes becomes a UV offset, and the UV restriction
      // zeroes one of its components.
      TPoint2f uv{static_cast<float>(Axis(delta, h)), static_cast<float>(Axis(delta, v))};
      const int uvRestriction = Context.State ? Context.State->UVAxisRestriction : uvarNone;
      if (uvRestriction == uvarU) uv.y = 0;
      if (uvRestriction == uvarV) uv.x = 0;
      scene->GatherSelectedPolygons();
      scene->GatherSelectedUVs();
      params.AddUVCoordinate(uv, "delta");
      params.AddInteger(0, "editStyle");
      params.AddObject(&scene->SelectedUVsAll, "uvSelection", false);
      break;
    }
    default:
      return;
  }
  // The same gathering as StartEdit, so that the command works on the current selection.
  if (mode == kPolygon) scene->GatherSelectedPolygons();
  if (mode == kEdge) scene->GatherSelectedEdges();
  if (mode == kVertex) scene->GatherSelectedVertices();
  try {
    scene->ToolExecuter->ExecuteCommand(tcMove, mode, params);
  } catch (const std::exception& e) {
    Warn(QString::fromStdString(e.what()));
  }
  if (Context.Paint) Context.Paint();
  RequestRedraw();
}

// --- Input ----------------------------------------------------------------------------------

void TfrmFlatViewPort::mousePressEvent(QMouseEvent* event) {
  // The press picks the drag mode in this order: background move (left button with the background
  // selected), pan/zoom (right or middle button), a poly-line click while building, a rubber band
  // with Shift or Alt in scene editing, creation when nothing is selected or joints are being
  // created, and otherwise an edit. Pan and background moves are not taken while a poly-line is
  // being built.
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  TScene* scene = Scene();
  // Runs first, so a poly-line invalidated by an outside change is cancelled before this click is
  // read as a poly-line click.
  CheckPolyline();
  Activate();
  if (Context.Paint) Context.Paint();
  DownX = MoveX = x;
  DownY = MoveY = y;
  FButton = event->button();
  // -1 matches no primitive type, so drag and release do nothing for creation unless StartCreation
  // sets a type.
  FCreationType = -1;
  FLeftView = false;
  FTravel = QPoint(0, 0);
  if (Context.State) Context.State->MouseButtonDown = true;
  const bool building = FPolylineTool != nullptr;
  // Outside the background context the background is deselected, so the background-move branch
  // below only happens in that context.
  DropBackgroundSelection();
  FMovingBackground = false;
  if (event->button() == Qt::LeftButton && !building && BackgroundSelected()) {
    // Background context: a left drag moves the picture.
    DragMode = dmEdit;
    FMovingBackground = true;
  } else if ((event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) && !building) {
    DragMode = dmPanZoom;
    // The cursor is hidden during pan and zoom and restored in mouseReleaseEvent.
    setCursor(Qt::BlankCursor);
  } else if (scene && HasUsableView()) {
    const int context = Context.State ? Context.State->EditContext : ecScene;
    const bool selection = scene->SelectedPrimitives.Count() > 0;
    if (building) {
      DragMode = dmCreate;
      if (event->button() == Qt::LeftButton) PolylineClick(x, y);
    } else if ((modifiers & (Qt::ShiftModifier | Qt::AltModifier)) && context == ecScene &&
               scene->Primitives.Count() > 0) {
      DragMode = dmRubberBand;
      RubberCorner1 = RubberCorner2 = PixelToWorld(x, y);
    } else if (!selection || ActiveCommand() == tcJointCreation) {
      DragMode = dmCreate;
      // Objects are created in scene editing only; joints come with the
      // skeleton tools.
      if (context == ecScene && ActiveCommand() != tcJointCreation) StartCreation(x, y);
    } else {
      DragMode = dmEdit;
      StartEdit(x, y);
    }
  }
  // The next move event measures its deltas from here.
  LastX = x;
  LastY = y;
}

void TfrmFlatViewPort::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  CheckPolyline();
  if (Scene() && HasUsableView()) {
    switch (DragMode) {
      case dmPanZoom: {
        const int dx = x - LastX, dy = y - LastY;
        if (modifiers & Qt::ShiftModifier) {
          const bool invert = Settings().ToggleMouse;
          // Vertical movement zooms; ToggleMouse inverts it. For example, dragging down 4 pixels
          // without the toggle calls ZoomView(-4), raising the zoom value by 4 and showing less
          // detail.
          ZoomView(invert ? dy : -dy);
        } else {
          // Pixel movement is converted to world units at the current scale before panning, with
          // the vertical and horizontal pixel deltas placed on each view's own axes.
          const double u = UnitsPerPixel();
          switch (FlatKind()) {
            case TFlatViewKind::Top:
              PanView(TVertice(dx * u, 0, dy * u));
              break;
            case TFlatViewKind::Front:
              PanView(TVertice(dx * u, -dy * u, 0));
              break;
            case TFlatViewKind::Side:
              PanView(TVertice(0, dy * u, dx * u));
              break;
          }
        }
        RenderNow();
        break;
      }
      case dmCreate:
        // While a poly-line is being built, its floating point follows the pointer with or without
        // a button held.
        if (TPolyLine* line = PolylineInProgress()) {
          const TPoint3D p = PixelToWorld(x, y);
          line->MoveCurrentPoint(TVertice(p.x, p.y, p.z));
          line->Update(true);
          RenderNow();
        } else if (event->buttons() & Qt::LeftButton) {
          DragCreation(x, y);
        }
        break;
      case dmRubberBand:
        RubberBandActive = true;
        RubberCorner2 = PixelToWorld(x, y);
        MoveX = x, MoveY = y;
        RenderNow();
        break;
      case dmEdit:
        if (FMovingBackground) {
          if (BackgroundSelected()) MoveBackground(x, y);
          RenderNow();
          break;
        }
        // Each move runs at most one drag step, and Params is cleared either way so no parameters
        // leak into the next event.
        if (CurrentTool && FillDragParams(x, y, modifiers)) {
          RunDragStep();
          if (Context.Paint) Context.Paint();
          RenderNow();
        }
        Params.Clear();
        break;
      default:
        // Hover highlighting happens only when no button is down.
        if (event->buttons() == Qt::NoButton) Highlight(x, y);
        break;
    }
    // Keeps the floating point on the pointer in the other modes too, for example while panning
    // during poly-line building.
    if (PolylineInProgress() && DragMode != dmCreate) {
      const TPoint3D p = PixelToWorld(x, y);
      PolylineInProgress()->MoveCurrentPoint(TVertice(p.x, p.y, p.z));
    }
    setWindowTitle(PointerCaption(x, y));
  }
  // Absolute movement per axis since the press, used to tell a right-click from a right-drag.
  FTravel += QPoint(std::abs(x - LastX), std::abs(y - LastY));
  LastX = x;
  LastY = y;
}

void TfrmFlatViewPort::mouseReleaseEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  setCursor(Qt::CrossCursor);
  CreationRectActive = false;
  const bool band = RubberBandActive;
  RubberBandActive = false;
  const bool building = FPolylineTool != nullptr;
  switch (DragMode) {
    case dmCreate:
      if (building) {
        if (event->button() == Qt::RightButton) FinishPolyline();
      } else {
        FinishCreation(x, y);
      }
      break;
    case dmRubberBand:
      RubberCorner2 = PixelToWorld(x, y);
      // The band selects only if a move actually showed it and the release lies more than 1 pixel
      // from the press on some axis; otherwise it picks at the pointer. Ctrl keeps the existing
      // selection.
      if (band && (std::abs(x - DownX) > 1 || std::abs(y - DownY) > 1))
        SelectInRubberBand(!ctrl);
      else
        PickAt(x, y, !ctrl);
      break;
    case dmEdit: {
      Params.Clear();
      if (FMovingBackground) {
        FMovingBackground = false;
        break;
      }
      // FinishDrag hands the edit tool over. After a vertex bevel the polygon lists are gathered
      // again, then the result is snapped.
      const bool ran = FinishDrag();
      if (ran) {
        if (EditMode() == kVertex && ActiveCommand() == tcBevel && Scene()) Scene()->GatherSelectedPolygons();
        SnapAfterDrag();
      }
      break;
    }
    case dmPanZoom:
      // The context menu opens only for a right-click that never left the view and travelled under
      // 2 pixels on both axes. Travel (1, 1) opens it; (2, 0) does not.
      if (event->button() == Qt::RightButton && !FLeftView && FTravel.x() < kClickTravel && FTravel.y() < kClickTravel)
        ShowContextMenu(event->globalPosition().toPoint());
      break;
    default:
      break;
  }
  // While a poly-line is being built the mode stays dmCreate, so the next press adds a point.
  if (!FPolylineTool) DragMode = dmIdle;
  FCreatedID = 0;
  CurrentTool.reset();  // normally already handed to the executer
  Params.Clear();
  FButton = Qt::NoButton;
  if (Context.State) Context.State->MouseButtonDown = false;
  ClearHighlights();
  // The revision is taken again after this release's own changes, so CheckPolyline does not cancel
  // the line because of them.
  if (FPolylineTool && Scene()) FPolylineRevision = Scene()->Revision;
  if (Context.Paint) Context.Paint();
  RequestRedraw();
}

// Highlights the nearest edge or vertex under the pointer; other modes do nothing. The tolerance
// is (point size - 1) pixels in world units, but at least 1 unit. For example, size 5 at 0.5 units
// per pixel gives 2.
void TfrmFlatViewPort::Highlight(int x, int y) {
  TScene* scene = Scene();
  const int mode = EditMode();
  if (!scene || (mode != kEdge && mode != kVertex)) return;
  ClearHighlights();
  // Within the point size around the pointer; the depth axis of the point is
  // 0, which the selectors read as "ignore this axis".
  const double tolerance = std::max(1.0, (Settings().DefaultPointSize - 1) * UnitsPerPixel());
  const TPoint3D p = PixelToWorld(x, y);
  const TVertice point(p.x, p.y, p.z);
  if (mode == kEdge)
    scene->EdgeSelector->PickNear(point, false, false, tolerance);
  else
    scene->VertexSelector->PickNear(point, false, false, tolerance);
  RequestRedraw();
}

void TfrmFlatViewPort::leaveEvent(QEvent* event) {
  TfrmViewPort::leaveEvent(event);
  ClearHighlights();
  setWindowTitle(InactiveCaption());
  // Remembered so that a right-drag that wandered outside does not open the context menu on
  // release.
  FLeftView = true;
}

void TfrmFlatViewPort::wheelEvent(QWheelEvent* event) {
  event->accept();
  // Wheel zoom uses ZoomSpeed per notch, and ToggleMouse flips its direction.
  const int delta = event->angleDelta().y();
  if (delta == 0 || !HasUsableView()) return;
  int step = Settings().ZoomSpeed;
  if (Settings().ToggleMouse) step = -step;
  // A positive delta ("+") shows more detail: a smaller zoom value.
  ZoomView(delta > 0 ? step : -step);
  RenderNow();
}

void TfrmFlatViewPort::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Escape cancels the poly-line and is not forwarded.
  if (key == Qt::Key_Escape && FPolylineTool) {
    CancelPolyline();
    if (Context.State) Context.State->MouseButtonDown = false;
    return;
  }
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  if (arrow) {
    Nudge(key, event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
    return;
  }
  // Keys that are neither arrows nor forwarded are dropped; the base class never sees them.
  if (IsForwardedKey(*event) && Context.ForwardKey) Context.ForwardKey(event);
}

// Accepted and ignored: the menu is shown from mouseReleaseEvent, where a right-drag can be told
// from a click.
void TfrmFlatViewPort::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// --- Background picture ---------------------------------------------------------------------

void TfrmFlatViewPort::UpdateBackgroundActions() {
  // Load is offered only without a picture; Clear and Modify only with one.
  FBackgroundLoad->setEnabled(!HasBackground);
  FBackgroundClear->setEnabled(HasBackground);
  FBackgroundModify->setEnabled(HasBackground);
}

bool TfrmFlatViewPort::BackgroundSelected() const {
  return Background && Scene() && Scene()->SelectedPrimitives.Contains(Background.get());
}

// Keeps the background selected only in the background context.
void TfrmFlatViewPort::DropBackgroundSelection() {
  if (!BackgroundSelected()) return;
  if (Context.State && Context.State->EditContext == ecBackground) return;
  Scene()->SelectedPrimitives.Remove(Background.get());
}

void TfrmFlatViewPort::FreeBackground() {
  // Removed from the selection before the background is destroyed, because the selection stores
  // the raw pointer.
  if (BackgroundSelected()) Scene()->SelectedPrimitives.Remove(Background.get());
  FMovingBackground = false;
  HasBackground = false;
  Background.reset();
  // The texture is released in this view's context (it shares its objects).
  if (FBackgroundTexture && FBackgroundTexture->Uploaded && context()) makeCurrent();
  FBackgroundTexture.reset();
}

bool TfrmFlatViewPort::LoadBackground(const QString& fileName) {
  // Loads a picture, replacing any previous one. On any failure the partly built state is freed
  // and a warning shown. Returns whether a background is now loaded.
  FreeBackground();
  try {
    const std::filesystem::path path = fileName.toStdString();
    // The whole picture is decoded now, so a damaged file fails here and
    // not later while drawing.
    TTextureData image;
    TTextureLoader::LoadImage(path, image);
    if (image.Width <= 0 || image.Height <= 0) throw EBrixaError("The picture is empty");
    auto texture = TTexture::CreateFromFile(path, FTextureLoader.get());
    texture->Mipmaps = false;
    texture->WrapMode = TTexture::WrapClampToEdge;
    auto material = std::make_unique<TMaterial>("background");
    material->InsertTextureLayer(texture.get(), TTextureLayer::BlendReplace, -1);
    // The background primitive is built from the picture's pixel size for this view kind, and
    // draws the texture through its own material.
    Background = std::make_unique<TBackground>(std::move(material), image.Width, image.Height, ViewKind);
    FBackgroundTexture = std::move(texture);
    HasBackground = true;
  } catch (const std::exception& e) {
    FreeBackground();
    Warn(tr("Unable to load background image %1: %2").arg(fileName, QString::fromStdString(e.what())));
  }
  UpdateBackgroundActions();
  RequestRedraw();
  return HasBackground;
}

void TfrmFlatViewPort::LoadBackgroundFromDialog() {
  const QString dir = QString::fromStdString(Settings().PictureFilesDir);
  const QString filter = QStringLiteral("JPEG (*.jpg);;Bitmap (*.bmp)");
  // When OnOpenPicture is set it replaces the file dialog. An empty name means the user cancelled.
  const QString fileName = OnOpenPicture ? OnOpenPicture(dir, filter)
                                         : QFileDialog::getOpenFileName(this, tr("Background image"), dir, filter);
  if (!fileName.isEmpty()) LoadBackground(fileName);
}

void TfrmFlatViewPort::ClearBackground() {
  TScene* scene = Scene();
  // In the background context the selection holds the background, so it is cleared and the change
  // reported before the background is freed.
  if (scene && Context.State && Context.State->EditContext == ecBackground) {
    scene->SelectedPrimitives.Clear();
    if (scene->OnSelectionChange) scene->OnSelectionChange(scene);
  }
  FreeBackground();
  UpdateBackgroundActions();
  if (Context.SetMode) Context.SetMode(ecScene, kObject);
  RequestRedraw();
}

// Makes the background the only selection, switches to the background context with the move
// command, so a left drag in mousePressEvent moves the picture.
void TfrmFlatViewPort::ModifyBackground() {
  TScene* scene = Scene();
  if (!scene || !Background) return;
  scene->SelectedPrimitives.Clear();
  scene->SelectedPrimitives.Add(Background.get());
  if (scene->OnSelectionChange) scene->OnSelectionChange(scene);
  if (Context.SetMode) Context.SetMode(ecBackground, kObject);
  if (Context.SetAction) Context.SetAction(tcMove);
  RequestRedraw();
}

void TfrmFlatViewPort::MoveBackground(int x, int y) {
  // The picture follows the pointer in the view plane (restricted to the
  // chosen axis).
  const TPoint3D a = PixelToWorld(LastX, LastY), b = PixelToWorld(x, y);
  // Unlike the move tools, the delta is current minus previous, because the vertices are shifted
  // directly here without a tool.
  const TPoint3D delta = Restricted({b.x - a.x, b.y - a.y, b.z - a.z});
  if (delta.x == 0 && delta.y == 0 && delta.z == 0) return;
  for (TVertice* v : Background->Vertices) v->SetXYZ(v->X + delta.x, v->Y + delta.y, v->Z + delta.z);
  Background->Update(true);
}

void TfrmFlatViewPort::DrawBackground() {
  if (!HasBackground || !Background || !FBackgroundTexture) return;
  try {
    // A failing upload skips the picture for that frame, with no message.
    FBackgroundTexture->Upload();
  } catch (const std::exception&) {
    return;  // drawn without picture rather than failing every frame with a message
  }
  LoadModelViewMatrix(ModelViewMatrix());
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, FBackgroundTexture->GLName);
  // Replace mode draws the picture's own colours regardless of the current colour. Modulate is
  // restored afterwards for the rest of the frame.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glColor3f(1, 1, 1);
  for (TPolygon* polygon : Background->Polygons) {
    const TUVList* uvs = polygon->UVLayer(0);
    glBegin(GL_POLYGON);
    for (int i = 0; i < polygon->Vertices.Count(); ++i) {
      const TVertice* v = polygon->Vertices[i];
      // A texture coordinate is sent only when the polygon's first UV layer has one for that
      // vertex.
      if (uvs && i < uvs->Count()) glTexCoord2d((*uvs)[i]->U, (*uvs)[i]->V);
      glVertex3d(v->X, v->Y, v->Z);
    }
    glEnd();
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  // The identity model-view is restored for the grid, which is drawn directly in view-plane
  // coordinates.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// --- Drawing --------------------------------------------------------------------------------

void TfrmFlatViewPort::initializeGL() {
  TfrmViewPort::initializeGL();
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  // Clockwise winding is front-facing in these views.
  glFrontFace(GL_CW);
}

void TfrmFlatViewPort::resizeGL(int w, int h) {
  TfrmViewPort::resizeGL(w, h);
  UpdateProjection();
}

// Draws minor lines every GridSize, skipping those on multiples of the major spacing, then major
// lines every DefaultMajorGrid, then the two world axes. Either set is skipped when its spacing is
// under 4 pixels; for example, at 2 units per pixel a grid of 5 (2.5 px) is skipped while a major
// spacing of 100 (50 px) is drawn.
void TfrmFlatViewPort::DrawGrid(const TSettings& settings) {
  const double u = UnitsPerPixel();
  const double left = std::min(View.Left, View.Right), right = std::max(View.Left, View.Right);
  const double bottom = std::min(View.Bottom, View.Top), top = std::max(View.Bottom, View.Top);
  const int major = std::max(settings.DefaultMajorGrid, 1);
  auto lines = [&](double step, bool skipMajor) {
    if (step <= 0 || step / u < kMinGridPixels) return;
    glBegin(GL_LINES);
    // Starts at the first multiple of the step at or past the left edge. For example, left = -23
    // with step 10 starts at -20.
    for (double p = std::ceil(left / step) * step; p <= right; p += step) {
      // Only positions exactly on a multiple of the major spacing are skipped, so they are drawn
      // once in the major colour.
      if (skipMajor && std::fmod(std::fabs(p), major) == 0) continue;
      glVertex2d(p, bottom);
      glVertex2d(p, top);
    }
    for (double p = std::ceil(bottom / step) * step; p <= top; p += step) {
      if (skipMajor && std::fmod(std::fabs(p), major) == 0) continue;
      glVertex2d(left, p);
      glVertex2d(right, p);
    }
    glEnd();
  };
  glLineWidth(1);
  Color(settings.Colors[kMinorGrid]);
  lines(std::max(settings.GridSize, 1), true);
  Color(settings.Colors[kMajorGrid]);
  lines(major, false);
  // The world axes through the origin, in the colour of their axis.
  static constexpr float kAxisColors[3][3] = {{0.7f, 0.4f, 0.4f}, {0.4f, 0.7f, 0.4f}, {0.4f, 0.4f, 0.7f}};
  const float* hc = kAxisColors[HorizontalAxis()];
  const float* vc = kAxisColors[VerticalAxis()];
  glBegin(GL_LINES);
  glColor3fv(hc);
  glVertex2d(left, 0);
  glVertex2d(right, 0);
  glColor3fv(vc);
  glVertex2d(0, bottom);
  glVertex2d(0, top);
  glEnd();
}

// With distance shading, nearest and farthest are the extreme depths of the visible vertices
// towards the viewer. A vertex's colour value then moves towards the background's by up to 80% at
// the farthest depth. For example, nearest 10, farthest -10 and a vertex at 0 give t = 0.5, a 40%
// shift.
void TfrmFlatViewPort::DrawObjects(const TSettings& settings) {
  TScene* scene = Scene();
  const int mode = EditMode();
  const int d = DepthAxis();
  // Toward the viewer: larger is nearer (the side view looks along +x).
  const double depthSign = FlatKind() == TFlatViewKind::Side ? -1 : 1;
  const bool shading = Context.State && Context.State->DistanceShading;
  double nearest = 0, farthest = 0;
  if (shading) {
    bool first = true;
    for (TBasePrimitive* object : scene->Primitives) {
      if (!object->Visible) continue;
      for (TVertice* v : object->Vertices) {
        const double t = depthSign * Axis(v->Position(), d);
        nearest = first ? t : std::max(nearest, t);
        farthest = first ? t : std::min(farthest, t);
        first = false;
      }
    }
  }
  const TSettingsColor& back = settings.Colors[kBack];
  const double backValue = QColor::fromRgbF(back.R, back.G, back.B).valueF();
  auto vertexColor = [&](const TSettingsColor& c, const TVertice* v) {
    // Shading off, or all vertices at one depth, draws the plain colour. This avoids dividing by
    // zero in t.
    if (!shading || nearest <= farthest) {
      glColor3f(c.R, c.G, c.B);
      return;
    }
    const double t = (nearest - depthSign * Axis(v->Position(), d)) / (nearest - farthest);
    QColor color = QColor::fromRgbF(c.R, c.G, c.B);
    float hue, sat, val;
    color.getHsvF(&hue, &sat, &val);
    val = static_cast<float>(val + (backValue - val) * t * 0.8);
    // A hue below zero is set to 0 before writing the colour back.
    color.setHsvF(hue < 0 ? 0 : hue, sat, std::clamp(val, 0.0f, 1.0f));
    glColor3f(color.redF(), color.greenF(), color.blueF());
  };
  LoadModelViewMatrix(ModelViewMatrix());
  const int pathProjection = FlatKind() == TFlatViewKind::Top ? 1 : FlatKind() == TFlatViewKind::Front ? 0 : 2;
  for (TBasePrimitive* object : scene->Primitives) {
    if (!object->Visible) continue;
    // Colour priority: frozen first, then selected in object mode, then lights, otherwise the
    // object colour.
    const bool selected = scene->SelectedPrimitives.IndexOf(object) >= 0;
    int role = kObjectColor;
    if (object->Frozen)
      role = kFrozen;
    else if (selected && mode == kObject)
      role = kSelectedObject;
    else if (IsLight(object))
      role = kLightColor;
    const TSettingsColor& c = settings.Colors[role];
    // Paths are drawn by the path helpers under an identity model-view, restored by the pop. The
    // continue skips the element overlays for them.
    if (auto* path = dynamic_cast<TPath*>(object)) {
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glLoadIdentity();
      Color(c);
      DrawPathCurve(*path, static_cast<float>(std::max(UnitsPerPixel(), 0.5)), pathProjection);
      DrawPathPoints(*path, pathProjection);
      glPopMatrix();
      continue;
    }
    // Objects with edges draw each edge once in one batch; objects without edges fall back to
    // polygon outlines.
    if (object->Edges.Count() > 0) {
      // Each edge once, in one batch per object.
      glColor3f(c.R, c.G, c.B);
      glBegin(GL_LINES);
      for (TEdge* e : object->Edges) {
        if (shading) vertexColor(c, e->V1);
        glVertex3d(e->V1->X, e->V1->Y, e->V1->Z);
        if (shading) vertexColor(c, e->V2);
        glVertex3d(e->V2->X, e->V2->Y, e->V2->Z);
      }
      glEnd();
    } else {
      for (TPolygon* polygon : object->Polygons) {
        glBegin(GL_LINE_LOOP);
        for (TVertice* v : polygon->Vertices) {
          vertexColor(c, v);
          glVertex3d(v->X, v->Y, v->Z);
        }
        glEnd();
      }
    }
    // Element overlays of the edit modes.
    if ((mode == kPolygon || mode == kFace) && object->SelectedPolygons.Count() > 0) {
      // Selected polygons are drawn again on top, 2 pixels wide, in the polygon selection colour.
      glEnable(GL_POLYGON_OFFSET_LINE);
      glLineWidth(2);
      for (TPolygon* polygon : object->SelectedPolygons) {
        glBegin(GL_LINE_LOOP);
        for (TVertice* v : polygon->Vertices) {
          vertexColor(settings.Colors[kSelectedPolygon], v);
          glVertex3d(v->X, v->Y, v->Z);
        }
        glEnd();
      }
      glLineWidth(1);
      glDisable(GL_POLYGON_OFFSET_LINE);
    }
    if (mode == kEdge) {
      glLineWidth(2);
      glBegin(GL_LINES);
      for (TEdge* e : object->SelectedEdges) {
        vertexColor(settings.Colors[kEdgeSelected], e->V1);
        glVertex3d(e->V1->X, e->V1->Y, e->V1->Z);
        vertexColor(settings.Colors[kEdgeSelected], e->V2);
        glVertex3d(e->V2->X, e->V2->Y, e->V2->Z);
      }
      // Hovered edges share the batch of the selected edges, in the edge-edit colour and without
      // distance shading.
      for (TEdge* e : object->HighlightedEdges) {
        Color(settings.Colors[kEdgeEdit]);
        glVertex3d(e->V1->X, e->V1->Y, e->V1->Z);
        glVertex3d(e->V2->X, e->V2->Y, e->V2->Z);
      }
      glEnd();
      glLineWidth(1);
    }
    if (mode == kVertex) {
      glPointSize(static_cast<float>(std::max(settings.DefaultPointSize, 1)));
      glBegin(GL_POINTS);
      for (TVertice* v : object->Vertices) {
        // Selected and hovered vertices both use the selected colour.
        const bool on = object->SelectedVertices.IndexOf(v) >= 0 || object->HighlightedVertices.IndexOf(v) >= 0;
        vertexColor(settings.Colors[on ? kVertexSelected : kVertexEdit], v);
        glVertex3d(v->X, v->Y, v->Z);
      }
      glEnd();
      glPointSize(1);
    }
  }
}

// The creation rectangle and rubber band are drawn in view-plane world coordinates. Then the
// projection switches to pixels with y downwards for the axis indicator and the caption. The
// projection stays that way until the next Render loads the view's own again.
void TfrmFlatViewPort::DrawOverlays(const TSettings& settings) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const int h = HorizontalAxis(), v = VerticalAxis();
  auto loop = [&](const TPoint3D& a, const TPoint3D& b) {
    glBegin(GL_LINE_LOOP);
    glVertex2d(Axis(a, h), Axis(a, v));
    glVertex2d(Axis(b, h), Axis(a, v));
    glVertex2d(Axis(b, h), Axis(b, v));
    glVertex2d(Axis(a, h), Axis(b, v));
    glEnd();
  };
  if (CreationRectActive) {
    Color(settings.Colors[kObjectColor]);
    loop(CreationCorner1, CreationCorner2);
  }
  if (RubberBandActive) {
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0F0F);
    Color(settings.Colors[kSelectedObject]);
    loop(RubberCorner1, RubberCorner2);
    glDisable(GL_LINE_STIPPLE);
  }
  // The axis indicator and the caption, in pixels.
  const int w = width(), ht = height();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, ht, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  switch (FlatKind()) {
    case TFlatViewKind::Top:
      glColor3f(1, 0.1f, 0.1f);
      DrawArrow(10, ht - 37, 30, ht - 37, true, true);
      DrawText(35, ht - 35, "x");
      glColor3f(0.2f, 0.2f, 1);
      DrawArrow(10, ht - 37, 10, ht - 17, false, false);
      DrawText(7, ht - 7, "z");
      break;
    case TFlatViewKind::Front:
      glColor3f(1, 0.1f, 0.1f);
      DrawArrow(10, ht - 10, 30, ht - 10, true, true);
      DrawText(35, ht - 8, "x");
      glColor3f(0.5f, 1, 0.5f);
      DrawArrow(10, ht - 10, 10, ht - 30, false, true);
      DrawText(7, ht - 35, "y");
      break;
    case TFlatViewKind::Side:
      glColor3f(0.2f, 0.2f, 1);
      DrawArrow(10, ht - 10, 30, ht - 10, true, true);
      DrawText(35, ht - 8, "z");
      glColor3f(0.5f, 1, 0.5f);
      DrawArrow(10, ht - 10, 10, ht - 30, false, true);
      DrawText(7, ht - 35, "y");
      break;
  }
  // The caption inside the view, for layouts without window frames.
  glColor3f(0, 0, 0);
  // The caption sits one font height below the top-left corner, in black.
  DrawText(4, 4 + FontHeight, windowTitle().toStdString());
}

// The buffers are cleared before any early return, so a view without a scene or usable size shows
// the background colour. The depth test and lighting are off because everything is drawn in order:
// picture, grid, objects, skeletons, overlays.
void TfrmFlatViewPort::Render(bool swap) {
  TOGLForm::Render(swap);
  const TSettings& settings = Settings();
  const TSettingsColor back = settings.Colors[kBack];
  glClearColor(back.R, back.G, back.B, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  NeedsRedraw = false;
  CheckPolyline();
  UpdateProjection();
  if (!Scene() || !HasUsableView()) return;
  const qreal ratio = devicePixelRatioF();
  // Widget sizes are in logical pixels, and the GL viewport needs device pixels on scaled
  // displays.
  glViewport(0, 0, static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  LoadProjectionMatrix(ProjectionMatrix());
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Runs each frame, so outside the background context the picture does not stay selected.
  DropBackgroundSelection();
  DrawBackground();
  if (settings.Render.ToggleGrid) DrawGrid(settings);
  DrawObjects(settings);
  if (settings.Render.ToggleShowSkeletons && Scene()->Skeletons) {
    // The skeleton renderer is created on first use, and the states it may leave on are switched
    // off again before the overlays.
    if (!FSkeletonRenderer) FSkeletonRenderer = std::make_unique<TSceneRenderer>();
    FSkeletonRenderer->SetScene(Scene());
    TRenderFrame frame;
    frame.Scene = Scene();
    frame.Settings = &settings;
    frame.State = Context.State;
    frame.Width = width();
    frame.Height = height();
    LoadModelViewMatrix(ModelViewMatrix());
    FSkeletonRenderer->DrawSkeletons(frame);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
  }
  DrawOverlays(settings);
}

// --- The three views ------------------------------------------------------------------------

TfrmTop::TfrmTop(TEditorContext& context, QWidget* parent) : TfrmFlatViewPort(context, vkTop, parent) {}
// The three views differ only in the view kind passed to the shared constructor.
TfrmFront::TfrmFront(TEditorContext& context, QWidget* parent) : TfrmFlatViewPort(context, vkFront, parent) {}
TfrmSide::TfrmSide(TEditorContext& context, QWidget* parent) : TfrmFlatViewPort(context, vkSide, parent) {}

}  // namespace brixa
