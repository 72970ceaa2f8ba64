// Intersections of the ray tracer's shapes and of the bounding volume
// hierarchy, which must agree exactly with testing every child in order.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "raytracer/RTBVH.h"
#include "raytracer/RTMaterial.h"
#include "raytracer/RTMesh.h"
#include "raytracer/RTMeshTriangle.h"
#include "raytracer/RTSphere.h"
#include "support/ErrorText.h"

namespace brixa {
namespace {

// A ray from origin o along d; d is not normalised here.
TRTRay Ray(TRTVector3 o, TRTVector3 d) { return {o, d}; }

// t is measured in units of the direction vector: with direction (0, 0, -2) the surface at z = 1
// lies 4 away, so t = 2. The tangent ray touches (1, 0, 0) at t = 5.
TEST(RTSphereTest, HitsTheNearestRootBeyondTheThreshold) {
  struct Case {
    const char* name;
    TRTRay ray;
    bool hit;
    double t;
  };
  // Unit sphere at the origin.
  const Case cases[] = {
      {"front", Ray({0, 0, 5}, {0, 0, -1}), true, 4},
      {"behind the origin", Ray({0, 0, 5}, {0, 0, 1}), false, 0},
      {"from inside hits the far side", Ray({0, 0, 0}, {0, 0, -1}), true, 1},
      {"tangent", Ray({1, 0, 5}, {0, 0, -1}), true, 5},
      {"just outside the tangent", Ray({1.000001, 0, 5}, {0, 0, -1}), false, 0},
      // Enters at 0.0005 (below the 0.001 threshold) and leaves at 2.0005.
      {"grazing start takes the far root", Ray({0, 0, 0.9995}, {0, 0, -1}), true, 1.9995},
      {"direction not unit length", Ray({0, 0, 5}, {0, 0, -2}), true, 2},
  };
  TRTSphere sphere({0, 0, 0}, 1);
  for (const Case& c : cases) {
    // t starts at -1 so that a hit which never writes t would not match the expected value.
    double t = -1;
    TRTShadeRec sr;
    EXPECT_EQ(sphere.Hit(c.ray, t, sr), c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(t, c.t, 1e-9) << c.name;
      // The normal must be unit length even when the ray direction is not.
      EXPECT_NEAR(Length(sr.Normal), 1, 1e-9) << c.name;
    }
  }
}

TEST(RTSphereTest, FlippedNormalAndBox) {
  // The third argument flips normals: the hit at (1, 2, 5) on the top of a radius-2 sphere gets
  // normal (0, 0, -1), pointing inwards. The box is the centre ± 2 with no padding.
  TRTSphere sphere({1, 2, 3}, 2, true);
  double t;
  TRTShadeRec sr;
  ASSERT_TRUE(sphere.Hit(Ray({1, 2, 10}, {0, 0, -1}), t, sr));
  EXPECT_EQ(sr.Normal, (TRTVector3{0, 0, -1}));
  EXPECT_EQ(sr.HitPoint, (TRTVector3{1, 2, 5}));
  EXPECT_EQ(sphere.GetBoundingBox(), (TRTAABoundingBox{{-1, 0, 1}, {3, 4, 5}}));
}

// b and g are the weights of p1 and p2, so on the hypotenuse b + g = 1 and at p0 both are 0. Edges
// and vertices count as hits. Rays in the plane, and a ray starting on the surface (t = 0), do
// not.
TEST(RTMeshTriangleTest, HitCases) {
  // Triangle (0,0,0), (1,0,0), (0,1,0) in the plane z = 0.
  struct Case {
    const char* name;
    TRTRay ray;
    bool hit;
    double t, b, g;
  };
  const Case cases[] = {
      {"interior", Ray({0.25, 0.25, 1}, {0, 0, -1}), true, 1, 0.25, 0.25},
      {"from behind also hits", Ray({0.25, 0.25, -1}, {0, 0, 1}), true, 1, 0.25, 0.25},
      {"on edge p0-p1", Ray({0.5, 0, 1}, {0, 0, -1}), true, 1, 0.5, 0},
      {"on the hypotenuse", Ray({0.5, 0.5, 1}, {0, 0, -1}), true, 1, 0.5, 0.5},
      {"at vertex p0", Ray({0, 0, 1}, {0, 0, -1}), true, 1, 0, 0},
      {"at vertex p2", Ray({0, 1, 1}, {0, 0, -1}), true, 1, 0, 1},
      {"outside beyond b", Ray({-0.01, 0.5, 1}, {0, 0, -1}), false, 0, 0, 0},
      {"outside beyond the hypotenuse", Ray({0.6, 0.5, 1}, {0, 0, -1}), false, 0, 0, 0},
      {"triangle behind the origin", Ray({0.25, 0.25, 1}, {0, 0, 1}), false, 0, 0, 0},
      {"parallel above the plane", Ray({0.25, 0.25, 1}, {1, 0, 0}), false, 0, 0, 0},
      {"along an edge in the plane", Ray({-1, 0, 0}, {1, 0, 0}), false, 0, 0, 0},
      {"in the plane through the interior", Ray({-1, 0.25, 0}, {1, 0, 0}), false, 0, 0, 0},
      {"grazing, nearly parallel", Ray({-0.75, 0.25, 1e-3}, {1, 0, -1e-3}), true, 1, 0.25, 0.25},
      {"starts on the surface (t = 0)", Ray({0.25, 0.25, 0}, {0, 0, -1}), false, 0, 0, 0},
  };
  TRTMeshTriangle triangle(nullptr, false, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const Case& c : cases) {
    double t = -1, b = -1, g = -1;
    // Intersect takes p0 and the two edge vectors p1 - p0 and p2 - p0 rather than the three
    // corners.
    const bool hit = TRTMeshTriangle::Intersect(triangle.P[0], triangle.P[1] - triangle.P[0],
                                                triangle.P[2] - triangle.P[0], c.ray, t, b, g);
    EXPECT_EQ(hit, c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(t, c.t, 1e-9) << c.name;
      EXPECT_NEAR(b, c.b, 1e-9) << c.name;
      EXPECT_NEAR(g, c.g, 1e-9) << c.name;
    }
  }
}

// The ray hits (1, 0, 0), the midpoint of p0-p1: b = 0.5, g = 0. The normal mixes half n0 and half
// n1 into (0, 0, 0.71), which must come back as unit length with x = 0. The UV (0.5, 0) is mixed
// from the corner UVs with the same weights.
TEST(RTMeshTriangleTest, ShadingInterpolatesAndNormalisesNormals) {
  TRTMesh mesh;
  TRTPhongMaterial meshMaterial;
  mesh.Material = &meshMaterial;
  // Corner normals tilted apart: their average inside is shorter than 1.
  const TRTVector3 n0 = Normalize({-1, 0, 1}), n1 = Normalize({1, 0, 1}), n2{0, 0, 1};
  ASSERT_TRUE(mesh.AddTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, n0, n1, n2, {0, 0}, {1, 0}, {0, 1}, nullptr));
  // The added triangle is the first item of the mesh's container; the cast relies on AddTriangle
  // having stored a TRTMeshTriangle there.
  auto* triangle = static_cast<TRTMeshTriangle*>(mesh.Container().Items(0));
  double t;
  TRTShadeRec sr;
  ASSERT_TRUE(triangle->Hit(Ray({1, 0, 1}, {0, 0, -1}), t, sr));
  EXPECT_NEAR(Length(sr.Normal), 1, 1e-12);
  EXPECT_NEAR(sr.Normal.x, 0, 1e-12);
  EXPECT_NEAR(sr.U, 0.5, 1e-12);
  EXPECT_NEAR(sr.V, 0, 1e-12);
  EXPECT_EQ(sr.Material, &meshMaterial) << "a triangle without material takes the mesh's";
  // The triangle's box is padded by 1e-6 beyond its lowest corner (0, 0, 0).
  EXPECT_EQ(triangle->GetBoundingBox().MinCorner, (TRTVector3{-1e-6, -1e-6, -1e-6}));
}

TEST(RTMeshTest, DegenerateTrianglesAreNotAdded) {
  TRTMesh mesh;
  const TRTVector3 n{0, 0, 1};
  // Collinear corners, and a repeated corner, are rejected with false and leave nothing in the
  // container.
  EXPECT_FALSE(mesh.AddTriangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, n, n, n, {}, {}, {}, nullptr));
  EXPECT_FALSE(mesh.AddTriangle({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, n, n, n, {}, {}, {}, nullptr));
  EXPECT_TRUE(mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, n, n, n, {}, {}, {}, nullptr));
  EXPECT_EQ(mesh.Container().Count(), 1);
}

