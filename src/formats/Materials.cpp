/*
 * Implements slot handling, switch lookup, copying and comparison for materials. A material's
 * layers live in a vector of owned slots where an empty slot is a null pointer, and slot 3 holds
 * the lightmap. Code that adds or removes layers pads or trims that vector so slot numbers stay
 * stable. Switches are read from the end of the Original chain, while SynchronizeWithOriginal
 * copies layers, category and ray-tracing values from the original. Equals relies on
 * TTextureLayer::IsSame, which compares textures or missing paths rather than layer pointers.
 */
#include "formats/Materials.h"

#include <algorithm>
#include <cctype>

#include "formats/Textures.h"
#include "geometry/Errors.h"

namespace brixa {

// --- TMaterialRaytracingProperties ---------------------------------------------

bool TMaterialRaytracingProperties::IsDefault() const {
  return !(IsAmbientReflectionSet() || IsDiffuseReflectionSet() || IsSpecularReflectionSet() ||
           IsSpecularExponentSet() || IsSpecularColorSet() || IsReflectionSet() || IsReflectiveExponentSet() ||
           IsReflectiveColorSet() || IsTransparencySet() || IsRefractionSet());
}

// --- TTextureLayer ---------------------------------------------------------------

void TTextureLayer::SetKind(std::uint8_t kind) {
  Kind = kind;
  if (kind == KindColor) Texture = nullptr;
}

bool TTextureLayer::IsSame(const TTextureLayer* other) const {
  if (!other) return false;
  // A matching non-empty missing path decides on its own, before any texture is looked at; empty
  // paths fall through to the next tests.
  if (!MissingPath.empty() && MissingPath == other->MissingPath) return true;
  // Textures are compared with TTexture::IsSame, not by pointer.
  if (Texture && other->Texture) return Texture->IsSame(*other->Texture);
  // Layers without texture (not yet resolved): compare what they describe.
  return !Texture && !other->Texture && Kind == other->Kind && Color == other->Color &&
         MissingPath == other->MissingPath;
}

std::unique_ptr<TTextureLayer> TTextureLayer::Copy() const {
  auto layer = std::make_unique<TTextureLayer>();
  layer->Kind = Kind;
  // The texture pointer is shared: both layers refer to the same texture object.
  layer->Texture = Texture;
  layer->Color = Color;
  layer->Blend = Blend;
  layer->MissingPath = MissingPath;
  return layer;
}

// --- TMaterial: slots ------------------------------------------------------------

TTextureLayer* TMaterial::GetLayer(int slot) const {
  if (slot < 0 || slot >= SlotCount()) return nullptr;
  return FSlots[static_cast<std::size_t>(slot)].get();
}

int TMaterial::LayerCount() const {
  int n = 0;
  for (const auto& slot : FSlots)
    if (slot) ++n;
  return n;
}

TTextureLayer* TMaterial::AddLayer(std::unique_ptr<TTextureLayer> layer) {
  FSlots.push_back(std::move(layer));
  return FSlots.back().get();
}

void TMaterial::AddEmptySlot() { FSlots.emplace_back(); }

TTextureLayer* TMaterial::SetLayer(int slot, std::unique_ptr<TTextureLayer> layer) {
  if (slot < 0) return nullptr;
  while (SlotCount() <= slot) AddEmptySlot();
  FSlots[static_cast<std::size_t>(slot)] = std::move(layer);
  return FSlots[static_cast<std::size_t>(slot)].get();
}

TTextureLayer* TMaterial::InsertTextureLayer(TTexture* texture, std::uint8_t blend, int slot) {
  auto layer = std::make_unique<TTextureLayer>();
  layer->Kind = TTextureLayer::KindTexture;
  layer->Texture = texture;
  layer->Blend = blend;
  if (slot < 0) {
    if (!HasLightmap()) return AddLayer(std::move(layer));
    // Appending would put the layer behind the lightmap: use a free ordinary slot.
    slot = LightmapSlot - 1;
    for (int k = 0; k < LightmapSlot; ++k)
      if (!HasLayer(k)) {
        slot = k;
        break;
      }
  }
  return SetLayer(slot, std::move(layer));
}

void TMaterial::RemoveLayer(int slot) {
  if (slot < 0 || slot >= SlotCount()) return;
  // Example: with slots [A, empty, B], removing slot 2 resizes to [A, empty] and then pops the
  // trailing empty slot, leaving [A]. Removing slot 0 only empties it, because B is later.
  bool laterOccupied = false;
  for (int k = slot + 1; k < SlotCount(); ++k)
    if (HasLayer(k)) laterOccupied = true;
  if (laterOccupied) {
    FSlots[static_cast<std::size_t>(slot)].reset();
    return;
  }
  FSlots.resize(static_cast<std::size_t>(slot));
  while (!FSlots.empty() && !FSlots.back()) FSlots.pop_back();
}

TTexture* TMaterial::LightmapTexture() const {
  const TTextureLayer* layer = GetLayer(LightmapSlot);
  return layer ? layer->Texture : nullptr;
}

void TMaterial::SetLightmapTexture(TTexture* texture) {
  // An existing lightmap layer is reused, so its blend stays; a new layer has the default texture
  // kind and blend modulate.
  if (TTextureLayer* layer = GetLayer(LightmapSlot)) {
    layer->Kind = TTextureLayer::KindTexture;
    layer->Texture = texture;
    layer->MissingPath.clear();
    return;
  }
  auto layer = std::make_unique<TTextureLayer>();
  layer->Texture = texture;
  layer->Blend = TTextureLayer::BlendModulate;
  SetLayer(LightmapSlot, std::move(layer));
}

// --- TMaterial: tests --------------------------------------------------------------

bool TMaterial::IsBlended() const {
  const TTextureLayer* first = GetLayer(0);
  return first && first->IsBlending();
}

bool TMaterial::IsSystem() const {
  static const std::string system = "SYSTEM";
  // The size check comes first because std::equal reads only as many characters as Name has; each
  // character is uppercased before the comparison.
  return Name.size() == system.size() && std::equal(Name.begin(), Name.end(), system.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

bool TMaterial::AllTexturesLoaded() const {
  for (const auto& layer : FSlots)
    if (layer && layer->Texture && !layer->Texture->InUse) return false;
  return true;
}

int TMaterial::TextureUseCount(const TTexture* texture) const {
  if (!texture) return 0;
  int n = 0;
  for (const auto& layer : FSlots)
    if (layer && layer->Texture && layer->Texture->IsSame(*texture)) ++n;
  return n;
}

const TMaterial& TMaterial::SwitchSource() const {
  const TMaterial* m = this;
  // Originals are one level deep in practice; the bound only guards against a cycle.
  for (int depth = 0; m->Original && m->Original != this && depth < 64; ++depth) m = m->Original;
  return *m;
}

bool TMaterial::ReceivesLightmap() const { return SwitchSource().OwnReceivesLightmap; }
bool TMaterial::CastsShadows() const { return SwitchSource().OwnCastsShadows; }
bool TMaterial::ReceivesShadows() const { return SwitchSource().OwnReceivesShadows; }

// --- TMaterial: copies and comparison ---------------------------------------------

void TMaterial::AssignFrom(const TMaterial& source) {
  if (&source == this) return;
  Name = source.Name;
  std::vector<std::unique_ptr<TTextureLayer>> slots;
  slots.reserve(source.FSlots.size());
  // Empty slots are kept as nullptr so slot numbers, including the lightmap in slot 3, match the
  // source.
  for (const auto& layer : source.FSlots) slots.push_back(layer ? layer->Copy() : nullptr);
  FSlots = std::move(slots);
  Category = source.Category;
  Raytracing = source.Raytracing;
}

std::unique_ptr<TMaterial> TMaterial::Clone() const {
  auto material = std::make_unique<TMaterial>();
  // AssignFrom leaves the switches, ID, Original, Listed, Tag and Comments alone, so the clone
  // keeps the defaults of a new material.
  material->AssignFrom(*this);
  return material;
}

void TMaterial::SynchronizeWithOriginal() {
  if (!Original) throw EBrixaError("Cannot synchronize original material.");
  if (Original == this) return;
  // Slots beyond the original's count are left as they are, so the lightmap survives even when the
  // original has fewer slots.
  for (int k = 0; k < Original->SlotCount(); ++k) {
    if (k == LightmapSlot) continue;
    if (const TTextureLayer* layer = Original->GetLayer(k))
      SetLayer(k, layer->Copy());
    else if (k < SlotCount())
      FSlots[static_cast<std::size_t>(k)].reset();
  }
  Category = Original->Category;
  Raytracing = Original->Raytracing;
}

bool TMaterial::Equals(const TMaterial& other) const {
  // Switches are compared through SwitchSource, so two materials derived from the same original
  // agree on them.
  if (Name != other.Name || ReceivesLightmap() != other.ReceivesLightmap() || CastsShadows() != other.CastsShadows() ||
      ReceivesShadows() != other.ReceivesShadows() || !(Raytracing == other.Raytracing) ||
      SlotCount() != other.SlotCount())
    return false;
  for (int k = 0; k < SlotCount(); ++k) {
    const TTextureLayer* a = GetLayer(k);
    const TTextureLayer* b = other.GetLayer(k);
    if (!a && !b) continue;
    // IsSame returns false for a null other layer, so a slot occupied on one side only fails.
    if (!a || !a->IsSame(b)) return false;
  }
  return true;
}

}  // namespace brixa
