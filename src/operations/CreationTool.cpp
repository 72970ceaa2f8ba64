/*
 * Shared base of the creation tools. It keeps the captions given at construction, adds each new
 * object to the scene as the tool's single result, and reads and validates the common parameters.
 * A shape tool's Execute reads its values through these helpers, builds the object, sets the shape
 * flags, calls AddCreated, and only then snaps through the returned pointer. The helpers throw
 * EBrixaError when a value is out of range or the scene is missing.
 */
#include "operations/CreationTool.h"

#include <utility>

#include "formats/MaterialList.h"
#include "geometry/Errors.h"
#include "operations/TransformFunctions.h"

namespace brixa {

TPrimitiveCreationTool::TPrimitiveCreationTool(std::uint8_t undoMode, std::string hint, std::string description)
    : TPrimitiveTool(undoMode), FHint(std::move(hint)), FDescription(std::move(description)) {
  // The captions are set here as well as in Setup, so they are already valid before Setup first
  // runs.
  Hint = FHint;
  Description = FDescription;
  // Redo puts the created object back as it was after creation: unselected.
  SelectRestored = false;
}

void TPrimitiveCreationTool::Setup(const TParamList&) {
  // This restores the generic captions that an Execute may have overwritten, as the light tool
  // does.
  Hint = FHint;
  Description = FDescription;
}

TBasePrimitive* TPrimitiveCreationTool::AddCreated(std::unique_ptr<TBasePrimitive> object) {
  // The scene is checked before release, so on failure the unique_ptr still owns the object and
  // frees it.
  if (!SceneObjects) throw EBrixaError(Hint + ": no scene to add the object to");
  // After release the raw pointer is handed over, and the scene becomes the owner.
  TBasePrimitive* added = object.release();
  SceneObjects->AddPrimitive(added, true, true);
  // Clearing before adding keeps exactly one identifier as the result, even when the tool runs
  // again.
  AffectedIDs.Clear();
  AffectedIDs.Add(added->ID);
  return added;
}

void TPrimitiveCreationTool::SetShapeFlags(TBasePrimitive& object, std::uint8_t snapMethod) {
  object.AutoUV = true;
  object.FreeForm = false;
  object.SnapMethod = snapMethod;
}

void TPrimitiveCreationTool::SnapWhenAsked(TBasePrimitive& object, const TParamList& params) {
  // "snapValue" is read here with no explicit fallback, unlike the poly-line tool's 8.
  if (params.GetBoolean("doSnap")) TPrimitiveVertexSnapperFunction::Execute(object, params.GetInteger("snapValue"));
}

TVertice TPrimitiveCreationTool::VertexParam(const TParamList& params, const char* name, double x, double y, double z) {
  const TVertice* given = params.Get<TVertice>(name);
  // Only the coordinates are copied into a new vertex. Nothing else from the parameter's vertex
  // carries over.
  return given ? TVertice(given->X, given->Y, given->Z) : TVertice(x, y, z);
}

TMaterial* TPrimitiveCreationTool::MaterialParam(const TParamList& params) { return params.Get<TMaterial>("material"); }

TMaterialList* TPrimitiveCreationTool::MaterialListParam(const TParamList& params) {
  // The manager type is tried first, then a plain list under the same name. A TMaterialManager is
  // returned as the list it converts to.
  if (auto* manager = params.Get<TMaterialManager>("materialManager")) return manager;
  return params.Get<TMaterialList>("materialManager");
}

int TPrimitiveCreationTool::ViewModeParam(const TParamList& params) {
  const int viewMode = params.GetInteger("viewMode");
  // Only vmTop through vmSide are accepted. For example, a viewMode of 3 throws before any object
  // is built.
  if (viewMode < vmTop || viewMode > vmSide) throw EBrixaError("Unexpected view.");
  return viewMode;
}

int TPrimitiveCreationTool::CountParam(const TParamList& params, const char* name, int fallback, int minimum) const {
  const int value = params.GetInteger(name, fallback);
  // FHint is used rather than Hint, so the message always names the caption given at construction,
  // for example "Create torus: segments must be at least 3 (got 2)".
  if (value < minimum)
    throw EBrixaError(FHint + ": " + name + " must be at least " + std::to_string(minimum) + " (got " +
                      std::to_string(value) + ")");
  return value;
}

}  // namespace brixa
