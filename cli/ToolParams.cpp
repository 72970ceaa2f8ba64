/*
 * Implements the --param machinery of the tool commands. It provides text helpers, number lists,
 * matching of NAME=VALUE pairs against a tool's declared parameter table, and conversion of each
 * value by its declared kind into a TParamList. Usage throws a TUsageError, so any check at any
 * depth ends the command. BuildParameters validates every given name first, then fills the list in
 * table order. RunToolRouted executes the tool while a TMessageRoute temporarily replaces the
 * message handler.
 */
#include "cli/ToolParams.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <utility>

#include "editing/PrimitiveTool.h"
#include "editing/ToolExecuter.h"
#include "editing/ToolFactory.h"
#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "geometry/Scene.h"

namespace brixa::cli {

// Throws, so code after a call runs only when the checked condition held.
void Usage(std::string message) { throw TUsageError{std::move(message)}; }

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Only blanks and tabs are removed, unlike the INI trimming in SceneFiles.cpp.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// There is always at least one part. "" gives {""}, and "1,,2" gives {"1","","2"}. A trailing
// comma leaves an empty last part, which ParseNumber then rejects.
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

// Every part must parse before the count is compared. So "1,2" with count 3 parses both numbers
// and still returns false. After a failure, values holds the partial results.
bool ParseNumberList(std::string_view text, std::size_t count, std::vector<double>& values) {
  values.clear();
  for (const std::string& part : Split(text, ',')) {
    double v = 0;
    if (!ParseNumber(part, v)) return false;
    values.push_back(v);
  }
  return values.size() == count;
}

// Splits at the first '=', so the value may contain '=': "a=b=c" gives name "a" and value "b=c".
// The name is trimmed and the value kept verbatim.
TGivenParam ParseGivenParam(const std::string& text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) Usage("--param needs NAME=VALUE, got '" + text + "'");
  return {Trim(std::string_view(text).substr(0, eq)), text.substr(eq + 1)};
}

// A match by name wins over an identifier, so a material named "3" shadows identifier 3. The
// identifier lookup runs only when the whole text parses as an int.
TMaterial* FindMaterial(const TScene& scene, const std::string& text) {
  if (TMaterial* byName = scene.Materials->FindByName(text)) return byName;
  int id = 0;
  if (ParseNumber(text, id))
    if (TMaterial* byID = scene.Materials->FindByID(id)) return byID;
  return nullptr;
}

namespace {

// Adds the value text of one declared parameter to the list, converted by its kind.
void AddParameter(const TParamDeclaration& d, const std::string& text, const TScene& scene, TParamList& params) {
  // Every successful case returns. bad throws, so each Add call runs only with a parsed value.
  // DCRC and Object leave the switch and reach the final usage error, because they have no text
  // form.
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
      // The target is origin plus direction: "0,0,0,1,2,3" gives target (1,2,3). The sums are
      // formed in double before narrowing to float.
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

// Matches case-insensitively and returns the first match. BuildParameters has already rejected
// duplicates among the given values, but fallbacks are not checked that way.
const TGivenParam* FindGiven(const std::vector<TGivenParam>& list, std::string_view name) {
  const std::string wanted = Lower(std::string(name));
  const auto found =
      std::find_if(list.begin(), list.end(), [&](const TGivenParam& p) { return Lower(p.Name) == wanted; });
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

// The first pass rejects undeclared names, listing the declared ones, and names repeated
// case-insensitively, all before any value is converted. The second pass takes each declared
// parameter in turn. The order of priority is: the given value, then materialManager, then a
// fallback, then the required error, then an empty DCRC, then the default. Example: Size of kind
// Double with default "1", neither given nor in fallbacks, gets AddDouble(1).
void BuildParameters(std::string_view toolName, std::span<const TParamDeclaration> table,
                     const std::vector<TGivenParam>& given, const TScene& scene, TParamList& params,
                     const std::vector<TGivenParam>& fallbacks) {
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
    if (const TGivenParam* found = FindGiven(given, d.Name)) {
      AddParameter(d, found->Value, scene, params);
    } else if (d.Kind == TParamKind::Object && Lower(std::string(d.Name)) == "materialmanager") {
      params.AddObject(scene.Materials.get(), d.Name, false);
    } else if (const TGivenParam* fallback = FindGiven(fallbacks, d.Name)) {
      AddParameter(d, fallback->Value, scene, params);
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

const TPrimitiveToolEntry* BuiltTool(int code) {
  const TPrimitiveToolEntry* entry = TToolFactory::FindPrimitiveTool(code);
  // An entry without a Make function counts as not built, so ToolHint and help never call an empty
  // Make.
  return entry && entry->Make ? entry : nullptr;
}

namespace {

std::string HintOf(const TBaseTool& tool) { return tool.Hint == "no hint" ? std::string() : tool.Hint; }

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::string ToolHint(int code) {
  const TPrimitiveToolEntry* entry = BuiltTool(code);
  // The temporary tool lives only until the end of the full expression, just long enough for its
  // hint to be copied.
  return entry ? HintOf(*entry->Make(umSnapshot)) : std::string();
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
  // Widths start at the header lengths and grow to the longest entry, so headers and rows line up.
  // For example, names "Size" and "Radius" give a name width of 6.
  std::size_t nameWidth = 4, kindWidth = 4, defaultWidth = 7;
  auto defaultText = [](const TParamDeclaration& d) {
    // A default is what the command line fills in, required or not.
    if (!d.Default.empty()) return std::string(d.Default);
    return std::string(d.Required ? "required" : "-");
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

TMessageRoute::TMessageRoute(std::ostream& err) {
  // The handler captures this and err by reference, so it is valid only while this route lives.
  // Errors set FSawError, while other kinds are only printed. The previous handler is kept for the
  // destructor.
  FPrevious = SetMessageHandler([this, &err](TMessageKind kind, const std::string& text) {
    if (kind == TMessageKind::Error) {
      FSawError = true;
      err << "brixa-cli: " << text << "\n";
    } else {
      err << "brixa-cli: " << (kind == TMessageKind::Warning ? "warning: " : "information: ") << text << "\n";
    }
  });
}

// Puts the saved handler back, so nested routes unwind in reverse order.
TMessageRoute::~TMessageRoute() { SetMessageHandler(std::move(FPrevious)); }

TToolRunResult RunToolRouted(TScene& scene, int code, int undoMode, const TParamList& params, std::ostream& err) {
  // The route is installed before execution, so every message shown during the run is counted. A
  // shown error gives Failed even when ExecuteByCode returned true. Only a quiet false gives
  // Refused.
  TMessageRoute messages(err);
  bool ran = false;
  try {
    ran = scene.ToolExecuter->ExecuteByCode(code, undoMode, params);
  } catch (const std::exception& e) {
    err << "brixa-cli: " << e.what() << "\n";
    return TToolRunResult::Failed;
  }
  if (messages.SawError()) return TToolRunResult::Failed;
  return ran ? TToolRunResult::Ran : TToolRunResult::Refused;
}

}  // namespace brixa::cli
