// brixa-cli script FILE.bs: compiles and runs a script and prints the lines
// the scripting window's output list would show, the script's own output in
// between as it is written.
#include <charconv>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/Command.h"
#include "script/ScriptEngine.h"

namespace brixa::cli {

namespace {

void PrintScriptHelp(std::ostream& out) {
  out << "Usage: brixa-cli script [--steps N] [--depth N] FILE.bs\n"
         "\n"
         "Compiles the script FILE and runs it as the scripting window's Run does,\n"
         "printing the window's output lines in order:\n"
         "  Compiling\n"
         "  Compiler: <message>        one line per compiler message\n"
         "  Compiled succesfully       (or \"Compiling failed\", and nothing more)\n"
         "  ...                        the script's own output, as it is written\n"
         "  Succesfully executed       (or \"<error> (line L, column C) at P.B\")\n"
         "Exits with 0 when the script compiled and ran without error, 1 otherwise.\n"
         "\n"
         "Options:\n"
         "  --steps N   step budget of the run (default 1000000000)\n"
         "  --depth N   deepest nesting of calls (default 10000)\n"
         "  --help      print this help and exit\n";
}

// Returns ExitUsage, so the caller can return Usage(...) directly.
int Usage(std::ostream& err, const std::string& message) {
  err << "brixa-cli script: " << message << "\nTry 'brixa-cli script --help'.\n";
  return ExitUsage;
}

// The whole text must be consumed, and negatives are rejected. So "10x", "", "+5" and "-1" fail,
// and a value beyond int64 fails through result_out_of_range.
bool ParseCount(const std::string& text, std::int64_t& value) {
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(text.data(), last, value);
  return result.ec == std::errc() && result.ptr == last && value >= 0;
}

}  // namespace

// Options and the file may come in any order. --steps and --depth take the next argument. The
// 1000000 cap on --depth keeps the later cast to int in range. A second file, an unknown dash
// option or no file at all gives the usage exit before the file is opened.
int RunScript(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file;
  std::int64_t steps = TScriptEngine::DefaultStepBudget;
  std::int64_t depth = TScriptEngine::DefaultMaxRecursionDepth;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      PrintScriptHelp(out);
      return ExitOk;
    }
    if (arg == "--steps" || arg == "--depth") {
      if (i + 1 >= args.size()) return Usage(err, arg + " needs a value");
      std::int64_t value = 0;
      if (!ParseCount(args[++i], value) || (arg == "--depth" && value > 1000000))
        return Usage(err, "invalid value '" + args[i] + "' for " + arg);
      (arg == "--steps" ? steps : depth) = value;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(err, "unknown option '" + arg + "'");
    } else {
      if (!file.empty()) return Usage(err, "only one script file");
      file = arg;
    }
  }
  if (file.empty()) return Usage(err, "missing script file");

  // Binary mode hands the script text to the engine byte for byte, with no newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "Cannot open script file " << file << "\n";
    return ExitFailure;
  }
  std::ostringstream text;
  text << in.rdbuf();

  TScriptEngine engine;
  engine.SetStepBudget(steps);
  engine.SetMaxRecursionDepth(static_cast<int>(depth));
  // Each listing line is written as soon as the engine reports it, so it interleaves in order with
  // the script's own output. The flush makes all of it visible before the exit code is returned.
  const bool ok = ScriptRunListing(engine, text.str(), [&out](const std::string& line) { out << line << '\n'; });
  out.flush();
  return ok ? ExitOk : ExitFailure;
}

}  // namespace brixa::cli
