/*
 * Builds the property panels of the object and mesh commands and picks one per command code. Each
 * panel binds its spin boxes and check boxes straight to a settings field (or to one program-wide
 * flag), so a value typed once is offered again the next time the panel is made. A panel's buttons
 * check the selection first, warn and stop if it does not fit, and otherwise fill a TParamList
 * with named values and hand it to Run together with the command code. Unknown command codes and a
 * context without scene or settings yield no panel.
 */
#include "ui/CommandPanelsObjects.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>
#include <limits>

#include "editing/EditorState.h"
#include "editing/ParamList.h"
#include "editing/Selector.h"
#include "editing/ToolExecuter.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "ui/EditorContext.h"

namespace brixa {


namespace {

// Passed as Run's extra third argument, and only by the snap command.
constexpr int kSnapTool = 38;
constexpr int kAllDimensions = 3;

// "Fit texture size to face" of the UV generation panel, kept while the program runs.
bool& FitTextureToFace() {
  static bool fit = false;
  return fit;
}

QPushButton* AddButton(QWidget* owner, QLayout* layout, const QString& caption) {
  auto* button = new QPushButton(caption, owner);
  layout->addWidget(button);
  return button;
}

// Binds the box to value by reference: value must outlive the box. setValue clamps into [minimum,
// maximum] before the connection exists, so an out-of-range setting shows the clamped number but
// stays unchanged until the user edits the box.
QSpinBox* AddSpin(QWidget* owner, QFormLayout* layout, const QString& caption, int minimum, int maximum,
                  int& value) {
  auto* box = new QSpinBox(owner);
  box->setRange(minimum, maximum);
  box->setValue(value);
  layout->addRow(caption, box);
  // owner is the connection's context object, so the connection ends when the panel is destroyed.
  QObject::connect(box, &QSpinBox::valueChanged, owner, [&value](int v) { value = v; });
  return box;
}

// Same binding rule as AddSpin: the referenced bool must outlive the check box and gets every
// toggle.
QCheckBox* AddCheck(QWidget* owner, QFormLayout* layout, const QString& caption, bool& value) {
  auto* box = new QCheckBox(caption, owner);
  box->setChecked(value);
  layout->addRow(box);
  QObject::connect(box, &QCheckBox::toggled, owner, [&value](bool on) { value = on; });
  return box;
}

// Three buttons side by side on one form row; index 0, 1, 2 is the axis each panel passes on.
std::array<QPushButton*, 3> AxisButtons(QWidget* owner, QFormLayout* layout) {
  auto* row = new QHBoxLayout();
  std::array<QPushButton*, 3> axes{AddButton(owner, row, QStringLiteral("X")),
                                   AddButton(owner, row, QStringLiteral("Y")),
                                   AddButton(owner, row, QStringLiteral("Z"))};
  layout->addRow(row);
  return axes;
}

}  // namespace

QWidget* CreateObjectCommandPanel(int command, TEditorContext& context, QWidget* parent) {
  if (!context.Scene || !context.Settings) return nullptr;
  // Without editor state the scene context is assumed, so the average panel is then still offered.
  const int editContext = context.State ? context.State->EditContext : ecScene;
  switch (command) {
    // Average gets a panel only in the scene edit context; in any other context the command has
    // none.
    case tcAverage: return editContext == ecScene ? new TfraCommandPropAverage(context, parent) : nullptr;
    case tcHollow: return new TfraCommandPropHollow(context, parent);
    case tcMirror: return new TfraCommandPropMirror(context, parent);
    case tcBevel: return new TfraCommandPropBevel(context, parent);
    case tcGenerateUV: return new TfraCommandPropGenerateUV(context, parent);
    case tcExtract: return new TfraCommandPropExtract(context, parent);
    case tcWeld: return new TfraCommandPropWeld(context, parent);
    case tcAlign: return new TfraCommandPropAlign(context, parent);
    case tcLathe: return new TfraCommandPropLathe(context, parent);
    case tcMagnet: return new TfraCommandPropMagnet(context, parent);
    case tcSnap: return new TfraCommandPropSnap(context, parent);
    case tcInsert: return new TfraCommandPropInsert(context, parent);
    // Command codes without a panel here return null, and callers treat that as no panel.
    default: return nullptr;
  }
}

TfraCommandPropMirror::TfraCommandPropMirror(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  axes_ = AxisButtons(this, layout);
  for (int axis = 0; axis < 3; ++axis)
    connect(Axis(axis), &QPushButton::clicked, this, [this, axis] {
      if (SelectedObjects() == 0) {
        Message(TPanelMessage::Warning, QStringLiteral("Please select one or more objects to mirror."));
        return;
      }
      TParamList params;
      // The clicked button's index 0 to 2 is sent as the mirror method.
      params.AddInteger(axis, "mirrorMethod");
      Run(tcMirror, params);
    });
}

TfraCommandPropHollow::TfraCommandPropHollow(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  TSettings& settings = *context.Settings;
  auto* layout = new QFormLayout(this);
  segmented_ = new QRadioButton(QStringLiteral("Segmented"), this);
  layout->addRow(segmented_);
  depth_ = AddSpin(this, layout, QStringLiteral("Segment depth"), 1, std::numeric_limits<int>::max(),
                   settings.DefaultHollowDepth);
  merged_ = new QRadioButton(QStringLiteral("Merged"), this);
  layout->addRow(merged_);
  // Depth and percentage share the "integerValue" slot, and doHollowByUnits says which one was
  // sent.
  percentage_ = AddSpin(this, layout, QStringLiteral("Percentage"), 1, 100, settings.DefaultHollowPercentage);
  // Merged starts checked each time the panel is built; the radio choice is not kept in the
  // settings.
  merged_->setChecked(true);
  apply_ = AddButton(this, layout, QStringLiteral("Apply"));
  connect(apply_, &QPushButton::clicked, this, [this] {
    // With no objects selected the click is silently ignored, with no warning, unlike mirror and
    // align.
    if (SelectedObjects() == 0) return;
    const bool segmented = segmented_->isChecked();
    TParamList params;
    params.AddBoolean(segmented, "doHollowByUnits");
    params.AddInteger(segmented ? depth_->value() : percentage_->value(), "integerValue");
    Run(tcHollow, params);
  });
}

TfraCommandPropWeld::TfraCommandPropWeld(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  TSettings& settings = *context.Settings;
  auto* layout = new QFormLayout(this);
  distance_ = new QDoubleSpinBox(this);
  // Any distance from 0 up to 1e9 with three decimals; the setting stores it as float, so
  // precision is narrowed on write.
  distance_->setRange(0, 1e9);
  distance_->setDecimals(3);
  distance_->setValue(settings.DefaultWeldDistance);
  layout->addRow(QStringLiteral("Distance"), distance_);
  connect(distance_, &QDoubleSpinBox::valueChanged, this,
          [&settings](double v) { settings.DefaultWeldDistance = static_cast<float>(v); });
  target_ = AddCheck(this, layout, QStringLiteral("Target weld"), settings.DefaultDoTargetWeld);
  weld_ = AddButton(this, layout, QStringLiteral("Weld"));
  connect(weld_, &QPushButton::clicked, this, [this] {
    if (SelectedVertices() < 2) {
      Message(TPanelMessage::Warning, QStringLiteral("Please select two or more vertices to weld."));
      return;
    }
    TParamList params;
    params.AddDouble(distance_->value(), "weldDistance");
    params.AddBoolean(target_->isChecked(), "doTargetWeld");
    // Run's result says whether the command ran; only then is the "numWelded" count read back from
    // the same list.
    if (Run(tcWeld, params))
      Message(TPanelMessage::Information,
              QString::number(params.GetInteger("numWelded")) + QStringLiteral(" vertices welded."));
  });
}

TfraCommandPropSnap::TfraCommandPropSnap(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QVBoxLayout(this);
  scene_ = AddButton(this, layout, QStringLiteral("Scene (F10)"));
  selection_ = AddButton(this, layout, QStringLiteral("Selection (F11)"));
  connect(scene_, &QPushButton::clicked, this, [this] { Snap(true); });
  connect(selection_, &QPushButton::clicked, this, [this] { Snap(false); });
}

void TfraCommandPropSnap::Snap(bool wholeScene) {
  // Snapping the whole scene needs a yes to the question; for Question, Message's result is the
  // user's answer.
  if (wholeScene && !Message(TPanelMessage::Question,
                             QStringLiteral("Vertex snap will be used for all objects. Are you sure you want to "
                                            "snap the entire scene to the current grid?")))
    return;
  TParamList params;
  params.AddInteger(Context.Settings->GridSize, "snapValue");
  // Without editor state the object edit mode is sent.
  params.AddInteger(Context.State ? Context.State->EditMode : emObject, "editMode");
  params.AddBoolean(wholeScene, "doAllPrimitives");
  Run(tcSnap, params, kSnapTool);
}

TfraCommandPropAlign::TfraCommandPropAlign(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  centers_ = new QRadioButton(QStringLiteral("Align centers"), this);
  space_ = new QRadioButton(QStringLiteral("Space equally"), this);
  centers_->setChecked(true);
  layout->addRow(centers_);
  layout->addRow(space_);
  axes_ = AxisButtons(this, layout);
  for (int axis = 0; axis < 3; ++axis)
    connect(Axis(axis), &QPushButton::clicked, this, [this, axis] {
      if (SelectedObjects() == 0) {
        Message(TPanelMessage::Warning, QStringLiteral("Please select one or more objects to align."));
        return;
      }
      TParamList params;
      // Align centers is the default; "doSpaceEqually" is true only when the other radio is
      // checked.
      params.AddBoolean(space_->isChecked(), "doSpaceEqually");
      params.AddInteger(axis, "alignDimension");
      Run(tcAlign, params);
    });
}

TfraCommandPropLathe::TfraCommandPropLathe(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  TSettings& settings = *context.Settings;
  auto* layout = new QFormLayout(this);
  const int most = std::numeric_limits<int>::max();
  segments_ = AddSpin(this, layout, QStringLiteral("Segments"), 1, most, settings.DefaultLatheSegments);
  degrees_ = AddSpin(this, layout, QStringLiteral("Degrees"), 1, most, settings.DefaultLatheDegrees);
  apply_ = AddButton(this, layout, QStringLiteral("Apply"));
  connect(apply_, &QPushButton::clicked, this, [this] {
    const TPrimitiveList& selected = Context.Scene->SelectedPrimitives;
    // single starts false for an empty selection and stays true only while every selected object
    // has exactly one polygon. Example: one object with 1 polygon and one with 3 gives false and
    // the error.
    bool single = selected.Count() > 0;
    for (TBasePrimitive* object : selected) single = single && object->Polygons.Count() == 1;
    if (!single) {
      Message(TPanelMessage::Error, QStringLiteral("Can only perform Lathe on an object with a single polygon. "
                                                   "Try using a PolyLine object."));
      return;
    }
    TParamList params;
    params.AddInteger(segments_->value(), "numberOfSegments");
    params.AddInteger(degrees_->value(), "amountOfDegrees");
    Run(tcLathe, params);
  });
}

TfraCommandPropGenerateUV::TfraCommandPropGenerateUV(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  fit_ = AddCheck(this, layout, QStringLiteral("Fit texture size to face"), FitTextureToFace());
  apply_ = AddButton(this, layout, QStringLiteral("Apply"));
  connect(apply_, &QPushButton::clicked, this, [this] {
    TParamList params;
    // Method 0 is always sent; the panel offers no other mapping method.
    params.AddInteger(0, "mapMethod");
    params.AddBoolean(fit_->isChecked(), "fitToFace");
    Run(tcGenerateUV, params);
  });
}

TfraCommandPropExtract::TfraCommandPropExtract(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  TSettings& settings = *context.Settings;
  auto* layout = new QFormLayout(this);
  remove_ = AddCheck(this, layout, QStringLiteral("Remove original polygons"),
                     settings.DefaultExtractRemoveOriginalPolygons);
  apply_ = AddButton(this, layout, QStringLiteral("Extract"));
  connect(apply_, &QPushButton::clicked, this, [this] {
    // Collects the selected polygons only to count them: with zero the extract is refused.
    if (Context.Scene->GatherSelectedPolygons().Count() == 0) {
      Message(TPanelMessage::Warning, QStringLiteral("No polygons selected."));
      return;
    }
    TParamList params;
    params.AddBoolean(remove_->isChecked(), "removeFromScene");
    Run(tcExtract, params);
  });
}

TfraCommandPropAverage::TfraCommandPropAverage(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  viewOnly_ = new QRadioButton(QStringLiteral("Active 2D view dimension only"), this);
  all_ = new QRadioButton(QStringLiteral("All dimensions"), this);
  all_->setChecked(true);
  layout->addRow(viewOnly_);
  layout->addRow(all_);
  apply_ = AddButton(this, layout, QStringLiteral("Average"));
  connect(apply_, &QPushButton::clicked, this, [this] {
    if (SelectedVertices() < 2) {
      Message(TPanelMessage::Warning, QStringLiteral("Please select two or more vertices to average."));
      return;
    }
    // Default 3 means all dimensions. With "Active 2D view" checked, a view kind 0 to 2 replaces
    // it; any other kind, or no callback, keeps 3. Example: kind 1 gives viewMode 1, kind 5 gives
    // 3.
    int viewMode = kAllDimensions;
    if (viewOnly_->isChecked() && Context.ActiveViewKind) {
      const int kind = Context.ActiveViewKind();
      if (kind >= 0 && kind < kAllDimensions) viewMode = kind;
    }
    TParamList params;
    params.AddInteger(viewMode, "viewMode");
    Run(tcAverage, params);
  });
}

TfraCommandPropBevel::TfraCommandPropBevel(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QVBoxLayout(this);
  // The panel holds only this note; no parameters are sent from here.
  auto* note = new QLabel(QStringLiteral("Drag in a view to bevel the selection."), this);
  note->setWordWrap(true);
  layout->addWidget(note);
}

TfraCommandPropMagnet::TfraCommandPropMagnet(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  TSettings& settings = *context.Settings;
  auto* layout = new QFormLayout(this);
  auto* row = new QHBoxLayout();
  // A QButtonGroup is exclusive by default, so checking one type unchecks the other three.
  auto* group = new QButtonGroup(this);
  const char* captions[] = {"Hill", "Smooth", "Sharp", "Linear"};
  for (int type = 0; type < 4; ++type) {
    QPushButton* button = AddButton(this, row, QString::fromLatin1(captions[type]));
    button->setCheckable(true);
    // A stored type outside 0 to 3 leaves all four buttons unchecked until one is clicked.
    button->setChecked(settings.DefaultMagnetType == type);
    // The button id is the type index, so idClicked delivers the value stored in
    // DefaultMagnetType.
    group->addButton(button, type);
    types_[static_cast<std::size_t>(type)] = button;
  }
  layout->addRow(row);
  connect(group, &QButtonGroup::idClicked, this, [&settings](int type) { settings.DefaultMagnetType = type; });
  range_ = AddSpin(this, layout, QStringLiteral("Range"), 1, std::numeric_limits<int>::max(),
                   settings.DefaultMagnetRange);
}

TfraCommandPropInsert::TfraCommandPropInsert(TEditorContext& context, QWidget* parent)
    : TfraCommandPanel(context, parent) {
  auto* layout = new QFormLayout(this);
  // The check box writes DefaultAutoConnectVertices directly on every toggle; nothing else is sent
  // from this panel.
  connect_ = AddCheck(this, layout, QStringLiteral("Auto connect vertices"), context.Settings->DefaultAutoConnectVertices);
}

}  // namespace brixa
