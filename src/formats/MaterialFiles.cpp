/*
 * Reads and writes the semicolon-terminated material records and .bml material list files, turning
 * fields into TMaterial objects with texture or colour layers inside a TMaterialList. Input text
 * is first made UTF-8 by MaterialTextToUTF8 and cut into trimmed fields by SplitMaterialFields.
 * ReadRecords then walks those fields with one shared position index and hands each non-empty slot
 * field to a version-specific lambda that builds a TTextureLayer. Texture references that cannot
 * be used fall back to in-memory placeholders that keep the referenced path in MissingPath. The
 * writers run the same frame in reverse, and TextureValue puts a placeholder's MissingPath back,
 * so an unresolved reference survives a load followed by a save.
 */
#include "formats/MaterialFiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/TextureLoader.h"
#include "formats/TextureWriter.h"
#include "formats/Textures.h"
#include "geometry/Errors.h"
#include "geometry/Functions.h"

namespace brixa {

namespace {

// Material files are small; anything larger is not one.
constexpr std::uintmax_t MaxMaterialFileBytes = std::uintmax_t(64) << 20;

const std::vector<std::string_view> RecordDummyExtensions = {".bmp", ".jpg", ".dds", ".tga", ".png"};
const std::vector<std::string_view> PrefabDummyExtensions = {".bmp", ".jpg", ".tga"};

// Only space and tab count as blanks; line ends never reach this point, because
// SplitMaterialFields drops them first.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The cast to unsigned char keeps std::tolower defined for bytes at or above 0x80, which is what
// UTF-8 text contains.
std::string Lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A path as the file system on this machine wants it: files from Windows
// separate folders with "\".
std::filesystem::path LookupPath(const std::string& fullPath) {
  // Converts every backslash, so "sub\wall.bmp" is looked up as "sub/wall.bmp"; the caller keeps
  // its own unconverted string for messages and MissingPath.
  std::string text = fullPath;
  std::replace(text.begin(), text.end(), '\\', '/');
  return std::filesystem::path(text);
}

bool FileExists(const std::filesystem::path& path) {
  // The error_code overload makes a path that cannot be examined count as absent instead of
  // throwing; directories count as absent too.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::string RecordFault(const TMaterialRecordOptions& options, int record, const std::string& text) {
  // Record numbers are shown 1-based: index 2 from file "a.bml" gives "\"a.bml\", material record
  // 3: ...".
  std::string where = options.Source.empty() ? std::string() : "\"" + options.Source + "\", ";
  return where + "material record " + std::to_string(record + 1) + ": " + text;
}

// Text fields are written without the characters that end fields and lines.
std::string FieldText(const std::string& text) {
  std::string s = text;
  for (char& c : s) {
    // Replaces the field terminator, so a name such as "Brick;Red" is written as "Brick,Red" and
    // cannot split the record on the next read.
    if (c == ';') c = ',';
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

std::uint32_t ReadColour(std::string_view value) {
  std::uint32_t colour = HexToInt(value);
  // Any value below 2^24 (six hex digits or fewer) gets alpha 0xFF: "FF8040" reads as 0xFFFF8040.
  // An 8-digit value whose alpha byte is 00 also lands below 2^24, so it is made opaque as well.
  if (colour < (std::uint32_t(1) << 24)) colour |= 0xFF000000u;
  return colour;
}

// Gives the material its running position as identifier (or the next free
// one), adds it without duplicates and remembers the material used.
void AddRecordMaterial(std::unique_ptr<TMaterial> material, int position, TMaterialList& list,
                       const TMaterialRecordOptions& options) {
  material->ID = position;
  // Example: the third record gets ID 2; if ID 2 is already in the list and the highest ID is 7,
  // the material gets ID 8 instead.
  if (list.FindByID(position)) material->ID = list.HighestID() + 1;
  TMaterial* used = list.AddOrFindEqual(std::move(material));
  if (options.UsedMaterials) options.UsedMaterials->push_back(used);
}

// The common frame of both record versions: checks the counts against the
// fields present and hands each slot field to readSlot.
template <class ReadSlot>
void ReadRecords(const std::vector<std::string>& fields, std::size_t& pos, int count, TMaterialList& list,
                 const TMaterialRecordOptions& options, ReadSlot readSlot) {
  // A negative count is reported against record 1, because no record has been reached yet.
  if (count < 0) throw EBrixaError(RecordFault(options, 0, "invalid material count " + std::to_string(count)));
  for (int record = 0; record < count; ++record) {
    // The pos > size test comes first so that the unsigned subtraction after it cannot wrap. Five
    // header fields are needed: index, name, category, used and slot count.
    if (pos > fields.size() || fields.size() - pos < 5)
      throw EBrixaError(RecordFault(
          options, record, "the data ends before the record (" + std::to_string(count) + " materials declared)"));
    auto material = std::make_unique<TMaterial>();
    // fields[pos] is the written index; the identifier is the running position.
    material->Name = fields[pos + 1];
    material->Category = fields[pos + 2];
    // The writer stores "-1" for used and "0" for unused; MaterialTextToBoolean reads any non-zero
    // integer as true.
    material->Used = MaterialTextToBoolean(fields[pos + 3]);
    const int slots = MaterialTextToInteger(fields[pos + 4]);
    if (slots < 0 || slots > TMaterial::MaxSlots)
      throw EBrixaError(
          RecordFault(options, record,
                      "slot count " + std::to_string(slots) + " is outside 0.." + std::to_string(TMaterial::MaxSlots)));
    // Checked before pos moves, so the slot loop can index fields[pos] with no bounds test.
    // Example: 10 fields with pos 3 leave 2 slot fields, so a slot count of 3 raises an error.
    if (fields.size() - pos - 5 < std::size_t(slots))
      throw EBrixaError(RecordFault(options, record,
                                    "the record declares " + std::to_string(slots) + " slots but only " +
                                        std::to_string(fields.size() - pos - 5) + " fields remain"));
    pos += 5;
    for (int slot = 0; slot < slots; ++slot, ++pos) {
      const std::string& field = fields[pos];
      // An empty field keeps its slot position as an empty slot, so the slot numbers of later
      // layers (the lightmap slot, for example) do not shift.
      if (field.empty()) {
        material->AddEmptySlot();
        continue;
      }
      material->AddLayer(readSlot(*material, slot, field, record));
    }
    AddRecordMaterial(std::move(material), record, list, options);
  }
}

// The 8-bit number of a blend part, checked against the blend codes.
std::uint8_t ReadBlend(int blend, const TMaterialRecordOptions& options, int record, const std::string& field) {
  // Each reader passes the already-adjusted blend code, so version 090's stored blend-1 is checked
  // only after 1 has been added back.
  if (blend < TTextureLayer::BlendIgnore || blend > TTextureLayer::BlendNormalMap)
    throw EBrixaError(RecordFault(options, record, "invalid blend mode in layer \"" + field + "\""));
  return static_cast<std::uint8_t>(blend);
}

bool HasUTF8Continuations(std::string_view bytes, std::size_t i, int n) {
  for (int k = 1; k <= n; ++k)
    if ((static_cast<unsigned char>(bytes[i + std::size_t(k)]) & 0xC0) != 0x80) return false;
  return true;
}

bool IsUTF8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    int n;
    // Lead bytes 0x80 to 0xC1 and anything above 0xF4 are rejected outright: the first range is
    // continuation bytes or overlong two-byte forms, the second lies beyond U+10FFFF.
    if (c < 0x80)
      n = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      n = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 3;
    else
      return false;
    // A sequence cut off by the end of the text makes the whole text count as not UTF-8.
    if (i + std::size_t(n) >= bytes.size() && n > 0) return false;
    if (!HasUTF8Continuations(bytes, i, n)) return false;
    if (n == 2) {
      const unsigned char d = static_cast<unsigned char>(bytes[i + 1]);
      // Rejects overlong three-byte forms (E0 followed by a byte below A0) and the surrogate range
      // (ED followed by a byte above 9F).
      if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F)) return false;
    } else if (n == 3) {
      const unsigned char d = static_cast<unsigned char>(bytes[i + 1]);
      // Rejects overlong four-byte forms (F0 with a byte below 90) and code points past U+10FFFF
      // (F4 with a byte above 8F).
      if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F)) return false;
    }
    i += std::size_t(n) + 1;
  }
  return true;
}

