// Materials: ray-tracing values, layers, slot operations, switches read
// through the original, copies, synchronisation and equality.

#include <gtest/gtest.h>

#include <functional>

#include "formats/MaterialTestSupport.h"
#include "formats/Materials.h"
#include "geometry/Errors.h"

namespace brixa {
namespace {

using testing::FileLayer;
using testing::MakeMaterial;
using testing::SlotText;

// Each case has a label for the trace, a change to one value, and the set test that belongs to
// that value.
struct TRaytracingCase {
  const char* Name;
  std::function<void(TMaterialRaytracingProperties&)> Change;
  std::function<bool(const TMaterialRaytracingProperties&)> IsSet;
};

TEST(MaterialRaytracingTest, EachValueHasItsOwnSetTestAndEqualityComparesAllTen) {
  const TMaterialRaytracingProperties defaults;
  EXPECT_TRUE(defaults.IsDefault());
  EXPECT_FLOAT_EQ(defaults.AmbientReflection, 0.1f);
  EXPECT_FLOAT_EQ(defaults.SpecularExponent, 150.0f);
  EXPECT_EQ(defaults.SpecularColor, 0x00FFFFFFu);
  EXPECT_FLOAT_EQ(defaults.Refraction, 1.0f);
  using P = TMaterialRaytracingProperties;
  const TRaytracingCase cases[] = {
      {"ambient", [](P& p) { p.AmbientReflection = 0.2f; }, [](const P& p) { return p.IsAmbientReflectionSet(); }},
      {"diffuse", [](P& p) { p.DiffuseReflection = 0.5f; }, [](const P& p) { return p.IsDiffuseReflectionSet(); }},
      {"specular", [](P& p) { p.SpecularReflection = 1; }, [](const P& p) { return p.IsSpecularReflectionSet(); }},
      {"exponent", [](P& p) { p.SpecularExponent = 10; }, [](const P& p) { return p.IsSpecularExponentSet(); }},
      // Only the top byte differs: colours compare as whole integers.
      {"specular colour", [](P& p) { p.SpecularColor = 0xFFFFFFFFu; },
       [](const P& p) { return p.IsSpecularColorSet(); }},
      {"reflection", [](P& p) { p.Reflection = 0.5f; }, [](const P& p) { return p.IsReflectionSet(); }},
      {"reflective exponent", [](P& p) { p.ReflectiveExponent = 2; },
       [](const P& p) { return p.IsReflectiveExponentSet(); }},
      {"reflective colour", [](P& p) { p.ReflectiveColor = 0xFF; },
       [](const P& p) { return p.IsReflectiveColorSet(); }},
      {"transparency", [](P& p) { p.Transparency = 0.25f; }, [](const P& p) { return p.IsTransparencySet(); }},
      {"refraction", [](P& p) { p.Refraction = 1.33f; }, [](const P& p) { return p.IsRefractionSet(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh default object is changed in only one value per case, so any other set test staying
    // false is left unchecked here.
    P changed;
    c.Change(changed);
    EXPECT_TRUE(c.IsSet(changed));
    EXPECT_FALSE(c.IsSet(defaults));
    EXPECT_FALSE(changed.IsDefault());
    EXPECT_FALSE(changed == defaults);
    P copy;
    copy.Assign(changed);
    // Assign copies every value, so the copy compares equal.
    EXPECT_TRUE(copy == changed);
  }
}

TEST(TextureLayerTest, BlendingKindAndSameness) {
  TTextureList textures;
  auto layer = FileLayer(textures, "/t/Stone.jpg");
  for (int blend = 0; blend <= 5; ++blend) {
    layer->Blend = std::uint8_t(blend);
    // Only blend modes 2 to 4 count as blending; modes 0, 1 and 5 do not.
    EXPECT_EQ(layer->IsBlending(), blend >= 2 && blend <= 4) << blend;
  }
  EXPECT_EQ(layer->Color, 0xFFABA6A0u);  // red 160, green 166, blue 171, opaque

  auto other = FileLayer(textures, "/t/stone.JPG");
  EXPECT_TRUE(layer->IsSame(other.get()));  // same file ignoring case
  EXPECT_FALSE(layer->IsSame(nullptr));
  other->Texture->InUse = false;  // the loaded state is part of sameness
  EXPECT_FALSE(layer->IsSame(other.get()));

  // Missing files: the same path makes the same layer whatever the placeholders are.
  auto a = FileLayer(textures, "/t/a.bmp");
  auto b = FileLayer(textures, "/t/b.bmp");
  // The textures differ, but the same MissingPath makes the layers the same.
  a->MissingPath = b->MissingPath = "/t/../gone.bmp";
  EXPECT_TRUE(a->IsSame(b.get()));

  layer->SetKind(TTextureLayer::KindColor);
  // Switching a layer to a colour drops its texture pointer.
  EXPECT_EQ(layer->Texture, nullptr);
  EXPECT_FALSE(layer->IsTextureLayer());
}

struct TRemoveCase {
  // Slots are file names, with "" for an empty slot; Expected uses "-" for empty and "" for no
  // slots at all.
  std::initializer_list<const char*> Slots;
  int Slot;
  const char* Expected;
};

TEST(MaterialSlotsTest, RemoveLayerEmptiesOrTrims) {
  // Removing an inner slot leaves it empty ("A,-,C"). Removing the last slot also trims the
  // empties before it ("A,-,C" becomes "A", and "-,-,C" becomes ""). An index past the end changes
  // nothing.
  const TRemoveCase cases[] = {
      {{"A", "B"}, 0, "-,B"}, {{"A", "", "C"}, 1, "A,-,C"}, {{"A", "", "C"}, 2, "A"},
      {{"A", "B"}, 1, "A"},   {{"", "", "C"}, 2, ""},       {{"A", "B"}, 5, "A,B"},
  };
  for (const auto& c : cases) {
    TTextureList textures;
    auto m = MakeMaterial(textures, "m", c.Slots);
    m->RemoveLayer(c.Slot);
    EXPECT_EQ(SlotText(*m), c.Expected) << "slot " << c.Slot;
  }
}

TEST(MaterialSlotsTest, LayerCountsAndInsertion) {
  TTextureList textures;
  auto m = MakeMaterial(textures, "m", {"A", "", "C"});
  EXPECT_EQ(m->SlotCount(), 3);
  // SlotCount includes empty slots, while LayerCount counts only filled ones.
  EXPECT_EQ(m->LayerCount(), 2);
  EXPECT_FALSE(m->HasLayer(1));
  EXPECT_EQ(m->GetLayer(7), nullptr);
  EXPECT_EQ(m->GetLayer(-1), nullptr);

  TTexture* x = textures.Add(std::make_unique<TTexture>());
  x->FileName = "X";
  m->InsertTextureLayer(x, TTextureLayer::BlendAdd, 1);  // inside: replaces
  EXPECT_EQ(SlotText(*m), "A,X,C");
  m->InsertTextureLayer(x, TTextureLayer::BlendAdd, -1);  // appended
  EXPECT_EQ(SlotText(*m), "A,X,C,X");

  auto n = MakeMaterial(textures, "n", {"A"});
  TTextureLayer* added = n->InsertTextureLayer(x, TTextureLayer::BlendModulate, 2);  // beyond: padded
  EXPECT_EQ(SlotText(*n), "A,-,X");
  EXPECT_EQ(added->Blend, TTextureLayer::BlendModulate);
  EXPECT_TRUE(added->IsTextureLayer());
}

TEST(MaterialSlotsTest, LightmapSlotIsPaddedToFourAndReplacedInPlace) {
  TTextureList textures;
  auto m = MakeMaterial(textures, "m", {"A"});
  EXPECT_TRUE(m->IsListed());
  TTexture* lm1 = textures.Add(std::make_unique<TTexture>());
  lm1->FileName = "L1";
  m->SetLightmapTexture(lm1);
  EXPECT_EQ(SlotText(*m), "A,-,-,L1");
  // The lightmap slot uses modulate blending.
  EXPECT_EQ(m->GetLayer(3)->Blend, TTextureLayer::BlendModulate);
  EXPECT_TRUE(m->HasLightmap());
  EXPECT_EQ(m->LightmapTexture(), lm1);
  EXPECT_FALSE(m->IsListed());  // a material with a lightmap is never listed

  TTexture* lm2 = textures.Add(std::make_unique<TTexture>());
  lm2->FileName = "L2";
  m->GetLayer(3)->SetKind(TTextureLayer::KindColor);
  m->SetLightmapTexture(lm2);
  EXPECT_EQ(SlotText(*m), "A,-,-,L2");
  // Setting a lightmap into a slot that holds a colour layer turns it back into a texture layer.
  EXPECT_TRUE(m->GetLayer(3)->IsTextureLayer());

  // A new ordinary layer never lands behind the lightmap.
  m->InsertTextureLayer(lm1, TTextureLayer::BlendReplace, -1);
  // Appending puts the layer into the first empty slot (1), in front of the lightmap.
  EXPECT_EQ(SlotText(*m), "A,L1,-,L2");
}

TEST(MaterialTest, SimpleTests) {
  TTextureList textures;
  auto m = MakeMaterial(textures, "sYsTeM", {"A", "B", "A"});
  // The system name is matched ignoring case but must match exactly, so "Systems" fails.
  EXPECT_TRUE(m->IsSystem());
  m->Name = "Systems";
  EXPECT_FALSE(m->IsSystem());
  EXPECT_FALSE(m->IsBlended());
  m->GetLayer(0)->Blend = TTextureLayer::BlendAlphaBlend;
  EXPECT_TRUE(m->IsBlended());
  // A is used in slots 0 and 2, so the count is 2; a null texture counts 0.
  EXPECT_EQ(m->TextureUseCount(textures.FindByName("A")), 2);
  EXPECT_EQ(m->TextureUseCount(nullptr), 0);
  EXPECT_TRUE(m->AllTexturesLoaded());
  textures.FindByName("B")->InUse = false;
  // A single texture not in use is enough to make this false.
  EXPECT_FALSE(m->AllTexturesLoaded());
  EXPECT_FALSE(m->HasRaytracingProperties());
  m->Raytracing.Transparency = 0.5f;
  EXPECT_TRUE(m->HasRaytracingProperties());
  EXPECT_EQ(m->ID, -1);
  EXPECT_EQ(m->Category, "default");
}

TEST(MaterialTest, SwitchesAreReadThroughTheOriginalChain) {
  TMaterial root("root"), middle("middle"), leaf("leaf");
  middle.Original = &root;
  leaf.Original = &middle;
  root.OwnCastsShadows = false;
  root.OwnReceivesLightmap = false;
  leaf.OwnCastsShadows = true;  // ignored while it has an original
  // The switches are taken from the root of the Original chain, so root's false overrides leaf's
  // own true.
  EXPECT_FALSE(leaf.CastsShadows());
  EXPECT_FALSE(leaf.ReceivesLightmap());
  EXPECT_TRUE(leaf.ReceivesShadows());
  root.OwnReceivesShadows = false;
  // Receiving shadows stayed true until the root's own switch changed.
  EXPECT_FALSE(leaf.ReceivesShadows());
  // A cycle cannot hang the look-up.
  root.Original = &leaf;
  (void)leaf.CastsShadows();
}

TEST(MaterialTest, AssignFromCopiesLayersAsNewObjectsAndKeepsIdentity) {
  TTextureList textures;
  auto source = MakeMaterial(textures, "Stone", {"A", "", "C"});
  source->Category = "Walls";
  source->Raytracing.Reflection = 0.5f;
  source->GetLayer(2)->MissingPath = "/t/c.bmp";
  source->OwnCastsShadows = false;
  TMaterial target("old");
  target.ID = 7;
  target.Tag = "tag";
  target.AddLayer(FileLayer(textures, "Z"));
  target.AssignFrom(*source);
  EXPECT_EQ(target.Name, "Stone");
  EXPECT_EQ(target.Category, "Walls");
  EXPECT_EQ(SlotText(target), "A,-,C");
  // The layers are new objects that point at the same textures.
  EXPECT_NE(target.GetLayer(0), source->GetLayer(0));
  EXPECT_EQ(target.GetLayer(0)->Texture, source->GetLayer(0)->Texture);
  EXPECT_EQ(target.GetLayer(2)->MissingPath, "/t/c.bmp");
  EXPECT_TRUE(target.Raytracing == source->Raytracing);
  // The ID, the tag and the own shadow switch are not copied.
  EXPECT_EQ(target.ID, 7);
  EXPECT_EQ(target.Tag, "tag");
  EXPECT_TRUE(target.OwnCastsShadows);

  auto clone = source->Clone();
  // A clone has no ID and no original.
  EXPECT_EQ(clone->ID, -1);
  EXPECT_EQ(clone->Original, nullptr);
  EXPECT_EQ(SlotText(*clone), "A,-,C");
  target.AssignFrom(target);  // self-assignment keeps the layers
  EXPECT_EQ(SlotText(target), "A,-,C");
}

TEST(MaterialTest, SynchronizeWithOriginalKeepsTheLightmap) {
  TTextureList textures;
  auto derived = MakeMaterial(textures, "lit", {"A", "B", "", "L"});
  // Without an Original, synchronising raises an error carrying this message.
  EXPECT_THROW(
      {
        try {
          derived->SynchronizeWithOriginal();
        } catch (const EBrixaError& e) {
          EXPECT_STREQ(e.what(), "Cannot synchronize original material.");
          throw;
        }
      },
      EBrixaError);
  auto original = MakeMaterial(textures, "orig", {"X", "", "Y"});
  original->Category = "Walls";
  original->Raytracing.Transparency = 0.5f;
  derived->Original = original.get();
  derived->SynchronizeWithOriginal();
  // The original's layers replace slots 0 to 2 (B becomes empty), while the lightmap in slot 3 is
  // kept.
  EXPECT_EQ(SlotText(*derived), "X,-,Y,L");
  EXPECT_NE(derived->GetLayer(0), original->GetLayer(0));
  EXPECT_EQ(derived->Category, "Walls");
  EXPECT_TRUE(derived->Raytracing == original->Raytracing);
  // The name is not synchronised.
  EXPECT_EQ(derived->Name, "lit");
}

TEST(MaterialTest, EqualityComparesNameSwitchesValuesAndLayers) {
  TTextureList textures;
  auto a = MakeMaterial(textures, "Stone", {"/t/Stone.jpg", ""});
  auto b = MakeMaterial(textures, "Stone", {"/t/STONE.jpg", ""});
  // File paths are compared ignoring case; names are not, as the second change shows.
  EXPECT_TRUE(a->Equals(*b));
  const std::function<void(TMaterial&)> changes[] = {
      [](TMaterial& m) { m.Raytracing.Refraction = 1.5f; },
      [](TMaterial& m) { m.Name = "stone"; },
      [](TMaterial& m) { m.OwnReceivesShadows = false; },
      [](TMaterial& m) { m.AddEmptySlot(); },
      [&](TMaterial& m) { m.SetLayer(1, FileLayer(textures, "/t/other.jpg")); },
      [](TMaterial& m) {
        // The file layer in slot 0 is gone, so the layer comparison must tell them apart.
        m.RemoveLayer(0);
        m.AddEmptySlot();
      },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    // Each change is applied to a fresh copy that equals a, and the comparison is checked in both
    // directions.
    auto c = MakeMaterial(textures, "Stone", {"/t/Stone.jpg", ""});
    changes[i](*c);
    EXPECT_FALSE(a->Equals(*c)) << "change " << i;
    EXPECT_FALSE(c->Equals(*a)) << "change " << i;
  }
  // Tag, comments, category, identifier and used flag do not count.
  b->Tag = "x";
  b->Category = "other";
  b->ID = 9;
  b->Used = true;
  EXPECT_TRUE(a->Equals(*b));
}

}  // namespace
}  // namespace brixa
