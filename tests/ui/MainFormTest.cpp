// The main window driven like a user does: start-up on the sample castle,
// edit modes, axis restrictions and grid size by keys, the undo entries, the
// status bar switches and the OpenGL start-up check.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include "MainWindowTestSupport.h"
#include "Version.h"
#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Selector.h"
#include "editing/ToolExecuter.h"
#include "editing/UndoRedoManager.h"
#include "editing/VertexSelector.h"
#include "formats/Textures.h"
#include "formats/XMLSceneReader.h"
#include "geometry/Scene.h"
#include "render/GLInfo.h"
#include "ui/GLDefaults.h"
#include "ui/OGLValidation.h"
#include "ui/SharedContext.h"
#include "ui/StatusBar.h"
#include "ui/View3d.h"

using namespace brixa;
using brixa::testing::TWindowFixture;

namespace {

// Tests for the main window that drive it through keys, actions, mouse clicks and direct calls,
// then read the results back from its editor state, settings, status-bar panels and the scene.
// Most tests build a fresh TWindowFixture, which owns the window and records message boxes in
// f.Messages (Shown, Last and queued Answers), so no test sees another's changes. The *_data slots
// feed rows to the slot of the same name, which runs once per row. The OpenGL tests instead build
// the shared context or the validation dialog directly, swapping the static ShowHook for the modal
// run and clearing it again at the end.
const QString Castle = QStringLiteral(BRIXA_SAMPLES_DIR "/castle.bxs");

// Reads the sample into a separate scene so the expected object count comes from the file itself,
// not from the window under test.
int CastleObjectCount() {
  TScene scene;
  TXMLSceneReader reader;
  reader.Open(Castle.toStdString(), scene);
  return scene.Primitives.Count();
}

// Caption of the grid panel, used to check that the status bar follows the grid-size setting.
QString GridText(TfrmMain& window) { return window.StatusPanels()->GridPanel()->text(); }

}  // namespace

// Qt Test runs each private slot as a test function, in declaration order.
class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void StartsOnTheCastleAndShowsIt();
  void DigitKeysChooseEditModes_data();
  void DigitKeysChooseEditModes();
  void EscapeClearsElementsThenObjects();
  void AxisKeysToggleRestrictions_data();
  void AxisKeysToggleRestrictions();
  void KeypadKeysStepTheGrid_data();
  void KeypadKeysStepTheGrid();
  void UndoEntriesFollowTheHistory();
  void CreationTypeSetsModeAndCommand_data();
  void CreationTypeSetsModeAndCommand();
  void ImmediateCommandsWarnOrAsk();
  void CreateEditPanelTogglesWithItsEntry();
  void StatusSwitchesToggleByDoubleClick();
  void MenusListEveryEntryAndDisableTheUnbuilt();
  void SharedContextNeverTakesAViewsContext();
  void OpenGLCheckReportsEachMissingEntryPoint();
  void OpenGLDialogHonoursTheStoredChoice();
};

