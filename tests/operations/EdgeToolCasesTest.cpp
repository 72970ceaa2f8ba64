// Edge tools: the cases that matter beyond the table (split order and checks,
// turn refusals, connect shapes, extrude sides, bevel shapes, refusals, drag
// amounts and selection hygiene) and the faults mended in them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OperationsFixture.h"
#include "editing/PrimitiveTool.h"
#include "formats/Materials.h"
#include "geometry/Messages.h"
#include "operations/EdgeBeveller.h"
#include "operations/EdgeFunctions.h"
#include "support/ErrorText.h"
#include "support/MeshAssertions.h"

namespace brixa::operations_test {

namespace {

using testing::ErrorOf;

// Fixture helpers that find edges by the coordinates of their ends, select them, count materials,
// and run tools either in one pass or as a series of drag steps.
class EdgeToolCases : public OperationsTest {
 protected:
  // Looks up both end vertices by position, then the edge that joins them. The tests treat a null
  // result as "no such edge".
  TEdge* EdgeAt(const TBasePrimitive& object, std::array<double, 3> p, std::array<double, 3> q) {
    return object.FindEdge(VertexAt(object, p[0], p[1], p[2]), VertexAt(object, q[0], q[1], q[2]));
  }
  // Replaces the object's edge selection with the edges between the listed end pairs, in list
  // order. Tools such as split return their pieces in that order.
  void Select(TBasePrimitive& object, std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>> ends) {
    object.SelectedEdges.Clear();
    for (auto [p, q] : ends) {
      TEdge* e = EdgeAt(object, p, q);
      ASSERT_NE(e, nullptr);
      object.SelectedEdges.Add(e);
    }
  }
  // Accepts either direction, because which end is V1 depends on how the polygons were built.
  static bool Joins(const TEdge* e, const TVertice* a, const TVertice* b) {
    return (e->V1 == a && e->V2 == b) || (e->V1 == b && e->V2 == a);
  }
  // Counts polygons whose material is exactly m, compared by pointer.
  static int CountMaterial(const TBasePrimitive& object, const TMaterial* m) {
    int n = 0;
    for (const TPolygon* p : object.Polygons) n += p->Material == m ? 1 : 0;
    return n;
  }
  // Bevel parameters: epsilon 0.001, M2 for the polygons the bevel makes or rebuilds, and the unit
  // step for this drag step.
  void BevelParams(TParamList& params, int units) {
    params.AddDouble(0.001, "epsilon");
    params.AddObject(&M2, "selectedMaterial", false);
    params.AddInteger(units, "numberOfUnits");
  }
  // Runs a drag of the tool with one parameter list per step; false when a step is refused.
  bool Drag(int code, const std::vector<std::function<void(TParamList&)>>& steps) {
    // Each step's list is built fresh by its filler.
    std::unique_ptr<TBaseTool> tool = Factory.CreatePrimitiveTool(code, 0);
    bool ran = true;
    for (const auto& step : steps) {
      TParamList params;
      step(params);
      // The step is called before the &&, so every step runs even after an earlier one is refused;
      // the result is false if any step was refused.
      ran = Executer.RunDragStep(tool, params) && ran;
    }
    // The tool is handed over for finishing whatever the steps returned, so refused drags are
    // finished too.
    Executer.FinishDrag(std::move(tool));
    return ran;
  }
};

// --- Split ---------------------------------------------------------------------------------

TEST_F(EdgeToolCases, SplitIntoThreeMakesEqualPiecesSelectedInOrder) {
  // Built in this corner order, the side (0,0,0)-(30,0,0) runs from (0,0,0)
  // and the closing side from (0,0,30) to (0,0,0).
  TBasePrimitive* quad = AddMesh({{0, 0, 0}, {30, 0, 0}, {30, 0, 30}, {0, 0, 30}}, {{0, 1, 2, 3}});
  // Both edges are given from the end where the polygon's walk reaches them first.
  Select(*quad, {{{0, 0, 0}, {30, 0, 0}}, {{0, 0, 30}, {0, 0, 0}}});
  TParamList params;
  params.AddInteger(3, "splitEdge");
  ASSERT_TRUE(Run(14, params));  // one pass: the loop over the selection ends

  ASSERT_TRUE(testing::SoundMesh(*quad));
  const double xs[] = {0, 10, 20, 30};
  // Two edges split in three give six pieces: 0..2 along the first edge from x 0 to 30, and 3..5
  // along the second from z 30 down to 0.
  ASSERT_EQ(quad->SelectedEdges.Count(), 6);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(Joins(quad->SelectedEdges[k], VertexAt(*quad, xs[k], 0, 0), VertexAt(*quad, xs[k + 1], 0, 0)))
        << "piece " << k;
    // The second edge runs from (0,0,30) to (0,0,0).
    EXPECT_TRUE(Joins(quad->SelectedEdges[3 + k], VertexAt(*quad, 0, 0, 30 - xs[k]), VertexAt(*quad, 0, 0, 30 - xs[k + 1])))
        << "piece " << 3 + k;
  }
  // The quad gains two inner vertices on each of the two split sides: 4 + 4 = 8.
  EXPECT_EQ(quad->Polygons[0]->VertexCount(), 8);
}

TEST_F(EdgeToolCases, SplitParameterChecksRaiseTheirTexts) {
  // Only the edge matters here, so nothing is selected.
  TBasePrimitive* quad = AddMesh({{0, 0, 0}, {30, 0, 0}, {30, 0, 30}, {0, 0, 30}}, {{0, 3, 2, 1}});
  TEdge* edge = EdgeAt(*quad, {0, 0, 0}, {30, 0, 0});
  // Receives the pieces in the internal form; every check shares it.
  TEdgeList out(false, true);
  struct TCheck {
    const char* Name;
    std::function<void(TParamList&)> Fill;
    std::string Error;
  };
  const std::vector<TCheck> checks = {
      {"count 1", [](TParamList& p) { p.AddInteger(1, "splitEdge"); }, "Must split into at least 2 parts."},
      {"count 0", [](TParamList& p) { p.AddInteger(0, "splitEdge"); }, "Must split into at least 2 parts."},
      {"not an integer", [](TParamList& p) { p.AddDouble(2, "splitEdge"); },
       "Invalid parameter type provided for edge splitter tool."},
      {"two entries", [](TParamList& p) {
         p.AddInteger(2, "a");
         p.AddInteger(2, "b");
       },
       "Invalid parameter types provided for edge splitter tool."},
      {"internal form, count 1",
       [&](TParamList& p) {
         p.AddObject<TBasePrimitive>(quad, "primitive", false);
         p.AddObject<TEdge>(edge, "edge", false);
         p.AddInteger(1, "count");
         p.AddObject<TEdgeList>(&out, "newEdges", false);
       },
       "Must split into at least 2 parts."},
      {"internal form, wrong kinds",
       [&](TParamList& p) {
         p.AddObject<TEdge>(edge, "edge", false);
         p.AddObject<TBasePrimitive>(quad, "primitive", false);
         p.AddInteger(2, "count");
         p.AddObject<TEdgeList>(&out, "newEdges", false);
       },
       "Invalid parameter types provided for edge splitter tool."},
  };
  const std::string before = Scene();
  // Every check must raise its own text and leave the scene exactly as it was.
  for (const TCheck& check : checks) {
    TParamList params(false);
    check.Fill(params);
    EXPECT_EQ(ErrorOf([&] { Run(14, params); }), check.Error) << check.Name;
    EXPECT_EQ(Scene(), before) << check.Name;
    params.Clear();
  }
  // With no parameters at all, the tool refuses without raising, and Run returns false.
  TParamList empty;
  EXPECT_FALSE(Run(14, empty));
}

TEST_F(EdgeToolCases, SplitInternalFormFillsTheGivenList) {
  TBasePrimitive* quad = AddMesh({{0, 0, 0}, {30, 0, 0}, {30, 0, 30}, {0, 0, 30}}, {{0, 1, 2, 3}});
  // A different edge is selected, to show that the internal form neither uses nor changes the
  // selection.
  Select(*quad, {{{0, 0, 30}, {30, 0, 30}}});
  TEdgeList pieces(false, true);
  // Internal form: primitive, edge, count and output list, in this order. Swapping the first two
  // is refused by the checks above.
  TParamList params(false);
  params.AddObject<TBasePrimitive>(quad, "primitive", false);
  params.AddObject<TEdge>(EdgeAt(*quad, {0, 0, 0}, {30, 0, 0}), "edge", false);
  params.AddInteger(2, "count");
  params.AddObject<TEdgeList>(&pieces, "newEdges", false);
  ASSERT_TRUE(Run(14, params));
  params.Clear();

  ASSERT_TRUE(testing::SoundMesh(*quad));
  ASSERT_EQ(pieces.Count(), 2);
  // Two parts put one new vertex at the midpoint, x 15.
  TVertice* mid = VertexAt(*quad, 15, 0, 0);
  ASSERT_NE(mid, nullptr);
  // Pieces are listed starting from the edge's end at x 0.
  EXPECT_TRUE(Joins(pieces[0], VertexAt(*quad, 0, 0, 0), mid));
  EXPECT_TRUE(Joins(pieces[1], mid, VertexAt(*quad, 30, 0, 0)));
  // The object's own selection is not touched.
  ASSERT_EQ(quad->SelectedEdges.Count(), 1);
  EXPECT_EQ(quad->SelectedEdges[0], EdgeAt(*quad, {0, 0, 30}, {30, 0, 30}));
}

// --- Turn ----------------------------------------------------------------------------------

TEST_F(EdgeToolCases, TurnMovesTheDiagonalOfTwoTriangles) {
  // (a, b, c) and (a, c, d) share a-c.
  TBasePrimitive* mesh = AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 2, 1}, {0, 3, 2}});
  // The diagonal shared by both triangles.
  Select(*mesh, {{{0, 0, 0}, {64, 0, 64}}});
  // The y sign of the first triangle's normal, compared after the turn.
  const double facing = mesh->Polygons[0]->Normal()->Y;
  const std::string before = Scene();
  TParamList params;
  ASSERT_TRUE(Run(12, params));

  ASSERT_TRUE(testing::SoundMesh(*mesh));
  EXPECT_EQ(EdgeAt(*mesh, {0, 0, 0}, {64, 0, 64}), nullptr);
  // The other diagonal, from (64,0,0) to (0,0,64), replaces the old one and becomes the selection.
  TEdge* turned = EdgeAt(*mesh, {64, 0, 0}, {0, 0, 64});
  ASSERT_NE(turned, nullptr);
  ASSERT_EQ(mesh->SelectedEdges.Count(), 1);
  EXPECT_EQ(mesh->SelectedEdges[0], turned);
  ASSERT_EQ(mesh->Polygons.Count(), 2);
  for (TPolygon* p : mesh->Polygons) {
    EXPECT_EQ(p->VertexCount(), 3);
    EXPECT_GT(p->Normal()->Y * facing, 0.99);  // still facing as before
  }
  ExpectUndoRedo(before, Scene());
}

