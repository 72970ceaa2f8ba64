// Samplers (count, range, stratification, reproducibility), the view plane's
// colour mapping and the pinhole camera's basis, pixel order and stop point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <vector>

#include "raytracer/RTCamera.h"
#include "raytracer/RTSampler.h"
#include "raytracer/RTWorld.h"
#include "support/ErrorText.h"

namespace brixa {
namespace {

// With one sample the sampler still holds 83 sets, each being the single cell centre (0.5, 0.5).
// With four samples, the first set is the 2 x 2 grid of cell centres with x varying fastest.
TEST(RTSamplerTest, RegularSamplesAreCellCentres) {
  TRTRegularSampler one(1);
  EXPECT_EQ(one.Samples().size(), 83u);
  EXPECT_EQ(one.SampleUnitSquare(), (TRTPoint2{0.5, 0.5}));
  TRTRegularSampler four(4);
  const std::vector<TRTPoint2> firstSet(four.Samples().begin(), four.Samples().begin() + 4);
  EXPECT_EQ(firstSet, (std::vector<TRTPoint2>{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}));
}

// Each of the 83 sets of n = k * k points, seeded with 7, must put one point in every column and
// every row of width 1/n, and one in every cell of the k x k grid. For example, with k = 3 a point
// at x = 0.5 counts in column 4 and coarse column 1.
TEST(RTSamplerTest, MultiJitteredSetsAreStratified) {
  for (int k : {1, 2, 3, 8}) {
    const int n = k * k;
    TRTMultiJitteredSampler sampler(n, 83, 7);
    ASSERT_EQ(sampler.Samples().size(), std::size_t(n) * 83) << n;
    for (int s = 0; s < 83; ++s) {
      std::vector<int> columns(std::size_t(n), 0), rows(std::size_t(n), 0), cells(std::size_t(n), 0);
      for (int i = 0; i < n; ++i) {
        const TRTPoint2 p = sampler.Samples()[std::size_t(s * n + i)];
        // The range check comes first, so the bucket indices below stay within 0 .. n - 1.
        ASSERT_TRUE(p.x >= 0 && p.x < 1 && p.y >= 0 && p.y < 1) << n << " set " << s;
        ++columns[std::size_t(p.x * n)];
        ++rows[std::size_t(p.y * n)];
        ++cells[std::size_t(int(p.y * k) * k + int(p.x * k))];
      }
      const std::vector<int> ones(std::size_t(n), 1);
      EXPECT_EQ(columns, ones) << "one point per column of width 1/n, n = " << n << " set " << s;
      EXPECT_EQ(rows, ones) << "one point per row, n = " << n << " set " << s;
      EXPECT_EQ(cells, ones) << "one point per coarse cell, n = " << n << " set " << s;
    }
  }
}

TEST(RTSamplerTest, SeedDecidesThePointsAndEachPixelDrawsOneWholeSet) {
  // Equal seeds must give equal points and equal shuffles, and a different seed different points.
  TRTMultiJitteredSampler a(16, 83, 1), b(16, 83, 1), c(16, 83, 2);
  EXPECT_EQ(a.Samples(), b.Samples());
  EXPECT_EQ(a.ShuffledIndices(), b.ShuffledIndices());
  EXPECT_NE(a.Samples(), c.Samples());
  for (int s = 0; s < 83; ++s) {
    std::vector<std::uint32_t> set(a.ShuffledIndices().begin() + s * 16, a.ShuffledIndices().begin() + s * 16 + 16);
    std::sort(set.begin(), set.end());
    for (std::uint32_t i = 0; i < 16; ++i) ASSERT_EQ(set[i], i) << "set " << s << " is a permutation";
  }
  // Sixteen draws in a pixel are exactly the points of one set; the same pixel
  // draws the same points again, another pixel (usually) other ones.
  auto draw = [&](std::uint64_t pixel) {
    TRTSampleContext context;
    // Every draw passes the same first argument to BeginPixel, so only the pixel number varies
    // between draws.
    context.BeginPixel(99, pixel);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 16; ++i) {
      const TRTPoint2 p = a.SampleUnitSquare(context);
      points.emplace_back(p.x, p.y);
    }
    return points;
  };
  const auto first = draw(5);
  EXPECT_EQ(first, draw(5));
  std::set<std::pair<double, double>> drawn(first.begin(), first.end());
  bool matchesASet = false;
  for (int s = 0; s < 83 && !matchesASet; ++s) {
    std::set<std::pair<double, double>> set;
    for (int i = 0; i < 16; ++i) set.emplace(a.Samples()[std::size_t(s * 16 + i)].x, a.Samples()[std::size_t(s * 16 + i)].y);
    // The 16 drawn points must equal, as a set, the points of one stored set.
    matchesASet = set == drawn;
  }
  EXPECT_TRUE(matchesASet);
  int differing = 0;
  for (std::uint64_t pixel = 6; pixel < 26; ++pixel) differing += draw(pixel) != first;
  // Up to 5 of the 20 other pixels may still draw the same points as pixel 5, which leaves room
  // for pixels that land on the same set.
  EXPECT_GE(differing, 15);
}

TEST(RTSamplerTest, HemisphereMapping) {
  // Density proportional to cos^e: mean height (e + 1) / (e + 2).
  for (double e : {0.0, 1.0, 10.0}) {
    TRTMultiJitteredSampler sampler(256, 83, 3);
    sampler.MapSamplesToHemisphere(e);
    double sum = 0;
    for (int i = 0; i < 256 * 83; ++i) {
      const TRTVector3 p = sampler.SampleHemisphere();
      ASSERT_NEAR(Length(p), 1, 1e-12);
      ASSERT_GE(p.z, 0);
      sum += p.z;
    }
    EXPECT_NEAR(sum / (256 * 83), (e + 1) / (e + 2), 0.005) << e;
  }
  EXPECT_NEAR(TRTSampler::MapToHemisphere({0.25, 0.0}, 10).z, 1, 1e-12);
}

TEST(RTSamplerTest, PoolSharesOneSamplerPerCount) {
  // Get returns a shared handle, so asking twice for 16 samples yields the same sampler object.
  // Size counts the distinct counts requested, here 16 and 25.
  TRTSamplerPool pool(1);
  EXPECT_EQ(pool.Get(16).get(), pool.Get(16).get());
  EXPECT_NE(pool.Get(16).get(), pool.Get(25).get());
  EXPECT_EQ(pool.Size(), 2);
}

// GamutMark replaces an out-of-range colour by red, and GamutScale divides by the largest channel:
// {2, 1, 0.5} / 2 = {1, 0.5, 0.25}. With gamma 2 the expected result is that colour squared per
// channel, and an in-gamut colour passes through unchanged.
TEST(RTViewPlaneTest, OutOfGamutModesAndGamma) {
  struct Case {
    int mode;
    double gamma;
    TRTColour in, out;
  };
  const Case cases[] = {
      {TRTViewPlane::GamutNone, 1, {2, 1, 0.5f}, {2, 1, 0.5f}},
      {TRTViewPlane::GamutMark, 1, {2, 1, 0.5f}, {1, 0, 0}},
      {TRTViewPlane::GamutScale, 1, {2, 1, 0.5f}, {1, 0.5f, 0.25f}},
      {TRTViewPlane::GamutScale, 1, {0.5f, 1, 0.25f}, {0.5f, 1, 0.25f}},
      {TRTViewPlane::GamutScale, 2, {2, 1, 0.5f}, {1, 0.25f, 0.0625f}},
  };
  for (const Case& c : cases) {
    TRTViewPlane vp;
    vp.OutOfGamutMode = c.mode;
    vp.SetGamma(c.gamma);
    EXPECT_EQ(vp.MapColour(c.in), c.out) << c.mode << " " << c.gamma;
  }
  TRTViewPlane vp;
  vp.SetSamples(1);
  // One sample per pixel selects the regular sampler and 9 the multi-jittered one; SetSamples also
  // stores the count in SamplesPerPixel.
  EXPECT_NE(dynamic_cast<const TRTRegularSampler*>(&vp.GetSampler()), nullptr);
  vp.SetSamples(9);
  EXPECT_NE(dynamic_cast<const TRTMultiJitteredSampler*>(&vp.GetSampler()), nullptr);
  EXPECT_EQ(vp.SamplesPerPixel, 9);
}

// w points from the look-at point to the eye. With the eye straight above or below the target, the
// expected bases keep w along ±y and use fixed u and v instead.
TEST(RTCameraTest, Basis) {
  struct Case {
    TRTVector3 eye, lookAt;
    double pitch, yaw, roll;
    TRTVector3 u, v, w;
  };
  const Case cases[] = {
      {{0, 0, 5}, {0, 0, 0}, 0, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 10, 0}, {0, 0, 0}, 0, 0, 0, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, -10, 0}, {0, 0, 0}, 0, 0, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      // Pitch turns u and w about v, roll turns u and v about w.
      {{0, 0, 5}, {0, 0, 0}, 90, 0, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {{0, 0, 5}, {0, 0, 0}, 0, 0, 90, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    TRTPinholeCamera camera;
    camera.Eye = c.eye;
    camera.LookAt = c.lookAt;
    camera.Pitch = c.pitch;
    camera.Yaw = c.yaw;
    camera.Roll = c.roll;
    camera.ComputeUVW();
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(camera.U[a], c.u[a], 1e-12) << "u " << a << " pitch " << c.pitch << " roll " << c.roll;
      EXPECT_NEAR(camera.V[a], c.v[a], 1e-12) << "v " << a << " pitch " << c.pitch << " roll " << c.roll;
      EXPECT_NEAR(camera.W[a], c.w[a], 1e-12) << "w " << a << " pitch " << c.pitch << " roll " << c.roll;
    }
  }
}

// Records the pixels the camera stores, and the rays through a tracer that
// returns the ray direction as a colour.
class TDirectionTracer : public TRTTracer {
 public:
  using TRTTracer::TraceRay;
  // Depth and context are ignored. The colour is the normalised ray direction, so each stored
  // pixel shows which ray the camera built for it.
  TRTColour TraceRay(const TRTRay& ray, int, TRTSampleContext*) const override {
    return {float(ray.Direction.x), float(ray.Direction.y), float(ray.Direction.z)};
  }
};

class TRecordingWorld : public TRTWorld {
 public:
  struct TPixel {
    int row, column;
    TRTColour colour;
  };
  std::vector<TPixel> Pixels;
  TRTPinholeCamera* StopCamera = nullptr;
  std::size_t StopAfter = 0;
  void DisplayPixel(int row, int column, const TRTColour& colour) override {
    // The lock guards Pixels because the camera may call DisplayPixel from several threads.
    std::lock_guard<std::mutex> lock(FLock);
    Pixels.push_back({row, column, colour});
    // A StopAfter of 0 never triggers, since the size is at least 1 after the push.
    if (StopCamera && Pixels.size() == StopAfter) StopCamera->Stop();
  }

