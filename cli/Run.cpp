// brixa-cli run IN -o OUT --tool CODE: opens a scene, selects objects and
// elements, runs one object or mesh tool through the scene's factory and
// executer (exactly the path the editor's commands take) and saves the result.
// Parameters are read from the tool's declared parameter table, so a new tool
// needs no code here.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/Command.h"
#include "cli/SceneFiles.h"
#include "cli/ToolParams.h"
#include "editing/ParamList.h"
#include "editing/PrimitiveSelector.h"
#include "editing/PrimitiveTool.h"
#include "editing/Selector.h"
#include "editing/ToolFactory.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "geometry/Errors.h"
#include "geometry/Messages.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace brixa::cli {

namespace {

void PrintRunHelp(std::ostream& out) {
  out << "Usage: brixa-cli run [options] IN -o OUT --tool CODE [--mode MODE]\n"
         "                     [--select SEL]... [--param NAME=VALUE]...\n"
         "       brixa-cli run --list\n"
         "       brixa-cli run --help-tool CODE\n"
         "\n"
         "Opens the scene IN (.bxs or .bpf), selects what --select names, runs the object\n"
         "or mesh tool CODE once through the scene's tool executer, as the editor does,\n"
         "and saves the result as the scene OUT (.bxs). A tool that refuses or fails\n"
         "prints its message and nothing is written.\n"
         "\n"
         "Options:\n"
         "  -o, --output OUT     the scene file to write\n"
         "  --tool CODE          tool code (see --list) or tool class name\n"
         "  --mode MODE          object (default), face, polygon, edge or vertex: what\n"
         "                       the element indices of --select mean\n"
         "  --select SEL         repeatable; SEL is one of\n"
         "                         ID        the object with identifier ID\n"
         "                         ID:LIST   the object and its elements (vertices, edges\n"
         "                                   or polygons by --mode) with the indices of\n"
         "                                   LIST, e.g. 0,2,5-9; ID:all for every element\n"
         "                         all       every visible, unfrozen object (and in an\n"
         "                                   element mode all their elements)\n"
         "  --param NAME=VALUE   repeatable; a parameter of the tool (see --help-tool).\n"
         "                       VALUE by kind: integer, double, single: a number (\".\"\n"
         "                       decimals); boolean: true, false, 1, 0; vertex: x,y,z;\n"
         "                       ray: ox,oy,oz,dx,dy,dz; uv: u,v; material: a name or\n"
         "                       identifier of the scene's materials; string: as given\n"
         "  --quiet              no summary line on stdout\n"
         "  --list               list the tool codes that have a tool, and exit\n"
         "  --help-tool CODE     print the tool's hint, description and parameters, and exit\n"
         "  --help               print this help and exit\n"
         "Scene options:\n"
      << SceneOptionsHelp;
}

// --- Tool codes ----------------------------------------------------------------

// A tool code, or a tool class name (any case). Usage error when no tool is built for it.
const TPrimitiveToolEntry& ToolFor(const std::string& text) {
  // Numeric text is looked up only as a code: a number with no built tool is a usage error and is
  // not tried as a name. Otherwise class names are compared lowercased, skipping entries without
  // Make.
  int code = 0;
  if (ParseNumber(text, code)) {
    if (const TPrimitiveToolEntry* entry = BuiltTool(code)) return *entry;
    Usage("no tool with code " + text);
  }
  for (const TPrimitiveToolEntry& entry : TToolFactory::PrimitiveTools())
    if (entry.Make && Lower(std::string(entry.ClassName)) == Lower(text)) return entry;
  Usage("no tool named '" + text + "'");
}

// Pads with spaces up to width; longer text is returned unchanged.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The first pass finds the widest class name among buildable tools, so that the hints line up in
// one column.
void PrintToolList(std::ostream& out) {
  std::size_t width = 0;
  for (const TPrimitiveToolEntry& entry : TToolFactory::PrimitiveTools())
    if (entry.Make) width = std::max(width, entry.ClassName.size());
  for (const TPrimitiveToolEntry& entry : TToolFactory::PrimitiveTools()) {
    if (!entry.Make) continue;
    const std::string code = std::to_string(entry.Code);
    // One leading space for single-digit codes right-aligns codes of up to two digits.
    std::string line = std::string(code.size() < 2 ? 1 : 0, ' ') + code + "  " +
                       Padded(std::string(entry.ClassName), width) + "  " + ToolHint(entry.Code);
    // Trailing spaces are removed, which covers a tool whose hint is empty.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
  }
}

// --- Selection ------------------------------------------------------------------

struct TSelection {
  // All is set by "all" (any case); ID stays -1 in that case.
  bool All = false;
  int ID = -1;
  // Set by "ID:all", and by no other form.
  bool AllElements = false;
  // Element indices in the order given (ranges expanded).
  std::vector<int> Indices;
  // True whenever a colon follows the object part, including "ID:all".
  bool HasElements = false;
};

// "0,2,5-9" (a range may run downwards, "9-5").
std::vector<int> ParseIndexList(const std::string& list, const std::string& whole) {
  std::vector<int> indices;
  for (const std::string& part : Split(list, ',')) {
    const std::size_t dash = part.find('-');
    int from = 0, to = 0;
    bool ok = false;
    if (dash == std::string::npos) {
      ok = ParseNumber(part, from);
      to = from;
    } else {
      ok = ParseNumber(Trim(std::string_view(part).substr(0, dash)), from) &&
           ParseNumber(Trim(std::string_view(part).substr(dash + 1)), to);
    }
    if (!ok || from < 0 || to < 0) Usage("bad element list in --select " + whole + ": expected e.g. 0,2,5-9");
    const int step = from <= to ? 1 : -1;
    if (std::abs(to - from) > 10'000'000) Usage("element range too long in --select " + whole);
    for (int i = from;; i += step) {
      indices.push_back(i);
      if (i == to) break;
    }
  }
  return indices;
}

// With no colon, substr(0, npos) takes the whole text as the object part. "all" ignores case and
// rejects any element list, so "all:0" is a usage error.
TSelection ParseSelection(const std::string& text) {
  TSelection s;
  const std::size_t colon = text.find(':');
  const std::string object = Trim(std::string_view(text).substr(0, colon));
  if (Lower(object) == "all") {
    s.All = true;
  } else if (!ParseNumber(object, s.ID)) {
    Usage("bad --select " + text + ": expected ID, ID:LIST or all");
  }
  if (colon != std::string::npos) {
    if (s.All) Usage("bad --select " + text + ": 'all' takes no element list");
    const std::string list = Trim(std::string_view(text).substr(colon + 1));
    s.HasElements = true;
    if (Lower(list) == "all")
      s.AllElements = true;
    else
      s.Indices = ParseIndexList(list, text);
  }
  return s;
}

// Matching ignores case. Every path returns a mode or reports a usage error.
int ParseMode(const std::string& text) {
  const std::string mode = Lower(text);
  if (mode == "object") return emObject;
  if (mode == "face") return emFace;
  if (mode == "polygon") return emPolygon;
  if (mode == "edge") return emEdge;
  if (mode == "vertex") return emVertex;
  Usage("unknown mode '" + text + "' (object, face, polygon, edge or vertex)");
}

// Both face and polygon mode are named "polygon"; this matches SelectElements, which uses the
// polygon lists for both.
const char* ElementName(int mode) { return mode == emVertex ? "vertex" : mode == emEdge ? "edge" : "polygon"; }

// Appends the elements of the object with the given indices (all of them when
// indices is null) to its selection of the mode, as one selection step.
void SelectElements(TBasePrimitive& object, int mode, const std::vector<int>* indices) {
  // One lambda serves vertices, edges and polygons. TItem is the element type pointed to by the
  // entries of Raw(). Indices below 0 were already rejected by ParseIndexList, so only the upper
  // bound, Count(), is checked here.
  auto pick = [&](const auto& all, auto& selected, TIntegerList& steps) {
    using TItem = std::remove_pointer_t<typename std::decay_t<decltype(all.Raw())>::value_type>;
    std::vector<TItem*> items;
    if (!indices) {
      items = all.Raw();
    } else {
      for (int i : *indices) {
        if (i >= all.Count())
          Usage("object " + std::to_string(object.ID) + " has no " + ElementName(mode) + " " + std::to_string(i) +
                " (it has " + std::to_string(all.Count()) + ")");
        items.push_back(all[i]);
      }
    }
    // The whole batch becomes a single selection step, however many indices were given.
    TSelector::AppendStep(selected, steps, items);
  };
  if (mode == emVertex)
    pick(object.Vertices, object.SelectedVertices, object.VertexSelectionSteps);
  else if (mode == emEdge)
    pick(object.Edges, object.SelectedEdges, object.EdgeSelectionSteps);
  else
    pick(object.Polygons, object.SelectedPolygons, object.PolygonSelectionSteps);
}

// Selections are applied in the order given on the command line.
void ApplySelections(TScene& scene, int mode, const std::vector<TSelection>& selections) {
  for (const TSelection& s : selections) {
    if (s.HasElements && mode == emObject)
      Usage("--select " + std::to_string(s.ID) + ":... needs an element mode (--mode face, polygon, edge or vertex)");
    std::vector<TBasePrimitive*> objects;
    if (s.All) {
      scene.PrimitiveSelector->SelectAll();
      for (TBasePrimitive* p : scene.SelectedPrimitives) objects.push_back(p);
    } else {
      TBasePrimitive* p = scene.Primitives.FindByID(s.ID);
      if (!p) Usage("no object with identifier " + std::to_string(s.ID));
      // The same ID given twice is added to the selected objects only once.
      if (!scene.SelectedPrimitives.Contains(p)) scene.SelectedPrimitives.AddNew(p);
      objects.push_back(p);
    }
    // In object mode only objects are selected and their elements are left as they are.
    if (mode == emObject) continue;
    for (TBasePrimitive* p : objects) {
      if (!p->HasGeometry) {
        // Lights and paths have no mesh elements; "all" passes over them.
        if (s.HasElements) Usage("object " + std::to_string(p->ID) + " has no mesh to select elements of");
        continue;
      }
      // A plain "ID" in an element mode selects the object but none of its elements, because it
      // matches neither branch.
      if (s.All || s.AllElements)
        SelectElements(*p, mode, nullptr);
      else if (s.HasElements)
        SelectElements(*p, mode, &s.Indices);
    }
  }
  // Runs once, after every selection has been applied, so that the scene-wide polygon, edge and
  // vertex selections include every object's element selections.
  scene.GatherSelectedPolygons();
  scene.GatherSelectedEdges();
  scene.GatherSelectedVertices();
}

// --- Running --------------------------------------------------------------------

struct TCounts {
  int Objects, Polygons, Edges, Vertices;
};

// Totals across all objects, taken before and after the tool for the summary line.
TCounts CountsOf(const TScene& scene) {
  return {scene.Primitives.Count(), scene.Primitives.TotalPolygons(), scene.Primitives.TotalEdges(),
          scene.Primitives.TotalVertices()};
}

struct TRunOptions {
  TSceneOptions Scene;
  std::string Output;
  std::vector<std::string> Files;
  std::string Tool;
  // Kept as text and checked by ParseMode only in RunTool, after the file, output and tool checks.
  std::string Mode = "object";
  std::vector<std::string> Selections;
  std::vector<TGivenParam> Params;
  bool Quiet = false;
  bool List = false;
  std::string HelpTool;
  bool Help = false;
};

// Only records what it reads. --help, --list and --help-tool set fields instead of acting at once,
// so an unknown option anywhere on the line is still a usage error. Every value-taking option
// requires a non-empty next argument.
TRunOptions ParseArguments(const std::vector<std::string>& args) {
  TRunOptions o;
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
    } else if (arg == "-o" || arg == "--output") {
      if (!o.Output.empty()) Usage("only one output file");
      o.Output = value();
    } else if (arg == "--tool") {
      if (!o.Tool.empty()) Usage("only one --tool");
      o.Tool = value();
    } else if (arg == "--mode") {
      o.Mode = value();
    } else if (arg == "--select") {
      o.Selections.push_back(value());
    } else if (arg == "--param") {
      // Each NAME=VALUE is split by ParseGivenParam while the arguments are read, before the tool
      // is known.
      o.Params.push_back(ParseGivenParam(value()));
    } else if (arg == "--quiet" || arg == "-q") {
      o.Quiet = true;
    } else if (arg == "--list") {
      o.List = true;
    } else if (arg == "--help-tool") {
      o.HelpTool = value();
    } else if (!arg.empty() && arg[0] == '-') {
      Usage("unknown option '" + arg + "'");
    } else {
      o.Files.push_back(arg);
    }
  }
  return o;
}

