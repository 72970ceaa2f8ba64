#pragma once
// Shared helpers of the texture tests: fixture paths, the reference picture
// of the image fixtures and small image builders.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/TextureData.h"

namespace brixa::testing {

inline std::filesystem::path ImageFixture(const std::string& name) {
  return std::filesystem::path(BRIXA_FIXTURES_DIR) / "images" / name;
}

// The 7 x 5 reference picture of tests/fixtures/images/make_fixtures.py.
struct TRefPixel {
  int R, G, B, A;
};
inline TRefPixel RefPixel(int x, int y) {
  return {36 * x, 50 * y, (13 * x * y + 20) % 256, 255 - 30 * x - 4 * y};
}

// An image whose every byte differs from its neighbours.
inline TTextureData Pattern(int width, int height, int bits) {
  TTextureData data;
  data.Allocate(width, height, bits);
  for (std::size_t i = 0; i < data.Data.size(); ++i) data.Data[i] = std::uint8_t((i * 37 + i / 7) & 0xFF);
  return data;
}

}  // namespace brixa::testing
