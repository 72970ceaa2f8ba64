// The object and mesh command panels: which panel each command shows per edit
// mode and context, their fields starting from the settings and writing them
// back, the tools their buttons run (result and one undo entry each), and the
// warnings shown instead when nothing fitting is selected.
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Selector.h"
#include "editing/UndoRedoManager.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "ui/CommandPanels.h"
#include "ui/CommandPanelsObjects.h"
#include "ui/EditorContext.h"
#include "ui/GLDefaults.h"

using namespace brixa;

namespace {

// A scene, editor state and settings wired into one TEditorContext, the panel under test, and the
// message texts its panels show. Answer is returned for every panel message, so it decides
// questions. Paints counts repaint requests made through the context.
struct TPanelScene {
  TScene Scene;
  TEditorState State;
  TSettings Settings;
  TEditorContext Context;
  std::unique_ptr<QWidget> Panel;
  QStringList Messages;
  bool Answer = false;
  int Paints = 0;
  double Before = 0;  // a value a case remembers before pressing

  // The context and the hook keep pointers to this object, so a TPanelScene must stay where it was
  // built.
  TPanelScene() {
    Context.Scene = &Scene;
    Context.State = &State;
    Context.Settings = &Settings;
    Context.Paint = [this] { ++Paints; };
    // Every panel message is recorded, and all of them get the same Answer, which starts as false.
    CommandPanelMessageHook = [this](TPanelMessage, const QString& text) {
      Messages << text;
      return Answer;
    };
  }
  // The hook is cleared so that nothing writes into this object after it is gone.
  ~TPanelScene() { CommandPanelMessageHook = nullptr; }

  // Cube from (x,0,0) to (x+size,size,size). AddCube(0) spans 0 to 64 on each axis, with its
  // centre at x = 32.
  TBasePrimitive* AddCube(double x, double size = 64) {
    auto* cube = new TCube(0, nullptr, 1, 1, 1, TVertice(x, 0, 0), TVertice(x + size, size, size));
    Scene.Primitives.AddPrimitive(cube, true, false);
    return cube;
  }
  // Flat rectangle made from the points (0,0,0) and (64,64,0), used as the lathe profile.
  TBasePrimitive* AddRectangle() {
    auto* quad = new TRectangle(TVertice(0, 0, 0), false, nullptr, 1, TVertice(64, 64, 0));
    Scene.Primitives.AddPrimitive(quad, true, false);
    return quad;
  }
  // Clears the object selection and then adds the given objects directly to SelectedPrimitives.
  void Select(std::initializer_list<TBasePrimitive*> objects) {
    Scene.PrimitiveSelector->DeselectAll();
    for (TBasePrimitive* p : objects) Scene.SelectedPrimitives.Add(p);
  }
  template <class T>
  T* Show(int command, int mode, int context = ecScene) {
    State.EditMode = mode;
    State.EditContext = context;
    State.ActiveCommand = command;
    Panel.reset(CreateCommandPanel(command, Context, nullptr));
    // Returns null when the factory gave no panel or a panel of another class.
    return qobject_cast<T*>(Panel.get());
  }
  // Two opposite corners of a cube averaged, in the front view's axes or in all.
  void AverageTwoCorners(bool frontViewOnly) {
    // Looks for the vertex that differs from the first in X, Y and Z, which is the opposite
    // corner, and selects both corners.
    TBasePrimitive* cube = AddCube(0);
    TVertice* first = cube->Vertices[0];
    for (TVertice* v : cube->Vertices)
      if (v->X != first->X && v->Y != first->Y && v->Z != first->Z) {
        cube->SelectedVertices.Add(first);
        cube->SelectedVertices.Add(v);
        break;
      }
    Select({cube});
    // The view kind is fixed only for this press and cleared afterwards, so later code gets no
    // view callback.
    Context.ActiveViewKind = [] { return 1; };
    auto* p = Show<TfraCommandPropAverage>(tcAverage, emVertex);
    (frontViewOnly ? p->ViewOnly() : p->AllDimensions())->setChecked(true);
    p->Apply()->click();
    Context.ActiveViewKind = nullptr;
  }
  // Each press that does its work must add exactly one entry.
  int Undos() const { return Scene.UndoRedoManager->UndoCount(); }
  // Mean of the vertex X values. A cube at 0 gives 32, and a cube at 200 gives 232.
  double CentreX(const TBasePrimitive* p) const {
    double sum = 0;
    for (TVertice* v : p->Vertices) sum += v->X;
    return sum / p->Vertices.Count();
  }
};

// True when every coordinate, taken without its sign, is a multiple of step within 1e-6.
bool OnGrid(const TBasePrimitive& p, int step) {
  for (TVertice* v : p.Vertices)
    for (double c : {v->X, v->Y, v->Z})
      if (std::fmod(std::abs(c), step) > 1e-6) return false;
  return true;
}

}  // namespace

