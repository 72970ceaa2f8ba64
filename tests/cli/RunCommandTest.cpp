// brixa-cli run: tools by code on a scene written by the test, the selection
// and parameter syntax, the tool list and tool help, and failures that leave
// no output behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/CliRunner.h"
#include "editing/ParamList.h"
#include "editing/ToolExecuter.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Lights.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each test works in its own directory, with a textures subdirectory passed to every run and read.
class CliRun : public ::testing::Test {
 protected:
  // Every test starts from the same in.bxs, built by BuildScene and saved before the test body
  // runs.
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("brixa-clirun-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir / "textures");
    TScene scene;
    BuildScene(scene);
    TXMLSceneWriter(Tex()).Save(scene, In());
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Two cubes (identifiers 5 and 9, six quads each) and a point light (12).
  static void BuildScene(TScene& scene) {
    // The material is held by a unique_ptr until the list takes the released pointer. The raw
    // pointer kept in material is then shared by both cubes.
    auto stone = std::make_unique<TMaterial>("stone");
    TMaterial* material = stone.get();
    scene.Materials->Add(stone.release());
    // Both cubes span 0 to 8, so each has 6 polygons, 12 edges and 8 vertices before a run, and
    // the scene totals are 12, 24 and 16.
    for (int id : {5, 9}) {
      auto* cube = new TCube(0, material, 1, 1, 1, TVertice(0, 0, 0), TVertice(8, 8, 8));
      cube->ID = id;
      scene.Primitives.AddPrimitive(cube, false, false);
    }
    // The light has no mesh, so PolygonCounts skips it and selecting its elements is refused.
    auto* lamp = new TPointLight();
    lamp->ID = 12;
    scene.Primitives.AddPrimitive(lamp, false, false);
  }
  std::string In() const { return (Dir / "in.bxs").string(); }
  std::string Out() const { return (Dir / "out.bxs").string(); }
  std::string Tex() const { return (Dir / "textures").string(); }
  std::size_t FileCount() const {
    return std::size_t(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()));
  }
  // Prefixes run, the textures directory, in.bxs and -o out.bxs, so each case reads the unchanged
  // input and writes out.bxs.
  TCliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"run", "--textures", Tex(), In(), "-o", Out()});
    return RunCli(args);
  }
  // Polygon count of each mesh of a saved scene, in list order.
  std::vector<int> PolygonCounts(const std::string& file) const {
    TScene scene;
    TXMLSceneReader(nullptr, Tex()).Open(file, scene);
    std::vector<int> counts;
    for (const TBasePrimitive* p : scene.Primitives)
      if (p->HasGeometry) counts.push_back(p->Polygons.Count());
    return counts;
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path Dir;
};

