#include "cli/Command.h"

#include <iterator>

namespace brixa::cli {

// Declare each subcommand's entry point here and add a row to the table.
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::span<const TCliCommand> Commands() {
  static const TCliCommand table[] = {
      {"convert", "convert an image into another format (by extension)", RunConvert},
      {nullptr, nullptr, nullptr},  // end marker, keeps the array non-empty
  };
  return std::span<const TCliCommand>(table, std::size(table) - 1);
}

}  // namespace brixa::cli
