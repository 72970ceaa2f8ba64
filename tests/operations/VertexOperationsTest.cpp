// Every vertex operation on small meshes with answers worked out by hand:
// element counts, selections and key positions afterwards, a sound mesh, and
// undo and redo back to the identical scenes.

#include <ostream>
#include <string>
#include <vector>

#include "operations/VertexTestMeshes.h"

namespace brixa::operations_test {
namespace {

// One table row: the mesh to build, the vertices to select, the tool code to run with its
// parameter fillers, and the counts, positions and scene change expected afterwards.
struct TVertexCase {
  const char* Name;
  TVertexMesh Mesh;
  TPositions Selection;
  int Code;
  // Only the first filler is read for a command, so a command row needs at least one entry or
  // front() has nothing to return.
  std::vector<TFill> Steps;  // one filler: a command run; a drag otherwise
  bool IsDrag;
  int Objects = 1, Vertices = 0, Edges = 0, Polygons = 0, SelectedVertices = 0, SelectedPolygons = 0;
  TPositions Present = {};  // a vertex must sit at each of these afterwards
  TPositions Absent = {};   // and none at these
  // False for rows where the tool leaves the mesh as it was, such as connecting neighbours,
  // beveling a two-edged corner or an insert ray far from edges; undo and redo are still checked
  // for them.
  bool Changes = true;  // the mesh changes (else only the selection may)
};

// Makes gtest print a failing parameter by its row name instead of a byte dump of the struct.
void PrintTo(const TVertexCase& c, std::ostream* os) { *os << c.Name; }

TFill Material(TMaterial* m) { return MaterialParam(m); }
// A ray straight down from y = 100 to the plane y = 0 at (x, z), where every flat test mesh lies;
// autoConnect is switched off.
TFill Ray(double x, double z) {
  return [=](TParamList& p) {
    TRay ray;
    ray.Origin = {static_cast<float>(x), 100, static_cast<float>(z)};
    ray.Target = {static_cast<float>(x), 0, static_cast<float>(z)};
    ray.Direction = {0, -1, 0};
    p.AddRay(ray, "ray");
    p.AddBoolean(false, "autoConnect");
  };
}

// The material of the new polygons; the table is built before the fixture exists.
TMaterial gNewMaterial{"new"};

// All four corners of the Quad mesh, which are also the corners A..D of the OpenFill gap.
// FillOpenChain needs exactly one new polygon and one new edge D-A over its three quads and 12
// edges: 4 polygons, 13 edges.
const TPositions kQuad = {{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}};

// Worked numbers: ScaleQuadHalfInXZ scales about the centre (32, 0, 32), so (0, 0, 0) goes to (16,
// 0, 16). The rotation centre of the three corners is their mean (128/3, 0, 64/3), rounded to (43,
// 0, 21), and a half turn sends (0, 0, 0) to (86, 0, 42). The magnet drag's -10 raises the centre
// to y = 10, and a diagonal at 16√2 ≈ 22.6 keeps 1 - 22.6/32 ≈ 29 %, about 2.9. Insert at (32, 2)
// lies 2 from the edge z = 0 and lands on it at (32, 0, 0).
const TVertexCase kCases[] = {
    // Remove
    {"RemoveQuadCorner", TVertexMesh::Quad, {{0, 0, 0}}, 1, {NoParams()}, false, 1, 3, 3, 1, 0, 0, {}, {{0, 0, 0}}},
    {"RemoveTwoQuadCornersEmptiesObject", TVertexMesh::Quad, {{0, 0, 0}, {64, 0, 0}}, 1, {NoParams()}, false, 0},
    {"RemoveGridCentre", TVertexMesh::Grid, {{32, 0, 32}}, 1, {NoParams()}, false, 1, 24, 40, 16, 0, 0, {},
     {{32, 0, 32}}},
    {"RemoveCubeCorner", TVertexMesh::Cube, {{0, 0, 0}}, 1, {NoParams()}, false, 1, 7, 12, 6, 0, 0, {}, {{0, 0, 0}}},
    // Move (the vector is subtracted; the flag places the vertices on it)
    {"MoveRelative", TVertexMesh::Quad, {{0, 0, 0}}, 2, {MoveParams(-10, 0, -5, false)}, false, 1, 4, 4, 1, 1, 0,
     {{10, 0, 5}}, {{0, 0, 0}}},
    {"MoveAbsolute", TVertexMesh::Strip, {{64, 0, 0}, {128, 0, 0}}, 2, {MoveParams(96, 0, -10, true)}, false, 1, 8, 10,
     3, 2, 0, {{96, 0, -10}}, {{64, 0, 0}, {128, 0, 0}}},
    // Scale, rotate, average
    {"ScaleQuadHalfInXZ", TVertexMesh::Quad, kQuad, 9, {VectorParam("deltaVector", 0.5, 1, 0.5)}, false, 1, 4, 4, 1, 4,
     0, {{16, 0, 16}, {48, 0, 16}, {48, 0, 48}, {16, 0, 48}}, {{0, 0, 0}}},
    {"RotateHalfTurnAboutRoundedCentre", TVertexMesh::Quad, {{0, 0, 0}, {64, 0, 0}, {64, 0, 64}}, 10,
     {VectorParam("deltaVector", 0, 180, 0)}, false, 1, 4, 4, 1, 3, 0,
     {{86, 0, 42}, {22, 0, 42}, {22, 0, -22}, {0, 0, 64}}, {{0, 0, 0}}},
    {"AverageAllAxes", TVertexMesh::Tris, {{0, 0, 0}, {64, 0, 0}, {64, 0, 64}}, 8, {IntParam("viewMode", 3)}, false,
     1, 4, 5, 2, 3, 0, {{43, 0, 21}, {0, 0, 64}}, {{0, 0, 0}}},
    {"AverageXYKeepsZ", TVertexMesh::Quad, {{0, 0, 0}, {64, 0, 64}}, 8, {IntParam("viewMode", 1)}, false, 1, 4, 4, 1,
     2, 0, {{32, 0, 0}, {32, 0, 64}}, {{0, 0, 0}, {64, 0, 64}}},
    // Connect
    {"ConnectOppositeQuadCorners", TVertexMesh::Quad, {{0, 0, 0}, {64, 0, 64}}, 6, {NoParams()}, false, 1, 4, 5, 2, 2,
     0},
    {"ConnectNeighboursChangesNothing", TVertexMesh::Quad, {{0, 0, 0}, {64, 0, 0}}, 6, {NoParams()}, false, 1, 4, 4, 1,
     2, 0, {}, {}, false},
    {"ConnectGridDiagonal", TVertexMesh::Grid, {{0, 0, 0}, {16, 0, 16}, {32, 0, 32}}, 6, {NoParams()}, false, 1, 25,
     42, 18, 3, 0},
    {"ConnectThreeCornersOfStripQuad", TVertexMesh::Strip, {{64, 0, 0}, {128, 0, 64}, {64, 0, 64}, {0, 0, 64}}, 6,
     {NoParams()}, false, 1, 8, 12, 5, 4, 0},
    // Fill
    {"FillOpenChain", TVertexMesh::OpenFill, kQuad, 4, {Material(&gNewMaterial)}, false, 1, 10, 13, 4, 0, 0},
    // Weld
    {"WeldStripEdge", TVertexMesh::Strip, {{64, 0, 0}, {128, 0, 0}}, 7, {WeldParams(100, false)}, false, 1, 7, 9, 3, 0,
     0, {{96, 0, 0}}, {{64, 0, 0}, {128, 0, 0}}},
    {"TargetWeldOntoLastSelected", TVertexMesh::Strip, {{64, 0, 0}, {128, 0, 0}}, 7, {WeldParams(0, true)}, false, 1, 7,
     9, 3, 0, 0, {{128, 0, 0}}, {{64, 0, 0}}},
    {"WeldWholeQuadRemovesObject", TVertexMesh::Quad, kQuad, 7, {WeldParams(100, false)}, false, 0},
    {"WeldTriangleDiagonalRemovesObject", TVertexMesh::Tris, {{0, 0, 0}, {64, 0, 64}}, 7, {WeldParams(100, false)},
     false, 0},
    {"WeldGridCellCorners", TVertexMesh::Grid, {{0, 0, 0}, {16, 0, 0}, {16, 0, 16}, {0, 0, 16}}, 7,
     {WeldParams(40, false)}, false, 1, 22, 36, 15, 0, 0, {{32.0 / 3, 0, 32.0 / 3}}, {{0, 0, 0}}},
    // Magnet (drag): linear falloff, range 32: the neighbours at 16 are at 50 %, the diagonals at 71 %
    {"MagnetLinearHalfway", TVertexMesh::Grid, {{32, 0, 32}}, 0, {MagnetStep(32, 3, 0, -10, 0)}, true, 1, 25, 40, 16, 1,
     0, {{32, 10, 32}, {16, 5, 32}, {48, 5, 32}, {32, 5, 16}, {32, 5, 48}, {16, 2.9, 16}, {0, 0, 32}}, {}},
    {"MagnetStepsAccumulate", TVertexMesh::Grid, {{32, 0, 32}}, 0,
     {MagnetStep(32, 0, 0, -10, 0), MagnetStep(32, 0, 0, -10, 0)}, true, 1, 25, 40, 16, 1, 0,
     {{32, 20, 32}, {16, 15, 32}}, {}},
    // Bevel (drag): Setup cuts, the steps slide
    {"BevelCubeCorner", TVertexMesh::Cube, {{0, 0, 0}}, 3, {BevelStep(&gNewMaterial, 0)}, true, 1, 10, 15, 7, 3, 1,
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0, 0}}},
    {"BevelCubeCornerSlidesAway", TVertexMesh::Cube, {{0, 0, 0}}, 3,
     {BevelStep(&gNewMaterial, 0), BevelStep(&gNewMaterial, -2)}, true, 1, 10, 15, 7, 3, 1,
     {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}}, {{1, 0, 0}}},
    {"BevelOpenCorner", TVertexMesh::Corner, {{0, 0, 0}}, 3, {BevelStep(&gNewMaterial, 0)}, true, 1, 9, 12, 4, 3, 1,
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0, 0}}},
    {"BevelGridBorderVertex", TVertexMesh::Grid, {{32, 0, 0}}, 3, {BevelStep(&gNewMaterial, 0)}, true, 1, 27, 43, 17,
     3, 1, {{31, 0, 0}, {33, 0, 0}, {32, 0, 1}}, {{32, 0, 0}}},
    {"BevelIgnoresTwoEdgedQuadCorner", TVertexMesh::Quad, {{0, 0, 0}}, 3, {BevelStep(&gNewMaterial, 0)}, true, 1, 4, 4,
     1, 0, 0, {{0, 0, 0}}, {}, false},
    // Insert
    {"InsertOnEdge", TVertexMesh::Quad, {}, 5, {Ray(32, 2)}, false, 1, 5, 5, 1, 0, 0, {{32, 0, 0}}, {}},
    {"InsertNearEdgeEndReusesIt", TVertexMesh::Quad, {}, 5, {Ray(3, 2)}, false, 1, 4, 4, 1, 0, 0, {}, {{3, 0, 0}}, false},
    {"InsertAwayFromEdgesDoesNothing", TVertexMesh::Quad, {}, 5, {Ray(32, 32)}, false, 1, 4, 4, 1, 0, 0, {},
     {{32, 0, 0}}, false},
};

