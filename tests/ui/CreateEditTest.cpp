// The Create/Edit window driven for real: the creation tree and its property
// panels, the number fields against the creation settings, the mode and
// toolbox buttons, the prefab preview and the "Create Text" dialog.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>

#include "editing/EditorState.h"
#include "editing/ParamList.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Settings.h"
#include "editing/ToolExecuter.h"
#include "editing/UndoRedoManager.h"
#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "operations/CreationTool.h"
#include "ui/CreateEditForm.h"
#include "ui/CreateProp.h"
#include "ui/EditorContext.h"
#include "ui/GLDefaults.h"
#include "ui/PrefabPreview.h"
#include "ui/TextDialog.h"

using namespace brixa;

namespace {

// A scene, state and settings with a context around them, as the main window has.
struct TFixture {
  TScene Scene;
  TEditorState State;
  TSettings Settings;
  TEditorContext Context;
  // Collects every text the form reports through CreateEditMessageHook, so a test can compare
  // exactly what was reported and in what order.
  QStringList Messages;

  // Points the context at the fixture's own scene, state and settings, as the main window does.
  // The message hook is a global, so the lambda captures this fixture and appends to its list.
  TFixture() {
    Context.Scene = &Scene;
    Context.State = &State;
    Context.Settings = &Settings;
    CreateEditMessageHook = [this](const QString& text) { Messages.append(text); };
  }
  // Clears the global hook so a later test cannot call a lambda that still captures this destroyed
  // fixture.
  ~TFixture() { CreateEditMessageHook = nullptr; }
};

// Searches every level of the tree for an exact text match and returns the first hit, or nullptr
// when nothing matches, so callers can QVERIFY the result before clicking.
QTreeWidgetItem* FindTreeItem(QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

// Scrolls first so the item's rectangle lies inside the viewport. The click is a real mouse event
// on the viewport, so the tree's own click handling runs rather than a direct setCurrentItem.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Replaces the text of a field by typing over it, as a user does: the first
// key replaces the selected text (an empty text is typed as a backspace).
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  // keyClicks sends each character as its own key event, so a field's handler runs after every
  // character: typing "17" is first seen as "1", then as "17".
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Backspace);
  else
    QTest::keyClicks(edit, text);
}

// Returns nullptr when the current panel is not a TfraCreatePropDefault (or a class derived from
// it) or has no such field, so callers can check it with QVERIFY.
QLineEdit* FieldEdit(TfrmCreateEdit& form, TCreationField field) {
  auto* panel = qobject_cast<TfraCreatePropDefault*>(form.CurrentPropertyPanel());
  if (!panel || !panel->Field(field)) return nullptr;
  return panel->Field(field)->Edit;
}

// A small prefab of the oldest text generation: a pyramid of five corners and five faces.
void WritePrefab(const QString& fileName) {
  // The stream is closed when out is destroyed at the end of this function, so the file is
  // complete before any form scans its folder.
  std::ofstream out(fileName.toStdString());
  out << "Brixa Prefab File\nVersion 0.8\nstandard set\nwedge\n6\n5\n"
         "-300 -300 0\n300 -300 0\n300 300 0\n-300 300 0\n0 0 300\n5\n"
         "4 7 0 1 2 3 0 0 1 0 1 1 0 1\n3 7 4 1 0 0.5 1 1 0 0 0\n3 7 4 2 1 0.5 1 1 0 0 0\n"
         "3 7 4 3 2 0.5 1 1 0 0 0\n3 7 4 0 3 0.5 1 1 0 0 0\n";
}

}  // namespace

// QTest::qExec runs each private slot as a separate test, and each slot builds its own fixture and
// form.
class CreateEditTest : public QObject {
  Q_OBJECT

 private slots:
  void CreationTreeChoosesTypePanelAndMode();
  void ChoosingGoesThroughTheMainWindowRequest();
  void ModeAndToolboxButtonsFollowContextAndMode();
  void NumberFieldsWriteSettingsOnce();
  void ChoiceControlsWriteSettings();
  void PrefabItemLoadsAndDrawsThePreview();
  void PrefabPreviewMouse();
  void TextDialogBehaviour();
  void TextToolAsksTheInstalledDialog();
};

