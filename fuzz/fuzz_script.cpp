// libFuzzer harness for the script engine. Any text must compile to messages
// or to a program, and a compiled program must run to its end or to a
// run-time error within a small step budget, recursion depth and memory.
// A failed compile must report at least one error with a position.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "script/ScriptEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  brixa::TScriptEngine engine;
  engine.SetSource(std::string(reinterpret_cast<const char*>(data), size));
  engine.SetStepBudget(20000);
  engine.SetMaxRecursionDepth(200);
  engine.SetMemoryLimit(16 << 20);
  std::size_t written = 0;
  engine.SetOutput([&written](const std::string& line) { written += line.size(); });
  if (!engine.Compile()) {
    if (engine.Messages().empty() || engine.Messages()[0].Line < 1) std::abort();
    return 0;
  }
  if (!engine.Execute()) {
    const brixa::TScriptRuntimeError& error = engine.RuntimeError();
    if (error.Text.empty() || error.ProcedureNumber < 0 ||
        error.ProcedureNumber >= static_cast<int>(engine.Program().Procedures.size()))
      std::abort();
  }
  return 0;
}
