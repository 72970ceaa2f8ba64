// What the engine reports when a script is wrong: compiler messages with
// their positions, and run-time errors with their procedure number, byte-code
// position and source position, including the step and recursion limits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptTestSupport.h"

namespace brixa::testing {
namespace {

// Positions count from 1. In "  x := 1;" the x is at column 3.
struct TExpectedMessage {
  const char* Text;
  int Line;
  int Column;
};

// Messages are listed in the order the compiler must report them.
struct TFaultyCase {
  const char* Name;
  const char* Source;
  std::vector<TExpectedMessage> Messages;
};

const TFaultyCase FaultyCases[] = {
    {"unknown identifier", "program p;\nbegin\n  x := 1;\nend.", {{"Unknown identifier 'x'", 3, 3}}},
    {"two errors give two messages, first first",
     "var i: Integer;\nbegin\n  i := 'abc';\n  j := 2;\n  WriteLn(i);\nend.",
     {{"Incompatible types: got 'String' expected 'Integer'", 3, 8}, {"Unknown identifier 'j'", 4, 3}}},
    {"errors in a routine and in the main program",
     "procedure P;\nbegin\n  Foo;\nend;\nbegin\n  P(1);\nend.",
     {{"Unknown identifier 'Foo'", 3, 3}, {"Wrong number of parameters for 'P'", 6, 3}}},
    {"missing semicolon", "begin\n  WriteLn(1)\n  WriteLn(2)\nend.", {{"';' expected but 'WriteLn' found", 3, 3}}},
    {"missing end", "begin\n  WriteLn(1);\n", {{"'end' expected but end of file found", 3, 1}}},
    {"missing final dot", "begin\nend", {{"'.' expected but end of file found", 2, 4}}},
    {"condition not Boolean", "begin\n  if 1 then WriteLn;\n  while 'a' do ;\nend.",
     {{"Boolean expression expected", 2, 6}, {"Boolean expression expected", 3, 9}}},
    {"operator on wrong types", "var s: String;\nbegin\n  s := s - 1;\n  s := 2 div 1.5;\nend.",
     {{"Operator '-' not applicable to String and Integer", 3, 10}, {"Operator 'div' not applicable to Integer and Real", 4, 10}}},
    {"constant division by zero", "const N = 10 div 0;\nbegin\nend.", {{"Division by zero", 1, 14}}},
    {"duplicate identifier", "var a: Integer;\n    a: Real;\nbegin\nend.", {{"Duplicate identifier 'a'", 2, 5}}},
    {"unterminated string and comment", "begin\n  WriteLn('abc);\nend.\n{ open",      {{"Unterminated string", 2, 11}, {"')' expected but 'end' found", 3, 1}, {"Unterminated comment", 4, 1}}},
    {"var parameter needs a variable", "procedure Q(var n: Integer); begin end;\nbegin\n  Q(1 + 2);\nend.",
     {{"Variable expected", 3, 7}}},
    {"break outside a loop and bad counter", "var r: Real;\nbegin\n  Break;\n  for r := 1 to 2 do ;\nend.",
     {{"Break outside of a loop", 3, 3}, {"Illegal counter variable", 4, 7}}},
    {"unsolved forward declaration", "procedure F; forward;\nbegin\nend.", {{"Forward declaration of 'F' not solved", 1, 11}}},
    {"case label type and duplicate", "var i: Integer;\nbegin\n  case i of\n    1: ;\n    'a': ;\n    0..2: ;\n  end;\nend.",
     {{"Incompatible types: got 'Char' expected 'Integer'", 5, 5}, {"Duplicate case label", 6, 5}}},
};

// Expected strings go through the same ToString with the Error kind, so only text and positions
// are compared. The whole lists are compared, so both count and order matter.
TEST(ScriptCompileErrors, ReportMessagesWithPositions) {
  for (const TFaultyCase& c : FaultyCases) {
    SCOPED_TRACE(c.Name);
    const TScriptRun run = RunScriptText(c.Source);
    EXPECT_FALSE(run.Compiled);
    std::vector<std::string> got, expected;
    for (const TScriptMessage& m : run.Messages) got.push_back(m.ToString());
    for (const TExpectedMessage& m : c.Messages)
      expected.push_back(TScriptMessage{TScriptMessageKind::Error, m.Text, m.Line, m.Column}.ToString());
    EXPECT_EQ(got, expected);
  }
}

// Text that is not a program at all, or nests too deep, still ends in
// messages, not in a crash or a loop.
TEST(ScriptCompileErrors, GarbageEndsInMessages) {
  std::string longSum = "var x: Integer; begin x := x";
  for (int i = 0; i < 5000; ++i) longSum += "+x";
  // The test expects even the 5001-term sum, which is otherwise well-formed, and the 5000 opening
  // parentheses to fail compilation with at least one message.
  const std::string sources[] = {"", "end.", ")))(((", "begin begin begin", "program; var : ; begin end.",
                                 "procedure function begin end.", "begin x := " + std::string(5000, '(') + " end.",
                                 longSum + " end.", "begin " + std::string(100, '?') + " end."};
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    const TScriptRun run = RunScriptText(source);
    EXPECT_FALSE(run.Compiled);
    EXPECT_FALSE(run.Messages.empty());
  }
}

// Variables nothing refers to get a hint; the script still compiles. Parameters,
// counters and variables only assigned to count as used.
TEST(ScriptCompileHints, UnusedVariables) {
  const TScriptRun run = RunScriptText(
      "var used, unused: Integer;\n"
      "procedure P(param: Integer);\n"
      "var local, counter, written: Integer;\n"
      "begin for counter := 1 to 2 do written := 1 end;\n"
      "begin used := 1; P(used) end.");
  EXPECT_TRUE(run.Compiled);
  std::vector<std::string> got;
  for (const TScriptMessage& m : run.Messages) got.push_back(m.ToString());
  EXPECT_EQ(got, (std::vector<std::string>{"[Hint] (1:11): Variable 'unused' is declared but never used",
                                           "[Hint] (3:5): Variable 'local' is declared but never used"}));
}

// Line and column are where the error must be reported, and OutputBefore is what the script wrote
// before the failure.
struct TRuntimeCase {
  const char* Name;
  const char* Source;
  const char* Text;
  const char* Procedure;  // routine the error happens in, nullptr for the main program
  int Line;
  int Column;
  const char* OutputBefore;
};

// The reported position is the failing operator or operand. For example, "  a := a div b" gives
// column 10, the d of div, and "  a[i] := 1" gives column 5, the index. Output written before the
// fault is kept in run.Output.
const TRuntimeCase RuntimeCases[] = {
    {"division by zero in the main program",
     "var a, b: Integer;\nbegin\n  a := 1; b := 0;\n  WriteLn('before');\n  a := a div b;\nend.", "Division by zero", nullptr, 5,
     10, "before\n"},
    {"real division by zero", "var x: Real;\nbegin\n  x := 0;\n  x := 1 / x;\nend.", "Division by zero", nullptr, 4, 10, ""},
    {"index out of range in a nested call",
     "var a: array[1..3] of Integer;\n"
     "procedure Outer; forward;\n"
     "procedure Inner(i: Integer);\nbegin\n  a[i] := 1;\nend;\n"
     "procedure Outer;\nbegin\n  Inner(4);\nend;\n"
     "begin\n  Outer;\nend.",
     "Index 4 out of range 1..3", "Inner", 5, 5, ""},
    {"index of a local array", "procedure P;\nvar m: array[0..1, 0..1] of Integer;\nbegin\n  m[1, 2] := 0;\nend;\nbegin\n  P;\nend.",
     "Index 2 out of range 0..1", "P", 4, 8, ""},
    {"string index", "var s: String;\nbegin\n  s := 'ab';\n  WriteLn(s[3]);\nend.", "String index 3 out of range 1..2", nullptr, 4, 13,
     ""},
    {"invalid StrToInt", "begin\n  WriteLn(StrToInt('12x'));\nend.", "'12x' is not a valid integer value", nullptr, 2, 11, ""},
    {"square root of a negative number", "var x: Real;\nbegin\n  x := -1;\n  x := Sqrt(x);\nend.", "Invalid floating point operation",
     nullptr, 4, 8, ""},
    {"character code out of range", "var i: Integer;\nbegin\n  i := 256;\n  WriteLn(Chr(i));\nend.", "Character code 256 out of range 0..255",
     nullptr, 4, 11, ""},
};

TEST(ScriptRuntimeErrors, ReportTextProcedureAndPosition) {
  for (const TRuntimeCase& c : RuntimeCases) {
    SCOPED_TRACE(c.Name);
    TScriptEngine engine;
    const TScriptRun run = RunScriptText(engine, c.Source);
    ASSERT_TRUE(run.Compiled) << run.Messages[0].ToString();
    EXPECT_FALSE(run.Executed);
    EXPECT_EQ(run.Error.Text, c.Text);
    EXPECT_EQ(run.Output, c.OutputBefore);
    const TScriptProgram& program = engine.Program();
    // The main program is procedure 0, and any other procedure is looked up by name in the
    // compiled program.
    const int procedure = c.Procedure == nullptr ? 0 : program.ProcedureNumber(c.Procedure);
    ASSERT_GE(procedure, 0);
    EXPECT_EQ(run.Error.ProcedureNumber, procedure);
    EXPECT_EQ(run.Error.Line, c.Line);
    EXPECT_EQ(run.Error.Column, c.Column);
    // The byte-code position is an instruction of that procedure that the debug map puts on that line.
    EXPECT_THAT(program.PositionsOfLine(procedure, c.Line), ::testing::Contains(run.Error.BytecodePosition));
    // Positions maps a byte-code position of that procedure to its source position, and that
    // position's column must match the reported one.
    const TScriptPos at = program.Procedures[static_cast<std::size_t>(procedure)].Positions[static_cast<std::size_t>(run.Error.BytecodePosition)];
    EXPECT_EQ(at.Column, c.Column);
  }
}

// Procedures are numbered in the order of their declaration, the main program being 0.
TEST(ScriptRuntimeErrors, ProceduresAreNumberedByDeclaration) {
  TScriptEngine engine;
  const TScriptRun run = RunScriptText(engine,
                                       "procedure A; begin end;\n"
                                       "function B(x: Integer): Integer; forward;\n"
                                       "procedure C; begin WriteLn(1 div B(0)) end;\n"
                                       "function B(x: Integer): Integer; begin Result := x end;\n"
                                       "begin A; C end.");
  // Looking up "a" finds A, so names are matched without regard to case. B gets 2 from its forward
  // declaration, before C, which is 3.
  EXPECT_EQ(engine.Program().ProcedureNumber("a"), 1);
  EXPECT_EQ(engine.Program().ProcedureNumber("B"), 2);
  EXPECT_EQ(engine.Program().ProcedureNumber("C"), 3);
  EXPECT_EQ(run.Error.ProcedureNumber, 3);
  // The format is "Text (line L, column C) at P.B", where P is the procedure number and B the
  // byte-code position. Column 30 is the div in C's body.
  EXPECT_EQ(ScriptRuntimeErrorLine(run.Error),
            "Division by zero (line 3, column 30) at 3." + std::to_string(run.Error.BytecodePosition));
}

TEST(ScriptLimits, DefaultsAreGenerous) {
  const TScriptEngine engine;
  EXPECT_EQ(engine.StepBudget(), 1000000000);
  EXPECT_EQ(engine.MaxRecursionDepth(), 10000);
}

// The step budget ends endless loops; a script that fits in its budget runs to the end.
TEST(ScriptLimits, StepBudgetEndsTheRun) {
  struct Case {
    const char* Source;
    std::int64_t Budget;
    bool Finishes;
  };
  // Recursion is allowed a depth of 1000000 so that the endless P recursion is stopped by the step
  // budget, not by the depth limit. When a run stops, StepsUsed equals the budget exactly.
  const Case cases[] = {
      {"begin while True do ; end.", 1000, false},
      {"var i: Integer; begin repeat Inc(i) until False end.", 50, false},
      {"procedure P; begin P end; begin P end.", 100000, false},
      {"var i, n: Integer; begin for i := 1 to 10 do n := n + i; WriteLn(n) end.", 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source);
    TScriptEngine engine;
    engine.SetStepBudget(c.Budget);
    engine.SetMaxRecursionDepth(1000000);
    const TScriptRun run = RunScriptText(engine, c.Source);
    ASSERT_TRUE(run.Compiled);
    EXPECT_EQ(run.Executed, c.Finishes);
    if (!c.Finishes) {
      EXPECT_EQ(run.Error.Text, "Step budget of " + std::to_string(c.Budget) + " exhausted");
      EXPECT_EQ(engine.StepsUsed(), c.Budget);
    } else {
      EXPECT_LT(engine.StepsUsed(), c.Budget);
    }
  }
}

// Long string work counts against the budget too, so doubling a string cannot run away.
TEST(ScriptLimits, StringWorkIsChargedAndBounded) {
  TScriptEngine engine;
  engine.SetStepBudget(100000);
  // Either limit may end the doubling first, so both error texts are accepted.
  const TScriptRun run = RunScriptText(engine, "var s: String; begin s := 'x'; while True do s := s + s end.");
  EXPECT_FALSE(run.Executed);
  EXPECT_THAT(run.Error.Text, ::testing::AnyOf("Step budget of 100000 exhausted", "String too long"));
}

// A recursion exactly as deep as the limit runs; one call deeper is a run-time error in the callee.
TEST(ScriptLimits, RecursionDepthLimit) {
  const char* source =
      "var n: Integer;\n"
      "function Depth(n: Integer): Integer;\n"
      "begin if n <= 1 then Result := 1 else Result := 1 + Depth(n - 1) end;\n"
      "begin WriteLn(Depth(%d)) end.";
  for (int depth : {10, 11}) {
    SCOPED_TRACE(depth);
    TScriptEngine engine;
    engine.SetMaxRecursionDepth(10);
    std::string text(source);
    // "%d" is a marker replaced here, not a printf format.
    text.replace(text.find("%d"), 2, std::to_string(depth));
    const TScriptRun run = RunScriptText(engine, text);
    ASSERT_TRUE(run.Compiled);
    if (depth == 10) {
      EXPECT_TRUE(run.Executed);
      EXPECT_EQ(run.Output, "10\n");
    } else {
      EXPECT_FALSE(run.Executed);
      EXPECT_EQ(run.Error.Text, "Recursion depth limit of 10 nested calls exceeded");
      EXPECT_EQ(run.Error.ProcedureNumber, 1);
      EXPECT_EQ(run.Error.Line, 3);
    }
  }
}

// A memory limit turns a huge array into a run-time error instead of an allocation.
TEST(ScriptLimits, MemoryLimit) {
  TScriptEngine engine;
  engine.SetMemoryLimit(1 << 20);
  // The array has 1,000,000 elements against a limit of 1 << 20 = 1,048,576. The script compiles,
  // and the error comes only at run time.
  const TScriptRun run = RunScriptText(engine, "var a: array[1..1000000] of Integer; begin a[1] := 1 end.");
  ASSERT_TRUE(run.Compiled);
  EXPECT_FALSE(run.Executed);
  EXPECT_EQ(run.Error.Text, "Out of memory");
}

TEST(ScriptEngine, ExecuteNeedsASuccessfulCompile) {
  TScriptEngine engine;
  engine.SetSource("begin x end.");
  EXPECT_FALSE(engine.Compile());
  EXPECT_FALSE(engine.Execute());
  // Execute after a failed Compile fails and sets this fixed run-time error text.
  EXPECT_EQ(engine.RuntimeError().Text, "The script is not compiled");
}

}  // namespace
}  // namespace brixa::testing
