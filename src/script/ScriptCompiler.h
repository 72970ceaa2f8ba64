#pragma once
// Compiles a whole script text to byte code in one pass over the tokens:
// declarations are entered into scopes as they are read, each expression is
// parsed into a small typed tree (folded when constant) and emitted at once.

#include <string>
#include <vector>

#include "script/ScriptByteCode.h"

namespace brixa {

enum class TScriptMessageKind { Error, Warning, Hint };

struct TScriptMessage {
  TScriptMessageKind Kind = TScriptMessageKind::Error;
  std::string Text;
  int Line = 0;
  int Column = 0;

  // "[Error] (3:7): Unknown identifier 'x'"
  std::string ToString() const;
};

// Compiles `source` into `program`. Returns true when there was no error;
// `messages` receives every message in the order of the text. A program is
// only usable when the result is true.
bool CompileScript(const std::string& source, TScriptProgram& program, std::vector<TScriptMessage>& messages);

}  // namespace brixa
