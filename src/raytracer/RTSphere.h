#pragma once
// TRTSphere: an exact sphere, hit where the ray first enters it beyond 0.001
// (or leaves it, for rays that start inside).

#include "raytracer/RTGeometricObject.h"

namespace brixa {

class TRTSphere : public TRTGeometricObject {
 public:
  TRTSphere() = default;
  TRTSphere(const TRTVector3& centre, double radius, bool flipNormal = false)
      : Centre(centre), Radius(radius), FlipNormal(flipNormal) {}

  TRTVector3 Centre;
  double Radius = 1;
  // Negates the normal (a sphere seen from inside).
  bool FlipNormal = false;

  // The ray parameter of the hit, or false: the nearer root when it exceeds
  // 0.001, else the farther one when that does.
  static bool Intersect(const TRTVector3& centre, double radius, const TRTRay& ray, double& t) {
    const TRTVector3 o = ray.Origin - centre;
    const double a = Dot(ray.Direction, ray.Direction), b = 2 * Dot(o, ray.Direction), c = Dot(o, o) - radius * radius;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return false;
    const double e = std::sqrt(disc), denom = 2 * a;
    t = (-b - e) / denom;
    if (t > 0.001) return true;
    t = (-b + e) / denom;
    return t > 0.001;
  }
  // Fills the shading record for a hit at t (texture coordinates only for a
  // textured material).
  void FillShading(const TRTRay& ray, double t, TRTShadeRec& sr) const;

  TRTAABoundingBox MakeBoundingBox() override;
  bool Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const override;
  bool ShadowHit(const TRTRay& ray, double& t, double tMax) const override;
  std::string ClassName() const override { return "TRTSphere"; }
};

}  // namespace brixa
