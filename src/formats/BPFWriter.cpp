/*
 * Builds the version 1.0 prefab text for one object and writes it to disk. PrefabText first
 * gathers the materials the polygons use and writes their "090" records. It then writes the name,
 * type code and vertex count, followed by each vertex relative to a freshly computed centre. Last
 * come the polygons, which refer to materials and vertices by number. Two maps built along the way
 * turn material and vertex pointers into those numbers. Save only converts the text to bytes and
 * hands them to WriteFileReplacing.
 */
#include "formats/BPFWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "formats/MaterialFiles.h"
#include "formats/MaterialList.h"
#include "formats/TextureWriter.h"
#include "geometry/Functions.h"
#include "geometry/Primitives.h"

namespace brixa {

std::string PrefabFloatText(double value) {
  // Zero, NaN and infinities all become "0", so the text never holds a value a number reader would
  // reject; -0.0 compares equal to 0 and is written "0" too.
  if (value == 0 || !std::isfinite(value)) return "0";
  return FloatToShortText(value);
}

std::string TBPFWriter::PrefabText(TBasePrimitive& object, const std::filesystem::path& textureDirectory) {
  const std::unique_ptr<TMaterialList> materials = object.UsedMaterials(true);
  // A polygon line names its material by its position in this list, so the map is filled in list
  // order.
  std::unordered_map<const TMaterial*, int> materialIndex;
  for (int i = 0; i < materials->Count(); ++i) materialIndex.emplace((*materials)[i], i);
  const std::vector<std::string> records = TMaterialRecords::Write090(*materials, textureDirectory, true);

  std::string text = "Brixa Prefab File;\r\nVersion 1.0;\r\n";
  text += std::to_string(records.size()) + ";\r\n";
  for (const std::string& record : records) text += record + "\r\n";
  // The name is one field: characters that end fields or lines are left out.
  std::string name;
  for (char c : object.Name)
    if (c != ';' && c != '\r' && c != '\n') name += c;
  text += name + ";\r\n";
  text += std::to_string(static_cast<int>(object.PrimitiveType)) + ";\r\n";
  text += std::to_string(object.Vertices.Count()) + ";\r\n";

  // The box is refreshed and the centre marked dirty so that GetCenter recomputes from the current
  // vertices instead of returning a cached centre.
  object.BoundingBox.Update();
  object.CenterDirty = true;
  const TVertice* centre = object.GetCenter();
  const double cx = centre->X, cy = centre->Y, cz = centre->Z;
  std::unordered_map<const TVertice*, int> vertexIndex;
  vertexIndex.reserve(std::size_t(object.Vertices.Count()));
  int index = 0;
  for (const TVertice* v : object.Vertices) {
    // Vertices are numbered in their list order; polygon lines use these numbers, and
    // vertexIndex.at below throws std::out_of_range for a polygon vertex missing from
    // object.Vertices.
    vertexIndex.emplace(v, index++);
    text += PrefabFloatText(v->X - cx) + ";" + PrefabFloatText(v->Y - cy) + ";" + PrefabFloatText(v->Z - cz) + ";\r\n";
  }

  text += std::to_string(object.Polygons.Count()) + ";\r\n";
  for (TPolygon* polygon : object.Polygons) {
    const TMaterial* material = polygon->Material;
    while (material && material->Original) material = material->Original;
    const auto found = material ? materialIndex.find(material) : materialIndex.end();
    const int n = polygon->Vertices.Count();
    // Line layout: vertex count, material index, n vertex numbers, then n U;V pairs; a triangle
    // with material 2 on vertices 0,1,2 starts "3;2;0;1;2;".
    std::string line = std::to_string(n) + ";" + std::to_string(found == materialIndex.end() ? 0 : found->second) + ";";
    for (const TVertice* v : polygon->Vertices) line += std::to_string(vertexIndex.at(v)) + ";";
    const TUVList* uvs = polygon->UVLayers.Count() > 0 ? polygon->UVLayers[0] : nullptr;
    for (int i = 0; i < n; ++i) {
      // With no UV layer, or fewer layer-0 coordinates than vertices, the missing pairs are
      // written as 0;0.
      const TUVCoord* uv = uvs && i < uvs->Count() ? (*uvs)[i] : nullptr;
      line += PrefabFloatText(uv ? uv->U : 0) + ";" + PrefabFloatText(uv ? uv->V : 0) + ";";
    }
    text += line + "\r\n";
  }
  return text;
}

void TBPFWriter::Save(TBasePrimitive& object, const std::filesystem::path& fileName,
                      const std::filesystem::path& textureDirectory) {
  const std::string text = PrefabText(object, textureDirectory);
  WriteFileReplacing(fileName, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace brixa
