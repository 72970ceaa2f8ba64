/*
 * Turns a byte source into a tree of TXMLNode elements. RootNode reads the whole input once
 * through the virtual ReadSource (stream, file or string), converts it to UTF-8, trims the blanks
 * and control bytes around it and hands it to ParseDocument. ParseDocument pulls tokens from
 * TXMLScanner, a byte-driven state machine, and builds the tree in the root's arena using a stack
 * of open elements. The outcome, a root or an error message, is kept, so later calls repeat it
 * without reading again; TakeRootNode hands the root over.
 */
#include "formats/XMLReader.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <istream>
#include <vector>

#include <sys/stat.h>

#include "geometry/Errors.h"

namespace brixa {

// --- text encoding -----------------------------------------------------------

namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F; the five unassigned
// bytes keep their C1 control code, as Windows converts them.
constexpr char32_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes cp as UTF-8 in one to three bytes: 0xE9 gives 0xC3 0xA9 (0xC0|3, 0x80|0x29), and 0x20AC
// gives 0xE2 0x82 0xAC. Every caller in this file passes a value below 0x10000, so no four-byte
// form is written.
void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the valid UTF-8 sequence starting at p (at most n bytes), 0 if invalid.
std::size_t UTF8SequenceLength(const unsigned char* p, std::size_t n) {
  // The lead byte fixes the length and its payload bits; continuation bytes 0x80..0xBF, the
  // overlong leads 0xC0 and 0xC1, and 0xF5 and above all reach the final branch and are invalid.
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  std::size_t length = 0;
  char32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the buffer is invalid rather than read past n.
  if (n < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  // Refuses overlong forms, UTF-16 surrogates and values above 0x10FFFF; for example E0 80 80
  // decodes to 0, which is below 0x800 and so is refused.
  if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
    return 0;
  }
  return length;
}

// Character classes looked up by byte, so that runs are scanned with one load
// and test per character.
constexpr unsigned char kBlankClass = 1;
constexpr unsigned char kNameClass = 2;

// Filled at compile time. The blank and name classes never overlap, so one compare per byte tells
// them apart.
struct TCharClasses {
  unsigned char Of[256] = {};
  constexpr TCharClasses() {
    for (int c = 0; c < 256; ++c) {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') Of[c] = kBlankClass;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_') {
        Of[c] = kNameClass;
      }
    }
  }
};
constexpr TCharClasses kCharClasses;

inline bool IsBlank(char c) { return kCharClasses.Of[static_cast<unsigned char>(c)] == kBlankClass; }

inline bool IsNameChar(char c) { return kCharClasses.Of[static_cast<unsigned char>(c)] == kNameClass; }

// Index of the first byte equal to wanted in data[from, n), or n. Short runs
// (attribute values are mostly a few characters) are checked inline before
// handing the rest to memchr.
inline std::size_t FindByte(const char* data, std::size_t from, std::size_t n, char wanted) {
  // For example, a search from 10 in 100 bytes checks indices 10..25 inline and hands 26..99 to
  // memchr.
  const std::size_t inlineEnd = std::min(n, from + 16);
  for (std::size_t k = from; k < inlineEnd; ++k) {
    if (data[k] == wanted) return k;
  }
  if (inlineEnd == n) return n;
  const void* hit = std::memchr(data + inlineEnd, wanted, n - inlineEnd);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : n;
}

}  // namespace

// Bytes outside 0x80..0x9F keep their own value as the code point, so 0xE9 becomes U+00E9.
void AppendWindows1252AsUTF8(std::string& out, unsigned char code) {
  if (code >= 0x80 && code < 0xA0) {
    AppendCodePoint(out, kWindows1252High[code - 0x80]);
  } else {
    AppendCodePoint(out, code);
  }
}

// Returns 0 when index is at or past the end, as it does for an invalid sequence.
std::size_t ValidUTF8SequenceLength(std::string_view text, std::size_t index) {
  if (index >= text.size()) return 0;
  return UTF8SequenceLength(reinterpret_cast<const unsigned char*>(text.data()) + index, text.size() - index);
}