class ObjectPanelsTest : public QObject {
  Q_OBJECT

 private slots:
  void panelPerCommandModeAndContext();
  void fieldsStartFromSettingsAndWriteBack();
  void buttonsRunTheirToolAsOneUndoStep();
  void warningsWhenNothingFittingIsSelected();
};

void ObjectPanelsTest::panelPerCommandModeAndContext() {
  struct TCase {
    int Command, Mode, Context;
    // The class name is compared with its namespace, as metaObject reports it.
    const char* Class;  // nullptr: no panel from this family
  } cases[] = {
      {tcHollow, emObject, ecScene, "brixa::TfraCommandPropHollow"},
      {tcMirror, emObject, ecScene, "brixa::TfraCommandPropMirror"},
      {tcGenerateUV, emFace, ecScene, "brixa::TfraCommandPropGenerateUV"},
      {tcExtract, emPolygon, ecScene, "brixa::TfraCommandPropExtract"},
      {tcWeld, emVertex, ecScene, "brixa::TfraCommandPropWeld"},
      {tcAlign, emObject, ecScene, "brixa::TfraCommandPropAlign"},
      {tcLathe, emEdge, ecScene, "brixa::TfraCommandPropLathe"},
      {tcMagnet, emVertex, ecScene, "brixa::TfraCommandPropMagnet"},
      {tcSnap, emPolygon, ecScene, "brixa::TfraCommandPropSnap"},
      {tcInsert, emVertex, ecScene, "brixa::TfraCommandPropInsert"},
      {tcBevel, emEdge, ecScene, "brixa::TfraCommandPropBevel"},
      {tcFill, emVertex, ecScene, nullptr},
      {tcOptimize, emObject, ecScene, nullptr},
      {tcAverage, emVertex, ecScene, "brixa::TfraCommandPropAverage"},
      {tcAverage, emVertex, ecUVEditor, nullptr},
  };
  // One TPanelScene serves every case, because Show replaces the previous panel each time.
  TPanelScene s;
  for (const TCase& c : cases) {
    // Names the failing case by its command number in the message.
    const QString label = QStringLiteral("command %1").arg(c.Command);
    // Show is asked for QWidget so that any panel class passes the cast, and the class name is
    // checked below.
    s.Show<QWidget>(c.Command, c.Mode, c.Context);
    if (!c.Class) {
      QVERIFY2(!s.Panel, qPrintable(label));
      continue;
    }
    QVERIFY2(s.Panel, qPrintable(label));
    QCOMPARE(QString::fromLatin1(s.Panel->metaObject()->className()), QString::fromLatin1(c.Class));
    // Every panel from this family carries the shared CommandPanelName object name.
    QCOMPARE(s.Panel->objectName(), QString::fromLatin1(CommandPanelName));
  }
}