// The window is shown and exposed before Start so the view has a drawable surface when the scene
// loads and a frame can be grabbed.
void MainFormTest::StartsOnTheCastleAndShowsIt() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  window.resize(900, 700);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.Start(Castle);

  // Expected title is "Brixa <version> - <path of the loaded file>".
  QCOMPARE(window.windowTitle(), QStringLiteral("Brixa %1 - %2").arg(QString::fromUtf8(BrixaVersion), Castle));
  QCOMPARE(window.Scene().Primitives.Count(), CastleObjectCount());
  QVERIFY(!window.Scene().Modified);
  // Starting on a valid sample must not pop up any message box.
  QVERIFY(f.Messages.Shown.empty());

  // The view shows the castle: the middle of the picture is not background.
  Tfrm3d* view = window.View();
  QVERIFY(view != nullptr);
  // The reset camera stands at (0, 512, 512) looking along -z; tilted down by
  // 45 degrees it looks at the origin, where the castle stands.
  view->Camera.Rotate(45, 0, 0);
  // Requesting a redraw and then processing events lets the paint run before the framebuffer is
  // grabbed.
  view->RequestRedraw();
  QCoreApplication::processEvents();
  const QImage image = view->grabFramebuffer();
  QVERIFY(!image.isNull());
  if (qEnvironmentVariableIsSet("BRIXA_SAVE_PICTURES")) image.save(QStringLiteral("/tmp/mainform-castle.png"));
  // Settings colour entry 0 serves as the background; its components are 0..1 and are scaled to
  // 0..255 for the pixel comparison.
  const TSettingsColor back = window.Settings().Colors[0];
  const QRgb background = qRgb(qRound(back.R * 255), qRound(back.G * 255), qRound(back.B * 255));
  // Samples every 4th pixel of the middle fifth in each direction. For a 400x300 image, x runs
  // 160..236 (20 columns) and y runs 120..176 (15 rows), giving 300 samples, so more than 100 must
  // differ from the background.
  int covered = 0, samples = 0;
  for (int y = image.height() * 2 / 5; y < image.height() * 3 / 5; y += 4)
    for (int x = image.width() * 2 / 5; x < image.width() * 3 / 5; x += 4) {
      ++samples;
      const QRgb p = image.pixel(x, y);
      // A pixel counts as covered when its summed red, green and blue difference exceeds 12, so
      // small rounding differences still count as background.
      if (qAbs(qRed(p) - qRed(background)) + qAbs(qGreen(p) - qGreen(background)) +
              qAbs(qBlue(p) - qBlue(background)) > 12)
        ++covered;
    }
  QVERIFY2(covered > samples / 3, qPrintable(QStringLiteral("%1 of %2 centre samples show the scene").arg(covered).arg(samples)));
}

// Ctrl and Alt rows expect polygon, the mode set before the key press, so a modified digit must
// leave the mode unchanged; key 5 is checked separately in the test body.
void MainFormTest::DigitKeysChooseEditModes_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("mode");
  QTest::newRow("1 vertex") << int(Qt::Key_1) << 0 << int(emVertex);
  QTest::newRow("2 edge") << int(Qt::Key_2) << 0 << int(emEdge);
  QTest::newRow("3 polygon") << int(Qt::Key_3) << 0 << int(emPolygon);
  QTest::newRow("4 face") << int(Qt::Key_4) << 0 << int(emFace);
  QTest::newRow("6 skeleton") << int(Qt::Key_6) << 0 << int(emSkeleton);
  QTest::newRow("ctrl+1 ignored") << int(Qt::Key_1) << int(Qt::ControlModifier) << int(emPolygon);
  QTest::newRow("alt+2 ignored") << int(Qt::Key_2) << int(Qt::AltModifier) << int(emPolygon);
}

void MainFormTest::DigitKeysChooseEditModes() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, mode);
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  // Starting from polygon mode gives every row a known mode that differs from each digit's target.
  window.SetEditMode(ecScene, emPolygon, true);
  QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(window.State().EditMode, mode);
  QCOMPARE(window.State().EditContext, int(ecScene));
  // Back to object mode with 5.
  QTest::keyClick(&window, Qt::Key_5);
  QCOMPARE(window.State().EditMode, int(emObject));
}

// Two presses of Escape peel the selection back one level at a time: the first clears only the
// selected vertices and keeps vertex mode; the second clears the objects and returns to object
// mode.
void MainFormTest::EscapeClearsElementsThenObjects() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  QVERIFY(window.LoadScene(Castle, false));
  TScene& scene = window.Scene();
  // Objects are selected before switching to vertex mode, and vertices after, so both levels hold
  // a selection when Escape is pressed.
  scene.PrimitiveSelector->SelectAll();
  QTest::keyClick(&window, Qt::Key_1);
  QCOMPARE(window.State().EditMode, int(emVertex));
  scene.VertexSelector->SelectAll();
  const int objects = scene.SelectedPrimitives.Count();
  QVERIFY(objects > 0);
  QVERIFY(scene.GatherSelectedVertices().Count() > 0);

  QTest::keyClick(&window, Qt::Key_Escape);
  QCOMPARE(scene.GatherSelectedVertices().Count(), 0);
  QCOMPARE(scene.SelectedPrimitives.Count(), objects);
  QCOMPARE(window.State().EditMode, int(emVertex));

  QTest::keyClick(&window, Qt::Key_Escape);
  QCOMPARE(scene.SelectedPrimitives.Count(), 0);
  QCOMPARE(window.State().EditMode, int(emObject));
  QCOMPARE(window.StatusPanels()->HintPanel()->text(), QString::fromUtf8(HintNothingSelected));
}