// Words are copied with memcpy so that no unaligned load is made. A word with any high bit set
// stops the fast loops, and its bytes are then checked one sequence at a time (ASCII counts as
// length 1) before the fast loops resume.
bool IsValidUTF8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Skip plain ASCII 32 bytes, then eight bytes at a time.
    while (i + 32 <= n) {
      std::uint64_t words[4];
      std::memcpy(words, p + i, 32);
      if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) break;
      i += 32;
    }
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const std::size_t length = UTF8SequenceLength(p + i, n - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// The whole input is taken either as UTF-8 or as Windows-1252, never a mix, so a single invalid
// sequence makes every byte above 0x7F go through the table. The byte-order mark is dropped only
// in the UTF-8 case. The extra eighth reserved allows for bytes that grow into two or three.
std::string XMLInputToUTF8(std::string bytes) {
  if (IsValidUTF8(bytes)) {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    return bytes;
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) AppendWindows1252AsUTF8(out, static_cast<unsigned char>(c));
  return out;
}

// For example, "a &amp b&lt;c" gives "a &amp b<c": the first reference meets another "&" before
// any ";" and is copied as it stands, and "&lt;" is decoded.
std::string DecodeXMLEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const void* amp = std::memchr(text.data() + i, '&', n - i);
    const std::size_t start = amp ? static_cast<std::size_t>(static_cast<const char*>(amp) - text.data()) : n;
    out.append(text.data() + i, start - i);
    if (start == n) break;
    // A reference runs to the next ";"; a further "&" or the end of the text
    // leaves it unfinished, and it is copied as it stands.
    std::size_t j = start + 1;
    while (j < n && text[j] != ';' && text[j] != '&') ++j;
    if (j == n || text[j] == '&') {
      out.append(text.data() + start, j - start);
      i = j;
      continue;
    }
    const std::string_view reference = text.substr(start, j - start + 1);
    i = j + 1;
    if (reference == "&amp;") {
      out += '&';
    } else if (reference == "&lt;") {
      out += '<';
    } else if (reference == "&gt;") {
      out += '>';
    } else if (reference == "&quot;") {
      out += '"';
    } else if (reference == "&apos;") {
      out += '\'';
    } else if (reference.size() > 3 && reference[1] == '#') {
      unsigned code = 0;
      bool digits = true;
      for (std::size_t k = 2; k + 1 < reference.size(); ++k) {
        const char c = reference[k];
        if (c < '0' || c > '9') {
          digits = false;
          break;
        }
        code = (code * 10 + static_cast<unsigned>(c - '0')) % 256;
      }
      if (digits) {
        AppendWindows1252AsUTF8(out, static_cast<unsigned char>(code));
      } else {
        out.append(reference);
      }
    } else {
      out.append(reference);
    }
  }
  return out;
}

// --- scanner -----------------------------------------------------------------

namespace {

enum class TScanState {
  Start,
  TagOpen,
  TagName,
  InTag,
  AttributeName,
  AfterAttributeName,
  AfterEquals,
  ValueStart,
  Value,
  AfterValue,
  ExpectClose,
  EndTagStart,
  EndTagName,
  CommentBang,
  CommentDash,
  Comment,
  CommentEnd1,
  CommentEnd2,
  Text
};

// kEndTag is also emitted, with empty text, for a "/" that follows an attribute value. The parser
// closes the current element for it without comparing names.
enum TTokenKind {
  kEndOfInput = -1,
  kStartTag = 1,
  kAttributeName = 2,
  kAttributeValue = 3,
  kText = 4,
  kEndTag = 5,
  kEmptyClose = 6
};

// Text is a view into the scanner's input, so it is valid only while that buffer lives; the parser
// copies what it keeps into the nodes.
struct TToken {
  int Kind = kEndOfInput;
  std::string_view Text;
  std::size_t Index = 0;      // index of the character that completed the token
  std::int64_t Position = 0;  // Index + 1
};

struct TLineColumn {
  std::int64_t Line = 1;
  std::int64_t Column = 1;
};

// Character-driven state machine over the whole (decoded, trimmed) input. It
// keeps no line counters while scanning; line and column are worked out from
// the input only when a message needs them.
class TXMLScanner {
 public:
  explicit TXMLScanner(std::string_view input) : Input(input) {}

