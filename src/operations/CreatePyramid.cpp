// TPrimitivePyramidCreator (code 64): a four-sided pyramid on the drawn base.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// "defaultSize" is read as the height of the apex, not as a base size.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"startVertex", TParamKind::Vertex, false, "0,0,0", "First corner of the base"},
    {"endVertex", TParamKind::Vertex, false, "128,0,128", "Opposite corner of the base"},
    {"material", TParamKind::Material, false, "", "Material of the new polygons"},
    {"doSnap", TParamKind::Boolean, false, "false", "Snap the new vertices to the grid"},
    {"snapValue", TParamKind::Integer, false, "8", "Grid step for snapping"},
    {"defaultSize", TParamKind::Integer, false, "128", "Height of the apex above the base"},
};

}  // namespace

TPrimitivePyramidCreator::TPrimitivePyramidCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create pyramid", "Creates a new pyramid primitive") {}

void TPrimitivePyramidCreator::Execute(const TParamList& params) {
  const int viewMode = ViewModeParam(params);
  // TPyramid takes the start corner, material, view plane and height before the end corner. The
  // order differs from the rectangle's, so match arguments by position with care.
  auto pyramid =
      std::make_unique<TPyramid>(VertexParam(params, "startVertex", 0, 0, 0), MaterialParam(params), viewMode,
                                 params.GetInteger("defaultSize", 128), VertexParam(params, "endVertex", 128, 0, 128));
  // Like the rectangle, the pyramid uses the vertex snap method.
  SetShapeFlags(*pyramid, smVertex);
  // Ownership passes to the scene here. Snapping then works on the stored object through the
  // returned pointer.
  TBasePrimitive* added = AddCreated(std::move(pyramid));
  // Snapping happens only when "doSnap" is set, using the step in "snapValue".
  SnapWhenAsked(*added, params);
}

std::span<const TParamDeclaration> TPrimitivePyramidCreator::Parameters() const { return kParameters; }

}  // namespace brixa
