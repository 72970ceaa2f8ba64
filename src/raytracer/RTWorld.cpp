/*
 * Owns the scene's objects, lights, materials, textures and meshes, finds a ray's nearest hit over
 * the objects, and lets the render world write mapped pixels into its image.
 */
#include "raytracer/RTWorld.h"

#include "raytracer/RTGeometricObject.h"
#include "raytracer/RTMaterial.h"
#include "raytracer/RTMesh.h"
#include "raytracer/RTTexture.h"

namespace brixa {

TRTWorld::TRTWorld() = default;
TRTWorld::~TRTWorld() = default;

void TRTWorld::AddObject(std::unique_ptr<TRTGeometricObject> object) { FObjects.push_back(std::move(object)); }
void TRTWorld::AddLight(std::unique_ptr<TRTLight> light) { FLights.push_back(std::move(light)); }

const TRTMaterial* TRTWorld::AddMaterial(std::unique_ptr<TRTMaterial> material) {
  FMaterials.push_back(std::move(material));
  // The pointer stays valid for the world's lifetime, since growing the vector moves only the
  // unique pointers, not the materials.
  return FMaterials.back().get();
}

const TRTTexture* TRTWorld::AddTexture(std::unique_ptr<TRTTexture> texture) {
  FTextures.push_back(std::move(texture));
  return FTextures.back().get();
}

TRTMesh* TRTWorld::AddMesh(std::unique_ptr<TRTMesh> mesh) {
  FMeshes.push_back(std::move(mesh));
  return FMeshes.back().get();
}

bool TRTWorld::HitObjects(const TRTRay& ray, TRTShadeRec& sr) const {
  TRTSampleContext* context = sr.Context;
  // Clearing drops earlier results; the context is saved and restored so samplers keep the pixel's
  // random state.
  sr = TRTShadeRec{};
  sr.World = this;
  sr.Context = context;
  if (FObjects.size() == 1) {
    // The usual case: one hierarchy holding everything.
    double t;
    // A single object fills normal, material and texture coordinates itself; the world adds t and
    // the hit point.
    if (!FObjects.front()->Hit(ray, t, sr)) return false;
    sr.Hit = true;
    sr.T = t;
    sr.HitPoint = ray.At(t);
    return true;
  }
  double tMin = RTHuge;
  TRTShadeRec scratch;
  for (const auto& object : FObjects) {
    double t;
    scratch.Context = context;
    // The strict comparison keeps the first object on ties, and hits at RTHuge or beyond are
    // ignored.
    if (object->Hit(ray, t, scratch) && t < tMin) {
      tMin = t;
      sr.Hit = true;
      sr.Material = scratch.Material;
      sr.HitPoint = ray.At(t);
      sr.Normal = scratch.Normal;
      sr.LocalHitPoint = scratch.LocalHitPoint;
      sr.U = scratch.U;
      sr.V = scratch.V;
    }
  }
  if (sr.Hit) sr.T = tMin;
  return sr.Hit;
}

bool TRTWorld::ShadowHit(const TRTRay& ray, double tMax) const {
  for (const auto& object : FObjects) {
    double t;
    // Returns at the first blocking object, which need not be the nearest.
    if (object->ShadowHit(ray, t, tMax)) return true;
  }
  return false;
}

void TRTWorld::Prepare() {
  for (auto& object : FObjects) object->Prepare();
  for (auto& material : FMaterials) material->Prepare();
  // Creates the default sampler now if none was set, so rendering does not create it.
  ViewPlane.GetSampler();
}

void TRTWorld::DisplayPixel(int, int, const TRTColour&) {}

void TRTRenderWorld::DisplayPixel(int row, int column, const TRTColour& colour) {
  // Render rows count from the bottom: with VRes 400, row 0 lands on image row 399.
  const int imageRow = ViewPlane.VRes - 1 - row;
  if (imageRow < 0 || imageRow >= Image.Height || column < 0 || column >= Image.Width) return;
  const TRTColour c = ViewPlane.MapColour(colour);
  float* p = Image.Pixel(column, imageRow);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  if (!OnPixel) return;
  const bool last = imageRow == Image.Height - 1 && column == Image.Width - 1;
  // The lock serialises only the event timing; the pixel was written above without it, each call
  // touching its own pixel.
  std::lock_guard<std::mutex> lock(FEventLock);
  const auto now = std::chrono::steady_clock::now();
  if (last || now - FLastEvent >= std::chrono::milliseconds(100)) {
    FLastEvent = now;
    OnPixel(column + Image.Width * imageRow, Image);
  }
}

}  // namespace brixa