void ObjectPanelsTest::fieldsStartFromSettingsAndWriteBack() {
  TPanelScene s;
  TSettings& t = s.Settings;
  t.DefaultHollowDepth = 12;
  t.DefaultHollowPercentage = 70;
  t.DefaultWeldDistance = 25;
  t.DefaultDoTargetWeld = true;
  t.DefaultLatheSegments = 8;
  t.DefaultLatheDegrees = 180;
  t.DefaultMagnetType = 2;
  t.DefaultMagnetRange = 60;
  t.DefaultExtractRemoveOriginalPolygons = true;
  t.DefaultAutoConnectVertices = false;

  auto* hollow = s.Show<TfraCommandPropHollow>(tcHollow, emObject);
  QCOMPARE(hollow->Depth()->value(), 12);
  QCOMPARE(hollow->Percentage()->value(), 70);
  // The percentage field is capped at 100.
  QCOMPARE(hollow->Percentage()->maximum(), 100);
  // Changing a field writes the setting at once, with no Apply needed.
  hollow->Depth()->setValue(20);
  hollow->Percentage()->setValue(40);
  QCOMPARE(t.DefaultHollowDepth, 20);
  QCOMPARE(t.DefaultHollowPercentage, 40);

  auto* weld = s.Show<TfraCommandPropWeld>(tcWeld, emVertex);
  QCOMPARE(weld->Distance()->value(), 25.0);
  QVERIFY(weld->TargetWeld()->isChecked());
  weld->Distance()->setValue(7.5);
  weld->TargetWeld()->setChecked(false);
  // The weld distance is compared as a float, and 7.5 is exact in float.
  QCOMPARE(t.DefaultWeldDistance, 7.5f);
  QVERIFY(!t.DefaultDoTargetWeld);

  auto* lathe = s.Show<TfraCommandPropLathe>(tcLathe, emObject);
  QCOMPARE(lathe->Segments()->value(), 8);
  QCOMPARE(lathe->Degrees()->value(), 180);
  // Trace: setValue(0) is clamped to the minimum of 1, and that is the value written to the
  // setting.
  lathe->Segments()->setValue(0);  // at least 1
  lathe->Degrees()->setValue(90);
  QCOMPARE(t.DefaultLatheSegments, 1);
  QCOMPARE(t.DefaultLatheDegrees, 90);

  auto* magnet = s.Show<TfraCommandPropMagnet>(tcMagnet, emVertex);
  // DefaultMagnetType 2 selects the third radio button when the panel starts.
  QVERIFY(magnet->Type(2)->isChecked());
  QCOMPARE(magnet->Range()->value(), 60);
  // Clicking Type(0) unchecks Type(2) and stores 0.
  magnet->Type(0)->click();
  magnet->Range()->setValue(30);
  QVERIFY(!magnet->Type(2)->isChecked());
  QCOMPARE(t.DefaultMagnetType, 0);
  QCOMPARE(t.DefaultMagnetRange, 30);

  auto* extract = s.Show<TfraCommandPropExtract>(tcExtract, emPolygon);
  QVERIFY(extract->RemoveOriginal()->isChecked());
  extract->RemoveOriginal()->setChecked(false);
  QVERIFY(!t.DefaultExtractRemoveOriginalPolygons);

  auto* insert = s.Show<TfraCommandPropInsert>(tcInsert, emVertex);
  QVERIFY(!insert->AutoConnect()->isChecked());
  insert->AutoConnect()->setChecked(true);
  QVERIFY(t.DefaultAutoConnectVertices);

  // The fit choice of the UV panel lasts beyond one panel.
  s.Show<TfraCommandPropGenerateUV>(tcGenerateUV, emFace)->Fit()->setChecked(true);
  // A newly built panel still shows the choice made in the previous one.
  QVERIFY(s.Show<TfraCommandPropGenerateUV>(tcGenerateUV, emFace)->Fit()->isChecked());
  // Switched back off so that later cases start with fitting unchecked.
  s.Show<TfraCommandPropGenerateUV>(tcGenerateUV, emFace)->Fit()->setChecked(false);
}