// Unit spheres at z = 0 and z = 1 overlap. From z = 5 the top of the second, at z = 2, comes first
// (t = 3). From z = -5 the bottom of the first, at z = -1, comes first (t = 4).
TEST(RTCompoundObjectTest, NearestOfOverlappingSpheresAndBox) {
  TRTCompoundObject compound;
  compound.Add(std::make_unique<TRTSphere>(TRTVector3{0, 0, 0}, 1));
  compound.Add(std::make_unique<TRTSphere>(TRTVector3{0, 0, 1}, 1));
  double t;
  TRTShadeRec sr;
  ASSERT_TRUE(compound.Hit(Ray({0, 0, 5}, {0, 0, -1}), t, sr));
  EXPECT_DOUBLE_EQ(t, 3);
  ASSERT_TRUE(compound.Hit(Ray({0, 0, -5}, {0, 0, 1}), t, sr));
  EXPECT_DOUBLE_EQ(t, 4);
  EXPECT_EQ(sr.HitPoint, (TRTVector3{0, 0, -1}));
  // The compound's box reaches 2.00001, just past the top of the second sphere at z = 2.
  EXPECT_NEAR(compound.GetBoundingBox().MaxCorner.z, 2.00001, 1e-12);
  // Shadow hits only count before the limit.
  EXPECT_TRUE(compound.ShadowHit(Ray({0, 0, 5}, {0, 0, -1}), t, 3.5));
  EXPECT_FALSE(compound.ShadowHit(Ray({0, 0, 5}, {0, 0, -1}), t, 3));
}

