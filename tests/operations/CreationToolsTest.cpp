// The creation tools (codes 61-72): one table over every kind of object with
// its counts and extents worked out from the shape definitions, the flags,
// material and soundness of what was made, undo removing exactly the new
// object and redo bringing it back identical; then naming, snapping, the
// light captions, text without geometry, prefab errors and refused counts.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "editing/CreationSettings.h"
#include "formats/MaterialList.h"
#include "geometry/Lights.h"
#include "geometry/Messages.h"
#include "operations/CreationTool.h"
#include "operations/OperationsFixture.h"
#include "support/ErrorText.h"

namespace brixa::operations_test {
namespace {

// A version 0.8 prefab: a tetrahedron of four triangles (no materials).
constexpr const char* kTetrahedronPrefab =
    "Brixa Prefab File\nVersion 0.8\nsystem\ntetra\n10\n4\n"
    "0 0 0\n10 0 0\n0 0 10\n0 10 0\n4\n"
    "3 0 0 2 1 0 0 1 0 0 1\n3 0 0 1 3 0 0 0 1 1 0\n3 0 0 3 2 0 0 1 0 0 1\n3 0 1 2 3 0 0 1 0 0 1\n";

// Fixture that runs the creation tools by code with parameters written as text. Each test gets its
// own temporary directory holding one prefab file and one file that is not a prefab.
class CreationTest : public OperationsTest {
 protected:
  void SetUp() override {
    // The directory name joins the process id and the current test's name, so tests run in
    // parallel processes or one after another never share files.
    Dir = std::filesystem::temp_directory_path() / ("brixa-create-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
    // The tetrahedron is read by the Prefab row of the table and by the prefab error test, through
    // the "<tetra>" placeholder that Fill replaces.
    std::ofstream(Dir / "tetra.bpf") << kTetrahedronPrefab;
    // A file whose first line is not the prefab header, used for the "not a Brixa prefab" refusal.
    std::ofstream(Dir / "notes.bpf") << "Just some notes\n";
  }
  // Removes the directory together with both files written in SetUp.
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Parameters from "name=value" words: x,y,z is a vertex, true/false a
  // Boolean, a number an integer, anything else a string. The fixture's M1 is
  // the material and the fixture's list the material list.
  void Fill(TParamList& params, const std::string& description) {
    // Words are split on whitespace, so a value can never contain a space.
    std::istringstream words(description);
    std::string word;
    while (words >> word) {
      // A word without '=' gives npos here; substr(0, npos) and substr(npos + 1) then both yield
      // the whole word, so it becomes both the name and the value.
      const auto eq = word.find('=');
      const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
      // Any comma makes a vertex: "64,0,96" reads 64, takes the comma, reads 0, takes the comma,
      // reads 96.
      if (value.find(',') != std::string::npos) {
        double x = 0, y = 0, z = 0;
        char comma = 0;
        // The same char takes both commas; only the three numbers are kept.
        std::istringstream(value) >> x >> comma >> y >> comma >> z;
        params.AddObject(std::make_unique<TVertice>(x, y, z), name);
      } else if (value == "true" || value == "false") {
        params.AddBoolean(value == "true", name);
      } else if (!value.empty() && (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-')) {
        params.AddInteger(std::stoi(value), name);
      } else {
        // The placeholders become paths inside this test's directory. The table rows are fixed
        // constants, so they cannot hold a path that only exists per test.
        params.AddString(value == "<dir>"     ? Dir.string()
                         : value == "<tetra>" ? (Dir / "tetra.bpf").string()
                                              : value,
                         name);
      }
    }
    // Added after the words, so every run gets the material and the material list whether or not
    // the description names them.
    params.AddObject(&M1, "material", false);
    params.AddObject(&Materials, "materialManager", false);
  }
  // Builds the parameters from the description and runs the tool with the given code. The result
  // is whatever Run reports.
  bool Create(int code, const std::string& description) {
    TParamList params;
    Fill(params, description);
    return Run(code, params);
  }

  // Set in SetUp and removed in TearDown; the placeholders in Fill resolve against it.
  std::filesystem::path Dir;
  // The material list is built over the fixture's primitive list.
  TMaterialManager Materials{Primitives};
};

// Exact comparison. It suits values copied straight from the parameters, such as a light's centre,
// and not computed ones.
bool Is(const TVertice& v, double x, double y, double z) { return v.X == x && v.Y == y && v.Z == z; }

// An axis-aligned extent, minimum corner first, compared with the made object's bounding box.
struct TBox {
  double MinX, MinY, MinZ, MaxX, MaxY, MaxZ;
};

// One row of the creation table: the tool code and its parameter text, then what the made object
// should show.
struct TCreationCase {
  const char* Label;
  int Code;
  const char* Params;
  TPrimitiveType Type;
  const char* Name;  // before the identifier
  int Vertices, Polygons;
  TBox Box;
  bool Closed;
  // smVertex for the cube, rectangle and pyramid rows, smNone for every other row.
  std::uint8_t SnapMethod;  // as the tool sets it
};

// Lets gtest print a row by its label in failure messages.
std::ostream& operator<<(std::ostream& out, const TCreationCase& c) { return out << c.Label; }

using PT = TPrimitiveType;

// Boxes from the shape definitions: the grid of the front and side views walks
// -y from the start corner, a pyramid's apex sits at the height above the base
// (at -height on x in the side view), an ellipse or cylinder of radius r spans
// the centre +-r, the sphere has radius 1 (six meridians reach +-sin 60 off the axis
// of the first one) and the torus ring +-(ring + tube).
// clang-format off
const TCreationCase kCases[] = {
    {"GridTop", ctGrid, "viewMode=0 startVertex=0,0,0 endVertex=64,0,96 divideByX=2 divideByY=3",
     PT::ptGrid, "grid", 12, 6, {0, 0, 0, 64, 0, 96}, false, smNone},
    {"GridFront", ctGrid, "viewMode=1 startVertex=0,0,0 endVertex=64,96,0 divideByX=2 divideByY=3",
     PT::ptGrid, "grid", 12, 6, {0, -96, 0, 64, 0, 0}, false, smNone},
    {"GridSide", ctGrid, "viewMode=2 startVertex=0,0,0 endVertex=0,96,64 divideByX=4 divideByY=1",
     PT::ptGrid, "grid", 10, 4, {0, -96, 0, 0, 0, 64}, false, smNone},
    {"Cube", ctCube, "viewMode=0 startVertex=0,0,0 endVertex=64,32,16",
     PT::ptCube, "cube", 8, 6, {0, 0, 0, 64, 32, 16}, true, smVertex},
    {"CubeSegmented", ctCube, "viewMode=1 startVertex=10,20,30 endVertex=74,52,46 divideByX=2 divideByY=3 divideByZ=4",
     PT::ptCube, "cube", 54, 52, {10, 20, 30, 74, 52, 46}, true, smVertex},
    {"Rectangle", ctRectangle, "viewMode=0 startVertex=0,0,0 endVertex=64,0,32",
     PT::ptRectangle, "rectangle", 4, 1, {0, 0, 0, 64, 0, 32}, false, smVertex},
    {"RectangleDoubleSidedFront", ctRectangle, "viewMode=1 startVertex=0,0,0 endVertex=64,32,0 doubleSided=true",
     PT::ptRectangle, "rectangle", 4, 2, {0, 0, 0, 64, 32, 0}, false, smVertex},
    {"PyramidTop", ctPyramid, "viewMode=0 startVertex=0,0,0 endVertex=64,0,64 defaultSize=50",
     PT::ptPyramid, "pyramid", 5, 6, {0, 0, 0, 64, 50, 64}, true, smVertex},
    {"PyramidFront", ctPyramid, "viewMode=1 startVertex=0,0,0 endVertex=64,64,0 defaultSize=50",
     PT::ptPyramid, "pyramid", 5, 6, {0, 0, 0, 64, 64, 50}, true, smVertex},
    {"PyramidSide", ctPyramid, "viewMode=2 startVertex=0,0,0 endVertex=0,64,64 defaultSize=50",
     PT::ptPyramid, "pyramid", 5, 6, {-50, 0, 0, 0, 64, 64}, true, smVertex},
    {"EllipseTop", ctEllipse, "viewMode=0 center=10,0,20 radius=8 numVertices=12",
     PT::ptEllipse, "ellipse", 12, 1, {2, 0, 12, 18, 0, 28}, false, smNone},
    {"EllipseFront", ctEllipse, "viewMode=1 center=10,5,0 radius=8 numVertices=4",
     PT::ptEllipse, "ellipse", 4, 1, {2, -3, 0, 18, 13, 0}, false, smNone},
    {"CylinderTop", ctCylinder, "viewMode=0 center=0,0,0 radius=10 defaultSize=40 defaultCylinder=8 defaultCylinderSegments=2",
     PT::ptCylinder, "cylinder", 24, 18, {-10, 0, -10, 10, 40, 10}, true, smNone},
    {"CylinderFront", ctCylinder, "viewMode=1 center=0,0,0 radius=10 defaultSize=40 defaultCylinder=4 defaultCylinderSegments=1",
     PT::ptCylinder, "cylinder", 8, 6, {-10, -10, 0, 10, 10, 40}, true, smNone},
    {"CylinderSide", ctCylinder, "viewMode=2 center=0,0,0 radius=10 defaultSize=40 defaultCylinder=4 defaultCylinderSegments=1",
     PT::ptCylinder, "cylinder", 8, 6, {0, -10, -10, 40, 10, 10}, true, smNone},
    {"SphereLatLong", ctSphere, "viewMode=0 center=5,5,5 sphereType=0 sphereSegments=8",
     PT::ptSphere, "sphere", 58, 64, {4, 4, 4, 6, 6, 6}, true, smNone},
    {"SphereLatLongSide", ctSphere, "viewMode=2 center=0,0,0 sphereType=0 sphereSegments=4",
     PT::ptSphere, "sphere", 14, 16, {-1, -1, -1, 1, 1, 1}, true, smNone},
    {"SphereLatLongFront", ctSphere, "viewMode=1 center=0,0,0 sphereType=0 sphereSegments=6",
     PT::ptSphere, "sphere", 32, 36, {-1, -1, -0.866, 1, 1, 0.866}, true, smNone},
    {"GeoSphere320", ctSphere, "viewMode=0 center=0,0,0 sphereType=1 geoSphere=320",
     PT::ptSphere, "geosphere", 162, 320, {-1, -1, -1, 1, 1, 1}, true, smNone},
    {"TorusTop", ctTorus, "viewMode=0 center=0,0,0 outerRadius=10 innerRadius=2 segments=8 polygonsPerSegment=4",
     PT::ptTorus, "torus", 32, 32, {-12, -2, -12, 12, 2, 12}, true, smNone},
    {"TorusFront", ctTorus, "viewMode=1 center=0,0,0 outerRadius=10 innerRadius=2 segments=8 polygonsPerSegment=4",
     PT::ptTorus, "torus", 32, 32, {-12, -12, -2, 12, 12, 2}, true, smNone},
    {"TorusSide", ctTorus, "viewMode=2 center=0,0,0 outerRadius=10 innerRadius=2 segments=8 polygonsPerSegment=4",
     PT::ptTorus, "torus", 32, 32, {-2, -12, -12, 2, 12, 12}, true, smNone},
    {"CubeSide", ctCube, "viewMode=2 startVertex=0,0,0 endVertex=16,32,64",
     PT::ptCube, "cube", 8, 6, {0, 0, 0, 16, 32, 64}, true, smVertex},
    {"Prefab", ctPrefab, "center=100,0,0 fileName=<tetra> textureDirectory=<dir>",
     PT::ptPrefab, "tetra", 4, 4, {100, 0, 0, 110, 10, 10}, true, smNone},
};
// clang-format on

class CreationTableTest : public CreationTest, public ::testing::WithParamInterface<TCreationCase> {};

TEST_P(CreationTableTest, BuildsTheShapeAndUndoRemovesExactlyIt) {
  const TCreationCase& c = GetParam();
  // A cube at x 500 is already in the scene and holds ID 1. The new object is therefore ID 2, its
  // name ends in "2" and the object count becomes 2.
  AddCube(500);  // something that must stay as it is
  // Nothing is selected beforehand, so the selection counts after creation and after redo show
  // that the tools leave the new object unselected.
  SelectedPrimitives.Clear();
  const std::string before = Scene();
  ASSERT_TRUE(Create(c.Code, c.Params));
  ASSERT_EQ(Primitives.Count(), 2);
  TBasePrimitive& made = *Primitives.Last();
  EXPECT_EQ(made.PrimitiveType, c.Type);
  EXPECT_EQ(made.ID, 2);
  EXPECT_EQ(made.Name, std::string(c.Name) + "2");
  // Worked counts. A 2 by 3 grid has 3 × 4 = 12 vertices and 6 cells. The cube divided 2, 3, 4 has
  // 3 × 4 × 5 = 60 lattice points minus 6 inner ones = 54, and 2 × (6 + 12 + 8) = 52 faces. A
  // cylinder of 8 sides in 2 segments has 8 × 3 = 24 vertices and 16 side faces plus 2 caps.
  EXPECT_EQ(made.Vertices.Count(), c.Vertices);
  // A latitude-longitude sphere of 8 segments has 7 rings of 8 vertices plus 2 poles = 58
  // vertices, and 8 × 8 = 64 polygons. The 320-face geosphere has 480 edges, so Euler's formula
  // gives 162 vertices. The torus has 8 × 4 = 32 of each.
  EXPECT_EQ(made.Polygons.Count(), c.Polygons);
  const TBox& b = c.Box;
  const double tolerance = c.Type == PT::ptSphere ? 0.1 : 1e-6;  // a geodesic sphere's extremes lie inside radius 1
  // Worked extents. The top-view ellipse centred at (10,0,20) with radius 8 spans 2..18 on x and
  // 12..28 on z. The prefab's corners at 0..10 move by the centre, (100,0,0), to 100..110 on x.
  EXPECT_NEAR(made.BoundingBox.Min.X, b.MinX, tolerance);
  EXPECT_NEAR(made.BoundingBox.Min.Y, b.MinY, tolerance);
  EXPECT_NEAR(made.BoundingBox.Min.Z, b.MinZ, tolerance);
  EXPECT_NEAR(made.BoundingBox.Max.X, b.MaxX, tolerance);
  EXPECT_NEAR(made.BoundingBox.Max.Y, b.MaxY, tolerance);
  EXPECT_NEAR(made.BoundingBox.Max.Z, b.MaxZ, tolerance);
  EXPECT_EQ(made.SnapMethod, c.SnapMethod);
  // Flags and material are checked for built shapes only. The prefab row's polygons come from the
  // file, which names no materials.
  if (c.Code != ctPrefab) {
    EXPECT_TRUE(made.AutoUV);
    EXPECT_FALSE(made.FreeForm);
    for (TPolygon* polygon : made.Polygons) EXPECT_EQ(polygon->Material, &M1);
  }
  EXPECT_TRUE(testing::SoundMesh(made));
  // Cubes, pyramids, cylinders, spheres, tori and the tetrahedron are also checked as closed
  // solids; grids, rectangles and ellipses are open sheets.
  if (c.Closed) {
    EXPECT_TRUE(testing::SoundClosedSolid(made));
  }
  EXPECT_EQ(SelectedPrimitives.Count(), 0);
  // Scene text with the new object, compared again after each redo.
  const std::string after = Scene();
  ExpectUndoRedo(before, after);
  // Once more: redo keeps working after a second undo.
  History.Undo();
  EXPECT_EQ(Scene(), before);
  History.Redo();
  EXPECT_EQ(Scene(), after);
  EXPECT_EQ(SelectedPrimitives.Count(), 0) << "redo puts the object back unselected, as it was created";
}

// Each instance is named after its row's label.
INSTANTIATE_TEST_SUITE_P(Kinds, CreationTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.Label); });

TEST_F(CreationTest, EveryCreationToolHasItsCaptionsAndUndoModeOne) {
  const char* hints[] = {"Create grid",    "Create cube",     "Create rectangle", "Create pyramid",
                         "Create ellipse", "Create cylinder", "Create sphere",    "Create torus",
                         "Create text",    "Create polyline", "Import prefab",    "Create light"};
  // Treats ctGrid..ctLight as one consecutive run of twelve codes. hints lists the captions in
  // that code order, so adding or reordering codes means changing both together.
  for (int code = ctGrid; code <= ctLight; ++code) {
    SCOPED_TRACE(code);
    // The tool is asked for umSnapshot, yet every creation tool is expected to report
    // umNoSnapshot.
    auto tool = Factory.CreatePrimitiveTool(code, umSnapshot);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->UndoMode, umNoSnapshot);
    EXPECT_EQ(tool->Hint, hints[code - ctGrid]);
    EXPECT_NE(tool->Description, "no description");
  }
}

// The declared defaults are the creation settings' defaults, so a tool run
// without a parameter acts as a view passing the untouched settings.
TEST_F(CreationTest, DeclaredDefaultsAreTheCreationSettingsDefaults) {
  // Default-constructed settings supply the expected values.
  const TCreationSettings settings;
  for (int code = ctGrid; code <= ctLight; ++code) {
    SCOPED_TRACE(code);
    const auto table = Factory.PrimitiveToolParameters(code);
    // Each name the settings yield for this code must be declared by the tool, and its declared
    // default must equal the settings' value.
    for (const auto& [name, value] : CreationParameterDefaults(settings, code)) {
      const auto declared =
          std::find_if(table.begin(), table.end(), [&](const TParamDeclaration& d) { return d.Name == name; });
      ASSERT_NE(declared, table.end()) << name << " is not declared";
      EXPECT_EQ(declared->Default, value) << name;
    }
  }
}

TEST_F(CreationTest, CubeInASceneWhoseHighestIdentifierIsSixIsCubeSeven) {
  // The only object is given ID 6. The cube then takes the highest identifier plus one, 7, not the
  // object count plus one, 2.
  AddCube(0)->ID = 6;
  const std::string before = Scene();
  ASSERT_TRUE(Create(ctCube, "startVertex=0,0,0 endVertex=8,8,8"));
  const TBasePrimitive* cube = Primitives.FindByID(7);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->Name, "cube7");
  const std::string after = Scene();
  History.Undo();
  // Undo removes cube7 entirely. Redo brings it back with the same ID and name.
  EXPECT_EQ(Primitives.FindByID(7), nullptr);
  EXPECT_EQ(Scene(), before);
  History.Redo();
  ASSERT_NE(Primitives.FindByID(7), nullptr);
  EXPECT_EQ(Primitives.FindByID(7)->Name, "cube7");
  EXPECT_EQ(Scene(), after);
}

