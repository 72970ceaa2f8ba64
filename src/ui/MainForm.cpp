/*
 * The main window owns the scene, the editing state and the settings, and builds its menus,
 * toolbars, view layout, status bar and Create/Edit dock from static entry tables. Menu, toolbar
 * and shortcut actions all end in ExecuteCommand, and keys end in HandleKey. Views and panels
 * reach back into this window through the request callbacks of a TEditorContext. Editing commands
 * put their parameters into FParams and run numbered tools through the scene's tool executer,
 * turning exceptions into message boxes. File commands read and write XML scenes, keep the
 * recent-file list, and write the settings file when the window closes.
 */
#include "ui/MainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>

#include "Version.h"
#include "editing/CreationPanelRules.h"
#include "editing/PolygonSelector.h"
#include "editing/EdgeSelector.h"
#include "editing/PrimitiveSelector.h"
#include "editing/Selector.h"
#include "editing/ToolExecuter.h"
#include "editing/ToolFactory.h"
#include "editing/UndoRedoManager.h"
#include "editing/VertexSelector.h"
#include "formats/MaterialFiles.h"
#include "formats/MaterialList.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Errors.h"
#include "geometry/Progress.h"
#include "geometry/Scene.h"
#include "operations/CreationTool.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonTool.h"
#include "ui/CreateEditForm.h"
#include "ui/SharedContext.h"
#include "ui/StatusBar.h"
#include "ui/TextDialog.h"
#include "ui/View3d.h"
#include "ui/ViewLayout.h"

