#pragma once
// The ray tracer's geometry: the axis-aligned box and the base class of every
// shape. A shape reports its nearest hit of a ray with the shading data
// (Hit), and whether something blocks a shadow ray before a given distance
// (ShadowHit).

#include <memory>
#include <optional>
#include <string>

#include "raytracer/RTShadeRec.h"
#include "raytracer/RTTypes.h"

namespace brixa {

class TRTMaterial;

class TRTAABoundingBox {
 public:
  TRTVector3 MinCorner;
  TRTVector3 MaxCorner;

  // Each coordinate strictly between the two corners.
  bool Inside(const TRTVector3& p) const {
    return p.x > MinCorner.x && p.x < MaxCorner.x && p.y > MinCorner.y && p.y < MaxCorner.y && p.z > MinCorner.z &&
           p.z < MaxCorner.z;
  }
  // The smallest box holding both.
  TRTAABoundingBox Union(const TRTAABoundingBox& other) const {
    return {Min(MinCorner, other.MinCorner), Max(MaxCorner, other.MaxCorner)};
  }
  bool operator==(const TRTAABoundingBox&) const = default;
};

class TRTGeometricObject {
 public:
  TRTGeometricObject();
  virtual ~TRTGeometricObject();
  TRTGeometricObject(const TRTGeometricObject&) = delete;
  TRTGeometricObject& operator=(const TRTGeometricObject&) = delete;

  // The centre the hierarchy sorts by: by default the middle of the box.
  virtual TRTVector3 GetCentroid();
  const TRTMaterial* GetMaterial() const { return FMaterial; }
  // Sets the material and takes ownership of it.
  virtual void SetMaterial(std::unique_ptr<TRTMaterial> material);
  // Sets a material owned elsewhere (shared by many objects).
  virtual void SetSharedMaterial(const TRTMaterial* material);
  // The box, made by MakeBoundingBox on first request and kept.
  const TRTAABoundingBox& GetBoundingBox();
  // Raises "Class %s does not implement MakeBoundingBox" in the base.
  virtual TRTAABoundingBox MakeBoundingBox();
  // The nearest hit in the accepted range: t and the shading record's hit
  // point, normal, material and texture coordinates.
  virtual bool Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const = 0;
  // True when the object casts shadows and the ray hits it at some t < tMax
  // (t is that hit). Hits beyond tMax (behind the light) do not count.
  virtual bool ShadowHit(const TRTRay& ray, double& t, double tMax) const;
  // Called once before rendering, on one thread: builds whatever the hit
  // tests read (boxes, hierarchies), so that rendering threads only read.
  virtual void Prepare();
  // The class name used in messages.
  virtual std::string ClassName() const { return "TRTGeometricObject"; }

  bool CastsShadows = true;

 protected:
  const TRTMaterial* FMaterial = nullptr;
  std::unique_ptr<TRTMaterial> FOwnedMaterial;

 private:
  std::optional<TRTAABoundingBox> FBoundingBox;
};

}  // namespace brixa
