#pragma once
// Lights of the ray tracer. GetDirection points from the hit towards the
// light; L is the radiance arriving; IsInShadow asks the world whether a
// shadow-casting object lies between the hit and the light.

#include <string>

#include "raytracer/RTShadeRec.h"

namespace brixa {

class TRTLight {
 public:
  virtual ~TRTLight() = default;
  virtual TRTVector3 GetDirection(const TRTShadeRec& sr) const = 0;
  virtual TRTColour L(const TRTShadeRec& sr) const = 0;
  virtual TRTColour G(const TRTShadeRec&) const { return RTWhite; }
  // The base raises "Method "%s.%s" not implemented.".
  virtual bool IsInShadow(const TRTRay& ray, const TRTShadeRec& sr) const;
  virtual std::string ClassName() const { return "TRTLight"; }

  bool CastsShadows = true;
  TRTColour Colour = RTWhite;
  float Ls = 1;
};

class TRTAmbientLight : public TRTLight {
 public:
  TRTVector3 GetDirection(const TRTShadeRec&) const override { return {}; }
  TRTColour L(const TRTShadeRec&) const override { return Colour * Ls; }
  std::string ClassName() const override { return "TRTAmbientLight"; }
};

class TRTPointLight : public TRTLight {
 public:
  TRTVector3 Position;
  // Radiance falls off with distance^power when the power is not 0.
  float FallOffPower = 0;

  TRTVector3 GetDirection(const TRTShadeRec& sr) const override { return Normalize(Position - sr.HitPoint); }
  TRTColour L(const TRTShadeRec& sr) const override;
  // Only objects between the hit and the light count.
  bool IsInShadow(const TRTRay& ray, const TRTShadeRec& sr) const override;
  std::string ClassName() const override { return "TRTPointLight"; }
};

class TRTDirectionalLight : public TRTLight {
 public:
  // Towards the light.
  TRTVector3 Direction{0, 1, 0};

  TRTVector3 GetDirection(const TRTShadeRec&) const override { return Normalize(Direction); }
  TRTColour L(const TRTShadeRec&) const override { return Colour * Ls; }
  bool IsInShadow(const TRTRay& ray, const TRTShadeRec& sr) const override;
  std::string ClassName() const override { return "TRTDirectionalLight"; }
};

// A point light limited to a cone about its axis: full inside the inner
// angle, ((c - cos outer) / (cos inner - cos outer))^fall-off between the
// two, nothing outside (c the cosine between the axis and the direction to
// the light). The direction to the light is that of a point light.
class TRTSpotLight : public TRTPointLight {
 public:
  // From the lit area towards the light.
  TRTVector3 Axis{0, 1, 0};
  double InnerCone = 30;  // degrees
  double OuterCone = 40;  // degrees
  double FallOff = 1;

  TRTColour L(const TRTShadeRec& sr) const override;
  // The cone factor for a hit point, 0..1.
  double ConeFactor(const TRTVector3& hitPoint) const;
  std::string ClassName() const override { return "TRTSpotLight"; }
};

}  // namespace brixa
