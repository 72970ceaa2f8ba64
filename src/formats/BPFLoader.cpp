/*
 * Prefab meshes are loaded from files or built-in resources in two stages: the text is parsed and
 * fully checked into a TPrefabData, and then BuildInto appends that data to an object. The second
 * line chooses the reader. ReadVersion10 treats the whole text as ";"-separated fields with its
 * own material records, while ReadOldFormat reads line by line and gives every polygon the list's
 * current material. A failing read throws EBrixaError naming the source and removes the materials
 * and textures it added, and the object is touched only after a successful read. LoadLightMarker
 * uses the same path to replace a light's mesh with its marker model.
 */
#include "formats/BPFLoader.h"

#include <charconv>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "formats/BuiltinResources.h"
#include "formats/MaterialFiles.h"
#include "formats/MaterialList.h"
#include "formats/TextureLoader.h"
#include "geometry/Errors.h"
#include "geometry/Functions.h"
#include "geometry/Lights.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

// Only the first 17 characters of the first line are compared, which is the header's whole length,
// so anything may follow it on that line.
constexpr const char* PrefabHeader = "Brixa Prefab File";
constexpr const char* NotAPrefabText = "This is not a Brixa prefab.";
// Larger files are refused before they are read.
constexpr std::uint64_t MaxPrefabFileBytes = 512ull * 1024 * 1024;
constexpr int HighestTypeCode = static_cast<int>(TPrimitiveType::ptPath);

// A polygon as read: corners index the prefab's vertices.
struct TPrefabPolygon {
  TMaterial* Material = nullptr;
  // Indices into TPrefabData::Vertices, each checked against the vertex count while reading.
  std::vector<int> Corners;
  std::vector<double> UVs;  // u, v per corner
};

// Everything a prefab holds, checked, before any of it reaches the object.
struct TPrefabData {
  std::string Name;
  TPrimitiveType Type = TPrimitiveType::ptUserDefined;
  std::vector<TPoint3D> Vertices;
  std::vector<TPrefabPolygon> Polygons;
};

// Every byte at or below the space character counts as blank, including tabs and carriage returns;
// bytes above 127 stay because of the unsigned cast.
std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Lines end at "\n", and one "\r" before it is dropped, so "a\r\nb\n" gives "a" and "b". Text
// after the last break becomes a final line, but a trailing break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    std::size_t end = i;
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = i + 1;
  }
  if (start < text.size()) {
    std::string_view last = text.substr(start);
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    lines.push_back(last);
  }
  return lines;
}

// Version 1.0 fields: the text without line breaks split at ";", each field
// trimmed of blanks and control characters; a final ";" ends the last field.
std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  std::string current;
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == ';') {
      fields.emplace_back(TrimControls(current));
      current.clear();
    } else {
      current += c;
    }
  }
  const std::string_view last = TrimControls(current);
  // Only an empty last field is dropped: "a;;b" gives "a", "" and "b", while "a;b;" gives just "a"
  // and "b".
  if (!last.empty()) fields.emplace_back(last);
  return fields;
}

// Blank-separated values of an old-format line.
std::vector<std::string_view> SplitBlanks(std::string_view line) {
  std::vector<std::string_view> values;
  std::size_t i = 0;
  // Runs of blanks or control characters separate values, so leading, trailing or repeated
  // separators produce no empty values.
  while (i < line.size()) {
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && static_cast<unsigned char>(line[i]) > ' ') ++i;
    if (i > start) values.push_back(line.substr(start, i - start));
  }
  return values;
}

// Raises the reader's errors with the prefab and the field named.
class TFieldReader {
 public:
  // Only a reference to source is kept, so source must outlive the reader.
  explicit TFieldReader(const std::string& source) : FSource(source) {}

  [[noreturn]] void Fail(const std::string& text) const { throw EBrixaError("\"" + FSource + "\": " + text); }

