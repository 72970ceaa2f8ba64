/*
 * Checks the geometry helpers: the dynamic TMatrix and its rotation builders, the float 4×4 matrix
 * routines, primitive type names and keywords, ray–triangle and point–triangle tests, outline
 * winding, segment–plane intersection and PerpendicularAxis. Three small helpers compare points,
 * vectors and identity matrices component by component within a tolerance. Several tests check one
 * routine against another: Euler matrices against products of single-axis ones, axis–angle against
 * Euler, inverse against multiplication, and PerpendicularAxis through a 180° AxisAngleMatrix
 * turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/Math.h"
#include "geometry/Vectors.h"

namespace brixa {
namespace {

void ExpectPoint(const TPoint3D& actual, const TPoint3D& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectVector(const TVector3f& actual, const TVector3f& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// m[i][j] is row i, column j; the tolerance covers float rounding after inversion.
void ExpectIdentity(const TMatrix4f& m, float tolerance = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.0f : 0.0f, tolerance) << "[" << i << "][" << j << "]";
}

TEST(TMatrix, DimensionsAndOutOfRangeAccess) {
  // Zero rows fall back to a 4×4 matrix, as the checks below show, and new elements read 0.
  TMatrix defaulted(0, 3);
  EXPECT_EQ(defaulted.Rows(), 4);
  EXPECT_EQ(defaulted.Cols(), 4);
  EXPECT_EQ(defaulted.Element(3, 3), 0);
  // Reads outside the matrix, in either index, return -1 instead of failing.
  EXPECT_EQ(defaulted.Element(4, 0), -1);
  EXPECT_EQ(defaulted.Element(0, -1), -1);

  TMatrix m(2, 3);
  EXPECT_EQ(m.Rows(), 2);
  EXPECT_EQ(m.Cols(), 3);
  m.SetElement(1, 2, 7.5);
  m.SetElement(2, 0, 9);  // outside: ignored
  EXPECT_EQ(m.Element(1, 2), 7.5);
  EXPECT_EQ(m.Element(0, 2), 0);
  // The ignored write stored nothing, so the read still reports -1 as out of range.
  EXPECT_EQ(m.Element(2, 0), -1);
}

TEST(PrimitiveTypes, NamesAndKeywords) {
  EXPECT_EQ(PrimitiveTypeName(TPrimitiveType::ptRectangle), "Rectangle");
  EXPECT_EQ(PrimitiveTypeName(TPrimitiveType::ptUserDefined), "User defined");
  EXPECT_EQ(PrimitiveTypeName(TPrimitiveType::ptDirectionalLight), "Directional light");
  // ptJoint has no display name of its own and reports "Undefined", like out-of-range codes.
  EXPECT_EQ(PrimitiveTypeName(TPrimitiveType::ptJoint), "Undefined");
  EXPECT_EQ(PrimitiveTypeName(TPrimitiveType::ptPath), "Path");
  EXPECT_EQ(PrimitiveTypeName(23), "Undefined");
  EXPECT_EQ(PrimitiveTypeName(-1), "Undefined");

  EXPECT_EQ(PrimitiveTypeKeyword(14), "DIRLIGHT");
  EXPECT_EQ(PrimitiveTypeKeyword(21), "ANIMATION");
  EXPECT_EQ(PrimitiveTypeKeyword(22), "");
  // Keyword lookup ignores case: "dirLight" finds code 14, while empty or unknown keywords give
  // -1.
  EXPECT_EQ(PrimitiveTypeFromKeyword("dirLight"), 14);
  EXPECT_EQ(PrimitiveTypeFromKeyword(""), -1);
  EXPECT_EQ(PrimitiveTypeFromKeyword("BOGUS"), -1);
  // Every code from 0 to 21 has a keyword that maps back to the same code.
  for (int code = 0; code <= 21; ++code) EXPECT_EQ(PrimitiveTypeFromKeyword(PrimitiveTypeKeyword(code)), code);
}

TEST(RotationMatrices, QuarterTurnsAboutEachAxis) {
  struct Case {
    const char* name;
    double ax, ay, az;
    TPoint3D axis, in, out;
  };
  // Right-handed quarter turns: about z, x goes to y; about x, y goes to z; about y, x goes to -z;
  // and -90 about z takes y to x.
  const Case cases[] = {
      {"Z", 0, 0, 90, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"X", 90, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"Y", 0, 90, 0, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {"-Z", 0, 0, -90, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPoint(MatrixRotatePoint(EulerRotationMatrix(c.ax, c.ay, c.az, 0, 0, 0), c.in), c.out);
    // Only one angle is non-zero in each case, so their sum is the angle about the given axis.
    ExpectPoint(MatrixRotatePoint(AxisAngleMatrix(c.axis, TPoint3D{}, c.ax + c.ay + c.az), c.in), c.out);
  }
}

TEST(RotationMatrices, CentreIsRowThreeAndRotatesAboutIt) {
  // The centre (1, 1, 0) is stored in row 3 with a 1 in the corner, and column 3 above it stays
  // zero.
  TMatrix m = EulerRotationMatrix(0, 0, 90, 1, 1, 0);
  EXPECT_EQ(m.Element(3, 0), 1);
  EXPECT_EQ(m.Element(3, 1), 1);
  EXPECT_EQ(m.Element(3, 2), 0);
  EXPECT_EQ(m.Element(3, 3), 1);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(m.Element(r, 3), 0);
  // (2, 1, 5) is offset (1, 0) from the centre; a quarter turn makes that (0, 1), giving (1, 2,
  // 5). The axis–angle form with the same centre must agree.
  ExpectPoint(MatrixRotatePoint(m, {2, 1, 5}), {1, 2, 5});
  ExpectPoint(MatrixRotatePoint(AxisAngleMatrix(TPoint3D{0, 0, 1}, TPoint3D{1, 1, 0}, 90), {2, 1, 5}), {1, 2, 5});
}

TEST(RotationMatrices, EulerIsProductOfSingleAxisRotations) {
  const double ax = 30, ay = -45, az = 70;
  TMatrix rx = EulerRotationMatrix(ax, 0, 0, 0, 0, 0);
  TMatrix ry = EulerRotationMatrix(0, ay, 0, 0, 0, 0);
  TMatrix rz = EulerRotationMatrix(0, 0, az, 0, 0, 0);
  TMatrix all = EulerRotationMatrix(ax, ay, az, 0, 0, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) sum += rx.Element(i, k) * ry.Element(k, l) * rz.Element(l, j);
      // sum is entry (i, j) of Rx · Ry · Rz, which the combined Euler matrix must match in that
      // order.
      EXPECT_NEAR(all.Element(i, j), sum, 1e-12) << i << "," << j;
    }
}

TEST(RotationMatrices, AxisAngleAboutDiagonalCyclesTheAxes) {
  const double k = 1 / std::sqrt(3.0);
  // A 120° turn about the unit diagonal cycles x → y → z, while points on the axis, such as (2, 2,
  // 2), stay put.
  TMatrix m = AxisAngleMatrix(TPoint3D{k, k, k}, TPoint3D{}, 120);
  ExpectPoint(MatrixRotatePoint(m, {1, 0, 0}), {0, 1, 0}, 1e-12);
  ExpectPoint(MatrixRotatePoint(m, {0, 1, 0}), {0, 0, 1}, 1e-12);
  ExpectPoint(MatrixRotatePoint(m, {2, 2, 2}), {2, 2, 2}, 1e-12);
}

TEST(Matrix4f, PivotMatrixMultiplyTransformAndTranspose) {
  TMatrix4f pivot = EulerPivotMatrix4f(0, 0, 90, 1, 2, 3);
  TMatrix euler = EulerRotationMatrix(0, 0, 90, 0, 0, 0);
  // The rotation part of the pivot matrix equals the plain Euler matrix.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pivot[r][c], euler.Element(r, c), 1e-6);
  // Column 3 holds the rotated pivot (-2, 1, 3); row 3 is (0, 0, 0, 1).
  EXPECT_NEAR(pivot[0][3], -2, 1e-6);
  EXPECT_NEAR(pivot[1][3], 1, 1e-6);
  EXPECT_NEAR(pivot[2][3], 3, 1e-6);
  EXPECT_EQ(pivot[3], (std::array<float, 4>{0, 0, 0, 1}));

  TMatrix4f translate = MatrixIdentity4f();
  translate[0][3] = 10;
  TVector4f moved = MatrixTransform4f(MatrixMultiply4f(translate, pivot), {1, 0, 0, 1});
  // Rotate (1,0,0) to (0,1,0), add the column (-2,1,3), then translate by 10 in x.
  EXPECT_NEAR(moved.x, 8, 1e-5);
  EXPECT_NEAR(moved.y, 2, 1e-5);
  EXPECT_NEAR(moved.z, 3, 1e-5);
  EXPECT_NEAR(moved.w, 1, 1e-6);

  TMatrix4f t = MatrixTranspose4f(translate);
  // Transposing moves the translation from column 3 into row 3.
  EXPECT_EQ(t[3][0], 10);
  EXPECT_EQ(t[0][3], 0);
}

TEST(Matrix4f, InverseTimesMatrixIsIdentity) {
  const TMatrix4f cases[] = {
      EulerPivotMatrix4f(20, 35, -60, 4, -7, 12),
      // Zeros on the diagonal: needs row swaps.
      TMatrix4f{{{0, 2, 0, 1}, {3, 0, 0, 0}, {0, 0, 0, 4}, {0, 1, 5, 0}}},
      TMatrix4f{{{2, 0, 0, 5}, {0, 0.5f, 0, -3}, {0, 0, 4, 8}, {0, 0, 0, 1}}},
  };
  for (const TMatrix4f& m : cases) {
    TMatrix4f inverse = MatrixInvert4f(m);
    // Both products must give the identity.
    ExpectIdentity(MatrixMultiply4f(m, inverse));
    ExpectIdentity(MatrixMultiply4f(inverse, m));
  }
}

// The triangle (0,0,0), (1,0,0), (0,1,0) faces +z (counter-clockwise seen from above).
const TVector3f A{0, 0, 0}, B{1, 0, 0}, C{0, 1, 0};

TEST(RayTriangle, HitReportsDistanceAndBarycentrics) {
  float t = 0, u = 0, v = 0;
  // Direction (0, 0, -2) has length 2, so the plane z = 0, one unit below, is reached at t = 0.5.
  // u and v weight B and C, so they equal x and y of the hit point (0.25, 0.5).
  ASSERT_TRUE(RayTriangleIntersect({{0.25f, 0.5f, 1}, {}, {0, 0, -2}}, A, B, C, t, u, v));
  EXPECT_FLOAT_EQ(t, 0.5f);
  EXPECT_FLOAT_EQ(u, 0.25f);
  EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST(RayTriangle, Misses) {
  struct Case {
    const char* name;
    TRay ray;
    TVector3f a, b, c;
  };
  // The clockwise and from-behind cases show that a ray hits only from the side where the corners
  // run counterclockwise. The rest cover no crossing, a ray parallel to the plane, a zero-area
  // triangle and a zero direction.
  const Case cases[] = {
      {"outside", {{1, 1, 1}, {}, {0, 0, -1}}, A, B, C},
      {"clockwise from the origin", {{0.25f, 0.25f, 1}, {}, {0, 0, -1}}, A, C, B},
      {"from behind", {{0.25f, 0.25f, -1}, {}, {0, 0, 1}}, A, B, C},
      {"parallel above", {{-1, 0.25f, 1}, {}, {1, 0, 0}}, A, B, C},
      // A ray inside the plane passes every edge test with det = 0.
      {"in the plane", {{-1, 0.25f, 0}, {}, {1, 0, 0}}, A, B, C},
      {"degenerate triangle", {{0, 0.5f, 1}, {}, {0, 0, -1}}, A, A, C},
      {"zero direction", {{0.25f, 0.25f, 1}, {}, {0, 0, 0}}, A, B, C},
  };
  for (const Case& c : cases) {
    float t = 0, u = 0, v = 0;
    EXPECT_FALSE(RayTriangleIntersect(c.ray, c.a, c.b, c.c, t, u, v)) << c.name;
  }
}

TEST(RayTriangle, TinyDeterminantsNeverGiveInfOrNaN) {
  struct Case {
    const char* name;
    TRay ray;
    TVector3f a, b, c;
  };
  const Case cases[] = {
      {"grazing ray", {{-1, 0.25f, 1.25e-8f}, {}, {1, 0, -1e-8f}}, A, B, C},
      {"grazing ray, origin just off the plane", {{-1, 0.25f, 1e-30f}, {}, {1, 0, -1e-30f}}, A, B, C},
      {"minute triangle", {{2.5e-21f, 2.5e-21f, 1}, {}, {0, 0, -1}}, A, {1e-20f, 0, 0}, {0, 1e-20f, 0}},
      {"sliver triangle", {{0.5f, 1e-9f, 1}, {}, {0, 0, -1}}, A, B, {1, 1e-8f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float t = 0, u = 0, v = 0;
    // Misses are allowed here; only a reported hit must have a finite t and weights inside the
    // triangle.
    if (RayTriangleIntersect(c.ray, c.a, c.b, c.c, t, u, v)) {
      EXPECT_TRUE(std::isfinite(t));
      EXPECT_TRUE(u >= 0 && u <= 1 && v >= 0 && u + v <= 1) << u << " " << v;
    }
  }
}

TEST(RayTriangle, RaysInsideATiltedPlaneMiss) {
  // Mathematically det = 0 here; rounding leaves it a tiny value of either sign,
  // which must not turn into a hit with meaningless t, u and v.
  std::mt19937 rng(7);
  // rng() % 20001 gives 0 to 20000, so coordinates run from -10 to 10 in steps of 0.001; the fixed
  // seed 7 keeps the 500 cases the same on every run.
  auto coord = [&rng] { return static_cast<float>(rng() % 20001) / 1000.0f - 10.0f; };
  for (int i = 0; i < 500; ++i) {
    TVector3f a{coord(), coord(), coord()}, b{coord(), coord(), coord()}, c{coord(), coord(), coord()};
    TVector3f e1 = VectorSub(b, a), e2 = VectorSub(c, a);
    // A point inside the triangle, with weights 0.3 on e1 and 0.2 on e2.
    TVector3f inside = VectorAdd(a, VectorAdd(VectorScale(e1, 0.3f), VectorScale(e2, 0.2f)));
    // A direction lying in the triangle's plane. Starting one step before the inner point, the ray
    // runs through the triangle without crossing its plane.
    TVector3f direction = VectorAdd(VectorScale(e1, 0.7f), VectorScale(e2, -0.2f));
    float t = 0, u = 0, v = 0;
    EXPECT_FALSE(RayTriangleIntersect({VectorSub(inside, direction), {}, direction}, a, b, c, t, u, v))
        << "case " << i << ": t=" << t << " u=" << u << " v=" << v;
  }
}

TEST(PointInTriangle, ToleranceAndWeights) {
  struct Case {
    TVector3f p;
    bool inside;
  };
  // Points up to 0.00005 outside an edge still count as inside, but 0.001 outside does not; the
  // vertex B itself is inside.
  const Case cases[] = {
      {{0.25f, 0.25f, 0}, true},  {{-0.00005f, 0.5f, 0}, true}, {{0.5f, -0.00005f, 0}, true},
      {{-0.001f, 0.5f, 0}, false}, {{0.6f, 0.6f, 0}, false},     {{1, 0, 0}, true},
  };
  for (const Case& c : cases) {
    float u = 0, v = 0;
    EXPECT_EQ(PointInTriangle(c.p, A, B, C, u, v), c.inside) << c.p.x << "," << c.p.y;
  }
  float u = 0, v = 0;
  ASSERT_TRUE(PointInTriangle({0.2f, 0.7f, 0}, A, B, C, u, v));
  // For this triangle, u and v are simply x and y of the point.
  EXPECT_FLOAT_EQ(u, 0.2f);
  EXPECT_FLOAT_EQ(v, 0.7f);
  // All three corners lie on the x axis, and such a degenerate triangle contains nothing.
  EXPECT_FALSE(PointInTriangle({0.5f, 0, 0}, A, B, {2, 0, 0}, u, v));
}

TEST(OutlineWinding, CounterClockwiseUsesTheWholeOutline) {
  struct Case {
    const char* name;
    TPoint2DArray points;
    bool ccw;
  };
  // Only the overall orientation counts: a split edge or a reflex first corner does not change it.
  // Fewer than three points, or all collinear points, give false. The case far from the origin
  // checks that large coordinates still give the right sign.
  const Case cases[] = {
      {"two points", {{0, 0}, {1, 0}}, false},
      {"ccw triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
      {"cw triangle", {{0, 0}, {0, 1}, {1, 0}}, false},
      {"split edge, ccw", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
      {"split edge, cw", {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, 0}}, false},
      {"split edge first, cw", {{0, 0}, {1, 0}, {2, 0}, {2, -2}, {0, -2}}, false},
      {"reflex first corner, ccw", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, true},
      {"all collinear", {{0, 0}, {1, 1}, {2, 2}}, false},
      {"far from origin", {{1e7, 1e7}, {1e7 + 1, 1e7}, {1e7 + 1, 1e7 + 1}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCounterClockwise(c.points), c.ccw) << c.name;
}

TEST(SegmentPlane, MeetsPlaneWithDistanceOnTheRight) {
  // The plane (a, b, c, d) is a·x + b·y + c·z = d, so (0, 0, 1, 5) is z = 5; the line through the
  // segment is extended to meet it.
  ExpectVector(SegmentPlaneIntersect({{1, 2, 0}, {1, 2, 1}, {}}, {0, 0, 1, 5}), {1, 2, 5});
  // The crossing at y = -3 lies outside the segment, so the result is a point on the infinite
  // line.
  ExpectVector(SegmentPlaneIntersect({{3, 0, 4}, {3, 2, 4}, {}}, {0, 1, 0, -3}), {3, -3, 4});
  // A segment parallel to the plane gives the zero vector.
  ExpectVector(SegmentPlaneIntersect({{1, 2, 0}, {3, 2, 0}, {}}, {0, 0, 1, 5}), {0, 0, 0});
}

TEST(PerpendicularAxis, UnitAndPerpendicular) {
  const TVector3f directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1, 2, 3},
                                  {-3, 0.5f, 2}, {1, 1, 1}, {2, 1, 1}, {3, 2, 1}, {0.001f, 0, 0}};
  for (const TVector3f& d : directions) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
    TVector3f axis = PerpendicularAxis(d);
    EXPECT_NEAR(VectorLength(axis), 1, 1e-5);
    EXPECT_NEAR(VectorDot(axis, VectorNormalize(d)), 0, 1e-5);
    // Turning by 180 degrees about the axis reverses the direction.
    TPoint3D turned = MatrixRotatePoint(AxisAngleMatrix(axis, TVector3f{}, 180), {d.x, d.y, d.z});
    // A 180° turn about a unit axis reverses exactly the vectors perpendicular to it, so this also
    // proves perpendicularity.
    ExpectPoint(turned, {-d.x, -d.y, -d.z}, 1e-5);
  }
  // The base axis belongs to the smallest absolute component.
  ExpectVector(PerpendicularAxis({0, 0, 1}), {0, 1, 0});
  // The result is d × e, where e is the unit axis of d's smallest absolute component: (3, 1, 2) ×
  // (0, 1, 0) = (-2, 0, 3). For (0, 0, 1), the tie between x and y picks x, giving (0, 1, 0).
  ExpectVector(PerpendicularAxis({3, 1, 2}), VectorNormalize({-2, 0, 3}));
  ExpectVector(PerpendicularAxis({3, 2, 1}), VectorNormalize({2, -3, 0}));
  // The zero vector has no perpendicular and comes back as zero.
  ExpectVector(PerpendicularAxis({0, 0, 0}), {0, 0, 0});
}

}  // namespace
}  // namespace brixa