TEST_F(EdgeToolCases, TurnLeavesTrianglesOfDifferentMaterialsAsTheyAre) {
  TBasePrimitive* mesh = AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 2, 1}, {0, 3, 2}});
  // The two triangles now differ in material, so the run succeeds but changes nothing.
  mesh->Polygons[1]->Material = &M2;
  Select(*mesh, {{{0, 0, 0}, {64, 0, 64}}});
  const std::string before = Scene();
  TParamList params;
  ASSERT_TRUE(Run(12, params));
  EXPECT_EQ(Scene(), before);  // geometry and selection alike
}

TEST_F(EdgeToolCases, TurnRefusesWhatItCannotTurn) {
  const std::string oneEdge = "Can't perform Edge Turn. Please select 1 edge per object.";
  const std::string twoPolygons = "Can't perform Edge Turn. Edge should have exactly two adjacent polygons.";
  // The ID is kept so each check can find the object again.
  const int id = AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 2, 1}, {0, 3, 2}})->ID;
  struct TCheck {
    std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>> Edges;
    std::string Error;
  };
  // Three refusals: no edge selected, two edges in one object, and a border edge with one polygon.
  const std::vector<TCheck> checks = {
      {{}, oneEdge},
      {{{{0, 0, 0}, {64, 0, 64}}, {{0, 0, 0}, {64, 0, 0}}}, oneEdge},
      {{{{0, 0, 0}, {64, 0, 0}}}, twoPolygons},
  };
  for (const TCheck& check : checks) {
    // A failed run puts a fresh copy of the object back.
    TBasePrimitive* mesh = Primitives.FindByID(id);
    Select(*mesh, check.Edges);
    const std::string before = Scene();
    TParamList params;
    EXPECT_EQ(ErrorOf([&] { Run(12, params); }), check.Error);
    EXPECT_EQ(Scene(), before);
  }
}

