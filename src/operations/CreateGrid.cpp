// TPrimitiveGridCreator (code 61): a flat grid of quadrilaterals over the drawn box.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// The default end corner 128,0,128 lies in the xz plane, which matches the default viewMode 0.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"startVertex", TParamKind::Vertex, false, "0,0,0", "First corner of the drawn box"},
    {"endVertex", TParamKind::Vertex, false, "128,0,128", "Opposite corner of the drawn box"},
    {"material", TParamKind::Material, false, "", "Material of the new polygons"},
    {"doSnap", TParamKind::Boolean, false, "false", "Snap the new vertices to the grid"},
    {"snapValue", TParamKind::Integer, false, "8", "Grid step for snapping"},
    {"divideByX", TParamKind::Integer, false, "5", "Cells along the first axis of the view plane"},
    {"divideByY", TParamKind::Integer, false, "5", "Cells along the second axis of the view plane"},
};

}  // namespace

TPrimitiveGridCreator::TPrimitiveGridCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create grid", "Creates a new grid primitive") {}

void TPrimitiveGridCreator::Execute(const TParamList& params) {
  const int viewMode = ViewModeParam(params);
  // Each axis needs at least one cell. With the defaults, the drawn box is split into 5 by 5
  // cells.
  const int cellsU = CountParam(params, "divideByX", 5, 1);
  const int cellsV = CountParam(params, "divideByY", 5, 1);
  // TGrid takes the two cell counts first, then the corners, then the view plane and the material.
  // Keep this order if the arguments change.
  auto grid = std::make_unique<TGrid>(cellsU, cellsV, VertexParam(params, "startVertex", 0, 0, 0),
                                      VertexParam(params, "endVertex", 128, 0, 128), viewMode, MaterialParam(params));
  SetShapeFlags(*grid, smNone);
  // After the move, grid is empty and the scene owns the object. Every later step must use the
  // returned pointer.
  TBasePrimitive* added = AddCreated(std::move(grid));
  // Snapping runs only once the grid is in the scene, so it moves the vertices of the stored
  // object.
  SnapWhenAsked(*added, params);
}

std::span<const TParamDeclaration> TPrimitiveGridCreator::Parameters() const { return kParameters; }

}  // namespace brixa
