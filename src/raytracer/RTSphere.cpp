/*
 * Intersection and shading of the exact sphere: Hit and ShadowHit share the static Intersect, and
 * Hit then fills the record through FillShading.
 */
#include "raytracer/RTSphere.h"

#include <algorithm>
#include <cmath>

#include "raytracer/RTMaterial.h"

namespace brixa {

void TRTSphere::FillShading(const TRTRay& ray, double t, TRTShadeRec& sr) const {
  const TRTVector3 o = ray.Origin - Centre;
  // On the surface o + t d has length Radius, so this division yields a unit normal without a
  // square root.
  sr.Normal = (o + t * ray.Direction) / Radius;
  if (FlipNormal) sr.Normal = -sr.Normal;
  sr.HitPoint = ray.At(t);
  sr.LocalHitPoint = sr.HitPoint;
  sr.Material = FMaterial;
  if (FMaterial && FMaterial->IsTextured()) {
    const TRTVector3 p = Normalize(sr.HitPoint - Centre);
    // atan2 gives [-pi, pi], so U spans [0.5, 1.5], which a wrapping texture repeats; V runs from
    // 0 at the +y pole to 1 at the -y pole, with the clamp keeping rounding inside acos's domain.
    sr.U = 1 - std::atan2(p.z, p.x) / (2 * RTPi);
    sr.V = std::acos(std::clamp(p.y, -1.0, 1.0)) / RTPi;
  }
}

TRTAABoundingBox TRTSphere::MakeBoundingBox() {
  const TRTVector3 r{Radius, Radius, Radius};
  return {Centre - r, Centre + r};
}

bool TRTSphere::Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const {
  if (!Intersect(Centre, Radius, ray, t)) return false;
  FillShading(ray, t, sr);
  return true;
}

bool TRTSphere::ShadowHit(const TRTRay& ray, double& t, double tMax) const {
  return CastsShadows && Intersect(Centre, Radius, ray, t) && t < tMax;
}

}  // namespace brixa
