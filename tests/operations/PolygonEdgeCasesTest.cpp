// The polygon operations' cases that matter beyond counts: positions of merged,
// flattened, bridged, extruded, inset and moved corners, refusals with their
// texts, objects leaving the scene, and the faults mended in these tools.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "geometry/Paths.h"
#include "operations/PolygonFunctions.h"
#include "operations/PolygonTestMeshes.h"

namespace brixa::operations_test {
namespace {

using TPoint = std::array<double, 3>;

// True when b is a as a cycle starting anywhere (same direction).
bool SameCycle(const std::vector<TPoint>& a, const std::vector<TPoint>& b) {
  // Lists of different lengths can never be rotations of each other. Two empty lists also come out
  // false, since the shift loop below never runs for n = 0.
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size();
  // Two corners count as the same when the sum of their three absolute differences is under 1e-6.
  // This lets corners computed with rounding, such as those turned by sqrt(0.5), still match.
  auto near = [](const TPoint& p, const TPoint& q) {
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 1e-6;
  };
  // Tries each of the n start shifts s, comparing a[i] with b[(i + s) % n]; with n = 4 and s = 1,
  // a[3] meets b[0]. Only same-direction shifts are tried, so a reversed corner order fails and
  // the winding is checked too.
  for (std::size_t s = 0; s < n; ++s) {
    bool all = true;
    // The inner loop stops at the first corner that differs, through `all`.
    for (std::size_t i = 0; i < n && all; ++i) all = near(a[i], b[(i + s) % n]);
    if (all) return true;
  }
  return false;
}

// Adds the vector as an owned TVertice object under the given name and returns the same list, so
// the call can sit inside other calls; the tests pass it as "deltaVector".
TParamList& WithVector(TParamList& params, const char* name, double x, double y, double z) {
  params.AddObject(std::make_unique<TVertice>(x, y, z), name);
  return params;
}

// --- Merge ---------------------------------------------------------------------------------

TEST_F(PolygonTest, MergeOfTwoTrianglesGivesTheSquareInTheirWinding) {
  TBasePrimitive* object = Build(TMesh::Tris);
  Select(*object, {0, 1});
  // Code 21 is the merge tool, which the factory test names "Merge polygon"; it takes no
  // parameters.
  ASSERT_TRUE(Run(21, TParamList()));
  ASSERT_EQ(object->Polygons.Count(), 1);
  // The expected square starts anywhere but runs in one direction, so this also checks that the
  // merged polygon keeps the triangles' winding.
  EXPECT_TRUE(SameCycle(Corners(*object->Polygons[0]), {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}}));
  // The merged polygon becomes the object's polygon selection.
  EXPECT_EQ(object->SelectedPolygons.First(), object->Polygons[0]);
}

TEST_F(PolygonTest, MergeOfThreeGridCellsGivesAnLHexagonWithoutItsCollinearCorners) {
  TBasePrimitive* grid = Build(TMesh::Grid);
  Select(*grid, {0, 1, 2});
  ASSERT_TRUE(Run(21, TParamList()));
  ASSERT_EQ(grid->Polygons.Count(), 2);
  // The test does not fix the order of the two remaining polygons. The hexagon is found by its six
  // corners, and the other one is at index 1 - hexagon.
  const int hexagon = grid->Polygons[0]->VertexCount() == 6 ? 0 : 1;
  // The three cells' outline has eight corners. Two of them, (32, 0, 0) and (0, 0, 32), lie midway
  // along straight sides and are dropped, which leaves these six; the inner corner (32, 0, 32) is
  // a real turn and stays.
  EXPECT_TRUE(SameCycle(Corners(*grid->Polygons[hexagon]),
                        {{0, 0, 0}, {64, 0, 0}, {64, 0, 32}, {32, 0, 32}, {32, 0, 64}, {0, 0, 64}}));
  // The fourth cell was not selected and stays a quad.
  EXPECT_EQ(grid->Polygons[1 - hexagon]->VertexCount(), 4);
  // The dropped midpoints leave the object as vertices too, taking it from 9 vertices to 7.
  EXPECT_EQ(VertexAt(*grid, 32, 0, 0), nullptr);
  EXPECT_EQ(VertexAt(*grid, 0, 0, 32), nullptr);
  EXPECT_TRUE(testing::SoundMesh(*grid));
}

// The second triangle gets M2, so the two selected polygons differ in material. The run still
// reports success, but both triangles and all four vertices must remain.
TEST_F(PolygonTest, MergeLeavesPolygonsOfDifferentMaterialsApart) {
  TBasePrimitive* object = Build(TMesh::Tris);
  object->Polygons[1]->Material = &M2;
  Select(*object, {0, 1});
  const std::string before = Scene();
  ASSERT_TRUE(Run(21, TParamList()));
  EXPECT_EQ(object->Polygons.Count(), 2);
  EXPECT_EQ(object->Vertices.Count(), 4);
}

TEST_F(PolygonTest, MergeAndFlattenRefuseASinglePolygon) {
  // Both merge (21) and flatten (19) need several polygons. Each round empties the scene and the
  // last message, so the text checked comes from this round's run.
  for (int code : {21, 19}) {
    SelectedPrimitives.Clear();
    Primitives.Clear();
    ClearLastMessage();
    TBasePrimitive* object = Build(TMesh::Tris);
    Select(*object, {0});
    EXPECT_FALSE(Run(code, TParamList())) << code;
    EXPECT_EQ(LastMessage(), "Please select multiple polygons of one or more primitives.") << code;
  }
}

// Calls the merge function directly, bypassing the executer and the history. The 32 by 32 grid of
// 8-unit cells has 33 * 33 = 1089 vertices, and only the four outer corners should remain.
TEST_F(PolygonTest, MergeFunctionOverAWholeGridLeavesOneSquare) {
  TBasePrimitive* grid = AddGrid(32, 32, 256);
  TPolygonMergeFunction::Execute(*grid, nullptr, false);
  ASSERT_EQ(grid->Polygons.Count(), 1);
  EXPECT_TRUE(SameCycle(Corners(*grid->Polygons[0]), {{0, 0, 0}, {256, 0, 0}, {256, 0, 256}, {0, 0, 256}}));
  EXPECT_EQ(grid->Vertices.Count(), 4);
  EXPECT_TRUE(testing::SoundMesh(*grid));
}

TEST_F(PolygonTest, MergeFunctionOutputListHoldsOnlyLivePolygons) {
  TBasePrimitive* grid = Build(TMesh::Grid);
  Select(*grid, {0, 1, 2, 3});
  // Merged-away polygons must leave the highlight list as well.
  for (TPolygon* p : grid->Polygons) grid->HighlightedPolygons.Add(p);
  // The output list starts with polygon 1, which the merge removes.
  TPolygonList output(false, true);
  // After the merge, the list must hold only the surviving polygon and no pointer to polygon 1.
  output.Add(grid->Polygons[1]);
  TPolygonMergeFunction::Execute(*grid, &output, true);
  ASSERT_EQ(grid->Polygons.Count(), 1);
  ASSERT_EQ(output.Count(), 1);
  // The merged square is both the object's only polygon and the output's only entry.
  EXPECT_EQ(output[0], grid->Polygons[0]);
  EXPECT_TRUE(testing::SoundMesh(*grid));
}

// --- Flatten -------------------------------------------------------------------------------

TEST_F(PolygonTest, FlattenOfTwoCubeFacesMovesTheirEdgeOntoTheBisectingPlane) {
  TBasePrimitive* cube = Build(TMesh::Cube);
  // Selects the top (+y) and side (+x) faces, which meet along the edge x = y = 64.
  Select(*cube, {Facing(*cube, 0, 1, 0), Facing(*cube, 1, 0, 0)});
  ASSERT_TRUE(Run(19, TParamList()));
  // Centroid of the six corners: (256/6, 256/6, 32); plane normal (1, 1, 0)/sqrt 2.
  const double c = 256.0 / 6;
  // Each corner moves along (1, 1, 0) onto the plane x + y = 2c = 256/3. The shared edge at (64,
  // 64) has x + y = 128, so both coordinates drop by 64/3 to (c, c). The top's far corner (0, 64)
  // moves by 32/3 in each coordinate to (c - 32, c + 32).
  for (double z : {0.0, 64.0}) {
    EXPECT_NE(VertexAt(*cube, c, c, z), nullptr) << z;            // the shared edge
    EXPECT_NE(VertexAt(*cube, c - 32, c + 32, z), nullptr) << z;  // top face's far side
    EXPECT_NE(VertexAt(*cube, c + 32, c - 32, z), nullptr) << z;  // side face's far side
  }
  // Counts polygons whose normal is (sqrt 0.5, sqrt 0.5, 0) within 1e-9. The two flattened faces
  // now share one plane but must stay two separate polygons.
  int bisecting = 0;
  for (const TPolygon* p : cube->Polygons) {
    const TPoint3D n = p->NormalValue();
    bisecting += std::abs(n.x - std::sqrt(0.5)) + std::abs(n.y - std::sqrt(0.5)) + std::abs(n.z) < 1e-9 ? 1 : 0;
  }
  EXPECT_EQ(bisecting, 2);
  EXPECT_TRUE(testing::SoundMesh(*cube));
}

// --- Connect -------------------------------------------------------------------------------

TEST_F(PolygonTest, ConnectOfOppositeCubeFacesMakesATube) {
  TBasePrimitive* cube = Build(TMesh::Cube);
  // The top and bottom faces are selected directly, top first, in place of the index helper.
  TPolygon* top = cube->Polygons[Facing(*cube, 0, 1, 0)];
  TPolygon* bottom = cube->Polygons[Facing(*cube, 0, -1, 0)];
  cube->SelectedPolygons.Clear();
  cube->SelectedPolygons.Add(top);
  cube->SelectedPolygons.Add(bottom);
  ASSERT_TRUE(Run(20, TParamList()));
  // Facing gives -1 when no polygon has that normal, so both joined faces must be gone.
  EXPECT_EQ(Facing(*cube, 0, 1, 0), -1);
  EXPECT_EQ(Facing(*cube, 0, -1, 0), -1);
  // The 6 faces, minus the 2 joined ones, plus 4 bridging quads, give 8. The loop below reads the
  // bridges at indices 4 to 7.
  ASSERT_EQ(cube->Polygons.Count(), 8);
  // The four new quads each join one top side to the bottom side below it.
  for (int i = 4; i < 8; ++i) {
    const TPolygon* quad = cube->Polygons[i];
    ASSERT_EQ(quad->VertexCount(), 4);
    int up = 0;
    // Each bridge has exactly two corners on the top (y = 64) and two on the bottom.
    for (const TVertice* v : quad->Vertices) up += v->Y == 64 ? 1 : 0;
    EXPECT_EQ(up, 2);
    const TPoint3D n = quad->NormalValue();
    // A unit normal with |x| + |z| = 1 here is (±1, 0, 0) or (0, 0, ±1), so each bridge is an
    // upright wall lying on one side of the cube.
    EXPECT_NEAR(std::abs(n.x) + std::abs(n.z), 1, 1e-9);
  }
  EXPECT_TRUE(testing::SoundMesh(*cube));
}

TEST_F(PolygonTest, ConnectOfATiltedPairRotatesOnceAndPairsEveryCorner) {
  // The second square is the first one turned 45 degrees about Y and moved
  // away, with its corners reversed so that it faces the first.
  const double s = std::sqrt(0.5);
  // Turns a corner (x, y, 0) 45 degrees about Y and shifts it by 300 in x. For example, (40, 0)
  // goes to (300 + 28.28, 0, -28.28).
  auto turned = [&](double x, double y) -> TPoint { return {300 + x * s, y, -x * s}; };
  TPositions positions{{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}};
  for (TPoint p : {turned(0, 40), turned(40, 40), turned(40, 0), turned(0, 0)}) positions.push_back(p);
  // Vertices 0 to 3 are the first square and 4 to 7 its turned copy. Each of the two polygons uses
  // one group of four.
  TBasePrimitive* object = AddMesh(positions, {{0, 1, 2, 3}, {4, 5, 6, 7}});
  Select(*object, {0, 1});
  ASSERT_TRUE(Run(20, TParamList()));
  // Both squares are replaced by four bridging quads.
  ASSERT_EQ(object->Polygons.Count(), 4);
  // `uses` counts how many bridges each vertex belongs to. All eight corners must appear, each in
  // exactly two neighbouring bridges, so no corner is skipped or used twice.
  std::map<const TVertice*, int> uses;
  for (const TPolygon* quad : object->Polygons) {
    EXPECT_EQ(quad->VertexCount(), 4);
    const TPoint3D n = quad->NormalValue();
    // A unit normal has |x| + |y| + |z| of at least 1, so this rejects any bridge whose normal
    // came out zero.
    EXPECT_GT(std::abs(n.x) + std::abs(n.y) + std::abs(n.z), 0.5);
    for (const TVertice* v : quad->Vertices) ++uses[v];
  }
  ASSERT_EQ(uses.size(), 8u);
  for (const auto& [v, count] : uses) EXPECT_EQ(count, 2);
  // Each bridge joins a corner to its own turned copy.
  for (int i = 0; i < 4; ++i) {
    // This relies on the first four vertices still being the first square's corners. The partner
    // is found by applying the same turn to a.
    const TVertice* a = object->Vertices[i];
    EXPECT_NE(object->FindEdge(a, VertexAt(*object, 300 + a->X * s, a->Y, -a->X * s)), nullptr) << i;
  }
  EXPECT_TRUE(testing::SoundMesh(*object));
}

// Pairs a case name, which the loop switches on to build its scene, with the exact message
// expected.
struct TRefusal {
  const char* Name;
  const char* Message;
};

// Each case empties the scene and then runs connect (20). It expects false, this exact text and an
// unchanged scene fingerprint.
TEST_F(PolygonTest, ConnectRefusesWithItsTexts) {
  const TRefusal refusals[] = {
      {"two objects", "Multiple primitives selected. Please select one primitive only."},
      {"one polygon", "Please select two polygons with an equal number of vertices."},
      {"quad and triangle", "Selected polygons must have an equal number of vertices."},
      {"adjacent faces", "Selected polygons must not be adjacent to eachother."},
      {"collinear corners", "Selected polygons must not have all their corners on one line."},
  };
  for (const TRefusal& r : refusals) {
    SelectedPrimitives.Clear();
    Primitives.Clear();
    ClearLastMessage();
    const std::string name = r.Name;
    if (name == "two objects") {
      Select(*Build(TMesh::Tris), {0, 1});
      // A second object, the quad, is built after the selection on the first one.
      Build(TMesh::Quad);
    } else if (name == "one polygon") {
      Select(*Build(TMesh::Cube), {0});
    } else if (name == "quad and triangle") {
      // A quad at z = 0 and a triangle at z = 90, far apart, so only their corner counts differ.
      Select(*AddMesh({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}, {0, 0, 90}, {40, 0, 90}, {0, 40, 90}},
                      {{0, 1, 2, 3}, {4, 5, 6}}),
             {0, 1});
    } else if (name == "adjacent faces") {
      TBasePrimitive* cube = Build(TMesh::Cube);
      // The top and +x faces share an edge.
      Select(*cube, {Facing(*cube, 0, 1, 0), Facing(*cube, 1, 0, 0)});
    } else {
      // Both polygons have four corners and lie apart. The second one's corners sit at x = 0, 10,
      // 20 and 30 on one line at y = 0, z = 90.
      Select(
          *AddMesh({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}, {0, 0, 90}, {10, 0, 90}, {20, 0, 90}, {30, 0, 90}},
                   {{0, 1, 2, 3}, {4, 5, 6, 7}}),
          {0, 1});
    }
    const std::string before = Scene();
    EXPECT_FALSE(Run(20, TParamList())) << name;
    EXPECT_EQ(LastMessage(), r.Message) << name;
    EXPECT_EQ(Scene(), before) << name;
  }
}

