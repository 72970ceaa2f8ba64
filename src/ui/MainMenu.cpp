/*
 * Holds the editor's command tables (main menu, tool-bar buttons, shortcut-only keys, second key
 * bindings and the list of working commands) as constexpr arrays in an anonymous namespace, and
 * hands them out as spans. HotKeyList reads the menu table, then the shortcut-only table, then a
 * fixed list of letter and digit keys, and turns them into the lines of the hot-key list.
 * IsCommandBuilt searches the Built array. IsToolboxCommandBuilt asks the tool factory whether the
 * tool behind a toolbox command has a maker. A new command therefore goes into the tables here,
 * and into Built once its work exists.
 */
#include "ui/MainMenu.h"

#include <algorithm>
#include <array>

#include "editing/Selector.h"
#include "editing/ToolFactory.h"

namespace brixa {

namespace {

using C = TMenuCheck;

// Each menu entry names its top-level menu through one of these captions, where "&" marks the
// access letter.
constexpr const char* File = "&File";
constexpr const char* Edit = "&Edit";
constexpr const char* Sel = "&Selection";
constexpr const char* Plug = "&Plugins";
constexpr const char* Tools = "&Tools";
constexpr const char* Anim = "&Animation";
constexpr const char* View = "&View";
constexpr const char* Info = "&Info";

// clang-format off
constexpr TMenuEntry Menu[] = {
    {File, nullptr, "&New", "Ctrl+N", mcNew},
    {File, nullptr, "&Open", "Ctrl+O", mcOpen},
    {File, nullptr, "&Merge", "Ctrl+Shift+O", mcMerge},
    {File, nullptr, "&Save", "Ctrl+S", mcSave},
    {File, nullptr, "Save &as...", nullptr, mcSaveAs},
    {File, nullptr, nullptr, nullptr, mcNone},
    {File, nullptr, "&Export to Brixa Prefab", nullptr, mcExportPrefab},
    {File, nullptr, nullptr, nullptr, mcNone},
    // The recent-file entries get their captions ("&1 path") from the list.
    {File, nullptr, "&1", nullptr, mcRecent1},
    {File, nullptr, "&2", nullptr, mcRecent2},
    {File, nullptr, "&3", nullptr, mcRecent3},
    {File, nullptr, "&4", nullptr, mcRecent4},
    {File, nullptr, "&5", nullptr, mcRecent5},
    {File, nullptr, nullptr, nullptr, mcNone},
    {File, nullptr, "E&xit", nullptr, mcExit},

    {Edit, nullptr, "Nothing to undo", "Ctrl+Z", mcUndo},
    {Edit, nullptr, "Nothing to redo", "Ctrl+R", mcRedo},
    {Edit, nullptr, nullptr, nullptr, mcNone},
    {Edit, nullptr, "Cut", "Ctrl+X", mcCut},
    {Edit, nullptr, "Copy", "Ctrl+C", mcCopy},
    {Edit, nullptr, "Paste", "Ctrl+V", mcPaste},
    {Edit, nullptr, "Clone", "Space", mcClone},
    {Edit, nullptr, nullptr, nullptr, mcNone},
    {Edit, "Delete...", "Selection", "Del", mcDeleteSelection},
    {Edit, "Delete...", "Everything but selection", "Ctrl+Del", mcDeleteNonSelected},
    {Edit, "Delete...", "System polygons", "Shift+Del", mcDeleteSystemPolygons},
    {Edit, "Grouping...", "Group objects", "Ctrl+G", mcGroup},
    {Edit, "Grouping...", "Ungroup objects", "Ctrl+U", mcUngroup},
    {Edit, nullptr, "Hide/Freeze Tool", nullptr, mcHideFreezeTool},
    {Edit, nullptr, nullptr, nullptr, mcNone},
    {Edit, "Generate Lightmaps...", "Entire Scene", "Ctrl+Alt+L", mcLightmapScene},
    {Edit, "Generate Lightmaps...", "Selection", "Ctrl+L", mcLightmapSelection},
    {Edit, nullptr, "Remove Lightmaps", nullptr, mcRemoveLightmaps},

    {Sel, nullptr, "Select all", "Ctrl+A", mcSelectAll},
    {Sel, nullptr, "Select polygons by material", nullptr, mcSelectByMaterial},
    {Sel, nullptr, "Deselect all", "Ctrl+D", mcDeselectAll},
    {Sel, nullptr, "Reverse selection", nullptr, mcReverseSelection},
    {Sel, nullptr, nullptr, nullptr, mcNone},
    {Sel, nullptr, "Grow selection", "Alt+G", mcGrowSelection},
    {Sel, nullptr, "Shrink selection", "Alt+H", mcShrinkSelection},
    {Sel, nullptr, nullptr, nullptr, mcNone},
    {Sel, nullptr, "Select edge loop", "Alt+L", mcEdgeLoop},
    {Sel, nullptr, "Select edge ring", "Alt+R", mcEdgeRing},

    {Plug, nullptr, "Plugin &Information", nullptr, mcPluginInformation},
    {Plug, nullptr, nullptr, nullptr, mcNone},
    {Plug, nullptr, "&Download more...", nullptr, mcDownloadPlugins},

    {Tools, nullptr, "&Scripting IDE", nullptr, mcScriptingIDE},

    {Anim, nullptr, "Set keyframe", "Alt+K", mcSetKeyframe},
    {Anim, nullptr, "Copy keyframe", nullptr, mcCopyKeyframe},
    {Anim, "Paste keyframe...", "Before", nullptr, mcPasteKeyframeBefore},
    {Anim, "Paste keyframe...", "After", nullptr, mcPasteKeyframeAfter},
    {Anim, nullptr, "Reset keyframe", "Alt+F", mcResetKeyframe},
    {Anim, nullptr, nullptr, nullptr, mcNone},
    {Anim, nullptr, "Insert frame(s)", "Alt+I", mcInsertFrames},
    {Anim, nullptr, "Delete frame(s)", "Alt+D", mcDeleteFrames},

    {View, "Add View...", "Perspective", nullptr, mcAddViewPerspective},
    {View, "Add View...", "Top", nullptr, mcAddViewTop},
    {View, "Add View...", "Front", nullptr, mcAddViewFront},
    {View, "Add View...", "Side", nullptr, mcAddViewSide},
    {View, "Add View...", "UV Editor", nullptr, mcAddViewUV},
    {View, "Change View into...", "Perspective View", "Shift+P", mcChangeViewPerspective},
    {View, "Change View into...", "Top View", "Shift+T", mcChangeViewTop},
    {View, "Change View into...", "Front View", "Shift+F", mcChangeViewFront},
    {View, "Change View into...", "Side View", "Shift+S", mcChangeViewSide},
    {View, "Change View into...", "UV Editor", "Shift+U", mcChangeViewUV},
    {View, nullptr, "Remove View", nullptr, mcRemoveView},
    {View, nullptr, "Lock Views", nullptr, mcLockViews, C::Check},
    {View, nullptr, nullptr, nullptr, mcNone},
    {View, nullptr, "Tile", nullptr, mcTile},
    {View, nullptr, "Cascade", nullptr, mcCascade},
    {View, nullptr, nullptr, nullptr, mcNone},
    {View, nullptr, "Wireframe", "F1", mcDrawWireframe, C::Radio},
    {View, nullptr, "Solid", "F2", mcDrawSolid, C::Radio},
    {View, nullptr, "Textured", "F3", mcDrawTextured, C::Radio},
    {View, nullptr, "LightMapped", "F4", mcDrawLightmapped, C::Radio},
    {View, nullptr, nullptr, nullptr, mcNone},
    {View, nullptr, "Orthographic Distance-Shading", nullptr, mcDistanceShading, C::Check},
    {View, nullptr, nullptr, nullptr, mcNone},
    {View, nullptr, "Create/Edit Window", "Ctrl+Alt+C", mcToggleCreateEdit, C::Check},
    {View, nullptr, "Scene Inspector", "Ctrl+Alt+S", mcToggleSceneInspector, C::Check},
    {View, nullptr, "Material Picker", "Ctrl+Alt+M", mcToggleMaterialPicker, C::Check},
    {View, nullptr, "Object Inspector", "Ctrl+Alt+O", mcToggleObjectInspector, C::Check},
    {View, nullptr, "Skeleton Animation Editor", "Ctrl+Alt+A", mcToggleAnimation, C::Check},
    {View, nullptr, "Raytracing Queue", "Ctrl+Alt+R", mcToggleRaytracing, C::Check},
    {View, nullptr, nullptr, nullptr, mcNone},
    {View, "Bars...", "Misc", nullptr, mcBarMisc, C::Check},
    {View, "Bars...", "Zoom", nullptr, mcBarZoom, C::Check},
    {View, "Bars...", "XYZUV", nullptr, mcBarXYZUV, C::Check},
    {View, "Bars...", "Statusbar", nullptr, mcStatusBar, C::Check},
    {View, nullptr, "O&ptions", "Alt+O", mcOptions},

    {Info, nullptr, "&Help", nullptr, mcHelp},
    {Info, nullptr, "Hot&keys", nullptr, mcHotkeys},
    {Info, nullptr, "H&ints", nullptr, mcHints},
    {Info, nullptr, nullptr, nullptr, mcNone},
    {Info, nullptr, "Visit &Forums", nullptr, mcForums},
    {Info, nullptr, "Visit &Wiki", nullptr, mcWiki},
    {Info, nullptr, nullptr, nullptr, mcNone},
    {Info, nullptr, "&About", nullptr, mcAbout},
};

// Tool-bar buttons in bar order: bar name, button text, hint, command and whether the button is
// checkable. The Undo button's hint starts as CantUndoHint. The XYZ and Views buttons are
// checkable, and the Views buttons run the same commands as the "Change View into..." menu
// entries.
constexpr TToolBarEntry Bars[] = {
    {"Misc functions", "Save", "Save", mcSave},
    {"Misc functions", "Save as", "Save as...", mcSaveAs},
    {"Misc functions", "New", "New", mcNew},
    {"Misc functions", "Open", "Open", mcOpen},
    {"Misc functions", "Undo", CantUndoHint, mcUndo},
    {"Misc functions", "Redo", "Can't redo", mcRedo},
    {"Misc functions", "Cut", "Cut", mcCut},
    {"Misc functions", "Copy", "Copy", mcCopy},
    {"Misc functions", "Paste", "Paste", mcPaste},
    {"Misc functions", "Options", "Options", mcOptions},
    {"Misc functions", "Materials", "Material Editor", mcMaterialEditor},
    {"Misc functions", "Replace", "Material Replace", mcReplaceMaterials},
    {"Misc functions", "Panels", "Toggle function windows", mcToggleSidePanels},
    {"Misc functions", "Hide", "Hide selection", mcHide},
    {"Misc functions", "Unhide", "Show hidden objects", mcUnhide},
    {"Zoom functions", "Zoom All", "Zoom All", mcZoomAll},
    {"Zoom functions", "Zoom Out", "Zoom Out", mcZoomOut},
    {"Zoom functions", "Zoom In", "Zoom In", mcZoomIn},
    {"Zoom functions", "Reset", "Reset Cameras", mcResetCameras},
    {"XYZ", "X", "Restrict to X", mcRestrictX, true},
    {"XYZ", "Y", "Restrict to Y", mcRestrictY, true},
    {"XYZ", "Z", "Restrict to Z", mcRestrictZ, true},
    {"XYZ", "U", "Restrict to U", mcRestrictU, true},
    {"XYZ", "V", "Restrict to V", mcRestrictV, true},
    {"Views", "P", "Perspective View (SHIFT+P)", mcChangeViewPerspective, true},
    {"Views", "T", "Top View (SHIFT+T)", mcChangeViewTop, true},
    {"Views", "F", "Front View (SHIFT+F)", mcChangeViewFront, true},
    {"Views", "S", "Side View (SHIFT+S)", mcChangeViewSide, true},
    {"Views", "UV", "UV Editor (SHIFT+U)", mcChangeViewUV, true},
};

// Keys with no menu entry. HotKeyList copies each Caption unchanged into the hot-key list. mcHide
// and mcUnhide also appear as tool-bar buttons, so these keys give a second way to run those
// commands.
constexpr TShortcutEntry Shortcuts[] = {
    {"F5", mcToggleCulling, "Back-face culling on/off"},
    {"F6", mcToggleGrid, "Grid on/off"},
    {"F7", mcToggleAABB, "Bounding boxes on/off"},
    {"F8", mcToggleSnap, "Snapping on/off"},
    {"Shift+F5", mcToggleSelection, "Keep selections between modes on/off"},
    {"Shift+F6", mcToggleGrid3DView, "Grid in the perspective view on/off"},
    {"Shift+F7", mcToggleMouse, "Inverted mouse zoom on/off"},
    {"Shift+F8", mcToggleLights, "Show lights on/off"},
    {"Shift+F9", mcToggleGizmo, "Gizmo on/off"},
    {"Ctrl+F2", mcToggleFog, "Fog on/off"},
    {"Ctrl+F3", mcToggleSkybox, "Sky box on/off"},
    {"Ctrl+H", mcHide, "Hide selection"},
    {"Ctrl+Alt+H", mcUnhide, "Show hidden objects"},
    {"Shift+F1", mcDrawAllWireframe, "All perspective views: wireframe"},
    {"Shift+F2", mcDrawAllSolid, "All perspective views: solid"},
    {"Shift+F3", mcDrawAllTextured, "All perspective views: textured"},
    {"Shift+F4", mcDrawAllLightmapped, "All perspective views: lightmapped"},
    {"F10", mcSnapScene, "Snap the scene to the grid"},
    {"F11", mcSnapSelection, "Snap the selection to the grid"},
    {"C", mcConnect, "Connect"},
};

// The commands that work in this build.
constexpr TMainCommand Built[] = {
    mcNew, mcOpen, mcMerge, mcSave, mcSaveAs,
    mcRecent1, mcRecent2, mcRecent3, mcRecent4, mcRecent5, mcExit,
    mcExportPrefab,
    mcUndo, mcRedo, mcClone, mcDeleteSelection, mcDeleteNonSelected, mcDeleteSystemPolygons,
    mcGroup, mcUngroup,
    mcSelectAll, mcSelectByMaterial, mcDeselectAll, mcReverseSelection, mcGrowSelection, mcShrinkSelection,
    mcEdgeLoop, mcEdgeRing,
    mcLockViews,
    mcDrawWireframe, mcDrawSolid, mcDrawTextured, mcDrawLightmapped, mcDistanceShading,
    mcToggleCreateEdit, mcBarMisc, mcBarZoom, mcBarXYZUV, mcStatusBar,
    mcHotkeys, mcAbout,
    mcToggleSidePanels, mcHide, mcUnhide,
    mcZoomAll, mcResetCameras, mcZoomIn, mcZoomOut,
    mcRestrictX, mcRestrictY, mcRestrictZ, mcRestrictU, mcRestrictV,
    mcToggleCulling, mcToggleGrid, mcToggleAABB, mcToggleSnap, mcToggleSelection, mcToggleGrid3DView,
    mcToggleMouse, mcToggleLights, mcToggleGizmo, mcToggleFog, mcToggleSkybox,
    mcDrawAllWireframe, mcDrawAllSolid, mcDrawAllTextured, mcDrawAllLightmapped,
    mcSnapScene, mcSnapSelection, mcConnect,
};

// Second bindings for keys that common Linux desktops take for themselves
// (Ctrl+Alt+L locks the screen); the first binding stays.
constexpr TShortcutEntry Alternatives[] = {
    {"Ctrl+Shift+L", mcLightmapScene},
};
// clang-format on

}  // namespace

// Each span covers a constexpr array with static storage, so it stays valid for the whole run of
// the program.
std::span<const TMenuEntry> MainMenuEntries() { return Menu; }
std::span<const TToolBarEntry> ToolBarEntries() { return Bars; }
std::span<const TShortcutEntry> ShortcutOnlyEntries() { return Shortcuts; }
std::span<const TShortcutEntry> AlternativeShortcuts() { return Alternatives; }

// Builds the list fresh on every call. Menu keys come first, then the shortcut-only keys, then the
// single-key bindings of the main window.
std::vector<THotKey> HotKeyList() {
  std::vector<THotKey> list;
  // Drops every "&" access marker, so "&Open" becomes "Open" and "Hot&keys" becomes "Hotkeys".
  auto caption = [](const char* text) {
    std::string plain;
    for (const char* c = text; *c; ++c)
      if (*c != '&') plain += *c;
    return plain;
  };
  for (const TMenuEntry& entry : Menu) {
    // Separators (no caption) and entries without a key are left out, so "Save &as..." and "E&xit"
    // get no line.
    if (!entry.Caption || !entry.Shortcut) continue;
    std::string key = entry.Shortcut;
    // Appends every second binding of the same command in table order. For mcLightmapScene the key
    // becomes "Ctrl+Alt+L, Ctrl+Shift+L".
    for (const TShortcutEntry& extra : Alternatives)
      if (extra.Command == entry.Command) key += std::string(", ") + extra.Shortcut;
    // The Undo and Redo menu captions hold state text ("Nothing to undo"), so the list names these
    // two commands plainly instead.
    const char* name = entry.Command == mcUndo ? "Undo" : entry.Command == mcRedo ? "Redo" : entry.Caption;
    // Entries in a submenu get the submenu caption in front. For example, "Delete..." with
    // "Selection" gives "Delete... Selection", and an entry outside a submenu gives its bare
    // caption.
    list.push_back({key, (entry.Submenu ? caption(entry.Submenu) + " " : std::string()) + caption(name)});
  }
  // These captions are used as written, without stripping "&".
  for (const TShortcutEntry& entry : Shortcuts) list.push_back({entry.Shortcut, entry.Caption});
  // Only text for the hot-key list: nothing here binds these keys.
  static constexpr std::pair<const char*, const char*> Keys[] = {
      {"1 2 3 4 5 6", "Vertex, edge, polygon, face, object, skeleton mode"},
      {"M", "Move"}, {"S", "Scale"}, {"R", "Rotate"}, {"E", "Extrude"}, {"N", "Noise"},
      {"F", "Map the selected faces"}, {"X Y Z", "Restrict to an axis (again: no restriction)"},
      {"U V", "Restrict to a texture axis"}, {"Escape", "Clear the selection, then back to object mode"},
      {"Keypad + -", "Halve or double the grid size"}, {"Ctrl+Keypad + -", "Zoom every view in or out"},
  };
  for (auto [key, action] : Keys) list.push_back({key, action});
  return list;
}

// Maps the command and edit mode to a tool code. A command that maps to kNoTool starts no tool and
// counts as built. In skeleton mode the code is looked up among the skeleton tools, and in every
// other mode among the primitive tools. The command counts as built only when the lookup finds an
// entry whose Make is set.
bool IsToolboxCommandBuilt(int command, int editMode) {
  const int code = TToolFactory::CommandToolCode(command, editMode);
  if (code == kNoTool) return true;
  if (editMode == emSkeleton) {
    const TSkeletonToolEntry* tool = TToolFactory::FindSkeletonTool(code);
    return tool && tool->Make;
  }
  const TPrimitiveToolEntry* tool = TToolFactory::FindPrimitiveTool(code);
  return tool && tool->Make;
}

// Linear search of Built. Commands missing from it, such as mcCut or mcOptions, return false and
// stay disabled.
bool IsCommandBuilt(TMainCommand command) { return std::find(std::begin(Built), std::end(Built), command) != std::end(Built); }

}  // namespace brixa
