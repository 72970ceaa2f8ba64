// brixa-cli create OUT --type TYPE: runs one creation tool (codes 61-72)
// through the scene's factory and executer, as the editor's views do, on a new
// scene or on a copy of an existing one, and saves the result. Parameters come
// from the tool's declared table, with the creation settings' defaults for
// those not given.
#include <exception>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/SceneFiles.h"
#include "cli/ToolParams.h"
#include "editing/CreationSettings.h"
#include "editing/PrimitiveTool.h"
#include "editing/ToolExecuter.h"
#include "editing/ToolFactory.h"
#include "formats/MaterialFiles.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace brixa::cli {

namespace {

struct TCreateType {
  const char* Name;
  int Code;
};

constexpr TCreateType kTypes[] = {
    {"grid", ctGrid},       {"cube", ctCube},         {"rectangle", ctRectangle}, {"pyramid", ctPyramid},
    {"ellipse", ctEllipse}, {"cylinder", ctCylinder}, {"sphere", ctSphere},       {"torus", ctTorus},
    {"text", ctText},       {"polyline", ctPolyline}, {"prefab", ctPrefab},       {"light", ctLight},
};

void PrintCreateHelp(std::ostream& out) {
  out << "Usage: brixa-cli create [options] OUT --type TYPE [--param NAME=VALUE]...\n"
         "                        [--into SCENE]\n"
         "       brixa-cli create --types\n"
         "       brixa-cli create --help-type TYPE\n"
         "\n"
         "Creates one object with the creation tool of TYPE, run once through the scene's\n"
         "tool executer as the editor's views run it, and saves the scene as OUT (.bxs):\n"
         "a new scene, or the scene SCENE (.bxs or .bpf) with the object added. A new\n"
         "scene gets the default material list (default.bml of the texture directory)\n"
         "when there is one. Nothing is written when the tool fails or creates nothing.\n"
         "\n"
         "Options:\n"
         "  --type TYPE          grid, cube, rectangle, pyramid, ellipse, cylinder, sphere,\n"
         "                       torus, text, polyline, prefab, light, or a tool code 61-72\n"
         "  --param NAME=VALUE   repeatable; a parameter of the tool (see --help-type),\n"
         "                       with the value syntax of 'brixa-cli run'. Not given:\n"
         "                       the creation settings' defaults (a 128 x 128 x 128 box\n"
         "                       from the origin, 16 cylinder sides, ...), then the\n"
         "                       tool's declared default; material: the scene's current\n"
         "                       material (the first one) when it has materials\n"
         "  --into SCENE         add the object to this scene instead of a new one\n"
         "  --quiet              no summary line on stdout\n"
         "  --types              list the types with their tool codes, and exit\n"
         "  --help-type TYPE     print the tool's parameters, and exit\n"
         "  --help               print this help and exit\n"
         "Scene options:\n"
      << SceneOptionsHelp;
}

// A type name, a creation tool code or a creation tool class name.
const TPrimitiveToolEntry& CreationToolFor(const std::string& text) {
  int code = -1;
  if (!ParseNumber(text, code)) {
    for (const TCreateType& type : kTypes)
      if (Lower(text) == type.Name) code = type.Code;
    if (code < 0)
      for (const TCreateType& type : kTypes)
        if (const TPrimitiveToolEntry* entry = BuiltTool(type.Code);
            entry && Lower(std::string(entry->ClassName)) == Lower(text))
          code = type.Code;
  }
  if (code < ctGrid || code > ctLight) Usage("unknown type '" + text + "' (see --types)");
  const TPrimitiveToolEntry* entry = BuiltTool(code);
  if (!entry) Usage("no tool with code " + std::to_string(code));
  return *entry;
}

void PrintTypes(std::ostream& out) {
  for (const TCreateType& type : kTypes) {
    std::string name = type.Name;
    name.resize(10, ' ');
    out << name << "  " << type.Code << "  " << ToolHint(type.Code) << "\n";
  }
}

struct TCreateOptions {
  TSceneOptions Scene;
  std::vector<std::string> Files;
  std::string Type;
  std::string Into;
  std::vector<TGivenParam> Params;
  bool Quiet = false;
  bool Types = false;
  std::string HelpType;
  bool Help = false;
};

TCreateOptions ParseArguments(const std::vector<std::string>& args) {
  TCreateOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string error;
    const int parsed = ParseSceneOption(args, i, o.Scene, error);
    if (parsed < 0) Usage(error);
    if (parsed > 0) continue;
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size() || args[i + 1].empty()) Usage(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      o.Help = true;
    } else if (arg == "--type") {
      if (!o.Type.empty()) Usage("only one --type");
      o.Type = value();
    } else if (arg == "--into") {
      if (!o.Into.empty()) Usage("only one --into");
      o.Into = value();
    } else if (arg == "--param") {
      o.Params.push_back(ParseGivenParam(value()));
    } else if (arg == "--quiet" || arg == "-q") {
      o.Quiet = true;
    } else if (arg == "--types") {
      o.Types = true;
    } else if (arg == "--help-type") {
      o.HelpType = value();
    } else if (!arg.empty() && arg[0] == '-') {
      Usage("unknown option '" + arg + "'");
    } else {
      o.Files.push_back(arg);
    }
  }
  return o;
}