TEST_F(CliRun, RunsTheToolOnTheSelection) {
  struct TCase {
    std::vector<std::string> Args;
    std::vector<int> Polygons;  // per cube after the run
    const char* Summary;
    // An empty default means a case without a message requires stderr to stay empty.
    const char* Err = "";  // the whole of stderr
  };
  // The summary totals cover the whole scene, not only the selection. Triangulating cube 5's six
  // quads gives 12 triangles, so the scene goes from 6+6=12 to 12+6=18 polygons. Selecting all
  // counts the light as a third object. Element lists may run downwards, as 4-3 does. Tool names,
  // modes (face for polygon) and parameter names are matched as the case-insensitive cases show.
  const TCase cases[] = {
      {{"--tool", "24", "--select", "5"},
       {12, 6},
       "ran TPolygonTriangulator on 1 object(s): 12 -> 18 polygons, 24 -> 30 edges, 16 -> 16 vertices\n"},
      {{"--tool", "24", "--select", "all"}, {12, 12}, "on 3 object(s): 12 -> 24 polygons"},
      {{"--tool", "24", "--select", "9", "--select", "5"}, {12, 12}, "on 2 object(s)"},
      // Only the listed polygons of the second cube (0 and 2, then 3..4 counted down).
      {{"--tool", "24", "--mode", "polygon", "--select", "9:0,2", "--param", "doSelectionOnly=true"},
       {6, 8},
       "12 -> 14 polygons"},
      {{"--tool", "tpolygontriangulator", "--mode", "face", "--select", "5:4-3", "--param", "DOSELECTIONONLY=1"},
       {8, 6},
       "12 -> 14 polygons"},
      {{"--tool", "24", "--mode", "polygon", "--select", "5:all", "--param", "doSelectionOnly=true", "--param",
        "doCentriodTriangulation=true"},
       {24, 6},
       "12 -> 30 polygons"},
      // Nothing selected: the tool runs on no object.
      {{"--tool", "24"}, {6, 6}, "on 0 object(s): 12 -> 12 polygons"},
      // Other tools of the table, with integer, double, vertex and material parameters.
      {{"--tool", "22", "--mode", "polygon", "--select", "5:0", "--param", "extrudeNumberOfUnits=2"},
       {10, 6},
       "ran TPolygonExtruder on 1 object(s): 12 -> 16 polygons, 24 -> 32 edges, 16 -> 20 vertices\n"},
      // The welder reads its parameters by position: the list keeps table order, not the order given.
      {{"--tool", "7", "--mode", "vertex", "--select", "9:0,1", "--param", "doTargetWeld=true", "--param",
        "weldDistance=1e3"},
       {6, 6},
       "ran TVertexWelder on 1 object(s): 12 -> 12 polygons, 24 -> 23 edges, 16 -> 15 vertices\n"},
      {{"--tool", "3", "--mode", "vertex", "--select", "5:0", "--param", "selectedMaterial=stone", "--param",
        "epsilon=0.001", "--param", "numberOfUnits=1"},
       {7, 6},
       "12 -> 13 polygons, 24 -> 27 edges, 16 -> 18 vertices"},
      // A tool with an internal call form: only its command-line entries reach the list.
      {{"--tool", "14", "--mode", "edge", "--select", "5:0", "--param", "splitEdge=3"},
       {6, 6},
       "24 -> 26 edges, 16 -> 18 vertices"},
      // A message the tool shows goes to stderr; only an error fails the run.
      {{"--tool", "0", "--mode", "vertex", "--select", "5:0,1", "--param", "magnetRange=10", "--param", "magnetType=0",
        "--param", "delta=0,0,1"},
       {6, 6},
       "ran TVertexMagnet",
       "brixa-cli: information: Vertex Magnet does not support multiple selected vertices per primitive.\n"},
  };
  for (const TCase& c : cases) {
    std::string line;
    for (const auto& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    // Removing the previous output means PolygonCounts reads only what this case saved.
    std::filesystem::remove(Out());
    const TCliResult r = Run(c.Args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Stderr is compared whole, so any text beyond the expected message fails the case.
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_THAT(r.Out, HasSubstr(c.Summary));
    EXPECT_EQ(PolygonCounts(Out()), c.Polygons);
  }
  // A vertex parameter with decimals: the mover moves by its negation.
  const TCliResult q =
      Run({"--quiet", "--tool", "2", "--mode", "vertex", "--select", "9:3", "--param", "moveVector=0.25,-1.5,+2"});
  // With moveVector 0.25,-1.5,+2 the vertex moves by -0.25, +1.5 and -2, as the three checks below
  // compare; --quiet leaves stdout empty.
  ASSERT_EQ(q.ExitCode, 0) << q.Err;
  EXPECT_THAT(q.Out, IsEmpty());
  TScene before, after;
  TXMLSceneReader(nullptr, Tex()).Open(In(), before);
  TXMLSceneReader(nullptr, Tex()).Open(Out(), after);
  const TVertice& a = *before.Primitives.FindByID(9)->Vertices[3];
  const TVertice& b = *after.Primitives.FindByID(9)->Vertices[3];
  EXPECT_DOUBLE_EQ(b.X, a.X - 0.25);
  EXPECT_DOUBLE_EQ(b.Y, a.Y + 1.5);
  EXPECT_DOUBLE_EQ(b.Z, a.Z - 2);
  // The directory holds only in.bxs, out.bxs and textures.
  EXPECT_EQ(FileCount(), 3u) << "in.bxs, out.bxs and textures: no temporary file left";
}

// Builds the expected file in process: polygons 1 and 5 of cube 9 are selected, and tool 24 runs
// with both booleans true. The command line names the same polygons but gives the parameters in
// the other order and one of them as 1. Its output must still match expected.bxs byte for byte.
TEST_F(CliRun, SavesWhatTheEditorsExecuterMakes) {
  // The same selection and parameters run in-process through the scene's executer.
  TScene scene;
  TXMLSceneReader(nullptr, Tex()).Open(In(), scene);
  TBasePrimitive* cube = scene.Primitives.FindByID(9);
  scene.SelectedPrimitives.AddNew(cube);
  cube->SelectedPolygons.AddNew(cube->Polygons[1]);
  cube->SelectedPolygons.AddNew(cube->Polygons[5]);
  TParamList params;
  params.AddBoolean(true, "doCentriodTriangulation");
  params.AddBoolean(true, "doSelectionOnly");
  ASSERT_TRUE(scene.ToolExecuter->ExecuteByCode(24, 0, params));
  TXMLSceneWriter(Tex()).Save(scene, Dir / "expected.bxs");

  const TCliResult r = Run({"--tool", "24", "--mode", "polygon", "--select", "9:1,5", "--param", "doSelectionOnly=true",
                            "--param", "doCentriodTriangulation=1"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Read(Out()), Read((Dir / "expected.bxs").string()));
}

TEST_F(CliRun, MistakesAndRefusalsWriteNothing) {
  { std::ofstream(Out()) << "old"; }
  struct TCase {
    std::vector<std::string> Args;
    int Exit;
    const char* Message;
  };
  // Exit code 2 marks problems found in the command line or the selection before the tool runs,
  // such as an unknown object, element or tool, a missing element mode or required parameter, a
  // malformed list or value, or a repeated or unknown parameter. Exit code 1 marks a refusal or
  // error from the tool itself, printed after "brixa-cli: ". Polygon 6 of cube 5 fails because its
  // six polygons are numbered 0 to 5. Names match regardless of case, so doSelectionOnly and
  // DoSelectionOnly count as one parameter given twice.
  const TCase cases[] = {
      {{"--tool", "24", "--select", "7"}, 2, "no object with identifier 7"},
      {{"--tool", "24", "--mode", "polygon", "--select", "5:2,6"}, 2, "object 5 has no polygon 6 (it has 6)"},
      {{"--tool", "24", "--mode", "edge", "--select", "9:24"}, 2, "object 9 has no edge 24 (it has 12)"},
      {{"--tool", "24", "--mode", "vertex", "--select", "12:0"}, 2, "object 12 has no mesh"},
      {{"--tool", "24", "--select", "5:0"}, 2, "needs an element mode"},
      {{"--tool", "24", "--mode", "polygon", "--select", "5:1-"}, 2, "bad element list"},
      {{"--tool", "24", "--select", "five"}, 2, "bad --select five"},
      {{"--tool", "24", "--mode", "body"}, 2, "unknown mode 'body'"},
      {{"--tool", "24", "--param", "bogus=1"},
       2,
       "TPolygonTriangulator has no parameter 'bogus' (declared: doCentriodTriangulation, doSelectionOnly)"},
      {{"--tool", "24", "--param", "doSelectionOnly=yes"},
       2,
       "bad value 'yes' for doSelectionOnly (boolean): expected true, false, 1 or 0"},
      {{"--tool", "24", "--param", "doSelectionOnly=1", "--param", "DoSelectionOnly=0"}, 2, "given twice"},
      {{"--tool", "24", "--param", "doSelectionOnly"}, 2, "--param needs NAME=VALUE"},
      {{"--tool", "21", "--mode", "polygon", "--select", "5:0"},
       1,
       "brixa-cli: Please select multiple polygons of one or more primitives.\n"},
      // An error raised while the tool runs (the executer puts the scene back).
      {{"--tool", "12", "--mode", "edge", "--select", "5:0,1"},
       1,
       "brixa-cli: Can't perform Edge Turn. Please select 1 edge per object.\n"},
      {{"--tool", "7", "--mode", "vertex", "--select", "5:0"},
       2,
       "TVertexWelder needs --param weldDistance=VALUE (double)"},
      {{"--tool", "7", "--param", "weldDistance=nan", "--param", "doTargetWeld=0"},
       2,
       "bad value 'nan' for weldDistance"},
      {{"--tool", "7", "--param", "weldDistance=1,5", "--param", "doTargetWeld=0"},
       2,
       "bad value '1,5' for weldDistance (double): expected a number"},
      {{"--tool", "3", "--param", "selectedMaterial=marble", "--param", "epsilon=0", "--param", "numberOfUnits=1"},
       2,
       "no material 'marble' in the scene for selectedMaterial"},
      {{"--tool", "2", "--param", "moveVector=0,1"}, 2, "bad value '0,1' for moveVector (vertex): expected x,y,z"},
      {{"--tool", "17"}, 2, "no tool with code 17"},
      {{"--tool", "TNoSuchTool"}, 2, "no tool named 'TNoSuchTool'"},
      {{"--select", "5"}, 2, "missing --tool"},
      {{"--tool", "24", "--bogus"}, 2, "unknown option '--bogus'"},
  };
  for (const TCase& c : cases) {
    std::string line;
    for (const auto& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    const TCliResult r = Run(c.Args);
    EXPECT_EQ(r.ExitCode, c.Exit);
    EXPECT_THAT(r.Err, HasSubstr(c.Message));
    EXPECT_THAT(r.Out, IsEmpty());
  }
  // No output file, and an output that is not a scene.
  const TCliResult noOutput = RunCli({"run", In(), "--tool", "24"});
  EXPECT_EQ(noOutput.ExitCode, 2);
  EXPECT_THAT(noOutput.Err, HasSubstr("missing -o OUT"));
  const TCliResult txt = RunCli({"run", In(), "-o", (Dir / "out.txt").string(), "--tool", "24"});
  EXPECT_EQ(txt.ExitCode, 1);
  EXPECT_THAT(txt.Err, HasSubstr("Unsupported file format (.txt)"));
  EXPECT_EQ(Read(Out()), "old");
  EXPECT_EQ(FileCount(), 3u);
}

// Every line of --list must be an optionally indented code, two spaces and a class name starting
// with T, possibly followed by more text. --help-tool 24 prints the code and name, the hint, the
// description and a parameter table giving each name, type and default.
TEST_F(CliRun, ListsToolsAndTheirParameters) {
  const TCliResult list = RunCli({"run", "--list"});
  ASSERT_EQ(list.ExitCode, 0) << list.Err;
  EXPECT_THAT(list.Out, HasSubstr("24  TPolygonTriangulator"));
  EXPECT_THAT(list.Out, HasSubstr("Triangulate polygons\n"));
  std::istringstream lines(list.Out);
  for (std::string l; std::getline(lines, l);) EXPECT_THAT(l, ::testing::MatchesRegex(" ?[0-9]+  T[A-Za-z]+ *.*"));

  const TCliResult help = RunCli({"run", "--help-tool", "24"});
  ASSERT_EQ(help.ExitCode, 0) << help.Err;
  for (const char* text :
       {"24  TPolygonTriangulator\n", "Hint: Triangulate polygons\n", "Description: Triangulates polygons\n", "NAME",
        "doSelectionOnly          boolean  false", "Triangulate only the selected polygons"})
    EXPECT_THAT(help.Out, HasSubstr(text));
  // Code 17 is not a tool, so asking for its help is a usage error with exit code 2.
  const TCliResult unknown = RunCli({"run", "--help-tool", "17"});
  EXPECT_EQ(unknown.ExitCode, 2);
  EXPECT_THAT(unknown.Err, HasSubstr("no tool with code 17"));
  EXPECT_THAT(RunCli({"run", "--help"}).Out, HasSubstr("ID:LIST"));
  EXPECT_THAT(RunCli({"--help"}).Out, HasSubstr("run "));
}

}  // namespace
}  // namespace brixa::testing
