// The top, front and side views driven with real input events: creation by
// dragging, rubber bands, tool drags with axis restrictions (one undo step
// each), navigation, the poly-line being built, degenerate view sizes, and
// the pictures they draw.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <memory>

#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Settings.h"
#include "editing/UndoRedoManager.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "operations/CreationTool.h"
#include "ui/EditorContext.h"
#include "ui/GLDefaults.h"
#include "ui/View2d.h"
#include "ui/View3d.h"
#include "ui/ViewLayout.h"

using namespace brixa;

namespace {

// 400 x 300 pixels at the default zoom: 4 world units per pixel, the world
// origin at the centre pixel (200, 150).
constexpr int kWidth = 400, kHeight = 300;
const QPoint kCentre(kWidth / 2, kHeight / 2);

struct TBox {
  double Lo[3], Hi[3];
};

struct TFixture {
  TScene Scene;
  TEditorState State;
  TSettings Settings;
  TEditorContext Context;
  std::unique_ptr<TfrmFlatViewPort> View;
  QStringList Warnings;
  int MenuOpened = 0;

  explicit TFixture(int kind) {
    Settings.ToggleSnap = false;
    // Distinct default extents, so a mixed-up axis shows.
    Settings.Creation.DefaultWidth = 96;
    Settings.Creation.DefaultHeight = 160;
    Settings.Creation.DefaultDepth = 64;
    Context.Scene = &Scene;
    Context.State = &State;
    Context.Settings = &Settings;
    if (kind == vkTop) View = std::make_unique<TfrmTop>(Context);
    if (kind == vkFront) View = std::make_unique<TfrmFront>(Context);
    if (kind == vkSide) View = std::make_unique<TfrmSide>(Context);
    View->OnContextMenu = [this](const QPoint&) { ++MenuOpened; };
    View->OnWarning = [this](const QString& text) { Warnings << text; };
    View->resize(kWidth, kHeight);
    View->show();
    QVERIFY(QTest::qWaitForWindowExposed(View.get()));
  }

  TBasePrimitive* AddCube(const TVertice& a, const TVertice& b) {
    auto* cube = new TCube(0, nullptr, 1, 1, 1, a, b);
    Scene.Primitives.AddPrimitive(cube, true, true);
    return cube;
  }
  int UndoCount() const { return Scene.UndoRedoManager->UndoCount(); }
  void Select(TBasePrimitive* object) {
    Scene.PrimitiveSelector->DeselectAll();
    Scene.SelectedPrimitives.Add(object);
  }

  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(pos), QPointF(View->mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(View.get(), &event);
  }
  void Drag(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, std::initializer_list<QPoint> points) {
    const QPoint* p = points.begin();
    Mouse(QEvent::MouseButtonPress, *p, button, button, modifiers);
    for (++p; p != points.end(); ++p) Mouse(QEvent::MouseMove, *p, Qt::NoButton, button, modifiers);
    Mouse(QEvent::MouseButtonRelease, *(points.end() - 1), button, Qt::NoButton, modifiers);
  }
  void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) { Drag(button, Qt::NoModifier, {p}); }
  void Wheel(int delta) {
    QWheelEvent event(QPointF(kCentre), QPointF(View->mapToGlobal(kCentre)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(View.get(), &event);
  }
  void Key(int key) { QTest::keyClick(View.get(), static_cast<Qt::Key>(key)); }
};

TBox BoxOf(TBasePrimitive* object) {
  object->BoundingBox.Update();
  const TVertice& a = object->BoundingBox.Min;
  const TVertice& b = object->BoundingBox.Max;
  return {{a.X, a.Y, a.Z}, {b.X, b.Y, b.Z}};
}

TPoint3D CentreOf(TBasePrimitive* object) {
  const TBox b = BoxOf(object);
  return {(b.Lo[0] + b.Hi[0]) / 2, (b.Lo[1] + b.Hi[1]) / 2, (b.Lo[2] + b.Hi[2]) / 2};
}

// World axes of screen right, screen up and depth per view; and the sign of
// screen up along its axis.
struct TAxes {
  int H, V, D;
  double Up;
};
TAxes AxesOf(int kind) {
  switch (kind) {
    case vkTop:
      return {0, 2, 1, -1};
    case vkFront:
      return {0, 1, 2, 1};
    default:
      return {2, 1, 0, 1};
  }
}

const char* KindName(int kind) { return kind == vkTop ? "top" : kind == vkFront ? "front" : "side"; }

bool Near(QRgb p, const TSettingsColor& c) {
  return std::abs(qRed(p) - qRound(c.R * 255)) <= 8 && std::abs(qGreen(p) - qRound(c.G * 255)) <= 8 &&
         std::abs(qBlue(p) - qRound(c.B * 255)) <= 8;
}

int Count(const QImage& image, const TSettingsColor& c) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Near(image.pixel(x, y), c)) ++n;
  return n;
}

