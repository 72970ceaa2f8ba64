// The edge tools on small meshes whose results are known by hand: counts of
// vertices, edges and polygons, key positions and the selection afterwards,
// each with a sound mesh and undo and redo back to the identical scene.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OperationsFixture.h"
#include "formats/Materials.h"
#include "support/MeshAssertions.h"

namespace brixa::operations_test {

namespace {

using TPoint = std::array<double, 3>;
using TEdgeEnds = std::pair<TPoint, TPoint>;

// Build turns each kind into a mesh. Quad is one polygon over A, B, C and D; TwoTriangles covers
// the same corners split along A to C; OpenBox is the cube with its top face left out.
enum class TMeshKind { Quad, TwoTriangles, Cube, Grid2x2, OpenBox };

// One step's parameters; steps of a drag are run one after the other.
using TParamsBuilder = std::function<void(TParamList&, TMaterial& bevelMaterial)>;

// One row of the table: the mesh, the edges to select given by their end positions, the tool code,
// how the tool runs, and what the object must look like afterwards.
struct TEdgeCase {
  std::string Name;
  TMeshKind Mesh;
  // Each pair must name two vertices joined by an edge of the built mesh, or the test stops before
  // running the tool.
  std::vector<TEdgeEnds> Selected;
  // On the drag path this goes to Factory.CreatePrimitiveTool; otherwise it goes to Run.
  int Code;
  // When true, every builder in Steps is one step of a single drag on one tool. When false, only
  // the first builder is used.
  bool Drag;
  std::vector<TParamsBuilder> Steps;
  int Vertices, Edges, Polygons;
  // This is the number of edges left in the object's edge selection after the tool, not the number
  // selected before it.
  int SelectedEdges;
  std::vector<TPoint> Present;  // vertices that must exist
  std::vector<TPoint> Absent;   // positions where no vertex may remain
};

// Lets gtest print only the case name in messages instead of the struct's raw bytes.
void PrintTo(const TEdgeCase& c, std::ostream* os) { *os << c.Name; }

// Each builder captures its arguments by value, so the closures stored in the table stay valid
// after these helpers return.
TParamsBuilder Integer(int value, const char* name) {
  return [=](TParamList& p, TMaterial&) { p.AddInteger(value, name); };
}
// With absolute set it also adds "moveRelative" as true. MoveQuadEdgeOntoPoint uses this and
// expects a vertex at the given point itself rather than at an offset from A or B.
TParamsBuilder Vector(TPoint v, const char* name, bool absolute = false) {
  return [=](TParamList& p, TMaterial&) {
    p.AddObject(std::make_unique<TVertice>(v[0], v[1], v[2]), name);
    if (absolute) p.AddBoolean(true, "moveRelative");
  };
}
TParamsBuilder ExtrudeStep(bool doubleSided, TPoint delta) {
  return [=](TParamList& p, TMaterial& m) {
    p.AddObject(&m, "selectedMaterial", false);
    p.AddBoolean(doubleSided, "extrudeDoubleSided");
    p.AddObject(std::make_unique<TVertice>(delta[0], delta[1], delta[2]), "delta");
  };
}
// The table's widths add up by magnitude. One step of 0 puts the bevel vertices 1 unit off the
// corner, at y 63 and z 1. Steps 0, -3 and -2 put them 6 units off, at y 58 and z 6.
TParamsBuilder BevelStep(int units) {
  return [=](TParamList& p, TMaterial& m) {
    p.AddDouble(0.001, "epsilon");
    p.AddObject(&m, "selectedMaterial", false);
    p.AddInteger(units, "numberOfUnits");
  };
}
TParamsBuilder Material() {
  return [](TParamList& p, TMaterial& m) { p.AddObject(&m, "selectedMaterial", false); };
}
// For tools that take no parameters, such as connect and turn.
TParamsBuilder Nothing() {
  return [](TParamList&, TMaterial&) {};
}

// Positions on the meshes below (64-unit sides).
constexpr TPoint A{0, 0, 0}, B{64, 0, 0}, C{64, 0, 64}, D{0, 0, 64};
// Cube corners: y up, front face at z = 0.
constexpr TPoint F0{0, 0, 0}, F1{64, 0, 0}, F2{64, 64, 0}, F3{0, 64, 0};
constexpr TPoint K0{0, 0, 64}, K1{64, 0, 64}, K2{64, 64, 64}, K3{0, 64, 64};
// Grid 2x2 in the y = 0 plane: centre and edge midpoints.
constexpr TPoint GC{32, 0, 32}, GLow{32, 0, 0}, GHigh{32, 0, 64}, GLeft{0, 0, 32}, GRight{64, 0, 32};

// Each row's counts follow from the mesh and the tool. SplitQuadEdgeInTwo starts from 4 vertices
// and 4 edges; the midpoint (32, 0, 0) makes 5 and 5, the one polygon becomes five-sided, and both
// halves end up selected. In ExtrudeQuadEdge a delta of y -10 is expected to leave new vertices at
// y 10, adding 2 vertices, 3 edges and 1 polygon, and the double-sided row adds one more polygon.
const TEdgeCase kCases[] = {
    // Split
    {"SplitQuadEdgeInTwo", TMeshKind::Quad, {{A, B}}, 14, false, {Integer(2, "splitEdge")}, 5, 5, 1, 2, {{32, 0, 0}}, {}},
    {"SplitCubeEdgeInThree", TMeshKind::Cube, {{F3, F2}}, 14, false, {Integer(3, "splitEdge")}, 10, 14, 6, 3,
     {{64.0 / 3, 64, 0}, {128.0 / 3, 64, 0}}, {}},
    {"SplitTwoCubeEdgesSharingACorner", TMeshKind::Cube, {{F3, F2}, {F2, K2}}, 14, false, {Integer(2, "splitEdge")},
     10, 14, 6, 4, {{32, 64, 0}, {64, 64, 32}}, {}},
    {"SplitInnerGridEdge", TMeshKind::Grid2x2, {{GC, GLow}}, 14, false, {Integer(2, "splitEdge")}, 10, 13, 4, 2,
     {{32, 0, 16}}, {}},
    // Extrude (drag)
    {"ExtrudeQuadEdge", TMeshKind::Quad, {{A, B}}, 15, true, {ExtrudeStep(false, {0, -10, 0})}, 6, 7, 2, 1,
     {{0, 10, 0}, {64, 10, 0}}, {}},
    {"ExtrudeQuadEdgeDoubleSided", TMeshKind::Quad, {{A, B}}, 15, true, {ExtrudeStep(true, {0, -10, 0})}, 6, 7, 3, 1,
     {{0, 10, 0}, {64, 10, 0}}, {}},
    {"ExtrudeTwoGridEdgesSharingAVertex", TMeshKind::Grid2x2, {{A, GLow}, {GLow, B}}, 15, true,
     {ExtrudeStep(false, {0, -4, 0}), ExtrudeStep(false, {0, -4, 0})}, 12, 17, 6, 2,
     {{0, 8, 0}, {32, 8, 0}, {64, 8, 0}}, {}},
    // Move
    {"MoveQuadEdge", TMeshKind::Quad, {{A, B}}, 51, false, {Vector({0, -5, 0}, "deltaVector")}, 4, 4, 1, 1,
     {{0, 5, 0}, {64, 5, 0}, C, D}, {A, B}},
    {"MoveCubeEdgesTogether", TMeshKind::Cube, {{F3, F2}, {K3, K2}}, 51, false, {Vector({0, 10, 0}, "deltaVector")},
     8, 12, 6, 2, {{0, 54, 0}, {64, 54, 64}, F0, K1}, {F3, K2}},
    {"MoveQuadEdgeOntoPoint", TMeshKind::Quad, {{A, B}}, 51, false, {Vector({5, 6, 7}, "deltaVector", true)}, 4, 4,
     1, 1, {{5, 6, 7}, C, D}, {A, B}},
    // Scale
    {"ScaleQuadEdgeAlongX", TMeshKind::Quad, {{A, B}}, 52, false, {Vector({0.5, 1, 1}, "deltaVector")}, 4, 4, 1, 1,
     {{16, 0, 0}, {48, 0, 0}, C, D}, {A, B}},
    {"ScaleOppositeCubeEdges", TMeshKind::Cube, {{F3, F2}, {K3, K2}}, 52, false,
     {Vector({1, 1, 0.5}, "deltaVector")}, 8, 12, 6, 2, {{0, 64, 16}, {64, 64, 48}, F0, K0}, {F3, K2}},
    // Bevel (drag)
    {"BevelCubeEdge", TMeshKind::Cube, {{F3, F2}}, 16, true, {BevelStep(0)}, 10, 15, 7, 2,
     {{0, 63, 0}, {0, 64, 1}, {64, 63, 0}, {64, 64, 1}}, {F3, F2}},
    {"BevelCubeEdgeWidened", TMeshKind::Cube, {{F3, F2}}, 16, true, {BevelStep(0), BevelStep(-3), BevelStep(-2)}, 10,
     15, 7, 2, {{0, 58, 0}, {0, 64, 6}, {64, 58, 0}, {64, 64, 6}}, {F3, F2}},
    {"BevelInnerGridEdge", TMeshKind::Grid2x2, {{GLow, GC}}, 16, true, {BevelStep(0)}, 12, 17, 6, 2,
     {{31, 0, 0}, {33, 0, 0}, {31, 0, 32}, {33, 0, 32}, {32, 0, 33}}, {GC, GLow}},
    // Connect
    {"ConnectOppositeQuadEdges", TMeshKind::Quad, {{A, B}, {C, D}}, 13, false, {Nothing()}, 6, 7, 2, 4,
     {{32, 0, 0}, {32, 0, 64}}, {}},
    {"ConnectEdgesAroundCubeTop", TMeshKind::Cube, {{F3, F2}, {F2, K2}, {K2, K3}, {K3, F3}}, 13, false, {Nothing()},
     12, 20, 10, 8, {{32, 64, 0}, {64, 64, 32}, {32, 64, 64}, {0, 64, 32}}, {}},
    {"ConnectVerticalCubeEdges", TMeshKind::Cube, {{F0, F3}, {F1, F2}, {K1, K2}, {K0, K3}}, 13, false, {Nothing()},
     12, 20, 10, 8, {{0, 32, 0}, {64, 32, 0}, {64, 32, 64}, {0, 32, 64}}, {}},
    {"ConnectGridEdgesOfTwoCells", TMeshKind::Grid2x2, {{A, GLow}, {GLeft, GC}, {GC, GRight}}, 13, false,
     {Nothing()}, 11, 15, 5, 4, {{16, 0, 0}, {16, 0, 32}}, {{48, 0, 32}}},
    // Fill
    {"FillOpenBoxTop", TMeshKind::OpenBox, {{F3, F2}, {F2, K2}, {K2, K3}, {K3, F3}}, 11, false, {Material()}, 8, 12,
     6, 0, {}, {}},
    {"FillNeedsMoreThanTwoEnds", TMeshKind::OpenBox, {{F3, F2}}, 11, false, {Material()}, 8, 12, 5, 1, {}, {}},
    // Turn
    {"TurnSharedDiagonal", TMeshKind::TwoTriangles, {{A, C}}, 12, false, {Nothing()}, 4, 5, 2, 1, {A, B, C, D}, {}},
};

// The fixture adds mesh building to OperationsTest; every case runs through the single test below.
class EdgeToolTable : public OperationsTest, public ::testing::WithParamInterface<TEdgeCase> {
 protected:
  // Winding orders differ on purpose. Quad lists its corners as 0, 3, 2, 1, and TwoTriangles
  // shares the diagonal from vertex 0 to vertex 2.
  TBasePrimitive* Build(TMeshKind kind) {
    switch (kind) {
      case TMeshKind::Quad:
        return AddMesh({A, B, C, D}, {{0, 3, 2, 1}});
      case TMeshKind::TwoTriangles:
        return AddMesh({A, B, C, D}, {{0, 2, 1}, {0, 3, 2}});
      case TMeshKind::Cube:
        return AddCube();
      case TMeshKind::Grid2x2:
        return AddGrid(2, 2);
      case TMeshKind::OpenBox:
        // A cube without its top face, wound as the cube generator winds it.
        return AddMesh({F0, F1, F2, F3, K0, K1, K2, K3},
                       {{0, 1, 2, 3}, {1, 5, 6, 2}, {5, 4, 7, 6}, {4, 0, 3, 7}, {4, 5, 1, 0}});
    }
    // Reached only for a value outside the enumerators, since every listed kind returns above.
    return nullptr;
  }
};

TEST_P(EdgeToolTable, GivesTheKnownResult) {
  const TEdgeCase& c = GetParam();
  TBasePrimitive* object = Build(c.Mesh);
  // Clearing first makes the edge selection exactly the case's edges, so the selection count
  // checked afterwards depends on the case alone.
  object->SelectedEdges.Clear();
  for (const auto& [p, q] : c.Selected) {
    // Both ends are found by position, so a row's coordinates must match the built mesh's
    // vertices.
    TEdge* e = object->FindEdge(VertexAt(*object, p[0], p[1], p[2]), VertexAt(*object, q[0], q[1], q[2]));
    ASSERT_NE(e, nullptr) << "no edge to select";
    object->SelectedEdges.Add(e);
  }
  // The ID is kept so the object can be found again after the tool, instead of trusting the old
  // pointer.
  const int id = object->ID;
  // This snapshot is what ExpectUndoRedo must get back after undoing the tool.
  const std::string before = Scene();

  if (c.Drag) {
    // A drag keeps one tool alive across all steps. Each step gets a fresh parameter list, and
    // FinishDrag takes the tool over.
    std::unique_ptr<TBaseTool> tool = Factory.CreatePrimitiveTool(c.Code, 0);
    ASSERT_NE(tool, nullptr);
    for (const TParamsBuilder& step : c.Steps) {
      TParamList params;
      // M2, the fixture's material, fills the material slot of any builder that needs one.
      step(params, M2);
      ASSERT_TRUE(Executer.RunDragStep(tool, params));
    }
    Executer.FinishDrag(std::move(tool));
  } else {
    TParamList params;
    c.Steps.front()(params, M2);
    ASSERT_TRUE(Run(c.Code, params));
  }

  // Looked up again by ID, since the old pointer is not relied on after the tool has run.
  object = Primitives.FindByID(id);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(testing::SoundMesh(*object));
  EXPECT_EQ(object->Vertices.Count(), c.Vertices);
  EXPECT_EQ(object->Edges.Count(), c.Edges);
  EXPECT_EQ(object->Polygons.Count(), c.Polygons);
  EXPECT_EQ(object->SelectedEdges.Count(), c.SelectedEdges);
  // Positions are matched through VertexAt; on failure the coordinates are streamed so the missing
  // point can be seen.
  for (const TPoint& p : c.Present) EXPECT_NE(VertexAt(*object, p[0], p[1], p[2]), nullptr) << p[0] << "," << p[1] << "," << p[2];
  for (const TPoint& p : c.Absent) EXPECT_EQ(VertexAt(*object, p[0], p[1], p[2]), nullptr) << p[0] << "," << p[1] << "," << p[2];
  const std::string after = Scene();
  ExpectUndoRedo(before, after);
}

// Each instance is named after its case's Name, so every name must be unique and contain only
// letters, digits or underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(EdgeTools, EdgeToolTable, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return c.param.Name; });

}  // namespace

}  // namespace brixa::operations_test
