// Vertex operations: the edge cases that decide behaviour (range limits, weld
// distances and grouping order, bevel limits, fill errors, insert reuse) and
// the faults mended in them (objects without a selected vertex or without
// polygons, zero bevel steps, updates after scale, rotate and average, and
// weld grouping that matches the one-by-one algorithm).

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "geometry/Lights.h"
#include "operations/VertexFunctions.h"
#include "operations/VertexTestMeshes.h"
#include "support/ErrorText.h"

namespace brixa::operations_test {
namespace {

using testing::ErrorOf;
using testing::SoundMesh;

// --- Magnet ---------------------------------------------------------------------------

TEST_F(VertexTest, MagnetLeavesVerticesAtExactlyTheRangeAndZeroRangeMovesOnlyTheOrigin) {
  // Range 16 puts the four grid neighbours exactly on the limit, and range 0 reaches nothing but
  // the picked vertex, so in both passes only the centre may rise while every neighbour keeps y 0.
  for (int range : {16, 0}) {
    SCOPED_TRACE(range);
    // Both lists are emptied so each pass builds and drags a fresh grid instead of the one the
    // previous pass moved.
    Primitives.Clear();
    SelectedPrimitives.Clear();
    TBasePrimitive* grid = Build(TVertexMesh::Grid);
    SelectAt(*grid, {{32, 0, 32}});
    Drag(0, {MagnetStep(range, 3, 0, -10, 0)});
    // A step of -10 lifts the picked vertex to y 10.
    EXPECT_NE(VertexAt(*grid, 32, 10, 32), nullptr);
    // The neighbours lie exactly 16 away.
    for (auto [x, z] : {std::pair{16, 32}, {48, 32}, {32, 16}, {32, 48}})
      EXPECT_NE(VertexAt(*grid, x, 0, z), nullptr) << x << "," << z;
  }
}

TEST_F(VertexTest, MagnetFloodsAlongEdgesOnly) {
  // A C-shaped polygon: its corners (0,0,10) and (0,0,30) are 20 apart but joined only the long way round.
  TBasePrimitive* c = AddMesh(
      {{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}, {0, 0, 30}, {30, 0, 30}, {30, 0, 10}, {0, 0, 10}},
      {{0, 1, 2, 3, 4, 5, 6, 7}});
  SelectAt(*c, {{0, 0, 10}});
  // Range 25 with a step of -20: each reached vertex rises by 20 times its weight, and the weight
  // falls to zero at 25 along the edges.
  Drag(0, {MagnetStep(25, 3, 0, -20, 0)});
  EXPECT_NE(VertexAt(*c, 0, 20, 10), nullptr);
  EXPECT_NE(VertexAt(*c, 0, 12, 0), nullptr);  // 10 away along an edge: 40 %, weight 0.6
  // Straight across it is 20 away, but along the edges the way round from (0,0,10) is far longer
  // than 25, so a magnet measuring straight distance would have lifted it.
  EXPECT_NE(VertexAt(*c, 0, 0, 30), nullptr);  // in range, but not reached
  // This corner is 30 along its edge from the picked vertex, past the range of 25, so it keeps y
  // 0.
  EXPECT_NE(VertexAt(*c, 30, 0, 10), nullptr);
  EXPECT_TRUE(SoundMesh(*c));
}

TEST_F(VertexTest, MagnetSkipsObjectsWithoutASelectedVertex) {
  // Mended: the magnet read the first selected vertex of every object, also of
  // a light, a path or a mesh with nothing selected.
  auto* light = new TLight();
  // A light, a path and an unselected quad are all in the selection next to the grid; none of them
  // has a selected vertex the magnet could read.
  Primitives.AddPrimitive(light, true, false);
  SelectedPrimitives.Add(light);
  AddPath();
  TBasePrimitive* idle = Build(TVertexMesh::Quad);
  TBasePrimitive* grid = Build(TVertexMesh::Grid);
  SelectAt(*grid, {{32, 0, 32}});
  const std::string idleBefore = testing::MeshFingerprint(*idle);
  Drag(0, {MagnetStep(20, 3, 0, -10, 0)});
  // An empty message means the drag ran without reporting an error.
  EXPECT_EQ(LastMessage(), "");
  EXPECT_NE(VertexAt(*grid, 32, 10, 32), nullptr);
  // The fingerprint taken before the drag must match, so the quad with nothing selected was not
  // touched at all.
  EXPECT_EQ(testing::MeshFingerprint(*idle), idleBefore);
}

TEST_F(VertexTest, MagnetRefusesSeveralSelectedVerticesInOneObject) {
  TBasePrimitive* grid = Build(TVertexMesh::Grid);
  SelectAt(*grid, {{32, 0, 32}, {0, 0, 0}});
  const std::string before = Scene();
  // Two steps are given, but the refusal must leave the scene exactly as before.
  Drag(0, {MagnetStep(20, 3, 0, -10, 0), MagnetStep(20, 3, 0, -10, 0)});
  EXPECT_EQ(LastMessage(), "Vertex Magnet does not support multiple selected vertices per primitive.");
  EXPECT_EQ(Scene(), before);
}

// --- Weld -----------------------------------------------------------------------------

TEST_F(VertexTest, WeldJoinsVerticesCloserThanTheDistanceOnly) {
  struct TCase {
    double Gap;
    int Welded, Vertices;
  };
  // Gap 30 is under the weld distance of 40, so the two inner corners merge and 6 vertices become
  // 5; gap 40 equals the distance and nothing merges, because only strictly closer vertices are
  // joined.
  for (const TCase& c : {TCase{30, 2, 5}, TCase{40, 0, 6}}) {
    SCOPED_TRACE(c.Gap);
    Primitives.Clear();
    SelectedPrimitives.Clear();
    // x is where the second triangle starts, so the two selected corners lie exactly Gap apart.
    const double x = 100 + c.Gap;
    TBasePrimitive* two = AddMesh({{0, 0, 0}, {100, 0, 0}, {0, 0, 100}, {x, 0, 0}, {x + 100, 0, 0}, {x, 0, 100}},
                                  {{0, 2, 1}, {3, 5, 4}});
    SelectAt(*two, {{100, 0, 0}, {x, 0, 0}});
    TParamList params;
    WeldParams(40, false)(params);
    ASSERT_TRUE(Run(7, params));
    // The run appends a third entry holding the weld count, readable both by index 2 and by the
    // name numWelded.
    ASSERT_EQ(params.Count(), 3);
    ASSERT_NE(params.ValueAt<TIntegerObject>(2), nullptr);
    EXPECT_EQ(params.ValueAt<TIntegerObject>(2)->Value, c.Welded);
    EXPECT_EQ(params.GetInteger("numWelded"), c.Welded);
    EXPECT_EQ(two->Vertices.Count(), c.Vertices);
    if (c.Welded) {
      // The merged vertex sits at the midpoint: with gap 30 that is 100 + 15 = 115.
      EXPECT_NE(VertexAt(*two, 100 + c.Gap / 2, 0, 0), nullptr);
    }
    EXPECT_EQ(two->Polygons.Count(), 2);
    // The weld leaves no vertex selected, whether or not anything merged.
    EXPECT_EQ(two->SelectedVertices.Count(), 0);
    EXPECT_TRUE(SoundMesh(*two));
  }
}

TEST_F(VertexTest, WeldGroupsFollowTheSelectionOrder) {
  // 0, 30 and 60 on a line, weld distance 40: the group starts at the first selected vertex.
  struct TCase {
    TPositions Order;
    int Welded;
    TPositions Result;
  };
  // Weld distance 40: starting at 0 takes 30 but not 60, giving 15 and a lone 60; starting at 30
  // reaches both others, each 30 away, so all three become 30; starting at 60 takes 30 but not 0,
  // giving 45 and a lone 0.
  const TCase cases[] = {
      {{{0, 0, 0}, {30, 0, 0}, {60, 0, 0}}, 2, {{15, 0, 0}, {60, 0, 0}}},
      {{{30, 0, 0}, {0, 0, 0}, {60, 0, 0}}, 3, {{30, 0, 0}}},
      {{{60, 0, 0}, {30, 0, 0}, {0, 0, 0}}, 2, {{45, 0, 0}, {0, 0, 0}}},
  };
  for (const TCase& c : cases) {
    Primitives.Clear();
    SelectedPrimitives.Clear();
    TBasePrimitive* points = AddMesh({{0, 0, 0}, {30, 0, 0}, {60, 0, 0}}, {});
    SelectAt(*points, c.Order);
    TParamList params;
    WeldParams(40, false)(params);
    ASSERT_TRUE(Run(7, params));
    EXPECT_EQ(params.GetInteger("numWelded"), c.Welded);
    ASSERT_EQ(points->Vertices.Count(), static_cast<int>(c.Result.size()));
    for (const auto& p : c.Result) EXPECT_NE(VertexAt(*points, p[0], p[1], p[2]), nullptr);
  }
}

TEST_F(VertexTest, WeldThroughTheGridMatchesTheOneByOneAlgorithm) {
  // Scattered points around the origin (negative cells included) welded at a
  // distance near their spacing; the answer of the plain algorithm: the first
  // remaining vertex takes every remaining one closer than the distance.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-60, 60);
  TPositions points;
  for (int i = 0; i < 300; ++i) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
  const double distance = 13;

  std::vector<bool> taken(points.size(), false);
  std::vector<std::array<double, 3>> expected;
  int expectedWelded = 0;
  // Reference pass in selection order: each point not yet taken starts a group and takes every
  // later untaken point closer than the distance to that first point, not to the group's average.
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (taken[i]) continue;
    std::vector<std::size_t> group{i};
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      double d2 = 0;
      // Squared distances are compared, so no square root is needed and the test stays strictly
      // below the distance.
      for (int k = 0; k < 3; ++k) d2 += (points[j][k] - points[i][k]) * (points[j][k] - points[i][k]);
      if (!taken[j] && d2 < distance * distance) group.push_back(j);
    }
    std::array<double, 3> sum{};
    for (std::size_t j : group) {
      taken[j] = true;
      for (int k = 0; k < 3; ++k) sum[k] += points[j][k];
    }
    // Only groups of two or more count as welded; a lone point is still pushed as its own average,
    // which equals its position.
    if (group.size() >= 2) expectedWelded += static_cast<int>(group.size());
    for (double& s : sum) s /= static_cast<double>(group.size());
    expected.push_back(sum);
  }

