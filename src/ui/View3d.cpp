/*
 * Implements the perspective viewport Tfrm3d: its free camera, projection, picking, move-gizmo
 * dragging, mouse and key input, and drawing. A left press chooses one of three paths: Alt picks
 * at once, Shift starts a rubber band or click pick, and a plain press creates the active
 * command's tool. Move events turn pointer motion into camera moves or, through FillDragParams and
 * RunDragStep, into one tool step per event. A release commits the band or a click pick, snaps
 * after a tool that changed something, and resets the flags through EndDrags or per button. Render
 * rebuilds the projection, applies the camera rotation and then the translation, keeps the
 * resulting model-view in ModelViewMatrix and hands a TRenderFrame to the scene renderer.
 * LastX/LastY, CurrentScreenPos, GizmoHandle, Params and CurrentTool are shared between the input
 * handlers and are updated at the end of each event.
 */
#include "ui/View3d.h"

#include <GL/gl.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "editing/EdgeSelector.h"
#include "editing/EditorState.h"
#include "editing/PolygonSelector.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Selector.h"
#include "editing/ToolExecuter.h"
#include "editing/ToolFactory.h"
#include "editing/VertexSelector.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "operations/FaceFunctions.h"
#include "render/CameraGL.h"

#ifndef GL_MAX_TEXTURE_UNITS_ARB
// Defined only when the GL header lacks it; it is the query name passed to glGetIntegerv in
// QueryTextureUnits.
#define GL_MAX_TEXTURE_UNITS_ARB 0x84E2
#endif