  // One leading "+" is allowed and the whole value must parse: "+12" gives 12, while "12a", " 12",
  // "+" and values outside the int range fail.
  int Integer(std::string_view value, const std::string& field) const {
    int result = 0;
    const char* begin = value.data();
    const char* end = value.data() + value.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, result);
    if (value.empty() || ec != std::errc() || ptr != end)
      Fail(field + ": '" + std::string(value) + "' is not a valid integer value");
    return result;
  }

  double Float(std::string_view value, const std::string& field) const {
    double result = 0;
    if (!TryStrToFloat(value, result)) Fail(field + ": '" + std::string(value) + "' is not a valid number");
    return result;
  }

  // A declared count, which must be at least 0 and leave room for `count`
  // items of at least `perItem` values each in the `remaining` values.
  int Count(std::string_view value, const std::string& field, std::size_t remaining, std::size_t perItem) const {
    const int count = Integer(value, field);
    if (count < 0) Fail(field + " " + std::to_string(count) + " is negative");
    // Dividing instead of multiplying keeps this check free of overflow. With 10 values left and 3
    // per item, counts up to 3 pass and 4 fails, which keeps the later reserve calls bounded by
    // the data.
    if (std::size_t(count) > remaining / perItem)
      Fail(field + " " + std::to_string(count) + " does not fit the data that follows");
    return count;
  }

  TPrimitiveType Type(std::string_view value) const {
    int code = Integer(value, "type code");
    if (code < 0 || code > HighestTypeCode)
      Fail("type code " + std::to_string(code) + " is outside 0.." + std::to_string(HighestTypeCode));
    // Spheres are stored as user-defined meshes.
    if (code == static_cast<int>(TPrimitiveType::ptSphere)) code = static_cast<int>(TPrimitiveType::ptUserDefined);
    return static_cast<TPrimitiveType>(code);
  }

  // One polygon from values[0..]: n, material, n corner indices, n u/v pairs.
  // Returns false for a polygon without three distinct corners (skipped).
  bool Polygon(const std::vector<std::string_view>& values, std::size_t& pos, int polygonNumber,
               std::size_t vertexCount, TPrefabPolygon& polygon, int& materialIndex) const {
    const std::string what = "polygon " + std::to_string(polygonNumber + 1);
    if (pos + 2 > values.size()) Fail(what + ": the data ends before the polygon");
    const int n = Integer(values[pos], what + " corner count");
    if (n < 0) Fail(what + ": corner count " + std::to_string(n) + " is negative");
    // Each corner needs an index and a u/v pair, three values in all, after the count and the
    // material; with 8 values left after those two, at most 2 corners fit.
    if (std::size_t(n) > (values.size() - pos - 2) / 3)
      Fail(what + ": corner count " + std::to_string(n) + " does not fit the data that follows");
    materialIndex = Integer(values[pos + 1], what + " material index");
    pos += 2;
    polygon.Corners.resize(std::size_t(n));
    polygon.UVs.resize(std::size_t(n) * 2);
    // A polygon with fewer than three corners or with a repeated index is reported as not
    // distinct, but all its values are still read and checked, so pos lands on the next polygon.
    bool distinct = n >= 3;
    std::unordered_set<int> seen;
    for (int i = 0; i < n; ++i) {
      const int index = Integer(values[pos++], what + " corner " + std::to_string(i + 1));
      // An index out of range fails the whole read, even for a polygon that would be skipped.
      if (index < 0 || std::size_t(index) >= vertexCount)
        Fail(what + ": vertex index " + std::to_string(index) + " is outside 0.." + std::to_string(int(vertexCount) - 1));
      if (!seen.insert(index).second) distinct = false;
      polygon.Corners[std::size_t(i)] = index;
    }
    for (std::size_t i = 0; i < std::size_t(n) * 2; ++i)
      polygon.UVs[i] = Float(values[pos++], what + " texture coordinate " + std::to_string(i / 2 + 1));
    return distinct;
  }

  TPoint3D Vertex(const std::vector<std::string_view>& values, std::size_t pos, int number) const {
    const std::string what = "vertex " + std::to_string(number + 1);
    return {Float(values[pos], what + " x"), Float(values[pos + 1], what + " y"), Float(values[pos + 2], what + " z")};
  }

 private:
  const std::string& FSource;
};

