/*
 * Builds the Create/Edit side panel: edit-mode buttons, the geometry toolbox, disabled CSG
 * buttons, the creation tree and a property area below them. A mode click goes through the
 * context's SetMode callback or the editor state and then UpdateButtons, which enables buttons for
 * the new mode and resets the command to Move when the mode or context changed. A toolbox click
 * makes a fresh command panel through SelectCommand and reports the command through SetAction or
 * the state. A tree click goes through ChooseItem to SelectCreateType and ShowPanelFor. Show keeps
 * at most one of the creation panel, prefab preview and command panel visible and deletes stale
 * command panels.
 */
#include "ui/CreateEditForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "editing/CreationPanelRules.h"
#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "editing/ToolFactory.h"
#include "geometry/Scene.h"
#include "geometry/Types.h"
#include "ui/CommandPanels.h"
#include "ui/CreateProp.h"
#include "ui/EditorContext.h"
#include "ui/MainMenu.h"
#include "ui/PrefabPreview.h"

namespace brixa {

namespace {

QLabel* SectionLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// The edit-mode buttons in layout order, with their modes.
struct TModeButton {
  const char* Caption;
  int Mode;
};
// Listed in grid order, but Mode is the slot in modeButtons_, so the modes must be distinct and
// within 0 to 5. Example: "Vertex mode" sits in row 0, column 0 yet is stored at modeButtons_[5].
constexpr TModeButton ModeButtons[6] = {{"Vertex mode", 5}, {"Edge mode", 4},   {"Polygon mode", 3},
                                        {"Face mode", 2},   {"Object mode", 1}, {"Skeleton mode", 0}};

struct TCSGButton {
  const char* Caption;
  const char* Hint;
};
constexpr TCSGButton CSGButtonTable[5] = {{"Unite", "Merge objects"},
                                          {"Subtract", "Subtract an object from other(s)"},
                                          {"Split", "Subtract and Intersect combined"},
                                          {"Intersect", "Get the overlapping part of objects"},
                                          {"Slice", "Cut objects into two parts"}};

bool IsPrefabFile(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Each byte goes through unsigned char before tolower, so bytes above 127 are not passed as
  // negative values. "Door.BPF" therefore matches.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return extension == ".bpf";
}

}  // namespace

TfrmCreateEdit::TfrmCreateEdit(TEditorContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setWindowTitle(QStringLiteral("Create/Edit"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 2, 2, 2);

  // Edit modes.
  layout->addWidget(SectionLabel(" Edit Mode", content));
  auto* modes = new QGridLayout();
  // Six null slots first, so the loop can fill them by mode rather than by layout order.
  modeButtons_.assign(6, nullptr);
  for (int i = 0; i < 6; ++i) {
    const TModeButton& rule = ModeButtons[i];
    auto* button = new QToolButton(content);
    button->setText(QString::fromUtf8(rule.Caption));
    button->setToolTip(QString::fromUtf8(rule.Caption));
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    modes->addWidget(button, i / 3, i % 3);
    modeButtons_[std::size_t(rule.Mode)] = button;
    const int mode = rule.Mode;
    connect(button, &QToolButton::clicked, this, [this, mode] { ModeClicked(mode); });
  }
  layout->addLayout(modes);

  // Geometry toolbox.
  layout->addWidget(SectionLabel(" Geometry Toolbox", content));
  auto* toolbox = new QGridLayout();
  toolbox->setSpacing(1);
  int position = 0;
  for (const TToolboxButton& rule : ToolboxButtons()) {
    auto* button = new QPushButton(QString::fromUtf8(rule.Caption), content);
    button->setToolTip(QString::fromUtf8(rule.Hint));
    // The command code is kept on the button itself; ToolboxButton, UpdateButtons and MarkCommand
    // read it back from this property.
    button->setProperty("command", rule.Command);
    // Three columns: the fifth button (position 4) lands in row 1, column 1.
    toolbox->addWidget(button, position / 3, position % 3);
    ++position;
    toolboxButtons_.push_back(button);
    const int command = rule.Command;
    connect(button, &QPushButton::clicked, this, [this, command] { ToolboxClicked(command); });
  }
  layout->addLayout(toolbox);

  // Constructive solid geometry (not available yet: always disabled).
  layout->addWidget(SectionLabel(" Constructive Solid Geometry", content));
  auto* csg = new QGridLayout();
  csg->setSpacing(1);
  for (int i = 0; i < 5; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(CSGButtonTable[i].Caption), content);
    button->setToolTip(QString::fromUtf8(CSGButtonTable[i].Hint));
    button->setEnabled(false);
    csg->addWidget(button, i / 3, i % 3);
    csgButtons_.push_back(button);
  }
  layout->addLayout(csg);

  // Creation tree.
  layout->addWidget(SectionLabel(" Item Creation", content));
  tvCreate_ = new QTreeWidget(content);
  tvCreate_->setObjectName(QStringLiteral("tvCreate"));
  tvCreate_->setHeaderHidden(true);
  tvCreate_->setMinimumHeight(160);
  // Lets eventFilter pass certain keys on to the editor before the tree handles them.
  tvCreate_->installEventFilter(this);
  connect(tvCreate_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ChooseItem(item); });
  layout->addWidget(tvCreate_);

