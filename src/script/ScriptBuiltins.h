#pragma once
// The pieces of the script library shared by the compiler (constant folding)
// and the virtual machine: integer division, number formatting and parsing,
// and the string functions. Everything is locale-free.

#include <cstdint>
#include <string>

namespace brixa {

// The longest string a script may build; longer results are run-time errors.
inline constexpr std::size_t ScriptMaxStringLength = std::size_t{1} << 24;

// a div b (mod = false) or a mod b (mod = true) truncating towards zero, as
// Pascal does; b must not be 0. The lowest integer div -1 wraps around.
std::int64_t ScriptIntDivMod(std::int64_t a, std::int64_t b, bool mod);

// FloatToStr: up to 15 significant digits, exponent form "1.5E20" for very
// large or small numbers, "NAN", "INF", "-INF".
std::string ScriptFloatToStr(double value);
// Fixed-point form with `decimals` digits after the point (Write(x:w:d)).
std::string ScriptFixedToStr(double value, int decimals);
std::string ScriptIntToStr(std::int64_t value);

// StrToInt / StrToFloat: surrounding blanks allowed, an optional sign, and for
// integers a "$" hex form. Return false when the text is not a number.
bool ScriptStrToInt(const std::string& text, std::int64_t& value);
bool ScriptStrToFloat(const std::string& text, double& value);

// Copy(s, index, count) with Pascal's clamping (index below 1 counts from 1,
// a count past the end stops at the end, a negative count gives '').
std::string ScriptCopy(const std::string& s, std::int64_t index, std::int64_t count);
// Pos(sub, s): 1-based index of the first occurrence, 0 when none or sub is ''.
std::int64_t ScriptPos(const std::string& sub, const std::string& s);
std::string ScriptUpperCase(std::string s);
std::string ScriptLowerCase(std::string s);
std::string ScriptTrim(const std::string& s);

}  // namespace brixa
