// Turning an editor scene into a ray-tracer world: which objects and lights
// it takes (meshes bound to skeletons included), the materials it makes, and
// a render of the converted scene that is the same on one or two threads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "formats/Materials.h"
#include "formats/TextureWriter.h"
#include "formats/Textures.h"
#include "geometry/Lights.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "raytracer/RTBVH.h"
#include "raytracer/RTCamera.h"
#include "raytracer/RTMaterial.h"
#include "raytracer/RTTexture.h"
#include "raytracer/RTWorld.h"
#include "raytracer/RaytraceManager.h"
#include "skeleton/Skeleton.h"
#include "support/ErrorText.h"

namespace brixa {
namespace {

// The unique_ptr only guards construction; release hands the pointer over to the scene's material
// list, and the raw pointer returned is used by the tests afterwards.
TMaterial* NewMaterial(TScene& scene, const std::string& name) {
  auto material = std::make_unique<TMaterial>(name);
  TMaterial* result = material.get();
  scene.Materials->Add(material.release());
  return result;
}

// A 2-unit cube centred on (x, 0, 0). The bound one at x = -4 spans -5..-3, which is why the
// converted bounds start at x = -5.
TCube* NewCube(TMaterial* material, double x) {
  return new TCube(0, material, 1, 1, 1, TVertice(x - 1, -1, -1), TVertice(x + 1, 1, 1));
}

// The scene holds two free cubes (one hidden), a cube bound to a skeleton, a true sphere and four
// lights (one switched off), all using the single colour material plain.
class RTConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plain = NewMaterial(scene, "plain");
    auto layer = std::make_unique<TTextureLayer>();
    layer->SetKind(TTextureLayer::KindColor);
    layer->Color = 0xFF0080FFu;  // red 255, green 128, blue 0
    plain->AddLayer(std::move(layer));
    scene.Primitives.Add(NewCube(plain, 0));
    hidden = NewCube(plain, 10);
    hidden->Visible = false;
    scene.Primitives.Add(hidden);
    // A cube bound to a skeleton lives in the skeleton, not in the object list.
    auto* skeleton = new TSkeleton();
    scene.Skeletons->AddSkeleton(skeleton);
    skeleton->BindPrimitive(NewCube(plain, -4));
    // TrueSphere is set so that the converted world counts this object as one sphere (SphereCount
    // 1) rather than as triangles.
    auto* sphere = new TSphere(TVertice(4, 0, 0), plain, 80);
    sphere->TrueSphere = true;
    scene.Primitives.Add(sphere);

    auto* point = new TPointLight();
    point->LightPosition.SetXYZ(0, 10, 5);
    point->Intensity = 150;
    scene.Primitives.Add(point);
    // An inactive light must not be converted, which leaves 3 of the 4 lights.
    auto* off = new TPointLight();
    off->Active = false;
    scene.Primitives.Add(off);
    auto* directional = new TDirectionalLight();
    directional->Direction.SetXYZ(0, -1, 0);
    directional->LightCastShadows = false;
    scene.Primitives.Add(directional);
    auto* spot = new TSpotLight();
    spot->LightPosition.SetXYZ(0, 5, 0);
    spot->Direction.SetXYZ(1, 0, 0);
    spot->ConeInner = 10;
    spot->ConeOuter = 20;
    scene.Primitives.Add(spot);
  }

  TScene scene;
  TMaterial* plain = nullptr;
  TCube* hidden = nullptr;
};

