// The perspective view driven with real input events: camera navigation,
// picking and rubber bands, gizmo drags through the tool executer (one undo
// step per drag), the skipped degenerate drag steps, and the pictures it draws.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <optional>

#include "editing/EditorState.h"
#include "editing/PolygonSelector.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Settings.h"
#include "editing/ToolFactory.h"
#include "editing/UndoRedoManager.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/Textures.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "render/TextureUpload.h"
#include "ui/EditorContext.h"
#include "ui/GLDefaults.h"
#include "ui/OGLForm.h"
#include "ui/View3d.h"

using namespace brixa;

namespace {

// The view is sized to 320 by 240 pixels, and kCentre is its middle pixel (160, 120). The
// fixture's cube sits straight ahead of the camera, so tests expect a pick at kCentre to hit the
// cube and a pick at a corner such as (5, 5) to miss it.
constexpr int kWidth = 320, kHeight = 240;
const QPoint kCentre(kWidth / 2, kHeight / 2);

// A view of a 128-unit cube centred at (0, 512, 0), straight ahead of the
// reset camera (eye (0, 512, 512) looking down -z).
struct TViewFixture {
  // Scene is declared before View. Members are destroyed in reverse order, so the view is
  // destroyed before the context, settings, state and scene it was built from.
  TScene Scene;
  TEditorState State;
  TSettings Settings;
  TEditorContext Context;
  std::unique_ptr<Tfrm3d> View;
  // Warnings records each text passed to OnWarning, and MenuOpened counts OnContextMenu calls, so
  // tests can check these callbacks without any real menu or message box.
  QStringList Warnings;
  int MenuOpened = 0;

  // Builds a complete view around a one-cube scene and blocks until the window is exposed. Every
  // test after this can then pick, drag and grab pictures at once.
  TViewFixture() {
    Scene.LoadGizmo();
    // The corners (-64, 448, -64) and (64, 576, 64) give a cube 128 units on each side, centred at
    // (0, 512, 0). Cube() reads Primitives[0], so this must be the first primitive added to the
    // scene.
    Scene.Primitives.AddPrimitive(new TCube(0, nullptr, 1, 1, 1, TVertice(-64, 448, -64), TVertice(64, 576, 64)), true,
                                  true);
    // Snapping and the grid start off. Tests that need snapping turn it on themselves.
    Settings.ToggleSnap = false;
    Settings.Render.ToggleGrid = false;
    // The context must point at the scene, state and settings before the view is constructed from
    // it.
    Context.Scene = &Scene;
    Context.State = &State;
    Context.Settings = &Settings;
    View = std::make_unique<Tfrm3d>(Context);
    // Both callbacks capture this, so the fixture must stay where it was constructed for as long
    // as the view can call them.
    View->OnContextMenu = [this](const QPoint&) { ++MenuOpened; };
    View->OnWarning = [this](const QString& text) { Warnings << text; };
    // The size is set before show so that the first exposed frame is already 320 by 240. CubeRect,
    // HandlePixel and the pixel checks all assume that size.
    View->resize(kWidth, kHeight);
    View->show();
    QVERIFY(QTest::qWaitForWindowExposed(View.get()));
  }

  // Always Primitives[0], the cube added in the constructor.
  TBasePrimitive* Cube() const { return Scene.Primitives[0]; }
  // Update() runs before Min and Max are read, so the centre reflects the latest vertex moves made
  // by drags, undo and redo. Before any edit it returns ((-64 + 64) / 2, (448 + 576) / 2, (-64 +
  // 64) / 2) = (0, 512, 0).
  TPoint3D Centre() const {
    TBasePrimitive* cube = Cube();
    cube->BoundingBox.Update();
    const TVertice& a = cube->BoundingBox.Min;
    const TVertice& b = cube->BoundingBox.Max;
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
  }
  // Refreshes the bounding box first, for the same reason as Centre. Before any scaling the result
  // is 128.
  double SizeX() const {
    Cube()->BoundingBox.Update();
    return Cube()->SizeX();
  }
  int UndoCount() const { return Scene.UndoRedoManager->UndoCount(); }
  // Clears every selection through the selector, then selects only the cube as an object. Polygon,
  // edge and vertex selections are left to the caller.
  void SelectCube() {
    Scene.PrimitiveSelector->DeselectAll();
    Scene.SelectedPrimitives.Add(Cube());
  }