// A 24-bit bitmap: the left half red, the right half blue, and the top
// quarter green (rows are stored from the bottom).
QByteArray TwoColourBitmap(int width, int height) {
  const int row = (width * 3 + 3) / 4 * 4;
  QByteArray bmp(54 + row * height, '\0');
  auto put = [&](int at, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put(2, quint32(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, quint32(width), 4);
  put(22, quint32(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int at = 54 + y * row + x * 3;  // blue, green, red
      const bool top = y >= height * 3 / 4;
      bmp[at] = char(x < width / 2 || top ? 0 : 255);
      bmp[at + 1] = char(top ? 255 : 0);
      bmp[at + 2] = char(x < width / 2 && !top ? 255 : 0);
    }
  return bmp;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

}  // namespace

class View2dTest : public QObject {
  Q_OBJECT

 private slots:
  void ViewMathsFollowTheAxisTable();
  void CreatesEachTypeByDraggingInEachView();
  void RefusedCreationResizesNothing();
  void PolylineIsBuiltFinishedAndCancelled();
  void RubberBandSelectsInEitherDirection();
  void DragsEditTheSelectionWithAxisRestrictions();
  void DragStepsWithoutParametersKeepTheRecordedTool();
  void RotationTurnsTheSameWayOnScreenInEveryView();
  void ArrowKeysNudgeTheSelection();
  void PanZoomAndContextMenu();
  void DegenerateViewsAndEmptyScenesAreHarmless();
  void PictureShowsGridObjectsAndSelection();
  void DistanceShadingFadesFarObjects();
  void LayoutTilesFourViewsAndTracksTheActiveOne();
  void BackgroundIsLoadedModifiedMovedAndCleared();
  void BrokenPicturesLeaveNoBackground();
};

void View2dTest::ViewMathsFollowTheAxisTable() {
  for (int kind : {vkTop, vkFront, vkSide}) {
    TFixture f(kind);
    QCOMPARE(f.View->View.ViewWidth, 1600.0);
    QCOMPARE(f.View->UnitsPerPixel(), 4.0);
    const TAxes a = AxesOf(kind);
    // 10 pixels right and 10 up from the centre.
    const TPoint3D p = f.View->PixelToWorld(kCentre.x() + 10, kCentre.y() - 10);
    const double w[3] = {p.x, p.y, p.z};
    QCOMPARE(w[a.H], 40.0);
    QCOMPARE(w[a.V], 40.0 * a.Up);
    QCOMPARE(w[a.D], 0.0);
    const QPointF back = f.View->WorldToPixel(p);
    QCOMPARE(back, QPointF(kCentre.x() + 10, kCentre.y() - 10));
    // The caption shows the world point under the pointer (up is +y in the
    // front and side views, -z in the top view).
    const QString expected = kind == vkTop     ? QStringLiteral("Top View (X,Z=40,-40)")
                             : kind == vkFront ? QStringLiteral("Front View (X,Y= 40,40)")
                                               : QStringLiteral("Side View (Z,Y= 40,40)");
    QCOMPARE(f.View->PointerCaption(kCentre.x() + 10, kCentre.y() - 10), expected);
  }
}

void View2dTest::CreatesEachTypeByDraggingInEachView() {
  // Every drag goes from the centre (the origin) 32 pixels right and 32 up:
  // 128 units along screen right and screen up. Box types span the dragged
  // rectangle; the centred types take the drag as their half extent.
  struct TCase {
    TPrimitiveType Type;
    bool Centred;
    // Expected depth extent: -1 the view's default extent (cube), -2 equal to
    // the in-plane size (sphere), -3 not checked (torus), otherwise this value.
    double Depth;
  };
  const TCase cases[] = {
      {TPrimitiveType::ptCube, false, -1},     {TPrimitiveType::ptRectangle, false, 0},
      {TPrimitiveType::ptGrid, false, 0},      {TPrimitiveType::ptPyramid, false, 160},
      {TPrimitiveType::ptCylinder, true, 160}, {TPrimitiveType::ptSphere, true, -2},
      {TPrimitiveType::ptEllipse, true, 0},    {TPrimitiveType::ptTorus, true, -3},
  };
  for (int kind : {vkTop, vkFront, vkSide}) {
    const TAxes a = AxesOf(kind);
    const double defaults[3] = {96, 160, 64};
    for (const TCase& c : cases) {
      TFixture f(kind);
      f.State.CreateType = static_cast<int>(c.Type);
      f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre, kCentre + QPoint(16, -16), kCentre + QPoint(32, -32)});
      const QByteArray what = QByteArray(KindName(kind)) + " type " + QByteArray::number(int(c.Type));
      QVERIFY2(f.Scene.Primitives.Count() == 1, what.constData());
      QVERIFY2(f.Warnings.isEmpty(), what.constData());
      QCOMPARE(f.UndoCount(), 1);
      const TBox b = BoxOf(f.Scene.Primitives[0]);
      const double size = c.Centred ? 256 : 128;
      const double hLo = c.Centred ? -128 : 0;
      const double vLo = c.Centred ? -128 : (a.Up > 0 ? 0 : -128);
      QVERIFY2(std::fabs(b.Lo[a.H] - hLo) < 0.5 && std::fabs(b.Hi[a.H] - b.Lo[a.H] - size) < 0.5, what.constData());
      QVERIFY2(std::fabs(b.Lo[a.V] - vLo) < 0.5 && std::fabs(b.Hi[a.V] - b.Lo[a.V] - size) < 0.5, what.constData());
      const double depth = c.Depth == -1 ? defaults[a.D] : c.Depth == -2 ? size : c.Depth;
      if (c.Depth != -3) QVERIFY2(std::fabs(b.Hi[a.D] - b.Lo[a.D] - depth) < 0.5, what.constData());
      // Undo removes exactly the created object.
      f.Scene.UndoRedoManager->Undo();
      QCOMPARE(f.Scene.Primitives.Count(), 0);
    }
    // A cube clicked without dragging gets the default footprint and depth.
    TFixture f(kind);
    f.State.CreateType = static_cast<int>(TPrimitiveType::ptCube);
    f.Click(kCentre);
    QCOMPARE(f.Scene.Primitives.Count(), 1);
    const TBox b = BoxOf(f.Scene.Primitives[0]);
    for (int axis = 0; axis < 3; ++axis) QCOMPARE(b.Hi[axis] - b.Lo[axis], defaults[axis]);
    // Nothing is created outside scene editing, nor with the joint command.
    f.Scene.PrimitiveSelector->DeselectAll();
    f.State.EditContext = ecBackground;
    f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre + QPoint(60, 0), kCentre + QPoint(100, 40)});
    f.State.EditContext = ecScene;
    f.State.ActiveCommand = tcJointCreation;
    f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre + QPoint(60, 0), kCentre + QPoint(100, 40)});
    f.State.ActiveCommand = tcMove;
    QCOMPARE(f.Scene.Primitives.Count(), 1);
    // A rectangle dragged 2 units or less creates nothing.
    f.State.CreateType = static_cast<int>(TPrimitiveType::ptRectangle);
    f.Scene.PrimitiveSelector->DeselectAll();
    f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre + QPoint(60, 0), kCentre + QPoint(100, 0)});
    QCOMPARE(f.Scene.Primitives.Count(), 1);
  }
  // Text: the installed dialog answers; the text starts where it is clicked.
  {
    TFixture t(vkTop);
    t.State.CreateType = static_cast<int>(TPrimitiveType::ptText);
    int asked = 0;
    const TTextDialog previous = TPrimitiveTextCreator::SetTextDialog([&](TTextRequest& request) {
      ++asked;
      request.Text = std::string(1, 'H');
      return true;
    });
    t.Click(kCentre + QPoint(25, 25));
    TPrimitiveTextCreator::SetTextDialog(previous);
    QCOMPARE(asked, 1);
    QCOMPARE(t.Scene.Primitives.Count(), 1);
    const TBox b = BoxOf(t.Scene.Primitives[0]);
    // Default font box: 128 wide, 32 high, standing up the screen from the click.
    QCOMPARE(b.Lo[0], 100.0);
    QCOMPARE(b.Hi[0], 228.0);
    QCOMPARE(b.Hi[2], 100.0);
    QCOMPARE(b.Lo[2], 68.0);
    QCOMPARE(t.UndoCount(), 1);
  }
  // A point light is placed where it is clicked.
  TFixture f(vkFront);
  f.State.CreateType = static_cast<int>(TPrimitiveType::ptPointLight);
  f.Click(kCentre + QPoint(25, -25));
  QCOMPARE(f.Scene.Primitives.Count(), 1);
  const TPoint3D c = CentreOf(f.Scene.Primitives[0]);
  QVERIFY(std::fabs(c.x - 100) < 1 && std::fabs(c.y - 100) < 1);
}

