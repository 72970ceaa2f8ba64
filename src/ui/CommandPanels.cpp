/*
 * Picks, builds and backs the command panels. CreateCommandPanel chooses a panel from the command,
 * the edit mode and the edit context; apart from Scale and Clone it asks the element panels first
 * and then the object panels. RunPanelTool is the shared run step: it sends parameters to the
 * scene's tool executer, either by tool code or by command, shows any std::exception in an error
 * box and refreshes the views. Every message box goes through CommandPanelMessage, so a hook can
 * answer in place of a dialog. The Clone panel's spin boxes write straight into one program-wide
 * TCloneOptions.
 */
#include "ui/CommandPanels.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QSpinBox>
#include <limits>

#include "editing/EditorState.h"
#include "editing/Selector.h"
#include "editing/ToolExecuter.h"
#include "geometry/Scene.h"
#include "operations/PrimitiveCloner.h"
#include "ui/EditorContext.h"

namespace brixa {

TCloneOptions& ProgramCloneOptions() {
  // A function-local static is built on the first call, so every Clone panel and the Clone command
  // share this one object.
  static TCloneOptions options;
  return options;
}

std::function<bool(TPanelMessage kind, const QString& text)> CommandPanelMessageHook;

bool CommandPanelMessage(QWidget* parent, TPanelMessage kind, const QString& text) {
  // Once the hook is set, it gives every answer and no dialog appears.
  if (CommandPanelMessageHook) return CommandPanelMessageHook(kind, text);
  switch (kind) {
    case TPanelMessage::Error: QMessageBox::critical(parent, QStringLiteral("Error"), text); return false;
    case TPanelMessage::Warning: QMessageBox::warning(parent, QStringLiteral("Warning"), text); return false;
    case TPanelMessage::Information: QMessageBox::information(parent, QString(), text); return false;
    case TPanelMessage::Question:
      // No is the default button, so only an explicit Yes makes this return true.
      return QMessageBox::question(parent, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
             QMessageBox::Yes;
  }
  // Reached only for a value outside the four enumerators.
  return false;
}

bool RunPanelTool(QWidget* panel, TEditorContext& context, int code, const TParamList& params, int command) {
  // Without a scene or an executer nothing runs and the views are not refreshed.
  if (!context.Scene || !context.Scene->ToolExecuter) return false;
  bool ran = false;
  try {
    // With no editing state, the command runs in object mode.
    const int mode = context.State ? context.State->EditMode : emObject;
    ran = code >= 0 ? context.Scene->ToolExecuter->ExecuteByCode(code, 0, params)
                    : context.Scene->ToolExecuter->ExecuteCommand(command, mode, params);
  } catch (const std::exception& e) {
    CommandPanelMessage(panel, TPanelMessage::Error, QString::fromUtf8(e.what()));
  }
  // The views refresh and repaint even after a failed or thrown run.
  context.Scene->NotifyViews(2);
  if (context.Paint) context.Paint();
  return ran;
}

QWidget* CreateCommandPanel(int command, TEditorContext& context, QWidget* parent) {
  QWidget* panel = nullptr;
  const int mode = context.State ? context.State->EditMode : emObject;
  const int editContext = context.State ? context.State->EditContext : ecScene;
  switch (command) {
    case tcScale:
      // Texture coordinates scale with a panel of their own.
      if (mode != emFace && !(mode == emVertex && editContext == ecUVEditor))
        panel = new TfraCommandPropScale(context, parent);
      else
        panel = CreateElementCommandPanel(command, context, parent);
      break;
    case tcClone:
      // The Clone panel ignores the context and edits the program-wide options.
      panel = new TfraCommandPropClone(ProgramCloneOptions(), parent);
      break;
    default:
      panel = CreateElementCommandPanel(command, context, parent);
      // Element panels come first; object panels are asked only when the element factory returns
      // nullptr.
      if (!panel) panel = CreateObjectCommandPanel(command, context, parent);
      break;
  }
  if (panel) panel->setObjectName(QString::fromLatin1(CommandPanelName));
  return panel;
}

TfraCommandPanel::TfraCommandPanel(TEditorContext& context, QWidget* parent)
    : QWidget(parent), Context(context) {}

bool TfraCommandPanel::Message(TPanelMessage kind, const QString& text) {
  return CommandPanelMessage(this, kind, text);
}

bool TfraCommandPanel::Run(int command, TParamList& params, int code) {
  return RunPanelTool(this, Context, code, params, command);
}

int TfraCommandPanel::SelectedObjects() const { return Context.Scene->SelectedPrimitives.Count(); }

int TfraCommandPanel::SelectedVertices() const { return Context.Scene->GatherSelectedVertices().Count(); }

TfraCommandPropScale::TfraCommandPropScale(TEditorContext& context, QWidget* parent) : QWidget(parent) {
  auto* layout = new QFormLayout(this);
  individual_ = new QCheckBox(this);
  // The box starts unchecked when there is no editing state.
  individual_->setChecked(context.State && context.State->IndividualScale);
  layout->addRow(QStringLiteral("Individual scale:"), individual_);
  TEditorState* state = context.State;
  // The state pointer is captured by value, so each toggle writes straight into the state with no
  // Apply step.
  connect(individual_, &QCheckBox::toggled, this, [state](bool on) {
    if (state) state->IndividualScale = on;
  });
}

TfraCommandPropClone::TfraCommandPropClone(TCloneOptions& options, QWidget* parent) : QWidget(parent) {
  auto* layout = new QFormLayout(this);
  // Each spin box writes every change into the option it was given; value is held by reference, so
  // the options must outlive the panel.
  auto field = [&](const QString& caption, std::int32_t& value, int minimum) {
    auto* box = new QSpinBox(this);
    box->setRange(minimum, std::numeric_limits<std::int32_t>::max());
    box->setValue(value);
    layout->addRow(caption, box);
    connect(box, &QSpinBox::valueChanged, this, [&value](int v) { value = v; });
    return box;
  };
  // This lower bound lets the move fields take any 32-bit value.
  const int anything = std::numeric_limits<std::int32_t>::min();
  copies_ = field(QStringLiteral("Copies:"), options.NumberOfCopies, 1);
  translate_ = {field(QStringLiteral("Move X:"), options.TranslateX, anything),
                field(QStringLiteral("Move Y:"), options.TranslateY, anything),
                field(QStringLiteral("Move Z:"), options.TranslateZ, anything)};
  rotate_ = {field(QStringLiteral("Rotate X:"), options.RotateX, -360),
             field(QStringLiteral("Rotate Y:"), options.RotateY, -360),
             field(QStringLiteral("Rotate Z:"), options.RotateZ, -360)};
  // Raising only the maximum here caps rotation at 360; an option already above 360 is clamped,
  // and the connection writes the clamped value back.
  for (QSpinBox* box : rotate_) box->setMaximum(360);
}

}  // namespace brixa
