#pragma once
// TRaytraceManager: turns an editor scene into a ray-tracer world. Every
// visible mesh (those bound to skeletons included) becomes triangles of one
// mesh whose hierarchy is the world's only object; objects flagged as true
// spheres become exact spheres in the same hierarchy; switched-on lights
// become point, directional and spot lights; every editor material used
// becomes one Phong, reflective or transparent material, and every texture
// it shows is decoded once.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "raytracer/RTGeometricObject.h"

namespace brixa {

class TBasePrimitive;
class TMaterial;
class TRTMaterial;
class TRTMesh;
class TRTPinholeCamera;
class TRTTexture;
class TRTWorld;
class TScene;
class TTexture;

class TRaytraceManager {
 public:
  // Corner normals are smoothed across edges whose polygons meet at less
  // than this angle (degrees).
  int CreaseAngle = 66;
  // The render's samples per pixel; glossy reflections take as many rays.
  int Samples = 1;

  // Adds the scene's lights and geometry to the world (which keeps
  // materials, textures and the mesh alive). Corner normals of the scene's
  // objects are recomputed with the crease angle.
  void BuildWorld(TScene& scene, TRTWorld& world);

  // The ray-tracer material of an editor material (made once per material).
  // A first layer of an unknown kind raises "Unsupported layer type.".
  const TRTMaterial* MaterialFor(const TMaterial* material, TRTWorld& world);

  // Aims the camera (its field of view set) at the given point, else at the
  // centre of everything built; places the eye at the given point, else
  // along (0.55, 0.45, 1) from the look-at point (front, right, above) far
  // enough that the bounding sphere of the geometry fits the narrower field
  // of view of a width x height image. Without geometry the scene is taken
  // as a sphere of radius 64 around the origin.
  void FrameCamera(TRTPinholeCamera& camera, int width, int height, const std::optional<TRTVector3>& eye,
                   const std::optional<TRTVector3>& lookAt) const;

  // Problems that did not stop the conversion (a texture that could not be
  // read renders white).
  std::vector<std::string> Warnings;
  // Box around every triangle and sphere added; Empty until something is.
  TRTAABoundingBox Bounds{{RTHuge, RTHuge, RTHuge}, {-RTHuge, -RTHuge, -RTHuge}};
  bool Empty() const { return Bounds.MinCorner.x > Bounds.MaxCorner.x; }
  int TriangleCount = 0;
  int SphereCount = 0;

 private:
  void AddObject(TBasePrimitive& object, TRTWorld& world, TRTMesh& mesh);
  const TRTTexture* TextureFor(const TTexture* texture, const std::string& missingPath, TRTWorld& world);

  std::map<const TMaterial*, const TRTMaterial*> FMaterials;
  std::map<const TTexture*, const TRTTexture*> FTextures;
};

}  // namespace brixa