namespace brixa {

namespace {

// Edit-mode codes.
enum : int { kSkeleton = 0, kObject = 1, kFace = 2, kPolygon = 3, kEdge = 4, kVertex = 5 };

// Below this, a ray counts as parallel to a plane.
constexpr float kParallelEpsilon = 0.0001f;

// A right-button release after less travel than this (in both axes) is a click.
constexpr int kClickTravel = 2;

// Element (row r, column c) goes to index c*4+r, the column-major layout of the fixed-function
// matrix calls; for example m[0][3] lands at out[12].
void ToColumnMajor(const TMatrix4f& m, float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = m[r][c];
}

// Inverse of ToColumnMajor: in[c*4+r] goes back to m[r][c], so a round trip through both returns
// the same matrix.
TMatrix4f FromColumnMajor(const float in[16]) {
  TMatrix4f m{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m[r][c] = in[c * 4 + r];
  return m;
}

// Used for the ray-plane test and for the plane offset of the view-facing gizmo handle.
float Dot(const TVector3f& a, const TVector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Texture-unit count: the implementation's maximum when it offers version 1.3
// or the multitexture extension, otherwise 1.
int QueryTextureUnits() {
  // Either string may be null, so both are checked before they are parsed.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  bool multitexture = false;
  if (version) {
    int major = 0, minor = 0;
    // "2.1" gives major 2 and counts; "1.2" does not; "1" alone leaves minor at 0 and so does not
    // count either.
    if (std::sscanf(version, "%d.%d", &major, &minor) >= 1) multitexture = major > 1 || (major == 1 && minor >= 3);
  }
  if (!multitexture && extensions) {
    // Exact match of one blank-separated entry.
    const std::string list = std::string(" ") + extensions + " ";
    multitexture = list.find(" GL_ARB_multitexture ") != std::string::npos;
  }
  if (!multitexture) return 1;
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
  // A zero or negative answer falls back to 1, so the caller always gets at least one unit.
  return units > 0 ? units : 1;
}

// Qt key to the navigation key codes of the control options.
int NavigationCode(int key) {
  // Arrow keys map to fixed codes and letters A to Z keep their Qt value; every other key gives
  // -1. The result is compared with the control options' key codes in keyPressEvent.
  switch (key) {
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    default:
      return key >= Qt::Key_A && key <= Qt::Key_Z ? key : -1;
  }
}

// Keys the main window's shortcuts want while a view has the focus.
bool IsForwardedKey(const QKeyEvent& event) {
  // Digits 1 to 9, letters, Shift, Escape and Space are always forwarded; plus and minus only when
  // they come from the keypad.
  const int key = event.key();
  if (key >= Qt::Key_1 && key <= Qt::Key_9) return true;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return true;
  if (key == Qt::Key_Shift || key == Qt::Key_Escape || key == Qt::Key_Space) return true;
  return (event.modifiers() & Qt::KeypadModifier) && (key == Qt::Key_Plus || key == Qt::Key_Minus);
}

}  // namespace

// Returns the name's position in the list, 0 for "x" up to 6 for "view"; any other material name
// gives ghNone.
int GizmoHandleFromName(const std::string& name) {
  static constexpr const char* kNames[] = {"x", "y", "z", "xz", "zy", "xy", "view"};
  for (int i = 0; i < 7; ++i)
    if (name == kNames[i]) return i;
  return ghNone;
}

// The ray is o + t*e with e = Target - Origin, and the plane is dot(n, p) = d. Example: o =
// (0,10,0), target (0,9,0), n = (0,1,0), d = 0 gives f = -1, t = 10 and the point (0,0,0). A
// negative t still yields a point.
std::optional<TVector3f> RayPlaneIntersection(const TRay& ray, const TVector3f& n, float d) {
  const TVector3f o = ray.Origin;
  const TVector3f e{ray.Target.x - o.x, ray.Target.y - o.y, ray.Target.z - o.z};
  const float f = Dot(e, n);
  // Written as a negated test so a NaN f is rejected along with a near-parallel ray.
  if (!(std::fabs(f) >= kParallelEpsilon)) return std::nullopt;
  const float t = (d - Dot(o, n)) / f;
  return TVector3f{o.x + e.x * t, o.y + e.y * t, o.z + e.z * t};
}

// Factor 2*x/lastX - 1: with lastX 100, x = 100 gives 1 (no change), x = 150 gives 2 and x = 50
// gives 0. A lastX of 0 or less has no factor, which avoids the division by zero.
std::optional<float> PointerScaleFactor(int x, int lastX) {
  if (lastX <= 0) return std::nullopt;
  return 2.0f * (static_cast<float>(x) / static_cast<float>(lastX)) - 1.0f;
}

// --- Tfrm3d -------------------------------------------------------------------------------

Tfrm3d::Tfrm3d(TEditorContext& context, QWidget* parent)
    : TfrmViewPort(context, vkPerspective, parent), Camera(0, 256, 0) {
  Camera.Reset();
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  // The perspective view shows everything at once; these two have no use here.
  ActionFocusSelection()->setVisible(false);
  ActionZoomAll()->setVisible(false);
  // The renderer keeps its own scene pointer; SetScene changes it together with the base class's.
  FRenderer.SetScene(context.Scene);
  // Uploads happen inside a paint or after makeCurrent(): whatever context is
  // current shares its textures with every view.
  FTextureLoader.MakeCurrentFunction = [] { return QOpenGLContext::currentContext() != nullptr; };
  FRenderer.SetTextureContext(&FTextureLoader);
  // Computed now so the matrix exists for picking even before the first paint.
  UpdateProjection();
  SetRenderMode(rmTextured);
}

// makeCurrent is only called once a GL context exists, that is after initializeGL has run.
Tfrm3d::~Tfrm3d() {
  // Textures of the sky box belong to this view's share group.
  if (context()) makeCurrent();
}

// Both holders of the scene must change together, or the renderer would draw a scene that the
// input code no longer edits.
void Tfrm3d::SetScene(TScene* scene) {
  TfrmViewPort::SetScene(scene);
  FRenderer.SetScene(scene);
}

void Tfrm3d::UpdateProjection() {
  // Sizes are clamped to 1 so a zero-size widget still gets a finite aspect ratio.
  const int w = std::max(width(), 1);
  const int h = std::max(height(), 1);
  TCameraOptions options;
  // Without settings the default camera options are used.
  if (Context.Settings) options = Context.Settings->Camera;
  ProjectionMatrix = PerspectiveProjection(options, w, h);
}

// The arguments are ignored; UpdateProjection reads the widget's current size itself.
void Tfrm3d::ResizeView(int, int) { UpdateProjection(); }

void Tfrm3d::ResetCamera() {
  Camera.Reset();
  RequestRedraw();
}

// Zooming here is a camera move along its third axis, not a change of the field of view.
void Tfrm3d::ZoomView(double amount) {
  Camera.MoveRelative(0, 0, amount);
  RequestRedraw();
}

void Tfrm3d::SetRenderMode(int mode) {
  RenderMode = mode;
  // The caption is kept in FModeCaption so that Render can restore the title if it was changed
  // elsewhere.
  FModeCaption = QString::fromLatin1(RenderModeCaption(mode));
  setWindowTitle(FModeCaption);
  RequestRedraw();
}

void Tfrm3d::LoadSkybox() {
  // Loading uploads textures, so without settings or a context made current nothing is loaded and
  // no redraw is asked for.
  if (!Context.Settings || !MakeCurrent()) return;
  FRenderer.LoadSkybox(*Context.Settings);
  RequestRedraw();
}


// Viewport size is clamped to 1 like the projection; selectors and pickers use this bundle, so
// their screen math matches the last drawn frame.
TViewTransform Tfrm3d::ViewTransform() const {
  TViewTransform view;
  view.Viewport = {0, 0, std::max(width(), 1), std::max(height(), 1)};
  view.ModelView = CurrentModelView();
  view.Projection = ProjectionMatrix;
  return view;
}

// Unprojects the pixel through the same model-view, projection and viewport as the drawing, so a
// pick hits what is shown.
TRay Tfrm3d::PickRay(int x, int y) const {
  const TViewTransform view = ViewTransform();
  return brixa::PickRay(x, y, view.ModelView, view.Projection, view.Viewport);
}

std::optional<TPoint3D> Tfrm3d::GizmoPosition() const {
  TScene* scene = Scene();
  // No position without a scene or when UpdateGizmoPosition reports none for the current edit
  // mode.
  if (!scene || !UpdateGizmoPosition(*scene, EditMode())) return std::nullopt;
  return scene->Gizmo->GizmoPosition.Position();
}

// The gizmo is tested by moving the ray into the gizmo mesh's own space instead of moving the
// mesh; the handle is identified by the name of the material that was hit.
int Tfrm3d::PickGizmoHandle(int x, int y) const {
  TScene* scene = Scene();
  const std::optional<TPoint3D> g = GizmoPosition();
  if (!scene || !scene->Gizmo || !g) return ghNone;
  float modelView[16], projection[16];
  ToColumnMajor(CurrentModelView(), modelView);
  ToColumnMajor(ProjectionMatrix, projection);
  // A gizmo size of 100 is used when there are no settings.
  const int gizmoSize = Context.Settings ? Context.Settings->Render.GizmoSize : 100;
  const float s = GizmoScale(gizmoSize, modelView, projection, *g, std::max(height(), 1));
  // A zero, negative, NaN or infinite scale would make the division below meaningless, so no
  // handle is reported.
  if (!(s > 0) || !std::isfinite(s)) return ghNone;
  // Into gizmo space: the gizmo mesh is modelled around the origin at scale 1.
  TRay ray = PickRay(x, y);
  auto toGizmo = [&](const TVector3f& p) {
    return TVector3f{static_cast<float>((p.x - g->x) / s), static_cast<float>((p.y - g->y) / s),
                     static_cast<float>((p.z - g->z) / s)};
  };
  ray.Origin = toGizmo(ray.Origin);
  ray.Target = toGizmo(ray.Target);
  const TMaterial* material = scene->Gizmo->PickHandle(ray);
  return material ? GizmoHandleFromName(material->Name) : ghNone;
}

// Each handle drags on a plane through the gizmo centre: X and XY use z = g.z, Y and ZY use x =
// g.x, Z and XZ use y = g.y. The hits for the previous and the current pointer position are
// subtracted, then the components off the handle's axes are zeroed. Example: handle X, hits
// (1,2,5) and (4,3,5) give (3,0,0).
std::optional<TVector3f> Tfrm3d::GizmoDragDelta(int x, int y) const {
  const std::optional<TPoint3D> gp = GizmoPosition();
  if (!gp || GizmoHandle == ghNone) return std::nullopt;
  const TVector3f g{static_cast<float>(gp->x), static_cast<float>(gp->y), static_cast<float>(gp->z)};
  TVector3f n;
  float d = 0;
  switch (GizmoHandle) {
    case ghX:
    case ghXY:
      n = {0, 0, 1}, d = g.z;
      break;
    case ghY:
    case ghZY:
      n = {1, 0, 0}, d = g.x;
      break;
    case ghZ:
    case ghXZ:
      n = {0, 1, 0}, d = g.y;
      break;
    // The "view" handle: row 2 of projection times model-view over the first three columns is the
    // normal of planes of constant clip depth, so the drag plane faces the viewer.
    default: {
      // Facing the viewer: the depth row of the combined matrix.
      const TMatrix4f mv = CurrentModelView();
      const TMatrix4f& p = ProjectionMatrix;
      float row[3] = {0, 0, 0};
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) row[c] += p[2][k] * mv[k][c];
      const float len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
      if (!(len > 0)) return std::nullopt;
      n = {row[0] / len, row[1] / len, row[2] / len};
      // d makes that plane pass through the gizmo centre.
      d = Dot(n, g);
      break;
    }
  }
  // The previous event's pointer, not the press point, so each call yields only the step since the
  // last move.
  const std::optional<TVector3f> first = RayPlaneIntersection(PickRay(LastX, LastY), n, d);
  const std::optional<TVector3f> second = RayPlaneIntersection(PickRay(x, y), n, d);
  if (!first || !second) return std::nullopt;
  TVector3f delta{second->x - first->x, second->y - first->y, second->z - first->z};
  switch (GizmoHandle) {
    case ghX:
      delta.y = delta.z = 0;
      break;
    case ghY:
      delta.x = delta.z = 0;
      break;
    case ghZ:
      delta.x = delta.y = 0;
      break;
    case ghXZ:
      delta.y = 0;
      break;
    case ghZY:
      delta.x = 0;
      break;
    case ghXY:
      delta.z = 0;
      break;
    default:
      break;
  }
  // A non-finite delta, for example from a nearly parallel hit, is rejected rather than applied.
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y) || !std::isfinite(delta.z)) return std::nullopt;
  return delta;
}

