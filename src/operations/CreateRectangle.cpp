// TPrimitiveRectangleCreator (code 63): one quadrilateral over the drawn corners.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// "doubleSided" defaults to false, which gives a single front polygon.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"startVertex", TParamKind::Vertex, false, "0,0,0", "First corner of the rectangle"},
    {"endVertex", TParamKind::Vertex, false, "128,0,128", "Opposite corner of the rectangle"},
    {"material", TParamKind::Material, false, "", "Material of the new polygons"},
    {"doSnap", TParamKind::Boolean, false, "false", "Snap the new vertices to the grid"},
    {"snapValue", TParamKind::Integer, false, "8", "Grid step for snapping"},
    {"doubleSided", TParamKind::Boolean, false, "false", "Add a back polygon facing the other way"},
};

}  // namespace

TPrimitiveRectangleCreator::TPrimitiveRectangleCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create rectangle", "Creates a new rectangle primitive") {}

void TPrimitiveRectangleCreator::Execute(const TParamList& params) {
  const int viewMode = ViewModeParam(params);
  // TRectangle takes the start corner, the double-sided flag, material and view plane before the
  // end corner.
  auto rectangle =
      std::make_unique<TRectangle>(VertexParam(params, "startVertex", 0, 0, 0), params.GetBoolean("doubleSided"),
                                   MaterialParam(params), viewMode, VertexParam(params, "endVertex", 128, 0, 128));
  // The vertex snap method is shared with the cube and the pyramid. Other shapes use none.
  SetShapeFlags(*rectangle, smVertex);
  // From this point the scene owns the rectangle. The moved-from pointer must not be used.
  TBasePrimitive* added = AddCreated(std::move(rectangle));
  // Snapping runs after the rectangle is added, so it moves the vertices already in the scene.
  SnapWhenAsked(*added, params);
}

std::span<const TParamDeclaration> TPrimitiveRectangleCreator::Parameters() const { return kParameters; }

}  // namespace brixa
