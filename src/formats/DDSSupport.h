#pragma once
// DirectDraw Surface images: DXT1/3/5 compressed and 24/32-bit uncompressed
// reading of the top-level surface; DXT1 writing of 24-bit data.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "formats/TextureData.h"

namespace brixa {

class TDDSLoader {
 public:
  static void LoadHeader(const std::filesystem::path& fileName, TTextureData& data);
  static void LoadImage(const std::filesystem::path& fileName, TTextureData& data);
  // Decodes DDS bytes (header fields only when headerOnly); errors unwrapped.
  static void Load(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly);
};

class TDDSWriter {
 public:
  // A DXT1 file of 24-bit data: one block per 4 x 4 pixels, blocks at the
  // right and bottom edges covering the remaining pixels.
  static std::vector<std::uint8_t> Save(const TTextureData& data);
};

// One 8-byte DXT1 block of 16 blue-green-red(-alpha) pixels (row by row),
// and its decoding into 16 blue-green-red-alpha pixels.
void EncodeDXT1Block(const std::uint8_t (&bgr)[16][3], std::uint8_t (&block)[8]);
void DecodeDXT1Block(const std::uint8_t* block, std::uint8_t (&bgra)[16][4]);

}  // namespace brixa