// Triangles whose centroids lie at the given x positions.
std::unique_ptr<TRTBVH> StripOfTriangles(const std::vector<double>& xs) {
  // Each triangle is 0.2 wide and 0.3 high with its corners at y = 0, so its centroid x is x
  // itself and triangles never overlap for xs a whole unit apart.
  auto bvh = std::make_unique<TRTBVH>();
  for (double x : xs) {
    auto triangle = std::make_unique<TRTMeshTriangle>(nullptr, false, TRTVector3{x - 0.1, 0, 0},
                                                      TRTVector3{x + 0.1, 0, 0}, TRTVector3{x, 0.3, 0});
    bvh->Add(std::move(triangle));
  }
  return bvh;
}

// Each expected leaf is the pair of first and last element index it covers, both inclusive.
TEST(RTBVHTest, LeavesHoldAtMostFourUnlessCentroidsCoincide) {
  struct Case {
    const char* name;
    std::vector<double> xs;
    std::vector<std::pair<int, int>> leaves;
  };
  const Case cases[] = {
      {"four form one leaf", {0, 1, 2, 3}, {{0, 3}}},
      {"five coinciding centroids stay one leaf", {2, 2, 2, 2, 2}, {{0, 4}}},
      // 2 lies just below the middle (side 0), 3 and 4 above it.
      {"five split at the middle of the centroids", {0, 1, 2, 3, 4}, {{0, 2}, {3, 4}}},
      {"partition order", {4, 0, 3, 1, 2}, {{0, 2}, {3, 4}}},
  };
  for (const Case& c : cases) {
    auto bvh = StripOfTriangles(c.xs);
    bvh->Build();
    // LeafRanges is compared after Build, which is what groups the elements into leaves.
    EXPECT_EQ(bvh->LeafRanges(), c.leaves) << c.name;
  }
  auto bvh = StripOfTriangles({4, 0, 3, 1, 2});
  bvh->Build();
  // The partition swaps from both ends: 4 with 2, then 3 with 1.
  std::vector<double> order;
  // Centroids are rounded to whole numbers because they are built from sums of floats.
  for (std::uint32_t i = 0; i < 5; ++i) order.push_back(std::round(bvh->Element(i)->GetCentroid().x));
  EXPECT_EQ(order, (std::vector<double>{2, 0, 1, 3, 4}));
}

// A shape that never hits and gives no bounding box, so that a hierarchy built over it cannot
// compute its boxes.
class TUnboxed : public TRTGeometricObject {
 public:
  bool Hit(const TRTRay&, double&, TRTShadeRec&) const override { return false; }
  std::string ClassName() const override { return "TUnboxed"; }
};

TEST(RTBVHTest, AFailedBuildIsAnError) {
  TRTBVH bvh;
  bvh.Add(std::make_unique<TRTSphere>(TRTVector3{0, 0, 0}, 1));
  bvh.Add(std::make_unique<TUnboxed>());
  // Prepare must report the build failure with the failing class name in the message, and leave
  // the hierarchy unbuilt.
  EXPECT_EQ(testing::ErrorOf([&] { bvh.Prepare(); }),
            "Building the bounding volume hierarchy failed: Class TUnboxed does not implement MakeBoundingBox");
  EXPECT_FALSE(bvh.IsBuilt());

  TRTBVH notFinite;
  // A NaN centre gives a non-finite box; ErrorOf must return some message other than "(no error)".
  notFinite.Add(std::make_unique<TRTSphere>(TRTVector3{0, std::nan(""), 0}, 1));
  EXPECT_NE(testing::ErrorOf([&] { notFinite.Build(); }), "(no error)");
  double t;
  TRTShadeRec sr;
  // Querying the hierarchy after its build failed must throw rather than report a miss.
  EXPECT_THROW(notFinite.Hit(Ray({0, 0, 5}, {0, 0, -1}), t, sr), EBrixaError) << "no silent empty image";
}