void View2dTest::RefusedCreationResizesNothing() {
  TFixture f(vkTop);
  TBasePrimitive* cube = f.AddCube(TVertice(-32, -32, -32), TVertice(32, 32, 32));
  f.State.CreateType = static_cast<int>(TPrimitiveType::ptSphere);
  f.Settings.Creation.DefaultSphereSegments = 1;  // refused by the sphere tool
  f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre + QPoint(50, 50), kCentre + QPoint(90, 90)});
  QCOMPARE(f.Warnings.size(), 1);
  QCOMPARE(f.Scene.Primitives.Count(), 1);
  QCOMPARE(cube->SizeX(), 64.0);
  QCOMPARE(cube->SizeZ(), 64.0);
  QCOMPARE(f.UndoCount(), 0);
}

void View2dTest::PolylineIsBuiltFinishedAndCancelled() {
  const QPoint corners[] = {kCentre, kCentre + QPoint(40, 0), kCentre + QPoint(40, -40)};
  enum { kFinish, kEscape, kSceneChange };
  for (int ending : {kFinish, kEscape, kSceneChange}) {
    TFixture f(vkFront);
    f.State.CreateType = static_cast<int>(TPrimitiveType::ptPolyline);
    for (const QPoint& p : corners) f.Click(p);
    QVERIFY(f.View->PolylineInProgress() != nullptr);
    QVERIFY(f.State.DrawingPolyline);
    QCOMPARE(f.View->DragMode, int(dmCreate));
    if (ending == kFinish) {
      f.Click(corners[2], Qt::RightButton);
      QCOMPARE(f.Scene.Primitives.Count(), 1);
      QCOMPARE(f.UndoCount(), 1);
      const TBox b = BoxOf(f.Scene.Primitives[0]);
      QCOMPARE(b.Hi[0] - b.Lo[0], 160.0);
      QCOMPARE(b.Hi[1] - b.Lo[1], 160.0);
      QCOMPARE(f.MenuOpened, 0);
    } else {
      if (ending == kEscape) {
        f.Key(Qt::Key_Escape);
      } else {
        f.Scene.Touch();  // a new scene, an open or a delete elsewhere
        f.Mouse(QEvent::MouseMove, kCentre, Qt::NoButton, Qt::NoButton);
      }
      QCOMPARE(f.Scene.Primitives.Count(), 0);
      QCOMPARE(f.UndoCount(), 0);
    }
    QVERIFY(f.View->PolylineInProgress() == nullptr);
    QVERIFY(!f.State.DrawingPolyline);
    QCOMPARE(f.View->DragMode, int(dmIdle));
  }
}

