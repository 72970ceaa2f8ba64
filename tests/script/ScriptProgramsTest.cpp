// Small programs and the output they must write: every statement kind, the
// operators and their precedence, routines with value and var parameters,
// recursion, records, arrays, strings and the built-in library.
#include <gtest/gtest.h>

#include <string>

#include "script/ScriptTestSupport.h"

namespace brixa::testing {
namespace {

// One program to run: Name goes to SCOPED_TRACE so a failing comparison names its case, Source is
// the whole program text, and Output is the exact text it must produce.
struct TProgramCase {
  const char* Name;
  const char* Source;
  // Output is compared by exact string equality, spaces included. RunScriptText appends "\n" to
  // each line the engine emits, so even a closing Write without WriteLn ends in "\n", as the last
  // case expects. Width specifiers right-align. In the formatting case i goes 5 -> 6 -> 16 -> 13
  // -> 12, so i:5 gives "   12". With x = 2, x:6:2 gives "  2.00" and x:0:0 gives "2".
  const char* Output;
};

// The expected texts follow these operator rules. * and div bind before + and -, so 2 + 3 * 4 =
// 14. Equal levels group left to right: 7 div 2 * 2 = 3 * 2 = 6 and 10 - 4 - 3 = 3. div truncates
// toward zero, giving -7 div 2 = -3 and -7 mod 2 = -1. not on an integer flips every bit, so not 0
// = -1. Round sends halves to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2. MaxInt * 2
// prints -2 because (2^k - 1) * 2 wraps in two's complement. Fact(20) needs Integer wider than 32
// bits.
const TProgramCase ProgramCases[] = {
    {"precedence",
     "begin\n"
     "  WriteLn(2 + 3 * 4, ' ', (2 + 3) * 4, ' ', 7 div 2 * 2, ' ', -2 * 3, ' ', 17 mod 5, ' ', 10 - 4 - 3);\n"
     "  WriteLn(not False and False, ' ', 1 + 2 = 3, ' ', (1 < 2) and (3 > 4) or True);\n"
     "  WriteLn(5 xor 3, ' ', 1 shl 4, ' ', 256 shr 2, ' ', 6 and 3, ' ', 6 or 1, ' ', not 0);\n"
     "  WriteLn(7 / 2, ' ', 1 / 4 + 1, ' ', -7 div 2, ' ', -7 mod 2, ' ', 2 * 3.5);\n"
     "end.",
     "14 20 6 -6 2 3\nFALSE TRUE TRUE\n6 16 64 2 7 -1\n3.5 1.25 -3 -1 7\n"},
    {"variables at run time",
     "var a, b: Integer; x: Real; p, q: Boolean;\n"
     "begin\n"
     "  a := 7; b := 3; x := a; p := a > b; q := not p;\n"
     "  WriteLn(a div b, ' ', a mod b, ' ', a / b:0:3, ' ', -a, ' ', x * b, ' ', p xor q, ' ', q or (b = 3));\n"
     "  WriteLn(a - b * 2, ' ', (a - b) * 2, ' ', a shl b, ' ', a and b, ' ', a > b, ' ', x <= a);\n"
     "end.",
     "2 1 2.333 -7 21 TRUE TRUE\n1 8 56 3 TRUE TRUE\n"},
    {"if, while, repeat, for and case",
     "var i, s: Integer; c: Char;\n"
     "begin\n"
     "  s := 0; i := 1;\n"
     "  while i <= 10 do begin s := s + i; i := i + 1 end;\n"
     "  Write(s, ' ');\n"
     "  repeat i := i - 3 until i < 0;\n"
     "  Write(i, ' ');\n"
     "  for i := 1 to 3 do Write(i);\n"
     "  for i := 3 downto 1 do Write(i);\n"
     "  for i := 5 to 4 do Write('never');\n"
     "  for c := 'a' to 'c' do Write(c);\n"
     "  WriteLn;\n"
     "  for i := 0 to 6 do\n"
     "    case i of\n"
     "      0: Write('zero ');\n"
     "      1, 2: Write('small ');\n"
     "      3..4: begin Write('mid'); Write(' ') end;\n"
     "    else\n"
     "      Write('big ');\n"
     "    end;\n"
     "  WriteLn;\n"
     "  if s > 50 then WriteLn('large') else WriteLn('small');\n"
     "  if s < 50 then WriteLn('no') else if s = 55 then WriteLn('exact');\n"
     "end.",
     "55 -1 123321abc\nzero small small mid mid big big \nlarge\nexact\n"},
    {"break, continue and exit",
     "var i: Integer;\n"
     "procedure Stop(n: Integer);\n"
     "begin\n"
     "  if n > 2 then Exit;\n"
     "  Write('s', n);\n"
     "end;\n"
     "begin\n"
     "  for i := 1 to 10 do begin\n"
     "    if i mod 2 = 0 then Continue;\n"
     "    if i > 7 then Break;\n"
     "    Write(i);\n"
     "  end;\n"
     "  i := 0;\n"
     "  while True do begin Inc(i); if i = 3 then Break end;\n"
     "  repeat Dec(i); if i = 1 then Continue until i <= 0;\n"
     "  Stop(1); Stop(5);\n"
     "  WriteLn(' ', i);\n"
     "  Exit;\n"
     "  WriteLn('unreachable');\n"
     "end.",
     "1357s1 0\n"},
    {"value and var parameters",
     "var a, b: Integer; s: String;\n"
     "procedure Swap(var x, y: Integer);\n"
     "var t: Integer;\n"
     "begin t := x; x := y; y := t end;\n"
     "procedure NoChange(x: Integer; t: String);\n"
     "begin x := 99; t := 'changed' end;\n"
     "procedure Append(var t: String; const tail: String);\n"
     "begin t := t + tail end;\n"
     "begin\n"
     "  a := 1; b := 2; s := 'abc';\n"
     "  Swap(a, b);\n"
     "  NoChange(a, s);\n"
     "  Append(s, 'def');\n"
     "  WriteLn(a, b, ' ', s);\n"
     "end.",
     "21 abcdef\n"},
    {"recursion, Result, function name and forward declarations",
     "function Fact(n: Integer): Integer;\n"
     "begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1) end;\n"
     "function Fib(n: Integer): Integer;\n"
     "begin if n < 2 then Fib := n else Fib := Fib(n - 1) + Fib(n - 2) end;\n"
     "function IsOdd(n: Integer): Boolean; forward;\n"
     "function IsEven(n: Integer): Boolean;\n"
     "begin if n = 0 then IsEven := True else IsEven := IsOdd(n - 1) end;\n"
     "function IsOdd(n: Integer): Boolean;\n"
     "begin if n = 0 then Exit(False); Result := IsEven(n - 1) end;\n"
     "function Greeting: String;\n"
     "begin Result := 'hi' end;\n"
     "begin\n"
     "  WriteLn(Fact(20), ' ', Fib(20), ' ', IsEven(10), ' ', IsOdd(7), ' ', Greeting, Greeting);\n"
     "end.",
     "2432902008176640000 6765 TRUE TRUE hihi\n"},
    {"arrays: bounds, several dimensions, arrays of arrays, whole copies",
     "type TRow = array[1..3] of Integer;\n"
     "var a: array[-2..2] of Integer; m: array[1..2, 1..3] of Integer; g: array[1..2] of TRow;\n"
     "    r: TRow; counts: array['a'..'c'] of Integer; i, j: Integer;\n"
     "procedure Fill(var row: TRow; v: Integer);\n"
     "var k: Integer;\n"
     "begin for k := 1 to 3 do row[k] := v * k end;\n"
     "function Sum(row: TRow): Integer;\n"
     "var k: Integer;\n"
     "begin Result := 0; for k := Low(row) to High(row) do Result := Result + row[k]; row[1] := 0 end;\n"
     "begin\n"
     "  for i := -2 to 2 do a[i] := i * i;\n"
     "  for i := 1 to 2 do for j := 1 to 3 do m[i, j] := i * 10 + j;\n"
     "  Fill(g[1], 1); Fill(g[2], 2);\n"
     "  r := g[2]; r[1] := 100;\n"
     "  counts['b'] := 5;\n"
     "  WriteLn(a[-2], a[0], a[2], ' ', m[2, 3], ' ', m[1][2], ' ', g[2][3], ' ', g[2, 1], ' ', r[1]);\n"
     "  WriteLn(Sum(g[2]), ' ', g[2][1], ' ', Length(a), ' ', Low(a), ' ', High(m[1]), ' ', counts['b']);\n"
     "end.",
     "404 23 12 6 2 100\n12 2 5 -2 3 5\n"},
    {"records: fields, nesting, arrays of records, copies",
     "type TPoint = record X, Y: Real; end;\n"
     "     TItem = record Name: String; At: TPoint; Tags: array[1..2] of String; end;\n"
     "var p, q: TPoint; items: array[1..3] of TItem; it: TItem; i: Integer;\n"
     "procedure Move(var pt: TPoint; dx: Real);\n"
     "begin pt.X := pt.X + dx end;\n"
     "function Describe(t: TItem): String;\n"
     "begin Result := t.Name + '@' + FloatToStr(t.At.X) + ',' + FloatToStr(t.At.Y) + '[' + t.Tags[2] + ']'; t.Name := 'x' end;\n"
     "begin\n"
     "  p.X := 1; p.Y := 2.5; q := p; q.X := 9; Move(p, 0.5);\n"
     "  for i := 1 to 3 do begin items[i].Name := 'n' + IntToStr(i); items[i].At.X := i; items[i].Tags[2] := 't' end;\n"
     "  it := items[2]; it.Name := 'copy'; items[3].At := p;\n"
     "  WriteLn(p.X, ' ', p.Y, ' ', q.X, ' ', items[2].Name, ' ', it.Name, ' ', Describe(items[3]), ' ', items[3].Name);\n"
     "end.",
     "1.5 2.5 9 n2 copy n3@1.5,2.5[t] n3\n"},
    {"strings and characters",
     "var s, t: String; c: Char; i: Integer;\n"
     "begin\n"
     "  s := 'Hello'; c := '!';\n"
     "  t := s + ', ' + 'World' + c;\n"
     "  WriteLn(t, ' ', Length(t), ' ', t[1], t[Length(t)], ' ', Length(''));\n"
     "  s[1] := 'J'; WriteLn(s, ' ', 'it''s', ' ', 'a'#66'c', ' ', #72#105);\n"
     "  WriteLn(Copy(t, 8, 5), '|', Copy(t, 0, 2), '|', Copy(t, 12, 100), '|', Copy(t, 50, 2), '|', Copy(t, 3));\n"
     "  WriteLn(Pos('World', t), ' ', Pos('xyz', t), ' ', UpperCase(s), ' ', LowerCase('MiXeD'), ' ', Trim('  x  '), '.');\n"
     "  WriteLn('abc' < 'abd', ' ', 'b' > 'abc', ' ', 'x' = 'x', ' ', s <> 'Jello', ' ', c + c);\n"
     "  t := '';\n"
     "  for i := 1 to 5 do t := t + Chr(Ord('a') + i - 1);\n"
     "  WriteLn(t, ' ', Ord('A'), ' ', Chr(90), ' ', Ord(True));\n"
     "end.",
     "Hello, World! 13 H! 0\nJello it's aBc Hi\nWorld|He|d!||llo, World!\n8 0 JELLO mixed x.\nTRUE TRUE TRUE FALSE !!\nabcde 65 Z 1\n"},
    {"number built-ins and formatting",
     "var i: Integer; x: Real;\n"
     "begin\n"
     "  WriteLn(IntToStr(-42), ' ', FloatToStr(2.5), ' ', FloatToStr(1/3), ' ', FloatToStr(1e20), ' ', FloatToStr(100));\n"
     "  WriteLn(StrToInt(' 42 ') + 1, ' ', StrToInt('-$ff'), ' ', StrToFloat('1.5e2'));\n"
     "  WriteLn(Abs(-3), ' ', Abs(-2.5), ' ', Sqr(5), ' ', Sqr(1.5), ' ', Sqrt(16), ' ', Sin(0), ' ', Cos(0));\n"
     "  WriteLn(Round(2.5), ' ', Round(3.5), ' ', Round(-2.5), ' ', Round(2.6), ' ', Trunc(-2.7), ' ', Trunc(2.7));\n"
     "  WriteLn(Frac(2.25), ' ', Int(-2.75), ' ', Exp(0), ' ', Ln(1), ' ', ArcTan(0), ' ', Odd(3), ' ', Round(Pi * 100));\n"
     "  i := 5; Inc(i); Inc(i, 10); Dec(i, 3); Dec(i); x := 2;\n"
     "  WriteLn(i, ' ', i:5, '|', x:6:2, '|', 'ab':4, '|', True:6, '|', x:0:0);\n"
     "end.",
     "-42 2.5 0.333333333333333 1E20 100\n43 -255 150\n3 2.5 25 2.25 4 0 1\n2 4 -2 3 -2 2\n"
     "0.25 -2 1 0 0 TRUE 314\n12    12|  2.00|  ab|  TRUE|2\n"},
    {"constants, comments and case-insensitive names",
     "PROGRAM Mixed;\n"
     "CONST Size = 2 * 3; Name = 'box'; Half = Size / 4; Big = Size > 5;\n"
     "{ a brace comment }\n"
     "(* an old-style\n   comment *)\n"
     "VAR Total: INTEGER;\n"
     "BEGIN // a line comment\n"
     "  total := SIZE + size;\n"
     "  writeln(TOTAL, ' ', name, ' ', half, ' ', big, ' ', MaxInt > 0);\n"
     "End.",
     "12 box 1.5 TRUE TRUE\n"},
    {"write without line end and integer wrap-around",
     "var i: Integer;\n"
     "begin\n"
     "  Write('a'); Write('b', 1); WriteLn;\n"
     "  i := MaxInt; Inc(i); WriteLn(i < 0, ' ', MaxInt * 2);\n"
     "  Write('tail');\n"
     "end.",
     "ab1\nTRUE -2\ntail\n"},
};

// Runs every table case in order. ASSERT_TRUE returns from the whole test, so the first case that
// fails to compile stops all later cases from running.
TEST(ScriptPrograms, WriteTheExpectedOutput) {
  for (const TProgramCase& c : ProgramCases) {
    SCOPED_TRACE(c.Name);
    // This overload builds a new TScriptEngine on each call, so no variables, output or messages
    // carry over from one case to the next.
    const TScriptRun run = RunScriptText(c.Source);
    // The failure text is only built when Compiled is false, and Messages may be empty then. That
    // is why the index is guarded here.
    ASSERT_TRUE(run.Compiled) << (run.Messages.empty() ? std::string() : run.Messages[0].ToString());
    // gtest evaluates the streamed Messages[0] only when the expectation fails, that is, only when
    // Messages is non-empty. A compiled program must also produce no message of any kind.
    EXPECT_TRUE(run.Messages.empty()) << run.Messages[0].ToString();
    // RunScriptText copies the engine's RuntimeError on every run, so Text is there to explain a
    // failed execution.
    EXPECT_TRUE(run.Executed) << run.Error.Text;
    // A missing or extra line ending shows up here as a whole-string mismatch.
    EXPECT_EQ(run.Output, c.Output);
  }
}

// The scripting window's initial text compiles with no message at all.
TEST(ScriptPrograms, InitialTextCompilesWithoutMessages) {
  // Uses \r\n line endings and mixed-case keywords. An empty Begin..End body must still compile,
  // execute and write nothing.
  const TScriptRun run = RunScriptText("Program Untitled;\r\nBegin\r\nEnd.");
  EXPECT_TRUE(run.Compiled);
  EXPECT_TRUE(run.Messages.empty());
  EXPECT_TRUE(run.Executed);
  EXPECT_EQ(run.Output, "");
}

// Random is seeded the same way on every run, so a script's numbers repeat;
// they stay within their ranges.
TEST(ScriptPrograms, RandomRepeatsFromRunToRun) {
  // For all 1000 iterations, Random(10) must stay within 0..9 and argument-less Random within [0,
  // 1). ok prints TRUE only if no draw escapes its range. Random(0) is called too, and the ASSERT
  // on Executed below requires it not to stop the run.
  const char* source =
      "var i, n: Integer; x: Real; ok: Boolean;\n"
      "begin\n"
      "  ok := True;\n"
      "  for i := 1 to 1000 do begin\n"
      "    n := Random(10); x := Random;\n"
      "    if (n < 0) or (n > 9) or (x < 0) or (x >= 1) then ok := False;\n"
      "  end;\n"
      "  WriteLn(ok, ' ', Random(1000000), ' ', Random(0));\n"
      "end.";
  // Sharing one engine is what gives the check meaning. If the generator state survived from the
  // first run, the second run's 2002 draws would differ.
  TScriptEngine engine;
  const TScriptRun first = RunScriptText(engine, source);
  const TScriptRun second = RunScriptText(engine, source);
  ASSERT_TRUE(first.Executed);
  // The first five characters read "TRUE " only when every draw stayed inside its range.
  EXPECT_EQ(first.Output.substr(0, 5), "TRUE ");
  // The equal texts include the printed Random(1000000) and Random(0) values.
  EXPECT_EQ(first.Output, second.Output);
}

}  // namespace
}  // namespace brixa::testing