void AppendUTF8(std::string& out, std::uint32_t code) {
  // At most three bytes are written. This is enough here because callers pass either a single byte
  // value or an entry of the 16-bit table.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Windows-1252 characters 0x80..0x9F (0 where the code page has none: kept as the C1 control).
constexpr std::uint16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// --- conversions -------------------------------------------------------------------

int MaterialTextToInteger(std::string_view text) {
  std::string_view digits = TrimBlanks(text);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  if (!digits.empty() && digits.front() != '+' && digits.front() != ' ') {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size()) return value;
  }
  throw EBrixaError("'" + std::string(text) + "' is not a valid integer value");
}

bool MaterialTextToBoolean(std::string_view text) {
  const std::string lower = Lower(TrimBlanks(text));
  if (lower == "true") return true;
  if (lower == "false") return false;
  try {
    return MaterialTextToInteger(lower) != 0;
  } catch (const EBrixaError&) {
    throw EBrixaError("'" + std::string(text) + "' is not a valid boolean value");
  }
}

std::string MaterialTextToUTF8(std::string bytes) {
  // The byte-order mark is removed before validation, so a file with a BOM still counts as UTF-8
  // and the mark never reaches field 0.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  // The choice covers the whole text: one invalid sequence makes every byte, including valid
  // multi-byte runs, be re-read as Windows-1252.
  if (IsUTF8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char c : bytes) {
    // Example: byte 0xE9 is outside the table range and becomes C3 A9. Byte 0x81, whose table
    // entry is 0, is kept as the code point 0x81 and becomes C2 81. Table entries at or above
    // 0x800 take three bytes.
    if (c >= 0x80 && c < 0xA0 && Cp1252High[c - 0x80] != 0)
      AppendUTF8(out, Cp1252High[c - 0x80]);
    else
      AppendUTF8(out, c);
  }
  return out;
}

