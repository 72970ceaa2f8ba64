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
#include "editing/ParamList.h"
#include "editing/PrimitiveSelector.h"
#include "editing/PrimitiveTool.h"
#include "editing/Selector.h"
#include "editing/ToolExecuter.h"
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

// A command-line mistake: reported as "brixa-cli run: ..." with exit code 2.
struct TUsageError {
  std::string Message;
};

[[noreturn]] void Usage(std::string message) { throw TUsageError{std::move(message)}; }

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Locale-free number parsing of the whole text (a leading '+' is accepted;
// floating-point values must be finite).
template <class T>
bool ParseNumber(std::string_view text, T& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);  // no "inf" or "nan"
  return true;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(Trim(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// "x,y,z" and the like: exactly count comma-separated numbers.
bool ParseNumberList(std::string_view text, std::size_t count, std::vector<double>& values) {
  values.clear();
  for (const std::string& part : Split(text, ',')) {
    double v = 0;
    if (!ParseNumber(part, v)) return false;
    values.push_back(v);
  }
  return values.size() == count;
}

// --- Tool codes ----------------------------------------------------------------

const TPrimitiveToolEntry* BuiltTool(int code) {
  const TPrimitiveToolEntry* entry = TToolFactory::FindPrimitiveTool(code);
  return entry && entry->Make ? entry : nullptr;
}

// A tool code, or a tool class name (any case). Usage error when no tool is built for it.
const TPrimitiveToolEntry& ToolFor(const std::string& text) {
  int code = 0;
  if (ParseNumber(text, code)) {
    if (const TPrimitiveToolEntry* entry = BuiltTool(code)) return *entry;
    Usage("no tool with code " + text);
  }
  for (const TPrimitiveToolEntry& entry : TToolFactory::PrimitiveTools())
    if (entry.Make && Lower(std::string(entry.ClassName)) == Lower(text)) return entry;
  Usage("no tool named '" + text + "'");
}

std::string HintOf(const TBaseTool& tool) { return tool.Hint == "no hint" ? std::string() : tool.Hint; }

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

void PrintToolList(std::ostream& out) {
  std::size_t width = 0;
  for (const TPrimitiveToolEntry& entry : TToolFactory::PrimitiveTools())
    if (entry.Make) width = std::max(width, entry.ClassName.size());
  for (const TPrimitiveToolEntry& entry : TToolFactory::PrimitiveTools()) {
    if (!entry.Make) continue;
    const std::unique_ptr<TPrimitiveTool> tool = entry.Make(umSnapshot);
    const std::string code = std::to_string(entry.Code);
    std::string line = std::string(code.size() < 2 ? 1 : 0, ' ') + code + "  " +
                       Padded(std::string(entry.ClassName), width) + "  " + HintOf(*tool);
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
  }
}

void PrintToolHelp(const TPrimitiveToolEntry& entry, std::ostream& out) {
  const std::unique_ptr<TPrimitiveTool> tool = entry.Make(umSnapshot);
  out << entry.Code << "  " << entry.ClassName << "\n"
      << "Hint: " << HintOf(*tool) << "\n"
      << "Description: " << (tool->Description == "no description" ? std::string() : tool->Description) << "\n";
  const std::span<const TParamDeclaration> table = tool->Parameters();
  if (table.empty()) {
    out << "Parameters: none\n";
    return;
  }
  std::size_t nameWidth = 4, kindWidth = 4, defaultWidth = 7;
  auto defaultText = [](const TParamDeclaration& d) {
    return d.Required ? std::string("required") : d.Default.empty() ? std::string("-") : std::string(d.Default);
  };
  for (const TParamDeclaration& d : table) {
    nameWidth = std::max(nameWidth, d.Name.size());
    kindWidth = std::max(kindWidth, ParamKindName(d.Kind).size());
    defaultWidth = std::max(defaultWidth, defaultText(d).size());
  }
  out << "Parameters:\n  " << Padded("NAME", nameWidth) << "  " << Padded("KIND", kindWidth) << "  "
      << Padded("DEFAULT", defaultWidth) << "  DESCRIPTION\n";
  for (const TParamDeclaration& d : table)
    out << "  " << Padded(std::string(d.Name), nameWidth) << "  "
        << Padded(std::string(ParamKindName(d.Kind)), kindWidth) << "  " << Padded(defaultText(d), defaultWidth) << "  "
        << d.Description << "\n";
}

// --- Parameters -----------------------------------------------------------------

struct TGivenParam {
  std::string Name;
  std::string Value;
};

TMaterial* FindMaterial(const TScene& scene, const std::string& text) {
  if (TMaterial* byName = scene.Materials->FindByName(text)) return byName;
  int id = 0;
  if (ParseNumber(text, id))
    if (TMaterial* byID = scene.Materials->FindByID(id)) return byID;
  return nullptr;
}

// Adds the value text of one declared parameter to the list, converted by its kind.
void AddParameter(const TParamDeclaration& d, const std::string& text, const TScene& scene, TParamList& params) {
  const std::string name(d.Name);
  auto bad = [&](const char* expected) -> void {
    Usage("bad value '" + text + "' for " + name + " (" + std::string(ParamKindName(d.Kind)) + "): expected " +
          expected);
  };
  std::vector<double> v;
  switch (d.Kind) {
    case TParamKind::Integer: {
      std::int32_t value = 0;
      if (!ParseNumber(text, value)) bad("a whole number");
      params.AddInteger(value, name);
      return;
    }
    case TParamKind::Double: {
      double value = 0;
      if (!ParseNumber(text, value)) bad("a number");
      params.AddDouble(value, name);
      return;
    }
    case TParamKind::Single: {
      float value = 0;
      if (!ParseNumber(text, value)) bad("a number");
      params.AddSingle(value, name);
      return;
    }
    case TParamKind::Boolean: {
      const std::string b = Lower(text);
      if (b != "true" && b != "false" && b != "1" && b != "0") bad("true, false, 1 or 0");
      params.AddBoolean(b == "true" || b == "1", name);
      return;
    }
    case TParamKind::String:
      params.AddString(text, name);
      return;
    case TParamKind::Vertex:
      if (!ParseNumberList(text, 3, v)) bad("x,y,z");
      params.AddObject(std::make_unique<TVertice>(v[0], v[1], v[2]), name);
      return;
    case TParamKind::Ray: {
      if (!ParseNumberList(text, 6, v)) bad("ox,oy,oz,dx,dy,dz");
      TRay ray;
      ray.Origin = {float(v[0]), float(v[1]), float(v[2])};
      ray.Direction = {float(v[3]), float(v[4]), float(v[5])};
      ray.Target = {float(v[0] + v[3]), float(v[1] + v[4]), float(v[2] + v[5])};
      params.AddRay(ray, name);
      return;
    }
    case TParamKind::UVCoordinate:
      if (!ParseNumberList(text, 2, v)) bad("u,v");
      params.AddUVCoordinate(TPoint2f{float(v[0]), float(v[1])}, name);
      return;
    case TParamKind::Material: {
      TMaterial* material = FindMaterial(scene, text);
      if (!material) Usage("no material '" + text + "' in the scene for " + name);
      params.AddObject(material, name, false);
      return;
    }
    case TParamKind::DCRC:
    case TParamKind::Object:
      break;
  }
  Usage("parameter " + name + " (" + std::string(ParamKindName(d.Kind)) + ") cannot be given on the command line");
}

// The list handed to the tool: the declared parameters in table order, each
// with its given value or else its declared default. A parameter without a
// value and without a default is left out (a required one is an error).
void BuildParameters(std::string_view toolName, std::span<const TParamDeclaration> table,
                     const std::vector<TGivenParam>& given, const TScene& scene, TParamList& params) {
  for (std::size_t g = 0; g < given.size(); ++g) {
    const auto declared = std::find_if(table.begin(), table.end(), [&](const TParamDeclaration& d) {
      return Lower(std::string(d.Name)) == Lower(given[g].Name);
    });
    if (declared == table.end()) {
      std::string names;
      for (const TParamDeclaration& d : table) names += (names.empty() ? "" : ", ") + std::string(d.Name);
      Usage(std::string(toolName) + " has no parameter '" + given[g].Name + "' (" +
            (names.empty() ? std::string("it declares none") : "declared: " + names) + ")");
    }
    for (std::size_t h = 0; h < g; ++h)
      if (Lower(given[h].Name) == Lower(given[g].Name)) Usage("parameter " + given[g].Name + " given twice");
  }
  for (const TParamDeclaration& d : table) {
    const auto found = std::find_if(given.begin(), given.end(),
                                    [&](const TGivenParam& p) { return Lower(p.Name) == Lower(std::string(d.Name)); });
    if (found != given.end()) {
      AddParameter(d, found->Value, scene, params);
    } else if (d.Required) {
      Usage(std::string(toolName) + " needs --param " + std::string(d.Name) + "=VALUE (" +
            std::string(ParamKindName(d.Kind)) + ")");
    } else if (d.Kind == TParamKind::DCRC) {
      params.AddDCRC(nullptr, nullptr, d.Name);  // no drawing context without a window
    } else if (!d.Default.empty() && d.Kind != TParamKind::Object) {
      AddParameter(d, std::string(d.Default), scene, params);
    }
  }
}

// --- Selection ------------------------------------------------------------------

struct TSelection {
  bool All = false;
  int ID = -1;
  bool AllElements = false;
  // Element indices in the order given (ranges expanded).
  std::vector<int> Indices;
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

int ParseMode(const std::string& text) {
  const std::string mode = Lower(text);
  if (mode == "object") return emObject;
  if (mode == "face") return emFace;
  if (mode == "polygon") return emPolygon;
  if (mode == "edge") return emEdge;
  if (mode == "vertex") return emVertex;
  Usage("unknown mode '" + text + "' (object, face, polygon, edge or vertex)");
}

const char* ElementName(int mode) { return mode == emVertex ? "vertex" : mode == emEdge ? "edge" : "polygon"; }

// Appends the elements of the object with the given indices (all of them when
// indices is null) to its selection of the mode, as one selection step.
void SelectElements(TBasePrimitive& object, int mode, const std::vector<int>* indices) {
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
    TSelector::AppendStep(selected, steps, items);
  };
  if (mode == emVertex)
    pick(object.Vertices, object.SelectedVertices, object.VertexSelectionSteps);
  else if (mode == emEdge)
    pick(object.Edges, object.SelectedEdges, object.EdgeSelectionSteps);
  else
    pick(object.Polygons, object.SelectedPolygons, object.PolygonSelectionSteps);
}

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
      if (!scene.SelectedPrimitives.Contains(p)) scene.SelectedPrimitives.AddNew(p);
      objects.push_back(p);
    }
    if (mode == emObject) continue;
    for (TBasePrimitive* p : objects) {
      if (!p->HasGeometry) {
        // Lights and paths have no mesh elements; "all" passes over them.
        if (s.HasElements) Usage("object " + std::to_string(p->ID) + " has no mesh to select elements of");
        continue;
      }
      if (s.All || s.AllElements)
        SelectElements(*p, mode, nullptr);
      else if (s.HasElements)
        SelectElements(*p, mode, &s.Indices);
    }
  }
  scene.GatherSelectedPolygons();
  scene.GatherSelectedEdges();
  scene.GatherSelectedVertices();
}

