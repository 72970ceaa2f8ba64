// brixa-cli merge A B -o OUT: merges scene B into scene A as the editor's
// File > Merge does (clashing identifiers of B renumbered) and saves OUT.
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "cli/SceneFiles.h"
#include "formats/XMLSceneReader.h"
#include "geometry/Errors.h"
#include "geometry/Scene.h"

namespace brixa::cli {

namespace {

// SceneOptionsHelp supplies the help lines for the scene options that ParseSceneOption accepts;
// the render and run commands use the same text.
void PrintMergeHelp(std::ostream& out) {
  out << "Usage: brixa-cli merge [--textures DIR] [--settings FILE] A B -o OUT\n"
         "\n"
         "Opens the scene A (.bxs or .bpf), merges the scene B (.bxs) into it as the\n"
         "editor's merge does (objects, lights and paths of B whose identifiers clash\n"
         "with A's are renumbered; materials and skeletons are added) and saves the\n"
         "result as the scene OUT (.bxs). OUT is replaced only when complete.\n"
         "\n"
         "Options:\n"
         "  -o, --output OUT the scene file to write\n"
      << SceneOptionsHelp << "  --help           print this help and exit\n";
}

// Returns ExitUsage, so a caller can report the error and exit in one statement: return Usage(err,
// ...).
int Usage(std::ostream& err, const std::string& message) {
  err << "brixa-cli merge: " << message << "\nTry 'brixa-cli merge --help'.\n";
  return ExitUsage;
}

}  // namespace

int RunMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TSceneOptions options;
  std::string output;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      PrintMergeHelp(out);
      return ExitOk;
    }
    std::string error;
    // Scene options are tried first on every argument. A negative result is a usage error carrying
    // its message; a positive one means the option was taken.
    const int parsed = ParseSceneOption(args, i, options, error);
    if (parsed < 0) return Usage(err, error);
    if (parsed > 0) continue;
    if (arg == "-o" || arg == "--output") {
      // A trailing -o, or -o followed by an empty argument, is a usage error.
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage(err, arg + " needs a value");
      if (!output.empty()) return Usage(err, "only one output file");
      output = args[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(err, "unknown option '" + arg + "'");
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return Usage(err, "expected two scene files");
  if (output.empty()) return Usage(err, "missing -o OUT");
  // OUT and B must both be .bxs. A's extension is not checked here, because per the help A may be
  // .bxs or .bpf.
  if (SceneExtension(output) != ".bxs") {
    err << "Unsupported file format (" << std::filesystem::path(output).extension().string() << ")\n";
    return ExitFailure;
  }
  if (SceneExtension(files[1]) != ".bxs") {
    err << "Unsupported file format (" << std::filesystem::path(files[1]).extension().string() << ")\n";
    return ExitFailure;
  }
  // The same texture directory is used to read A, merge B and write OUT.
  const std::filesystem::path textures = ResolveTextureDirectory(options);
  TScene scene;
  ReadSceneFile(files[0], scene, textures);
  TXMLSceneReader reader(nullptr, textures);
  // B is merged into the scene that already holds A, so A must be read first.
  reader.Merge(files[1], scene);
  WriteSceneFile(scene, output, textures);
  return ExitOk;
}

}  // namespace brixa::cli
