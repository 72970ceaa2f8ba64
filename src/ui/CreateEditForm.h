#pragma once
// The Create/Edit window: the edit-mode buttons, the geometry toolbox, the
// constructive-solid-geometry buttons, the creation tree (" Item Creation")
// and the property area below them, which shows one thing at a time: the
// property panel of the chosen creation type, the prefab preview, or the
// selected command's panel (the command panels are not built yet: nothing).
//
// The window changes no state of its own accord: mode buttons ask the main
// window through context.SetMode, toolbox buttons through context.SetAction,
// creation items through context.SetCreateType. Without those requests (a
// test context) it applies the same steps to the state directly.

#include <QWidget>
#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace brixa {

struct TEditorContext;
class TfraCreatePropDefault;
class TfrmPrefab;

class TfrmCreateEdit : public QWidget {
  Q_OBJECT

 public:
  // Item data of the creation tree: the type an item chooses (-1 Path, -2 a
  // group), and the full path of a prefab file item.
  static constexpr int TypeRole = Qt::UserRole;
  static constexpr int PathRole = Qt::UserRole + 1;
  static constexpr int GroupItem = -2;

  explicit TfrmCreateEdit(TEditorContext& context, QWidget* parent = nullptr);
  ~TfrmCreateEdit() override;

  // Shows the state's mode and context: mode buttons enabled where the mode
  // is allowed and checked for the current one, toolbox buttons enabled by
  // the toolbox table, the creation tree enabled only in scene editing. When
  // the mode or the context changed since last shown, the command buttons
  // report command 0 ("Move") again.
  void ShowMode();
  // Marks the command's toolbox button (bold) and clears the property area
  // for the command's panel; 30-33 change nothing.
  void SelectCommand(int index);
  // Chooses a creation type: the main window's SetCreateType, the tree item
  // named like the type, the type's property panel.
  void SelectCreateType(int type);
  // Refills the creation tree (the prefab group from the prefab directory).
  void RebuildCreateTree();
  // Chooses a tree item as a click on it does.
  void ChooseItem(QTreeWidgetItem* item);

  // What the property area shows: the creation panel, the prefab area, or
  // nullptr (a command is selected).
  QWidget* CurrentPropertyPanel() const { return shown_; }
  QTreeWidget* CreateTree() const { return tvCreate_; }
  QAbstractButton* ModeButton(int mode) const;
  QPushButton* ToolboxButton(int command) const;
  const std::vector<QPushButton*>& CSGButtons() const { return csgButtons_; }
  TfrmPrefab* PrefabPreview() const { return prefab_; }
  QLabel* PrefabInfo() const { return prefabInfo_; }
  int SelectedCommand() const { return selectedCommand_; }
  int CreateType() const { return createType_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateButtons(bool resetCommand);
  void MarkCommand(int index);
  void ModeClicked(int mode);
  void ToolboxClicked(int command);
  void ShowPanelFor(int type);
  void Show(QWidget* widget);
  QTreeWidgetItem* FindItem(const QString& text) const;

  TEditorContext& context_;
  std::vector<QAbstractButton*> modeButtons_;  // by mode 0..5
  std::vector<QPushButton*> toolboxButtons_;
  std::vector<QPushButton*> csgButtons_;
  QTreeWidget* tvCreate_;
  QVBoxLayout* propertyArea_;
  TfraCreatePropDefault* panel_ = nullptr;
  QWidget* prefabArea_;
  TfrmPrefab* prefab_;
  QLabel* prefabInfo_;
  QWidget* shown_ = nullptr;
  int shownContext_ = -1;
  int shownMode_ = -1;
  int selectedCommand_ = 0;
  int createType_ = 1;
};

}  // namespace brixa