// Rows show that a second press of the same key turns the restriction off, a different axis key
// replaces the current one (X then Y leaves only Y), and U/V act on the separate UV restriction.
void MainFormTest::AxisKeysToggleRestrictions_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("axis");
  QTest::addColumn<int>("uvAxis");
  QTest::newRow("X twice") << QList<int>{Qt::Key_X, Qt::Key_X} << int(arNone) << int(uvarNone);
  QTest::newRow("X then Y") << QList<int>{Qt::Key_X, Qt::Key_Y} << int(arY) << int(uvarNone);
  QTest::newRow("Z") << QList<int>{Qt::Key_Z} << int(arZ) << int(uvarNone);
  QTest::newRow("U then V") << QList<int>{Qt::Key_U, Qt::Key_V} << int(arNone) << int(uvarV);
  QTest::newRow("U twice") << QList<int>{Qt::Key_U, Qt::Key_U} << int(arNone) << int(uvarNone);
}

void MainFormTest::AxisKeysToggleRestrictions() {
  QFETCH(QList<int>, keys);
  QFETCH(int, axis);
  QFETCH(int, uvAxis);
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  // Each row starts from a new window, so the expected values assume no restriction is active at
  // first.
  for (int key : keys) QTest::keyClick(&window, Qt::Key(key));
  QCOMPARE(window.State().AxisRestriction, axis);
  QCOMPARE(window.State().UVAxisRestriction, uvAxis);
  // The tool-bar buttons show the choice.
  QCOMPARE(window.BarAction(mcRestrictX)->isChecked(), axis == arX);
  QCOMPARE(window.BarAction(mcRestrictY)->isChecked(), axis == arY);
  QCOMPARE(window.BarAction(mcRestrictV)->isChecked(), uvAxis == uvarV);
}

// Keypad minus doubles the size up to 4096 and plus halves it down to 1; the row starting at 3
// expects 1, so the result stays a whole number.
void MainFormTest::KeypadKeysStepTheGrid_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("expected");
  QTest::newRow("minus doubles") << 8 << int(Qt::Key_Minus) << 16;
  QTest::newRow("minus at 4096") << 4096 << int(Qt::Key_Minus) << 4096;
  QTest::newRow("plus at 1") << 1 << int(Qt::Key_Plus) << 1;
  QTest::newRow("plus at 8") << 8 << int(Qt::Key_Plus) << 4;
  QTest::newRow("plus at 3") << 3 << int(Qt::Key_Plus) << 1;
}

void MainFormTest::KeypadKeysStepTheGrid() {
  QFETCH(int, start);
  QFETCH(int, key);
  QFETCH(int, expected);
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  window.SetGridSize(start);
  // KeypadModifier marks the key as coming from the numeric keypad; only that variant changes the
  // grid, as the main-row press below shows.
  QTest::keyClick(&window, Qt::Key(key), Qt::KeypadModifier);
  QCOMPARE(window.Settings().GridSize, expected);
  // The grid panel caption must track the new size, e.g. "GRIDSIZE: 16" after minus at 8.
  QCOMPARE(GridText(window), QStringLiteral("GRIDSIZE: %1").arg(expected));
  // With Ctrl the key zooms instead; the grid stays.
  QTest::keyClick(&window, Qt::Key(key), Qt::KeypadModifier | Qt::ControlModifier);
  QCOMPARE(window.Settings().GridSize, expected);
  // The main-row minus is no grid key.
  QTest::keyClick(&window, Qt::Key_Minus);
  QCOMPARE(window.Settings().GridSize, expected);
}

