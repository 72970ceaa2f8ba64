#pragma once
// Materials: a stack of texture layers (slots 0..2 in drawing order, slot 3 the
// lightmap) referenced by polygons.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ObjectList.h"

namespace brixa {

class TTexture;

class TTextureLayer {
 public:
  enum : std::uint8_t { KindTexture = 0, KindColor = 1 };

  // Colour of a colour layer, red in the low byte, alpha in the high byte.
  std::uint32_t Color = 0xFFABA6A0u;
  std::uint8_t Kind = KindTexture;
  // The image of a texture layer (not owned).
  TTexture* Texture = nullptr;
  // 0 ignore, 1 replace, 2 add, 3 modulate, 4 alphablend, 5 normal map.
  std::uint8_t Blend = 1;
  std::string MissingPath;

  bool IsTextureLayer() const { return Kind == KindTexture; }
};

class TMaterial {
 public:
  TMaterial() = default;
  explicit TMaterial(std::string name) : Name(std::move(name)) {}

  // The layer of a slot, or nullptr for an empty slot or a slot beyond the list.
  TTextureLayer* GetLayer(int slot) const;
  bool HasLayer(int slot) const { return GetLayer(slot) != nullptr; }
  int SlotCount() const { return static_cast<int>(FSlots.size()); }
  // Number of occupied slots.
  int LayerCount() const;
  // Appends a slot holding the layer; returns it.
  TTextureLayer* AddLayer(std::unique_ptr<TTextureLayer> layer);
  void AddEmptySlot();

  bool IsOriginal() const { return Original == nullptr; }

  std::string Name;
  std::string Tag;
  std::string Comments;
  std::string Category = "default";
  // For a lightmapped material: the material it was derived from (not owned).
  TMaterial* Original = nullptr;
  std::int32_t ID = -1;

 private:
  std::vector<std::unique_ptr<TTextureLayer>> FSlots;
};

// A list of materials, owning or not as chosen at construction.
class TMaterialList : public TBrixaObjectList<TMaterial> {
 public:
  explicit TMaterialList(bool ownsObjects = true) : TBrixaObjectList<TMaterial>(ownsObjects, true) {}
  ~TMaterialList() override;
};

}  // namespace brixa
