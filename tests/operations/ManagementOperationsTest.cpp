// The object-mode construction and management tools on small scenes whose
// answers are worked out by hand: merge, hollow, optimize and lathe (element
// counts, a sound mesh, undo and redo back to the identical scene), delete,
// group, hide and freeze, and the faults mended in them.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/Lights.h"
#include "geometry/Messages.h"
#include "geometry/MeshChecker.h"
#include "operations/ManagementFunctions.h"
#include "operations/OperationsFixture.h"

namespace brixa::operations_test {
namespace {

using TFill = std::function<void(TParamList&)>;

TFill None() {
  return [](TParamList&) {};
}
TFill Hollow(bool byUnits, int value) {
  return [=](TParamList& p) {
    p.AddBoolean(byUnits, "doHollowByUnits");
    p.AddInteger(value, "integerValue");
  };
}
TFill Lathe(int segments, int degrees) {
  return [=](TParamList& p) {
    p.AddInteger(segments, "numberOfSegments");
    p.AddInteger(degrees, "amountOfDegrees");
  };
}

// The scenes the construction tools start from; every object is selected.
enum class TStart {
  TwoTouchingCubes,  // 64-unit cubes at x = 0 and x = 64
  TwoApartCubes,     // at x = 0 and x = 200
  Box100,            // one cube of side 100
  Cube,              // one 64-unit cube
  Grid2x2,           // a flat 2 x 2 grid
  QuadWithMidpoint,  // one five-corner polygon, a corner in the middle of a side
  LHexagon,          // one concave L-shaped hexagon
  Triangle,          // a triangle whose last edge (the axis) lies on the y axis
  Square,            // a 32 x 64 square whose last edge lies on the y axis
};

struct TBuildCase {
  const char* Name;
  TStart Start;
  int Code;
  TFill Params;
  // Result: number of objects, then per object (all alike) its counts.
  int Objects, Vertices, Edges, Polygons;
  // Whether every result object must be closed and consistently wound.
  bool Closed;
};

void PrintTo(const TBuildCase& c, std::ostream* os) { *os << c.Name; }

const TBuildCase kBuildCases[] = {
    // Merge (41): coincident corners become one vertex, both touching faces stay.
    {"MergeTouchingCubes", TStart::TwoTouchingCubes, 41, None(), 1, 12, 20, 12, false},
    {"MergeApartCubes", TStart::TwoApartCubes, 41, None(), 1, 16, 24, 12, true},
    // Hollow (42): merged keeps an inner copy, segmented makes a slab per face.
    {"HollowMergedBox", TStart::Box100, 42, Hollow(false, 90), 1, 16, 24, 12, true},
    {"HollowSegmentedCube", TStart::Cube, 42, Hollow(true, 8), 6, 8, 12, 6, true},
    // Optimize (44).
    {"OptimizeGridToOneQuad", TStart::Grid2x2, 44, None(), 1, 4, 4, 1, false},
    {"OptimizeDropsCornerOnSide", TStart::QuadWithMidpoint, 44, None(), 1, 4, 4, 1, false},
    {"OptimizeLeavesCube", TStart::Cube, 44, None(), 1, 8, 12, 6, true},
    {"OptimizeSplitsConcave", TStart::LHexagon, 44, None(), 1, 6, 7, 2, false},
    // Lathe (46): the axis ends are shared by every segment.
    {"LatheTriangle360By4", TStart::Triangle, 46, Lathe(4, 360), 1, 6, 12, 8, true},
    {"LatheTriangle180By4", TStart::Triangle, 46, Lathe(4, 180), 1, 7, 14, 8, false},
    {"LatheTriangle90By2", TStart::Triangle, 46, Lathe(2, 90), 1, 5, 8, 4, false},
    {"LatheTriangle360By24", TStart::Triangle, 46, Lathe(24, 360), 1, 26, 72, 48, true},
    {"LatheTriangle360By7", TStart::Triangle, 46, Lathe(7, 360), 1, 9, 21, 14, true},
    {"LatheSquare360By4", TStart::Square, 46, Lathe(4, 360), 1, 10, 20, 12, true},
};

class ManagementBuildTest : public OperationsTest, public ::testing::WithParamInterface<TBuildCase> {
 protected:
  void Build(TStart start) {
    switch (start) {
      case TStart::TwoTouchingCubes:
        AddCube(0);
        AddCube(64);
        break;
      case TStart::TwoApartCubes:
        AddCube(0);
        AddCube(200);
        break;
      case TStart::Box100:
        AddBox(100);
        break;
      case TStart::Cube:
        AddCube();
        break;
      case TStart::Grid2x2:
        AddGrid(2, 2);
        break;
      case TStart::QuadWithMidpoint:
        AddMesh({{0, 0, 0}, {32, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{1, 0, 4, 3, 2}});
        break;
      case TStart::LHexagon:
        AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 32}, {32, 0, 32}, {32, 0, 64}, {0, 0, 64}}, {{0, 5, 4, 3, 2, 1}});
        break;
      case TStart::Triangle:
        AddMesh({{0, 64, 0}, {32, 0, 0}, {0, 0, 0}}, {{0, 1, 2}});
        break;
      case TStart::Square:
        AddMesh({{0, 64, 0}, {32, 64, 0}, {32, 0, 0}, {0, 0, 0}}, {{0, 1, 2, 3}});
        break;
    }
  }