  // Button is the button whose state changed and buttons is the set held after the event, as in
  // Qt's own events. sendEvent delivers the event at once, so state can be checked on the next
  // line.
  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(pos), QPointF(View->mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(View.get(), &event);
  }
  // Press at the first point, a move to every further point, release at the last.
  void Drag(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, std::initializer_list<QPoint> points) {
    const QPoint* p = points.begin();
    Mouse(QEvent::MouseButtonPress, *p, button, button, modifiers);
    // Moves report NoButton as the changed button while the dragged button stays held, matching
    // what Qt sends during a real drag.
    for (++p; p != points.end(); ++p) Mouse(QEvent::MouseMove, *p, Qt::NoButton, button, modifiers);
    // The release happens at the last point, so the view sees no jump between the final move and
    // the release.
    Mouse(QEvent::MouseButtonRelease, *(points.end() - 1), button, Qt::NoButton, modifiers);
  }
  // Sends a vertical angle delta at the view centre with no pixel delta. A delta of 120 is one
  // standard wheel notch.
  void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(QPointF(kCentre), QPointF(View->mapToGlobal(kCentre)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(View.get(), &event);
  }
  // A client pixel over the given gizmo handle (scanning every other pixel).
  std::optional<QPoint> HandlePixel(int handle) const {
    // Preferably a pixel of the handle whose neighbours are the handle too,
    // so small differences between picking and drawing do not matter.
    auto is = [&](int x, int y) { return View->PickGizmoHandle(x, y) == handle; };
    std::optional<QPoint> any;
    for (int y = 1; y < kHeight - 1; ++y)
      for (int x = 1; x < kWidth - 1; ++x)
        if (is(x, y)) {
          if (is(x + 1, y) && is(x - 1, y) && is(x, y + 1) && is(x, y - 1)) return QPoint(x, y);
          if (!any) any = QPoint(x, y);
        }
    return any;
  }
};

// Converts the 0 to 1 setting colour to 0 to 255 and allows 3 levels of difference per channel.
// For example, a red of 0.2 becomes 51 and accepts 48 to 54.
bool IsBackground(QRgb p, const TSettingsColor& back) {
  return std::abs(qRed(p) - qRound(back.R * 255)) <= 3 && std::abs(qGreen(p) - qRound(back.G * 255)) <= 3 &&
         std::abs(qBlue(p) - qRound(back.B * 255)) <= 3;
}

// Both edges of the area are inclusive, through top()/bottom() and left()/right(). Callers pass
// areas that lie inside the image.
int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (test(image.pixel(x, y))) ++n;
  return n;
}

// Where the cube lands on screen (grown by a few pixels).
QRect CubeRect(const TViewFixture& f) {
  const TViewTransform view = f.View->ViewTransform();
  QRect rect;
  for (TVertice* v : f.Cube()->Vertices) {
    const TPoint2D p = v->ProjectToScreen(view.ModelView, view.Projection, view.Viewport);
    // Projected coordinates are truncated to whole pixels, and the 3-pixel margin covers the
    // difference.
    rect |= QRect(QPoint(int(p.x), int(p.y)), QSize(1, 1));
  }
  return rect.adjusted(-3, -3, 3, 3).intersected(QRect(0, 0, kWidth, kHeight));
}

// Draws two labels and an arrow in window pixels (origin bottom left).
class TLabelForm : public TOGLForm {
 public:
  // The base Render runs first, then the frame is cleared and redrawn. The orthographic projection
  // maps one unit to one window pixel with y growing upward, so the test flips rows with h - 1 - y
  // when it reads the grabbed image.
  void Render(bool swap) override {
    TOGLForm::Render(swap);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    DrawText(10, 10, "HI");
    // An empty string at window y 40; the test checks that nothing appears around that row.
    DrawText(10, 40, "");
    glColor3f(1, 0, 0);
    // A horizontal arrow at window y 50 from x 100 to x 150. The test looks for its line near x
    // 120 and its head near x 150.
    DrawArrow(100, 50, 150, 50, true, true);
  }
};

}  // namespace

// QTest runs each private slot in declaration order. Nearly every slot builds its own fixture, so
// the tests share no view or scene state.
class View3dTest : public QObject {
  Q_OBJECT

 private slots:
  void WheelAndDragsMoveTheCamera();
  void RightClickWithoutTravelOpensTheMenu();
  void MenuItemsSendTheirRequests();
  void KeysAreForwardedAndNavigate();
  void PickRayThroughTheCentreHitsTheCube();
  void AltClickSelectsTheObjectInEveryMode();
  void ShiftBandAndShiftClickSelect();
  void EyeDropSendsTheMaterialUnderThePointer();
  void GizmoDragMovesAlongTheHandleAsOneUndoStep();
  void AxisRestrictionLimitsTheGizmoDrag();
  void HiddenGizmoDragChangesNothing();
  void SnappingRunsOncePerRelease();
  void RayParallelToTheDragPlaneMovesNothing();
  void ScaleStepWithoutPositiveLastXIsSkipped();
  void PicturesShowTheObjectInEveryMode();
  void SelectedObjectIsOutlinedInTheSelectionColour();
  void DragParametersMatchEachToolsDeclaration();
  void PointerHighlightsThePolygonUnderIt();
  void TexturedFaceShowsItsTexture();
  void LabelsAndArrowsDrawAtTheRasterPosition();
};

