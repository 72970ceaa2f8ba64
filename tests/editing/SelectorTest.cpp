// Selectors: counted steps, grow/shrink, loops and rings, cyclic picks, ray,
// box and screen-rectangle selection, occlusion of screen picks, selection
// conversion and the whole-set commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "editing/EdgeSelector.h"
#include "editing/PolygonSelector.h"
#include "editing/PrimitiveSelector.h"
#include "editing/UVSelector.h"
#include "editing/VertexSelector.h"
#include "formats/Materials.h"
#include "geometry/EditState.h"
#include "geometry/Math.h"
#include "geometry/Messages.h"
#include "geometry/Paths.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "support/MeshAssertions.h"

namespace brixa {
namespace {

using testing::SoundMesh;

// Front view: x to the right, y up, looking down -z. Viewport 100 x 100 over
// the world square -50..50, so a world point (x, y, z) lands on screen pixel
// (x + 50, 49.5 - y).
TViewTransform FrontView() {
  TViewTransform view;
  view.Viewport = {0, 0, 100, 100};
  view.ModelView = MatrixIdentity4f();
  TMatrix4f p{};
  // Scaling x and y by 2/100 maps world -50..50 to clip -1..1; z is scaled by -2/2000.
  p[0][0] = 2.0f / 100, p[1][1] = 2.0f / 100, p[2][2] = -2.0f / 2000, p[3][3] = 1;
  view.Projection = p;
  return view;
}
const TVertice& FrontEye() {
  // The eye sits 1000 units up the z axis, in front of every grid placed here, whose depths run
  // from -30 to 10.
  static const TVertice eye(0, 0, 1000);
  return eye;
}

// An n x n grid in the front view (z = 0, facing +z) from (x0, y0) down-right, cells of size s.
std::unique_ptr<TGrid> FrontGrid(int n, double x0, double y0, double s, double z = 0) {
  // The second corner lies down and right: FrontGrid(2, 0, 16, 8) spans x 0..16 and y 16..0.
  auto grid = std::make_unique<TGrid>(n, n, TVertice(x0, y0, 0), TVertice(x0 + n * s, y0 - n * s, 0), vmFront, nullptr);
  for (TVertice* v : grid->Vertices) v->Z = z;
  // The vertices are moved to depth z after construction, so Update(true) runs afterwards to
  // refresh the grid.
  grid->Update(true);
  return grid;
}

// Runs straight down -z at (x, y); the default segment from z 100 to -100 crosses every grid
// placed in these tests.
TRay RayDown(double x, double y, double fromZ = 100, double toZ = -100) {
  TRay ray;
  ray.Origin = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(fromZ)};
  ray.Target = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(toZ)};
  ray.Direction = {0, 0, -1};
  return ray;
}

// A plain vector copy, so step stacks compare with EXPECT_EQ.
std::vector<int> Steps(const TIntegerList& steps) { return steps.Raw(); }

// A scene's selection lists and the selectors wired over them.
struct SelectionScene {
  TPrimitiveList Objects{true, true};
  TPrimitiveList Selected{false, true};
  TVerticeList Vertices{false, true};
  // All selectors share the one Selected list; the vertex selector also feeds the derived Vertices
  // list.
  TPrimitiveSelector Primitive{Objects, Selected};
  TPolygonSelector Polygon{Selected};
  TEdgeSelector Edge{Selected};
  TVertexSelector Vertex{Selected, Vertices};
  TUVSelector UV{Selected};

  template <class T>
  T* Add(std::unique_ptr<T> object, bool select = true) {
    // Objects takes over the released object; the returned pointer stays usable while the scene
    // lives.
    T* p = object.release();
    Objects.AddPrimitive(p, false, false);
    if (select) Selected.Add(p);
    return p;
  }
};

// --- Counting ------------------------------------------------------------------