 public:
  TBasePrimitive* AddBox(double size) {
    auto* box = new TCube(0, &M1, 1, 1, 1, TVertice(0, 0, 0), TVertice(size, size, size));
    Primitives.AddPrimitive(box, true, false);
    SelectedPrimitives.Add(box);
    return box;
  }
};

TEST_P(ManagementBuildTest, GivesTheCountsASoundMeshAndUndoesExactly) {
  const TBuildCase& c = GetParam();
  Build(c.Start);
  const std::string before = Scene();
  TParamList params;
  c.Params(params);
  ASSERT_TRUE(Run(c.Code, params));
  ASSERT_EQ(Primitives.Count(), c.Objects);
  EXPECT_EQ(SelectedPrimitives.Count(), c.Objects) << "the results end selected";
  for (const TBasePrimitive* object : Primitives) {
    EXPECT_TRUE(testing::SoundMesh(*object));
    const TMeshMeasures m = MeasureMesh(*object);
    EXPECT_EQ(m.Vertices, c.Vertices);
    EXPECT_EQ(m.Edges, c.Edges);
    EXPECT_EQ(m.Polygons, c.Polygons);
    if (c.Closed) {
      EXPECT_TRUE(m.Closed);
      EXPECT_TRUE(m.ConsistentlyWound);
    }
  }
  ExpectUndoRedo(before, Scene());
}

INSTANTIATE_TEST_SUITE_P(Cases, ManagementBuildTest, ::testing::ValuesIn(kBuildCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// --- Merge -------------------------------------------------------------------------------

TEST_F(OperationsTest, MergeJoinsTagsAndTouchingCornersIntoOneUserDefinedObject) {
  AddCube(0)->Tag = "a";
  AddCube(64)->Tag = "b";
  ASSERT_TRUE(Run(41, TParamList()));
  ASSERT_EQ(Primitives.Count(), 1);
  TBasePrimitive* merged = Primitives[0];
  EXPECT_EQ(merged->Tag, "|a|b");
  EXPECT_EQ(merged->PrimitiveType, TPrimitiveType::ptUserDefined);
  EXPECT_FALSE(merged->AutoUV);
  EXPECT_FALSE(merged->FreeForm);
  // A shared corner joins the edges of both cubes.
  TVertice* shared = VertexAt(*merged, 64, 0, 0);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->Edges.Count(), 4);
  EXPECT_EQ(MeasureMesh(*merged).Area, 12 * 64.0 * 64.0);
}

// Merge and hollow once took every selected object out of the scene, lights
// and paths included, though those take no part.
TEST_F(OperationsTest, MergeAndHollowKeepSelectedLights) {
  for (int code : {41, 42}) {
    SCOPED_TRACE(code);
    Primitives.Clear();
    SelectedPrimitives.Clear();
    AddCube(0);
    AddCube(200);
    auto* light = new TPointLight();
    Primitives.AddPrimitive(light, true, false);
    SelectedPrimitives.Add(light);
    const int lightID = light->ID;
    const std::string before = Scene();
    TParamList params;
    Hollow(false, 50)(params);
    ASSERT_TRUE(Run(code, params));
    ASSERT_NE(Primitives.FindByID(lightID), nullptr);
    EXPECT_TRUE(SelectedPrimitives.Contains(light));
    EXPECT_EQ(Primitives.Count(), code == 41 ? 2 : 3);
    ExpectUndoRedo(before, Scene());
    EXPECT_EQ(Primitives.FindByID(lightID), light) << "undo and redo leave the light alone";
  }
}

TEST(ManagementFunctions, MergeByListSkipsLightsAndDropsCollapsedPolygons) {
  TMaterial material("m");
  TUserDefined sliver;
  // A triangle whose two corners lie within 0.001 of each other collapses.
  std::vector<TVertice*> v;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {64.0, 0.0}, {64.0004, 0.0}, {0.0, 64.0}}) {
    v.push_back(new TVertice(x, y, 0));
    sliver.AddVertex(v.back());
  }
  for (std::vector<int> corners : {std::vector<int>{0, 1, 2}, {0, 1, 3}}) {
    auto* polygon = new TPolygon();
    polygon->Material = &material;
    for (int i : corners) sliver.AddPolygonVertex(polygon, v[static_cast<std::size_t>(i)]);
    sliver.AddPolygon(polygon);
  }
  TPointLight light;
  auto merged = TPrimitiveMergerByList::Execute(std::vector<TBasePrimitive*>{&light, &sliver});
  EXPECT_EQ(merged->Polygons.Count(), 1);
  EXPECT_EQ(merged->Vertices.Count(), 3);
  EXPECT_TRUE(testing::SoundMesh(*merged));
}

