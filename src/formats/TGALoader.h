#pragma once
// TTGALoader: true-colour and grey TARGA images, plain or run-length encoded.

#include <cstdint>
#include <filesystem>
#include <span>

#include "formats/TextureData.h"

namespace brixa {

class TTGALoader {
 public:
  static void LoadHeader(const std::filesystem::path& fileName, TTextureData& data);
  static void LoadImage(const std::filesystem::path& fileName, TTextureData& data);
  // Decodes TGA bytes (header fields only when headerOnly); errors unwrapped.
  static void Load(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly);
};

}  // namespace brixa
