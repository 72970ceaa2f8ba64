#pragma once
// Compiles and runs a script text through TScriptEngine for the script tests.

#include <string>
#include <vector>

#include "script/ScriptEngine.h"

namespace brixa::testing {

struct TScriptRun {
  bool Compiled = false;
  bool Executed = false;
  std::vector<TScriptMessage> Messages;
  std::string Output;  // the output lines, each ended by "\n"
  TScriptRuntimeError Error;
};

inline TScriptRun RunScriptText(TScriptEngine& engine, const std::string& source) {
  TScriptRun run;
  engine.SetSource(source);
  engine.SetOutput([&run](const std::string& line) { run.Output += line + "\n"; });
  run.Compiled = engine.Compile();
  run.Messages = engine.Messages();
  if (run.Compiled) run.Executed = engine.Execute();
  run.Error = engine.RuntimeError();
  engine.SetOutput(nullptr);
  return run;
}

inline TScriptRun RunScriptText(const std::string& source) {
  TScriptEngine engine;
  return RunScriptText(engine, source);
}

}  // namespace brixa::testing