std::vector<std::string> SplitMaterialFields(std::string_view text) {
  std::vector<std::string> fields;
  std::string current;
  for (char c : text) {
    // Line ends are removed, not turned into separators, so a record may span lines. Text that
    // runs across a line end without a ";" is joined directly onto the next line.
    if (c == '\r' || c == '\n') continue;
    if (c == ';') {
      fields.emplace_back(TrimBlanks(current));
      current.clear();
    } else {
      current += c;
    }
  }
  const std::string_view last = TrimBlanks(current);
  // Each ";" emits a field, even an empty one, so empty slot fields are kept; only trailing text
  // after the last ";" is dropped, and only when it is blank.
  if (!last.empty()) fields.emplace_back(last);
  return fields;
}

// --- paths and the texture fallback --------------------------------------------------

std::string JoinTexturePath(const std::filesystem::path& textureDirectory, const std::string& value) {
  // Only a leading "/" or "\" counts as absolute; any other value is placed under the directory.
  // Example: directory "tex", value "walls/a.bmp" gives "tex/walls/a.bmp".
  const bool absolute = (!value.empty() && (value.front() == '/' || value.front() == '\\'));
  if (absolute || textureDirectory.empty()) return value;
  std::string dir = textureDirectory.string();
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + value;
}

std::string RelativeTexturePath(const std::string& fullPath, const std::filesystem::path& textureDirectory) {
  if (textureDirectory.empty()) return fullPath;
  std::string dir = textureDirectory.string();
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  // Strips the directory (with a separator added) only when the path is strictly longer and starts
  // with it, compared byte by byte. Example: "tex/a.bmp" under "tex" gives "a.bmp"; "tex/" itself
  // and "TEX/a.bmp" are returned unchanged.
  if (fullPath.size() > dir.size() && fullPath.compare(0, dir.size(), dir) == 0) return fullPath.substr(dir.size());
  return fullPath;
}

