// Paths: tangents, evaluation and sampling, picking and selecting control
// points, type names, copies.

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <ostream>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Paths.h"
#include "geometry/Vectors.h"

namespace brixa {
namespace {

void ExpectNear(const TVector3f& actual, const TVector3f& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::unique_ptr<TPath> MakePath(const std::vector<TVector3f>& points, bool closed = false,
                                std::uint8_t type = piLinear) {
  auto path = std::make_unique<TPath>();
  for (const TVector3f& p : points) path->AddControlPoint(p, false, 0);
  path->SetClosed(closed);
  path->SetInterpolation(type);
  return path;
}

TEST(PathDefaults, KindNameAndSettings) {
  TPath path;
  EXPECT_EQ(path.PrimitiveType, TPrimitiveType::ptPath);
  EXPECT_EQ(path.Name, "Path");
  EXPECT_FALSE(path.HasGeometry);
  EXPECT_EQ(path.InterpolationType, piLinear);
  EXPECT_FALSE(path.IsClosed);
  EXPECT_FLOAT_EQ(path.Tension, 1);
  EXPECT_EQ(path.Items(0), nullptr);
}

TEST(PathControlPoints, AddSnapsAndStartsUpright) {
  TPath path;
  TPathControlPoint* p = path.AddControlPoint({13, 7, -5}, true, 8);
  ExpectNear(p->PointPosition, {16, 8, -8});
  ExpectNear(p->Up, {0, 1, 0});
  EXPECT_EQ(p->Path, &path);
  EXPECT_EQ(path.Items(0), p);
  ExpectNear(path.AddControlPoint({13, 7, -5}, false, 8)->PointPosition, {13, 7, -5});
}

// --- Tangents ------------------------------------------------------------------------

TEST(PathTangents, EndsUseTheirOneNeighbourAndStraightRunsTheChords) {
  auto path = MakePath({{0, 0, 0}, {9, 0, 0}, {21, 0, 0}});
  // First point: incoming (c - n)/3, outgoing its opposite.
  ExpectNear(path->Items(0)->Tangent1, {-3, 0, 0});
  ExpectNear(path->Items(0)->Tangent2, {3, 0, 0});
  // Collinear middle point: the chord thirds to either neighbour stay.
  ExpectNear(path->Items(1)->Tangent1, {-4, 0, 0});
  ExpectNear(path->Items(1)->Tangent2, {3, 0, 0});
  // Last point: outgoing (c - p)/3, incoming its opposite.
  ExpectNear(path->Items(2)->Tangent2, {4, 0, 0});
  ExpectNear(path->Items(2)->Tangent1, {-4, 0, 0});
}

TEST(PathTangents, CornerTangentsRunAcrossTheBisector) {
  auto path = MakePath({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}});
  // Handles along the chord direction, half as long as the distance to the
  // nearer neighbour; the incoming one points back towards the previous point.
  const float half = std::sqrt(200.0f) / 2;
  ExpectNear(path->Items(1)->Tangent1, {-half, 0, 0});
  ExpectNear(path->Items(1)->Tangent2, {half, 0, 0});
  // Twice the spacing, twice the handles.
  auto wide = MakePath({{0, 0, 0}, {20, 20, 0}, {40, 0, 0}});
  ExpectNear(wide->Items(1)->Tangent2, {2 * half, 0, 0});
}

TEST(PathTangents, ClosedPathsWrapAndUserHandlesStay) {
  auto path = MakePath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  path->Items(2)->Tangent2 = {0, 7, 0};
  path->Items(2)->Tangent2UserDefined = true;
  // Closing gives the ends their wrapped neighbours: the first point's
  // previous point is the last one.
  path->SetClosed(true);
  ExpectNear(path->Items(0)->Tangent1, {-10.0f / 3, 0, 0});
  ExpectNear(path->Items(0)->Tangent2, {-20.0f / 3, 0, 0});
  ExpectNear(path->Items(2)->Tangent1, {20.0f / 3, 0, 0});
  ExpectNear(path->Items(2)->Tangent2, {0, 7, 0});
  // Setting the same value again changes nothing.
  path->Items(2)->Tangent1 = {1, 1, 1};
  path->SetClosed(true);
  ExpectNear(path->Items(2)->Tangent1, {1, 1, 1});
}

// --- Evaluation ------------------------------------------------------------------------

struct CurveCase {
  std::uint8_t type;
  bool closed;
};

void PrintTo(const CurveCase& c, std::ostream* os) {
  *os << PathTypeName(c.type) << (c.closed ? " closed" : " open");
}

class PathCurves : public ::testing::TestWithParam<CurveCase> {};

// Every interpolation passes through the control points at segment ends; t = 1
// is the last point of an open path and the first point of a closed one.
TEST_P(PathCurves, PassThroughTheControlPoints) {
  const std::vector<TVector3f> points = {{0, 0, 0}, {40, 10, 0}, {60, 50, 20}, {10, 80, -30}};
  auto path = MakePath(points, GetParam().closed, GetParam().type);
  const int n = static_cast<int>(points.size());
  const int segments = GetParam().closed ? n : n - 1;
  for (int k = 0; k < n; ++k) ExpectNear(path->PointAt(static_cast<double>(k) / segments), points[k], 1e-3f);
  ExpectNear(path->PointAt(1), GetParam().closed ? points[0] : points[n - 1], 1e-3f);
  ExpectNear(path->PointAt(-0.5), points[0]);

  auto end = path->Locate(1);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->Index1, GetParam().closed ? 0 : n - 1);
  EXPECT_EQ(end->Index2, GetParam().closed ? 1 : 0);
  EXPECT_FLOAT_EQ(end->LocalT, 0);