  TToken NextToken();
  TLineColumn LineColumnAt(std::size_t index) const;
  std::size_t Length() const { return Input.size(); }

 private:
  [[noreturn]] void UnexpectedCharacter(std::size_t index) const;
  [[noreturn]] void UnexpectedEnd() const;

  std::string_view Input;
  // Next is the index of the next byte to read, and Mark is where the current token's text starts.
  // HasContent records whether the current text run has any non-blank byte.
  std::size_t Next = 0;
  std::size_t Mark = 0;
  TScanState State = TScanState::Start;
  bool HasContent = false;
};

TLineColumn TXMLScanner::LineColumnAt(std::size_t index) const {
  TLineColumn at;
  const std::size_t end = std::min(index, Input.size());
  for (std::size_t j = 0; j < end; ++j) {
    const char c = Input[j];
    if (c == '\r' || (c == '\n' && (j == 0 || Input[j - 1] != '\r'))) {
      ++at.Line;
      at.Column = 1;
    } else if (c != '\n' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++at.Column;
    }
  }
  return at;
}

// Shows the whole offending character (its UTF-8 sequence, or one byte if that sequence is
// invalid) after up to nine earlier characters, stepping back over continuation bytes.
void TXMLScanner::UnexpectedCharacter(std::size_t index) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(Input.data());
  std::size_t charLength = UTF8SequenceLength(bytes + index, Input.size() - index);
  if (charLength == 0) charLength = 1;
  // Up to ten characters of context ending with the offending one.
  std::size_t contextStart = index;
  for (int count = 1; count < 10 && contextStart > 0; ++count) {
    --contextStart;
    while (contextStart > 0 && (bytes[contextStart] & 0xC0) == 0x80) --contextStart;
  }
  const TLineColumn at = LineColumnAt(index);
  throw EBrixaError("Unexpected character '" + std::string(Input.substr(index, charLength)) + "' in input (..." +
                    std::string(Input.substr(contextStart, index + charLength - contextStart)) + "), position (" +
                    std::to_string(at.Line) + ", " + std::to_string(at.Column) + ").");
}

void TXMLScanner::UnexpectedEnd() const {
  // Reports the position of the last byte, or (1, 1) for empty input.
  const TLineColumn at = LineColumnAt(Input.empty() ? 0 : Input.size() - 1);
  throw EBrixaError("Unexpected end of input (" + std::to_string(at.Line) + ", " + std::to_string(at.Column) + ").");
}

