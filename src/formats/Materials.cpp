#include "formats/Materials.h"

namespace brixa {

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

TMaterialList::~TMaterialList() { Clear(); }

}  // namespace brixa