// Parameterised over kCases; VertexTest provides the mesh builders, selection and runners.
class VertexOperationTable : public VertexTest, public ::testing::WithParamInterface<TVertexCase> {};

TEST_P(VertexOperationTable, CountsPositionsSoundMeshAndUndoRedo) {
  const TVertexCase& c = GetParam();
  TBasePrimitive* object = Build(c.Mesh);
  SelectAt(*object, c.Selection);
  // The scene is serialised before the tool runs so that undo can be compared against it.
  const std::string before = Scene();

  if (c.IsDrag) {
    // A drag row feeds every filler as one step of the same tool, and the steps add up, for
    // example two magnet steps lift the centre to 20.
    Drag(c.Code, c.Steps);
  } else {
    ASSERT_TRUE(RunWith(c.Code, c.Steps.front()));
  }

  // ASSERT, not EXPECT: indexing Primitives[0] below needs the count to be right. The operated
  // object stays selected, so the selected count equals the object count, including 0.
  ASSERT_EQ(Primitives.Count(), c.Objects);
  EXPECT_EQ(SelectedPrimitives.Count(), c.Objects);
  if (c.Objects > 0) {
    const TBasePrimitive& result = *Primitives[0];
    // Every result must pass the fixture's mesh soundness check before its counts are compared.
    EXPECT_TRUE(testing::SoundMesh(result));
    EXPECT_EQ(result.Vertices.Count(), c.Vertices);
    EXPECT_EQ(result.Edges.Count(), c.Edges);
    EXPECT_EQ(result.Polygons.Count(), c.Polygons);
    EXPECT_EQ(result.SelectedVertices.Count(), c.SelectedVertices);
    EXPECT_EQ(result.SelectedPolygons.Count(), c.SelectedPolygons);
    for (const auto& p : c.Present)
      EXPECT_NE(VertexAt(result, p[0], p[1], p[2]), nullptr) << "missing " << p[0] << "," << p[1] << "," << p[2];
    for (const auto& p : c.Absent)
      EXPECT_EQ(VertexAt(result, p[0], p[1], p[2]), nullptr) << "left " << p[0] << "," << p[1] << "," << p[2];
  }
  const std::string after = Scene();
  // Rows with Changes false may still alter the selection, so equality is not demanded for them;
  // only a difference is demanded when the mesh must change.
  if (c.Changes) {
    EXPECT_NE(before, after);
  }
  // Undo must bring back exactly the scene text captured before the tool ran, and redo must bring
  // back the text captured after it.
  ExpectUndoRedo(before, after);
}

// Test names come from Name, so every name must be unique and a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Vertex, VertexOperationTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TVertexCase>& tested) { return tested.param.Name; });

}  // namespace
}  // namespace brixa::operations_test