  // Property area.
  propertyArea_ = new QVBoxLayout();
  layout->addLayout(propertyArea_);
  prefabArea_ = new QWidget(content);
  auto* prefabLayout = new QVBoxLayout(prefabArea_);
  prefabLayout->setContentsMargins(2, 2, 2, 2);
  prefabLayout->addWidget(SectionLabel(" Prefab Preview", prefabArea_));
  prefab_ = new TfrmPrefab(context_, prefabArea_);
  prefab_->setMinimumHeight(180);
  prefabLayout->addWidget(prefab_);
  prefabInfo_ = new QLabel(prefabArea_);
  prefabLayout->addWidget(prefabInfo_);
  connect(prefab_, &TfrmPrefab::InfoChanged, prefabInfo_, &QLabel::setText);
  prefabArea_->hide();
  // The prefab area is the first widget in the property area; later panels are inserted at index
  // 0, above it.
  propertyArea_->addWidget(prefabArea_);
  layout->addStretch(1);

  RebuildCreateTree();
  if (context_.State) {
    createType_ = context_.State->CreateType;
    selectedCommand_ = context_.State->ActiveCommand;
  }
  // false keeps the command taken from the state and only marks it, rather than resetting it to
  // Move.
  UpdateButtons(false);
}

TfrmCreateEdit::~TfrmCreateEdit() = default;

QAbstractButton* TfrmCreateEdit::ModeButton(int mode) const {
  // Returns null for any mode outside 0 to 5.
  return mode >= 0 && mode < 6 ? modeButtons_[std::size_t(mode)] : nullptr;
}

QPushButton* TfrmCreateEdit::ToolboxButton(int command) const {
  // Linear search; the first button carrying the command wins, and null means the toolbox has no
  // such button.
  for (QPushButton* button : toolboxButtons_)
    if (button->property("command").toInt() == command) return button;
  return nullptr;
}

void TfrmCreateEdit::ShowMode() { UpdateButtons(true); }

void TfrmCreateEdit::UpdateButtons(bool resetCommand) {
  if (!context_.State) return;
  const int editContext = context_.State->EditContext;
  const int mode = context_.State->EditMode;
  for (int m = 0; m < 6; ++m) {
    QAbstractButton* button = modeButtons_[std::size_t(m)];
    // Blocks the button's signals while its state is set from code, so no toggled signal is
    // emitted here.
    const QSignalBlocker blocker(button);
    button->setEnabled(IsEditModeAllowed(editContext, m));
    button->setChecked(m == mode);
  }
  for (QPushButton* button : toolboxButtons_) {
    const int command = button->property("command").toInt();
    // Commands whose tool comes later stay visible and disabled.
    button->setEnabled(IsToolboxButtonEnabled(command, editContext, mode) && IsToolboxCommandBuilt(command, mode));
  }
  tvCreate_->setEnabled(editContext == ecScene);

  // Compared with the last shown context and mode; the fields are updated before the check below
  // uses changed.
  const bool changed = editContext != shownContext_ || mode != shownMode_;
  shownContext_ = editContext;
  shownMode_ = mode;
  // Only a real change of mode or context with resetCommand set falls back to Move. Clicking the
  // current mode again only re-marks the active command.
  if (changed && resetCommand) {
    // Re-enabled command buttons report "Move".
    SelectCommand(tcMove);
    // The SetAction callback is preferred; without one, the state is written directly.
    if (context_.SetAction)
      context_.SetAction(tcMove);
    else
      context_.State->ActiveCommand = tcMove;
  } else {
    MarkCommand(context_.State->ActiveCommand);
  }
}

