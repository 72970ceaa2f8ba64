#pragma once
// Runs the built brixa-cli binary as a child process and captures its output,
// so tests check exactly what a script calling it would see.

#include <string>
#include <vector>

namespace brixa::testing {

struct TCliResult {
  int ExitCode = -1;  // -1 when the process did not exit normally
  std::string Out;
  std::string Err;
};

TCliResult RunCli(const std::vector<std::string>& args);

}  // namespace brixa::testing
