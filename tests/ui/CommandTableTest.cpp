// The main window's command table run like a user runs it: menu entries,
// tool-bar buttons and shortcut keys through their actions on a scene of two
// cubes, with the result, the undo entry and the return of undo checked; the
// enabled state of entries and toolbox buttons per edit mode and context; and
// the questions, which are answered by the test and default to No.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MainWindowTestSupport.h"
#include "editing/EdgeSelector.h"
#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Selector.h"
#include "editing/UndoRedoManager.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "operations/PrimitiveCloner.h"
#include "ui/CommandPanels.h"
#include "ui/CreateEditForm.h"
#include "ui/GLDefaults.h"
#include "ui/MainMenu.h"
#include "ui/StatusBar.h"
#include "ui/View2d.h"
#include "ui/View3d.h"
#include "ui/ViewLayout.h"

using namespace brixa;
using brixa::testing::TWindowFixture;

namespace {

// Two 64-unit cubes: A from x = 3 (off the grid), B from x = 200. Polygon 0
// of A carries the system material (identifier 0), the rest a wall material.
struct TTwoCubes {
  // Owns the window. The members below are initialised from it in declaration order, so F must
  // stay first.
  TWindowFixture F;
  TfrmMain& Window = *F.Window;
  TScene& Scene = Window.Scene();
  TMaterial* System = nullptr;
  TMaterial* Wall = nullptr;
  TBasePrimitive* A = nullptr;
  TBasePrimitive* B = nullptr;

  TTwoCubes() {
    // The returned pointer is kept, not the new object, because the list may hand back an equal
    // material it already holds.
    System = Scene.Materials->AddOrFindEqual(std::make_unique<TMaterial>("system"));
    Wall = Scene.Materials->AddOrFindEqual(std::make_unique<TMaterial>("wall"));
    // Identifier 0 marks the system material, so the delete-system-polygons case expects A to lose
    // only polygon 0 (6 to 5) and B to keep all 6.
    System->ID = 0;
    Wall->ID = 1;
    // A at x = 3 is off the 8-unit grid, so snapping must move it; B at x = 200 = 25 × 8 is
    // already on it.
    A = AddCube(3);
    B = AddCube(200);
    // This is set after both cubes exist, so B keeps the wall material on all six polygons.
    A->Polygons.Items(0)->Material = System;
    Scene.Touch();
  }
  TBasePrimitive* AddCube(double x) {
    // The corners run from (x, 0, 0) to (x + 64, 64, 64). For A this gives (3, 0, 0) and (67, 64,
    // 0), which the connect case picks.
    auto* cube = new TCube(0, Wall, 1, 1, 1, TVertice(x, 0, 0), TVertice(x + 64, 64, 64));
    Scene.Primitives.AddPrimitive(cube, true, false);
    return cube;
  }
  void Select(std::initializer_list<TBasePrimitive*> objects) {
    // The old selection is cleared through the selector first, so the list then holds exactly the
    // given objects, in the given order.
    Scene.PrimitiveSelector->DeselectAll();
    for (TBasePrimitive* p : objects) Scene.SelectedPrimitives.Add(p);
  }
  // The entry, button or window shortcut of a command.
  QAction* ActionOf(TMainCommand command, const char* shortcut) {
    // With a shortcut, only the window's own actions are searched, by key sequence. A missing one
    // yields nullptr, which the caller's QVERIFY2 reports under the case name.
    if (shortcut) {
      for (QAction* a : Window.actions())
        if (a->shortcut() == QKeySequence(QString::fromUtf8(shortcut))) return a;
      return nullptr;
    }
    // If the menu has no entry for the command, the tool-bar action is used.
    if (QAction* a = Window.Action(command)) return a;
    return Window.BarAction(command);
  }
  QString UndoCaption() const { return QString::fromStdString(Scene.UndoRedoManager->UndoCaption()); }
};

// Positions, visibility and groups of every object by name (undoing a removal
// may put an object back at the end), to compare a scene with itself.
std::string SceneState(const TScene& scene) {
  std::vector<std::string> lines;
  for (TBasePrimitive* p : scene.Primitives) {
    // One line per object: name, v or h for visibility, group ID and polygon count, then every
    // vertex. For example, an ungrouped visible cube reads "v-1 6:" after its name.
    std::string text = p->Name + (p->Visible ? " v" : " h") + std::to_string(p->GroupID) + " " +
                       std::to_string(p->Polygons.Count()) + ":";
    for (TVertice* v : p->Vertices)
      text += std::to_string(v->X) + "," + std::to_string(v->Y) + "," + std::to_string(v->Z) + ";";
    lines.push_back(text + "\n");
  }
  // Sorting the lines makes the text independent of list order, so an object restored at another
  // position still compares equal.
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

// True when every coordinate is a whole multiple of step, within 1e-6. For A, x = 3 gives fmod 3 >
// 1e-6, so A fails at step 8 until it is snapped.
bool OnGrid(const TBasePrimitive& p, int step) {
  for (TVertice* v : p.Vertices)
    for (double c : {v->X, v->Y, v->Z})
      if (std::fmod(std::abs(c), step) > 1e-6) return false;
  return true;
}

// A linear search for the vertex at the given position, within 1e-6 on each axis. It returns
// nullptr when no vertex matches.
TVertice* VertexAt(TBasePrimitive& p, double x, double y, double z) {
  for (TVertice* v : p.Vertices)
    if (std::abs(v->X - x) < 1e-6 && std::abs(v->Y - y) < 1e-6 && std::abs(v->Z - z) < 1e-6) return v;
  // A nullptr here makes the connect case add nullptr to the selection, so the positions passed
  // must be real corners of the cube.
  return nullptr;
}

}  // namespace

class CommandTableTest : public QObject {
  Q_OBJECT

