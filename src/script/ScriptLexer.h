#pragma once
// Splits a script text into tokens. Identifiers and keywords are
// case-insensitive: their Text is lower-cased, Spelling keeps the original.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brixa {

struct TScriptPos {
  int Line = 1;
  int Column = 1;
};

enum class TScriptTokenKind {
  EndOfFile,
  Identifier,
  Keyword,
  IntegerLiteral,
  RealLiteral,
  StringLiteral,  // also a single character such as 'a' or #65
  Symbol,         // + - * / = <> < <= > >= ( ) [ ] . .. , : ; :=
};

struct TScriptToken {
  TScriptTokenKind Kind = TScriptTokenKind::EndOfFile;
  std::string Text;      // lower-cased identifier/keyword, symbol text, or the literal's value
  std::string Spelling;  // the text as written
  std::int64_t IntValue = 0;
  double RealValue = 0.0;
  TScriptPos Pos;
};

// Tokenises the whole text. Lexical errors (an unterminated string or comment,
// a stray character) go to `error` with their position; the lexer skips the
// offending text and carries on. The result always ends with an EndOfFile token.
std::vector<TScriptToken> TokenizeScript(const std::string& text,
                                         const std::function<void(TScriptPos, const std::string&)>& error);

// The reserved words of the language, lower-case.
bool IsScriptKeyword(const std::string& lowerName);

}  // namespace brixa
