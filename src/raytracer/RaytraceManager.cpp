/*
 * Converts an editor scene into a ray-tracing world: BuildWorld walks the scene's primitives and
 * those held by skeletons, and AddObject turns lights into ray-tracer lights, true spheres into
 * exact spheres and polygons into fan-triangulated triangles, all gathered in one mesh container
 * that becomes the world's single object. MaterialFor and TextureFor convert each source material
 * and texture once, caching by source pointer, with the results owned by the world. The bounds
 * collected while adding objects let FrameCamera place a pinhole camera that sees the whole scene.
 */
#include "raytracer/RaytraceManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "formats/Materials.h"
#include "formats/TextureLoader.h"
#include "formats/Textures.h"
#include "geometry/Errors.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "raytracer/RTBVH.h"
#include "raytracer/RTCamera.h"
#include "raytracer/RTMaterial.h"
#include "raytracer/RTMesh.h"
#include "raytracer/RTSphere.h"
#include "raytracer/RTTexture.h"
#include "raytracer/RTWorld.h"
#include "skeleton/Skeleton.h"

namespace brixa {

namespace {

TRTColour PackedColour(std::uint32_t c) {
  // Byte 0 is red, byte 1 green, byte 2 blue, each scaled to 0..1 and higher bits ignored; for
  // example 0x00FF00 gives pure green.
  return {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f};
}

TRTVector3 ToVector(const TVertice& v) { return {v.X, v.Y, v.Z}; }

}  // namespace

void TRaytraceManager::BuildWorld(TScene& scene, TRTWorld& world) {
  // Every triangle and sphere goes into this one mesh's container, which becomes the world's only
  // object.
  auto mesh = std::make_unique<TRTMesh>();
  for (TBasePrimitive* object : scene.Primitives) AddObject(*object, world, *mesh);
  // Meshes bound to skeletons live in their skeleton, not in the object list.
  if (scene.Skeletons)
    for (TSkeleton* skeleton : *scene.Skeletons)
      for (TBasePrimitive* object : skeleton->Primitives) AddObject(*object, world, *mesh);
  // The container is taken before the mesh is moved into the world, which then keeps the mesh
  // alive alongside it.
  world.AddObject(mesh->TakeContainer());
  world.AddMesh(std::move(mesh));
}

void TRaytraceManager::AddObject(TBasePrimitive& object, TRTWorld& world, TRTMesh& mesh) {
  if (!object.Visible) return;
  if (auto* light = dynamic_cast<TLight*>(&object)) {
    if (!light->Active) return;
    std::unique_ptr<TRTLight> result;
    const TRTVector3 position = ToVector(light->LightPosition);
    // The light's direction is negated so the light vectors point from the scene towards the
    // light.
    const TRTVector3 towardsLight = -Normalize(ToVector(light->Direction));
    if (auto* spot = dynamic_cast<TSpotLight*>(light)) {
      auto s = std::make_unique<TRTSpotLight>();
      s->Position = position;
      s->Axis = towardsLight;
      s->InnerCone = spot->ConeInner;
      s->OuterCone = spot->ConeOuter;
      s->FallOff = spot->ConeFalloff;
      result = std::move(s);
    } else if (dynamic_cast<TDirectionalLight*>(light)) {
      auto d = std::make_unique<TRTDirectionalLight>();
      d->Direction = towardsLight;
      result = std::move(d);
    } else {
      auto p = std::make_unique<TRTPointLight>();
      p->Position = position;
      result = std::move(p);
    }
    // An intensity of 100 gives a radiance scale of 1.
    result->Ls = float(light->Intensity) / 100.0f;
    result->Colour = {float(light->Diffuse.r), float(light->Diffuse.g), float(light->Diffuse.b)};
    result->CastsShadows = light->LightCastShadows;
    world.AddLight(std::move(result));
    return;
  }
  if (dynamic_cast<TPath*>(&object)) return;
  auto* primitive = dynamic_cast<TPrimitive*>(&object);
  // Objects that are not TPrimitive always cast shadows.
  const bool castsShadows = primitive ? primitive->CastShadows : true;

  if (primitive && primitive->TrueSphere) {
    // Centre of the vertices' box; radius to the first vertex.
    TRTVector3 lo{RTHuge, RTHuge, RTHuge}, hi{-RTHuge, -RTHuge, -RTHuge};
    for (const TVertice* v : object.Vertices) {
      lo = Min(lo, ToVector(*v));
      hi = Max(hi, ToVector(*v));
    }
    // With no vertices the sphere sits at the origin with radius 0.
    const TRTVector3 centre = object.Vertices.Count() > 0 ? (lo + hi) / 2.0 : TRTVector3{};
    const double radius = object.Vertices.Count() > 0 ? Distance(centre, ToVector(*object.Vertices[0])) : 0;
    auto sphere = std::make_unique<TRTSphere>(centre, radius);
    const TPolygon* first = object.Polygons.First();
    // The sphere takes the material of its first polygon, or none when it has no polygons.
    sphere->SetSharedMaterial(MaterialFor(first ? first->Material : nullptr, world));
    sphere->CastsShadows = castsShadows;
    const TRTVector3 r{radius, radius, radius};
    Bounds = Bounds.Union({centre - r, centre + r});
    ++SphereCount;
    mesh.Container().Add(std::move(sphere));
    return;
  }

  object.ComputeSmoothNormals(CreaseAngle);
  for (TPolygon* polygon : object.Polygons) {
    const int n = polygon->VertexCount();
    if (n < 3) continue;
    const TRTMaterial* material = MaterialFor(polygon->Material, world);
    const TUVList* uvs = polygon->UVLayers.Items(0);
    // Corner normals are used only when there is one per corner; otherwise every corner takes the
    // polygon's own normal, normalised, giving flat shading.
    const bool haveNormals = polygon->CornerNormals.Count() == n;
    const TPoint3D own = polygon->NormalValue();
    auto corner = [&](int i, TRTVector3& p, TRTVector3& normal, TRTPoint2& uv) {
      p = ToVector(*polygon->Vertices[i]);
      normal = haveNormals ? ToVector(*polygon->CornerNormals[i]) : Normalize(TRTVector3{own.x, own.y, own.z});
      const TUVCoord* c = uvs ? uvs->Items(i) : nullptr;
      // Corners without a coordinate in the first UV layer get (0, 0).
      uv = c ? TRTPoint2{c->U, c->V} : TRTPoint2{};
    };
    TRTVector3 p0, n0, p1, n1, p2, n2;
    TRTPoint2 uv0, uv1, uv2;
    corner(0, p0, n0, uv0);
    // Fan triangulation from corner 0: a pentagon gives (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    for (int i = 0; i + 2 < n; ++i) {
      corner(i + 1, p1, n1, uv1);
      corner(i + 2, p2, n2, uv2);
      // Triangles the mesh rejects are skipped without counting or growing the bounds.
      if (!mesh.AddTriangle(p0, p1, p2, n0, n1, n2, uv0, uv1, uv2, material)) continue;
      // The accepted triangle is the container's last item, so the shadow flag goes onto it.
      mesh.Container().Items(mesh.Container().Count() - 1)->CastsShadows = castsShadows;
      Bounds = Bounds.Union({Min(Min(p0, p1), p2), Max(Max(p0, p1), p2)});
      ++TriangleCount;
    }
  }
}

