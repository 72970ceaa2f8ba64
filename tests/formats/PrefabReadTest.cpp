// Reading prefabs: choosing the format generation, both readers, skipped
// polygons, checked counts and indices, and what a failed read leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/ErrorText.h"
#include "MaterialTestSupport.h"
#include "formats/BPFLoader.h"
#include "formats/MaterialList.h"
#include "geometry/Errors.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "support/MeshAssertions.h"

namespace brixa {
namespace {

using testing::SoundClosedSolid;
using testing::SoundMesh;
using testing::TScratchDir;

// BRIXA_FIXTURES_DIR is supplied at build time, and prefab fixtures live in its prefabs subfolder.
std::filesystem::path PrefabFixture(const std::string& name) {
  return std::filesystem::path(BRIXA_FIXTURES_DIR) / "prefabs" / name;
}

// A version 1.0 prefab: one colour material, a unit square (vertices 0..3)
// plus vertex 4, and the given polygon lines.
std::string Prefab10(const std::vector<std::string>& polygons, const std::string& version = "Version 1.0;") {
  // The fields in order are the title, the version line, a material count of 1, one material
  // record, the object name, the type code 9 and the vertex count 5. Each value is followed by ';'
  // and a \r\n line break.
  std::string text = "Brixa Prefab File;\r\n" + version + "\r\n1;\r\n0;red;Test;0;1;FF0000FF,0;\r\nsquare;\r\n9;\r\n5;\r\n";
  // One x;y;z line per vertex: indices 0..3 are the square at z = 0, and index 4 is raised to z =
  // 1.
  text += "0;0;0;\r\n1;0;0;\r\n1;1;0;\r\n0;1;0;\r\n0.5;0.5;1;\r\n";
  // The polygon count, then one line per polygon as given.
  text += std::to_string(polygons.size()) + ";\r\n";
  for (const std::string& p : polygons) text += p + "\r\n";
  return text;
}

// The fields are the corner count 4, material index 0, vertex indices 0 1 2 3, then one U;V pair
// per corner. The triangle test below reads the same layout back.
const std::string Quad = "4;0;0;1;2;3;0;0;1;0;1;1;0;1;";

using testing::ErrorOf;

TEST(PrefabReadTest, SecondLineChoosesTheReader) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* ObjectName;
    int Polygons;
  };
  // The older layout separates fields with spaces and line breaks, with no semicolons. That is why
  // "old;name" is read whole as the object name.
  const std::string oldBody = "set\r\nold;name\r\n9\r\n3\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n1\r\n3 5 0 1 2 0 0 1 0 0 1\r\n";
  const std::vector<Case> cases = {
      {"1.0", Prefab10({Quad}), "square", 1},
      {"unknown version is read as 1.0", Prefab10({Quad}, "Version 2.0;"), "square", 1},
      {"0.8 with version line", "Brixa Prefab File\r\nVersion 0.8\r\n" + oldBody, "old;name", 1},
      {"oldest without version line", "Brixa Prefab File\r\n" + oldBody, "old;name", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMaterialList materials;
    TPrimitive object;
    // Reads straight from a string, with no file involved.
    TBPFLoader::LoadPrefabText(c.Text, "test", object, materials, nullptr, {});
    EXPECT_EQ(object.Name, c.ObjectName);
    EXPECT_EQ(object.Polygons.Count(), c.Polygons);
    // SoundMesh is the weaker check, because a single square does not close a solid.
    EXPECT_TRUE(SoundMesh(object));
  }
}

TEST(PrefabReadTest, PolygonsWithoutThreeDistinctCornersAreSkipped) {
  struct Case {
    const char* Line;
    int Kept;
  };
  // Each line is a triangle or quad over the five vertices. Vertex indices follow the material
  // index, and UV pairs follow the indices.
  const std::vector<Case> cases = {
      {"3;0;0;0;2;0;0;1;0;1;1;", 0},           // consecutive corners equal
      {"3;0;0;2;0;0;0;1;0;1;1;", 0},           // last and first equal
      {"4;0;0;1;0;2;0;0;1;0;1;1;0;1;", 0},     // a repeat that is not next to itself
      {"2;0;0;1;0;0;1;0;", 0},                 // too few corners
      {"3;0;0;1;4;0;0;1;0;0.5;1;", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TMaterialList materials;
    TPrimitive object;
    // The Quad line always follows the case line, so the object keeps at least one good polygon
    // and the expected count is Kept + 1.
    TBPFLoader::LoadPrefabText(Prefab10({c.Line, Quad}), "test", object, materials, nullptr, {});
    EXPECT_EQ(object.Polygons.Count(), c.Kept + 1);
    // Only the kept triangle uses vertex 4. When it survives there are five vertices, otherwise
    // four.
    EXPECT_EQ(object.Vertices.Count(), 4 + c.Kept);  // vertices no polygon uses are left out
    EXPECT_TRUE(SoundMesh(object));
  }
}

TEST(PrefabReadTest, Version10ReadsMaterialsCoordinatesAndOffset) {
  TMaterialList materials;
  TPrimitiveList objects(true, true);
  TScratchDir dir;
  const std::filesystem::path file = dir.Path / "square.bpf";
  {
    std::ofstream out(file, std::ios::binary);
    out << Prefab10({Quad, "3;0;0;1;4;0.25;0;1;0;0.5;1;"});
  }
  // The offset is added to every coordinate: min x 0 becomes 10, and the raised vertex's z of 1
  // becomes 31.
  const TVertice offset(10, 20, 30);
  TBasePrimitive* object = TBPFLoader::ImportPrefab(file.string(), false, objects, materials, &offset, {});
  ASSERT_EQ(objects.Count(), 1);
  EXPECT_EQ(object, objects[0]);
  EXPECT_EQ(object->PrimitiveType, TPrimitiveType::ptUserDefined);
  EXPECT_FALSE(object->AutoUV);
  // An imported prefab becomes a free-form user-defined object, with automatic UVs off and no
  // snapping.
  EXPECT_TRUE(object->FreeForm);
  EXPECT_EQ(object->SnapMethod, smNone);
  EXPECT_DOUBLE_EQ(object->BoundingBox.Min.X, 10);
  EXPECT_DOUBLE_EQ(object->BoundingBox.Max.Z, 31);
  ASSERT_EQ(materials.Count(), 1);
  EXPECT_EQ(materials[0]->Name, "red");
  const TPolygon* triangle = object->Polygons[1];
  EXPECT_EQ(triangle->Material, materials[0]);
  // Corner 2 of the triangle points at the object's vertex 4, so indices map straight onto the
  // object's vertex list.
  EXPECT_EQ(triangle->Vertices[2], object->Vertices[4]);
  EXPECT_DOUBLE_EQ(triangle->UVLayers[0]->operator[](0)->U, 0.25);
  EXPECT_DOUBLE_EQ(triangle->UVLayers[0]->operator[](2)->V, 1);

  // A second import merges the equal material instead of adding another.
  TBPFLoader::ImportPrefab(file.string(), false, objects, materials, nullptr, {});
  EXPECT_EQ(materials.Count(), 1);
  EXPECT_EQ(objects[1]->Polygons[0]->Material, materials[0]);
}

// The older format has no material records. Every polygon gets the list's current material, or the
// first material when no current one has been set.
TEST(PrefabReadTest, OldFormatGivesEveryPolygonTheCurrentOrFirstMaterial) {
  TMaterialList materials;
  materials.Add(new TMaterial("first"));
  materials.Add(new TMaterial("second"));
  TPrimitive wedge;
  TBPFLoader::LoadPrefabInto(PrefabFixture("wedge08.bpf").string(), false, wedge, materials, nullptr, {});
  EXPECT_EQ(wedge.Name, "old wedge");
  EXPECT_EQ(wedge.PrimitiveType, TPrimitiveType::ptUserDefined);  // 6 is stored as 9
  ASSERT_EQ(wedge.Polygons.Count(), 5);                            // the degenerate sixth is skipped
  for (const TPolygon* p : wedge.Polygons) EXPECT_EQ(p->Material, materials[0]);
  EXPECT_TRUE(SoundClosedSolid(wedge));

  // After a current material is set, the next old-format load must use it instead of the first.
  materials.SetCurrentMaterial(materials[1]);
  TPrimitive oldest;
  TBPFLoader::LoadPrefabInto(PrefabFixture("oldest.bpf").string(), false, oldest, materials, nullptr, {});
  EXPECT_EQ(oldest.Name, "oldest triangle");
  ASSERT_EQ(oldest.Polygons.Count(), 1);
  EXPECT_EQ(oldest.Polygons[0]->Material, materials[1]);
}

// Loading into an existing object appends to its vertices and polygons rather than replacing them.
// The prefab's name and type overwrite the object's own.
TEST(PrefabReadTest, LoadingIntoAnObjectAppendsAndRenames) {
  TMaterialList materials;
  TCube cube(0, nullptr, 1, 1, 1, TVertice(0, 0, 0), TVertice(10, 10, 10));
  const int vertices = cube.Vertices.Count();
  const int polygons = cube.Polygons.Count();
  TBPFLoader::LoadPrefabText(Prefab10({Quad}), "test", cube, materials, nullptr, {});
  EXPECT_EQ(cube.Name, "square");
  EXPECT_EQ(cube.PrimitiveType, TPrimitiveType::ptUserDefined);
  // The square adds only its four used vertices, because the unused vertex 4 is left out.
  EXPECT_EQ(cube.Vertices.Count(), vertices + 4);
  EXPECT_EQ(cube.Polygons.Count(), polygons + 1);
  EXPECT_TRUE(SoundMesh(cube));
}

TEST(PrefabReadTest, MalformedPrefabsFailClearlyAndAddNothing) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Message;  // expected part of the error
  };
  const std::string square = Prefab10({Quad});
  // Swaps the first occurrence of from in the valid square prefab. from must occur, because find's
  // npos would break replace.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = square;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Messages name the file. Vertex and polygon numbers count from 1, while the indices stored in
  // the file count from 0. The bad y is on the fifth vertex line, which is index 4, and the
  // allowed index range 0..4 covers the five vertices.
  const std::vector<Case> cases = {
      {"not a prefab", "Brixa Material List;\r\nVersion 1.0;\r\n", "This is not a Brixa prefab."},
      {"empty", "", "This is not a Brixa prefab."},
      {"vertex not a number", replaced("0.5;0.5;1;", "0.5;abc;1;"), "bad.bpf\": vertex 5 y: 'abc' is not a valid number"},
      {"vertex index out of range", Prefab10({"3;0;0;1;5;0;0;1;0;0;1;"}),
       "bad.bpf\": polygon 1: vertex index 5 is outside 0..4"},
      {"negative vertex index", Prefab10({"3;0;0;-1;2;0;0;1;0;0;1;"}), "vertex index -1 is outside"},
      {"material index out of range", Prefab10({"4;1;0;1;2;3;0;0;1;0;1;1;0;1;"}),
       "bad.bpf\": polygon 1: material index 1 is outside 0..0"},
      {"huge vertex count", replaced("\r\n5;\r\n", "\r\n2000000000;\r\n"), "vertex count 2000000000 does not fit"},
      {"huge polygon count", replaced("\r\n1;\r\n4;", "\r\n2147483647;\r\n4;"), "polygon count 2147483647 does not fit"},
      {"negative count", replaced("\r\n5;\r\n", "\r\n-5;\r\n"), "vertex count -5 is negative"},
      {"corner count beyond the data", Prefab10({"400000;0;0;1;2;"}), "polygon 1: corner count 400000 does not fit"},
      {"type code out of range", replaced("\r\n9;\r\n", "\r\n99;\r\n"), "type code 99 is outside 0..22"},
      {"count not an integer", replaced("\r\n5;\r\n", "\r\n5.5;\r\n"), "vertex count: '5.5' is not a valid integer value"},
      {"truncated", square.substr(0, square.find("0.5;0.5")), "vertex count 5 does not fit"},
      {"old format truncated", "Brixa Prefab File\r\nVersion 0.8\r\nset\r\nx\r\n9\r\n3\r\n0 0 0\r\n",
       "vertex count 3 does not fit"},
      {"old format short vertex", "Brixa Prefab File\r\nset\r\nx\r\n9\r\n1\r\n0 0\r\n0\r\n",
       "vertex 1: three coordinates expected"},
      {"broken material record", replaced("0;red;Test;0;1;", "0;red;Test;0;7;"), "bad.bpf\": "},
  };
  // Each case gets a fresh file, a fresh material list holding one existing material, and a fresh
  // object list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchDir dir;
    const std::filesystem::path file = dir.Path / "bad.bpf";
    {
      std::ofstream out(file, std::ios::binary);
      out << c.Text;
    }
    TMaterialList materials;
    materials.Add(new TMaterial("existing"));
    TPrimitiveList objects(true, true);
    const std::string message =
        ErrorOf([&] { TBPFLoader::ImportPrefab(file.string(), false, objects, materials, nullptr, {}); });
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    EXPECT_EQ(objects.Count(), 0);
    // Materials read before the fault are taken back out.
    EXPECT_EQ(materials.Count(), 1);
    // No texture may be left registered either.
    EXPECT_EQ(materials.Textures.Count(), 0);

