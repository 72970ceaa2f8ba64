// TPrimitiveCylinderCreator (code 66): a capped cylinder standing on the clicked point.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// The defaults here match the fallbacks in Execute. There is no snap entry because this tool does
// not snap.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"center", TParamKind::Vertex, false, "0,0,0", "Centre of the base"},
    {"material", TParamKind::Material, false, "", "Material of the new polygons"},
    {"radius", TParamKind::Integer, false, "1", "Radius (0 or below gives 1)"},
    {"defaultSize", TParamKind::Integer, false, "128", "Height along the view's depth axis"},
    {"defaultCylinder", TParamKind::Integer, false, "16", "Number of sides (at least 3)"},
    {"defaultCylinderSegments", TParamKind::Integer, false, "1", "Segments along the height (at least 1)"},
};

}  // namespace

TPrimitiveCylinderCreator::TPrimitiveCylinderCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create cylinder", "Creates a new cylinder primitive") {}

void TPrimitiveCylinderCreator::Execute(const TParamList& params) {
  const int viewMode = ViewModeParam(params);
  // Sides default to 16 with a lower bound of 3, and height segments default to 1 with a lower
  // bound of 1.
  const int sides = CountParam(params, "defaultCylinder", 16, 3);
  const int segments = CountParam(params, "defaultCylinderSegments", 1, 1);
  // Argument order differs from TCube: centre, view mode, segments, sides, height, radius,
  // material. Height and radius are read with GetInteger directly, so CountParam applies no lower
  // bound to them here.
  auto cylinder = std::make_unique<TCylinder>(VertexParam(params, "center", 0, 0, 0), viewMode, segments, sides,
                                              params.GetInteger("defaultSize", 128), params.GetInteger("radius", 1),
                                              MaterialParam(params));
  SetShapeFlags(*cylinder, smNone);
  // The returned pointer is not needed, because nothing touches the cylinder after it is added.
  AddCreated(std::move(cylinder));
}

// The span views the file-level static array, so it stays valid for the life of the program.
std::span<const TParamDeclaration> TPrimitiveCylinderCreator::Parameters() const { return kParameters; }

}  // namespace brixa