// Brute force as a compound tests it: every child in order, strictly nearer wins.
struct TBruteHit {
  bool hit = false;
  // RTHuge is the starting bound, so the first real hit always replaces it.
  double t = RTHuge;
  const TRTGeometricObject* object = nullptr;
};

TBruteHit BruteForce(const TRTBVH& bvh, const TRTRay& ray, const std::vector<TRTGeometricObject*>& order) {
  TBruteHit best;
  for (const TRTGeometricObject* object : order) {
    double t;
    TRTShadeRec sr;
    // Only a strictly nearer t replaces the best, so on ties the earlier child in order wins; hits
    // at 1.0e7 or beyond are ignored.
    if (object->Hit(ray, t, sr) && t < best.t && t < 1.0e7) best = {true, t, object};
  }
  (void)bvh;
  return best;
}

TEST(RTBVHTest, AgreesWithBruteForceOnRandomRays) {
  // A seeded soup of triangles (some sharing edges, so ties occur) and spheres.
  TRTRandom random(12345);
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * random.Uniform(); };
  TRTBVH bvh;
  TRTMesh mesh;
  // 1500 pairs give 3000 triangles, added before the 60 spheres.
  for (int i = 0; i < 1500; ++i) {
    const TRTVector3 p{uniform(-10, 10), uniform(-10, 10), uniform(-10, 10)};
    const TRTVector3 a = p + TRTVector3{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    const TRTVector3 b = p + TRTVector3{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    bvh.Add(std::make_unique<TRTMeshTriangle>(&mesh, false, p, a, b));
    // A neighbour across the edge p-a.
    bvh.Add(std::make_unique<TRTMeshTriangle>(&mesh, false, a, p, p + (p - b)));
  }
  for (int i = 0; i < 60; ++i)
    bvh.Add(std::make_unique<TRTSphere>(TRTVector3{uniform(-10, 10), uniform(-10, 10), uniform(-10, 10)},
                                        uniform(0.1, 1.5)));
  bvh.Prepare();
  std::vector<TRTGeometricObject*> leafOrder;
  // The brute force walks the elements in the order the build left them, so its tie-breaking picks
  // the same child the hierarchy should.
  for (std::uint32_t i = 0; i < std::uint32_t(bvh.Count()); ++i) leafOrder.push_back(bvh.Element(i));

  int hits = 0, mismatches = 0;
  for (int i = 0; i < 4000; ++i) {
    TRTRay ray;
    ray.Origin = {uniform(-15, 15), uniform(-15, 15), uniform(-15, 15)};
    if (i % 4 == 0) {
      // Aim at a triangle's corner or edge midpoint: rays through shared edges and vertices.
      const auto* t = static_cast<const TRTMeshTriangle*>(bvh.Items(int(random.Below(3000))));
      // Half of the aimed rays (i divisible by 8) go at corner P[0], the rest at the midpoint of
      // edge P[0]-P[1].
      const TRTVector3 target = i % 8 == 0 ? t->P[0] : (t->P[0] + t->P[1]) / 2.0;
      ray.Direction = Normalize(target - ray.Origin);
    } else if (i % 4 == 1) {
      ray.Direction = {0, 0, random.Uniform() < 0.5 ? 1.0 : -1.0};  // axis-parallel
    } else {
      ray.Direction = Normalize({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)});
    }
    const TBruteHit expected = BruteForce(bvh, ray, leafOrder);
    TRTBVH::THit hit;
    const bool found = bvh.Intersect(ray, hit);
    // T and the element must match exactly, with no tolerance.
    if (found != expected.hit || (found && (hit.T != expected.t || bvh.Element(hit.Element) != expected.object)))
      ++mismatches;
    hits += found;
    // Shadow query with a limit: blocked exactly when the nearest hit lies before it.
    double t;
    const double limit = uniform(0, 30);
    // The shadow query must be blocked exactly when the nearest hit lies strictly before the
    // random limit.
    EXPECT_EQ(bvh.ShadowHit(ray, t, limit), expected.hit && expected.t < limit) << "ray " << i;
  }
  EXPECT_EQ(mismatches, 0);
  // Guards against passing with rays that mostly miss; at least 1000 of the 4000 rays must hit
  // something.
  EXPECT_GT(hits, 1000) << "the rays should mostly hit something";
}

}  // namespace
}  // namespace brixa