void View2dTest::RubberBandSelectsInEitherDirection() {
  struct TCase {
    int Kind;
    QPoint From, To;
    Qt::KeyboardModifiers Modifiers;
    bool FirstSelected, SecondSelected;
  };
  // Cube one spans pixels about 184..216 around the centre, cube two lies
  // 300 units along screen right (75 pixels).
  const TCase cases[] = {
      {vkTop, kCentre + QPoint(-30, -30), kCentre + QPoint(30, 30), Qt::ShiftModifier, true, false},
      {vkTop, kCentre + QPoint(30, 30), kCentre + QPoint(-30, -30), Qt::ShiftModifier, true, false},  // up-left
      {vkFront, kCentre + QPoint(110, 30), kCentre + QPoint(50, -30), Qt::ShiftModifier, false, true},
      {vkSide, kCentre + QPoint(110, 30), kCentre + QPoint(-30, -30), Qt::AltModifier, true, true},
      {vkSide, kCentre + QPoint(110, 30), kCentre + QPoint(50, -30), Qt::ShiftModifier | Qt::ControlModifier, true,
       true},  // Ctrl keeps the earlier selection
      // Clicks without travel pick the object under the pointer.
      {vkTop, kCentre + QPoint(75, 3), kCentre + QPoint(75, 3), Qt::ShiftModifier, false, true},
      {vkFront, kCentre + QPoint(2, -3), kCentre + QPoint(2, -3), Qt::AltModifier, true, false},
      {vkSide, kCentre + QPoint(75, 3), kCentre + QPoint(75, 3), Qt::ShiftModifier | Qt::ControlModifier, true, true},
  };
  for (const TCase& c : cases) {
    TFixture f(c.Kind);
    const TAxes a = AxesOf(c.Kind);
    TBasePrimitive* one = f.AddCube(TVertice(-32, -32, -32), TVertice(32, 32, 32));
    double lo[3] = {-32, -32, -32}, hi[3] = {32, 32, 32};
    lo[a.H] += 300, hi[a.H] += 300;
    TBasePrimitive* two = f.AddCube(TVertice(lo[0], lo[1], lo[2]), TVertice(hi[0], hi[1], hi[2]));
    if (c.Modifiers & Qt::ControlModifier) f.Select(one);
    f.Drag(Qt::LeftButton, c.Modifiers, {c.From, (c.From + c.To) / 2, c.To});
    QCOMPARE(f.Scene.SelectedPrimitives.IndexOf(one) >= 0, c.FirstSelected);
    QCOMPARE(f.Scene.SelectedPrimitives.IndexOf(two) >= 0, c.SecondSelected);
    QCOMPARE(f.UndoCount(), 0);
  }
}

void View2dTest::DragsEditTheSelectionWithAxisRestrictions() {
  struct TCase {
    int Kind;
    int Command;
    int Restriction;
    Qt::KeyboardModifiers Modifiers;
    // Expected change of the centre and of the size, per world axis.
    double Move[3], Size[3];
  };
  // Drags go 20 pixels right and 10 down in two moves (80 and 40 units).
  const TCase cases[] = {
      {vkTop, tcMove, arNone, Qt::NoModifier, {80, 0, 40}, {0, 0, 0}},
      {vkTop, tcMove, arX, Qt::NoModifier, {80, 0, 0}, {0, 0, 0}},
      {vkTop, tcMove, arY, Qt::NoModifier, {0, 0, 0}, {0, 0, 0}},  // the depth axis: no movement
      {vkFront, tcMove, arNone, Qt::NoModifier, {80, -40, 0}, {0, 0, 0}},
      {vkFront, tcMove, arY, Qt::NoModifier, {0, -40, 0}, {0, 0, 0}},
      {vkSide, tcMove, arZ, Qt::NoModifier, {0, 0, 80}, {0, 0, 0}},
      // Scale: per axis on the view's two axes, Ctrl uniform, restricted.
      {vkFront, tcScale, arNone, Qt::ControlModifier, {0, 0, 0}, {1, 1, 1}},
      {vkFront, tcScale, arX, Qt::NoModifier, {0, 0, 0}, {1, 0, 0}},
      {vkTop, tcScale, arNone, Qt::NoModifier, {0, 0, 0}, {1, 0, 1}},
  };
  for (const TCase& c : cases) {
    TFixture f(c.Kind);
    // A cube right and below of the centre, so pointer ratios are positive.
    TBasePrimitive* cube = f.AddCube(TVertice(-64, -64, -64), TVertice(64, 64, 64));
    f.Select(cube);
    f.State.ActiveCommand = c.Command;
    f.State.AxisRestriction = c.Restriction;
    const TPoint3D before = CentreOf(cube);
    const TBox sizeBefore = BoxOf(cube);
    const QPoint start = kCentre + QPoint(10, 10);
    f.Drag(Qt::LeftButton, c.Modifiers, {start, start + QPoint(10, 5), start + QPoint(20, 10)});
    const TPoint3D after = CentreOf(cube);
    const QByteArray what = QByteArray(KindName(c.Kind)) + " command " + QByteArray::number(c.Command) +
                            " restriction " + QByteArray::number(c.Restriction);
    const double moved[3] = {after.x - before.x, after.y - before.y, after.z - before.z};
    const TBox sizeAfter = BoxOf(cube);
    for (int axis = 0; axis < 3; ++axis) {
      if (c.Command == tcMove) QVERIFY2(std::fabs(moved[axis] - c.Move[axis]) < 0.01, what.constData());
      const double grew = (sizeAfter.Hi[axis] - sizeAfter.Lo[axis]) - (sizeBefore.Hi[axis] - sizeBefore.Lo[axis]);
      QVERIFY2((std::fabs(grew) > 1) == (c.Size[axis] != 0), what.constData());
    }
    const bool changed = c.Command != tcMove || c.Move[0] != 0 || c.Move[1] != 0 || c.Move[2] != 0;
    // One drag, one undo step; undo puts the cube back.
    QCOMPARE(f.UndoCount(), changed ? 1 : 0);
    if (changed) {
      f.Scene.UndoRedoManager->Undo();
      const TPoint3D back = CentreOf(f.Scene.Primitives[0]);
      QVERIFY2(std::fabs(back.x - before.x) + std::fabs(back.y - before.y) + std::fabs(back.z - before.z) < 0.01,
               what.constData());
      QCOMPARE(f.Scene.Primitives[0]->SizeX(), 128.0);
    }
  }
}