namespace brixa {

// Both hooks are static and start empty. When one is set, Box or AskFileName returns its answer
// instead of opening a dialog, so a test can drive the window without user input.
TfrmMain::TMessageHook TfrmMain::MessageHook;
TfrmMain::TFileDialogHook TfrmMain::FileDialogHook;

namespace {

// This is the name a scene has until it is first saved. SaveScene compares against it to decide
// whether it must ask for a file name through SaveSceneAs.
constexpr const char* NewSceneFileName = "new scene.bxs";
const QString OpenFilter = QStringLiteral(
    "All Supported File Formats (*.bxs *.bmf);;Brixa XML Scenes (*.bxs);;Brixa Map Files (*.bmf)");
// The order of these filters matters: SaveSceneAs treats filter index 1 as .bmf and every other
// index as .bxs.
const QString SaveFilter = QStringLiteral("Brixa XML Scenes (*.bxs);;Brixa Map Files (*.bmf)");

// Returns the extension with its dot, upper-cased so comparisons ignore case. For example
// "Level.Bxs" gives ".BXS", and a path with no extension gives an empty string.
std::string UpperExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext;
}

std::filesystem::path ToPath(const QString& text) { return std::filesystem::path(text.toStdString()); }
QString ToQString(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Qt reports an empty directory when it cannot name one, and the working directory is used in that
// case.
std::filesystem::path ExecutableDirectory() {
  const QString dir = QCoreApplication::applicationDirPath();
  return dir.isEmpty() ? std::filesystem::current_path() : ToPath(dir);
}

// Settings store dock sites as these strings. Any other string, "pcRight" included, docks the
// panel on the right.
Qt::DockWidgetArea DockArea(const std::string& site) {
  if (site == "pcLeft") return Qt::LeftDockWidgetArea;
  if (site == "panDockBottom") return Qt::BottomDockWidgetArea;
  return Qt::RightDockWidgetArea;
}

// This is the inverse of DockArea. The top area and any area not listed are stored as "pcRight",
// so a panel docked at the top comes back on the right.
std::string DockSite(Qt::DockWidgetArea area) {
  switch (area) {
    case Qt::LeftDockWidgetArea: return "pcLeft";
    case Qt::BottomDockWidgetArea: return "panDockBottom";
    default: return "pcRight";
  }
}

// Reading a large scene reports its progress in a window; the interface
// keeps answering meanwhile.
class TProgressWindow : public TProgress {
 public:
  explicit TProgressWindow(QWidget* parent) : FParent(parent) {}
  ~TProgressWindow() override { Finish(); }

  // The dialog is made on the first Start and reused by later calls. It has no cancel button,
  // blocks only its parent window, appears only if the work lasts longer than 400 ms, and stays
  // open at full value until Finish deletes it. The range maximum is at least 1, so a count of
  // zero steps does not switch Qt's dialog into its busy-indicator state.
  void Start(const std::string& caption, const std::string& text, int steps) override {
    if (!FDialog) {
      FDialog = new QProgressDialog(FParent);
      FDialog->setCancelButton(nullptr);
      FDialog->setWindowModality(Qt::WindowModal);
      FDialog->setMinimumDuration(400);
      FDialog->setAutoClose(false);
      FDialog->setAutoReset(false);
    }
    FDialog->setWindowTitle(QString::fromStdString(caption));
    FDialog->setLabelText(QString::fromStdString(text));
    FDialog->setRange(0, std::max(steps, 1));
    FDialog->setValue(0);
  }
  // Events are processed here so that the dialog and the views repaint during a long read. User
  // input is excluded, so no command can run while the scene is half loaded.
  void SetObjectLine(const std::string& text) override {
    if (FDialog) FDialog->setLabelText(QString::fromStdString(text));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // The position is clamped to the range. For example, with a range of 0..10 a position of 12
  // shows as 10.
  void SetPosition(int position) override {
    if (FDialog) FDialog->setValue(std::min(position, FDialog->maximum()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // The destructor also calls Finish, so leaving a load through an exception still removes the
  // dialog. Deleting a null pointer does nothing, so repeated calls are harmless.
  void Finish() override {
    delete FDialog;
    FDialog = nullptr;
  }

 private:
  QWidget* FParent;
  QProgressDialog* FDialog = nullptr;
};

// Puts the scene's list notifications back however the load ends.
class TNotificationGuard {
 public:
  // Detaching in the constructor and attaching in the destructor keeps the two calls paired even
  // when the reader throws.
  explicit TNotificationGuard(TScene& scene) : FScene(scene) { FScene.DetachNotifications(); }
  ~TNotificationGuard() { FScene.AttachNotifications(); }
  TNotificationGuard(const TNotificationGuard&) = delete;
  TNotificationGuard& operator=(const TNotificationGuard&) = delete;

 private:
  TScene& FScene;
};

class TWaitCursor {
 public:
  // Qt stacks override cursors, so each guard, nested ones included, removes only the cursor it
  // pushed.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------
// Creation

TfrmMain::TfrmMain(const TMainWindowOptions& options, QWidget* parent)
    : QMainWindow(parent),
      FProgramDir(options.ProgramDir.empty() ? ExecutableDirectory() : options.ProgramDir),
      FSettingsFile(options.SettingsFile.empty() ? DefaultSettingsFile(FProgramDir) : options.SettingsFile),
      FSettings(FProgramDir) {
  setObjectName(QStringLiteral("frmMain"));
  // The shared context first: textures of the scene go there.
  FSharedContext = std::make_unique<TfrmOGLContext>();
  FScene = std::make_unique<TScene>();

  // Values from the file are read only when Load reports that one exists; otherwise FSettings
  // keeps the defaults it was constructed with.
  FStore = std::make_unique<TSettingsStore>(FSettingsFile);
  try {
    if (FStore->Load()) FSettings.Read(FStore->Ini());
  } catch (const std::exception& e) {
    // A file that cannot be read is not overwritten at close either.
    FStore.reset();
    // Box can run before the window is shown: it then gives the message box no parent.
    Box(TBoxKind::Error, QString::fromUtf8(e.what()));
  }
  // A hand-edited grid size outside MinGridSize..MaxGridSize is clamped to that range here, before
  // any view uses it.
  FSettings.GridSize = std::clamp(FSettings.GridSize, MinGridSize, MaxGridSize);
  FRecentFiles.Assign(FSettings.RecentFiles);

  FScene->LoadGizmo();
  FSharedContext->BindScene(*FScene);

  // From here on, library messages become message boxes. The previous handler is kept so that the
  // destructor can put it back. Any kind that is neither an error nor a warning shows as
  // information.
  FPreviousMessageHandler = SetMessageHandler([this](TMessageKind kind, const std::string& text) {
    Box(kind == TMessageKind::Error     ? TBoxKind::Error
        : kind == TMessageKind::Warning ? TBoxKind::Warning
                                        : TBoxKind::Information,
        QString::fromStdString(text));
  });

  // The context needs its scene, state and settings pointers and its requests before the layout
  // and the panel are built from it.
  FContext.Scene = FScene.get();
  FContext.State = &FState;
  FContext.Settings = &FSettings;
  FillContextRequests();
  ConnectScene();

  FLayout = new TViewLayout(FContext, this);
  FLayout->setObjectName(QStringLiteral("ViewLayout"));
  // FView is the perspective view. SetDrawMode changes this view's render mode.
  FView = FLayout->PerspectiveView();
  FView->setObjectName(QStringLiteral("View3d"));
  FLayout->OnActiveViewChanged = [this](TfrmViewPort*) {
    UpdateViewButtons();
    UpdateStatusHint();
  };
  setCentralWidget(FLayout);

  FStatusBar = new TMainStatusBar(FSettings, this);
  // Toggling a switch on the status bar only triggers a deferred redraw of the views.
  FStatusBar->OnSwitchToggled = [this](int) { RefreshViews(false); };
  setStatusBar(FStatusBar);

  // The order matters here. CreatePanels and ApplySettingsToWindow set check marks on menu
  // actions, and UpdateViewButtons sets them on toolbar actions, so those actions must exist
  // first.
  CreateMenus();
  CreateToolBars();
  UpdateViewButtons();
  CreatePanels();
  // The text dialog writes its last font into FSettings. The destructor unregisters it before the
  // settings go away.
  InstallTextDialog(this, &FSettings.Creation.LastTextFont);

  setAcceptDrops(true);
  FState.ViewsLocked = false;
  FState.AxisRestriction = arNone;
  FState.UVAxisRestriction = uvarNone;
  // SetGridSize shows the value on the status bar, so it must come after FStatusBar is made.
  SetGridSize(FSettings.GridSize);
  ApplySettingsToWindow();
  UpdateRecentFileMenu();

  // NewScene needs the layout for its cameras, FView for the draw mode and the menu actions for
  // check marks, so it runs after all of them. Default materials are loaded after it because it
  // clears the scene.
  NewScene();
  LoadDefaultMaterials();
  SelectFirstMaterial();
  UpdateTitle();
  UpdateUndoUI();
  UpdateStatusHint();
}

TfrmMain::~TfrmMain() {
  // The message handler that was saved at construction is put back before anything this window
  // owns is destroyed.
  SetMessageHandler(std::move(FPreviousMessageHandler));
  // The text dialog keeps the last font in this window's settings.
  TPrimitiveTextCreator::SetTextDialog(nullptr);
  // Views and panels refer to the scene through the context: they go first.
  delete FCreateEditDock;
  FCreateEditDock = nullptr;
  FCreateEdit = nullptr;
  delete FLayout;
  FLayout = nullptr;
  FView = nullptr;
  // These scene callbacks capture this window. They are cleared before the scene is reset so that
  // nothing can call back into a half-destroyed window.
  FScene->OnChange = nullptr;
  FScene->OnSelectionChange = nullptr;
  FScene->OnRedraw = nullptr;
  FScene->UndoRedoManager->OnChange = nullptr;
  // The texture and lightmap managers are switched off the shared context before the scene is
  // destroyed. The shared context is released last, after everything that used it.
  FScene->Materials->Textures.SwitchContext(nullptr);
  FScene->Materials->Lightmaps.SwitchContext(nullptr);
  FScene.reset();
  FSharedContext.reset();
}

// Each request calls back into this window. A context built for a test may leave them empty
// instead.
void TfrmMain::FillContextRequests() {
  FContext.Paint = [this] { RefreshViews(true); };
  FContext.SetAction = [this](int command) { SelectCommand(command); };
  FContext.ChangeView = [this](int kind) {
    // While views are locked, a view change is refused with a warning.
    if (FState.ViewsLocked) {
      Box(TBoxKind::Warning, QStringLiteral("Cannot change views when views are locked."));
      return;
    }
    // One perspective view for now: the other kinds come with the view manager.
    (void)kind;
  };
  FContext.RemoveView = [] {};
  FContext.Properties = [] {};
  FContext.SetMaterial = [this](TMaterial* material) { MaterialPicked(material); };
  FContext.SetMode = [this](int context, int mode) { SetEditMode(context, mode, false); };
  FContext.ForwardKey = [this](QKeyEvent* event) {
    // A forwarded key is accepted only when HandleKey used it. Otherwise it is left unaccepted.
    if (HandleKey(event->key(), event->modifiers())) event->accept();
  };
  FContext.ViewActivated = [this](TfrmViewPort* view) {
    // The UV editor is edit context 2; leaving it returns to scene editing.
    if (view && view->ViewKind == vkUVEditor && FState.EditContext != ecUVEditor)
      SetEditMode(ecUVEditor, FState.EditMode, true);
    else if (view && view->ViewKind != vkUVEditor && FState.EditContext == ecUVEditor)
      SetEditMode(ecScene, FState.EditMode, true);
    if (FLayout && view) FLayout->SetActiveView(view);
    UpdateViewButtons();
    UpdateStatusHint();
  };
  FContext.UpdateStatusHint = [this] { UpdateStatusHint(); };
  // When there is no active view, the perspective kind is reported.
  FContext.ActiveViewKind = [this] { return ActiveView() ? ActiveView()->ViewKind : int(vkPerspective); };
  FContext.SetCreateType = [this](int type) { SetCreateType(type); };
}

void TfrmMain::ConnectScene() {
  // Scene changes, selection changes and redraw requests all end in a deferred redraw. Selection
  // changes also refresh the status hint, and history changes refresh the undo and redo entries.
  FScene->OnChange = [this](TScene*, int) { RefreshViews(false); };
  FScene->OnSelectionChange = [this](TScene*) {
    UpdateStatusHint();
    RefreshViews(false);
  };
  FScene->OnRedraw = [this] { RefreshViews(false); };
  FScene->UndoRedoManager->OnChange = [this] { UpdateUndoUI(); };
}

void TfrmMain::CreateMenus() {
  // The menus and radio groups are looked up by name, so entries in the table can name a menu in
  // any order. A menu appears in the menu bar in the order its name first occurs in the table.
  std::map<QString, QMenu*> menus;
  std::map<QString, QMenu*> submenus;
  std::map<QString, QActionGroup*> groups;
  for (const TMenuEntry& entry : MainMenuEntries()) {
    const QString menuName = QString::fromUtf8(entry.Menu);
    QMenu*& menu = menus[menuName];
    if (!menu) {
      menu = menuBar()->addMenu(menuName);
      menu->setObjectName(menuName);
      // The Tools menu exists but is not shown.
      if (menuName == QStringLiteral("&Tools")) menu->menuAction()->setVisible(false);
    }
    QMenu* target = menu;
    if (entry.Submenu) {
      // Submenus are keyed by both the menu name and the submenu name, so submenus with the same
      // name under two different menus stay separate.
      const QString key = menuName + QLatin1Char('/') + QString::fromUtf8(entry.Submenu);
      QMenu*& sub = submenus[key];
      if (!sub) sub = menu->addMenu(QString::fromUtf8(entry.Submenu));
      target = sub;
    }
    // An entry without a caption adds a separator to its menu or submenu.
    if (!entry.Caption) {
      target->addSeparator();
      continue;
    }
    QAction* action = target->addAction(QString::fromUtf8(entry.Caption));
    if (entry.Shortcut) {
      // The table's own shortcut comes first, then every alternative listed for the same command.
      // For example, a command with one alternative gets two key sequences.
      QList<QKeySequence> keys{QKeySequence(QString::fromUtf8(entry.Shortcut))};
      for (const TShortcutEntry& extra : AlternativeShortcuts())
        if (extra.Command == entry.Command) keys << QKeySequence(QString::fromUtf8(extra.Shortcut));
      action->setShortcuts(keys);
    }
    if (entry.Check != TMenuCheck::None) action->setCheckable(true);
    if (entry.Check == TMenuCheck::Radio) {
      // There is one exclusive group per top-level menu, so all radio entries of a menu, including
      // those in its submenus, exclude each other.
      QActionGroup*& group = groups[menuName];
      if (!group) group = new QActionGroup(this);
      group->addAction(action);
    }
    // An entry whose command is not built is still shown, but disabled. ExecuteCommand also checks
    // IsCommandBuilt.
    action->setEnabled(IsCommandBuilt(entry.Command));
    const TMainCommand command = entry.Command;
    connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
    // If a command has several menu entries, FActions keeps the last one made.
    FActions[command] = action;
  }
  // Shortcut-only commands: actions of the window itself.
  for (const TShortcutEntry& entry : ShortcutOnlyEntries()) {
    // Shortcut-only commands get invisible actions added to the window itself, so their keys work
    // while anything in the window has the focus.
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(QString::fromUtf8(entry.Shortcut)));
    action->setEnabled(IsCommandBuilt(entry.Command));
    const TMainCommand command = entry.Command;
    connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
    addAction(action);
  }
  if (QAction* lock = Action(mcLockViews)) lock->setChecked(FState.ViewsLocked);
}

void TfrmMain::CreateToolBars() {
  // Toolbars are created when their name first appears, like menus. Their actions are kept in
  // FBarActions, apart from the menu actions, so the check and enabled states of both kinds must
  // be set separately.
  for (const TToolBarEntry& entry : ToolBarEntries()) {
    const QString name = QString::fromUtf8(entry.ToolBar);
    QToolBar*& bar = FToolBars[name];
    if (!bar) {
      bar = addToolBar(name);
      bar->setObjectName(name);
    }
    QAction* action = bar->addAction(QString::fromUtf8(entry.Text));
    action->setToolTip(QString::fromUtf8(entry.Hint));
    action->setCheckable(entry.Checkable);
    action->setEnabled(IsCommandBuilt(entry.Command));
    const TMainCommand command = entry.Command;
    connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
    FBarActions.emplace(command, action);
  }
}

void TfrmMain::CreatePanels() {
  FCreateEditDock = new QDockWidget(QStringLiteral("Create/Edit"), this);
  FCreateEditDock->setObjectName(QStringLiteral("CreateEditDock"));
  FCreateEdit = new TfrmCreateEdit(FContext, FCreateEditDock);
  FCreateEditDock->setWidget(FCreateEdit);
  const TPanelSettings& panel = FSettings.Panels[spCreateEdit];
  // The dock is placed and shown as the saved panel settings say. The event filter catches the
  // dock being closed from its title bar.
  addDockWidget(DockArea(panel.Dock), FCreateEditDock);
  FCreateEditDock->installEventFilter(this);
  ToggleCreateEditPanel(panel.Visible);
}

void TfrmMain::ApplySettingsToWindow() {
  // The window is resized only when both saved sizes are positive; a zero keeps Qt's default size.
  // The saved position is always applied.
  if (FSettings.Width > 0 && FSettings.Height > 0) resize(FSettings.Width, FSettings.Height);
  move(FSettings.Left, FSettings.Top);
  FStatusBar->setVisible(FSettings.ToggleStatusBar);
  if (QAction* a = Action(mcStatusBar)) a->setChecked(FSettings.ToggleStatusBar);
  // These entries are checked because every toolbar starts out shown.
  for (TMainCommand bar : {mcBarMisc, mcBarZoom, mcBarXYZUV})
    if (QAction* a = Action(bar)) a->setChecked(true);
  if (QAction* a = Action(mcDistanceShading)) a->setChecked(FState.DistanceShading);
}

void TfrmMain::StoreWindowToSettings() {
  // normalGeometry gives the frame of the window as it is when not maximized, so a maximized
  // window saves its restored size.
  const QRect frame = normalGeometry();
  FSettings.Top = frame.top();
  FSettings.Left = frame.left();
  FSettings.Width = frame.width();
  FSettings.Height = frame.height();
  FRecentFiles.Store(FSettings.RecentFiles);
  TPanelSettings& panel = FSettings.Panels[spCreateEdit];
  panel.Visible = !FCreateEditDock->isHidden();
  panel.Dock = DockSite(dockWidgetArea(FCreateEditDock));
  // The dock's geometry is saved only while it floats. A docked panel keeps the geometry that was
  // saved before.
  if (FCreateEditDock->isFloating()) {
    panel.Top = FCreateEditDock->y();
    panel.Left = FCreateEditDock->x();
    panel.Width = FCreateEditDock->width();
    panel.Height = FCreateEditDock->height();
  }
}

void TfrmMain::Start(const QString& sceneFile) {
  // Start runs only once. The most recent file is loaded first, and then a scene named on the
  // command line replaces it. Neither load asks to save the current scene.
  if (FStarted) return;
  FStarted = true;
  if (FSettings.ToggleLoadLast && !FRecentFiles.Items().empty()) {
    const QString last = QString::fromStdString(FRecentFiles.Items().front());
    statusBar()->showMessage(QStringLiteral("Loading most recent file..."), 2000);
    if (QFileInfo::exists(last))
      LoadScene(last, false);
    else
      Box(TBoxKind::Error, last + QStringLiteral(" does not exist."));
  }
  UpdateTitle();
  if (!sceneFile.isEmpty()) LoadScene(sceneFile, false);
}

// Returns null for a command that has no menu entry. Every caller checks for null.
QAction* TfrmMain::Action(TMainCommand command) const {
  auto it = FActions.find(command);
  return it == FActions.end() ? nullptr : it->second;
}

QAction* TfrmMain::BarAction(TMainCommand command) const {
  auto it = FBarActions.find(command);
  return it == FBarActions.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Messages and dialogs

int TfrmMain::Box(TBoxKind kind, const QString& text, int buttons) {
  // When MessageHook is set, no box is shown and the hook's answer is returned as it stands.
  if (MessageHook) return MessageHook(kind, text, buttons);
  QMessageBox::StandardButtons standard;
  // Only the requested buttons are added. For example, mbYes | mbNo gives a box with Yes and No.
  if (buttons & mbOk) standard |= QMessageBox::Ok;
  if (buttons & mbYes) standard |= QMessageBox::Yes;
  if (buttons & mbNo) standard |= QMessageBox::No;
  if (buttons & mbCancel) standard |= QMessageBox::Cancel;
  QMessageBox::Icon icon = kind == TBoxKind::Error         ? QMessageBox::Critical
                           : kind == TBoxKind::Warning     ? QMessageBox::Warning
                           : kind == TBoxKind::Information ? QMessageBox::Information
                                                           : QMessageBox::Question;
  const QString caption = kind == TBoxKind::Error         ? QStringLiteral("Error")
                          : kind == TBoxKind::Warning     ? QStringLiteral("Warning")
                          : kind == TBoxKind::Information ? QStringLiteral("Information")
                                                          : QStringLiteral("Confirm");
  // The box has this window as parent only while the window is visible.
  QMessageBox box(icon, caption, text, standard, isVisible() ? this : nullptr);
  const int fallback = DefaultAnswer(buttons);
  const QMessageBox::StandardButton safe = fallback == mbCancel ? QMessageBox::Cancel
                                           : fallback == mbNo   ? QMessageBox::No
                                           : fallback == mbYes  ? QMessageBox::Yes
                                                                : QMessageBox::Ok;
  // The default button and the Escape button are both the most cautious answer offered, in the
  // order Cancel, No, Ok, Yes. For example, with Yes | No | Cancel, pressing Escape answers
  // Cancel.
  box.setDefaultButton(safe);
  box.setEscapeButton(safe);
  switch (box.exec()) {
    case QMessageBox::Yes: return mbYes;
    case QMessageBox::No: return mbNo;
    case QMessageBox::Cancel: return mbCancel;
    // Any other result, such as Ok, maps to Cancel if Cancel was offered, else to No, else to Ok.
    default: return (buttons & mbCancel) ? mbCancel : (buttons & mbNo) ? mbNo : mbOk;
  }
}

// With no button flags set, this returns mbYes.
int TfrmMain::DefaultAnswer(int buttons) {
  if (buttons & mbCancel) return mbCancel;
  if (buttons & mbNo) return mbNo;
  if (buttons & mbOk) return mbOk;
  return mbYes;
}

QString TfrmMain::AskFileName(bool save, const QString& caption, const QString& filter, int* filterIndex,
                              const QString& fileName, const QString& startDirectory) {
  // The dialog starts in SceneFilesDir unless a directory is given. A suggested file name is
  // joined onto that directory.
  const QString directory = startDirectory.isEmpty() ? QString::fromStdString(FSettings.SceneFilesDir) : startDirectory;
  const QString start = fileName.isEmpty() ? directory : QDir(directory).filePath(fileName);
  // The hook receives the joined start path and may change *filterIndex, just as the real dialog
  // does.
  if (FileDialogHook) return FileDialogHook(save, caption, start, filter, filterIndex);
  const QStringList filters = filter.split(QStringLiteral(";;"));
  // An index outside the filter list gives an empty selection, and Qt then starts on its own
  // choice of filter.
  QString selected = filters.value(filterIndex ? *filterIndex : 0);
  const QString result = save ? QFileDialog::getSaveFileName(this, caption, start, filter, &selected)
                              : QFileDialog::getOpenFileName(this, caption, start, filter, &selected);
  // After the dialog, *filterIndex holds the position of the filter that was chosen. If that
  // filter is not found in the list (-1), it is set to 0.
  if (filterIndex) *filterIndex = std::max<int>(0, static_cast<int>(filters.indexOf(selected)));
  return result;
}

// ---------------------------------------------------------------------------
// Editing state

void TfrmMain::SetEditMode(int context, int mode, bool updatePanel) {
  // The state changes first, then the panel, the menu enabling, the status hint and the views
  // follow it. Callers pass updatePanel as false when the panel itself made the request.
  FState.SetEditMode(*FScene, context, mode, FSettings.ToggleSelection);
  if (updatePanel && FCreateEdit) FCreateEdit->ShowMode();
  UpdateMenuEnabling();
  UpdateStatusHint();
  RefreshViews(false);
}

void TfrmMain::SetCreateType(int type) {
  // ApplyCreateType changes the scene and the state. The window then brings the panel, the menus
  // and the status hint up to date.
  ApplyCreateType(*FScene, FState, type, FSettings.ToggleSelection);
  if (FCreateEdit) FCreateEdit->ShowMode();
  UpdateMenuEnabling();
  UpdateStatusHint();
  if (type == 20) SelectCommand(tcJointCreation);
  RefreshViews(false);
}

void TfrmMain::SelectCommand(int index) {
  // Joint creation and the delete commands have no toolbox button.
  if (FCreateEdit && (index < tcJointCreation || index == tcNoise)) FCreateEdit->SelectCommand(index);
  // RunCommand runs for every command, including those the panel does not show.
  RunCommand(index);
}

void TfrmMain::RunCommand(int index) {
  // The previous command is kept so that the delete commands can put a dragging command back.
  // FParams is cleared, so each command starts with no parameters.
  const int previous = FState.ActiveCommand;
  FState.ActiveCommand = index;
  const int mode = FState.EditMode;
  FParams.Clear();
  switch (index) {
    case tcMerge:
      // In object mode a merge needs at least two selected objects and a confirmation. In polygon
      // mode it runs without either, and in other modes it does nothing.
      if (mode == emObject) {
        if (FScene->SelectedPrimitives.Count() < 2) {
          Box(TBoxKind::Warning, QStringLiteral("Please select two or more objects to merge together."));
          break;
        }
        if (Box(TBoxKind::Question, QStringLiteral("Merge objects?"), mbYes | mbNo) != mbYes) break;
        TWaitCursor wait;
        RunCommandTool();
        FScene->NotifyViews(sckBoth);
      } else if (mode == emPolygon) {
        RunCommandTool();
        FScene->NotifyViews(sckBoth);
      }
      break;
    case tcConnect: Connect(); break;
    case tcAverage:
      // In the UV editor, Average runs one fixed tool code. Everywhere else it runs the tool
      // chosen by the active command and the edit mode.
      if (FState.EditContext == ecUVEditor)
        RunTool(58, 0);
      else
        RunCommandTool();
      FScene->NotifyViews(sckBoth);
      break;
    case tcFill: {
      const int selected = mode == emVertex ? FScene->GatherSelectedVertices().Count()
                           : mode == emEdge ? FScene->GatherSelectedEdges().Count()
                                            : 0;
      // Fill needs more than two selected vertices or edges. For example, three selected vertices
      // run the tool, and two do nothing. In any mode other than vertex or edge the count is 0, so
      // nothing runs. The current material, if there is one, is passed to the tool.
      if (selected > 2) {
        if (TMaterial* material = FScene->Materials->CurrentMaterial())
          FParams.AddObject(material, "selectedMaterial", false);
        RunCommandTool();
        FScene->NotifyViews(sckBoth);
      }
      break;
    }
    case tcTurn:
      // When Turn fails, its message is shown as a warning rather than an error.
      RunCommandTool(TBoxKind::Warning);
      FScene->NotifyViews(sckBoth);
      break;
    case tcOptimize: {
      TWaitCursor wait;
      RunCommandTool();
      FScene->NotifyViews(sckBoth);
      break;
    }
    case tcFlatten:
      RunCommandTool();
      FScene->NotifyViews(sckBoth);
      break;
    case tcDeleteSelection:
    case tcDeleteNonSelected:
    case tcDeleteSystemPolygons:
      // The deletions run once; the dragging command stays what it was, so a
      // delete from a view's menu leaves the views' drags working.
      FState.ActiveCommand = previous >= tcJointCreation && previous <= tcDeleteSystemPolygons ? int(tcMove) : previous;
      if (index == tcDeleteSelection) DeleteSelection();
      else if (index == tcDeleteNonSelected) DeleteNonSelected();
      else DeleteSystemPolygons();
      break;
    default:
      // Split and Flip run joint tools in skeleton mode (not built yet); every
      // other command is carried out by the views while the pointer drags.
      break;
  }
  // The views are redrawn after every command, including those that did nothing.
  RefreshViews(false);
}

bool TfrmMain::RunTool(int code, int undoMode, TBoxKind errorKind) {
  // While a view's background picture is edited it is the selection, and it
  // belongs to the view, not to the scene: no tool may record it.
  if (FState.EditContext == ecBackground) return false;
  try {
    // Any exception from the tool is shown in a box of the kind given and reported as false, so
    // callers do not have to catch it.
    return FScene->ToolExecuter->ExecuteByCode(code, undoMode, FParams);
  } catch (const std::exception& e) {
    Box(errorKind, QString::fromUtf8(e.what()));
    return false;
  }
}

bool TfrmMain::RunCommandTool(TBoxKind errorKind) {
  if (FState.EditContext == ecBackground) return false;
  try {
    // The tool is chosen by the active command and the edit mode together, with the parameters
    // gathered in FParams.
    return FScene->ToolExecuter->ExecuteCommand(FState.ActiveCommand, FState.EditMode, FParams);
  } catch (const std::exception& e) {
    Box(errorKind, QString::fromUtf8(e.what()));
    return false;
  }
}

void TfrmMain::DeleteSelection() {
  // Deletion works only in the scene context. In object, face and polygon modes it warns when
  // nothing is selected. Vertex mode runs its tool without that check.
  if (FState.EditContext != ecScene) return;
  TWaitCursor wait;
  FParams.Clear();
  switch (FState.EditMode) {
    case emObject:
      if (FScene->SelectedPrimitives.Count() == 0) {
        Box(TBoxKind::Warning, QStringLiteral("No objects selected."));
        return;
      }
      // Deleting the selection and DeleteNonSelected run the same tool, with doSelection set to
      // true here and to false there.
      FParams.AddBoolean(true, "doSelection");
      RunTool(40, 2);
      break;
    case emEdge: Box(TBoxKind::Information, QStringLiteral("Deletion of edges not supported.")); return;
    case emVertex: RunTool(1, 0); break;
    case emFace:
    case emPolygon:
      if (FScene->GatherSelectedPolygons().Count() == 0) {
        Box(TBoxKind::Warning, QStringLiteral("No polygons selected."));
        return;
      }
      FParams.AddInteger(0, "polygonRemoveMethod");
      RunTool(30, 0);
      break;
    case emSkeleton: DeleteSkeletonSelection(); return;
    default: return;
  }
  RefreshViews(false);
}

void TfrmMain::DeleteSkeletonSelection() {
  // Joints, else animations, else whole skeletons. These tools keep no undo
  // record of their own, so the history is cleared, but only after a
  // deletion that was confirmed and actually ran.
  int code = -1;
  int argument = 0;
  TParamList params;
  if (FScene->SelectedJoints->Count() > 0) {
    code = 9;
    params.AddObject(&FScene->Primitives, "primitives", false);
  } else if (FScene->SelectedAnimations->Count() > 0) {
    code = 12;
    params.AddObject(FScene->SelectedAnimations.get(), "selectedanimations", false);
  } else if (FScene->SelectedSkeletons->Count() > 0) {
    code = 13;
    argument = 2;
    params.AddObject(&FScene->Primitives, "primitiveList", false);
  }
  // If no tool is found for the code, or the tool cannot be made, the method returns before asking
  // the question.
  const TSkeletonToolEntry* tool = code < 0 ? nullptr : TToolFactory::FindSkeletonTool(code);
  if (!tool || !tool->Make) return;
  if (Box(TBoxKind::Question, QStringLiteral("This deletion cannot be undone. Are you sure?"), mbYes | mbNo) != mbYes)
    return;
  bool ran = false;
  try {
    // If the tool throws, ran stays false, so the history is kept and nothing else runs.
    ran = FScene->ToolExecuter->ExecuteSkeletonTool(code, argument, params);
  } catch (const std::exception& e) {
    Box(TBoxKind::Error, QString::fromUtf8(e.what()));
  }
  if (!ran) return;
  TParamList none;
  // After the tool has run, the joint geometry is updated before the history is cleared and the
  // views are told.
  FScene->JointGeometryUpdatingTool->Run(none);
  FScene->UndoRedoManager->Clear();
  FScene->NotifyViews(sckBoth);
  RefreshViews(false);
}

void TfrmMain::DeleteNonSelected() {
  if (FState.EditContext != ecScene) return;
  // Deleting everything but the selection needs selected objects and a confirmation, and it works
  // only in the scene context.
  if (FScene->SelectedPrimitives.Count() == 0) {
    Box(TBoxKind::Warning, QStringLiteral("No objects selected."));
    return;
  }
  if (Box(TBoxKind::Question, QStringLiteral("Are you sure you want to delete everything but the selected objects?"),
          mbYes | mbNo) != mbYes)
    return;
  FParams.Clear();
  FParams.AddBoolean(false, "doSelection");
  RunTool(40, 2);
  RefreshViews(false);
}

void TfrmMain::DeleteSystemPolygons() {
  // Deleting system polygons asks for no confirmation and does not check the edit context; RunTool
  // still refuses it in the background context.
  FParams.Clear();
  FParams.AddInteger(1, "polygonRemoveMethod");
  RunTool(30, 0);
  RefreshViews(false);
}

void TfrmMain::SnapScene(bool wholeScene) {
  // Only snapping the whole scene asks for confirmation. Snapping the selection runs at once,
  // using the current grid size and edit mode.
  if (wholeScene && Box(TBoxKind::Question,
                        QStringLiteral("Vertex snap will be used for all objects. Are you sure you want to snap the "
                                       "entire scene to the current grid?"),
                        mbYes | mbNo) != mbYes)
    return;
  FParams.Clear();
  FParams.AddInteger(FSettings.GridSize, "snapValue");
  FParams.AddInteger(FState.EditMode, "editMode");
  FParams.AddBoolean(wholeScene, "doAllPrimitives");
  RunTool(38, 0);
  RefreshViews(false);
}

void TfrmMain::Clone() {
  // Cloning works in object and skeleton modes, and each needs a selection. Afterwards Move is
  // selected as the command. In skeleton mode this happens even when the tool threw.
  if (FState.EditMode == emObject) {
    if (FScene->SelectedPrimitives.Count() == 0) {
      Box(TBoxKind::Warning, QStringLiteral("Please select one or more objects to clone."));
      return;
    }
    TWaitCursor wait;
    FParams.Clear();
    FParams.AddObject(&ProgramCloneOptions(), "cloneOptions", false);
    RunTool(43, 1);
    SelectCommand(tcMove);
  } else if (FState.EditMode == emSkeleton) {
    if (FScene->SelectedSkeletons->Count() == 0) {
      Box(TBoxKind::Warning, QStringLiteral("Please select one or more skeletons to clone."));
      return;
    }
    TParamList params;
    try {
      FScene->ToolExecuter->ExecuteSkeletonTool(14, 1, params);
    } catch (const std::exception& e) {
      Box(TBoxKind::Error, QString::fromUtf8(e.what()));
    }
    SelectCommand(tcMove);
  }
}

void TfrmMain::Connect() {
  const int mode = FState.EditMode;
  // Connect works in polygon, edge and vertex modes, and each mode has its own tool code. Failures
  // show as warnings, and the views are told even when the tool did not run.
  if (mode != emPolygon && mode != emEdge && mode != emVertex) return;
  FParams.Clear();
  RunTool(mode == emPolygon ? 20 : mode == emEdge ? 13 : 6, 0, TBoxKind::Warning);
  FScene->NotifyViews(sckBoth);
}

void TfrmMain::Group(bool group) {
  // Grouping needs two or more selected objects. Ungrouping runs without any check.
  if (group && FScene->SelectedPrimitives.Count() < 2) {
    Box(TBoxKind::Warning, QStringLiteral("Please select two or more objects."));
    return;
  }
  FParams.Clear();
  FParams.AddBoolean(group, "doGroup");
  RunTool(39, 0);
}

void TfrmMain::Hide(bool hide) {
  // Hiding needs a selection. Unhiding runs without one.
  if (hide && FScene->SelectedPrimitives.Count() == 0) {
    Box(TBoxKind::Warning, QStringLiteral("Please select one or more objects."));
    return;
  }
  FParams.Clear();
  FParams.AddInteger(hide ? 1 : 0, "hideMethod");
  RunTool(48, 0);
}

void TfrmMain::SelectAll() {
  // Skeleton mode and any other mode not listed select nothing, but the status hint is still
  // refreshed.
  switch (FState.EditMode) {
    case emObject: FScene->PrimitiveSelector->SelectAll(); break;
    case emFace:
    case emPolygon: FScene->PolygonSelector->SelectByMaterial(nullptr); break;
    case emEdge: FScene->EdgeSelector->SelectAll(); break;
    case emVertex: FScene->VertexSelector->SelectAll(); break;
    default: break;
  }
  UpdateStatusHint();
}

void TfrmMain::SelectByMaterial() { FScene->PolygonSelector->SelectSameMaterial(); }

void TfrmMain::ReverseSelection() {
  switch (FState.EditMode) {
    case emObject: FScene->PrimitiveSelector->InvertSelection(); break;
    case emFace:
    case emPolygon: FScene->PolygonSelector->InvertSelection(); break;
    case emEdge: FScene->EdgeSelector->InvertSelection(); break;
    case emVertex: FScene->VertexSelector->InvertSelection(); break;
    default: break;
  }
  UpdateStatusHint();
}

void TfrmMain::GrowSelection(bool grow) {
  // Object and skeleton modes have no grow or shrink.
  switch (FState.EditMode) {
    case emFace:
    case emPolygon: grow ? FScene->PolygonSelector->Grow() : FScene->PolygonSelector->Shrink(); break;
    case emEdge: grow ? FScene->EdgeSelector->Grow() : FScene->EdgeSelector->Shrink(); break;
    case emVertex: grow ? FScene->VertexSelector->Grow() : FScene->VertexSelector->Shrink(); break;
    default: break;
  }
}

void TfrmMain::SelectEdgeLoops(bool loops) {
  // Both loops and rings start from the selected edges, so with no edges selected only the warning
  // is shown.
  if (!FScene->EdgeSelector->HasSelection()) {
    Box(TBoxKind::Warning, QStringLiteral("No edges selected."));
    return;
  }
  if (loops)
    FScene->EdgeSelector->SelectLoops();
  else
    FScene->EdgeSelector->SelectRings();
}

void TfrmMain::ExportPrefab() {
  // Exporting needs exactly one selected object.
  if (FScene->SelectedPrimitives.Count() != 1) {
    Box(TBoxKind::Warning, QStringLiteral("Please select one object to export."));
    return;
  }
  int filterIndex = 0;
  const QString chosen = AskFileName(true, QStringLiteral("Export to Brixa Prefab"),
                                     QStringLiteral("Brixa Prefab Files (*.bpf)"), &filterIndex, {},
                                     QString::fromStdString(FSettings.CurrentPrefabFilesDir));
  if (chosen.isEmpty()) return;
  std::filesystem::path path = ToPath(chosen);
  // .bpf is added only when the chosen name has no extension, so an extension the user typed is
  // kept.
  if (!path.has_extension()) path.replace_extension(".bpf");
  std::error_code error;
  if (std::filesystem::exists(path, error) &&
      Box(TBoxKind::Question, ToQString(path) + QStringLiteral(" exists, overwrite?"), mbYes | mbNo) != mbYes)
    return;
  // The directory is remembered before the export is written, so it is kept even if the export
  // fails.
  FSettings.CurrentPrefabFilesDir = path.parent_path().string();
  try {
    FScene->ExportPrefab(path, TextureDirectory());
  } catch (const std::exception& e) {
    Box(TBoxKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  // Only a visible panel rebuilds its creation tree.
  if (FCreateEdit && FCreateEdit->isVisible()) FCreateEdit->RebuildCreateTree();
}

TfrmViewPort* TfrmMain::ActiveView() const { return FLayout ? FLayout->ActiveView() : nullptr; }

void TfrmMain::ZoomViews(double amount) {
  // Every view zooms by the same amount; the callers pass a positive amount to zoom in and a
  // negative amount to zoom out.
  for (TfrmViewPort* view : FLayout->Views()) view->ZoomView(amount);
}

void TfrmMain::ZoomAll() {
  // Nothing happens for an empty scene. Otherwise the layout gets a copy of the scene's primitive
  // pointers.
  if (FScene->Primitives.Count() == 0 || !FLayout) return;
  FLayout->FocusAll(std::vector<TBasePrimitive*>(FScene->Primitives.begin(), FScene->Primitives.end()));
}

void TfrmMain::ToggleSidePanels() {
  // Both side docks together; the panels' own shown flags stay as they are.
  const bool show = FCreateEditDock->isHidden();
  if (!show || FSettings.Panels[spCreateEdit].Visible) FCreateEditDock->setVisible(show);
}

void TfrmMain::SetAxisRestriction(int axis) {
  // The state decides which restriction applies. The toolbar buttons then mirror it, X/Y/Z and U/V
  // as separate groups.
  FState.SetAxisRestriction(axis);
  UpdateAxisButtons();
}

void TfrmMain::SetUVAxisRestriction(int axis) {
  FState.SetUVAxisRestriction(axis);
  UpdateAxisButtons();
}

void TfrmMain::UpdateAxisButtons() {
  const std::pair<TMainCommand, bool> states[] = {
      {mcRestrictX, FState.AxisRestriction == arX},   {mcRestrictY, FState.AxisRestriction == arY},
      {mcRestrictZ, FState.AxisRestriction == arZ},   {mcRestrictU, FState.UVAxisRestriction == uvarU},
      {mcRestrictV, FState.UVAxisRestriction == uvarV}};
  for (auto [command, on] : states)
    if (QAction* a = BarAction(command)) a->setChecked(on);
}

void TfrmMain::UpdateViewButtons() {
  // The active view's kind is pressed.
  for (int kind = vkTop; kind <= vkUVEditor; ++kind)
    if (QAction* a = BarAction(static_cast<TMainCommand>(mcChangeViewTop + kind)))
      a->setChecked(ActiveView() && ActiveView()->ViewKind == kind);
}

void TfrmMain::SetGridSize(int size) {
  // The size is clamped to the same range as at start-up before the status bar shows it.
  FSettings.GridSize = std::clamp(size, MinGridSize, MaxGridSize);
  FStatusBar->SetGridSize(FSettings.GridSize);
}

bool TfrmMain::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  // Returns whether the key was used, and redraws the views when it was. Unused keys go back to Qt
  // or to the view that forwarded them.
  const bool ctrlOrAlt = modifiers & (Qt::ControlModifier | Qt::AltModifier);
  const bool keypad = modifiers & Qt::KeypadModifier;
  const int context = FState.EditContext;
  const int mode = FState.EditMode;
  bool handled = true;
  // With Ctrl, the keypad +/- keys zoom all views by ZoomSpeed. Without Ctrl, minus doubles the
  // grid size and plus halves it.
  if (keypad && (key == Qt::Key_Minus || key == Qt::Key_Plus)) {
    const int sign = key == Qt::Key_Plus ? 1 : -1;
    if (modifiers & Qt::ControlModifier)
      ZoomViews(sign * FSettings.ZoomSpeed);
    else
      SetGridSize(key == Qt::Key_Minus ? GridSizeDoubled(FSettings.GridSize) : GridSizeHalved(FSettings.GridSize));
  } else if (key == Qt::Key_Escape) {
    // Escape first clears the sub-object selection of the current mode. If that selection is
    // already empty, it deselects the objects. In skeleton mode it clears the joints of every
    // skeleton and regathers the selection.
    switch (mode) {
      case emSkeleton:
        for (TSkeleton* skeleton : *FScene->Skeletons) skeleton->SelectedJoints.Clear();
        FScene->RegatherSkeletonSelection();
        break;
      case emObject: FScene->PrimitiveSelector->DeselectAll(); break;
      case emEdge:
        if (FScene->GatherSelectedEdges().Count() > 0)
          FScene->EdgeSelector->ClearSelection();
        else
          FScene->PrimitiveSelector->DeselectAll();
        break;
      case emVertex:
        if (FScene->GatherSelectedVertices().Count() > 0)
          FScene->VertexSelector->ClearSelection();
        else
          FScene->PrimitiveSelector->DeselectAll();
        break;
      default:
        if (FScene->GatherSelectedPolygons().Count() > 0)
          FScene->PolygonSelector->ClearSelection();
        else
          FScene->PrimitiveSelector->DeselectAll();
        break;
    }
    // Escape returns to object mode in the scene context when the background was being edited, or
    // when no objects are left selected in a mode at or beyond emFace.
    if (context == ecBackground || (FScene->SelectedPrimitives.Count() == 0 && mode >= emFace))
      SetEditMode(ecScene, emObject, true);
    UpdateStatusHint();
  } else if (ctrlOrAlt || keypad) {
    handled = false;
  } else if (key >= Qt::Key_1 && key <= Qt::Key_6) {
    // The digit keys 1 to 6 count down from emVertex. For example, key 1 gives emVertex and key 3
    // gives emVertex - 2. The edit context is kept.
    SetEditMode(context, emVertex - (key - Qt::Key_1), true);
  } else {
    switch (key) {
      case Qt::Key_E:
        if ((mode == emPolygon || mode == emEdge) && context == ecScene) SelectCommand(tcExtrude);
        break;
      case Qt::Key_F:
        // F runs its tool in any mode and context. RunTool still refuses it while the background
        // is edited.
        FParams.Clear();
        FParams.AddInteger(0, "mapMethod");
        FParams.AddBoolean(true, "fitToFace");
        RunTool(53, 0);
        break;
      case Qt::Key_M: SelectCommand(tcMove); break;
      case Qt::Key_N: SelectCommand(tcNoise); break;
      case Qt::Key_R:
        if ((mode == emObject || mode == emFace || mode == emVertex) && (context == ecScene || context == ecUVEditor))
          SelectCommand(tcRotate);
        break;
      case Qt::Key_S:
        // S selects Scale always with Shift, and without Shift only when the WSAD control setting
        // is off.
        if ((modifiers & Qt::ShiftModifier) || !FSettings.Control.UseWSAD) SelectCommand(tcScale);
        break;
      case Qt::Key_U: SetUVAxisRestriction(uvarU); break;
      case Qt::Key_V: SetUVAxisRestriction(uvarV); break;
      case Qt::Key_X: SetAxisRestriction(arX); break;
      case Qt::Key_Y: SetAxisRestriction(arY); break;
      case Qt::Key_Z: SetAxisRestriction(arZ); break;
      case Qt::Key_Space:
        if (mode == emSkeleton || mode == emObject) Clone();
        break;
      default: handled = false; break;
    }
  }
  if (handled) RefreshViews(false);
  return handled;
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
  // Keys that HandleKey does not use go on to QMainWindow's default handling.
  if (HandleKey(event->key(), event->modifiers()))
    event->accept();
  else
    QMainWindow::keyPressEvent(event);
}

void TfrmMain::keyReleaseEvent(QKeyEvent* event) {
  FStatusBar->update();
  QMainWindow::keyReleaseEvent(event);
}

// ---------------------------------------------------------------------------
// Files

void TfrmMain::NewScene() {
  // The scene is cleared first. The cameras, the edit mode, the command, the draw mode and the
  // create type are then reset to their start values.
  FScene->Clear();
  UpdateTitle();
  FLayout->ResetAllCameras();
  SetEditMode(ecScene, emObject, true);
  SelectCommand(tcMove);
  SetDrawMode(FSettings.DefaultDrawMode);
  SetCreateType(1);
  RefreshViews(false);
}

int TfrmMain::AskToSave() {
  // An unmodified scene answers No without asking. A Yes whose save fails or is cancelled becomes
  // Cancel, so the caller stops too.
  if (!FScene->Modified) return mbNo;
  const int answer = Box(TBoxKind::Question, QStringLiteral("Do you want to save your scene?"), mbYes | mbNo | mbCancel);
  if (answer == mbYes && !SaveScene()) return mbCancel;
  return answer;
}

std::filesystem::path TfrmMain::TextureDirectory() const { return FSettings.TextureFilesDir; }

bool TfrmMain::LoadScene(const QString& path, bool merge) {
  // The title and the recent files name the file by its full path.
  std::error_code absoluteError;
  // If the path cannot be made absolute, the path as given is used for the title and the recent
  // files.
  std::filesystem::path file = std::filesystem::absolute(ToPath(path), absoluteError);
  if (absoluteError) file = ToPath(path);
  std::vector<std::string> warnings;
  try {
    const std::string ext = UpperExtension(file);
    // The extension and the file's existence are checked before the scene is touched.
    if (ext != ".BXS" && ext != ".BMF") throw EBrixaError("Wrong fileformat.");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) throw EBrixaError("File not found.");
    // List notifications stay detached until the guard goes out of scope, whether the read ends
    // normally or by exception.
    TNotificationGuard guard(*FScene);
    if (!merge) NewScene();
    // A .bmf file passes the first check but is refused here, after an open has already cleared
    // the scene.
    if (ext == ".BMF") throw EBrixaError("Map files (.bmf) cannot be read by this version.");
    TProgressWindow progress(this);
    TXMLSceneReader reader(&progress, TextureDirectory());
    if (merge)
      reader.Merge(file, *FScene);
    else
      reader.Open(file, *FScene);
    warnings = reader.Warnings;
  } catch (const std::exception& e) {
    // A failed open leaves a fresh scene with the default materials. A failed merge leaves the
    // scene as the reader left it, and only redraws.
    if (!merge) {
      NewScene();
      LoadDefaultMaterials();
      SelectFirstMaterial();
    }
    RefreshViews(false);
    Box(TBoxKind::Error, QStringLiteral("An error occured while loading \"%1\". %2").arg(path, QString::fromUtf8(e.what())));
    return false;
  }
  // Modification tracking starts only after the read, so the load itself does not mark the scene
  // as modified.
  FScene->WatchModifications();
  if (FScene->Materials->Count() == 0) LoadDefaultMaterials();
  SelectFirstMaterial();
  // A merge marks the scene modified and keeps its file name. An open takes the new name, marks
  // the scene unmodified and adds the file to the recent files.
  if (merge) {
    FScene->Modified = true;
  } else {
    FScene->FileName = file.string();
    FScene->Modified = false;
    FRecentFiles.Add(file.string());
  }
  UpdateRecentFileMenu();
  UpdateTitle();
  FScene->UpdateAllPoses();
  if (merge) FScene->NotifyViews(sckBoth);
  RefreshViews(false);
  // All reader warnings are shown together in one box after the scene is on screen.
  if (!warnings.empty()) {
    QStringList lines;
    for (const std::string& w : warnings) lines << QString::fromStdString(w);
    Box(TBoxKind::Warning, lines.join(QLatin1Char('\n')));
  }
  return true;
}

std::filesystem::path TfrmMain::BackupFileName(const std::filesystem::path& fileName) {
  // The extension is replaced by one with a tilde in front of it. For example, "level.bxs" gives
  // "level.~bxs", and a name with no extension gives "level.~".
  std::filesystem::path backup = fileName;
  const std::string ext = fileName.extension().string();
  backup.replace_extension(".~" + (ext.empty() ? std::string() : ext.substr(1)));
  return backup;
}

bool TfrmMain::WriteScene(const std::filesystem::path& path) {
  TWaitCursor wait;
  try {
    std::error_code error;
    // When enabled, the existing file is copied to its backup name before it is written. An older
    // backup is overwritten.
    if (FSettings.ToggleCopyToBak && std::filesystem::is_regular_file(path, error))
      std::filesystem::copy_file(path, BackupFileName(path), std::filesystem::copy_options::overwrite_existing);
    if (UpperExtension(path) != ".BXS") throw EBrixaError("Map files (.bmf) cannot be written by this version.");
    TXMLSceneWriter writer(TextureDirectory());
    writer.Save(*FScene, path);
  } catch (const std::exception& e) {
    Box(TBoxKind::Error, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

bool TfrmMain::SaveScene() {
  // A scene that still has the placeholder name has never been saved, so Save As asks for a file
  // name.
  if (FScene->FileName == NewSceneFileName) return SaveSceneAs();
  const bool written = WriteScene(FScene->FileName);
  // The modified flag is cleared only when the file was written.
  if (written) {
    FScene->Modified = false;
    UpdateTitle();
  }
  RefreshViews(false);
  return written;
}

bool TfrmMain::SaveSceneAs() {
  // The dialog starts on the filter that matches the current extension and suggests the current
  // name without its extension.
  int filterIndex = UpperExtension(FScene->FileName) == ".BMF" ? 1 : 0;
  const QString suggested = QString::fromStdString(std::filesystem::path(FScene->FileName).stem().string());
  QString chosen = AskFileName(true, QStringLiteral("Save Brixa Scene"), SaveFilter, &filterIndex, suggested);
  if (chosen.isEmpty()) return false;
  std::filesystem::path path = ToPath(chosen);
  // The extension always follows the chosen filter. For example, "level.txt" chosen with the XML
  // filter becomes "level.bxs".
  path.replace_extension(filterIndex == 1 ? ".bmf" : ".bxs");
  std::error_code error;
  if (std::filesystem::exists(path, error) &&
      Box(TBoxKind::Question, ToQString(path) + QStringLiteral(" exists, overwrite?"), mbYes | mbNo) != mbYes)
    return false;
  // The scene takes the new name, directory and recent-file entry only after the file has been
  // written.
  if (!WriteScene(path)) return false;
  FScene->FileName = path.string();
  FSettings.SceneFilesDir = path.parent_path().string();
  FScene->Modified = false;
  FRecentFiles.Add(path.string());
  UpdateRecentFileMenu();
  UpdateTitle();
  return true;
}

void TfrmMain::LoadDefaultMaterials() {
  const std::filesystem::path dir = TextureDirectory();
  std::error_code error;
  // If the default list file is missing, nothing is loaded and no message is shown.
  if (!std::filesystem::is_regular_file(dir / FSettings.DefaultMaterialList, error)) return;
  try {
    LoadDefaultMaterialList(dir, FSettings.DefaultMaterialList, *FScene->Materials);
  } catch (const std::exception& e) {
    // After a failed load, the manager is cleared so that no partly read list remains.
    FScene->Materials->Clear();
    Box(TBoxKind::Error, QString::fromUtf8(e.what()));
  }
}

void TfrmMain::SelectFirstMaterial() {
  TMaterialManager& materials = *FScene->Materials;
  // With no materials, the current material becomes null.
  materials.SetCurrentMaterial(materials.Count() > 0 ? materials.Items(0) : nullptr);
}

void TfrmMain::OpenWithDialog() {
  if (AskToSave() == mbCancel) return;
  int filterIndex = 0;
  const QString file = AskFileName(false, QStringLiteral("Open Brixa Scene"), OpenFilter, &filterIndex);
  // An empty or non-existent choice is ignored without a message.
  if (!file.isEmpty() && QFileInfo::exists(file)) LoadScene(file, false);
}

void TfrmMain::MergeWithDialog() {
  int filterIndex = 0;
  // A merge keeps the current scene, so it does not ask to save first.
  const QString file = AskFileName(false, QStringLiteral("Open Brixa Scene"), OpenFilter, &filterIndex);
  if (!file.isEmpty() && QFileInfo::exists(file)) LoadScene(file, true);
}

void TfrmMain::OpenRecent(int index) {
  // The index is checked before the save question, so an unused slot asks nothing.
  if (index < 0 || index >= static_cast<int>(FRecentFiles.Items().size())) return;
  if (AskToSave() == mbCancel) return;
  LoadScene(QString::fromStdString(FRecentFiles.Items()[static_cast<std::size_t>(index)]), false);
}

void TfrmMain::UpdateRecentFileMenu() {
  const TMainCommand entries[] = {mcRecent1, mcRecent2, mcRecent3, mcRecent4, mcRecent5};
  // Slots are numbered from &1 in the menu, and a slot with no file is hidden. The entries array
  // limits TRecentFiles::MaxCount to five.
  for (int i = 0; i < TRecentFiles::MaxCount; ++i) {
    QAction* action = Action(entries[i]);
    if (!action) continue;
    const bool used = i < static_cast<int>(FRecentFiles.Items().size());
    const QString path = used ? QString::fromStdString(FRecentFiles.Items()[static_cast<std::size_t>(i)]) : QString();
    action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
    action->setVisible(!path.isEmpty());
  }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag that carries URLs is accepted. Non-local URLs are skipped when they are dropped.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  // Each dropped local file is loaded in turn, and the save question is asked before each one. A
  // Cancel skips only that file.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    if (AskToSave() == mbCancel) continue;
    LoadScene(url.toLocalFile(), false);
  }
  event->acceptProposedAction();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A Cancel keeps the window open, and nothing is stored.
  if (AskToSave() == mbCancel) {
    event->ignore();
    return;
  }
  StoreWindowToSettings();
  try {
    // Settings are written back only if they were read at start-up without error. A failed write
    // is reported, but the window still closes.
    if (FStore) {
      FSettings.Write(FStore->Ini());
      FStore->Save();
    }
  } catch (const std::exception& e) {
    Box(TBoxKind::Error, QString::fromUtf8(e.what()));
  }
  event->accept();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // Closing the panel clears its shown flag and its check mark.
  if (watched == FCreateEditDock && event->type() == QEvent::Close) {
    FSettings.Panels[spCreateEdit].Visible = false;
    if (QAction* a = Action(mcToggleCreateEdit)) a->setChecked(false);
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Commands

void TfrmMain::ToggleSetting(bool& flag) {
  flag = !flag;
  // The status bar's switches show the new value, and the views redraw with it.
  FStatusBar->UpdateSwitches();
  RefreshViews(false);
}

void TfrmMain::SetDrawMode(int mode) {
  // The mode is clamped to 0..3, so for example 7 selects lightmapped. Only the perspective view's
  // render mode changes.
  mode = std::clamp(mode, 0, 3);
  FView->SetRenderMode(mode);
  const TMainCommand entries[] = {mcDrawWireframe, mcDrawSolid, mcDrawTextured, mcDrawLightmapped};
  if (QAction* a = Action(entries[mode])) a->setChecked(true);
  RefreshViews(false);
}

void TfrmMain::ToggleCreateEditPanel(bool visible) {
  FSettings.Panels[spCreateEdit].Visible = visible;
  FCreateEditDock->setVisible(visible);
  if (QAction* a = Action(mcToggleCreateEdit)) a->setChecked(visible);
}

void TfrmMain::ExecuteCommand(TMainCommand command) {
  // A command that is not built does nothing, even when it arrives by a shortcut.
  if (!IsCommandBuilt(command)) return;
  switch (command) {
    case mcNew:
      if (AskToSave() == mbCancel) return;
      NewScene();
      LoadDefaultMaterials();
      SelectFirstMaterial();
      break;
    case mcOpen: OpenWithDialog(); break;
    case mcMerge: MergeWithDialog(); break;
    case mcSave: SaveScene(); break;
    case mcSaveAs: SaveSceneAs(); break;
    case mcRecent1: case mcRecent2: case mcRecent3: case mcRecent4: case mcRecent5:
      // The recent-file commands are consecutive, so the offset from mcRecent1 is the list index.
      OpenRecent(command - mcRecent1);
      break;
    case mcExit: close(); break;
    case mcUndo: Undo(); break;
    case mcRedo: Redo(); break;
    case mcDeleteSelection: DeleteSelection(); break;
    case mcDeleteNonSelected: DeleteNonSelected(); break;
    case mcDeleteSystemPolygons: DeleteSystemPolygons(); break;
    case mcExportPrefab: ExportPrefab(); break;
    case mcClone: Clone(); break;
    case mcGroup: Group(true); break;
    case mcUngroup: Group(false); break;
    case mcSelectAll: SelectAll(); break;
    case mcSelectByMaterial: SelectByMaterial(); break;
    case mcDeselectAll: FScene->PrimitiveSelector->DeselectAll(); break;
    case mcReverseSelection: ReverseSelection(); break;
    case mcGrowSelection: GrowSelection(true); break;
    case mcShrinkSelection: GrowSelection(false); break;
    case mcEdgeLoop: SelectEdgeLoops(true); break;
    case mcEdgeRing: SelectEdgeLoops(false); break;
    case mcToggleSidePanels: ToggleSidePanels(); break;
    case mcHotkeys: {
      QStringList lines;
      for (const THotKey& key : HotKeyList())
        lines << QString::fromStdString(key.Key) + QStringLiteral("\t") + QString::fromStdString(key.Action);
      Box(TBoxKind::Information, lines.join(QLatin1Char('\n')));
      break;
    }
    case mcAbout:
      Box(TBoxKind::Information, QStringLiteral("Brixa %1\nA 3D level and model editor.").arg(QString::fromUtf8(BrixaVersion)));
      break;
    case mcHide: Hide(true); break;
    case mcUnhide: Hide(false); break;
    case mcZoomAll: ZoomAll(); break;
    case mcConnect: Connect(); break;
    case mcChangeViewTop: case mcChangeViewFront: case mcChangeViewSide: case mcChangeViewPerspective:
    case mcChangeViewUV:
      // The offset from mcChangeViewTop is the view kind, in the order given in the context's
      // comment.
      FContext.ChangeView(command - mcChangeViewTop);
      UpdateViewButtons();
      break;
    case mcLockViews:
      FState.ViewsLocked = !FState.ViewsLocked;
      if (QAction* a = Action(mcLockViews)) a->setChecked(FState.ViewsLocked);
      break;
    case mcDrawWireframe: case mcDrawSolid: case mcDrawTextured: case mcDrawLightmapped:
      SetDrawMode(command - mcDrawWireframe);
      break;
    case mcDrawAllWireframe: case mcDrawAllSolid: case mcDrawAllTextured: case mcDrawAllLightmapped:
      // The "all" draw commands set the same mode as the single ones.
      SetDrawMode(command - mcDrawAllWireframe);
      break;
    case mcDistanceShading:
      FState.DistanceShading = !FState.DistanceShading;
      if (QAction* a = Action(mcDistanceShading)) a->setChecked(FState.DistanceShading);
      break;
    case mcToggleCreateEdit: ToggleCreateEditPanel(!FSettings.Panels[spCreateEdit].Visible); break;
    case mcBarMisc: case mcBarZoom: case mcBarXYZUV: {
      // These names must match the toolbar names in the toolbar table. operator[] returns null for
      // a name that is not there, and the command then does nothing.
      const char* name = command == mcBarMisc ? "Misc functions" : command == mcBarZoom ? "Zoom functions" : "XYZ";
      QToolBar* bar = FToolBars[QString::fromUtf8(name)];
      if (!bar) break;
      bar->setVisible(bar->isHidden());
      if (QAction* a = Action(command)) a->setChecked(!bar->isHidden());
      break;
    }
    case mcStatusBar:
      FSettings.ToggleStatusBar = !FSettings.ToggleStatusBar;
      FStatusBar->setVisible(FSettings.ToggleStatusBar);
      if (QAction* a = Action(mcStatusBar)) a->setChecked(FSettings.ToggleStatusBar);
      break;
    case mcResetCameras: FLayout->ResetAllCameras(); break;
    case mcZoomIn: ZoomViews(FSettings.ZoomSpeed); break;
    case mcZoomOut: ZoomViews(-FSettings.ZoomSpeed); break;
    case mcRestrictX: SetAxisRestriction(arX); break;
    case mcRestrictY: SetAxisRestriction(arY); break;
    case mcRestrictZ: SetAxisRestriction(arZ); break;
    case mcRestrictU: SetUVAxisRestriction(uvarU); break;
    case mcRestrictV: SetUVAxisRestriction(uvarV); break;
    case mcToggleCulling: ToggleSetting(FSettings.Render.ToggleCulling); break;
    case mcToggleGrid: ToggleSetting(FSettings.Render.ToggleGrid); break;
    case mcToggleAABB: ToggleSetting(FSettings.Render.ToggleAABB); break;
    case mcToggleSnap: ToggleSetting(FSettings.ToggleSnap); break;
    case mcToggleSelection: ToggleSetting(FSettings.ToggleSelection); break;
    case mcToggleGrid3DView: ToggleSetting(FSettings.Render.ToggleGrid3DView); break;
    case mcToggleMouse: ToggleSetting(FSettings.ToggleMouse); break;
    case mcToggleLights: ToggleSetting(FSettings.Render.ToggleShowLights); break;
    case mcToggleGizmo: ToggleSetting(FSettings.Render.ToggleGizmo); break;
    case mcToggleFog: ToggleSetting(FSettings.ToggleShowFog); break;
    case mcToggleSkybox: ToggleSetting(FSettings.ToggleShowSkybox); break;
    case mcSnapScene: SnapScene(true); break;
    case mcSnapSelection: SnapScene(false); break;
    default: break;
  }
  // The views redraw after every command that gets this far. A New cancelled at the save question
  // returns before it.
  RefreshViews(false);
}

void TfrmMain::Undo() {
  // Undo is refused while a mouse drag or a polyline is in progress. The object selection is
  // cleared before the step, so no selection carries across it.
  if (FState.MouseButtonDown || FState.DrawingPolyline) return;
  FScene->PrimitiveSelector->DeselectAll();
  try {
    FScene->UndoRedoManager->Undo();
  } catch (const std::exception& e) {
    Box(TBoxKind::Error, QString::fromUtf8(e.what()));
  }
  FScene->NotifyViews(sckBoth);
}

void TfrmMain::Redo() {
  // Redo follows the same rules as Undo: it is refused during a drag or a polyline, and the object
  // selection is cleared first.
  if (FState.MouseButtonDown || FState.DrawingPolyline) return;
  FScene->PrimitiveSelector->DeselectAll();
  try {
    FScene->UndoRedoManager->Redo();
  } catch (const std::exception& e) {
    Box(TBoxKind::Error, QString::fromUtf8(e.what()));
  }
  FScene->NotifyViews(sckBoth);
}

void TfrmMain::UpdateUndoUI() {
  const TUndoRedoManagerEx& history = *FScene->UndoRedoManager;
  // The menu entries show the history's captions, and the toolbar buttons show them as tooltips.
  // The toolbar buttons use fixed hints when nothing can be undone or redone.
  const QString undo = QString::fromStdString(history.UndoCaption());
  const QString redo = QString::fromStdString(history.RedoCaption());
  if (QAction* a = Action(mcUndo)) {
    a->setText(undo);
    a->setEnabled(history.UndoCount() > 0);
  }
  if (QAction* a = Action(mcRedo)) {
    a->setText(redo);
    a->setEnabled(history.RedoCount() > 0);
  }
  if (QAction* a = BarAction(mcUndo)) {
    a->setToolTip(history.UndoCount() > 0 ? undo : QString::fromUtf8(CantUndoHint));
    a->setEnabled(history.UndoCount() > 0);
  }
  if (QAction* a = BarAction(mcRedo)) {
    a->setToolTip(history.RedoCount() > 0 ? redo : QStringLiteral("Can't redo"));
    a->setEnabled(history.RedoCount() > 0);
  }
}

void TfrmMain::UpdateTitle() {
  // The title shows the scene's file name as stored: the full path after a load or a save, and the
  // placeholder name for a new scene.
  setWindowTitle(QStringLiteral("Brixa %1 - %2")
                     .arg(QString::fromUtf8(BrixaVersion), QString::fromStdString(FScene->FileName)));
}

void TfrmMain::UpdateStatusHint() {
  if (!FStatusBar) return;
  // Selected objects or skeletons both count as a selection. Top, front and side views count as
  // orthographic.
  const bool selected = FScene->SelectedPrimitives.Count() > 0 || FScene->SelectedSkeletons->Count() > 0;
  const bool orthographic = ActiveView() && ActiveView()->ViewKind <= vkSide;
  FStatusBar->SetHint(QString::fromUtf8(StatusHint(selected, orthographic)));
}

void TfrmMain::UpdateMenuEnabling() {
  const int context = FState.EditContext;
  const int mode = FState.EditMode;
  // The entries whose commands exist follow the mode; the others stay disabled.
  auto enable = [this](TMainCommand command, bool on) {
    const bool built = IsCommandBuilt(command);
    if (QAction* a = Action(command)) a->setEnabled(built && on);
    if (QAction* a = BarAction(command)) a->setEnabled(built && on);
  };
  const bool objectLevel = (mode == emSkeleton || mode == emObject) && context == ecScene;
  for (TMainCommand c : {mcCut, mcCopy, mcPaste, mcClone}) enable(c, objectLevel);
  enable(mcReplaceMaterials, (mode == emFace || mode == emPolygon) && context == ecScene);
  enable(mcSelectByMaterial, (mode == emFace || mode == emPolygon) && context == ecScene);
  enable(mcGrowSelection, mode >= emPolygon && context == ecScene);
  enable(mcShrinkSelection, mode >= emPolygon && context == ecScene);
  enable(mcEdgeLoop, mode == emEdge && context == ecScene);
  enable(mcEdgeRing, mode == emEdge && context == ecScene);
  enable(mcLightmapSelection, context == ecScene);
  enable(mcSelectAll, context != ecBackground);
  enable(mcDeselectAll, context != ecBackground);
  // The Animation menu is found by the object name CreateMenus gave it, which is its caption.
  if (QMenu* animation = menuBar()->findChild<QMenu*>(QStringLiteral("&Animation")))
    animation->setEnabled(mode == emSkeleton);
}

void TfrmMain::RefreshViews(bool immediate) {
  if (!FLayout) return;
  // An immediate refresh repaints each view synchronously. Otherwise the layout schedules a
  // redraw.
  if (immediate) {
    for (TfrmViewPort* view : FLayout->Views()) view->repaint();
  } else {
    FLayout->RedrawAll();
  }
}

void TfrmMain::MaterialPicked(TMaterial* material) {
  const int mode = FState.EditMode;
  FParams.Clear();
  // In object mode the material goes to the selected objects as a whole. In face or polygon mode
  // it goes only to the selected polygons.
  if (mode == emObject && FScene->SelectedPrimitives.Count() > 0) {
    FParams.AddObject(material, "material", false);
    FParams.AddBoolean(false, "doSelectionOnly");
    RunTool(59, 0);
  } else if ((mode == emFace || mode == emPolygon) && FScene->GatherSelectedPolygons().Count() > 0) {
    FParams.AddObject(material, "material", false);
    FParams.AddBoolean(true, "doSelectionOnly");
    RunTool(59, 0);
  }
  // The picked material always becomes the current one, even when nothing was selected to receive
  // it.
  FScene->Materials->SetCurrentMaterial(material);
  RefreshViews(false);
}

}  // namespace brixa
