/*
 * Stores a triangle's corners and starts every corner normal at the geometric normal; the setters
 * then overwrite single corners. Hit runs Intersect and fills the shading record from the
 * barycentric coordinates, while ShadowHit runs only the intersection.
 */
#include "raytracer/RTMeshTriangle.h"

#include "raytracer/RTMesh.h"

namespace brixa {

TRTMeshTriangle::TRTMeshTriangle(const TRTMesh* mesh, bool smooth, const TRTVector3& p0, const TRTVector3& p1,
                                 const TRTVector3& p2)
    : Mesh(mesh), Smooth(smooth), P{p0, p1, p2} {
  Normal = Normalize(Cross(p1 - p0, p2 - p0));
  // Until SetNormal is called, smooth interpolation yields the geometric normal.
  N[0] = N[1] = N[2] = Normal;
}

void TRTMeshTriangle::SetNormal(int corner, const TRTVector3& n) {
  // An out-of-range corner is ignored without error.
  if (corner < 0 || corner > 2) return;
  N[corner] = n;
  // Corner 0's normal also replaces the flat normal, so a non-smooth triangle shades with it.
  if (corner == 0) Normal = n;
}

void TRTMeshTriangle::SetUV(int corner, const TRTPoint2& uv) {
  if (corner >= 0 && corner <= 2) UV[corner] = uv;
}

const TRTMaterial* TRTMeshTriangle::EffectiveMaterial() const {
  return FMaterial ? FMaterial : (Mesh ? Mesh->Material : nullptr);
}

void TRTMeshTriangle::FillShading(const TRTRay& ray, double t, double b, double g, TRTShadeRec& sr) const {
  // The weight of corner 0; for example, b = 0.2 and g = 0.3 give a = 0.5.
  const double a = 1 - b - g;
  // Interpolated corner normals are shorter than 1 inside the triangle:
  // shading needs a unit normal.
  sr.Normal = Smooth ? Normalize(a * N[0] + b * N[1] + g * N[2]) : Normal;
  sr.U = a * UV[0].x + b * UV[1].x + g * UV[2].x;
  sr.V = a * UV[0].y + b * UV[1].y + g * UV[2].y;
  sr.HitPoint = ray.At(t);
  sr.LocalHitPoint = sr.HitPoint;
  sr.Material = EffectiveMaterial();
}

TRTAABoundingBox TRTMeshTriangle::MakeBoundingBox() {
  // The widening gives an axis-aligned triangle a box of non-zero thickness.
  const TRTVector3 d{1e-6, 1e-6, 1e-6};
  return {Min(Min(P[0], P[1]), P[2]) - d, Max(Max(P[0], P[1]), P[2]) + d};
}

bool TRTMeshTriangle::Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const {
  double b, g;
  if (!Intersect(P[0], P[1] - P[0], P[2] - P[0], ray, t, b, g)) return false;
  FillShading(ray, t, b, g, sr);
  return true;
}

bool TRTMeshTriangle::ShadowHit(const TRTRay& ray, double& t, double tMax) const {
  double b, g;
  // No shading is filled, and only hits nearer than tMax count.
  return CastsShadows && Intersect(P[0], P[1] - P[0], P[2] - P[0], ray, t, b, g) && t < tMax;
}

}  // namespace brixa