// After a load the history is empty, so undo shows "Nothing to undo" and both entries are
// disabled.
void MainFormTest::UndoEntriesFollowTheHistory() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  QVERIFY(window.LoadScene(Castle, false));
  TScene& scene = window.Scene();
  QAction* undo = window.Action(mcUndo);
  QAction* redo = window.Action(mcRedo);
  QCOMPARE(undo->text(), QStringLiteral("Nothing to undo"));
  QVERIFY(!undo->isEnabled());
  QVERIFY(!redo->isEnabled());

  const int count = scene.Primitives.Count();
  scene.PrimitiveSelector->SelectAll();
  TParamList params;
  params.AddBoolean(true, "doSelection");
  // This tool call removes every selected primitive, as the count of 0 below shows, and records
  // one history entry named "Remove primitives".
  QVERIFY(scene.ToolExecuter->ExecuteByCode(40, 2, params));
  QCOMPARE(scene.Primitives.Count(), 0);
  QCOMPARE(undo->text(), QStringLiteral("Undo Remove primitives"));
  QVERIFY(undo->isEnabled());
  // The tool-bar undo button's tooltip mirrors the menu entry's text.
  QCOMPARE(window.BarAction(mcUndo)->toolTip(), QStringLiteral("Undo Remove primitives"));

  // Ignored while a poly-line is being drawn or a button is held in a view.
  window.State().DrawingPolyline = true;
  undo->trigger();
  QCOMPARE(scene.Primitives.Count(), 0);
  window.State().DrawingPolyline = false;
  window.State().MouseButtonDown = true;
  undo->trigger();
  QCOMPARE(scene.Primitives.Count(), 0);
  window.State().MouseButtonDown = false;

  // With the single entry undone the count is restored, undo has nothing left and is disabled, and
  // redo takes over the entry's name.
  undo->trigger();
  QCOMPARE(scene.Primitives.Count(), count);
  QVERIFY(!undo->isEnabled());
  QVERIFY(redo->isEnabled());
  QCOMPARE(redo->text(), QStringLiteral("Redo Remove primitives"));

  redo->trigger();
  QCOMPARE(scene.Primitives.Count(), 0);
  QVERIFY(undo->isEnabled());
  QCOMPARE(redo->text(), QStringLiteral("Nothing to redo"));
}

// Create types 1 and 12 lead to object mode with Move; 20 to skeleton mode with joint creation; 21
// to skeleton mode with Move.
void MainFormTest::CreationTypeSetsModeAndCommand_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("command");
  QTest::newRow("cube") << 1 << int(emObject) << int(tcMove);
  QTest::newRow("grid") << 12 << int(emObject) << int(tcMove);
  QTest::newRow("joint") << 20 << int(emSkeleton) << int(tcJointCreation);
  QTest::newRow("animation") << 21 << int(emSkeleton) << int(tcMove);
}

void MainFormTest::CreationTypeSetsModeAndCommand() {
  QFETCH(int, type);
  QFETCH(int, mode);
  QFETCH(int, command);
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  QVERIFY(window.LoadScene(Castle, false));
  // Starting in polygon mode with everything selected shows that choosing a create type both
  // switches the mode and clears the object selection.
  window.SetEditMode(ecScene, emPolygon, true);
  window.Scene().PrimitiveSelector->SelectAll();
  window.Context().SetCreateType(type);
  QCOMPARE(window.State().CreateType, type);
  QCOMPARE(window.State().EditMode, mode);
  QCOMPARE(window.State().EditContext, int(ecScene));
  QCOMPARE(window.State().ActiveCommand, command);
  QCOMPARE(window.Scene().SelectedPrimitives.Count(), 0);
}