void View2dTest::DragStepsWithoutParametersKeepTheRecordedTool() {
  // A scale drag whose later moves have no ratio to take (the previous
  // pointer x is 0): the drag still ends as one undo step that undoes.
  TFixture f(vkFront);
  TBasePrimitive* cube = f.AddCube(TVertice(-64, -64, -64), TVertice(64, 64, 64));
  f.Select(cube);
  f.State.ActiveCommand = tcScale;
  f.Drag(Qt::LeftButton, Qt::ControlModifier,
         {QPoint(100, 150), QPoint(120, 150), QPoint(0, 150), QPoint(40, 150), QPoint(60, 150)});
  QCOMPARE(f.UndoCount(), 1);
  QVERIFY(std::fabs(cube->SizeX() - 128) > 1);
  f.Scene.UndoRedoManager->Undo();
  QCOMPARE(f.Scene.Primitives[0]->SizeX(), 128.0);
  f.Scene.UndoRedoManager->Redo();
  QVERIFY(std::fabs(f.Scene.Primitives[0]->SizeX() - 128) > 1);
}

void View2dTest::RotationTurnsTheSameWayOnScreenInEveryView() {
  // A box long along screen right, turned by a drag to the right: its right
  // end must move the same way on screen in all three views, and a
  // restriction to an axis other than the view's depth axis turns nothing.
  for (int kind : {vkTop, vkFront, vkSide}) {
    for (bool restricted : {false, true}) {
      TFixture f(kind);
      const TAxes a = AxesOf(kind);
      double lo[3] = {-16, -16, -16}, hi[3] = {16, 16, 16};
      lo[a.H] = -128, hi[a.H] = 128;
      TBasePrimitive* box = f.AddCube(TVertice(lo[0], lo[1], lo[2]), TVertice(hi[0], hi[1], hi[2]));
      f.Select(box);
      f.State.ActiveCommand = tcRotate;
      f.State.AxisRestriction = restricted ? a.H : arNone;
      // The screen position of the rightmost vertex before and after.
      auto rightEnd = [&] {
        QPointF best(-1e9, 0);
        for (TVertice* v : box->Vertices) {
          const QPointF p = f.View->WorldToPixel(v->Position());
          if (p.x() > best.x() + 0.5 || (std::fabs(p.x() - best.x()) <= 0.5 && p.y() < best.y())) best = p;
        }
        return best;
      };
      const QPointF before = rightEnd();
      f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre + QPoint(10, 10), kCentre + QPoint(30, 10)});
      const QPointF after = rightEnd();
      const QByteArray what = QByteArray(KindName(kind)) + (restricted ? " restricted" : "");
      if (restricted) {
        QVERIFY2(std::fabs(after.y() - before.y()) < 0.01, what.constData());
        QCOMPARE(f.UndoCount(), 0);
      } else {
        // 20 degrees clockwise on screen: the right end goes down (y grows).
        QVERIFY2(after.y() - before.y() > 5, what.constData());
        QCOMPARE(f.UndoCount(), 1);
      }
    }
  }
}

void View2dTest::ArrowKeysNudgeTheSelection() {
  struct TCase {
    int Kind, Key;
    Qt::KeyboardModifiers Modifiers;
    int Restriction;
    double Move[3];
  };
  // Grid size 16; Shift steps by 1. The selection goes the arrow's way on screen.
  const TCase cases[] = {
      {vkTop, Qt::Key_Right, Qt::NoModifier, arNone, {16, 0, 0}},
      {vkTop, Qt::Key_Up, Qt::ShiftModifier, arNone, {0, 0, -1}},
      {vkFront, Qt::Key_Up, Qt::NoModifier, arNone, {0, 16, 0}},
      {vkFront, Qt::Key_Up, Qt::NoModifier, arX, {0, 0, 0}},
      {vkSide, Qt::Key_Left, Qt::NoModifier, arNone, {0, 0, -16}},
  };
  for (const TCase& c : cases) {
    TFixture f(c.Kind);
    f.Settings.GridSize = 16;
    f.State.AxisRestriction = c.Restriction;
    TBasePrimitive* cube = f.AddCube(TVertice(-64, -64, -64), TVertice(64, 64, 64));
    f.Select(cube);
    QTest::keyClick(f.View.get(), static_cast<Qt::Key>(c.Key), c.Modifiers);
    const TPoint3D p = CentreOf(cube);
    QCOMPARE(p.x, c.Move[0]);
    QCOMPARE(p.y, c.Move[1]);
    QCOMPARE(p.z, c.Move[2]);
  }
}

