// brixa-cli convert: every readable format into every writable one, errors
// on stderr, and never a partial output file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/CliRunner.h"
#include "formats/TextureLoader.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(BRIXA_FIXTURES_DIR) / "images" / name;
}

// Each test gets its own directory, named by process id and test name. It is removed first in case
// an earlier run left it behind, and removed again in TearDown.
class CliConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("brixa-convert-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::size_t FileCount() const {
    return std::size_t(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()));
  }
  std::filesystem::path Dir;
};

TEST_F(CliConvert, EveryReadableFormatIntoEveryWritableOne) {
  const char* inputs[] = {"py_24.bmp", "im.jpg", "im_32.tga", "py_rgba.png", "im_dxt1.dds"};
  const char* outputs[] = {".bmp", ".jpg", ".tga", ".png", ".dds"};
  // 5 inputs times 5 extensions is 25 runs. Each writes out<ext> over the previous file with that
  // extension, so exactly five files remain at the end.
  for (const char* in : inputs)
    for (const char* ext : outputs) {
      SCOPED_TRACE(std::string(in) + " -> " + ext);
      const std::filesystem::path out = Dir / (std::string("out") + ext);
      const TCliResult r = RunCli({"convert", Fixture(in).string(), out.string()});
      ASSERT_EQ(r.ExitCode, 0) << r.Err;
      EXPECT_THAT(r.Out, IsEmpty());
      EXPECT_THAT(r.Err, IsEmpty());
      TTextureData back;
      TTextureLoader::LoadImage(out, back);
      // Reading the written file back checks that it is a real image. The expected width is 8 for
      // the DDS fixture and 7 for every other input.
      EXPECT_EQ(back.Width, std::string(in) == "im_dxt1.dds" ? 8 : 7);
    }
  EXPECT_EQ(FileCount(), 5u);  // no temporary files left behind
}

TEST_F(CliConvert, LosslessConversionKeepsPixels) {
  const std::filesystem::path out = Dir / "a.tga";
  ASSERT_EQ(RunCli({"convert", Fixture("py_rgba.png").string(), out.string()}).ExitCode, 0);
  TTextureData a, b;
  TTextureLoader::LoadImage(Fixture("py_rgba.png"), a);
  TTextureLoader::LoadImage(out, b);
  // The whole decoded texture must compare equal, so the PNG to TGA round trip may not change its
  // pixels.
  EXPECT_EQ(a, b);
}

// out.png starts out holding "old" and every case must fail. Afterwards the file must still read
// "old" and be the directory's only entry, so no failure replaced it or left a temporary file
// beside it.
TEST_F(CliConvert, FailuresKeepTheOldOutputAndSayWhy) {
  const std::filesystem::path out = Dir / "out.png";
  { std::ofstream(out) << "old"; }
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const std::string bad = Fixture("bad_palette_index.png").string();
  // Exit code 1 marks a failed load or write. Exit code 2 marks a bad command line, such as a
  // missing output or a quality above 100.
  const Case cases[] = {
      {{"convert", bad, out.string()}, 1, "Palette index 40 beyond the palette of 35 entries."},
      {{"convert", Fixture("nothing.png").string(), out.string()}, 1, "Error loading"},
      {{"convert", Fixture("py_rgb.png").string(), (Dir / "out.gif").string()}, 1, "Unsupported file format (.gif)"},
      {{"convert", Fixture("py_rgb.png").string()}, 2, "expected an input and an output file"},
      {{"convert", "--quality", "101", Fixture("py_rgb.png").string(), out.string()}, 2, "--quality"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const TCliResult r = RunCli(c.args);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    EXPECT_THAT(r.Err, HasSubstr(c.message));
    EXPECT_THAT(r.Out, IsEmpty());
  }
  std::ifstream in(out);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(CliConvert, HelpAndQuality) {
  const TCliResult help = RunCli({"convert", "--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_THAT(help.Out, HasSubstr("Usage: brixa-cli convert"));
  const std::filesystem::path low = Dir / "low.jpg", high = Dir / "high.jpg";
  ASSERT_EQ(RunCli({"convert", "--quality", "5", Fixture("im_32.tga").string(), low.string()}).ExitCode, 0);
  ASSERT_EQ(RunCli({"convert", Fixture("im_32.tga").string(), high.string()}).ExitCode, 0);
  // Quality 5 must give a smaller JPEG than a run without --quality, which shows the option
  // reaches the encoder.
  EXPECT_LT(std::filesystem::file_size(low), std::filesystem::file_size(high));
  EXPECT_THAT(RunCli({"--help"}).Out, HasSubstr("convert"));
}

}  // namespace
}  // namespace brixa::testing