// Each case starts from the reset camera and measures the change in position and the absolute
// rotation afterwards. For drags the travel is (Amount, Amount / 2). In the rotate case, a travel
// of (10, 5) ends with Rotation.X 5 and Rotation.Y 10: one degree per pixel, with the vertical
// travel going to X. Invert flips the sign of the wheel and of both kinds of dolly.
void View3dTest::WheelAndDragsMoveTheCamera() {
  // From the reset camera (no rotation): wheel and dolly move z, panning x and y.
  struct TCase {
    const char* Name;
    bool Invert;
    Qt::MouseButton Button;  // NoButton: the wheel
    Qt::KeyboardModifiers Modifiers;
    int Amount;  // wheel delta, or the pointer travel (dx, dy) = (Amount, Amount / 2)
    double DX, DY, DZ;
    double RotX, RotY;
  };
  const TCase cases[] = {
      {"wheel forward", false, Qt::NoButton, Qt::NoModifier, 120, 0, 0, 25, 0, 0},
      {"wheel back", false, Qt::NoButton, Qt::NoModifier, -120, 0, 0, -25, 0, 0},
      {"wheel inverted", true, Qt::NoButton, Qt::NoModifier, 120, 0, 0, -25, 0, 0},
      {"wheel fine step", false, Qt::NoButton, Qt::ShiftModifier, 120, 0, 0, 1, 0, 0},
      {"right drag rotates", false, Qt::RightButton, Qt::NoModifier, 10, 0, 0, 0, 5, 10},
      {"right drag past 360 wraps", false, Qt::RightButton, Qt::NoModifier, 400, 0, 0, 0, 200, 0},
      {"ctrl right drag pans", false, Qt::RightButton, Qt::ControlModifier, 10, -10, 5, 0, 0, 0},
      {"shift right drag dollies", false, Qt::RightButton, Qt::ShiftModifier, 10, 0, 0, -5, 0, 0},
      {"shift right drag inverted", true, Qt::RightButton, Qt::ShiftModifier, 10, 0, 0, 5, 0, 0},
      {"middle drag dollies", false, Qt::MiddleButton, Qt::NoModifier, 10, 0, 0, 5, 0, 0},
      {"middle drag inverted", true, Qt::MiddleButton, Qt::NoModifier, 10, 0, 0, -5, 0, 0},
  };
  TViewFixture f;
  for (const TCase& c : cases) {
    // The reset comes first so every case's deltas start from the same eye position and zero
    // rotation.
    f.View->ResetCamera();
    // ToggleMouse is the inversion switch the Invert column drives.
    f.Settings.ToggleMouse = c.Invert;
    const TPoint3D before = f.View->Camera.Position.Position();
    if (c.Button == Qt::NoButton) {
      f.Wheel(c.Amount, c.Modifiers);
    } else {
      // Every drag starts at (20, 20), away from the cube in the middle of the view.
      const QPoint from(20, 20);
      f.Drag(c.Button, c.Modifiers, {from, from + QPoint(c.Amount, c.Amount / 2)});
    }
    const TPoint3D after = f.View->Camera.Position.Position();
    // Positions are compared within 1e-6 because they are floating-point sums. The rotations below
    // are compared exactly.
    QVERIFY2(std::abs(after.x - before.x - c.DX) < 1e-6, c.Name);
    QVERIFY2(std::abs(after.y - before.y - c.DY) < 1e-6, c.Name);
    QVERIFY2(std::abs(after.z - before.z - c.DZ) < 1e-6, c.Name);
    QVERIFY2(f.View->Camera.Rotation.X == c.RotX, c.Name);
    QVERIFY2(f.View->Camera.Rotation.Y == c.RotY, c.Name);
    // The release must clear the button-down flag, or the next case would start in a drag.
    QVERIFY2(!f.State.MouseButtonDown, c.Name);
  }
  // Every right drag in the table has travel, so none of them may open the menu.
  QCOMPARE(f.MenuOpened, 0);
}

// Decides when a right press and release counts as a click that opens the menu. A move of 1 pixel
// in each axis still opens it, while 2 pixels along one axis already counts as a drag.
void View3dTest::RightClickWithoutTravelOpensTheMenu() {
  TViewFixture f;
  f.Drag(Qt::RightButton, Qt::NoModifier, {kCentre});
  QCOMPARE(f.MenuOpened, 1);
  f.Drag(Qt::RightButton, Qt::NoModifier, {kCentre, kCentre + QPoint(1, 1)});
  QCOMPARE(f.MenuOpened, 2);
  f.Drag(Qt::RightButton, Qt::NoModifier, {kCentre, kCentre + QPoint(2, 0)});
  QCOMPARE(f.MenuOpened, 2);
  // Travel adds up: back where it started still counts as a drag.
  f.Drag(Qt::RightButton, Qt::NoModifier, {kCentre, kCentre + QPoint(0, 3), kCentre});
  QCOMPARE(f.MenuOpened, 2);
  // The pointer left the view during the press: no menu.
  f.Mouse(QEvent::MouseButtonPress, kCentre, Qt::RightButton, Qt::RightButton);
  // A Leave event between press and release cancels the click even though the release lands on the
  // press point.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(f.View.get(), &leave);
  f.Mouse(QEvent::MouseButtonRelease, kCentre, Qt::RightButton, Qt::NoButton);
  QCOMPARE(f.MenuOpened, 2);
}

// Replaces the context's request callbacks with recorders, then triggers menu actions directly and
// checks which requests arrive.
void View3dTest::MenuItemsSendTheirRequests() {
  TViewFixture f;
  QList<int> actions, views;
  int removed = 0, properties = 0;
  f.Context.SetAction = [&](int command) { actions << command; };
  f.Context.ChangeView = [&](int kind) { views << kind; };
  f.Context.RemoveView = [&] { ++removed; };
  f.Context.Properties = [&] { ++properties; };
  Tfrm3d& view = *f.View;

  // In this view the focus-selection and zoom-all actions exist but are hidden.
  QVERIFY(!view.ActionFocusSelection()->isVisible());
  QVERIFY(!view.ActionZoomAll()->isVisible());
  QVERIFY(view.ActionChangeView(vkPerspective)->isEnabled());
  view.ActionChangeView(vkPerspective)->trigger();
  view.ActionDeleteSelection()->trigger();
  view.ActionDeleteNonSelected()->trigger();
  view.ActionDeleteSystemPolygons()->trigger();
  view.ActionProperties()->trigger();
  QCOMPARE(views, QList<int>{vkPerspective});
  // Each of the three delete actions reaches SetAction with its own command code, in the order
  // they were triggered.
  QCOMPARE(actions, (QList<int>{31, 32, 33}));
  QCOMPARE(properties, 1);

  // While views are locked, removing the view is refused with a warning and RemoveView is not
  // called. Unlocking makes the same action go through.
  f.State.ViewsLocked = true;
  view.ActionRemoveView()->trigger();
  QCOMPARE(removed, 0);
  QCOMPARE(f.Warnings, QStringList{QStringLiteral("Cannot remove view when views are locked.")});
  f.State.ViewsLocked = false;
  view.ActionRemoveView()->trigger();
  QCOMPARE(removed, 1);

  view.Camera.MoveRelative(10, 20, 30);
  view.ActionResetCamera()->trigger();
  // The reset camera's eye sits at z 512, so any leftover from MoveRelative would show here.
  QCOMPARE(view.Camera.Position.Position().z, 512.0);
}