  TBasePrimitive* object = AddMesh(points, {});
  // Every vertex is selected in list order, which is the same order the reference pass walked.
  for (TVertice* v : object->Vertices) object->SelectedVertices.Add(v);
  TParamList params;
  WeldParams(distance, false)(params);
  ASSERT_TRUE(Run(7, params));
  // Guards that the random points really exercise welding: more than 20 welded vertices are needed
  // for the comparison to mean anything.
  EXPECT_GT(expectedWelded, 20);
  EXPECT_EQ(params.GetInteger("numWelded"), expectedWelded);
  ASSERT_EQ(object->Vertices.Count(), static_cast<int>(expected.size()));
  for (const auto& p : expected) EXPECT_NE(VertexAt(*object, p[0], p[1], p[2]), nullptr);
}

TEST_F(VertexTest, RemoveAndWeldTakeOnlyObjectsTheyEmptied) {
  // Mended: "an object with no polygon left" also removed paths and objects
  // that never had polygons.
  for (int code : {1, 7}) {
    SCOPED_TRACE(code);
    Primitives.Clear();
    SelectedPrimitives.Clear();
    // Clearing the history makes the undo and redo check cover just this run.
    History.Clear();
    TPath* path = AddPath();
    TBasePrimitive* points = AddMesh({{0, 0, 0}, {5, 0, 0}}, {});
    // An object with points but no polygons, with one vertex selected: it never had polygons, so
    // it must survive.
    points->SelectedVertices.Add(points->Vertices[0]);
    TBasePrimitive* quad = Build(TVertexMesh::Quad);
    // All four quad corners are selected, so the run leaves the quad without polygons and it is
    // taken out of the scene.
    SelectAt(*quad, QuadCorners());
    const std::string before = Scene();
    TParamList params;
    if (code == 7) WeldParams(100, false)(params);
    ASSERT_TRUE(Run(code, params));
    EXPECT_TRUE(Primitives.Contains(path));
    EXPECT_TRUE(Primitives.Contains(points));
    // Only the path and the point object remain.
    EXPECT_EQ(Primitives.Count(), 2);
    // The emptied object left the selection with the scene.
    EXPECT_EQ(SelectedPrimitives.Count(), 2);
    ExpectUndoRedo(before, Scene());
  }
}