  // Samples join up and start at the first point.
  int cursor = 0, count = 0;
  TVector3f from, to, last = path->PointAt(0);
  while (path->NextSegment(cursor, from, to)) {
    ExpectNear(from, last);
    last = to;
    ++count;
  }
  EXPECT_EQ(count, 5 * n);
  ExpectNear(last, path->PointAt(1));
}

INSTANTIATE_TEST_SUITE_P(Interpolations, PathCurves,
                         ::testing::Values(CurveCase{piLinear, false}, CurveCase{piLinear, true},
                                           CurveCase{piCatmullRom, false}, CurveCase{piCatmullRom, true},
                                           CurveCase{piCubicBezier, false}, CurveCase{piCubicBezier, true},
                                           CurveCase{piHermite, false}, CurveCase{piHermite, true}));

TEST(PathEvaluation, SegmentMiddlesFollowTheInterpolation) {
  auto path = MakePath({{0, 0, 0}, {30, 0, 0}, {30, 30, 0}});
  ExpectNear(path->PointAt(0.25), {15, 0, 0});
  // Bezier handles of the straight first point (10, 0, 0) scaled by the tension pull the curve.
  path->SetInterpolation(piCubicBezier);
  const TVector3f tight = path->PointAt(0.25);
  path->SetTension(2);
  EXPECT_NE(path->PointAt(0.25).y, tight.y);
  EXPECT_FLOAT_EQ(path->Tension, 2);
}

TEST(PathEvaluation, FewerThanTwoPointsGiveNoCurve) {
  for (int points = 0; points <= 1; ++points) {
    auto path = MakePath(points ? std::vector<TVector3f>{{5, 6, 7}} : std::vector<TVector3f>{});
    EXPECT_FALSE(path->Locate(0.5).has_value());
    ExpectNear(path->PointAt(0.5), {0, 0, 0});
    ExpectNear(path->PointAt(0), {0, 0, 0});
    int cursor = 0;
    TVector3f a, b;
    EXPECT_FALSE(path->NextSegment(cursor, a, b));
    EXPECT_EQ(cursor, 0);
  }
}

// --- Picking ------------------------------------------------------------------------------

TEST(PathHitTest, NearTheSampledSegmentsOfAVisibleUnfrozenPath) {
  // Two points: ten samples of 10 units, so a point hits when its squared
  // distance to a sample middle is below 5 * 5 + 10.
  auto path = MakePath({{0, 0, 0}, {100, 0, 0}});
  EXPECT_TRUE(path->HitTest({45, 5.9f, 0}));
  EXPECT_FALSE(path->HitTest({45, 6, 0}));
  EXPECT_TRUE(path->HitTest({100, 0, 0}));
  EXPECT_FALSE(path->HitTest({120, 0, 0}));
  path->SetVisible(false);
  EXPECT_FALSE(path->HitTest({45, 0, 0}));
  path->SetVisible(true);
  path->SetFrozen(true);
  EXPECT_FALSE(path->HitTest({45, 0, 0}));
}

TEST(PathPicking, DepthAxisIsIgnoredAndPicksToggle) {
  auto path = MakePath({{10, 50, 20}, {30, -40, 40}});
  TPathControlPoint* first = path->Items(0);
  // Top view: y is the depth axis, so the point's height does not matter.
  EXPECT_EQ(path->PickControlPoint({12, 0, 18}, false, 2), first);
  EXPECT_EQ(path->FirstSelectedControlPoint(), first);
  // Picking the same point again deselects it.
  EXPECT_EQ(path->PickControlPoint({12, 0, 18}, false, 2), first);
  EXPECT_EQ(path->SelectedControlPoints.Count(), 0);
  // Front view (z depth) with a tolerance below 1, which counts as 1.
  EXPECT_EQ(path->PickControlPoint({30.9f, -40, 0}, false, 0), path->Items(1));
  EXPECT_EQ(path->PickControlPoint({32, -40, 0}, false, 0.5f), nullptr);
  // clearFirst replaces the selection.
  path->PickControlPoint({10, 50, 0}, true, 1);
  ASSERT_EQ(path->SelectedControlPoints.Count(), 1);
  EXPECT_EQ(path->FirstSelectedControlPoint(), first);
}

TEST(PathPicking, BoxSelectionIsStrict) {
  auto path = MakePath({{10, 50, 20}, {20, 0, 10}, {-5, 0, 5}});
  // Top view rectangle x 0..20, z 0..30 (y is the depth axis).
  path->SelectControlPointsInBox(TVertice(0, 0, 0), TVertice(20, 0, 30), false);
  ASSERT_EQ(path->SelectedControlPoints.Count(), 1);
  EXPECT_EQ(path->FirstSelectedControlPoint(), path->Items(0));
  // Front view (z depth): c1 holds the larger y.
  path->SelectControlPointsInBox(TVertice(-10, 60, 0), TVertice(30, -1, 0), true);
  EXPECT_EQ(path->SelectedControlPoints.Count(), 3);
}

TEST(PathPicking, ScreenRectangleIsInclusive) {
  auto path = MakePath({{0, 0, 0}, {0.5f, 0.5f, 0}});
  TMatrix4f identity{};
  for (int i = 0; i < 4; ++i) identity[i][i] = 1;
  const TViewportRect viewport{0, 0, 100, 100};
  // (0, 0, 0) lands on (50, 49.5); (0.5, 0.5, 0) on (75, 24.5).
  path->SelectControlPointsInScreenRect({50, 40, 60, 60}, identity, identity, viewport, false);
  ASSERT_EQ(path->SelectedControlPoints.Count(), 1);
  EXPECT_EQ(path->FirstSelectedControlPoint(), path->Items(0));
  path->SelectControlPointsInScreenRect({0, 0, 100, 100}, identity, identity, viewport, false);
  ASSERT_EQ(path->SelectedControlPoints.Count(), 1);
  EXPECT_EQ(path->FirstSelectedControlPoint(), path->Items(1));
}

TEST(PathPicking, RemovedPointsLeaveTheSelection) {
  auto path = MakePath({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}});
  path->SelectControlPointsInBox(TVertice(-1, 10, 0), TVertice(30, -1, 0), false);
  ASSERT_EQ(path->SelectedControlPoints.Count(), 3);
  path->RemoveControlPoint(path->Items(1));
  EXPECT_EQ(path->Count(), 2);
  EXPECT_EQ(path->SelectedControlPoints.Count(), 2);
  // The last point's tangent now follows its new neighbour.
  ExpectNear(path->Items(1)->Tangent2, {20.0f / 3, 5.0f / 3, 0});
  path->ControlPoints.Delete(0);
  ASSERT_EQ(path->SelectedControlPoints.Count(), 1);
  EXPECT_EQ(path->FirstSelectedControlPoint(), path->Items(0));
  path->ClearControlPoints();
  EXPECT_EQ(path->SelectedControlPoints.Count(), 0);
}