void MainFormTest::ImmediateCommandsWarnOrAsk() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  QVERIFY(window.LoadScene(Castle, false));
  TScene& scene = window.Scene();
  const int count = scene.Primitives.Count();

  // Merge in object mode: one object warns; two ask first, and No changes nothing.
  scene.PrimitiveSelector->SelectAll();
  while (scene.SelectedPrimitives.Count() > 1) scene.SelectedPrimitives.Remove(scene.SelectedPrimitives.Last());
  window.Context().SetAction(tcMerge);
  QCOMPARE(f.Messages.Last(), QStringLiteral("Please select two or more objects to merge together."));
  scene.SelectedPrimitives.Add(scene.Primitives.Items(1));
  // With two objects selected, the question is shown; no answer is queued, so the merge does not
  // happen and the count stays the same.
  window.Context().SetAction(tcMerge);
  QCOMPARE(f.Messages.Last(), QStringLiteral("Merge objects?"));
  QCOMPARE(scene.Primitives.Count(), count);
  // A queued Yes answers the next question, so this merge goes through and removes one object.
  f.Messages.Answers.push_back(mbYes);
  window.Context().SetAction(tcMerge);
  QCOMPARE(scene.Primitives.Count(), count - 1);
  QCOMPARE(window.State().ActiveCommand, int(tcMerge));

  // Delete everything but the selection without a selection: a warning, no question.
  scene.PrimitiveSelector->DeselectAll();
  // Taking the count first checks that exactly one new message appears, not just that the last one
  // matches.
  const std::size_t shown = f.Messages.Shown.size();
  window.ExecuteCommand(mcDeleteNonSelected);
  QCOMPARE(f.Messages.Shown.size(), shown + 1);
  QCOMPARE(f.Messages.Last(), QStringLiteral("No objects selected."));
  QCOMPARE(f.Messages.Shown.back().Kind, TBoxKind::Warning);

  // Delete in edge mode is not supported and changes nothing.
  scene.PrimitiveSelector->SelectAll();
  window.SetEditMode(ecScene, emEdge, true);
  window.ExecuteCommand(mcDeleteSelection);
  QCOMPARE(f.Messages.Last(), QStringLiteral("Deletion of edges not supported."));
  // The count stays at count - 1, the result of the earlier merge, so edge-mode deletion removed
  // nothing.
  QCOMPARE(scene.Primitives.Count(), count - 1);
}

// The Create/Edit dock, its menu entry's check mark and the panel's Visible setting move together,
// whether the entry is triggered or the dock is closed directly.
void MainFormTest::CreateEditPanelTogglesWithItsEntry() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QDockWidget* dock = window.CreateEditDock();
  QCOMPARE(dock->windowTitle(), QStringLiteral("Create/Edit"));
  QVERIFY(dock->isVisible());
  QAction* entry = window.Action(mcToggleCreateEdit);
  QVERIFY(entry->isChecked());
  entry->trigger();
  QVERIFY(!dock->isVisible());
  QVERIFY(!entry->isChecked());
  QVERIFY(!window.Settings().Panels[spCreateEdit].Visible);
  entry->trigger();
  QVERIFY(dock->isVisible());
  // Closing the panel itself clears the flag and the check mark.
  dock->close();
  QVERIFY(!entry->isChecked());
  QVERIFY(!window.Settings().Panels[spCreateEdit].Visible);
}

// Double-clicking any status switch panel flips both the settings flag it stands for and the
// panel's on/off display.
void MainFormTest::StatusSwitchesToggleByDoubleClick() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  TMainStatusBar* bar = window.StatusPanels();
  const auto switches = StatusSwitches();
  QCOMPARE(int(switches.size()), 10);
  for (int i = 0; i < int(switches.size()); ++i) {
    // Binding a reference into the window's settings lets the check after the double-click see the
    // flag the click changed.
    bool& flag = switches[i].Flag(window.Settings());
    const bool before = flag;
    QCOMPARE(bar->SwitchPanel(i)->text(), QString::fromUtf8(switches[i].Caption));
    QCOMPARE(bar->SwitchShownOn(i), before);
    QTest::mouseDClick(bar->SwitchPanel(i), Qt::LeftButton);
    QVERIFY2(flag != before, switches[i].Caption);
    QCOMPARE(bar->SwitchShownOn(i), !before);
  }
  // The grid command (F6) toggles the grid switch too.
  const bool grid = window.Settings().Render.ToggleGrid;
  // Switch index 1 is the grid switch; the loop already flipped it once, so the expected value is
  // measured from its state just before the command.
  window.ExecuteCommand(mcToggleGrid);
  QCOMPARE(window.Settings().Render.ToggleGrid, !grid);
  QCOMPARE(bar->SwitchShownOn(1), !grid);
}