TEST_F(RTConversionTest, TakesVisibleMeshesBoundMeshesSpheresAndSwitchedOnLights) {
  TRTWorld world;
  TRaytraceManager manager;
  manager.BuildWorld(scene, world);
  // The two converted cubes give 2 × 6 quads × 2 triangles = 24; the hidden cube adds none.
  EXPECT_EQ(manager.TriangleCount, 24) << "two cubes of six quads: the free one and the bound one";
  EXPECT_EQ(manager.SphereCount, 1);
  // All geometry, spheres included, ends up in one bounding volume hierarchy rather than as
  // separate world objects.
  ASSERT_EQ(world.ObjectCount(), 1) << "one hierarchy holds everything";
  EXPECT_EQ(world.Object(0)->ClassName(), "TRTBVH");
  EXPECT_EQ(manager.Bounds.MinCorner.x, -5);
  ASSERT_EQ(world.LightCount(), 3);

  const auto* point = dynamic_cast<const TRTPointLight*>(world.Light(0));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Position, (TRTVector3{0, 10, 5}));
  EXPECT_FLOAT_EQ(point->Ls, 1.5f);
  const auto* directional = dynamic_cast<const TRTDirectionalLight*>(world.Light(1));
  ASSERT_NE(directional, nullptr);
  // The light direction (0, -1, 0) is stored reversed; the spot axis (1, 0, 0) becomes (-1, 0, 0)
  // in the same way.
  EXPECT_EQ(directional->Direction, (TRTVector3{0, 1, 0})) << "towards the light";
  EXPECT_FALSE(directional->CastsShadows);
  const auto* spot = dynamic_cast<const TRTSpotLight*>(world.Light(2));
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->Axis, (TRTVector3{-1, 0, 0}));
  EXPECT_EQ(spot->InnerCone, 10);
  EXPECT_EQ(spot->OuterCone, 20);

  // The bound cube at x = -4 is hit; the hidden one at x = 10 is not; the
  // true sphere is hit on its surface, not on its facets.
  world.Prepare();
  TRTShadeRec sr;
  // From z = 10 towards -z, the bound cube's front face at z = 1 is reached at t = 9.
  EXPECT_TRUE(world.HitObjects({{-4, 0, 10}, {0, 0, -1}}, sr));
  EXPECT_DOUBLE_EQ(sr.T, 9);
  EXPECT_FALSE(world.HitObjects({{10, 0, 10}, {0, 0, -1}}, sr));
  ASSERT_TRUE(world.HitObjects({{4, 0, 10}, {0, 0, -1}}, sr));
  // The radius is measured from one hit; a second ray off-centre must hit at the same distance,
  // which a faceted mesh would not do.
  const double radius = Distance({4, 0, 0}, sr.HitPoint);
  ASSERT_TRUE(world.HitObjects({{4.3, 0.2, 10}, {0, 0, -1}}, sr));
  EXPECT_NEAR(Distance({4, 0, 0}, sr.HitPoint), radius, 1e-9);
}