void CreateEditTest::CreationTreeChoosesTypePanelAndMode() {
  // For each tree item: the exact panel class, its title (with the leading space the panel shows),
  // and the CreateType, EditMode and ActiveCommand expected after the click.
  struct TCase {
    const char* Item;
    const char* PanelClass;
    const char* Title;
    int Type, Mode, Command;
  } cases[] = {
      {"Grid", "brixa::TfraCreatePropGrid", " Create Grid properties", 12, 1, 0},
      {"Polyline", "brixa::TfraCreatePropPolyline", " Create Polyline properties", 4, 1, 0},
      {"Rectangle", "brixa::TfraCreatePropRectangle", " Create Rectangle properties", 0, 1, 0},
      {"Cube", "brixa::TfraCreatePropCube", " Create Cube properties", 1, 1, 0},
      {"Ellipse", "brixa::TfraCreatePropEllipse", " Create Ellipse properties", 18, 1, 0},
      {"Pyramid", "brixa::TfraCreatePropPyramid", " Create Pyramid properties", 2, 1, 0},
      {"Cylinder", "brixa::TfraCreatePropCylinder", " Create Cylinder properties", 3, 1, 0},
      {"Sphere", "brixa::TfraCreatePropSphere", " Create Sphere properties", 6, 1, 0},
      {"Torus", "brixa::TfraCreatePropTorus", " Create Torus properties", 7, 1, 0},
      {"Text", "brixa::TfraCreatePropNone", " No Create properties available", 19, 1, 0},
      {"Joint", "brixa::TfraCreatePropNone", " No Create properties available", 20, 0, 30},
      {"Animation", "brixa::TfraCreatePropNone", " No Create properties available", 21, 0, 0},
      {"Point", "brixa::TfraCreatePropNone", " No Create properties available", 13, 1, 0},
      {"Directional", "brixa::TfraCreatePropNone", " No Create properties available", 14, 1, 0},
      {"Spot", "brixa::TfraCreatePropNone", " No Create properties available", 15, 1, 0},
  };
  TFixture f;
  // One object is added and then selected again before every case, so the check that choosing a
  // type empties the selection always has something to clear.
  auto* object = new TPrimitive();
  f.Scene.Primitives.AddPrimitive(object, true, false);
  TfrmCreateEdit form(f.Context);
  form.resize(320, 900);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTreeWidget* tree = form.CreateTree();

  for (const TCase& c : cases) {
    // Every case starts from a selected object and mode 5, so the click must change both. ShowMode
    // makes the buttons match that state before the click.
    f.Scene.SelectedPrimitives.Add(object);
    f.State.EditMode = 5;
    form.ShowMode();
    QTreeWidgetItem* item = FindTreeItem(tree, QString::fromUtf8(c.Item));
    QVERIFY2(item, c.Item);
    ClickItem(tree, item);
    auto* panel = qobject_cast<TfraCreatePropDefault*>(form.CurrentPropertyPanel());
    QVERIFY2(panel, c.Item);
    // The exact class name is compared because qobject_cast to TfraCreatePropDefault also succeeds
    // for every panel class in the table.
    QCOMPARE(panel->metaObject()->className(), c.PanelClass);
    QCOMPARE(panel->Title(), QString::fromUtf8(c.Title));
    QVERIFY(panel->isVisible());
    QCOMPARE(f.State.CreateType, c.Type);
    QCOMPARE(f.State.EditContext, int(ecScene));
    QCOMPARE(f.State.EditMode, c.Mode);
    QCOMPARE(f.State.ActiveCommand, c.Command);
    QCOMPARE(f.Scene.SelectedPrimitives.Count(), 0);
    // The mode button matching the new mode is checked, which shows the form reads the state again
    // after the choice.
    QCOMPARE(form.ModeButton(c.Mode)->isChecked(), true);
  }
  // A panel of the same class stays; another class replaces it.
  ClickItem(tree, FindTreeItem(tree, QStringLiteral("Point")));
  // QPointer becomes null once its widget is deleted. Point and Spot both use TfraCreatePropNone,
  // so the same widget stays; Cube needs another class, which deletes it.
  QPointer<QWidget> none = form.CurrentPropertyPanel();
  ClickItem(tree, FindTreeItem(tree, QStringLiteral("Spot")));
  QCOMPARE(form.CurrentPropertyPanel(), none.data());
  ClickItem(tree, FindTreeItem(tree, QStringLiteral("Cube")));
  QVERIFY(none.isNull());

  // "Path" only tells; the type stays. Groups choose nothing.
  ClickItem(tree, FindTreeItem(tree, QStringLiteral("Path")));
  // The list holds exactly one entry, so none of the earlier clicks reported anything.
  QCOMPARE(f.Messages, QStringList{QStringLiteral("This functionality is temporarily disabled!")});
  // The type is still 1 from the Cube click before "Path".
  QCOMPARE(f.State.CreateType, 1);
  ClickItem(tree, FindTreeItem(tree, QStringLiteral("Lights")));
  QCOMPARE(f.State.CreateType, 1);
  // A group item becomes the current item but still changes no type.
  QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Lights"));
  QVERIFY(FindTreeItem(tree, QStringLiteral("Primitives"))->isExpanded());

  // Keys for the main window pass through the tree.
  QList<int> forwarded;
  // ForwardKey receives the keys the tree passes on to the main window.
  f.Context.ForwardKey = [&forwarded](QKeyEvent* event) { forwarded.append(event->key()); };
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_3);
  QTest::keyClick(tree, Qt::Key_Escape);
  QTest::keyClick(tree, Qt::Key_Down);
  QTest::keyClick(tree, Qt::Key_Plus, Qt::KeypadModifier);
  QTest::keyClick(tree, Qt::Key_Plus);
  QTest::keyClick(tree, Qt::Key_0);
  QTest::keyClick(tree, Qt::Key_A);
  // Of the seven keys, only 3, Escape, Down and keypad plus are passed on. The plain plus has the
  // same key code but no keypad modifier and is kept, as are 0 and A.
  QCOMPARE(forwarded, (QList<int>{Qt::Key_3, Qt::Key_Escape, Qt::Key_Down, Qt::Key_Plus}));
}

