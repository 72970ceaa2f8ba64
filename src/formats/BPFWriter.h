#pragma once
// Writes one object as a version 1.0 prefab: the "090" records of the
// materials its polygons use (originals in place of derived lightmapped
// materials), the name, type code, the vertices relative to the object's
// centre and the polygons with their layer-0 texture coordinates. Lines end
// in CR LF; floats have up to 15 significant digits.

#include <filesystem>
#include <string>

namespace brixa {

class TBasePrimitive;

// A float in the shortest general form with up to 15 significant digits:
// "19.311432736872", "-1.4210854715202E-14", "0".
std::string PrefabFloatText(double value);

class TBPFWriter {
 public:
  // The prefab text of the object as it is (no clean-up). A polygon without a
  // material is written with material index 0.
  static std::string PrefabText(TBasePrimitive& object, const std::filesystem::path& textureDirectory);
  // Writes the text through a temporary file renamed over fileName; the
  // previous file stays as it was when writing fails.
  static void Save(TBasePrimitive& object, const std::filesystem::path& fileName,
                   const std::filesystem::path& textureDirectory);
};

}  // namespace brixa