void TRaytraceManager::FrameCamera(TRTPinholeCamera& camera, int width, int height,
                                   const std::optional<TRTVector3>& eye,
                                   const std::optional<TRTVector3>& lookAt) const {
  TRTVector3 centre{0, 0, 0};
  double radius = 64;
  // An empty scene is framed as a sphere of radius 64 about the origin; otherwise the radius is at
  // least 0.001.
  if (!Empty()) {
    centre = (Bounds.MinCorner + Bounds.MaxCorner) / 2.0;
    radius = std::max(1e-3, Distance(Bounds.MinCorner, Bounds.MaxCorner) / 2);
  }
  camera.LookAt = lookAt ? *lookAt : centre;
  // A given eye is used unchanged; only the look-at point is set.
  if (eye) {
    camera.Eye = *eye;
    return;
  }
  const double vHalf = camera.FieldOfView * RTPi / 360;
  // FieldOfView * pi / 360 is half the vertical angle in radians. Example: 60 and 800 x 400 give
  // vHalf 0.524 and hHalf atan(0.577 x 2) = 0.857.
  const double hHalf = std::atan(std::tan(vHalf) * width / std::max(height, 1));
  // The sphere about the look-at point that holds the whole bounding sphere.
  const double reach = radius + Distance(centre, camera.LookAt);
  // The eye sits where the narrower half-angle just holds the reach, with a 5% margin: in the
  // example sin(0.524) = 0.5, so distance = 2.1 x reach.
  const double distance = 1.05 * reach / std::sin(std::min(vHalf, hHalf));
  camera.Eye = camera.LookAt + distance * Normalize(TRTVector3{0.55, 0.45, 1.0});
}