void CreateEditTest::ChoosingGoesThroughTheMainWindowRequest() {
  TFixture f;
  QList<int> requested;
  QList<int> actions;
  // Stands in for the main window: types 20 and 21 get mode 0 and all others mode 1, and type 20
  // also gets the joint creation command.
  f.Context.SetCreateType = [&](int type) {
    requested.append(type);
    f.State.SetEditMode(f.Scene, ecScene, type == 20 || type == 21 ? 0 : 1, false);
    if (type == 20) f.State.ActiveCommand = tcJointCreation;
  };
  f.Context.SetAction = [&](int command) {
    actions.append(command);
    f.State.ActiveCommand = command;
  };
  // The command starts as tcScale, so the check below sees it replaced by the main window's choice
  // rather than kept.
  f.State.ActiveCommand = tcScale;
  TfrmCreateEdit form(f.Context);
  // Called directly on a form that is never shown; the choice still goes through the SetCreateType
  // callback.
  form.SelectCreateType(20);
  QCOMPARE(requested, QList<int>{20});
  // The callback never writes CreateType, so this 20 is stored either by the form or by
  // SetEditMode.
  QCOMPARE(f.State.CreateType, 20);
  // The panel reports no command of its own over the one the main window chose.
  QCOMPARE(f.State.ActiveCommand, int(tcJointCreation));
  // SetAction is never called: the form does not override the command the callback set.
  QVERIFY(actions.isEmpty());
  // Mode button 0 is checked because the callback chose mode 0 for type 20.
  QVERIFY(form.ModeButton(0)->isChecked());
}

void CreateEditTest::ModeAndToolboxButtonsFollowContextAndMode() {
  TFixture f;
  QList<QPair<int, int>> modeRequests;
  QList<int> actions;
  // Records each request and applies it, so the form sees its own request carried out.
  f.Context.SetMode = [&](int context, int mode) {
    modeRequests.append({context, mode});
    f.State.SetEditMode(f.Scene, context, mode, false);
  };
  f.Context.SetAction = [&](int command) {
    actions.append(command);
    f.State.ActiveCommand = command;
  };
  TfrmCreateEdit form(f.Context);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // Per context and mode: the exact set of enabled mode buttons, samples of enabled and disabled
  // toolbox commands, and whether the creation tree is usable.
  struct TCase {
    int Context, Mode;
    QList<int> ModesEnabled;
    QList<int> CommandsEnabled;  // a sample of enabled ones
    QList<int> CommandsDisabled;
    bool TreeEnabled;
  } cases[] = {
      {0, 1, {1}, {0, 1}, {2, 3, 34}, false},
      {2, 2, {2, 5}, {0, 1, 2, 9, 14, 20}, {3, 4, 11}, false},
      {1, 3, {0, 1, 2, 3, 4, 5}, {0, 3, 4, 5, 7, 25}, {10, 14, 34}, true},
  };
  for (const TCase& c : cases) {
    // The state is written directly and ShowMode is called, so the buttons follow whatever the
    // state holds and not only the form's own requests.
    f.State.EditContext = c.Context;
    f.State.EditMode = c.Mode;
    form.ShowMode();
    // All six mode buttons are checked case by case: enabled exactly when listed, checked only for
    // the current mode.
    for (int m = 0; m < 6; ++m) {
      QCOMPARE(form.ModeButton(m)->isEnabled(), c.ModesEnabled.contains(m));
      QCOMPARE(form.ModeButton(m)->isChecked(), m == c.Mode);
    }
    for (int command : c.CommandsEnabled)
      QVERIFY2(form.ToolboxButton(command)->isEnabled(), qPrintable(QString::number(command)));
    for (int command : c.CommandsDisabled)
      QVERIFY2(!form.ToolboxButton(command)->isEnabled(), qPrintable(QString::number(command)));
    QCOMPARE(form.CreateTree()->isEnabled(), c.TreeEnabled);
    // The CSG buttons stay disabled in every case.
    for (QPushButton* csg : form.CSGButtons()) QVERIFY(!csg->isEnabled());
  }
  // Button 14 shows a shortened label and the full name as its tooltip.
  QCOMPARE(form.ToolboxButton(14)->text(), QStringLiteral("Gen. UV"));
  QCOMPARE(form.ToolboxButton(14)->toolTip(), QStringLiteral("Generate UV coordinates"));

  // A toolbox button selects its command (bold) through the main window.
  actions.clear();
  // The state here is still the last case, context 1 and mode 3. Clicking asks the main window for
  // command 4, and bold marks the active command.
  QTest::mouseClick(form.ToolboxButton(4), Qt::LeftButton);
  QCOMPARE(actions, QList<int>{4});
  QVERIFY(form.ToolboxButton(4)->font().bold());
  QVERIFY(!form.ToolboxButton(0)->font().bold());

  // A mode button asks for the mode; the changed mode brings "Move" back.
  actions.clear();
  // Context 1 is still current, so the request is (1, 4). The mode change then asks for command 0
  // through SetAction.
  QTest::mouseClick(form.ModeButton(4), Qt::LeftButton);
  QCOMPARE(modeRequests.last(), (QPair<int, int>(1, 4)));
  QCOMPARE(f.State.EditMode, 4);
  QCOMPARE(actions, QList<int>{0});
  QVERIFY(form.ToolboxButton(0)->font().bold());
  QVERIFY(!form.ToolboxButton(4)->font().bold());
  // Showing the same mode again keeps the command.
  QTest::mouseClick(form.ToolboxButton(13), Qt::LeftButton);
  // ShowMode with the mode unchanged sends no new request for "Move".
  form.ShowMode();
  QCOMPARE(f.State.ActiveCommand, 13);
  QVERIFY(form.ToolboxButton(13)->font().bold());
}