TEST_F(CreationTest, SnappingAppliesToBoxToolsOnly) {
  // With snap 8, corners given at 3 and 70 on x and 5 and 91 on z must land on multiples of 8, and
  // so must every grid vertex between them.
  ASSERT_TRUE(Create(ctGrid, "startVertex=3,0,5 endVertex=70,0,91 divideByX=3 divideByY=2 doSnap=true snapValue=8"));
  const TBasePrimitive& grid = *Primitives.Last();
  for (const TVertice* v : grid.Vertices) {
    EXPECT_EQ(std::fmod(v->X, 8.0), 0.0) << v->X;
    EXPECT_EQ(std::fmod(v->Z, 8.0), 0.0) << v->Z;
  }
  ASSERT_TRUE(Create(ctCylinder, "center=3,0,5 radius=10 defaultCylinder=6 doSnap=true snapValue=8"));
  const TBasePrimitive& cylinder = *Primitives.Last();
  // Centre x 3 plus radius 10 gives 13, which is not a multiple of 8, so the cylinder ignores
  // doSnap.
  EXPECT_NEAR(cylinder.BoundingBox.Max.X, 13, 1e-9) << "the cylinder is not snapped";
  // Without doSnap nothing moves.
  ASSERT_TRUE(Create(ctGrid, "startVertex=3,0,5 endVertex=70,0,91 divideByX=3 divideByY=2 snapValue=8"));
  // The same grid without doSnap keeps its start x of 3, even though snapValue is given.
  EXPECT_EQ(Primitives.Last()->BoundingBox.Min.X, 3);
}