TEST(PathViewRect, EnclosedWhenEverySampleIsInside) {
  auto path = MakePath({{0, 0, 0}, {10, 0, 10}}, false, piCatmullRom);
  EXPECT_TRUE(path->IsEnclosedBy(TVertice(-1, 0, -1), TVertice(11, 0, 11)));
  // Only sample starts count: the last one lies at x = 9.
  EXPECT_TRUE(path->IsEnclosedBy(TVertice(-1, 0, -1), TVertice(9, 0, 11)));
  EXPECT_FALSE(path->IsEnclosedBy(TVertice(-1, 0, -1), TVertice(8, 0, 11)));
  path->SetVisible(false);
  EXPECT_FALSE(path->IsEnclosedBy(TVertice(-1, 0, -1), TVertice(11, 0, 11)));
}

// --- Type names and copies -------------------------------------------------------------

TEST(PathTypes, NamesParseCaseInsensitively) {
  const struct {
    const char* text;
    std::uint8_t type;
  } cases[] = {{"linear", piLinear}, {"CATMULLROM", piCatmullRom}, {"CubicBezier", piCubicBezier}, {"hermite", piHermite}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParsePathType(c.text), c.type) << c.text;
    EXPECT_EQ(ParsePathType(PathTypeName(c.type)), c.type);
  }
  EXPECT_EQ(PathTypeName(2), "CubicBezier");
  try {
    ParsePathType("Spline");
    FAIL() << "no error";
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(), "\"Spline\" is not a valid path-type");
  }
}