// --- Extrude -------------------------------------------------------------------------------

TEST_F(PolygonTest, ExtrudeByRegionSharesTwoCopiedCornersAndSkipsTheInnerWall) {
  TBasePrimitive* grid = Build(TMesh::Grid);
  // a and b are the ends of the side shared by cells 0 and 1.
  TVertice* a = VertexAt(*grid, 32, 0, 0);
  TVertice* b = VertexAt(*grid, 32, 0, 32);
  Select(*grid, {0, 1});
  TParamList params(true);
  params.AddBoolean(true, "extrudeByRegion");
  params.AddBoolean(true, "moveByNormal");
  params.AddInteger(-8, "numberOfUnits");
  ASSERT_TRUE(Drag(22, params, 2));
  // The caps become the new selection, one per selected cell.
  ASSERT_EQ(grid->SelectedPolygons.Count(), 2);
  TPolygon* cap1 = grid->SelectedPolygons[0];
  TPolygon* cap2 = grid->SelectedPolygons[1];
  std::vector<TVertice*> shared;
  for (TVertice* v : cap1->Vertices)
    if (cap2->Vertices.Contains(v)) shared.push_back(v);
  // Extruded by region, the two caps share the two copies of the shared side, so neither copy is a
  // or b.
  ASSERT_EQ(shared.size(), 2u);
  for (TVertice* v : shared) {
    EXPECT_NE(v, a);
    EXPECT_NE(v, b);
    EXPECT_EQ(v->Y, 16);  // two steps of 8 along the +y normal
  }
  // The originals' shared side is gone with them: no wall stands on it.
  EXPECT_EQ(grid->FindEdge(a, b), nullptr);
  EXPECT_TRUE(testing::SoundMesh(*grid));
}