// Keeps one component under an axis restriction: with arY, (3,4,5) becomes (0,4,0). Without an
// editing state or with arNone the delta passes unchanged.
TVector3f Tfrm3d::Restricted(const TVector3f& delta) const {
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

// Corners are stored as given, in any order; SelectInRectangle normalises them.
void Tfrm3d::SetRubberBand(int x1, int y1, int x2, int y2) {
  RubberBandActive = true;
  X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
}

void Tfrm3d::ClearRubberBand() {
  RubberBandActive = false;
  X1 = Y1 = X2 = Y2 = 0;
}

// Face and polygon modes share the polygon selector; the status hint is refreshed after every
// selection change.
void Tfrm3d::SelectInRectangle(bool clearFirst) {
  TScene* scene = Scene();
  if (!scene) return;
  const TScreenRect rect = TScreenRect{X1, Y1, X2, Y2}.Normalized();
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
      break;  // joints are picked in the skeleton views
  }
  if (Context.UpdateStatusHint) Context.UpdateStatusHint();
}

// Object mode picks whole primitives by ray; vertex mode picks on screen and needs the camera's
// eye position as well.
void Tfrm3d::PickAt(int x, int y, bool clearFirst) {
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
      const TVertice eye(Camera.Position.X, Camera.Position.Y, Camera.Position.Z);
      scene->VertexSelector->PickOnScreen(x, y, clearFirst, true, ViewTransform(), eye);
      break;
    }
    default:
      break;
  }
  if (Context.UpdateStatusHint) Context.UpdateStatusHint();
}

