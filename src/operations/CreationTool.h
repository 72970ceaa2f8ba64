#pragma once
// The creation tools (codes 61-72): each builds one new object from its
// parameters, adds it to the scene under a fresh identifier and a name made of
// its kind and that identifier (cube7), and records the identifier as its
// result. The factory creates them with undo mode 1, so undo removes exactly
// the created object and redo puts the same object back under the same
// identifier.
//
// Shape tools (grid, cube, rectangle, pyramid, ellipse, cylinder, sphere,
// torus) set AutoUV on, FreeForm off and the snap method (vertex for cube,
// rectangle and pyramid, none for the others); grid, cube, rectangle and
// pyramid snap every vertex to the grid when "doSnap" is set. Counts below a
// shape's minimum are refused with an error naming the parameter.
//
// Each tool's parameter table lives in its own Create<Kind>.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editing/PrimitiveTool.h"
#include "geometry/Primitives.h"

namespace brixa {

class TMaterialList;

class TPrimitiveCreationTool : public TPrimitiveTool {
 public:
  TPrimitiveCreationTool(std::uint8_t undoMode, std::string hint, std::string description);

  // Sets the captions given at construction.
  void Setup(const TParamList& params) override;

 protected:
  // Adds the object to the scene (fresh identifier, renamed, notifying) and
  // makes its identifier the tool's only result. Returns the added object.
  TBasePrimitive* AddCreated(std::unique_ptr<TBasePrimitive> object);
  // Step common to the shape tools: AutoUV on, FreeForm off, the snap method.
  static void SetShapeFlags(TBasePrimitive& object, std::uint8_t snapMethod);
  // Snaps every vertex to the grid of "snapValue" when "doSnap" is set.
  static void SnapWhenAsked(TBasePrimitive& object, const TParamList& params);

  // The position of the vertex parameter, or (x, y, z) when it is absent.
  static TVertice VertexParam(const TParamList& params, const char* name, double x, double y, double z);
  // The "material" parameter (nullptr when absent).
  static TMaterial* MaterialParam(const TParamList& params);
  // The "materialManager" parameter (the scene's material list), or nullptr.
  static TMaterialList* MaterialListParam(const TParamList& params);
  // "viewMode" (0 when absent); raises "Unexpected view." outside 0..2.
  static int ViewModeParam(const TParamList& params);
  // An integer count, raising "<Class>: <name> must be at least <minimum>" below the minimum.
  int CountParam(const TParamList& params, const char* name, int fallback, int minimum) const;

 private:
  std::string FHint;
  std::string FDescription;
};

// --- The twelve tools -------------------------------------------------------------

class TPrimitiveGridCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveGridCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

class TPrimitiveCubeCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveCubeCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

class TPrimitiveRectangleCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveRectangleCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

class TPrimitivePyramidCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitivePyramidCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

class TPrimitiveEllipseCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveEllipseCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

class TPrimitiveCylinderCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveCylinderCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

class TPrimitiveSphereCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveSphereCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

class TPrimitiveTorusCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveTorusCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

// What the text dialog answers: the text and the font description.
struct TTextRequest {
  std::string Text;
  TFontInfo Font;
};
// The editor's text dialog: shown modally, fills the request and answers
// false on Cancel.
using TTextDialog = std::function<bool(TTextRequest& request)>;

// Without a "text" parameter the tool asks the installed text dialog; with one
// (scripts, brixa-cli) the text and the font parameters are used as given. A
// cancelled dialog, a missing dialog or a text that yields no geometry
// creates nothing (the tool still runs and leaves its undo entry).
class TPrimitiveTextCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveTextCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;

  // Installs the dialog (the editor does, at start) and returns the previous one.
  static TTextDialog SetTextDialog(TTextDialog dialog);
};

// Creates the poly-line with its first point; the view that started it goes
// on adding points to it (the scene's last object) and finishes it.
class TPrimitivePolylineCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitivePolylineCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

// Imports the prefab file "fileName" as a new object, moved by "center"; its
// materials join "materialManager". Reading errors are raised as they are.
class TPrimitivePrefabImporter : public TPrimitiveCreationTool {
 public:
  explicit TPrimitivePrefabImporter(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

// Creates a point (13), directional (14) or spot (15) light at "center" with
// its marker mesh around it; the captions name the kind of light. Any other
// "lightType" creates nothing.
class TPrimitiveLightCreator : public TPrimitiveCreationTool {
 public:
  explicit TPrimitiveLightCreator(std::uint8_t undoMode);
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