// Each case resets the camera, sets the WSAD option and clicks one key. It then checks whether the
// key reached ForwardKey and how far the camera moved. Arrow keys move by 25 and are not
// forwarded. W moves like Up only with WSAD on and without Shift, but is forwarded either way. F1
// is neither forwarded nor moves anything.
void View3dTest::KeysAreForwardedAndNavigate() {
  TViewFixture f;
  QList<int> forwarded;
  f.Context.ForwardKey = [&](QKeyEvent* event) { forwarded << event->key(); };
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    bool Wsad, Forwarded;
    double DX, DZ;
  };
  const TCase cases[] = {
      {Qt::Key_Left, Qt::NoModifier, false, false, 25, 0}, {Qt::Key_Right, Qt::NoModifier, false, false, -25, 0},
      {Qt::Key_Up, Qt::NoModifier, false, false, 0, 25},   {Qt::Key_Down, Qt::NoModifier, false, false, 0, -25},
      {Qt::Key_W, Qt::NoModifier, true, true, 0, 25},      {Qt::Key_W, Qt::ShiftModifier, true, true, 0, 0},
      {Qt::Key_W, Qt::NoModifier, false, true, 0, 0},      {Qt::Key_5, Qt::NoModifier, false, true, 0, 0},
      {Qt::Key_Escape, Qt::NoModifier, false, true, 0, 0}, {Qt::Key_Plus, Qt::KeypadModifier, false, true, 0, 0},
      {Qt::Key_F1, Qt::NoModifier, false, false, 0, 0},
  };
  for (const TCase& c : cases) {
    forwarded.clear();
    f.View->ResetCamera();
    f.Settings.Control.UseWSAD = c.Wsad;
    // keyClick sends both a press and a release to the view.
    QTest::keyClick(f.View.get(), Qt::Key(c.Key), c.Modifiers);
    const TPoint3D p = f.View->Camera.Position.Position();
    QCOMPARE(forwarded.contains(c.Key), c.Forwarded);
    // The reset camera sits at x 0, z 512, so exact comparisons hold for the whole-number steps of
    // 25.
    QCOMPARE(p.x, c.DX);
    QCOMPARE(p.z, 512 + c.DZ);
  }
}

// The ray through the centre pixel must point almost exactly along -z, like the reset camera. Its
// first hit is the face at z 64, the one nearest the eye at z 512.
void View3dTest::PickRayThroughTheCentreHitsTheCube() {
  TViewFixture f;
  const TRay ray = f.View->PickRay(kCentre.x(), kCentre.y());
  float t = 0;
  TPolygon* polygon = nullptr;
  QVERIFY(f.Cube()->PickPolygon(ray, t, polygon));
  QVERIFY(std::abs(polygon->Center()->Z - 64) < 1e-6);  // the face towards the eye
  QVERIFY(ray.Direction.z < -0.999f);
  // Off to the side the ray misses.
  QVERIFY(!f.Cube()->PickPolygon(f.View->PickRay(10, 10), t, polygon));
}

void View3dTest::AltClickSelectsTheObjectInEveryMode() {
  // Each edit mode gets a fresh fixture so selections from one mode cannot carry over to the next.
  for (int mode : {int(emObject), int(emPolygon), int(emVertex)}) {
    TViewFixture f;
    f.State.EditMode = mode;
    f.Drag(Qt::LeftButton, Qt::AltModifier, {kCentre});
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 1);
    QCOMPARE(f.Cube()->SelectedPolygons.Count(), 0);
    // An Alt pick changes only the object selection: no polygons are selected and no undo step is
    // recorded.
    QCOMPARE(f.UndoCount(), 0);
    // With Ctrl the pick toggles, once per click.
    f.Drag(Qt::LeftButton, Qt::AltModifier | Qt::ControlModifier, {kCentre});
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 0);
    f.Drag(Qt::LeftButton, Qt::AltModifier | Qt::ControlModifier, {kCentre});
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 1);
    // On empty space the selection is cleared (no Ctrl).
    f.Drag(Qt::LeftButton, Qt::AltModifier, {QPoint(5, 5)});
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 0);
    // Where the window manager takes Alt: a plain click with the Move
    // command picks the same way, and moves nothing.
    f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre});
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 1);
    QCOMPARE(f.Cube()->SelectedPolygons.Count(), 0);
    QCOMPARE(f.UndoCount(), 0);
    f.Drag(Qt::LeftButton, Qt::NoModifier, {QPoint(5, 5)});
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 0);
    // Another command keeps the click for itself.
    f.State.ActiveCommand = tcScale;
    f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre});
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 0);
  }
}

// Shift starts a rubber band. Its extent comes from the press and release points, so it may be
// dragged in any direction, and it is no longer active after the release.
void View3dTest::ShiftBandAndShiftClickSelect() {
  TViewFixture f;
  // A band dragged up and to the left around the whole cube.
  f.Drag(Qt::LeftButton, Qt::ShiftModifier, {QPoint(300, 220), QPoint(200, 150), QPoint(20, 20)});
  QCOMPARE(f.Scene.SelectedPrimitives.Count(), 1);
  QVERIFY(!f.View->RubberBandActive);
  // A band around nothing clears the selection.
  f.Drag(Qt::LeftButton, Qt::ShiftModifier, {QPoint(5, 5), QPoint(30, 30)});
  QCOMPARE(f.Scene.SelectedPrimitives.Count(), 0);
  // A Shift click without a band picks at the release point.
  f.Drag(Qt::LeftButton, Qt::ShiftModifier, {kCentre});
  QCOMPARE(f.Scene.SelectedPrimitives.Count(), 1);
  // In polygon mode the click picks the polygon under the pointer.
  f.State.EditMode = emPolygon;
  f.Drag(Qt::LeftButton, Qt::ShiftModifier, {kCentre});
  QCOMPARE(f.Cube()->SelectedPolygons.Count(), 1);
  QVERIFY(std::abs(f.Cube()->SelectedPolygons[0]->Center()->Z - 64) < 1e-6);
}