 private:
  std::mutex FLock;
};

TEST(RTCameraTest, PixelOrderResumeStopAndDistance) {
  TRecordingWorld world;
  world.Tracer = std::make_unique<TDirectionTracer>();
  world.ViewPlane.HRes = 5;
  world.ViewPlane.VRes = 4;
  // GamutNone keeps the negative z of the direction in the stored colour.
  world.ViewPlane.OutOfGamutMode = TRTViewPlane::GamutNone;
  TRTPinholeCamera camera;
  camera.Eye = {0, 0, 0};
  camera.LookAt = {0, 0, -1};
  camera.FieldOfView = 90;
  // Index 8 = 1 * 5 + 3 is image row 1, column 3, which is view row 4 - 1 - 1 = 2. The fourth
  // stored pixel stops the render, leaving NextPixel at 12.
  camera.NextPixel = 5 + 3;
  world.StopCamera = &camera;
  world.StopAfter = 4;
  camera.RenderScene(world);
  EXPECT_DOUBLE_EQ(camera.D, 2) << "vres / (2 tan 45)";
  ASSERT_EQ(world.Pixels.size(), 4u);
  EXPECT_EQ(world.Pixels[0].row, 2) << "starts at row vres - 2";
  EXPECT_EQ(world.Pixels[0].column, 3);
  EXPECT_EQ(world.Pixels[2].row, 1) << "then the next row down";
  EXPECT_EQ(world.Pixels[2].column, 0);
  EXPECT_EQ(camera.NextPixel, 5 + 3 + 4) << "stopping during pixel i leaves i + 1";
  EXPECT_FALSE(camera.Rendering);
  // The ray through the centre of pixel (row 2, column 3): x = 3 - 2.5 + 0.5, y = 2 - 2 + 0.5.
  const TRTVector3 expected = Normalize({1, 0.5, -2});
  EXPECT_NEAR(world.Pixels[0].colour.r, expected.x, 1e-6);
  EXPECT_NEAR(world.Pixels[0].colour.g, expected.y, 1e-6);
  EXPECT_NEAR(world.Pixels[0].colour.b, expected.z, 1e-6);

  TRTWorld noTracer;
  // A world without a tracer makes RenderScene fail with this message.
  EXPECT_EQ(testing::ErrorOf([&] { camera.RenderScene(noTracer); }), "No tracer is assigned.");
}

}  // namespace
}  // namespace brixa
