// libFuzzer harness: the float image (.brf) reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/Textures.h"
#include "geometry/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brixa::TFloatTextureData image;
  try {
    brixa::TFloatTextureLoader::LoadFromMemory(std::span<const std::uint8_t>(data, size), image);
  } catch (const brixa::EBrixaError&) {
  }
  return 0;
}
