/*
 * Keeps the static table of every brixa-cli subcommand, each row giving its typed name, its
 * one-line help summary and its entry point, which the files that define each command provide.
 * Commands hands out this table as a span, and the dispatcher and `--help` read it in row order. A
 * trailing all-null row marks the end and is left out of the span.
 */
#include "cli/Command.h"

#include <iterator>

namespace brixa::cli {

// Declare each subcommand's entry point here and add a row to the table.
int RunCreate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunScript(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::span<const TCliCommand> Commands() {
  // Static, so the span returned below keeps pointing at live storage after the call returns.
  static const TCliCommand table[] = {
      {"info", "print what a scene (.bxs) or prefab (.bpf) holds (text or --json)", RunInfo},
      {"convert", "convert an image, or a scene or prefab into a scene (by extension)", RunConvert},
      {"merge", "merge scene B into scene A and save the result (-o OUT)", RunMerge},
      {"run", "run a modelling tool by code on selected objects and elements, save the result", RunRun},
      {"render", "ray-trace a scene into an image (-o OUT) with its materials and lights", RunRender},
      {"create", "create an object (cube, sphere, light, prefab, ...) in a new or given scene", RunCreate},
      {"script", "compile and run a Brixa script (.bs)", RunScript},
      {nullptr, nullptr, nullptr},  // end marker, keeps the array non-empty
  };
  // std::size(table) is 8 with the marker, so the span covers the 7 real commands. A new row must
  // go above the marker, or it is cut off instead of the marker.
  return std::span<const TCliCommand>(table, std::size(table) - 1);
}

}  // namespace brixa::cli