TEST(SelectorSteps, CountingNeverGoesBelowZeroAndShrinkStopsAtEmpty) {
  // A 2 x 2 grid whose first two vertices serve as a and b.
  auto grid = FrontGrid(2, 0, 0, 8);
  TVertice* a = grid->Vertices[0];
  TVertice* b = grid->Vertices[1];
  TVerticeList& list = grid->SelectedVertices;
  TIntegerList& steps = grid->VertexSelectionSteps;

  // Toggling off with an empty step stack pushes nothing.
  list.Add(a);
  // Returns false when it removes the element.
  EXPECT_FALSE(TSelector::ToggleCounted(list, steps, a));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(Steps(steps).empty());

  // A newest step of 0 stays 0.
  steps.Add(0);
  list.Add(a);
  TSelector::ToggleCounted(list, steps, a);
  EXPECT_EQ(Steps(steps), std::vector<int>{0});

  // Toggled on: counted into the newest step; off again: lowered.
  steps.Clear();
  TSelector::ToggleCounted(list, steps, a);
  // Two toggles on count into the same step, giving {2}.
  TSelector::ToggleCounted(list, steps, b);
  EXPECT_EQ(Steps(steps), std::vector<int>{2});
  TSelector::ToggleCounted(list, steps, a);
  EXPECT_EQ(Steps(steps), std::vector<int>{1});
  EXPECT_EQ(list.Count(), 1);

  // A step larger than the list empties it and stops.
  steps.Clear();
  steps.Add(5);
  steps.Add(7);
  // The newest step, 7, exceeds the one selected vertex, so the list is emptied and only that step
  // is popped, leaving {5}.
  TSelector::ShrinkStep(list, steps);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Steps(steps), std::vector<int>{5});
  // Further shrinks on an empty list pop the rest of the stack without failing.
  TSelector::ShrinkStep(list, steps);
  TSelector::ShrinkStep(list, steps);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(Steps(steps).empty());
}

TEST(SelectorSteps, ToggledVertexLeavesAndLowersTheNewestStep) {
  SelectionScene s;
  // A coordinate of 0 in the pick point marks the depth axis: keep the grid off the axes.
  auto* grid = s.Add(FrontGrid(2, 8, 24, 8));
  s.Vertex.PickNear(TVertice(8, 24, 0), true, false, 1);
  s.Vertex.PickNear(TVertice(16, 24, 0), true, false, 1);
  ASSERT_EQ(grid->SelectedVertices.Count(), 2);
  EXPECT_EQ(Steps(grid->VertexSelectionSteps), std::vector<int>{2});
  // The same point a third time takes that vertex off again.
  s.Vertex.PickNear(TVertice(8, 24, 0), true, false, 1);
  EXPECT_EQ(grid->SelectedVertices.Count(), 1);
  EXPECT_EQ(Steps(grid->VertexSelectionSteps), std::vector<int>{1});
  EXPECT_EQ(s.Vertices.Count(), 1) << "the derived list follows the objects' selections";
}

// --- Grow, shrink, loops and rings -------------------------------------------------

TEST(SelectorGrow, GrowThenShrinkRestoresEachStepExactly) {
  SelectionScene s;
  // A 5 x 5 grid of 8-unit cells spanning x 0..40 and y 40..0; the middle cell covers 16..24,
  // around (20, 20).
  auto* grid = s.Add(FrontGrid(5, 0, 40, 8));
  // The middle cell of the 5 x 5 grid.
  ASSERT_NE(s.Polygon.PickByRay(RayDown(20, 20), true, true), nullptr);
  const std::vector<TPolygon*> one = grid->SelectedPolygons.Raw();
  // The first grow adds the 4 cells sharing a side: 1 + 4 = 5.
  s.Polygon.Grow();
  const std::vector<TPolygon*> five = grid->SelectedPolygons.Raw();
  // The second grow adds 8 more: 13 = 1 + 4 + 8, each recorded as its own step.
  s.Polygon.Grow();
  EXPECT_EQ(five.size(), 5u);
  EXPECT_EQ(grid->SelectedPolygons.Count(), 13);
  EXPECT_EQ(Steps(grid->PolygonSelectionSteps), (std::vector<int>{1, 4, 8}));
  // Each shrink removes the newest step's count, so the list equals the saved one exactly, order
  // included.
  s.Polygon.Shrink();
  EXPECT_EQ(grid->SelectedPolygons.Raw(), five);
  s.Polygon.Shrink();
  EXPECT_EQ(grid->SelectedPolygons.Raw(), one);
  // Shrinking past the first step empties the list; a further shrink does no harm.
  s.Polygon.Shrink();
  s.Polygon.Shrink();
  EXPECT_EQ(grid->SelectedPolygons.Count(), 0);
  EXPECT_TRUE(SoundMesh(*grid));
}