// Runs the state machine until one token is complete and returns it. When the input is used up in
// the Start state it returns kEndOfInput at position n + 1; in any other state it raises the
// unexpected-end error.
inline TToken TXMLScanner::NextToken() {
  const std::size_t n = Input.size();
  const char* data = Input.data();
  // The scan position and state live in locals while scanning and are stored
  // back when a token is handed out.
  std::size_t next = Next;
  std::size_t mark = Mark;
  TScanState state = State;
  bool hasContent = HasContent;
  auto save = [&] {
    Next = next;
    Mark = mark;
    State = state;
    HasContent = hasContent;
  };
  TToken token;
  for (;;) {
    // A token completed on the last byte is handed out only if it left the machine in Start; any
    // other state means the input stops inside a tag, value or comment.
    if (token.Kind != kEndOfInput) {
      if (next < n || state == TScanState::Start) {
        save();
        return token;
      }
      UnexpectedEnd();
    }
    if (next >= n) {
      if (state == TScanState::Start) {
        token.Index = n;
        token.Position = static_cast<std::int64_t>(n) + 1;
        save();
        return token;
      }
      UnexpectedEnd();
    }
    const std::size_t i = next++;
    const char c = data[i];
    auto emit = [&](int kind) {
      token.Kind = kind;
      token.Text = Input.substr(mark, i - mark);
      token.Index = i;
      token.Position = static_cast<std::int64_t>(i) + 1;
    };
    switch (state) {
      case TScanState::Start:
        // The mark is set on the first byte, so a text run keeps its leading blanks.
        mark = i;
        if (c == '<') {
          state = TScanState::TagOpen;
        } else if (IsBlank(c)) {
          // Blank runs between tags (indentation) are skipped here when a
          // further "<" follows; anything else goes through the text state.
          std::size_t k = next;
          while (k < n && IsBlank(data[k])) ++k;
          // A blank run followed by "<" is skipped, and the byte after "<" is read next in
          // TagOpen. The k + 1 < n check keeps a "<" that is the final byte out of this shortcut.
          if (k + 1 < n && data[k] == '<') {
            next = k + 1;
            state = TScanState::TagOpen;
          } else {
            hasContent = false;
            state = TScanState::Text;
          }
        } else {
          hasContent = !IsBlank(c);
          state = TScanState::Text;
        }
        break;
      case TScanState::Text:
        // A blank-only run never sets hasContent and so is dropped. A run with content keeps all
        // its blanks: "<a> x </a>" gives the text " x ".
        if (c != '<' && next < n) {
          // Take the whole run up to the next "<" (or the last character of the input) at once.
          std::size_t stop = FindByte(data, next, n, '<');
          // The final byte is left for the else branch, where last is true, so that it is counted
          // in the text.
          if (stop == n) stop = n - 1;
          if (!hasContent) {
            for (std::size_t k = i; k < stop; ++k) {
              if (!IsBlank(data[k])) {
                hasContent = true;
                break;
              }
            }
          }
          next = stop;
        } else {
          // A run that ends the input includes its last character.
          const bool last = c != '<';
          if (last && !IsBlank(c)) hasContent = true;
          state = next < n ? TScanState::TagOpen : TScanState::Start;
          if (hasContent) {
            emit(kText);
            if (last) token.Text = Input.substr(mark, i + 1 - mark);
          }
        }
        break;
      case TScanState::TagOpen:
        mark = i;
        if (IsNameChar(c)) {
          state = TScanState::TagName;
          while (next < n && IsNameChar(data[next])) ++next;
        } else if (c == '/') {
          state = TScanState::EndTagStart;
        } else if (c == '!') {
          state = TScanState::CommentBang;
        } else {
          UnexpectedCharacter(i);
        }
        break;
      case TScanState::TagName:
        if (IsNameChar(c)) {
          while (next < n && IsNameChar(data[next])) ++next;
        } else if (c == '>') {
          emit(kStartTag);
          state = TScanState::Start;
        } else if (IsBlank(c)) {
          emit(kStartTag);
          state = TScanState::InTag;
        } else {
          UnexpectedCharacter(i);
        }
        break;
      case TScanState::InTag:
        mark = i;
        if (c == '/') {
          // "/" right after the tag name and its blanks closes the element at once; ExpectClose
          // then requires ">".
          emit(kEmptyClose);
          state = TScanState::ExpectClose;
        } else if (IsNameChar(c)) {
          state = TScanState::AttributeName;
          while (next < n && IsNameChar(data[next])) ++next;
        } else if (c == '>') {
          state = TScanState::Start;
        } else if (IsBlank(c)) {
          // A blank followed by the next attribute name goes straight to that name.
          if (next < n && IsNameChar(data[next])) {
            mark = next;
            state = TScanState::AttributeName;
            ++next;
            while (next < n && IsNameChar(data[next])) ++next;
          }
        } else {
          UnexpectedCharacter(i);
        }
        break;
      case TScanState::AttributeName:
        if (IsNameChar(c)) {
          while (next < n && IsNameChar(data[next])) ++next;
        } else if (IsBlank(c)) {
          emit(kAttributeName);
          state = TScanState::AfterAttributeName;
        } else if (c == '=') {
          emit(kAttributeName);
          state = TScanState::AfterEquals;
          // The usual '="' is taken at once when more input follows it.
          if (next + 1 < n && data[next] == '"') {
            ++next;
            state = TScanState::ValueStart;
          }
        } else {
          UnexpectedCharacter(i);
        }
        break;
      case TScanState::AfterAttributeName:
        if (c == '=') {
          state = TScanState::AfterEquals;
        } else if (!IsBlank(c)) {
          UnexpectedCharacter(i);
        }
        break;
      case TScanState::AfterEquals:
        if (c == '"') {
          state = TScanState::ValueStart;
        } else if (!IsBlank(c)) {
          UnexpectedCharacter(i);
        }
        break;
      case TScanState::ValueStart:
        // An empty value "" is emitted at once as an empty token.
        mark = i;
        if (c == '"') {
          emit(kAttributeValue);
          state = TScanState::AfterValue;
          break;
        }
        state = TScanState::Value;
        {
          // Go straight to the closing quote; without one the input ends here.
          const std::size_t quote = FindByte(data, next, n, '"');
          next = quote;
          if (quote < n) {
            next = quote + 1;
            token.Kind = kAttributeValue;
            token.Text = Input.substr(mark, quote - mark);
            token.Index = quote;
            token.Position = static_cast<std::int64_t>(quote) + 1;
            state = TScanState::AfterValue;
          }
        }
        break;
      case TScanState::Value:
        if (c == '"') {
          emit(kAttributeValue);
          state = TScanState::AfterValue;
        } else {
          next = FindByte(data, next, n, '"');
        }
        break;
      case TScanState::AfterValue:
        mark = i;
        if (IsNameChar(c)) {
          state = TScanState::AttributeName;
          while (next < n && IsNameChar(data[next])) ++next;
        } else if (c == '/') {
          // The mark was just set to i, so this kEndTag has empty text, which the parser reads as
          // a self-closing tag.
          emit(kEndTag);
          state = TScanState::ExpectClose;
        } else if (c == '>') {
          state = TScanState::Start;
        } else if (IsBlank(c)) {
          // A blank followed by the next attribute name goes straight to that name.
          if (next < n && IsNameChar(data[next])) {
            mark = next;
            state = TScanState::AttributeName;
            ++next;
            while (next < n && IsNameChar(data[next])) ++next;
          }
        } else {
          UnexpectedCharacter(i);
        }
        break;
      case TScanState::ExpectClose:
        if (c != '>') UnexpectedCharacter(i);
        state = TScanState::Start;
        break;
      // The first byte after "</" is taken without a check and starts the name. The name is
      // compared with the open element only in the parser.
      case TScanState::EndTagStart:
        mark = i;
        state = TScanState::EndTagName;
        break;
      case TScanState::EndTagName:
        if (IsNameChar(c)) {
          while (next < n && IsNameChar(data[next])) ++next;
        } else if (c == '>') {
          emit(kEndTag);
          state = TScanState::Start;
        } else {
          UnexpectedCharacter(i);
        }
        break;
      // Only "<!--" is accepted, so "<!DOCTYPE" raises an unexpected-character error at the "D".
      case TScanState::CommentBang:
        if (c != '-') UnexpectedCharacter(i);
        state = TScanState::CommentDash;
        break;
      case TScanState::CommentDash:
        if (c != '-') UnexpectedCharacter(i);
        state = TScanState::Comment;
        break;
      case TScanState::Comment:
        if (c == '-') {
          state = TScanState::CommentEnd1;
        } else {
          // Skips straight to the next "-"; with none, next becomes n and the unfinished comment
          // ends in the unexpected-end error.
          const void* dash = std::memchr(data + next, '-', n - next);
          next = dash ? static_cast<std::size_t>(static_cast<const char*>(dash) - data) : n;
        }
        break;
      // Only "-->" ends a comment. A "-" or "--" followed by anything else falls back to the
      // comment body, so "<!-- a-b -->" is one comment.
      case TScanState::CommentEnd1:
        state = c == '-' ? TScanState::CommentEnd2 : TScanState::Comment;
        break;
      case TScanState::CommentEnd2:
        state = c == '>' ? TScanState::Start : TScanState::Comment;
        break;
    }
  }
}