// The view mode given as a parameter (0 when absent or malformed; the tool
// itself reports a bad value).
int GivenViewMode(const std::vector<TGivenParam>& params) {
  for (const TGivenParam& p : params)
    if (Lower(p.Name) == "viewmode") {
      int mode = 0;
      return ParseNumber(p.Value, mode) ? mode : 0;
    }
  return 0;
}

// A new scene's materials: the default material list of the texture directory, when there is one.
void LoadDefaultMaterials(TScene& scene, const std::filesystem::path& textures, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(textures / DefaultMaterialListName, ec)) return;
  try {
    LoadDefaultMaterialList(textures, DefaultMaterialListName, *scene.Materials);
  } catch (const std::exception& e) {
    scene.Materials->Clear();
    err << "brixa-cli: warning: " << e.what() << "\n";
  }
}

int Create(const TCreateOptions& o, std::ostream& out, std::ostream& err) {
  if (o.Files.size() != 1) Usage(o.Files.empty() ? "missing the output scene OUT" : "expected one output scene");
  if (o.Type.empty()) Usage("missing --type TYPE");
  const TPrimitiveToolEntry& entry = CreationToolFor(o.Type);
  const std::filesystem::path output = o.Files[0];
  if (SceneExtension(output) != ".bxs") {
    err << "Unsupported file format (" << output.extension().string() << ")\n";
    return ExitFailure;
  }

  const std::filesystem::path textures = ResolveTextureDirectory(o.Scene);
  TScene scene;
  if (!o.Into.empty())
    ReadSceneFile(o.Into, scene, textures);
  else
    LoadDefaultMaterials(scene, textures, err);

  const TCreationSettings settings;
  std::vector<TGivenParam> fallbacks;
  for (auto& [name, value] : CreationParameterDefaults(settings, entry.Code, GivenViewMode(o.Params)))
    fallbacks.push_back({name, value});
  fallbacks.push_back({"textureDirectory", textures.string()});
  if (const TMaterial* current = scene.Materials->CurrentMaterial()) fallbacks.push_back({"material", current->Name});
  TParamList params;
  BuildParameters(entry.ClassName, scene.ToolFactory->PrimitiveToolParameters(entry.Code), o.Params, scene, params,
                  fallbacks);

  const int before = scene.Primitives.Count();
  {
    TMessageRoute messages(err);
    try {
      scene.ToolExecuter->ExecuteByCode(entry.Code, umNoSnapshot, params);
    } catch (const std::exception& e) {
      err << "brixa-cli: " << e.what() << "\n";
      return ExitFailure;
    }
    if (messages.SawError()) return ExitFailure;
  }
  if (scene.Primitives.Count() == before) {
    err << "brixa-cli: " << entry.ClassName << " created nothing\n";
    return ExitFailure;
  }
  WriteSceneFile(scene, output, textures);

  if (!o.Quiet) {
    const TBasePrimitive& created = *scene.Primitives.Last();
    out << "created " << created.Name << " (id " << created.ID << ")";
    if (created.HasGeometry)
      out << ": " << created.Vertices.Count() << " vertices, " << created.Edges.Count() << " edges, "
          << created.Polygons.Count() << " polygons";
    out << "\n";
  }
  return ExitOk;
}

}  // namespace

int RunCreate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const TCreateOptions o = ParseArguments(args);
    if (o.Help) {
      PrintCreateHelp(out);
      return ExitOk;
    }
    if (o.Types) {
      PrintTypes(out);
      return ExitOk;
    }
    if (!o.HelpType.empty()) {
      PrintToolHelp(CreationToolFor(o.HelpType), out);
      return ExitOk;
    }
    return Create(o, out, err);
  } catch (const TUsageError& e) {
    err << "brixa-cli create: " << e.Message << "\nTry 'brixa-cli create --help'.\n";
    return ExitUsage;
  }
}

}  // namespace brixa::cli