void ObjectPanelsTest::buttonsRunTheirToolAsOneUndoStep() {
  struct TCase {
    const char* Name;
    int Command, Mode;
    // Builds the scene, shows the panel and presses its button.
    std::function<void(TPanelScene&)> Press;
    std::function<void(TPanelScene&)> Check;
  } cases[] = {
      {"mirror x", tcMirror, emObject,
       [](TPanelScene& s) {
         TBasePrimitive* a = s.AddCube(0);
         // Remembers the first vertex's X, which the check compares after the mirror.
         s.Before = a->Vertices[0]->X;
         s.Select({a});
         // The axis button runs the mirror on its own, without Apply.
         s.Show<TfraCommandPropMirror>(tcMirror, emObject)->Axis(0)->click();
       },
       [](TPanelScene& s) {
         // Mirrored about its own centre (x = 32).
         QCOMPARE(s.Scene.Primitives[0]->Vertices[0]->X, 64 - s.Before);
       }},
      {"hollow merged", tcHollow, emObject,
       [](TPanelScene& s) {
         s.Select({s.AddCube(0)});
         auto* p = s.Show<TfraCommandPropHollow>(tcHollow, emObject);
         p->Merged()->setChecked(true);
         p->Percentage()->setValue(50);
         p->Apply()->click();
       },
       [](TPanelScene& s) {
         // Still one object, now with 16 vertices (twice the cube's 8) and 12 polygons.
         QCOMPARE(s.Scene.Primitives.Count(), 1);
         QCOMPARE(s.Scene.Primitives[0]->Vertices.Count(), 16);
         QCOMPARE(s.Scene.Primitives[0]->Polygons.Count(), 12);
       }},
      {"hollow segmented", tcHollow, emObject,
       [](TPanelScene& s) {
         s.Select({s.AddCube(0)});
         auto* p = s.Show<TfraCommandPropHollow>(tcHollow, emObject);
         p->Segmented()->setChecked(true);
         p->Depth()->setValue(8);
         p->Apply()->click();
       },
       [](TPanelScene& s) { QCOMPARE(s.Scene.Primitives.Count(), 6); }},
      {"weld two neighbours", tcWeld, emVertex,
       [](TPanelScene& s) {
         // Cube of size 32. The loop keeps the last vertex exactly one edge length (32) away from
         // the first, as summed over the three axes.
         TBasePrimitive* cube = s.AddCube(0, 32);
         TVertice* first = cube->Vertices[0];
         TVertice* near = nullptr;
         for (TVertice* v : cube->Vertices)
           if (v != first && std::abs(v->X - first->X) + std::abs(v->Y - first->Y) + std::abs(v->Z - first->Z) == 32)
             near = v;
         cube->SelectedVertices.Add(first);
         cube->SelectedVertices.Add(near);
         s.Select({cube});
         s.Show<TfraCommandPropWeld>(tcWeld, emVertex)->Weld()->click();
       },
       [](TPanelScene& s) {
         // The two selected vertices become one, so the 8 vertices drop to 7.
         QCOMPARE(s.Scene.Primitives[0]->Vertices.Count(), 7);
         QCOMPARE(s.Messages, QStringList{QStringLiteral("2 vertices welded.")});
       }},
      {"snap selection", tcSnap, emObject,
       [](TPanelScene& s) {
         // An offset of 3 places the cube's X values at 3 and 67 before the snap.
         s.Select({s.AddCube(3)});
         s.Show<TfraCommandPropSnap>(tcSnap, emObject)->Selection()->click();
       },
       [](TPanelScene& s) { QVERIFY(OnGrid(*s.Scene.Primitives[0], s.Settings.GridSize)); }},
      {"snap scene after yes", tcSnap, emObject,
       [](TPanelScene& s) {
         // The cube is not selected, and the Answer true accepts the confirmation question, which
         // is the single message.
         s.AddCube(3);
         s.Answer = true;
         s.Show<TfraCommandPropSnap>(tcSnap, emObject)->Scene()->click();
       },
       [](TPanelScene& s) {
         QVERIFY(OnGrid(*s.Scene.Primitives[0], s.Settings.GridSize));
         QCOMPARE(s.Messages.size(), 1);
       }},
      {"align centres on x", tcAlign, emObject,
       [](TPanelScene& s) {
         // The centres at 32 and 232 both move to 132, their average.
         s.Select({s.AddCube(0), s.AddCube(200)});
         s.Show<TfraCommandPropAlign>(tcAlign, emObject)->Axis(0)->click();
       },
       [](TPanelScene& s) {
         QCOMPARE(s.CentreX(s.Scene.Primitives[0]), 132.0);
         QCOMPARE(s.CentreX(s.Scene.Primitives[1]), 132.0);
       }},
      {"lathe a profile", tcLathe, emObject,
       [](TPanelScene& s) {
         s.Select({s.AddRectangle()});
         auto* p = s.Show<TfraCommandPropLathe>(tcLathe, emObject);
         p->Segments()->setValue(4);
         p->Degrees()->setValue(360);
         p->Apply()->click();
       },
       [](TPanelScene& s) { QCOMPARE(s.Scene.Primitives[0]->Polygons.Count(), 12); }},
      {"generate fitted uv", tcGenerateUV, emFace,
       [](TPanelScene& s) {
         s.Select({s.AddCube(0)});
         auto* p = s.Show<TfraCommandPropGenerateUV>(tcGenerateUV, emFace);
         p->Fit()->setChecked(true);
         p->Apply()->click();
         // Reset after the press so that later cases start with fitting unchecked.
         p->Fit()->setChecked(false);
       },
       [](TPanelScene& s) { QVERIFY(!s.Scene.Primitives[0]->AutoUV); }},
      {"average in the front view's axes", tcAverage, emVertex,
       [](TPanelScene& s) { s.AverageTwoCorners(true); },
       [](TPanelScene& s) {
         // x and y meet at the middle; z keeps 0 and 64.
         const TVertice* a = s.Scene.Primitives[0]->SelectedVertices[0];
         const TVertice* b = s.Scene.Primitives[0]->SelectedVertices[1];
         QCOMPARE(a->X, b->X);
         QCOMPARE(a->Y, b->Y);
         // The corners keep Z at 0 and 64, one cube edge apart.
         QCOMPARE(std::abs(a->Z - b->Z), 64.0);
       }},
      {"average all dimensions", tcAverage, emVertex,
       [](TPanelScene& s) { s.AverageTwoCorners(false); },
       [](TPanelScene& s) {
         const TVertice* a = s.Scene.Primitives[0]->SelectedVertices[0];
         const TVertice* b = s.Scene.Primitives[0]->SelectedVertices[1];
         QVERIFY(a->X == b->X && a->Y == b->Y && a->Z == b->Z);
       }},
      {"extract a polygon", tcExtract, emPolygon,
       [](TPanelScene& s) {
         TBasePrimitive* cube = s.AddCube(0);
         // Only the first polygon is selected. Removing the original leaves the cube with 6 − 1 =
         // 5 polygons and adds one new object.
         cube->SelectedPolygons.Add(cube->Polygons[0]);
         s.Select({cube});
         auto* p = s.Show<TfraCommandPropExtract>(tcExtract, emPolygon);
         p->RemoveOriginal()->setChecked(true);
         p->Apply()->click();
       },
       [](TPanelScene& s) {
         QCOMPARE(s.Scene.Primitives.Count(), 2);
         QCOMPARE(s.Scene.Primitives[0]->Polygons.Count(), 5);
       }},
  };
  for (const TCase& c : cases) {
    // A fresh scene for each case, so the undo count, paints and messages all start at zero.
    TPanelScene s;
    c.Press(s);
    // The case name is printed when the undo count differs.
    QVERIFY2(s.Undos() == 1, c.Name);
    // The press must have asked for at least one repaint.
    QVERIFY2(s.Paints > 0, c.Name);
    c.Check(s);
  }
}