// Params is cleared first and again on failure, so a caller never runs a step with partial
// parameters. The result is true only when a branch succeeded and added at least one parameter.
bool Tfrm3d::FillDragParams(int x, int y, Qt::KeyboardModifiers modifiers) {
  Params.Clear();
  TScene* scene = Scene();
  if (!scene) return false;
  const TSettings& settings = Settings();
  const bool showGizmo = settings.Render.ToggleGizmo;
  const bool individual = Context.State && Context.State->IndividualScale;
  const int command = ActiveCommand();
  const int mode = EditMode();
  // Each vector is created on the heap and its unique_ptr is handed to Params.
  auto vector = [](float vx, float vy, float vz) { return std::make_unique<TVertice>(vx, vy, vz); };
  // The move tools subtract their vector, so the pointer's movement on the
  // drag plane goes in negated: the selection follows the pointer.
  auto gizmoMove = [&](std::string_view name) {
    // Without a visible gizmo or a grabbed handle there is no drag plane, so a move step does
    // nothing.
    if (!showGizmo || GizmoHandle == ghNone) return false;
    const std::optional<TVector3f> delta = GizmoDragDelta(x, y);
    if (!delta) return false;
    const TVector3f r = Restricted(*delta);
    Params.AddObject(vector(-r.x, -r.y, -r.z), name);
    return true;
  };
  auto uniformScale = [&](std::string_view name) {
    // The same pointer factor is used on all three axes.
    const std::optional<float> k = PointerScaleFactor(x, LastX);
    if (!k) return false;
    Params.AddObject(vector(*k, *k, *k), name);
    return true;
  };
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool alt = modifiers & Qt::AltModifier;
  // The fixed rotation step used while Ctrl is held.
  const float inc = settings.DefaultCTRLIncrements;
  bool ok = false;
  switch (mode) {
    case kObject:
      if (command == tcMove)
        ok = gizmoMove("deltaVector");
      else if (command == tcScale) {
        ok = uniformScale("deltaVector");
        if (ok) Params.AddBoolean(individual, "useLocalPivotPoint");
      } else if (command == tcRotate) {
        const int restriction = Context.State ? Context.State->AxisRestriction : arNone;
        // Without Ctrl the angle is the pointer's horizontal travel in pixels; with Ctrl it is inc
        // with a sign. Example: moving right by 5 gives a = -inc and b = inc.
        const float a = ctrl ? (LastX - x < 0 ? -inc : inc) : static_cast<float>(LastX - x);
        const float b = ctrl ? (x - LastX < 0 ? -inc : inc) : static_cast<float>(x - LastX);
        // No modifier rotates about y, Shift about z and Alt about x, each only if the axis
        // restriction is that axis or none. With both Shift and Alt, z is tried before x.
        if (!shift && !alt && (restriction == arY || restriction == arNone)) {
          Params.AddObject(vector(0, a, 0), "deltaVector");
          ok = true;
        } else if (shift && (restriction == arZ || restriction == arNone)) {
          Params.AddObject(vector(0, 0, a), "deltaVector");
          ok = true;
        } else if (alt && (restriction == arX || restriction == arNone)) {
          Params.AddObject(vector(b, 0, 0), "deltaVector");
          ok = true;
        }
        if (ok) Params.AddBoolean(individual, "useLocalPivotPoint");
      }
      break;
    case kFace:
      // Face-mode drags are filled by AddFaceDragParams.
      ok = AddFaceDragParams(command, x, y);
      break;
    case kPolygon:
      if (command == tcMove) {
        ok = gizmoMove("deltaVector");
        // Moves along the dragged vector rather than along the polygon normals.
        if (ok) Params.AddBoolean(false, "moveByNormal");
      } else if (command == tcScale) {
        ok = uniformScale("deltaVector");
      } else if (command == tcExtrude) {
        // The amount is previous x minus current x, so moving left gives a positive amount; the
        // step always runs.
        AddExtrudeDragParams(LastX - x);
        ok = true;
      } else if (command == tcInset) {
        // The insetter scales every polygon about its own corners already.
        if (PointerScaleFactor(x, LastX)) {
          // Inset runs only when a scale factor exists; one call at 100 percent, with the pointer
          // factor as the delta.
          Params.AddInteger(1, "recursiveCalls");
          Params.AddInteger(100, "scalePercentage");
          ok = uniformScale("deltaVector");
        }
      }
      break;
    case kEdge:
      if (command == tcMove)
        ok = gizmoMove("deltaVector");
      else if (command == tcScale)
        ok = uniformScale("deltaVector");
      else if (command == tcBevel) {
        AddBevelDragParams(x - LastX);
        ok = true;
      }
      break;
    case kVertex:
      if (command == tcMove)
        ok = gizmoMove("moveVector");
      else if (command == tcScale)
        ok = uniformScale("deltaVector");
      else if (command == tcBevel) {
        AddBevelDragParams(x - LastX);
        ok = true;
      } else if (command == tcMagnet) {
        // The magnet follows the gizmo like a move and adds the default magnet type and range from
        // the settings.
        if (showGizmo && GizmoHandle != ghNone) {
          ok = gizmoMove("delta");
          if (ok) {
            Params.AddInteger(settings.DefaultMagnetType, "magnetType");
            Params.AddInteger(settings.DefaultMagnetRange, "magnetRange");
          }
        }
      } else if (command == tcInsert) {
        // The ray goes through the current pointer position.
        Params.AddRay(PickRay(x, y), "ray");
        Params.AddBoolean(settings.DefaultAutoConnectVertices, "autoConnect");
        ok = true;
      }
      break;
    default:
      break;
  }
  if (!ok) Params.Clear();
  return ok && Params.Count() > 0;
}