// --- Remove ---------------------------------------------------------------------------

TEST_F(VertexTest, RemovedPolygonsLeaveTheSelectionAndHighlightLists) {
  TBasePrimitive* quad = Build(TVertexMesh::Tris);
  TPolygon* first = quad->Polygons[0];
  quad->SelectedPolygons.Add(first);
  quad->HighlightedPolygons.Add(first);
  quad->SelectedEdges.Add(quad->FindEdge(quad->Vertices[0], quad->Vertices[1]));
  quad->HighlightedVertices.Add(quad->Vertices[1]);
  // Entries were put into the selected and highlighted polygon, edge and vertex lists; after the
  // removal all four lists are expected to be empty.
  SelectAt(*quad, {{64, 0, 0}});
  TVertexRemoveFunction::Execute(*quad);
  EXPECT_EQ(quad->Polygons.Count(), 1);
  EXPECT_EQ(quad->SelectedPolygons.Count(), 0);
  EXPECT_EQ(quad->HighlightedPolygons.Count(), 0);
  EXPECT_EQ(quad->SelectedEdges.Count(), 0);
  EXPECT_EQ(quad->HighlightedVertices.Count(), 0);
  EXPECT_TRUE(SoundMesh(*quad));
}

TEST_F(VertexTest, DeferredRemovalFreesRemovedElementsWhenItEnds) {
  TBasePrimitive* grid = Build(TVertexMesh::Grid);
  {
    // Removals are nested: when the inner scope ends the elements are not freed yet; that waits
    // for the outer scope.
    TDeferredRemoval outer(*grid);
    {
      TDeferredRemoval inner(*grid);
      grid->DeleteVertex(VertexAt(*grid, 32, 0, 32));
      grid->DeletePolygons({grid->Polygons[0], grid->Polygons[1]});
    }
    // Still open: the lists keep the removed elements until the outer scope ends.
    EXPECT_EQ(grid->Vertices.Count(), 25);
    // The counts drop only by the two deleted polygons, from 16 to 14, and deleting the centre
    // vertex removed none of the other cells.
    EXPECT_EQ(grid->Polygons.Count(), 16);
  }
  // The centre, and (0,0,0) and (16,0,0) with the two first cells.
  EXPECT_EQ(grid->Vertices.Count(), 22);
  EXPECT_EQ(grid->Polygons.Count(), 14);
  EXPECT_TRUE(SoundMesh(*grid));
}