// --- Connect -------------------------------------------------------------------------------

TEST_F(EdgeToolCases, ConnectAroundCubeTopJoinsTheMidpointsInALoop) {
  // The cube's corners lie at 0 and 64 on each axis, so its top face is at y 64.
  TBasePrimitive* cube = AddCube();
  // All four sides of the top face are selected.
  Select(*cube, {{{0, 64, 0}, {64, 64, 0}}, {{64, 64, 0}, {64, 64, 64}}, {{64, 64, 64}, {0, 64, 64}},
                 {{0, 64, 64}, {0, 64, 0}}});
  TParamList params;
  ASSERT_TRUE(Run(13, params));

  ASSERT_TRUE(testing::SoundClosedSolid(*cube));
  // The midpoints of the four top edges, each 32 from its corners.
  TVertice* mids[4] = {VertexAt(*cube, 32, 64, 0), VertexAt(*cube, 64, 64, 32), VertexAt(*cube, 32, 64, 64),
                       VertexAt(*cube, 0, 64, 32)};
  for (int k = 0; k < 4; ++k) EXPECT_NE(cube->FindEdge(mids[k], mids[(k + 1) % 4]), nullptr) << k;
  // Each side face only gained the midpoint of its top edge.
  int pentagons = 0, triangles = 0;
  for (TPolygon* p : cube->Polygons) {
    pentagons += p->VertexCount() == 5 ? 1 : 0;
    triangles += p->VertexCount() == 3 ? 1 : 0;
  }
  // The loop through the midpoints cuts four corner triangles off the top face, and each side face
  // becomes a pentagon.
  EXPECT_EQ(pentagons, 4);
  EXPECT_EQ(triangles, 4);
  // The halves are the selection.
  for (TEdge* e : cube->SelectedEdges) EXPECT_DOUBLE_EQ(e->Length(), 32);
}