TEST_F(RTConversionTest, MaterialsFollowTheirRaytracingValues) {
  TRTWorld world;
  TRaytraceManager manager;
  manager.Samples = 4;
  auto phong = dynamic_cast<const TRTPhongMaterial*>(manager.MaterialFor(plain, world));
  ASSERT_NE(phong, nullptr);
  EXPECT_EQ(dynamic_cast<const TRTReflectiveMaterial*>(phong), nullptr);
  // A second call for the same editor material returns the cached object instead of building
  // another.
  EXPECT_EQ(manager.MaterialFor(plain, world), phong) << "made once";
  const auto& diffuse = dynamic_cast<const TRTLambertianBRDF&>(phong->Diffuse());
  EXPECT_EQ(diffuse.Cd, (TRTColour{1, 128 / 255.0f, 0}));
  EXPECT_FLOAT_EQ(diffuse.Kd, 0.9f);

  auto glossy = [&](float exponent, float transparency) {
    TMaterial* m = NewMaterial(scene, "glossy");
    m->Raytracing.Reflection = 0.5f;
    m->Raytracing.ReflectiveExponent = exponent;
    m->Raytracing.Transparency = transparency;
    return dynamic_cast<const TRTReflectiveMaterial*>(manager.MaterialFor(m, world));
  };
  const TRTReflectiveMaterial* a = glossy(10, 0);
  const TRTReflectiveMaterial* b = glossy(30, 0);
  const TRTReflectiveMaterial* mirror = glossy(0, 0);
  const TRTReflectiveMaterial* glass = glossy(0, 0.7f);
  ASSERT_TRUE(a && b && mirror && glass);
  EXPECT_EQ(a->GlossySampleCount, 4);
  // a and b have different exponents but the same sample count, so they share one sampler and the
  // world holds just one.
  EXPECT_EQ(a->GlossySampler.get(), b->GlossySampler.get()) << "one sampler per sample count";
  EXPECT_EQ(world.Samplers.Size(), 1);
  EXPECT_EQ(mirror->GlossySampleCount, 0);
  // Exponent 0 gives a perfect mirror with no glossy samples; transparency 0.7 additionally makes
  // a transparent material with Kt 0.7.
  EXPECT_NE(dynamic_cast<const TRTPerfectSpecularBRDF*>(&mirror->ReflectiveBRDF()), nullptr);
  ASSERT_NE(dynamic_cast<const TRTTransparentMaterial*>(glass), nullptr);
  EXPECT_FLOAT_EQ(dynamic_cast<const TRTTransparentMaterial*>(glass)->Transmitter.Kt, 0.7f);

  TMaterial* odd = NewMaterial(scene, "odd");
  // Kind 7 is not one of the layer kinds the converter handles, so MaterialFor must raise an error
  // with this exact text.
  odd->AddLayer(std::make_unique<TTextureLayer>())->Kind = 7;
  EXPECT_EQ(testing::ErrorOf([&] { manager.MaterialFor(odd, world); }), "Unsupported layer type.");
}

TEST_F(RTConversionTest, TextureLayersAreDecodedOnceAndMissingOnesWarn) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "brixa_rt_texture_test.png";
  TTextureData image;
  // A 2 × 2 image at 24 bits; byte 3 + 2 of row 1 is the third byte of the second pixel in that
  // row.
  image.Allocate(2, 2, 24);
  image.Row(1)[3 + 2] = 200;  // bottom right pixel: red 200
  TTextureWriter().Save(image, file);
  TTexture* texture = scene.Materials->Textures.AddFile(file);

  TMaterial* textured = NewMaterial(scene, "textured");
  textured->InsertTextureLayer(texture, TTextureLayer::BlendReplace, 0);
  TMaterial* missing = NewMaterial(scene, "missing");
  missing->InsertTextureLayer(nullptr, TTextureLayer::BlendReplace, 0)->MissingPath = "gone.png";

  TRTWorld world;
  TRaytraceManager manager;
  const auto* phong = dynamic_cast<const TRTPhongMaterial*>(manager.MaterialFor(textured, world));
  // The file is deleted right after the first conversion, so the texture must already have been
  // decoded during MaterialFor.
  std::filesystem::remove(file);
  ASSERT_NE(phong, nullptr);
  EXPECT_TRUE(phong->IsTextured());
  TRTShadeRec sr;
  // U = V = 0.75 falls inside the bottom right pixel of the 2 × 2 texture, whose red channel is
  // 200.
  sr.U = 0.75;
  sr.V = 0.75;
  EXPECT_FLOAT_EQ(dynamic_cast<const TRTTexturedLambertianBRDF&>(phong->Diffuse()).Texture->GetColour(sr).r,
                  200 / 255.0f);
  EXPECT_TRUE(manager.Warnings.empty());
  // A layer with no texture but a MissingPath is converted with one warning that names the path,
  // rather than failing.
  manager.MaterialFor(missing, world);
  ASSERT_EQ(manager.Warnings.size(), 1u);
  EXPECT_NE(manager.Warnings[0].find("gone.png"), std::string::npos);
}

