#include "cli/Command.h"

#include <iterator>

namespace brixa::cli {

// Declare each subcommand's entry point here and add a row to the table.
// (none yet)

std::span<const TCliCommand> Commands() {
  static const TCliCommand table[] = {
      {nullptr, nullptr, nullptr},  // end marker, keeps the array non-empty
  };
  return std::span<const TCliCommand>(table, std::size(table) - 1);
}

}  // namespace brixa::cli
