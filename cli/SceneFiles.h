#pragma once
// What the scene-reading subcommands of brixa-cli share: the --textures and
// --settings options, the texture directory they resolve to, and reading a
// scene (.bxs) or a prefab (.bpf) into a scene.

#include <filesystem>
#include <string>
#include <vector>

namespace brixa {
class TScene;
}

namespace brixa::cli {

struct TSceneOptions {
  std::string Textures;  // --textures DIR
  std::string Settings;  // --settings FILE
};

// The help lines of --textures and --settings.
extern const char* const SceneOptionsHelp;

// Consumes args[i] (and its value) when it is --textures or --settings. Returns
// 1 when consumed, 0 when args[i] is another argument, -1 when the value is
// missing (message in `error`).
int ParseSceneOption(const std::vector<std::string>& args, std::size_t& i, TSceneOptions& options, std::string& error);

// --textures when given; otherwise the "texturefiles" key of section "Dirs" of
// the settings file (--settings, else Brixa.ini beside the program) when it
// names an existing directory; otherwise data/textures under the current directory.
std::filesystem::path ResolveTextureDirectory(const TSceneOptions& options);

// Lower-case extension of a path (".bxs", ".bpf", ...).
std::string SceneExtension(const std::filesystem::path& path);
bool IsSceneFile(const std::filesystem::path& path);

// Opens a .bxs scene, or imports a .bpf prefab into an empty scene. Raises
// EBrixaError ("Unsupported file format (.ext)" for other extensions).
void ReadSceneFile(const std::filesystem::path& path, TScene& scene, const std::filesystem::path& textureDirectory);

// Saves the scene as a .bxs file (OUT replaced only when complete); raises
// EBrixaError for another extension.
void WriteSceneFile(TScene& scene, const std::filesystem::path& path, const std::filesystem::path& textureDirectory);

}  // namespace brixa::cli
