/*
 * Locale-free parsing and formatting of numbers, splitting and trimming, packed-colour conversion
 * and RGB/HSV conversion. Number parsing funnels through TryStrToFloat, which StrToFloat and
 * IsNumeric wrap. On bad text TryStrToFloat returns false and StrToFloat raises EBrixaError with
 * the text quoted. Colours are doubles 0..1 in TRGBColor and bytes in a packed uint32 with red
 * lowest. ColorByte does the component-to-byte step for the packed and HSV paths.
 */
#include "geometry/Functions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "geometry/Errors.h"

namespace brixa {

namespace {

// Every byte up to space counts, control characters included. The unsigned cast keeps bytes 128
// and above non-blank.
bool IsBlank(char ch) { return static_cast<unsigned char>(ch) <= ' '; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
char LowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

// The shared scanner of the three split variants.
template <typename AddToken>
void Split(std::string_view text, char delimiter, AddToken add) {
  // Each token ends at the delimiter. After a trailing delimiter the loop simply ends, adding no
  // empty token. E.g. "a, b,,c," gives "a", "b", "", "c", and ",a" gives "", "a".
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    while (i < text.size() && text[i] != delimiter) ++i;
    add(text.substr(start, i - start));
    if (i < text.size()) ++i;  // the delimiter
    while (i < text.size() && text[i] == ' ') ++i;
  }
}

int ColorByte(double component) {
  if (!(component >= 0)) return 0;  // also NaN
  return static_cast<int>(std::nearbyint(std::clamp(component, 0.0, 1.0) * 255.0));
}

}  // namespace

// to_chars general with precision 15 drops trailing zeros and writes exponents such as "e+20" or
// "e-05". These are rewritten, e.g. "1e+20" becomes "1E20" and "1e-05" becomes "1E-5". A failed
// conversion gives "0".
std::string FloatToShortText(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return mantissa + "E" + sign + exponent;
}

bool TryStrToFloat(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // from_chars reads a minus sign itself but no plus sign.
  bool plus = i < text.size() && text[i] == '+';
  if (plus) ++i;
  // first is the character after any sign. It must be a digit or dot, so "+-1", "-inf" and "" fail
  // here.
  std::size_t first = (!plus && i < text.size() && text[i] == '-') ? i + 1 : i;
  // Only plain decimal forms: this also keeps out "inf", "nan" and a second sign.
  if (first >= text.size() || !(IsDigit(text[first]) || text[first] == '.')) return false;
  const char* begin = text.data() + i;
  const char* end = text.data() + text.size();
  double parsed = 0;
  // The parse must consume the whole rest of the text, so trailing spaces fail (" 1 " is false),
  // as do out-of-range values and a lone ".".
  auto [ptr, ec] = std::from_chars(begin, end, parsed, std::chars_format::general);
  if (ec != std::errc() || ptr != end) return false;
  // value is written only on success, so on failure the caller's value is unchanged.
  value = parsed;
  return true;
}

double StrToFloat(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) throw EBrixaError(Quoted(text) + " is not a valid number");
  return value;
}

bool IsNumeric(std::string_view text) {
  double value = 0;
  return TryStrToFloat(text, value);
}

std::string Trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> SplitToArray(std::string_view text, char delimiter) {
  std::vector<std::string> tokens;
  // Tokens are kept untrimmed, so spaces before a delimiter stay.
  Split(text, delimiter, [&](std::string_view token) { tokens.emplace_back(token); });
  return tokens;
}

std::vector<std::string> SplitToList(std::string_view text, char delimiter) {
  std::vector<std::string> tokens;
  SplitIntoList(text, delimiter, tokens);
  return tokens;
}

void SplitIntoList(std::string_view text, char delimiter, std::vector<std::string>& list) {
  list.clear();
  Split(text, delimiter, [&](std::string_view token) { list.push_back(Trim(token)); });
}

std::uint32_t ColorToInt(const TRGBColor& c) {
  // E.g. red (1,0,0) gives 255 and blue (0,0,1) gives 16711680. The alpha byte is always 0.
  return static_cast<std::uint32_t>(ColorByte(c.r) + ColorByte(c.g) * 256 + ColorByte(c.b) * 65536);
}