void CreateEditTest::NumberFieldsWriteSettingsOnce() {
  TFixture f;
  TCreationSettings& s = f.Settings.Creation;
  TfrmCreateEdit form(f.Context);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // Grid: 0 becomes 1, shown at once, and the edit box reports the keystroke only once.
  form.SelectCreateType(12);
  QLineEdit* subX = FieldEdit(form, TCreationField::GridSubX);
  QVERIFY(subX);
  int changes = 0;
  // Counts every textChanged of the box, so the rewrite of 0 to 1 can be shown to emit nothing.
  QObject::connect(subX, &QLineEdit::textChanged, [&changes] { ++changes; });
  Type(subX, QStringLiteral("0"));
  QCOMPARE(s.DefaultSubX, 1);
  QCOMPARE(subX->text(), QStringLiteral("1"));
  QCOMPARE(changes, 1);  // the typed "0" only: the rewrite is silent
  auto* grid = qobject_cast<TfraCreatePropDefault*>(form.CurrentPropertyPanel());
  // The spinner is moved to the stored value along with the box.
  QCOMPARE(grid->Field(TCreationField::GridSubX)->Spinner->Position(), 1);
  Type(subX, QStringLiteral("17"));
  QCOMPARE(s.DefaultSubX, 17);
  QCOMPARE(grid->Field(TCreationField::GridSubX)->Spinner->Position(), 17);
  Type(subX, QStringLiteral("x"));  // refused by the key filter
  QCOMPARE(subX->text(), QStringLiteral("17"));
  Type(subX, QString());
  QCOMPARE(s.DefaultSubX, 17);  // an empty text is ignored

  // Torus: the radii keep their order from the values before the edit.
  s.DefaultTorusOuterRadius = 4;
  s.DefaultTorusInnerRadius = 1;
  form.SelectCreateType(7);
  auto* torus = qobject_cast<TfraCreatePropDefault*>(form.CurrentPropertyPanel());
  QLineEdit* outer = FieldEdit(form, TCreationField::TorusOuter);
  QLineEdit* inner = FieldEdit(form, TCreationField::TorusInner);
  Type(inner, QStringLiteral("5"));
  QCOMPARE(s.DefaultTorusInnerRadius, 5);
  // Inner 5 is not below outer 4, so the outer radius is raised to 5 + 1 = 6, and its box and
  // spinner follow.
  QCOMPARE(s.DefaultTorusOuterRadius, 6);
  QCOMPARE(outer->text(), QStringLiteral("6"));
  QCOMPARE(torus->Field(TCreationField::TorusOuter)->Spinner->Position(), 6);
  s.DefaultTorusInnerRadius = 1;
  // The inner radius was reset in the settings behind the panel's back, so RefreshFields loads the
  // boxes again from the settings.
  torus->RefreshFields();
  Type(outer, QStringLiteral("1"));
  // Outer 1 is not above inner 1, so the outer radius is raised to 1 + 1 = 2, and the inner radius
  // stays 1.
  QCOMPARE(s.DefaultTorusOuterRadius, 2);
  QCOMPARE(s.DefaultTorusInnerRadius, 1);
  QCOMPARE(outer->text(), QStringLiteral("2"));
  QCOMPARE(inner->text(), QStringLiteral("1"));
  // Spinners: outer moved down onto the inner radius pushes the inner down once.
  Type(outer, QStringLiteral("5"));
  Type(inner, QStringLiteral("4"));
  // Outer 5 stepped down to 4 reaches inner 4, so the inner radius drops to 4 - 1 = 3, once.
  torus->Field(TCreationField::TorusOuter)->Spinner->StepBy(-1);
  QCOMPARE(s.DefaultTorusOuterRadius, 4);
  QCOMPARE(s.DefaultTorusInnerRadius, 3);
  QCOMPARE(outer->text(), QStringLiteral("4"));
  QCOMPARE(inner->text(), QStringLiteral("3"));
  QCOMPARE(torus->Field(TCreationField::TorusInner)->Spinner->Position(), 3);
  // Segments below the spinner minimum are raised in the setting, the typed text stays until left.
  QLineEdit* segments = FieldEdit(form, TCreationField::TorusSegments);
  Type(segments, QStringLiteral("1"));
  // The setting is raised to 4 while the box keeps the typed "1".
  QCOMPARE(s.DefaultTorusSegments, 4);
  QCOMPARE(segments->text(), QStringLiteral("1"));
  // Typing another character gives "12", which is stored as it is.
  QTest::keyClicks(segments, QStringLiteral("2"));
  QCOMPARE(s.DefaultTorusSegments, 12);
  Type(segments, QStringLiteral("3"));
  // Return ends the edit, and only then is the box rewritten to the stored 4.
  QTest::keyClick(segments, Qt::Key_Return);
  QCOMPARE(segments->text(), QStringLiteral("4"));

  // Cylinder: two sides leave the setting; cube sizes accept "." but need a whole number.
  form.SelectCreateType(3);
  Type(FieldEdit(form, TCreationField::CylinderSides), QStringLiteral("2"));
  QCOMPARE(s.DefaultCylinder, 16);
  form.SelectCreateType(1);
  QLineEdit* width = FieldEdit(form, TCreationField::Width);
  // The characters arrive one at a time: "3" stores 3, and "3." is reported as not an integer, so
  // the setting stays 3.
  Type(width, QStringLiteral("3.5"));
  QCOMPARE(s.DefaultWidth, 3);
  QVERIFY(!f.Messages.isEmpty());
  QCOMPARE(f.Messages.first(), QStringLiteral("'3.' is not a valid integer value"));
  QLineEdit* divX = FieldEdit(form, TCreationField::DivX);
  Type(divX, QStringLiteral("0a5"));
  QCOMPARE(divX->text(), QStringLiteral("5"));  // "0" and "a" refused
  QCOMPARE(s.DefaultDivX, 5);
  // A cube size spinner at 0 becomes 1 in the setting, the box and the spinner.
  auto* cube = qobject_cast<TfraCreatePropDefault*>(form.CurrentPropertyPanel());
  // Height 1 first, so one step down reaches 0.
  Type(FieldEdit(form, TCreationField::Height), QStringLiteral("1"));
  cube->Field(TCreationField::Height)->Spinner->StepBy(-1);
  QCOMPARE(s.DefaultHeight, 1);
  QCOMPARE(cube->Field(TCreationField::Height)->Edit->text(), QStringLiteral("1"));
  QCOMPARE(cube->Field(TCreationField::Height)->Spinner->Position(), 1);

  // Sphere: created with a raised setting; an empty text gives 3.
  s.DefaultSphereSegments = 1;
  form.SelectCreateType(6);
  // Making the panel raises the stored 1 to 3 before any typing.
  QCOMPARE(s.DefaultSphereSegments, 3);
  QLineEdit* sphereSegments = FieldEdit(form, TCreationField::SphereSegments);
  QCOMPARE(sphereSegments->text(), QStringLiteral("3"));
  Type(sphereSegments, QStringLiteral("24"));
  QCOMPARE(s.DefaultSphereSegments, 24);
  Type(sphereSegments, QString());
  QCOMPARE(s.DefaultSphereSegments, 3);
}