// --- Bevel ----------------------------------------------------------------------------

TEST_F(VertexTest, BevelOfACubeCornerGivesAnOutwardTriangleAndAClosedSolid) {
  TBasePrimitive* cube = Build(TVertexMesh::Cube);
  SelectAt(*cube, {{0, 0, 0}});
  // Zero steps (a vertical pointer move) leave the triangle where Setup put it.
  Drag(3, {BevelStep(&M2, 0), BevelStep(&M2, 0), BevelStep(&M2, 0)});
  ASSERT_EQ(cube->SelectedPolygons.Count(), 1);
  TPolygon* cap = cube->SelectedPolygons[0];
  EXPECT_EQ(cap->Material, &M2);
  ASSERT_EQ(cap->VertexCount(), 3);
  // Each cap vertex lies one unit along a cube edge from the corner, so its coordinates sum to 1.
  for (TVertice* v : cap->Vertices) EXPECT_NEAR(v->X + v->Y + v->Z, 1, 1e-9);
  const TPoint3D n = cap->NormalValue();
  // The cube's inside lies toward positive x, y and z from this corner, so an outward cap normal
  // has a negative sum.
  EXPECT_LT(n.x + n.y + n.z, 0);  // away from the cube's inside
  EXPECT_TRUE(testing::SoundClosedSolid(*cube));
}

