// TPrimitivePolylineCreator (code 70): a poly-line holding its first point; the
// view adds the further points and finishes it.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// There is no viewMode row, because this tool never reads one.
constexpr TParamDeclaration kParameters[] = {
    {"startVertex", TParamKind::Vertex, false, "0,0,0", "First point of the poly-line"},
    {"material", TParamKind::Material, false, "", "Material of the finished polygons"},
    {"doSnap", TParamKind::Boolean, false, "false", "Snap the points to the grid"},
    {"snapValue", TParamKind::Integer, false, "8", "Grid step for snapping"},
};

}  // namespace

TPrimitivePolylineCreator::TPrimitivePolylineCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create polyline", "Creates a new polyline primitive") {}

void TPrimitivePolylineCreator::Execute(const TParamList& params) {
  // No SetShapeFlags or SnapWhenAsked call is made here. The snap step (default 8) and the
  // "doSnap" flag are handed to the poly-line itself rather than applied now.
  AddCreated(std::make_unique<TPolyLine>(VertexParam(params, "startVertex", 0, 0, 0), params.GetInteger("snapValue", 8),
                                         params.GetBoolean("doSnap"), MaterialParam(params)));
}

std::span<const TParamDeclaration> TPrimitivePolylineCreator::Parameters() const { return kParameters; }

}  // namespace brixa