TEST_F(CreationTest, LightTakesItsKindsCaptionsAndSitsAtTheCentre) {
  struct TLightCase {
    int Type;
    const char* Hint;
    const char* Description;
    PT Kind;
    const char* Name;
  };
  // Light types 13, 14 and 15 select the point, directional and spot kinds. Each kind's name word
  // is followed by the ID.
  const TLightCase cases[] = {
      {13, "Create point light", "Creates a point light", PT::ptPointLight, "pointlight"},
      {14, "Create directional light", "Creates a directional light", PT::ptDirectionalLight, "directionallight"},
      {15, "Create spot light", "Creates a spot light", PT::ptSpotLight, "spotlight"},
  };
  for (const TLightCase& c : cases) {
    SCOPED_TRACE(c.Type);
    // The snapshot is taken per pass, because lights from earlier passes stay in the scene after
    // their redo.
    const std::string before = Scene();
    ASSERT_TRUE(Create(ctLight, "center=100,50,-20 lightType=" + std::to_string(c.Type)));
    ASSERT_GT(History.UndoCount(), 0);
    // The undo entry carries the kind's own hint, not the generic "Create light" caption.
    EXPECT_EQ(History.UndoCaption(), std::string("Undo ") + c.Hint);
    EXPECT_EQ(History.UndoStack.Top()->Description, c.Description);
    auto* light = dynamic_cast<TLight*>(Primitives.Last());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->PrimitiveType, c.Kind);
    // The light reports no geometry, yet it still carries a marker mesh, checked below.
    EXPECT_FALSE(light->HasGeometry);
    // Earlier lights stay in the scene, so each pass's ID differs; the name is therefore built
    // from the light's actual ID.
    EXPECT_EQ(light->Name, c.Name + std::to_string(light->ID));
    EXPECT_TRUE(Is(light->LightPosition, 100, 50, -20));
    // The marker mesh surrounds the centre.
    ASSERT_GT(light->Vertices.Count(), 0);
    // Only x and z are checked to enclose the centre.
    EXPECT_LE(light->BoundingBox.Min.X, 100);
    EXPECT_GE(light->BoundingBox.Max.X, 100);
    EXPECT_LE(light->BoundingBox.Min.Z, -20);
    EXPECT_GE(light->BoundingBox.Max.Z, -20);
    const std::string after = Scene();
    History.Undo();
    EXPECT_EQ(Scene(), before);
    History.Redo();
    EXPECT_EQ(Scene(), after);
    // The light is fetched again after redo, and its position must be restored exactly.
    auto* back = dynamic_cast<TLight*>(Primitives.Last());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(Is(back->LightPosition, 100, 50, -20));
  }
}

