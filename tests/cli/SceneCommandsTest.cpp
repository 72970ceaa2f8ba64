// brixa-cli info, convert and merge on scenes and prefabs: fixtures are built
// here with the scene writer into a temporary directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <variant>

#include "cli/CliRunner.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "skeleton/Skeleton.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Just enough JSON to check the output of info --json: any syntax error fails.
struct TJson {
  // Holds one parsed JSON value. Every number is stored as a double, so the integer counts printed
  // by info compare as doubles. Each accessor below calls std::get, which throws when the value
  // has a different kind; a wrong kind therefore fails the test with an exception instead of
  // reading a default.
  std::variant<std::nullptr_t, bool, double, std::string, std::vector<TJson>, std::map<std::string, TJson>> V;
  // A lookup of an absent key throws with the key's name, so a missing field in the info output
  // names itself in the failure.
  const TJson& operator[](const std::string& key) const {
    const auto& object = std::get<std::map<std::string, TJson>>(V);
    const auto found = object.find(key);
    if (found == object.end()) throw std::runtime_error("missing key " + key);
    return found->second;
  }
  // Indexing goes through at(), so an index past the end throws std::out_of_range instead of
  // reading outside the array.
  const TJson& operator[](std::size_t i) const { return std::get<std::vector<TJson>>(V).at(i); }
  std::size_t Size() const { return std::get<std::vector<TJson>>(V).size(); }
  double Num() const { return std::get<double>(V); }
  const std::string& Str() const { return std::get<std::string>(V); }
  // Collects the member names of an object. Tests compare the result with an exact set, so both an
  // extra and a missing key fail.
  std::set<std::string> Keys() const {
    std::set<std::string> keys;
    for (const auto& [k, v] : std::get<std::map<std::string, TJson>>(V)) keys.insert(k);
    return keys;
  }
};

// Recursive-descent parser over the given text. FPos is the one cursor that every helper advances.
// The parser keeps only a reference to the text, so the text must outlive it.
class TJsonParser {
 public:
  explicit TJsonParser(const std::string& text) : FText(text) {}
  // Reads one value and then allows only whitespace after it. For example, "{} x" parses "{}" up
  // to position 2, skips the blank to 3 and fails with "JSON: trailing text at 3".
  TJson Parse() {
    TJson value = Value();
    Blanks();
    if (FPos != FText.size()) Fail("trailing text");
    return value;
  }

 private:
  // Every parse error goes through here and carries the cursor position at the moment of failure.
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(FPos));
  }
  // The character is cast to unsigned char because std::isspace on a negative char value is
  // undefined.
  void Blanks() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }
  // Skips whitespace first, then consumes the character only on a match; the comma expression
  // advances the cursor and then yields true.
  bool Eat(char c) {
    Blanks();
    if (FPos < FText.size() && FText[FPos] == c) return ++FPos, true;
    return false;
  }
  void Expect(char c) {
    if (!Eat(c)) Fail(std::string("expected ") + c);
  }
  // Expect skips leading blanks before the opening quote. The loop stops at a quote or at the end
  // of the text; if the text ends first, the closing Expect fails.
  std::string String() {
    Expect('"');
    std::string s;
    while (FPos < FText.size() && FText[FPos] != '"') {
      char c = FText[FPos++];
      // Unescaped characters below 0x20 are rejected as in JSON. Because of this, the tab in the
      // author name only passes if the writer escapes it.
      if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character");
      if (c == '\\') {
        if (FPos >= FText.size()) Fail("cut escape");
        c = FText[FPos++];
        switch (c) {
          case 'n':
            s += '\n';
            break;
          case 't':
            s += '\t';
            break;
          case 'r':
            s += '\r';
            break;
          case 'b':
            s += '\b';
            break;
          case 'f':
            s += '\f';
            break;
          case 'u':
            if (FPos + 4 > FText.size()) Fail("cut \\u");
            s += static_cast<char>(std::stoi(FText.substr(FPos, 4), nullptr, 16));
            FPos += 4;
            break;
          case '"':
          case '\\':
          case '/':
            s += c;
            break;
          default:
            Fail("bad escape");
        }
      } else {
        s += c;
      }
    }
    Expect('"');
    return s;
  }
  // Dispatches on the first non-blank character: brace, bracket, quote, otherwise a number. The
  // words true, false and null are not in the number alphabet, so they fail as "unexpected
  // character".
  TJson Value() {
    Blanks();
    if (FPos >= FText.size()) Fail("end of text");
    const char c = FText[FPos];
    if (c == '{') {
      ++FPos;
      std::map<std::string, TJson> object;
      if (!Eat('}')) {
        do {
          Blanks();
          std::string key = String();
          Expect(':');
          // The value is parsed before emplace runs. A key that appears a second time makes
          // emplace return false, and the parse fails instead of one entry silently winning.
          if (!object.emplace(key, Value()).second) Fail("duplicate key " + key);
        } while (Eat(','));
        Expect('}');
      }
      return TJson{std::move(object)};
    }
    if (c == '[') {
      ++FPos;
      std::vector<TJson> array;
      if (!Eat(']')) {
        do array.push_back(Value());
        while (Eat(','));
        Expect(']');
      }
      return TJson{std::move(array)};
    }
    if (c == '"') return TJson{String()};
    // Takes the longest run of number characters, and stod must then consume all of it. For
    // example, "1-2" scans three characters, but stod stops after "1" (used 1), so the parse fails
    // with "bad number".
    const std::size_t start = FPos;
    while (FPos < FText.size() && std::string_view("+-.eE0123456789").find(FText[FPos]) != std::string_view::npos)
      ++FPos;
    if (start == FPos) Fail("unexpected character");
    std::size_t used = 0;
    const double number = std::stod(FText.substr(start, FPos - start), &used);
    if (used != FPos - start) Fail("bad number");
    return TJson{number};
  }
  const std::string& FText;
  std::size_t FPos = 0;
};

