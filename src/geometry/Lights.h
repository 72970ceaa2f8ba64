#pragma once
// Lights as scene objects. A light lives in the scene's object list like a
// mesh, but has no geometry of its own: its polygons are only the marker mesh
// drawn in the views (an arrow or bulb), which is never exported as geometry.

#include <cstdint>
#include <memory>

#include "geometry/Primitives.h"

namespace brixa {

class TLight : public TBasePrimitive {
 public:
  TLight();

  TVertice LightPosition{0, 0, 0};
  TRGBColor Diffuse{1, 1, 1};
  TRGBColor Specular{1, 1, 1};
  bool Active = true;
  bool LightCastShadows = true;
  bool LightSnap = false;
  std::int32_t Intensity = 100;
  // Kept only for the legacy map format.
  std::int32_t LightReserve = 0;
  // Where spot and directional lights shine; PreviousDirection is the
  // direction the marker mesh currently points in.
  TVertice Direction{0, 1, 0};
  TVertice PreviousDirection{0, 1, 0};
  std::int32_t Range = 0;
  float AttenuationConstant = 1;
  float AttenuationLinear = 0;
  float AttenuationQuadratic = 0;

  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  // Position, colours, the three flags, LightReserve, intensity, tag, direction
  // and previous direction (from a light source), then the base fields (which
  // bring the marker mesh along).
  void Assign(const TBasePrimitive& source) override;

  // Turns the marker mesh about LightPosition from PreviousDirection to
  // Direction (both are normalized), then PreviousDirection = Direction.
  void RotateToDirection();

  // Name of the built-in prefab that holds the marker mesh of this kind of
  // light ("" for the plain light). The prefab loader fills Vertices and
  // Polygons from it; until then a light has no marker polygons.
  virtual const char* MarkerResource() const { return ""; }
};

class TPointLight : public TLight {
 public:
  TPointLight();
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  // The light fields plus attenuation and range.
  void Assign(const TBasePrimitive& source) override;
  const char* MarkerResource() const override { return "POINTLIGHT"; }
};

class TDirectionalLight : public TLight {
 public:
  TDirectionalLight();
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  const char* MarkerResource() const override { return "DIRECTIONALLIGHT"; }
};

class TSpotLight : public TLight {
 public:
  TSpotLight();
  std::int32_t ConeInner = 30;
  std::int32_t ConeOuter = 40;
  std::int32_t ConeFalloff = 1;

  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  // The light fields plus attenuation, range and (from a spot light) the cone.
  void Assign(const TBasePrimitive& source) override;
  const char* MarkerResource() const override { return "SPOTLIGHT"; }
};

}  // namespace brixa
