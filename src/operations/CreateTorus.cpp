// TPrimitiveTorusCreator (code 68): a ring of quadrilaterals about the clicked point.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// Both radii default to small values: 2 for the ring and 1 for the tube.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"center", TParamKind::Vertex, false, "0,0,0", "Centre of the ring"},
    {"material", TParamKind::Material, false, "", "Material of the new polygons"},
    {"outerRadius", TParamKind::Integer, false, "2", "Ring radius (0 or below gives 1)"},
    {"innerRadius", TParamKind::Integer, false, "1", "Tube radius (0 or below gives 1)"},
    {"segments", TParamKind::Integer, false, "16", "Segments around the ring (at least 3)"},
    {"polygonsPerSegment", TParamKind::Integer, false, "16", "Sides of the tube (at least 2)"},
};

}  // namespace

TPrimitiveTorusCreator::TPrimitiveTorusCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create torus", "Creates a new torus primitive") {}

void TPrimitiveTorusCreator::Execute(const TParamList& params) {
  // The view plane is checked before the counts, so a bad viewMode is reported first.
  const int viewMode = ViewModeParam(params);
  // Ring segments are checked before tube sides. When both are too low, the error names
  // "segments".
  const int ringSegments = CountParam(params, "segments", 16, 3);
  // The tube needs only two sides, while the ring needs three segments.
  const int tubeSides = CountParam(params, "polygonsPerSegment", 16, 2);
  // TTorus takes tube sides before ring segments, and the inner radius before the outer. Swapping
  // either pair would silently change the shape.
  auto torus =
      std::make_unique<TTorus>(VertexParam(params, "center", 0, 0, 0), viewMode, MaterialParam(params), tubeSides,
                               ringSegments, params.GetInteger("innerRadius", 1), params.GetInteger("outerRadius", 2));
  SetShapeFlags(*torus, smNone);
  AddCreated(std::move(torus));
}

std::span<const TParamDeclaration> TPrimitiveTorusCreator::Parameters() const { return kParameters; }

}  // namespace brixa