 private slots:
  // Each case in the table builds its own two-cube window, prepares a selection, runs one command
  // and checks the result and its undo.
  void MenuCommandsRunTheirTools();
  void EntriesFollowModeAndContext();
  void ToolboxButtonsNeedTheirTool();
  void QuestionsDefaultToNo();
  void DeletesKeepTheHistoryAndTheDragCommand();
  void ModifiedLettersNeverReachLetterKeys();
  void CommandPanelsEditTheirOptions();
  void ViewCommandsReachEveryView();
  void TypingInFieldsRunsNoCommand();
  void ExportsOneObjectAsPrefab();
};

void CommandTableTest::MenuCommandsRunTheirTools() {
  struct TCase {
    const char* Name;
    int Mode;
    TMainCommand Command;
    const char* Shortcut;  // a window shortcut instead of the entry
    std::function<void(TTwoCubes&)> Prepare;
    // Answers are queued for the message recorder in the order the questions come. An empty list
    // leaves every question at its default.
    std::vector<int> Answers;
    int Objects;          // object count afterwards
    const char* Undo;     // undo entry afterwards
    const char* Message;  // last box shown, nullptr for none
    // An extra condition on the resulting scene, checked after the object count, the undo caption
    // and the message.
    std::function<bool(TTwoCubes&)> Check;
  };
  auto selectA = [](TTwoCubes& s) { s.Select({s.A}); };
  auto selectBoth = [](TTwoCubes& s) { s.Select({s.A, s.B}); };
  // Used by cases whose common checks already say everything, such as refusals that show a
  // message.
  auto none = [](TTwoCubes&) { return true; };
  const std::vector<TCase> cases = {
      {"clone",
       emObject,
       mcClone,
       nullptr,
       selectA,
       {},
       3,
       "Undo Clone primitives",
       nullptr,
       [](TTwoCubes& s) { return s.Scene.SelectedPrimitives.Count() == 1 && s.Scene.SelectedPrimitives[0] != s.A; }},
      {"clone without selection",
       emObject,
       mcClone,
       nullptr,
       [](TTwoCubes&) {},
       {},
       2,
       "Nothing to undo",
       "Please select one or more objects to clone.",
       none},
      {"delete selection",
       emObject,
       mcDeleteSelection,
       nullptr,
       selectA,
       {},
       1,
       "Undo Remove primitives",
       nullptr,
       [](TTwoCubes& s) { return s.Scene.Primitives[0] == s.B; }},
      {"delete everything but selection",
       emObject,
       mcDeleteNonSelected,
       nullptr,
       selectA,
       {mbYes},
       1,
       "Undo Remove primitives",
       "Are you sure you want to delete everything but the selected objects?",
       [](TTwoCubes& s) { return s.Scene.Primitives[0] == s.A; }},
      {"delete polygons",
       emPolygon,
       mcDeleteSelection,
       nullptr,
       [](TTwoCubes& s) {
         // A is selected as an object first, and polygon 2, a wall polygon, is then added to its
         // polygon selection. Deleting it leaves 5.
         s.Select({s.A});
         s.A->SelectedPolygons.Add(s.A->Polygons.Items(2));
       },
       {},
       2,
       "Undo Remove polygons",
       nullptr,
       [](TTwoCubes& s) { return s.A->Polygons.Count() == 5; }},
      {"delete polygons without selection",
       emPolygon,
       mcDeleteSelection,
       nullptr,
       selectA,
       {},
       2,
       "Nothing to undo",
       "No polygons selected.",
       none},
      {"delete edges",
       emEdge,
       mcDeleteSelection,
       nullptr,
       selectA,
       {},
       2,
       "Nothing to undo",
       "Deletion of edges not supported.",
       none},
      {"delete system polygons",
       emObject,
       mcDeleteSystemPolygons,
       nullptr,
       selectBoth,
       {},
       2,
       "Undo Remove polygons",
       nullptr,
       [](TTwoCubes& s) { return s.A->Polygons.Count() == 5 && s.B->Polygons.Count() == 6; }},
      {"group",
       emObject,
       mcGroup,
       nullptr,
       selectBoth,
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return s.A->GroupID != -1 && s.A->GroupID == s.B->GroupID; }},
      {"group one object",
       emObject,
       mcGroup,
       nullptr,
       selectA,
       {},
       2,
       "Nothing to undo",
       "Please select two or more objects.",
       [](TTwoCubes& s) { return s.A->GroupID == -1; }},
      {"hide",
       emObject,
       mcHide,
       nullptr,
       selectA,
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return !s.A->Visible && s.B->Visible; }},
      {"hide by key",
       emObject,
       mcHide,
       "Ctrl+H",
       selectA,
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return !s.A->Visible; }},
      {"hide without selection",
       emObject,
       mcHide,
       nullptr,
       [](TTwoCubes&) {},
       {},
       2,
       "Nothing to undo",
       "Please select one or more objects.",
       none},
      {"unhide",
       emObject,
       mcUnhide,
       nullptr,
       [](TTwoCubes& s) { s.A->Visible = false; },
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return s.A->Visible; }},
      {"snap selection",
       emObject,
       mcSnapSelection,
       "F11",
       selectA,
       {},
       2,
       "Undo Snap",
       nullptr,
       [](TTwoCubes& s) { return OnGrid(*s.A, 8); }},
      {"snap scene",
       emObject,
       mcSnapScene,
       "F10",
       [](TTwoCubes& s) { s.B->Vertices[0]->X += 3; },
       {mbYes},
       2,
       "Undo Snap",
       "Vertex snap will be used for all objects. Are you sure you want to snap the entire scene to the current grid?",
       [](TTwoCubes& s) { return OnGrid(*s.A, 8) && OnGrid(*s.B, 8); }},
      {"connect vertices",
       emVertex,
       mcConnect,
       "C",
       [](TTwoCubes& s) {
         // The corners (3, 0, 0) and (67, 64, 0) both have z = 0 and sit diagonally on that face.
         // Connecting them splits the face in two, so the cube goes from 6 to 7 polygons.
         s.Select({s.A});
         s.A->SelectedVertices.Add(VertexAt(*s.A, 3, 0, 0));
         s.A->SelectedVertices.Add(VertexAt(*s.A, 67, 64, 0));
       },
       {},
       2,
       "Undo Connect vertices",
       nullptr,
       [](TTwoCubes& s) { return s.A->Polygons.Count() == 7; }},
      {"select all",
       emObject,
       mcSelectAll,
       nullptr,
       [](TTwoCubes&) {},
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return s.Scene.SelectedPrimitives.Count() == 2; }},
      {"select all polygons",
       emPolygon,
       mcSelectAll,
       nullptr,
       selectA,
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return s.A->SelectedPolygons.Count() == 6; }},
      {"reverse selection",
       emObject,
       mcReverseSelection,
       nullptr,
       selectA,
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return s.Scene.SelectedPrimitives.Count() == 1 && s.Scene.SelectedPrimitives[0] == s.B; }},
      {"grow polygons",
       emPolygon,
       mcGrowSelection,
       nullptr,
       [](TTwoCubes& s) {
         // Growing from one face of a cube adds its four neighbours, 1 + 4 = 5. The opposite face
         // shares no edge with it and stays out.
         s.Select({s.A});
         s.A->SelectedPolygons.Add(s.A->Polygons.Items(0));
       },
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return s.A->SelectedPolygons.Count() == 5; }},
      {"polygons by material",
       emPolygon,
       mcSelectByMaterial,
       nullptr,
       [](TTwoCubes& s) {
         // Polygon 1 carries the wall material, so every wall polygon of both selected cubes is
         // picked: 5 on A, where polygon 0 is the system material, and 6 on B.
         s.Select({s.A, s.B});
         s.A->SelectedPolygons.Add(s.A->Polygons.Items(1));
       },
       {},
       2,
       "Nothing to undo",
       nullptr,
       [](TTwoCubes& s) { return s.A->SelectedPolygons.Count() == 5 && s.B->SelectedPolygons.Count() == 6; }},
      {"edge loop without edges",
       emEdge,
       mcEdgeLoop,
       nullptr,
       selectA,
       {},
       2,
       "Nothing to undo",
       "No edges selected.",
       none},
  };

  // Each case gets a fresh window and scene, so no case sees another's selection, history or
  // recorded messages.
  for (const TCase& c : cases) {
    TTwoCubes s;
    s.Window.SetEditMode(ecScene, c.Mode, true);
    c.Prepare(s);
    // This is captured after Prepare, so the undo check compares against the prepared scene,
    // including the test's own vertex moves and hides.
    const std::string before = SceneState(s.Scene);
    // The answers are queued before the action fires, so the recorder can hand them out as the
    // command asks.
    for (int answer : c.Answers) s.F.Messages.Answers.push_back(answer);
    QAction* action = s.ActionOf(c.Command, c.Shortcut);
    QVERIFY2(action, c.Name);
    QVERIFY2(action->isEnabled(), c.Name);
    action->trigger();
    QVERIFY2(s.Scene.Primitives.Count() == c.Objects, c.Name);
    QVERIFY2(s.UndoCaption() == QString::fromUtf8(c.Undo),
             qPrintable(QString::fromUtf8(c.Name) + ": " + s.UndoCaption()));
    // With no expected message, any box shown fails the case. Otherwise only the last box is
    // compared, so a question shown before it is not checked here.
    QVERIFY2(c.Message ? s.F.Messages.Last() == QString::fromUtf8(c.Message) : s.F.Messages.Shown.empty(),
             qPrintable(QString::fromUtf8(c.Name) + ": " + s.F.Messages.Last()));
    QVERIFY2(c.Check(s), c.Name);
    // Every recorded step gives back the scene as it was.
    if (s.Scene.UndoRedoManager->UndoCount() > 0) {
      // A single undo is triggered, so the comparison holds only if the command recorded exactly
      // one step. Cases that record nothing, such as group or hide, skip this and are not
      // reverted.
      s.Window.Action(mcUndo)->trigger();
      QVERIFY2(SceneState(s.Scene) == before,
               qPrintable(QString::fromUtf8(c.Name) + ":\n" + QString::fromStdString(before) + "---\n" +
                          QString::fromStdString(SceneState(s.Scene))));
    }
  }
}

