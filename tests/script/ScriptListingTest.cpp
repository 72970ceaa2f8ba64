// The output-list lines of the scripting window's Compile and Run, which
// brixa-cli script prints as they come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptEngine.h"

namespace brixa::testing {
namespace {

struct TListingCase {
  const char* Name;
  const char* Source;
  bool Ok;
  std::vector<std::string> Lines;
};

// Each line the listing passes to the callback is collected in order, and ok receives the
// listing's result.
std::vector<std::string> RunLines(TScriptEngine& engine, const std::string& source, bool& ok) {
  std::vector<std::string> lines;
  ok = ScriptRunListing(engine, source, [&lines](const std::string& line) { lines.push_back(line); });
  return lines;
}

TEST(ScriptListing, RunListsCompilerOutputScriptOutputAndResult) {
  // The compile errors each get the "Compiler: " prefix, followed by "Compiling failed". In the
  // run-time line, "0." is the main program, and column 13 is the div in "  WriteLn(1 div z)".
  const TListingCase cases[] = {
      {"initial text", "Program Untitled;\r\nBegin\r\nEnd.", true, {"Compiling", "Compiled succesfully", "Succesfully executed"}},
      {"output between", "begin\n  WriteLn('one');\n  Write('two');\nend.", true,
       {"Compiling", "Compiled succesfully", "one", "two", "Succesfully executed"}},
      {"two compile errors", "begin\n  a := 1;\n  b := 2;\nend.", false,
       {"Compiling", "Compiler: [Error] (2:3): Unknown identifier 'a'", "Compiler: [Error] (3:3): Unknown identifier 'b'",
        "Compiling failed"}},
      {"run-time error after output", "var z: Integer;\nbegin\n  WriteLn('start');\n  WriteLn(1 div z);\nend.", false,
       {"Compiling", "Compiled succesfully", "start", "Division by zero (line 4, column 13) at 0.#"}},
  };
  for (const TListingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptEngine engine;
    bool ok = false;
    std::vector<std::string> lines = RunLines(engine, c.Source, ok);
    std::vector<std::string> expected = c.Lines;
    // The byte-code position of a run-time error comes from the compiled program.
    for (std::string& line : expected)
      if (const auto hash = line.find('#'); hash != std::string::npos)
        line.replace(hash, 1, std::to_string(engine.RuntimeError().BytecodePosition));
    EXPECT_EQ(ok, c.Ok);
    EXPECT_EQ(lines, expected);
  }
}

TEST(ScriptListing, CompileListsMessagesOnly) {
  TScriptEngine engine;
  std::vector<std::string> lines;
  auto sink = [&lines](const std::string& line) { lines.push_back(line); };
  // The compile listing does not run the script, so 'not run' never appears. The error at (1:15)
  // is the x in "begin WriteLn(x)".
  EXPECT_TRUE(ScriptCompileListing(engine, "begin WriteLn('not run') end.", sink));
  EXPECT_EQ(lines, (std::vector<std::string>{"Compiling", "Compiled succesfully"}));
  lines.clear();
  EXPECT_FALSE(ScriptCompileListing(engine, "begin WriteLn(x) end.", sink));
  EXPECT_EQ(lines, (std::vector<std::string>{"Compiling", "Compiler: [Error] (1:15): Unknown identifier 'x'", "Compiling failed"}));
}

// The listing borrows the engine's output only for its run.
TEST(ScriptListing, RestoresTheEngineOutput) {
  TScriptEngine engine;
  std::string own;
  engine.SetOutput([&own](const std::string& line) { own += line; });
  bool ok = false;
  // During the listing, 'listed' goes to the listing's lines, not to own.
  RunLines(engine, "begin WriteLn('listed') end.", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(own, "");
  EXPECT_TRUE(engine.Execute());
  // Execute reruns the program the listing compiled, with output back on own. The text arrives
  // without a line break, since own holds exactly "listed".
  EXPECT_EQ(own, "listed");
}

}  // namespace
}  // namespace brixa::testing
