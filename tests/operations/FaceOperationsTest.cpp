// The texture-coordinate tools on small meshes with answers worked out by
// hand: the four projections (codes 53), flip, rotate, scale, move and average
// (codes 54-58), each with a sound mesh afterwards and undo and redo back to
// the identical scene.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "operations/FaceFunctions.h"
#include "operations/FaceTestFixture.h"

namespace brixa::operations_test {
namespace {

// --- Projections ------------------------------------------------------------------

// A corner by position and the coordinate it must get.
struct TCornerUV {
  double X, Y, Z, U, V;
};
// The polygon facing along a direction (or, for the disc, centred at a point) and its corners.
struct TFaceExpectation {
  std::array<double, 3> Normal;
  std::array<double, 3> Centre;  // used when Normal is all 0
  std::vector<TCornerUV> Corners;
};

using TBuild = std::function<TBasePrimitive*(FaceTest&, TMaterial*)>;

struct TMappingCase {
  const char* Name;
  TBuild Build;
  int Method;
  bool Fit;
  std::vector<TFaceExpectation> Faces;
};
void PrintTo(const TMappingCase& c, std::ostream* os) { *os << c.Name; }

// sqrt(3)-diagonal corners of the 64 cube seen from its centre: v above and below the equator.
constexpr double kUpper = 0.6959132760153036, kLower = 0.30408672398469636;
// Box atlas of the 64 cube: s = 0.875/192, mu = 1/32, mv = (1 - 128/0.90625 * s)/2.
constexpr double kS = 0.875 / 192, kMu = 0.03125, kMv = 0.17816091954022989, kG = 0.03125;

// Fixture for the projection cases; it adds the Quad, Cube and Disc builders and takes each case
// through GetParam().
class FaceMappingTest : public FaceTest, public ::testing::WithParamInterface<TMappingCase> {
 public:
  // These wrappers are public because the builder lambdas are free functions and cannot call
  // FaceTest's protected AddQuad and AddCube directly.
  TBasePrimitive* Quad(TMaterial* m) { return AddQuad(m); }
  TBasePrimitive* Cube(TMaterial* m) { return AddCube(0, m); }
  // A disc of four triangles round a centre vertex, in the z = 0 plane facing +z.
  TBasePrimitive* Disc(TMaterial* m) {
    // All four triangles share the +z normal, so the disc's expectations must find a triangle by
    // its centre, not by its direction.
    return AddMesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}},
                   {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}, m);
  }
};

// Each builder downcasts the FaceTest it receives, so it must only be called with a
// FaceMappingTest object, as ProjectsKnownCoordinates does with *this.
TBuild QuadMesh() {
  return [](FaceTest& t, TMaterial* m) { return static_cast<FaceMappingTest&>(t).Quad(m); };
}
TBuild CubeMesh() {
  return [](FaceTest& t, TMaterial* m) { return static_cast<FaceMappingTest&>(t).Cube(m); };
}
TBuild DiscMesh() {
  return [](FaceTest& t, TMaterial* m) { return static_cast<FaceMappingTest&>(t).Disc(m); };
}

// Returns the index of the first polygon that matches, or -1 if none does. If Normal is non-zero,
// the polygon's normal is scaled to unit length and its summed per-axis difference from Normal
// must be under 1e-6. Otherwise the polygon's centre must lie within that distance of Centre.
// Example: the disc triangle {0, 3, 4} has its centre at ((0 - 10 + 0)/3, (0 + 0 - 10)/3) =
// (-10/3, -10/3).
int FindFace(const TBasePrimitive& object, const TFaceExpectation& face) {
  const bool byNormal = face.Normal != std::array<double, 3>{0, 0, 0};
  for (int i = 0; i < object.Polygons.Count(); ++i) {
    TPolygon* p = object.Polygons[i];
    if (byNormal) {
      TPoint3D n = p->NormalValue();
      double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      if (std::abs(n.x / length - face.Normal[0]) + std::abs(n.y / length - face.Normal[1]) +
              std::abs(n.z / length - face.Normal[2]) <
          1e-6)
        return i;
    } else {
      TVertice* c = p->Center();
      if (std::abs(c->X - face.Centre[0]) + std::abs(c->Y - face.Centre[1]) + std::abs(c->Z - face.Centre[2]) < 1e-6)
        return i;
    }
  }
  return -1;
}