TRGBColor IntToColor(std::uint32_t n) {
  // The top (alpha) byte is ignored.
  return {(n & 0xFF) / 255.0, ((n >> 8) & 0xFF) / 255.0, ((n >> 16) & 0xFF) / 255.0};
}

TVector4f IntToColor4(std::uint32_t n) {
  return {(n & 0xFF) / 255.0f, ((n >> 8) & 0xFF) / 255.0f, ((n >> 16) & 0xFF) / 255.0f, ((n >> 24) & 0xFF) / 255.0f};
}

std::string ColorToString(const TRGBColor& c, char separator) {
  std::string result;
  for (double component : {c.r, c.g, c.b}) {
    if (!result.empty()) result += separator;
    std::array<char, 64> buffer{};
    // Each channel times 255 is rounded to a whole number but not clamped, so 1.2 gives "306". A
    // failed conversion appends nothing.
    auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), component * 255.0,
                                   std::chars_format::fixed, 0);
    result.append(buffer.data(), ec == std::errc() ? ptr : buffer.data());
  }
  return result;
}

TRGBColor StringsToColor(std::string_view r, std::string_view g, std::string_view b) {
  return {StrToFloat(r) / 255.0, StrToFloat(g) / 255.0, StrToFloat(b) / 255.0};
}

TRGBColor StringToColor(std::string_view text, char separator) {
  // Parts are trimmed and any beyond the third are ignored. E.g. "255, 128, 0" gives (1, 128/255,
  // 0).
  std::vector<std::string> parts = SplitToList(text, separator);
  if (parts.size() < 3) throw EBrixaError(Quoted(text) + " is not a valid colour");
  return StringsToColor(parts[0], parts[1], parts[2]);
}

std::string IntToColorString(std::uint32_t n) {
  // E.g. 0x800000FF gives "255,0,0 (128)", which ColorStringToInt reads back to the same value.
  return std::to_string(n & 0xFF) + "," + std::to_string((n >> 8) & 0xFF) + "," + std::to_string((n >> 16) & 0xFF) +
         " (" + std::to_string((n >> 24) & 0xFF) + ")";
}

std::uint32_t ColorStringToInt(std::string_view text) {
  std::uint32_t result = 0;
  std::size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    while (i < text.size() && !IsDigit(text[i])) ++i;
    // Unsigned arithmetic: an overlong run wraps instead of overflowing.
    std::uint32_t number = 0;
    while (i < text.size() && IsDigit(text[i])) number = number * 10 + static_cast<std::uint32_t>(text[i++] - '0');
    // A run above 255 spills into the next byte: red "256" adds 1 to green.
    result += number << (8 * part);
  }
  return result;
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
  // An empty search text would match at the same position forever, so the text is returned
  // unchanged.
  if (oldText.empty()) return std::string(text);
  // Lowering only ASCII keeps both copies the same length, so positions found in lowerText index
  // text too.
  std::string lowerText(text), lowerOld(oldText);
  std::transform(lowerText.begin(), lowerText.end(), lowerText.begin(), LowerAscii);
  std::transform(lowerOld.begin(), lowerOld.end(), lowerOld.begin(), LowerAscii);
  std::string result;
  std::size_t pos = 0;
  while (true) {
    std::size_t found = lowerText.find(lowerOld, pos);
    if (found == std::string::npos) break;
    result.append(text.substr(pos, found - pos));
    result.append(newText);
    // Matches are replaced left to right without overlap. E.g. "aaa" with "aa" replaced by "b"
    // gives "ba".
    pos = found + oldText.size();
  }
  result.append(text.substr(pos));
  return result;
}

std::string IntToHex8(std::uint32_t n) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string result(8, '0');
  // Digits are filled from the right, e.g. 255 gives "000000FF".
  for (int i = 7; i >= 0; --i, n >>= 4) result[i] = Digits[n & 0xF];
  return result;
}

