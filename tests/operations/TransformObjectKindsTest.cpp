// The object transforms on lights and paths, run as drags the way the views
// run them, and the faults mended in them: the pivot of a drag lives in the
// tool while the objects' centres stay true, snapping the scene is undone as a
// whole, and equal spacing sorts ascending on every axis.

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "operations/TransformFunctions.h"
#include "operations/TransformTestScene.h"

namespace brixa::operations_test {
namespace {

// Toolbox commands and the object edit mode.
constexpr int kMoveCommand = 0, kScaleCommand = 1, kRotateCommand = 2, kObjectMode = 1;

// Copies each vertex's coordinates, in vertex order, into plain arrays, so a test keeps the
// starting corners after the object's own vertices have been moved in place.
std::vector<TXYZ> Positions(const TBasePrimitive& object) {
  std::vector<TXYZ> out;
  for (const TVertice* v : object.Vertices) out.push_back({v->X, v->Y, v->Z});
  return out;
}

// p turned about z by degrees around the centre c.
TXYZ TurnedZ(const TXYZ& p, const TXYZ& c, double degrees) {
  // Degrees become radians; s and k are the sine and cosine for the usual turn about z. For
  // example, p (10, 20) about c (20, 20) by 90 gives x = -10, y = 0, so the result is (20 - 0, 20
  // - 10) = (20, 10). z is kept.
  const double a = degrees * std::numbers::pi / 180, s = std::sin(a), k = std::cos(a);
  const double x = p[0] - c[0], y = p[1] - c[1];
  return {c[0] + k * x - s * y, c[1] + s * x + k * y, p[2]};
}

// --- Lights ---------------------------------------------------------------------------

TEST_F(TransformTest, LightsMoveTurnAndSnapWithTheirPosition) {
  // Each row runs one toolbox code on the same two lights. It gives a parameter filler and the
  // expected point-light position and spotlight direction afterwards.
  struct TCase {
    const char* Name;
    int Code;
    std::function<void(TParamList&)> Params;
    TXYZ Position;   // of the light at (10, 20, 30) afterwards
    TXYZ Direction;  // of the spotlight (starting at (0, 1, 0))
  };
  // Relative moves subtract their vector: (10, 20, 30) - (1, 2, 3) = (9, 18, 27). The direction
  // stays (0, 1, 0) for every case that does not turn.
  const TCase cases[] = {
      {"MoveRelative", 35, [](TParamList& p) { p.AddObject(Vec(1, 2, 3), "deltaVector"); }, {9, 18, 27}, {0, 1, 0}},
      {"MoveAbsolute", 35,
       [](TParamList& p) {
         // With moveRelative set, the vector is where the point light ends up rather than an
         // offset.
         p.AddObject(Vec(-4, 0, 4), "deltaVector");
         p.AddBoolean(true, "moveRelative");
       },
       {-4, 0, 4}, {0, 1, 0}},
      {"RotateInPlace", 37,
       [](TParamList& p) {
         // Turning in place keeps the position. The direction (0, 1) turns by 90 degrees about z
         // to (-1, 0).
         p.AddObject(Vec(0, 0, 90), "deltaVector");
         p.AddBoolean(true, "useLocalPivotPoint");
       },
       {10, 20, 30}, {-1, 0, 0}},
      // About (20, 20, 30), the middle of the two lights: (10, 20) -> (20, 10).
      {"RotateAboutCommonCentre", 37,
       [](TParamList& p) {
         p.AddObject(Vec(0, 0, 90), "deltaVector");
         p.AddBoolean(false, "useLocalPivotPoint");
       },
       {20, 10, 30}, {-1, 0, 0}},
      {"ScaleLeavesLights", 36,
       [](TParamList& p) {
         // A factor of 2 about the common centre still leaves both the light's position and its
         // direction as they were.
         p.AddObject(Vec(2, 2, 2), "deltaVector");
         p.AddBoolean(false, "useLocalPivotPoint");
       },
       {10, 20, 30}, {0, 1, 0}},
      {"MirrorLeavesLights", 50, [](TParamList& p) { p.AddInteger(1, "mirrorMethod"); }, {10, 20, 30}, {0, 1, 0}},
      // Only the light with its snap switch on: 10 -> 0 (0.5 rounds to even), 30 -> 40 (1.5 -> 2).
      {"SnapSnappingLight", 38,
       [](TParamList& p) {
         p.AddInteger(20, "snapValue");
         p.AddInteger(1, "editMode");
         p.AddBoolean(false, "doAllPrimitives");
       },
       {0, 20, 40}, {0, 1, 0}},
  };
  // Each case empties the scene and the selection first, so every row starts from the same two
  // selected lights.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SelectedPrimitives.Clear();
    Primitives.Clear();
    auto* point = AddLight<TPointLight>(10, 20, 30);
    // Only the point light has its snap switch on; the spotlight's position is not checked.
    point->LightSnap = true;
    auto* spot = AddLight<TSpotLight>(30, 20, 30);
    // The ID is kept so the light can be looked up again after undo, instead of going through the
    // pointer point.
    const int pointID = point->ID;
    TParamList params;
    c.Params(params);
    ASSERT_TRUE(Run(c.Code, params));
    ExpectAt(point->LightPosition, c.Position, "point light");
    ExpectAt(spot->Direction, c.Direction, "spotlight direction");
    // PreviousDirection must follow Direction in every case, not only after a turn.
    ExpectAt(spot->PreviousDirection, c.Direction, "spotlight marker direction");
    // Undo brings the lights back as they were.
    History.Undo();
    // The cast yields null if the ID is gone or no longer names a light; the assertion catches
    // both.
    auto* restored = dynamic_cast<TLight*>(Primitives.FindByID(pointID));
    ASSERT_NE(restored, nullptr);
    ExpectAt(restored->LightPosition, {10, 20, 30}, "undone");
  }
}

// A turn of 180 about the origin maps (x, y) to (-x, -y). So the light goes from (10, 0, 0) to
// (-10, 0, 0) and the tip (10, 1, 0) goes to (-10, -1, 0).
TEST_F(TransformTest, ALightsMarkerTurnsWithItsPosition) {
  // A marker triangle around the light at (10, 0, 0), turned about the origin
  // (the common centre with a second light at (-10, 0, 0)).
  auto* light = AddLight<TDirectionalLight>(10, 0, 0);
  for (const TXYZ& p : std::vector<TXYZ>{{9, -1, 0}, {11, -1, 0}, {10, 1, 0}})
    light->AddVertex(new TVertice(p[0], p[1], p[2]));
  light->Update(true);
  AddLight<TPointLight>(-10, 0, 0);
  TParamList params;
  params.AddObject(Vec(0, 0, 180), "deltaVector");
  params.AddBoolean(false, "useLocalPivotPoint");
  ASSERT_TRUE(Run(37, params));
  ExpectAt(light->LightPosition, {-10, 0, 0}, "light");
  // Vertex 2 is the tip added last, (10, 1, 0).
  ExpectAt(*light->Vertices.Items(2), {-10, -1, 0}, "marker tip");
  ExpectAt(light->Direction, {0, -1, 0}, "direction");
}

// --- Paths ----------------------------------------------------------------------------

TEST_F(TransformTest, PathsMoveAndScaleThroughTheirControlPoints) {
  // Each row is one transform on a three-point path, with the expected control-point positions
  // afterwards.
  struct TCase {
    const char* Name;
    int Code;
    std::function<void(TParamList&)> Params;
    std::vector<TXYZ> Points;
  };
  // Points (0,0,0), (12,0,0), (24,6,0): centre (12, 2, 0), extent 24 x 6 x 0.
  const TCase cases[] = {
      {"MoveRelative", 35, [](TParamList& p) { p.AddObject(Vec(5, 0, -1), "deltaVector"); },
       {{-5, 0, 1}, {7, 0, 1}, {19, 6, 1}}},
      {"MoveCentreToOrigin", 35,
       [](TParamList& p) {
         // The centre moved to the origin is the mean of the control points. On y that is (0 + 0 +
         // 6) / 3 = 2, not the box middle 3, so every point shifts by (-12, -2, 0).
         p.AddObject(Vec(0, 0, 0), "deltaVector");
         p.AddBoolean(true, "moveRelative");
       },
       {{-12, -2, 0}, {0, -2, 0}, {12, 4, 0}}},
      {"ScaleLocal", 36,
       [](TParamList& p) {
         // x doubles about 12: 0 -> -12 and 24 -> 36. The factor 0 leaves y alone, and z stays 0
         // because the path is flat.
         p.AddObject(Vec(2, 0, 3), "deltaVector");
         p.AddBoolean(true, "useLocalPivotPoint");
       },
       {{-12, 0, 0}, {12, 0, 0}, {36, 6, 0}}},
      // Wanted width 12 and height 12: factors 0.5 and 2; depth 0 stays.
      {"ScaleAbsolute", 36,
       [](TParamList& p) {
         // On y, a factor of 2 about the mean 2 gives 0 -> 2 - 2 * 2 = -2 and 6 -> 2 + 2 * 4 = 10.
         // On x, 0.5 about 12 gives 0 -> 6 and 24 -> 18.
         p.AddObject(Vec(12, 12, 0), "deltaVector");
         p.AddBoolean(true, "useLocalPivotPoint");
         p.AddBoolean(true, "scaleAbsolute");
       },
       {{6, -2, 0}, {12, -2, 0}, {18, 10, 0}}},
      {"RotateLeavesPaths", 37,
       [](TParamList& p) {
         p.AddObject(Vec(0, 0, 90), "deltaVector");
         p.AddBoolean(true, "useLocalPivotPoint");
       },
       {{0, 0, 0}, {12, 0, 0}, {24, 6, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SelectedPrimitives.Clear();
    Primitives.Clear();
    TPath* path = AddPath({{0, 0, 0}, {12, 0, 0}, {24, 6, 0}});
    // The middle point's first tangent is recorded before the run, to show that an x scale reaches
    // the tangents as well as the points.
    const TVector3f tangentBefore = path->Items(1)->Tangent1;
    TParamList params;
    c.Params(params);
    ASSERT_TRUE(Run(c.Code, params));
    for (int i = 0; i < 3; ++i) {
      const TVector3f& p = path->Items(i)->PointPosition;
      ExpectAt(TVertice(p.x, p.y, p.z), c.Points[static_cast<size_t>(i)], "control point");
    }
    if (std::string(c.Name) == "ScaleLocal") {
      EXPECT_NE(path->Items(1)->Tangent1.x, tangentBefore.x) << "tangents";
    }
    History.Undo();
    // The path is looked up as ID 1, the ID the test expects it to have in the freshly cleared
    // scene.
    auto* restored = dynamic_cast<TPath*>(Primitives.FindByID(1));
    ASSERT_NE(restored, nullptr);
    // After undo, all three points must be back, with the last one at (24, 6).
    ASSERT_EQ(restored->Count(), 3);
    EXPECT_FLOAT_EQ(restored->Items(2)->PointPosition.x, 24);
    EXPECT_FLOAT_EQ(restored->Items(2)->PointPosition.y, 6);
  }
}

// --- Drags ------------------------------------------------------------------------------

class DragTest : public TransformTest {
 protected:
  // Runs the command's tool over the steps, as a view's drag does, and ends the drag.
  void Drag(int command, const std::vector<std::function<void(TParamList&)>>& steps) {
    // The tool comes from the factory in object mode and is reused for every step.
    std::unique_ptr<TBaseTool> tool = Factory.CreateCommandTool(command, kObjectMode);
    ASSERT_NE(tool, nullptr);
    // Each step gets a fresh parameter list and must run. FinishDrag then takes the tool and ends
    // the drag, which the tests below count as one undo step.
    for (const auto& fill : steps) {
      TParamList params;
      fill(params);
      ASSERT_TRUE(Executer.RunDragStep(tool, params));
    }
    Executer.FinishDrag(std::move(tool));
  }
  // Builds one drag step that turns about z. local chooses each object's own centre instead of the
  // common one.
  static std::function<void(TParamList&)> Turn(double degrees, bool local) {
    return [=](TParamList& p) {
      p.AddObject(Vec(0, 0, degrees), "deltaVector");
      p.AddBoolean(local, "useLocalPivotPoint");
    };
  }
};

TEST_F(DragTest, RotateStepsTurnAboutTheFirstCentreAndLeaveTheTrueCentre) {
  TBasePrimitive* tetra = AddTetrahedron();
  const std::vector<TXYZ> start = Positions(*tetra);
  const std::string before = Scene();
  // Three steps of 15 degrees: after each the box centre of the tetrahedron moves.
  Drag(kRotateCommand, {Turn(15, true), Turn(15, true), Turn(15, true)});
  // This is the tetrahedron's box centre before the drag: x 0..64, y 0..32, z 0..16 give (32, 16,
  // 8). All three 15-degree steps must turn about it, which is 45 in all.
  const TXYZ pivot{32, 16, 8};
  for (size_t i = 0; i < start.size(); ++i)
    ExpectAt(*tetra->Vertices.Items(static_cast<int>(i)), TurnedZ(start[i], pivot, 45), "turned corner");
  EXPECT_TRUE(testing::SoundClosedSolid(*tetra));
  // The object's centre is its bounding-box centre again, not the drag's pivot.
  const TBounds b = BoundsOf(*tetra);
  const TVertice* centre = tetra->GetCenter();
  ExpectAt(*centre, {(b.Min[0] + b.Max[0]) / 2, (b.Min[1] + b.Max[1]) / 2, (b.Min[2] + b.Max[2]) / 2}, "centre");
  // The check is meaningful only if the new box centre lies clearly away from the pivot.
  EXPECT_GT(std::abs(centre->Y - pivot[1]), 1) << "the test needs a centre that moves";
  // The whole drag is one undo step.
  EXPECT_EQ(History.UndoCount(), 1);
  // Undo must give back the scene text taken before the drag, and redo the scene after it.
  ExpectUndoRedo(before, Scene());
}

TEST_F(DragTest, TransformsAfterARotationUseTheTrueCentre) {
  struct TCase {
    const char* Name;
    int Code;
    std::function<void(TParamList&)> Params;
    // Bounds expected from the bounds b after the rotation.
    std::function<TBounds(const TBounds&)> Expected;
  };
  // mid is the middle of the bounds b on axis k.
  auto mid = [](const TBounds& b, int k) { return (b.Min[static_cast<size_t>(k)] + b.Max[static_cast<size_t>(k)]) / 2; };
  const TCase cases[] = {
      {"MoveCentreToOrigin", 35,
       [](TParamList& p) {
         p.AddObject(Vec(0, 0, 0), "deltaVector");
         p.AddBoolean(true, "moveRelative");
       },
       [mid](const TBounds& b) {
         // Moving the centre to the origin shifts every axis by the middle of the rotated box.
         // That shows the move uses the true centre, not the earlier drag's pivot.
         TBounds e = b;
         for (int k = 0; k < 3; ++k) {
           e.Min[static_cast<size_t>(k)] -= mid(b, k);
           e.Max[static_cast<size_t>(k)] -= mid(b, k);
         }
         return e;
       }},
      {"MirrorKeepsBounds", 50, [](TParamList& p) { p.AddInteger(1, "mirrorMethod"); },
       [](const TBounds& b) { return b; }},
      {"ScaleAboutCentreKeepsCentre", 36,
       [](TParamList& p) {
         p.AddObject(Vec(1, 3, 1), "deltaVector");
         p.AddBoolean(true, "useLocalPivotPoint");
       },
       [mid](const TBounds& b) {
         TBounds e = b;
         // Each side's distance from the middle is tripled on y. For example, y 0..10 with middle
         // 5 becomes -10..20.
         e.Min[1] = mid(b, 1) - 3 * (mid(b, 1) - b.Min[1]);
         e.Max[1] = mid(b, 1) + 3 * (b.Max[1] - mid(b, 1));
         return e;
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SelectedPrimitives.Clear();
    Primitives.Clear();
    TBasePrimitive* tetra = AddTetrahedron();
    // Two local turns in one drag come before each transform, so the transform starts from a
    // turned object.
    Drag(kRotateCommand, {Turn(20, true), Turn(25, true)});
    const TBounds rotated = BoundsOf(*tetra);
    TParamList params;
    c.Params(params);
    ASSERT_TRUE(Run(c.Code, params));
    ExpectBounds(*tetra, c.Expected(rotated), c.Name);
    EXPECT_TRUE(testing::SoundMesh(*tetra));
  }
}

TEST_F(DragTest, MoveAndScaleDragsAreOneUndoStep) {
  TBasePrimitive* a = AddBox({0, 0, 0}, {64, 32, 16});
  TBasePrimitive* b = AddBox({128, 0, 0}, {192, 32, 16});
  const std::string before = Scene();
  auto move = [](double x) { return [=](TParamList& p) { p.AddObject(Vec(x, 0, 0), "deltaVector"); }; };
  // The steps add up to -10, and relative vectors are subtracted, so A ends up 10 further along x:
  // 10..74. B becomes 138..202.
  Drag(kMoveCommand, {move(-4), move(-4), move(-2)});
  ExpectBounds(*a, {{10, 0, 0}, {74, 32, 16}}, "moved A");
  auto scale = [](double f) {
    return [=](TParamList& p) {
      p.AddObject(Vec(f, 1, 1), "deltaVector");
      p.AddBoolean(false, "useLocalPivotPoint");
    };
  };
  // Two steps of 2 about the common centre (106, 16, 8): 4 times as wide.
  Drag(kScaleCommand, {scale(2), scale(2)});
  // The common centre is x (10 + 202) / 2 = 106. For A, 10 -> 106 - 4 * 96 = -278 and 74 -> 106 -
  // 4 * 32 = -22. For B, 138 -> 234 and 202 -> 490.
  ExpectBounds(*a, {{-278, 0, 0}, {-22, 32, 16}}, "scaled A");
  ExpectBounds(*b, {{234, 0, 0}, {490, 32, 16}}, "scaled B");
  // Each drag is a single undo step, so two undos restore the starting scene.
  EXPECT_EQ(History.UndoCount(), 2);
  History.Undo();
  History.Undo();
  EXPECT_EQ(Scene(), before);
}

// --- Snapping the whole scene ----------------------------------------------------------

TEST_F(TransformTest, SnappingTheSceneIsUndoneAsAWhole) {
  // Only the first object is selected; the second and a snapping light are not.
  TBasePrimitive* selected = AddMesh({{1, 1, 1}, {31, 2, 1}, {17, 29, 3}}, {{0, 1, 2}});
  TBasePrimitive* other = AddMesh({{101, 1, 1}, {131, 2, 1}, {117, 29, 3}}, {{0, 1, 2}});
  // The light is added unselected, so only doAllPrimitives can reach it.
  auto* light = AddLight<TPointLight>(7, 9, 0, false);
  light->LightSnap = true;
  SelectedPrimitives.Extract(other);
  const std::string before = Scene();
  TParamList params;
  // With a step of 16 and doAllPrimitives on, unselected objects and snapping lights are snapped
  // too.
  params.AddInteger(16, "snapValue");
  params.AddInteger(kObjectMode, "editMode");
  params.AddBoolean(true, "doAllPrimitives");
  ASSERT_TRUE(Run(38, params));
  // 101 / 16 is about 6.3, which rounds to 96. For the selected tip, 17 -> 16, 29 -> 32 and 3 ->
  // 0. For the light, 7 -> 0 and 9 -> 16.
  ExpectAt(*other->Vertices.Items(0), {96, 0, 0}, "other object");
  ExpectAt(*selected->Vertices.Items(2), {16, 32, 0}, "selected object");
  ExpectAt(light->LightPosition, {0, 16, 0}, "light");
  const std::string after = Scene();
  // The IDs are kept so the undone objects can be found by lookup rather than through the earlier
  // pointers.
  const int lightID = light->ID, selectedID = selected->ID;

  History.Undo();
  EXPECT_EQ(Scene(), before) << "every changed object comes back";
  auto* restoredLight = dynamic_cast<TLight*>(Primitives.FindByID(lightID));
  ASSERT_NE(restoredLight, nullptr);
  ExpectAt(restoredLight->LightPosition, {7, 9, 0}, "undone light");
  // The selection stays what it was.
  ASSERT_EQ(SelectedPrimitives.Count(), 1);
  EXPECT_EQ(SelectedPrimitives.Items(0)->ID, selectedID);

  // Redo must reproduce exactly the snapped scene, with the selection still holding one object.
  History.Redo();
  EXPECT_EQ(Scene(), after);
  EXPECT_EQ(SelectedPrimitives.Count(), 1);
  // The soundness check runs on every primitive, including the light.
  for (TBasePrimitive* p : Primitives) EXPECT_TRUE(testing::SoundMesh(*p));
}

// Both meshes snap by vertex, but doAllPrimitives is off, so only the selected first mesh may
// move.
TEST_F(TransformTest, SnappingTheSelectionLeavesTheRestAlone) {
  AddMesh({{1, 1, 1}, {31, 2, 1}, {17, 29, 3}}, {{0, 1, 2}})->SnapMethod = smVertex;
  TBasePrimitive* other = AddMesh({{101, 1, 1}, {131, 2, 1}, {117, 29, 3}}, {{0, 1, 2}});
  other->SnapMethod = smVertex;
  SelectedPrimitives.Extract(other);
  TParamList params;
  params.AddInteger(16, "snapValue");
  params.AddInteger(kObjectMode, "editMode");
  params.AddBoolean(false, "doAllPrimitives");
  ASSERT_TRUE(Run(38, params));
  ExpectAt(*other->Vertices.Items(0), {101, 1, 1}, "other object");
  // The selected mesh's first corner (1, 1, 1) rounds to the origin on the grid of 16.
  ExpectAt(*Primitives.Items(0)->Vertices.Items(0), {0, 0, 0}, "selected object");
}

// --- Function classes used by other tools ------------------------------------------------

TEST_F(TransformTest, ScaleByDeltaVectorScalesAboutTheObjectsCentre) {
  // The merged hollow scales a copy to 90 % about its centre.
  TBasePrimitive* box = AddBox({0, 0, 0}, {100, 100, 100});
  // A factor of 0.9 about the centre 50 maps 0 -> 50 - 45 = 5 and 100 -> 50 + 45 = 95 on each
  // axis.
  TPrimitiveScaleByDeltaVectorFunction::Execute(*box, TVertice(0.9, 0.9, 0.9));
  ExpectBounds(*box, {{5, 5, 5}, {95, 95, 95}}, "box");
  // The centre must stay at 50 after the scale.
  const TPoint3D c = TransformCentre(*box);
  EXPECT_DOUBLE_EQ(c.x, 50);
}

}  // namespace
}  // namespace brixa::operations_test