// Every captioned menu table entry must map to an action whose shortcut matches the table's text;
// entries whose command is not built must be disabled.
void MainFormTest::MenusListEveryEntryAndDisableTheUnbuilt() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  for (const TMenuEntry& entry : MainMenuEntries()) {
    if (!entry.Caption) continue;
    QAction* action = window.Action(entry.Command);
    QVERIFY2(action != nullptr, entry.Caption);
    if (entry.Shortcut) QCOMPARE(action->shortcut(), QKeySequence(QString::fromUtf8(entry.Shortcut)));
    if (!IsCommandBuilt(entry.Command)) QVERIFY2(!action->isEnabled(), entry.Caption);
  }
  QVERIFY(window.Action(mcSave)->isEnabled());
  QCOMPARE(window.Action(mcMerge)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
  // Recent-file entries without a file are hidden.
  QVERIFY(!window.Action(mcRecent1)->isVisible());
  // The view buttons show the active view's kind, also after a click on it.
  QAction* perspective = window.BarAction(mcChangeViewPerspective);
  QVERIFY(perspective->isChecked());
  perspective->trigger();
  QVERIFY(perspective->isChecked());
  QVERIFY(!window.BarAction(mcChangeViewTop)->isChecked());
}

// Texture uploads use the hidden shared context only when no context is current; if a view's
// context is current, the upload runs there and that context stays current.
void MainFormTest::SharedContextNeverTakesAViewsContext() {
  TfrmOGLContext shared;
  QVERIFY(shared.Valid());
  TTextureContext& uploads = shared.TextureContext();
  // Nothing current: the hidden context is made current and takes the texture.
  if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
  std::unique_ptr<TTexture> texture = TTexture::CreateFromColour(0x00336699, &uploads);
  QVERIFY(texture->Upload());
  QVERIFY(texture->GLName != 0);
  // The hidden context stays current after the upload, so it is released explicitly before the
  // second case.
  QVERIFY(QOpenGLContext::currentContext() == shared.Context());
  shared.DoneCurrent();

  // Another context current (a view painting): it stays current.
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext other;
  // Sharing with the global share context puts this context in a share group where the texture
  // names are valid in both contexts, which areSharing confirms below.
  other.setShareContext(QOpenGLContext::globalShareContext());
  QVERIFY(other.create());
  QVERIFY(other.makeCurrent(&surface));
  std::unique_ptr<TTexture> second = TTexture::CreateFromColour(0x00FF0000, &uploads);
  QVERIFY(second->Upload());
  QVERIFY(QOpenGLContext::currentContext() == &other);
  // Both contexts share the texture objects: the first texture's name is known here too.
  QVERIFY(QOpenGLContext::areSharing(&other, shared.Context()));
  // Both textures are unloaded while the other context is current, before it is released.
  second->Unload();
  texture->Unload();
  other.doneCurrent();
}