// One fixture serves all cases. The cube is selected with its first polygon, edge and vertex, so
// every mode has something to act on. Each case fakes a step from (150, 110) to (170, 100) on the
// xy handle and checks the parameters FillDragParams builds against the tool's declarations.
void View3dTest::DragParametersMatchEachToolsDeclaration() {
  // Every left-drag combination hands its tool only declared parameters of
  // the declared kinds, and every required one (a misspelt name would be
  // ignored by the tool and the drag would silently do nothing).
  struct TCase {
    int Mode, Command;
  };
  const TCase cases[] = {
      {emObject, tcMove},  {emObject, tcScale},  {emObject, tcRotate}, {emFace, tcMove},       {emFace, tcScale},
      {emFace, tcRotate},  {emPolygon, tcMove},  {emPolygon, tcScale}, {emPolygon, tcExtrude}, {emPolygon, tcInset},
      {emEdge, tcMove},    {emEdge, tcScale},    {emEdge, tcBevel},    {emVertex, tcMove},     {emVertex, tcScale},
      {emVertex, tcBevel}, {emVertex, tcMagnet}, {emVertex, tcInsert},
  };
  TViewFixture f;
  f.SelectCube();
  TBasePrimitive* cube = f.Cube();
  cube->SelectedPolygons.Add(cube->Polygons[0]);
  cube->SelectedEdges.Add(cube->Edges[0]);
  cube->SelectedVertices.Add(cube->Vertices[0]);
  // Maps each declared kind to the parameter object type that should carry it. Kinds not listed
  // here are accepted with any type.
  auto kindMatches = [](const TParamObject& p, TParamKind kind) {
    switch (kind) {
      case TParamKind::Integer:
        return p.Type() == typeid(TIntegerObject);
      case TParamKind::Double:
        return p.Type() == typeid(TDoubleObject);
      case TParamKind::Single:
        return p.Type() == typeid(TSingleObject);
      case TParamKind::Boolean:
        return p.Type() == typeid(TBooleanObject);
      case TParamKind::Ray:
        return p.Type() == typeid(TRayObject);
      case TParamKind::UVCoordinate:
        return p.Type() == typeid(TUVCoordinateObject);
      case TParamKind::Vertex:
        return p.Type() == typeid(TVertice);
      case TParamKind::Material:
        return p.Type() == typeid(TMaterial);
      default:
        return true;
    }
  };
  for (const TCase& c : cases) {
    const QString name = QStringLiteral("mode %1 command %2").arg(c.Mode).arg(c.Command);
    f.State.EditMode = c.Mode;
    f.State.ActiveCommand = c.Command;
    f.View->GizmoHandle = ghXY;
    f.View->LastX = 150;
    f.View->LastY = 110;
    // FillDragParams must succeed for every listed pair, or there would be no parameters to check.
    QVERIFY2(f.View->FillDragParams(170, 100, Qt::NoModifier), qPrintable(name));
    const int code = TToolFactory::CommandToolCode(c.Command, c.Mode);
    const auto declared = f.Scene.ToolFactory->PrimitiveToolParameters(code);
    QVERIFY2(!declared.empty(), qPrintable(name));
    for (int i = 0; i < f.View->Params.Count(); ++i) {
      const TParamObject& p = *f.View->Params.Param(i);
      const auto it = std::find_if(declared.begin(), declared.end(), [&](const TParamDeclaration& d) {
        // Declared names are upper-cased before the comparison while ParamName is used as is, so
        // the view's parameter names must be upper case to match.
        return QString::fromLatin1(d.Name.data(), int(d.Name.size())).toUpper() == QString::fromStdString(p.ParamName);
      });
      QVERIFY2(it != declared.end(),
               qPrintable(name + QStringLiteral(": undeclared ") + QString::fromStdString(p.ParamName)));
      QVERIFY2(kindMatches(p, it->Kind),
               qPrintable(name + QStringLiteral(": kind of ") + QString::fromStdString(p.ParamName)));
    }
    // The reverse check: every declaration marked Required must be among the parameters the view
    // filled.
    for (const TParamDeclaration& d : declared)
      if (d.Required)
        QVERIFY2(f.View->Params.Has(d.Name), qPrintable(name + QStringLiteral(": missing ") +
                                                        QString::fromLatin1(d.Name.data(), int(d.Name.size()))));
  }
  // Removes the parameters the last case filled before the fixture is destroyed.
  f.View->Params.Clear();
}

// In polygon mode with the cube selected, hovering highlights one polygon without selecting it.
// Moving off the cube or leaving the view clears the highlight.
void View3dTest::PointerHighlightsThePolygonUnderIt() {
  TViewFixture f;
  f.State.EditMode = emPolygon;
  f.SelectCube();
  f.Mouse(QEvent::MouseMove, kCentre, Qt::NoButton, Qt::NoButton);
  QCOMPARE(f.Cube()->HighlightedPolygons.Count(), 1);
  QCOMPARE(f.Cube()->SelectedPolygons.Count(), 0);
  f.Mouse(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
  QCOMPARE(f.Cube()->HighlightedPolygons.Count(), 0);
  f.Mouse(QEvent::MouseMove, kCentre, Qt::NoButton, Qt::NoButton);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(f.View.get(), &leave);
  QCOMPARE(f.Cube()->HighlightedPolygons.Count(), 0);
}

// Every polygon gets the same material so the centre pick finds it whichever face is hit. The
// click on empty space must send nothing. Eye-dropping must not add an undo step.
void View3dTest::EyeDropSendsTheMaterialUnderThePointer() {
  TViewFixture f;
  auto* material = new TMaterial();
  material->Name = "picked";
  f.Scene.Materials->Add(material);
  for (TPolygon* polygon : f.Cube()->Polygons) polygon->Material = material;
  QList<TMaterial*> sent;
  f.Context.SetMaterial = [&](TMaterial* m) { sent << m; };
  f.State.ActiveCommand = tcEyeDrop;
  f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre});
  f.Drag(Qt::LeftButton, Qt::NoModifier, {QPoint(5, 5)});
  QCOMPARE(sent, QList<TMaterial*>{material});
  QCOMPARE(f.UndoCount(), 0);
}

