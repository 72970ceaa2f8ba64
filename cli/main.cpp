// brixa-cli: drives brixa_core without a window.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/Command.h"
#include "geometry/Errors.h"

namespace {

using brixa::cli::Commands;

// Command names are padded to 10 columns so the summaries align, and a longer name pushes its
// summary right.
void PrintUsage(std::ostream& out) {
  out << "Usage: brixa-cli [--version | --help]\n"
         "       brixa-cli <command> [options...]\n"
         "\n"
         "Options:\n"
         "  --version   print the version and exit\n"
         "  --help      print this help and exit\n";
  out << "\nCommands:\n";
  if (Commands().empty()) out << "  (none)\n";
  for (const auto& command : Commands()) {
    std::string name = command.Name;
    if (name.size() < 10) name.resize(10, ' ');
    out << "  " << name << "  " << command.Summary << "\n";
  }
  out << "\nRun 'brixa-cli <command> --help' for the options of a command.\n";
}

int UsageError(const std::string& message) {
  std::cerr << "brixa-cli: " << message << "\nTry 'brixa-cli --help'.\n";
  return brixa::cli::ExitUsage;
}

}  // namespace

// Only --version, --help/-h or a command name may come first. Everything after the command name
// goes to that command as strings. An EBrixaError is printed with its own message, and other
// std::exceptions get the command name as a prefix. Both end in ExitFailure.
int main(int argc, char** argv) {
  if (argc < 2) return UsageError("missing command");
  const std::string first = argv[1];

  if (first == "--version") {
    if (argc > 2) return UsageError("--version takes no arguments");
    std::cout << "brixa-cli " << brixa::BrixaVersion << "\n";
    return brixa::cli::ExitOk;
  }
  if (first == "--help" || first == "-h") {
    PrintUsage(std::cout);
    return brixa::cli::ExitOk;
  }

  for (const auto& command : Commands()) {
    if (first != command.Name) continue;
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
      return command.Run(args, std::cout, std::cerr);
    } catch (const brixa::EBrixaError& e) {
      std::cerr << e.what() << "\n";
    } catch (const std::exception& e) {
      std::cerr << "brixa-cli " << command.Name << ": " << e.what() << "\n";
    }
    return brixa::cli::ExitFailure;
  }

  // A leading dash decides whether the mistake is reported as an option or as a command.
  if (!first.empty() && first[0] == '-') return UsageError("unknown option '" + first + "'");
  return UsageError("unknown command '" + first + "'");
}
