#pragma once
// Materials: a stack of texture layers (slots 0..2 in drawing order, slot 3 the
// lightmap) referenced by polygons, with shadow and lightmap switches,
// ray-tracing values and descriptive texts. A lightmapped material is derived
// from an original and reads its switches from it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brixa {

class TTexture;

// Ten shading values the ray tracer reads. "Set" means: differs from the default.
class TMaterialRaytracingProperties {
 public:
  static constexpr float DefaultAmbientReflection = 0.1f;
  static constexpr float DefaultDiffuseReflection = 0.9f;
  static constexpr float DefaultSpecularReflection = 0.0f;
  static constexpr float DefaultSpecularExponent = 150.0f;
  // White: red, green and blue 255, top byte 0.
  static constexpr std::uint32_t DefaultColor = 0x00FFFFFFu;
  static constexpr float DefaultReflection = 0.0f;
  static constexpr float DefaultReflectiveExponent = 0.0f;
  static constexpr float DefaultTransparency = 0.0f;
  static constexpr float DefaultRefraction = 1.0f;

  float AmbientReflection = DefaultAmbientReflection;
  float DiffuseReflection = DefaultDiffuseReflection;
  float SpecularReflection = DefaultSpecularReflection;
  float SpecularExponent = DefaultSpecularExponent;
  std::uint32_t SpecularColor = DefaultColor;
  float Reflection = DefaultReflection;
  float ReflectiveExponent = DefaultReflectiveExponent;
  std::uint32_t ReflectiveColor = DefaultColor;
  float Transparency = DefaultTransparency;
  float Refraction = DefaultRefraction;

  // Floats are compared exactly, colours as integers.
  bool IsAmbientReflectionSet() const { return AmbientReflection != DefaultAmbientReflection; }
  bool IsDiffuseReflectionSet() const { return DiffuseReflection != DefaultDiffuseReflection; }
  bool IsSpecularReflectionSet() const { return SpecularReflection != DefaultSpecularReflection; }
  bool IsSpecularExponentSet() const { return SpecularExponent != DefaultSpecularExponent; }
  bool IsSpecularColorSet() const { return SpecularColor != DefaultColor; }
  bool IsReflectionSet() const { return Reflection != DefaultReflection; }
  bool IsReflectiveExponentSet() const { return ReflectiveExponent != DefaultReflectiveExponent; }
  bool IsReflectiveColorSet() const { return ReflectiveColor != DefaultColor; }
  bool IsTransparencySet() const { return Transparency != DefaultTransparency; }
  bool IsRefractionSet() const { return Refraction != DefaultRefraction; }
  // None of the ten values is set.
  bool IsDefault() const;

  void Assign(const TMaterialRaytracingProperties& source) { *this = source; }
  bool operator==(const TMaterialRaytracingProperties&) const = default;
};

class TTextureLayer {
 public:
  enum : std::uint8_t { KindTexture = 0, KindColor = 1 };
  enum : std::uint8_t {
    BlendIgnore = 0,
    BlendReplace = 1,
    BlendAdd = 2,
    BlendModulate = 3,
    BlendAlphaBlend = 4,
    BlendNormalMap = 5
  };
  static constexpr std::uint32_t DefaultColor = 0xFFABA6A0u;

  // Colour of a colour layer, red in the low byte, alpha in the high byte.
  std::uint32_t Color = DefaultColor;
  std::uint8_t Kind = KindTexture;
  // The image of a texture layer, or the shared colour texture of a colour
  // layer (not owned: the material list's texture lists own it).
  TTexture* Texture = nullptr;
  std::uint8_t Blend = BlendReplace;
  // Full path of a texture file that could not be loaded; the layer then
  // shows an in-memory placeholder and files are written with this path.
  std::string MissingPath;

  bool IsTextureLayer() const { return Kind == KindTexture; }
  // Setting the colour kind drops the texture reference.
  void SetKind(std::uint8_t kind);
  // Add, modulate or alphablend.
  bool IsBlending() const { return Blend >= BlendAdd && Blend <= BlendAlphaBlend; }
  // The other layer exists and either both textures are the same texture or
  // this layer's missing path is set and equals the other's.
  bool IsSame(const TTextureLayer* other) const;
  // A new layer with the same kind, texture, colour, blend and missing path.
  std::unique_ptr<TTextureLayer> Copy() const;
};