TEST_F(EdgeToolCases, ConnectLeavesAStraightRunAlone) {
  // A pentagon whose bottom side is two collinear edges.
  TBasePrimitive* mesh =
      AddMesh({{0, 0, 0}, {32, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 4, 3, 2, 1}});
  // Joining the midpoints of two collinear pieces would run along the side itself, so the tool
  // leaves the mesh as it was.
  Select(*mesh, {{{0, 0, 0}, {32, 0, 0}}, {{32, 0, 0}, {64, 0, 0}}});
  const std::string before = Scene();
  TParamList params;
  ASSERT_TRUE(Run(13, params));
  EXPECT_EQ(Scene(), before);

  // With the side that turns the corner, the run connects to it.
  Select(*mesh, {{{0, 0, 0}, {32, 0, 0}}, {{32, 0, 0}, {64, 0, 0}}, {{64, 0, 0}, {64, 0, 64}}});
  ASSERT_TRUE(Run(13, params));
  ASSERT_TRUE(testing::SoundMesh(*mesh));
  // The midpoint (48,0,0) of the second piece is joined to the midpoint (64,0,32) of the side that
  // turns the corner.
  EXPECT_NE(EdgeAt(*mesh, {48, 0, 0}, {64, 0, 32}), nullptr);
}

// --- Extrude -------------------------------------------------------------------------------

