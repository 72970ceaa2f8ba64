// XML scene files: texture references (warnings, placeholders, paths outside
// the texture directory), colour layers and the progress window.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MaterialTestSupport.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/Textures.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "geometry/Progress.h"
#include "geometry/Scene.h"

namespace brixa {
namespace {

using testing::TScratchDir;

// Builds small XML scene documents as strings or TScene objects, loads them with TXMLSceneReader
// and saves them with TXMLSceneWriter, then checks warnings, material layers, written texture
// paths, progress calls and failed saves. Layer, TextureChild and MaterialsDocument assemble the
// markup that the reader tests pass to LoadFromString. Several tests round-trip: the written text
// is loaded into a fresh scene and saved again, and the second text must match the first exactly.
// TScratchDir supplies a directory path and the image files the tests place in it; tests that need
// no files use neither a directory nor a texture path.
std::string Layer(const std::string& type, const std::string& child) {
  return "<layer type=\"" + type + "\" blend=\"replace\">" + child + "</layer>";
}

std::string TextureChild(const std::string& file) { return "<texture file=\"" + file + "\"/>"; }

// One category "c" holding the given materials (each: name and layer elements).
std::string MaterialsDocument(const std::vector<std::pair<std::string, std::string>>& materials) {
  std::string text = "<scene><materials><category name=\"c\">";
  // Ids count from 0 in vector order, so the first material in the argument is always id 0.
  int id = 0;
  for (const auto& [name, layers] : materials)
    text += "<material id=\"" + std::to_string(id++) + "\" name=\"" + name + "\" used=\"false\">" + layers +
            "</material>";
  return text + "</category></materials></scene>";
}

// Five layers reference textures that cannot be used, but "fine" and the first layer of "lit"
// load, so four warnings are expected, in document order.
TEST(SceneFormatConformanceTest, TextureProblemsWarnPerLayerAndKeepTheReference) {
  TScratchDir dir;
  const std::filesystem::path textures = dir.Path / "tex";
  dir.Image("tex/here.bmp");
  // The file exists, so the warning must be about the unsupported extension rather than a missing
  // file.
  std::ofstream(textures / "picture.psd", std::ios::binary) << "8BPS";
  // The file exists but holds text, so decoding fails and the decoder's own message follows the
  // colon in the warning.
  std::ofstream(textures / "broken.bmp", std::ios::binary) << "not an image";
  // Warnings and MissingPath both use the texture directory, a slash, then the name exactly as
  // written in the document.
  const std::string base = textures.string() + "/";
  const std::string doc = MaterialsDocument(
      {{"m", Layer("texture", TextureChild("gone.png")) + Layer("texture", TextureChild("picture.psd")) +
                 Layer("texture", TextureChild("broken.bmp"))},
       {"fine", Layer("texture", TextureChild("here.bmp"))},
       {"lit", Layer("texture", TextureChild("here.bmp")) + Layer("lightmap", TextureChild("dark.bmp"))}});

  TScene scene;
  // No progress window; textures is the directory that file references are resolved against.
  TXMLSceneReader reader(nullptr, textures);
  reader.LoadFromString(doc, scene);
  ASSERT_EQ(reader.Warnings.size(), 4u);
  EXPECT_EQ(reader.Warnings[0], "Texture \"" + base + "gone.png\" not found.");
  EXPECT_EQ(reader.Warnings[1], "Could not load texture \"" + base + "picture.psd\" (format \".psd\" not supported).");
  // This warning has no quotes around the path, unlike the other three, and only its prefix and
  // final full stop are fixed.
  const std::string broken = "Could not load texture " + base + "broken.bmp: ";
  EXPECT_EQ(reader.Warnings[2].substr(0, broken.size()), broken) << reader.Warnings[2];
  EXPECT_EQ(reader.Warnings[2].back(), '.');
  EXPECT_EQ(reader.Warnings[3], "Texture \"" + base + "dark.bmp\" not found.");

  const TMaterial* m = scene.Materials->FindByName("m");
  ASSERT_NE(m, nullptr);
  const TMaterial* lit = scene.Materials->FindByName("lit");
  ASSERT_NE(lit, nullptr);
  ASSERT_TRUE(lit->HasLightmap());
  // Same order as the warnings: layers 0 to 2 of m, then the lightmap slot of lit.
  const char* files[] = {"gone.png", "picture.psd", "broken.bmp", "dark.bmp"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(files[i]);
    const TTextureLayer* layer = i < 3 ? m->GetLayer(i) : lit->GetLayer(TMaterial::LightmapSlot);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsTextureLayer());
    // The layer keeps the path it could not use, which is what lets the writer put the reference
    // back unchanged.
    EXPECT_EQ(layer->MissingPath, base + files[i]);
    // A placeholder texture is attached even on failure, so Texture is never null here.
    ASSERT_NE(layer->Texture, nullptr);
    // No .jpg stands in for a file that cannot be used.
    EXPECT_EQ(layer->Texture->FileName.find(".jpg"), std::string::npos);
  }
  // The lightmap placeholder is white and lives in the lightmap list.
  const TTexture* dark = lit->GetLayer(TMaterial::LightmapSlot)->Texture;
  // Only the low 24 bits are compared; the top byte is not fixed by this test.
  EXPECT_EQ(dark->Color & 0xFFFFFF, 0xFFFFFF);
  EXPECT_TRUE(scene.Materials->Lightmaps.Contains(dark));
  const TTextureLayer* fine = scene.Materials->FindByName("fine")->GetLayer(0);
  // A texture that loads leaves MissingPath empty and is a file texture, not a colour texture.
  EXPECT_TRUE(fine->MissingPath.empty());
  EXPECT_FALSE(fine->Texture->IsColorTexture);