TEST_F(CreationTest, OtherLightTypeCreatesNothingButIsRecorded) {
  const std::string before = Scene();
  // Type 12 is none of the three kinds. No object is made, yet one undo entry with the generic
  // caption is recorded, and undo and redo leave the scene as it was.
  ASSERT_TRUE(Create(ctLight, "lightType=12"));
  EXPECT_EQ(Primitives.Count(), 0);
  ASSERT_EQ(History.UndoCount(), 1);
  EXPECT_EQ(History.UndoCaption(), "Undo Create light");
  ExpectUndoRedo(before, before);
}

TEST_F(CreationTest, TextWithoutGeometryCreatesNothingButLeavesItsUndoEntry) {
  // Empty text given directly, and the dialog cancelled or missing.
  ASSERT_TRUE(Create(ctText, "text="));
  TParamList params;
  Fill(params, "viewMode=1");
  ASSERT_TRUE(Run(ctText, params));  // no dialog installed
  // The stub returns false, as a cancelled dialog would. SetTextDialog hands back the dialog it
  // replaces, so the old one can be put back.
  const TTextDialog previous = TPrimitiveTextCreator::SetTextDialog([](TTextRequest&) { return false; });
  ASSERT_TRUE(Run(ctText, params));
  TPrimitiveTextCreator::SetTextDialog(previous);
  EXPECT_EQ(Primitives.Count(), 0);
  // One undo entry is recorded for each of the three runs, though none of them made an object.
  ASSERT_EQ(History.UndoCount(), 3);
  EXPECT_EQ(History.UndoCaption(), "Undo Create text");
  ExpectUndoRedo(Scene(), Scene());
}

