#pragma once
// Text, number and colour helpers. Number conversions are locale-free: the
// decimal separator is always ".". Malformed number text raises EBrixaError.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/Types.h"

namespace brixa {

// Decimal number parsing: optional leading blanks, an optional sign, digits with
// an optional fraction and exponent, and nothing after. "inf", "nan" and hex are
// not numbers.
bool TryStrToFloat(std::string_view text, double& value);
// As TryStrToFloat; malformed text raises EBrixaError "'<text>' is not a valid number".
double StrToFloat(std::string_view text);
// True when the whole text is a decimal number.
bool IsNumeric(std::string_view text);
// A finite number in at most 15 significant digits, shortest form, with an
// upper-case exponent without "+" or leading zeros: 2.5, 1E20, 1.5E-14.
std::string FloatToShortText(double value);

// Text without leading and trailing blanks and control characters.
std::string Trim(std::string_view text);

// Splits text at every delimiter character. An empty text gives no tokens, a
// leading delimiter an empty first token, a trailing delimiter no empty last
// token; spaces right after a delimiter are skipped. SplitToArray keeps the
// tokens as they are, the list variants trim them.
std::vector<std::string> SplitToArray(std::string_view text, char delimiter);
std::vector<std::string> SplitToList(std::string_view text, char delimiter);
// Clears list, then fills it as SplitToList.
void SplitIntoList(std::string_view text, char delimiter, std::vector<std::string>& list);

// Packed colours hold red in the lowest byte, then green, blue and alpha.
// Components outside 0..1 are clamped.
std::uint32_t ColorToInt(const TRGBColor& c);
TRGBColor IntToColor(std::uint32_t n);
TVector4f IntToColor4(std::uint32_t n);
// The three channels times 255 without decimals, e.g. "255,0,0" for red.
std::string ColorToString(const TRGBColor& c, char separator = ',');
// Three number texts in 0..255, each divided by 255.
TRGBColor StringsToColor(std::string_view r, std::string_view g, std::string_view b);
// Red, green and blue number texts separated by separator, each divided by 255.
// Fewer than three parts raise EBrixaError.
TRGBColor StringToColor(std::string_view text, char separator = ',');
// "r,g,b (a)" of the four bytes.
std::string IntToColorString(std::uint32_t n);
// Reads four runs of decimal digits (skipping anything else before each) as the
// red, green, blue and alpha bytes; missing runs count as 0.
std::uint32_t ColorStringToInt(std::string_view text);

// Every occurrence of oldText replaced by newText, ignoring ASCII case.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
// Eight upper-case hex digits.
std::string IntToHex8(std::uint32_t n);
// Up to eight hex digits, optionally after "$" or "0x"; malformed text raises EBrixaError.
std::uint32_t HexToInt(std::string_view text);
// a / b, or a when b is 0.
double SafeDivide(double a, double b);
// The file name without directory and without its last four characters (the
// extension with its dot), e.g. "room" for ".../room.bxs".
std::string FileTitle(std::string_view path);
// "Brixa.ini" in the directory of the running program.
std::filesystem::path IniFileName();
// Index of the first item equal to text (case-sensitive), -1 if none.
int ComboIndexOf(const std::vector<std::string>& items, std::string_view text);

// Hue in whole degrees 0..359, saturation and value 0..255.
struct THSV {
  int h = 0, s = 0, v = 0;
};
// Colour channels 0..255.
struct TRGBBytes {
  int r = 0, g = 0, b = 0;
};
THSV RGBToHSV(int r, int g, int b);
// Hue in degrees (wrapped into 0..359), s and v 0..255.
TRGBBytes HSVToRGB(int h, int s, int v);
// The same on TRGBColor: hue, saturation and value each divided by 255 (the hue
// too), and back.
TRGBColor ColorToHSV(const TRGBColor& colour);
TRGBColor HSVToColor(const TRGBColor& colour);

}  // namespace brixa
