/*
 * Drives the compile and run steps of TScriptEngine and turns their results into listing lines.
 * SetSource clears the compiled flag, so Execute refuses to run until Compile succeeds again, and
 * a failed Compile also resets the program. The listing helpers compile and echo each message. Run
 * then points the engine's output at the listing callback for the length of one Execute, and
 * afterwards puts the previous sink back.
 */
#include "script/ScriptEngine.h"

namespace brixa {

void TScriptEngine::SetSource(const std::string& text) {
  FSource = text;
  FCompiled = false;
}

bool TScriptEngine::Compile() {
  FCompiled = CompileScript(FSource, FProgram, FMessages);
  // Drops whatever CompileScript left in the program after a failure, so nothing from a failed
  // compile stays reachable through Program().
  if (!FCompiled) FProgram = TScriptProgram{};
  return FCompiled;
}

bool TScriptEngine::Execute() {
  // Reset before the compiled check, so StepsUsed() reports 0 when Execute refuses to run.
  FStepsUsed = 0;
  if (!FCompiled) {
    FError = TScriptRuntimeError{};
    FError.Text = "The script is not compiled";
    return false;
  }
  // Without a sink, output goes to a static no-op callable, so RunScriptProgram always receives a
  // callable function reference.
  static const TOutput discard = [](const std::string&) {};
  return RunScriptProgram(FProgram, FLimits, FOutput ? FOutput : discard, FError, FStepsUsed);
}

std::string ScriptRuntimeErrorLine(const TScriptRuntimeError& error) {
  std::string text = error.Text;
  if (error.Line > 0)
    text += " (line " + std::to_string(error.Line) + ", column " + std::to_string(error.Column) + ")";
  return text + " at " + std::to_string(error.ProcedureNumber) + "." + std::to_string(error.BytecodePosition);
}

namespace {

bool CompileAndList(TScriptEngine& engine, const std::string& source, const std::function<void(const std::string&)>& line) {
  engine.SetSource(source);
  line("Compiling");
  const bool ok = engine.Compile();
  for (const TScriptMessage& m : engine.Messages()) line("Compiler: " + m.ToString());
  line(ok ? "Compiled succesfully" : "Compiling failed");
  return ok;
}

}  // namespace

bool ScriptCompileListing(TScriptEngine& engine, const std::string& source, const std::function<void(const std::string&)>& line) {
  return CompileAndList(engine, source, line);
}

bool ScriptRunListing(TScriptEngine& engine, const std::string& source, const std::function<void(const std::string&)>& line) {
  if (!CompileAndList(engine, source, line)) return false;
  // The engine keeps its own sink; the listing borrows it for this run only.
  struct TRestore {
    TScriptEngine& Engine;
    TScriptEngine::TOutput Saved;
    ~TRestore() { Engine.SetOutput(std::move(Saved)); }
  };
  // Saves the current sink before it is replaced. The destructor restores it on any exit from this
  // function, including an exception.
  TRestore restore{engine, engine.Output()};
  engine.SetOutput(line);
  const bool ok = engine.Execute();
  line(ok ? "Succesfully executed" : ScriptRuntimeErrorLine(engine.RuntimeError()));
  return ok;
}

}  // namespace brixa
