// TPrimitiveCubeCreator (code 62): a box over the drawn corners, segmented per axis.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// The default strings here match the literal fallbacks in Execute, so changing a default means
// changing both places.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"startVertex", TParamKind::Vertex, false, "0,0,0", "First corner of the box"},
    {"endVertex", TParamKind::Vertex, false, "128,128,128", "Opposite corner of the box"},
    {"material", TParamKind::Material, false, "", "Material of the new polygons"},
    {"doSnap", TParamKind::Boolean, false, "false", "Snap the new vertices to the grid"},
    {"snapValue", TParamKind::Integer, false, "8", "Grid step for snapping"},
    {"divideByX", TParamKind::Integer, false, "1", "Segments along x"},
    {"divideByY", TParamKind::Integer, false, "1", "Segments along y"},
    {"divideByZ", TParamKind::Integer, false, "1", "Segments along z"},
};

}  // namespace

TPrimitiveCubeCreator::TPrimitiveCubeCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create cube", "Creates a new cube primitive") {}

// The three segment counts come from the divideBy parameters, each with default 1 and minimum 1.
void TPrimitiveCubeCreator::Execute(const TParamList& params) {
  const int viewMode = ViewModeParam(params);
  const int divX = CountParam(params, "divideByX", 1, 1);
  const int divY = CountParam(params, "divideByY", 1, 1);
  const int divZ = CountParam(params, "divideByZ", 1, 1);
  // The argument order is view mode, material, segments along x, y and z, then the two corners.
  auto cube = std::make_unique<TCube>(viewMode, MaterialParam(params), divX, divY, divZ,
                                      VertexParam(params, "startVertex", 0, 0, 0),
                                      VertexParam(params, "endVertex", 128, 128, 128));
  SetShapeFlags(*cube, smVertex);
  // The unique_ptr is moved into AddCreated, so any later work must use the returned pointer and
  // not cube.
  TBasePrimitive* added = AddCreated(std::move(cube));
  // Snapping runs after the primitive is added, on the object the scene now holds.
  SnapWhenAsked(*added, params);
}

// The span views the file-level static array, so it stays valid for the life of the program.
std::span<const TParamDeclaration> TPrimitiveCubeCreator::Parameters() const { return kParameters; }

}  // namespace brixa
