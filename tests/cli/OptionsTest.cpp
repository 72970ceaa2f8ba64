// The global options of brixa-cli and its handling of bad command lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Version.h"
#include "cli/CliRunner.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(CliOptions, VersionPrintsNameAndVersionOnly) {
  const TCliResult r = RunCli({"--version"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, std::string("brixa-cli ") + BrixaVersion + "\n");
  EXPECT_THAT(r.Err, IsEmpty());
}

TEST(CliOptions, HelpPrintsUsageOnStdout) {
  const TCliResult r = RunCli({"--help"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_THAT(r.Out, HasSubstr("Usage: brixa-cli"));
  EXPECT_THAT(r.Out, HasSubstr("--version"));
  EXPECT_THAT(r.Out, HasSubstr("Commands:"));
  EXPECT_THAT(r.Err, IsEmpty());
}

// Bad command lines exit with 2, print nothing on stdout and say why on stderr.
TEST(CliOptions, BadCommandLinesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "missing command"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"--version", "extra"}, "--version takes no arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const TCliResult r = RunCli(c.args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Out, IsEmpty());
    EXPECT_THAT(r.Err, HasSubstr(c.message));
    EXPECT_THAT(r.Err, HasSubstr("brixa-cli --help"));
  }
}

}  // namespace
}  // namespace brixa::testing