// Uses the same pickers as PickAt but with both flags false; object and skeleton modes return
// without asking for a redraw.
void Tfrm3d::Highlight(int x, int y) {
  TScene* scene = Scene();
  if (!scene) return;
  switch (EditMode()) {
    case kFace:
    case kPolygon:
      scene->PolygonSelector->PickByRay(PickRay(x, y), false, false);
      break;
    case kEdge:
      scene->EdgeSelector->PickByRay(PickRay(x, y), false, false);
      break;
    case kVertex: {
      const TVertice eye(Camera.Position.X, Camera.Position.Y, Camera.Position.Z);
      scene->VertexSelector->PickOnScreen(x, y, false, false, ViewTransform(), eye);
      break;
    }
    default:
      return;
  }
  RequestRedraw();
}

// Clears every button and drag flag, the grabbed handle, and the editing state's MouseButtonDown
// that mousePressEvent sets.
void Tfrm3d::EndDrags() {
  LeftDown = RightDown = MiddleDown = false;
  ToolRunning = false;
  Picking = false;
  FAltPick = false;
  GizmoHandle = ghNone;
  if (Context.State) Context.State->MouseButtonDown = false;
}

// repaint() paints immediately instead of scheduling a paint, so camera drags show every step.
void Tfrm3d::RenderNow() {
  NeedsRedraw = true;
  repaint();
}

// --- Input ----------------------------------------------------------------------------------