TEST_F(PolygonTest, ExtrudedCubeTopStaysAClosedOutwardSolid) {
  TBasePrimitive* cube = Build(TMesh::Cube);
  Select(*cube, {Facing(*cube, 0, 1, 0)});
  TParamList params(true);
  params.AddBoolean(true, "moveByNormal");
  params.AddInteger(-8, "numberOfUnits");
  // Three drag steps of -8 units each move the cap outwards along +y. The top rises from 64 to 64
  // + 3 * 8 = 88, and the result must still be a closed solid facing outwards.
  ASSERT_TRUE(Drag(22, params, 3));
  EXPECT_TRUE(testing::SoundClosedSolid(*cube));
  EXPECT_DOUBLE_EQ(cube->BoundingBox.Max.Y, 88);
}

TEST_F(PolygonTest, ExtrudeByZeroUnitsMovesNothing) {
  // A vertical pointer move passes 0: the caps stay on the originals.
  TBasePrimitive* quad = Build(TMesh::Quad);
  Select(*quad, {0});
  TParamList params(true);
  params.AddBoolean(true, "moveByNormal");
  params.AddInteger(0, "numberOfUnits");
  ASSERT_TRUE(Drag(22, params, 3));
  // The quad lies in z = 0. With 0 units, no corner may leave it.
  for (const TVertice* v : quad->Vertices) EXPECT_EQ(v->Z, 0);
  // The same for every form of the normal moves.
  TPolygon* cap = quad->SelectedPolygons.First();
  // Each variant gets either a zero amount or the vector (0, 7, 7). The check below expects none
  // of them to move a corner off z = 0.
  TPolygonMoveByNormalForPrimitive::Execute(*quad, 0);
  TPolygonMoveByNormalForPrimitive::Execute(*quad, TVertice(0, 7, 7));
  TPolygonMoveByNormalForSinglePolygon::Execute(*cap, 0);
  TPolygonMoveByNormalForCube::Execute(*quad, TVertice(0, 7, 7));
  for (const TVertice* v : quad->Vertices) EXPECT_EQ(v->Z, 0);
}

