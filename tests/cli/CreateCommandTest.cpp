// brixa-cli create: every type into a new scene, checked through `info --json`
// of the saved file (counts and box from the parameters and the creation
// settings' defaults), adding to an existing scene, materials by name and
// from the default material list, and failures that write nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "formats/MaterialFiles.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;

// One object of `info --json`.
struct TInfoObject {
  int ID = 0;
  std::string Name, Kind;
  int Vertices = 0, Edges = 0, Polygons = 0;
  std::vector<double> Box;
};

// Each test works in a fresh directory named by process id and test name. Its textures
// subdirectory is passed to every create and info run, and the default material list test writes
// into it.
class CliCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("brixa-clicreate-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir / "textures");
    // Writes a small prefab whose corner coordinates lie between 0 and 10 on each axis. The prefab
    // case places it with center=100,0,0 and expects the box 100,0,0 to 110,10,10.
    std::ofstream(Dir / "tetra.bpf") << "Brixa Prefab File\nVersion 0.8\nsystem\ntetra\n10\n4\n"
                                        "0 0 0\n10 0 0\n0 0 10\n0 10 0\n4\n"
                                        "3 0 0 2 1 0 0 1 0 0 1\n3 0 0 1 3 0 0 0 1 1 0\n"
                                        "3 0 0 3 2 0 0 1 0 0 1\n3 0 1 2 3 0 0 1 0 0 1\n";
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string P(const std::string& name) const { return (Dir / name).string(); }
  std::string Tex() const { return (Dir / "textures").string(); }
  std::string Out() const { return P("out.bxs"); }

  // Arguments are taken by value and prefixed with create, the textures directory and out.bxs, so
  // every case saves to the same file.
  TCliResult Create(std::vector<std::string> args) {
    args.insert(args.begin(), {"create", "--textures", Tex(), Out()});
    return RunCli(args);
  }

  // The objects `info --json` reports for a scene file, in list order.
  std::vector<TInfoObject> Objects(const std::string& file) {
    // The output is parsed with a regular expression rather than a JSON reader, so the keys must
    // appear in exactly this order and spelling. An object that does not match is skipped, which
    // then shows up as a wrong object count.
    const TCliResult r = RunCli({"info", "--json", "--textures", Tex(), file});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    // The groups capture id, name, kind, vertices, edges, polygons and the bbox contents; type and
    // typeName must be present but are not kept. The regex is static, so it is compiled only once.
    static const std::regex object(
        R"re(\{"id":(-?\d+),"name":"([^"]*)","kind":"(\w+)","type":\d+,"typeName":"[^"]*",)re"
        R"re("vertices":(\d+),"edges":(\d+),"polygons":(\d+),"bbox":\[([^\]]*)\]\})re");
    std::vector<TInfoObject> objects;
    for (auto it = std::sregex_iterator(r.Out.begin(), r.Out.end(), object); it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      // Box is left empty here and filled from the seventh group below.
      TInfoObject o{std::stoi(m[1]), m[2], m[3], std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]), {}};
      std::string box = m[7];
      // Splits the box on commas. start may equal the size so the value after the last comma is
      // still read, and when no comma is left, find returns npos, which min turns into the end.
      // For "0,0,0,128,128,128" this yields six values; start then lands one past the end and the
      // loop stops.
      for (std::size_t start = 0; start <= box.size();) {
        const std::size_t comma = std::min(box.find(',', start), box.size());
        o.Box.push_back(std::stod(box.substr(start, comma - start)));
        start = comma + 1;
      }
      objects.push_back(o);
    }
    return objects;
  }

  // Material names of the polygons of the scene's last object.
  std::vector<std::string> LastObjectMaterials(const std::string& file) {
    TScene scene;
    TXMLSceneReader(nullptr, Tex()).Open(file, scene);
    std::vector<std::string> names;
    // Last() takes the final object of the list, which is where these tests expect the created
    // object.
    for (const TPolygon* polygon : scene.Primitives.Last()->Polygons)
      names.push_back(polygon->Material ? polygon->Material->Name : "(none)");
    return names;
  }

  std::filesystem::path Dir;
};

struct TCreateCase {
  std::vector<std::string> Args;
  const char* Kind;
  const char* Name;
  int Vertices, Polygons;
  std::vector<double> Box;
};

