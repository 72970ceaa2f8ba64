// brixa-cli convert IN OUT: reads any image the texture loader reads and
// writes it in the format of OUT's extension; scenes (.bxs) and prefabs (.bpf)
// are read and saved as scenes (.bxs).
#include <charconv>
#include <filesystem>
#include <ostream>

#include "cli/Command.h"
#include "cli/SceneFiles.h"
#include "formats/TextureLoader.h"
#include "formats/TextureWriter.h"
#include "geometry/Scene.h"

namespace brixa::cli {

namespace {

void PrintConvertHelp(std::ostream& out) {
  out << "Usage: brixa-cli convert [--quality N] IN OUT\n"
         "       brixa-cli convert [--textures DIR] [--settings FILE] SCENE OUT.bxs\n"
         "\n"
         "Converts the image IN (.bmp, .jpg, .jpeg, .tga, .png, .dds) into OUT, whose\n"
         "extension chooses the format (.bmp, .jpg, .tga, .png, .dds). BMP and DDS are\n"
         "written with 24 bits a pixel (alpha dropped), the depth the readers take.\n"
         "A scene (.bxs) or prefab (.bpf) is read and saved as the scene OUT (.bxs).\n"
         "OUT is replaced only when the whole new file is written.\n"
         "\n"
         "Options:\n"
         "  --quality N  JPEG quality 0..100 (default 100)\n"
         "  --help       print this help and exit\n"
         "Scene options:\n"
      << SceneOptionsHelp;
}

int Usage(std::ostream& err, const std::string& message) {
  err << "brixa-cli convert: " << message << "\nTry 'brixa-cli convert --help'.\n";
  return ExitUsage;
}

}  // namespace

// Parses arguments in one pass. `--help` prints at once, so an earlier bad option wins over a
// later `--help`. Scene options go to ParseSceneOption, `--quality` sets writer.Quality, and
// anything else starting with '-' is an error. A lone "-" counts as a file name.
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  TTextureWriter writer;
  TSceneOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      PrintConvertHelp(out);
      return ExitOk;
    }
    std::string error;
    // A negative result is a usage error whose text is left in error. A positive one means the
    // argument was a scene option and is done with. Zero leaves it to the checks below.
    const int parsed = ParseSceneOption(args, i, options, error);
    if (parsed < 0) return Usage(err, error);
    if (parsed > 0) continue;
    if (arg == "--quality") {
      if (i + 1 >= args.size()) return Usage(err, "--quality needs a value");
      const std::string& value = args[++i];
      int quality = -1;
      // from_chars must consume the whole value: "90x" stops early and "101" is out of range, so
      // both are rejected. An empty value yields an error code.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), quality);
      if (ec != std::errc() || end != value.data() + value.size() || quality < 0 || quality > 100)
        return Usage(err, "--quality must be a whole number from 0 to 100");
      writer.Quality = quality;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Usage(err, "unknown option '" + arg + "'");
    } else {
      files.push_back(arg);
    }
  }
  // The first file is the input and the second the output, in the order they appear among the
  // options.
  if (files.size() != 2) return Usage(err, "expected an input and an output file");
  const std::filesystem::path input = files[0], output = files[1];
  const std::string outExt = LowerExtension(output);
  // The scene route is taken when either side is a scene, but it needs both. For `convert a.bxs
  // b.png` the message names the output's extension; for `convert a.png b.bxs` it names the
  // input's.
  if (IsSceneFile(input) || outExt == ".bxs") {
    if (!IsSceneFile(input) || outExt != ".bxs") {
      err << "Unsupported file format (" << (IsSceneFile(input) ? output : input).extension().string() << ")\n";
      return ExitFailure;
    }
    // Scenes keep texture references, so reading and writing both use the texture directory
    // resolved from the scene options.
    const std::filesystem::path textures = ResolveTextureDirectory(options);
    TScene scene;
    ReadSceneFile(input, scene, textures);
    WriteSceneFile(scene, output, textures);
    return ExitOk;
  }
  // The output format is checked before the input image is loaded, so an unsupported OUT costs no
  // read.
  if (!TTextureWriter::CanSave(outExt)) {
    err << "Unsupported file format (" << output.extension().string() << ")\n";
    return ExitFailure;
  }
  TTextureData image;
  TTextureLoader::LoadImage(input, image);
  // BMP and DDS output is reduced to 24 bits a pixel, the depth their readers take, so any alpha
  // is dropped.
  if (outExt == ".bmp" || outExt == ".dds") image = ConvertDepth(image, 24);
  writer.Save(image, output);
  return ExitOk;
}

}  // namespace brixa::cli
