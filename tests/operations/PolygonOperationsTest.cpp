// Every polygon operation on small meshes with answers worked out by hand:
// element counts and selection afterwards, a sound mesh, and undo and redo
// back to the identical scenes.

#include <functional>
#include <string>
#include <vector>

#include "operations/PolygonTestMeshes.h"

namespace brixa::operations_test {
namespace {

using TSelect = std::function<std::vector<int>(const TBasePrimitive&)>;
using TFill = std::function<void(TParamList&)>;

// Lists every polygon index of the object as it is when the case runs.
std::vector<int> All(const TBasePrimitive& object) {
  std::vector<int> all;
  for (int i = 0; i < object.Polygons.Count(); ++i) all.push_back(i);
  return all;
}
// Selects polygons 0 to n - 1, whatever the mesh.
TSelect First(int n) {
  return [n](const TBasePrimitive&) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(i);
    return out;
  };
}
// Cube faces by their outward normals.
TSelect Faces(std::vector<std::array<double, 3>> normals) {
  // Looks each normal up with Facing when the case runs, so the order of the cube's faces does not
  // matter.
  return [normals](const TBasePrimitive& object) {
    std::vector<int> out;
    for (const auto& n : normals) out.push_back(PolygonTest::Facing(object, n[0], n[1], n[2]));
    return out;
  };
}

// One row of the table. Vertices, Edges, Polygons and Selected are the counts expected after the
// run.
struct TPolygonCase {
  const char* Name;
  TMesh Mesh;
  TSelect Selection;
  int Code;
  TFill Params;
  int DragSteps;  // 0: one command run
  int Vertices, Edges, Polygons, Selected;
};

// Lets gtest print a failing case by its name.
void PrintTo(const TPolygonCase& c, std::ostream* os) { *os << c.Name; }

TFill None() {
  return [](TParamList&) {};
}
// Besides the two parameters, the lambda also sets extrudeNumberOfUnits to 0, a new polygon
// selection and move by normal. In the table, -8 units per drag step moves outwards.
TFill Extrude(bool byRegion, bool keep, bool flip, int units) {
  return [=](TParamList& p) {
    p.AddInteger(0, "extrudeNumberOfUnits");
    p.AddBoolean(byRegion, "extrudeByRegion");
    p.AddBoolean(true, "createNewPolygonSelection");
    p.AddBoolean(keep, "keepOriginal");
    p.AddBoolean(flip, "flipOriginal");
    p.AddBoolean(true, "moveByNormal");
    p.AddInteger(units, "numberOfUnits");
  };
}
// The delta vector is always (1, 1, 1); only the levels and the percentage vary.
TFill Inset(int recursion, int percentage) {
  return [=](TParamList& p) {
    p.AddInteger(recursion, "recursiveCalls");
    p.AddInteger(percentage, "scalePercentage");
    p.AddObject(std::make_unique<TVertice>(1, 1, 1), "deltaVector");
  };
}
// Adds the named vector and, when a flag name is given, that flag with its value.
TFill Vector(const char* name, double x, double y, double z, const char* flag = nullptr, bool value = false) {
  return [=](TParamList& p) {
    p.AddObject(std::make_unique<TVertice>(x, y, z), name);
    if (flag) p.AddBoolean(value, flag);
  };
}
TFill Flag(const char* name, bool value) {
  return [=](TParamList& p) { p.AddBoolean(value, name); };
}
TFill Method(int method) {
  return [=](TParamList& p) { p.AddInteger(method, "polygonRemoveMethod"); };
}

// Meshes: quad 4v 4e 1p; tris 4v 5e 2p; L 6v 7e 2p; cube 8v 12e 6p; grid 9v 12e 4p.
const TPolygonCase kCases[] = {
    // Merge (21).
    {"MergeTrianglesToQuad", TMesh::Tris, All, 21, None(), 0, 4, 4, 1, 1},
    {"MergeLToHexagon", TMesh::L, All, 21, None(), 0, 6, 6, 1, 1},
    {"MergeWholeGridDropsMidpoints", TMesh::Grid, All, 21, None(), 0, 4, 4, 1, 1},
    {"MergeThreeGridCellsToHexagon", TMesh::Grid, First(3), 21, None(), 0, 7, 8, 2, 1},
    {"MergeCubeFacesAtAnAngleKeepsThem", TMesh::Cube, Faces({{0, 1, 0}, {1, 0, 0}}), 21, None(), 0, 8, 12, 6, 1},
    // Flatten (19).
    {"FlattenTwoCubeFaces", TMesh::Cube, Faces({{0, 1, 0}, {1, 0, 0}}), 19, None(), 0, 8, 12, 6, 2},
    {"FlattenFlatGrid", TMesh::Grid, First(2), 19, None(), 0, 9, 12, 4, 2},
    // Connect (20).
    {"ConnectOppositeCubeFaces", TMesh::Cube, Faces({{0, 1, 0}, {0, -1, 0}}), 20, None(), 0, 8, 12, 8, 0},
    // Extrude (22), dragged three steps of 8 units outwards.
    {"ExtrudeQuad", TMesh::Quad, All, 22, Extrude(false, false, false, -8), 3, 8, 12, 5, 1},
    {"ExtrudeQuadKeepingFlippedOriginal", TMesh::Quad, All, 22, Extrude(false, true, true, -8), 3, 8, 12, 6, 1},
    {"ExtrudeTwoCellsByRegion", TMesh::Grid, First(2), 22, Extrude(true, false, false, -8), 3, 15, 24, 10, 2},
    {"ExtrudeTwoCellsSeparately", TMesh::Grid, First(2), 22, Extrude(false, false, false, -8), 3, 17, 28, 12, 2},
    {"ExtrudeCubeTop", TMesh::Cube, Faces({{0, 1, 0}}), 22, Extrude(true, false, false, -8), 3, 12, 20, 10, 1},
    {"ExtrudeWholeCubeByRegion", TMesh::Cube, All, 22, Extrude(true, false, false, -8), 3, 8, 12, 6, 6},
    // Inset (27).
    {"InsetQuad", TMesh::Quad, All, 27, Inset(1, 50), 2, 8, 12, 5, 1},
    {"InsetQuadTwice", TMesh::Quad, All, 27, Inset(2, 50), 2, 12, 20, 9, 1},
    {"InsetWholeGrid", TMesh::Grid, All, 27, Inset(1, 80), 2, 25, 44, 20, 4},
    // Move (23).
    {"MoveCubeTop", TMesh::Cube, Faces({{0, 1, 0}}), 23, Vector("deltaVector", 0, -10, 0), 0, 8, 12, 6, 1},
    {"MoveGridByNormal", TMesh::Grid, All, 23, Vector("deltaVector", 5, 0, 0, "moveByNormal", true), 0, 9, 12, 4, 4},
    {"MoveCubeFacesByNormal", TMesh::Cube, Faces({{0, 1, 0}, {1, 0, 0}}), 23,
     Vector("deltaVector", -4, 0, 0, "moveByNormal", true), 0, 8, 12, 6, 2},
    // Flip (25).
    {"FlipSelectedTriangle", TMesh::Tris, First(1), 25, Flag("doSelectionOnly", true), 0, 4, 5, 2, 1},
    {"FlipEveryCubeFace", TMesh::Cube, First(1), 25, Flag("doSelectionOnly", false), 0, 8, 12, 6, 1},
    // Scale (28).
    {"ScaleGridCellsTogether", TMesh::Grid, First(2), 28, Vector("deltaVector", 0.5, 1, 0.5), 0, 9, 12, 4, 2},
    {"ScaleGridCellsEachAboutItsCentre", TMesh::Grid, First(2), 28,
     Vector("deltaVector", 0.5, 1, 0.5, "doIndividualScale", true), 0, 9, 12, 4, 2},
    // Delete (30).
    {"DeleteOneGridCell", TMesh::Grid, First(1), 30, Method(0), 0, 8, 10, 3, 0},
    {"DeleteCubeTop", TMesh::Cube, Faces({{0, 1, 0}}), 30, Method(0), 0, 8, 12, 5, 0},
};

// Joins the polygon fixture with a table row as the test parameter.
class PolygonOperationTable : public PolygonTest, public ::testing::WithParamInterface<TPolygonCase> {};

TEST_P(PolygonOperationTable, CountsSoundMeshAndUndoRedo) {
  const TPolygonCase& c = GetParam();
  TBasePrimitive* object = Build(c.Mesh);
  // The selection is computed from the built object, so Faces finds the right cube indices.
  Select(*object, c.Selection(*object));
  const std::string before = Scene();
  TParamList params(true);
  c.Params(params);
  // Rows with DragSteps above 0 go through a drag of that many steps; the rest run once as a
  // command.
  const bool ran = c.DragSteps > 0 ? Drag(c.Code, params, c.DragSteps) : Run(c.Code, params);
  ASSERT_TRUE(ran) << LastMessage();
  ASSERT_EQ(Primitives.Count(), 1);
  // Reads the scene's only object again, so the counts come from whatever object the run left in
  // place.
  object = Primitives[0];
  EXPECT_EQ(object->Vertices.Count(), c.Vertices);
  EXPECT_EQ(object->Edges.Count(), c.Edges);
  EXPECT_EQ(object->Polygons.Count(), c.Polygons);
  EXPECT_EQ(object->SelectedPolygons.Count(), c.Selected);
  EXPECT_TRUE(testing::SoundMesh(*object));
  const std::string after = Scene();
  // Each operation, a multi-step drag included, must leave exactly one undo step.
  EXPECT_EQ(History.UndoCount(), 1);
  ExpectUndoRedo(before, after);
}

TEST_F(PolygonTest, FactoryMakesEveryPolygonToolWithItsTexts) {
  const struct {
    int Code;
    const char* Hint;
    const char* Description;
  } tools[] = {
      {19, "Flatten polygons", "Flattens polygons by their shared normal"},
      {20, "Polygon connect", "Connects two selected polygons if they have an equal number of vertices"},
      {21, "Merge polygon", "Merges polygons"},
      {22, "Extrude polygons", "Extrudes polygons"},
      {23, "Move polygons", "Moves polygons"},
      {25, "Flip polygons", "Flips polygons"},
      {27, "Inset polygons", "Insets polygons"},
      {28, "Scale polygons", "Scales polygons"},
      {29, "Polygon extract", "Extracts selected polygons into new primitives"},
      {30, "Remove polygons", "Removes polygons from primitives"},
  };
  for (const auto& t : tools) {
    // Each code must give a tool whose hint and description match the text in its row.
    std::unique_ptr<TBaseTool> tool = Factory.CreatePrimitiveTool(t.Code, 0);
    ASSERT_NE(tool, nullptr) << t.Code;
    EXPECT_EQ(tool->Hint, t.Hint);
    EXPECT_EQ(tool->Description, t.Description);
  }
}

// Names each instance after its row, so a failure shows which operation broke.
INSTANTIATE_TEST_SUITE_P(Polygons, PolygonOperationTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TPolygonCase>& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace brixa::operations_test