TEST(SelectorGrow, EdgesAndVerticesGrowByTheirNeighbours) {
  SelectionScene s;
  // A 4 x 4 grid of 8-unit cells spanning 0..32, so (16, 16) is an inner vertex.
  auto* grid = s.Add(FrontGrid(4, 0, 32, 8));
  // The middle vertex (16, 16) has four neighbours; its edges touch 12 edges besides themselves.
  s.Vertex.PickNear(TVertice(16, 16, 0), true, true, 1);
  s.Vertex.Grow();
  EXPECT_EQ(Steps(grid->VertexSelectionSteps), (std::vector<int>{1, 4}));
  // 13 = 1 + 4 + 8: two rings of neighbours around (16, 16).
  s.Vertex.Grow();
  EXPECT_EQ(grid->SelectedVertices.Count(), 13);

  s.Edge.PickNear(TVertice(20, 16, 0), true, true, 1);  // the edge (16,16)-(24,16)
  ASSERT_EQ(grid->SelectedEdges.Count(), 1);
  // Each end vertex of the edge has three other edges, so 6 are added in one step.
  s.Edge.Grow();
  EXPECT_EQ(Steps(grid->EdgeSelectionSteps), (std::vector<int>{1, 6}));
  s.Edge.Shrink();
  EXPECT_EQ(grid->SelectedEdges.Count(), 1);
}

TEST(SelectorGrow, LoopsAndRingsGoAroundADividedCube) {
  struct Case {
    const char* name;
    void (TEdgeSelector::*walk)();
  };
  // Each walk runs on its own fresh scene.
  for (const Case& c : {Case{"loops", &TEdgeSelector::SelectLoops}, Case{"rings", &TEdgeSelector::SelectRings}}) {
    SCOPED_TRACE(c.name);
    SelectionScene s;
    // 3 divisions over 24 units give 8-unit cells on every face.
    auto* cube = s.Add(std::make_unique<TCube>(vmFront, nullptr, 3, 3, 3, TVertice(0, 0, 0), TVertice(24, 24, 24)));
    ASSERT_TRUE(SoundMesh(*cube));
    // An edge along x on the front face, one row up: no cube corner on its loop or ring.
    TEdge* start = nullptr;
    for (TEdge* e : cube->Edges)
      if (e->V1->Y == 8 && e->V2->Y == 8 && e->V1->Z == 24 && e->V2->Z == 24 &&
          std::min(e->V1->X, e->V2->X) == 8 && std::max(e->V1->X, e->V2->X) == 16)
        start = e;
    ASSERT_NE(start, nullptr);
    cube->SelectedEdges.Add(start);
    // Step 1 is pushed by hand, so the walk's additions form a separate step.
    cube->EdgeSelectionSteps.Add(1);
    (s.Edge.*c.walk)();
    // 12 = 3 edges per face times the 4 faces the walk goes around.
    EXPECT_EQ(cube->SelectedEdges.Count(), 12);
    EXPECT_EQ(Steps(cube->EdgeSelectionSteps), (std::vector<int>{1, 11}));
    for (TEdge* e : cube->SelectedEdges)
      if (c.walk == &TEdgeSelector::SelectLoops)
        EXPECT_TRUE(e->V1->Y == 8 && e->V2->Y == 8) << "a loop stays in its plane";
      else
        EXPECT_TRUE(std::min(e->V1->X, e->V2->X) == 8 && std::max(e->V1->X, e->V2->X) == 16)
            << "a ring goes across the quads, parallel to its edge";
    // One shrink undoes the whole walk, leaving the start edge.
    s.Edge.Shrink();
    EXPECT_EQ(cube->SelectedEdges.Raw(), std::vector<TEdge*>{start});
  }
}

// --- Cyclic picks ------------------------------------------------------------------