// The temporary parser lives until the end of the full expression, so its reference to text stays
// valid for the whole parse.
TJson ParseJson(const std::string& text) { return TJsonParser(text).Parse(); }

// Each test gets its own directory under the system temp path, named by process id and test name,
// so tests and parallel runs do not share files. remove_all first clears what an aborted earlier
// run left.
class CliScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("brixa-clis-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    std::filesystem::create_directories(Dir / "textures");
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string P(const std::string& name) const { return (Dir / name).string(); }
  // Counts only the direct entries of Dir, including the textures folder. The error test uses it
  // to catch any output or temporary file left behind.
  std::size_t FileCount() const {
    return std::size_t(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()));
  }
  std::string Tex() const { return (Dir / "textures").string(); }

  // A cube (with a name that needs escaping), a point light, a path, two
  // materials and a skeleton.
  void BuildScene(TScene& scene, const std::string& cubeName = "crate \"big\"\\1", bool missingTexture = true) {
    scene.SceneName = "yard";
    // The tab in the author forces the writer and the info JSON to escape a control character; the
    // parser rejects it raw.
    scene.Author = "Ann\tB";
    auto stone = std::make_unique<TMaterial>("stone");
    stone->Category = "walls";
    auto colour = std::make_unique<TTextureLayer>();
    colour->SetKind(TTextureLayer::KindColor);
    stone->AddLayer(std::move(colour));
    // This layer points at textures/brick.png, which is never created, so the material carries a
    // texture layer whose file is missing. With missingTexture false, the unique_ptr drops the
    // layer and stone keeps only its colour layer.
    auto missing = std::make_unique<TTextureLayer>();
    missing->MissingPath = (Dir / "textures" / "brick.png").string();
    missing->Blend = TTextureLayer::BlendModulate;
    if (missingTexture) stone->AddLayer(std::move(missing));
    // The raw pointer is taken before release so the cube can refer to the material that is handed
    // to the material list.
    TMaterial* stoneP = stone.get();
    scene.Materials->Add(stone.release());
    // The corners (-1,0,2) and (3,4.5,6) are the bounding box that the info test checks.
    auto* cube = new TCube(0, stoneP, 1, 1, 1, TVertice(-1, 0, 2), TVertice(3, 4.5, 6));
    cube->Name = cubeName;
    scene.Primitives.AddPrimitive(cube, false, false);
    auto* lamp = new TPointLight();
    lamp->Name = "lamp";
    lamp->LightPosition.SetXYZ(1, 2, 3);
    scene.Primitives.AddPrimitive(lamp, false, false);
    auto* path = new TPath();
    path->Name = "route";
    // Three control points give the path its 3 vertices and a maximum x of 10, both checked in the
    // info test.
    path->AddControlPoint({0, 0, 0}, false, 8);
    path->AddControlPoint({10, 0, 4}, false, 8);
    path->AddControlPoint({10, 5, 4}, false, 8);
    scene.Primitives.AddPrimitive(path, false, false);
    std::unique_ptr<TSkeleton> s = TSkeletonBuilder::Build(TVertice(0, 0, 0), nullptr);
    s->Name = "rig";
    scene.Skeletons->AddSkeleton(s.release());
  }
  // Builds the standard fixture and saves it with Dir/textures as the texture folder, then returns
  // the full path of the file.
  std::string WriteScene(const std::string& name) {
    TScene scene;
    BuildScene(scene);
    TXMLSceneWriter(Dir / "textures").Save(scene, Dir / name);
    return P(name);
  }
  // Expects exit code 0 and an empty stderr, then parses stdout; malformed JSON throws and fails
  // the calling test.
  TJson InfoJson(const std::string& file) {
    const TCliResult r = RunCli({"info", "--json", "--textures", Tex(), file});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_THAT(r.Err, IsEmpty());
    return ParseJson(r.Out);
  }
  std::filesystem::path Dir;
};