class TMaterial {
 public:
  static constexpr int LightmapSlot = 3;
  // Most slots a material has: three layers and the lightmap.
  static constexpr int MaxSlots = 4;

  TMaterial() = default;
  explicit TMaterial(std::string name) : Name(std::move(name)) {}
  TMaterial(const TMaterial&) = delete;
  TMaterial& operator=(const TMaterial&) = delete;

  // The layer of a slot, or nullptr for an empty slot or a slot beyond the list.
  TTextureLayer* GetLayer(int slot) const;
  bool HasLayer(int slot) const { return GetLayer(slot) != nullptr; }
  int SlotCount() const { return static_cast<int>(FSlots.size()); }
  // Number of occupied slots.
  int LayerCount() const;
  // Appends a slot holding the layer; returns it.
  TTextureLayer* AddLayer(std::unique_ptr<TTextureLayer> layer);
  void AddEmptySlot();
  // Puts a layer into a slot (nullptr empties it), appending empty slots up
  // to it first; returns the layer.
  TTextureLayer* SetLayer(int slot, std::unique_ptr<TTextureLayer> layer);
  // A new texture layer. Slot -1 appends it (with a lightmap present it takes
  // the first empty slot below the lightmap, or slot 2); a slot inside the
  // list is replaced; a slot beyond the end gets empty slots appended before it.
  TTextureLayer* InsertTextureLayer(TTexture* texture, std::uint8_t blend, int slot);
  // With a later slot occupied the slot is emptied; otherwise the slot and
  // all empty slots directly before it are removed.
  void RemoveLayer(int slot);

  // Slot 3 exists and is occupied.
  bool HasLightmap() const { return HasLayer(LightmapSlot); }
  TTexture* LightmapTexture() const;
  // Replaces the texture of the lightmap layer (making it a texture layer),
  // or pads to three slots and adds a lightmap layer blending "modulate".
  void SetLightmapTexture(TTexture* texture);

  // The first slot exists and its layer is blending.
  bool IsBlended() const;
  bool IsOriginal() const { return Original == nullptr; }
  // Named "SYSTEM", ignoring case.
  bool IsSystem() const;
  // Listed and without lightmap.
  bool IsListed() const { return Listed && !HasLightmap(); }
  bool HasRaytracingProperties() const { return !Raytracing.IsDefault(); }
  // Every occupied slot's texture is in use (a layer without texture counts as loaded).
  bool AllTexturesLoaded() const;
  // Occupied slots whose texture is the same texture as the given one.
  int TextureUseCount(const TTexture* texture) const;

  // The switches; a derived material reads them from its original (recursively).
  bool ReceivesLightmap() const;
  bool CastsShadows() const;
  bool ReceivesShadows() const;
  // This material's own values (ignored while it has an original).
  bool OwnReceivesLightmap = true;
  bool OwnCastsShadows = true;
  bool OwnReceivesShadows = true;

  // Copies name, layers (new layer objects; empty slots stay empty), category
  // and ray-tracing values. Identifier, texts and switches stay.
  void AssignFrom(const TMaterial& source);
  // A new material assigned from this one.
  std::unique_ptr<TMaterial> Clone() const;
  // Copies every occupied slot but the lightmap from the original as new
  // layers, empties the slots (but the lightmap) that are empty there, and
  // copies category and ray-tracing values. Without an original:
  // "Cannot synchronize original material."
  void SynchronizeWithOriginal();
  // Same name, switches, ray-tracing values and slot count, and slot by slot
  // both empty or the same layer.
  bool Equals(const TMaterial& other) const;

  std::string Name;
  std::string Tag;
  std::string Comments;
  std::string Category = "default";
  // For a lightmapped material: the material it was derived from (not owned).
  TMaterial* Original = nullptr;
  // Shown in the material browser.
  bool Listed = true;
  // Some polygon uses the material (recomputed before saving).
  bool Used = false;
  TMaterialRaytracingProperties Raytracing;
  std::int32_t ID = -1;

 private:
  // The material the switches are read from: the end of the original chain.
  const TMaterial& SwitchSource() const;

  std::vector<std::unique_ptr<TTextureLayer>> FSlots;
};

}  // namespace brixa

// The material lists come with the materials: code that holds materials lists them.
#include "formats/MaterialList.h"  // IWYU pragma: export