std::uint32_t DummyGrey(std::string_view path) {
  // FNV-1a: the same grey for the same path on every run and machine.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
  // The four hash bytes are XOR-folded into one byte, which then fills blue, green and red.
  // Example: a folded byte of 0x5A gives 0x005A5A5A.
  const std::uint32_t grey = (hash ^ (hash >> 8) ^ (hash >> 16) ^ (hash >> 24)) & 0xFF;
  // Alpha 0: the placeholder uploads as a 24-bit image, like the dummy files did.
  return grey | (grey << 8) | (grey << 16);
}

TTexture* DummyTexture(TTextureList& textures, const std::string& path, std::uint32_t colour,
                       const std::vector<std::string_view>& allowedExtensions) {
  // The placeholder lives only in memory, so any image format will do: the
  // old rule that the writer must be able to produce the format (for a dummy
  // file on disk) would only make a missing .png or .jpeg stop the load.
  (void)allowedExtensions;
  // Placeholders are looked up by name, so every layer that refers to the same missing path shares
  // one texture.
  if (TTexture* existing = textures.FindByName(path)) return existing;
  std::unique_ptr<TTexture> texture = TTexture::CreateFromColour(colour, nullptr);
  texture->FileName = path;
  return textures.Add(std::move(texture));
}

namespace {

// A texture file that exists but cannot be decoded is treated like a
// missing one, with the loader's message as warning.
TTexture* AddExistingFile(TTextureList& textures, const std::filesystem::path& file, const std::string& fullPath,
                          std::vector<std::string>* warnings, std::string& missingPath, std::uint32_t dummyColour,
                          const std::vector<std::string_view>& dummyExtensions) {
  try {
    // The try wraps only the file load. Any std::exception it throws is turned into a warning plus
    // a placeholder, so one unreadable image cannot stop a whole material file from loading.
    return textures.AddFile(file);
  } catch (const std::exception& e) {
    if (warnings) warnings->push_back(e.what());
    // The joined path is stored here, not the slash-converted one, so TextureValue can later write
    // back what the file contained.
    missingPath = fullPath;
    return DummyTexture(textures, file.string(), dummyColour, dummyExtensions);
  }
}

}  // namespace

TTexture* ResolveTextureReference(const std::string& value, TTextureList& textures,
                                  const std::filesystem::path& textureDirectory, std::vector<std::string>* warnings,
                                  std::string& missingPath) {
  // Cleared first, so a caller that reuses the string sees it set only when this call fell back to
  // a placeholder.
  missingPath.clear();
  const std::string fullPath = JoinTexturePath(textureDirectory, value);
  const std::filesystem::path file = LookupPath(fullPath);
  const std::uint32_t grey = DummyGrey(fullPath);
  // First case: the loader accepts the extension. Load the file if it exists, otherwise use a
  // placeholder named by its path.
  if (TTextureLoader::CanLoad(LowerExtension(file))) {
    if (FileExists(file))
      return AddExistingFile(textures, file, fullPath, warnings, missingPath, grey, RecordDummyExtensions);
    if (warnings) warnings->push_back("Texture \"" + fullPath + "\" not found, generated dummy texture.");
    missingPath = fullPath;
    return DummyTexture(textures, file.string(), grey, RecordDummyExtensions);
  }
  // Second case: the format is unreadable. A sibling with the same stem and ".jpg" is tried
  // instead, e.g. "wall.pcx" becomes "wall.jpg". On success missingPath stays empty, so a later
  // save writes the texture's own file name.
  std::filesystem::path jpg = file;
  jpg.replace_extension(".jpg");
  if (FileExists(jpg)) {
    if (warnings)
      warnings->push_back("Texture format \"" + fullPath + "\" not supported, using texture \"" + jpg.string() +
                          "\" instead.");
    return AddExistingFile(textures, jpg, fullPath, warnings, missingPath, grey, RecordDummyExtensions);
  }
  if (warnings)
    warnings->push_back("Texture format \"" + fullPath + "\" not supported, generated dummy texture \"" + jpg.string() +
                        "\"");
  missingPath = fullPath;
  // Third case: no usable sibling either. The placeholder is named by the ".jpg" path, while
  // missingPath keeps the original reference for saving.
  return DummyTexture(textures, jpg.string(), grey, RecordDummyExtensions);
}

// --- record readers -------------------------------------------------------------------