void Tfrm3d::mousePressEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  TScene* scene = Scene();
  // Activation and the context's paint callback run before the press is handled.
  Activate();
  if (Context.Paint) Context.Paint();
  // Both positions start at the press point, so the first move's delta is measured from here.
  DownScreenPos = CurrentScreenPos = event->globalPosition().toPoint();
  ClearRubberBand();
  // A new press clears the left-view mark, so a later right click may open the menu again.
  FLeftView = false;
  if (Context.State) Context.State->MouseButtonDown = true;

  switch (event->button()) {
    case Qt::RightButton:
      RightDown = true;
      // The cursor stays hidden during any drag; release and leave restore the cross.
      setCursor(Qt::BlankCursor);
      break;
    case Qt::MiddleButton:
      MiddleDown = true;
      setCursor(Qt::BlankCursor);
      break;
    case Qt::LeftButton: {
      LeftDown = true;
      setCursor(Qt::BlankCursor);
      // While an orthographic view's background picture is edited it is the
      // selection; it belongs to that view, and no tool here may touch it.
      if (!scene || (Context.State && Context.State->EditContext == ecBackground)) break;
      const int mode = EditMode();
      const int command = ActiveCommand();
      // Without settings the gizmo counts as shown.
      const bool showGizmo = !Context.Settings || Context.Settings->Render.ToggleGizmo;
      // The Alt pick is complete at press; Ctrl keeps the existing selection because it passes
      // false for clearing.
      if (modifiers & Qt::AltModifier) {
        Picking = true;
        FAltPick = true;
        // Joints are picked in skeleton mode once skeleton picking exists;
        // every other mode picks whole objects here.
        if (mode != kSkeleton) scene->PrimitiveSelector->PickByRay(PickRay(x, y), !(modifiers & Qt::ControlModifier));
        if (Context.UpdateStatusHint) Context.UpdateStatusHint();
      } else if (modifiers & Qt::ShiftModifier) {
        Picking = true;
        // Only the start is stored; mouseMoveEvent shows a band once the pointer has moved 2
        // pixels.
        RubberStart = QPoint(x, y);
      } else {
        // The selected elements of the mode are gathered before the tool is created, so the tool
        // works on the current selection.
        ToolRunning = true;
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
        CurrentTool = scene->ToolFactory->CreateCommandTool(command, mode);
        // The eyedropper takes the material of the face under the pointer at once.
        if (command == tcEyeDrop) {
          TMaterial* material = TFaceEyeDropFunction::Execute(scene->Primitives, PickRay(x, y));
          if (material && Context.SetMaterial) Context.SetMaterial(material);
        }
        // Gizmo-driven moves run only when the press hits a handle; otherwise ToolRunning is false
        // and the first move calls FinishDrag.
        if ((mode == kObject || mode == kPolygon || mode == kEdge) && command == tcMove && showGizmo) {
          GizmoHandle = PickGizmoHandle(x, y);
          ToolRunning = GizmoHandle != ghNone;
        } else if (mode == kVertex) {
          if ((command == tcMove || command == tcMagnet) && showGizmo) {
            GizmoHandle = PickGizmoHandle(x, y);
            ToolRunning = GizmoHandle != ghNone;
          } else if (command == tcInsert && CurrentTool) {
            TParamList params;
            params.AddRay(PickRay(x, y), "ray");
            params.AddBoolean(!Context.Settings || Context.Settings->DefaultAutoConnectVertices, "autoConnect");
            try {
              scene->ToolExecuter->ExecuteTool(std::move(CurrentTool), params);
            } catch (const std::exception& e) {
              Warn(QString::fromStdString(e.what()));
            }
            // Reset so later move events find no tool to drag.
            CurrentTool.reset();
            ToolRunning = false;
            RequestRedraw();
          }
        }
      }
      break;
    }
    default:
      break;
  }
  // The press point becomes the origin of the first drag step and of the click-travel count.
  DragTravel = QPoint(0, 0);
  LastX = x;
  LastY = y;
}

void Tfrm3d::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  TScene* scene = Scene();
  const bool anyDown = LeftDown || RightDown || MiddleDown;
  // The cursor hint only changes while no button is held.
  if (!anyDown) setCursor(ActiveCommand() == tcEyeDrop ? Qt::PointingHandCursor : Qt::CrossCursor);
  const QPoint current = event->globalPosition().toPoint();
  // The delta is taken from global positions, as a difference to the previous event.
  const int dx = current.x() - CurrentScreenPos.x();
  const int dy = current.y() - CurrentScreenPos.y();
  // ToggleMouse flips the direction of both dolly drags.
  const bool invert = Context.Settings && Context.Settings->ToggleMouse;

  // The band appears only after at least 2 pixels in either axis from its start.
  if (LeftDown && Picking && (modifiers & Qt::ShiftModifier) &&
      (std::abs(x - RubberStart.x()) >= 2 || std::abs(y - RubberStart.y()) >= 2)) {
    SetRubberBand(RubberStart.x(), RubberStart.y(), x, y);
    RequestRedraw();
  }
  // Right drag: Shift dollies, Ctrl+Alt orbits (about the first selected primitive's centre in x
  // and z when there is one), Ctrl pans, and no modifier rotates.
  if (RightDown) {
    if (modifiers & Qt::ShiftModifier) {
      Camera.MoveRelative(0, 0, invert ? dy : -dy);
    } else if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier)) {
      bool useCentre = false;
      float cx = 0, cz = 0;
      if (scene && scene->SelectedPrimitives.Count() > 0) {
        const TVertice* c = scene->SelectedPrimitives[0]->GetCenter();
        useCentre = true;
        cx = static_cast<float>(c->X);
        cz = static_cast<float>(c->Z);
      }
      Camera.Orbit(useCentre, static_cast<float>(dx), cx, cz);
    } else if (modifiers & Qt::ControlModifier) {
      Camera.MoveRelative(-dx, 0, 0);
      Camera.MoveRelative(0, dy, 0);
    } else {
      Camera.Rotate(dy, dx, 0);
    }
    RenderNow();
  }
  if (MiddleDown) {
    // The middle drag uses the opposite sign to a right Shift drag: moving down 10 pixels without
    // inversion gives -10 there and +10 here.
    Camera.MoveRelative(0, 0, invert ? -dy : dy);
    RenderNow();
  }
  // A running tool takes one step per move event and stops running when a step fails; a tool that
  // is not running is finished on the first move.
  if (LeftDown && CurrentTool) {
    if (ToolRunning) {
      if (FillDragParams(x, y, modifiers)) {
        if (!RunDragStep()) ToolRunning = false;
        RenderNow();
      }
      // Cleared after every step so that no parameters outlive it.
      Params.Clear();
    } else {
      FinishDrag();
    }
  }
  // Hover highlighting happens only with no button held and no tool running.
  if (!anyDown && !ToolRunning) Highlight(x, y);

  NeedsRedraw = true;
  // Absolute values are summed, so moving back and forth still counts as travel against
  // kClickTravel.
  DragTravel += QPoint(std::abs(dx), std::abs(dy));
  // Updated last, so the next event's delta and drag step start from this position.
  CurrentScreenPos = current;
  LastX = x;
  LastY = y;
}

