#pragma once
// The rules behind the Create/Edit window, kept free of any window code so
// that they can be tested headless and shared by other front ends:
//  - the toolbox buttons (caption, hint, and the edit contexts and modes in
//    which each is enabled),
//  - the items of the creation tree and the property panel of each creation
//    type,
//  - the number fields of the creation property panels: label, spinner range,
//    accepted keys, hint, and how a typed text changes the creation settings,
//  - the core steps of choosing a creation type.

#include <span>
#include <string>
#include <string_view>

#include "editing/CreationSettings.h"

namespace brixa {

class TScene;
struct TEditorState;

// --- Toolbox ---------------------------------------------------------------

struct TToolboxButton {
  int Command;  // the toolbox command index it selects
  const char* Caption;
  const char* Hint;
  int Contexts;  // bit c set: enabled in edit context c
  int Modes;     // bit m set: enabled in edit mode m
};

// The toolbox buttons in layout order (commands 0-29, then 34 "Noise").
std::span<const TToolboxButton> ToolboxButtons();
// The button of a command, nullptr for commands without one (30-33).
const TToolboxButton* FindToolboxButton(int command);
// Whether the button of the command is enabled in the context and mode.
bool IsToolboxButtonEnabled(int command, int context, int mode);

// --- Creation tree -----------------------------------------------------------

// The property panel shown for a creation type.
enum class TCreatePanelKind {
  None,
  Grid,
  Rectangle,
  Cube,
  Ellipse,
  Pyramid,
  Cylinder,
  Polyline,
  Sphere,
  Torus,
  Animation,
  Prefab,
};

// A fixed item of the creation tree. Type -1: the item chooses nothing (Path).
struct TCreationTreeItem {
  const char* Group;
  const char* Caption;
  int Type;
};

inline constexpr int CreateTypeNone = -1;
inline constexpr const char* PathDisabledMessage = "This functionality is temporarily disabled!";

// The fixed groups ("Primitives", "Skeletons", "Lights") with their items in
// order; the "Prefabs" group is filled from the prefab directory.
std::span<const TCreationTreeItem> CreationTreeItems();
inline constexpr const char* PrefabGroupCaption = "Prefabs";

// The panel of a creation type (None for types without a panel of their own).
TCreatePanelKind CreatePanelForType(int type);

// The edit mode a creation type switches to: skeleton mode for joints (20)
// and animations (21), object mode otherwise.
int EditModeForCreateType(int type);

// The core steps of choosing a creation type: the object selection is
// emptied, the skeleton selection too unless the type is a joint or an
// animation, CreateType (in the editing state and in the creation settings)
// becomes the type, the editor switches to scene editing in the type's mode
// (keepSelection: the "toggleSelection" setting), and a joint makes joint
// creation (command 30) the active command.
void ApplyCreateType(TScene& scene, TEditorState& state, int type, bool keepSelection);

// --- Number fields of the creation panels -------------------------------------

enum class TCreationField {
  GridSubX,
  GridSubY,
  Width,
  Height,
  Depth,
  DivX,
  DivY,
  DivZ,
  CylinderSides,
  CylinderSegments,
  EllipseSides,
  SphereSegments,
  TorusSegments,
  TorusPolygons,
  TorusOuter,
  TorusInner,
};

// A number field as a panel shows it.
struct TCreationFieldRule {
  TCreationField Field;
  const char* Label;
  bool HasSpinner;
  int SpinMin, SpinMax;
  // Printable characters the field accepts; empty accepts any. Backspace and
  // the other editing keys are always accepted.
  const char* Keys;
  const char* Hint;
};

inline constexpr const char* DigitKeys = "0123456789";
inline constexpr const char* DecimalKeys = "0123456789.";
inline constexpr const char* NonZeroDigitKeys = "123456789";
inline constexpr const char* AnyKeys = "";

// Whether a typed character passes the field's key filter.
bool CreationFieldAcceptsKey(const TCreationFieldRule& rule, char ch);

// The setting a field edits.
int CreationFieldValue(const TCreationSettings& settings, TCreationField field);

// What a field edit did.
struct TCreationFieldEdit {
  // The setting was written (possibly with the value it already had).
  bool Taken = false;
  // The field must show its setting again at once (a raised value).
  bool Rewrite = false;
  // The other torus radius changed; its field must show its setting.
  bool PartnerChanged = false;
};

// Applies the text of a field to the settings, computing from the settings as
// they were before the edit. Blank texts are ignored (the sphere's segments:
// an empty text gives 3); a text that is not a whole number raises
// EBrixaError "'<text>' is not a valid integer value" and changes nothing.
//  - grid subdivisions, box sizes, cube subdivisions, cylinder segments: a
//    value <= 0 becomes 1 and the field shows "1";
//  - cylinder sides: only a value above 2 is taken;
//  - ellipse sides, sphere segments, torus segments and polygons per segment:
//    a value below the shape's minimum (3, 3, 4, 2) is raised to it; the
//    field keeps the typed text until it is left (so "12" can be typed);
//  - torus outer radius: above 1 it is taken and an inner radius not smaller
//    becomes outer - 1; 1 or less sets outer 2 (shown) and inner 1;
//  - torus inner radius: <= 0 becomes 1 (shown); a value not smaller than the
//    outer radius makes the outer radius inner + 1.
TCreationFieldEdit ApplyCreationField(TCreationSettings& settings, TCreationField field, std::string_view text);

// The smallest value a field's setting takes (1 for the box fields).
int CreationFieldMinimum(TCreationField field);

// Raises the torus settings to their minimums (segments 4, polygons per
// segment 2, outer radius 2, an inner radius <= 0 to 1), as the torus panel
// does when it is created; the sphere panel likewise raises the segments to 3.
void RaiseTorusSettings(TCreationSettings& settings);
void RaiseSphereSettings(TCreationSettings& settings);

// The number fields of each panel, in layout order.
std::span<const TCreationFieldRule> GridFields();
std::span<const TCreationFieldRule> CubeSizeFields();
std::span<const TCreationFieldRule> CubeDivisionFields();
std::span<const TCreationFieldRule> PyramidFields();
std::span<const TCreationFieldRule> CylinderFields();
std::span<const TCreationFieldRule> EllipseFields();
std::span<const TCreationFieldRule> SphereFields();
std::span<const TCreationFieldRule> TorusFields();

// The title of each panel (" Create Cube properties", ...).
const char* CreatePanelTitle(TCreatePanelKind kind);

}  // namespace brixa