TEST_F(EdgeToolCases, ExtrudeDoubleSidedBuildsTwoOppositeQuadsOverTheSameCorners) {
  // A single quad, so the edge has a polygon on one side only.
  TBasePrimitive* quad = AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 3, 2, 1}});
  Select(*quad, {{{0, 0, 0}, {64, 0, 0}}});
  ASSERT_TRUE(Drag(15, {[&](TParamList& p) {
                 p.AddObject(&M2, "selectedMaterial", false);
                 p.AddBoolean(true, "extrudeDoubleSided");
                 // A delta of -20 on y puts the copies at y 20.
                 p.AddObject(std::make_unique<TVertice>(0, -20, 0), "delta");
               }}));
  ASSERT_TRUE(testing::SoundMesh(*quad));
  ASSERT_EQ(quad->Polygons.Count(), 3);
  // The original quad stays at index 0, and the two new quads follow it.
  TPolygon* front = quad->Polygons[1];
  TPolygon* back = quad->Polygons[2];
  EXPECT_EQ(front->Material, &M2);
  ASSERT_EQ(front->VertexCount(), 4);
  ASSERT_EQ(back->VertexCount(), 4);
  // Both quads use the same four corners in reverse order, so they face opposite ways.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(front->Vertices[i], back->Vertices[3 - i]) << i;
  // p, p', r', r with the copies 20 units up.
  EXPECT_EQ(front->Vertices[1], VertexAt(*quad, front->Vertices[0]->X, 20, 0));
  // The new quads stand upright over the edge: normal y is 0, and their normals' dot product is
  // -1.
  EXPECT_NEAR(front->Normal()->Y, 0, 1e-9);
  EXPECT_NEAR(VerticeDot(*front->Normal(), *back->Normal()), -1, 1e-9);
}

// --- Bevel ---------------------------------------------------------------------------------

TEST_F(EdgeToolCases, BevelOfACubeEdgeKeepsAClosedSolidWithOneStrip) {
  TBasePrimitive* cube = AddCube();
  // The top front edge of the 64 cube.
  Select(*cube, {{{0, 64, 0}, {64, 64, 0}}});
  // A step of 0 keeps the one-unit width set up at the start.
  ASSERT_TRUE(Drag(16, {[&](TParamList& p) { BevelParams(p, 0); }}));

  ASSERT_TRUE(testing::SoundClosedSolid(*cube));
  // No corner polygons (three edges at every corner): the strip and the four
  // rebuilt faces carry the bevel material, bottom and back keep theirs.
  EXPECT_EQ(cube->Polygons.Count(), 7);
  EXPECT_EQ(CountMaterial(*cube, &M2), 5);
  EXPECT_EQ(CountMaterial(*cube, &M1), 2);
  // The strip's corners lie one unit from the old edge: down by 1 on the front face and back by 1
  // on the top face.
  TVertice* a = VertexAt(*cube, 0, 63, 0);
  TVertice* b = VertexAt(*cube, 0, 64, 1);
  TVertice* c = VertexAt(*cube, 64, 64, 1);
  TVertice* d = VertexAt(*cube, 64, 63, 0);
  TVerticeList corners(false, true);
  for (TVertice* v : {a, b, c, d}) corners.Add(v);
  TPolygon* s = cube->FindPolygonWithVertices(corners);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->VertexCount(), 4);
  // The strip leans halfway between up and front: both components are near cos 45° ≈ 0.707, so
  // each is beyond 0.7.
  EXPECT_GT(s->Normal()->Y, 0.7);
  EXPECT_LT(s->Normal()->Z, -0.7);
  // The long sides are selected.
  ASSERT_EQ(cube->SelectedEdges.Count(), 2);
  EXPECT_TRUE(cube->SelectedEdges.Contains(cube->FindEdge(a, d)));
  EXPECT_TRUE(cube->SelectedEdges.Contains(cube->FindEdge(b, c)));
}