TEST_F(VertexTest, BevelIgnoresACornerWithAnEdgeOfExactlyThreeUnits) {
  // With 3 units the cut would swallow the whole edge, so that corner is skipped; 3.01 is just
  // long enough to be bevelled.
  TBasePrimitive* small = AddCorner(3);
  TBasePrimitive* large = AddCorner(3.01);
  SelectAt(*small, {{0, 0, 0}});
  SelectAt(*large, {{0, 0, 0}});
  Drag(3, {BevelStep(&M2, 0)});
  // The small corner keeps its three polygons and its corner vertex, yet its selection is still
  // cleared; the large one gains a cap polygon.
  EXPECT_EQ(small->Polygons.Count(), 3);
  EXPECT_NE(VertexAt(*small, 0, 0, 0), nullptr);
  EXPECT_EQ(small->SelectedVertices.Count(), 0);
  EXPECT_EQ(large->Polygons.Count(), 4);
  EXPECT_TRUE(SoundMesh(*small));
  EXPECT_TRUE(SoundMesh(*large));
}

TEST_F(VertexTest, BevelStepThatTurnsAnEdgeAroundIsUndone) {
  TBasePrimitive* cube = Build(TVertexMesh::Cube);
  SelectAt(*cube, {{0, 0, 0}});
  // +5 pulls the corners 4 units past the cut corner: the triangle turns inside out.
  Drag(3, {BevelStep(&M2, 0), BevelStep(&M2, -3), BevelStep(&M2, 5)});
  // The corners end at 4 on each axis, where the earlier steps left them, so the final step that
  // would turn the triangle inside out had no effect.
  for (auto p : std::vector<std::array<double, 3>>{{4, 0, 0}, {0, 4, 0}, {0, 0, 4}})
    EXPECT_NE(VertexAt(*cube, p[0], p[1], p[2]), nullptr) << p[0] << "," << p[1] << "," << p[2];
  EXPECT_TRUE(SoundMesh(*cube));
}

// --- Fill -----------------------------------------------------------------------------

TEST_F(VertexTest, FillFollowsItsCoplanarNeighbours) {
  TBasePrimitive* open = Build(TVertexMesh::OpenFill);
  SelectAt(*open, QuadCorners());
  ASSERT_TRUE(RunWith(4, MaterialParam(&M2)));
  TPolygon* fill = open->Polygons.Last();
  EXPECT_EQ(fill->Material, &M2);
  // The new polygon must share the normal of the three polygons around the hole, so it faces the
  // same way as its neighbours.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fill->HasSameNormal(*open->Polygons[i])) << i;
  EXPECT_TRUE(SoundMesh(*open));
}

