#pragma once
// Runs a compiled script. The machine is a stack machine over typed
// instructions: a slot stack for numbers, booleans, characters and addresses,
// a string stack for strings, and the slot and string memories that hold the
// frames (see ScriptByteCode.h).

#include <cstdint>
#include <functional>
#include <string>

#include "script/ScriptByteCode.h"

namespace brixa {

struct TScriptLimits {
  std::int64_t StepBudget = 1000000000;   // instructions executed, counting long string work extra
  int MaxRecursionDepth = 10000;          // nested calls
  std::int64_t MemoryLimit = std::int64_t{1} << 30;  // bytes of frames (slots and strings)
};

struct TScriptRuntimeError {
  std::string Text;
  int ProcedureNumber = 0;   // 0 = main program, then routines in the order they are declared
  int BytecodePosition = 0;  // index of the failing instruction within that procedure
  int Line = 0;
  int Column = 0;
};

// Runs `program` from the start of its main program. `output` receives each
// completed output line (without line end); an unfinished line is delivered
// when the run ends. Returns false after a run-time error, described in `error`.
bool RunScriptProgram(const TScriptProgram& program, const TScriptLimits& limits,
                      const std::function<void(const std::string&)>& output, TScriptRuntimeError& error,
                      std::int64_t& stepsUsed);

}  // namespace brixa
