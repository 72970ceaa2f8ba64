// libFuzzer harness for the prefab (.bpf) reader. Any input must either be
// read into the object or fail with EBrixaError; a failed read leaves the
// object and the material list untouched.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/BPFLoader.h"
#include "formats/MaterialList.h"
#include "geometry/Errors.h"
#include "geometry/Primitives.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brixa::TPrimitive object;
  brixa::TMaterialList materials;
  try {
    brixa::TBPFLoader::LoadPrefabText(text, "fuzz.bpf", object, materials, nullptr,
                                      "/nonexistent-brixa-fuzz-textures");
  } catch (const brixa::EBrixaError&) {
    Check(materials.Count() == 0 && object.Vertices.Count() == 0);
  }
  return 0;
}