// --- Hollow ------------------------------------------------------------------------------

TEST_F(OperationsTest, HollowMergedAddsAnInnerBoxFacingInwards) {
  auto* box = new TCube(0, &M1, 1, 1, 1, TVertice(0, 0, 0), TVertice(100, 100, 100));
  Primitives.AddPrimitive(box, true, false);
  SelectedPrimitives.Add(box);
  TParamList params;
  Hollow(false, 90)(params);
  ASSERT_TRUE(Run(42, params));
  ASSERT_EQ(Primitives.Count(), 1);
  const TBasePrimitive& shell = *Primitives[0];
  EXPECT_NE(VertexAt(shell, 5, 5, 5), nullptr);
  EXPECT_NE(VertexAt(shell, 95, 95, 95), nullptr);
  // Outer volume minus the inner one: the inner box faces inwards.
  EXPECT_NEAR(MeasureMesh(shell).SignedVolume, 100.0 * 100 * 100 - 90.0 * 90 * 90, 1e-6);
}

TEST_F(OperationsTest, HollowSegmentedTurnsEveryFaceIntoAnOutwardSlab) {
  AddCube();
  TParamList params;
  Hollow(true, 8)(params);
  ASSERT_TRUE(Run(42, params));
  ASSERT_EQ(Primitives.Count(), 6);
  for (const TBasePrimitive* slab : Primitives) {
    EXPECT_TRUE(testing::SoundClosedSolid(*slab));
    EXPECT_NEAR(MeasureMesh(*slab).SignedVolume, 64.0 * 64 * 8, 1e-6);
  }
}

// --- Lathe -------------------------------------------------------------------------------

TEST_F(OperationsTest, LatheSharesTheAxisEndsAndRemovesTheProfile) {
  TBasePrimitive* object = AddMesh({{0, 64, 0}, {32, 0, 0}, {0, 0, 0}}, {{0, 1, 2}});
  TVertice* top = VertexAt(*object, 0, 64, 0);
  TParamList params;
  Lathe(4, 360)(params);
  ASSERT_TRUE(Run(46, params));
  EXPECT_EQ(top->Edges.Count(), 4) << "one spoke to every ring";
  for (const TPolygon* p : object->Polygons) EXPECT_EQ(p->VertexCount(), 3);
  // The ring at 90 degrees about the y axis.
  EXPECT_NE(VertexAt(*object, 0, 0, -32), nullptr);
}

TEST_F(OperationsTest, LatheUsesTheSelectedEdgeAsAxisAndClearsIt) {
  // The square turned about its right side (x = 32) instead of its last edge.
  TBasePrimitive* object = AddMesh({{0, 64, 0}, {32, 64, 0}, {32, 0, 0}, {0, 0, 0}}, {{0, 1, 2, 3}});
  SelectEdges(*object, {{1, 2}});
  TParamList params;
  Lathe(4, 180)(params);
  ASSERT_TRUE(Run(46, params));
  EXPECT_EQ(object->SelectedEdges.Count(), 0);
  EXPECT_NE(VertexAt(*object, 64, 64, 0), nullptr) << "the left side turned half way round x = 32";
  EXPECT_EQ(object->Vertices.Count(), 4 + 4 * 2);
}

// The ring once had the size of the object's vertex list: a loose vertex
// beside the profile read past the ring.
TEST_F(OperationsTest, LatheRingsHaveTheProfilesCornerCount) {
  TBasePrimitive* object = AddMesh({{0, 64, 0}, {32, 0, 0}, {0, 0, 0}, {500, 500, 500}}, {{0, 1, 2}});
  TParamList params;
  Lathe(4, 360)(params);
  ASSERT_TRUE(Run(46, params));
  EXPECT_EQ(object->Polygons.Count(), 8);
  EXPECT_EQ(object->Vertices.Count(), 7) << "six of the solid and the loose one";
  for (const TPolygon* p : object->Polygons) EXPECT_EQ(p->VertexCount(), 3);
}