void CommandTableTest::EntriesFollowModeAndContext() {
  // Entries whose commands exist, by context and requested mode (the mode the
  // window settles on is given too).
  struct TCase {
    const char* Name;
    // ActualMode differs from Mode where the context lacks the requested mode. The UV editor turns
    // polygon into face, and the background turns vertex into object.
    int Context, Mode, ActualMode;
    // Grow covers grow and shrink, EdgeLoop covers loop and ring, and SelectAll covers select all
    // and deselect all. Animation is the enabled state of the whole Animation menu.
    bool Clone, ByMaterial, Grow, EdgeLoop, SelectAll, Animation;
  };
  const TCase cases[] = {
      {"object", ecScene, emObject, emObject, true, false, false, false, true, false},
      {"skeleton", ecScene, emSkeleton, emSkeleton, true, false, false, false, true, true},
      {"face", ecScene, emFace, emFace, false, true, false, false, true, false},
      {"polygon", ecScene, emPolygon, emPolygon, false, true, true, false, true, false},
      {"edge", ecScene, emEdge, emEdge, false, false, true, true, true, false},
      {"vertex", ecScene, emVertex, emVertex, false, false, true, false, true, false},
      {"uv editor polygon", ecUVEditor, emPolygon, emFace, false, false, false, false, true, false},
      {"background vertex", ecBackground, emVertex, emObject, false, false, false, false, false, false},
  };
  // One window serves all the cases, so each SetEditMode also switches away from the previous
  // case's context and mode.
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  // The menu is found by its object name, with the mnemonic ampersand included.
  QMenu* animation = window.menuBar()->findChild<QMenu*>(QStringLiteral("&Animation"));
  QVERIFY(animation);
  for (const TCase& c : cases) {
    window.SetEditMode(c.Context, c.Mode, true);
    QVERIFY2(window.State().EditMode == c.ActualMode, c.Name);
    QVERIFY2(window.Action(mcClone)->isEnabled() == c.Clone, c.Name);
    QVERIFY2(window.Action(mcSelectByMaterial)->isEnabled() == c.ByMaterial, c.Name);
    QVERIFY2(window.Action(mcGrowSelection)->isEnabled() == c.Grow, c.Name);
    QVERIFY2(window.Action(mcShrinkSelection)->isEnabled() == c.Grow, c.Name);
    QVERIFY2(window.Action(mcEdgeLoop)->isEnabled() == c.EdgeLoop, c.Name);
    QVERIFY2(window.Action(mcEdgeRing)->isEnabled() == c.EdgeLoop, c.Name);
    QVERIFY2(window.Action(mcSelectAll)->isEnabled() == c.SelectAll, c.Name);
    QVERIFY2(window.Action(mcDeselectAll)->isEnabled() == c.SelectAll, c.Name);
    QVERIFY2(animation->isEnabled() == c.Animation, c.Name);
    // Commands whose tools or windows come later stay disabled in every mode.
    for (TMainCommand later : {mcCut, mcCopy, mcPaste, mcLightmapScene, mcLightmapSelection, mcHideFreezeTool,
                               mcOptions, mcRemoveView, mcAddViewTop})
      QVERIFY2(!window.Action(later)->isEnabled(), c.Name);
    // These two are checked on their tool-bar action through BarAction.
    for (TMainCommand later : {mcReplaceMaterials, mcMaterialEditor})
      QVERIFY2(!window.BarAction(later)->isEnabled(), c.Name);
  }
  window.Action(mcAbout)->trigger();
  // Only the leading product name of the About text is compared.
  QVERIFY(f.Messages.Last().startsWith(QStringLiteral("Brixa ")));
  // The hot-key list names the second key beside the first.
  window.Action(mcHotkeys)->trigger();
  QVERIFY(f.Messages.Last().contains(QStringLiteral("Ctrl+Alt+L, Ctrl+Shift+L\tGenerate Lightmaps... Entire Scene")));
  QVERIFY(f.Messages.Last().contains(QStringLiteral("F10\tSnap the scene to the grid")));
  // The lightmap entry keeps the desktop-locking key and has a second one.
  const QList<QKeySequence> keys = window.Action(mcLightmapScene)->shortcuts();
  QVERIFY(keys.contains(QKeySequence(QStringLiteral("Ctrl+Alt+L"))));
  QVERIFY(keys.contains(QKeySequence(QStringLiteral("Ctrl+Shift+L"))));
}

