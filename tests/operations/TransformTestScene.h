#pragma once
// Builders and measurements shared by the object-transform tests: boxes and a
// lopsided tetrahedron with known centres, lights, paths, and the bounds of an
// object measured from its vertices.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>

#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "operations/OperationsFixture.h"

namespace brixa::operations_test {

using TXYZ = std::array<double, 3>;

struct TBounds {
  TXYZ Min;
  TXYZ Max;
};

inline std::unique_ptr<TVertice> Vec(double x, double y, double z) { return std::make_unique<TVertice>(x, y, z); }

// Bounds of the vertices themselves (not the cached bounding box).
inline TBounds BoundsOf(const TBasePrimitive& object) {
  TBounds b{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  for (const TVertice* v : object.Vertices) {
    const TXYZ p{v->X, v->Y, v->Z};
    for (int k = 0; k < 3; ++k) {
      b.Min[k] = std::min(b.Min[k], p[k]);
      b.Max[k] = std::max(b.Max[k], p[k]);
    }
  }
  return b;
}

inline void ExpectBounds(const TBasePrimitive& object, const TBounds& expected, const char* what) {
  const TBounds b = BoundsOf(object);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(b.Min[k], expected.Min[k], 1e-6) << what << " min axis " << k;
    EXPECT_NEAR(b.Max[k], expected.Max[k], 1e-6) << what << " max axis " << k;
  }
}

inline void ExpectAt(const TVertice& v, const TXYZ& p, const char* what) {
  EXPECT_NEAR(v.X, p[0], 1e-5) << what;
  EXPECT_NEAR(v.Y, p[1], 1e-5) << what;
  EXPECT_NEAR(v.Z, p[2], 1e-5) << what;
}

class TransformTest : public OperationsTest {
 protected:
  // A box from min to max, added and selected.
  TBasePrimitive* AddBox(const TXYZ& min, const TXYZ& max) {
    auto* box = new TCube(0, &M1, 1, 1, 1, TVertice(min[0], min[1], min[2]), TVertice(max[0], max[1], max[2]));
    Primitives.AddPrimitive(box, true, false);
    SelectedPrimitives.Add(box);
    return box;
  }

  // A closed tetrahedron with outward faces whose bounding-box centre is not
  // kept by a rotation: corners (0,0,0), (64,0,0), (0,32,0), (0,0,16), shifted.
  TBasePrimitive* AddTetrahedron(double dx = 0, double dy = 0, double dz = 0) {
    return AddMesh({{dx, dy, dz}, {dx + 64, dy, dz}, {dx, dy + 32, dz}, {dx, dy, dz + 16}},
                   {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
  }

  template <class TLightKind>
  TLightKind* AddLight(double x, double y, double z, bool select = true) {
    auto* light = new TLightKind();
    light->LightPosition.SetXYZ(x, y, z);
    Primitives.AddPrimitive(light, true, false);
    if (select) SelectedPrimitives.Add(light);
    return light;
  }

  TPath* AddPath(std::initializer_list<TVector3f> points) {
    auto* path = new TPath();
    for (const TVector3f& p : points) path->AddControlPoint(p, false, 0);
    Primitives.AddPrimitive(path, true, false);
    SelectedPrimitives.Add(path);
    return path;
  }
};

}  // namespace brixa::operations_test