// --- Running --------------------------------------------------------------------

struct TCounts {
  int Objects, Polygons, Edges, Vertices;
};

TCounts CountsOf(const TScene& scene) {
  return {scene.Primitives.Count(), scene.Primitives.TotalPolygons(), scene.Primitives.TotalEdges(),
          scene.Primitives.TotalVertices()};
}

// Routes the messages tools show to stderr for as long as it lives and
// remembers whether one was an error.
class TMessageRoute {
 public:
  explicit TMessageRoute(std::ostream& err) {
    FPrevious = SetMessageHandler([this, &err](TMessageKind kind, const std::string& text) {
      if (kind == TMessageKind::Error) {
        FSawError = true;
        err << "brixa-cli: " << text << "\n";
      } else {
        err << "brixa-cli: " << (kind == TMessageKind::Warning ? "warning: " : "information: ") << text << "\n";
      }
    });
  }
  ~TMessageRoute() { SetMessageHandler(std::move(FPrevious)); }
  TMessageRoute(const TMessageRoute&) = delete;
  TMessageRoute& operator=(const TMessageRoute&) = delete;
  bool SawError() const { return FSawError; }

 private:
  TMessageHandler FPrevious;
  bool FSawError = false;
};

struct TRunOptions {
  TSceneOptions Scene;
  std::string Output;
  std::vector<std::string> Files;
  std::string Tool;
  std::string Mode = "object";
  std::vector<std::string> Selections;
  std::vector<TGivenParam> Params;
  bool Quiet = false;
  bool List = false;
  std::string HelpTool;
  bool Help = false;
};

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
      const std::string& p = value();
      const std::size_t eq = p.find('=');
      if (eq == std::string::npos || eq == 0) Usage("--param needs NAME=VALUE, got '" + p + "'");
      o.Params.push_back({Trim(std::string_view(p).substr(0, eq)), p.substr(eq + 1)});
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
  BuildParameters(entry.ClassName, scene.ToolFactory->PrimitiveToolParameters(entry.Code), o.Params, scene, params);

  const int targets = scene.SelectedPrimitives.Count();
  const TCounts before = CountsOf(scene);
  bool ran = false;
  {
    TMessageRoute messages(err);
    try {
      ran = scene.ToolExecuter->ExecuteByCode(entry.Code, umSnapshot, params);
    } catch (const std::exception& e) {
      err << "brixa-cli: " << e.what() << "\n";
      return ExitFailure;
    }
    if (messages.SawError()) return ExitFailure;
  }
  if (!ran) {
    err << "brixa-cli: " << entry.ClassName << " refused to run\n";
    return ExitFailure;
  }
  WriteSceneFile(scene, o.Output, textures);

  if (!o.Quiet) {
    const TCounts after = CountsOf(scene);
    out << "ran " << entry.ClassName << " on " << targets << " object(s): " << before.Polygons << " -> "
        << after.Polygons << " polygons, " << before.Edges << " -> " << after.Edges << " edges, " << before.Vertices
        << " -> " << after.Vertices << " vertices";
    if (after.Objects != before.Objects) out << ", " << before.Objects << " -> " << after.Objects << " objects";
    out << "\n";
  }
  return ExitOk;
}

}  // namespace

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
