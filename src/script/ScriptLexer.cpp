/*
 * Turns script text into a token list in one forward scan, keeping line and column in step with
 * each character consumed. Run skips blanks and comments, then picks a reader by the first
 * character: identifier, number, string (quote or '#') or symbol. Lexical errors go through the
 * callback with their position and the scan carries on past them. The list always ends with an
 * EndOfFile token placed where the text ran out.
 */
#include "script/ScriptLexer.h"

#include <array>
#include <charconv>
#include <string_view>

namespace brixa {

namespace {

// Kept in lower case. IsScriptKeyword compares against them only after ReadIdentifier has lowered
// the name, which makes keywords case-insensitive.
constexpr std::array<std::string_view, 32> Keywords = {
    "and",   "array", "begin", "case",  "const",     "div",    "do",   "downto", "else", "end",   "for",
    "function", "if", "mod",   "not",   "of",        "or",     "procedure", "program", "record", "repeat",
    "then",  "to",    "type",  "until", "var",       "while",  "xor",  "shl",    "shr",  "uses",  "with"};

// ASCII-only lowering: bytes outside A..Z, including non-ASCII bytes, pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// Digits may follow but not start an identifier, so a leading digit always goes to ReadNumber.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class TLexer {
 public:
  TLexer(const std::string& text, const std::function<void(TScriptPos, const std::string&)>& error)
      : Text(text), Error(error) {}

  std::vector<TScriptToken> Run() {
    std::vector<TScriptToken> tokens;
    for (;;) {
      SkipBlanksAndComments();
      TScriptToken token;
      token.Pos = Here();
      // The EndOfFile token takes the position after the last blank or comment. It is appended
      // even for an empty text.
      if (At >= Text.size()) {
        tokens.push_back(token);
        return tokens;
      }
      const char c = Text[At];
      if (IsIdentStart(c)) {
        ReadIdentifier(token);
      } else if (IsDigit(c) || (c == '$' && At + 1 < Text.size() && IsHexDigit(Text[At + 1]))) {
        ReadNumber(token);
      } else if (c == '\'' || c == '#') {
        if (!ReadString(token)) continue;
      } else if (!ReadSymbol(token)) {
        // Non-printable bytes are shown by code (byte 7 appears as #7). Only that one byte is
        // skipped before scanning resumes.
        Error(token.Pos, std::string("Illegal character '") + Printable(c) + "'");
        Advance();
        continue;
      }
      tokens.push_back(std::move(token));
    }
  }

 private:
  // Both are references, so the lexer must not outlive the text or the callback passed to
  // TokenizeScript.
  const std::string& Text;
  const std::function<void(TScriptPos, const std::string&)>& Error;
  // At is a byte offset; Line and Column are 1-based and only Advance changes them.
  std::size_t At = 0;
  int Line = 1;
  int Column = 1;

  static std::string Printable(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) return std::string(1, c);
    return "#" + std::to_string(u);
  }

  TScriptPos Here() const { return TScriptPos{Line, Column}; }
  // Returns '\0' past the end, so look-ahead tests need no separate bounds check.
  char Peek(std::size_t ahead = 0) const { return At + ahead < Text.size() ? Text[At + ahead] : '\0'; }

  // Moves one character on, counting CR LF, CR and LF each as one line break.
  void Advance() {
    const char c = Text[At++];
    if (c == '\n' || (c == '\r' && Peek() != '\n')) {
      ++Line;
      Column = 1;
    } else if (c != '\r') {
      ++Column;
    }
  }

