// brixa-cli render: a scene file becomes an image of the asked size, the same
// pixels on one thread and on several, and failures write nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/CliRunner.h"
#include "formats/TextureLoader.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;

// The sample scene every test here renders.
const std::string Castle = std::string(BRIXA_SAMPLES_DIR) + "/castle.bxs";

// Each test works in its own directory, named by process id and test name, which is cleared before
// the test and removed after it.
class CliRender : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("brixa-render-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // Reads the whole file as raw bytes so two outputs can be compared exactly.
  static std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path Dir;
};

TEST_F(CliRender, DefaultCameraShowsTheSceneAtTheAskedSize) {
  const std::filesystem::path out = Dir / "castle.png";
  const TCliResult r = RunCli({"render", Castle, "-o", out.string(), "--width", "48", "--height", "32"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  TTextureData image;
  TTextureLoader::LoadImage(out, image);
  EXPECT_EQ(image.Width, 48);
  EXPECT_EQ(image.Height, 32);
  // The framed castle covers the middle: its pixels are not all one colour.
  const int bytes = image.BitsPerPixel / 8;
  int differing = 0;
  // The loop starts at the second pixel and steps one whole pixel at a time. A pixel counts when
  // its first or second channel differs from pixel 0.
  for (std::size_t i = bytes; i + bytes <= image.Data.size(); i += bytes)
    differing += image.Data[i] != image.Data[0] || image.Data[i + 1] != image.Data[1];
  // 48 * 32 / 10 is 153 with integer division, so more than about a tenth of the 1536 pixels must
  // differ from the first one.
  EXPECT_GT(differing, 48 * 32 / 10);
}

TEST_F(CliRender, ThreadsDoNotChangeThePixels) {
  const std::filesystem::path one = Dir / "one.brf", two = Dir / "two.brf";
  const std::vector<std::string> common = {"--width", "40", "--height", "30", "--samples", "4", "--seed", "7"};
  std::vector<std::string> a = {"render", Castle, "-o", one.string(), "--threads", "1"};
  std::vector<std::string> b = {"render", Castle, "-o", two.string(), "--threads", "3"};
  a.insert(a.end(), common.begin(), common.end());
  b.insert(b.end(), common.begin(), common.end());
  ASSERT_EQ(RunCli(a).ExitCode, 0);
  ASSERT_EQ(RunCli(b).ExitCode, 0);
  const std::string first = Bytes(one);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, Bytes(two));
}

// Each case must exit nonzero and name its problem on stderr: the missing scene, the missing -o,
// or the zero width. out.png must stay absent.
TEST_F(CliRender, FailuresWriteNothing) {
  const std::filesystem::path out = Dir / "out.png";
  const struct {
    std::vector<std::string> Args;
    const char* Message;
  } cases[] = {
      {{"render", (Dir / "missing.bxs").string(), "-o", out.string()}, "missing.bxs"},
      {{"render", Castle}, "-o"},
      {{"render", Castle, "-o", out.string(), "--width", "0"}, "--width"},
  };
  for (const auto& c : cases) {
    const TCliResult r = RunCli(c.Args);
    EXPECT_NE(r.ExitCode, 0) << c.Message;
    EXPECT_THAT(r.Err, HasSubstr(c.Message));
    EXPECT_FALSE(std::filesystem::exists(out)) << c.Message;
  }
  // An empty directory also rules out temporary files left by the failed runs.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 0);
}

}  // namespace
}  // namespace brixa::testing
