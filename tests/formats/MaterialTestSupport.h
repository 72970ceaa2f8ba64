#pragma once
// Shared helpers of the material tests: a scratch directory, small image
// files and materials built from layer descriptions.

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/TextureWriter.h"
#include "formats/Textures.h"

namespace brixa::testing {

inline std::filesystem::path MaterialFixture(const std::string& name) {
  return std::filesystem::path(BRIXA_FIXTURES_DIR) / "materials" / name;
}

// A fresh directory under the system's temporary directory, removed afterwards.
class TScratchDir {
 public:
  TScratchDir() {
    static std::atomic<int> counter{0};
    Path = std::filesystem::temp_directory_path() /
           ("brixa-mat-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~TScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  // Writes a small 24-bit image (format by extension), creating folders.
  std::filesystem::path Image(const std::string& relative) const {
    const std::filesystem::path file = Path / relative;
    std::filesystem::create_directories(file.parent_path());
    TTextureData data;
    data.Allocate(2, 2, 24);
    TTextureWriter().Save(data, file);
    return file;
  }
  std::filesystem::path Path;
};

// A texture layer on a file texture of the list (not read from disk).
inline std::unique_ptr<TTextureLayer> FileLayer(TTextureList& textures, const std::string& name,
                                                std::uint8_t blend = TTextureLayer::BlendReplace) {
  auto texture = std::make_unique<TTexture>();
  texture->FileName = name;
  TTexture* t = textures.FindByName(name);
  if (!t) t = textures.Add(std::move(texture));
  auto layer = std::make_unique<TTextureLayer>();
  layer->Texture = t;
  layer->Blend = blend;
  return layer;
}

// A material whose slots are file names ("" for an empty slot).
inline std::unique_ptr<TMaterial> MakeMaterial(TTextureList& textures, const std::string& name,
                                               std::initializer_list<const char*> slots) {
  auto material = std::make_unique<TMaterial>(name);
  for (const char* slot : slots) {
    if (*slot)
      material->AddLayer(FileLayer(textures, slot));
    else
      material->AddEmptySlot();
  }
  return material;
}

// Slot contents as text: file names, "-" for an empty slot.
inline std::string SlotText(const TMaterial& material) {
  std::string text;
  for (int k = 0; k < material.SlotCount(); ++k) {
    if (k) text += ",";
    const TTextureLayer* layer = material.GetLayer(k);
    text += layer ? (layer->Texture ? layer->Texture->FileName : std::string("?")) : std::string("-");
  }
  return text;
}

}  // namespace brixa::testing
