// The settings file: defaults, every key through a save and a load, tolerant
// reading of hand-written files, errors for malformed lines, and saves that
// never lose the previous file.

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editing/Settings.h"
#include "geometry/Errors.h"

namespace brixa {
namespace {

namespace fs = std::filesystem;

// Tests loading and saving the settings file, with each test working in its own scratch directory
// that is cleared before and after it. Tests build a TSettings rooted at that directory. They then
// go through LoadSettings and SaveSettings on Ini, through a shared TSettingsStore, or through
// Write into an in-memory TIniFile. Results are checked either as parsed values or as the exact
// bytes on disk. Text renders any settings object as the ini text it writes, so two settings
// objects can be compared as strings.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id plus the test name keeps parallel test processes and separate tests out of
    // each other's directory; remove_all first clears what an earlier run with the same id left
    // behind.
    Dir = fs::temp_directory_path() / ("brixa-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Ini = Dir / "Brixa.ini";
  }
  void TearDown() override {
    // FailedSaveKeepsThePreviousFile leaves the directory without write permission, and remove_all
    // could not delete its entries until permissions are given back.
    fs::permissions(Dir, fs::perms::all);
    fs::remove_all(Dir);
  }
  // Binary mode puts the exact bytes on disk, so the byte order mark and the \r\n endings in
  // HandWrittenFile are not translated.
  void WriteFile(const std::string& text) { std::ofstream(Ini, std::ios::binary) << text; }
  std::string ReadFile() const {
    std::ostringstream text;
    // Reads the whole file in binary mode so tests compare the saved bytes exactly, line endings
    // included.
    text << std::ifstream(Ini, std::ios::binary).rdbuf();
    return text.str();
  }
  // A fresh TIniFile holds only the keys the settings write, so nothing read from disk can leak
  // into the comparison.
  static std::string Text(const TSettings& settings) {
    TIniFile ini;
    settings.Write(ini);
    return ini.ToText();
  }
  fs::path Dir, Ini;
};

TEST_F(SettingsTest, MissingFileIsNotReadButCreatedOnFirstSave) {
  TSettings settings(Dir);
  settings.GridSize = 32;
  // A missing file makes LoadSettings return false and leaves the value set before the call (32)
  // as it was.
  EXPECT_FALSE(LoadSettings(Ini, settings));
  EXPECT_EQ(settings.GridSize, 32);
  SaveSettings(Ini, settings);
  ASSERT_TRUE(fs::exists(Ini));
  TSettings reloaded(Dir);
  ASSERT_TRUE(LoadSettings(Ini, reloaded));
  EXPECT_EQ(reloaded.GridSize, 32);
  // Only the settings file itself: no temporary left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(SettingsTest, MissingDirectoryFallsBackForTheRunButIsWrittenBackUnchanged) {
  // Neither path is created, so both name missing directories.
  const std::string away = (Dir / "unmounted" / "textures").string();
  const std::string gone = (Dir / "gone").string();
  WriteFile("[Dirs]\ntexturefiles=" + away + "\nscenefiles=" + gone + "\n");
  TSettings settings(Dir);
  ASSERT_TRUE(LoadSettings(Ini, settings));
  // For this run, the missing directories fall back to the defaults under Dir.
  EXPECT_EQ(settings.TextureFilesDir, (Dir / "Textures/").string());
  EXPECT_EQ(settings.SceneFilesDir, (Dir / "Scenes/").string());
  settings.SceneFilesDir = Dir.string();  // chosen by the user during the run
  SaveSettings(Ini, settings);
  const TIniFile saved = TIniFile::Load(Ini);
  // texturefiles was not touched during the run, so the save writes back the original missing path
  // rather than the fallback; scenefiles was reassigned, so its new value is written.
  EXPECT_EQ(saved.Value("Dirs", "texturefiles"), away);
  EXPECT_EQ(saved.Value("Dirs", "scenefiles"), Dir.string());
}

TEST_F(SettingsTest, WindowsShareOneStoreWrittenOnce) {
  WriteFile("[Other]\nkept=1\n");
  // The store owns one TIniFile loaded from disk; each window reads and writes its keys in
  // store.Ini(), and only Save touches the file.
  TSettingsStore store(Ini);
  ASSERT_TRUE(store.Load());
  TSettings settings(Dir);
  settings.Read(store.Ini());
  settings.GridSize = 64;
  store.Ini().WriteBool("Options", "showOpenGLValidation", true);  // another window's key
  settings.Write(store.Ini());
  EXPECT_EQ(ReadFile(), "[Other]\nkept=1\n");  // nothing written before Save
  store.Save();
  const TIniFile saved = TIniFile::Load(Ini);
  EXPECT_EQ(saved.Value("Other", "kept"), "1");
  EXPECT_EQ(saved.Value("Options", "showOpenGLValidation"), "1");
  EXPECT_EQ(saved.Value("Options", "gridSize"), "64");
}

TEST_F(SettingsTest, DefaultsAsWritten) {
  TIniFile ini;
  // Default settings written into an empty ini; each case gives section, key and the exact text,
  // e.g. booleans as 0 or 1, colours as decimal integers, and unset skybox or recent-file entries
  // as empty strings.
  TSettings(Dir).Write(ini);
  const struct {
    const char *Section, *Key;
    std::string Value;
  } cases[] = {
      {"State", "Width", "800"},
      {"Dirs", "documentation", (Dir / "Help").string()},
      {"Dirs", "currentPrefabFiles", (Dir / "Prefabs/").string()},
      {"Dirs", "texturefiles", (Dir / "Textures/").string()},
      {"Options", "DefaultHeight", "128"},
      {"Options", "DefaultPolylineType", "1"},
      {"Options", "defaultGeoSphere", "80"},
      {"Options", "DefaultSplitEdge", "2"},
      {"Options", "DefaultWeldDistance", "40"},
      {"Options", "defaultCTRLIncrements", "0.3"},
      {"Options", "defaultNoiseToolMinimum", "-20"},
      {"Options", "DefaultMaterialList", "default.bml"},
      {"Options", "cameraFarClippingPlane", "30000"},
      {"Options", "toggledrawcenter", "0"},
      {"Options", "toggleCopyToBak", "1"},
      {"Options", "widthCreateEdit", "218"},
      {"Options", "heightAnimation", "25"},
      {"Options", "dockSceneInspector", "pcLeft"},
      {"Options", "dockAnimation", "panDockBottom"},
      {"Lightmaps", "lightmapCreaseAngle", "71"},
      {"Lightmaps", "lightmapFileFormat", "bmp"},
      {"Screenshots", "width", "-1"},
      {"Screenshots", "watermarkColor", "16777215"},
      {"Environment", "fogDensity", "0.001"},
      {"Environment", "fogColor", "13421772"},
      {"Environment", "skyboxDown", ""},
      {"Files", "RecentFile5", ""},
      {"MaterialPreview", "materialPreviewLUTIndex", "1"},
      {"CSG", "CSGAutoOptimize", "0"},
      {"Colors", "freezedobjectB", "0.98"},
      {"Colors", "majorgridB", "0"},
      {"Colors", "polygoncenterR", "1"},
      {"Colors", "transparencyGrid2", "12303291"},
  };
  // Streaming the section and key into the failure message tells which case failed.
  for (const auto& c : cases) EXPECT_EQ(ini.Value(c.Section, c.Key), c.Value) << c.Section << " " << c.Key;
}

// Every value of the default text changed (booleans flipped, numbers moved,
// strings extended, directories pointed at existing ones) survives a load and
// a save under its own key, next to a section the settings do not own.
TEST_F(SettingsTest, EveryKeyRoundTrips) {
  // The default text is rewritten line by line, with each value changed according to its kind, to
  // build the file that is loaded.
  std::istringstream defaults(Text(TSettings(Dir)));
  std::string changed, line;
  int dirs = 0;
  while (std::getline(defaults, line)) {
    // Lines without '=' (section headers and blank lines) are copied unchanged.
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) {
      const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
      int number = 0;
      // from_chars parses a leading integer; error and end together say whether the whole value
      // was one integer.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      std::string next;
      // Directory values come first: each one is replaced by a new directory that exists (dir0,
      // dir1, ...), because a missing directory would fall back to the default and not round-trip.
      if (value.starts_with(Dir.string())) {
        const fs::path dir = Dir / ("dir" + std::to_string(dirs++));
        fs::create_directories(dir);
        next = dir.string();
      } else if (value == "0" || value == "1") {
        next = value == "0" ? "1" : "0";
      } else if (!value.empty() && error == std::errc() && end == value.data() + value.size()) {
        next = std::to_string(number + 3);
      } else if (value.find('.') != std::string::npos && value.find_first_not_of("-.0123456789") == std::string::npos) {
        next = value + "5";
      } else {
        next = value + "x y";
      }
      line = key + "=" + next;
    }
    changed += line + "\n";
  }
  // A section the settings do not own, after a blank line; Text(loaded) leaves both out, so the
  // comparison checks only owned keys.
  WriteFile(changed + "\n[hints]\nShowHints=1\n");
  TSettings loaded(Dir);
  loaded.Creation.CurrentPrefabFile = "chair.bpf";  // not stored: loading keeps it
  ASSERT_TRUE(LoadSettings(Ini, loaded));
  EXPECT_EQ(Text(loaded), changed);
  EXPECT_EQ(loaded.Creation.CurrentPrefabFile, "chair.bpf");
  EXPECT_EQ(loaded.Creation.DefaultPolylineType, 0);