TEST_F(RTConversionTest, DefaultCameraFramesTheWholeScene) {
  TRTWorld world;
  TRaytraceManager manager;
  manager.BuildWorld(scene, world);
  struct Case {
    int width, height;
    double fov;
    std::optional<TRTVector3> lookAt;
  };
  // Two aspect ratios framed on the bounds' centre, and one square image with an explicit look-at
  // point away from it.
  const Case cases[] = {{640, 480, 45, std::nullopt}, {200, 800, 30, std::nullopt}, {400, 400, 60, TRTVector3{5, 0, 0}}};
  for (const Case& c : cases) {
    TRTPinholeCamera camera;
    camera.FieldOfView = c.fov;
    manager.FrameCamera(camera, c.width, c.height, std::nullopt, c.lookAt);
    if (!c.lookAt) {
      // Without a look-at point the camera aims at the midpoint of the converted bounds.
      const TRTVector3 centre = (manager.Bounds.MinCorner + manager.Bounds.MaxCorner) / 2.0;
      EXPECT_EQ(camera.LookAt, centre);
    }
    camera.ComputeUVW();
    // Every corner of the scene's box projects into the image.
    const double d = c.height / (2 * std::tan(c.fov * RTPi / 360));
    for (int corner = 0; corner < 8; ++corner) {
      const TRTAABoundingBox& b = manager.Bounds;
      // Bits 0, 1 and 2 of corner choose the max or min x, y and z, so the eight values cover the
      // box's eight corners.
      const TRTVector3 p{corner & 1 ? b.MaxCorner.x : b.MinCorner.x, corner & 2 ? b.MaxCorner.y : b.MinCorner.y,
                         corner & 4 ? b.MaxCorner.z : b.MinCorner.z};
      const TRTVector3 toPoint = p - camera.Eye;
      // The camera looks along -W, so a point in front has positive depth.
      const double depth = -Dot(toPoint, camera.W);
      ASSERT_GT(depth, 0);
      // Perspective projection onto the view plane; each corner must fall within half the width
      // and half the height of the image.
      const double x = d * Dot(toPoint, camera.U) / depth, y = d * Dot(toPoint, camera.V) / depth;
      EXPECT_LT(std::fabs(x), c.width / 2.0) << c.width << " x " << c.height << " corner " << corner;
      EXPECT_LT(std::fabs(y), c.height / 2.0) << c.width << " x " << c.height << " corner " << corner;
    }
  }
}

// A fixed seed, resolution and sample count make both thread counts trace the same rays, so their
// images can be compared exactly.
TFloatTextureData RenderScene(TScene& scene, int threads) {
  TFloatTextureData image;
  image.Allocate(32, 24);
  TRTRenderWorld world(image);
  world.Tracer = std::make_unique<TRTRayCastTracer>(&world);
  world.ViewPlane.HRes = 32;
  world.ViewPlane.VRes = 24;
  world.ViewPlane.Seed = 7;
  world.ViewPlane.SetSamples(4);
  TRaytraceManager manager;
  manager.Samples = 4;
  manager.BuildWorld(scene, world);
  TRTPinholeCamera camera;
  camera.Eye = {0, 4, 14};
  camera.LookAt = {0, 0, 0};
  camera.FieldOfView = 50;
  camera.RenderScene(world, threads);
  return image;
}

TEST_F(RTConversionTest, ConvertedSceneRendersTheSameOnAnyNumberOfThreads) {
  // A glossy reflection makes the render draw random samples, which is what the thread-count
  // comparison needs to exercise.
  plain->Raytracing.Reflection = 0.3f;
  plain->Raytracing.ReflectiveExponent = 15;
  const TFloatTextureData one = RenderScene(scene, 1);
  // Exact equality: the image from two threads must match the one-thread image in every value.
  EXPECT_TRUE(RenderScene(scene, 2) == one);
  int lit = 0;
  // Counts the channel values above zero, a guard against passing with two equally empty images.
  for (float v : one.Data) lit += v > 0;
  EXPECT_GT(lit, 100);
}

}  // namespace
}  // namespace brixa
