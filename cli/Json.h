/*
 * Writes JSON incrementally to a borrowed std::ostream, with no document tree in memory. FFirst is
 * a stack holding one flag per open object or array. Each flag stays true until that container
 * gets its first element, so Separate writes a comma before every element except the first. Key
 * writes its own separator and sets FAfterKey, so the value that follows skips the comma. Callers
 * must pair each Begin with its End and give each object member a Key before its value; nothing
 * here checks the nesting.
 */
#pragma once
// A small streaming JSON writer for brixa-cli's machine-readable output:
// strings escaped, numbers written locale-free, commas placed automatically.

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace brixa::cli {

class TJsonWriter {
 public:
  // Only a reference to out is kept, so the stream must outlive the writer; the writer never
  // flushes it.
  explicit TJsonWriter(std::ostream& out) : FOut(out) {}

  TJsonWriter& BeginObject() {
    // Value() runs before the brace, so a nested container that is an array element gets its
    // comma, and one that follows a Key gets none.
    Value();
    FOut << '{';
    FFirst.push_back(true);
    return *this;
  }
  TJsonWriter& EndObject() {
    // Must close the innermost open object. Popping returns to the enclosing container's flag,
    // which is already false because this container counted as its element.
    FFirst.pop_back();
    FOut << '}';
    return *this;
  }
  TJsonWriter& BeginArray() {
    Value();
    FOut << '[';
    FFirst.push_back(true);
    return *this;
  }
  TJsonWriter& EndArray() {
    FFirst.pop_back();
    FOut << ']';
    return *this;
  }
  // The key of the next member of the current object.
  TJsonWriter& Key(std::string_view key) {
    // A member key is separated like an array element; FAfterKey then keeps the member's value
    // from writing a second comma.
    Separate();
    WriteString(key);
    FOut << ':';
    FAfterKey = true;
    return *this;
  }
  TJsonWriter& String(std::string_view text) {
    Value();
    WriteString(text);
    return *this;
  }
  TJsonWriter& Int(std::int64_t number) {
    Value();
    char buffer[32];
    // 32 bytes hold any int64, whose longest text, -9223372036854775808, has 20 characters;
    // to_chars ignores the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    FOut.write(buffer, result.ptr - buffer);
    return *this;
  }
  // Shortest text that reads back as the same double; non-finite values become 0.
  TJsonWriter& Number(double number) {
    Value();
    // NaN fails the self-comparison; infinities and any magnitude beyond 1.7e308 are also written
    // as 0.
    if (!(number == number) || number > 1.7e308 || number < -1.7e308) number = 0;
    // -0.0 compares equal to 0, so this assignment replaces it with +0.0.
    if (number == 0) number = 0;  // no "-0"
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    FOut.write(buffer, result.ptr - buffer);
    return *this;
  }

  static std::string Escape(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    for (const char c : text) {
      switch (c) {
        case '"':
          s += "\\\"";
          break;
        case '\\':
          s += "\\\\";
          break;
        case '\n':
          s += "\\n";
          break;
        case '\r':
          s += "\\r";
          break;
        case '\t':
          s += "\\t";
          break;
        case '\b':
          s += "\\b";
          break;
        case '\f':
          s += "\\f";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            s += "\\u00";
            s += hex[(c >> 4) & 0xF];
            s += hex[c & 0xF];
          } else {
            s += c;
          }
      }
    }
    return s;
  }

 private:
  // At top level (empty stack) nothing is written. Inside a container a comma precedes every
  // element except the first, and the flag is then cleared.
  void Separate() {
    if (FFirst.empty()) return;
    if (!FFirst.back()) FOut << ',';
    FFirst.back() = false;
  }
  // Array elements need a separator; a member value follows its key directly.
  void Value() {
    if (FAfterKey) {
      FAfterKey = false;
      return;
    }
    Separate();
  }
  void WriteString(std::string_view text) { FOut << '"' << Escape(text) << '"'; }

  std::ostream& FOut;
  std::vector<bool> FFirst;
  bool FAfterKey = false;
};

}  // namespace brixa::cli
