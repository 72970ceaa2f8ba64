/*
 * Treats a list of child shapes as one shape. Hit keeps the nearest child hit and copies its
 * shading fields into the caller's record. ShadowHit passes the best distance so far as each
 * child's limit, so later children must be nearer to count. Materials set on the compound are
 * pushed as shared pointers to the children already added, and Prepare prepares the children
 * before building the compound's own box from theirs.
 */
#include "raytracer/RTCompoundObject.h"

#include "raytracer/RTMaterial.h"

namespace brixa {

TRTCompoundObject::~TRTCompoundObject() {
  // Children are deleted only when the compound owns them; a non-owning compound just drops the
  // pointers.
  if (FOwnsObjects)
    for (TRTGeometricObject* object : FObjects) delete object;
}

void TRTCompoundObject::Add(TRTGeometricObject* object) { FObjects.push_back(object); }

void TRTCompoundObject::SetMaterial(std::unique_ptr<TRTMaterial> material) {
  TRTGeometricObject::SetMaterial(std::move(material));
  for (TRTGeometricObject* object : FObjects) object->SetSharedMaterial(FMaterial);
}

void TRTCompoundObject::SetSharedMaterial(const TRTMaterial* material) {
  TRTGeometricObject::SetSharedMaterial(material);
  for (TRTGeometricObject* object : FObjects) object->SetSharedMaterial(material);
}

TRTAABoundingBox TRTCompoundObject::MakeBoundingBox() {
  // Starts inverted (min at RTHuge, max at -RTHuge) so the first Union takes the first child's box
  // unchanged; with no children the box stays inverted, apart from the widening.
  TRTAABoundingBox box{{RTHuge, RTHuge, RTHuge}, {-RTHuge, -RTHuge, -RTHuge}};
  for (TRTGeometricObject* object : FObjects) box = box.Union(object->GetBoundingBox());
  const TRTVector3 widen{0.00001, 0.00001, 0.00001};
  return {box.MinCorner - widen, box.MaxCorner + widen};
}

bool TRTCompoundObject::Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const {
  double tMin = RTHuge;
  bool hit = false;
  // One scratch record is reused for every child; sr.Context is copied in first so each child sees
  // the caller's context.
  TRTShadeRec scratch;
  for (TRTGeometricObject* object : FObjects) {
    double tObject;
    scratch.Context = sr.Context;
    // Only a strictly nearer hit replaces the result, so on equal t the earlier child wins.
    if (object->Hit(ray, tObject, scratch) && tObject < tMin) {
      tMin = tObject;
      hit = true;
      sr.Normal = scratch.Normal;
      sr.HitPoint = scratch.HitPoint;
      sr.LocalHitPoint = scratch.LocalHitPoint;
      sr.U = scratch.U;
      sr.V = scratch.V;
      sr.Material = scratch.Material;
    }
  }
  if (hit) t = tMin;
  return hit;
}

bool TRTCompoundObject::ShadowHit(const TRTRay& ray, double& t, double tMax) const {
  if (!CastsShadows) return false;
  double tMin = tMax;
  bool hit = false;
  for (TRTGeometricObject* object : FObjects) {
    double tObject;
    // Passing tMin as the limit means a child can only report a hit nearer than the best one found
    // so far.
    if (object->ShadowHit(ray, tObject, tMin) && tObject < tMin) {
      tMin = tObject;
      hit = true;
    }
  }
  if (hit) t = tMin;
  return hit;
}

void TRTCompoundObject::Prepare() {
  for (TRTGeometricObject* object : FObjects) object->Prepare();
  GetBoundingBox();
}

}  // namespace brixa
