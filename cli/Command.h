#pragma once
// The subcommands of brixa-cli. Each lives in its own file and is listed once
// in CommandTable.cpp; main.cpp only dispatches.

#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace brixa::cli {

// Exit codes shared by all subcommands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // the command ran and failed (EBrixaError etc.)
inline constexpr int ExitUsage = 2;    // bad command line

struct TCliCommand {
  const char* Name;     // as typed: "info", "run", ...
  const char* Summary;  // one line for `brixa-cli --help`
  // Runs with the arguments after the command name and returns the exit code.
  // Prints its own `--help`. May throw EBrixaError (reported by the dispatcher).
  int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

// All subcommands, in the order `--help` lists them.
std::span<const TCliCommand> Commands();

}  // namespace brixa::cli