TEST_F(VertexTest, FillOfAnOpenBoxFacesOutwards) {
  // The cube without its top; the rim selected in either direction.
  for (bool reversed : {false, true}) {
    Primitives.Clear();
    SelectedPrimitives.Clear();
    TBasePrimitive* box = Build(TVertexMesh::Cube);
    // The top face is the only one centred at y 64, and the loop stops once it is deleted.
    for (TPolygon* p : box->Polygons)
      if (p->Center()->Y == 64) {
        box->DeletePolygon(p);
        break;
      }
    TPositions rim = {{0, 64, 0}, {64, 64, 0}, {64, 64, 64}, {0, 64, 64}};
    // The rim order is reversed in the second pass; the fill must face outwards either way, so the
    // choice cannot rest on the selection direction.
    if (reversed) std::reverse(rim.begin(), rim.end());
    SelectAt(*box, rim);
    ASSERT_TRUE(RunWith(4, MaterialParam(&M1)));
    // The fill restores the sixth face and closes the box.
    EXPECT_EQ(box->Polygons.Count(), 6);
    EXPECT_TRUE(testing::SoundClosedSolid(*box)) << reversed;
  }
}

TEST_F(VertexTest, FillErrors) {
  // Two gaps: only AB and CD are edges.
  TBasePrimitive* gaps = AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}, {64, 0, -64}, {0, 0, -64},
                                  {0, 0, 128}, {64, 0, 128}},
                                 {{0, 1, 4, 5}, {3, 6, 7, 2}});
  // Of the four selected corners only 0-1 and 3-2 are joined by edges; both sides between them are
  // missing, one more than the fill allows.
  SelectVertices(*gaps, {0, 1, 2, 3});
  const std::string before = Scene();
  EXPECT_EQ(ErrorOf([&] { RunWith(4, MaterialParam(&M1)); }),
            "Unable to fill region. Selected vertices need to be connected by existing edges. Only one edge may be "
            "missing at most.");
  // The error must leave the scene untouched.
  EXPECT_EQ(Scene(), before);

  Primitives.Clear();
  SelectedPrimitives.Clear();
  Build(TVertexMesh::Quad);
  // All four quad corners are selected, and the quad already has a polygon over them.
  SelectAt(*Primitives[0], QuadCorners());
  EXPECT_EQ(ErrorOf([&] { RunWith(4, MaterialParam(&M1)); }),
            "Similar polygon already exists. You might need to flip that polygon to face in the right direction.");
  // The failed run put a copy of the object back.
  TBasePrimitive* quad = Primitives[0];

  // A selected vertex without a selected neighbour: nothing happens.
  SelectAt(*quad, {{0, 0, 0}, {64, 0, 64}, {64, 0, 0}});
  // Dropping the third selected vertex leaves two diagonal corners with no edge between them.
  quad->SelectedVertices.Delete(2);
  // The run still reports success but adds no polygon.
  ASSERT_TRUE(RunWith(4, MaterialParam(&M1)));
  EXPECT_EQ(quad->Polygons.Count(), 1);
}

// --- Insert ---------------------------------------------------------------------------

TEST_F(VertexTest, InsertWithAutoConnectJoinsEachVertexToThePreviousOne) {
  TBasePrimitive* quad = Build(TVertexMesh::Quad);
  // Each call casts a ray straight down from y 100 onto the flat quad at (x, z).
  auto insertAt = [&](double x, double z) {
    TParamList params;
    TRay ray;
    ray.Origin = {static_cast<float>(x), 100, static_cast<float>(z)};
    ray.Target = {static_cast<float>(x), 0, static_cast<float>(z)};
    ray.Direction = {0, -1, 0};
    params.AddRay(ray, "ray");
    params.AddBoolean(true, "autoConnect");
    ASSERT_TRUE(Run(5, params));
  };
  // The hit at z 2 lands on the near edge at (32,0,0), adds a fifth vertex and selects it.
  insertAt(32, 2);
  EXPECT_EQ(quad->Vertices.Count(), 5);
  ASSERT_EQ(quad->SelectedVertices.Count(), 1);
  // With autoConnect the new vertex is joined to the previously selected one, splitting the quad
  // into two polygons.
  insertAt(30, 62);  // projected onto the far edge at x = 30
  EXPECT_EQ(quad->Vertices.Count(), 6);
  EXPECT_EQ(quad->Polygons.Count(), 2);
  EXPECT_NE(quad->FindEdge(VertexAt(*quad, 32, 0, 0), VertexAt(*quad, 30, 0, 64)), nullptr);
  // The selection moves on to the newest vertex, ready for the next connection.
  ASSERT_EQ(quad->SelectedVertices.Count(), 1);
  EXPECT_TRUE(Near(*quad->SelectedVertices[0], 30, 0, 64));
  EXPECT_TRUE(SoundMesh(*quad));
}

