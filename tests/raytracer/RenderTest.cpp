// Shading, lights, textures and whole renders of small worlds whose key
// pixels are known: a lit sphere's brightest point, shadowed and lit floor
// points, mirror, glossy and transparent surfaces; renders that must come out
// the same on any number of threads and after a stop and resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <memory>
#include <vector>

#include "raytracer/RTBVH.h"
#include "raytracer/RTCamera.h"
#include "raytracer/RTMaterial.h"
#include "raytracer/RTMesh.h"
#include "raytracer/RTSampler.h"
#include "raytracer/RTSphere.h"
#include "raytracer/RTTexture.h"
#include "raytracer/RTWorld.h"
#include "support/ErrorText.h"

namespace brixa {
namespace {

// The tests expect each point light to add kd * colour * InvPi * (n . wi) on top of the ambient ka
// * colour. For example, a white point with ka 0.1 and kd 0.8 lit head-on shows 0.1 + 0.8 / pi ≈
// 0.3546.
constexpr float InvPi = float(1.0 / RTPi);

// A world of spheres and a floor square (y = -1, |x|, |z| <= 20) in one
// hierarchy, traced with the ray-cast tracer.
class TTestWorld {
 public:
  // Objects made through the helpers collect in Mesh's container until Finish. The default
  // argument builds a plain world; the render tests pass a render world that writes into their own
  // image instead.
  explicit TTestWorld(std::unique_ptr<TRTWorld> world = std::make_unique<TRTWorld>())
      : World(std::move(world)), Mesh(std::make_unique<TRTMesh>()) {
    World->Tracer = std::make_unique<TRTRayCastTracer>(World.get());
    // GamutNone keeps rendered pixel values equal to the shaded colours, so images can be checked
    // against the same formulas as Trace results.
    World->ViewPlane.OutOfGamutMode = TRTViewPlane::GamutNone;
  }

  // The world takes ownership of the material, and the returned pointer lets a test set fields of
  // the derived type such as Kr or Kt. Ks is forced to 0, so the expected colours never include a
  // highlight.
  template <class M = TRTPhongMaterial>
  M* Material(float ka, float kd, TRTColour colour = RTWhite) {
    auto m = std::make_unique<M>();
    m->SetKa(ka);
    m->SetKd(kd);
    m->SetKs(0);
    m->SetColour(colour);
    M* result = m.get();
    World->AddMaterial(std::move(m));
    return result;
  }
  // The sphere joins Mesh's container rather than the world, so it ends up in the same hierarchy
  // as the floor. A null material is accepted here and only fails when a ray hits the sphere.
  TRTSphere* Sphere(TRTVector3 centre, double radius, const TRTMaterial* material) {
    auto sphere = std::make_unique<TRTSphere>(centre, radius);
    sphere->SetSharedMaterial(material);
    TRTSphere* result = sphere.get();
    Mesh->Container().Add(std::move(sphere));
    return result;
  }
  // The two triangles split the square along the diagonal from a to c, the line x = z. Every
  // vertex normal points up, so for a floor point n . wi is just wi.y.
  void Floor(const TRTMaterial* material) {
    const TRTVector3 n{0, 1, 0};
    const TRTVector3 a{-20, -1, -20}, b{20, -1, -20}, c{20, -1, 20}, d{-20, -1, 20};
    Mesh->AddTriangle(a, d, c, n, n, n, {}, {}, {}, material);
    Mesh->AddTriangle(a, c, b, n, n, n, {}, {}, {}, material);
  }
  // Returns the light so a test can change fields such as CastsShadows after it has been added.
  TRTPointLight* PointLight(TRTVector3 position) {
    auto light = std::make_unique<TRTPointLight>();
    light->Position = position;
    TRTPointLight* result = light.get();
    World->AddLight(std::move(light));
    return result;
  }
  // Hands the hierarchy to the world and prepares it.
  void Finish() {
    // The container must be taken before Mesh is moved away. After Finish, Mesh is null, so Sphere
    // and Floor may only be called before it.
    World->AddObject(Mesh->TakeContainer());
    World->AddMesh(std::move(Mesh));
    World->Prepare();
  }
  // Traces one primary ray at depth 0 from `from` towards `to`, with a sample context begun for
  // pixel (0, 0). The tracer's colour is returned with no view-plane mapping, and Finish must have
  // run first.
  TRTColour Trace(TRTVector3 from, TRTVector3 to) {
    TRTSampleContext context;
    context.BeginPixel(0, 0);
    return World->Tracer->TraceRay(TRTRay{from, Normalize(to - from)}, 0, &context);
  }