void View2dTest::PanZoomAndContextMenu() {
  for (int kind : {vkTop, vkFront, vkSide}) {
    TFixture f(kind);
    const TAxes a = AxesOf(kind);
    // The camera follows a right drag, whole pixels times units per pixel.
    f.Drag(Qt::RightButton, Qt::NoModifier, {kCentre, kCentre + QPoint(5, 0), kCentre + QPoint(10, 0)});
    const TVertice& c = f.View->Camera.Position;
    const double camera[3] = {c.X, c.Y, c.Z};
    QCOMPARE(camera[a.H], 40.0);
    QCOMPARE(f.MenuOpened, 0);
    // A right click without travel opens the menu.
    f.Click(kCentre, Qt::RightButton);
    QCOMPARE(f.MenuOpened, 1);
    // Wheel: "+" shows more detail, a zero delta does nothing.
    const int zoom = f.View->Camera.Zoom;
    f.Wheel(120);
    QCOMPARE(f.View->Camera.Zoom, zoom - f.Settings.ZoomSpeed);
    f.Wheel(0);
    QCOMPARE(f.View->Camera.Zoom, zoom - f.Settings.ZoomSpeed);
    f.Wheel(-120);
    QCOMPARE(f.View->Camera.Zoom, zoom);
    // Shift with a right drag upwards zooms in by the pixels moved.
    f.Drag(Qt::RightButton, Qt::ShiftModifier, {kCentre, kCentre + QPoint(0, -10), kCentre + QPoint(0, -30)});
    QCOMPARE(f.View->Camera.Zoom, zoom - 30);
    QCOMPARE(f.View->UnitsPerPixel(), std::round(kWidth * (zoom - 30) / 128.0) / kWidth);
    f.View->ActionResetCamera()->trigger();
    QCOMPARE(f.View->Camera.Zoom, TCamera2d::DefaultZoom);
  }
}

void View2dTest::DegenerateViewsAndEmptyScenesAreHarmless() {
  TFixture f(vkSide);
  // Zoom all on an empty scene leaves the camera.
  f.View->Camera.Position.SetXYZ(0, 10, 20);
  f.View->ActionZoomAll()->trigger();
  QCOMPARE(f.View->Camera.Position.Z, 20.0);
  QCOMPARE(f.View->Camera.Zoom, TCamera2d::DefaultZoom);
  // Focus centres on the objects (the side view keeps the negated y).
  TBasePrimitive* cube = f.AddCube(TVertice(0, 100, 200), TVertice(64, 164, 264));
  f.View->FocusOn({cube});
  QCOMPARE(f.View->Camera.Position.Z, 232.0);
  QCOMPARE(f.View->Camera.Position.Y, -132.0);
  QCOMPARE(f.View->Camera.Zoom, int(std::round(64 / (300 * 512.0 / 65536))) + 5);
  // A zoom whose visible width rounds to 0 units has no usable view.
  f.View->setMinimumSize(0, 0);
  f.View->resize(10, 10);
  f.View->Camera.SetZoom(1);
  f.View->UpdateProjection();
  QVERIFY(!f.View->HasUsableView());
  f.Drag(Qt::LeftButton, Qt::NoModifier, {QPoint(2, 2), QPoint(8, 8)});
  f.View->grabFramebuffer();
  QCOMPARE(f.Scene.Primitives.Count(), 1);
  // A zero-size (minimised) view ignores focus requests and draws nothing.
  f.View->resize(0, 0);
  QCOMPARE(f.View->width(), 0);
  const double beforeZ = f.View->Camera.Position.Z;
  f.View->FocusOn({cube});
  f.View->ActionZoomAll()->trigger();
  f.Wheel(120);
  QCOMPARE(f.View->Camera.Position.Z, beforeZ);
  QCOMPARE(f.View->Camera.Zoom, 1);
  QVERIFY(std::isfinite(f.View->PixelToWorld(0, 0).z));
}