// --- Move, scale, rotate, average ------------------------------------------------------

TEST_F(VertexTest, MoveNeedsAVectorAndMovesWholePaths) {
  TPath* path = AddPath();
  TBasePrimitive* a = Build(TVertexMesh::Quad);
  TBasePrimitive* b = Build(TVertexMesh::Strip);
  SelectAt(*a, {{0, 0, 0}});
  SelectAt(*b, {{192, 0, 64}});
  TParamList none;
  // Without a vector parameter the move refuses to run.
  EXPECT_FALSE(Run(2, none));
  ASSERT_TRUE(RunWith(2, MoveParams(-5, 0, 0, false)));
  EXPECT_FLOAT_EQ(path->ControlPoints[0]->PointPosition.x, 5);
  EXPECT_FLOAT_EQ(path->ControlPoints[1]->PointPosition.x, 15);
  // With the last flag set, both vertices end on (7,7,7) though they started far apart, so the
  // vector acts as a target position, not an offset.
  ASSERT_TRUE(RunWith(2, MoveParams(7, 7, 7, true)));
  EXPECT_TRUE(Near(*a->SelectedVertices[0], 7, 7, 7));
  EXPECT_TRUE(Near(*b->SelectedVertices[0], 7, 7, 7));
  // The strip's box has to follow the moved vertex; a stale box would still hold the old extent.
  EXPECT_DOUBLE_EQ(b->BoundingBox.Min.X, 0);
  EXPECT_DOUBLE_EQ(b->BoundingBox.Max.Y, 7);
}