void MainFormTest::OpenGLCheckReportsEachMissingEntryPoint() {
  // Each case gives a vendor and whether three entry points resolved; false in slot 0 reports
  // glActiveTextureARB and false in slot 1 reports glClientActiveTextureARB.
  struct TCase {
    const char* Vendor;
    bool Resolved[3];
    QStringList Issues;
  };
  const TCase cases[] = {
      {"Mesa", {true, true, true}, {}},
      {"Mesa", {true, false, true}, {QStringLiteral("- glClientActiveTextureARB not supported.")}},
      {"Microsoft Corporation",
       {false, true, true},
       {QStringLiteral("- Vendor is Microsoft Corporation - no OpenGL driver installed?"),
        QStringLiteral("- glActiveTextureARB not supported.")}},
  };
  for (const TCase& c : cases) {
    const TGLInfo info("2.1 Mesa", c.Vendor, "llvmpipe", "GL_ARB_multitexture");
    const TGLValidationResult result = CheckOpenGL(info, c.Resolved);
    // The report puts "Detected Issues: " at index 5 and the vendor line at index 2; the issue
    // lines follow the header. E.g. the Microsoft case yields a vendor warning and then the
    // glActiveTextureARB line.
    const int header = int(result.Lines.indexOf(QStringLiteral("Detected Issues: ")));
    QCOMPARE(header, 5);
    QCOMPARE(result.Lines.mid(header + 1), c.Issues);
    QCOMPARE(result.HasIssues, !c.Issues.isEmpty());
    QCOMPARE(result.Lines.at(2), QStringLiteral("- Vendor:    ") + c.Vendor);
  }
  // This machine's implementation (Mesa) resolves every entry point.
  TfrmOGLValidation validation(nullptr);
  bool shown = false;
  TfrmOGLValidation::ShowHook = [&shown](TfrmOGLValidation&) {
    shown = true;
    return int(QDialog::Rejected);
  };
  QVERIFY(validation.Validate());
  QVERIFY(!shown);
  QVERIFY(validation.Details()->toPlainText().startsWith(QStringLiteral("OpenGL Information:")));
  // The hook is static, so clearing it keeps it from affecting later tests.
  TfrmOGLValidation::ShowHook = nullptr;
}

// One of the three entry points is unresolved, so every Validate call here has issues to show.
void MainFormTest::OpenGLDialogHonoursTheStoredChoice() {
  QTemporaryDir dir;
  // The settings file lives in a temporary directory, which is removed when the test ends.
  const std::filesystem::path ini = QDir(dir.path()).filePath("Brixa.ini").toStdString();
  bool truth[3] = {true, true, false};
  const TGLValidationResult issues = CheckOpenGL(TGLInfo("2.1", "Mesa", "llvmpipe", ""), truth);
  int shown = 0;
  int answer = QDialog::Rejected;
  // The hook counts showings, ticks "do not show again" each time, and returns whatever answer the
  // current block set.
  TfrmOGLValidation::ShowHook = [&](TfrmOGLValidation& dialog) {
    ++shown;
    dialog.DoNotShowAgain()->setChecked(true);
    return answer;
  };
  {
    // Without a settings file the dialog shows, "Quit" ends, and nothing is written.
    TSettingsStore store(ini);
    // Each store lives in its own block, so the next block reads the file afresh.
    store.Load();
    TfrmOGLValidation validation(&store);
    QVERIFY(!validation.Validate(issues));
    QCOMPARE(shown, 1);
    QVERIFY(!std::filesystem::exists(ini));
  }
  {
    // With the file, the choice is stored...
    QFile file(QString::fromStdString(ini.string()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Options]\nshowOpenGLValidation=0\n");
    file.close();
    TSettingsStore store(ini);
    store.Load();
    TfrmOGLValidation validation(&store);
    answer = QDialog::Accepted;
    // Accepting with the box ticked lets validation pass.
    QVERIFY(validation.Validate(issues));
    QCOMPARE(shown, 2);
  }
  {
    // ...and the next start goes on without the dialog.
    TSettingsStore store(ini);
    store.Load();
    // The stored flag now reads true, and with it Validate passes without calling the hook again,
    // so the count stays at 2.
    QVERIFY(store.Ini().ReadBool("Options", "showOpenGLValidation", false));
    TfrmOGLValidation validation(&store);
    QVERIFY(validation.Validate(issues));
    QCOMPARE(shown, 2);
  }
  TfrmOGLValidation::ShowHook = nullptr;
}

int main(int argc, char** argv) {
  // Runs before the QApplication exists, so the OpenGL defaults it sets are in place before any
  // context is created.
  brixa::InitOpenGLDefaults();
  QApplication app(argc, argv);
  MainFormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainFormTest.moc"
