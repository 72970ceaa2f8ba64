/*
 * Builds the element-level command panels and runs their tools. CreateElementCommandPanel picks a
 * panel from the command, the edit mode and the edit context, and returns nullptr where the object
 * panels should answer instead. Each panel reads its line edits with a locale-free parser and
 * collects named values into a TParamList. It then hands them to RunPanelTool, either as a tool
 * code run directly or as the command in the current edit mode. The extrude panels have no Apply
 * button: their check boxes only write settings flags. Several panels also store their field
 * values back into the shared settings as the defaults for the next time they open.
 */
#include "ui/CommandPanelsElements.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "editing/EditorState.h"
#include "editing/ParamList.h"
#include "editing/Selector.h"
#include "editing/Settings.h"
#include "editing/ToolExecuter.h"
#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "ui/CommandPanels.h"
#include "ui/EditorContext.h"

namespace brixa {


namespace {

// Tool codes the panels run directly (the others go by command and edit mode).
constexpr int kPolygonMover = 23;
constexpr int kPolygonTriangulator = 24;
constexpr int kPolygonInsetter = 27;
constexpr int kEdgeSplitter = 14;
constexpr int kFaceRotator = 55;
constexpr int kFaceScaler = 56;
constexpr int kFaceMover = 57;

// A field's number, read without the locale; empty or unreadable text is 0.
double FieldNumber(const QLineEdit* edit) {
  // The text is trimmed, so spaces around the number are accepted. from_chars ignores the locale:
  // " 2.5 " reads 2.5, while "2,5" or "2.5x" stop early and give 0.
  const std::string text = edit->text().trimmed().toStdString();
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return (error == std::errc() && end == text.data() + text.size()) ? value : 0;
}

// The field's integer, or fallback when it holds none.
int FieldInteger(const QLineEdit* edit, int fallback) {
  const std::string text = edit->text().trimmed().toStdString();
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Examples: "3" gives 3. "3.5" stops at the dot and "" is rejected, so both give the fallback,
  // as does any number outside the int range.
  return (error == std::errc() && end == text.data() + text.size() && !text.empty()) ? value : fallback;
}

QString NumberText(double value) {
  char buffer[32];
  // to_chars writes the shortest form that reads back exactly, such as 80 as "80" and 0.1 as
  // "0.1"; 32 characters fit any double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QLineEdit* NumberField(QWidget* owner, QFormLayout* layout, const QString& caption, double value) {
  auto* edit = new QLineEdit(NumberText(value), owner);
  layout->addRow(caption, edit);
  return edit;
}

QPushButton* ApplyButton(QWidget* owner, QFormLayout* layout, const QString& caption = QStringLiteral("Apply")) {
  auto* button = new QPushButton(caption, owner);
  layout->addRow(button);
  return button;
}

// With no editing state this falls back to object mode, the same default as in CreateCommandPanel.
int Mode(const TEditorContext& context) { return context.State ? context.State->EditMode : emObject; }

bool AnyEdgeSelected(const TEditorContext& context) {
  if (!context.Scene) return false;
  // The search stops at the first selected object that has at least one selected edge.
  for (TBasePrimitive* p : context.Scene->SelectedPrimitives)
    if (p->SelectedEdges.Count() > 0) return true;
  return false;
}

bool AnyPolygonSelected(const TEditorContext& context) {
  if (!context.Scene) return false;
  for (TBasePrimitive* p : context.Scene->SelectedPrimitives)
    if (p->SelectedPolygons.Count() > 0) return true;
  return false;
}

void AddVector(TParamList& params, double x, double y, double z, std::string_view name) {
  // The vector is built as a unique_ptr, so the parameter list takes ownership of it.
  params.AddObject(std::make_unique<TVertice>(x, y, z), name);
}

void AddUVSelection(TParamList& params, TEditorContext& context) {
  // The scene's UV selection is passed by address rather than copied, so the tool works on the
  // live selection.
  params.AddObject(&context.Scene->SelectedUVsAll, "uvSelection", false);
}

}  // namespace

QWidget* CreateElementCommandPanel(int command, TEditorContext& context, QWidget* parent) {
  const int mode = Mode(context);
  const int editContext = context.State ? context.State->EditContext : ecScene;
  switch (command) {
    case tcMove:
      // Returning nullptr in skeleton mode lets CreateCommandPanel fall through to the object
      // panels.
      if (mode == emSkeleton) return nullptr;
      if (mode == emFace) return new TfraCommandPropMoveUV(context, parent);
      if (mode == emPolygon) return new TfraCommandPropMovePolygon(context, parent);
      return new TfraCommandPropMove(context, parent);
    case tcScale:
      // Example: vertex mode in the UV editor gets the UV scale panel; vertex mode in the scene
      // gets nullptr here, and CreateCommandPanel uses its own Scale panel instead.
      if (mode == emFace || (mode == emVertex && editContext == ecUVEditor))
        return new TfraCommandPropScaleUV(context, parent);
      return nullptr;
    case tcRotate:
      if (mode == emSkeleton) return nullptr;
      // Unlike scale, rotation uses the UV panel in any non-skeleton mode once the context is the
      // UV editor.
      if (mode == emFace || editContext == ecUVEditor) return new TfraCommandPropRotateUV(context, parent);
      return new TfraCommandPropRotate(context, parent);
    case tcTriangulate:
      return new TfraCommandPropTriangulate(context, parent);
    case tcExtrude:
      if (mode == emPolygon) return new TfraCommandPropExtrude(context, parent);
      if (mode == emEdge) return new TfraCommandPropExtrudeEdge(context, parent);
      // Only polygon and edge modes have an extrude panel.
      return nullptr;
    case tcSplit:
      return mode == emSkeleton ? nullptr : new TfraCommandPropSplitEdge(context, parent);
    case tcInset:
      return new TfraCommandPropInset(context, parent);
    case tcFlip:
      return mode == emSkeleton ? nullptr : new TfraCommandPropFlip(context, parent);
    default:
      return nullptr;
  }
}

// ---- Move -------------------------------------------------------------------

TfraCommandPropMove::TfraCommandPropMove(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  relative_ = new QRadioButton(QStringLiteral("Move relative"), this);
  absolute_ = new QRadioButton(QStringLiteral("Move absolute"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(relative_);
  group->addButton(absolute_);
  // With no settings the panel opens on relative.
  const bool relative = !context.Settings || context.Settings->DefaultMoveRelative;
  (relative ? relative_ : absolute_)->setChecked(true);
  // Edges only move relative.
  absolute_->setEnabled(Mode(context) != emEdge);
  layout->addRow(relative_);
  layout->addRow(absolute_);
  fields_ = {NumberField(this, layout, QStringLiteral("X:"), 0), NumberField(this, layout, QStringLiteral("Y:"), 0),
             NumberField(this, layout, QStringLiteral("Z:"), 0)};
  apply_ = ApplyButton(this, layout);
  TSettings* settings = context.Settings;
  // Toggling stores the choice as the default, so the next Move panel opens the same way.
  connect(relative_, &QRadioButton::toggled, this, [settings](bool on) {
    if (settings) settings->DefaultMoveRelative = on;
  });
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropMove::Run() {
  const double x = FieldNumber(fields_[0]), y = FieldNumber(fields_[1]), z = FieldNumber(fields_[2]);
  TParamList params;
  // Edges always move relative; the tools subtract a relative vector.
  if (absolute_->isChecked() && Mode(Context) != emEdge) {
    // Absolute: the typed coordinates go as they are, with moveRelative set to true.
    AddVector(params, x, y, z, "deltaVector");
    params.AddBoolean(true, "moveRelative");
  } else {
    // Relative, or any move in edge mode: X = 5 is sent as deltaVector (-5, 0, 0).
    AddVector(params, -x, -y, -z, "deltaVector");
  }
  // A code of -1 sends the command through the executer in the current edit mode.
  RunPanelTool(this, Context, -1, params, tcMove);
}

TfraCommandPropMovePolygon::TfraCommandPropMovePolygon(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  relative_ = new QRadioButton(QStringLiteral("Move relative"), this);
  byNormal_ = new QRadioButton(QStringLiteral("Move by face Normal"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(relative_);
  group->addButton(byNormal_);
  relative_->setChecked(true);
  layout->addRow(relative_);
  layout->addRow(byNormal_);
  fields_ = {NumberField(this, layout, QStringLiteral("X:"), 0), NumberField(this, layout, QStringLiteral("Y:"), 0),
             NumberField(this, layout, QStringLiteral("Z:"), 0)};
  apply_ = ApplyButton(this, layout);
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropMovePolygon::Run() {
  // With nothing selected, the panel shows a warning and runs no tool.
  if (!Context.Scene || Context.Scene->SelectedPrimitives.Count() == 0) {
    CommandPanelMessage(this, TPanelMessage::Warning, QStringLiteral("Please select one or more objects."));
    return;
  }
  TParamList params;
  // The vector is negated as in the relative move; the radio choice is sent as moveByNormal.
  AddVector(params, -FieldNumber(fields_[0]), -FieldNumber(fields_[1]), -FieldNumber(fields_[2]), "deltaVector");
  params.AddBoolean(byNormal_->isChecked(), "moveByNormal");
  RunPanelTool(this, Context, kPolygonMover, params);
}

TfraCommandPropMoveUV::TfraCommandPropMoveUV(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  u_ = NumberField(this, layout, QStringLiteral("U:"), 0);
  v_ = NumberField(this, layout, QStringLiteral("V:"), 0);
  texels_ = new QRadioButton(QStringLiteral("Texels"), this);
  units_ = new QRadioButton(QStringLiteral("Units"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(texels_);
  group->addButton(units_);
  texels_->setChecked(true);
  layout->addRow(texels_);
  layout->addRow(units_);
  apply_ = ApplyButton(this, layout);
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropMoveUV::Run() {
  if (!Context.Scene) return;
  TParamList params;
  // Both values are narrowed to float; an unreadable field sends 0.
  params.AddUVCoordinate({static_cast<float>(FieldNumber(u_)), static_cast<float>(FieldNumber(v_))}, "delta");
  // editStyle is 0 for texels and 1 for units.
  params.AddInteger(texels_->isChecked() ? 0 : 1, "editStyle");
  AddUVSelection(params, Context);
  RunPanelTool(this, Context, kFaceMover, params);
}

// ---- Rotate -----------------------------------------------------------------

TfraCommandPropRotate::TfraCommandPropRotate(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  fields_ = {NumberField(this, layout, QStringLiteral("X:"), 0), NumberField(this, layout, QStringLiteral("Y:"), 0),
             NumberField(this, layout, QStringLiteral("Z:"), 0)};
  individual_ = new QCheckBox(this);
  individual_->setChecked(context.State && context.State->IndividualScale);
  layout->addRow(QStringLiteral("Individual rotation:"), individual_);
  apply_ = ApplyButton(this, layout);
  TEditorState* state = context.State;
  connect(individual_, &QCheckBox::toggled, this, [state](bool on) {
    if (state) state->IndividualScale = on;
  });
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropRotate::Run() {
  TParamList params;
  AddVector(params, FieldNumber(fields_[0]), FieldNumber(fields_[1]), FieldNumber(fields_[2]), "deltaVector");
  params.AddBoolean(individual_->isChecked(), "useLocalPivotPoint");
  RunPanelTool(this, Context, -1, params, tcRotate);
}

TfraCommandPropRotateUV::TfraCommandPropRotateUV(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  angle_ = NumberField(this, layout, QStringLiteral("Angle:"), 0);
  auto* row = new QHBoxLayout;
  // Each entry of FixedAngles gets a button that runs its own angle at once; degrees is captured
  // by value, so every button keeps its own angle.
  for (std::size_t i = 0; i < FixedAngles.size(); ++i) {
    const int degrees = FixedAngles[i];
    fixed_[i] = new QPushButton(QString::number(degrees), this);
    row->addWidget(fixed_[i]);
    connect(fixed_[i], &QPushButton::clicked, this, [this, degrees] { Run(degrees); });
  }
  layout->addRow(row);
  apply_ = ApplyButton(this, layout);
  // Apply reads the angle field when it is clicked, not when the panel is built.
  connect(apply_, &QPushButton::clicked, this, [this] { Run(FieldNumber(angle_)); });
}

void TfraCommandPropRotateUV::Run(double degrees) {
  if (!Context.Scene) return;
  TParamList params;
  params.AddSingle(static_cast<float>(degrees), "angle");
  // UV rotation always turns about the local pivot point.
  params.AddBoolean(true, "useLocalPivotPoint");
  AddUVSelection(params, Context);
  RunPanelTool(this, Context, kFaceRotator, params);
}

// ---- Scale UV ---------------------------------------------------------------

TfraCommandPropScaleUV::TfraCommandPropScaleUV(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  u_ = NumberField(this, layout, QStringLiteral("U (%):"), 100);
  v_ = NumberField(this, layout, QStringLiteral("V (%):"), 100);
  apply_ = ApplyButton(this, layout);
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropScaleUV::Run() {
  if (!Context.Scene) return;
  TParamList params;
  // The fields are percentages: 150 sends 1.5, and an unreadable field sends 0.
  params.AddUVCoordinate({static_cast<float>(FieldNumber(u_) / 100), static_cast<float>(FieldNumber(v_) / 100)},
                         "delta");
  params.AddBoolean(true, "useLocalPivotPoint");
  AddUVSelection(params, Context);
  RunPanelTool(this, Context, kFaceScaler, params);
}

// ---- Extrude ----------------------------------------------------------------

namespace {
QCheckBox* SettingBox(QWidget* owner, QFormLayout* layout, const QString& caption, bool* setting) {
  auto* box = new QCheckBox(caption, owner);
  // A null setting leaves the box unchecked, and its toggles are then dropped.
  box->setChecked(setting && *setting);
  layout->addRow(box);
  QObject::connect(box, &QCheckBox::toggled, owner, [setting](bool on) {
    if (setting) *setting = on;
  });
  return box;
}
}  // namespace

TfraCommandPropExtrude::TfraCommandPropExtrude(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  TSettings* s = context.Settings;
  // These boxes only flip settings flags; the panel runs no tool.
  keep_ = SettingBox(this, layout, QStringLiteral("Keep original polygons"), s ? &s->ToggleExtrudeKeepOriginal : nullptr);
  flip_ = SettingBox(this, layout, QStringLiteral("Flip original polygons"), s ? &s->ToggleExtrudeFlipOriginal : nullptr);
  byRegion_ = SettingBox(this, layout, QStringLiteral("Extrude by region"), s ? &s->ToggleExtrudeByRegion : nullptr);
}

TfraCommandPropExtrudeEdge::TfraCommandPropExtrudeEdge(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  TSettings* s = context.Settings;
  doubleSided_ = SettingBox(this, layout, QStringLiteral("Double sided"), s ? &s->ToggleExtrudeDoubleSided : nullptr);
}

// ---- Split ------------------------------------------------------------------

TfraCommandPropSplitEdge::TfraCommandPropSplitEdge(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  splits_ = NumberField(this, layout, QStringLiteral("Number of splits"),
                        context.Settings ? context.Settings->DefaultSplitEdge : 2);
  apply_ = ApplyButton(this, layout, QStringLiteral("Split"));
  connect(splits_, &QLineEdit::textChanged, this, [this] {
    const int n = FieldInteger(splits_, 0);
    // Only counts above one become the new default: "5" stores 5, while "1" or "abc" leave it as
    // it was.
    if (Context.Settings && n > 1) Context.Settings->DefaultSplitEdge = n;
  });
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropSplitEdge::Run() {
  // The edge selection is checked before the count is read.
  if (!AnyEdgeSelected(Context)) {
    CommandPanelMessage(this, TPanelMessage::Warning, QStringLiteral("Please select one or more edges."));
    return;
  }
  const int n = FieldInteger(splits_, 0);
  // Unreadable text reads as the fallback 0, so it gets the same warning as 0 or 1.
  if (n <= 1) {
    CommandPanelMessage(this, TPanelMessage::Warning, QStringLiteral("Please choose a value higher than one."));
    return;
  }
  TParamList params;
  params.AddInteger(n, "splitEdge");
  RunPanelTool(this, Context, kEdgeSplitter, params);
}

// ---- Flip -------------------------------------------------------------------

TfraCommandPropFlip::TfraCommandPropFlip(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  selected_ = new QRadioButton(QStringLiteral("Selected polygons"), this);
  all_ = new QRadioButton(QStringLiteral("Polygons in selected objects"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(selected_);
  group->addButton(all_);
  selected_->setChecked(true);
  layout->addRow(selected_);
  layout->addRow(all_);
  apply_ = ApplyButton(this, layout, QStringLiteral("Flip"));
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropFlip::Run() {
  TParamList params;
  // true splits the work to the selected polygons; false covers every polygon in the selected
  // objects.
  params.AddBoolean(selected_->isChecked(), "doSelectionOnly");
  RunPanelTool(this, Context, -1, params, tcFlip);
}

// ---- Triangulate ------------------------------------------------------------

TfraCommandPropTriangulate::TfraCommandPropTriangulate(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  ears_ = new QRadioButton(QStringLiteral("Ear triangulation"), this);
  centroid_ = new QRadioButton(QStringLiteral("Centroid triangulation"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(ears_);
  group->addButton(centroid_);
  ears_->setChecked(true);
  layout->addRow(ears_);
  layout->addRow(centroid_);
  selectionOnly_ = new QCheckBox(QStringLiteral("Selected polygons only"), this);
  // Selection-only starts checked only in polygon mode.
  selectionOnly_->setChecked(Mode(context) == emPolygon);
  layout->addRow(selectionOnly_);
  apply_ = ApplyButton(this, layout, QStringLiteral("Triangulate"));
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropTriangulate::Run() {
  TParamList params;
  // false means ear triangulation, the default radio choice.
  params.AddBoolean(centroid_->isChecked(), "doCentriodTriangulation");
  params.AddBoolean(selectionOnly_->isChecked(), "doSelectionOnly");
  RunPanelTool(this, Context, kPolygonTriangulator, params);
}

// ---- Inset ------------------------------------------------------------------

TfraCommandPropInset::TfraCommandPropInset(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  recursive_ = NumberField(this, layout, QStringLiteral("Recursive calls"), 1);
  percentage_ = NumberField(this, layout, QStringLiteral("Scale percentage"), 80);
  apply_ = ApplyButton(this, layout);
  connect(apply_, &QPushButton::clicked, this, [this] { Run(); });
}

void TfraCommandPropInset::Run() {
  if (!AnyPolygonSelected(Context)) {
    CommandPanelMessage(this, TPanelMessage::Warning, QStringLiteral("Please select one or more polygons."));
    return;
  }
  TParamList params;
  // The recursion count is kept within 1 to 12: unreadable text gives 1, 0 gives 1 and 20 gives
  // 12.
  params.AddInteger(std::clamp(FieldInteger(recursive_, 1), 1, 12), "recursiveCalls");
  // The percentage is at least 1 with no upper limit: unreadable text gives 80, and 0 or -5 gives
  // 1.
  params.AddInteger(std::max(FieldInteger(percentage_, 80), 1), "scalePercentage");
  // Every inset sends the fixed vector (1, 1, 1) with individual scaling switched on.
  AddVector(params, 1, 1, 1, "deltaVector");
  params.AddBoolean(true, "doIndividualScale");
  RunPanelTool(this, Context, kPolygonInsetter, params);
}

}  // namespace brixa
