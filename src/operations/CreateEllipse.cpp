// TPrimitiveEllipseCreator (code 65): one flat polygon on a circle about the clicked point.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// Each row gives a parameter's name, kind, a flag, its default as text and its help. Parameters()
// returns this whole table as a span, so a row added here is advertised with no other change.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"center", TParamKind::Vertex, false, "0,0,0", "Centre of the ellipse"},
    {"material", TParamKind::Material, false, "", "Material of the new polygon"},
    {"radius", TParamKind::Integer, false, "1", "Radius (0 or below gives 1)"},
    {"numVertices", TParamKind::Integer, false, "16", "Number of sides (at least 3)"},
};

}  // namespace

TPrimitiveEllipseCreator::TPrimitiveEllipseCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create ellipse", "Creates a new ellipse primitive") {}

void TPrimitiveEllipseCreator::Execute(const TParamList& params) {
  const int viewMode = ViewModeParam(params);
  // A missing "numVertices" reads as 16. Below 3, CountParam throws before anything is built, for
  // example "Create ellipse: numVertices must be at least 3 (got 2)", and the scene stays
  // unchanged.
  const int sides = CountParam(params, "numVertices", 16, 3);
  // The radius goes to TEllipse as read, with no check in this tool.
  auto ellipse = std::make_unique<TEllipse>(VertexParam(params, "center", 0, 0, 0), viewMode, sides,
                                            params.GetInteger("radius", 1), MaterialParam(params));
  // With smNone and no SnapWhenAsked call, the ellipse's vertices are never snapped here.
  SetShapeFlags(*ellipse, smNone);
  AddCreated(std::move(ellipse));
}

std::span<const TParamDeclaration> TPrimitiveEllipseCreator::Parameters() const { return kParameters; }

}  // namespace brixa