// The written file is read back with the scene reader, and the identifiers and counts come from it
// rather than from literals, because identifiers are assigned on save or load.
TEST_F(CliScene, InfoJsonHasEveryKeyAndTheSceneCounts) {
  const std::string file = WriteScene("yard.bxs");
  TScene expected;
  TXMLSceneReader(nullptr, Dir / "textures").Open(file, expected);
  const TBasePrimitive& cube = *expected.Primitives[0];

  const TJson j = InfoJson(file);
  // The top-level members must be exactly these five.
  EXPECT_EQ(j.Keys(), (std::set<std::string>{"settings", "objects", "materials", "skeletons", "totals"}));
  EXPECT_EQ(j["settings"]["name"].Str(), "yard");
  EXPECT_EQ(j["settings"]["author"].Str(), "Ann\tB");
  ASSERT_EQ(j["objects"].Size(), 3u);
  const std::set<std::string> objectKeys{"id",       "name",  "kind",     "type", "typeName",
                                         "vertices", "edges", "polygons", "bbox"};
  // Objects are listed in the same order as the loaded Primitives, so index i matches on both
  // sides.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TJson& o = j["objects"][i];
    EXPECT_EQ(o.Keys(), objectKeys);
    EXPECT_EQ(o["id"].Num(), expected.Primitives[int(i)]->ID);
    EXPECT_EQ(o["type"].Num(), int(expected.Primitives[int(i)]->PrimitiveType));
    EXPECT_EQ(o["bbox"].Size(), 6u);
  }
  const TJson& c = j["objects"][0];
  // The quote and the backslash in the name must survive escaping on output and unescaping here.
  EXPECT_EQ(c["name"].Str(), "crate \"big\"\\1");
  EXPECT_EQ(c["kind"].Str(), "mesh");
  EXPECT_EQ(c["vertices"].Num(), cube.Vertices.Count());
  EXPECT_EQ(c["edges"].Num(), cube.Edges.Count());
  EXPECT_EQ(c["polygons"].Num(), cube.Polygons.Count());
  EXPECT_GT(cube.Polygons.Count(), 0);
  // The bounding box is ordered as minimum x, y, z and then maximum x, y, z.
  const double box[6] = {-1, 0, 2, 3, 4.5, 6};
  for (int a = 0; a < 6; ++a) EXPECT_DOUBLE_EQ(c["bbox"][std::size_t(a)].Num(), box[a]) << a;

  const TJson& lamp = j["objects"][1];
  EXPECT_EQ(lamp["kind"].Str(), "light");
  EXPECT_EQ(lamp["polygons"].Num(), 0);
  // The light's box collapses to its position (1,2,3), so its minimum x is 1 and its maximum z is
  // 3.
  EXPECT_EQ(lamp["bbox"][0].Num(), 1);
  EXPECT_EQ(lamp["bbox"][5].Num(), 3);
  const TJson& route = j["objects"][2];
  EXPECT_EQ(route["kind"].Str(), "path");
  EXPECT_EQ(route["typeName"].Str(), PrimitiveTypeName(TPrimitiveType::ptPath));
  EXPECT_EQ(route["polygons"].Num(), 0);
  EXPECT_EQ(route["vertices"].Num(), 3);
  EXPECT_EQ(route["bbox"][3].Num(), 10);

  // The material count is compared with what the reader loaded, and stone is searched for by name
  // rather than by index.
  ASSERT_EQ(j["materials"].Size(), std::size_t(expected.Materials->Count()));
  bool sawStone = false;
  for (std::size_t i = 0; i < j["materials"].Size(); ++i) {
    const TJson& m = j["materials"][i];
    EXPECT_EQ(m.Keys(), (std::set<std::string>{"id", "name", "category", "layers"}));
    if (m["name"].Str() != "stone") continue;
    sawStone = true;
    EXPECT_EQ(m["category"].Str(), "walls");
    ASSERT_EQ(m["layers"].Size(), 2u);
    EXPECT_EQ(m["layers"][0]["type"].Str(), "color");
    EXPECT_EQ(m["layers"][1]["type"].Str(), "texture");
    EXPECT_EQ(m["layers"][1]["blend"].Str(), "modulate");
  }
  EXPECT_TRUE(sawStone);
  ASSERT_EQ(j["skeletons"].Size(), 1u);
  EXPECT_EQ(j["skeletons"][0]["name"].Str(), "rig");
  EXPECT_EQ(j["skeletons"][0]["joints"].Num(), 1);
  EXPECT_EQ(j["skeletons"][0]["animations"].Num(), 0);

  const TJson& t = j["totals"];
  EXPECT_EQ(t["objects"].Num(), 3);
  // The total is the cube's vertices plus the path's 3, so the light adds no vertices.
  EXPECT_EQ(t["vertices"].Num(), cube.Vertices.Count() + 3);
  EXPECT_EQ(t["polygons"].Num(), cube.Polygons.Count());
  EXPECT_EQ(t["materials"].Num(), expected.Materials->Count());
}