// Box atlas rows and columns of the 64 cube, corner by corner.
std::vector<TFaceExpectation> BoxFaces() {
  // The first row of the atlas starts at kMv, and the second row starts one face height (kS * 64)
  // plus the gap kG above it. Each corner's u and v below is an offset from either kMv or up.
  const double up = kMv + kG + kS * 64;  // the second row starts here
  return {
      {{0, 1, 0}, {}, {{0, 64, 0, kMu + kG + kS * 64, up}, {64, 64, 64, kMu + kG + kS * 128, up + kS * 64}}},
      {{0, -1, 0}, {}, {{0, 0, 0, kMu + kG + kS * 64, kMv + kS * 64}, {64, 0, 64, kMu + kG + kS * 128, kMv}}},
      {{1, 0, 0}, {}, {{64, 0, 0, kMu + kS * 64, up + kS * 64}, {64, 64, 64, kMu, up}}},
      {{-1, 0, 0}, {}, {{0, 0, 0, kMu, kMv + kS * 64}, {0, 64, 64, kMu + kS * 64, kMv}}},
      {{0, 0, 1}, {}, {{0, 0, 64, kMu + 2 * kG + kS * 128, up + kS * 64}, {64, 64, 64, kMu + 2 * kG + kS * 192, up}}},
      {{0, 0, -1}, {}, {{0, 0, 0, kMu + 2 * kG + kS * 192, kMv + kS * 64}, {64, 64, 0, kMu + 2 * kG + kS * 128, kMv}}},
  };
}

// Method is passed as "mapMethod" (0 planar, 1 box, 2 cylindrical, 3 spherical, as the case names
// show) and Fit as "fitToFace". Each case lists only the faces and corners that are checked.
const TMappingCase kMappingCases[] = {
    {"planar_fit_quad",
     QuadMesh(),
     0,
     true,
     {{{0, 1, 0}, {}, {{0, 0, 0, 0, 0}, {0, 0, 64, 0, 1}, {64, 0, 64, 1, 1}, {64, 0, 0, 1, 0}}}}},
    {"box_cube", CubeMesh(), 1, false, BoxFaces()},
    {"cylindrical_cube",
     CubeMesh(),
     2,
     false,
     {{{1, 0, 0},
       {},
       {{64, 0, 0, -0.125, 0}, {64, 64, 0, -0.125, 0.5}, {64, 64, 64, 0.125, 0.5}, {64, 0, 64, 0.125, 0}}},
      {{0, 0, -1}, {}, {{0, 0, 0, -0.375, 0}, {64, 64, 0, -0.125, 0.5}}},
      {{0, 0, 1}, {}, {{0, 0, 64, 0.375, 0}, {64, 64, 64, 0.125, 0.5}}},
      {{0, 1, 0}, {}, {{0, 64, 0, 1, 1}, {64, 64, 0, 2, 1}, {64, 64, 64, 2, 2}, {0, 64, 64, 1, 2}}},
      {{0, -1, 0}, {}, {{0, 0, 0, 1, 1}, {0, 0, 64, 1, 0}, {64, 0, 64, 2, 0}, {64, 0, 0, 2, 1}}}}},
    // The corners on the axis take the polygon's direction instead of an angle of 0.
    {"cylindrical_disc_centre_on_axis",
     DiscMesh(),
     2,
     false,
     {{{0, 0, 0}, {-10.0 / 3, -10.0 / 3, 0}, {{0, 0, 0, 0.5, 0.25}, {-10, 0, 0, 0.5, 0.25}, {0, -10, 0, 0.5, 0}}}}},
    {"spherical_cube",
     CubeMesh(),
     3,
     false,
     {{{0, 1, 0},
       {},
       {{64, 64, 64, 0.375, kUpper},
        {0, 64, 64, 0.625, kUpper},
        {64, 64, 0, 0.375, kLower},
        {0, 64, 0, 0.625, kLower}}},
      // Straddles the seam: the small-u corners move up by 1.
      {{0, -1, 0},
       {},
       {{64, 0, 64, 1.125, kUpper}, {64, 0, 0, 1.125, kLower}, {0, 0, 64, 0.875, kUpper}, {0, 0, 0, 0.875, kLower}}}}},
    // The corner at the centre takes the polygon's direction instead of dividing by a zero radius.
    {"spherical_disc_centre_corner",
     DiscMesh(),
     3,
     false,
     {{{0, 0, 0}, {10.0 / 3, 10.0 / 3, 0}, {{0, 0, 0, 0.375, 0.5}, {10, 0, 0, 0.25, 0.5}, {0, 10, 0, 0.5, 0.5}}}}},
};