TEST_F(EdgeToolCases, BevelMakesCornerPolygonsAtVerticesOfFourEdges) {
  // A 2 by 2 grid with cells of 32. The chosen inner edge ends at the centre vertex (32,0,32),
  // which has four edges, and at a border vertex.
  TBasePrimitive* grid = AddGrid(2, 2);
  Select(*grid, {{{32, 0, 0}, {32, 0, 32}}});
  // The y sign of the normal, compared after the bevel.
  const double up = grid->Polygons[0]->Normal()->Y;
  ASSERT_TRUE(Drag(16, {[&](TParamList& p) { BevelParams(p, 0); }}));
  ASSERT_TRUE(testing::SoundMesh(*grid));
  TVerticeList corners(false, true);
  // The three cut points, one unit from the centre along the other three edges, form the corner
  // triangle.
  for (TVertice* v : {VertexAt(*grid, 31, 0, 32), VertexAt(*grid, 32, 0, 33), VertexAt(*grid, 33, 0, 32)})
    corners.Add(v);
  TPolygon* corner = grid->FindPolygonWithVertices(corners);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->VertexCount(), 3);
  // Every polygon faces the way the grid did.
  for (TPolygon* p : grid->Polygons) EXPECT_GT(p->Normal()->Y * up, 0.99);
}

TEST_F(EdgeToolCases, BevelStepsOfZeroMoveNothing) {
  TBasePrimitive* cube = AddCube();
  Select(*cube, {{{0, 64, 0}, {64, 64, 0}}});
  const int id = cube->ID;
  ASSERT_TRUE(Drag(16, {[&](TParamList& p) { BevelParams(p, 0); }, [&](TParamList& p) { BevelParams(p, 0); },
                        [&](TParamList& p) { BevelParams(p, -2); }, [&](TParamList& p) { BevelParams(p, 0); },
                        [&](TParamList& p) { BevelParams(p, 1); }}));
  // The object is looked up again by ID before its vertices are checked.
  cube = Primitives.FindByID(id);
  // One unit at Setup, two wider, one narrower: two units from the old edge.
  EXPECT_NE(VertexAt(*cube, 0, 62, 0), nullptr);
  EXPECT_NE(VertexAt(*cube, 64, 64, 2), nullptr);
  EXPECT_TRUE(testing::SoundClosedSolid(*cube));
}

TEST_F(EdgeToolCases, BevelRefusesNeighbouringEdgesSilently) {
  TBasePrimitive* cube = AddCube();
  // The two edges share the corner (64,64,0).
  Select(*cube, {{{0, 64, 0}, {64, 64, 0}}, {{64, 64, 0}, {64, 64, 64}}});
  const std::string before = Scene();
  ClearLastMessage();
  std::unique_ptr<TBaseTool> tool = Factory.CreatePrimitiveTool(16, 0);
  TParamList params;
  BevelParams(params, 0);
  // Refused with no text from the tool or afterwards, no change to the scene, and no undo entry.
  EXPECT_FALSE(Executer.RunDragStep(tool, params));
  EXPECT_EQ(tool->ErrorMessage, "");
  Executer.FinishDrag(std::move(tool));
  EXPECT_EQ(LastMessage(), "");
  EXPECT_EQ(Scene(), before);
  EXPECT_EQ(History.UndoCount(), 0);
}

TEST_F(EdgeToolCases, BevelRefusesAnEdgeWithoutPolygonsOnBothSides) {
  // A single quad: its border edge has a polygon on one side only.
  TBasePrimitive* quad = AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 3, 2, 1}});
  Select(*quad, {{{0, 0, 0}, {64, 0, 0}}});
  const std::string before = Scene();
  ClearLastMessage();
  std::unique_ptr<TBaseTool> tool = Factory.CreatePrimitiveTool(16, 0);
  TParamList params;
  BevelParams(params, 0);
  EXPECT_FALSE(Executer.RunDragStep(tool, params));
  // The refusal text is set on the tool and still reaches LastMessage after the drag is finished.
  EXPECT_EQ(tool->ErrorMessage, TEdgeBeveller::kNotBetweenTwoPolygons);
  Executer.FinishDrag(std::move(tool));
  EXPECT_EQ(LastMessage(), TEdgeBeveller::kNotBetweenTwoPolygons);
  EXPECT_EQ(Scene(), before);
}

