// brixa-cli create OUT --type TYPE: runs one creation tool (codes 61-72)
// through the scene's factory and executer, as the editor's views do, on a new
// scene or on a copy of an existing one, and saves the result. Parameters come
// from the tool's declared table, with the creation settings' defaults for
// those not given.
#include <array>
#include <cstdint>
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

// Maps the names accepted by `--type` to tool codes. Row order is the order `--types` prints them
// in.
constexpr TCreateType kTypes[] = {
    {"grid", ctGrid},       {"cube", ctCube},         {"rectangle", ctRectangle}, {"pyramid", ctPyramid},
    {"ellipse", ctEllipse}, {"cylinder", ctCylinder}, {"sphere", ctSphere},       {"torus", ctTorus},
    {"text", ctText},       {"polyline", ctPolyline}, {"prefab", ctPrefab},       {"light", ctLight},
};

void PrintCreateHelp(std::ostream& out) {
  out << "Usage: brixa-cli create [options] OUT --type TYPE [--param NAME=VALUE]...\n"
         "                        [--into SCENE]\n"
         "       brixa-cli create OUT --type polyline --param startVertex=X,Y,Z\n"
         "                        --point X,Y,Z --point X,Y,Z... [--polyline-type N]\n"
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
         "  --point X,Y,Z        polyline only, repeatable (at least twice): the further\n"
         "                       corners after startVertex, added as the view adds clicked\n"
         "                       points; the polyline is then finished\n"
         "  --polyline-type N    how the finished polyline is divided: 0 triangles,\n"
         "                       1 convex pieces (default), 2 one polygon\n"
         "  --quiet              no summary line on stdout\n"
         "  --types              list the types with their tool codes, and exit\n"
         "  --help-type TYPE     print the tool's parameters, and exit\n"
         "  --help               print this help and exit\n"
         "Scene options:\n"
      << SceneOptionsHelp;
}

// A type name, a creation tool code or a creation tool class name.
const TPrimitiveToolEntry& CreationToolFor(const std::string& text) {
  // Resolution goes in three steps. First a number is taken as the code, so "67" is code 67.
  // Otherwise the text is matched against the names in kTypes, ignoring case, so "Sphere" gives
  // ctSphere. Only if no name matched is it matched against the class names of the built tools.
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
  // Usage is not returned from here. Its TUsageError reaches RunCreate, which prints it and exits
  // with ExitUsage. A number outside ctGrid..ctLight is refused even if some tool has that code.
  if (code < ctGrid || code > ctLight) Usage("unknown type '" + text + "' (see --types)");
  const TPrimitiveToolEntry* entry = BuiltTool(code);
  if (!entry) Usage("no tool with code " + std::to_string(code));
  return *entry;
}

void PrintTypes(std::ostream& out) {
  for (const TCreateType& type : kTypes) {
    std::string name = type.Name;
    // Pads the name to 10 columns so the codes line up. resize would truncate longer names, but
    // the longest in kTypes, "rectangle", has 9 characters.
    name.resize(10, ' ');
    out << name << "  " << type.Code << "  " << ToolHint(type.Code) << "\n";
  }
}

// Filled by ParseArguments without acting on anything. RunCreate and Create then decide what to do
// from the whole set.
struct TCreateOptions {
  TSceneOptions Scene;
  std::vector<std::string> Files;
  std::string Type;
  std::string Into;
  std::vector<TGivenParam> Params;
  std::vector<std::string> Points;
  std::string PolylineType;
  bool Quiet = false;
  bool Types = false;
  std::string HelpType;
  bool Help = false;
};