// The views point into fields, which must stay alive as long as the views are used.
std::vector<std::string_view> Views(const std::vector<std::string>& fields) {
  return std::vector<std::string_view>(fields.begin(), fields.end());
}

TPrefabData ReadVersion10(std::string_view text, const std::string& source, TMaterialList& materials,
                          const std::filesystem::path& textureDirectory) {
  const TFieldReader reader(source);
  const std::vector<std::string> fields = SplitFields(text);
  const std::vector<std::string_view> values = Views(fields);
  // The first two fields are not read here; the third holds the material count.
  if (fields.size() < 3) reader.Fail("the material count is missing");
  // For this check each material needs at least five fields.
  const int materialCount = reader.Count(values[2], "material count", values.size() - 3, 5);
  std::size_t pos = 3;
  std::vector<TMaterial*> used;
  try {
    // Load moves pos past the material records and fills used, which the polygons' material
    // indices address; its errors are raised again with the source named.
    TMaterialLoader::Load(fields, pos, materialCount, materials, textureDirectory, &used);
  } catch (const std::exception& e) {
    reader.Fail(e.what());
  }

  TPrefabData data;
  // The name, the type code and the vertex count follow the materials, and then come three
  // coordinates per vertex.
  if (values.size() - pos < 3) reader.Fail("the data ends before the object");
  data.Name = fields[pos];
  data.Type = reader.Type(values[pos + 1]);
  const int vertexCount = reader.Count(values[pos + 2], "vertex count", values.size() - pos - 3, 3);
  pos += 3;
  data.Vertices.reserve(std::size_t(vertexCount));
  for (int i = 0; i < vertexCount; ++i, pos += 3) data.Vertices.push_back(reader.Vertex(values, pos, i));

  if (pos >= values.size()) reader.Fail("the polygon count is missing");
  // The smallest polygon (no corners) takes two fields.
  const int polygonCount = reader.Count(values[pos], "polygon count", values.size() - pos - 1, 2);
  ++pos;
  data.Polygons.reserve(std::size_t(polygonCount));
  for (int i = 0; i < polygonCount; ++i) {
    TPrefabPolygon polygon;
    int materialIndex = 0;
    const bool valid = reader.Polygon(values, pos, i, data.Vertices.size(), polygon, materialIndex);
    // A prefab without materials leaves its polygons without one.
    if (!used.empty() || materialIndex != 0) {
      if (materialIndex < 0 || std::size_t(materialIndex) >= used.size())
        reader.Fail("polygon " + std::to_string(i + 1) + ": material index " + std::to_string(materialIndex) +
                    " is outside 0.." + std::to_string(int(used.size()) - 1));
      polygon.Material = used[std::size_t(materialIndex)];
    }
    if (valid) data.Polygons.push_back(std::move(polygon));
  }
  return data;
}