  // Saving writes every reference back as it was read.
  const std::string text = TXMLSceneWriter(textures).SaveToString(scene);
  // Every reference, including the four that failed, must appear as a file attribute in the saved
  // text.
  for (const char* file : files) EXPECT_NE(text.find("file=\"" + std::string(file) + "\""), std::string::npos) << file;
}

// AddColour returns the existing entry for an equal colour, so pointer equality with its result
// shows that a layer uses the shared colour texture.
TEST(SceneFormatConformanceTest, ColourLayersUseTheSharedColourTextureAndEmptyTextureLayersBecomeColours) {
  const std::string red = "<color r=\"255\" g=\"0\" b=\"0\" a=\"255\"/>";
  const std::string doc =
      MaterialsDocument({{"a", Layer("color", red)},
                         {"b", Layer("texture", red)},
                         {"c", Layer("texture", "")},
                         {"lit", Layer("color", red) + Layer("lightmap", "")}});
  TScene scene;
  TXMLSceneReader reader;
  reader.LoadFromString(doc, scene);
  EXPECT_TRUE(reader.Warnings.empty());
  TMaterialManager& materials = *scene.Materials;
  const TTextureLayer* a = materials.FindByName("a")->GetLayer(0);
  const TTextureLayer* b = materials.FindByName("b")->GetLayer(0);
  EXPECT_FALSE(a->IsTextureLayer());
  // Red with full alpha packs to 0xFF0000FF in whatever byte order the reader uses.
  EXPECT_EQ(a->Color, 0xFF0000FFu);
  EXPECT_EQ(a->Texture, materials.Textures.AddColour(0xFF0000FFu));
  // A texture layer whose child is a colour element gets the same shared texture as the colour
  // layer.
  EXPECT_EQ(b->Texture, a->Texture);

  const TMaterial* c = materials.FindByName("c");
  const TTextureLayer* grey = c->GetLayer(0);
  ASSERT_FALSE(grey->IsTextureLayer());
  // Top byte 0xFF and three equal lower bytes make a grey; the exact shade is left open.
  EXPECT_EQ(grey->Color >> 24, 0xFFu);
  EXPECT_EQ(grey->Color & 0xFF, (grey->Color >> 8) & 0xFF);
  EXPECT_EQ(grey->Color & 0xFF, (grey->Color >> 16) & 0xFF);
  EXPECT_EQ(grey->Texture, materials.Textures.AddColour(grey->Color));
  const TMaterial* lit = materials.FindByName("lit");
  ASSERT_TRUE(lit->HasLightmap());
  // An empty lightmap layer becomes the all-ones colour.
  EXPECT_EQ(lit->GetLayer(TMaterial::LightmapSlot)->Color, 0xFFFFFFFFu);
  // lit has the same red colour layer as a, and the reader records a as its Original.
  EXPECT_EQ(lit->Original, materials.FindByName("a"));

  // A scene material whose colour layer was made the usual way is the same material.
  TScene other;
  // A material built by hand with SetKind, Color and the target scene's own AddColour, matching
  // what the document describes.
  auto own = std::make_unique<TMaterial>("a");
  own->Category = "c";
  auto layer = std::make_unique<TTextureLayer>();
  layer->SetKind(TTextureLayer::KindColor);
  layer->Color = 0xFF0000FFu;
  layer->Texture = other.Materials->Textures.AddColour(layer->Color);
  own->AddLayer(std::move(layer));
  // release hands the raw pointer to Add, so the unique_ptr no longer deletes it.
  other.Materials->Add(own.release());
  TXMLSceneReader().LoadFromString(MaterialsDocument({{"a", Layer("color", red)}}), other);
  // Loading the equal material adds nothing, so the count stays at 1.
  EXPECT_EQ(other.Materials->Count(), 1);
}

// The writer stores texture paths relative to the texture directory, using parent steps for files
// outside it, and the reader resolves them back to the same files.
TEST(SceneFormatConformanceTest, TexturesOutsideTheTextureDirectoryAreWrittenWithParentSteps) {
  TScratchDir dir;
  const std::filesystem::path textures = dir.Path / "tex";
  std::filesystem::create_directories(textures);
  const std::filesystem::path outside = dir.Image("outside/wood.bmp");
  dir.Image("tex/sub/inner.bmp");
  TScene scene;
  auto m = std::make_unique<TMaterial>("wood");
  auto layer = std::make_unique<TTextureLayer>();
  // AddFile gets the full path of a file that is a sibling of tex, not inside it.
  layer->Texture = scene.Materials->Textures.AddFile(outside);
  m->AddLayer(std::move(layer));
  auto inner = std::make_unique<TTextureLayer>();
  inner->Texture = scene.Materials->Textures.AddFile(textures / "sub" / "inner.bmp");
  m->AddLayer(std::move(inner));
  scene.Materials->Add(m.release());

  const std::string text = TXMLSceneWriter(textures).SaveToString(scene);
  EXPECT_NE(text.find("file=\"../outside/wood.bmp\""), std::string::npos) << text;
  EXPECT_NE(text.find("file=\"sub/inner.bmp\""), std::string::npos) << text;

  TScene loaded;
  TXMLSceneReader reader(nullptr, textures);
  reader.LoadFromString(text, loaded);
  // front() is evaluated only when the check fails, which is when Warnings is not empty.
  EXPECT_TRUE(reader.Warnings.empty()) << reader.Warnings.front();
  const TTextureLayer* back = loaded.Materials->FindByName("wood")->GetLayer(0);
  EXPECT_TRUE(back->MissingPath.empty());
  // equivalent compares the files themselves, because the resolved name can still contain the
  // parent step.
  EXPECT_TRUE(std::filesystem::equivalent(back->Texture->FileName, outside));
  // Saving the loaded scene must give the same text, parent steps included.
  EXPECT_EQ(TXMLSceneWriter(textures).SaveToString(loaded), text);
}

// Records the window's calls in order.
struct TProgressLog : TProgress {
  // Caption and Text hold the last Start call.
  std::string Caption, Text;
  // Object lines are stored as given, positions as "@" plus the number, and Finish as "finish",
  // all in call order.
  std::vector<std::string> Events;
  // The third Start argument is ignored.
  void Start(const std::string& caption, const std::string& text, int) override {
    Caption = caption;
    Text = text;
  }
  void SetObjectLine(const std::string& text) override { Events.push_back(text); }
  void SetPosition(int position) override { Events.push_back("@" + std::to_string(position)); }
  void Finish() override { Events.push_back("finish"); }
};

// Loading from a file starts the window with the file name. The first object line is the XML
// parse, and at least one position update comes before the settings line.
TEST(SceneFormatConformanceTest, ProgressNamesTheFileAndFollowsTheParseBeforeTheSections) {
  TScratchDir dir;
  TScene scene;
  TMaterial* plain = new TMaterial("plain");
  scene.Materials->Add(plain);
  // Twenty cubes, each 10 units wide and spaced 20 apart on x, so none of them overlap.
  for (int i = 0; i < 20; ++i)
    scene.Primitives.AddPrimitive(new TCube(0, plain, 1, 1, 1, TVertice(i * 20, 0, 0), TVertice(i * 20 + 10, 10, 10)),
                                  false, false);
  const std::filesystem::path file = dir.Path / "harbour.bxs";
  TXMLSceneWriter().Save(scene, file);

  TProgressLog progress;
  TScene loaded;
  TXMLSceneReader(&progress).Load(file, loaded);
  EXPECT_EQ(progress.Caption, "Loading...");
  EXPECT_EQ(progress.Text, "Loading harbour.bxs");
  // At least the parse line, the settings line and finish.
  ASSERT_GE(progress.Events.size(), 3u);
  EXPECT_EQ(progress.Events.front(), "Loading XML");
  EXPECT_EQ(progress.Events.back(), "finish");
  const auto settings = std::find(progress.Events.begin(), progress.Events.end(), "Loading settings.");
  ASSERT_NE(settings, progress.Events.end());
  // The parse moves the bar before the first section is read.
  EXPECT_TRUE(std::any_of(progress.Events.begin(), settings, [](const std::string& e) { return e[0] == '@'; }));
  // All twenty cubes load back.
  EXPECT_EQ(loaded.Primitives.Count(), 20);
}

// Only polygon 0 gets stone, which is material id 0. Every other polygon must be written without a
// mid attribute and load back with a null material.
TEST(SceneFormatConformanceTest, PolygonsWithoutAMaterialAreWrittenWithoutMidAndLoadBack) {
  TScene scene;
  TMaterial* stone = new TMaterial("stone");
  scene.Materials->Add(stone);
  // Made with a null material, then only the first polygon is given stone.
  auto* bare = new TCube(0, nullptr, 1, 1, 1, TVertice(0, 0, 0), TVertice(10, 10, 10));
  bare->Polygons[0]->Material = stone;
  scene.Primitives.AddPrimitive(bare, false, false);
  const std::string text = TXMLSceneWriter().SaveToString(scene);
  ASSERT_NE(text.find("mid=\"0\""), std::string::npos);
  // find equal to rfind means mid="0" occurs exactly once.
  EXPECT_EQ(text.find("mid=\"0\""), text.rfind("mid=\"0\"")) << text;  // only the polygon that has one

  TScene loaded;
  TXMLSceneReader().LoadFromString(text, loaded);
  ASSERT_EQ(loaded.Primitives.Count(), 1);
  const TBasePrimitive* back = loaded.Primitives[0];
  ASSERT_EQ(back->Polygons.Count(), bare->Polygons.Count());
  EXPECT_EQ(back->Polygons[0]->Material, loaded.Materials->FindByName("stone"));
  for (int i = 1; i < back->Polygons.Count(); ++i) EXPECT_EQ(back->Polygons[i]->Material, nullptr);
  EXPECT_EQ(TXMLSceneWriter().SaveToString(loaded), text);
}

// Save must throw before touching the target: the old file keeps its bytes and no other file is
// left in the directory.
TEST(SceneFormatConformanceTest, ACornerOutsideTheVertexListFailsTheWholeSaveAndKeepsTheOldFile) {
  TScratchDir dir;
  TScene scene;
  TMaterial* stone = new TMaterial("stone");
  scene.Materials->Add(stone);
  auto* cube = new TCube(0, stone, 1, 1, 1, TVertice(0, 0, 0), TVertice(10, 10, 10));
  scene.Primitives.AddPrimitive(cube, false, false);
  const std::filesystem::path file = dir.Path / "scene.bxs";
  std::ofstream(file, std::ios::binary) << "previous";

  TVertice* stray = cube->Vertices.Last();
  // The last vertex is taken out of the list, and the Add after the throw puts it back, so the
  // cube is whole again before the test ends.
  cube->Vertices.Extract(stray);
  EXPECT_THROW(TXMLSceneWriter().Save(scene, file), EBrixaError);
  cube->Vertices.Add(stray);
  std::ifstream in(file, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "previous");
  // Exactly one entry in the directory means Save left no partial or side file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace brixa
