#pragma once
// TRTWorld ties the ray tracer together: objects, lights, the ambient light,
// the view plane and the tracer, plus the materials, textures and meshes the
// objects refer to. TRTRenderWorld stores rendered pixels in a float image
// and reports progress.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "formats/Textures.h"
#include "raytracer/RTLight.h"
#include "raytracer/RTSampler.h"
#include "raytracer/RTTracer.h"
#include "raytracer/RTViewPlane.h"

namespace brixa {

class TRTGeometricObject;
class TRTMaterial;
class TRTMesh;
class TRTTexture;

class TRTWorld {
 public:
  TRTWorld();
  virtual ~TRTWorld();
  TRTWorld(const TRTWorld&) = delete;
  TRTWorld& operator=(const TRTWorld&) = delete;

  TRTViewPlane ViewPlane;
  TRTColour BackgroundColour = RTBlack;
  TRTAmbientLight AmbientLight;
  // None until one is assigned (rendering then fails).
  std::unique_ptr<TRTTracer> Tracer;
  // One multi-jittered sampler per glossy sample count.
  TRTSamplerPool Samplers;

  void AddObject(std::unique_ptr<TRTGeometricObject> object);
  void AddLight(std::unique_ptr<TRTLight> light);
  int ObjectCount() const { return static_cast<int>(FObjects.size()); }
  int LightCount() const { return static_cast<int>(FLights.size()); }
  TRTGeometricObject* Object(int i) const { return FObjects[static_cast<std::size_t>(i)].get(); }
  const TRTLight* Light(int i) const { return FLights[static_cast<std::size_t>(i)].get(); }
  // Keeps materials, textures and meshes alive as long as the world.
  const TRTMaterial* AddMaterial(std::unique_ptr<TRTMaterial> material);
  const TRTTexture* AddTexture(std::unique_ptr<TRTTexture> texture);
  TRTMesh* AddMesh(std::unique_ptr<TRTMesh> mesh);

  // The nearest hit over all objects (the first object wins ties); fills
  // the record's hit point, normal, material, texture coordinates and t and
  // sets its world.
  bool HitObjects(const TRTRay& ray, TRTShadeRec& sr) const;
  // Some shadow-casting object lies on the ray before tMax.
  bool ShadowHit(const TRTRay& ray, double tMax) const;
  // Builds hierarchies and materials' lazy parts before rendering; raises
  // when that fails (for example a hierarchy that cannot be built).
  void Prepare();

  virtual void DisplayPixel(int row, int column, const TRTColour& colour);
  virtual void OpenWindow(int, int) {}

 private:
  std::vector<std::unique_ptr<TRTGeometricObject>> FObjects;
  std::vector<std::unique_ptr<TRTLight>> FLights;
  std::vector<std::unique_ptr<TRTMaterial>> FMaterials;
  std::vector<std::unique_ptr<TRTTexture>> FTextures;
  std::vector<std::unique_ptr<TRTMesh>> FMeshes;
};

class TRTRenderWorld : public TRTWorld {
 public:
  // The image (not owned) must be sized before rendering.
  explicit TRTRenderWorld(TFloatTextureData& image) : Image(image) {}

  // Maps the colour for display and stores it at image row vres - 1 - row
  // (row 0 of the image is the top of the picture). Raises OnPixel with the
  // image index of the pixel when 100 ms have passed since the last event,
  // and always for the last pixel (bottom row, last column). Safe to call
  // from several rendering threads (events are serialised).
  void DisplayPixel(int row, int column, const TRTColour& colour) override;

  TFloatTextureData& Image;
  std::function<void(int index, TFloatTextureData& image)> OnPixel;

 private:
  std::mutex FEventLock;
  std::chrono::steady_clock::time_point FLastEvent{};
};

}  // namespace brixa
