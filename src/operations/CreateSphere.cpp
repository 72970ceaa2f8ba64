// TPrimitiveSphereCreator (code 67): a sphere of radius 1 about the clicked point,
// latitude-longitude or geodesic.
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// "geoSphere" applies only when sphereType is nonzero, and "sphereSegments" only when it is 0.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"center", TParamKind::Vertex, false, "0,0,0", "Centre of the sphere"},
    {"material", TParamKind::Material, false, "", "Material of the new polygons"},
    {"sphereType", TParamKind::Integer, false, "0", "0 latitude-longitude sphere, otherwise geodesic"},
    {"sphereSegments", TParamKind::Integer, false, "20", "Segments of a latitude-longitude sphere (at least 3)"},
    {"geoSphere", TParamKind::Integer, false, "80", "Faces of a geodesic sphere: 80, 320 or 1280"},
};

}  // namespace

TPrimitiveSphereCreator::TPrimitiveSphereCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create sphere", "Creates a new sphere primitive") {}

void TPrimitiveSphereCreator::Execute(const TParamList& params) {
  // The view plane is validated before the branch, so a bad viewMode throws even for a geodesic
  // sphere.
  const int viewMode = ViewModeParam(params);
  // The center is read once and shared by both constructors.
  const TVertice center = VertexParam(params, "center", 0, 0, 0);
  std::unique_ptr<TSphere> sphere;
  // Any nonzero sphereType, negative ones included, picks the geodesic constructor. In that case
  // "sphereSegments" is neither read nor checked.
  if (params.GetInteger("sphereType") != 0) {
    // The face count goes through unchecked in this tool. The table names 80, 320 and 1280.
    sphere = std::make_unique<TSphere>(center, MaterialParam(params), params.GetInteger("geoSphere", 80));
  } else {
    // Only the latitude-longitude path enforces a minimum. For example, 2 segments throws before
    // any sphere exists.
    const int segments = CountParam(params, "sphereSegments", 20, 3);
    sphere = std::make_unique<TSphere>(center, viewMode, segments, MaterialParam(params));
  }
  // No SnapWhenAsked call follows, so a sphere is never snapped here.
  SetShapeFlags(*sphere, smNone);
  AddCreated(std::move(sphere));
}

std::span<const TParamDeclaration> TPrimitiveSphereCreator::Parameters() const { return kParameters; }

}  // namespace brixa