TEST_F(CreationTest, TextFromTheDialogIsLaidOutFromTheCentre) {
  // The stub fills the request and accepts it, so the text comes from the dialog rather than from
  // parameters.
  const TTextDialog previous = TPrimitiveTextCreator::SetTextDialog([](TTextRequest& request) {
    request.Text = "Hi";
    request.Font.FontName = "DejaVu Sans";
    request.Font.ScaleX = 200;
    request.Font.ScaleY = 100;
    request.Font.Depth = 10;
    request.Font.Quality = 0;
    return true;
  });
  TParamList params;
  Fill(params, "viewMode=1 center=10,20,30");
  const std::string before = Scene();
  const bool ran = Run(ctText, params);
  // The old dialog is restored before the asserts, so a failing assertion cannot leave the stub
  // installed for later tests.
  TPrimitiveTextCreator::SetTextDialog(previous);
  ASSERT_TRUE(ran);
  ASSERT_EQ(Primitives.Count(), 1) << LastMessage();
  TBasePrimitive& text = *Primitives.Last();
  EXPECT_EQ(text.PrimitiveType, PT::ptText);
  EXPECT_EQ(text.Name, "text1");
  // From the centre (10,20,30): ScaleX 200 spans x 10..210, ScaleY 100 spans y 20..120, and the
  // depth of 10 reaches back from z 30 to 20.
  EXPECT_NEAR(text.BoundingBox.Min.X, 10, 1e-6);
  EXPECT_NEAR(text.BoundingBox.Max.X, 210, 1e-6);
  EXPECT_NEAR(text.BoundingBox.Min.Y, 20, 1e-6);
  EXPECT_NEAR(text.BoundingBox.Max.Y, 120, 1e-6);
  EXPECT_NEAR(text.BoundingBox.Min.Z, 20, 1e-6);
  EXPECT_NEAR(text.BoundingBox.Max.Z, 30, 1e-6);
  for (TPolygon* polygon : text.Polygons) EXPECT_EQ(polygon->Material, &M1);
  EXPECT_TRUE(testing::SoundMesh(text));
  ExpectUndoRedo(before, Scene());
}