// For each case the handle is located on screen and dragged in three equal steps. The cube's
// centre must move more than 5 units along the handle's axis and not at all along the others.
// Screen y grows downward, so the y handle's travel (0, -12) moves the cube towards +y. The whole
// drag is one undo step that undo and redo replay exactly.
void View3dTest::GizmoDragMovesAlongTheHandleAsOneUndoStep() {
  struct TCase {
    int Handle;
    QPoint Travel;
    int Axis;     // the one coordinate that may change: 0 x, 1 y
    int Sign;     // its direction: the selection follows the pointer
    float Orbit;  // degrees the camera orbits first (the y handle's plane is edge-on from the front)
  };
  const TCase cases[] = {
      {ghX, QPoint(12, 0), 0, +1, 0}, {ghX, QPoint(-12, 0), 0, -1, 0}, {ghY, QPoint(0, -12), 1, +1, 30}};
  for (const TCase& c : cases) {
    TViewFixture f;
    f.SelectCube();
    // Orbiting happens before the handle is located, so HandlePixel sees the handle where the drag
    // will use it.
    f.View->Camera.Orbit(false, c.Orbit, 0, 0);
    const std::optional<QPoint> at = f.HandlePixel(c.Handle);
    QVERIFY(at.has_value());
    const TPoint3D before = f.Centre();
    // QPoint division rounds, so (12, 0) gives intermediate points at +(4, 0) and +(8, 0) before
    // the final +(12, 0).
    f.Drag(Qt::LeftButton, Qt::NoModifier, {*at, *at + c.Travel / 3, *at + c.Travel * 2 / 3, *at + c.Travel});
    const TPoint3D moved = f.Centre();
    const double along[3] = {moved.x - before.x, moved.y - before.y, moved.z - before.z};
    QVERIFY2(along[c.Axis] * c.Sign > 5, qPrintable(QStringLiteral("handle %1 at %2,%3: %4 %5 %6")
                                                        .arg(c.Handle)
                                                        .arg(at->x())
                                                        .arg(at->y())
                                                        .arg(along[0])
                                                        .arg(along[1])
                                                        .arg(along[2])));
    // Axes off the handle must stay exactly unchanged, not merely close.
    for (int axis = 0; axis < 3; ++axis)
      if (axis != c.Axis) QCOMPARE(along[axis], 0.0);
    QCOMPARE(f.UndoCount(), 1);
    QVERIFY(!f.State.MouseButtonDown);
    f.Scene.UndoRedoManager->Undo();
    QCOMPARE(f.Centre().x, before.x);
    QCOMPARE(f.Centre().y, before.y);
    f.Scene.UndoRedoManager->Redo();
    QCOMPARE(f.Centre().x, moved.x);
    QCOMPARE(f.Centre().y, moved.y);
  }
}

// The xy handle is dragged by (12, -12) in two steps. Each restriction decides which of x and y
// may change, and z never does. Under arZ neither x nor y moves.
void View3dTest::AxisRestrictionLimitsTheGizmoDrag() {
  // The xy handle allows x and y; the restriction keeps one of them.
  struct TCase {
    int Restriction;
    bool MovesX, MovesY;
  };
  const TCase cases[] = {{arNone, true, true}, {arX, true, false}, {arY, false, true}, {arZ, false, false}};
  for (const TCase& c : cases) {
    TViewFixture f;
    f.SelectCube();
    f.State.AxisRestriction = c.Restriction;
    const std::optional<QPoint> at = f.HandlePixel(ghXY);
    QVERIFY(at.has_value());
    const TPoint3D before = f.Centre();
    f.Drag(Qt::LeftButton, Qt::NoModifier, {*at, *at + QPoint(6, -6), *at + QPoint(12, -12)});
    const TPoint3D after = f.Centre();
    QCOMPARE(after.x != before.x, c.MovesX);
    QCOMPARE(after.y != before.y, c.MovesY);
    QCOMPARE(after.z, before.z);
  }
}

void View3dTest::HiddenGizmoDragChangesNothing() {
  TViewFixture f;
  f.SelectCube();
  // The handle is located while the gizmo is still shown. The drag then starts from that pixel
  // after the gizmo is hidden.
  const std::optional<QPoint> at = f.HandlePixel(ghX);
  QVERIFY(at.has_value());
  f.Settings.Render.ToggleGizmo = false;
  // Snapping is on, yet the undo count stays 0, so a drag that changed nothing also adds no snap
  // step.
  f.Settings.ToggleSnap = true;
  const TPoint3D before = f.Centre();
  f.Drag(Qt::LeftButton, Qt::NoModifier, {*at, *at + QPoint(10, 0), *at + QPoint(20, 0)});
  QCOMPARE(f.Centre().x, before.x);
  QCOMPARE(f.UndoCount(), 0);
}

