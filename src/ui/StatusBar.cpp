/*
 * Builds the status bar from one table of switches. Each entry pairs a caption with a function
 * returning a reference to its setting, so panels, colours and toggling all work by table index.
 * The constructor adds the grid panel, then one TStatusPanel per entry in table order, then the
 * stretching hint label. A double-click on a panel calls ToggleSwitch with its index, which flips
 * the setting through the reference and recolours every panel.
 */
#include "ui/StatusBar.h"

#include <QMouseEvent>

#include "editing/Settings.h"

namespace brixa {

namespace {

const TStatusSwitch Switches[] = {
    {"CULL", [](TSettings& s) -> bool& { return s.Render.ToggleCulling; }},
    {"GRID", [](TSettings& s) -> bool& { return s.Render.ToggleGrid; }},
    {"AABB", [](TSettings& s) -> bool& { return s.Render.ToggleAABB; }},
    {"SNAP", [](TSettings& s) -> bool& { return s.ToggleSnap; }},
    {"SEL", [](TSettings& s) -> bool& { return s.ToggleSelection; }},
    {"INV", [](TSettings& s) -> bool& { return s.ToggleMouse; }},
    {"LIGHTS", [](TSettings& s) -> bool& { return s.Render.ToggleShowLights; }},
    {"SKELETONS", [](TSettings& s) -> bool& { return s.Render.ToggleShowSkeletons; }},
    {"GIZMO", [](TSettings& s) -> bool& { return s.Render.ToggleGizmo; }},
    {"LOOP", [](TSettings& s) -> bool& { return s.Animation.LoopAnimation; }},
};

const QString OnStyle = QStringLiteral("color: black;");
const QString OffStyle = QStringLiteral("color: grey;");

}  // namespace

std::span<const TStatusSwitch> StatusSwitches() { return Switches; }

const char* StatusHint(bool anythingSelected, bool orthographicView) {
  // Nothing selected takes priority over the kind of view.
  if (!anythingSelected) return HintNothingSelected;
  return orthographicView ? HintOrthographic : HintPerspective;
}

void TStatusPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only a left double-click triggers the callback; the event still goes on to QLabel.
  if (event->button() == Qt::LeftButton && OnDoubleClick) OnDoubleClick();
  QLabel::mouseDoubleClickEvent(event);
}

TMainStatusBar::TMainStatusBar(TSettings& settings, QWidget* parent) : QStatusBar(parent), FSettings(settings) {
  setSizeGripEnabled(true);
  FGrid = new QLabel(this);
  FGrid->setObjectName(QStringLiteral("GridSizePanel"));
  // Wide enough for a four-digit grid size plus 8 pixels, so the panel does not grow as the size
  // changes.
  FGrid->setMinimumWidth(FGrid->fontMetrics().horizontalAdvance(QStringLiteral("GRIDSIZE: 4096")) + 8);
  addWidget(FGrid);
  for (std::size_t i = 0; i < std::size(Switches); ++i) {
    auto* panel = new TStatusPanel(QString::fromUtf8(Switches[i].Caption), this);
    panel->setObjectName(QStringLiteral("Switch") + QString::fromUtf8(Switches[i].Caption));
    panel->setToolTip(QStringLiteral("Double-click to toggle"));
    const int index = static_cast<int>(i);
    // The index is captured by value, so each panel toggles its own table entry.
    panel->OnDoubleClick = [this, index] { ToggleSwitch(index); };
    addWidget(panel);
    FSwitches.push_back(panel);
  }
  FHint = new QLabel(this);
  FHint->setObjectName(QStringLiteral("HintPanel"));
  // Stretch factor 1 lets the hint take the space the other panels leave.
  addWidget(FHint, 1);
  UpdateSwitches();
}

void TMainStatusBar::SetGridSize(int size) { FGrid->setText(QStringLiteral("GRIDSIZE: %1").arg(size)); }

void TMainStatusBar::SetHint(const QString& text) { FHint->setText(text); }

void TMainStatusBar::UpdateSwitches() {
  // FSwitches and Switches share index order because the constructor fills one from the other.
  for (std::size_t i = 0; i < FSwitches.size(); ++i)
    FSwitches[i]->setStyleSheet(Switches[i].Flag(FSettings) ? OnStyle : OffStyle);
}

bool TMainStatusBar::SwitchShownOn(int index) const {
  // Reads the state back from the style sheet, so it shows what the last UpdateSwitches drew, not
  // the setting itself.
  return FSwitches[static_cast<std::size_t>(index)]->styleSheet() == OnStyle;
}

void TMainStatusBar::ToggleSwitch(int index) {
  // Out-of-range indices do nothing.
  if (index < 0 || index >= static_cast<int>(FSwitches.size())) return;
  bool& flag = Switches[index].Flag(FSettings);
  flag = !flag;
  UpdateSwitches();
  // The callback runs after the repaint, with the new value already in the settings.
  if (OnSwitchToggled) OnSwitchToggled(index);
}

}  // namespace brixa