// --- parser ------------------------------------------------------------------

void AssignLowerCase(std::string& out, std::string_view text) {
  // Only ASCII letters change; bytes of multibyte characters pass through unchanged.
  out.assign(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
}

std::string Where(const TLineColumn& at) {
  return "(" + std::to_string(at.Line) + ", " + std::to_string(at.Column) + ")";
}

// open holds the chain of elements not yet closed, and its last entry receives the attributes,
// text and children. attributeName views the input until the matching value token arrives.
// Progress is reported on every 32nd token, because the counter runs from 0 to 31.
std::unique_ptr<TXMLNode> ParseDocument(std::string_view input, const std::string& sourceName,
                                        const TXMLReader::TProgressEvent& onProgress) {
  TXMLScanner scanner(input);
  std::unique_ptr<TXMLNode> root;
  std::vector<TXMLNode*> open;
  open.reserve(32);
  std::string_view attributeName;
  int tokenCounter = 0;
  const auto total = static_cast<std::int64_t>(input.size());

  for (;;) {
    const TToken token = scanner.NextToken();
    if (token.Kind == kEndOfInput) break;
    if (tokenCounter == 31) {
      if (onProgress) onProgress(token.Position, total);
      tokenCounter = 0;
    } else {
      ++tokenCounter;
    }
    switch (token.Kind) {
      case kStartTag: {
        // open.size() counts the ancestors, so an element that would sit one level below
        // kXMLMaxDepth is refused before it is added.
        if (open.size() >= static_cast<std::size_t>(kXMLMaxDepth)) {
          std::string message = "Elements nested deeper than " + std::to_string(kXMLMaxDepth) + " levels";
          if (!sourceName.empty()) message += " in \"" + sourceName + "\"";
          const TLineColumn at = scanner.LineColumnAt(token.Index);
          throw EBrixaError(message + " (line " + std::to_string(at.Line) + ", column " + std::to_string(at.Column) +
                            ").");
        }
        TXMLNode* added;
        if (!open.empty()) {
          added = TXMLTreeBuilder::AddChild(*root, *open.back(), token.Position);
        } else if (root) {
          // A second top-level element after the root has closed.
          throw EBrixaError("Only 1 root node supported.");
        } else {
          root = TXMLTreeBuilder::NewRoot(token.Position);
          added = root.get();
        }
        AssignLowerCase(added->Name, token.Text);
        open.push_back(added);
        break;
      }
      case kAttributeName:
        attributeName = token.Text;
        break;
      case kAttributeValue:
        // A value without "&" is stored straight from the view, without going through the decoder.
        if (FindByte(token.Text.data(), 0, token.Text.size(), '&') == token.Text.size()) {
          open.back()->SetPropertyLowerName(attributeName, token.Text);
        } else {
          open.back()->SetPropertyLowerName(attributeName, DecodeXMLEntities(token.Text));
        }
        break;
      case kText:
        // Blanks around the document are trimmed before parsing and blank-only runs are never
        // emitted, so only real text outside the root reaches this error.
        if (open.empty()) {
          throw EBrixaError("Unexpected text encountered outside root node " +
                            Where(scanner.LineColumnAt(token.Index)) + ".");
        }
        if (token.Text.find('&') == std::string_view::npos) {
          open.back()->Text.append(token.Text);
        } else {
          open.back()->Text.append(DecodeXMLEntities(token.Text));
        }
        break;
      case kEndTag: {
        if (open.empty()) throw EBrixaError("Unexpected token " + Where(scanner.LineColumnAt(token.Index)) + ".");
        TXMLNode* closed = open.back();
        open.pop_back();
        // Empty text from a "/>" after attributes skips the check. Element names are stored
        // lower-cased, so the comparison ignores case.
        if (!token.Text.empty() && !XMLSameText(token.Text, closed->Name)) {
          const TLineColumn at = scanner.LineColumnAt(token.Index);
          throw EBrixaError("Opening tag \"" + closed->Name + "\" doesn't mach closing tag \"" +
                            std::string(token.Text) + "\" (" + std::to_string(at.Line) + "," +
                            std::to_string(at.Column) + ")");
        }
        break;
      }
      case kEmptyClose:
        // The scanner emits kEmptyClose only inside a start tag, after the kStartTag that pushed
        // this element, so open is not empty here.
        open.pop_back();
        break;
      default:
        throw EBrixaError("Unexpected token " + Where(scanner.LineColumnAt(token.Index)) + ".");
    }
  }
  // Input that ends with elements still open names the innermost one.
  if (!open.empty()) throw EBrixaError("Closing tag missing for opening tag " + open.back()->Name);
  if (!root) throw EBrixaError("No rootnode found.");
  return root;
}

}  // namespace

