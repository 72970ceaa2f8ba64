#pragma once
// TRTCompoundObject: a list of shapes hit as one; the nearest hit wins, the
// first one on equal distances.

#include <memory>
#include <vector>

#include "raytracer/RTGeometricObject.h"

namespace brixa {

class TRTCompoundObject : public TRTGeometricObject {
 public:
  explicit TRTCompoundObject(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
  ~TRTCompoundObject() override;

  // Takes ownership when the compound owns its objects (else only keeps the pointer).
  void Add(TRTGeometricObject* object);
  void Add(std::unique_ptr<TRTGeometricObject> object) { Add(object.release()); }
  int Count() const { return static_cast<int>(FObjects.size()); }
  TRTGeometricObject* Items(int index) const {
    return index >= 0 && index < Count() ? FObjects[static_cast<std::size_t>(index)] : nullptr;
  }
  bool OwnsObjects() const { return FOwnsObjects; }

  // Sets the material on every child (not owned by them); the compound owns it.
  void SetMaterial(std::unique_ptr<TRTMaterial> material) override;
  void SetSharedMaterial(const TRTMaterial* material) override;
  // The union of the children's boxes, widened by 0.00001.
  TRTAABoundingBox MakeBoundingBox() override;
  bool Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const override;
  bool ShadowHit(const TRTRay& ray, double& t, double tMax) const override;
  void Prepare() override;
  std::string ClassName() const override { return "TRTCompoundObject"; }

 protected:
  std::vector<TRTGeometricObject*> FObjects;
  bool FOwnsObjects;
};

}  // namespace brixa