void CreateEditTest::ChoiceControlsWriteSettings() {
  TFixture f;
  TCreationSettings& s = f.Settings.Creation;
  // Values other than those the panels write later, so each click below must visibly change a
  // setting.
  s.DefaultPolylineType = 2;
  s.DefaultGeoSphere = 320;
  s.SphereType = 1;
  TfrmCreateEdit form(f.Context);

  form.SelectCreateType(0);
  auto* rectangle = qobject_cast<TfraCreatePropRectangle*>(form.CurrentPropertyPanel());
  QVERIFY(rectangle);
  rectangle->DoubleSided()->click();
  // One click turns the setting on.
  QCOMPARE(s.DefaultRectangleDoubleSided, true);

  form.SelectCreateType(4);
  auto* polyline = qobject_cast<TfraCreatePropPolyline*>(form.CurrentPropertyPanel());
  // The polyline panel starts with the choice stored in the settings.
  QVERIFY(polyline->Choice(2)->isChecked());
  polyline->Choice(0)->click();
  QCOMPARE(int(s.DefaultPolylineType), 0);

  form.SelectCreateType(6);
  auto* sphere = qobject_cast<TfraCreatePropSphere*>(form.CurrentPropertyPanel());
  QCOMPARE(int(s.SphereType), 0);  // every new sphere panel starts with "Sphere"
  QVERIFY(sphere->SphereChoice()->isChecked());
  // The geosphere list starts at the stored 320.
  QCOMPARE(sphere->GeoChoice()->currentText(), QStringLiteral("320 triangles"));
  // With "Sphere" chosen, the segment fields are usable and the geosphere list is not; the switch
  // below reverses both.
  QVERIFY(sphere->SegmentsGroup()->isEnabled());
  QVERIFY(!sphere->GeoChoice()->isEnabled());
  sphere->GeosphereChoice()->click();
  QCOMPARE(int(s.SphereType), 1);
  QVERIFY(!sphere->SegmentsGroup()->isEnabled());
  QVERIFY(sphere->GeoChoice()->isEnabled());
  sphere->GeoChoice()->setCurrentIndex(0);
  // List index 0 stores 80.
  QCOMPARE(s.DefaultGeoSphere, 80);
}

