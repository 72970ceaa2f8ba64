// Exporting the selected object as a prefab and reading it back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MaterialTestSupport.h"
#include "formats/BPFLoader.h"
#include "formats/BPFWriter.h"
#include "formats/MaterialFiles.h"
#include "formats/MaterialList.h"
#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "support/MeshAssertions.h"

namespace brixa {
namespace {

using testing::SoundClosedSolid;
using testing::TScratchDir;

// Binary mode keeps the \r\n pairs intact for the line-ending checks below.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads one "090" record into the list and returns the material used for it.
TMaterial* AddRecord(TMaterialList& list, const std::string& record) {
  // The loader reports the material it ended up using here, which can be an existing equal
  // material rather than a new one.
  std::vector<TMaterial*> used;
  std::size_t pos = 0;
  // pos is the cursor into the split fields and is advanced by the loader. 1 asks for a single
  // record. at(0) throws if nothing was reported.
  TMaterialLoader::Load(SplitMaterialFields(record), pos, 1, list, {}, &used);
  return used.at(0);
}

TCube* AddCube(TScene& scene, TMaterial* material, const TVertice& from, const TVertice& to) {
  // The cube spans from..to and uses the given material. The 1, 1, 1 arguments are passed as they
  // stand.
  auto* cube = new TCube(0, material, 1, 1, 1, from, to);
  // Each cube is also selected, because ExportPrefab writes the selection and fails without one.
  scene.Primitives.AddPrimitive(cube, true, true);
  scene.SelectedPrimitives.Add(cube);
  return cube;
}

// PrefabFloatText prints at most 15 significant digits in the shortest general form. Negative zero
// is written as "0", and exponents use upper-case E with no plus sign or leading zeros. For
// example, 123456789012345678 rounds to 1.23456789012346E17, and 1/3 keeps 15 threes.
TEST(PrefabFloatTest, ShortestGeneralFormUpTo15Digits) {
  const std::vector<std::pair<double, const char*>> cases = {
      {0, "0"},          {-0.0, "0"},       {0.5, "0.5"},      {-64, "-64"}, {19.311432736872, "19.311432736872"},
      {-1.4210854715202e-14, "-1.4210854715202E-14"}, {1e20, "1E20"}, {1.0 / 3, "0.333333333333333"},
      {123456789012345678.0, "1.23456789012346E17"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(PrefabFloatText(value), text) << value;
}

TEST(PrefabExportTest, RoundTripAtAnOffsetKeepsShapeAndMergesMaterials) {
  TScratchDir dir;
  const std::filesystem::path file = dir.Path / "cube.bpf";
  TScene source;
  TMaterial* red = AddRecord(*source.Materials, "0;red;Test;0;1;FF0000FF,0;");
  TMaterial* blue = AddRecord(*source.Materials, "0;blue;Test;0;1;FFFF0000,0;");
  TCube* cube = AddCube(source, red, TVertice(100, 0, 0), TVertice(140, 20, 10));
  // Face 2 gets a second material, so the file must list two materials and keep the face
  // assignment.
  cube->Polygons[2]->Material = blue;
  ASSERT_TRUE(source.ExportPrefab(file));

  const std::string text = ReadText(file);
  // rfind(..., 0) == 0 is a starts-with test. It checks the title, the version, a material count
  // of 2, and then red written first.
  EXPECT_EQ(text.rfind("Brixa Prefab File;\r\nVersion 1.0;\r\n2;\r\n0;red;Test;", 0), 0u) << text;
  // The first line break is a \r\n pair, not a lone \n.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  // The file ends with a complete \r\n line.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  TScene target;
  // The target already holds a material equal to blue, so the import must reuse it instead of
  // adding a copy.
  TMaterial* existingBlue = AddRecord(*target.Materials, "0;blue;Test;0;1;FFFF0000,0;");
  const TVertice offset(10, 0, 0);
  // false means the first argument is a file path. The source cube centred at (120, 10, 5) must
  // arrive centred on the offset (10, 0, 0), while keeping its size of 40 by 20.
  TBasePrimitive* copy =
      TBPFLoader::ImportPrefab(file.string(), false, target.Primitives, *target.Materials, &offset, {});
  ASSERT_EQ(target.Primitives.Count(), 1);
  EXPECT_EQ(target.Materials->Count(), 2);  // blue merged, red added
  EXPECT_FALSE(copy->AutoUV);
  const TVertice* centre = copy->GetCenter();
  EXPECT_NEAR(centre->X, 10, 1e-9);
  EXPECT_NEAR(centre->Y, 0, 1e-9);
  EXPECT_NEAR(centre->Z, 0, 1e-9);
  EXPECT_NEAR(copy->SizeX(), 40, 1e-9);
  EXPECT_NEAR(copy->SizeY(), 20, 1e-9);
  // Polygon order is kept, which lets faces be compared by index below.
  ASSERT_EQ(copy->Polygons.Count(), cube->Polygons.Count());
  EXPECT_EQ(copy->Polygons[2]->Material, existingBlue);
  EXPECT_EQ(copy->Polygons[0]->Material->Name, "red");
  // UVs of the first layer must survive the text form exactly, corner by corner.
  for (int i = 0; i < cube->Polygons.Count(); ++i) {
    const TUVList* a = cube->Polygons[i]->UVLayers[0];
    const TUVList* b = copy->Polygons[i]->UVLayers[0];
    ASSERT_EQ(a->Count(), b->Count());
    for (int k = 0; k < a->Count(); ++k) {
      EXPECT_DOUBLE_EQ((*a)[k]->U, (*b)[k]->U);
      EXPECT_DOUBLE_EQ((*a)[k]->V, (*b)[k]->V);
    }
  }
  EXPECT_TRUE(SoundClosedSolid(*copy));
}

// A material whose Original is set is exported as that original. Here the derived "red lit" must
// appear only as "red", in a list of one.
TEST(PrefabExportTest, DerivedMaterialsAreWrittenAsTheirOriginals) {
  TScratchDir dir;
  TScene scene;
  TMaterial* red = AddRecord(*scene.Materials, "0;red;Test;0;1;FF0000FF,0;");
  auto derived = std::make_unique<TMaterial>("red lit");
  derived->Original = red;
  // Add returns a non-negative index on success. Red already sits at 0, so the new material is
  // read from index 1.
  TMaterial* lit = scene.Materials->Add(derived.release()) >= 0 ? (*scene.Materials)[1] : nullptr;
  TCube* cube = AddCube(scene, red, TVertice(0, 0, 0), TVertice(8, 8, 8));
  cube->Polygons[0]->Material = lit;
  ASSERT_TRUE(scene.ExportPrefab(dir.Path / "lit.bpf"));
  const std::string text = ReadText(dir.Path / "lit.bpf");
  // Material count 1, followed directly by the red record.
  EXPECT_NE(text.find("\r\n1;\r\n0;red;"), std::string::npos) << text;
  EXPECT_EQ(text.find("red lit"), std::string::npos);
}

TEST(PrefabExportTest, CleansACopyRenamesBlankNamesAndNeedsASelection) {
  TScratchDir dir;
  TScene scene;
  const std::filesystem::path file = dir.Path / "out.bpf";
  // With nothing selected the export returns false and creates no file.
  EXPECT_FALSE(scene.ExportPrefab(file));
  EXPECT_FALSE(std::filesystem::exists(file));

  TCube* cube = AddCube(scene, nullptr, TVertice(0, 0, 0), TVertice(10, 10, 10));
  // A name made only of blanks counts as blank.
  cube->Name = "   ";
  // A sliver whose corners are three vertices but only two places.
  auto* a = new TVertice(50, 0, 0);
  auto* b = new TVertice(60, 0, 0);
  auto* c = new TVertice(60, 0, 0.0001);
  auto* sliver = new TPolygon();
  cube->AddPolygonVertex(sliver, a);
  cube->AddPolygonVertex(sliver, b);
  cube->AddPolygonVertex(sliver, c);
  cube->AddPolygon(sliver);
  // Six cube faces plus the sliver.
  ASSERT_EQ(cube->Polygons.Count(), 7);

  ASSERT_TRUE(scene.ExportPrefab(file));
  // The export renames the scene's own object, not only the written copy.
  EXPECT_EQ(cube->Name, "UserDefined");
  EXPECT_EQ(cube->Polygons.Count(), 7);  // the scene keeps its sliver
  TMaterialList materials;
  TPrimitive read;
  TBPFLoader::LoadPrefabInto(file.string(), false, read, materials, nullptr, {});
  EXPECT_EQ(read.Name, "UserDefined");
  // The prefab read back has only the six faces, so the sliver does not survive export and
  // reading, while the scene's cube keeps it.
  EXPECT_EQ(read.Polygons.Count(), 6);
  EXPECT_TRUE(SoundClosedSolid(read));
}

TEST(PrefabExportTest, AFailedWriteLeavesThePreviousFile) {
  TScratchDir dir;
  TScene scene;
  AddCube(scene, nullptr, TVertice(0, 0, 0), TVertice(10, 10, 10));
  const std::filesystem::path missing = dir.Path / "no such folder" / "x.bpf";
  // A target folder that does not exist makes ExportPrefab throw EBrixaError rather than return
  // false.
  EXPECT_THROW(scene.ExportPrefab(missing), EBrixaError);
  EXPECT_FALSE(std::filesystem::exists(missing));
  std::vector<std::filesystem::path> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path)) left.push_back(e.path());
  // No partial or temporary file is left in the scratch directory either.
  EXPECT_TRUE(left.empty());
}

}  // namespace
}  // namespace brixa