// Unlike convert, `--help` here only sets a flag and parsing goes on, so `create --help --bogus`
// is a usage error. `--type` and `--into` may each appear once, `--param` and `--point` repeat,
// and a later `--polyline-type` or `--help-type` replaces an earlier one. A lone "-" counts as an
// unknown option.
TCreateOptions ParseArguments(const std::vector<std::string>& args) {
  TCreateOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string error;
    const int parsed = ParseSceneOption(args, i, o.Scene, error);
    if (parsed < 0) Usage(error);
    if (parsed > 0) continue;
    // Takes the next argument as the value and advances i past it. A missing or empty next
    // argument counts as no value.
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
    } else if (arg == "--point") {
      o.Points.push_back(value());
    } else if (arg == "--polyline-type") {
      o.PolylineType = value();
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
  // The first parameter named viewMode, in any case, wins. "viewMode=abc" gives 0 here, and
  // BuildParameters still receives the raw text.
  for (const TGivenParam& p : params)
    if (Lower(p.Name) == "viewmode") {
      int mode = 0;
      return ParseNumber(p.Value, mode) ? mode : 0;
    }
  return 0;
}

// The corners given by --point (polyline only, at least two), checked before anything is read.
std::vector<std::array<double, 3>> PolylinePoints(const TCreateOptions& o, int code, TCreationSettings& settings) {
  std::vector<std::array<double, 3>> points;
  // `--polyline-type` is checked even when no `--point` is given. It is stored in settings, where
  // both CreationParameterDefaults and FinishPolyline read it.
  if (!o.PolylineType.empty()) {
    int type = -1;
    if (code != ctPolyline) Usage("--polyline-type is for --type polyline only");
    if (!ParseNumber(o.PolylineType, type) || type < 0 || type > 2)
      Usage("bad --polyline-type '" + o.PolylineType + "': expected 0, 1 or 2");
    settings.DefaultPolylineType = static_cast<std::uint8_t>(type);
  }
  if (o.Points.empty()) return points;
  if (code != ctPolyline) Usage("--point is for --type polyline only");
  // The tool itself places startVertex, so two `--point` values make a polyline of at least three
  // corners.
  if (o.Points.size() < 2) Usage("a polyline needs at least two --point after its startVertex");
  std::vector<double> v;
  for (const std::string& text : o.Points) {
    // ParseNumberList refills v with exactly three numbers for each point, so indexing v[0..2] is
    // only reached after a successful parse.
    if (!ParseNumberList(text, 3, v)) Usage("bad --point '" + text + "': expected x,y,z");
    points.push_back({v[0], v[1], v[2]});
  }
  return points;
}

// What the view does after the first click: every further point becomes a
// corner (snapped as the tool's parameters say), then the outline is finished
// and divided by the poly-line type.
void FinishPolyline(TBasePrimitive& object, const std::vector<std::array<double, 3>>& points, const TParamList& params,
                    int polylineType) {
  // If the last object is not a TPolyLine, the points are silently ignored. PolylinePoints already
  // rejects points for other types.
  auto* line = dynamic_cast<TPolyLine*>(&object);
  if (!line) return;
  const bool snap = params.GetBoolean("doSnap");
  const int step = params.GetInteger("snapValue", 8);
  // Each point is first set as the moving corner and then added, the way the view tracks the mouse
  // and then registers the click. Snapping uses the tool's doSnap and snapValue parameters.
  for (const auto& p : points) {
    line->MoveCurrentPoint(TVertice(p[0], p[1], p[2]));
    line->AddPoint(snap, step);
  }
  // Closes the outline and divides it as polylineType says: 0 triangles, 1 convex pieces, 2 one
  // polygon.
  line->Finish(snap, step, polylineType);
}

// A new scene's materials: the default material list of the texture directory, when there is one.
void LoadDefaultMaterials(TScene& scene, const std::filesystem::path& textures, std::ostream& err) {
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable directory from throwing. With no list
  // file, the new scene simply has no materials.
  if (!std::filesystem::is_regular_file(textures / DefaultMaterialListName, ec)) return;
  try {
    LoadDefaultMaterialList(textures, DefaultMaterialListName, *scene.Materials);
  } catch (const std::exception& e) {
    scene.Materials->Clear();
    err << "brixa-cli: warning: " << e.what() << "\n";
  }
}