// Each case starts from an empty scene, so the object is the first one: it gets id 1 and the name
// of its type followed by 1. The type may be given as a short name, a numeric code (62 is the
// cube) or a creator class name.
TEST_F(CliCreate, EveryTypeSavesTheObjectItsParametersDescribe) {
  const std::string tetra = P("tetra.bpf");
  // clang-format off
  const TCreateCase cases[] = {
      // Defaults: the creation settings' 128 box from the origin.
      {{"--type", "cube"}, "mesh", "cube1", 8, 6, {0, 0, 0, 128, 128, 128}},
      {{"--type", "62", "--param", "endVertex=64,32,16", "--param", "divideByY=2"},
       "mesh", "cube1", 12, 10, {0, 0, 0, 64, 32, 16}},
      {{"--type", "grid"}, "mesh", "grid1", 36, 25, {0, 0, 0, 128, 0, 128}},
      {{"--type", "grid", "--param", "viewMode=1", "--param", "divideByX=1", "--param", "divideByY=1"},
       "mesh", "grid1", 4, 1, {0, -128, 0, 128, 0, 0}},
      {{"--type", "rectangle", "--param", "doubleSided=true", "--param", "endVertex=64,0,32"},
       "mesh", "rectangle1", 4, 2, {0, 0, 0, 64, 0, 32}},
      {{"--type", "pyramid", "--param", "viewMode=1"}, "mesh", "pyramid1", 5, 6, {0, 0, 0, 128, 128, 128}},
      {{"--type", "ellipse", "--param", "radius=10", "--param", "center=5,0,0"},
       "mesh", "ellipse1", 16, 1, {-5, 0, -10, 15, 0, 10}},
      {{"--type", "cylinder", "--param", "radius=20", "--param", "defaultCylinder=4"},
       "mesh", "cylinder1", 8, 6, {-20, 0, -20, 20, 128, 20}},
      {{"--type", "sphere", "--param", "sphereSegments=4"}, "mesh", "sphere1", 14, 16, {-1, -1, -1, 1, 1, 1}},
      {{"--type", "torus", "--param", "polygonsPerSegment=4", "--param", "segments=4"},
       "mesh", "torus1", 16, 16, {-3, -1, -3, 3, 1, 3}},
      {{"--type", "TPrimitiveTextCreator", "--param", "text=AB", "--param", "fontHeight=100", "--param",
        "fontWidth=150", "--param", "fontDepth=0", "--param", "viewMode=1"},
       "mesh", "text1", -1, -1, {0, 0, 0, 150, 100, 0}},
      {{"--type", "polyline", "--param", "startVertex=8,0,8"}, "mesh", "polyline1", 2, 0, {8, 0, 8, 8, 0, 8}},
      // Further corners as the view adds them, then finished: convex pieces by default, or triangles.
      {{"--type", "polyline", "--point", "64,0,0", "--point", "64,0,64", "--point", "0,0,64"},
       "mesh", "polyline1", 4, 1, {0, 0, 0, 64, 0, 64}},
      {{"--type", "polyline", "--point", "64,0,0", "--point", "64,0,64", "--point", "0,0,64", "--polyline-type", "0"},
       "mesh", "polyline1", 4, 2, {0, 0, 0, 64, 0, 64}},
      {{"--type", "prefab", "--param", "fileName=" + tetra, "--param", "center=100,0,0"},
       "mesh", "tetra1", 4, 4, {100, 0, 0, 110, 10, 10}},
      {{"--type", "light", "--param", "center=1,2,3"}, "light", "pointlight1", 0, 0, {1, 2, 3, 1, 2, 3}},
      {{"--type", "light", "--param", "lightType=15"}, "light", "spotlight1", 0, 0, {0, 0, 0, 0, 0, 0}},
  };
  // clang-format on
  for (const TCreateCase& c : cases) {
    std::string line;
    for (const auto& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    // Removing the previous output means the info check below can only see what this case saved.
    std::filesystem::remove(Out());
    const TCliResult r = Create(c.Args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    // The summary on stdout names the object and its identifier.
    EXPECT_THAT(r.Out, HasSubstr(std::string("created ") + c.Name + " (id 1)"));
    const std::vector<TInfoObject> objects = Objects(Out());
    ASSERT_EQ(objects.size(), 1u);
    const TInfoObject& o = objects[0];
    EXPECT_EQ(o.ID, 1);
    EXPECT_EQ(o.Name, c.Name);
    EXPECT_EQ(o.Kind, c.Kind);
    // The text case gives -1 for its counts, so for it only a positive polygon count is required.
    if (c.Vertices >= 0) {
      EXPECT_EQ(o.Vertices, c.Vertices);
      EXPECT_EQ(o.Polygons, c.Polygons);
    } else {
      EXPECT_GT(o.Polygons, 0);
    }
    ASSERT_EQ(o.Box.size(), 6u);
    // Box values are parsed back from printed numbers, so they are compared with a tolerance of
    // 1e-6 rather than exactly.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(o.Box[i], c.Box[i], 1e-6) << "bbox " << i;
  }
}

// The input scene is built in memory and saved first. It holds materials stone and wood and one
// cube with id 6 that uses the first material.
TEST_F(CliCreate, AddsToAnExistingSceneWithItsMaterialByName) {
  {
    TScene scene;
    for (const char* name : {"stone", "wood"}) scene.Materials->Add(new TMaterial(name));
    auto* cube = new TCube(0, scene.Materials->Items(0), 1, 1, 1, TVertice(0, 0, 0), TVertice(8, 8, 8));
    cube->ID = 6;
    scene.Primitives.AddPrimitive(cube, false, false);
    TXMLSceneWriter(Tex()).Save(scene, P("in.bxs"));
  }
  // --into loads in.bxs and the result goes to out.bxs; the second create below starts from in.bxs
  // again.
  TCliResult r = Create({"--into", P("in.bxs"), "--type", "pyramid", "--param", "material=wood"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  std::vector<TInfoObject> objects = Objects(Out());
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].ID, 6);
  // The new object takes the next identifier after the existing 6, and its name carries that
  // number.
  EXPECT_EQ(objects[1].ID, 7);
  EXPECT_EQ(objects[1].Name, "pyramid7");
  // All six polygons of the pyramid carry the material named by the parameter.
  EXPECT_EQ(LastObjectMaterials(Out()), std::vector<std::string>(6, "wood"));

  // Without a material parameter: the scene's current (first) material.
  r = Create({"--into", P("in.bxs"), "--type", "rectangle"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(LastObjectMaterials(Out()), std::vector<std::string>{"stone"});
}

// A new scene gets no materials unless the textures directory holds the default material list.
// Once a list containing only brick is written there, the next new scene's rectangle uses it.
TEST_F(CliCreate, NewSceneTakesTheDefaultMaterialListWhenThereIsOne) {
  TCliResult r = Create({"--type", "rectangle"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(LastObjectMaterials(Out()), std::vector<std::string>{"(none)"});

  TMaterialList list;
  list.Add(new TMaterial("brick"));
  // The list is written under DefaultMaterialListName in the directory passed as --textures, the
  // one the create run then reads.
  TBMLWriter::Save(Dir / "textures" / DefaultMaterialListName, list, Tex());
  r = Create({"--type", "rectangle"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(LastObjectMaterials(Out()), std::vector<std::string>{"brick"});
}

// Exit code 2 marks a command-line mistake found before anything is created: an unknown type,
// parameter or material, a missing fileName, or a bad --point. Exit code 1 marks a failure while
// loading or creating, such as a missing prefab or input scene, or a creator that produced
// nothing.
TEST_F(CliCreate, FailuresWriteNothing) {
  struct TFailure {
    std::vector<std::string> Args;
    int Exit;
    const char* Err;
  };
  // A numeric type must be the code of a creator: 62 selects the cube, while 24 is rejected.
  const TFailure cases[] = {
      {{"--type", "teapot"}, 2, "brixa-cli create: unknown type 'teapot' (see --types)"},
      {{"--type", "24"}, 2, "unknown type '24'"},
      {{"--type", "cube", "--param", "radius=3"}, 2, "TPrimitiveCubeCreator has no parameter 'radius'"},
      {{"--type", "cube", "--param", "material=gold"}, 2, "no material 'gold' in the scene for material"},
      {{"--type", "prefab"}, 2, "TPrimitivePrefabImporter needs --param fileName=VALUE"},
      {{"--type", "prefab", "--param", "fileName=" + P("nope.bpf")}, 1, "nope.bpf"},
      {{"--type", "light", "--param", "lightType=16"}, 1, "brixa-cli: TPrimitiveLightCreator created nothing\n"},
      {{"--type", "text"}, 1, "TPrimitiveTextCreator created nothing"},
      {{"--type", "ellipse", "--param", "numVertices=2"}, 1, "numVertices must be at least 3"},
      {{"--type", "cube", "--into", P("missing.bxs")}, 1, "missing.bxs"},
      {{"--type", "cube", "--point", "1,2,3", "--point", "4,5,6"}, 2, "--point is for --type polyline only"},
      {{"--type", "polyline", "--point", "1,2,3"}, 2, "at least two --point"},
      {{"--type", "polyline", "--point", "1,2", "--point", "4,5,6"}, 2, "bad --point '1,2'"},
      {{"--type", "polyline", "--polyline-type", "3"}, 2, "bad --polyline-type '3'"},
  };
  for (const TFailure& c : cases) {
    std::string line;
    for (const auto& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    const TCliResult r = Create(c.Args);
    EXPECT_EQ(r.ExitCode, c.Exit);
    EXPECT_THAT(r.Err, HasSubstr(c.Err));
    // SetUp never writes out.bxs, so this check catches any case that saves despite failing.
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
}

// --types prints name, code and hint in aligned columns. --help-type prints the code and creator
// class followed by its parameter names.
TEST_F(CliCreate, ListsTypesAndTheirParameters) {
  const TCliResult types = RunCli({"create", "--types"});
  ASSERT_EQ(types.ExitCode, 0) << types.Err;
  EXPECT_THAT(types.Out, HasSubstr("cube        62  Create cube\n"));
  EXPECT_THAT(types.Out, HasSubstr("light       72  Create light\n"));
  const TCliResult help = RunCli({"create", "--help-type", "torus"});
  ASSERT_EQ(help.ExitCode, 0) << help.Err;
  EXPECT_THAT(help.Out, HasSubstr("68  TPrimitiveTorusCreator\n"));
  EXPECT_THAT(help.Out, HasSubstr("polygonsPerSegment"));
  EXPECT_THAT(RunCli({"--help"}).Out, HasSubstr("create "));
}

}  // namespace
}  // namespace brixa::testing
