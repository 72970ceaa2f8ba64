// libFuzzer harness for the XML scene reader. Any input read into a fresh
// scene must either load or fail with EBrixaError. A loaded scene written by
// the scene writer must read back into a scene that writes the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Errors.h"
#include "geometry/Scene.h"

namespace {

// Textures named by the input are looked up here; it never exists, so the
// reader only records warnings and touches no files.
const char* const kTextureDirectory = "/nonexistent-brixa-fuzz-textures";

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  brixa::TScene scene;
  try {
    brixa::TXMLSceneReader(nullptr, kTextureDirectory).LoadFromString(text, scene);
  } catch (const brixa::EBrixaError&) {
    return 0;
  }
  const std::string saved = brixa::TXMLSceneWriter(kTextureDirectory).SaveToString(scene);
  brixa::TScene again;
  brixa::TXMLSceneReader(nullptr, kTextureDirectory).LoadFromString(saved, again);
  Check(brixa::TXMLSceneWriter(kTextureDirectory).SaveToString(again) == saved);
  return 0;
}