void CommandTableTest::ToolboxButtonsNeedTheirTool() {
  struct TCase {
    const char* Name;
    // Command holds a toolbox command (tc…), not a main-window command, and is used to look up the
    // button.
    int Context, Mode, Command;
    bool Enabled;
  };
  const TCase cases[] = {
      {"move object", ecScene, emObject, tcMove, true},
      {"move joints (no joint tool yet)", ecScene, emSkeleton, tcMove, false},
      {"split joints (no joint tool yet)", ecScene, emSkeleton, tcSplit, false},
      {"extrude polygons", ecScene, emPolygon, tcExtrude, true},
      {"extrude in object mode", ecScene, emObject, tcExtrude, false},
      {"weld vertices", ecScene, emVertex, tcWeld, true},
      {"smooth (no tool yet)", ecScene, emObject, tcSmooth, false},
      {"noise (no tool yet)", ecScene, emObject, tcNoise, false},
      {"clone", ecScene, emObject, tcClone, true},
      {"average in the uv editor", ecUVEditor, emVertex, tcAverage, true},
      {"rotate in the uv editor", ecUVEditor, emVertex, tcRotate, true},
      {"eye drop in faces", ecScene, emFace, tcEyeDrop, true},
  };
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  // As in the entry test, one window runs every case in turn, and each case checks a single button
  // after its mode switch.
  for (const TCase& c : cases) {
    window.SetEditMode(c.Context, c.Mode, true);
    QPushButton* button = window.CreateEdit()->ToolboxButton(c.Command);
    QVERIFY2(button, c.Name);
    QVERIFY2(button->isEnabled() == c.Enabled, c.Name);
  }
  // The CSG buttons are checked once, after the last case has left the window in face mode, and
  // every one must be disabled.
  for (QPushButton* csg : window.CreateEdit()->CSGButtons()) QVERIFY(!csg->isEnabled());
}

