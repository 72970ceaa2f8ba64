/*
 * Builds the creation property panels and the number-field machinery they share. Each panel
 * constructor adds controls to the body of TfraCreatePropDefault and binds them directly to the
 * shared creation settings (context_.Settings->Creation). AddFields creates number fields, and
 * ShowSetting shows their stored values. Typing goes through FieldEdited, which runs
 * ApplyCreationField and writes the result back with signals blocked; spinner arrows reach the
 * same path through SpinnerMoved. CreatePropertyPanel picks the panel class for a kind, and rule
 * errors reach ShowCreateEditMessage, which a hook can redirect.
 */
#include "ui/CreateProp.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "geometry/Errors.h"
#include "ui/EditorContext.h"

namespace brixa {

// Empty by default; once set, every message goes to it and no box is opened.
std::function<void(const QString& text)> CreateEditMessageHook;

void ShowCreateEditMessage(QWidget* parent, const QString& text) {
  if (CreateEditMessageHook) {
    CreateEditMessageHook(text);
    return;
  }
  QMessageBox::warning(parent, QStringLiteral("Brixa"), text);
}

// --- TUpDown ------------------------------------------------------------------

TUpDown::TUpDown(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), position_(minimum) {
  // Zero margins and spacing stack the two arrows tightly beside the edit box.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* button : {up_, down_}) {
    // Holding an arrow repeats clicked, so each repeat is one StepBy of one.
    button->setAutoRepeat(true);
    button->setFixedSize(16, 11);
    // With no focus, clicking an arrow leaves the focus in the edit box, so the box does not emit
    // editingFinished and re-show its setting.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
  }
  connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

// Silent and clamped: with range 3..64, SetPosition(100) gives 64. std::clamp requires minimum_ <=
// maximum_.
void TUpDown::SetPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

// At an end of the range the clamp returns the old value, so the click reports nothing.
void TUpDown::StepBy(int delta) {
  const int old = position_;
  SetPosition(position_ + delta);
  if (position_ != old) emit PositionChanged(position_);
}

// --- TfraCreatePropDefault --------------------------------------------------------

TfraCreatePropDefault::TfraCreatePropDefault(TEditorContext& context, TCreatePanelKind kind, QWidget* parent)
    : QWidget(parent), context_(context), kind_(kind) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  title_ = new QLabel(QString::fromUtf8(CreatePanelTitle(kind)), this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  layout->addWidget(title_);
  // body_ receives the subclass controls and the fields; the stretch below keeps them at the top.
  body_ = new QVBoxLayout();
  layout->addLayout(body_);
  layout->addStretch(1);
}

TfraCreatePropDefault::~TfraCreatePropDefault() {
  // A field that has the focus reports "editing finished" while the widget
  // base class deletes it, after the fields are gone: cut the fields off first.
  for (const TNumberField& field : fields_) {
    field.Edit->removeEventFilter(this);
    field.Edit->disconnect(this);
    if (field.Spinner) field.Spinner->disconnect(this);
  }
}

QString TfraCreatePropDefault::Title() const { return title_->text(); }

TCreationSettings& TfraCreatePropDefault::Creation() const { return context_.Settings->Creation; }

const TfraCreatePropDefault::TNumberField* TfraCreatePropDefault::Field(TCreationField field) const {
  // Linear search; returns the first field bound to that setting.
  for (const TNumberField& f : fields_)
    if (f.Rule.Field == field) return &f;
  return nullptr;
}

void TfraCreatePropDefault::AddFields(std::span<const TCreationFieldRule> rules, QVBoxLayout* into) {
  // into lets the sphere panel place its fields inside its group box.
  QVBoxLayout* target = into ? into : body_;
  // Every edit box of the panel is created before any is connected, so the
  // indexes captured below stay valid.
  const std::size_t first = fields_.size();
  for (const TCreationFieldRule& rule : rules) {
    TNumberField field;
    field.Rule = rule;
    auto* row = new QHBoxLayout();
    field.Label = new QLabel(QString::fromUtf8(rule.Label), this);
    field.Edit = new QLineEdit(this);
    field.Edit->setToolTip(QString::fromUtf8(rule.Hint));
    field.Edit->setMaximumWidth(70);
    field.Edit->installEventFilter(this);
    row->addWidget(field.Label, 1);
    row->addWidget(field.Edit);
    if (rule.HasSpinner) {
      field.Spinner = new TUpDown(rule.SpinMin, rule.SpinMax, this);
      field.Spinner->setToolTip(QString::fromUtf8(rule.Hint));
      row->addWidget(field.Spinner);
    }
    target->addLayout(row);
    fields_.push_back(field);
  }
  for (std::size_t i = first; i < fields_.size(); ++i) {
    const TNumberField& field = fields_[i];
    // Each field shows its setting before its signals are connected, so no edit runs during
    // construction.
    ShowSetting(field);
    connect(field.Edit, &QLineEdit::textChanged, this, [this, i](const QString& text) { FieldEdited(i, text); });
    // Leaving the box or pressing Enter replaces whatever text is left with the stored value, so
    // text the rules did not take disappears.
    connect(field.Edit, &QLineEdit::editingFinished, this, [this, i] { ShowSetting(fields_[i]); });
    if (field.Spinner)
      connect(field.Spinner, &TUpDown::PositionChanged, this, [this, i](int position) { SpinnerMoved(i, position); });
  }
}

void TfraCreatePropDefault::ShowSetting(const TNumberField& field) {
  // The value always comes from the settings, not from the controls.
  const int value = CreationFieldValue(Creation(), field.Rule.Field);
  {
    // The blocker is scoped so that only setText is silenced; without it, textChanged would
    // re-enter FieldEdited.
    const QSignalBlocker blocker(field.Edit);
    field.Edit->setText(QString::number(value));
  }
  if (field.Spinner) {
    const QSignalBlocker blocker(field.Spinner);
    field.Spinner->SetPosition(value);
  }
}

void TfraCreatePropDefault::RefreshFields() {
  for (const TNumberField& field : fields_) ShowSetting(field);
}

// Runs on every keystroke, because it is connected to textChanged.
void TfraCreatePropDefault::FieldEdited(std::size_t index, const QString& text) {
  const TNumberField& field = fields_[index];
  TCreationFieldEdit edit;
  // On a rule error the message is shown, and both the setting and the box text stay as they were.
  try {
    edit = ApplyCreationField(Creation(), field.Rule.Field, text.toStdString());
  } catch (const EBrixaError& e) {
    ShowCreateEditMessage(this, QString::fromUtf8(e.what()));
    return;
  }
  // Text that was not taken stays in the box until editingFinished restores the stored value.
  if (!edit.Taken) return;
  const int value = CreationFieldValue(Creation(), field.Rule.Field);
  // The box text is replaced only when the rule asks for it (for example, a raised value).
  // Otherwise the typed text stays, so typing is not interrupted.
  if (edit.Rewrite) {
    const QSignalBlocker blocker(field.Edit);
    field.Edit->setText(QString::number(value));
  }
  // The spinner always follows the stored value, clamped to its own range.
  if (field.Spinner) {
    const QSignalBlocker blocker(field.Spinner);
    field.Spinner->SetPosition(value);
  }
  // When the rule also changed a partner setting, every other field is re-shown. The edited field
  // is skipped so its text is not overwritten mid-typing.
  if (edit.PartnerChanged)
    for (const TNumberField& other : fields_)
      if (&other != &field) ShowSetting(other);
}

// An arrow to 12 writes "12" silently, then takes the same FieldEdited path as typing "12".
void TfraCreatePropDefault::SpinnerMoved(std::size_t index, int position) {
  const TNumberField& field = fields_[index];
  {
    const QSignalBlocker blocker(field.Edit);
    field.Edit->setText(QString::number(position));
  }
  FieldEdited(index, field.Edit->text());
}

// Only events of the panel's own edit boxes are examined. Every event still reaches the base
// filter unless a key is refused.
bool TfraCreatePropDefault::eventFilter(QObject* watched, QEvent* event) {
  for (const TNumberField& field : fields_) {
    if (watched != field.Edit) continue;
    if (event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(event)->text();
      // Returning true swallows the key. A single ASCII character is refused unless
      // CreationFieldAcceptsKey allows it; multi-character and empty texts (such as arrow keys)
      // pass.
      if (text.size() == 1 && text[0].unicode() < 128 &&
          !CreationFieldAcceptsKey(field.Rule, static_cast<char>(text[0].unicode())))
        return true;
      // A non-ASCII character is refused whenever the rule lists keys.
      if (text.size() == 1 && text[0].unicode() >= 128 && field.Rule.Keys[0] != '\0') return true;
    }
    // Entering or clicking the sphere's segments field shows the (raised) setting.
    if (field.Rule.Field == TCreationField::SphereSegments &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
      ShowSetting(field);
    // An edit box belongs to one field, so the search stops here.
    break;
  }
  return QWidget::eventFilter(watched, event);
}

// --- The panels ------------------------------------------------------------------

TfraCreatePropGrid::TfraCreatePropGrid(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Grid, parent) {
  AddFields(GridFields());
}

TfraCreatePropRectangle::TfraCreatePropRectangle(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Rectangle, parent) {
  doubleSided_ = new QCheckBox(QStringLiteral("Double-sided"), this);
  // The box starts from the setting, and each toggle writes the setting back at once.
  doubleSided_->setChecked(Creation().DefaultRectangleDoubleSided);
  Body()->addWidget(doubleSided_);
  connect(doubleSided_, &QCheckBox::toggled, this, [this](bool on) { Creation().DefaultRectangleDoubleSided = on; });
}

TfraCreatePropCube::TfraCreatePropCube(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Cube, parent) {
  AddFields(CubeSizeFields());
  AddFields(CubeDivisionFields());
}

TfraCreatePropEllipse::TfraCreatePropEllipse(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Ellipse, parent) {
  AddFields(EllipseFields());
}

TfraCreatePropPyramid::TfraCreatePropPyramid(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Pyramid, parent) {
  AddFields(PyramidFields());
}

TfraCreatePropCylinder::TfraCreatePropCylinder(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Cylinder, parent) {
  AddFields(CylinderFields());
}

TfraCreatePropPolyline::TfraCreatePropPolyline(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Polyline, parent) {
  // Button ids 0..2 are the DefaultPolylineType values written below.
  static const char* const captions[3] = {"Triangulate polyline", "Convexionate polyline", "Do not divide polyline"};
  auto* group = new QButtonGroup(this);
  for (int type = 0; type < 3; ++type) {
    choices_[type] = new QRadioButton(QString::fromUtf8(captions[type]), this);
    group->addButton(choices_[type], type);
    Body()->addWidget(choices_[type]);
  }
  const int current = Creation().DefaultPolylineType;
  // An out-of-range setting leaves no button checked and the setting unchanged until one is
  // picked.
  if (current >= 0 && current < 3) choices_[current]->setChecked(true);
  // idToggled fires for both the unchecked and the newly checked button, and only the checked one
  // writes.
  connect(group, &QButtonGroup::idToggled, this, [this](int type, bool on) {
    if (on) Creation().DefaultPolylineType = static_cast<std::uint8_t>(type);
  });
}

TfraCreatePropSphere::TfraCreatePropSphere(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Sphere, parent) {
  // Creating the panel resets SphereType and raises the sphere settings before AddFields reads
  // them, so the fields show raised values.
  Creation().SphereType = 0;
  RaiseSphereSettings(Creation());

  auto* kinds = new QButtonGroup(this);
  sphere_ = new QRadioButton(QStringLiteral("Sphere"), this);
  geosphere_ = new QRadioButton(QStringLiteral("Geosphere"), this);
  kinds->addButton(sphere_, 0);
  kinds->addButton(geosphere_, 1);

  Body()->addWidget(sphere_);
  segmentsGroup_ = new QGroupBox(this);
  auto* segments = new QVBoxLayout(segmentsGroup_);
  // Placing the fields in the group box lets KindChosen enable or disable them together.
  AddFields(SphereFields(), segments);
  Body()->addWidget(segmentsGroup_);

  Body()->addWidget(geosphere_);
  geoChoice_ = new QComboBox(this);
  geoChoice_->addItems({QStringLiteral("80 triangles"), QStringLiteral("320 triangles")});
  // Any stored value other than 320 shows "80 triangles"; nothing is written until the user
  // changes the choice.
  geoChoice_->setCurrentIndex(Creation().DefaultGeoSphere == 320 ? 1 : 0);
  Body()->addWidget(geoChoice_);

  // This is checked before the connection below exists, so KindChosen is called directly once to
  // set SphereType and the enabled states.
  sphere_->setChecked(true);
  KindChosen();
  connect(kinds, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) KindChosen();
  });
  connect(geoChoice_, &QComboBox::currentIndexChanged, this,
          [this](int index) { Creation().DefaultGeoSphere = index == 1 ? 320 : 80; });
}