// Three runs: a click with no move, one move, and four moves of 5 pixels each along the x handle.
// Any drag that moved leaves exactly 2 undo steps however many moves it had.
void View3dTest::SnappingRunsOncePerRelease() {
  // Per release: the drag's one step and one snap; a click that moved nothing snaps nothing.
  struct TCase {
    int Moves;
    int UndoSteps;
  };
  const TCase cases[] = {{0, 0}, {1, 2}, {4, 2}};
  for (const TCase& c : cases) {
    TViewFixture f;
    f.Settings.ToggleSnap = true;
    // With a grid of 8 the untouched corners (-64 and 64) already lie on the grid, so after the
    // snap every corner's x must be a multiple of 8 again.
    f.Settings.GridSize = 8;
    f.SelectCube();
    const std::optional<QPoint> at = f.HandlePixel(ghX);
    QVERIFY(at.has_value());
    f.Mouse(QEvent::MouseButtonPress, *at, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= c.Moves; ++i) f.Mouse(QEvent::MouseMove, *at + QPoint(5 * i, 0), Qt::NoButton, Qt::LeftButton);
    f.Mouse(QEvent::MouseButtonRelease, *at + QPoint(5 * c.Moves, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.UndoCount(), c.UndoSteps);
    // The cube's corners are back on the grid.
    for (TVertice* v : f.Cube()->Vertices) QCOMPARE(std::fmod(v->X, 8.0), 0.0);
  }
}

// RayPlaneIntersection with normal (1, 0, 0) and 5 intersects the plane x = 5, as the second ray's
// hit shows. A ray along z at x 3 never meets that plane and gets nullopt. The ray from (0, 1, 2)
// towards (10, 1, 2) meets it at (5, 1, 2).
void View3dTest::RayParallelToTheDragPlaneMovesNothing() {
  const TVector3f n{1, 0, 0};
  TRay along;
  along.Origin = {3, 0, 0};
  along.Target = {3, 0, -100};
  QVERIFY(!RayPlaneIntersection(along, n, 5).has_value());
  TRay across;
  across.Origin = {0, 1, 2};
  across.Target = {10, 1, 2};
  const std::optional<TVector3f> hit = RayPlaneIntersection(across, n, 5);
  QVERIFY(hit.has_value());
  QCOMPARE(hit->x, 5.0f);
  QCOMPARE(hit->y, 1.0f);

  // The view's own step: the y handle drags on the plane x = 0, which every
  // ray through the centre column runs along.
  TViewFixture f;
  f.SelectCube();
  // The eye sits at x 0 looking down -z, so rays through the centre column stay in the plane x =
  // 0. GizmoDragDelta finds no point there and returns nullopt. FillDragParams then fails and
  // leaves Params empty.
  f.View->GizmoHandle = ghY;
  f.View->LastX = kCentre.x();
  f.View->LastY = 60;
  QVERIFY(!f.View->GizmoDragDelta(kCentre.x(), 100).has_value());
  QVERIFY(!f.View->FillDragParams(kCentre.x(), 100, Qt::NoModifier));
  QCOMPARE(f.View->Params.Count(), 0);
  // Off the centre column the same handle does move.
  f.View->LastX = kCentre.x() + 40;
  QVERIFY(f.View->GizmoDragDelta(kCentre.x() + 40, 100).has_value());
}

// The table pins PointerScaleFactor: nullopt whenever LastX is 0 or negative, otherwise k = 2 * X
// / LastX - 1. For example (60, 30) gives 3, (15, 30) gives 0 and (30, 30) gives 1.
void View3dTest::ScaleStepWithoutPositiveLastXIsSkipped() {
  struct TCase {
    int X, LastX;
    std::optional<float> K;
  };
  const TCase cases[] = {{50, 0, std::nullopt}, {50, -5, std::nullopt}, {60, 30, 3.0f}, {15, 30, 0.0f}, {30, 30, 1.0f}};
  for (const TCase& c : cases) QCOMPARE(PointerScaleFactor(c.X, c.LastX), c.K);

  TViewFixture f;
  f.State.ActiveCommand = tcScale;
  f.SelectCube();
  const double size = f.SizeX();
  // Pressing at x 0 makes the first step's LastX 0, so the move to 40 is skipped and the size is
  // unchanged. The next step starts from 40, which is positive, and doubles the size.
  f.Mouse(QEvent::MouseButtonPress, QPoint(0, 120), Qt::LeftButton, Qt::LeftButton);
  f.Mouse(QEvent::MouseMove, QPoint(40, 120), Qt::NoButton, Qt::LeftButton);
  QCOMPARE(f.SizeX(), size);
  f.Mouse(QEvent::MouseMove, QPoint(60, 120), Qt::NoButton, Qt::LeftButton);  // k = 2 * 60 / 40 - 1 = 2
  QVERIFY(std::abs(f.SizeX() - 2 * size) < 1e-6);
  f.Mouse(QEvent::MouseButtonRelease, QPoint(60, 120), Qt::LeftButton, Qt::NoButton);
  // The skipped step adds nothing, so the drag and its release record exactly one undo step.
  QCOMPARE(f.UndoCount(), 1);
}

// Colors[0] is the colour the test treats as the background. In each mode more than 20 pixels
// inside the cube's rectangle must differ from it. In wireframe the centre pixel may fall between
// edges, so only the filled modes must cover it. Pixel (8, 8), far from the cube, must be opaque
// background.
void View3dTest::PicturesShowTheObjectInEveryMode() {
  TViewFixture f;
  const TSettingsColor back = f.Settings.Colors[0];
  for (int mode : {int(rmWireframe), int(rmSolid), int(rmTextured), int(rmLightmapped)}) {
    f.View->SetRenderMode(mode);
    QCOMPARE(f.View->ModeCaption(), QString::fromLatin1(RenderModeCaption(mode)));
    const QImage image = f.View->grabFramebuffer();
    QCOMPARE(image.size(), QSize(kWidth, kHeight));
    const QRect cube = CubeRect(f);
    const int drawn = CountPixels(image, cube, [&](QRgb p) { return !IsBackground(p, back); });
    QVERIFY2(drawn > 20, qPrintable(QStringLiteral("mode %1: %2 pixels").arg(mode).arg(drawn)));
    if (mode != rmWireframe) QVERIFY2(!IsBackground(image.pixel(kCentre), back), qPrintable(QString::number(mode)));
    // Away from the cube only background, opaque.
    QVERIFY(IsBackground(image.pixel(8, 8), back));
    QCOMPARE(qAlpha(image.pixel(8, 8)), 255);
  }
}

// The bounding box and gizmo are turned off so the outline is the only thing that could be
// strongly red. The cube's rectangle must hold no such pixel before the selection and more than 20
// after it. The camera does not move, so one CubeRect serves both grabs.
void View3dTest::SelectedObjectIsOutlinedInTheSelectionColour() {
  TViewFixture f;
  f.Settings.Render.ToggleAABB = false;
  f.Settings.Render.ToggleGizmo = false;
  auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
  const QRect cube = CubeRect(f);
  QCOMPARE(CountPixels(f.View->grabFramebuffer(), cube, red), 0);
  f.SelectCube();
  QVERIFY(CountPixels(f.View->grabFramebuffer(), cube, red) > 20);
}

// An 8 by 8 picture, half blue and half yellow, is saved as a file and loaded as a texture.
// Mipmaps and linear filtering are off so that texels stay pure blue or yellow instead of blending
// towards green. Each face gets generated UVs, and in textured mode both colours must cover more
// than 50 pixels of the cube.
void View3dTest::TexturedFaceShowsItsTexture() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Left half blue, right half yellow.
  QImage picture(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) picture.setPixel(x, y, x < 4 ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
  const QString file = dir.filePath(QStringLiteral("halves.png"));
  QVERIFY(picture.save(file));
  // The texture outlives the scene whose material refers to it.
  TOpenGLTextureLoader loader;
  // The loader reports success only when a GL context is current.
  loader.MakeCurrentFunction = [] { return QOpenGLContext::currentContext() != nullptr; };
  std::unique_ptr<TTexture> texture = TTexture::CreateFromFile(file.toStdString(), &loader);
  texture->Mipmaps = false;
  texture->LinearFiltering = false;

  TViewFixture f;
  auto* material = new TMaterial();
  material->Name = "halves";
  material->InsertTextureLayer(texture.get(), TTextureLayer::BlendReplace, 0);
  f.Scene.Materials->Add(material);
  for (TPolygon* polygon : f.Cube()->Polygons) {
    polygon->Material = material;
    polygon->GenerateUV(true);
  }
  // Marks the scene as changed after the materials and UVs are replaced, before the first textured
  // frame is drawn.
  f.Scene.Touch();
  f.View->SetRenderMode(rmTextured);
  const QImage image = f.View->grabFramebuffer();
  const QRect cube = CubeRect(f);
  const int blue = CountPixels(image, cube, [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60; });
  const int yellow = CountPixels(image, cube, [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) < 60; });
  QVERIFY2(blue > 50 && yellow > 50, qPrintable(QStringLiteral("blue %1, yellow %2").arg(blue).arg(yellow)));
}