void CommandTableTest::QuestionsDefaultToNo() {
  // Unanswered (the recorder gives the default), the destructive questions change nothing.
  const TMainCommand asking[] = {mcDeleteNonSelected, mcSnapScene};
  for (TMainCommand command : asking) {
    TTwoCubes s;
    s.Select({s.A});
    // B is moved off the grid so that a scene snap would visibly change something if it ran.
    s.B->Vertices[0]->X += 3;
    const std::string before = SceneState(s.Scene);
    s.Window.ExecuteCommand(command);
    // Exactly one box, a question, is shown. The command stops at the unanswered question without
    // any further message.
    QCOMPARE(s.F.Messages.Shown.size(), std::size_t(1));
    QCOMPARE(s.F.Messages.Shown.back().Kind, TBoxKind::Question);
    QCOMPARE(SceneState(s.Scene), before);
    // No history entry either, so declining records nothing to undo.
    QCOMPARE(s.Scene.UndoRedoManager->UndoCount(), 0);
  }
  // A real box answers Enter and Escape with the button that changes nothing.
  const std::pair<int, int> defaults[] = {{mbYes | mbNo, mbNo}, {mbYes | mbNo | mbCancel, mbCancel}, {mbOk, mbOk}};
  for (auto [buttons, answer] : defaults) QCOMPARE(TfrmMain::DefaultAnswer(buttons), answer);
}

