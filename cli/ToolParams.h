#pragma once
// What the tool-running subcommands of brixa-cli (run, create) share: the
// value syntax of --param, turning given values into a tool's parameter list
// by its declared table, the tool help, and routing the messages a tool shows
// to stderr.

#include <charconv>
#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "editing/ParamList.h"
#include "geometry/Messages.h"

namespace brixa {
class TMaterial;
class TScene;
struct TPrimitiveToolEntry;
}  // namespace brixa

namespace brixa::cli {

// A command-line mistake: the command reports it as "brixa-cli CMD: ..." with exit code 2.
struct TUsageError {
  std::string Message;
};
[[noreturn]] void Usage(std::string message);

std::string Lower(std::string text);
// Without leading and trailing blanks and tabs.
std::string Trim(std::string_view text);
// The trimmed parts between separators.
std::vector<std::string> Split(std::string_view text, char separator);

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

// "x,y,z" and the like: exactly count comma-separated numbers.
bool ParseNumberList(std::string_view text, std::size_t count, std::vector<double>& values);

// One --param NAME=VALUE.
struct TGivenParam {
  std::string Name;
  std::string Value;
};
// Splits "NAME=VALUE" (usage error without a name or "=").
TGivenParam ParseGivenParam(const std::string& text);

// A material of the scene by name, else by identifier; nullptr when none.
TMaterial* FindMaterial(const TScene& scene, const std::string& text);

// The list handed to the tool: the declared parameters in table order, each
// with its given value, else its value in `fallbacks` (such as the creation
// settings), else its declared default. A parameter without any of them is
// left out (a required one is a usage error), and so is a name the table does
// not declare. Parameters of kind dcrc get an empty context; the object
// parameter "materialManager" gets the scene's material list.
void BuildParameters(std::string_view toolName, std::span<const TParamDeclaration> table,
                     const std::vector<TGivenParam>& given, const TScene& scene, TParamList& params,
                     const std::vector<TGivenParam>& fallbacks = {});

// The factory entry of a code that has a tool, else nullptr.
const TPrimitiveToolEntry* BuiltTool(int code);
// Code, hint, description and parameter table of the tool.
void PrintToolHelp(const TPrimitiveToolEntry& entry, std::ostream& out);
// The tool's hint, empty while it has none.
std::string ToolHint(int code);

// Routes the messages tools show to stderr for as long as it lives and
// remembers whether one was an error.
class TMessageRoute {
 public:
  explicit TMessageRoute(std::ostream& err);
  ~TMessageRoute();
  TMessageRoute(const TMessageRoute&) = delete;
  TMessageRoute& operator=(const TMessageRoute&) = delete;
  bool SawError() const { return FSawError; }

 private:
  TMessageHandler FPrevious;
  bool FSawError = false;
};

// How a tool run through the scene's executer ended.
enum class TToolRunResult { Ran, Refused, Failed };

// Runs the tool by its code through the scene's executer, exactly as the editor
// does, with the messages it shows routed to err. An error the tool raises or
// shows is printed there and gives Failed; a refusal without one gives Refused.
TToolRunResult RunToolRouted(TScene& scene, int code, int undoMode, const TParamList& params, std::ostream& err);

}  // namespace brixa::cli