  // The file is reduced to the foreign section, so the save has to merge into it instead of
  // replacing it.
  WriteFile("[hints]\nShowHints=1\n");
  SaveSettings(Ini, loaded);
  TSettings reloaded(Dir);
  ASSERT_TRUE(LoadSettings(Ini, reloaded));
  EXPECT_EQ(Text(reloaded), changed);
  // Different spelling in the lookup: section and key names match without regard to case.
  EXPECT_EQ(TIniFile::Load(Ini).Value("HINTS", "showhints"), "1");

  TCreationSettings creation;
  creation.SphereType = 1;
  ReadCreationSettings(TIniFile::Load(Ini), creation);
  // The creation subset has its own read and write pair; 131 is the shifted default width read
  // back from the saved file.
  EXPECT_EQ(creation.DefaultWidth, 131);
  EXPECT_EQ(creation.SphereType, 1);
  TIniFile only;
  WriteCreationSettings(only, creation);
  EXPECT_EQ(only.Value("Options", "DefaultTorusOuterRadius"), "5");
}

TEST_F(SettingsTest, HandWrittenFile) {
  // A byte order mark, a comment, CRLF endings, a spaced and upper-case section header, padding
  // around keys and values, bad values and sections the settings do not own.
  WriteFile(
      "\xEF\xBB\xBF; written by hand\r\n"
      "[ OPTIONS ]\r\n"
      "  GRIDSIZE =  16 \r\n"
      "DefaultSplitEdge=0\n"
      "DefaultWidth=12abc\n"
      "cameraFOV = 75.5\n"
      "defaultCTRLIncrements=0.3\n"
      "toggleGrid=0\n"
      "togglemouse=-4\n"
      "unknownKey=kept\n"
      "\n"
      "[dirs]\n"
      "texturefiles=" + (Dir / "missing").string() + "\n"
      "allPrefabFiles=" + Dir.string() + "\n"
      "[lightmaps]\n"
      "toggleLightmapUseAmbientColor=0\n"
      "[Files]\n"
      "RecentFile2=/scenes/a b.bxs\n"
      "[ExtraSection]\n"
      "x=1\n");
  TSettings settings(Dir);
  ASSERT_TRUE(LoadSettings(Ini, settings));
  // The padded upper-case key is trimmed and matched to gridSize.
  EXPECT_EQ(settings.GridSize, 16);
  // DefaultSplitEdge=0 is not taken, so the default 2 stays; DefaultWidth=12abc is not a whole
  // number, so 128 stays.
  EXPECT_EQ(settings.DefaultSplitEdge, 2);
  EXPECT_EQ(settings.Creation.DefaultWidth, 128);
  EXPECT_EQ(settings.Camera.FOV, 75.5f);
  EXPECT_EQ(settings.DefaultCTRLIncrements, 0.3f);
  EXPECT_FALSE(settings.Render.ToggleGrid);
  // The value -4 leaves ToggleMouse true.
  EXPECT_TRUE(settings.ToggleMouse);
  EXPECT_EQ(settings.TextureFilesDir, (Dir / "Textures/").string());
  EXPECT_EQ(settings.AllPrefabFilesDir, Dir.string());
  // Setting only allPrefabFiles to an existing directory also moves CurrentPrefabFilesDir there.
  EXPECT_EQ(settings.CurrentPrefabFilesDir, Dir.string());
  EXPECT_FALSE(settings.LightmapUseAmbientColor);
  // RecentFile1 is absent and stays empty; RecentFile2 fills index 1 with its spaces kept.
  EXPECT_EQ(settings.RecentFiles[0], "");
  EXPECT_EQ(settings.RecentFiles[1], "/scenes/a b.bxs");

  SaveSettings(Ini, settings);
  const TIniFile saved = TIniFile::Load(Ini);
  // The unknown key and section survive the save and are found through another spelling.
  EXPECT_EQ(saved.Value("options", "unknownkey"), "kept");
  EXPECT_EQ(saved.Value("extrasection", "X"), "1");
  EXPECT_EQ(saved.Value("Options", "gridSize"), "16");
  EXPECT_EQ(saved.Value("Options", "DefaultWidth"), "128");
  const std::string text = ReadFile();
  // The saved header keeps the file's spelling without the spaces, the key keeps GRIDSIZE, padding
  // is gone and lines end in \n.
  EXPECT_NE(text.find("[OPTIONS]\nGRIDSIZE=16\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, MalformedLinesNameFileAndLine) {
  const struct {
    const char* Text;
    int Line;
  } cases[] = {
      {"[Options\n", 1},
      {"[State]\nTop=1\nLeft\n", 3},
      {"; comment\nTop=1\n", 2},
      {"[State]\n\n = 5\n", 3},
      {"[]\n", 1},
  };
  for (const auto& c : cases) {
    WriteFile(c.Text);
    TSettings settings(Dir);
    // Loading has to throw EBrixaError, with a message naming the file path and "line N:".
    try {
      LoadSettings(Ini, settings);
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const EBrixaError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(Ini.string()), std::string::npos) << message;
      EXPECT_NE(message.find("line " + std::to_string(c.Line) + ":"), std::string::npos) << message;
    }
  }
}

TEST_F(SettingsTest, FailedSaveKeepsThePreviousFile) {
  const std::string before = "[State]\nTop=5\n";
  WriteFile(before);
  // Read and execute only for everyone, so nothing new can be created in the directory.
  fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  TSettings settings(Dir);
  settings.Top = 9;
  // Returns true only when SaveSettings throws an EBrixaError naming the settings path.
  const auto save = [&] {
    try {
      SaveSettings(Ini, settings);
    } catch (const EBrixaError& error) {
      return std::string(error.what()).find(Ini.string()) != std::string::npos;
    }
    return false;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(save());
  } else {
    // The superuser ignores directory permissions: save as an ordinary user.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group id is dropped before the user id, since a process that has given up root can no
    // longer change its group; _exit leaves the copied process without running the test
    // framework's exit handlers.
    if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && save() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have ended normally with status 0, meaning both id changes and the expected
    // error succeeded.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(ReadFile(), before);
  // The directory still holds only the settings file, with no partial file left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace brixa
