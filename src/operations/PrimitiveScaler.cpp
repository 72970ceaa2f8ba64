/*
 * Scales selected objects with geometry, and selected paths, per axis about pivots from FPivots.
 * In absolute mode the wanted sizes are first turned into factors by dividing by each object's
 * current extent. That extent comes from the bounding box or, for a path, from its control points.
 */
#include "operations/PrimitiveScaler.h"

#include <algorithm>

#include "geometry/Paths.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "", "Scale factors per axis (0 or below keeps the axis)"},
    {"useLocalPivotPoint", TParamKind::Boolean, false, "false",
     "Scale each object about its own centre instead of the common centre"},
    {"scaleAbsolute", TParamKind::Boolean, false, "false", "The vector is the wanted width, height and depth"},
};

// The object's extent per axis: its bounding box, or the box of a path's control points.
TPoint3D Extent(TBasePrimitive& object) {
  // Paths are measured from their control points rather than from a mesh.
  if (auto* path = dynamic_cast<TPath*>(&object)) {
    // An empty path has zero extent, which the absolute mode then divides as 1.
    if (path->Count() == 0) return {};
    // Min and max both start at the first point, so the box needs no sentinel values.
    TVector3f lo = path->Items(0)->PointPosition, hi = lo;
    for (const TPathControlPoint* point : path->ControlPoints) {
      const TVector3f& p = point->PointPosition;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Each bound is widened to double before subtracting.
    return {static_cast<double>(hi.x) - lo.x, static_cast<double>(hi.y) - lo.y, static_cast<double>(hi.z) - lo.z};
  }
  return {object.SizeX(), object.SizeY(), object.SizeZ()};
}

}  // namespace

TPrimitiveScaler::TPrimitiveScaler(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Scale primitives";
  Description = "Scales primitives in 3D space";
}

void TPrimitiveScaler::Setup(const TParamList&) {
  Hint = "Scale primitives";
  Description = "Scales primitives in 3D space";
}

void TPrimitiveScaler::Execute(const TParamList& params) {
  const TVertice* v = params.Get<TVertice>("deltaVector");
  if (!v || !TargetObjects) return;
  const bool local = params.GetBoolean("useLocalPivotPoint");
  const bool absolute = params.GetBoolean("scaleAbsolute");
  FPivots.Measure(*TargetObjects);
  for (TBasePrimitive* object : *TargetObjects) {
    // Lights and other objects that have no geometry and are not paths are skipped.
    if (!object->HasGeometry && !dynamic_cast<TPath*>(object)) continue;
    TVertice factors(v->X, v->Y, v->Z);
    if (absolute) {
      const TPoint3D e = Extent(*object);
      // A zero extent divides by 1, so the factor is the wanted size itself. A wanted width of 10
      // on extent 4 gives 2.5; on a flat axis of extent 0 it gives 10.
      auto per = [](double wanted, double extent) { return wanted / (extent == 0 ? 1 : extent); };
      factors.SetXYZ(per(v->X, e.x), per(v->Y, e.y), per(v->Z, e.z));
    }
    TVertice pivot;
    pivot.SetPosition(FPivots.For(object, local));
    TPrimitiveScaleByDeltaVectorFunction::Execute(*object, factors, &pivot);
  }
}

std::span<const TParamDeclaration> TPrimitiveScaler::Parameters() const { return kParameters; }

}  // namespace brixa