void View2dTest::PictureShowsGridObjectsAndSelection() {
  for (int kind : {vkTop, vkFront, vkSide}) {
    TFixture f(kind);
    // Colours no other role shares.
    f.Settings.Colors[0] = {1, 1, 1};        // viewport background
    f.Settings.Colors[1] = {0.9f, 0.9f, 0};  // major grid
    f.Settings.Colors[2] = {0, 0.8f, 0};     // minor grid
    f.Settings.Colors[4] = {0, 0, 1};        // object
    f.Settings.Colors[13] = {1, 0, 0};       // selected object
    f.Settings.GridSize = 32;
    const TAxes a = AxesOf(kind);
    double lo[3] = {-100, -100, -100}, hi[3] = {-40, -40, -40};
    f.AddCube(TVertice(lo[0], lo[1], lo[2]), TVertice(hi[0], hi[1], hi[2]));
    lo[a.H] += 200, hi[a.H] += 200;
    f.Select(f.AddCube(TVertice(lo[0], lo[1], lo[2]), TVertice(hi[0], hi[1], hi[2])));
    const QImage image = f.View->grabFramebuffer();
    const QByteArray what = KindName(kind);
    QVERIFY2(Count(image, f.Settings.Colors[2]) > 500, what.constData());
    QVERIFY2(Count(image, f.Settings.Colors[1]) > 300, what.constData());
    QVERIFY2(Count(image, f.Settings.Colors[4]) > 40, what.constData());
    QVERIFY2(Count(image, f.Settings.Colors[13]) > 40, what.constData());
    // The unselected cube is on the left of the centre, the selected one on the right.
    const QPointF left = f.View->WorldToPixel({-70, -70, -70});
    int blue = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (Near(image.pixel(x, y), f.Settings.Colors[4]) && x < kCentre.x()) ++blue;
        if (Near(image.pixel(x, y), f.Settings.Colors[13]) && x > kCentre.x()) ++red;
      }
    QVERIFY2(blue > 40 && red > 40, what.constData());
    QVERIFY2(left.x() < kCentre.x(), what.constData());
    // Grid lines closer than a few pixels are skipped: a grid of 1 unit draws
    // no minor lines at 4 units per pixel.
    f.Settings.GridSize = 1;
    QCOMPARE(Count(f.View->grabFramebuffer(), f.Settings.Colors[2]), 0);
  }
}

void View2dTest::DistanceShadingFadesFarObjects() {
  // Front view (the viewer on +z): a near cube on the left, a far one on the right.
  TFixture f(vkFront);
  f.Settings.Colors[0] = {1, 1, 1};
  f.Settings.Colors[4] = {0, 0, 0.4f};  // value moves toward the background's
  f.Settings.Render.ToggleGrid = false;
  f.AddCube(TVertice(-200, -50, 0), TVertice(-100, 50, 64));
  f.AddCube(TVertice(100, -50, -1000), TVertice(200, 50, -936));
  auto countSides = [&](const QImage& image, int& left, int& right) {
    left = right = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (Near(image.pixel(x, y), f.Settings.Colors[4])) ++(x < kCentre.x() ? left : right);
  };
  int left = 0, right = 0;
  countSides(f.View->grabFramebuffer(), left, right);
  QVERIFY(left > 40 && right > 40);
  f.State.DistanceShading = true;
  countSides(f.View->grabFramebuffer(), left, right);
  QVERIFY(left > 40);
  QCOMPARE(right, 0);
}