void TMaterialRecords::Read091(const std::vector<std::string>& fields, std::size_t& pos, int count, TMaterialList& list,
                               const TMaterialRecordOptions& options) {
  ReadRecords(fields, pos, count, list, options, [&](TMaterial&, int slot, const std::string& field, int record) {
    // Kind before the first comma, blend after the last: paths may hold commas.
    const std::size_t first = field.find(',');
    const std::size_t last = field.rfind(',');
    // first == last means there is only one comma, so the kind, value and blend parts cannot all
    // be present. Example: "0,tex,a,b.bmp,2" gives kind 0, value "tex,a,b.bmp" and blend 2.
    if (first == std::string::npos || first == last)
      throw EBrixaError(RecordFault(options, record, "invalid layer \"" + field + "\" (kind,value,blend expected)"));
    const int kind = MaterialTextToInteger(TrimBlanks(std::string_view(field).substr(0, first)));
    const std::string value(TrimBlanks(std::string_view(field).substr(first + 1, last - first - 1)));
    const std::uint8_t blend =
        ReadBlend(MaterialTextToInteger(TrimBlanks(std::string_view(field).substr(last + 1))), options, record, field);
    auto layer = std::make_unique<TTextureLayer>();
    layer->Blend = blend;
    if (kind == TTextureLayer::KindColor) {
      layer->SetKind(TTextureLayer::KindColor);
      layer->Color = ReadColour(value);
      // A colour layer also gets a colour texture from the list, so every layer read here ends up
      // with a texture.
      layer->Texture = list.Textures.AddColour(layer->Color);
    } else if (kind == TTextureLayer::KindTexture) {
      // Only the lightmap slot resolves into the list's separate lightmap textures; every other
      // slot uses the ordinary texture list.
      TTextureList& textures = slot == TMaterial::LightmapSlot ? list.Lightmaps : list.Textures;
      layer->Texture =
          ResolveTextureReference(value, textures, options.TextureDirectory, options.Warnings, layer->MissingPath);
    } else {
      throw EBrixaError(RecordFault(options, record, "invalid layer kind in \"" + field + "\""));
    }
    return layer;
  });
}

void TMaterialRecords::Read090(const std::vector<std::string>& fields, std::size_t& pos, int count, TMaterialList& list,
                               const TMaterialRecordOptions& options) {
  ReadRecords(fields, pos, count, list, options, [&](TMaterial&, int, const std::string& field, int record) {
    const std::size_t last = field.rfind(',');
    if (last == std::string::npos)
      throw EBrixaError(RecordFault(options, record, "invalid layer \"" + field + "\" (value,blend expected)"));
    const std::string value(TrimBlanks(std::string_view(field).substr(0, last)));
    const std::uint8_t blend = ReadBlend(
        MaterialTextToInteger(TrimBlanks(std::string_view(field).substr(last + 1))) + 1, options, record, field);
    auto layer = std::make_unique<TTextureLayer>();
    layer->Blend = blend;
    // The kind is inferred: a value with an extension is a texture, anything else is a hex colour.
    // Example: "FF8040,2" is a colour with blend 3.
    if (LookupPath(value).has_extension()) {
      const std::string fullPath = JoinTexturePath(options.TextureDirectory, value);
      const std::filesystem::path file = LookupPath(fullPath);
      if (FileExists(file)) {
        layer->Texture =
            AddExistingFile(list.Textures, file, fullPath, nullptr, layer->MissingPath, 0, PrefabDummyExtensions);
      } else {
        layer->MissingPath = fullPath;
        layer->Texture = DummyTexture(list.Textures, file.string(), 0, PrefabDummyExtensions);
      }
    } else {
      layer->SetKind(TTextureLayer::KindColor);
      layer->Color = ReadColour(value);
      layer->Texture = list.Textures.AddColour(layer->Color);
    }
    return layer;
  });
}

void TMaterialRecords::Read(std::string_view version, const std::vector<std::string>& fields, std::size_t& pos,
                            int count, TMaterialList& list, const TMaterialRecordOptions& options) {
  // The unknown-version error is thrown inside the try, so it gets the same prefix as parse
  // errors.
  try {
    if (version == "090")
      Read090(fields, pos, count, list, options);
    else if (version == "091" || version == "110")
      Read091(fields, pos, count, list, options);
    else
      throw EBrixaError("Invalid dataformat specified.");
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TBMFSceneReader.SetMaterials: ") + e.what());
  }
}