TEST(PathCopies, CloneTakesTheCurveButNotTheBaseFields) {
  auto path = MakePath({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}}, true, piHermite);
  path->SetTension(0.5f);
  path->Items(1)->PointTag = "mid";
  path->Items(1)->Up = {1, 0, 0};
  path->Items(1)->Tangent1 = {3, 3, 3};
  path->Items(1)->Tangent1UserDefined = true;
  path->Name = "road";

  auto clone = path->Clone();
  auto* copy = dynamic_cast<TPath*>(clone.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Count(), 3);
  EXPECT_TRUE(copy->IsClosed);
  EXPECT_EQ(copy->InterpolationType, piHermite);
  EXPECT_FLOAT_EQ(copy->Tension, 0.5f);
  EXPECT_EQ(copy->Items(1)->PointTag, "mid");
  EXPECT_EQ(copy->Items(1)->Path, copy);
  ExpectNear(copy->Items(1)->Up, {1, 0, 0});
  ExpectNear(copy->Items(1)->Tangent1, {3, 3, 3});
  EXPECT_TRUE(copy->Items(1)->Tangent1UserDefined);
  ExpectNear(copy->Items(0)->Tangent2, path->Items(0)->Tangent2);
  EXPECT_EQ(copy->Name, "Path");
  ExpectNear(copy->PointAt(0.4), path->PointAt(0.4));
}

TEST(PathCopies, SnapshotKeepsTheStoredFields) {
  auto path = MakePath({{0, 0, 0}, {9, 3, 0}});
  path->Name = "rail7";
  path->SetVisible(false);
  path->Tag = "track";
  path->GroupID = 4;
  path->ID = 7;
  path->Comments = "north side";
  path->SetFrozen(true);

  auto snapshot = path->Snapshot();
  auto* copy = dynamic_cast<TPath*>(snapshot.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name, "rail7");
  EXPECT_FALSE(copy->Visible);
  EXPECT_EQ(copy->Tag, "track");
  EXPECT_EQ(copy->GroupID, 4);
  EXPECT_EQ(copy->ID, 7);
  EXPECT_EQ(copy->Comments, "north side");
  EXPECT_TRUE(copy->Frozen);
  EXPECT_EQ(copy->Count(), 2);
}

TEST(PathCenter, AverageOfTheControlPoints) {
  TPath empty;
  EXPECT_TRUE(empty.GetCenter()->SameAs(TVertice(0, 0, 0)));
  auto path = MakePath({{0, 0, 0}, {10, 0, 0}, {20, 30, 3}});
  EXPECT_TRUE(path->GetCenter()->SameAs(TVertice(10, 10, 1)));
  // Not cached: moving a point moves the centre.
  path->Items(0)->PointPosition = {30, 0, 0};
  EXPECT_TRUE(path->GetCenter()->SameAs(TVertice(20, 10, 1)));
}

}  // namespace
}  // namespace brixa