TEST_F(PolygonTest, ExtrudeWithUnitsMovesRegionCornersOnce) {
  TBasePrimitive* grid = Build(TMesh::Grid);
  Select(*grid, {0, 1});
  // Gathers the distinct corners of cells 0 and 1: 4 + 4 - 2 shared = 6 vertices.
  std::vector<TVertice*> originals;
  for (TPolygon* p : {grid->Polygons[0], grid->Polygons[1]})
    for (TVertice* v : p->Vertices)
      if (std::find(originals.begin(), originals.end(), v) == originals.end()) originals.push_back(v);
  TPolygonExtrudeFunction::Execute(*grid, 8, false, true, true, true);
  // The +y normal times 8 is subtracted: every original corner, shared or not, sinks by 8.
  for (const TVertice* v : originals) EXPECT_EQ(v->Y, -8);
  // The caps take the originals' old place at y = 0. Had a shared corner been moved once per
  // polygon, it would have sunk to -16.
  for (const TPolygon* cap : grid->SelectedPolygons)
    for (const TVertice* v : cap->Vertices) EXPECT_EQ(v->Y, 0);
  EXPECT_TRUE(testing::SoundMesh(*grid));
}

TEST_F(PolygonTest, ExtrudeFreesOriginalsOnlyAfterTheyLeaveSelectionAndHighlights) {
  TBasePrimitive* grid = Build(TMesh::Grid);
  Select(*grid, {0, 1});
  grid->HighlightedPolygons.Add(grid->Polygons[0]);
  grid->HighlightedPolygons.Add(grid->Polygons[1]);
  // Amount 0 with these flags. Afterwards both lists are empty, so neither holds an original that
  // the extrude removed.
  TPolygonExtrudeFunction::Execute(*grid, 0, false, false, false, true);
  EXPECT_TRUE(grid->HighlightedPolygons.Empty());
  EXPECT_TRUE(grid->SelectedPolygons.Empty());
  EXPECT_TRUE(testing::SoundMesh(*grid));
}