const TRTMaterial* TRaytraceManager::MaterialFor(const TMaterial* material, TRTWorld& world) {
  // A null material leaves the object without one, which the ray-cast tracer rejects when that
  // object is hit.
  if (!material) return nullptr;
  // Each source material is converted once; later polygons sharing it reuse the stored material.
  if (auto found = FMaterials.find(material); found != FMaterials.end()) return found->second;
  const TMaterialRaytracingProperties& rt = material->Raytracing;
  std::unique_ptr<TRTPhongMaterial> result;
  TRTReflectiveMaterial* reflective = nullptr;
  // Transparency takes precedence over reflection; a transparent material is also a reflective
  // one, so it receives the reflection settings below.
  if (rt.Transparency > 0) {
    auto t = std::make_unique<TRTTransparentMaterial>();
    t->SetKt(rt.Transparency);
    t->SetIndexOfRefraction(rt.Refraction);
    reflective = t.get();
    result = std::move(t);
  } else if (rt.Reflection > 0) {
    auto r = std::make_unique<TRTReflectiveMaterial>();
    reflective = r.get();
    result = std::move(r);
  } else {
    result = std::make_unique<TRTPhongMaterial>();
  }
  // Reflection settings apply only when Reflection is positive, so a transparent material with
  // zero reflection keeps its defaults.
  if (reflective && rt.Reflection > 0) {
    reflective->Kr = rt.Reflection;
    reflective->Cr = PackedColour(rt.ReflectiveColor);
    reflective->ReflectiveExponent = rt.ReflectiveExponent;
    // A positive exponent makes the reflection glossy; its sampler comes from the world's pool,
    // shared by every material with the same sample count.
    if (rt.ReflectiveExponent > 0) {
      reflective->GlossySampleCount = Samples;
      reflective->GlossySampler = world.Samplers.Get(Samples);
    }
  }
  result->SetKa(rt.AmbientReflection);
  result->SetKd(rt.DiffuseReflection);
  result->SetKs(rt.SpecularReflection);
  result->SetExponent(rt.SpecularExponent);
  result->SetSpecularColour(PackedColour(rt.SpecularColor));
  result->SetColour(RTWhite);
  if (const TTextureLayer* layer = material->GetLayer(0)) {
    if (layer->Kind == TTextureLayer::KindColor)
      result->SetColour(PackedColour(layer->Color));
    else if (layer->Kind == TTextureLayer::KindTexture)
      result->SetTexture(TextureFor(layer->Texture, layer->MissingPath, world));
    else
      throw EBrixaError("Unsupported layer type.");
  }
  result->Shadows = material->ReceivesShadows();
  const TRTMaterial* stored = world.AddMaterial(std::move(result));
  FMaterials[material] = stored;
  return stored;
}

const TRTTexture* TRaytraceManager::TextureFor(const TTexture* texture, const std::string& missingPath,
                                               TRTWorld& world) {
  // The cache is keyed by the texture pointer, null included, so each texture is loaded, or warned
  // about, once.
  if (auto found = FTextures.find(texture); found != FTextures.end()) return found->second;
  std::unique_ptr<TRTTexture> result;
  if (texture && texture->IsColorTexture) {
    result = std::make_unique<TRTConstantTexture>(PackedColour(std::uint32_t(texture->Color)));
  } else if (texture && missingPath.empty()) {
    try {
      TTextureData image;
      TTextureLoader::LoadImage(texture->FileName, image);
      result = std::make_unique<TRaytraceTexture>(image);
    } catch (const std::exception& e) {
      Warnings.push_back(e.what());
    }
  } else {
    Warnings.push_back("Texture not found: " + (missingPath.empty() ? std::string("(none)") : missingPath));
  }
  // Every failed case falls back to white so the material still shades.
  if (!result) result = std::make_unique<TRTConstantTexture>(RTWhite);
  const TRTTexture* stored = world.AddTexture(std::move(result));
  FTextures[texture] = stored;
  return stored;
}

}  // namespace brixa
