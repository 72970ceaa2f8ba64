/*
 * Implements the options and file handling that the scene commands share. ParseSceneOption fills a
 * TSceneOptions, and ResolveTextureDirectory reads it to pick a texture directory. That directory
 * is then passed to ReadSceneFile or WriteSceneFile, which choose the XML reader, the XML writer
 * or the BPF importer by the lower-cased file extension. The settings file is read with a small
 * line-based INI scan. The program directory comes from the /proc/self/exe link.
 */
#include "cli/SceneFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "formats/BPFLoader.h"
#include "formats/MaterialList.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Errors.h"
#include "geometry/Scene.h"

namespace brixa::cli {

const char* const SceneOptionsHelp =
    "  --textures DIR   texture directory that material layers are relative to\n"
    "                   (default: key \"texturefiles\" of section \"Dirs\" in the\n"
    "                   settings file when it names an existing directory, else\n"
    "                   data/textures under the current directory)\n"
    "  --settings FILE  settings file (Brixa.ini) to take the texture directory\n"
    "                   from (default: Brixa.ini beside the program)\n";

// Both options go through one path, with target pointing at the field to fill. An empty value
// after the option counts as missing, so the result is -1 and i is unchanged. On success i is left
// on the value, so the caller's loop increment moves to the next argument.
int ParseSceneOption(const std::vector<std::string>& args, std::size_t& i, TSceneOptions& options, std::string& error) {
  const std::string& arg = args[i];
  std::string* target = arg == "--textures" ? &options.Textures : arg == "--settings" ? &options.Settings : nullptr;
  if (target == nullptr) return 0;
  if (i + 1 >= args.size() || args[i + 1].empty()) {
    error = arg + " needs a value";
    return -1;
  }
  *target = args[++i];
  return 1;
}

namespace {

// The cast through unsigned char keeps tolower defined for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Carriage returns are stripped as well, so CRLF settings files compare cleanly. An all-blank line
// gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The value of [Dirs] texturefiles, empty when the file or the key is missing.
std::string TextureKeyOf(const std::filesystem::path& iniFile) {
  // A file that cannot be opened leaves the stream failed, so the loop never runs and an empty
  // value comes back. Section and key names compare case-insensitively. A later texturefiles line
  // in [Dirs] overwrites an earlier one. Lines before any section have an empty section name and
  // are ignored.
  std::ifstream in(iniFile);
  std::string line, section, value;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const auto eq = line.find('=');
    if (section == "dirs" && eq != std::string::npos && Lower(Trim(line.substr(0, eq))) == "texturefiles")
      value = Trim(line.substr(eq + 1));
  }
  // Written with a trailing separator, possibly a backslash.
  while (value.size() > 1 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
  // Stripping stops at one character, so a value of "/" stays the root directory. A value of
  // "tex//" becomes "tex".
  return value;
}

std::filesystem::path ProgramDirectory() {
  std::error_code ec;
  // If the link cannot be read, an empty path is returned. Then the default settings path becomes
  // a plain "Brixa.ini", resolved against the current directory.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

// --textures is returned as given, without checking that it exists. --settings only changes which
// INI file is scanned. The key counts only when it names an existing directory, and the error_code
// turns a failing check into a fall-through. The last fallback is relative.
std::filesystem::path ResolveTextureDirectory(const TSceneOptions& options) {
  if (!options.Textures.empty()) return options.Textures;
  const std::filesystem::path ini =
      !options.Settings.empty() ? std::filesystem::path(options.Settings) : ProgramDirectory() / "Brixa.ini";
  const std::string key = TextureKeyOf(ini);
  std::error_code ec;
  if (!key.empty() && std::filesystem::is_directory(key, ec)) return key;
  return std::filesystem::path("data") / "textures";
}

// extension() keeps the dot, so "a.BXS" gives ".bxs". A file without an extension gives "".
std::string SceneExtension(const std::filesystem::path& path) { return Lower(path.extension().string()); }

bool IsSceneFile(const std::filesystem::path& path) {
  const std::string ext = SceneExtension(path);
  return ext == ".bxs" || ext == ".bpf";
}

// A .bxs file is opened by the XML reader into the given scene. A .bpf file first clears the
// scene, then imports the prefab's primitives and materials into the scene's lists. The error
// message keeps the extension's original case.
void ReadSceneFile(const std::filesystem::path& path, TScene& scene, const std::filesystem::path& textureDirectory) {
  const std::string ext = SceneExtension(path);
  if (ext == ".bxs") {
    TXMLSceneReader reader(nullptr, textureDirectory);
    reader.Open(path, scene);
  } else if (ext == ".bpf") {
    scene.Clear();
    TBPFLoader::ImportPrefab(path.string(), false, scene.Primitives, *scene.Materials, nullptr, textureDirectory);
  } else {
    throw EBrixaError("Unsupported file format (" + path.extension().string() + ")");
  }
}

void WriteSceneFile(TScene& scene, const std::filesystem::path& path, const std::filesystem::path& textureDirectory) {
  // The extension is checked before any writer is built, so an unsupported path writes nothing.
  if (SceneExtension(path) != ".bxs") throw EBrixaError("Unsupported file format (" + path.extension().string() + ")");
  TXMLSceneWriter writer(textureDirectory);
  writer.Save(scene, path);
}

}  // namespace brixa::cli
