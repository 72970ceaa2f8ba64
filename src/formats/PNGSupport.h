#pragma once
// PNG reading and writing: our own chunk walk, filters and pixel conversion,
// with zlib for inflate, deflate and the chunk CRC.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "formats/TextureData.h"

namespace brixa {

class TPNGLoader {
 public:
  static void LoadHeader(const std::filesystem::path& fileName, TTextureData& data);
  static void LoadImage(const std::filesystem::path& fileName, TTextureData& data);
  // Decodes PNG bytes (IHDR only when headerOnly); errors unwrapped.
  static void Load(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly);
};

class TPNGWriter {
 public:
  // The PNG file of 24- or 32-bit data (colour type 2 or 6, depth 8).
  static std::vector<std::uint8_t> Save(const TTextureData& data);
};

// Loads a PNG that must decode to 32 bits (the program's own interface
// images): "Currently, only 32 bpp PNGs are supported." otherwise.
class TBitmap32TextureLoader {
 public:
  static TTextureData Load(std::span<const std::uint8_t> pngBytes);
};

}  // namespace brixa
