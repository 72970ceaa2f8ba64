// Material lists: identifiers, look-ups, deduplication, categories, related
// materials, texture bookkeeping, the current material, the scene's material
// manager with its lightmap bookkeeping, and the material matcher.

#include <gtest/gtest.h>

#include <fstream>

#include "support/ErrorText.h"
#include "formats/MaterialList.h"
#include "formats/MaterialTestSupport.h"
#include "geometry/Errors.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {
namespace {

using testing::FileLayer;
using testing::MakeMaterial;
using testing::SlotText;

using testing::ErrorOf;

TEST(MaterialListTest, HighestIDNumbersUnassignedMaterialsInListOrder) {
  TMaterialList list;
  for (int id : {4, -1, 2, -1}) {
    // The name is built from the current count, so the four materials get distinct names m0 to m3.
    auto m = std::make_unique<TMaterial>("m" + std::to_string(list.Count()));
    m->ID = id;
    list.AddNew(m.release());
  }
  // The two -1 entries are numbered one above the largest assigned ID, in list order: 4 is the
  // highest, so they get 5 and then 6.
  EXPECT_EQ(list.HighestID(), 6);
  std::vector<int> ids;
  for (const TMaterial* m : list) ids.push_back(m->ID);
  EXPECT_EQ(ids, (std::vector<int>{4, 5, 2, 6}));
  TMaterialList empty;
  // An empty list reports -1, the same value that marks an unassigned ID.
  EXPECT_EQ(empty.HighestID(), -1);
}

TEST(MaterialListTest, LookUpsAndNames) {
  TMaterialList list;
  list.AddNew(new TMaterial("Stone"));
  list.AddNew(new TMaterial("Material2"));
  list[0]->ID = 3;
  EXPECT_EQ(list.Items(1)->Name, "Material2");
  // Indexes above and below the range both raise an error whose text names the bad index; ErrorOf
  // captures that text.
  EXPECT_EQ(ErrorOf([&] { list.Items(5); }), "No material found for index 5");
  EXPECT_EQ(ErrorOf([&] { list.Items(-1); }), "No material found for index -1");
  EXPECT_EQ(list.FindByID(3), list[0]);
  EXPECT_EQ(list.FindByID(4), nullptr);
  EXPECT_EQ(list.FindByName("stone"), nullptr);  // case-sensitive
  EXPECT_FALSE(list.IsNameFree("Stone"));
  EXPECT_EQ(list.UniqueName("Material"), "Material3");  // starts at the count (2), which is taken
  list.AddNew(new TMaterial("Material3"));
  // The count is now 3 and "Material3" is taken, so the search moves on to 4.
  EXPECT_EQ(list.UniqueName("Material"), "Material4");
  // This rename, plus the next addition, makes both 4 and 5 taken while the count becomes 4.
  list[2]->Name = "Material4";
  list.AddNew(new TMaterial("Material5"));
  EXPECT_EQ(list.UniqueName("Material"), "Material6");  // counts upward from the count (4)
}

TEST(MaterialListTest, AddOrFindEqualDropsDuplicates) {
  TMaterialList list;
  TMaterial* first = list.AddOrFindEqual(MakeMaterial(list.Textures, "Stone", {"/t/Stone.jpg"}));
  // This differs from the first material only in the case of the texture path, so it counts as
  // equal: the existing pointer is returned and nothing is added.
  TMaterial* again = list.AddOrFindEqual(MakeMaterial(list.Textures, "Stone", {"/t/stone.JPG"}));
  EXPECT_EQ(first, again);
  EXPECT_EQ(list.Count(), 1);
  TMaterial* other = list.AddOrFindEqual(MakeMaterial(list.Textures, "Stone", {"/t/brick.jpg"}));
  EXPECT_NE(other, first);
  EXPECT_EQ(list.Count(), 2);
}

TEST(MaterialListTest, CategoriesOriginalsAndRelatedMaterials) {
  TMaterialList list;
  const char* categories[] = {"Walls", "default", "Walls", "Floors"};
  for (const char* c : categories) {
    auto m = std::make_unique<TMaterial>("m" + std::to_string(list.Count()));
    m->Category = c;
    list.AddNew(m.release());
  }
  // Categories are returned once each, in the order they first appear.
  EXPECT_EQ(list.Categories(), (std::vector<std::string>{"Walls", "default", "Floors"}));
  EXPECT_TRUE(list.HasCategory("Floors"));
  EXPECT_FALSE(list.HasCategory("walls"));
  {
    auto walls = list.MaterialsOfCategory("Walls");
    // The per-category list does not own its entries, so destroying it at the end of this block
    // leaves the main list intact.
    EXPECT_FALSE(walls->OwnsObjects());
    ASSERT_EQ(walls->Count(), 2);
    EXPECT_EQ(walls->First(), list[0]);
  }
  // list[1] and list[3] are derived from list[0]; list[2] from list[1]'s original too.
  list[1]->Original = list[0];
  list[3]->Original = list[0];
  // Only list[0] and list[2] have no Original, which gives 2.
  auto originals = list.OriginalMaterials();
  EXPECT_EQ(originals->Count(), 2);
  // For an original, the result holds the original and both materials derived from it; list[2] is
  // not linked, so the count is 3.
  auto related = list.RelatedMaterials(list[0]);
  EXPECT_EQ(related->Count(), 3);
  auto fromDerived = list.RelatedMaterials(list[1]);
  EXPECT_EQ(fromDerived->Count(), 2);  // itself and its sibling
  EXPECT_TRUE(fromDerived->Contains(list[3]));
  EXPECT_EQ(list.Count(), 4);  // the non-owning lists freed nothing
}

TEST(MaterialListTest, TextureListsHaveTheirOptions) {
  TMaterialList list;
  EXPECT_TRUE(list.Textures.Mipmaps);
  EXPECT_EQ(list.Textures.WrapMode, TTexture::WrapRepeat);
  EXPECT_TRUE(list.Textures.Smooth);
  // Lightmap textures get no mipmaps and clamp at the edges, while ordinary textures repeat.
  EXPECT_FALSE(list.Lightmaps.Mipmaps);
  EXPECT_EQ(list.Lightmaps.WrapMode, TTexture::WrapClampToEdge);
  EXPECT_TRUE(list.Lightmaps.Smooth);
  TTexture* t = list.Lightmaps.AddColour(0xFF00FF00u);
  // A texture added to the lightmap list takes that list's wrap mode.
  EXPECT_EQ(t->WrapMode, TTexture::WrapClampToEdge);
}

TEST(MaterialListTest, RemovingTheLastUseOfATextureRemovesTheTexture) {
  TMaterialList list;
  TMaterial* a = list.AddOrFindEqual(MakeMaterial(list.Textures, "a", {"/t/shared.bmp", "/t/own.bmp"}));
  TMaterial* b = list.AddOrFindEqual(MakeMaterial(list.Textures, "b", {"/t/shared.bmp"}));
  TTexture* colour = list.Textures.AddColour(0xFF0000FFu);
  auto colourLayer = std::make_unique<TTextureLayer>();
  colourLayer->SetKind(TTextureLayer::KindColor);
  colourLayer->Texture = colour;
  b->AddLayer(std::move(colourLayer));
  // The three textures are shared.bmp, own.bmp and the colour.
  ASSERT_EQ(list.Textures.Count(), 3);

  list.RemoveLayer(a, 0);  // shared: stays
  EXPECT_NE(list.Textures.FindByName("/t/shared.bmp"), nullptr);
  // Slot 1 is a's last slot. Removing it trims the trailing empty slots as well, so the slot count
  // drops to 0.
  list.RemoveLayer(a, 1);  // only use: goes
  EXPECT_EQ(list.Textures.FindByName("/t/own.bmp"), nullptr);
  EXPECT_EQ(a->SlotCount(), 0);
  list.RemoveLayer(b, 1);  // colour textures are shared colours: stay
  // A colour texture is named by its hex value, which is how it is found here.
  EXPECT_NE(list.Textures.FindByName("FF0000FF"), nullptr);

  TTexture* shared = list.Textures.FindByName("/t/shared.bmp");
  // b still uses the texture, so it is kept.
  list.RemoveTextureIfUnused(shared);
  EXPECT_NE(list.Textures.FindByName("/t/shared.bmp"), nullptr);
  // Calling RemoveLayer on the material itself does no texture bookkeeping, so the texture goes
  // only after the explicit check that follows.
  b->RemoveLayer(0);
  list.RemoveTextureIfUnused(shared);
  EXPECT_EQ(list.Textures.FindByName("/t/shared.bmp"), nullptr);
}

TEST(MaterialListTest, CurrentMaterialIsTheFirstUntilChosenAndSurvivesRemoval) {
  TMaterialList list;
  EXPECT_EQ(list.CurrentMaterial(), nullptr);
  TMaterial* a = list.AddOrFindEqual(std::make_unique<TMaterial>("a"));
  TMaterial* b = list.AddOrFindEqual(std::make_unique<TMaterial>("b"));
  // With nothing chosen, the current material is the first in the list.
  EXPECT_EQ(list.CurrentMaterial(), a);
  TMaterial* announced = nullptr;
  list.OnCurrentMaterialChange = [&](TMaterial* m) { announced = m; };
  list.SetCurrentMaterial(b);
  EXPECT_EQ(announced, b);
  EXPECT_EQ(list.CurrentMaterial(), b);
  list.Remove(b);
  // Removing the current material falls back to the first remaining one.
  EXPECT_EQ(list.CurrentMaterial(), a);

  list.Textures.AddColour(1);
  list.Lightmaps.AddColour(2);
  list.SetCurrentMaterial(a);
  // Clear empties the materials and both texture lists, and forgets the current material.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Textures.Count(), 0);
  EXPECT_EQ(list.Lightmaps.Count(), 0);
  EXPECT_EQ(list.CurrentMaterial(), nullptr);
}

TEST(MaterialListTest, FreeingAnOriginalUnlinksItsDerivedMaterials) {
  TMaterialList list;
  TMaterial* original = list.AddOrFindEqual(std::make_unique<TMaterial>("o"));
  TMaterial* derived = list.AddOrFindEqual(std::make_unique<TMaterial>("d"));
  derived->Original = original;
  list.Remove(original);
  // Removing an original resets Original on its derived materials, so no material keeps a pointer
  // to a freed one.
  EXPECT_EQ(derived->Original, nullptr);
}

// --- the scene's material manager -------------------------------------------------

class MaterialManagerTest : public ::testing::Test {
 protected:
  // The fixture's primitive list is handed to the manager here, so the manager can look at
  // polygons when it computes used flags and removes materials.
  MaterialManagerTest() : Manager(Objects) {}

