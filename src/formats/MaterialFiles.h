#pragma once
// The line-oriented material records shared by material list files (.bml),
// map files and prefabs, their readers and writers, the texture fallback for
// referenced images that are missing or in a format the loader cannot read,
// and the material list file itself.
//
// Records are ";"-terminated fields: index; name; category; used; slot count;
// then one field per slot. Record version "091" writes a slot as
// "kind,value,blend" (kind 0 texture, 1 colour); version "090" (prefabs) as
// "value,blend-1", a value with a file extension being a texture. Texture
// values are paths relative to the texture directory; colours are 8
// upper-case hexadecimal digits, alpha first.
//
// A texture that cannot be found is never created on disk: the layer gets an
// in-memory placeholder (a 2 x 2 grey image for "091", black for prefabs)
// that is not saved, and keeps the path as written in the file in its
// MissingPath, so that saving writes the reference back unchanged.
//
// Text encoding: valid UTF-8 is read as UTF-8, anything else as Windows-1252
// (files of older versions); files are written as UTF-8.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brixa {

class TMaterial;
class TMaterialList;
class TTexture;
class TTextureList;

struct TMaterialRecordOptions {
  // Texture values are relative to this directory.
  std::filesystem::path TextureDirectory;
  // Texture fallback warnings are collected here when given.
  std::vector<std::string>* Warnings = nullptr;
  // The material actually used for each record (after duplicate suppression)
  // is appended here when given.
  std::vector<TMaterial*>* UsedMaterials = nullptr;
  // The file named in the readers' own error messages.
  std::string Source;
};

class TMaterialRecords {
 public:
  // Reads `count` records starting at fields[pos]; pos ends behind the last
  // one. Every material gets its running position in the run as identifier
  // (the highest identifier + 1 when that one is taken) and is added with
  // AddOrFindEqual. Raises on a malformed record.
  static void Read091(const std::vector<std::string>& fields, std::size_t& pos, int count, TMaterialList& list,
                      const TMaterialRecordOptions& options);
  // Version "090": the prefab records (black placeholders, no warnings).
  static void Read090(const std::vector<std::string>& fields, std::size_t& pos, int count, TMaterialList& list,
                      const TMaterialRecordOptions& options);
  // Version dispatcher of the readers: "090", "091" and "110" (read like
  // "091"); anything else raises "Invalid dataformat specified.". Every
  // failure is raised as "TBMFSceneReader.SetMaterials: " + message.
  static void Read(std::string_view version, const std::vector<std::string>& fields, std::size_t& pos, int count,
                   TMaterialList& list, const TMaterialRecordOptions& options);

  // One line per material (no line ending), every field terminated by ";".
  // The index field counts the written materials; with skipDerived the
  // materials that have an original are left out.
  static std::vector<std::string> Write091(const TMaterialList& list, const std::filesystem::path& textureDirectory,
                                           bool skipDerived);
  static std::vector<std::string> Write090(const TMaterialList& list, const std::filesystem::path& textureDirectory,
                                           bool skipDerived);
  // Version dispatcher of the writers: "090" and "091"; anything else raises
  // "Invalid dataformat specified."; failures are raised as
  // "TBMFSceneWriter.GetMaterials: " + message.
  static std::vector<std::string> Write(std::string_view version, const TMaterialList& list,
                                        const std::filesystem::path& textureDirectory, bool skipDerived);
};

// Reads the "090" material records of a prefab (see TMaterialRecords::Read090).
class TMaterialLoader {
 public:
  static void Load(const std::vector<std::string>& fields, std::size_t& pos, int count, TMaterialList& list,
                   const std::filesystem::path& textureDirectory, std::vector<TMaterial*>* usedMaterials);
};

// Texture fallback of "091" records and map files. `value` is the path as
// written in the file (relative to the texture directory, or absolute).
// Returns the texture from the list; for a file that cannot be used it
// returns an in-memory placeholder and sets missingPath to the referenced
// path (empty otherwise). Warnings, collected when a list is given:
// "Texture "%s" not found, generated dummy texture.",
// "Texture format "%s" not supported, using texture "%s" instead.",
// "Texture format "%s" not supported, generated dummy texture "%s"".
TTexture* ResolveTextureReference(const std::string& value, TTextureList& textures,
                                  const std::filesystem::path& textureDirectory, std::vector<std::string>* warnings,
                                  std::string& missingPath);

// Dummy textures: in-memory 2 x 2 colour images named by the path a dummy
// file would have had; never written to disk. The path's extension must be
// one the texture writer produces ("Can't generate texture for %s format").
// The grey of a path is the same on every run.
std::uint32_t DummyGrey(std::string_view path);
TTexture* DummyTexture(TTextureList& textures, const std::string& path, std::uint32_t colour,
                       const std::vector<std::string_view>& allowedExtensions);

// A file reference as written in a material file joined to the texture
// directory (absolute references stay as they are), and back.
std::string JoinTexturePath(const std::filesystem::path& textureDirectory, const std::string& value);
std::string RelativeTexturePath(const std::string& fullPath, const std::filesystem::path& textureDirectory);

// The material-file text split into fields: line ends removed, split at every
// ";", each field trimmed of blanks; a final ";" gives no empty last field.
std::vector<std::string> SplitMaterialFields(std::string_view text);
// Bytes of a material file as UTF-8: valid UTF-8 as is, else read as Windows-1252.
std::string MaterialTextToUTF8(std::string bytes);

// Boolean fields: "true"/"false" in any case or an integer (non-zero is
// true); anything else raises "'%s' is not a valid boolean value".
bool MaterialTextToBoolean(std::string_view text);
// Raises "'%s' is not a valid integer value".
int MaterialTextToInteger(std::string_view text);

// Material list files (.bml): "Brixa Material List;", "Version 1.0;", the
// material count and one "091" record per material, CR LF lines.
class TBMLReader {
 public:
  // Reads the records into the list with duplicate suppression (no warnings
  // are collected), then runs the material matcher. Every failure is raised
  // as "TScene.LoadBML091: " + message.
  static void Load(const std::filesystem::path& fileName, TMaterialList& list,
                   const std::filesystem::path& textureDirectory);
  static void LoadFromString(std::string_view text, TMaterialList& list, const std::filesystem::path& textureDirectory,
                             const std::string& source = {});
};

class TBMLWriter {
 public:
  // Writes the list's original materials (derived lightmapped copies are
  // left out). The previous file is replaced only once the new one is complete.
  static void Save(const std::filesystem::path& fileName, const TMaterialList& list,
                   const std::filesystem::path& textureDirectory);
  static std::string SaveToString(const TMaterialList& list, const std::filesystem::path& textureDirectory);
};

// Shown by the editor the first time it loads the default material list.
inline constexpr const char* LoadingDefaultMaterialsText = "Loading default materials...";
// The default file name of the setting "DefaultMaterialList".
inline constexpr const char* DefaultMaterialListName = "default.bml";

// Reads the default material list (fileName in the texture directory) with TBMLReader.
void LoadDefaultMaterialList(const std::filesystem::path& textureDirectory, const std::string& fileName,
                             TMaterialList& list);
// Files of the texture directory whose extension is ".BML" (compared
// upper-case), sorted by name: the candidates for the default material list.
std::vector<std::string> DefaultMaterialListCandidates(const std::filesystem::path& textureDirectory);

}  // namespace brixa