void TfrmCreateEdit::MarkCommand(int index) {
  for (QPushButton* button : toolboxButtons_) {
    QFont font = button->font();
    font.setBold(button->property("command").toInt() == index);
    button->setFont(font);
  }
}

void TfrmCreateEdit::SelectCommand(int index) {
  // Commands from tcJointCreation to tcDeleteSystemPolygons in code order are ignored entirely:
  // nothing is selected, marked or shown.
  if (index >= tcJointCreation && index <= tcDeleteSystemPolygons) return;
  selectedCommand_ = index;
  MarkCommand(index);
  // Extrude has panels only in polygon and edge mode; elsewhere the panel shown stays.
  const int mode = context_.State ? context_.State->EditMode : emObject;
  if (index == tcExtrude && mode != emPolygon && mode != emEdge) return;
  // Parented to the scroll content, the parent of the prefab area. A null result goes to Show,
  // which then hides every other panel and shows none.
  QWidget* commandPanel = CreateCommandPanel(index, context_, prefabArea_->parentWidget());
  if (commandPanel) propertyArea_->insertWidget(0, commandPanel);
  Show(commandPanel);
}

void TfrmCreateEdit::ModeClicked(int mode) {
  if (!context_.State) return;
  // The SetMode callback is preferred; otherwise the mode is set on the state directly, keeping
  // the selection when ToggleSelection is on.
  if (context_.SetMode) {
    context_.SetMode(context_.State->EditContext, mode);
  } else if (context_.Scene) {
    const bool keep = context_.Settings && context_.Settings->ToggleSelection;
    context_.State->SetEditMode(*context_.Scene, context_.State->EditContext, mode, keep);
  }
  ShowMode();
}

void TfrmCreateEdit::ToolboxClicked(int command) {
  // The panel is built before the command is reported, so both paths leave the same command
  // marked.
  SelectCommand(command);
  if (context_.SetAction)
    context_.SetAction(command);
  else if (context_.State)
    context_.State->ActiveCommand = command;
}

void TfrmCreateEdit::SelectCreateType(int type) {
  createType_ = type;
  if (context_.State) context_.State->CreateType = type;
  // With a callback the caller applies the type and only the buttons are refreshed; otherwise the
  // type is applied here and the command may be reset through ShowMode.
  if (context_.SetCreateType) {
    context_.SetCreateType(type);
    UpdateButtons(false);
  } else if (context_.Scene && context_.State && context_.Settings) {
    ApplyCreateType(*context_.Scene, *context_.State, type,
                    context_.Settings->ToggleSelection);
    ShowMode();
    if (type == 20) context_.State->ActiveCommand = tcJointCreation;
  }
  // Selects the tree row captioned with the type's name, with signals blocked so the row change
  // does not trigger any further selection handling.
  if (QTreeWidgetItem* item = FindItem(QString::fromStdString(PrimitiveTypeName(type)))) {
    const QSignalBlocker blocker(tvCreate_);
    tvCreate_->setCurrentItem(item);
  }
  ShowPanelFor(type);
}

QTreeWidgetItem* TfrmCreateEdit::FindItem(const QString& text) const {
  for (QTreeWidgetItemIterator it(tvCreate_); *it; ++it)
    if ((*it)->text(0) == text && (*it)->data(0, TypeRole).toInt() != GroupItem) return *it;
  return nullptr;
}

void TfrmCreateEdit::ShowPanelFor(int type) {
  TCreatePanelKind kind = CreatePanelForType(type);
  // A prefab type drops the creation panel and shows the preview area instead.
  if (kind == TCreatePanelKind::Prefab) {
    delete panel_;
    panel_ = nullptr;
    Show(prefabArea_);
    return;
  }
  // The animation panel is not built yet: it shows the empty panel.
  if (kind == TCreatePanelKind::Animation) kind = TCreatePanelKind::None;
  // The existing panel is kept when the kind matches; otherwise it is replaced and placed above
  // the prefab area.
  if (!panel_ || panel_->Kind() != kind) {
    delete panel_;
    panel_ = CreatePropertyPanel(kind, context_, prefabArea_->parentWidget());
    propertyArea_->insertWidget(0, panel_);
  }
  Show(panel_);
}

void TfrmCreateEdit::Show(QWidget* widget) {
  if (panel_ && panel_ != widget) panel_->hide();
  if (prefabArea_ != widget) prefabArea_->hide();
  // The previous command panel goes; a new one is made for every command.
  for (QWidget* old : prefabArea_->parentWidget()->findChildren<QWidget*>(QString::fromLatin1(CommandPanelName)))
    if (old != widget) {
      old->hide();
      old->deleteLater();
    }
  if (widget) widget->show();
  // A null widget leaves nothing shown and records null.
  shown_ = widget;
}