// The scene is recorded before the projection so ExpectUndoRedo can show that undo restores it
// exactly and redo returns to the projected result.
TEST_P(FaceMappingTest, ProjectsKnownCoordinates) {
  const TMappingCase& c = GetParam();
  TMaterial* textured = Textured("textured", {true});
  TBasePrimitive* object = c.Build(*this, textured);
  const std::string before = Scene();

  TParamList params;
  params.AddInteger(c.Method, "mapMethod");
  params.AddBoolean(c.Fit, "fitToFace");
  ASSERT_TRUE(Run(53, params));

  EXPECT_TRUE(AllFinite(*object));
  EXPECT_FALSE(object->AutoUV) << "the projection must survive the next Update";
  for (const TFaceExpectation& face : c.Faces) {
    const int index = FindFace(*object, face);
    ASSERT_GE(index, 0) << "no such face";
    TPolygon* polygon = object->Polygons[index];
    for (const TCornerUV& corner : face.Corners) {
      // The corner is found by its position, and its index in the polygon's vertex list is the
      // index of its coordinate in UV layer 0. Lookup therefore depends on the layer's items
      // matching the polygon's vertices in order.
      const int at = polygon->Vertices.IndexOf(VertexAt(*object, corner.X, corner.Y, corner.Z));
      ASSERT_GE(at, 0) << "corner " << corner.X << "," << corner.Y << "," << corner.Z;
      const TUVCoord* uv = polygon->UVLayers[0]->Items(at);
      EXPECT_NEAR(uv->U, corner.U, 1e-5) << "face " << index << " corner " << corner.X << "," << corner.Y << ","
                                         << corner.Z;
      EXPECT_NEAR(uv->V, corner.V, 1e-5) << "face " << index << " corner " << corner.X << "," << corner.Y << ","
                                         << corner.Z;
    }
  }
  // The projection must leave the geometry sound as well as set the coordinates.
  EXPECT_TRUE(testing::SoundMesh(*object));
  ExpectUndoRedo(before, Scene());
}

// gtest uses the case's Name as the test name, so each Name must be unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Face, FaceMappingTest, ::testing::ValuesIn(kMappingCases),
                         [](const auto& c) { return std::string(c.param.Name); });

TEST_F(FaceTest, BoxMarginsOfTheCube) {
  // Side 64: A = 192/0.875 decides the scale, the horizontal margin falls back
  // to its minimum, the vertical one is (1 - s B)/2.
  TMaterial* textured = Textured("textured", {true});
  // With s = 0.875/192, the term 128/0.90625 * s is 0.643678, and (1 - 0.643678)/2 = 0.178161,
  // which is the kMv that vmin is checked against.
  TBasePrimitive* cube = AddCube(0, textured);
  TParamList params;
  params.AddInteger(1, "mapMethod");
  ASSERT_TRUE(Run(53, params));
  // The starting values lie outside the atlas range, so the first coordinate replaces each of
  // them.
  double umin = 9, vmin = 9, vmax = -9;
  for (TPolygon* p : cube->Polygons)
    for (TUVCoord* uv : *p->UVLayers[0]) {
      umin = std::min(umin, uv->U);
      vmin = std::min(vmin, uv->V);
      vmax = std::max(vmax, uv->V);
    }
  // The horizontal margin is the minimum, 1/32.
  EXPECT_NEAR(umin, 0.03125, 1e-6);
  EXPECT_NEAR(vmin, 0.178161, 1e-5);
  // The top of the second row: mv + g + 2 s D.
  EXPECT_NEAR(vmax, 0.178161 + 0.03125 + 2 * 0.875 / 3, 1e-5);
}