void CreateEditTest::PrefabItemLoadsAndDrawsThePreview() {
  QTemporaryDir root;
  QVERIFY(root.isValid());
  // The folder holds a prefab with an upper-case extension, a broken prefab and a text file; only
  // the first two are listed.
  QVERIFY(QDir(root.path()).mkpath(QStringLiteral("shapes")));
  WritePrefab(root.filePath(QStringLiteral("shapes/Wedge.BPF")));
  {
    std::ofstream bad(root.filePath(QStringLiteral("shapes/broken.bpf")).toStdString());
    bad << "not a prefab\n";
  }
  std::ofstream(root.filePath(QStringLiteral("shapes/readme.txt")).toStdString()) << "x";

  TFixture f;
  // The folder named by AllPrefabFilesDir supplies the "Prefabs" branch of the tree.
  f.Settings.AllPrefabFilesDir = root.path().toStdString();
  // The scene's current material is red: the preview draws old prefabs in it.
  constexpr std::uint32_t Red = 0x000000FFu;
  // A material with one colour layer holding the red texture is added to the scene's materials,
  // which take ownership on release, and made current.
  auto material = std::make_unique<TMaterial>("red");
  auto layer = std::make_unique<TTextureLayer>();
  layer->SetKind(TTextureLayer::KindColor);
  layer->Color = Red;
  layer->Texture = f.Scene.Materials->Textures.AddColour(Red);
  material->AddLayer(std::move(layer));
  TMaterial* red = material.get();
  f.Scene.Materials->Add(material.release());
  f.Scene.Materials->SetCurrentMaterial(red);
  TfrmCreateEdit form(f.Context);
  form.resize(320, 1000);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTreeWidget* tree = form.CreateTree();
  QTreeWidgetItem* folder = FindTreeItem(tree, QStringLiteral("shapes"));
  QVERIFY(folder);
  QCOMPARE(folder->parent()->text(0), QStringLiteral("Prefabs"));
  QCOMPARE(folder->childCount(), 2);  // only the .bpf files, in any case
  folder->parent()->setExpanded(true);
  folder->setExpanded(true);

  ClickItem(tree, FindTreeItem(tree, QStringLiteral("Wedge.BPF")));
  // Choosing a prefab file sets type 10 and remembers its full path in the creation settings.
  QCOMPARE(f.State.CreateType, 10);
  QCOMPARE(QString::fromStdString(f.Settings.Creation.CurrentPrefabFile),
           root.filePath(QStringLiteral("shapes/Wedge.BPF")));
  // The preview's parent becomes the current property panel.
  QCOMPARE(form.CurrentPropertyPanel(), form.PrefabPreview()->parentWidget());
  QCOMPARE(form.PrefabInfo()->text(), QStringLiteral("Polygons: 5   Vertices: 5"));
  QVERIFY(f.Scene.Primitives.Count() == 0);  // the scene is not touched

  TfrmPrefab* preview = form.PrefabPreview();
  // grabFramebuffer renders the GL widget into an image. Pixel (1, 1) is taken as the background.
  const QImage picture = preview->grabFramebuffer();
  const QRgb background = picture.pixel(1, 1);
  int drawn = 0, redPixels = 0;
  // Every second pixel in both directions is sampled, a quarter of the image, so the first check
  // needs about a tenth of the samples drawn: a 320 by 400 image gives 32000 samples and needs
  // over 3200.
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2) {
      const QRgb p = picture.pixel(x, y);
      if (p != background) ++drawn;
      if (qRed(p) > 200 && qGreen(p) < 40 && qBlue(p) < 40) ++redPixels;
    }
  QVERIFY2(drawn > picture.width() * picture.height() / 40, qPrintable(QString::number(drawn)));
  // More than half of the drawn samples must be strongly red, the current material's colour.
  QVERIFY2(redPixels > drawn / 2, qPrintable(QStringLiteral("%1 of %2").arg(redPixels).arg(drawn)));
  // Without edges fewer pixels are black.
  const auto blackPixels = [](const QImage& image) {
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == 0) ++black;
    return black;
  };
  const int withEdges = blackPixels(picture);
  preview->SetShowEdges(false);
  QVERIFY(withEdges > 0);
  QCOMPARE(blackPixels(preview->grabFramebuffer()), 0);
  // Edges are switched back on for the checks that follow.
  preview->SetShowEdges(true);

  ClickItem(tree, FindTreeItem(tree, QStringLiteral("broken.bpf")));
  QCOMPARE(form.PrefabInfo()->text(), QStringLiteral("Error loading prefab."));
  // The wedge loaded before is dropped, so the preview holds no object after the failure.
  QVERIFY(preview->PreviewObject() == nullptr);

  // Another type replaces the preview by its panel.
  ClickItem(tree, FindTreeItem(tree, QStringLiteral("Cube")));
  QVERIFY(qobject_cast<TfraCreatePropCube*>(form.CurrentPropertyPanel()));
  // The preview stays alive; only its parent panel is hidden.
  QVERIFY(!form.PrefabPreview()->parentWidget()->isVisible());
}

