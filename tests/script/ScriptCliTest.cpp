// brixa-cli script as a user runs it: the output-list lines on stdout and the
// exit status. Uses the brixa-cli built beside this test program (skipped when
// it has not been built).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace brixa::testing {
namespace {

// The running test binary is found through /proc/self/exe, then the path goes up two directories
// into cli. For example, build/tests/test becomes build/cli/brixa-cli. A failed lookup returns an
// empty path, which fails the exists check, so the test skips.
std::filesystem::path CliPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path().parent_path() / "cli" / "brixa-cli";
}

// ExitCode stays -1 when the pipe cannot be opened or the process did not exit normally.
struct TCliRun {
  int ExitCode = -1;
  std::string Out;
};

// The command runs through the shell with stderr discarded, so Out holds stdout only. Arguments
// are joined unquoted, so they must not contain spaces that need quoting. Output is read in
// 4096-byte chunks until end of file, and pclose returns the wait status that the W macros decode.
TCliRun RunCli(const std::string& arguments) {
  TCliRun run;
  FILE* pipe = popen((CliPath().string() + " " + arguments + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  return run;
}

TEST(ScriptCli, PrintsTheOutputListAndExitStatus) {
  if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << "brixa-cli not built";
  // The process id in the name keeps concurrent test runs from sharing one file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("brixa-script-test-" + std::to_string(getpid()) + ".bs");
  struct Case {
    const char* Source;
    const char* Options;
    int ExitCode;
    const char* Out;
  };
  const Case cases[] = {
      {"Program Untitled;\r\nBegin\r\nEnd.", "", 0, "Compiling\nCompiled succesfully\nSuccesfully executed\n"},
      {"begin WriteLn('a'); Write(1, 2) end.", "", 0, "Compiling\nCompiled succesfully\na\n12\nSuccesfully executed\n"},
      {"begin\n  x := 1;\nend.", "", 1, "Compiling\nCompiler: [Error] (2:3): Unknown identifier 'x'\nCompiling failed\n"},
      {"begin\n  WriteLn('loop');\n  while True do ;\nend.", "--steps 100", 1,
       "Compiling\nCompiled succesfully\nloop\nStep budget of 100 exhausted (line 3, column 9) at 0.#\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source);
    // The temporary stream is flushed and closed at the end of this statement, before the CLI
    // reads the file.
    std::ofstream(file, std::ios::binary) << c.Source;
    const TCliRun run = RunCli(std::string("script ") + c.Options + " " + file.string());
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    // '#' stands for the byte-code position, which depends on the code generated.
    std::string expected = c.Out;
    // The # is replaced by the run of digits found at the same offset in the actual output. For
    // example, "at 0.#" against "at 0.17" becomes "at 0.17". This relies on the text before #
    // matching in length. If no digits are there, # stays and the comparison fails.
    const std::size_t hash = expected.find('#');
    if (hash != std::string::npos && run.Out.size() > hash) {
      std::size_t digits = hash;
      while (digits < run.Out.size() && std::isdigit(static_cast<unsigned char>(run.Out[digits]))) ++digits;
      if (digits > hash) expected.replace(hash, 1, run.Out.substr(hash, digits - hash));
    }
    EXPECT_EQ(run.Out, expected);
  }
  std::filesystem::remove(file);
  // An unknown option exits with 2, and a script file that cannot be read exits with 1.
  EXPECT_EQ(RunCli("script --frobnicate").ExitCode, 2);
  EXPECT_EQ(RunCli("script /nonexistent/none.bs").ExitCode, 1);
}

}  // namespace
}  // namespace brixa::testing