void CommandTableTest::DeletesKeepTheHistoryAndTheDragCommand() {
  TTwoCubes s;
  // A view's context-menu delete runs once and leaves the dragging command alone.
  s.Select({s.A});
  // Scale is made the dragging command first. The context-menu delete then removes A, yet
  // ActiveCommand stays tcScale and one undo entry exists.
  s.Window.SelectCommand(tcScale);
  s.Window.Context().SetAction(tcDeleteSelection);
  QCOMPARE(s.Scene.Primitives.Count(), 1);
  QCOMPARE(s.Window.State().ActiveCommand, int(tcScale));
  QCOMPARE(s.Scene.UndoRedoManager->UndoCount(), 1);

  // Deleting in skeleton mode with nothing to delete keeps the history.
  s.Window.SetEditMode(ecScene, emSkeleton, true);
  // UndoCount stays at 1 and no box appears, so this delete adds no entry and the context-menu
  // delete's entry remains.
  s.Window.ExecuteCommand(mcDeleteSelection);
  QCOMPARE(s.Scene.UndoRedoManager->UndoCount(), 1);
  QVERIFY(s.F.Messages.Shown.empty());

  // While a view's background picture is edited, the selection is an object
  // the scene does not own: no command may run a tool on it.
  s.Window.SetEditMode(ecBackground, emObject, true);
  s.Select({s.B});
  // All three commands and then the context delete are tried on B. One object and one undo entry
  // remain, so none of them acted.
  for (TMainCommand command : {mcDeleteSelection, mcDeleteNonSelected, mcClone}) s.Window.ExecuteCommand(command);
  s.Window.Context().SetAction(tcDeleteSelection);
  QCOMPARE(s.Scene.Primitives.Count(), 1);
  QCOMPARE(s.Scene.UndoRedoManager->UndoCount(), 1);
}

void CommandTableTest::ModifiedLettersNeverReachLetterKeys() {
  // Alt+R is the (here disabled) edge-ring entry, Ctrl+X cut: neither may run R or X.
  struct TCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
  };
  // Each case pairs a letter or Space with modifiers. After each one, move must still be the
  // active command, no axis may be restricted, and both cubes must remain.
  const TCase cases[] = {
      {"alt+r", Qt::Key_R, Qt::AltModifier}, {"ctrl+x", Qt::Key_X, Qt::ControlModifier},
      {"alt+s", Qt::Key_S, Qt::AltModifier}, {"ctrl+alt+z", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier},
      {"alt+n", Qt::Key_N, Qt::AltModifier}, {"ctrl+space", Qt::Key_Space, Qt::ControlModifier},
  };
  // One scene serves all cases, so an effect left by one key would also fail every later case.
  TTwoCubes s;
  s.Select({s.A});
  for (const TCase& c : cases) {
    QTest::keyClick(&s.Window, c.Key, c.Modifiers);
    QVERIFY2(s.Window.State().ActiveCommand == tcMove, c.Name);
    QVERIFY2(s.Window.State().AxisRestriction == arNone, c.Name);
    QVERIFY2(s.Scene.Primitives.Count() == 2, c.Name);
  }
  // Unmodified, the same letters act.
  QTest::keyClick(&s.Window, Qt::Key_R);
  // Plain R switches the dragging command to rotate.
  QCOMPARE(s.Window.State().ActiveCommand, int(tcRotate));
  QTest::keyClick(&s.Window, Qt::Key_Space);
  // Plain Space with A selected adds a third object, while Ctrl+Space above did not.
  QCOMPARE(s.Scene.Primitives.Count(), 3);
}