void TfrmCreateEdit::RebuildCreateTree() {
  // Signals stay blocked while the tree is cleared and refilled.
  const QSignalBlocker blocker(tvCreate_);
  tvCreate_->clear();
  QTreeWidgetItem* group = nullptr;
  for (const TCreationTreeItem& item : CreationTreeItems()) {
    const QString groupCaption = QString::fromUtf8(item.Group);
    // A new group starts whenever the group caption differs from the previous item's. Example:
    // items in groups A, A, B, A give three group rows, two of them named A.
    if (!group || group->text(0) != groupCaption) {
      group = new QTreeWidgetItem(tvCreate_, {groupCaption});
      group->setData(0, TypeRole, GroupItem);
      group->setExpanded(true);
    }
    auto* child = new QTreeWidgetItem(group, {QString::fromUtf8(item.Caption)});
    child->setData(0, TypeRole, item.Type);
  }

  auto* prefabs = new QTreeWidgetItem(tvCreate_, {QString::fromUtf8(PrefabGroupCaption)});
  prefabs->setData(0, TypeRole, GroupItem);
  // The prefab group row is always added but stays empty when no prefab folder is set.
  if (!context_.Settings || context_.Settings->AllPrefabFilesDir.empty()) return;
  namespace fs = std::filesystem;
  const fs::path root(context_.Settings->AllPrefabFilesDir);
  std::error_code error;
  std::vector<fs::path> folders;
  // The error_code overloads keep a missing or unreadable folder from throwing; iteration ends
  // quietly instead.
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error))
    if (entry.is_directory(error)) folders.push_back(entry.path());
  // One level only: each subfolder becomes a sorted group row, and files lying directly in the
  // root are not listed.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    auto* folderItem = new QTreeWidgetItem(prefabs, {QString::fromStdString(folder.filename().string())});
    folderItem->setData(0, TypeRole, GroupItem);
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
      if (entry.is_regular_file(error) && IsPrefabFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      auto* fileItem = new QTreeWidgetItem(folderItem, {QString::fromStdString(file.filename().string())});
      fileItem->setData(0, TypeRole, int(TPrimitiveType::ptPrefab));
      // The full path stored on the row is what marks it as a prefab file in ChooseItem.
      fileItem->setData(0, PathRole, QString::fromStdString(file.string()));
    }
  }
}

void TfrmCreateEdit::ChooseItem(QTreeWidgetItem* item) {
  if (!item) return;
  const int type = item->data(0, TypeRole).toInt();
  // Clicks on group rows do nothing.
  if (type == GroupItem) return;
  if (type == CreateTypeNone) {
    ShowCreateEditMessage(this, QString::fromUtf8(PathDisabledMessage));
    return;
  }
  const QString path = item->data(0, PathRole).toString();
  if (!path.isEmpty()) {
    // A prefab file clears the current selection before the prefab type is applied.
    if (context_.Scene) context_.Scene->PrimitiveSelector->DeselectAll();
    SelectCreateType(type);
    if (context_.Settings) context_.Settings->Creation.CurrentPrefabFile = path.toStdString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    prefab_->LoadPreview(path.toStdString());
    QApplication::restoreOverrideCursor();
    {
      const QSignalBlocker blocker(tvCreate_);
      tvCreate_->setCurrentItem(item);
    }
    return;
  }
  SelectCreateType(type);
}

bool TfrmCreateEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tvCreate_ && event->type() == QEvent::KeyPress && context_.ForwardKey) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    // Forwarded: digits 1 to 9, Escape, the four arrow keys, and keypad plus and minus.
    const bool forwarded = (code >= Qt::Key_1 && code <= Qt::Key_9) || code == Qt::Key_Escape || code == Qt::Key_Left ||
                           code == Qt::Key_Right || code == Qt::Key_Up || code == Qt::Key_Down ||
                           (keypad && (code == Qt::Key_Plus || code == Qt::Key_Minus));
    if (forwarded) {
      context_.ForwardKey(key);
      // A forwarded key is consumed, so the tree does not act on it as well; the arrow keys, for
      // example, do not move through the tree rows.
      return true;
    }
  }
  // Every other key and event takes the default handling.
  return QWidget::eventFilter(watched, event);
}

}  // namespace brixa