    // An existing object is left exactly as it was.
    TCube cube(0, nullptr, 1, 1, 1, TVertice(0, 0, 0), TVertice(10, 10, 10));
    cube.Name = "kept";
    // Any error will do here; only "(no error)" counts as failure.
    EXPECT_NE(ErrorOf([&] { TBPFLoader::LoadPrefabInto(file.string(), false, cube, materials, nullptr, {}); }),
              "(no error)");
    EXPECT_EQ(cube.Name, "kept");
    EXPECT_EQ(cube.Vertices.Count(), 8);
    EXPECT_EQ(cube.Polygons.Count(), 6);
  }
}

// A missing file is reported with its path. A missing built-in resource is reported with its name
// in quotes.
TEST(PrefabReadTest, MissingFilesAndResourcesAreNamed) {
  TMaterialList materials;
  TPrimitive object;
  EXPECT_NE(ErrorOf([&] { TBPFLoader::LoadPrefabInto("/nonexistent/x.bpf", false, object, materials, nullptr, {}); })
                .find("/nonexistent/x.bpf"),
            std::string::npos);
  // true selects built-in lookup, so "nosuchmesh" is never tried as a file.
  EXPECT_NE(ErrorOf([&] { TBPFLoader::LoadPrefabInto("nosuchmesh", true, object, materials, nullptr, {}); })
                .find("\"nosuchmesh\""),
            std::string::npos);
}