TEST_F(FaceTest, MappingWorksOnSelectedPolygonsOnly) {
  TMaterial* textured = Textured("textured", {true});
  TBasePrimitive* cube = AddCube(0, textured);
  // Only polygon 0 is selected. Polygon 1's coordinates are saved first so they can be compared
  // after the spherical projection (method 3).
  SelectPolygons(*cube, {0});
  const TUVs untouched = UVs(*cube, 1);
  TParamList params;
  params.AddInteger(3, "mapMethod");
  ASSERT_TRUE(Run(53, params));
  // The unselected polygons keep their planar coordinates although AutoUV is off now.
  EXPECT_EQ(UVs(*cube, 1), untouched);
  // Polygon 0 did get new coordinates, so the run was not a no-op.
  EXPECT_NE(UVs(*cube, 0)[0].first, 0.0);
}

// --- Flip, rotate, scale, move, average ---------------------------------------------------

using TFill = std::function<void(TParamList&, TUVList& selection)>;

// Code is the tool (54 flip to 58 average). If SelectPolygon is set, polygon 0 is selected.
// UVSelection holds layer indices whose coordinate objects go into the "uvSelection" list. Marked
// sets the Selected flag on corners directly. Expected is layer 0 after the run.
struct TUVCase {
  const char* Name;
  int Code;
  bool SelectPolygon;
  std::vector<int> UVSelection;  // corners put into "uvSelection"
  std::vector<int> Marked;       // corners marked selected in the UV editor
  TFill Params;
  TUVs Expected;
};
void PrintTo(const TUVCase& c, std::ostream* os) { *os << c.Name; }

TFill Flip(bool selectedOnly) {
  // In the expected rows below, flip maps v to 1 - v, so (0,0) becomes (0,1). It does this to an
  // unselected polygon only when doSelectionOnly is false.
  return [=](TParamList& p, TUVList&) { p.AddBoolean(selectedOnly, "doSelectionOnly"); };
}
TFill Rotate(float angle, bool local) {
  return [=](TParamList& p, TUVList& selection) {
    p.AddSingle(angle, "angle");
    p.AddBoolean(local, "useLocalPivotPoint");
    p.AddObject(&selection, "uvSelection", false);
  };
}
TFill Scale(float fu, float fv, bool local) {
  return [=](TParamList& p, TUVList& selection) {
    p.AddUVCoordinate({fu, fv}, "delta");
    p.AddBoolean(local, "useLocalPivotPoint");
    p.AddObject(&selection, "uvSelection", false);
  };
}
// Move's editStyle 1 adds delta as it stands. Style 0 without a uvSelection divides delta by the
// texture size in texels, as move_texels shows. The uvSelection list is attached only when
// withSelection is true.
TFill Move(float du, float dv, int style, bool withSelection = true) {
  return [=](TParamList& p, TUVList& selection) {
    p.AddUVCoordinate({du, dv}, "delta");
    p.AddInteger(style, "editStyle");
    if (withSelection) p.AddObject(&selection, "uvSelection", false);
  };
}
// Average needs no parameters. The corners it averages are the ones marked Selected.
TFill Nothing() {
  return [](TParamList&, TUVList&) {};
}

