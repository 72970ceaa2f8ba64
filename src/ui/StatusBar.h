#pragma once
// The main window's status bar: panel 0 "GRIDSIZE: n", the switch panels
// (black when on, grey when off, toggled by a double-click) and the hint text.

#include <QLabel>
#include <QStatusBar>
#include <functional>
#include <span>
#include <vector>

namespace brixa {

struct TSettings;

// A switch panel: its caption and the setting it shows.
struct TStatusSwitch {
  const char* Caption;
  bool& (*Flag)(TSettings&);
};
// "CULL", "GRID", "AABB", "SNAP", "SEL", "INV", "LIGHTS", "SKELETONS", "GIZMO", "LOOP".
std::span<const TStatusSwitch> StatusSwitches();

// The three hint texts.
inline constexpr const char* HintNothingSelected = "Use SHIFT(+CTRL)+leftmouse to select (multiple) items in any view.";
inline constexpr const char* HintOrthographic = "Rightmouse=move camera   SHIFT+rightmouse=zooming.";
inline constexpr const char* HintPerspective =
    "Rightmouse=rotate camera   SHIFT+rightmouse=zoom camera   CTRL+rightmouse=move camera   CTRL+ALT+rightmouse=rotate "
    "world";
const char* StatusHint(bool anythingSelected, bool orthographicView);

// A panel that reports double-clicks.
class TStatusPanel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  std::function<void()> OnDoubleClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TMainStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  TMainStatusBar(TSettings& settings, QWidget* parent = nullptr);

  void SetGridSize(int size);
  void SetHint(const QString& text);
  // Shows every switch panel in the colour of its setting.
  void UpdateSwitches();
  // Flips switch i, repaints it and calls OnSwitchToggled.
  void ToggleSwitch(int index);

  QLabel* GridPanel() const { return FGrid; }
  QLabel* HintPanel() const { return FHint; }
  TStatusPanel* SwitchPanel(int index) const { return FSwitches[static_cast<std::size_t>(index)]; }
  // Whether switch panel i is drawn as "on" (black).
  bool SwitchShownOn(int index) const;

  // Called after a switch was toggled by a double-click (views redraw).
  std::function<void(int index)> OnSwitchToggled;

 private:
  TSettings& FSettings;
  QLabel* FGrid;
  QLabel* FHint;
  std::vector<TStatusPanel*> FSwitches;
};

}  // namespace brixa