  // A cube whose every polygon uses the material.
  TPrimitive* AddCube(TMaterial* material) {
    auto cube = std::make_unique<TCube>(0, material, 1, 1, 1, TVertice(0, 0, 0), TVertice(8, 8, 8));
    TPrimitive* p = cube.get();
    // The raw pointer p is kept so that callers can inspect the cube's polygons after the list
    // takes it.
    Objects.AddPrimitive(cube.release(), false, false);
    return p;
  }
  TTexture* Lightmap(const std::string& name) {
    auto texture = std::make_unique<TTexture>();
    texture->FileName = name;
    // The texture is only named by the path; the file is not read.
    return Manager.Lightmaps.Add(std::move(texture));
  }

  // This must stay declared before Manager: members are initialised in declaration order, and
  // Manager's constructor receives Objects.
  TPrimitiveList Objects{true, true};
  TMaterialManager Manager;
};

TEST_F(MaterialManagerTest, DeriveLightmappedMaterialLinksToTheRootOriginalAndDeduplicates) {
  TMaterial* stone = Manager.AddOrFindEqual(MakeMaterial(Manager.Textures, "Stone", {"/t/stone.bmp"}));
  TTexture* page = Lightmap("/t/LightMaps/room/room_LightMap0.bmp");
  TMaterial* lit = Manager.DeriveLightmappedMaterial(stone, page);
  EXPECT_NE(lit, stone);
  EXPECT_EQ(lit->Original, stone);
  // A derived material is not listed, either through its flag or through IsListed.
  EXPECT_FALSE(lit->Listed);
  EXPECT_FALSE(lit->IsListed());
  // The lightmap always goes to slot 3: the stone layer is followed by two padding slots.
  EXPECT_EQ(SlotText(*lit), "/t/stone.bmp,-,-,/t/LightMaps/room/room_LightMap0.bmp");
  // Deriving again with the same original and page returns the existing material, so the count
  // stays 2.
  EXPECT_EQ(Manager.DeriveLightmappedMaterial(stone, page), lit);
  EXPECT_EQ(Manager.Count(), 2);
  // Deriving from a derived material links to the same root original.
  TTexture* page2 = Lightmap("/t/LightMaps/room/room_LightMap1.bmp");
  TMaterial* lit2 = Manager.DeriveLightmappedMaterial(lit, page2);
  // lit2 links to stone, the root, rather than to lit.
  EXPECT_EQ(lit2->Original, stone);
  EXPECT_EQ(lit2->LightmapTexture(), page2);
}

TEST_F(MaterialManagerTest, UsedFlagsFollowThePolygonsAndMarkTheOriginal) {
  TMaterial* stone = Manager.AddOrFindEqual(MakeMaterial(Manager.Textures, "Stone", {"/t/stone.bmp"}));
  TMaterial* idle = Manager.AddOrFindEqual(std::make_unique<TMaterial>("idle"));
  TMaterial* lit = Manager.DeriveLightmappedMaterial(stone, Lightmap("/t/LightMaps/a.bmp"));
  idle->Used = true;
  AddCube(lit);
  // The flags are recomputed from the polygons. idle is reset although it was set before, and
  // stone is marked because it is the original of a used material.
  Manager.UpdateUsedFlags();
  EXPECT_TRUE(lit->Used);
  EXPECT_TRUE(stone->Used);
  EXPECT_FALSE(idle->Used);
}

TEST_F(MaterialManagerTest, LightmapBookkeepingDeletesOnlyUnusedLightmapFiles) {
  testing::TScratchDir dir;
  const auto usedFile = dir.Image("LightMaps/room/room_LightMap0.bmp");
  const auto unusedFile = dir.Image("LightMaps/room/room_LightMap1.bmp");
  const auto foreignFile = dir.Image("photos/holiday.bmp");  // not a lightmap folder
  TMaterial* stone = Manager.AddOrFindEqual(MakeMaterial(Manager.Textures, "Stone", {"/t/stone.bmp"}));
  TMaterial* litUsed = Manager.DeriveLightmappedMaterial(stone, Lightmap(usedFile.string()));
  TMaterial* litUnused = Manager.DeriveLightmappedMaterial(stone, Lightmap(unusedFile.string()));
  TMaterial* litForeign = Manager.DeriveLightmappedMaterial(stone, Lightmap(foreignFile.string()));
  AddCube(litUsed);

  // Only the page used by the cube's polygons stays in use. The unused material then reports that
  // not all its textures are loaded.
  Manager.ReleaseUnusedLightmaps();
  EXPECT_TRUE(Manager.Lightmaps.FindByName(usedFile.string())->InUse);
  EXPECT_FALSE(Manager.Lightmaps.FindByName(unusedFile.string())->InUse);
  EXPECT_FALSE(litUnused->AllTexturesLoaded());

  Manager.DeleteUnusedLightmapFiles();
  // Both unused pages leave the list, the foreign one included, but only files inside a LightMaps
  // folder are deleted from disk.
  EXPECT_EQ(Manager.Lightmaps.Count(), 1);
  EXPECT_TRUE(std::filesystem::exists(usedFile));
  EXPECT_FALSE(std::filesystem::exists(unusedFile));
  EXPECT_TRUE(std::filesystem::exists(foreignFile));
  // Materials never point at a freed texture.
  EXPECT_FALSE(litUnused->HasLightmap());
  EXPECT_FALSE(litForeign->HasLightmap());
  EXPECT_EQ(litUsed->LightmapTexture(), Manager.Lightmaps.First());

  // This deletes even the file that is in use, and clears the lightmap of every material.
  Manager.DeleteAllLightmaps();
  EXPECT_EQ(Manager.Lightmaps.Count(), 0);
  EXPECT_FALSE(std::filesystem::exists(usedFile));
  EXPECT_FALSE(litUsed->HasLightmap());
}

TEST_F(MaterialManagerTest, AFileSharedByAStillListedTextureIsKept) {
  testing::TScratchDir dir;
  const auto file = dir.Image("LightMaps/a.bmp");
  TTexture* unused = Lightmap(file.string());
  auto twin = std::make_unique<TTexture>();
  twin->FileName = file.string();
  Manager.Lightmaps.AddNew(twin.release());  // a second texture of the same file, in use
  unused->InUse = false;
  Manager.DeleteUnusedLightmapFiles();
  // The released texture leaves the list, but its file stays because the twin still names it.
  EXPECT_EQ(Manager.Lightmaps.Count(), 1);
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(MaterialManagerStaticTest, OnlyFilesInALightMapsFolderAreDeletable) {
  EXPECT_TRUE(TMaterialManager::IsDeletableLightmapFile("/tex/LightMaps/room/room_LightMap0.jpg"));
  // The folder name is matched ignoring case, and backslash separators are accepted.
  EXPECT_TRUE(TMaterialManager::IsDeletableLightmapFile("C:\\tex\\lightmaps\\a.jpg"));
  EXPECT_FALSE(TMaterialManager::IsDeletableLightmapFile("/home/user/photos/a.jpg"));
  // A path that ends at the folder itself is not a file inside it.
  EXPECT_FALSE(TMaterialManager::IsDeletableLightmapFile("/tex/LightMaps"));
}

TEST_F(MaterialManagerTest, RemovingMaterialsGivesTheirPolygonsTheOriginal) {
  TMaterial* stone = Manager.AddOrFindEqual(MakeMaterial(Manager.Textures, "Stone", {"/t/stone.bmp"}));
  TTexture* page = Lightmap("/t/LightMaps/a.bmp");
  TMaterial* lit = Manager.DeriveLightmappedMaterial(stone, page);
  TPrimitive* cube = AddCube(lit);
  page->InUse = false;
  // The page is marked not in use, so lit is removed and the cube's polygons fall back to its
  // original.
  Manager.RemoveMaterialsWithUnloadedTextures();
  EXPECT_EQ(Manager.Count(), 1);
  EXPECT_EQ(cube->Polygons.First()->Material, stone);

  TMaterial* lit2 = Manager.DeriveLightmappedMaterial(stone, Lightmap("/t/LightMaps/b.bmp"));
  for (TPolygon* polygon : cube->Polygons) polygon->Material = lit2;
  // Every derived material is removed, and the polygons using it get stone.
  Manager.RemoveDerivedMaterials();
  EXPECT_EQ(Manager.Count(), 1);
  for (TPolygon* polygon : cube->Polygons) EXPECT_EQ(polygon->Material, stone);
}

// --- the matcher -------------------------------------------------------------------

TEST(MaterialMatcherTest, LinksEachLightmappedMaterialToTheFirstOriginalItCarries) {
  TMaterialList list;
  TMaterial* other = list.AddOrFindEqual(MakeMaterial(list.Textures, "Other", {"/t/b.bmp"}));
  TMaterial* stone = list.AddOrFindEqual(MakeMaterial(list.Textures, "Stone", {"/t/a.bmp", ""}));
  stone->Category = "Walls";
  stone->OwnCastsShadows = false;
  TMaterial* lit = list.AddOrFindEqual(MakeMaterial(list.Textures, "Lit", {"/t/a.bmp", "", "", "/t/lm.bmp"}));
  // Lit carries a.bmp in slot 0 and extra slots up to its lightmap, which match stone's slots
  // (a.bmp, empty); Other's b.bmp does not match.
  TMaterialMatcher::Run(list);
  EXPECT_EQ(lit->Original, stone);
  EXPECT_EQ(lit->Category, "Walls");  // synchronized
  // The shadow switch is read through the new Original, so stone's false applies.
  EXPECT_FALSE(lit->CastsShadows());
  EXPECT_EQ(other->Original, nullptr);

  // An extra layer beyond the original's slots rules it out.
  TMaterialList second;
  second.AddOrFindEqual(MakeMaterial(second.Textures, "Stone", {"/t/a.bmp"}));
  // Slot 1 holds x.bmp, but stone has only one slot, so no original fits and Run raises an error.
  second.AddOrFindEqual(MakeMaterial(second.Textures, "Lit", {"/t/a.bmp", "/t/x.bmp", "", "/t/lm.bmp"}));
  EXPECT_EQ(ErrorOf([&] { TMaterialMatcher::Run(second); }),
            "Original material could not be resolved for lightmapped material.");
}

}  // namespace
}  // namespace brixa
