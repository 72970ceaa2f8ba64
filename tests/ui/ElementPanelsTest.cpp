// The element command panels: which panel the Create/Edit window shows for a
// command in each edit mode and context, the fields that start from the
// settings and write them back, the buttons that run a tool on a small cube
// (result and one undo entry), and the warnings given with nothing selected.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editing/EditorState.h"
#include "editing/Selector.h"
#include "editing/Settings.h"
#include "editing/UndoRedoManager.h"
#include "formats/Materials.h"
#include "formats/Textures.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "ui/CommandPanels.h"
#include "ui/CommandPanelsElements.h"
#include "ui/CreateEditForm.h"
#include "ui/EditorContext.h"
#include "ui/GLDefaults.h"

using namespace brixa;

namespace {

using TUVs = std::vector<std::pair<double, double>>;

// A 64-unit cube from the origin with a textured material; polygon 0 carries
// the texture coordinates (0,0) (1,0) (1,1) (0,1).
struct TCubeScene {
  // Declared before Scene, so it is destroyed after the scene, whose material layer points at it.
  TTexture Texture;
  TScene Scene;
  TEditorState State;
  TSettings Settings;
  TEditorContext Context;
  TBasePrimitive* Cube = nullptr;
  // Filled by CommandPanelMessageHook, split by message kind.
  QStringList Warnings, Errors;

  TCubeScene() {
    Texture.Width = 256;
    Texture.Height = 128;
    // AddOrFindEqual returns the material held in the list, either an equal existing one or the
    // new one. Its layer 0 then points at the fixture's texture.
    TMaterial* material = Scene.Materials->AddOrFindEqual(std::make_unique<TMaterial>("textured"));
    auto layer = std::make_unique<TTextureLayer>();
    layer->Texture = &Texture;
    material->SetLayer(0, std::move(layer));
    // Corners (0, 0, 0) and (64, 64, 64): every coordinate is 0 or 64, and the centre is (32, 32,
    // 32).
    Cube = new TCube(0, material, 1, 1, 1, TVertice(0, 0, 0), TVertice(64, 64, 64));
    Scene.Primitives.AddPrimitive(Cube, true, false);
    Cube->AutoUV = false;
    TUVList* uvs = Cube->Polygons[0]->UVLayer(0);
    const TUVs square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    while (uvs->Count() < 4) uvs->AddUV(0, 0);
    for (int i = 0; i < 4; ++i) {
      (*uvs)[i]->U = square[static_cast<std::size_t>(i)].first;
      (*uvs)[i]->V = square[static_cast<std::size_t>(i)].second;
    }
    Scene.Touch();
    Context.Scene = &Scene;
    Context.State = &State;
    Context.Settings = &Settings;
    // Every message is recorded and the hook returns false for each one.
    CommandPanelMessageHook = [this](TPanelMessage kind, const QString& text) {
      (kind == TPanelMessage::Warning ? Warnings : Errors).append(text);
      return false;
    };
  }
  // Clears the global hook, whose lambda captures this fixture.
  ~TCubeScene() { CommandPanelMessageHook = nullptr; }

  // Selects the cube and, by mode, its polygon 0, edge 0 or vertex 0.
  void Select(int mode) {
    // In object mode only the cube is selected; face and polygon mode also select polygon 0, edge
    // mode edge 0, vertex mode vertex 0.
    Scene.SelectedPrimitives.Add(Cube);
    if (mode == emFace || mode == emPolygon) Cube->SelectedPolygons.Add(Cube->Polygons[0]);
    if (mode == emEdge) Cube->SelectedEdges.Add(Cube->Edges[0]);
    if (mode == emVertex) Cube->SelectedVertices.Add(Cube->Vertices[0]);
  }
  std::unique_ptr<QWidget> Panel(int command) {
    // The panel is made without a parent and owned here. A null result means the element panels
    // have no panel for the command in the current mode and context.
    return std::unique_ptr<QWidget>(CreateElementCommandPanel(command, Context, nullptr));
  }
  int Undos() const { return Scene.UndoRedoManager->UndoCount(); }
  double MinX() const {
    // Starts above any coordinate so the first vertex always lowers it. The cube starts at x = 0,
    // so this gives the x shift after a move.
    double x = 1e9;
    for (const TVertice* v : Cube->Vertices) x = std::min(x, v->X);
    return x;
  }
  TUVs UVs() const {
    // Copies polygon 0's UV layer 0 in vertex order, so results compare position by position.
    TUVs out;
    for (const TUVCoord* uv : *Cube->Polygons[0]->UVLayers.Items(0)) out.emplace_back(uv->U, uv->V);
    return out;
  }
};

// setText replaces the whole text at once, bypassing the key filter, so a handler sees only the
// final value.
void SetText(QLineEdit* edit, const QString& text) { edit->setText(text); }

// Compares in order with a tolerance of 1e-5 on each coordinate; different lengths never match.
bool SameUVs(const TUVs& a, const TUVs& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i].first - b[i].first) > 1e-5 || std::abs(a[i].second - b[i].second) > 1e-5) return false;
  return true;
}

}  // namespace