// --- readers -----------------------------------------------------------------

TXMLReader::TXMLReader(std::istream& source) : Source(&source) {}

TXMLReader::~TXMLReader() = default;

// Reads 64 KiB chunks until the stream fails or returns nothing. The size limit is checked before
// appending, so the buffer never goes beyond kXMLMaxFileBytes.
std::string TXMLReader::ReadSource() {
  std::string bytes;
  if (!Source) return bytes;
  char chunk[65536];
  while (*Source) {
    Source->read(chunk, sizeof chunk);
    const std::streamsize got = Source->gcount();
    if (got <= 0) break;
    if (static_cast<std::int64_t>(bytes.size()) + got > kXMLMaxFileBytes) {
      throw EBrixaError("XML input is larger than 1 GiB.");
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

// Parsed is set before parsing, so an EBrixaError is stored in Failure and raised again on every
// later call without reading the source again. Bytes up to 0x20 (blanks and control characters)
// are trimmed from both ends of the converted text. Once TakeRootNode has moved Root out, later
// calls raise "No rootnode found.".
TXMLNode* TXMLReader::RootNode() {
  if (!Parsed) {
    Parsed = true;
    try {
      std::string text = XMLInputToUTF8(ReadSource());
      std::size_t first = 0;
      std::size_t last = text.size();
      while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
      while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
      Root = ParseDocument(std::string_view(text).substr(first, last - first), SourceName, OnProgress);
    } catch (const EBrixaError& error) {
      Failure = error.what();
      throw;
    }
  }
  if (!Failure.empty()) throw EBrixaError(Failure);
  if (!Root) throw EBrixaError("No rootnode found.");
  return Root.get();
}

// Parses first if needed; afterwards the reader keeps no root.
std::unique_ptr<TXMLNode> TXMLReader::TakeRootNode() {
  RootNode();
  return std::move(Root);
}

// Opened in binary mode so that no line endings are translated; the error names the file and the
// system's reason.
TXMLFileReader::TXMLFileReader(const std::filesystem::path& fileName) {
  SourceName = fileName.string();
  File.reset(std::fopen(fileName.c_str(), "rb"));
  if (!File) throw EBrixaError("Cannot open file \"" + SourceName + "\": " + std::strerror(errno) + ".");
}

// For a regular file the size is checked up front and the buffer is reserved to fit it; other
// sources, such as pipes, are only checked as they grow. A short read ends the loop, and ferror
// tells a read error from the end of the file.
std::string TXMLFileReader::ReadSource() {
  std::string bytes;
  struct stat info {};
  if (fstat(fileno(File.get()), &info) == 0 && S_ISREG(info.st_mode)) {
    if (info.st_size > kXMLMaxFileBytes) throw EBrixaError("File \"" + SourceName + "\" is larger than 1 GiB.");
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char chunk[65536];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, File.get());
    if (got > 0) {
      if (static_cast<std::int64_t>(bytes.size() + got) > kXMLMaxFileBytes) {
        throw EBrixaError("File \"" + SourceName + "\" is larger than 1 GiB.");
      }
      bytes.append(chunk, got);
    }
    if (got < sizeof chunk) {
      if (std::ferror(File.get())) {
        throw EBrixaError("Cannot read file \"" + SourceName + "\": " + std::strerror(errno) + ".");
      }
      break;
    }
  }
  return bytes;
}

TXMLStringReader::TXMLStringReader(std::string text) : Text(std::move(text)) {}

// RootNode calls ReadSource only once, so moving the text out is enough.
std::string TXMLStringReader::ReadSource() { return std::move(Text); }

}  // namespace brixa
