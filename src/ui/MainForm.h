#pragma once
// The editor's main window and controller. It owns the scene, the editing
// state, the settings and the context that views and panels share, and turns
// menu entries, tool-bar buttons, keys and the other windows' requests into
// tool runs through the scene's executer. It opens, merges and saves scene
// files and keeps the undo entries, the title, the recent files and the
// status bar in step.
//
// Message boxes and file dialogs go through MessageHook / FileDialogHook when
// they are set, so that a test (or a script) answers them instead of a user.

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "editing/EditorState.h"
#include "editing/ParamList.h"
#include "editing/Settings.h"
#include "geometry/Messages.h"
#include "operations/PrimitiveCloner.h"
#include "ui/CommandPanels.h"
#include "ui/EditorContext.h"
#include "ui/MainMenu.h"

class QAction;
class QDockWidget;
class QMenu;
class QToolBar;

namespace brixa {

class TScene;
class TMaterial;
class Tfrm3d;
class TfrmViewPort;
class TViewLayout;
class TfrmCreateEdit;
class TfrmOGLContext;
class TMainStatusBar;

struct TMainWindowOptions {
  // Directory the settings' directory defaults are relative to; empty: the
  // directory of the program file.
  std::filesystem::path ProgramDir;
  // The settings file; empty: DefaultSettingsFile(ProgramDir).
  std::filesystem::path SettingsFile;
};

enum class TBoxKind { Error, Warning, Information, Question };
// Buttons of a message box and its answer.
enum TMessageButton : int { mbOk = 1, mbYes = 2, mbNo = 4, mbCancel = 8 };

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(const TMainWindowOptions& options = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Answers a message box instead of showing it: kind, text, buttons (an
  // or-combination of TMessageButton); returns the button pressed.
  using TMessageHook = std::function<int(TBoxKind kind, const QString& text, int buttons)>;
  static TMessageHook MessageHook;
  // Answers a file dialog instead of showing it: whether it saves, its
  // caption, start directory and Qt filter; *filterIndex is the chosen filter
  // (in and out). Returns the chosen path, empty for Cancel.
  using TFileDialogHook = std::function<QString(bool save, const QString& caption, const QString& directory,
                                                const QString& filter, int* filterIndex)>;
  static TFileDialogHook FileDialogHook;

  TScene& Scene() const { return *FScene; }
  TEditorState& State() { return FState; }
  TSettings& Settings() { return FSettings; }
  TEditorContext& Context() { return FContext; }
  const TRecentFiles& RecentFiles() const { return FRecentFiles; }
  TRecentFiles& RecentFiles() { return FRecentFiles; }
  // The perspective view of the layout.
  Tfrm3d* View() const { return FView; }
  // The four tiled views and the one last used.
  TViewLayout* Layout() const { return FLayout; }
  TfrmViewPort* ActiveView() const;
  TfrmCreateEdit* CreateEdit() const { return FCreateEdit; }
  QDockWidget* CreateEditDock() const { return FCreateEditDock; }
  TMainStatusBar* StatusPanels() const { return FStatusBar; }
  // The menu entry of a command (nullptr for tool-bar and shortcut-only commands).
  QAction* Action(TMainCommand command) const;
  // The tool-bar button of a command, nullptr when it has none.
  QAction* BarAction(TMainCommand command) const;
  const std::filesystem::path& SettingsFile() const { return FSettingsFile; }
  // Read by the Clone command; edited by the Clone command panel.
  TCloneOptions& CloneOptions() { return ProgramCloneOptions(); }

  // After the window is shown: reopens the most recent file when
  // "toggleLoadLast" is set, then opens sceneFile when it is not empty.
  void Start(const QString& sceneFile = {});

  // --- Editing state ---
  void SetEditMode(int context, int mode, bool updatePanel);
  void SetCreateType(int type);
  // Marks the toolbox button, then RunCommand.
  void SelectCommand(int index);
  // ActiveCommand = index; immediate commands run once.
  void RunCommand(int index);
  void SetAxisRestriction(int axis);
  void SetUVAxisRestriction(int axis);
  // Kept between 1 and 4096; status panel 0 follows.
  void SetGridSize(int size);
  // The keys the main window handles itself; true when the key was one of them.
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

  // --- Files ---
  void NewScene();
  // mbYes, mbNo or mbCancel. Yes saves; a save that was cancelled or failed
  // answers mbCancel, so the caller keeps the scene.
  int AskToSave();
  // Opens (merge false) or merges a scene file; false on failure (after the
  // error box). A failed open leaves an empty scene, a failed merge the scene
  // as it was.
  bool LoadScene(const QString& path, bool merge);
  // Both return whether the scene was written.
  bool SaveScene();
  bool SaveSceneAs();
  void LoadDefaultMaterials();
  void SelectFirstMaterial();
  // scene.bxs -> scene.~bxs
  static std::filesystem::path BackupFileName(const std::filesystem::path& fileName);

  // --- Commands ---
  void ExecuteCommand(TMainCommand command);
  void Undo();
  void Redo();
  void UpdateUndoUI();
  void UpdateTitle();
  void UpdateStatusHint();
  void UpdateRecentFileMenu();
  // Enables the menu entries for the edit context and mode.
  void UpdateMenuEnabling();
  void RefreshViews(bool immediate);
  // A material chosen in the material picker (or by the eye drop).
  void MaterialPicked(TMaterial* material);

  // The answer a box gives to Enter and Escape: the one that changes nothing
  // (Cancel, else No), so a destructive question is never confirmed by accident.
  static int DefaultAnswer(int buttons);
  // A message box (or MessageHook's answer).
  int Box(TBoxKind kind, const QString& text, int buttons = mbOk);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreateToolBars();
  void CreatePanels();
  void ConnectScene();
  void FillContextRequests();
  void ApplySettingsToWindow();
  void StoreWindowToSettings();
  QString AskFileName(bool save, const QString& caption, const QString& filter, int* filterIndex,
                      const QString& fileName = {}, const QString& startDirectory = {});
  bool WriteScene(const std::filesystem::path& path);
  void OpenWithDialog();
  void MergeWithDialog();
  void OpenRecent(int index);
  std::filesystem::path TextureDirectory() const;
  void SetDrawMode(int mode);
  void UpdateAxisButtons();
  void UpdateViewButtons();
  void ToggleSetting(bool& flag);
  // Runs a tool by code with the reusable parameter list; errors are shown
  // as the kind given. Returns whether it ran.
  bool RunTool(int code, int undoMode, TBoxKind errorKind = TBoxKind::Error);
  bool RunCommandTool(TBoxKind errorKind = TBoxKind::Error);
  void DeleteSelection();
  void DeleteSkeletonSelection();
  void DeleteNonSelected();
  void DeleteSystemPolygons();
  void SnapScene(bool wholeScene);
  void Clone();
  void Connect();
  void Group(bool group);
  void Hide(bool hide);
  void SelectAll();
  void SelectByMaterial();
  void ReverseSelection();
  void GrowSelection(bool grow);
  void SelectEdgeLoops(bool loops);
  void ExportPrefab();
  void ZoomAll();
  void ZoomViews(double amount);
  void ToggleSidePanels();
  void ToggleCreateEditPanel(bool visible);

  std::filesystem::path FProgramDir;
  std::filesystem::path FSettingsFile;
  // Null when the settings file could not be read (it is then left alone).
  std::unique_ptr<TSettingsStore> FStore;
  std::unique_ptr<TfrmOGLContext> FSharedContext;
  std::unique_ptr<TScene> FScene;
  TEditorState FState;
  TSettings FSettings;
  TEditorContext FContext;
  TRecentFiles FRecentFiles;
  // Reused by the menu commands; cleared before each use.
  TParamList FParams;

  TViewLayout* FLayout = nullptr;          // owned by Qt (central widget)
  Tfrm3d* FView = nullptr;                 // the layout's perspective view
  TfrmCreateEdit* FCreateEdit = nullptr;   // owned by its dock
  QDockWidget* FCreateEditDock = nullptr;  // owned by Qt
  TMainStatusBar* FStatusBar = nullptr;    // owned by Qt
  std::map<TMainCommand, QAction*> FActions;
  std::map<TMainCommand, QAction*> FBarActions;
  std::map<QString, QToolBar*> FToolBars;
  bool FStarted = false;
  TMessageHandler FPreviousMessageHandler;
};

}  // namespace brixa