TPrefabData ReadOldFormat(const std::vector<std::string_view>& lines, std::size_t first, const std::string& source,
                          TMaterialList& materials) {
  const TFieldReader reader(source);
  // first is the texture-set line, which is not used.
  std::size_t line = first + 1;
  // After the unused texture-set line there must be at least the name, type, vertex-count and
  // polygon-count lines.
  if (lines.size() < line + 4) reader.Fail("the data ends before the object");
  TPrefabData data;
  data.Name = std::string(TrimControls(lines[line++]));
  data.Type = reader.Type(TrimControls(lines[line++]));
  // Each vertex takes one line, so the count may not exceed the number of lines left after the
  // count line.
  const int vertexCount =
      reader.Count(TrimControls(lines[line]), "vertex count", lines.size() - line - 1, 1);
  ++line;
  data.Vertices.reserve(std::size_t(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    // Only the first three values of a vertex line are read, and any extra values are ignored.
    const std::vector<std::string_view> values = SplitBlanks(lines[line++]);
    if (values.size() < 3) reader.Fail("vertex " + std::to_string(i + 1) + ": three coordinates expected");
    data.Vertices.push_back(reader.Vertex(values, 0, i));
  }
  if (line >= lines.size()) reader.Fail("the polygon count is missing");
  const int polygonCount = reader.Count(TrimControls(lines[line]), "polygon count", lines.size() - line - 1, 1);
  ++line;
  // The material index on each polygon line is parsed as an integer but otherwise ignored; every
  // polygon gets the list's current material.
  TMaterial* material = materials.CurrentMaterial();
  data.Polygons.reserve(std::size_t(polygonCount));
  for (int i = 0; i < polygonCount; ++i) {
    const std::vector<std::string_view> values = SplitBlanks(lines[line++]);
    std::size_t pos = 0;
    TPrefabPolygon polygon;
    int ignoredMaterial = 0;
    if (!reader.Polygon(values, pos, i, data.Vertices.size(), polygon, ignoredMaterial)) continue;
    polygon.Material = material;
    data.Polygons.push_back(std::move(polygon));
  }
  return data;
}

TPrefabData ReadPrefabText(std::string_view text, const std::string& source, TMaterialList& materials,
                           const std::filesystem::path& textureDirectory) {
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty() || lines[0].substr(0, 17) != PrefabHeader) throw EBrixaError(NotAPrefabText);
  const bool hasVersion = lines.size() > 1 && lines[1].substr(0, 7) == "Version";
  if (hasVersion && TrimControls(lines[1]) != "Version 0.8") return ReadVersion10(text, source, materials, textureDirectory);
  return ReadOldFormat(lines, hasVersion ? 2 : 1, source, materials);
}

// Reads the prefab; when it fails, the materials and textures its records
// added are taken out of the list again (materials merged into existing ones
// added nothing), so a failed read leaves the list as it was.
TPrefabData ReadPrefab(std::string_view text, const std::string& source, TMaterialList& materials,
                       const std::filesystem::path& textureDirectory) {
  // The counts are taken before reading, and the rollback removes entries from the end down to
  // these counts, so it undoes only entries appended during the read.
  const int materialCount = materials.Count();
  const int textureCount = materials.Textures.Count();
  try {
    return ReadPrefabText(text, source, materials, textureDirectory);
  } catch (...) {
    while (materials.Count() > materialCount) materials.Remove(materials.Last());
    while (materials.Textures.Count() > textureCount) materials.Textures.Remove(materials.Textures.Last());
    throw;
  }
}

// Appends the checked prefab to the object; nothing here can fail on the data.
void BuildInto(const TPrefabData& data, TBasePrimitive& object, const TVertice* offset) {
  object.Name = data.Name;
  object.PrimitiveType = data.Type;
  object.AutoUV = false;
  object.FreeForm = true;
  object.SnapMethod = smNone;
  const TPoint3D shift = offset ? TPoint3D{offset->X, offset->Y, offset->Z} : TPoint3D{0, 0, 0};
  // Only vertices that a polygon uses become part of the mesh: a mesh vertex
  // always has edges.
  std::vector<char> used(data.Vertices.size(), 0);
  for (const TPrefabPolygon& polygon : data.Polygons)
    for (int index : polygon.Corners) used[std::size_t(index)] = 1;
  // Each prefab index maps to its mesh vertex; unused indices stay null, and no corner refers to
  // them.
  std::vector<TVertice*> vertices(data.Vertices.size(), nullptr);
  for (std::size_t i = 0; i < data.Vertices.size(); ++i) {
    if (!used[i]) continue;
    const TPoint3D& p = data.Vertices[i];
    auto v = std::make_unique<TVertice>(p.x + shift.x, p.y + shift.y, p.z + shift.z);
    vertices[i] = v.get();
    // The pointer is recorded for the polygons before release hands the vertex to the object.
    object.AddVertex(v.release());
  }
  for (const TPrefabPolygon& source : data.Polygons) {
    auto polygon = std::make_unique<TPolygon>();
    polygon->Material = source.Material;
    for (int index : source.Corners) object.AddPolygonVertex(polygon.get(), vertices[std::size_t(index)]);
    TUVList* uvs = polygon->UVLayer(0);
    // Coordinates are added to layer 0 of the new polygon in u, v pairs, one pair per corner.
    for (std::size_t i = 0; i + 1 < source.UVs.size(); i += 2) uvs->AddUV(source.UVs[i], source.UVs[i + 1]);
    object.AddPolygon(polygon.release());
  }
  // The update runs once, after all vertices and polygons have been added.
  object.Update(true);
}