void TMaterialLoader::Load(const std::vector<std::string>& fields, std::size_t& pos, int count, TMaterialList& list,
                           const std::filesystem::path& textureDirectory, std::vector<TMaterial*>* usedMaterials) {
  // No Source and no warning list are set, so record errors name no file and texture fallbacks are
  // silent.
  TMaterialRecordOptions options;
  options.TextureDirectory = textureDirectory;
  options.UsedMaterials = usedMaterials;
  TMaterialRecords::Read090(fields, pos, count, list, options);
}

// --- record writers -------------------------------------------------------------------

namespace {

template <class WriteSlot>
std::vector<std::string> WriteRecords(const TMaterialList& list, bool skipDerived, WriteSlot writeSlot) {
  std::vector<std::string> lines;
  int index = 0;
  for (const TMaterial* m : list) {
    // Skipped materials do not use up an index, so the written indices stay consecutive from 0.
    if (skipDerived && !m->IsOriginal()) continue;
    std::string line = std::to_string(index++) + ";" + FieldText(m->Name) + ";" + FieldText(m->Category) + ";" +
                       (m->Used ? "-1" : "0") + ";" + std::to_string(m->SlotCount()) + ";";
    for (int slot = 0; slot < m->SlotCount(); ++slot) {
      // A slot without a layer, or one whose writer returns an empty string, becomes an empty
      // field; the reader turns that back into an empty slot.
      if (const TTextureLayer* layer = m->GetLayer(slot)) line += writeSlot(*layer);
      line += ";";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The texture reference a layer writes: the missing path as it was read while
// the layer still shows its placeholder, else the texture's file; empty when
// the layer has neither.
std::string TextureValue(const TTextureLayer& layer, const std::filesystem::path& textureDirectory) {
  // A layer with a real loaded texture ignores any stale MissingPath. Only a missing texture or a
  // colour placeholder brings the path back.
  const bool placeholder = !layer.Texture || layer.Texture->IsColorTexture;
  if (!layer.MissingPath.empty() && placeholder) return RelativeTexturePath(layer.MissingPath, textureDirectory);
  if (layer.Texture) return RelativeTexturePath(layer.Texture->FileName, textureDirectory);
  return {};
}

}  // namespace

std::vector<std::string> TMaterialRecords::Write091(const TMaterialList& list,
                                                    const std::filesystem::path& textureDirectory, bool skipDerived) {
  return WriteRecords(list, skipDerived, [&](const TTextureLayer& layer) {
    const std::string blend = std::to_string(int(layer.Blend));
    // Colour layers write kind 1; texture layers write kind 0, matching the kinds Read091 accepts.
    if (!layer.IsTextureLayer()) return "1," + IntToHex8(layer.Color) + "," + blend;
    const std::string value = TextureValue(layer, textureDirectory);
    // A texture layer with nothing to reference is written as an empty slot, not as "0,,blend".
    return value.empty() ? std::string() : "0," + value + "," + blend;
  });
}

std::vector<std::string> TMaterialRecords::Write090(const TMaterialList& list,
                                                    const std::filesystem::path& textureDirectory, bool skipDerived) {
  return WriteRecords(list, skipDerived, [&](const TTextureLayer& layer) {
    // The reverse of Read090's +1: blend 1 is written as "0".
    const std::string blend = std::to_string(int(layer.Blend) - 1);
    if (!layer.IsTextureLayer()) return IntToHex8(layer.Color) + "," + blend;
    const std::string value = TextureValue(layer, textureDirectory);
    return value.empty() ? std::string() : value + "," + blend;
  });
}

std::vector<std::string> TMaterialRecords::Write(std::string_view version, const TMaterialList& list,
                                                 const std::filesystem::path& textureDirectory, bool skipDerived) {
  try {
    if (version == "090") return Write090(list, textureDirectory, skipDerived);
    // "110" can be read but not written; asking for it here raises the invalid-format error.
    if (version == "091") return Write091(list, textureDirectory, skipDerived);
    throw EBrixaError("Invalid dataformat specified.");
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TBMFSceneWriter.GetMaterials: ") + e.what());
  }
}

// --- material list files ------------------------------------------------------------

void TBMLReader::LoadFromString(std::string_view text, TMaterialList& list,
                                const std::filesystem::path& textureDirectory, const std::string& source) {
  try {
    const std::vector<std::string> fields = SplitMaterialFields(text);
    const std::string where = source.empty() ? std::string() : "\"" + source + "\": ";
    // Fields 0 and 1 (title and version) are required to exist but their text is not checked. The
    // count is field 2, and records start at field 3.
    if (fields.size() < 3) throw EBrixaError(where + "not a material list (the material count is missing)");
    const int count = MaterialTextToInteger(fields[2]);
    // Checked here so that a list file reports its own message rather than ReadRecords' record-1
    // wording.
    if (count < 0) throw EBrixaError(where + "invalid material count " + std::to_string(count));
    TMaterialRecordOptions options;
    options.TextureDirectory = textureDirectory;
    // Setting Source makes record errors name the file.
    options.Source = source;
    std::size_t pos = 3;
    TMaterialRecords::Read091(fields, pos, count, list, options);
    TMaterialMatcher::Run(list);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TScene.LoadBML091: ") + e.what());
  }
}

void TBMLReader::Load(const std::filesystem::path& fileName, TMaterialList& list,
                      const std::filesystem::path& textureDirectory) {
  std::string text;
  try {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    // A size that cannot be read is ignored here, leaving the limit passed to ReadFileBytes as the
    // remaining bound.
    if (!ec && size > MaxMaterialFileBytes)
      throw EBrixaError("\"" + fileName.string() + "\" is too large for a material list");
    const std::vector<std::uint8_t> bytes = ReadFileBytes(fileName, MaxMaterialFileBytes + 1);
    text = MaterialTextToUTF8(std::string(bytes.begin(), bytes.end()));
  } catch (const std::exception& e) {
    std::string message = e.what();
    // The file name is added only when the message does not already contain it, so it appears
    // once.
    if (message.find(fileName.string()) == std::string::npos) message = "\"" + fileName.string() + "\": " + message;
    throw EBrixaError("TScene.LoadBML091: " + message);
  }
  // Called outside the try: LoadFromString adds its own "TScene.LoadBML091: " prefix, so wrapping
  // it again would double that prefix.
  LoadFromString(text, list, textureDirectory, fileName.string());
}

std::string TBMLWriter::SaveToString(const TMaterialList& list, const std::filesystem::path& textureDirectory) {
  // skipDerived is true, and the count line uses records.size(), so the declared count always
  // equals the number of records written.
  const std::vector<std::string> records = TMaterialRecords::Write091(list, textureDirectory, true);
  std::string text = "Brixa Material List;\r\nVersion 1.0;\r\n" + std::to_string(records.size()) + ";\r\n";
  for (const std::string& record : records) text += record + "\r\n";
  return text;
}

void TBMLWriter::Save(const std::filesystem::path& fileName, const TMaterialList& list,
                      const std::filesystem::path& textureDirectory) {
  const std::string text = SaveToString(list, textureDirectory);
  WriteFileReplacing(fileName, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void LoadDefaultMaterialList(const std::filesystem::path& textureDirectory, const std::string& fileName,
                             TMaterialList& list) {
  // The name is joined to the directory with operator/, so an absolute fileName replaces the
  // directory.
  TBMLReader::Load(textureDirectory / fileName, list, textureDirectory);
}

std::vector<std::string> DefaultMaterialListCandidates(const std::filesystem::path& textureDirectory) {
  std::vector<std::string> names;
  std::error_code ec;
  // Iteration ends quietly at the first error, so a missing or unreadable directory gives an empty
  // or partial list rather than an exception.
  for (std::filesystem::directory_iterator it(textureDirectory, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (ext == ".BML") names.push_back(it->path().filename().string());
  }
  // Sorting compares bytes, so names are case-sensitive: "B.bml" sorts before "a.bml".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace brixa
