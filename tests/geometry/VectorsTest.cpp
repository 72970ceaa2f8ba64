/*
 * Checks the float vector helpers and the curve interpolators against values that can be worked
 * out by hand. Each test feeds small vectors through one family of functions and compares them per
 * component with a tolerance. Among them are edge cases such as zero vectors, zero snap steps and
 * halfway rounding, and the curve tests check both endpoints and midpoints.
 */
#include <gtest/gtest.h>

#include "geometry/Interpolation.h"
#include "geometry/Vectors.h"

namespace brixa {
namespace {

// Compares component by component, by default within 1e-5, to absorb float rounding.
void ExpectVector(const TVector3f& actual, const TVector3f& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Vector3f, CrossProductIsRightHanded) {
  ExpectVector(VectorCross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  ExpectVector(VectorCross({0, 1, 0}, {0, 0, 1}), {1, 0, 0});
  ExpectVector(VectorCross({0, 0, 1}, {1, 0, 0}), {0, 1, 0});
  // (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) = (-3, 6, -3).
  ExpectVector(VectorCross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
}

TEST(Vector3f, NormalizeKeepsZeroAndSafeNormalizeLeavesShortVectors) {
  // A zero vector stays zero; SafeNormalize leaves a vector of length 0.005 as it is but scales
  // length 2 down to 1.
  ExpectVector(VectorNormalize({0, 0, 0}), {0, 0, 0});
  ExpectVector(VectorNormalize({3, 4, 0}), {0.6f, 0.8f, 0});
  ExpectVector(SafeNormalize({0.005f, 0, 0}), {0.005f, 0, 0});
  ExpectVector(SafeNormalize({0, 0, 2}), {0, 0, 1});
}

TEST(Vector3f, ScaleToSmallestIgnoresZeroComponents) {
  // Scales so the smallest nonzero magnitude equals the target: (2,-4,0) has 2, factor 0.5;
  // (0.5,8,-2) has 0.5, factor 6. All zeros stay zeros.
  ExpectVector(VectorScaleToSmallest({2, -4, 0}, 1), {1, -2, 0});
  ExpectVector(VectorScaleToSmallest({0.5f, 8, -2}, 3), {3, 48, -12});
  ExpectVector(VectorScaleToSmallest({0, 0, 0}, 5), {0, 0, 0});
}

TEST(Vector3f, SnapRoundsHalfwayToEven) {
  struct Case {
    float value;
    int step;
    float expected;
  };
  // value/step halfway cases go to the even multiple: 12.5/5 = 2.5 → 2 → 10, 17.5/5 = 3.5 → 4 →
  // 20, -2.5 → -2 → -10; 13/5 = 2.6 → 15; 3.9/8 < 0.5 → 0; step 0 returns the value unchanged.
  const Case cases[] = {
      {12.5f, 5, 10}, {17.5f, 5, 20}, {-12.5f, 5, -10}, {13, 5, 15}, {3.9f, 8, 0}, {4.1f, 8, 8}, {7.3f, 0, 7.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " step " << c.step);
    EXPECT_FLOAT_EQ(VectorSnap({c.value, c.value, c.value}, c.step).y, c.expected);
  }
}

TEST(Vector3f, ComponentwiseMinMaxAndPointAxis) {
  ExpectVector(VectorMax({1, 5, -2}, {3, 0, -1}), {3, 5, -1});
  ExpectVector(VectorMin({1, 5, -2}, {3, 0, -1}), {1, 0, -2});
  EXPECT_EQ(MinSingle(2, -1), -1);
  TPoint2f p = MakePoint2f(1.5f, 2.5f);
  // Axis 0 sets y and axis 1 sets x, leaving the other coordinate as it was.
  EXPECT_EQ(SetPointAxis(p, 0, 7).y, 7);
  EXPECT_EQ(SetPointAxis(p, 0, 7).x, 1.5f);
  EXPECT_EQ(SetPointAxis(p, 1, 7).x, 7);
  EXPECT_EQ(SetPointAxis(p, 1, 7).y, 2.5f);
}

TEST(Interpolation, CurvesPassThroughTheirEndpoints) {
  const TVector3f p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, 5};
  ExpectVector(InterpolateLinear(p0, p3, 0), p0);
  ExpectVector(InterpolateLinear(p0, p3, 1), p3);
  // Catmull-Rom runs from the second to the third point.
  ExpectVector(InterpolateCatmullRom(p0, p1, p2, p3, 0), p1);
  ExpectVector(InterpolateCatmullRom(p0, p1, p2, p3, 1), p2);
  // Hermite: the first two arguments are the end points, the last two tangents.
  ExpectVector(InterpolateHermite(p0, p1, p2, p3, 0), p0);
  ExpectVector(InterpolateHermite(p0, p1, p2, p3, 1), p1);
  ExpectVector(InterpolateBezier(p0, p1, p2, p3, 0), p0);
  ExpectVector(InterpolateBezier(p0, p1, p2, p3, 1), p3);
}

TEST(Interpolation, MidpointsMatchTheCurveDefinitions) {
  const TVector3f p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, 5};
  // A quarter of the way from the origin to (4,0,5) is (1,0,1.25).
  ExpectVector(InterpolateLinear(p0, p3, 0.25f), {1, 0, 1.25f});
  // Bezier at t = 0.5 is (p0 + 3 p1 + 3 p2 + p3) / 8.
  ExpectVector(InterpolateBezier(p0, p1, p2, p3, 0.5f), {2, 1.5f, 1});
  // Catmull-Rom through equally spaced points on a line moves uniformly.
  ExpectVector(InterpolateCatmullRom({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, 0.25f), {1.25f, 1.25f, 1.25f});
  // Hermite with zero tangents meets the midpoint at t = 0.5, and the tangents
  // bend it: m0 = (4,0,0) adds (t^3 - 2t^2 + t) * 4 = 0.5 in x.
  ExpectVector(InterpolateHermite({0, 0, 0}, {2, 2, 2}, {}, {}, 0.5f), {1, 1, 1});
  ExpectVector(InterpolateHermite({0, 0, 0}, {2, 2, 2}, {4, 0, 0}, {}, 0.5f), {1.5f, 1, 1});
}

}  // namespace
}  // namespace brixa