std::string ReadSource(const std::string& name, bool fromResource) {
  if (fromResource) {
    const std::optional<std::string_view> text = BuiltinResource(name);
    if (!text) throw EBrixaError("\"" + name + "\": there is no built-in prefab of that name");
    return std::string(*text);
  }
  std::error_code ec;
  // When the size cannot be queried, this early check is skipped, and ReadFileBytes is still given
  // the limit.
  const std::uintmax_t size = std::filesystem::file_size(name, ec);
  if (!ec && size > MaxPrefabFileBytes) throw EBrixaError("\"" + name + "\" is too large for a prefab");
  try {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(name, MaxPrefabFileBytes);
    return std::string(bytes.begin(), bytes.end());
  } catch (const std::exception& e) {
    std::string message = e.what();
    // The name is prefixed only when the message does not already contain it, so it appears once.
    if (message.find(name) == std::string::npos) message = "\"" + name + "\": " + message;
    throw EBrixaError(message);
  }
}

}  // namespace

void TBPFLoader::LoadPrefabText(std::string_view text, const std::string& source, TBasePrimitive& object,
                                TMaterialList& materials, const TVertice* offset,
                                const std::filesystem::path& textureDirectory) {
  // The whole read finishes before BuildInto touches the object, so a failed read leaves the
  // object unchanged; BuildInto adds its vertices and polygons to those the object already has.
  const TPrefabData data = ReadPrefab(text, source, materials, textureDirectory);
  BuildInto(data, object, offset);
}

void TBPFLoader::LoadPrefabInto(const std::string& name, bool fromResource, TBasePrimitive& object,
                                TMaterialList& materials, const TVertice* offset,
                                const std::filesystem::path& textureDirectory) {
  const std::string text = ReadSource(name, fromResource);
  LoadPrefabText(text, name, object, materials, offset, textureDirectory);
}

TBasePrimitive* TBPFLoader::ImportPrefab(const std::string& fileName, bool fromResource, TPrimitiveList& objects,
                                         TMaterialList& materials, const TVertice* offset,
                                         const std::filesystem::path& textureDirectory) {
  // If the load throws, the unique_ptr frees the new object before it reaches the list.
  auto object = std::make_unique<TPrimitive>();
  LoadPrefabInto(fileName, fromResource, *object, materials, offset, textureDirectory);
  // The pointer is kept before release hands the object to the list.
  TBasePrimitive* added = object.get();
  objects.AddPrimitive(object.release(), true, true);
  return added;
}

void LoadLightMarker(TLight& light, TMaterialList& materials) {
  const std::string resource = light.MarkerResource();
  // A light without a marker resource keeps its mesh.
  if (resource.empty()) return;
  // The marker is read before ClearMesh, so a failing read leaves the light's current mesh in
  // place; an empty texture directory is passed.
  const TPrefabData data = ReadPrefab(ReadSource(resource, true), resource, materials, {});
  // The name and type are saved because BuildInto overwrites them with the marker's own.
  const std::string name = light.Name;
  const TPrimitiveType type = light.PrimitiveType;
  light.ClearMesh();
  // The marker is built around LightPosition, which serves as the offset.
  BuildInto(data, light, &light.LightPosition);
  light.Name = name;
  light.PrimitiveType = type;
  if (dynamic_cast<TSpotLight*>(&light) || dynamic_cast<TDirectionalLight*>(&light)) {
    // The markers are modelled shining along +y.
    light.PreviousDirection.X = 0;
    light.PreviousDirection.Y = 1;
    light.PreviousDirection.Z = 0;
    light.RotateToDirection();
  }
}

}  // namespace brixa
