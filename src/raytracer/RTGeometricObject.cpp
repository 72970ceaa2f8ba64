/*
 * Gives every shape a bounding box that is built once and cached, a material pointer that may or
 * may not own its material, and a default shadow test that reuses the full Hit.
 */
#include "raytracer/RTGeometricObject.h"

#include "geometry/Errors.h"
#include "raytracer/RTMaterial.h"

namespace brixa {

TRTGeometricObject::TRTGeometricObject() = default;
TRTGeometricObject::~TRTGeometricObject() = default;

TRTVector3 TRTGeometricObject::GetCentroid() {
  const TRTAABoundingBox& box = GetBoundingBox();
  return (box.MinCorner + box.MaxCorner) / 2.0;
}

void TRTGeometricObject::SetMaterial(std::unique_ptr<TRTMaterial> material) {
  FOwnedMaterial = std::move(material);
  FMaterial = FOwnedMaterial.get();
}

void TRTGeometricObject::SetSharedMaterial(const TRTMaterial* material) {
  // The owned material is released first, so a shape never keeps an owned copy once it points at a
  // shared one.
  FOwnedMaterial.reset();
  FMaterial = material;
}

const TRTAABoundingBox& TRTGeometricObject::GetBoundingBox() {
  // The box is built on the first request only; later changes to the shape do not refresh it.
  if (!FBoundingBox) FBoundingBox = MakeBoundingBox();
  return *FBoundingBox;
}

TRTAABoundingBox TRTGeometricObject::MakeBoundingBox() {
  throw EBrixaError("Class " + ClassName() + " does not implement MakeBoundingBox");
}

bool TRTGeometricObject::ShadowHit(const TRTRay& ray, double& t, double tMax) const {
  if (!CastsShadows) return false;
  // The scratch record carries no context from the caller.
  TRTShadeRec scratch;
  return Hit(ray, t, scratch) && t < tMax;
}

void TRTGeometricObject::Prepare() { GetBoundingBox(); }

}  // namespace brixa