void TfraCreatePropSphere::KindChosen() {
  const bool geodesic = geosphere_->isChecked();
  Creation().SphereType = geodesic ? 1 : 0;
  segmentsGroup_->setEnabled(!geodesic);
  geoChoice_->setEnabled(geodesic);
}

TfraCreatePropTorus::TfraCreatePropTorus(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::Torus, parent) {
  // The settings are raised before AddFields, so the fields show raised values from the start.
  RaiseTorusSettings(Creation());
  AddFields(TorusFields());
}

TfraCreatePropNone::TfraCreatePropNone(TEditorContext& context, QWidget* parent)
    : TfraCreatePropDefault(context, TCreatePanelKind::None, parent) {}

// The new panel is owned by parent through Qt's parent/child ownership; with a null parent the
// caller must delete it.
TfraCreatePropDefault* CreatePropertyPanel(TCreatePanelKind kind, TEditorContext& context, QWidget* parent) {
  switch (kind) {
    case TCreatePanelKind::Grid:
      return new TfraCreatePropGrid(context, parent);
    case TCreatePanelKind::Rectangle:
      return new TfraCreatePropRectangle(context, parent);
    case TCreatePanelKind::Cube:
      return new TfraCreatePropCube(context, parent);
    case TCreatePanelKind::Ellipse:
      return new TfraCreatePropEllipse(context, parent);
    case TCreatePanelKind::Pyramid:
      return new TfraCreatePropPyramid(context, parent);
    case TCreatePanelKind::Cylinder:
      return new TfraCreatePropCylinder(context, parent);
    case TCreatePanelKind::Polyline:
      return new TfraCreatePropPolyline(context, parent);
    case TCreatePanelKind::Sphere:
      return new TfraCreatePropSphere(context, parent);
    case TCreatePanelKind::Torus:
      return new TfraCreatePropTorus(context, parent);
    default:
      // None and any kind without its own class get the empty panel, which has only a title.
      return new TfraCreatePropNone(context, parent);
  }
}

}  // namespace brixa