// A texture path is joined onto the given texture folder as it stands. When the file is missing,
// the layer gets a texture of colour 0 and records the path, and nothing is written to disk.
TEST(PrefabReadTest, MissingTexturesGetBlackPlaceholdersAndNoFiles) {
  TScratchDir dir;
  const std::filesystem::path textures = dir.Path / "textures";
  std::filesystem::create_directories(textures);
  std::string text = Prefab10({Quad});
  const std::string colour = "FF0000FF,0;";
  // The colour field of the layer is replaced by a relative path that climbs out of the texture
  // folder.
  text.replace(text.find(colour), colour.size(), "../outside/gone.bmp,0;");
  TMaterialList materials;
  TPrimitive object;
  TBPFLoader::LoadPrefabText(text, "test", object, materials, nullptr, textures);
  const TTextureLayer* layer = object.Polygons[0]->Material->GetLayer(0);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Texture->Color, 0);
  // The joined path keeps its ".." and is not normalised.
  EXPECT_EQ(layer->MissingPath, (textures / "../outside/gone.bmp").string());
  // Nothing was created anywhere under the scratch directory but the texture folder.
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path))
    entries.push_back(std::filesystem::relative(e.path(), dir.Path).string());
  EXPECT_EQ(entries, (std::vector<std::string>{"textures"}));
}

}  // namespace
}  // namespace brixa