TEST_F(CreationTest, TextFromParametersGuessesTheWidthFromTheHeight) {
  ASSERT_TRUE(Create(ctText, "viewMode=0 center=0,0,0 text=Brixa fontHeight=100 fontDepth=0"));
  ASSERT_EQ(Primitives.Count(), 1) << LastMessage();
  const TBasePrimitive& text = *Primitives.Last();
  // Five characters at 0.6 of the height each; flat text lies in the y = 0 plane (top view).
  EXPECT_NEAR(text.SizeX(), 300, 1e-6);
  EXPECT_NEAR(text.SizeZ(), 100, 1e-6);
  EXPECT_NEAR(text.SizeY(), 0, 1e-9);
}

TEST_F(CreationTest, PolylineHoldsItsFirstPointUntilTheViewFinishesIt) {
  const std::string before = Scene();
  // Only the start point is given. The polyline exists at once but has no polygon until it is
  // finished.
  ASSERT_TRUE(Create(ctPolyline, "startVertex=8,0,8"));
  auto* line = dynamic_cast<TPolyLine*>(Primitives.Last());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Name, "polyline1");
  EXPECT_EQ(line->Polygons.Count(), 0);
  ASSERT_NE(line->CurrentPoint, nullptr);
  EXPECT_TRUE(Is(*line->CurrentPoint, 8, 0, 8));
  // What the view does next: three more corners, then finish as one polygon.
  for (const TVertice& p : {TVertice(72, 0, 8), TVertice(72, 0, 72), TVertice(8, 0, 72)}) {
    // Each corner is first moved to and then fixed, as the view does while drawing.
    line->MoveCurrentPoint(p);
    line->AddPoint(false, 8);
  }
  // Finishing joins the four corners into one polygon.
  line->Finish(false, 8, 2);
  EXPECT_EQ(line->Polygons.Count(), 1);
  EXPECT_TRUE(testing::SoundMesh(*line));
  const std::string finished = Scene();
  ExpectUndoRedo(before, finished);
}