// A whole turn in steps that do not add up to exactly 360 in floating point
// (7 x 51.43) once ended in a ring of new vertices on top of the profile.
TEST_F(OperationsTest, LatheOfAWholeTurnClosesWhateverTheStep) {
  for (int segments : {3, 7, 9, 11, 13}) {
    SCOPED_TRACE(segments);
    Primitives.Clear();
    SelectedPrimitives.Clear();
    TBasePrimitive* object = AddMesh({{0, 64, 0}, {32, 0, 0}, {0, 0, 0}}, {{0, 1, 2}});
    TParamList params;
    Lathe(segments, 360)(params);
    ASSERT_TRUE(Run(46, params));
    const TMeshMeasures m = MeasureMesh(*object);
    EXPECT_EQ(m.Vertices, 2 + segments);
    EXPECT_TRUE(m.Closed);
  }
}

TEST_F(OperationsTest, LatheRefusesObjectsWithOtherThanOnePolygon) {
  AddCube();
  const std::string before = Scene();
  ClearLastMessage();
  TParamList params;
  Lathe(4, 360)(params);
  Run(46, params);
  EXPECT_EQ(LastMessage(), "Use Lathe on objects that have only one polygon.");
  EXPECT_EQ(Scene(), before);
}

// --- Optimize ----------------------------------------------------------------------------

TEST(ManagementFunctions, OnEdgeRemovalKeepsCornersOfThreeEdges) {
  // Two quads side by side: the shared corners on the outline have three edges.
  TUserDefined object;
  TMaterial material("m");
  std::vector<TVertice*> v;
  for (auto [x, z] : {std::pair{0.0, 0.0}, {32.0, 0.0}, {64.0, 0.0}, {64.0, 64.0}, {32.0, 64.0}, {0.0, 64.0}}) {
    v.push_back(new TVertice(x, 0, z));
    object.AddVertex(v.back());
  }
  for (std::vector<int> corners : {std::vector<int>{0, 5, 4, 1}, {1, 4, 3, 2}}) {
    auto* polygon = new TPolygon();
    polygon->Material = &material;
    for (int i : corners) object.AddPolygonVertex(polygon, v[static_cast<std::size_t>(i)]);
    object.AddPolygon(polygon);
  }
  TVertexOnEdgeRemoveFunction::Execute(object);
  EXPECT_EQ(object.Vertices.Count(), 6);
  EXPECT_EQ(object.Polygons.Count(), 2);
  EXPECT_TRUE(testing::SoundMesh(object));
}

// --- Delete ------------------------------------------------------------------------------

TEST_F(OperationsTest, DeleteRemovesTheSelectionAndUndoRestoresIdentifiers) {
  AddCube(0);
  TBasePrimitive* kept = AddCube(100);
  AddCube(200);
  SelectedPrimitives.Extract(kept);
  const std::string before = Scene();
  TParamList params;
  params.AddBoolean(true, "doSelection");
  ASSERT_TRUE(Run(40, params));
  ASSERT_EQ(Primitives.Count(), 1);
  EXPECT_EQ(Primitives[0], kept);
  EXPECT_EQ(SelectedPrimitives.Count(), 0);
  ExpectUndoRedo(before, Scene());
}

TEST_F(OperationsTest, DeleteNonSelectedWithoutSnapshotUndoesWithIdentifiers) {
  TBasePrimitive* first = AddCube(0);
  AddCube(100);
  AddCube(200);
  auto* light = new TPointLight();
  Primitives.AddPrimitive(light, true, false);
  SelectedPrimitives.Clear();
  SelectedPrimitives.Add(first);
  const std::string before = Scene();
  TParamList params;
  params.AddBoolean(false, "doSelection");
  ASSERT_TRUE(Executer.ExecuteByCode(40, umNoSnapshot, params));
  ASSERT_EQ(Primitives.Count(), 1);
  EXPECT_EQ(Primitives[0], first);
  EXPECT_EQ(SelectedPrimitives.Count(), 1);
  ExpectUndoRedo(before, Scene());
}

TEST(ManagementFunctions, SelectedPrimitivesRemoverEmptiesTheGivenList) {
  TPrimitiveList scene(true, true), given(false, true);
  for (int i = 0; i < 3; ++i) scene.AddPrimitive(new TCube(), true, false);
  given.Add(scene[0]);
  given.Add(scene[2]);
  TBasePrimitive* kept = scene[1];
  TSelectedPrimitivesRemoverFunction::Execute(scene, given);
  EXPECT_EQ(given.Count(), 0);
  ASSERT_EQ(scene.Count(), 1);
  EXPECT_EQ(scene[0], kept);
}