TEST_F(CliScene, InfoTextNamesObjectsMaterialsAndSkeletons) {
  const std::string file = WriteScene("yard.bxs");
  const TCliResult r = RunCli({"info", "--textures", Tex(), file});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  for (const char* text : {"Scene: yard", "Objects: 3", "lamp (light", "route (path", "stone [walls]",
                           "rig: 1 joints, 0 animations", "Totals: 3 objects"})
    EXPECT_THAT(r.Out, HasSubstr(text));
}

TEST_F(CliScene, ConvertSceneAndPrefabIntoScenes) {
  const std::string file = WriteScene("yard.bxs");
  // A successful convert prints nothing. The copy is checked by comparing the info output of both
  // files.
  const TCliResult r = RunCli({"convert", "--textures", Tex(), file, P("copy.bxs")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_THAT(r.Out, IsEmpty());
  const TJson a = InfoJson(file), b = InfoJson(P("copy.bxs"));
  EXPECT_EQ(b["objects"].Size(), 3u);
  EXPECT_EQ(b["totals"]["vertices"].Num(), a["totals"]["vertices"].Num());
  EXPECT_EQ(b["totals"]["materials"].Num(), a["totals"]["materials"].Num());
  EXPECT_EQ(b["objects"][0]["name"].Str(), a["objects"][0]["name"].Str());

  // A prefab of the cube, written by the editor's prefab export.
  {
    TScene scene;
    BuildScene(scene, "block", false);
    // Only the selected cube goes into the prefab. Its material has no missing-texture layer
    // because missingTexture is false.
    scene.SelectedPrimitives.Add(scene.Primitives[0]);
    ASSERT_TRUE(scene.ExportPrefab(Dir / "block.bpf", Dir / "textures"));
  }
  const TCliResult p = RunCli({"convert", "--textures", Tex(), P("block.bpf"), P("block.bxs")});
  ASSERT_EQ(p.ExitCode, 0) << p.Err;
  const TJson prefab = InfoJson(P("block.bpf")), scene = InfoJson(P("block.bxs"));
  ASSERT_EQ(scene["objects"].Size(), 1u);
  EXPECT_EQ(scene["objects"][0]["kind"].Str(), "mesh");
  // The prefab cube was built with the same dimensions as the scene cube, so their polygon counts
  // match.
  EXPECT_EQ(scene["objects"][0]["polygons"].Num(), a["objects"][0]["polygons"].Num());
  EXPECT_EQ(scene["totals"]["vertices"].Num(), prefab["totals"]["vertices"].Num());
  EXPECT_GE(scene["totals"]["materials"].Num(), 1);
}

TEST_F(CliScene, MergeRenumbersClashingIdentifiers) {
  const std::string a = WriteScene("a.bxs");
  const std::string b = WriteScene("b.bxs");
  // Both inputs are the same scene, so every identifier in b clashes with one in a.
  const TCliResult r = RunCli({"merge", "--textures", Tex(), a, b, "-o", P("ab.bxs")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const TJson j = InfoJson(P("ab.bxs"));
  ASSERT_EQ(j["objects"].Size(), 6u);
  std::set<double> ids;
  for (std::size_t i = 0; i < 6; ++i) ids.insert(j["objects"][i]["id"].Num());
  EXPECT_EQ(ids.size(), 6u) << "every object keeps a distinct identifier";
  const TJson first = InfoJson(a);
  // Each of a's identifiers appears once in the merged file, so only the second input's objects
  // are renumbered.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(ids.count(first["objects"][i]["id"].Num()), 1u) << "A keeps its identifiers";
  EXPECT_EQ(j["skeletons"].Size(), 2u);
  EXPECT_EQ(j["totals"]["vertices"].Num(), 2 * first["totals"]["vertices"].Num());
}

TEST_F(CliScene, ErrorsLeaveNoOutputAndUseTheExitCodes) {
  const std::string good = WriteScene("good.bxs");
  {
    // Each temporary stream is closed at the end of its statement, so both files are complete
    // before FileCount takes its baseline. cut.bxs stops in the middle of an element.
    std::ofstream(Dir / "cut.bxs") << "<?xml version=\"1.0\"?>\n<scene><objects><object";
    std::ofstream(Dir / "junk.bpf") << "not a prefab\n";
  }
  const std::size_t before = FileCount();
  struct TCase {
    std::vector<std::string> Args;
    int Exit;
  };
  // Exit code 1 is used for files that cannot be read or written in the requested format, and 2
  // for a malformed command line. Every case must print nothing to stdout and a message to stderr.
  const TCase cases[] = {
      {{"info", P("cut.bxs")}, 1},
      {{"info", P("missing.bxs")}, 1},
      {{"info", P("junk.bpf")}, 1},
      {{"info", P("picture.obj")}, 1},
      {{"convert", P("cut.bxs"), P("out.bxs")}, 1},
      {{"convert", good, P("out.png")}, 1},
      {{"convert", P("junk.bpf"), P("out.bxs")}, 1},
      {{"merge", good, P("cut.bxs"), "-o", P("out.bxs")}, 1},
      {{"merge", good, good, "-o", P("out.txt")}, 1},
      {{"info"}, 2},
      {{"info", good, good}, 2},
      {{"info", "--textures"}, 2},
      {{"info", "--bogus", good}, 2},
      {{"convert", "--settings"}, 2},
      {{"merge", good, good}, 2},
      {{"merge", good, "-o", P("out.bxs")}, 2},
  };
  for (const TCase& c : cases) {
    std::string line;
    // The argument list goes into the trace so that a failing row can be identified.
    for (const auto& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    const TCliResult r = RunCli(c.Args);
    EXPECT_EQ(r.ExitCode, c.Exit);
    EXPECT_THAT(r.Out, IsEmpty());
    EXPECT_THAT(r.Err, ::testing::Not(IsEmpty()));
    EXPECT_EQ(FileCount(), before) << "no output or temporary file is left behind";
  }
}

TEST_F(CliScene, TextureDirectoryFromTheSettingsFile) {
  // The settings file is only consulted for [Dirs] texturefiles; --textures wins.
  { std::ofstream(Dir / "Brixa.ini") << "[State]\nTop=0\n[DIRS]\nTextureFiles=" << Tex() << "\\\n"; }
  const std::string file = WriteScene("yard.bxs");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", "--settings", P("Brixa.ini"), file},
        std::vector<std::string>{"info", "--settings", P("none.ini"), "--textures", Tex(), file}}) {
    const TCliResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_THAT(r.Out, HasSubstr("Objects: 3"));
  }
  const TCliResult help = RunCli({"info", "--help"});
  EXPECT_THAT(help.Out, HasSubstr("--textures DIR"));
  EXPECT_THAT(help.Out, HasSubstr("--settings FILE"));
}

}  // namespace
}  // namespace brixa::testing