// Tools run directly (no executer clearing highlights first): the polygons and
// edges they remove leave every selection and highlight list.
TEST_F(EdgeToolCases, RemovedElementsLeaveSelectionsAndHighlights) {
  struct TCheck {
    const char* Name;
    int Code;
    std::function<void(TParamList&)> Fill;
  };
  const std::vector<TCheck> checks = {
      {"bevel", 16, [&](TParamList& p) { BevelParams(p, 0); }},
      {"connect", 13, [](TParamList&) {}},
      {"split", 14, [](TParamList& p) { p.AddInteger(2, "splitEdge"); }},
  };
  for (const TCheck& check : checks) {
    // Each tool gets its own cube, shifted on x by 100 times its code, so the three cubes lie
    // apart.
    TBasePrimitive* cube = AddCube(check.Code * 100.0);
    const double x = check.Code * 100.0;
    // Two opposite top edges that share no end, so bevel and split accept them.
    Select(*cube, {{{x, 64, 0}, {x + 64, 64, 0}}, {{x + 64, 64, 64}, {x, 64, 64}}});
    // Every polygon, edge and vertex goes into the selection and highlight lists, so whatever the
    // tool removes is listed before the run.
    for (TPolygon* p : cube->Polygons) {
      cube->SelectedPolygons.Add(p);
      cube->HighlightedPolygons.Add(p);
    }
    for (TEdge* e : cube->Edges) cube->HighlightedEdges.Add(e);
    for (TVertice* v : cube->Vertices) cube->HighlightedVertices.Add(v);
    SelectedPrimitives.Clear();
    SelectedPrimitives.Add(cube);
    std::unique_ptr<TBaseTool> tool = Factory.CreatePrimitiveTool(check.Code, 0);
    TParamList params;
    check.Fill(params);
    // The tool is asked and run directly, without the executer.
    ASSERT_TRUE(tool->CanExecute(params)) << check.Name;
    tool->Run(params);
    EXPECT_TRUE(testing::SoundMesh(*cube)) << check.Name;
  }
}

TEST_F(EdgeToolCases, BevelOfManyEdgesOfALargeGrid) {
  // Every other inner column line, every other row: no two edges share a vertex.
  const int cells = 24;
  // 24 by 24 cells of 8, side 192: 25 × 25 = 625 vertices and 576 cells.
  TBasePrimitive* grid = AddGrid(cells, cells, 24 * 8);
  grid->SelectedEdges.Clear();
  // Odd i from 1 to 23 gives 12 column lines, and even j from 0 to 22 gives 12 rows: 144 edges.
  // Only ends at z 0 lie on the border, since no edge reaches z 192, so each column has 23 inner
  // ends.
  for (int i = 1; i < cells; i += 2)
    for (int j = 0; j < cells; j += 2) {
      TEdge* e = EdgeAt(*grid, {i * 8.0, 0, j * 8.0}, {i * 8.0, 0, (j + 1) * 8.0});
      ASSERT_NE(e, nullptr);
      grid->SelectedEdges.Add(e);
    }
  ASSERT_EQ(grid->SelectedEdges.Count(), 144);
  // The start sets up one unit, and the -1 step widens the bevel by one more.
  ASSERT_TRUE(Drag(16, {[&](TParamList& p) { BevelParams(p, 0); }, [&](TParamList& p) { BevelParams(p, -1); }}));
  ASSERT_TRUE(testing::SoundMesh(*grid));
  // 144 strips; a corner polygon at each of the 12 x 23 inner ends.
  EXPECT_EQ(grid->Polygons.Count(), 576 + 144 + 276);
  // Ends: 288 removed; three cuts at an inner end, two at a border end.
  EXPECT_EQ(grid->Vertices.Count(), 625 - 288 + 276 * 3 + 12 * 2);
  // For a disc V − E + F = 1, so E = V + F − 1.
  EXPECT_EQ(grid->Edges.Count(), grid->Vertices.Count() + grid->Polygons.Count() - 1);  // still a disc
  // Two long sides per strip: 2 × 144.
  EXPECT_EQ(grid->SelectedEdges.Count(), 288);
}

// --- Fill ----------------------------------------------------------------------------------