int RunTool(const TRunOptions& o, std::ostream& out, std::ostream& err) {
  // All argument checks (files, output, tool, mode, selections, extension) run before the scene is
  // read, so bad arguments fail without loading anything.
  if (o.Files.size() != 1) Usage(o.Files.empty() ? "missing the scene file IN" : "expected one scene file");
  if (o.Output.empty()) Usage("missing -o OUT");
  if (o.Tool.empty()) Usage("missing --tool CODE");
  const TPrimitiveToolEntry& entry = ToolFor(o.Tool);
  const int mode = ParseMode(o.Mode);
  std::vector<TSelection> selections;
  for (const std::string& s : o.Selections) selections.push_back(ParseSelection(s));
  if (SceneExtension(o.Output) != ".bxs") {
    err << "Unsupported file format (" << std::filesystem::path(o.Output).extension().string() << ")\n";
    return ExitFailure;
  }

  const std::filesystem::path textures = ResolveTextureDirectory(o.Scene);
  TScene scene;
  ReadSceneFile(o.Files[0], scene, textures);
  ApplySelections(scene, mode, selections);
  TParamList params;
  // The tool's declared parameter table is combined with the given values. The scene is passed
  // along, which the help's material-by-name parameters need. An extra textureDirectory entry
  // carries the resolved texture directory.
  BuildParameters(entry.ClassName, scene.ToolFactory->PrimitiveToolParameters(entry.Code), o.Params, scene, params,
                  {{"textureDirectory", textures.string()}});

  // Counted after selection and before the tool runs, since the tool may change the scene's
  // objects.
  const int targets = scene.SelectedPrimitives.Count();
  const TCounts before = CountsOf(scene);
  // Only Ran leads on to saving. Refused prints its message here; Failed returns without printing
  // anything here, and RunToolRouted was given err.
  switch (RunToolRouted(scene, entry.Code, umSnapshot, params, err)) {
    case TToolRunResult::Ran:
      break;
    case TToolRunResult::Refused:
      err << "brixa-cli: " << entry.ClassName << " refused to run\n";
      return ExitFailure;
    case TToolRunResult::Failed:
      return ExitFailure;
  }
  WriteSceneFile(scene, o.Output, textures);

  if (!o.Quiet) {
    const TCounts after = CountsOf(scene);
    out << "ran " << entry.ClassName << " on " << targets << " object(s): " << before.Polygons << " -> "
        << after.Polygons << " polygons, " << before.Edges << " -> " << after.Edges << " edges, " << before.Vertices
        << " -> " << after.Vertices << " vertices";
    // The object counts are printed only when the tool changed them.
    if (after.Objects != before.Objects) out << ", " << before.Objects << " -> " << after.Objects << " objects";
    out << "\n";
  }
  return ExitOk;
}

}  // namespace

// The whole line is parsed first, so parse errors win over --help. After that, the order of
// precedence is --help, --list, --help-tool and only then running a tool. Any TUsageError that
// escapes parsing or running becomes the usage message and ExitUsage.
int RunRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const TRunOptions o = ParseArguments(args);
    if (o.Help) {
      PrintRunHelp(out);
      return ExitOk;
    }
    if (o.List) {
      PrintToolList(out);
      return ExitOk;
    }
    if (!o.HelpTool.empty()) {
      PrintToolHelp(ToolFor(o.HelpTool), out);
      return ExitOk;
    }
    return RunTool(o, out, err);
  } catch (const TUsageError& e) {
    err << "brixa-cli run: " << e.Message << "\nTry 'brixa-cli run --help'.\n";
    return ExitUsage;
  }
}

}  // namespace brixa::cli
