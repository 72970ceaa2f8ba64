// The sample scenes in data/samples: every one loads, and a saved copy loads
// again into a scene that saves to the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "MaterialTestSupport.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Scene.h"
#include "skeleton/Skeleton.h"

namespace brixa {
namespace {

// Binary mode so the bytes compared later are exactly what was written.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only .bxs files are taken. They are sorted because directory_iterator gives no order, which
// keeps the traces stable.
std::vector<std::filesystem::path> SampleFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(BRIXA_SAMPLES_DIR))
    if (entry.path().extension() == ".bxs") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SampleScenesTest, EverySampleRoundTripsToTheSameFile) {
  const std::vector<std::filesystem::path> files = SampleFiles();
  // Requiring at least three files keeps a wrong or empty samples folder from passing with nothing
  // checked.
  ASSERT_GE(files.size(), 3u);
  testing::TScratchDir dir;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    TScene scene;
    TXMLSceneReader(nullptr, BRIXA_SAMPLES_DIR).Load(file, scene);
    // A sample counts as non-empty if it has objects in the list or at least one skeleton.
    EXPECT_GT(scene.Primitives.Count() + scene.Skeletons->Count(), 0);
    // Reader and writer are both given the samples folder, so the saved copy is written against
    // the same base as the source.
    TXMLSceneWriter(BRIXA_SAMPLES_DIR).Save(scene, dir.Path / "first.bxs");
    TScene again;
    TXMLSceneReader(nullptr, BRIXA_SAMPLES_DIR).Load(dir.Path / "first.bxs", again);
    TXMLSceneWriter(BRIXA_SAMPLES_DIR).Save(again, dir.Path / "second.bxs");
    const std::string first = ReadFile(dir.Path / "first.bxs");
    ASSERT_FALSE(first.empty());
    // The second save is compared with the first, not with the sample itself. Once a scene has
    // been written, reading it and writing it again must give the same bytes.
    EXPECT_EQ(first, ReadFile(dir.Path / "second.bxs"));
  }
}


}  // namespace
}  // namespace brixa