void ObjectPanelsTest::warningsWhenNothingFittingIsSelected() {
  struct TCase {
    int Command, Mode;
    std::function<void(TPanelScene&)> Press;
    // The exact single message the press must produce.
    const char* Text;
  } cases[] = {
      {tcMirror, emObject, [](TPanelScene& s) { s.Show<TfraCommandPropMirror>(tcMirror, emObject)->Axis(1)->click(); },
       "Please select one or more objects to mirror."},
      {tcAlign, emObject, [](TPanelScene& s) { s.Show<TfraCommandPropAlign>(tcAlign, emObject)->Axis(2)->click(); },
       "Please select one or more objects to align."},
      {tcWeld, emVertex,
       [](TPanelScene& s) {
         // Only one vertex is selected, which is too few to weld.
         TBasePrimitive* cube = s.AddCube(0);
         cube->SelectedVertices.Add(cube->Vertices[0]);
         s.Select({cube});
         s.Show<TfraCommandPropWeld>(tcWeld, emVertex)->Weld()->click();
       },
       "Please select two or more vertices to weld."},
      {tcLathe, emObject,
       [](TPanelScene& s) {
         // A cube has more than one polygon, so the lathe refuses it.
         s.Select({s.AddCube(0)});
         s.Show<TfraCommandPropLathe>(tcLathe, emObject)->Apply()->click();
       },
       "Can only perform Lathe on an object with a single polygon. Try using a PolyLine object."},
      {tcAverage, emVertex,
       [](TPanelScene& s) { s.Show<TfraCommandPropAverage>(tcAverage, emVertex)->Apply()->click(); },
       "Please select two or more vertices to average."},
      {tcExtract, emPolygon,
       [](TPanelScene& s) { s.Show<TfraCommandPropExtract>(tcExtract, emPolygon)->Apply()->click(); },
       "No polygons selected."},
      {tcSnap, emObject,
       [](TPanelScene& s) {
         s.AddCube(3);
         // Answer starts as false, so the confirmation question is the only message and no undo
         // entry is made.
         s.Show<TfraCommandPropSnap>(tcSnap, emObject)->Scene()->click();  // answered No
       },
       "Vertex snap will be used for all objects. Are you sure you want to snap the entire scene to the current "
       "grid?"},
  };
  for (const TCase& c : cases) {
    TPanelScene s;
    c.Press(s);
    // Exactly the one expected message is shown.
    QCOMPARE(s.Messages, QStringList{QString::fromLatin1(c.Text)});
    // A refused or declined press leaves no undo entry.
    QCOMPARE(s.Undos(), 0);
  }
}

int main(int argc, char** argv) {
  // The OpenGL defaults are set before the QApplication object exists.
  brixa::InitOpenGLDefaults();
  QApplication app(argc, argv);
  ObjectPanelsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ObjectPanelsTest.moc"
