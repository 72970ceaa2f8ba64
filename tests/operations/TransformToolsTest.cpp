// The object transforms on small scenes with answers worked out by hand: the
// bounds of every object afterwards, a sound mesh, and undo and redo back to
// the identical scenes.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "operations/PrimitiveCloner.h"
#include "operations/TransformTestScene.h"
#include "support/ErrorText.h"

namespace brixa::operations_test {
namespace {

using TFill = std::function<void(TParamList&)>;

// --- Move, scale, rotate, align and snap of two boxes ------------------------------
//
// A = [0,64] x [0,32] x [0,16], centre (32,16,8); B = the same shifted by 128
// on x, centre (160,16,8); their common centre is (96,16,8).

struct TTwoBoxCase {
  const char* Name;
  int Code;
  TFill Params;
  TBounds A, B;
};

class TwoBoxTest : public TransformTest, public ::testing::WithParamInterface<TTwoBoxCase> {};

TEST_P(TwoBoxTest, MovesBothBoxesAsWorkedOut) {
  const TTwoBoxCase& c = GetParam();
  TBasePrimitive* a = AddBox({0, 0, 0}, {64, 32, 16});
  TBasePrimitive* b = AddBox({128, 0, 0}, {192, 32, 16});
  a->SnapMethod = b->SnapMethod = smCenter;
  const std::string before = Scene();
  TParamList params;
  c.Params(params);
  ASSERT_TRUE(Run(c.Code, params));
  ExpectBounds(*a, c.A, "A");
  ExpectBounds(*b, c.B, "B");
  EXPECT_TRUE(testing::SoundMesh(*a));
  EXPECT_TRUE(testing::SoundMesh(*b));
  ExpectUndoRedo(before, Scene());
}

TFill Move(double x, double y, double z, bool absolute) {
  return [=](TParamList& p) {
    p.AddObject(Vec(x, y, z), "deltaVector");
    if (absolute) p.AddBoolean(true, "moveRelative");
  };
}
TFill Scale(double x, double y, double z, bool local, bool absolute = false) {
  return [=](TParamList& p) {
    p.AddObject(Vec(x, y, z), "deltaVector");
    p.AddBoolean(local, "useLocalPivotPoint");
    if (absolute) p.AddBoolean(true, "scaleAbsolute");
  };
}
TFill Rotate(double x, double y, double z, bool local) {
  return [=](TParamList& p) {
    p.AddObject(Vec(x, y, z), "deltaVector");
    p.AddBoolean(local, "useLocalPivotPoint");
  };
}
TFill Align(bool spaceEqually, int dimension) {
  return [=](TParamList& p) {
    p.AddBoolean(spaceEqually, "doSpaceEqually");
    p.AddInteger(dimension, "alignDimension");
  };
}
TFill Snap(int step, int mode, bool all) {
  return [=](TParamList& p) {
    p.AddInteger(step, "snapValue");
    p.AddInteger(mode, "editMode");
    p.AddBoolean(all, "doAllPrimitives");
  };
}

INSTANTIATE_TEST_SUITE_P(
    Objects, TwoBoxTest,
    ::testing::Values(
        // Relative vectors are subtracted.
        TTwoBoxCase{"MoveRelative", 35, Move(10, -5, 0, false),
                    {{-10, 5, 0}, {54, 37, 16}}, {{118, 5, 0}, {182, 37, 16}}},
        TTwoBoxCase{"MoveCentreToOrigin", 35, Move(0, 0, 0, true),
                    {{-32, -16, -8}, {32, 16, 8}}, {{-32, -16, -8}, {32, 16, 8}}},
        // 0 and -1 leave their axes alone.
        TTwoBoxCase{"ScaleLocalSkipsFactorsNotAboveZero", 36, Scale(2, 0, -1, true),
                    {{-32, 0, 0}, {96, 32, 16}}, {{96, 0, 0}, {224, 32, 16}}},
        TTwoBoxCase{"ScaleAboutCommonCentre", 36, Scale(2, 1, 1, false),
                    {{-96, 0, 0}, {32, 32, 16}}, {{160, 0, 0}, {288, 32, 16}}},
        // Wanted size 32 x 128 x 0: factors 0.5, 4 and (0/16 =) 0, which keeps z.
        TTwoBoxCase{"ScaleAbsolute", 36, Scale(32, 128, 0, true, true),
                    {{16, -48, 0}, {48, 80, 16}}, {{144, -48, 0}, {176, 80, 16}}},
        TTwoBoxCase{"RotateInPlace", 37, Rotate(0, 0, 90, true),
                    {{16, -16, 0}, {48, 48, 16}}, {{144, -16, 0}, {176, 48, 16}}},
        // (x, y) -> (-y, x) about (96, 16): A's centre goes to (96, -48), B's to (96, 80).
        TTwoBoxCase{"RotateAboutCommonCentre", 37, Rotate(0, 0, 90, false),
                    {{80, -80, 0}, {112, -16, 16}}, {{80, 48, 0}, {112, 112, 16}}},
        TTwoBoxCase{"AlignCentresOnX", 45, Align(false, 0),
                    {{64, 0, 0}, {128, 32, 16}}, {{64, 0, 0}, {128, 32, 16}}},
        // Boxes snap by their centres: z = 8 is half a step of 16 and rounds to the even 0.
        TTwoBoxCase{"SnapCentres", 38, Snap(16, 1, false),
                    {{0, 0, -8}, {64, 32, 8}}, {{128, 0, -8}, {192, 32, 8}}},
        // Every vertex of every object, whatever its snap method, to multiples of 10.
        TTwoBoxCase{"SnapSceneVertices", 38, Snap(10, 1, true),
                    {{0, 0, 0}, {60, 30, 20}}, {{130, 0, 0}, {190, 30, 20}}},
        TTwoBoxCase{"MirrorKeepsBounds", 50, [](TParamList& p) { p.AddInteger(0, "mirrorMethod"); },
                    {{0, 0, 0}, {64, 32, 16}}, {{128, 0, 0}, {192, 32, 16}}}),
    [](const ::testing::TestParamInfo<TTwoBoxCase>& p) { return std::string(p.param.Name); });

TEST_F(TransformTest, AbsoluteScaleKeepsAFlatAxisFlat) {
  // Extent (10, 20, 0) made 30 x 40 x 5: factors 3, 2 and 5, but every point
  // lies at the centre on z.
  TBasePrimitive* quad = AddMesh({{0, 0, 7}, {10, 0, 7}, {10, 20, 7}, {0, 20, 7}}, {{0, 1, 2, 3}});
  TParamList params;
  params.AddObject(Vec(30, 40, 5), "deltaVector");
  params.AddBoolean(true, "useLocalPivotPoint");
  params.AddBoolean(true, "scaleAbsolute");
  ASSERT_TRUE(Run(36, params));
  ExpectBounds(*quad, {{-10, -10, 7}, {20, 30, 7}}, "quad");
}

// --- Mirror -------------------------------------------------------------------------

TEST_F(TransformTest, MirrorOnEachAxisGivesTheMirrorImageFacingOutwards) {
  struct TCase {
    int Axis;
    std::vector<TXYZ> Corners;  // the tetrahedron's corners 0..3 afterwards
  };
  // Centre (32, 16, 8).
  const TCase cases[] = {
      {0, {{64, 0, 0}, {0, 0, 0}, {64, 32, 0}, {64, 0, 16}}},
      {1, {{0, 32, 0}, {64, 32, 0}, {0, 0, 0}, {0, 32, 16}}},
      {2, {{0, 0, 16}, {64, 0, 16}, {0, 32, 16}, {0, 0, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Axis);
    Primitives.Clear();
    SelectedPrimitives.Clear();
    TBasePrimitive* tetra = AddTetrahedron();
    ASSERT_TRUE(testing::SoundClosedSolid(*tetra));
    const std::string before = Scene();
    TParamList params;
    params.AddInteger(c.Axis, "mirrorMethod");
    ASSERT_TRUE(Run(50, params));
    for (int i = 0; i < 4; ++i) ExpectAt(*tetra->Vertices.Items(i), c.Corners[static_cast<size_t>(i)], "corner");
    EXPECT_TRUE(testing::SoundClosedSolid(*tetra));
    ExpectUndoRedo(before, Scene());
  }
}

// --- Align ---------------------------------------------------------------------------

// Boxes of width 2 centred on the given coordinates of the axis, selected in list order.
class AlignTest : public TransformTest {
 protected:
  std::vector<TBasePrimitive*> BoxesAt(int axis, std::initializer_list<double> centres) {
    std::vector<TBasePrimitive*> out;
    int i = 0;
    for (double c : centres) {
      TXYZ min{0, 0, 0}, max{2, 2, 2};
      // Keep the other coordinates apart, so that they visibly stay.
      min[static_cast<size_t>((axis + 1) % 3)] = max[static_cast<size_t>((axis + 1) % 3)] = 10.0 * i++;
      max[static_cast<size_t>((axis + 1) % 3)] += 2;
      min[static_cast<size_t>(axis)] = c - 1;
      max[static_cast<size_t>(axis)] = c + 1;
      out.push_back(AddBox(min, max));
      out.back()->SnapMethod = smCenter;
    }
    return out;
  }
  static double CentreOn(const TBasePrimitive& object, int axis) {
    const TBounds b = BoundsOf(object);
    return (b.Min[static_cast<size_t>(axis)] + b.Max[static_cast<size_t>(axis)]) / 2;
  }
};

TEST_F(AlignTest, EqualSpacingSortsAscendingOnEveryAxis) {
  // Centres 60, 0, 15, 10 in list order: sorted 0, 10, 15, 60, so 10 -> 20 and 15 -> 40.
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    SelectedPrimitives.Clear();
    Primitives.Clear();
    std::vector<TBasePrimitive*> boxes = BoxesAt(axis, {60, 0, 15, 10});
    const double other = CentreOn(*boxes[2], (axis + 1) % 3);
    const std::string before = Scene();
    TParamList params;
    params.AddBoolean(true, "doSpaceEqually");
    params.AddInteger(axis, "alignDimension");
    ASSERT_TRUE(Run(45, params));
    const double expected[] = {60, 0, 40, 20};
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_NEAR(CentreOn(*boxes[i], axis), expected[i], 1e-9) << i;
    EXPECT_NEAR(CentreOn(*boxes[2], (axis + 1) % 3), other, 1e-9);
    // Only moved objects lose their snap method.
    EXPECT_EQ(boxes[0]->SnapMethod, smCenter);
    EXPECT_EQ(boxes[1]->SnapMethod, smCenter);
    EXPECT_EQ(boxes[2]->SnapMethod, smNone);
    EXPECT_EQ(boxes[3]->SnapMethod, smNone);
    for (TBasePrimitive* box : boxes) EXPECT_TRUE(testing::SoundMesh(*box));
    ExpectUndoRedo(before, Scene());
  }
}

TEST_F(AlignTest, EqualSpacingKeepsListOrderForEqualCentres) {
  // Two boxes share the centre 10: the one listed first takes the first free place.
  std::vector<TBasePrimitive*> boxes = BoxesAt(0, {60, 10, 0, 10});
  TParamList params;
  params.AddBoolean(true, "doSpaceEqually");
  params.AddInteger(0, "alignDimension");
  ASSERT_TRUE(Run(45, params));
  EXPECT_NEAR(CentreOn(*boxes[1], 0), 20, 1e-9);
  EXPECT_NEAR(CentreOn(*boxes[3], 0), 40, 1e-9);
}

TEST_F(AlignTest, EqualSpacingOfTwoObjectsIsRefusedWithTheClassPrefix) {
  BoxesAt(0, {0, 10});
  const std::string before = Scene();
  TParamList params;
  params.AddBoolean(true, "doSpaceEqually");
  params.AddInteger(0, "alignDimension");
  EXPECT_EQ(testing::ErrorOf([&] { Run(45, params); }),
            "TPrimitiveAligner.Execute: Please select 3 or more objects to align.");
  EXPECT_EQ(Scene(), before);
  EXPECT_EQ(History.UndoCount(), 0);
}

// --- Snap of elements by edit mode ----------------------------------------------------

struct TSnapCase {
  const char* Name;
  int Mode;
  std::uint8_t SnapMethod;
  std::function<void(TBasePrimitive&)> Select;
  std::vector<int> Snapped;  // vertex indices that end on the grid
};

class ElementSnapTest : public TransformTest, public ::testing::WithParamInterface<TSnapCase> {};

TEST_P(ElementSnapTest, SnapsTheElementsOfTheEditMode) {
  const TSnapCase& c = GetParam();
  // Two quads 0-1-4-5 and 1-2-3-4 with every corner off the grid of 16.
  const TPositions off = {{1, 2, 0}, {17, -3, 0}, {33, 1, 0}, {31, 30, 0}, {15, 34, 0}, {-2, 33, 0}};
  const TPositions on = {{0, 0, 0}, {16, 0, 0}, {32, 0, 0}, {32, 32, 0}, {16, 32, 0}, {0, 32, 0}};
  TBasePrimitive* object = AddMesh(off, {{0, 1, 4, 5}, {1, 2, 3, 4}});
  object->SnapMethod = c.SnapMethod;
  c.Select(*object);
  const std::string before = Scene();
  TParamList params;
  params.AddInteger(16, "snapValue");
  params.AddInteger(c.Mode, "editMode");
  params.AddBoolean(false, "doAllPrimitives");
  ASSERT_TRUE(Run(38, params));
  for (int i = 0; i < 6; ++i) {
    const bool snapped = std::find(c.Snapped.begin(), c.Snapped.end(), i) != c.Snapped.end();
    ExpectAt(*object->Vertices.Items(i), snapped ? on[static_cast<size_t>(i)] : off[static_cast<size_t>(i)],
             snapped ? "snapped" : "unchanged");
  }
  EXPECT_TRUE(testing::SoundMesh(*object));
  if (!c.Snapped.empty()) ExpectUndoRedo(before, Scene());
}

void Nothing(TBasePrimitive&) {}
void Polygon(TBasePrimitive& o, int i) {
  o.SelectedPolygons.Clear();
  o.SelectedPolygons.Add(o.Polygons.Items(i));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ElementSnapTest,
    ::testing::Values(
        TSnapCase{"ObjectModeEveryVertex", 1, smVertex, Nothing, {0, 1, 2, 3, 4, 5}},
        TSnapCase{"FaceModeCornersOfSelectedPolygons", 2, smVertex,
                  [](TBasePrimitive& o) { Polygon(o, 1); }, {1, 2, 3, 4}},
        TSnapCase{"PolygonModeCornersOfSelectedPolygons", 3, smVertex,
                  [](TBasePrimitive& o) { Polygon(o, 0); }, {0, 1, 4, 5}},
        TSnapCase{"EdgeModeEndsOfSelectedEdges", 4, smVertex,
                  [](TBasePrimitive& o) {
                    o.SelectedEdges.Add(o.FindEdge(o.Vertices.Items(2), o.Vertices.Items(3)));
                  }, {2, 3}},
        TSnapCase{"VertexModeSelectedVertices", 5, smVertex,
                  [](TBasePrimitive& o) {
                    o.SelectedVertices.Add(o.Vertices.Items(0));
                    o.SelectedVertices.Add(o.Vertices.Items(3));
                  }, {0, 3}},
        TSnapCase{"SkeletonModeNothing", 0, smVertex, Nothing, {}},
        TSnapCase{"NoSnapMethodNothing", 1, smNone, Nothing, {}}),
    [](const ::testing::TestParamInfo<TSnapCase>& p) { return std::string(p.param.Name); });

TEST_F(TransformTest, CentreSnapRoundsHalvesToEven) {
  // Centre (7, 8, 25) with step 16: target (0, 0, 32).
  TBasePrimitive* box = AddBox({0, 0, 20}, {14, 16, 30});
  box->SnapMethod = smCenter;
  TParamList params;
  params.AddInteger(16, "snapValue");
  params.AddInteger(1, "editMode");
  params.AddBoolean(false, "doAllPrimitives");
  ASSERT_TRUE(Run(38, params));
  ExpectBounds(*box, {{-7, -8, 27}, {7, 8, 37}}, "box");
}

// --- Clone ---------------------------------------------------------------------------

class CloneTest : public TransformTest {
 protected:
  TCloneOptions Options;
  bool Clone(int undoMode) {
    TParamList params;
    params.AddObject(&Options, "cloneOptions", false);
    return Executer.ExecuteByCode(43, undoMode, params);
  }
};

TEST_F(CloneTest, CopiesAdvanceAfterEverySingleCopy) {
  struct TCase {
    const char* Name;
    int Objects;
    int Copies;
    TXYZ Translate;
    // The x of the left side of each copy, in the order made.
    std::vector<double> CopyX;
  };
  const TCase cases[] = {
      {"OneObjectThreeCopies", 1, 3, {10, 0, 0}, {10, 20, 30}},
      // A at +t and +3t, B (from 100) at +2t and +4t.
      {"TwoObjectsTwoCopies", 2, 2, {10, 0, 0}, {10, 120, 30, 140}},
      {"NoCopies", 1, 0, {10, 0, 0}, {}},
  };
  for (int undoMode : {0, 1}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " undo mode " + std::to_string(undoMode));
      SelectedPrimitives.Clear();
      Primitives.Clear();
      std::vector<TBasePrimitive*> originals;
      for (int i = 0; i < c.Objects; ++i) originals.push_back(AddBox({100.0 * i, 0, 0}, {100.0 * i + 8, 8, 8}));
      const std::string before = Scene();
      Options.NumberOfCopies = c.Copies;
      Options.TranslateX = static_cast<int>(c.Translate[0]);
      ASSERT_TRUE(Clone(undoMode));
      ASSERT_EQ(Primitives.Count(), c.Objects + static_cast<int>(c.CopyX.size()));
      ASSERT_EQ(SelectedPrimitives.Count(), static_cast<int>(c.CopyX.size()));
      for (size_t k = 0; k < c.CopyX.size(); ++k) {
        TBasePrimitive* copy = SelectedPrimitives.Items(static_cast<int>(k));
        EXPECT_EQ(copy, Primitives.Items(c.Objects + static_cast<int>(k)));
        EXPECT_NEAR(BoundsOf(*copy).Min[0], c.CopyX[k], 1e-9) << k;
        EXPECT_TRUE(testing::SoundMesh(*copy));
        EXPECT_GT(copy->ID, originals.back()->ID);
      }
      EXPECT_NEAR(BoundsOf(*originals[0]).Min[0], 0, 1e-9);
      if (c.CopyX.empty()) continue;
      // Undo takes the copies out and nothing else; redo brings them back.
      ExpectUndoRedo(before, Scene());
      EXPECT_EQ(Primitives.Count(), c.Objects + static_cast<int>(c.CopyX.size()));
    }
  }
}

TEST_F(CloneTest, CopiesTurnAboutTheirOwnCentres) {
  // Box 32 x 8 x 8: each copy is turned by a further 90 degrees about z.
  AddBox({0, 0, 0}, {32, 8, 8});
  Options.NumberOfCopies = 2;
  Options.TranslateY = 100;
  Options.RotateZ = 90;
  ASSERT_TRUE(Clone(1));
  ASSERT_EQ(SelectedPrimitives.Count(), 2);
  // First copy: centre (16, 104, 4), turned by 90 (8 wide, 32 high).
  ExpectBounds(*SelectedPrimitives.Items(0), {{12, 88, 0}, {20, 120, 8}}, "first");
  // Second: centre (16, 204, 4), turned by 180.
  ExpectBounds(*SelectedPrimitives.Items(1), {{0, 200, 0}, {32, 208, 8}}, "second");
}

TEST_F(CloneTest, LightsAndPathsAreCopiedAndMoved) {
  TPointLight* light = AddLight<TPointLight>(1, 2, 3);
  AddPath({{0, 0, 0}, {10, 0, 0}});
  Options.NumberOfCopies = 1;
  Options.TranslateZ = 5;
  ASSERT_TRUE(Clone(1));
  ASSERT_EQ(SelectedPrimitives.Count(), 2);
  auto* lightCopy = dynamic_cast<TPointLight*>(SelectedPrimitives.Items(0));
  auto* pathCopy = dynamic_cast<TPath*>(SelectedPrimitives.Items(1));
  ASSERT_NE(lightCopy, nullptr);
  ASSERT_NE(pathCopy, nullptr);
  ExpectAt(lightCopy->LightPosition, {1, 2, 8}, "light copy");
  ExpectAt(light->LightPosition, {1, 2, 3}, "light");
  // The offsets advance after each copy: the second copy (the path's) is 10 away.
  EXPECT_FLOAT_EQ(pathCopy->Items(1)->PointPosition.z, 10);
}

}  // namespace
}  // namespace brixa::operations_test