TEST_F(VertexTest, ScaleRotateAndAverageUpdateTheBoundingBox) {
  // Mended: the three left the object's box (and so picking) at the old positions.
  struct TCase {
    int Code;
    TFill Params;
    TPositions Selection;
    double MinX, MaxX;
  };
  const TPositions three = {{0, 0, 0}, {64, 0, 0}, {64, 0, 64}};
  // Scale by 2 about the quad centre 32 sends x 0 to -32 and 64 to 96; a half turn about y around
  // the rounded centre of the three selected vertices (43, 21) sends x 0 to 86 while the
  // unselected corner keeps x 0; averaging all four corners puts every x at 32.
  const TCase cases[] = {
      {9, VectorParam("deltaVector", 2, 1, 2), QuadCorners(), -32, 96},
      {10, VectorParam("deltaVector", 0, 180, 0), three, 0, 86},
      {8, IntParam("viewMode", 3), QuadCorners(), 32, 32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    Primitives.Clear();
    SelectedPrimitives.Clear();
    TBasePrimitive* quad = Build(TVertexMesh::Quad);
    SelectAt(*quad, c.Selection);
    ASSERT_TRUE(RunWith(c.Code, c.Params));
    EXPECT_NEAR(quad->BoundingBox.Min.X, c.MinX, 1e-9);
    EXPECT_NEAR(quad->BoundingBox.Max.X, c.MaxX, 1e-9);
  }
}

TEST_F(VertexTest, RotateAboutTheRoundedCentreOfAllObjects) {
  // Centre of (0.5,0,0) and (2,0,0) is x = 1.25, rounded to 1: a half turn about z maps x to 2 - x.
  TBasePrimitive* a = AddMesh({{0.5, 0, 0}, {0.5, 10, 0}, {0.5, 0, 10}}, {{0, 1, 2}});
  TBasePrimitive* b = AddMesh({{2, 0, 0}, {2, 10, 0}, {2, 0, 10}}, {{0, 1, 2}});
  SelectVertices(*a, {0});
  SelectVertices(*b, {0});
  // A half turn about z around x 1 maps 0.5 to 1.5 and 2 to 0; y stays 0.
  ASSERT_TRUE(RunWith(10, VectorParam("deltaVector", 0, 0, 180)));
  EXPECT_TRUE(Near(*a->Vertices[0], 1.5, 0, 0));
  EXPECT_TRUE(Near(*b->Vertices[0], 0, 0, 0));
}

// --- Connect and split call forms -------------------------------------------------------

TEST_F(VertexTest, ConnectInternalCallFormsAndTheSplitterParameterList) {
  TBasePrimitive* quad = Build(TVertexMesh::Quad);
  TVerticeList diagonal(false, true);
  diagonal.Add(quad->Vertices[0]);
  diagonal.Add(quad->Vertices[2]);
  {
    // An empty polygons list gives the connect nothing to split, so the quad keeps its one
    // polygon.
    TPolygonList none(false, true);
    TParamList params;
    params.AddObjectRef(quad, "primitive");
    params.AddObjectRef(&none, "polygons");
    params.AddObjectRef(&diagonal, "vertices");
    ASSERT_TRUE(Run(6, params));
    EXPECT_EQ(quad->Polygons.Count(), 1);
  }
  {
    // Without the polygons entry the same call splits the quad along the diagonal into two.
    TParamList params;
    params.AddObjectRef(quad, "primitive");
    params.AddObjectRef(&diagonal, "vertices");
    ASSERT_TRUE(Run(6, params));
    EXPECT_EQ(quad->Polygons.Count(), 2);
    EXPECT_TRUE(SoundMesh(*quad));
  }

  Primitives.Clear();
  SelectedPrimitives.Clear();
  TBasePrimitive* strip = Build(TVertexMesh::Strip);
  TPolygon* middle = strip->Polygons[1];  // 1 2 6 5
  TPolygonList made(false, true);
  TParamList params;
  params.AddObjectRef(strip, "primitive");
  params.AddObjectRef(middle, "polygonToBeSplit");
  // Vertices 6 and 1 are opposite corners of the middle polygon, so the split runs along its
  // diagonal.
  params.AddObjectRef(strip->Vertices[6], "vertex1");
  params.AddObjectRef(strip->Vertices[1], "vertex2");
  params.AddObjectRef(&made, "newPolygons");
  TPolygonByVerticesSplitterFunction::Execute(params);
  ASSERT_EQ(made.Count(), 2);
  // Both halves keep the winding of 1 2 6 5: one runs 6, 5, 1 and the other 1, 2, 6.
  EXPECT_EQ(made[0]->Vertices.Raw(), (std::vector<TVertice*>{strip->Vertices[6], strip->Vertices[5], strip->Vertices[1]}));
  EXPECT_EQ(made[1]->Vertices.Raw(), (std::vector<TVertice*>{strip->Vertices[1], strip->Vertices[2], strip->Vertices[6]}));
  // Three polygons before, plus the two new ones; the split polygon is still there until the
  // caller deletes it.
  EXPECT_EQ(strip->Polygons.Count(), 5);  // the split polygon stays for the caller
  strip->DeletePolygon(middle);
  EXPECT_TRUE(SoundMesh(*strip));
  // Neighbouring corners: nothing.
  TPolygonByVerticesSplitterFunction::Execute(*strip, made[0], strip->Vertices[6], strip->Vertices[5], made);
  EXPECT_EQ(made.Count(), 2);
}

}  // namespace
}  // namespace brixa::operations_test