TEST(SelectorPick, ThreeClicksSelectThreeOverlappingObjectsInTurn) {
  SelectionScene s;
  // Single-cell grids spanning -10..10, -11..11 and -12..12, all covering (1, 1), none selected.
  for (int i = 0; i < 3; ++i) s.Add(FrontGrid(1, -10.0 - i, 10.0 + i, 20 + 2.0 * i), false);
  std::set<TBasePrimitive*> seen;
  TBasePrimitive* first = nullptr;
  for (int click = 0; click < 3; ++click) {
    // Each click at the same point takes the next object under it and replaces the selection.
    TBasePrimitive* p = s.Primitive.PickAtPoint(TVertice(1, 1, 0), true);
    ASSERT_NE(p, nullptr);
    if (!first) first = p;
    EXPECT_EQ(s.Selected.Raw(), std::vector<TBasePrimitive*>{p});
    seen.insert(p);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(s.Primitive.PickAtPoint(TVertice(1, 1, 0), true), first) << "the fourth click starts over";
}

TEST(SelectorPick, CursorsSurviveEmptyListsAndStaleValues) {
  SelectionScene s;
  s.Primitive.PickCursor = 5;
  // A stale cursor of 5 on an empty scene gives nullptr.
  EXPECT_EQ(s.Primitive.PickAtPoint(TVertice(1, 1, 0), true), nullptr);
  auto* empty = s.Add(std::make_unique<TUserDefined>());
  // An empty object with cursors of 3: the picks below have nothing to select in it.
  empty->PickPolygonCursor = empty->PickEdgeCursor = empty->PickVertexCursor = 3;
  EXPECT_EQ(s.Primitive.PickAtPoint(TVertice(1, 1, 0), true), nullptr);
  s.Vertex.PickNear(TVertice(1, 1, 0), true, true, 1);
  s.Edge.PickNear(TVertice(1, 1, 0), true, true, 1);
  s.Polygon.PickAtPoint(TVertice(1, 1, 0), true);
  // A cursor left beyond the end of a shorter list wraps.
  auto* grid = s.Add(FrontGrid(1, 0, 8, 8));
  // 1000 and -7 lie far outside the four vertices and one polygon, yet each pick still selects
  // one.
  grid->PickVertexCursor = 1000;
  grid->PickPolygonCursor = -7;
  s.Vertex.PickNear(TVertice(8, 8, 0), true, true, 1);
  s.Polygon.PickAtPoint(TVertice(4, 4, 0), true);
  EXPECT_EQ(grid->SelectedVertices.Count(), 1);
  EXPECT_EQ(grid->SelectedPolygons.Count(), 1);
}

TEST(SelectorPick, SelectingAGroupMemberSelectsTheGroup) {
  SelectionScene s;
  auto* a = s.Add(FrontGrid(1, 0, 8, 8), false);
  auto* b = s.Add(FrontGrid(1, 100, 8, 8), false);
  auto* c = s.Add(FrontGrid(1, 200, 8, 8), false);
  // a and b share group 4; c is in no group.
  a->GroupID = b->GroupID = 4;
  c->GroupID = -1;
  // The ray at (4, 4) hits only a, yet b comes along.
  s.Primitive.PickByRay(RayDown(4, 4), true);
  EXPECT_EQ(s.Selected.Raw(), (std::vector<TBasePrimitive*>{a, b}));
}

// --- Rays ------------------------------------------------------------------------

TEST(SelectorRay, SegmentBoxOutcodes) {
  const TPoint3D lo{0, 0, 0}, hi{10, 10, 10};
  struct Case {
    TVector3f a, b;
    bool crosses;
  } cases[] = {
      {{5, 5, 5}, {50, 50, 50}, true},      // an end inside
      {{-5, 5, 5}, {-1, 5, 5}, false},      // both on the low side of x
      {{-5, 5, 5}, {15, 5, 5}, true},       // straight through
      {{-5, 15, 5}, {5, 25, 5}, false},     // passes the corner outside
      {{-5, 12, 5}, {15, 8, 5}, true},      // enters through the x face, leaves through y
      {{5, 5, 20}, {5, 5, 12}, false},      // stops short of the box
  };
  for (const Case& c : cases) EXPECT_EQ(TSelector::SegmentCrossesBox(c.a, c.b, lo, hi), c.crosses);
}

TEST(SelectorRay, ObjectRayTogglesTheNearestAndSkipsBoxesBeyondTheSegment) {
  SelectionScene s;
  // back lies at z -20 and front at z 10; both cover (4, 4).
  auto* back = s.Add(FrontGrid(1, 0, 8, 8, -20), false);
  auto* front = s.Add(FrontGrid(1, 0, 8, 8, 10), false);
  // Coming down from z 100, the ray meets front first.
  EXPECT_EQ(s.Primitive.PickByRay(RayDown(4, 4), false), front);
  EXPECT_EQ(s.Primitive.PickByRay(RayDown(4, 4), false), front) << "toggled off again";
  EXPECT_TRUE(s.Selected.Empty());
  // The segment ends before the nearer object: only the box it reaches counts.
  front->SetVisible(false);
  EXPECT_EQ(s.Primitive.PickByRay(RayDown(4, 4), false), back);
  // This segment stops at z 0, above back at -20.
  EXPECT_EQ(s.Primitive.PickByRay(RayDown(4, 4, 100, 0), true), nullptr);
}

TEST(SelectorRay, PolygonRayHighlightsOnlyTheHoveredPolygon) {
  SelectionScene s;
  auto* grid = s.Add(FrontGrid(2, 0, 16, 8));
  // Two hovers over different cells; only the second stays highlighted.
  TPolygon* first = s.Polygon.PickByRay(RayDown(4, 4), false, false);
  TPolygon* second = s.Polygon.PickByRay(RayDown(12, 12), false, false);
  ASSERT_NE(first, second);
  EXPECT_EQ(grid->HighlightedPolygons.Raw(), std::vector<TPolygon*>{second});
  EXPECT_EQ(grid->SelectedPolygons.Count(), 0);
  // (40, 40) lies outside the grid's 0..16, so nothing is hit and the highlight empties.
  EXPECT_EQ(s.Polygon.PickByRay(RayDown(40, 40), false, false), nullptr);
  EXPECT_TRUE(grid->HighlightedPolygons.Empty());
}

TEST(SelectorRay, EdgePickTakesTheClosestEdgeBetweenItsEnds) {
  struct Case {
    double x, y;
    double edgeMidX, edgeMidY;  // expected edge's midpoint; NaN for none
  } cases[] = {
      {4, 7, 4, 8},          // near the top side of the cell (0..8)
      {1, 4, 0, 4},          // near the left side
      {8, 8, NAN, NAN},      // at a corner: beyond both ends of every edge
      {0.0, 0.0, NAN, NAN},  // the opposite corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    SelectionScene s;
    auto* cell = s.Add(FrontGrid(1, 0, 8, 8));
    // (4, 7) is 1 unit from the top side y 8, closer than any other; (1, 4) is 1 unit from the
    // left side x 0.
    TEdge* e = s.Edge.PickByRay(RayDown(c.x, c.y), true, true);
    // NaN marks the cases where no edge may be picked.
    if (std::isnan(c.edgeMidX)) {
      EXPECT_EQ(e, nullptr);
      EXPECT_TRUE(cell->SelectedEdges.Empty());
      continue;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ((e->V1->X + e->V2->X) / 2, c.edgeMidX);
    EXPECT_DOUBLE_EQ((e->V1->Y + e->V2->Y) / 2, c.edgeMidY);
    EXPECT_EQ(cell->SelectedEdges.Raw(), std::vector<TEdge*>{e});
  }
}

// --- Screen --------------------------------------------------------------------------

TEST(SelectorScreen, VertexBehindAWallIsNotPicked) {
  SelectionScene s;
  auto* target = s.Add(FrontGrid(1, 0, 8, 8));
  // The wall spans x -40..40 and y 40..-40 at z 10, between the eye and the target.
  auto* wall = s.Add(FrontGrid(1, -40, 40, 80, 10));
  // The target's corner (0, 0, 0) lies under pixel (50, 49.5), straight behind the wall.
  EXPECT_EQ(s.Vertex.PickOnScreen(50, 49.5, true, true, FrontView(), FrontEye()), nullptr);
  EXPECT_TRUE(target->SelectedVertices.Empty());
  // With the wall hidden, the same pixel reaches the target's corner.
  wall->SetVisible(false);
  TVertice* v = s.Vertex.PickOnScreen(50, 49.5, true, true, FrontView(), FrontEye());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Position().x, 0);
  EXPECT_EQ(v->Position().y, 0);
  EXPECT_EQ(target->SelectedVertices.Raw(), std::vector<TVertice*>{v});
  EXPECT_EQ(s.Vertices.Count(), 1);
}

TEST(SelectorScreen, VertexClosestToTheEyeWinsWithinThePointRadius) {
  SelectionScene s;
  // lower at z -30 and upper at z 5 cover the same square.
  auto* lower = s.Add(FrontGrid(1, 0, 8, 8, -30));
  auto* upper = s.Add(FrontGrid(1, 0, 8, 8, 5));
  // DefaultPointSize 3: one and a half pixels around the pointer.
  EXPECT_EQ(s.Vertex.PickOnScreen(51.4, 48.1, true, true, FrontView(), FrontEye()), upper->Vertices[2]);
  // Pixel (52, 49.5) is world (2, 0), 2 pixels from the nearest corner, beyond the radius.
  EXPECT_EQ(s.Vertex.PickOnScreen(52, 49.5, true, true, FrontView(), FrontEye()), nullptr);
  EXPECT_TRUE(lower->SelectedVertices.Empty());
}

TEST(SelectorScreen, RectangleSelectsFrontFacingElementsOnce) {
  // The rectangle (45, 35)-(65, 55) covers world x -5..15, y -5.5..14.5: the
  // corners (0..8, 0..8) of the lower-left cells and the cell itself.
  const TScreenRect rect{45, 35, 65, 55};
  SelectionScene s;
  auto* grid = s.Add(FrontGrid(2, 0, 16, 8));
  auto* away = s.Add(FrontGrid(2, 0, 16, 8));
  // Flipping every polygon turns away to face -z, away from the eye.
  for (TPolygon* p : away->Polygons) p->Flip();
  ASSERT_TRUE(SoundMesh(*away));

  s.Vertex.SelectInScreenRect(rect, FrontView(), true);
  // Four corners of the cell, collected once although up to four polygons share them.
  EXPECT_EQ(grid->SelectedVertices.Count(), 4);
  EXPECT_EQ(Steps(grid->VertexSelectionSteps), std::vector<int>{4});
  EXPECT_TRUE(away->SelectedVertices.Empty()) << "back faces give no vertices";

  s.Polygon.SelectInScreenRect(rect, FrontView(), true);
  EXPECT_EQ(grid->SelectedPolygons.Count(), 1);
  EXPECT_TRUE(away->SelectedPolygons.Empty());

  s.Edge.SelectInScreenRect(rect, FrontView(), true);
  EXPECT_EQ(grid->SelectedEdges.Count(), 4);
  EXPECT_TRUE(away->SelectedEdges.Empty());

  s.Primitive.SelectInScreenRect(rect, FrontView(), true);
  // The grids reach y 16, beyond the rectangle's 14.5, and no object is selected.
  EXPECT_TRUE(s.Selected.Empty());
  s.Primitive.SelectInScreenRect({0, 0, 100, 100}, FrontView(), true);
  // The whole viewport selects both grids, the flipped one included.
  EXPECT_EQ(s.Selected.Count(), 2);
}

// --- Boxes ---------------------------------------------------------------------------

TEST(SelectorBox, DepthAxisAndStrictness) {
  // Front view (depth z): c1 = (left, top), c2 = (right, bottom). The box
  // (0..8, 0..8) touches the cell's corners exactly.
  const TVertice c1(0, 8, 0), c2(8, 0, 0);
  SelectionScene s;
  // A 2 x 2 grid of 8-unit cells spanning 0..16.
  auto* grid = s.Add(FrontGrid(2, 0, 16, 8));
  s.Polygon.SelectInBox(c1, c2, true);
  EXPECT_EQ(grid->SelectedPolygons.Count(), 1) << "polygon corners: inclusive";
  s.Vertex.SelectInBox(c1, c2, true);
  EXPECT_EQ(grid->SelectedVertices.Count(), 0) << "vertices: strict";
  // The box -1..9 holds the lower-left cell's four corners strictly inside.
  s.Vertex.SelectInBox(TVertice(-1, 9, 0), TVertice(9, -1, 0), true);
  EXPECT_EQ(grid->SelectedVertices.Count(), 4);
  s.Edge.SelectInBox(TVertice(-1, 9, 0), TVertice(9, -1, 0), true);
  EXPECT_EQ(grid->SelectedEdges.Count(), 4);
  // Toggling: the same box again removes them.
  s.Polygon.SelectInBox(c1, c2, false);
  EXPECT_EQ(grid->SelectedPolygons.Count(), 0);
  // Toggling off leaves a step of 0 instead of popping it.
  EXPECT_EQ(Steps(grid->PolygonSelectionSteps), std::vector<int>{0});

  // This box holds the whole grid.
  s.Primitive.SelectInBox(TVertice(-1, 17, 0), TVertice(17, -1, 0), true);
  EXPECT_EQ(s.Selected.Count(), 1);
  // A frozen object is not selected by the same box.
  grid->SetFrozen(true);
  s.Primitive.SelectInBox(TVertice(-1, 17, 0), TVertice(17, -1, 0), true);
  EXPECT_TRUE(s.Selected.Empty());
}

// --- Conversion and whole-set commands ---------------------------------------------------

TEST(SelectorConvert, ModeChangesWithAndWithoutKeep) {
  struct Case {
    int from, to;
    bool keep;
    int polygons, edges, vertices;
  } cases[] = {
      {selPolygon, selEdge, true, 0, 4, 0},       // the selected cell's sides
      {selPolygon, selFace, true, 1, 0, 0},       // kept
      {selPolygon, selVertex, true, 0, 0, 4},
      {selPolygon, selEdge, false, 0, 0, 0},
      {selFace, selPolygon, false, 1, 0, 0},
      {selEdge, selPolygon, true, 2, 0, 0},       // both cells on the shared side
      {selEdge, selVertex, true, 0, 0, 2},
      {selVertex, selPolygon, true, 4, 0, 0},     // every cell around the middle vertex
      {selVertex, selEdge, true, 0, 4, 0},
      {selObject, selPolygon, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << "->" << c.to << (c.keep ? " keep" : ""));
    SelectionScene s;
    auto* grid = s.Add(FrontGrid(2, 0, 16, 8));
    // A second grid, left out of the object selection, that is given a polygon directly.
    auto* other = s.Add(FrontGrid(2, 0, 16, 8), false);
    // The object case starts from a picked polygon as well.
    if (c.from == selPolygon || c.from == selFace || c.from == selObject) s.Polygon.PickAtPoint(TVertice(4, 4, 0), true);
    // (8, 4) lies on the side x 8 shared by the two lower cells.
    if (c.from == selEdge) s.Edge.PickNear(TVertice(8, 4, 0), true, true, 1);
    // (8, 8) is the grid's middle vertex.
    if (c.from == selVertex) s.Vertex.PickNear(TVertice(8, 8, 0), true, true, 1);
    other->SelectedPolygons.Add(other->Polygons[0]);
    s.Primitive.ConvertSelection(c.from, c.to, c.keep);
    EXPECT_EQ(grid->SelectedPolygons.Count(), c.polygons);
    EXPECT_EQ(grid->SelectedEdges.Count(), c.edges);
    EXPECT_EQ(grid->SelectedVertices.Count(), c.vertices);
    // A conversion leaves a single step holding the total it produced, e.g. 4 for polygon to
    // edges.
    const int total = c.polygons + c.edges + c.vertices;
    for (const TIntegerList* steps :
         {&grid->PolygonSelectionSteps, &grid->EdgeSelectionSteps, &grid->VertexSelectionSteps})
      if (steps->Count() > 0) {
        EXPECT_EQ(Steps(*steps), std::vector<int>{total});
      }
    // Without keep every object is cleared; with keep only the selected ones convert.
    const bool otherKeepsPolygon = c.keep || (c.from == selFace && c.to == selPolygon);
    EXPECT_EQ(other->SelectedPolygons.Count(), otherKeepsPolygon ? 1 : 0);
  }
}

TEST(SelectorWholeSet, SameMaterialNeedsExactlyOnePolygon) {
  TMaterial red, blue;
  SelectionScene s;
  auto* grid = s.Add(FrontGrid(2, 0, 16, 8));
  // Polygons 0 and 2 get red, 1 and 3 blue.
  for (int i = 0; i < 4; ++i) grid->Polygons[i]->Material = i % 2 ? &blue : &red;
  ClearLastMessage();
  grid->SelectedPolygons.Add(grid->Polygons[0]);
  grid->SelectedPolygons.Add(grid->Polygons[1]);
  s.Polygon.SelectSameMaterial();
  // With two polygons selected the command only reports and leaves the selection unchanged.
  EXPECT_EQ(LastMessage(), "Please select one polygon.");
  EXPECT_EQ(grid->SelectedPolygons.Count(), 2);

  grid->SelectedPolygons.Delete(1);
  ClearLastMessage();
  s.Polygon.SelectSameMaterial();
  EXPECT_EQ(LastMessage(), "");
  // One red polygon selects both red ones as a single step of 2.
  EXPECT_EQ(grid->SelectedPolygons.Raw(), (std::vector<TPolygon*>{grid->Polygons[0], grid->Polygons[2]}));
  EXPECT_EQ(Steps(grid->PolygonSelectionSteps), std::vector<int>{2});

  s.Polygon.InvertSelection();
  // Inverting gives the two blue polygons, again one step of 2.
  EXPECT_EQ(grid->SelectedPolygons.Raw(), (std::vector<TPolygon*>{grid->Polygons[1], grid->Polygons[3]}));
  EXPECT_EQ(Steps(grid->PolygonSelectionSteps), std::vector<int>{2});
}

TEST(SelectorWholeSet, ObjectsInvertDeselectAndCenter) {
  SelectionScene s;
  // In an empty scene every selector's centre is undefined.
  EXPECT_TRUE(s.Primitive.SelectionCenter()->IsUndefined());
  EXPECT_TRUE(s.Polygon.SelectionCenter()->IsUndefined());
  EXPECT_TRUE(s.Edge.SelectionCenter()->IsUndefined());
  EXPECT_TRUE(s.Vertex.SelectionCenter()->IsUndefined());
  auto* a = s.Add(FrontGrid(1, 0, 8, 8));
  // hidden is added unselected, so its polygons do not enter the centre below.
  auto* hidden = s.Add(FrontGrid(1, 0, 8, 8), false);
  hidden->SetVisible(false);
  auto* path = s.Add(std::make_unique<TPath>());
  path->AddControlPoint({0, 0, 0}, false, 1);
  path->AddControlPoint({8, 0, 0}, false, 1);
  path->SelectedControlPoints.Add(path->ControlPoints[0]);
  a->SelectedPolygons.Add(a->Polygons[0]);
  a->PolygonSelectionSteps.Add(1);

  const TVertice* c = s.Polygon.SelectionCenter();
  // The centre of the cell 0..8 is (4, 4).
  EXPECT_DOUBLE_EQ(c->X, 4);
  EXPECT_DOUBLE_EQ(c->Y, 4);

  s.Primitive.DeselectAll();
  EXPECT_TRUE(s.Selected.Empty());
  EXPECT_TRUE(a->SelectedPolygons.Empty());
  EXPECT_TRUE(a->PolygonSelectionSteps.Count() == 0);
  EXPECT_TRUE(path->SelectedControlPoints.Empty());

  s.Selected.Add(a);
  s.Primitive.InvertSelection();
  // Inverting selects hidden and path; being invisible does not exclude hidden.
  EXPECT_EQ(s.Selected.Raw(), (std::vector<TBasePrimitive*>{hidden, path}));
  s.Primitive.SelectAll();
  // SelectAll gives all three objects, hidden included.
  EXPECT_EQ(s.Selected.Count(), 3);
}

TEST(SelectorPaths, VertexModeUsesControlPoints) {
  SelectionScene s;
  auto* path = s.Add(std::make_unique<TPath>());
  path->AddControlPoint({0, 0, 0}, false, 1);
  path->AddControlPoint({20, 0, 0}, false, 1);
  // The box -1..1 around the origin holds control point 0 only.
  s.Vertex.SelectInBox(TVertice(-1, 1, 0), TVertice(1, -1, 0), true);
  EXPECT_EQ(path->SelectedControlPoints.Raw(), std::vector<TPathControlPoint*>{path->ControlPoints[0]});
  s.Vertex.SelectInScreenRect({65, 45, 75, 55}, FrontView(), true);  // around (20, 0)
  EXPECT_EQ(path->SelectedControlPoints.Raw(), std::vector<TPathControlPoint*>{path->ControlPoints[1]});
  s.Vertex.PickOnScreen(50, 49.5, false, true, FrontView(), FrontEye());
  // Picking the pixel of world (0, 0) adds control point 0 back, giving two.
  EXPECT_EQ(path->SelectedControlPoints.Count(), 2);
  // The object selector finds a path by its curve.
  s.Primitive.DeselectAll();
  // (10, 0.5) lies near the curve midway between the two control points.
  EXPECT_EQ(s.Primitive.PickAtPoint(TVertice(10, 0.5, 0), true), path);
  // Screen x 45..75 is world -5..25, holding the whole path.
  s.Primitive.SelectInScreenRect({45, 45, 75, 55}, FrontView(), true);
  EXPECT_EQ(s.Selected.Raw(), std::vector<TBasePrimitive*>{path});
  // Screen x 45..60 is world -5..10, covering only half the path, and nothing is selected.
  s.Primitive.SelectInScreenRect({45, 45, 60, 55}, FrontView(), true);
  EXPECT_TRUE(s.Selected.Empty());
}

TEST(SelectorUV, RectPickAndToggle) {
  TMaterial m;
  SelectionScene s;
  auto* grid = s.Add(FrontGrid(1, 0, 8, 8));
  TPolygon* p = grid->Polygons[0];
  p->Material = &m;
  TUVList* layer = p->UVLayer(0);
  layer->Clear();
  for (int i = 0; i < 4; ++i) layer->AddUV(i, i);  // (0,0) (1,1) (2,2) (3,3), one per corner
  // The rectangle 0.5..2.5 holds (1, 1) and (2, 2).
  s.UV.SelectInRect({0.5f, 0.5f}, {2.5f, 2.5f}, true, &m);
  EXPECT_EQ(std::count_if(layer->begin(), layer->end(), [](TUVCoord* uv) { return uv->Selected; }), 2);
  // (3.05, 2.95) is within 0.1 of (3, 3).
  s.UV.PickNear({3.05f, 2.95f}, &m, true, 0.1);
  EXPECT_EQ(p->PickedUVs.Raw(), std::vector<TUVCoord*>{(*layer)[3]});
  s.UV.TogglePicked();
  EXPECT_TRUE((*layer)[3]->Selected);
  // Selected UVs at 1, 2 and 3 average to 2.
  EXPECT_DOUBLE_EQ(s.UV.SelectionCenter()->X, 2);
  s.UV.ClearSelection();
  EXPECT_TRUE(s.UV.SelectionCenter()->IsUndefined());
}

}  // namespace
}  // namespace brixa