// All checks that need no file run first: file count, type, polyline options and output extension.
// Only then is the `--into` scene read and the tool run, so an invalid command line reads and
// writes nothing.
int Create(const TCreateOptions& o, std::ostream& out, std::ostream& err) {
  if (o.Files.size() != 1) Usage(o.Files.empty() ? "missing the output scene OUT" : "expected one output scene");
  if (o.Type.empty()) Usage("missing --type TYPE");
  const TPrimitiveToolEntry& entry = CreationToolFor(o.Type);
  TCreationSettings settings;
  const std::vector<std::array<double, 3>> points = PolylinePoints(o, entry.Code, settings);
  const std::filesystem::path output = o.Files[0];
  // Only a .bxs output is accepted. A .bpf output or any other extension fails with ExitFailure,
  // not ExitUsage.
  if (SceneExtension(output) != ".bxs") {
    err << "Unsupported file format (" << output.extension().string() << ")\n";
    return ExitFailure;
  }

  const std::filesystem::path textures = ResolveTextureDirectory(o.Scene);
  TScene scene;
  // A scene given with `--into` keeps its own materials. Only a new scene gets the default list.
  if (!o.Into.empty())
    ReadSceneFile(o.Into, scene, textures);
  else
    LoadDefaultMaterials(scene, textures, err);

  // The fallbacks are passed alongside the given parameters: creation-setting defaults (which
  // depend on the view mode, for example), the texture directory, and the current material when
  // the scene has one.
  std::vector<TGivenParam> fallbacks;
  for (auto& [name, value] : CreationParameterDefaults(settings, entry.Code, GivenViewMode(o.Params)))
    fallbacks.push_back({name, value});
  fallbacks.push_back({"textureDirectory", textures.string()});
  if (const TMaterial* current = scene.Materials->CurrentMaterial()) fallbacks.push_back({"material", current->Name});
  TParamList params;
  BuildParameters(entry.ClassName, scene.ToolFactory->PrimitiveToolParameters(entry.Code), o.Params, scene, params,
                  fallbacks);

  // Counting before and after tells a tool that ran but added nothing apart from a real creation.
  // Later steps take the new object as Primitives.Last().
  const int before = scene.Primitives.Count();
  // A failed run returns before any write, so OUT is left untouched.
  if (RunToolRouted(scene, entry.Code, umNoSnapshot, params, err) == TToolRunResult::Failed) return ExitFailure;
  if (scene.Primitives.Count() == before) {
    err << "brixa-cli: " << entry.ClassName << " created nothing\n";
    return ExitFailure;
  }
  if (!points.empty()) {
    // While finishing the polyline, messages are routed to err. If any of them is an error, the
    // command fails without writing.
    TMessageRoute messages(err);
    FinishPolyline(*scene.Primitives.Last(), points, params, settings.DefaultPolylineType);
    if (messages.SawError()) return ExitFailure;
  }
  // Reached only after every check has passed, which is what the help means by nothing being
  // written when the tool fails or creates nothing.
  WriteSceneFile(scene, output, textures);

  if (!o.Quiet) {
    const TBasePrimitive& created = *scene.Primitives.Last();
    out << "created " << created.Name << " (id " << created.ID << ")";
    // Objects without geometry get only the name and id in the summary.
    if (created.HasGeometry)
      out << ": " << created.Vertices.Count() << " vertices, " << created.Edges.Count() << " edges, "
          << created.Polygons.Count() << " polygons";
    out << "\n";
  }
  return ExitOk;
}

}  // namespace

// Parses everything first, then handles at most one mode in fixed order: `--help`, then `--types`,
// then `--help-type`, then creation. `--help --types` therefore prints only the help. Usage errors
// from any step end here with ExitUsage; other exceptions go on to the dispatcher.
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