  std::unique_ptr<TRTWorld> World;
  std::unique_ptr<TRTMesh> Mesh;
};

// Compares each channel within an absolute tolerance; `what` labels the failure so a case table
// shows which entry broke.
void ExpectColour(const TRTColour& actual, const TRTColour& expected, const char* what, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

TEST(RTShadingTest, LitSphereIsBrightestFacingTheLight) {
  TFloatTextureData image;
  image.Allocate(41, 41);
  // The render world stores each displayed pixel in image, so the view plane's resolution set
  // below must match the 41 x 41 allocation.
  TTestWorld w(std::make_unique<TRTRenderWorld>(image));
  w.Sphere({0, 0, 0}, 1, w.Material(0.1f, 0.8f));
  w.PointLight({0, 0, 10});
  w.Finish();
  w.World->ViewPlane.HRes = w.World->ViewPlane.VRes = 41;
  TRTPinholeCamera camera;
  camera.Eye = {0, 0, 5};
  camera.LookAt = {0, 0, 0};
  camera.FieldOfView = 30;
  camera.RenderScene(*w.World);
  // The centre pixel sees the point whose normal faces the light: n.wi = 1.
  const float* centre = image.Pixel(20, 20);
  EXPECT_NEAR(centre[0], 0.1f + 0.8f * InvPi, 1e-5);
  // The strict comparison keeps the first maximum in row order, so an equal value anywhere before
  // the centre would also fail the position check.
  float brightest = 0;
  int bx = -1, by = -1;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x)
      if (image.Pixel(x, y)[0] > brightest) {
        brightest = image.Pixel(x, y)[0];
        bx = x;
        by = y;
      }
  EXPECT_EQ(bx, 20);
  EXPECT_EQ(by, 20);
  // The corner ray leaves the eye about 20.7 degrees off the axis, while the sphere at distance 5
  // spans only about 11.5 degrees, so this pixel sees no object and must be 0.
  EXPECT_EQ(image.Pixel(0, 0)[0], 0) << "background";
}

// Each case builds a fresh world. Turning shadows off on either the light or the floor material
// must leave the floor point lit even though the sphere sits on its shadow ray.
TEST(RTShadingTest, ShadowCases) {
  struct Case {
    const char* name;
    TRTVector3 light;
    TRTVector3 blocker;  // sphere centre, radius 1
    bool lightCastsShadows, materialShadows;
    bool lit;
  };
  const Case cases[] = {
      {"blocked by the sphere", {0, 10, 0}, {0, 1, 0}, true, true, false},
      {"light without shadows", {0, 10, 0}, {0, 1, 0}, false, true, true},
      {"material without shadows", {0, 10, 0}, {0, 1, 0}, true, false, true},
      // The sphere lies on the shadow ray but beyond the light.
      {"object beyond the light", {0, 3, 0}, {0, 10, 0}, true, true, true},
  };
  for (const Case& c : cases) {
    TTestWorld w;
    auto* floor = w.Material(0.2f, 0.7f);
    floor->Shadows = c.materialShadows;
    w.Floor(floor);
    w.Sphere(c.blocker, 1, w.Material(0.1f, 0.5f));
    w.PointLight(c.light)->CastsShadows = c.lightCastsShadows;
    w.Finish();
    // Floor point (0, -1, 0.1) seen from the side, under the blocker.
    const TRTColour seen = w.Trace({-6, 0, 0.1}, {0, -1, 0.1});
    // z = 0.1 keeps the hit point off the floor's shared diagonal x = z. The floor normal is (0,
    // 1, 0), so the cosine is wi.y; in the last case wi is (0, 4, -0.1) normalised, wi.y ≈ 0.9997,
    // and the lit value is about 0.2 + 0.7 / pi * 0.9997 ≈ 0.4228.
    const TRTVector3 wi = Normalize(c.light - TRTVector3{0, -1, 0.1});
    const float lit = 0.2f + 0.7f * InvPi * float(wi.y);
    // A shadowed point keeps only the floor's ambient 0.2.
    ExpectColour(seen, c.lit ? TRTColour{lit, lit, lit} : TRTColour{0.2f, 0.2f, 0.2f}, c.name);
  }
}

TEST(RTShadingTest, SurfaceFacingAwayGetsOnlyAmbient) {
  TTestWorld w;
  w.Floor(w.Material(0.25f, 0.7f));
  w.PointLight({0, -5, 0});
  w.Finish();
  // The light at y = -5 lies behind the upward floor normal, so n . wi is negative and only ka =
  // 0.25 may remain.
  ExpectColour(w.Trace({0, 3, 3}, {0, -1, 0}), {0.25f, 0.25f, 0.25f}, "light below the floor");
}

// A floor whose material is given, a red sphere of pure ambient colour at
// (0, 2, -3) on the mirror direction of the ray from (0, 3, 4) to (0, -1, 0).
TRTColour ReflectedColour(TTestWorld& w, TRTReflectiveMaterial* floor, int maxDepth = 9) {
  // All floor coefficients are zero, so any colour seen comes from reflection alone. The sphere
  // has ka 1 and kd 0, so it shows pure red even though the world has no light.
  floor->SetKa(0);
  floor->SetKd(0);
  floor->SetKs(0);
  w.Floor(floor);
  w.Sphere({0, 2, -3}, 1, w.Material(1, 0, {1, 0, 0}));
  w.World->ViewPlane.MaxDepth = maxDepth;
  w.Finish();
  // The ray hits the floor at (0, -1, 0) travelling along (0, -1, -1). Its mirror direction (0, 1,
  // -1) reaches the sphere's centre (0, 2, -3) after 3 units in each of y and z.
  return w.Trace({0, 3, 4}, {0, -1, 0});
}

TEST(RTShadingTest, Reflections) {
  {
    TTestWorld w;
    auto* mirror = w.Material<TRTReflectiveMaterial>(0, 0);
    mirror->Kr = 1;
    ExpectColour(ReflectedColour(w, mirror), {1, 0, 0}, "a mirror shows the sphere");
  }
  {
    TTestWorld w;
    auto* mirror = w.Material<TRTReflectiveMaterial>(0, 0);
    mirror->Kr = 0.5f;
    mirror->Cr = {1, 1, 0};
    // With MaxDepth 0 no reflected ray is traced, and the floor's own coefficients are zero, so
    // the result is black whatever Kr and Cr hold.
    ExpectColour(ReflectedColour(w, mirror, 0), {0, 0, 0}, "depth 0 shades primary rays only");
  }
  {
    // A very narrow glossy lobe behaves like the mirror: the weight of a
    // glossy ray is ks cs, not scaled by the lobe and cosines again.
    TTestWorld w;
    auto* glossy = w.Material<TRTReflectiveMaterial>(0, 0);
    glossy->Kr = 0.5f;
    glossy->GlossySampleCount = 16;
    // An exponent of 1e6 narrows the lobe so every glossy sample runs almost along the mirror
    // direction. The sampler comes from the world's pool with the same count as GlossySampleCount,
    // and the 1e-3 tolerance absorbs the small spread.
    glossy->ReflectiveExponent = 1e6f;
    glossy->GlossySampler = w.World->Samplers.Get(16);
    ExpectColour(ReflectedColour(w, glossy), {0.5f, 0, 0}, "glossy reflection", 1e-3f);
  }
}

TEST(RTShadingTest, TransparentWithIndexOneLetsRaysThrough) {
  TTestWorld w;
  auto* glass = w.Material<TRTTransparentMaterial>(0, 0);
  // With Kt 1 and index 1, the ray at y = 0.3 should cross the glass sphere without bending and
  // hit the sphere at z = -6. That sphere's ka of 1 gives its colour directly, and the glass
  // itself has ka and kd 0.
  glass->SetKt(1);
  glass->SetIndexOfRefraction(1);
  w.Sphere({0, 0, 0}, 1, glass);
  w.Sphere({0, 0, -6}, 1, w.Material(1, 0, {0, 0.5f, 1}));
  w.Finish();
  ExpectColour(w.Trace({0, 0.3, 5}, {0, 0.3, 0}), {0, 0.5f, 1}, "seen through two surfaces");
}

TEST(RTShadingTest, MissesMaterialsAndBackground) {
  TTestWorld w;
  // The null material is only reported when a ray actually hits this sphere.
  w.Sphere({0, 0, 0}, 1, nullptr);
  w.World->BackgroundColour = {0.1f, 0.2f, 0.3f};
  w.Finish();
  // At y = 5 the ray passes well above the radius-1 sphere, so only the background can be seen.
  ExpectColour(w.Trace({0, 5, 5}, {0, 5, 0}), {0.1f, 0.2f, 0.3f}, "a miss returns the background");
  // ErrorOf returns the text of the error the lambda throws; hitting the material-less sphere must
  // raise exactly this message.
  EXPECT_EQ(testing::ErrorOf([&] { w.Trace({0, 0, 5}, {0, 0, 0}); }), "Missing material for object.");
}

TEST(RTLightTest, SpotLightConeAndDirection) {
  TRTSpotLight spot;
  spot.Position = {0, 10, 0};
  spot.Axis = {0, 1, 0};
  spot.InnerCone = 20;
  spot.OuterCone = 30;
  spot.FallOff = 1;
  // below(d) is the point on the ground y = 0 that the light at (0, 10, 0) sees d degrees away
  // from straight down.
  auto below = [](double degrees) {
    const double r = degrees * RTPi / 180;
    return TRTVector3{10 * std::tan(r), 0, 0};
  };
  // The factor is 1 inside the 20-degree inner cone and 0 beyond the 30-degree outer cone. Between
  // them, with FallOff 1, it is linear in the cosine: at 25 degrees (cos25 - cos30) / (cos20 -
  // cos30) = 0.0403 / 0.0737 ≈ 0.547.
  const double c20 = std::cos(20 * RTPi / 180), c25 = std::cos(25 * RTPi / 180), c30 = std::cos(30 * RTPi / 180);
  struct Case {
    double degrees, factor;
  };
  for (const Case& c : {Case{0, 1}, Case{19, 1}, Case{25, (c25 - c30) / (c20 - c30)}, Case{35, 0}})
    EXPECT_NEAR(spot.ConeFactor(below(c.degrees)), c.factor, 1e-12) << c.degrees;
  // The light arrives from the spot's position, not along its axis.
  TRTShadeRec sr;
  sr.HitPoint = below(25);
  const TRTVector3 d = spot.GetDirection(sr);
  const TRTVector3 expected = Normalize(spot.Position - sr.HitPoint);
  EXPECT_NEAR(Distance(d, expected), 0, 1e-12);
  // The test expects L's red channel to equal the cone factor itself, with no further scaling at
  // this point.
  EXPECT_NEAR(spot.L(sr).r, (c25 - c30) / (c20 - c30), 1e-6);
}

TEST(RTTextureTest, LookupWrapsWithFloor) {
  TTextureData image;
  image.Allocate(4, 4, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* p = image.Row(y) + x * 3;
      p[2] = std::uint8_t(x * 10);  // red: column
      p[1] = std::uint8_t(y * 10);  // green: row from the top
      p[0] = 255;
    }
  TRaytraceTexture texture(image);
  struct Case {
    double u, v;
    int x, y;
  };
  // Bytes go blue, green, red (p[0] = 255 is blue). Each case expects column floor(frac(u) * 4)
  // and row floor(frac(v) * 4), with frac(t) = t - floor(t). For example, u = -1.6 gives 0.4 and
  // column 1, where truncating toward zero would give -0.6; v = -0.01 gives 0.99 and row 3.
  const Case cases[] = {
      {0.1, 0.1, 0, 0}, {1.25, -0.25, 1, 3}, {-0.1, 0.3, 3, 1}, {-1.6, -0.01, 1, 3}, {0.99, 3.5, 3, 2},
  };
  for (const Case& c : cases) {
    const TRTColour colour = texture.Lookup(c.u, c.v);
    EXPECT_FLOAT_EQ(colour.r, float(c.x * 10) / 255.0f) << c.u << ", " << c.v;
    EXPECT_FLOAT_EQ(colour.g, float(c.y * 10) / 255.0f) << c.u << ", " << c.v;
    // Blue comes from the byte 255 and must map to exactly 1.
    EXPECT_FLOAT_EQ(colour.b, 1.0f);
  }
}

// Stops the camera once a number of pixels has been stored.
class TStoppingWorld : public TRTRenderWorld {
 public:
  using TRTRenderWorld::TRTRenderWorld;
  TRTPinholeCamera* Camera = nullptr;
  // The count starts at 1, so the default of -1 never matches and the camera is never stopped.
  std::int64_t StopAfter = -1;
  // Atomic because render threads may display pixels at the same time. Each increment yields a
  // distinct value, so exactly one call sees the count equal StopAfter.
  std::atomic<std::int64_t> Stored{0};
  void DisplayPixel(int row, int column, const TRTColour& colour) override {
    // The base call comes first so the pixel that triggers the stop is still stored.
    TRTRenderWorld::DisplayPixel(row, column, colour);
    if (++Stored == StopAfter && Camera) Camera->Stop();
  }
};

// A 30 x 20 render with shadows, a glossy floor and 4 samples a pixel;
// optionally stopped after some pixels and then resumed.
TFloatTextureData Render(int threads, std::int64_t stopAfter = -1) {
  TFloatTextureData image;
  image.Allocate(30, 20);
  // A raw pointer is kept before ownership moves into TTestWorld, so the stop fields and OnPixel
  // can still be set afterwards.
  auto stopping = std::make_unique<TStoppingWorld>(image);
  TStoppingWorld* world = stopping.get();
  TTestWorld w(std::move(stopping));
  auto* floor = w.Material<TRTReflectiveMaterial>(0.1f, 0.6f, {0.8f, 0.8f, 0.6f});
  floor->Kr = 0.3f;
  floor->GlossySampleCount = 4;
  floor->ReflectiveExponent = 20;
  floor->GlossySampler = w.World->Samplers.Get(4);
  w.Floor(floor);
  w.Sphere({0, 0, 0}, 1, w.Material(0.1f, 0.8f, {1, 0.2f, 0.2f}));
  w.Sphere({2, 0.5, -1}, 0.7, w.Material(0.1f, 0.8f, {0.2f, 0.2f, 1}));
  w.PointLight({3, 6, 4});
  w.Finish();
  TRTViewPlane& vp = w.World->ViewPlane;
  vp.HRes = 30;
  vp.VRes = 20;
  // A fixed seed makes every call of Render draw the same sample points, which the equality checks
  // in the caller rely on.
  vp.Seed = 42;
  vp.SetSamples(4);
  TRTPinholeCamera camera;
  camera.Eye = {0, 2, 7};
  camera.LookAt = {0, 0, 0};
  camera.FieldOfView = 40;
  std::vector<int> events;
  world->OnPixel = [&](int index, TFloatTextureData&) { events.push_back(index); };
  if (stopAfter >= 0) {
    world->Camera = &camera;
    world->StopAfter = stopAfter;
    camera.RenderScene(*w.World, threads);
    // After the stop, NextPixel must lie between 1 and stopAfter; the second RenderScene continues
    // from there.
    EXPECT_GE(camera.NextPixel, 1);
    EXPECT_LE(camera.NextPixel, stopAfter) << "resumes at the first pixel not rendered";
    // Cleared so that the second call renders the remaining pixels.
    camera.StopRequested = false;
  }
  camera.RenderScene(*w.World, threads);
  // 30 x 20 gives 600 pixels, so a finished render leaves NextPixel at 600, and index 599 is the
  // last pixel.
  EXPECT_EQ(camera.NextPixel, 600);
  EXPECT_FALSE(events.empty());
  EXPECT_NE(std::find(events.begin(), events.end(), 599), events.end()) << "the last pixel always raises an event";
  return image;
}

// Exact float equality means no pixel's colour may depend on how many threads render or on where a
// render was stopped. The min/max check first rules out a blank image, which would make every
// comparison pass trivially.
TEST(RTRenderTest, ThreadsAndResumeGiveTheSameImage) {
  const TFloatTextureData single = Render(1);
  float lo = 1e9f, hi = -1e9f;
  for (float v : single.Data) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, hi) << "the image is not blank";
  EXPECT_TRUE(Render(2) == single) << "two threads";
  EXPECT_TRUE(Render(3) == single) << "three threads";
  EXPECT_TRUE(Render(1, 150) == single) << "stopped and resumed";
  EXPECT_TRUE(Render(2, 150) == single) << "stopped and resumed on two threads";
}

// Event indices are image row times HRes plus column, with image rows counting down from view row
// VRes - 1. View row 1, column 0 is index 0; view row 0, column 2 is image row 1, index 1 * 3 + 2
// = 5.
TEST(RTRenderTest, LastPixelAlwaysRaisesAnEvent) {
  TFloatTextureData image;
  image.Allocate(3, 2);
  TRTRenderWorld world(image);
  std::vector<int> events;
  world.OnPixel = [&](int index, TFloatTextureData&) { events.push_back(index); };
  world.ViewPlane.VRes = 2;
  world.ViewPlane.HRes = 3;
  world.DisplayPixel(1, 0, {0.5f, 0, 0});  // first event: more than 100 ms since none
  world.DisplayPixel(1, 1, {0.5f, 0, 0});  // too soon
  world.DisplayPixel(0, 2, {2, 1, 0});     // last pixel: image row 1, column 2
  EXPECT_EQ(events, (std::vector<int>{0, 5}));
  // {2, 1, 0} scaled by its largest channel gives {1, 0.5, 0}.
  EXPECT_FLOAT_EQ(image.Pixel(2, 1)[0], 1) << "scaled into gamut by default";
  EXPECT_FLOAT_EQ(image.Pixel(2, 1)[1], 0.5f);
}

}  // namespace
}  // namespace brixa