void View2dTest::LayoutTilesFourViewsAndTracksTheActiveOne() {
  TScene scene;
  TEditorState state;
  TSettings settings;
  TEditorContext context;
  context.Scene = &scene;
  context.State = &state;
  context.Settings = &settings;
  TfrmViewPort* activated = nullptr;
  context.ViewActivated = [&](TfrmViewPort* view) { activated = view; };
  TViewLayout layout(context);
  layout.resize(800, 600);
  layout.show();
  QVERIFY(QTest::qWaitForWindowExposed(&layout));
  QCOMPARE(int(layout.Views().size()), 4);
  QCOMPARE(layout.Views()[0]->ViewKind, int(vkTop));
  QCOMPARE(layout.Views()[1]->ViewKind, int(vkFront));
  QCOMPARE(layout.Views()[2]->ViewKind, int(vkSide));
  QCOMPARE(layout.Views()[3], static_cast<TfrmViewPort*>(layout.PerspectiveView()));
  QCOMPARE(layout.ActiveView(), static_cast<TfrmViewPort*>(layout.PerspectiveView()));
  // Tiled: each view a quarter, top-left to bottom-right.
  QVERIFY(layout.Views()[0]->width() > 300 && layout.Views()[0]->height() > 200);
  QVERIFY(layout.Views()[1]->mapTo(&layout, QPoint(0, 0)).x() > 300);
  QVERIFY(layout.Views()[2]->mapTo(&layout, QPoint(0, 0)).y() > 200);
  TfrmViewPort* side = layout.Views()[2];
  QTest::mouseClick(side, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  QCOMPARE(layout.ActiveView(), side);
  QCOMPARE(activated, side);
}

void View2dTest::BackgroundIsLoadedModifiedMovedAndCleared() {
  QTemporaryDir dir;
  const QString picture = WriteFile(dir, "two.bmp", TwoColourBitmap(256, 128));
  for (int kind : {vkTop, vkFront, vkSide}) {
    const QByteArray what = KindName(kind);
    TFixture f(kind);
    f.Settings.PictureFilesDir = dir.path().toStdString();
    f.Settings.Render.ToggleGrid = false;
    f.Settings.Colors[0] = {1, 1, 1};
    std::vector<std::pair<int, int>> modes;
    std::vector<int> actions;
    f.Context.SetMode = [&](int context, int mode) { modes.emplace_back(context, mode); };
    f.Context.SetAction = [&](int command) { actions.push_back(command); };
    QString askedDir, askedFilter;
    f.View->OnOpenPicture = [&](const QString& d, const QString& filter) {
      askedDir = d, askedFilter = filter;
      return picture;
    };
    QVERIFY(!f.View->ActionBackgroundClear()->isEnabled() && !f.View->ActionBackgroundModify()->isEnabled());
    f.View->ActionBackgroundLoad()->trigger();
    QCOMPARE(askedDir, dir.path());
    QCOMPARE(askedFilter, QStringLiteral("JPEG (*.jpg);;Bitmap (*.bmp)"));
    QVERIFY2(f.View->HasBackground && f.View->Background, what.constData());
    QVERIFY(!f.View->ActionBackgroundLoad()->isEnabled());
    QVERIFY(f.View->ActionBackgroundClear()->isEnabled() && f.View->ActionBackgroundModify()->isEnabled());
    // A quad of half the picture's size around the origin, in the view plane.
    const TAxes a = AxesOf(kind);
    TBox box = BoxOf(f.View->Background.get());
    QCOMPARE(f.View->Background->Polygons.Count(), 1);
    QCOMPARE(box.Lo[a.H], -128.0);
    QCOMPARE(box.Hi[a.H], 128.0);
    QCOMPARE(box.Lo[a.V], -64.0);
    QCOMPARE(box.Hi[a.V], 64.0);
    QCOMPARE(box.Lo[a.D], 0.0);
    QCOMPARE(box.Hi[a.D], 0.0);
    QCOMPARE(f.Scene.Primitives.Count(), 0);

    // Drawn upright with its colours (64 x 32 pixels): left red, right blue,
    // the top quarter green.
    QImage image = f.View->grabFramebuffer();
    const TSettingsColor red{1, 0, 0}, blue{0, 0, 1}, green{0, 1, 0}, white{1, 1, 1};
    QVERIFY2(Near(image.pixel(kCentre + QPoint(-16, 8)), red), what.constData());
    QVERIFY2(Near(image.pixel(kCentre + QPoint(16, 4)), blue), what.constData());
    QVERIFY2(Near(image.pixel(kCentre + QPoint(16, -13)), green), what.constData());
    QVERIFY2(Near(image.pixel(kCentre + QPoint(40, 0)), white), what.constData());

    // Modify selects the picture alone and asks for the background context.
    f.Select(f.AddCube(TVertice(300, 300, 300), TVertice(340, 340, 340)));
    f.View->ActionBackgroundModify()->trigger();
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 1);
    QCOMPARE(f.Scene.SelectedPrimitives[0], static_cast<TBasePrimitive*>(f.View->Background.get()));
    QCOMPARE(modes, (std::vector<std::pair<int, int>>{{0, 1}}));
    QCOMPARE(actions, std::vector<int>{0});

    // In that context a left drag moves it 10 pixels to the right: 40 units
    // along screen right, without touching the undo history.
    f.State.EditContext = ecBackground;
    const int undo = f.UndoCount();
    f.Drag(Qt::LeftButton, Qt::NoModifier, {kCentre, kCentre + QPoint(5, 0), kCentre + QPoint(10, 0)});
    box = BoxOf(f.View->Background.get());
    QCOMPARE(box.Lo[a.H], -88.0);
    QCOMPARE(box.Hi[a.V], 64.0);
    QCOMPARE(f.UndoCount(), undo);
    QCOMPARE(f.Scene.Primitives.Count(), 1);
    image = f.View->grabFramebuffer();
    QVERIFY2(Near(image.pixel(kCentre + QPoint(40, 0)), blue), what.constData());

    // Leaving the background context deselects it.
    f.State.EditContext = ecScene;
    f.View->grabFramebuffer();
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 0);

    // Clear in the background context empties the selection first.
    f.View->ActionBackgroundModify()->trigger();
    f.State.EditContext = ecBackground;
    modes.clear();
    f.View->ActionBackgroundClear()->trigger();
    QVERIFY(!f.View->HasBackground && !f.View->Background);
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 0);
    QCOMPARE(modes, (std::vector<std::pair<int, int>>{{1, 1}}));
    QVERIFY(f.View->ActionBackgroundLoad()->isEnabled() && !f.View->ActionBackgroundClear()->isEnabled());
    QVERIFY2(Near(f.View->grabFramebuffer().pixel(kCentre + QPoint(-16, 8)), white), what.constData());
    QVERIFY(f.Warnings.isEmpty());
  }
}

void View2dTest::BrokenPicturesLeaveNoBackground() {
  QTemporaryDir dir;
  const QByteArray good = TwoColourBitmap(16, 16);
  const QString cases[] = {
      dir.filePath("missing.bmp"),
      WriteFile(dir, "garbage.bmp", QByteArray(200, 'x')),
      WriteFile(dir, "truncated.bmp", good.left(70)),
      WriteFile(dir, "bitmap.jpg", good),
  };
  TFixture f(vkFront);
  for (const QString& file : cases) {
    f.Warnings.clear();
    f.View->OnOpenPicture = [&](const QString&, const QString&) { return file; };
    f.View->ActionBackgroundLoad()->trigger();
    QVERIFY2(!f.View->HasBackground && !f.View->Background, qPrintable(file));
    QVERIFY(f.View->ActionBackgroundLoad()->isEnabled() && !f.View->ActionBackgroundModify()->isEnabled());
    QCOMPARE(f.Warnings.size(), 1);
    QVERIFY2(f.Warnings[0].contains(file), qPrintable(f.Warnings[0]));
  }
  // A cancelled dialog changes nothing and warns of nothing.
  f.Warnings.clear();
  f.View->OnOpenPicture = [](const QString&, const QString&) { return QString(); };
  f.View->ActionBackgroundLoad()->trigger();
  QVERIFY(!f.View->HasBackground && f.Warnings.isEmpty());
}

int main(int argc, char** argv) {
  InitOpenGLDefaults();
  QApplication app(argc, argv);
  View2dTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "View2dTest.moc"
