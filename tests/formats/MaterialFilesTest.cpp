// Material records ("091" and "090"), the version dispatchers, the texture
// fallback with its in-memory placeholders, and material list files (.bml).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/ErrorText.h"
#include "formats/MaterialFiles.h"
#include "formats/MaterialList.h"
#include "formats/MaterialTestSupport.h"
#include "geometry/Errors.h"

namespace brixa {
namespace {

using testing::MaterialFixture;
using testing::TScratchDir;

using testing::ErrorOf;

// Binary mode keeps the "\r\n" line ends, so comparing the result with writer output also checks
// the line endings.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file below a directory, relative names.
std::vector<std::string> Tree(const std::filesystem::path& root) {
  std::vector<std::string> names;
  // The iterator also yields directories, so an empty subdirectory appears as its own entry, as
  // "textures" does in the tests below.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    names.push_back(std::filesystem::relative(entry.path(), root).generic_string());
  // Sorted, so the comparisons do not depend on the order the file system lists entries in;
  // generic_string gives '/' separators on every platform.
  std::sort(names.begin(), names.end());
  return names;
}

// Reads "091" records given as one text (fields split as in files).
std::vector<TMaterial*> Read091(const std::string& text, TMaterialList& list, const std::filesystem::path& dir,
                                std::vector<std::string>* warnings = nullptr) {
  // Splits the text exactly as a file would be split, so the record reader sees the same fields as
  // when loading.
  const std::vector<std::string> fields = SplitMaterialFields(text);
  std::vector<TMaterial*> used;
  TMaterialRecordOptions options;
  options.TextureDirectory = dir;
  options.Warnings = warnings;
  // Receives one entry per record in record order, and a record equal to an earlier one yields the
  // same pointer again.
  options.UsedMaterials = &used;
  std::size_t pos = 0;
  int count = 0;
  // The declared record count is the number of '\n' characters, so every record must end with a
  // line break; "0;A;c;0;0;\r\n0;B;c\r\n" declares 2.
  for (char c : text) count += c == '\n';
  TMaterialRecords::Read091(fields, pos, count, list, options);
  // Reached only when Read091 returns normally; it checks that the reader consumed every field.
  EXPECT_EQ(pos, fields.size());
  return used;
}

TEST(MaterialFieldsTest, SplittingTrimsAndDropsOnlyTheFinalEmptyField) {
  // Splitting "a; b ;\r\n;c;" on ';' gives "a", " b ", "\r\n", "c" and a final empty field;
  // trimming turns "\r\n" into an empty field that stays, and only the last empty one is dropped.
  EXPECT_EQ(SplitMaterialFields("a; b ;\r\n;c;"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(SplitMaterialFields("0;S;W;-1;2;0,x.jpg,1;;\r\n"),
            (std::vector<std::string>{"0", "S", "W", "-1", "2", "0,x.jpg,1", ""}));
  EXPECT_EQ(SplitMaterialFields("tail"), (std::vector<std::string>{"tail"}));
  // Empty input yields no fields at all, not a single empty one.
  EXPECT_TRUE(SplitMaterialFields("").empty());
}

TEST(MaterialFieldsTest, ConversionsAndEncoding) {
  // Any integer counts as a boolean, with nonzero meaning true; the words true and false are also
  // accepted, in any case.
  EXPECT_TRUE(MaterialTextToBoolean("-1"));
  EXPECT_TRUE(MaterialTextToBoolean("TRUE"));
  EXPECT_TRUE(MaterialTextToBoolean("7"));
  EXPECT_FALSE(MaterialTextToBoolean("0"));
  EXPECT_FALSE(MaterialTextToBoolean("false"));
  EXPECT_EQ(ErrorOf([] { MaterialTextToBoolean("yes"); }), "'yes' is not a valid boolean value");
  EXPECT_EQ(ErrorOf([] { MaterialTextToInteger("2x"); }), "'2x' is not a valid integer value");
  EXPECT_EQ(ErrorOf([] { MaterialTextToInteger(""); }), "'' is not a valid integer value");
  // Bytes that are not valid UTF-8 are read as Windows-1252 and converted; text that already
  // decodes as UTF-8 passes through unchanged.
  EXPECT_EQ(MaterialTextToUTF8("Gr\xfcn \x80"), "Gr\xc3\xbcn \xe2\x82\xac");  // Windows-1252
  EXPECT_EQ(MaterialTextToUTF8("Gr\xc3\xbcn"), "Gr\xc3\xbcn");                // UTF-8 stays
}

TEST(MaterialRecordTest, Version091ReadsTextureAndEmptySlots) {
  TScratchDir dir;
  dir.Image("stone.jpg");
  TMaterialList list;
  std::vector<std::string> warnings;
  // The fields are id, name, category, used (-1 is true), slot count 2, one texture layer (kind 0,
  // file, blend 1), then an empty second slot.
  auto used = Read091("0;Stone;Walls;-1;2;0,stone.jpg,1;;\r\n", list, dir.Path, &warnings);
  ASSERT_EQ(used.size(), 1u);
  const TMaterial* m = used[0];
  EXPECT_EQ(m->Name, "Stone");
  EXPECT_EQ(m->Category, "Walls");
  EXPECT_TRUE(m->Used);
  ASSERT_EQ(m->SlotCount(), 2);
  // An empty slot field leaves that slot without a layer rather than failing.
  EXPECT_FALSE(m->HasLayer(1));
  const TTextureLayer* layer = m->GetLayer(0);
  EXPECT_TRUE(layer->IsTextureLayer());
  // Blend value 1 in a "091" layer maps to BlendReplace; 3 and 4 below map to BlendModulate and
  // BlendAlphaBlend.
  EXPECT_EQ(layer->Blend, TTextureLayer::BlendReplace);
  EXPECT_EQ(layer->Texture->FileName, (dir.Path / "stone.jpg").string());
  // A decoded image rather than a placeholder, which would be 4 pixels wide (see the fallback
  // test).
  EXPECT_EQ(layer->Texture->Width, 2);
  EXPECT_TRUE(layer->MissingPath.empty());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(m->ID, 0);
}

TEST(MaterialRecordTest, Version091KindBeforeFirstCommaBlendAfterLast) {
  TScratchDir dir;
  // The file name contains a comma, which the layer parser has to tolerate.
  dir.Image("walls/brick,old.bmp");
  TMaterialList list;
  auto used =
      Read091("0;A;c;0;4;0,walls/brick,old.bmp,3;1,80FF80,2;1,7F102030,4;0,LightMaps/a,b.bmp,3;\r\n", list, dir.Path);
  const TMaterial* m = used[0];
  EXPECT_EQ(m->GetLayer(0)->Texture->FileName, (dir.Path / "walls/brick,old.bmp").string());
  EXPECT_EQ(m->GetLayer(0)->Blend, TTextureLayer::BlendModulate);
  EXPECT_EQ(m->GetLayer(1)->Color, 0xFF80FF80u);  // no alpha byte: opaque
  // A colour layer's texture is a list texture named by the eight-digit hex colour.
  EXPECT_EQ(m->GetLayer(1)->Texture, list.Textures.FindByName("FF80FF80"));
  EXPECT_EQ(m->GetLayer(2)->Color, 0x7F102030u);
  EXPECT_EQ(m->GetLayer(2)->Blend, TTextureLayer::BlendAlphaBlend);
  // Slot 3 textures come from the lightmap list.
  EXPECT_TRUE(list.Lightmaps.Contains(m->LightmapTexture()));
  // The lightmap image does not exist, so the layer keeps the joined path it would have had.
  EXPECT_EQ(m->GetLayer(3)->MissingPath, (dir.Path / "LightMaps/a,b.bmp").string());
}

TEST(MaterialRecordTest, IdentifiersAreRunningPositionsOrTheNextFreeOne) {
  TScratchDir dir;
  TMaterialList list;
  auto existing = std::make_unique<TMaterial>("Existing");
  existing->ID = 1;
  // Occupies ID 1 before the records are read.
  list.AddNew(existing.release());
  auto used = Read091("0;A;c;0;0;\r\n1;B;c;0;0;\r\n2;A;c;0;0;\r\n", list, dir.Path);
  ASSERT_EQ(used.size(), 3u);
  EXPECT_EQ(used[0]->ID, 0);
  // Record 1's own ID collides with "Existing", so it gets the highest ID in use plus one: 1 + 1 =
  // 2.
  EXPECT_EQ(used[1]->ID, 2);    // 1 is taken: highest + 1
  EXPECT_EQ(used[2], used[0]);  // an equal record reuses the material
  // Existing, A and B; the repeated A added nothing.
  EXPECT_EQ(list.Count(), 3);
}

struct TMalformedCase {
  const char* Name;
  // Each line is one declared record, counted by Read091 above.
  const char* Text;  // records; the count is the number of lines
  const char* Message;
};

TEST(MaterialRecordTest, MalformedRecordsFailWithClearMessages) {
  // Record numbers in messages start at 1; integer and boolean conversion errors carry no record
  // prefix.
  const TMalformedCase cases[] = {
      {"too many slots", "0;A;c;0;5;;;;;;\r\n", "material record 1: slot count 5 is outside 0..4"},
      {"negative slots", "0;A;c;0;-1;\r\n", "material record 1: slot count -1 is outside 0..4"},
      {"slots beyond the data", "0;A;c;0;3;;\r\n",
       "material record 1: the record declares 3 slots but only 1 fields remain"},
      {"record beyond the data", "0;A;c;0;0;\r\n0;B;c\r\n",
       "material record 2: the data ends before the record (2 materials declared)"},
      {"slot count not a number", "0;A;c;0;two;\r\n", "'two' is not a valid integer value"},
      {"used not a boolean", "0;A;c;maybe;0;\r\n", "'maybe' is not a valid boolean value"},
      {"one comma only", "0;A;c;0;1;0,x.bmp;\r\n",
       "material record 1: invalid layer \"0,x.bmp\" (kind,value,blend expected)"},
      {"unknown kind", "0;A;c;0;1;2,x.bmp,1;\r\n", "material record 1: invalid layer kind in \"2,x.bmp,1\""},
      {"blend out of range", "0;A;c;0;1;0,x.bmp,6;\r\n",
       "material record 1: invalid blend mode in layer \"0,x.bmp,6\""},
      {"blend not a number", "0;A;c;0;1;0,x.bmp,;\r\n", "'' is not a valid integer value"},
      {"bad colour", "0;A;c;0;1;1,GG,1;\r\n", "'GG' is not a valid hexadecimal number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh directory and list per case, so nothing left from a failed case affects the next.
    TScratchDir dir;
    TMaterialList list;
    EXPECT_EQ(ErrorOf([&] { Read091(c.Text, list, dir.Path); }), c.Message);
  }
}

TEST(MaterialRecordTest, Version090ColoursTexturesAndBlendOffset) {
  TScratchDir dir;
  dir.Image("System/system.bmp");
  const std::vector<std::string> fields =
      SplitMaterialFields("0;view;System;0;3;FF80FF80,0;80FF80,2;System\\system.bmp,-1;\r\n");
  TMaterialList list;
  std::vector<TMaterial*> used;
  std::size_t pos = 0;
  // Reads 1 record and advances pos past it, filling used as Read091 does.
  TMaterialLoader::Load(fields, pos, 1, list, dir.Path, &used);
  ASSERT_EQ(used.size(), 1u);
  const TMaterial* m = used[0];
  EXPECT_FALSE(m->GetLayer(0)->IsTextureLayer());
  EXPECT_EQ(m->GetLayer(0)->Color, 0xFF80FF80u);
  EXPECT_EQ(m->GetLayer(0)->Blend, TTextureLayer::BlendReplace);
  // A six-digit colour gets alpha FF in front, giving the same value as the eight-digit layer 0.
  EXPECT_EQ(m->GetLayer(1)->Color, 0xFF80FF80u);  // alpha 255 added
  EXPECT_EQ(m->GetLayer(1)->Blend, TTextureLayer::BlendModulate);
  EXPECT_TRUE(m->GetLayer(2)->IsTextureLayer());
  // "090" blends are one lower than "091" ones: 0 is BlendReplace, 2 BlendModulate, and -1
  // BlendIgnore.
  EXPECT_EQ(m->GetLayer(2)->Blend, TTextureLayer::BlendIgnore);
  EXPECT_TRUE(m->GetLayer(2)->MissingPath.empty());  // "\" separators are found
  EXPECT_EQ(m->GetLayer(2)->Texture->Width, 2);

  // The last argument false keeps derived materials; see the writer test below, where true drops
  // them.
  const std::vector<std::string> lines = TMaterialRecords::Write090(list, dir.Path, false);
  // Written back, the colour takes eight digits and the path '/' separators, and the line carries
  // no trailing "\r\n".
  EXPECT_EQ(lines, (std::vector<std::string>{"0;view;System;0;3;FF80FF80,0;FF80FF80,2;System/system.bmp,-1;"}));
}

TEST(MaterialRecordTest, PrefabDummiesAreBlackAndNeverWritten) {
  TScratchDir dir;
  const std::filesystem::path textures = dir.Path / "textures";
  std::filesystem::create_directories(textures);
  TMaterialList list;
  std::vector<TMaterial*> used;
  std::size_t pos = 0;
  const auto fields = SplitMaterialFields("0;A;c;0;1;../escape/x.bmp,0;\r\n");
  // The path leaves the texture directory, so the loader makes a placeholder and creates nothing
  // on disk.
  TMaterialLoader::Load(fields, pos, 1, list, textures, &used);
  const TTextureLayer* layer = used[0]->GetLayer(0);
  EXPECT_EQ(layer->Texture->Color, 0);  // black
  EXPECT_EQ(layer->MissingPath, (textures / "../escape/x.bmp").string());
  // Only the directory made above exists: no placeholder file and no "escape" directory.
  EXPECT_EQ(Tree(dir.Path), (std::vector<std::string>{"textures"}));
  // The placeholder saves back as the path from the file, not the joined one, so round trips keep
  // the reference.
  EXPECT_EQ(TMaterialRecords::Write090(list, textures, false)[0], "0;A;c;0;1;../escape/x.bmp,0;");

  // Any missing image format gets a placeholder (nothing is written), so a
  // prefab naming a missing .png still loads and saves the path back.
  pos = 0;
  // Load advances pos and appends to used, so both are reset before the second record; otherwise
  // used[0] would still be A.
  used.clear();
  const auto png = SplitMaterialFields("0;B;c;0;1;gone.png,0;\r\n");
  TMaterialLoader::Load(png, pos, 1, list, textures, &used);
  EXPECT_EQ(used[0]->GetLayer(0)->MissingPath, (textures / "gone.png").string());
}

TEST(MaterialRecordTest, VersionDispatchers) {
  TScratchDir dir;
  const auto fields = SplitMaterialFields("0;A;c;0;1;1,FF0000FF,1;\r\n");
  // "091" and "110" share one record layout; only "090" needs the old-style layer fields.
  for (const char* version : {"090", "091", "110"}) {
    TMaterialList list;
    std::size_t pos = 0;
    TMaterialRecordOptions options;
    options.TextureDirectory = dir.Path;
    if (std::string(version) == "090") {
      const auto old = SplitMaterialFields("0;A;c;0;1;FF0000FF,0;\r\n");
      TMaterialRecords::Read(version, old, pos, 1, list, options);
    } else {
      TMaterialRecords::Read(version, fields, pos, 1, list, options);
    }
    ASSERT_EQ(list.Count(), 1) << version;
    EXPECT_EQ(list[0]->GetLayer(0)->Color, 0xFF0000FFu) << version;
  }
  TMaterialList list;
  std::size_t pos = 0;
  // Dispatcher errors carry the "TBMFSceneReader.SetMaterials: " prefix, both for an unknown
  // version and for errors from the record reader.
  EXPECT_EQ(ErrorOf([&] { TMaterialRecords::Read("100", fields, pos, 1, list, {}); }),
            "TBMFSceneReader.SetMaterials: Invalid dataformat specified.");
  EXPECT_EQ(ErrorOf([&] {
              TMaterialRecords::Read("091", {"0", "A"}, pos, 1, list, {});
            }),
            "TBMFSceneReader.SetMaterials: material record 1: the data ends before the record (1 materials declared)");
  // "110" is read but not written.
  EXPECT_EQ(ErrorOf([&] { TMaterialRecords::Write("110", list, dir.Path, false); }),
            "TBMFSceneWriter.GetMaterials: Invalid dataformat specified.");
}

TEST(MaterialRecordTest, WriterSkipsDerivedMaterialsWhenAskedAndNumbersTheWrittenOnes) {
  TScratchDir dir;
  TMaterialList list;
  Read091("0;A;c;-1;1;1,FF0000FF,1;\r\n1;B;c;0;0;\r\n", list, dir.Path);
  // A material with an Original counts as derived.
  list[0]->Original = list[1];
  // With true, A is skipped and B is renumbered to 0, because written records get running
  // positions rather than their stored IDs.
  EXPECT_EQ(TMaterialRecords::Write("091", list, dir.Path, true), (std::vector<std::string>{"0;B;c;0;0;"}));
  EXPECT_EQ(TMaterialRecords::Write("091", list, dir.Path, false),
            (std::vector<std::string>{"0;A;c;-1;1;1,FF0000FF,1;", "1;B;c;0;0;"}));
  list[1]->Name = "semi;colon";
  // A ';' in a name would split the field when read back, so it is written as ','.
  EXPECT_EQ(TMaterialRecords::Write091(list, dir.Path, true)[0], "0;semi,colon;c;0;0;");
}

// --- the texture fallback ---------------------------------------------------------------

TEST(TextureFallbackTest, WarningsPlaceholdersAndMissingPaths) {
  TScratchDir dir;
  dir.Image("wall.jpg");
  dir.Image("real.png");
  // The placeholder "%d" in the cases expands to this, the directory plus '/'.
  const std::string base = dir.Path.string() + "/";
  struct TCase {
    const char* Value;
    const char* Warning;  // "" for none; %d stands for the directory
    const char* Texture;  // the texture's file name below the directory
    bool Missing;
  };
  // An existing file is used as it is; an unsupported format falls back to a same-named .jpg if
  // one exists; otherwise a dummy is generated, and for an unsupported format it takes the .jpg
  // name.
  const TCase cases[] = {
      {"real.png", "", "real.png", false},
      {"wall.psd", "Texture format \"%dwall.psd\" not supported, using texture \"%dwall.jpg\" instead.", "wall.jpg",
       false},
      {"gone.bmp", "Texture \"%dgone.bmp\" not found, generated dummy texture.", "gone.bmp", true},
      {"gone.psd", "Texture format \"%dgone.psd\" not supported, generated dummy texture \"%dgone.jpg\"", "gone.jpg",
       true},
  };
  const auto expand = [&](std::string text) {
    // Replaces every "%d", searching again from the start after each replacement.
    for (std::size_t at; (at = text.find("%d")) != std::string::npos;) text.replace(at, 2, base);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TTextureList textures;
    std::vector<std::string> warnings;
    std::string missing;
    TTexture* t = ResolveTextureReference(c.Value, textures, dir.Path, &warnings, missing);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FileName, base + c.Texture);
    // A first character of zero means the case expects no warning.
    EXPECT_EQ(warnings, *c.Warning ? std::vector<std::string>{expand(c.Warning)} : std::vector<std::string>{});
    // The missing path is the reference as written, "gone.psd", not the substituted "gone.jpg".
    EXPECT_EQ(missing, c.Missing ? base + c.Value : std::string());
    if (c.Missing) {
      EXPECT_TRUE(t->IsColorTexture);  // an in-memory image
      // Placeholders are generated in memory: 4 pixels wide, 24 bits per pixel, and never saved
      // (see the next check).
      EXPECT_EQ(t->UploadImage().Width, 4);
      EXPECT_EQ(t->UploadImage().BitsPerPixel, 24);
      EXPECT_FALSE(std::filesystem::exists(t->FileName));
    }
    // The same reference again shares the texture and warns again.
    EXPECT_EQ(ResolveTextureReference(c.Value, textures, dir.Path, nullptr, missing), t);
  }
  // A missing texture in a format the writer cannot produce still gets a placeholder.
  TTextureList textures;
  std::string missing;
  // A placeholder is made even though no .jpeg is written.
  EXPECT_TRUE(ResolveTextureReference("gone.jpeg", textures, dir.Path, nullptr, missing)->IsColorTexture);
  EXPECT_EQ(missing, (dir.Path / "gone.jpeg").string());
  // An undecodable file is a warning and a placeholder, not a failed load.
  std::ofstream(dir.Path / "broken.bmp") << "not a bitmap";
  std::vector<std::string> warnings;
  // The file exists but cannot be decoded, so it is handled like a missing one.
  TTexture* broken = ResolveTextureReference("broken.bmp", textures, dir.Path, &warnings, missing);
  EXPECT_TRUE(broken->IsColorTexture);
  // Each call overwrites missing, so this reflects only the broken file.
  EXPECT_EQ(missing, base + "broken.bmp");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("broken.bmp"), std::string::npos);
}

TEST(TextureFallbackTest, PathsLeavingTheTextureDirectoryCreateNothingAndSaveUnchanged) {
  TScratchDir dir;
  const std::filesystem::path textures = dir.Path / "textures";
  std::filesystem::create_directories(textures);
  const std::string absolute = (dir.Path / "abs/dir/y.bmp").string();
  // Three escaping forms: a relative path upwards, one with '\' separators, and an absolute path.
  const std::string text = "0;Evil;c;0;3;0,../../escape/deep/x.bmp,1;0,..\\win\\z.tga,1;0," + absolute + ",1;\r\n";
  TMaterialList list;
  std::vector<std::string> warnings;
  Read091(text, list, textures, &warnings);
  // One warning per escaping layer, each getting a placeholder.
  EXPECT_EQ(warnings.size(), 3u);
  EXPECT_EQ(Tree(dir.Path), (std::vector<std::string>{"textures"}));
  // Also checked above the scratch directory, where "../../escape" would point.
  EXPECT_FALSE(std::filesystem::exists(dir.Path.parent_path() / "escape"));
  const TMaterial* m = list[0];
  // An absolute path is kept as given, not joined to the texture directory.
  EXPECT_EQ(m->GetLayer(2)->MissingPath, absolute);
  EXPECT_EQ(TMaterialRecords::Write091(list, textures, false)[0],
            "0;Evil;c;0;3;0,../../escape/deep/x.bmp,1;0,..\\win\\z.tga,1;0," + absolute + ",1;");
  // Once the layer shows a real image again, that image is written.
  dir.Image("textures/found.bmp");
  // Replacing the placeholder with a loaded file clears the fallback for that layer.
  list[0]->GetLayer(0)->Texture = list.Textures.AddFile(textures / "found.bmp");
  // The real image is written relative to the texture directory; only the first layer's prefix is
  // compared.
  EXPECT_EQ(TMaterialRecords::Write091(list, textures, false)[0].substr(0, 30), "0;Evil;c;0;3;0,found.bmp,1;0,.");
}

// --- material list files --------------------------------------------------------------

TEST(BMLFileTest, FixtureRoundTripsByteForByte) {
  // An empty name gives the fixture directory itself, used as the texture directory.
  const std::filesystem::path dir = MaterialFixture("");
  TMaterialList list;
  TBMLReader::Load(MaterialFixture("sample.bml"), list, dir);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[1]->GetLayer(0)->Texture->FileName, (dir / "walls/brick,old.bmp").string());
  EXPECT_EQ(list[2]->GetLayer(0)->Color, 0xFF0000FFu);
  EXPECT_FALSE(list[3]->GetLayer(0)->MissingPath.empty());
  // The fixture's escaping reference got a placeholder without creating anything outside.
  EXPECT_FALSE(std::filesystem::exists(dir / "../outside"));
  // Saving what was loaded must reproduce the file exactly, line ends included.
  EXPECT_EQ(TBMLWriter::SaveToString(list, dir), ReadText(MaterialFixture("sample.bml")));
}

TEST(BMLFileTest, SaveWritesOriginalsOnlyAndLoadsBackEqual) {
  TScratchDir dir;
  dir.Image("stone.bmp");
  dir.Image("LightMaps/room/room_LightMap0.bmp");
  TMaterialList list;
  Read091("0;Stone;Walls;-1;2;0,stone.bmp,1;;\r\n1;Red;Colours;0;1;1,FF0000FF,4;\r\n", list, dir.Path);
  TTexture* page = list.Lightmaps.AddFile(dir.Path / "LightMaps/room/room_LightMap0.bmp");
  // A lightmapped copy linked to Stone through Original; the writer should leave it out.
  auto lit = list[0]->Clone();
  lit->Original = list[0];
  lit->SetLightmapTexture(page);
  list.AddNew(lit.release());

  const std::filesystem::path file = dir.Path / "saved.bml";
  TBMLWriter::Save(file, list, dir.Path);
  const std::string text = ReadText(file);
  // The header lines and count come first; the count is 2 because the derived copy is not written.
  EXPECT_EQ(text,
            "Brixa Material List;\r\nVersion 1.0;\r\n2;\r\n0;Stone;Walls;-1;2;0,stone.bmp,1;;\r\n"
            "1;Red;Colours;0;1;1,FF0000FF,4;\r\n");
  TMaterialList again;
  TBMLReader::Load(file, again, dir.Path);
  ASSERT_EQ(again.Count(), 2);
  EXPECT_TRUE(again[0]->Equals(*list[0]));
  EXPECT_TRUE(again[1]->Equals(*list[1]));

  // Loading into a list that holds them already adds nothing.
  TBMLReader::Load(file, again, dir.Path);
  EXPECT_EQ(again.Count(), 2);
}

TEST(BMLFileTest, ALightmappedMaterialIsMatchedToItsOriginal) {
  TScratchDir dir;
  dir.Image("stone.bmp");
  TMaterialList list;
  TBMLReader::LoadFromString(
      "Brixa Material List;\r\nVersion 1.0;\r\n2;\r\n0;Stone;Walls;0;1;0,stone.bmp,1;\r\n"
      "1;Lit;Other;0;4;0,stone.bmp,1;;;0,LightMaps/r/r_LightMap0.bmp,3;\r\n",
      list, dir.Path);
  ASSERT_EQ(list.Count(), 2);
  // The loader links the lightmapped material to the plain one loaded before it.
  EXPECT_EQ(list[1]->Original, list[0]);
  // Its own category "Other" is replaced by the original's.
  EXPECT_EQ(list[1]->Category, "Walls");
}

TEST(BMLFileTest, FailuresArePrefixedAndNameTheFile) {
  const std::filesystem::path dir = MaterialFixture("");
  TMaterialList list;
  // A lightmapped material with no loadable original fails the whole load with the loader prefix.
  EXPECT_EQ(ErrorOf([&] { TBMLReader::Load(MaterialFixture("orphan_lightmap.bml"), list, dir); }),
            "TScene.LoadBML091: Original material could not be resolved for lightmapped material.");
  // Nothing was written for the missing lightmap page.
  EXPECT_FALSE(std::filesystem::exists(dir / "LightMaps"));

  TScratchDir scratch;
  const std::string source = (scratch.Path / "bad.bml").string();
  struct TCase {
    const char* Text;
    std::string Message;
  };
  // Messages about the file name it in quotes, and record errors add the record number; a bad
  // count string keeps the plain integer conversion message.
  const TCase cases[] = {
      {"", "TScene.LoadBML091: \"" + source + "\": not a material list (the material count is missing)"},
      {"Brixa Material List;\r\nVersion 1.0;\r\nmany;\r\n", "TScene.LoadBML091: 'many' is not a valid integer value"},
      {"Brixa Material List;\r\nVersion 1.0;\r\n-2;\r\n",
       "TScene.LoadBML091: \"" + source + "\": invalid material count -2"},
      {"Brixa Material List;\r\nVersion 1.0;\r\n2000000000;\r\n0;A;c;0;0;\r\n",
       "TScene.LoadBML091: \"" + source +
           "\", material record 2: the data ends before the record (2000000000 materials declared)"},
      {"Brixa Material List;\r\nVersion 1.0;\r\n1;\r\n0;A;c;0;9;\r\n",
       "TScene.LoadBML091: \"" + source + "\", material record 1: slot count 9 is outside 0..4"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, in binary so the "\r\n" survive.
    std::ofstream(source, std::ios::binary) << c.Text;
    TMaterialList fresh;
    EXPECT_EQ(ErrorOf([&] { TBMLReader::Load(source, fresh, scratch.Path); }), c.Message);
  }
  const std::string missing = ErrorOf([&] { TBMLReader::Load(scratch.Path / "none.bml", list, scratch.Path); });
  // rfind at position 0 checks only that the message starts with the prefix and quoted path; the
  // rest is not compared.
  EXPECT_EQ(missing.rfind("TScene.LoadBML091: \"" + (scratch.Path / "none.bml").string() + "\": ", 0), 0u) << missing;
}

TEST(BMLFileTest, EveryTruncationOfAFileLoadsOrFailsCleanly) {
  const std::string text = ReadText(MaterialFixture("sample.bml"));
  TScratchDir dir;
  // Every cut length from empty to the whole file, including cuts inside a record or a "\r\n".
  for (std::size_t n = 0; n <= text.size(); ++n) {
    TMaterialList list;
    try {
      // The last argument is the source name the reader uses for this text.
      TBMLReader::LoadFromString(text.substr(0, n), list, dir.Path, "cut.bml");
    } catch (const EBrixaError& e) {
      // Only EBrixaError is caught, so any other exception fails the test; a cut may also load
      // without error.
      EXPECT_EQ(std::string(e.what()).rfind("TScene.LoadBML091: ", 0), 0u) << e.what();
    }
  }
  // No cut may leave placeholder files or directories behind.
  EXPECT_TRUE(Tree(dir.Path).empty());
}

TEST(BMLFileTest, DefaultMaterialListAndCandidates) {
  TScratchDir dir;
  std::ofstream(dir.Path / "default.bml", std::ios::binary)
      << "Brixa Material List;\r\nVersion 1.0;\r\n1;\r\n0;Grey;default;0;1;1,FF808080,1;\r\n";
  // Empty, but its extension matches in any case, so it is still a candidate.
  std::ofstream(dir.Path / "Other.BML") << "";
  std::ofstream(dir.Path / "notes.txt") << "";
  TMaterialList list;
  LoadDefaultMaterialList(dir.Path, DefaultMaterialListName, list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->Name, "Grey");
  // Sorted bytewise: 'O' (uppercase) comes before 'd', and notes.txt is excluded by its extension.
  EXPECT_EQ(DefaultMaterialListCandidates(dir.Path), (std::vector<std::string>{"Other.BML", "default.bml"}));
  EXPECT_STREQ(LoadingDefaultMaterialsText, "Loading default materials...");
}

}  // namespace
}  // namespace brixa
