// libFuzzer harness: the TGA reader on arbitrary bytes, header-only and full.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/TextureLoader.h"
#include "geometry/Errors.h"

// Reads each input twice into a fresh image, first header only and then in full, so both paths see
// the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (bool headerOnly : {true, false}) {
    brixa::TTextureData image;
    try {
      brixa::TTextureLoader::LoadFromMemory(bytes, ".tga", image, headerOnly);
      // A full read must leave exactly ByteSize() bytes of pixel data; any mismatch traps.
      if (!headerOnly && image.Data.size() != image.ByteSize()) __builtin_trap();
    } catch (const brixa::EBrixaError&) {
    }
  }
  return 0;
}