TEST_F(PolygonTest, ExtrudeAndInsetOfAWholeGridGiveTheExpectedCounts) {
  const int n = 48;
  // A 48 by 48 grid of 8-unit cells, 2304 in all, every one selected.
  TBasePrimitive* grid = AddGrid(n, n, 48 * 8);
  std::vector<int> all(static_cast<std::size_t>(n * n));
  for (int i = 0; i < n * n; ++i) all[static_cast<std::size_t>(i)] = i;
  Select(*grid, all);
  TPolygonExtrudeFunction::Execute(*grid, 0, false, false, true, true);
  // The caps' corners and the originals' border corners that carry the walls.
  EXPECT_EQ(grid->Vertices.Count(), (n + 1) * (n + 1) + 4 * n);
  // 2304 caps plus one wall for each of the 192 border sides gives 2496 polygons.
  EXPECT_EQ(grid->Polygons.Count(), n * n + 4 * n);
  EXPECT_EQ(grid->SelectedPolygons.Count(), n * n);
  // Inset at 50%, one level: each cap becomes an inner quad plus four rim quads. The count goes
  // from n * n + 4n to 5 * 2304 + 192 = 11712, and the selection stays on the 2304 inner quads.
  TPolygonInsetFunction::Execute(*grid, 1, 50);
  EXPECT_EQ(grid->Polygons.Count(), n * n * 5 + 4 * n);
  EXPECT_EQ(grid->SelectedPolygons.Count(), n * n);
  EXPECT_TRUE(testing::SoundMesh(*grid));
}