void Tfrm3d::mouseReleaseEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  setCursor(Qt::CrossCursor);
  Params.Clear();
  // Any running drag is finished first; its result tells whether the tool changed something.
  const bool toolRan = FinishDrag();

  if (event->button() == Qt::LeftButton) {
    // The band selects only when it is more than 1 pixel wide or high; its corners are normalised
    // first, and Ctrl adds to the selection.
    if (Picking && RubberBandActive && LeftDown) {
      if (std::abs(X2 - X1) > 1 || std::abs(Y2 - Y1) > 1) {
        const TScreenRect n = TScreenRect{X1, Y1, X2, Y2}.Normalized();
        X1 = n.Left, Y1 = n.Top, X2 = n.Right, Y2 = n.Bottom;
        SelectInRectangle(!ctrl);
      }
      ClearRubberBand();
    } else if (Picking && !FAltPick) {
      // A Shift click without a band; an Alt pick was complete at pointer-down
      // (picking again here would undo a Ctrl toggle or pick an element
      // instead of the object).
      PickAt(x, y, !ctrl);
    } else if (!Picking && !toolRan && ActiveCommand() == tcMove && EditMode() != kSkeleton &&
               !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
               DragTravel.x() < kClickTravel && DragTravel.y() < kClickTravel && Scene()) {
      // Window managers take Alt with the left button for moving windows, so
      // Alt+click may never arrive: with the Move command a plain click that
      // moved nothing picks the object under the pointer as Alt+click does.
      Scene()->PrimitiveSelector->PickByRay(PickRay(x, y), true);
      if (Context.UpdateStatusHint) Context.UpdateStatusHint();
    }
    // Snapping lands what the drag moved on the grid: once per release, and
    // only when the drag changed something.
    if (ToolRunning && toolRan) {
      // After a vertex bevel the polygons are gathered again before snapping.
      if (EditMode() == kVertex && ActiveCommand() == tcBevel && Scene()) Scene()->GatherSelectedPolygons();
      SnapAfterDrag();
    }
  } else if (event->button() == Qt::RightButton) {
    // The menu opens only for a right drag that did not leave the view and travelled under 2
    // pixels in both axes: travel (1,1) opens it, (2,0) does not.
    if (RightDown && !FLeftView && DragTravel.x() < kClickTravel && DragTravel.y() < kClickTravel)
      ShowContextMenu(event->globalPosition().toPoint());
  }

  // With no button left everything is reset; otherwise only the released button's flags, so a drag
  // with another held button goes on.
  if (event->buttons() == Qt::NoButton)
    EndDrags();
  else if (event->button() == Qt::RightButton)
    RightDown = false;
  else if (event->button() == Qt::MiddleButton)
    MiddleDown = false;
  else if (event->button() == Qt::LeftButton) {
    LeftDown = false;
    ToolRunning = false;
    Picking = false;
    FAltPick = false;
  }
  // Hover marks are dropped on every release.
  ClearHighlights();
  RequestRedraw();
}

// Leaving ends any drag, band and highlight, and marks the view as left.
void Tfrm3d::leaveEvent(QEvent* event) {
  TfrmViewPort::leaveEvent(event);
  setCursor(Qt::CrossCursor);
  Params.Clear();
  FinishDrag();
  EndDrags();
  ClearRubberBand();
  ClearHighlights();
  FLeftView = true;
  RequestRedraw();
}

void Tfrm3d::wheelEvent(QWheelEvent* event) {
  const TSettings& settings = Settings();
  // The step is 1 with Shift, otherwise ZoomSpeed; ToggleMouse and a downward turn each flip its
  // sign. Example: ZoomSpeed 10, wheel down, no inversion gives -10. A zero delta moves like a
  // positive one.
  int step = (event->modifiers() & Qt::ShiftModifier) ? 1 : settings.ZoomSpeed;
  if (settings.ToggleMouse) step = -step;
  if (event->angleDelta().y() < 0) step = -step;
  Camera.MoveRelative(0, 0, step);
  event->accept();
  RenderNow();
}