  void SkipBlanksAndComments() {
    while (At < Text.size()) {
      const char c = Text[At];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        Advance();
      } else if (c == '/' && Peek(1) == '/') {
        while (At < Text.size() && Text[At] != '\n' && Text[At] != '\r') Advance();
      } else if (c == '{') {
        // Remembered so that the error points at the opening brace, not at the end of the text.
        const TScriptPos start = Here();
        while (At < Text.size() && Text[At] != '}') Advance();
        if (At >= Text.size()) {
          Error(start, "Unterminated comment");
          // At is already at the end, so Run emits EndOfFile next.
          return;
        }
        Advance();
      } else if (c == '(' && Peek(1) == '*') {
        const TScriptPos start = Here();
        // Both opening characters are consumed before searching, so in "(*)" the '*' of the opener
        // is not taken as part of a closing "*)".
        Advance();
        Advance();
        while (At < Text.size() && !(Text[At] == '*' && Peek(1) == ')')) Advance();
        if (At >= Text.size()) {
          Error(start, "Unterminated comment");
          return;
        }
        Advance();
        Advance();
      } else {
        return;
      }
    }
  }

  void ReadIdentifier(TScriptToken& token) {
    const std::size_t start = At;
    while (At < Text.size() && (IsIdentStart(Text[At]) || IsDigit(Text[At]))) Advance();
    // Spelling keeps the original case for messages; Text is lowered for keyword and name lookups.
    token.Spelling = Text.substr(start, At - start);
    token.Text = token.Spelling;
    for (char& ch : token.Text) ch = Lower(ch);
    token.Kind = IsScriptKeyword(token.Text) ? TScriptTokenKind::Keyword : TScriptTokenKind::Identifier;
  }

  void ReadNumber(TScriptToken& token) {
    const std::size_t start = At;
    // At least one hex digit follows the '$', because Run checks for one before calling
    // ReadNumber.
    if (Text[At] == '$') {
      Advance();
      while (At < Text.size() && IsHexDigit(Text[At])) Advance();
      token.Spelling = Text.substr(start, At - start);
      token.Kind = TScriptTokenKind::IntegerLiteral;
      std::uint64_t value = 0;
      const char* first = Text.data() + start + 1;
      // More than 16 significant hex digits overflow the uint64 and are reported; from_chars then
      // leaves value at 0.
      const auto result = std::from_chars(first, Text.data() + At, value, 16);
      if (result.ec != std::errc()) Error(token.Pos, "Integer constant out of range");
      // The cast maps values at or above 2^63 to negatives. For example, $FFFFFFFFFFFFFFFF becomes
      // -1.
      token.IntValue = static_cast<std::int64_t>(value);
      token.Text = token.Spelling;
      return;
    }
    while (At < Text.size() && IsDigit(Text[At])) Advance();
    bool isReal = false;
    // "1..5" is a range, not the real 1. followed by .5
    if (Peek() == '.' && IsDigit(Peek(1))) {
      isReal = true;
      Advance();
      while (At < Text.size() && IsDigit(Text[At])) Advance();
    }
    // An exponent is taken only when a digit follows the e or its sign. Otherwise "2e" stops at 2
    // and the e starts an identifier.
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      isReal = true;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      while (At < Text.size() && IsDigit(Text[At])) Advance();
    }
    token.Spelling = Text.substr(start, At - start);
    token.Text = token.Spelling;
    const char* first = Text.data() + start;
    const char* last = Text.data() + At;
    if (isReal) {
      token.Kind = TScriptTokenKind::RealLiteral;
      // Values beyond the double range, such as 1e999, are reported as out of range.
      const auto result = std::from_chars(first, last, token.RealValue);
      if (result.ec != std::errc()) Error(token.Pos, "Real constant out of range");
    } else {
      token.Kind = TScriptTokenKind::IntegerLiteral;
      // A decimal integer above the int64 maximum is reported, and IntValue stays 0.
      const auto result = std::from_chars(first, last, token.IntValue);
      if (result.ec != std::errc()) Error(token.Pos, "Integer constant out of range");
    }
  }

  // A string literal: quoted parts ('it''s') and character codes (#13#10) in any sequence.
  bool ReadString(TScriptToken& token) {
    // Text collects the decoded value while At moves on; Spelling is cut from start once the
    // literal ends. For example, 'a'#65 gives Text "aA".
    const std::size_t start = At;
    token.Kind = TScriptTokenKind::StringLiteral;
    for (;;) {
      if (Peek() == '\'') {
        Advance();
        for (;;) {
          // A quoted part may not run across a line end. The token is still returned with what was
          // read so far, so the parser receives a string literal.
          if (At >= Text.size() || Text[At] == '\n' || Text[At] == '\r') {
            Error(token.Pos, "Unterminated string");
            token.Spelling = Text.substr(start, At - start);
            return true;
          }
          if (Text[At] == '\'') {
            // A doubled quote inside the quotes stands for one quote character, as in 'it''s'.
            if (Peek(1) == '\'') {
              token.Text += '\'';
              Advance();
              Advance();
              continue;
            }
            Advance();
            break;
          }
          token.Text += Text[At];
          Advance();
        }
      } else if (Peek() == '#') {
        const TScriptPos codePos = Here();
        Advance();
        const std::size_t digits = At;
        std::uint64_t code = 0;
        std::from_chars_result result{};
        // A '$' right after '#' switches to hex digits; otherwise decimal digits are read.
        if (Peek() == '$') {
          Advance();
          while (At < Text.size() && IsHexDigit(Text[At])) Advance();
          result = std::from_chars(Text.data() + digits + 1, Text.data() + At, code, 16);
        } else {
          while (At < Text.size() && IsDigit(Text[At])) Advance();
          result = std::from_chars(Text.data() + digits, Text.data() + At, code);
        }
        // A '#' with no digits lands here too, because from_chars reports invalid_argument on an
        // empty range; such a code becomes 0.
        if (result.ec != std::errc() || code > 255) {
          Error(codePos, "Illegal character code");
          code = 0;
        }
        // Codes 128..255 are stored as that byte value through the char cast.
        token.Text += static_cast<char>(code);
      } else {
        // The literal ends at the first character that is neither a quote nor '#'. So 'a' 'b' with
        // a blank between them gives two tokens.
        break;
      }
    }
    token.Spelling = Text.substr(start, At - start);
    return true;
  }

  bool ReadSymbol(TScriptToken& token) {
    // Two-character symbols are tried first so that ":=" or ".." is not split into two
    // one-character symbols.
    static constexpr std::array<std::string_view, 5> twoChar = {"<>", "<=", ">=", ":=", ".."};
    token.Kind = TScriptTokenKind::Symbol;
    for (std::string_view s : twoChar) {
      if (Peek() == s[0] && Peek(1) == s[1]) {
        token.Text = std::string(s);
        Advance();
        Advance();
        token.Spelling = token.Text;
        return true;
      }
    }
    static constexpr std::string_view oneChar = "+-*/=<>()[].,:;^@";
    // Characters outside this set, such as '$' or '!', make Run report an illegal character.
    if (oneChar.find(Peek()) == std::string_view::npos) return false;
    token.Text = std::string(1, Peek());
    token.Spelling = token.Text;
    Advance();
    return true;
  }
};

}  // namespace

// Linear scan over the table. The argument must already be lower case, as ReadIdentifier ensures.
bool IsScriptKeyword(const std::string& lowerName) {
  for (std::string_view k : Keywords)
    if (k == lowerName) return true;
  return false;
}

std::vector<TScriptToken> TokenizeScript(const std::string& text,
                                         const std::function<void(TScriptPos, const std::string&)>& error) {
  // The lexer is a temporary; every token holds its own string copies of the text it needs.
  return TLexer(text, error).Run();
}

}  // namespace brixa