std::uint32_t HexToInt(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('$'))
    digits.remove_prefix(1);
  else if (digits.starts_with("0x") || digits.starts_with("0X"))
    digits.remove_prefix(2);
  std::uint32_t value = 0;
  // E.g. "$FF" and "0xff" both give 255. A sign, spaces, a bare prefix or a value above 32 bits
  // raises.
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
    throw EBrixaError(Quoted(text) + " is not a valid hexadecimal number");
  return value;
}

// E.g. SafeDivide(5, 0) gives 5.
double SafeDivide(double a, double b) { return b == 0 ? a : a / b; }

std::string FileTitle(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A name of four characters or fewer gives "". The cut is always four characters, so "readme"
  // gives "re".
  return name.size() <= 4 ? std::string() : std::string(name.substr(0, name.size() - 4));
}

std::filesystem::path IniFileName() {
  std::error_code ec;
  // Read via Linux's /proc/self/exe. On failure the relative name is resolved against the working
  // directory.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "Brixa.ini";
  return exe.parent_path() / "Brixa.ini";
}

int ComboIndexOf(const std::vector<std::string>& items, std::string_view text) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) return static_cast<int>(i);
  return -1;
}

THSV RGBToHSV(int r, int g, int b) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  int maxc = std::max({r, g, b});
  int minc = std::min({r, g, b});
  THSV hsv;
  hsv.v = maxc;
  // (max - min) * 255 / max, rounded half up.
  hsv.s = maxc == 0 ? 0 : ((maxc - minc) * 255 * 2 + maxc) / (2 * maxc);
  // Greys keep hue 0.
  if (hsv.s == 0) return hsv;
  double delta = maxc - minc;
  double rc = (maxc - r) / delta, gc = (maxc - g) / delta, bc = (maxc - b) / delta;
  double hue;
  if (r == maxc)
    hue = bc - gc;
  else if (g == maxc)
    hue = 2 + rc - bc;
  else
    hue = 4 + gc - rc;
  hue *= 60;
  // The red-max case gives a negative hue when blue exceeds green.
  if (hue < 0) hue += 360;
  // A hue just below 360 rounds up to 360, which is 0 again.
  hsv.h = static_cast<int>(std::lround(hue)) % 360;
  return hsv;
}

TRGBBytes HSVToRGB(int h, int s, int v) {
  s = std::clamp(s, 0, 255);
  v = std::clamp(v, 0, 255);
  // Greys return before the hue is used.
  if (s == 0) return {v, v, v};
  h %= 360;
  if (h < 0) h += 360;
  // Hue 0..359 gives sectors 0..5, and default covers sector 5.
  int sector = (h * 6) / 360;
  int f = (h * 6) % 360;  // position inside the sector, 360 = its end
  auto channel = [](double value) { return static_cast<int>(std::lround(value)); };
  int p = channel(v * (255.0 - s) / 255.0);
  int q = channel(v * (255.0 - s * f / 360.0) / 255.0);
  // p is the minimum channel, q falls and t rises across a sector. E.g. h 30, s 255, v 255: sector
  // 0, f 180, t = 127.5, rounded to 128, giving (255,128,0).
  int t = channel(v * (255.0 - s * (360.0 - f) / 360.0) / 255.0);
  switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

TRGBColor ColorToHSV(const TRGBColor& colour) {
  THSV hsv = RGBToHSV(ColorByte(colour.r), ColorByte(colour.g), ColorByte(colour.b));
  // The hue is also divided by 255, so hues above 255 degrees give values above 1.
  return {hsv.h / 255.0, hsv.s / 255.0, hsv.v / 255.0};
}

TRGBColor HSVToColor(const TRGBColor& colour) {
  // Each component times 255 is rounded, and HSVToRGB wraps the hue and clamps saturation and
  // value.
  auto scaled = [](double component) { return static_cast<int>(std::lround(component * 255.0)); };
  TRGBBytes rgb = HSVToRGB(scaled(colour.r), scaled(colour.g), scaled(colour.b));
  return {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
}

}  // namespace brixa
