// Lights: defaults per kind, copying, and turning the marker mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

#include "geometry/Lights.h"
#include "geometry/Math.h"
#include "geometry/Vectors.h"

namespace brixa {
namespace {

// Expected defaults of one light kind; make builds a fresh instance of that kind.
struct LightDefaults {
  const char* name;
  std::function<std::unique_ptr<TLight>()> make;
  TPrimitiveType type;
  int range;
  float constant, linear, quadratic;
};

// Lets gtest print the kind's name, instead of raw bytes, when a parameterized case fails.
void PrintTo(const LightDefaults& d, std::ostream* os) { *os << d.name; }

class LightKinds : public ::testing::TestWithParam<LightDefaults> {};

TEST_P(LightKinds, StartWithTheirDefaults) {
  const LightDefaults& d = GetParam();
  auto light = d.make();
  EXPECT_EQ(light->Name, d.name);
  EXPECT_EQ(light->PrimitiveType, d.type);
  EXPECT_FALSE(light->HasGeometry);
  EXPECT_EQ(light->SnapMethod, 0);
  EXPECT_EQ(light->Range, d.range);
  EXPECT_FLOAT_EQ(light->AttenuationConstant, d.constant);
  EXPECT_FLOAT_EQ(light->AttenuationLinear, d.linear);
  EXPECT_FLOAT_EQ(light->AttenuationQuadratic, d.quadratic);
  EXPECT_EQ(light->Intensity, 100);
  EXPECT_EQ(light->LightReserve, 0);
  EXPECT_TRUE(light->Active);
  EXPECT_TRUE(light->LightCastShadows);
  EXPECT_FALSE(light->LightSnap);
  // A default light sits at the origin and points along +y, with PreviousDirection matching
  // Direction, so no turn is pending.
  EXPECT_TRUE(light->LightPosition.SameAs(TVertice(0, 0, 0)));
  EXPECT_TRUE(light->Direction.SameAs(TVertice(0, 1, 0)));
  EXPECT_TRUE(light->PreviousDirection.SameAs(TVertice(0, 1, 0)));
  // Only the sum of the colour components is checked.
  EXPECT_DOUBLE_EQ(light->Diffuse.r + light->Diffuse.g + light->Diffuse.b, 3);
  EXPECT_DOUBLE_EQ(light->Specular.r + light->Specular.g + light->Specular.b, 3);
  // The virtual constructor makes the same kind.
  auto fresh = light->CreateNew();
  EXPECT_EQ(fresh->PrimitiveType, d.type);
  EXPECT_EQ(fresh->Name, d.name);
}

// Only the point light sets a quadratic attenuation, and spot and point lights share a range of
// 1000. The name generator reuses each kind's name, which gtest accepts because it consists of
// letters only.
INSTANTIATE_TEST_SUITE_P(
    Defaults, LightKinds,
    ::testing::Values(
        LightDefaults{"light", [] { return std::make_unique<TLight>(); }, TPrimitiveType::ptLight, 0, 1, 0, 0},
        LightDefaults{"pointlight", [] { return std::make_unique<TPointLight>(); }, TPrimitiveType::ptPointLight, 1000,
                      1, 0, 0.000003f},
        LightDefaults{"directionallight", [] { return std::make_unique<TDirectionalLight>(); },
                      TPrimitiveType::ptDirectionalLight, 0, 1, 0, 0},
        LightDefaults{"spotlight", [] { return std::make_unique<TSpotLight>(); }, TPrimitiveType::ptSpotLight, 1000, 1,
                      0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SpotLight, ConeDefaults) {
  TSpotLight spot;
  EXPECT_EQ(spot.ConeInner, 30);
  EXPECT_EQ(spot.ConeOuter, 40);
  EXPECT_EQ(spot.ConeFalloff, 1);
}

// A small arrow-shaped marker: a triangle whose tip lies 10 units from the
// light along dir, the base 2 units to either side of the light.
TVertice* AddArrowMarker(TLight& light, const TVector3f& dir) {
  // side is a unit vector across dir, per the PerpendicularAxis tests, so left and right lie
  // exactly 2 units from the light.
  const TVertice& c = light.LightPosition;
  TVector3f side = PerpendicularAxis(dir);
  auto tip = std::make_unique<TVertice>(c.X + 10 * dir.x, c.Y + 10 * dir.y, c.Z + 10 * dir.z);
  auto left = std::make_unique<TVertice>(c.X + 2 * side.x, c.Y + 2 * side.y, c.Z + 2 * side.z);
  auto right = std::make_unique<TVertice>(c.X - 2 * side.x, c.Y - 2 * side.y, c.Z - 2 * side.z);
  // Taken before the move, since tip is empty once its ownership passes to AddTriangle.
  TVertice* tipVertex = tip.get();
  light.AddTriangle(std::move(tip), std::move(left), std::move(right), nullptr);
  return tipVertex;
}

TEST(LightAssign, CopiesEveryLightFieldAndTheMarker) {
  TSpotLight source;
  source.LightPosition.SetXYZ(1, 2, 3);
  source.Diffuse = {0.1, 0.2, 0.3};
  source.Specular = {0.4, 0.5, 0.6};
  source.Active = false;
  source.LightCastShadows = false;
  source.LightSnap = true;
  source.Intensity = 42;
  source.LightReserve = 7;
  source.Tag = "key";
  source.Direction.SetXYZ(1, 0, 0);
  source.PreviousDirection.SetXYZ(0, 0, 1);
  source.Range = 250;
  source.AttenuationConstant = 2;
  source.AttenuationLinear = 0.5f;
  source.AttenuationQuadratic = 0.25f;
  source.ConeInner = 10;
  source.ConeOuter = 20;
  source.ConeFalloff = 3;
  source.Name = "spot4";
  source.ID = 4;
  // Adds three vertices and one polygon, which the copy must carry along.
  AddArrowMarker(source, {0, 1, 0});

  // Clone returns the base type; the dynamic_cast proves the copy is still a spot light.
  std::unique_ptr<TBasePrimitive> copy = source.Clone();
  auto* spot = dynamic_cast<TSpotLight*>(copy.get());
  ASSERT_NE(spot, nullptr);
  EXPECT_TRUE(spot->LightPosition.SameAs(TVertice(1, 2, 3)));
  EXPECT_DOUBLE_EQ(spot->Diffuse.g, 0.2);
  EXPECT_DOUBLE_EQ(spot->Specular.b, 0.6);
  EXPECT_FALSE(spot->Active);
  EXPECT_FALSE(spot->LightCastShadows);
  EXPECT_TRUE(spot->LightSnap);
  EXPECT_EQ(spot->Intensity, 42);
  EXPECT_EQ(spot->LightReserve, 7);
  EXPECT_EQ(spot->Tag, "key");
  EXPECT_TRUE(spot->Direction.SameAs(TVertice(1, 0, 0)));
  EXPECT_TRUE(spot->PreviousDirection.SameAs(TVertice(0, 0, 1)));
  EXPECT_EQ(spot->Range, 250);
  EXPECT_FLOAT_EQ(spot->AttenuationConstant, 2);
  EXPECT_FLOAT_EQ(spot->AttenuationLinear, 0.5f);
  EXPECT_FLOAT_EQ(spot->AttenuationQuadratic, 0.25f);
  EXPECT_EQ(spot->ConeInner, 10);
  EXPECT_EQ(spot->ConeOuter, 20);
  EXPECT_EQ(spot->ConeFalloff, 3);
  // Base fields: name and marker mesh come along, the identifier does not.
  EXPECT_EQ(spot->Name, "spot4");
  // The copy gets -1 instead of the source's 4.
  EXPECT_EQ(spot->ID, -1);
  EXPECT_EQ(spot->Vertices.Count(), 3);
  EXPECT_EQ(spot->Polygons.Count(), 1);
  // Copying the marker does not make the light count as having geometry.
  EXPECT_FALSE(spot->HasGeometry);
}

TEST(LightAssign, PointLightTakesAttenuationAndRange) {
  TPointLight source;
  source.Range = 64;
  source.AttenuationQuadratic = 0.01f;
  TPointLight target;
  // Assign onto an existing target, rather than Clone, must also carry the range and the
  // attenuation.
  target.Assign(source);
  EXPECT_EQ(target.Range, 64);
  EXPECT_FLOAT_EQ(target.AttenuationQuadratic, 0.01f);
}

struct TurnCase {
  const char* name;
  TVector3f from, to;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class LightTurns : public ::testing::TestWithParam<TurnCase> {};

// The marker turns rigidly about the light so that the arrow points along the
// new direction, also when the new direction is opposite to the old one.
TEST_P(LightTurns, MarkerPointsAlongTheNewDirection) {
  const TurnCase& tc = GetParam();
  // Results are compared against these normalized copies, since Direction below is set from the
  // raw value, such as (0, 3, 0).
  const TVector3f from = VectorNormalize(tc.from), to = VectorNormalize(tc.to);
  TDirectionalLight light;
  light.LightPosition.SetXYZ(5, -3, 7);
  // PreviousDirection has to describe where the marker points now, because RotateToDirection turns
  // from it to Direction.
  light.PreviousDirection.SetXYZ(from.x, from.y, from.z);
  TVertice* tip = AddArrowMarker(light, from);
  light.Direction.SetXYZ(tc.to.x, tc.to.y, tc.to.z);

  light.RotateToDirection();

  const TVertice& c = light.LightPosition;
  // The tip, 10 units out, must land 10 units along the normalized new direction; 1e-4 absorbs
  // float rounding.
  EXPECT_NEAR(tip->X, c.X + 10 * to.x, 1e-4);
  EXPECT_NEAR(tip->Y, c.Y + 10 * to.y, 1e-4);
  EXPECT_NEAR(tip->Z, c.Z + 10 * to.z, 1e-4);
  // The base corners stay 2 units from the light, across the new direction.
  for (TVertice* v : light.Vertices) {
    if (v == tip) continue;
    // Offset of a base corner from the light, in float to match the vector helpers.
    TVector3f r{static_cast<float>(v->X - c.X), static_cast<float>(v->Y - c.Y), static_cast<float>(v->Z - c.Z)};
    EXPECT_NEAR(VectorLength(r), 2, 1e-4);
    EXPECT_NEAR(VectorDot(r, to), 0, 1e-4);
  }
  // After the turn, PreviousDirection holds the normalized new direction, so (0, 3, 0) is stored
  // as (0, 1, 0).
  EXPECT_TRUE(light.PreviousDirection.SameAs(TVertice(to.x, to.y, to.z)));
  // The bounding box follows the turned marker.
  EXPECT_TRUE(light.BoundingBox.Min.Y <= tip->Y + 1e-9 && tip->Y <= light.BoundingBox.Max.Y + 1e-9);
  EXPECT_TRUE(light.BoundingBox.Min.X <= tip->X + 1e-9 && tip->X <= light.BoundingBox.Max.X + 1e-9);
}

// Covers a quarter turn, an oblique turn, no turn (same direction, different length) and half
// turns, where the rotation axis must be chosen at right angles to the direction.
INSTANTIATE_TEST_SUITE_P(
    Turns, LightTurns,
    ::testing::Values(TurnCase{"QuarterTurn", {0, 1, 0}, {1, 0, 0}},
                      TurnCase{"Oblique", {0, 1, 0}, {1, 1, -1}},
                      TurnCase{"SameDirection", {0, 1, 0}, {0, 3, 0}},
                      TurnCase{"HalfTurnAboutY", {0, 1, 0}, {0, -1, 0}},
                      TurnCase{"HalfTurnAlongX", {1, 0, 0}, {-1, 0, 0}},
                      // The smallest component (x) does not give an axis at right angles here.
                      TurnCase{"HalfTurnOblique", {-0.2f, -0.6f, -0.77f}, {0.2f, 0.6f, 0.77f}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brixa
