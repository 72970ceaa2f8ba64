#pragma once
// The script engine: the one entry point for the scripting window and
// brixa-cli. Set the source, compile (messages with kind and position),
// execute (output lines to the sink; a run-time error with its text,
// procedure number, byte-code position and source position).
//
//   TScriptEngine engine;
//   engine.SetSource(text);
//   engine.SetOutput([](const std::string& line) { ... });
//   if (engine.Compile() && !engine.Execute()) report(engine.RuntimeError());
//
// A script sees nothing but its own output: no files, no scene.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/ScriptByteCode.h"
#include "script/ScriptCompiler.h"
#include "script/ScriptVM.h"

namespace brixa {

class TScriptEngine {
 public:
  using TOutput = std::function<void(const std::string&)>;

  static constexpr std::int64_t DefaultStepBudget = 1000000000;
  static constexpr int DefaultMaxRecursionDepth = 10000;

  void SetSource(const std::string& text);
  const std::string& Source() const { return FSource; }

  // Compiles the source; true when there was no error. Messages() then holds
  // every error, warning and hint in the order of the text.
  bool Compile();
  bool Compiled() const { return FCompiled; }
  const std::vector<TScriptMessage>& Messages() const { return FMessages; }

  // Runs the last successful compilation; false after a run-time error (or when
  // nothing is compiled), described by RuntimeError().
  bool Execute();
  const TScriptRuntimeError& RuntimeError() const { return FError; }

  // Receives every line the script writes (WriteLn ends a line; an unfinished
  // line is delivered when the run ends). Without a sink output is dropped.
  void SetOutput(TOutput sink) { FOutput = std::move(sink); }
  const TOutput& Output() const { return FOutput; }

  // Instructions one Execute may run; long string operations count extra.
  void SetStepBudget(std::int64_t steps) { FLimits.StepBudget = steps < 0 ? 0 : steps; }
  std::int64_t StepBudget() const { return FLimits.StepBudget; }
  // Deepest nesting of routine calls.
  void SetMaxRecursionDepth(int depth) { FLimits.MaxRecursionDepth = depth < 0 ? 0 : depth; }
  int MaxRecursionDepth() const { return FLimits.MaxRecursionDepth; }
  // Bytes the variables and call frames may take.
  void SetMemoryLimit(std::int64_t bytes) { FLimits.MemoryLimit = bytes; }

  // Steps the last Execute used.
  std::int64_t StepsUsed() const { return FStepsUsed; }
  // The compiled program, with its debug map from byte code to source.
  const TScriptProgram& Program() const { return FProgram; }

 private:
  std::string FSource;
  bool FCompiled = false;
  std::vector<TScriptMessage> FMessages;
  TScriptProgram FProgram;
  TScriptRuntimeError FError;
  TOutput FOutput;
  TScriptLimits FLimits;
  std::int64_t FStepsUsed = 0;
};

// The run-time error as the output list shows it:
// "Division by zero (line 5, column 9) at 1.14".
std::string ScriptRuntimeErrorLine(const TScriptRuntimeError& error);

// The scripting window's Compile and Run commands as lines of its output
// list, passed one by one to `line`:
//   Compile: "Compiling", "Compiler: <message>" for each message,
//            "Compiled succesfully" or "Compiling failed".
//   Run:     the same, then (when compiled) the script's own output lines as
//            they are written, then "Succesfully executed" or the run-time
//            error line.
// Both return true on success. Run routes the engine's output to `line`
// while it runs and restores the previous sink afterwards.
bool ScriptCompileListing(TScriptEngine& engine, const std::string& source, const std::function<void(const std::string&)>& line);
bool ScriptRunListing(TScriptEngine& engine, const std::string& source, const std::function<void(const std::string&)>& line);

}  // namespace brixa
