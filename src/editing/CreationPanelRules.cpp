/*
 * Holds the fixed tables and arithmetic behind the creation window: toolbox buttons with context
 * and mode bit masks, creation tree items, and the number-field rules of each panel. The lookup
 * functions search these constexpr arrays or return spans over them, so callers never own or free
 * the results. ApplyCreationField parses a typed text as a whole number and reaches the matching
 * settings member through Setting. It then applies per-field raising rules and keeps the torus
 * inner radius below the outer one. ApplyCreateType clears selections, sets the creation type and
 * edit mode, and chooses joint creation, in that order.
 */
#include "editing/CreationPanelRules.h"

#include <array>
#include <charconv>
#include <cstring>

#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "editing/ToolFactory.h"
#include "geometry/Errors.h"
#include "geometry/Scene.h"
#include "skeleton/Skeleton.h"

namespace brixa {

namespace {

// Builds a mask with bit c set for each listed value. For example, {0, 1, 2} gives 0b111 = 7 and
// {3, 4} gives 0b11000 = 24.
constexpr int Ctx(std::initializer_list<int> contexts) {
  int bits = 0;
  for (int c : contexts) bits |= 1 << c;
  return bits;
}
// Bits 0-5 set: all six edit modes.
constexpr int AllModes = 0x3F;
// Bits 1-5 set: every edit mode except skeleton (0).
constexpr int ModesFrom1 = 0x3E;

// Buttons in layout order. FindToolboxButton searches by the first number, not by position, so
// 30-33 have no entry and 34 follows 29. The last two numbers are the context mask and the mode
// mask.
constexpr std::array<TToolboxButton, 31> Toolbox = {{
    {0, "Move", "Move items", Ctx({0, 1, 2}), AllModes},
    {1, "Scale", "Scale items", Ctx({0, 1, 2}), ModesFrom1},
    {2, "Rotate", "Rotate items", Ctx({1, 2}), Ctx({0, 1, 2, 5})},
    {3, "Triangulate", "Triangulates polygons", Ctx({1}), Ctx({1, 3})},
    {4, "Extrude", "Extrudes polygons", Ctx({1}), Ctx({3, 4})},
    {5, "Merge", "Merges objects and polygons", Ctx({1}), Ctx({1, 3})},
    {6, "Split", "Split edges or joints", Ctx({1}), Ctx({0, 4})},
    {7, "Inset", "Inset polygons", Ctx({1}), Ctx({3})},
    {8, "Connect", "Connect geometry", Ctx({1}), Ctx({3, 4, 5})},
    {9, "Flip", "Flip polygons or joints", Ctx({1, 2}), Ctx({0, 2, 3})},
    {10, "Hollow", "Hollow objects", Ctx({1}), Ctx({1})},
    {11, "Average", "Average vertices", Ctx({1, 2}), Ctx({5})},
    {12, "Mirror", "Mirror objects", Ctx({1}), Ctx({1})},
    {13, "Bevel", "Bevel vertices", Ctx({1}), Ctx({4, 5})},
    {14, "Gen. UV", "Generate UV coordinates", Ctx({1, 2}), Ctx({2})},
    {15, "Extract", "Extract polygons from objects", Ctx({1}), Ctx({3})},
    {16, "Weld", "Weld (merge) vertices", Ctx({1}), Ctx({5})},
    {17, "Clone", "Clone objects", Ctx({1}), Ctx({1})},
    {18, "Fill", "Fill an area of vertices", Ctx({1}), Ctx({4, 5})},
    {19, "Align", "Align objects", Ctx({1}), Ctx({1})},
    {20, "Eye drop", "Choose a material by clicking on a polygon", Ctx({1, 2}), Ctx({1, 2, 3, 4, 5})},
    {21, "Turn", "Turn edges", Ctx({1}), Ctx({4})},
    {22, "Optimize", "Optimize object geometry", Ctx({1}), Ctx({1})},
    {23, "Lathe", "Lathe polygons", Ctx({1}), Ctx({1, 4})},
    {24, "Smooth", "Smooth items", Ctx({1}), Ctx({1, 3, 4, 5})},
    {25, "Flatten", "Flatten polygons", Ctx({1}), Ctx({3})},
    {26, "Magnet", "Pull vertices and their neighbors up or down", Ctx({1}), Ctx({5})},
    {27, "Snap", "Snap items", Ctx({1}), Ctx({1, 2, 3, 4, 5})},
    {28, "Insert", "Insert vertices on edges", Ctx({1}), Ctx({5})},
    {29, "Assign", "Assign geometry to skeletons", Ctx({1}), Ctx({0})},
    {34, "Noise", "Move primitive vertices using noise", Ctx({1}), Ctx({1})},
}};

// The number in each row is the creation type that CreatePanelForType, EditModeForCreateType and
// ApplyCreateType switch on. Path carries CreateTypeNone, so it chooses nothing.
constexpr std::array<TCreationTreeItem, 16> TreeItems = {{
    {"Primitives", "Grid", 12},
    {"Primitives", "Polyline", 4},
    {"Primitives", "Path", CreateTypeNone},
    {"Primitives", "Rectangle", 0},
    {"Primitives", "Cube", 1},
    {"Primitives", "Ellipse", 18},
    {"Primitives", "Pyramid", 2},
    {"Primitives", "Cylinder", 3},
    {"Primitives", "Sphere", 6},
    {"Primitives", "Torus", 7},
    {"Primitives", "Text", 19},
    {"Skeletons", "Joint", 20},
    {"Skeletons", "Animation", 21},
    {"Lights", "Point", 13},
    {"Lights", "Directional", 14},
    {"Lights", "Spot", 15},
}};

using F = TCreationField;

constexpr const char* AtLeast1 = "Value should be at least 1";
constexpr const char* MustBe1 = "Value must be at least 1";
constexpr const char* AtLeast3 = "Value should be at least 3";

// Each rule gives the field, label, spinner flag, spinner minimum and maximum, accepted keys, and
// hint. The array order is the panel's layout order.
constexpr std::array<TCreationFieldRule, 2> Grid = {{
    {F::GridSubX, "Horizontal subdivisions:", true, 1, 50, DigitKeys, AtLeast1},
    {F::GridSubY, "Vertical subdivisions:", true, 1, 50, DigitKeys, AtLeast1},
}};
constexpr std::array<TCreationFieldRule, 3> CubeSizes = {{
    {F::Height, "Default height:", true, 0, 10000, DecimalKeys, AtLeast1},
    {F::Depth, "Default depth:", true, 0, 10000, DecimalKeys, AtLeast1},
    {F::Width, "Default width:", true, 0, 10000, DecimalKeys, AtLeast1},
}};
constexpr std::array<TCreationFieldRule, 3> CubeDivisions = {{
    {F::DivX, "Subdivide X:", true, 1, 16, NonZeroDigitKeys, AtLeast1},
    {F::DivY, "Subdivide Y:", true, 1, 16, NonZeroDigitKeys, AtLeast1},
    {F::DivZ, "Subdivide Z:", true, 1, 16, NonZeroDigitKeys, AtLeast1},
}};
constexpr std::array<TCreationFieldRule, 3> Pyramid = {{
    {F::Height, "Default height:", true, 0, 10000, DecimalKeys, AtLeast1},
    {F::Depth, "Default depth:", true, 0, 10000, DecimalKeys, AtLeast1},
    {F::Width, "Default width:", true, 0, 10000, DecimalKeys, AtLeast1},
}};
constexpr std::array<TCreationFieldRule, 5> Cylinder = {{
    {F::Height, "Default height:", true, 0, 10000, DigitKeys, MustBe1},
    {F::Depth, "Default depth:", true, 0, 10000, DigitKeys, MustBe1},
    {F::Width, "Default width:", true, 0, 10000, DigitKeys, MustBe1},
    {F::CylinderSides, "Sides:", true, 3, 256, DigitKeys, AtLeast3},
    {F::CylinderSegments, "Segments:", true, 1, 16, DigitKeys, AtLeast1},
}};
// The spinner starts at 0, but ApplyCreationField stores any typed value below 3 as 3.
constexpr std::array<TCreationFieldRule, 1> Ellipse = {{
    {F::EllipseSides, "Sides:", true, 0, 100, DigitKeys, AtLeast3},
}};
// The sphere field has no spinner; its segment count comes only from typing and is raised to 3 by
// ApplyCreationField.
constexpr std::array<TCreationFieldRule, 1> Sphere = {{
    {F::SphereSegments, "Segments:", false, 0, 0, DigitKeys, AtLeast3},
}};
// Torus fields accept any key. A text that is not a number is rejected later by WholeNumber, when
// the field is applied.
constexpr std::array<TCreationFieldRule, 4> Torus = {{
    {F::TorusSegments, "Segments:", true, 4, 50, AnyKeys, "Value should be at least 4"},
    {F::TorusPolygons, "Polygons per segment:", true, 2, 50, AnyKeys, "Value should be at least 2"},
    {F::TorusOuter, "Outer radius:", true, 2, 20, AnyKeys, "Value should be at least 2 and greater than inner radius"},
    {F::TorusInner, "Inner radius:", true, 1, 19, AnyKeys, "Value should be at least 1 and smaller than outer radius"},
}};

// The setting behind a field (const or not).
template <class TSettingsRef>
auto& Setting(TSettingsRef& s, TCreationField field) {
  // Maps a field to its settings member. With const settings it yields a const reference, so
  // CreationFieldValue reads and ApplyCreationField writes through the same switch.
  switch (field) {
    case F::GridSubX:
      return s.DefaultSubX;
    case F::GridSubY:
      return s.DefaultSubY;
    case F::Width:
      return s.DefaultWidth;
    case F::Height:
      return s.DefaultHeight;
    case F::Depth:
      return s.DefaultDepth;
    case F::DivX:
      return s.DefaultDivX;
    case F::DivY:
      return s.DefaultDivY;
    case F::DivZ:
      return s.DefaultDivZ;
    case F::CylinderSides:
      return s.DefaultCylinder;
    case F::CylinderSegments:
      return s.DefaultCylinderSegments;
    case F::EllipseSides:
      return s.DefaultEllipse;
    case F::SphereSegments:
      return s.DefaultSphereSegments;
    case F::TorusSegments:
      return s.DefaultTorusSegments;
    case F::TorusPolygons:
      return s.DefaultTorusPolygonsPerSegment;
    case F::TorusOuter:
      return s.DefaultTorusOuterRadius;
    case F::TorusInner:
      return s.DefaultTorusInnerRadius;
  }
  // Reached only for a value outside the enumerators, such as one cast from an int.
  throw EBrixaError("Unknown creation field");
}

// Strips leading and trailing spaces, tabs, CRs and LFs. The result is a view into the argument's
// characters, so it must not outlive them.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Parses the trimmed text in base 10 with from_chars, which must consume all of it. So " 12 "
// gives 12 and "-3" gives -3, while "12a", "1.5", "+3" and values beyond int range throw. The
// message quotes the untrimmed text.
int WholeNumber(std::string_view text) {
  const std::string_view digits = Trimmed(text);
  int value = 0;
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (digits.empty() || error != std::errc() || end != last)
    throw EBrixaError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

}  // namespace

// These spans and the button pointers view the static arrays directly, so they stay valid for the
// whole run.
std::span<const TToolboxButton> ToolboxButtons() { return Toolbox; }

const TToolboxButton* FindToolboxButton(int command) {
  for (const TToolboxButton& button : Toolbox)
    if (button.Command == command) return &button;
  return nullptr;
}

// Unknown commands, contexts outside 0-2 and modes outside 0-5 give false before any shift. For
// example, Rotate (2) in context 1, mode 5 has contexts 0b110 with bit 1 set and modes 0b100111
// with bit 5 set, so it is enabled.
bool IsToolboxButtonEnabled(int command, int context, int mode) {
  const TToolboxButton* button = FindToolboxButton(command);
  if (!button || context < 0 || context > 2 || mode < 0 || mode > 5) return false;
  return (button->Contexts >> context & 1) && (button->Modes >> mode & 1);
}

std::span<const TCreationTreeItem> CreationTreeItems() { return TreeItems; }

// Type 10 opens the prefab panel, although no fixed tree item carries it. Joints (20), lights
// (13-15), Text (19) and Path (-1) fall to None.
TCreatePanelKind CreatePanelForType(int type) {
  switch (type) {
    case 12:
      return TCreatePanelKind::Grid;
    case 4:
      return TCreatePanelKind::Polyline;
    case 0:
      return TCreatePanelKind::Rectangle;
    case 1:
      return TCreatePanelKind::Cube;
    case 18:
      return TCreatePanelKind::Ellipse;
    case 2:
      return TCreatePanelKind::Pyramid;
    case 3:
      return TCreatePanelKind::Cylinder;
    case 6:
      return TCreatePanelKind::Sphere;
    case 7:
      return TCreatePanelKind::Torus;
    case 21:
      return TCreatePanelKind::Animation;
    case 10:
      return TCreatePanelKind::Prefab;
    default:
      return TCreatePanelKind::None;
  }
}

// Joint and animation types choose skeleton mode; every other type, including -1, chooses object
// mode.
int EditModeForCreateType(int type) { return type == 20 || type == 21 ? emSkeleton : emObject; }

// Both clears run before SetEditMode, so the mode switch starts from an empty object selection;
// skeletons stay selected only for types 20 and 21. Joint creation is made the active command only
// after the editor is in scene context and skeleton mode.
void ApplyCreateType(TScene& scene, TEditorState& state, int type, bool keepSelection) {
  scene.PrimitiveSelector->DeselectAll();
  if (type != 20 && type != 21) scene.SelectedSkeletons->Clear();
  state.CreateType = type;
  state.SetEditMode(scene, ecScene, EditModeForCreateType(type), keepSelection);
  if (type == 20) state.ActiveCommand = tcJointCreation;
}

// Characters below 32 and DEL pass every filter, so editing keys keep working. This also keeps
// '\0' away from strchr, which would match the string terminator. An empty Keys string (AnyKeys)
// accepts everything.
bool CreationFieldAcceptsKey(const TCreationFieldRule& rule, char ch) {
  if (static_cast<unsigned char>(ch) < 32 || ch == 127) return true;  // backspace and other editing keys
  if (rule.Keys[0] == '\0') return true;
  return std::strchr(rule.Keys, ch) != nullptr;
}

// Reads through the const form of Setting, so an unknown field throws EBrixaError here as well.
int CreationFieldValue(const TCreationSettings& settings, TCreationField field) { return Setting(settings, field); }

// Minimums: 3 for cylinder and ellipse sides and sphere segments, 4 for torus segments, 2 for
// polygons per segment and outer radius, and 1 for the rest, including the inner radius.
int CreationFieldMinimum(TCreationField field) {
  switch (field) {
    case F::CylinderSides:
    case F::EllipseSides:
    case F::SphereSegments:
      return 3;
    case F::TorusSegments:
      return 4;
    case F::TorusPolygons:
    case F::TorusOuter:
      return 2;
    default:
      return 1;
  }
}

TCreationFieldEdit ApplyCreationField(TCreationSettings& settings, TCreationField field, std::string_view text) {
  TCreationFieldEdit edit;
  if (Trimmed(text).empty()) {
    if (field == F::SphereSegments) {
      settings.DefaultSphereSegments = 3;
      edit.Taken = true;
    }
    return edit;
  }
  // WholeNumber throws before any setting is touched, so a rejected text leaves the settings as
  // they were.
  const int value = WholeNumber(text);
  int& setting = Setting(settings, field);
  const int minimum = CreationFieldMinimum(field);
  switch (field) {
    case F::CylinderSides:
      // The shared minimum is not used here. A value of 2 or less is dropped, with Taken false and
      // the old setting kept.
      if (value > 2) {
        setting = value;
        edit.Taken = true;
      }
      break;
    case F::EllipseSides:
    case F::SphereSegments:
    case F::TorusSegments:
    case F::TorusPolygons:
      // The value is raised without Rewrite. For example, ellipse sides "1" stores 3, while the
      // field goes on showing "1".
      setting = value < minimum ? minimum : value;
      edit.Taken = true;
      break;
    case F::TorusOuter:
      edit.Taken = true;
      // For example, outer 5 with inner 6 stores outer 5 and inner 4 and sets PartnerChanged.
      // Outer 0 stores outer 2 and inner 1 and asks both fields to redisplay.
      if (value > 1) {
        setting = value;
        if (settings.DefaultTorusInnerRadius >= value) {
          settings.DefaultTorusInnerRadius = value - 1;
          edit.PartnerChanged = true;
        }
      } else {
        setting = 2;
        settings.DefaultTorusInnerRadius = 1;
        edit.Rewrite = true;
        edit.PartnerChanged = true;
      }
      break;
    case F::TorusInner: {
      edit.Taken = true;
      // For example, inner 7 with outer 5 stores inner 7 and outer 8. Inner -2 stores 1 and sets
      // Rewrite, because the stored value differs from the typed one.
      const int inner = value <= 0 ? 1 : value;
      edit.Rewrite = inner != value;
      setting = inner;
      if (inner >= settings.DefaultTorusOuterRadius) {
        settings.DefaultTorusOuterRadius = inner + 1;
        edit.PartnerChanged = true;
      }
      break;
    }
    // Grid, box-size, cube-division and cylinder-segment fields land here. A value of 0 or less
    // becomes 1 with Rewrite; larger values are stored as typed, with no spinner maximum applied,
    // so 500 stays 500.
    default:
      edit.Taken = true;
      edit.Rewrite = value <= 0;
      setting = value <= 0 ? 1 : value;
      break;
  }
  return edit;
}

// Each value is raised on its own; the inner radius is not compared with the outer one here, so
// outer 2 with inner 5 stays unchanged.
void RaiseTorusSettings(TCreationSettings& settings) {
  if (settings.DefaultTorusSegments < 4) settings.DefaultTorusSegments = 4;
  if (settings.DefaultTorusPolygonsPerSegment < 2) settings.DefaultTorusPolygonsPerSegment = 2;
  if (settings.DefaultTorusOuterRadius < 2) settings.DefaultTorusOuterRadius = 2;
  if (settings.DefaultTorusInnerRadius <= 0) settings.DefaultTorusInnerRadius = 1;
}

void RaiseSphereSettings(TCreationSettings& settings) {
  if (settings.DefaultSphereSegments < 3) settings.DefaultSphereSegments = 3;
}

// Each returns its panel's rule array in layout order, ready to be laid out top to bottom.
std::span<const TCreationFieldRule> GridFields() { return Grid; }
std::span<const TCreationFieldRule> CubeSizeFields() { return CubeSizes; }
std::span<const TCreationFieldRule> CubeDivisionFields() { return CubeDivisions; }
std::span<const TCreationFieldRule> PyramidFields() { return Pyramid; }
std::span<const TCreationFieldRule> CylinderFields() { return Cylinder; }
std::span<const TCreationFieldRule> EllipseFields() { return Ellipse; }
std::span<const TCreationFieldRule> SphereFields() { return Sphere; }
std::span<const TCreationFieldRule> TorusFields() { return Torus; }

// Every title begins with a space. Animation and None share the default text.
const char* CreatePanelTitle(TCreatePanelKind kind) {
  switch (kind) {
    case TCreatePanelKind::Grid:
      return " Create Grid properties";
    case TCreatePanelKind::Rectangle:
      return " Create Rectangle properties";
    case TCreatePanelKind::Cube:
      return " Create Cube properties";
    case TCreatePanelKind::Ellipse:
      return " Create Ellipse properties";
    case TCreatePanelKind::Pyramid:
      return " Create Pyramid properties";
    case TCreatePanelKind::Cylinder:
      return " Create Cylinder properties";
    case TCreatePanelKind::Polyline:
      return " Create Polyline properties";
    case TCreatePanelKind::Sphere:
      return " Create Sphere properties";
    case TCreatePanelKind::Torus:
      return " Create Torus properties";
    case TCreatePanelKind::Prefab:
      return " Prefab Preview";
    default:
      return " No Create properties available";
  }
}

}  // namespace brixa