// --- Inset ---------------------------------------------------------------------------------

TEST_F(PolygonTest, InsetTwiceByHalfOfASideOf40GivesSides20And10) {
  TBasePrimitive* quad = Build(TMesh::Quad);
  Select(*quad, {0});
  TParamList params(true);
  params.AddInteger(2, "recursiveCalls");
  params.AddInteger(50, "scalePercentage");
  WithVector(params, "deltaVector", 1, 1, 1);
  // The 40-unit quad is inset twice at 50% about its centre (20, 20). The sides go 40, then 20
  // spanning 10 to 30, then 10 spanning 15 to 25.
  ASSERT_TRUE(Drag(27, params, 1));
  ASSERT_EQ(quad->SelectedPolygons.Count(), 1);
  EXPECT_TRUE(SameCycle(Corners(*quad->SelectedPolygons[0]), {{15, 15, 0}, {25, 15, 0}, {25, 25, 0}, {15, 25, 0}}));
  EXPECT_NE(VertexAt(*quad, 10, 10, 0), nullptr);  // the first inset, side 20
  EXPECT_NE(VertexAt(*quad, 30, 30, 0), nullptr);
  // Each inset level adds four rim quads around the inner one: 1 + 4 + 4 = 9.
  EXPECT_EQ(quad->Polygons.Count(), 9);
  // After the inset, the object must have automatic UVs off.
  EXPECT_FALSE(quad->AutoUV);
}

TEST_F(PolygonTest, InsetDragScalesTheInsetAboutItsCentre) {
  TBasePrimitive* quad = Build(TMesh::Quad);
  Select(*quad, {0});
  TParamList params(true);
  params.AddInteger(1, "recursiveCalls");
  params.AddInteger(100, "scalePercentage");
  WithVector(params, "deltaVector", 0.5, 0.5, 1);
  ASSERT_TRUE(Drag(27, params, 2));
  // The inset's corners are expected 5 from the quad's centre (20, 20, 0) on each axis.
  EXPECT_TRUE(SameCycle(Corners(*quad->SelectedPolygons[0]), {{15, 15, 0}, {25, 15, 0}, {25, 25, 0}, {15, 25, 0}}));
  EXPECT_TRUE(testing::SoundMesh(*quad));
}