void CommandTableTest::CommandPanelsEditTheirOptions() {
  TTwoCubes s;
  TfrmCreateEdit& form = *s.Window.CreateEdit();
  // Scale in object mode: "Individual scale:" is the editing state's switch.
  form.ToolboxButton(tcScale)->click();
  auto* scale = qobject_cast<TfraCommandPropScale*>(form.CurrentPropertyPanel());
  QVERIFY(scale);
  scale->IndividualScale()->click();
  // The panel's check box writes straight into the window's editing state.
  QVERIFY(s.Window.State().IndividualScale);
  // Commands without options here show nothing, and the old panel goes.
  form.ToolboxButton(tcOptimize)->click();
  QCOMPARE(form.CurrentPropertyPanel(), nullptr);
  // Deferred deletes are flushed so that a panel scheduled with deleteLater is really gone before
  // findChild looks for it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!form.findChild<TfraCommandPropScale*>());

  // The clone panel's fields are what the Clone command copies with.
  form.ToolboxButton(tcClone)->click();
  auto* clone = qobject_cast<TfraCommandPropClone*>(form.CurrentPropertyPanel());
  QVERIFY(clone);
  // Three copies with a translate of 100 in field 0. The minimum-X check below shows this field
  // moves along X.
  clone->Copies()->setValue(3);
  clone->Translate(0)->setValue(100);
  s.Select({s.A});
  s.Window.Action(mcClone)->trigger();
  // The options are reset before the checks, because a failing QCOMPARE returns from the test
  // early and would leave the shared options set for later tests.
  ProgramCloneOptions().Reset();
  // 2 cubes + 3 copies = 5 objects.
  QCOMPARE(s.Scene.Primitives.Count(), 5);
  std::set<long> starts;
  // The copies become the new selection. Each copy's lowest X minus A's 3 gives its offset; for
  // example, 103 − 3 = 100.
  for (TBasePrimitive* copy : s.Scene.SelectedPrimitives) {
    double minX = 1e9;
    for (TVertice* v : copy->Vertices) minX = std::min(minX, v->X);
    starts.insert(std::lround(minX - 3));
  }
  QCOMPARE(starts.size(), std::size_t(3));
  // Three distinct offsets, each a multiple of 100, for example 100, 200 and 300.
  for (long start : starts) QCOMPARE(start % 100, 0L);
}

void CommandTableTest::ViewCommandsReachEveryView() {
  TTwoCubes s;
  TViewLayout& layout = *s.Window.Layout();
  // Four views, with the perspective one active at first.
  QCOMPARE(layout.Views().size(), std::size_t(4));
  QCOMPARE(s.Window.View(), layout.PerspectiveView());
  // The static_cast is unchecked, so views 0 to 2 must be the orthographic ones.
  auto flat = [&](int i) { return static_cast<TfrmFlatViewPort*>(layout.Views()[std::size_t(i)]); };

  // Zooming and zoom all act on every orthographic view, not only the active one.
  const std::int32_t zoom = flat(0)->Camera.Zoom;
  s.Window.BarAction(mcZoomIn)->trigger();
  // Zooming in lowers Camera.Zoom on all three flat views. Reset cameras then gives each of them
  // the value read from view 0.
  for (int i = 0; i < 3; ++i) QVERIFY(flat(i)->Camera.Zoom < zoom);
  s.Window.BarAction(mcResetCameras)->trigger();
  for (int i = 0; i < 3; ++i) QCOMPARE(flat(i)->Camera.Zoom, zoom);
  auto framing = [&](int i) {
    const TCamera2d& c = flat(i)->Camera;
    return std::array<double, 4>{c.Position.X, c.Position.Y, c.Position.Z, double(c.Zoom)};
  };
  std::vector<std::array<double, 4>> before;
  for (int i = 0; i < 3; ++i) before.push_back(framing(i));
  s.Window.BarAction(mcZoomAll)->trigger();
  // Zoom all must change the position or zoom of every flat view, not only the active one.
  for (int i = 0; i < 3; ++i) QVERIFY(framing(i) != before[std::size_t(i)]);

  // "Toggle function windows" puts the side panels away and back without
  // changing which panels are meant to be shown.
  QDockWidget* dock = s.Window.CreateEditDock();
  const bool shown = !dock->isHidden();
  s.Window.BarAction(mcToggleSidePanels)->trigger();
  QVERIFY(dock->isHidden());
  // The settings keep the panel's intended visibility while the dock is hidden, so the second
  // toggle shows it again.
  QCOMPARE(s.Window.Settings().Panels[spCreateEdit].Visible, shown);
  s.Window.BarAction(mcToggleSidePanels)->trigger();
  QCOMPARE(!dock->isHidden(), shown);

  // The active view decides the pressed kind button and the status hint.
  s.Select({s.A});
  // flat(1) is the front view, as the checked front button below confirms.
  layout.SetActiveView(flat(1));
  QVERIFY(s.Window.BarAction(mcChangeViewFront)->isChecked());
  QVERIFY(!s.Window.BarAction(mcChangeViewPerspective)->isChecked());
  // The hint uses StatusHint with a second argument of true for a flat view and false for the
  // perspective view.
  QCOMPARE(s.Window.StatusPanels()->HintPanel()->text(), QString::fromUtf8(StatusHint(true, true)));
  layout.SetActiveView(layout.PerspectiveView());
  QVERIFY(s.Window.BarAction(mcChangeViewPerspective)->isChecked());
  QCOMPARE(s.Window.StatusPanels()->HintPanel()->text(), QString::fromUtf8(StatusHint(true, false)));
}