// Grabs one frame of TLabelForm and checks the text and arrow in image rows, which run top down. A
// window y of w becomes row h - 1 - w. The cell width is the advance of 'M' in a monospace font at
// FontHeight pixels. The checks rely on each glyph taking one such cell.
void View3dTest::LabelsAndArrowsDrawAtTheRasterPosition() {
  TLabelForm form;
  form.resize(200, 100);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QImage image = form.grabFramebuffer();
  // A non-zero font list base shows that the form's font display lists were built during
  // rendering.
  QVERIFY(form.FontListBase() != 0);
  auto white = [](QRgb p) { return qRed(p) > 128 && qGreen(p) > 128 && qBlue(p) > 128; };
  auto red = [](QRgb p) { return qRed(p) > 128 && qGreen(p) < 64; };
  const int h = image.height();
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPixelSize(TOGLForm::FontHeight);
  const int advance = QFontMetrics(font).horizontalAdvance(QLatin1Char('M'));
  QVERIFY(advance > 2);
  // Rows of window y 10..22: one glyph per cell from the raster position on.
  const int top = h - 1 - (10 + TOGLForm::FontHeight), rows = TOGLForm::FontHeight + 1;
  // Nothing white left of the raster position at x 10, then some white in each of the two cells of
  // "HI". From one pixel past the second cell, 40 pixels stay dark.
  QCOMPARE(CountPixels(image, QRect(0, top, 10, rows), white), 0);
  QVERIFY(CountPixels(image, QRect(10, top, advance, rows), white) > 5);
  QVERIFY(CountPixels(image, QRect(10 + advance, top, advance, rows), white) > 5);
  QCOMPARE(CountPixels(image, QRect(10 + 2 * advance + 1, top, 40, rows), white), 0);
  // The empty text drew nothing.
  QCOMPARE(CountPixels(image, QRect(0, h - 1 - 55, 90, 20), white), 0);
  // The arrow: its line and a head wider than the line at the tip.
  QVERIFY(CountPixels(image, QRect(120, h - 1 - 51, 1, 3), red) >= 1);
  QVERIFY(CountPixels(image, QRect(146, h - 1 - 54, 5, 9), red) > 12);
  QVERIFY(!red(image.pixel(120, h - 1 - 53)));
}

// InitOpenGLDefaults is called before the QApplication is constructed. qExec then runs every slot
// of View3dTest and returns a non-zero code if any test fails.
int main(int argc, char** argv) {
  InitOpenGLDefaults();
  QApplication app(argc, argv);
  View3dTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "View3dTest.moc"
