/*
 * Computes light radiance, including point-light distance falloff and the spot-light cone, and the
 * shadow tests, which ask the world whether something blocks the shadow ray within the light's
 * reach.
 */
#include "raytracer/RTLight.h"

#include <cmath>

#include "geometry/Errors.h"
#include "raytracer/RTWorld.h"

namespace brixa {

bool TRTLight::IsInShadow(const TRTRay&, const TRTShadeRec&) const {
  throw EBrixaError("Method \"" + ClassName() + ".IsInShadow\" not implemented.");
}

TRTColour TRTPointLight::L(const TRTShadeRec& sr) const {
  // Power 0 means no falloff; for example, power 2 at distance 3 divides Ls by 9.
  if (FallOffPower == 0) return Colour * Ls;
  return Colour * (Ls / float(std::pow(Distance(Position, sr.HitPoint), double(FallOffPower))));
}

bool TRTPointLight::IsInShadow(const TRTRay& ray, const TRTShadeRec& sr) const {
  // The limit is the distance from the ray origin (the hit) to the light, so objects beyond the
  // light cast no shadow.
  return sr.World->ShadowHit(ray, Distance(Position, ray.Origin));
}

bool TRTDirectionalLight::IsInShadow(const TRTRay& ray, const TRTShadeRec& sr) const {
  return sr.World->ShadowHit(ray, RTHuge);
}

double TRTSpotLight::ConeFactor(const TRTVector3& hitPoint) const {
  const double c = Dot(Normalize(Axis), Normalize(Position - hitPoint));
  if (c < 0) return 0;
  // Cosines shrink as angles grow, so c > ci means inside the inner cone; with 30 and 40 degrees
  // (ci about 0.866, co about 0.766), c = 0.816 gives 0.5 when FallOff is 1.
  const double ci = std::cos(InnerCone * RTPi / 180), co = std::cos(OuterCone * RTPi / 180);
  if (c > ci) return 1;
  if (c > co) return std::pow((c - co) / (ci - co), FallOff);
  return 0;
}

TRTColour TRTSpotLight::L(const TRTShadeRec& sr) const { return Colour * (Ls * float(ConeFactor(sr.HitPoint))); }

}  // namespace brixa