void CommandTableTest::TypingInFieldsRunsNoCommand() {
  TTwoCubes s;
  s.Window.show();
  // The window must be shown and exposed before focus and key clicks can reach the spin box.
  QVERIFY(QTest::qWaitForWindowExposed(&s.Window));
  // Without a window manager the window may stay inactive; the keys the field
  // leaves unused still travel up to the main window, which is what matters.
  QApplication::setActiveWindow(&s.Window);
  s.Select({s.A});
  s.Window.CreateEdit()->ToolboxButton(tcClone)->click();
  auto* clone = qobject_cast<TfraCommandPropClone*>(s.Window.CreateEdit()->CurrentPropertyPanel());
  QVERIFY(clone);
  QSpinBox* field = clone->Translate(0);
  field->setFocus();
  // Space clones and R rotates elsewhere in this test. Typed into the focused field, none of these
  // keys may clone, switch command, restrict an axis or change the mode.
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_C, Qt::Key_S, Qt::Key_X, Qt::Key_5, Qt::Key_R})
    QTest::keyClick(field, key);
  QCOMPARE(s.Scene.Primitives.Count(), 2);
  // Clone is still the command chosen by its toolbox button.
  QCOMPARE(s.Window.State().ActiveCommand, int(tcClone));
  QCOMPARE(s.Window.State().AxisRestriction, int(arNone));
  QCOMPARE(s.Window.State().EditMode, int(emObject));
  // Outside a field the same key reaches the main window.
  QTest::keyClick(clone, Qt::Key_X);
  // A key clicked on the panel itself, outside the field, reaches the window and sets the X
  // restriction.
  QCOMPARE(s.Window.State().AxisRestriction, int(arX));
  // The shared clone options are reset so that values typed into the field do not carry over into
  // later tests.
  ProgramCloneOptions().Reset();
}

void CommandTableTest::ExportsOneObjectAsPrefab() {
  TTwoCubes s;
  QAction* exportPrefab = s.Window.Action(mcExportPrefab);
  s.Select({s.A, s.B});
  exportPrefab->trigger();
  // With two objects selected, the command refuses before any file dialog opens.
  QCOMPARE(s.F.Messages.Last(), QStringLiteral("Please select one object to export."));
  QCOMPARE(s.F.Messages.FileDialogs, 0);

  // The extension is added; an existing file needs Yes, and No keeps it.
  QDir(s.F.Dir.path()).mkdir(QStringLiteral("prefabs"));
  const QString chosen = s.F.Path(QStringLiteral("prefabs/crate"));
  s.Select({s.A});
  s.F.Messages.FileAnswers.push_back({chosen, 0});
  exportPrefab->trigger();
  // The .bpf extension is appended to the chosen name.
  const QString file = chosen + QStringLiteral(".bpf");
  QVERIFY(QFileInfo(file).size() > 0);
  // The chosen file's directory becomes the current prefab directory in the settings.
  QCOMPARE(QString::fromStdString(s.Window.Settings().CurrentPrefabFilesDir), s.F.Path(QStringLiteral("prefabs")));
  // The file is truncated to zero so that a rewrite shows as a size above zero.
  QFile(file).resize(0);
  s.F.Messages.FileAnswers.push_back({file, 0});
  exportPrefab->trigger();
  // No answer is queued, so the overwrite question gets its default, No, and the empty file stays
  // empty.
  QCOMPARE(s.F.Messages.Last(), file + QStringLiteral(" exists, overwrite?"));
  QCOMPARE(QFileInfo(file).size(), 0);
  s.F.Messages.FileAnswers.push_back({file, 0});
  // Answered Yes this time, the export rewrites the file.
  s.F.Messages.Answers.push_back(mbYes);
  exportPrefab->trigger();
  QVERIFY(QFileInfo(file).size() > 0);
}

int main(int argc, char** argv) {
  brixa::InitOpenGLDefaults();
  QApplication app(argc, argv);
  CommandTableTest test;
  // qExec runs every private slot as a test function, in declaration order.
  return QTest::qExec(&test, argc, argv);
}

#include "CommandTableTest.moc"