// --- Move ----------------------------------------------------------------------------------

TEST_F(PolygonTest, MoveByNormalOnPerpendicularFacesMovesBothFacesByTheAmount) {
  for (bool cubeKind : {false, true}) {
    SelectedPrimitives.Clear();
    Primitives.Clear();
    // The same check runs on both kinds of cube, and the scene is emptied between them.
    TBasePrimitive* cube = cubeKind ? Build(TMesh::Cube) : AddUserCube();
    Select(*cube, {Facing(*cube, 0, 1, 0), Facing(*cube, 1, 0, 0)});
    TParamList params(true);
    // With moveByNormal, the delta (-10, 0, 0) moves each face 10 outwards along its own normal.
    // The shared edge goes from (64, 64) to (74, 74), the top's far side to (0, 74) and the side's
    // far side to (74, 0).
    WithVector(params, "deltaVector", -10, 0, 0);
    params.AddBoolean(true, "moveByNormal");
    ASSERT_TRUE(Run(23, params));
    for (double z : {0.0, 64.0}) {
      EXPECT_NE(VertexAt(*cube, 74, 74, z), nullptr) << cubeKind;  // the shared edge
      EXPECT_NE(VertexAt(*cube, 0, 74, z), nullptr) << cubeKind;
      EXPECT_NE(VertexAt(*cube, 74, 0, z), nullptr) << cubeKind;
    }
    EXPECT_TRUE(testing::SoundMesh(*cube));
  }
}

TEST_F(PolygonTest, MoveSubtractsTheVectorFromEachCornerOnce) {
  TBasePrimitive* grid = Build(TMesh::Grid);
  Select(*grid, {0, 1});
  TParamList params(true);
  // The vector is subtracted, so y goes from 0 to 5.
  WithVector(params, "deltaVector", 0, -5, 0);
  ASSERT_TRUE(Run(23, params));
  // This corner belongs to both selected cells but moves only once; moving it per polygon would
  // put it at y = 10.
  EXPECT_NE(VertexAt(*grid, 32, 5, 0), nullptr);   // shared by both selected cells
  EXPECT_NE(VertexAt(*grid, 32, 0, 64), nullptr);  // not selected
}

// --- Delete --------------------------------------------------------------------------------

TEST_F(PolygonTest, DeleteOfEveryPolygonRemovesTheObject) {
  TBasePrimitive* quad = Build(TMesh::Quad);
  Select(*quad, {0});
  const std::string before = Scene();
  TParamList params(true);
  params.AddInteger(0, "polygonRemoveMethod");
  // Method 0 removes the selected polygons. The quad had only one, so the object itself leaves the
  // scene and the selection.
  ASSERT_TRUE(Run(30, params));
  EXPECT_EQ(Primitives.Count(), 0);
  EXPECT_EQ(SelectedPrimitives.Count(), 0);
  ExpectUndoRedo(before, "");
}

TEST_F(PolygonTest, DeleteKeepsObjectsThatHadNoPolygons) {
  auto* path = new TPath();
  Primitives.AddPrimitive(path, true, false);
  SelectedPrimitives.Add(path);
  auto* empty = new TUserDefined();
  Primitives.AddPrimitive(empty, true, false);
  SelectedPrimitives.Add(empty);
  // Three corners on one line make a triangle without a normal.
  TBasePrimitive* invalid = AddMesh({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{0, 1, 2}});
  TBasePrimitive* quad = Build(TMesh::Quad);
  const int invalidID = invalid->ID;
  // The three remove methods run in turn on the same scene. The path, the empty object and the
  // quad must survive each of them.
  for (int method : {0, 1, 2}) {
    TParamList params(true);
    params.AddInteger(method, "polygonRemoveMethod");
    ASSERT_TRUE(Run(30, params)) << method;
    EXPECT_TRUE(Primitives.Contains(path)) << method;
    EXPECT_TRUE(Primitives.Contains(empty)) << method;
    EXPECT_TRUE(Primitives.Contains(quad)) << method;
  }
  // The object whose only polygon was invalid lost it and left.
  EXPECT_EQ(Primitives.FindByID(invalidID), nullptr);
  EXPECT_EQ(quad->Polygons.Count(), 1);
}