// --- Group, hide, freeze -----------------------------------------------------------------

TEST_F(OperationsTest, GroupNumbersNewGroupsUpwardsAndUngroupClears) {
  TBasePrimitive* a = AddCube(0);
  TBasePrimitive* b = AddCube(100);
  TBasePrimitive* c = AddCube(200);
  auto group = [&](std::vector<TBasePrimitive*> objects, bool doGroup) {
    SelectedPrimitives.Clear();
    for (TBasePrimitive* p : objects) SelectedPrimitives.Add(p);
    TParamList params;
    params.AddBoolean(doGroup, "doGroup");
    Run(39, params);
  };
  group({a, b}, true);
  EXPECT_EQ(a->GroupID, 1);
  EXPECT_EQ(b->GroupID, 1);
  EXPECT_EQ(c->GroupID, -1);
  group({c}, true);
  EXPECT_EQ(c->GroupID, 2);
  group({a}, false);
  EXPECT_EQ(a->GroupID, -1);
  EXPECT_EQ(b->GroupID, 1);
  EXPECT_EQ(History.UndoCount(), 0) << "grouping is not recorded";
}

struct TStateCase {
  const char* Name;
  int Code;          // 48 hide, 49 freeze
  int Method;        // -1: by kind
  int Kind;          // by kind: the kind code
  bool Value;        // by kind: visible / frozen
  const char* Changed;  // per object (cube 0, cube 1, grid 2): '1' when hidden / frozen
  int SelectedAfter;
};

void PrintTo(const TStateCase& c, std::ostream* os) { *os << c.Name; }

// Objects: cube 0 (selected), cube 1, grid 2 (selected); before each case
// every object is visible and unfrozen, except in the "show" cases, where
// every object starts hidden (frozen).
const TStateCase kStateCases[] = {
    {"HideNothingShowsAll", 48, 0, 0, false, "000", 2},
    {"HideSelection", 48, 1, 0, false, "101", 0},
    {"HideUnselected", 48, 2, 0, false, "010", 2},
    {"HideAll", 48, 3, 0, false, "111", 0},
    {"HideCubes", 48, -1, 1, false, "110", 1},
    {"ShowCubes", 48, -1, 1, true, "001", 1},
    {"FreezeNothingThawsAll", 49, 0, 0, false, "000", 2},
    {"FreezeSelection", 49, 1, 0, false, "101", 0},
    {"FreezeUnselected", 49, 2, 0, false, "010", 2},
    {"FreezeAll", 49, 3, 0, false, "111", 0},
    {"FreezeGrids", 49, -1, 12, true, "001", 1},
    {"ThawGrids", 49, -1, 12, false, "110", 1},
};

class VisibilityTest : public OperationsTest, public ::testing::WithParamInterface<TStateCase> {};

TEST_P(VisibilityTest, ChangesTheRightObjectsAndTheSelection) {
  const TStateCase& c = GetParam();
  const bool hide = c.Code == 48;
  std::vector<TBasePrimitive*> objects = {AddCube(0), AddCube(100), AddGrid(2, 2)};
  SelectedPrimitives.Extract(objects[1]);
  // The "show" forms start from hidden (frozen) objects.
  const bool startChanged = c.Method == 0 || (c.Method < 0 && (hide ? c.Value : !c.Value));
  for (TBasePrimitive* p : objects) {
    if (hide) p->Visible = !startChanged;
    else p->Frozen = startChanged;
  }
  objects[0]->SelectedPolygons.Add(objects[0]->Polygons[0]);
  TParamList params;
  if (c.Method >= 0) {
    params.AddInteger(c.Method, hide ? "hideMethod" : "freezeMethod");
  } else {
    params.AddInteger(c.Kind, "objectType");
    params.AddBoolean(c.Value, hide ? "isVisible" : "isFrozen");
  }
  ASSERT_TRUE(Run(c.Code, params));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const bool changed = hide ? !objects[i]->Visible : objects[i]->Frozen;
    EXPECT_EQ(changed, c.Changed[i] == '1') << "object " << i;
  }
  EXPECT_EQ(SelectedPrimitives.Count(), c.SelectedAfter);
  if (c.Changed[0] == '1' && !startChanged) {
    EXPECT_EQ(objects[0]->SelectedPolygons.Count(), 0) << "elements deselected";
  }
  EXPECT_EQ(History.UndoCount(), 0) << "not recorded";
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibilityTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace brixa::operations_test