void CreateEditTest::PrefabPreviewMouse() {
  QTemporaryDir root;
  WritePrefab(root.filePath(QStringLiteral("w.bpf")));
  TFixture f;
  // ZoomSpeed sets the distance change for each wheel notch below.
  f.Settings.ZoomSpeed = 30;
  TfrmPrefab preview(f.Context);
  preview.resize(200, 200);
  preview.show();
  QVERIFY(QTest::qWaitForWindowExposed(&preview));
  preview.LoadPreview(root.filePath(QStringLiteral("w.bpf")).toStdString());
  // Loading sets the distance to -1000.
  QCOMPARE(preview.PreviewDistance(), -1000.0);

  const QPoint centre(100, 100);
  // A right-button drag of (10, 4) turns 10 degrees about Y and 4 about X, one degree per pixel.
  QTest::mousePress(&preview, Qt::RightButton, {}, centre);
  QTest::mouseMove(&preview, centre + QPoint(10, 4));
  QCOMPARE(preview.PreviewAngleY(), 10.0);
  QCOMPARE(preview.PreviewAngleX(), 4.0);
  // Each move counts from the press position.
  QMouseEvent shifted(QEvent::MouseMove, QPointF(centre + QPoint(0, 6)),
                      preview.mapToGlobal(QPointF(centre + QPoint(0, 6))), Qt::NoButton, Qt::RightButton,
                      Qt::ShiftModifier);
  QApplication::sendEvent(&preview, &shifted);
  QCOMPARE(preview.PreviewDistance(), -1006.0);
  QTest::mouseRelease(&preview, Qt::RightButton, {}, centre);
  QVERIFY(preview.EdgesMenu() == nullptr);  // moved: no menu

  // An angle delta of 120 is one standard wheel notch.
  QWheelEvent forward(QPointF(centre), preview.mapToGlobal(QPointF(centre)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
  for (int i = 0; i < 30; ++i) QApplication::sendEvent(&preview, &forward);
  // Thirty notches at a step of 30 would move the distance 900, from -1000 to -100, yet it ends at
  // -400.
  QCOMPARE(preview.PreviewDistance(), -400.0);
  QWheelEvent backward(QPointF(centre), preview.mapToGlobal(QPointF(centre)), {}, QPoint(0, -120), Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
  QApplication::sendEvent(&preview, &backward);
  // One notch back moves the distance by 30, the ZoomSpeed.
  QCOMPARE(preview.PreviewDistance(), -430.0);

  // A right click without movement offers the edges switch.
  QTest::mousePress(&preview, Qt::RightButton, {}, centre);
  QTest::mouseRelease(&preview, Qt::RightButton, {}, centre);
  QMenu* menu = preview.EdgesMenu();
  QVERIFY(menu);
  QCOMPARE(menu->actions().size(), 1);
  QCOMPARE(menu->actions().first()->text(), QStringLiteral("Hide &Edges"));
  // Triggering the single action switches the edges off; the menu is then closed.
  menu->actions().first()->trigger();
  menu->close();
  QVERIFY(!preview.ShowEdges());
  QTest::mousePress(&preview, Qt::RightButton, {}, centre);
  QTest::mouseRelease(&preview, Qt::RightButton, {}, centre);
  // The menu's one action now offers to show the edges again.
  QCOMPARE(preview.EdgesMenu()->actions().first()->text(), QStringLiteral("Show &Edges"));
  preview.EdgesMenu()->close();
}

void CreateEditTest::TextDialogBehaviour() {
  TFontInfo last;
  // The font name starts cleared; on OK the dialog writes the chosen font back into last.
  last.FontName.clear();
  {
    TfrmCreateText dialog(last);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Text"));
    QCOMPARE(dialog.HeightEdit()->text(), QStringLiteral("128"));
    QCOMPARE(dialog.ExtrusionEdit()->text(), QStringLiteral("32"));
    // OK stays disabled until some text is typed.
    QVERIFY(!dialog.OkButton()->isEnabled());
    QVERIFY(dialog.FontList()->count() > 0);
    const QStringList families = TfrmCreateText::FontFamilies();
    // The strict comparison shows the family list is sorted case-insensitively with no duplicates.
    for (int i = 1; i < families.size(); ++i)
      QVERIFY(QString::compare(families[i - 1], families[i], Qt::CaseInsensitive) < 0);
    // The test needs the DejaVu Sans family installed.
    const int dejaVu = dialog.FontList()->findText(QStringLiteral("DejaVu Sans"));
    QVERIFY(dejaVu >= 0);
    dialog.FontList()->setCurrentIndex(dejaVu);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::keyClicks(dialog.TextEdit(), QStringLiteral("Hello"));
    QVERIFY(dialog.OkButton()->isEnabled());
    const int width = dialog.WidthEdit()->text().toInt();
    // The width is computed from the rendered text at height 128, and Ratio keeps width / height.
    QVERIFY2(width > 128 && width < 128 * 5, qPrintable(dialog.WidthEdit()->text()));
    QVERIFY(std::abs(dialog.Ratio() - width / 128.0) < 1e-9);

    // Locked: a new height keeps the proportion (up to the rounding of the
    // ratio after each keystroke).
    Type(dialog.HeightEdit(), QStringLiteral("64"));
    const int lockedWidth = dialog.WidthEdit()->text().toInt();
    // "64" arrives as "6" and then "64", and each keystroke recomputes the width from a ratio
    // rounded after the previous step, hence the tolerance of 6.
    QVERIFY2(std::abs(lockedWidth - 64 * (width / 128.0)) <= 6, qPrintable(QString::number(lockedWidth)));
    // Unlocked: the width is left alone.
    dialog.LockAspectRatio()->click();
    Type(dialog.HeightEdit(), QStringLiteral("100"));
    QCOMPARE(dialog.WidthEdit()->text().toInt(), lockedWidth);

    dialog.Render3D()->click();
    // Turning 3D off sets the extrusion to 0 and disables its field.
    QCOMPARE(dialog.ExtrusionEdit()->text(), QStringLiteral("0"));
    QVERIFY(!dialog.ExtrusionEdit()->isEnabled());
    dialog.Render3D()->click();
    QVERIFY(dialog.ExtrusionEdit()->isEnabled());
    // Turning 3D back on moves the focus to the extrusion field.
    QCOMPARE(dialog.focusWidget(), dialog.ExtrusionEdit());
    Type(dialog.ExtrusionEdit(), QStringLiteral("0"));
    emit dialog.ExtrusionEdit()->editingFinished();  // leaving the field
    // Leaving the field at 0 turns 3D off again.
    QVERIFY(!dialog.Render3D()->isChecked());
    QVERIFY(!dialog.ExtrusionEdit()->isEnabled());

    dialog.Bold()->click();
    dialog.QualityList()->setCurrentIndex(2);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    // OK accepts the dialog; the values written to last are checked after the dialog's scope ends.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }
  QCOMPARE(last.FontName, std::string("DejaVu Sans"));
  // The last typed height, the zero depth, style 1 for Bold and quality 2 were all stored.
  QCOMPARE(last.ScaleY, 100);
  QCOMPARE(last.Depth, 0);
  QCOMPARE(last.Style, 1);
  QCOMPARE(last.Quality, 2);

  // The next dialog restores everything but the width.
  TfrmCreateText again(last);
  QCOMPARE(again.FontList()->currentText(), QStringLiteral("DejaVu Sans"));
  QCOMPARE(again.HeightEdit()->text(), QStringLiteral("100"));
  // The width box starts empty.
  QCOMPARE(again.WidthEdit()->text(), QString());
  QVERIFY(!again.Render3D()->isChecked());
  QVERIFY(!again.ExtrusionEdit()->isEnabled());
  QVERIFY(again.Bold()->isChecked());
  QVERIFY(!again.Italic()->isChecked());
  QCOMPARE(again.QualityList()->currentIndex(), 2);
}

void CreateEditTest::TextToolAsksTheInstalledDialog() {
  TFixture f;
  TFontInfo last;
  last.FontName = "DejaVu Sans";
  last.ScaleY = 64;
  last.Depth = 8;
  QWidget owner;
  // From here on the text tool asks this dialog, which reads its start values from last and writes
  // back into it.
  InstallTextDialog(&owner, &last);

  // Answers the modal dialog once it is up: types, then OK or Cancel.
  const auto answer = [](const QString& text, bool ok) {
    // The zero timer fires from the event loop of the modal dialog that ExecuteByCode opens, so
    // the dialog is found as the active modal widget. A failing QVERIFY here returns only from the
    // lambda.
    QTimer::singleShot(0, [text, ok] {
      auto* dialog = qobject_cast<TfrmCreateText*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QTest::keyClicks(dialog->TextEdit(), text);
      if (ok)
        dialog->OkButton()->click();
      else
        dialog->reject();
    });
  };
  answer(QStringLiteral("Hi"), true);
  TParamList params;
  QVERIFY(f.Scene.ToolExecuter->ExecuteByCode(69, 1, params));
  QCOMPARE(f.Scene.Primitives.Count(), 1);
  auto* text = dynamic_cast<TText*>(f.Scene.Primitives[0]);
  QVERIFY(text);
  QCOMPARE(text->Text, std::string("Hi"));
  QCOMPARE(text->Font.FontName, std::string("DejaVu Sans"));
  QCOMPARE(text->Font.ScaleY, 64);
  QCOMPARE(text->Font.Depth, 8);
  // ScaleX is computed from the text, while ScaleY and Depth come from last.
  QVERIFY(text->Font.ScaleX > 0);

  answer(QStringLiteral("No"), false);
  QVERIFY(f.Scene.ToolExecuter->ExecuteByCode(69, 1, params));
  // Cancelling adds no primitive, yet ExecuteByCode still returns true.
  QCOMPARE(f.Scene.Primitives.Count(), 1);
  QCOMPARE(f.Scene.UndoRedoManager->UndoCount(), 2);
  // Uninstalls the dialog, so no later use can reach owner and last, which end with this test.
  TPrimitiveTextCreator::SetTextDialog(nullptr);
}

int main(int argc, char** argv) {
  // Called before QApplication is constructed.
  InitOpenGLDefaults();
  QApplication app(argc, argv);
  CreateEditTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "CreateEditTest.moc"
