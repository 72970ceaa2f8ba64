/*
 * Implements the script library's number formatting, number parsing and string functions without
 * any locale. The parsers strip ASCII blanks, deal with the sign and the "$" prefix themselves,
 * and then pass the digits to std::from_chars, which must use up all the remaining text.
 * Formatting is done with std::to_chars. The string functions use Pascal's 1-based positions and
 * change case for ASCII letters only.
 */
#include "script/ScriptBuiltins.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "geometry/Functions.h"

namespace brixa {

std::int64_t ScriptIntDivMod(std::int64_t a, std::int64_t b, bool mod) {
  // A divisor of -1 is handled apart from a / b: the quotient is the negation, worked out in
  // unsigned arithmetic so that the lowest int64 wraps to itself instead of overflowing, and the
  // remainder is 0.
  if (b == -1) return mod ? 0 : static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a));
  return mod ? a % b : a / b;
}

std::string ScriptIntToStr(std::int64_t value) {
  char buffer[32];
  // 32 bytes is more than the 20 characters the longest int64 needs, sign included.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string ScriptFloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  return FloatToShortText(value);
}

std::string ScriptFixedToStr(double value, int decimals) {
  if (std::isnan(value) || std::isinf(value)) return ScriptFloatToStr(value);
  char buffer[400];
  // A fixed-point result that does not fit the buffer, for example from a very large decimals
  // value, sets ec; the value is then formatted by ScriptFloatToStr instead.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return ScriptFloatToStr(value);
  return std::string(buffer, result.ptr);
}

namespace {

// Only these four ASCII characters count as blanks for the parsers, unlike ScriptTrim.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without surrounding blanks, as [first, last).
void Strip(const std::string& text, const char*& first, const char*& last) {
  first = text.data();
  last = text.data() + text.size();
  while (first < last && IsBlank(*first)) ++first;
  while (last > first && IsBlank(last[-1])) --last;
}

}  // namespace

bool ScriptStrToInt(const std::string& text, std::int64_t& value) {
  const char* first;
  const char* last;
  Strip(text, first, last);
  bool negative = false;
  // At most one sign is taken here; for example "-$FF" gives -255.
  if (first < last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  int base = 10;
  if (first < last && *first == '$') {
    base = 16;
    ++first;
  }
  // Rejects empty text and a second sign such as "+-5" or "-$-1", which from_chars would otherwise
  // see.
  if (first == last || *first == '+' || *first == '-') return false;
  std::uint64_t magnitude = 0;
  const auto result = std::from_chars(first, last, magnitude, base);
  if (result.ec != std::errc() || result.ptr != last) return false;
  // The limit is one larger for negative numbers, so "-9223372036854775808" is accepted while
  // "9223372036854775808" is not.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return false;
  // The negation is done on the unsigned value, so the lowest int64 is formed without signed
  // overflow.
  value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

bool ScriptStrToFloat(const std::string& text, double& value) {
  const char* first;
  const char* last;
  Strip(text, first, last);
  // std::from_chars does not take a leading '+', so one is skipped here; "++1" is then rejected by
  // the next line.
  if (first < last && *first == '+') ++first;
  if (first == last || *first == '+') return false;
  // The general format takes both fixed and exponent forms; any trailing text, such as "1.5x",
  // makes ptr differ from last.
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  return result.ec == std::errc() && result.ptr == last;
}

std::string ScriptCopy(const std::string& s, std::int64_t index, std::int64_t count) {
  const auto length = static_cast<std::int64_t>(s.size());
  if (index < 1) index = 1;
  // For example Copy('hello', 0, 2) starts at 1 and gives 'he'; Copy('hello', 6, 1) gives ''.
  if (count <= 0 || index > length) return std::string();
  const std::int64_t available = length - index + 1;
  // Clamps to what is left: Copy('hello', 2, 10) has 4 characters available and gives 'ello'.
  if (count > available) count = available;
  return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

std::int64_t ScriptPos(const std::string& sub, const std::string& s) {
  if (sub.empty()) return 0;
  const std::size_t at = s.find(sub);
  // Converts the 0-based find result to a 1-based position: Pos('l', 'hello') is 3.
  return at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::string ScriptUpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string ScriptLowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string ScriptTrim(const std::string& s) {
  std::size_t first = 0, last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
  return s.substr(first, last - first);
}

}  // namespace brixa