TEST_F(EdgeToolCases, FillRaisesWhenTheEdgeEndsDoNotChain) {
  TBasePrimitive* grid = AddGrid(2, 2);
  // One edge lies on the border at z 0 and the other on x 64. Their ends do not meet, and more
  // than one edge would be missing.
  Select(*grid, {{{0, 0, 0}, {32, 0, 0}}, {{64, 0, 32}, {64, 0, 64}}});
  const std::string before = Scene();
  TParamList params;
  params.AddObject(&M2, "selectedMaterial", false);
  EXPECT_EQ(ErrorOf([&] { Run(11, params); }),
            "Unable to fill region. Selected vertices need to be connected by existing edges. Only one edge may be "
            "missing at most.");
  EXPECT_EQ(Scene(), before);
}

// --- Without a material --------------------------------------------------------------------

// New and rebuilt polygons take the material of the polygons they come from
// when the caller passes none.
TEST_F(EdgeToolCases, ExtrudeAndBevelWithoutMaterialKeepTheMeshMaterial) {
  // The cube gets M2 on every polygon.
  TBasePrimitive* cube = AddCube(0, &M2);
  Select(*cube, {{{0, 64, 0}, {64, 64, 0}}});
  // A bevel with neither selectedMaterial nor epsilon.
  ASSERT_TRUE(Drag(16, {[](TParamList& p) { p.AddInteger(0, "numberOfUnits"); }}));
  EXPECT_EQ(CountMaterial(*cube, &M2), cube->Polygons.Count());
  // Extruding the two long sides that the bevel left selected adds two quads: 7 + 2 = 9.
  ASSERT_TRUE(Drag(15, {[](TParamList& p) { p.AddObject(std::make_unique<TVertice>(0, -8, 0), "delta"); }}));
  EXPECT_EQ(cube->Polygons.Count(), 9);
  EXPECT_EQ(CountMaterial(*cube, &M2), cube->Polygons.Count());
  EXPECT_TRUE(testing::SoundMesh(*cube));
}

// --- Scale and move ------------------------------------------------------------------------

TEST_F(EdgeToolCases, ScaleUpdatesTheObjectAfterMovingTheEnds) {
  TBasePrimitive* quad = AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 3, 2, 1}});
  // The edge runs from x 0 to 64.
  Select(*quad, {{{0, 0, 0}, {64, 0, 0}}});
  int changes = 0;
  quad->OnChange = [&](TBasePrimitive*) { ++changes; };
  TParamList params;
  // With 3 on x, the edge's ends scale about its midpoint 32: 32 ± 32 × 3 gives -64 and 128.
  params.AddObject(std::make_unique<TVertice>(3, 1, 1), "deltaVector");
  ASSERT_TRUE(Run(52, params));
  // The object is looked up again by ID before its box is read.
  quad = Primitives.FindByID(quad->ID);
  EXPECT_DOUBLE_EQ(quad->BoundingBox.Min.X, -64);
  EXPECT_DOUBLE_EQ(quad->BoundingBox.Max.X, 128);
  EXPECT_GE(changes, 1);
}

TEST_F(EdgeToolCases, MoveFunctionMovesEachSharedEndOnce) {
  TBasePrimitive* cube = AddCube();
  // Two top edges that share the corner (64,64,0).
  Select(*cube, {{{0, 64, 0}, {64, 64, 0}}, {{64, 64, 0}, {64, 64, 64}}});
  // A delta of +4 on y lowers the ends to 60, just as the extrude's -20 raised its copies. The
  // shared corner moves by 4, not 8.
  TEdgeMoverFunction::Execute(*cube, TVertice(0, 4, 0), false);
  EXPECT_NE(VertexAt(*cube, 64, 60, 0), nullptr);
  EXPECT_NE(VertexAt(*cube, 0, 60, 0), nullptr);
  EXPECT_NE(VertexAt(*cube, 64, 60, 64), nullptr);
  // (0,64,64) ends no selected edge, so it stays at y 64.
  EXPECT_NE(VertexAt(*cube, 0, 64, 64), nullptr);
}

}  // namespace

}  // namespace brixa::operations_test