class ElementPanelsTest : public QObject {
  Q_OBJECT

 private slots:
  // The window shows the panel the command has in the mode and context. The
  // texture-coordinate scale panel is asked of the element panels directly.
  void panelForModeAndContext() {
    struct TCase {
      int Command, Mode, EditContext;
      const char* Panel;  // class name, nullptr for none
    };
    const TCase cases[] = {
        {tcMove, emSkeleton, ecScene, nullptr},
        {tcMove, emObject, ecScene, "brixa::TfraCommandPropMove"},
        {tcMove, emVertex, ecScene, "brixa::TfraCommandPropMove"},
        {tcMove, emPolygon, ecScene, "brixa::TfraCommandPropMovePolygon"},
        {tcMove, emFace, ecScene, "brixa::TfraCommandPropMoveUV"},
        {tcRotate, emSkeleton, ecScene, nullptr},
        {tcRotate, emObject, ecScene, "brixa::TfraCommandPropRotate"},
        {tcRotate, emFace, ecScene, "brixa::TfraCommandPropRotateUV"},
        {tcRotate, emVertex, ecUVEditor, "brixa::TfraCommandPropRotateUV"},
        {tcScale, emVertex, ecScene, "brixa::TfraCommandPropScale"},
        {tcScale, emFace, ecScene, "brixa::TfraCommandPropScaleUV"},
        {tcScale, emVertex, ecUVEditor, "brixa::TfraCommandPropScaleUV"},
        {tcTriangulate, emPolygon, ecScene, "brixa::TfraCommandPropTriangulate"},
        {tcExtrude, emPolygon, ecScene, "brixa::TfraCommandPropExtrude"},
        {tcExtrude, emEdge, ecScene, "brixa::TfraCommandPropExtrudeEdge"},
        {tcSplit, emSkeleton, ecScene, nullptr},
        {tcSplit, emEdge, ecScene, "brixa::TfraCommandPropSplitEdge"},
        {tcInset, emPolygon, ecScene, "brixa::TfraCommandPropInset"},
        {tcFlip, emSkeleton, ecScene, nullptr},
        {tcFlip, emPolygon, ecScene, "brixa::TfraCommandPropFlip"},
        {tcFlip, emFace, ecScene, "brixa::TfraCommandPropFlip"},
    };
    // Each case gets a fresh scene and form, so nothing carries over between cases.
    for (const TCase& c : cases) {
      TCubeScene s;
      s.State.EditMode = c.Mode;
      s.State.EditContext = c.EditContext;
      TfrmCreateEdit form(s.Context);
      form.SelectCommand(c.Command);
      QWidget* shown = form.CurrentPropertyPanel();
      const QString where = QStringLiteral("command %1 mode %2 context %3").arg(c.Command).arg(c.Mode).arg(c.EditContext);
      if (!c.Panel) {
        QVERIFY2(!shown, qPrintable(where));
        continue;
      }
      QVERIFY2(shown, qPrintable(where));
      QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), QString::fromLatin1(c.Panel));
      // Every panel shown carries the object name CommandPanelName.
      QCOMPARE(shown->objectName(), QString::fromLatin1(CommandPanelName));
    }
    const std::pair<int, int> scaleUV[] = {{emFace, ecScene}, {emVertex, ecUVEditor}};
    // Both combinations that gave the scale UV panel in the window give it from
    // CreateElementCommandPanel too.
    for (auto [mode, editContext] : scaleUV) {
      TCubeScene s;
      s.State.EditMode = mode;
      s.State.EditContext = editContext;
      auto panel = s.Panel(tcScale);
      QVERIFY(qobject_cast<TfraCommandPropScaleUV*>(panel.get()));
    }
    TCubeScene s;
    QVERIFY(!s.Panel(tcScale));  // object mode: the general scale panel, not an element one
  }

  // Fields start from the settings and write a change back.
  void fieldsFollowSettings() {
    struct TCase {
      const char* Name;
      int Command, Mode;
      std::function<void(TSettings&)> Prepare;
      // Prepare writes settings before the panel exists; ShowsSetting checks the panel read them;
      // Change edits a control; Written checks the setting was stored.
      std::function<bool(QWidget*)> ShowsSetting;
      std::function<void(QWidget*)> Change;
      std::function<bool(const TSettings&)> Written;
    };
    const TCase cases[] = {
        {"move absolute", tcMove, emObject, [](TSettings& t) { t.DefaultMoveRelative = false; },
         [](QWidget* p) { return static_cast<TfraCommandPropMove*>(p)->Absolute()->isChecked(); },
         [](QWidget* p) { static_cast<TfraCommandPropMove*>(p)->Relative()->setChecked(true); },
         [](const TSettings& t) { return t.DefaultMoveRelative; }},
        {"extrude switches", tcExtrude, emPolygon,
         [](TSettings& t) {
           t.ToggleExtrudeKeepOriginal = true;
           t.ToggleExtrudeFlipOriginal = false;
           t.ToggleExtrudeByRegion = false;
         },
         [](QWidget* p) {
           auto* e = static_cast<TfraCommandPropExtrude*>(p);
           return e->KeepOriginal()->isChecked() && !e->FlipOriginal()->isChecked() && !e->ByRegion()->isChecked();
         },
         [](QWidget* p) {
           auto* e = static_cast<TfraCommandPropExtrude*>(p);
           e->KeepOriginal()->setChecked(false);
           e->FlipOriginal()->setChecked(true);
           e->ByRegion()->setChecked(true);
         },
         [](const TSettings& t) {
           return !t.ToggleExtrudeKeepOriginal && t.ToggleExtrudeFlipOriginal && t.ToggleExtrudeByRegion;
         }},
        {"edge extrude double sided", tcExtrude, emEdge, [](TSettings& t) { t.ToggleExtrudeDoubleSided = true; },
         [](QWidget* p) { return static_cast<TfraCommandPropExtrudeEdge*>(p)->DoubleSided()->isChecked(); },
         [](QWidget* p) { static_cast<TfraCommandPropExtrudeEdge*>(p)->DoubleSided()->setChecked(false); },
         [](const TSettings& t) { return !t.ToggleExtrudeDoubleSided; }},
        {"number of splits", tcSplit, emEdge, [](TSettings& t) { t.DefaultSplitEdge = 5; },
         [](QWidget* p) { return static_cast<TfraCommandPropSplitEdge*>(p)->Splits()->text() == QLatin1String("5"); },
         [](QWidget* p) { SetText(static_cast<TfraCommandPropSplitEdge*>(p)->Splits(), QStringLiteral("7")); },
         [](const TSettings& t) { return t.DefaultSplitEdge == 7; }},
    };
    for (const TCase& c : cases) {
      TCubeScene s;
      s.State.EditMode = c.Mode;
      c.Prepare(s.Settings);
      auto panel = s.Panel(c.Command);
      // Fails both when there is no panel and when it ignored the prepared setting.
      QVERIFY2(panel && c.ShowsSetting(panel.get()), c.Name);
      c.Change(panel.get());
      QVERIFY2(c.Written(s.Settings), c.Name);
    }
  }

  // Each button runs its tool once on the selection: the result and one undo entry.
  void buttonsRunTools() {
    struct TCase {
      const char* Name;
      int Command, Mode, EditContext;
      // Press fills the fields and clicks the button; Check inspects the cube afterwards.
      std::function<void(QWidget*)> Press;
      std::function<bool(TCubeScene&)> Check;
    };
    const TCase cases[] = {
        {"move objects relative", tcMove, emObject, ecScene,
         [](QWidget* p) {
           auto* m = static_cast<TfraCommandPropMove*>(p);
           m->Relative()->setChecked(true);
           // Relative move of 10 along field 0: the minimum x goes from 0 to 10.
           SetText(m->Field(0), QStringLiteral("10"));
           m->Apply()->click();
         },
         [](TCubeScene& s) { return std::abs(s.MinX() - 10) < 1e-9; }},
        {"move objects absolute", tcMove, emObject, ecScene,
         [](QWidget* p) {
           auto* m = static_cast<TfraCommandPropMove*>(p);
           m->Absolute()->setChecked(true);
           SetText(m->Field(0), QStringLiteral("100"));
           // The shift is 100 - 32 = 68, so the minimum x goes from 0 to 68.
           m->Apply()->click();
         },
         // The centre (32 before) goes to x = 100.
         [](TCubeScene& s) { return std::abs(s.MinX() - 68) < 1e-9; }},
        {"move vertex relative", tcMove, emVertex, ecScene,
         [](QWidget* p) {
           auto* m = static_cast<TfraCommandPropMove*>(p);
           m->Relative()->setChecked(true);
           SetText(m->Field(1), QStringLiteral("-5"));
           m->Apply()->click();
         },
         [](TCubeScene& s) {
           const TVertice& v = *s.Cube->Vertices[0];
           int moved = 0;
           for (const TVertice* w : s.Cube->Vertices) moved += (w->Y != 0 && w->Y != 64);
           // Vertex 0 starts at y 0 or 64, so -5 gives -5 or 59, and it must be the only vertex
           // with y off the cube's span.
           return moved == 1 && (v.Y == -5 || v.Y == 59);
         }},
        {"move polygon relative", tcMove, emPolygon, ecScene,
         [](QWidget* p) {
           auto* m = static_cast<TfraCommandPropMovePolygon*>(p);
           SetText(m->Field(2), QStringLiteral("8"));
           m->Apply()->click();
         },
         [](TCubeScene& s) {
           int moved = 0;
           for (const TVertice* w : s.Cube->Vertices) moved += (w->Z == 8 || w->Z == 72);
           // The four corners of polygon 0 are the only ones moved by 8 along z, whichever side
           // that polygon lies on.
           return moved == 4;
         }},
        {"move polygon along its normal", tcMove, emPolygon, ecScene,
         [](QWidget* p) {
           auto* m = static_cast<TfraCommandPropMovePolygon*>(p);
           m->ByNormal()->setChecked(true);
           SetText(m->Field(0), QStringLiteral("8"));
           m->Apply()->click();
         },
         // Outwards: four corners leave the cube's span by 8 on one axis.
         [](TCubeScene& s) {
           int out = 0;
           for (const TVertice* w : s.Cube->Vertices)
             for (double c : {w->X, w->Y, w->Z}) out += (std::abs(c + 8) < 1e-6 || std::abs(c - 72) < 1e-6);
           return out == 4;
         }},
        {"move texture coordinates", tcMove, emFace, ecScene,
         [](QWidget* p) {
           auto* m = static_cast<TfraCommandPropMoveUV*>(p);
           m->Units()->setChecked(true);
           SetText(m->U(), QStringLiteral("0.5"));
           m->Apply()->click();
         },
         [](TCubeScene& s) { return SameUVs(s.UVs(), {{0.5, 0}, {1.5, 0}, {1.5, 1}, {0.5, 1}}); }},
        {"rotate object about its centre", tcRotate, emObject, ecScene,
         [](QWidget* p) {
           auto* r = static_cast<TfraCommandPropRotate*>(p);
           SetText(r->Field(1), QStringLiteral("90"));
           r->Apply()->click();
         },
         [](TCubeScene& s) {
           // A quarter turn about the centre maps the cube's corners onto corners.
           for (const TVertice* w : s.Cube->Vertices)
             for (double c : {w->X, w->Y, w->Z})
               if (std::abs(c) > 1e-6 && std::abs(c - 64) > 1e-6) return false;
           return true;
         }},
        {"rotate texture by a fixed angle", tcRotate, emFace, ecScene,
         [](QWidget* p) { static_cast<TfraCommandPropRotateUV*>(p)->FixedAngle(4)->click(); },
         [](TCubeScene& s) { return SameUVs(s.UVs(), {{1, 1}, {0, 1}, {0, 0}, {1, 0}}); }},
        {"rotate texture by the typed angle", tcRotate, emFace, ecScene,
         [](QWidget* p) {
           auto* r = static_cast<TfraCommandPropRotateUV*>(p);
           SetText(r->Angle(), QStringLiteral("90"));
           r->Apply()->click();
         },
         [](TCubeScene& s) { return SameUVs(s.UVs(), {{1, 0}, {1, 1}, {0, 1}, {0, 0}}); }},
        {"scale texture by percentages", tcScale, emFace, ecScene,
         [](QWidget* p) {
           auto* u = static_cast<TfraCommandPropScaleUV*>(p);
           SetText(u->U(), QStringLiteral("200"));
           SetText(u->V(), QStringLiteral("50"));
           u->Apply()->click();
         },
         [](TCubeScene& s) { return SameUVs(s.UVs(), {{-0.5, 0.25}, {1.5, 0.25}, {1.5, 0.75}, {-0.5, 0.75}}); }},
        {"split an edge", tcSplit, emEdge, ecScene,
         [](QWidget* p) {
           auto* e = static_cast<TfraCommandPropSplitEdge*>(p);
           SetText(e->Splits(), QStringLiteral("3"));
           e->Apply()->click();
         },
         [](TCubeScene& s) { return s.Cube->Edges.Count() == 14 && s.Cube->SelectedEdges.Count() == 3; }},
        {"flip the selected polygon", tcFlip, emPolygon, ecScene,
         [](QWidget* p) { static_cast<TfraCommandPropFlip*>(p)->Apply()->click(); },
         [](TCubeScene& s) {
           int inward = 0;
           for (TPolygon* polygon : s.Cube->Polygons) {
             const TPoint3D n = polygon->NormalValue();
             const TPoint3D c{32, 32, 32};
             const TVertice* corner = polygon->Vertices[0];
             // The sign of the normal dotted with the corner minus the centre tells whether the
             // polygon faces outwards.
             const double out = n.x * (corner->X - c.x) + n.y * (corner->Y - c.y) + n.z * (corner->Z - c.z);
             inward += out < 0;
           }
           // Only one of the six polygons may face inwards.
           return s.Cube->Polygons.Count() == 6 && inward == 1;
         }},
        {"flip the selected face's texture", tcFlip, emFace, ecScene,
         [](QWidget* p) { static_cast<TfraCommandPropFlip*>(p)->Apply()->click(); },
         [](TCubeScene& s) { return SameUVs(s.UVs(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}}); }},
        {"triangulate the selected polygon", tcTriangulate, emPolygon, ecScene,
         [](QWidget* p) { static_cast<TfraCommandPropTriangulate*>(p)->Apply()->click(); },
         [](TCubeScene& s) { return s.Cube->Polygons.Count() == 7; }},
        {"inset the selected polygon twice", tcInset, emPolygon, ecScene,
         [](QWidget* p) {
           auto* i = static_cast<TfraCommandPropInset*>(p);
           SetText(i->RecursiveCalls(), QStringLiteral("2"));
           i->Apply()->click();
         },
         [](TCubeScene& s) { return s.Cube->Polygons.Count() == 14 && s.Cube->SelectedPolygons.Count() == 1; }},
    };
    for (const TCase& c : cases) {
      TCubeScene s;
      s.State.EditMode = c.Mode;
      s.State.EditContext = c.EditContext;
      s.Select(c.Mode);
      auto panel = s.Panel(c.Command);
      QVERIFY2(panel, c.Name);
      c.Press(panel.get());
      QVERIFY2(s.Warnings.isEmpty() && s.Errors.isEmpty(),
               qPrintable(QString::fromLatin1(c.Name) + QLatin1String(": ") + (s.Warnings + s.Errors).join(QLatin1Char(';'))));
      QVERIFY2(c.Check(s), c.Name);
      // Exactly one undo entry for the whole button press.
      QVERIFY2(s.Undos() == 1, c.Name);
    }
  }

  // The panels refuse with their warning when the selection does not fit, and run nothing.
  void warningsWithoutSelection() {
    struct TCase {
      int Command, Mode;
      bool SelectFirst;
      // A blank text " " is still typed, since it is not empty.
      QString Splits;  // typed into the split field when not empty
      const char* Warning;
    };
    const TCase cases[] = {
        {tcSplit, emEdge, false, {}, "Please select one or more edges."},
        {tcSplit, emEdge, true, QStringLiteral("1"), "Please choose a value higher than one."},
        {tcSplit, emEdge, true, QStringLiteral(" "), "Please choose a value higher than one."},
        {tcInset, emPolygon, false, {}, "Please select one or more polygons."},
        {tcMove, emPolygon, false, {}, "Please select one or more objects."},
    };
    for (const TCase& c : cases) {
      TCubeScene s;
      s.State.EditMode = c.Mode;
      if (c.SelectFirst) s.Select(c.Mode);
      auto panel = s.Panel(c.Command);
      QVERIFY(panel);
      if (auto* split = qobject_cast<TfraCommandPropSplitEdge*>(panel.get()); split && !c.Splits.isEmpty())
        SetText(split->Splits(), c.Splits);
      // Starts from the first push button, then takes the last one labelled "Apply" or "Split".
      QPushButton* apply = panel->findChild<QPushButton*>();
      for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Apply") || b->text() == QLatin1String("Split")) apply = b;
      apply->click();
      // Exactly one warning, and it is the expected text.
      QCOMPARE(s.Warnings, QStringList{QString::fromLatin1(c.Warning)});
      QCOMPARE(s.Undos(), 0);
      // The cube keeps its 6 polygons and 12 edges, so the tool changed nothing.
      QCOMPARE(s.Cube->Polygons.Count(), 6);
      QCOMPARE(s.Cube->Edges.Count(), 12);
    }
  }
};

int main(int argc, char** argv) {
  // Called before QApplication is constructed.
  brixa::InitOpenGLDefaults();
  QApplication app(argc, argv);
  ElementPanelsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ElementPanelsTest.moc"
