#pragma once
// The property panels the Create/Edit window shows under the toolbox for the
// selected command. Only the commands whose options live here have one:
// Scale ("Individual scale:": every object scales about its own centre) and
// Clone (the number of copies and the offsets added per copy). Every other
// command shows nothing.

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QSpinBox;

namespace brixa {

struct TEditorContext;
struct TCloneOptions;
class TParamList;

enum class TPanelMessage { Error, Warning, Information, Question };

// Answers the command panels' message boxes instead of showing them; returns
// true for Yes on a question. Empty: a real message box is shown.
extern std::function<bool(TPanelMessage kind, const QString& text)> CommandPanelMessageHook;

// Shows a command panel's message (or asks the hook); true for Yes.
bool CommandPanelMessage(QWidget* parent, TPanelMessage kind, const QString& text);

// Runs a panel's tool: tool `code` with undo mode 0, or, with a negative code,
// `command` in the current edit mode. A raised error is shown in an error box;
// afterwards the views refresh. Returns whether the tool ran.
bool RunPanelTool(QWidget* panel, TEditorContext& context, int code, const TParamList& params, int command = -1);

// The clone options of the program run, read by the Clone command.
TCloneOptions& ProgramCloneOptions();

// Object name every command panel carries, so the window can find and replace it.
inline constexpr const char* CommandPanelName = "CommandPanel";

// The panel of the command for the state's edit mode and context, or nullptr
// when the command has none here.
QWidget* CreateCommandPanel(int command, TEditorContext& context, QWidget* parent);

// The panels of the element commands (move, rotate, triangulate, extrude,
// split, inset, flip and their texture-coordinate forms) and of the object and
// mesh commands (hollow, average, mirror, bevel, generate UV, extract, weld,
// align, lathe, magnet, snap, insert); nullptr for a command they do not cover.
QWidget* CreateElementCommandPanel(int command, TEditorContext& context, QWidget* parent);
QWidget* CreateObjectCommandPanel(int command, TEditorContext& context, QWidget* parent);

// Base of the command panels: the context, messages and the run-and-redraw step.
class TfraCommandPanel : public QWidget {
  Q_OBJECT

 public:
  TfraCommandPanel(TEditorContext& context, QWidget* parent);

 protected:
  // Shows a message box (or the hook's answer); true for Yes.
  bool Message(TPanelMessage kind, const QString& text);
  // Runs the command tool of the active edit mode (or, with code >= 0, tool
  // `code` with undo mode 0); an error is shown in an error box. Redraws.
  bool Run(int command, TParamList& params, int code = -1);
  int SelectedObjects() const;
  int SelectedVertices() const;

  TEditorContext& Context;
};

class TfraCommandPropScale : public QWidget {
  Q_OBJECT

 public:
  TfraCommandPropScale(TEditorContext& context, QWidget* parent = nullptr);
  // "Individual scale:" -> the editing state's IndividualScale.
  QCheckBox* IndividualScale() const { return individual_; }

 private:
  QCheckBox* individual_;
};

class TfraCommandPropClone : public QWidget {
  Q_OBJECT

 public:
  // Edits the options in place.
  TfraCommandPropClone(TCloneOptions& options, QWidget* parent = nullptr);
  QSpinBox* Copies() const { return copies_; }
  // X, Y, Z.
  QSpinBox* Translate(int axis) const { return translate_[static_cast<std::size_t>(axis)]; }
  QSpinBox* Rotate(int axis) const { return rotate_[static_cast<std::size_t>(axis)]; }

 private:
  QSpinBox* copies_;
  std::array<QSpinBox*, 3> translate_{};
  std::array<QSpinBox*, 3> rotate_{};
};

}  // namespace brixa
