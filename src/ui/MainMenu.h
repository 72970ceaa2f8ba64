#pragma once
// The main window's commands as data: the main menu, the tool bars and the
// shortcut-only keys. The window builds its menus, tool bars and shortcuts
// from these tables and dispatches every entry through one command number;
// a command whose work is not built yet is listed but shown disabled
// (IsCommandBuilt), so adding a command means implementing its case and
// listing it there.
//
// No Qt here: captions are UTF-8 text with "&" access letters, shortcuts are
// key names in Qt's portable text form ("Ctrl+Shift+O").

#include <span>
#include <string>
#include <vector>

namespace brixa {

enum TMainCommand : int {
  mcNone = 0,
  // File
  mcNew, mcOpen, mcMerge, mcSave, mcSaveAs, mcExportPrefab,
  mcRecent1, mcRecent2, mcRecent3, mcRecent4, mcRecent5,
  mcExit,
  // Edit
  mcUndo, mcRedo, mcCut, mcCopy, mcPaste, mcClone,
  mcDeleteSelection, mcDeleteNonSelected, mcDeleteSystemPolygons,
  mcGroup, mcUngroup, mcHideFreezeTool, mcLightmapScene, mcLightmapSelection, mcRemoveLightmaps,
  // Selection
  mcSelectAll, mcSelectByMaterial, mcDeselectAll, mcReverseSelection, mcGrowSelection, mcShrinkSelection,
  mcEdgeLoop, mcEdgeRing,
  // Plugins, Tools
  mcPluginInformation, mcDownloadPlugins, mcScriptingIDE,
  // Animation
  mcSetKeyframe, mcCopyKeyframe, mcPasteKeyframeBefore, mcPasteKeyframeAfter, mcResetKeyframe,
  mcInsertFrames, mcDeleteFrames,
  // View (the view-kind commands follow the kind numbers: top, front, side, perspective, UV editor)
  mcAddViewTop, mcAddViewFront, mcAddViewSide, mcAddViewPerspective, mcAddViewUV,
  mcChangeViewTop, mcChangeViewFront, mcChangeViewSide, mcChangeViewPerspective, mcChangeViewUV,
  mcRemoveView, mcLockViews, mcTile, mcCascade,
  mcDrawWireframe, mcDrawSolid, mcDrawTextured, mcDrawLightmapped,
  mcDistanceShading,
  // Panels in the order of TSettingsPanel
  mcToggleCreateEdit, mcToggleSceneInspector, mcToggleMaterialPicker, mcToggleAnimation,
  mcToggleObjectInspector, mcToggleRaytracing,
  mcBarMisc, mcBarZoom, mcBarXYZUV, mcStatusBar, mcOptions,
  // Info
  mcHelp, mcHotkeys, mcHints, mcForums, mcWiki, mcAbout,
  // Tool-bar only
  mcMaterialEditor, mcReplaceMaterials, mcToggleSidePanels, mcHide, mcUnhide,
  mcZoomAll, mcZoomOut, mcZoomIn, mcResetCameras,
  mcRestrictX, mcRestrictY, mcRestrictZ, mcRestrictU, mcRestrictV,
  // Shortcut only
  mcToggleCulling, mcToggleGrid, mcToggleAABB, mcToggleSnap, mcToggleSelection, mcToggleGrid3DView,
  mcToggleMouse, mcToggleLights, mcToggleGizmo, mcToggleFog, mcToggleSkybox,
  mcDrawAllWireframe, mcDrawAllSolid, mcDrawAllTextured, mcDrawAllLightmapped,
  mcSnapScene, mcSnapSelection, mcConnect,
  mcCommandCount
};

// How a menu entry shows its state.
enum class TMenuCheck { None, Check, Radio };

struct TMenuEntry {
  const char* Menu;     // top-level caption ("&File")
  const char* Submenu;  // caption of the submenu holding the entry, or nullptr
  const char* Caption;  // nullptr for a separator
  const char* Shortcut; // nullptr when none
  TMainCommand Command;
  TMenuCheck Check = TMenuCheck::None;
};

struct TToolBarEntry {
  const char* ToolBar;  // "Misc functions", "Zoom functions", "XYZ", "Views"
  const char* Text;     // button text
  const char* Hint;
  TMainCommand Command;
  bool Checkable = false;
};

struct TShortcutEntry {
  const char* Shortcut;
  TMainCommand Command;
  const char* Caption = nullptr;  // what the key does, for the hot-key list
};

// One line of the hot-key list: a key and what it does.
struct THotKey {
  std::string Key;
  std::string Action;
};

// Every main-menu entry in menu order (separators have no caption).
std::span<const TMenuEntry> MainMenuEntries();
// Every tool-bar button, tool bar by tool bar.
std::span<const TToolBarEntry> ToolBarEntries();
// Keys that run a command without a menu entry.
std::span<const TShortcutEntry> ShortcutOnlyEntries();

// Further keys for menu commands whose own key the desktop may swallow; the
// menu entry keeps its key and gets these as well.
std::span<const TShortcutEntry> AlternativeShortcuts();

// Every key of the editor: the menu entries' keys (with their second keys),
// the shortcut-only keys and the letter and digit keys of the main window,
// in that order.
std::vector<THotKey> HotKeyList();

// Whether the command's work exists in this build; the others stay disabled.
bool IsCommandBuilt(TMainCommand command);

// Whether a toolbox command has its tool in this build for the edit mode
// (skeleton mode uses the skeleton tools). Commands that run no tool of the
// command matrix (the eye drop) count as built; the toolbox table still
// decides where a button is enabled at all.
bool IsToolboxCommandBuilt(int command, int editMode);

// The undo caption the undo button starts with.
inline constexpr const char* CantUndoHint = "Can't undo";

}  // namespace brixa