TEST_F(CreationTest, PrefabErrorsReachTheCallerAndLeaveTheSceneAlone) {
  AddCube(0);
  const std::string before = Scene();
  const std::string missing = (Dir / "missing.bpf").string();
  // Create's result is unused; ErrorOf returns the text the run raised, which must contain the
  // missing file's full path.
  const std::string error = testing::ErrorOf([&] { Create(ctPrefab, "fileName=" + missing); });
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_EQ(testing::ErrorOf([&] { Create(ctPrefab, "fileName=" + (Dir / "notes.bpf").string()); }),
            "This is not a Brixa prefab.");
  // Neither failure changes the scene or leaves an undo entry.
  EXPECT_EQ(Scene(), before);
  EXPECT_EQ(History.UndoCount(), 0);
}

TEST_F(CreationTest, CountsBelowAShapesMinimumAreRefused) {
  struct TRefusal {
    int Code;
    const char* Params;
    const char* Error;
  };
  const TRefusal cases[] = {
      {ctEllipse, "numVertices=2", "Create ellipse: numVertices must be at least 3 (got 2)"},
      {ctCylinder, "defaultCylinder=2", "Create cylinder: defaultCylinder must be at least 3 (got 2)"},
      {ctCylinder, "defaultCylinderSegments=0", "Create cylinder: defaultCylinderSegments must be at least 1 (got 0)"},
      {ctGrid, "divideByY=0", "Create grid: divideByY must be at least 1 (got 0)"},
      {ctCube, "divideByZ=-1", "Create cube: divideByZ must be at least 1 (got -1)"},
      {ctSphere, "sphereSegments=2", "Create sphere: sphereSegments must be at least 3 (got 2)"},
      {ctTorus, "segments=2", "Create torus: segments must be at least 3 (got 2)"},
      {ctTorus, "polygonsPerSegment=1", "Create torus: polygonsPerSegment must be at least 2 (got 1)"},
      {ctCube, "viewMode=3", "Unexpected view."},
  };
  // Each case runs on the otherwise empty scene, with only the parameter under test given
  // explicitly.
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(c.Params);
    EXPECT_EQ(testing::ErrorOf([&] { Create(c.Code, c.Params); }), c.Error);
  }
  // None of the refused runs leaves an object or an undo entry behind.
  EXPECT_EQ(Primitives.Count(), 0);
  EXPECT_EQ(History.UndoCount(), 0);
}

}  // namespace
}  // namespace brixa::operations_test