void Tfrm3d::keyPressEvent(QKeyEvent* event) {
  // Forwarded keys still drive the camera below.
  if (IsForwardedKey(*event) && Context.ForwardKey) Context.ForwardKey(event);
  const TSettings& settings = Settings();
  const TControlOptions& control = settings.Control;
  // With WSAD navigation and Shift held the keys do not move the camera.
  if (!(control.UseWSAD && (event->modifiers() & Qt::ShiftModifier))) {
    const int code = NavigationCode(event->key());
    // Every navigation key moves the camera by ZoomSpeed along one axis.
    const double s = settings.ZoomSpeed;
    if (code == control.LeftKey())
      Camera.MoveRelative(s, 0, 0);
    else if (code == control.RightKey())
      Camera.MoveRelative(-s, 0, 0);
    else if (code == control.ForwardKey())
      Camera.MoveRelative(0, 0, s);
    else if (code == control.BackKey())
      Camera.MoveRelative(0, 0, -s);
  }
  RequestRedraw();
}

void Tfrm3d::contextMenuEvent(QContextMenuEvent* event) {
  // The view opens its menu itself at a right-click without travel.
  event->accept();
}

// --- Drawing -------------------------------------------------------------------------------

void Tfrm3d::initializeGL() {
  TfrmViewPort::initializeGL();
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_CULL_FACE);
  QOpenGLContext* ctx = context();
  // Entry points are looked up by name in this context and handed to the renderer through every
  // frame.
  FMultitexture.ActiveTexture = reinterpret_cast<void (*)(unsigned)>(ctx->getProcAddress("glActiveTextureARB"));
  FMultitexture.ClientActiveTexture =
      reinterpret_cast<void (*)(unsigned)>(ctx->getProcAddress("glClientActiveTextureARB"));
  FMultitexture.MultiTexCoord2f =
      reinterpret_cast<void (*)(unsigned, float, float)>(ctx->getProcAddress("glMultiTexCoord2fARB"));
  // The skybox is loaded here because its textures need a current context.
  if (Context.Settings) FRenderer.LoadSkybox(*Context.Settings);
}

void Tfrm3d::resizeGL(int w, int h) {
  TfrmViewPort::resizeGL(w, h);
  UpdateProjection();
}

void Tfrm3d::Render(bool swap) {
  TOGLForm::Render(swap);
  TScene* scene = Scene();
  const TSettings& settings = Settings();
  // A negative count means not yet queried; the query needs a current context, so it runs once on
  // the first paint.
  if (TextureUnits < 0) TextureUnits = QueryTextureUnits();

  // Clockwise front faces, which decides what face culling removes.
  glFrontFace(GL_CW);
  // The first colour of the settings is the background.
  const TSettingsColor back = settings.Colors[0];
  // Opaque: Qt composes the view's framebuffer into the window (and into
  // grabs) as an image, where a clear alpha of 0 would show through.
  glClearColor(back.R, back.G, back.B, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Without a scene the view is only cleared.
  if (!scene) {
    NeedsRedraw = false;
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // The viewport is in device pixels: a 400x300 widget at ratio 2 gets 800x600.
  glViewport(0, 0, static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
  // Rebuilt every frame, so changed camera settings take effect at the next paint.
  UpdateProjection();
  glMatrixMode(GL_PROJECTION);
  LoadProjectionMatrix(ProjectionMatrix);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (settings.Render.ToggleCulling)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  // Rotation only, X then Y then Z; the skybox is drawn with this matrix, before the translation,
  // so it stays around the camera.
  glRotatef(static_cast<float>(Camera.Rotation.X), 1, 0, 0);
  glRotatef(static_cast<float>(Camera.Rotation.Y), 0, 1, 0);
  glRotatef(static_cast<float>(Camera.Rotation.Z), 0, 0, 1);

  TRenderFrame frame;
  frame.Scene = scene;
  frame.Settings = &settings;
  frame.State = Context.State;
  frame.RenderMode = RenderMode;
  frame.CameraPosition = Camera.Position.Position();
  ToColumnMajor(ProjectionMatrix, frame.Projection);
  frame.Width = std::max(width(), 1);
  frame.Height = std::max(height(), 1);
  frame.TextureUnits = TextureUnits;
  frame.Multitexture = FMultitexture;
  frame.RubberBand = RubberBandActive;
  frame.RubberX1 = X1, frame.RubberY1 = Y1, frame.RubberX2 = X2, frame.RubberY2 = Y2;
  frame.NearPlane = settings.Camera.NearClippingPlane;
  frame.FarPlane = settings.Camera.FarClippingPlane;
  frame.FieldOfView = settings.Camera.FOV;
  glGetFloatv(GL_MODELVIEW_MATRIX, frame.ModelView);
  if (settings.ToggleShowSkybox) FRenderer.DrawSkybox(frame);

  // The translation by the negated camera position completes the model-view.
  glTranslatef(static_cast<float>(-Camera.Position.X), static_cast<float>(-Camera.Position.Y),
               static_cast<float>(-Camera.Position.Z));
  glGetFloatv(GL_MODELVIEW_MATRIX, frame.ModelView);
  // Stored as a matrix for picking and gizmo code between frames.
  ModelViewMatrix = FromColumnMajor(frame.ModelView);
  FRenderer.DrawScene(frame);

  // Restores the render-mode caption if the title was changed.
  if (windowTitle() != FModeCaption) setWindowTitle(FModeCaption);
  NeedsRedraw = false;
}

}  // namespace brixa