TEST_F(PolygonTest, DeleteOfSystemPolygonsRemovesObjectsLeftEmpty) {
  // M2's ID is set to 0. Method 1 is expected to remove the polygons using M2 and to keep those on
  // M1.
  M2.ID = 0;
  TBasePrimitive* mixed = Build(TMesh::Tris);
  mixed->Polygons[1]->Material = &M2;
  // This object's only polygon uses M2, so removing it empties the object and the object leaves
  // the scene.
  TBasePrimitive* system = AddMesh({{0, 0, 50}, {40, 0, 50}, {40, 40, 50}}, {{0, 1, 2}}, &M2);
  const int systemID = system->ID;
  const std::string before = Scene();
  TParamList params(true);
  params.AddInteger(1, "polygonRemoveMethod");
  ASSERT_TRUE(Run(30, params));
  EXPECT_EQ(Primitives.FindByID(systemID), nullptr);
  ASSERT_EQ(mixed->Polygons.Count(), 1);
  EXPECT_EQ(mixed->Polygons[0]->Material, &M1);
  EXPECT_TRUE(testing::SoundMesh(*mixed));
  // The state after is read now, so redo must rebuild exactly this scene.
  ExpectUndoRedo(before, Scene());
}

TEST_F(PolygonTest, RemoveInvalidPolygonFunctionDropsPolygonsWithoutANormal) {
  // Polygon 1's corners (0,0,0), (40,0,0) and (80,0,0) lie on one line, so it has no normal; it is
  // selected before the call.
  TBasePrimitive* object = AddMesh({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {80, 0, 0}}, {{0, 1, 2}, {0, 1, 3}});
  object->SelectedPolygons.Add(object->Polygons[1]);
  TRemoveInvalidPolygonFunction::Execute(*object);
  ASSERT_EQ(object->Polygons.Count(), 1);
  EXPECT_EQ(object->Polygons[0]->VertexCount(), 3);
  // With the polygon gone, its unused corner at (80, 0, 0) goes too.
  EXPECT_EQ(VertexAt(*object, 80, 0, 0), nullptr);
  EXPECT_TRUE(testing::SoundMesh(*object));
}

// --- Extract -------------------------------------------------------------------------------

TEST_F(PolygonTest, ExtractMakesANewSelectedObjectAndUndoRestoresOneSource) {
  for (bool remove : {false, true}) {
    SelectedPrimitives.Clear();
    Primitives.Clear();
    // The history is cleared each round, so the undo below acts only on this round's extract.
    History.Clear();
    TBasePrimitive* source = Build(TMesh::Tris);
    // Polygon 1 is the triangle (0,0,0), (40,40,0), (0,40,0).
    Select(*source, {1});
    const std::string before = Scene();
    TParamList params(true);
    params.AddBoolean(remove, "removeFromScene");
    ASSERT_TRUE(Run(29, params)) << remove;
    // The source stays in the scene in both rounds. Only its polygon count depends on
    // removeFromScene.
    ASSERT_EQ(Primitives.Count(), 2) << remove;
    ASSERT_EQ(SelectedPrimitives.Count(), 1) << remove;
    // The extracted object becomes the only selected primitive.
    TBasePrimitive* extracted = SelectedPrimitives[0];
    EXPECT_NE(extracted, source);
    EXPECT_EQ(extracted->Vertices.Count(), 3);
    ASSERT_EQ(extracted->Polygons.Count(), 1);
    EXPECT_TRUE(SameCycle(Corners(*extracted->Polygons[0]), {{0, 0, 0}, {40, 40, 0}, {0, 40, 0}}));
    EXPECT_EQ(source->Polygons.Count(), remove ? 1 : 2);
    EXPECT_TRUE(testing::SoundMesh(*extracted));
    EXPECT_TRUE(testing::SoundMesh(*source));
    const std::string after = Scene();
    ExpectUndoRedo(before, after);
    // After ExpectUndoRedo has redone the extract, one more undo removes the new object again,
    // leaving one primitive.
    History.Undo();
    EXPECT_EQ(Primitives.Count(), 1) << remove;
  }
}

}  // namespace
}  // namespace brixa::operations_test