// The quad starts with (0,0), (1,0), (1,1), (0,1); its texture is 256 x 128.
const TUVCase kUVCases[] = {
    {"flip_selected", 54, true, {}, {}, Flip(true), {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {"flip_all_unselected", 54, false, {}, {}, Flip(false), {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {"flip_selected_none_selected", 54, false, {}, {}, Flip(true), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {"rotate_90_local_pivot", 55, true, {}, {}, Rotate(90, true), {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
    {"rotate_90_about_origin", 55, true, {}, {}, Rotate(90, false), {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}}},
    {"rotate_uv_selection_about_its_average",
     55,
     true,
     {1, 3},
     {},
     Rotate(90, false),
     {{0, 0}, {1, 1}, {1, 1}, {0, 0}}},
    {"rotate_unselected_polygon_unchanged", 55, false, {}, {}, Rotate(90, true), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {"scale_local_pivot",
     56,
     true,
     {},
     {},
     Scale(2, 0.5f, true),
     {{-0.5, 0.25}, {1.5, 0.25}, {1.5, 0.75}, {-0.5, 0.75}}},
    {"scale_about_origin", 56, true, {}, {}, Scale(2, 2, false), {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
    {"scale_uv_selection_to_its_average",
     56,
     true,
     {0, 2},
     {},
     Scale(0, 0, false),
     {{0.5, 0.5}, {1, 0}, {0.5, 0.5}, {0, 1}}},
    {"move_plain", 57, true, {}, {}, Move(0.25f, -0.5f, 1), {{0.25, -0.5}, {1.25, -0.5}, {1.25, 0.5}, {0.25, 0.5}}},
    // 64 texels of a 256 x 128 image: a quarter across, half up.
    {"move_texels", 57, true, {}, {}, Move(64, 64, 0, false), {{0.25, 0.5}, {1.25, 0.5}, {1.25, 1.5}, {0.25, 1.5}}},
    {"move_uv_selection", 57, true, {3}, {}, Move(0.25f, -0.5f, 0), {{0, 0}, {1, 0}, {1, 1}, {0.25, 0.5}}},
    {"average_marked", 58, false, {}, {0, 2}, Nothing(), {{0.5, 0.5}, {1, 0}, {0.5, 0.5}, {0, 1}}},
};

// Fixture for the coordinate-tool cases; every case starts from the same 256 x 128 textured quad.
class FaceUVTest : public FaceTest, public ::testing::WithParamInterface<TUVCase> {};

// Rotate by 90 about the quad centre (0.5, 0.5) sends (0,0) to (1,0); about the origin, it sends
// (1,0) to (0,1). With a uvSelection, the pivot is the selection's average even when
// useLocalPivotPoint is false. For {1, 3} that average is (0.5, 0.5), so (1,0) goes to (1,1) and
// (0,1) goes to (0,0), while corners 0 and 2 stay.
TEST_P(FaceUVTest, TransformsKnownCoordinates) {
  const TUVCase& c = GetParam();
  TBasePrimitive* quad = AddQuad(Textured("textured", {true}, 256, 128));
  // SetUVs also turns AutoUV off, so the check at the end shows the tool keeps it off rather than
  // that the tool turned it off.
  SetUVs(*quad, 0, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  if (c.SelectPolygon) SelectPolygons(*quad, {0});
  TUVList& layer = *quad->Polygons[0]->UVLayers[0];
  // The selection list holds the layer's own coordinate objects, so it must be filled after SetUVs
  // has set the values.
  TUVList selection(false, true);
  for (int i : c.UVSelection) selection.Add(layer[i]);
  for (int i : c.Marked) layer[i]->Selected = true;
  const std::string before = Scene();

  TParamList params;
  // In move_uv_selection, only corner 3 moves, and it moves by the raw delta even under style 0:
  // (0,1) + (0.25,-0.5) = (0.25,0.5).
  c.Params(params, selection);
  ASSERT_TRUE(Run(c.Code, params));

  ExpectUVs(UVs(*quad, 0), c.Expected);
  EXPECT_FALSE(quad->AutoUV);
  EXPECT_TRUE(testing::SoundMesh(*quad));
  ExpectUndoRedo(before, Scene());
}

TEST_F(FaceTest, CoordinateToolsSwitchAutoUVOff) {
  // Otherwise the next Update would generate planar coordinates over the edit.
  for (int code : {54, 55, 56, 57, 58}) {
    TBasePrimitive* quad = AddQuad(Textured("textured", {true}));
    SelectPolygons(*quad, {0});
    TParamList params;
    params.AddBoolean(true, "doSelectionOnly");
    params.AddSingle(90, "angle");
    params.AddUVCoordinate({0.5f, 0.5f}, "delta");
    params.AddInteger(1, "editStyle");
    ASSERT_TRUE(Run(code, params));
    EXPECT_FALSE(quad->AutoUV) << code;
    const TUVs edited = UVs(*quad, 0);
    // After the tool has run, a forced Update must leave the edited coordinates exactly as they
    // were.
    quad->Update(true);
    EXPECT_EQ(UVs(*quad, 0), edited) << code;
    // The object selection is emptied so the previous quad is not part of the next tool's run.
    SelectedPrimitives.Clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Face, FaceUVTest, ::testing::ValuesIn(kUVCases),
                         [](const auto& c) { return std::string(c.param.Name); });

TEST_F(FaceTest, RotateTurnsTheDocumentedCoordinate) {
  // 90 degrees about (0.5, 0.5): (1, 0.5) becomes (0.5, 1).
  TBasePrimitive* quad = AddQuad(Textured("textured", {true}));
  // Corners 2 and 3 sit on the pivot, so a rotation about it must leave them unchanged.
  SetUVs(*quad, 0, 0, {{1, 0.5}, {0, 0.5}, {0.5, 0.5}, {0.5, 0.5}});
  SelectPolygons(*quad, {0});
  TParamList params;
  params.AddSingle(90, "angle");
  params.AddBoolean(true, "useLocalPivotPoint");
  ASSERT_TRUE(Run(55, params));
  ExpectUVs(UVs(*quad, 0), {{0.5, 1}, {0.5, 0}, {0.5, 0.5}, {0.5, 0.5}});
}

TEST_F(FaceTest, OnlyEligibleLayersChange) {
  // Slot 1 is empty and slot 3 is the lightmap: neither layer is touched.
  TBasePrimitive* quad = AddQuad(Textured("layered", {true, false, true, true}));
  const TUVs start{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // All four layers start equal, so any layer the move skips can be compared against start.
  for (int layer = 0; layer < 4; ++layer) SetUVs(*quad, 0, layer, start);
  SelectPolygons(*quad, {0});
  const std::string before = Scene();
  TParamList params;
  params.AddUVCoordinate({0.5f, 0.5f}, "delta");
  params.AddInteger(1, "editStyle");
  ASSERT_TRUE(Run(57, params));
  const TUVs moved{{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
  ExpectUVs(UVs(*quad, 0, 0), moved);
  ExpectUVs(UVs(*quad, 0, 1), start);
  ExpectUVs(UVs(*quad, 0, 2), moved);
  ExpectUVs(UVs(*quad, 0, 3), start);
  ExpectUndoRedo(before, Scene());
}

TEST_F(FaceTest, MoveCountsTexelsOf128WithoutAnImage) {
  // A texture layer without an image counts 128 texels per unit.
  TMaterial* material = Textured("no image", {true});
  // With the image removed, the delta (64, 32) becomes (64/128, 32/128) = (0.5, 0.25).
  material->GetLayer(0)->Texture = nullptr;
  TBasePrimitive* quad = AddQuad(material);
  SetUVs(*quad, 0, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  SelectPolygons(*quad, {0});
  TParamList params;
  params.AddUVCoordinate({64, 32}, "delta");
  params.AddInteger(0, "editStyle");
  ASSERT_TRUE(Run(57, params));
  ExpectUVs(UVs(*quad, 0), {{0.5, 0.25}, {1.5, 0.25}, {1.5, 1.25}, {0.5, 1.25}});
}

// Checks the hint and description of codes 53 to 60, which includes the two material tools that
// have no other case in this file.
TEST_F(FaceTest, ToolsCarryTheirNames) {
  const struct {
    int Code;
    const char *Hint, *Description;
  } names[] = {
      {53, "Generate UV", "Generates UV coordinates"},
      {54, "Flip face", "Flips faces"},
      {55, "Rotate UV", "Rotates UV coordinates"},
      {56, "Scale UV", "Scales UV coordinates"},
      {57, "Move UV", "Moves UV coordinates of polygons"},
      {58, "Average UV", "Averages UV coordinates"},
      {59, "Set material", "Set the material of polygons"},
      {60, "Replace material", "Replace the material of polygons"},
  };
  for (const auto& n : names) {
    // The factory must know each code; a null tool stops the loop at that code.
    auto tool = Factory.CreatePrimitiveTool(n.Code, 0);
    ASSERT_NE(tool, nullptr) << n.Code;
    EXPECT_EQ(tool->Hint, n.Hint);
    EXPECT_EQ(tool->Description, n.Description);
  }
}

}  // namespace
}  // namespace brixa::operations_test
