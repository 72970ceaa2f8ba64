/*
 * Tests free helper functions with tables that pair each input with its expected result or exact
 * error message. Covered are numeric text checks and conversion, splitting text into tokens,
 * packing colours into integers and text, case-insensitive replacement, hexadecimal conversion,
 * small file and list helpers, and conversion between RGB and HSV.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "geometry/Errors.h"
#include "geometry/Functions.h"

namespace brixa {
namespace {

using Strings = std::vector<std::string>;

// IsNumeric accepts a leading blank (" 4") but not a trailing one ("1 "). It also takes a leading
// dot, leading zeros, a sign and an exponent. It rejects "inf", "nan", hexadecimal, a decimal
// comma and an exponent without digits.
TEST(NumberText, IsNumericAcceptsOnlyWholeDecimalNumbers) {
  for (const char* text : {"1", "-2.5", "+3", "1e3", "2.5E-2", " 4", ".5", "007"})
    EXPECT_TRUE(IsNumeric(text)) << text;
  for (const char* text : {"", " ", "abc", "1a", "1 ", "1,5", "inf", "nan", "--1", "+-1", "1e", "-", "0x10", "$10"})
    EXPECT_FALSE(IsNumeric(text)) << text;
}

// On bad text, StrToFloat throws a message that quotes the text.
TEST(NumberText, StrToFloatNamesTheBadText) {
  EXPECT_DOUBLE_EQ(StrToFloat("-12.25"), -12.25);
  try {
    StrToFloat("abc");
    FAIL() << "no error";
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid number");
  }
}

// SplitToArray keeps the blanks around tokens, while SplitToList trims them. Both keep a leading
// empty token but drop the one after a final delimiter, and empty input gives no tokens.
// SplitIntoList replaces whatever the list held before, so "old" disappears.
TEST(SplitText, TokensFollowTheScanRules) {
  struct Case {
    const char* text;
    char delimiter;
    Strings array, list;
  };
  const Case cases[] = {
      {"a, b,,c", ',', {"a", "b", "", "c"}, {"a", "b", "", "c"}},
      {"", ',', {}, {}},
      {",a", ',', {"", "a"}, {"", "a"}},
      {"a,", ',', {"a"}, {"a"}},
      {"a ,   b", ',', {"a ", "b"}, {"a", "b"}},
      {" a;b c ", ';', {" a", "b c "}, {"a", "b c"}},
      {"one", ',', {"one"}, {"one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitToArray(c.text, c.delimiter), c.array);
    EXPECT_EQ(SplitToList(c.text, c.delimiter), c.list);
  }
  Strings list{"old"};
  SplitIntoList("x, y", ',', list);
  EXPECT_EQ(list, (Strings{"x", "y"}));
}

// Red sits in the low byte, then green, then blue, each scaled by 255: 0.2, 0.4 and 0.6 give 51,
// 102 and 153. IntToColor ignores the top byte, so 0xFF0080FF gives red 1, green 128/255 and blue
// 0. IntToColor4 puts the top byte into w, so 0x80 gives 128/255.
TEST(ColorHelpers, PackedIntegersHoldRedInTheLowByte) {
  EXPECT_EQ(ColorToInt({1, 0, 0}), 0xFFu);
  EXPECT_EQ(ColorToInt({0, 0, 1}), 0xFF0000u);
  EXPECT_EQ(ColorToInt({0.2, 0.4, 0.6}), 51u + 102u * 256 + 153u * 65536);
  // Out-of-range components are clamped instead of spilling into the next byte.
  EXPECT_EQ(ColorToInt({1.5, -0.5, 0}), 0xFFu);
  EXPECT_EQ(ColorToInt(IntToColor(0x00123456)), 0x00123456u);
  TRGBColor c = IntToColor(0xFF0080FF);
  EXPECT_DOUBLE_EQ(c.r, 1);
  EXPECT_DOUBLE_EQ(c.g, 128 / 255.0);
  EXPECT_DOUBLE_EQ(c.b, 0);
  TVector4f c4 = IntToColor4(0x80000000);
  EXPECT_FLOAT_EQ(c4.x, 0);
  EXPECT_FLOAT_EQ(c4.w, 128 / 255.0f);
}

// ColorToString scales by 255 and rounds, so 0.5 gives 128 and 0.2 gives 51. StringToColor divides
// by 255, so "127.5" gives 0.5. Fewer than three numbers throws, and a bad number throws
// StrToFloat's message.
TEST(ColorHelpers, TextForms) {
  EXPECT_EQ(ColorToString({1, 0, 0}, ','), "255,0,0");
  EXPECT_EQ(ColorToString({0.5, 1, 0.2}, ';'), "128;255;51");
  TRGBColor c = StringToColor("255, 127.5,0", ',');
  EXPECT_DOUBLE_EQ(c.r, 1);
  EXPECT_DOUBLE_EQ(c.g, 0.5);
  EXPECT_DOUBLE_EQ(c.b, 0);
  c = StringsToColor("0", "51", "255");
  EXPECT_DOUBLE_EQ(c.g, 0.2);
  EXPECT_DOUBLE_EQ(c.b, 1);
  EXPECT_THROW(StringToColor("255,0", ','), EBrixaError);
  try {
    StringToColor("255,x,0", ',');
    FAIL() << "no error";
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid number");
  }
}

// IntToColorString writes "r,g,b (alpha)": 0x80FF0000 has blue 0xFF = 255 and alpha 0x80 = 128.
// ColorStringToInt is lenient: empty or junk text gives 0, missing components count as 0, and
// numbers are picked out of the surrounding text, so "r=1 g=2 b=3" gives 0x030201.
TEST(ColorHelpers, ColorStringRoundTripAndMissingNumbers) {
  const std::uint32_t blueHalfAlpha = 0x80FF0000;
  EXPECT_EQ(IntToColorString(blueHalfAlpha), "0,0,255 (128)");
  EXPECT_EQ(ColorStringToInt("0,0,255 (128)"), blueHalfAlpha);
  EXPECT_EQ(ColorStringToInt(IntToColorString(0x01020304)), 0x01020304u);
  struct Case {
    const char* text;
    std::uint32_t expected;
  };
  const Case cases[] = {{"", 0}, {"junk", 0}, {"12", 12}, {"1,2", 1 + 2 * 256}, {"r=1 g=2 b=3", 0x030201}};
  for (const Case& c : cases) EXPECT_EQ(ColorStringToInt(c.text), c.expected) << c.text;
}

// Matches ignore case, and replaced text is not searched again, so "aA" becomes "aaaa". An empty
// search string leaves the text unchanged.
TEST(TextHelpers, ReplaceAllIgnoresCase) {
  EXPECT_EQ(ReplaceAll("Hello hello HELLO!", "hello", "x"), "x x x!");
  EXPECT_EQ(ReplaceAll("aA", "a", "aa"), "aaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("path/Tex/t.bmp", "TEX/", ""), "path/t.bmp");
}

// IntToHex8 pads to eight upper-case digits. HexToInt accepts a "$" or "0x" prefix and digits in
// either case, and it rejects empty text, bad digits, more than eight digits, a bare prefix, a
// sign and a blank, each with a message quoting the text.
TEST(TextHelpers, HexConversions) {
  EXPECT_EQ(IntToHex8(255), "000000FF");
  EXPECT_EQ(IntToHex8(0xDEADBEEF), "DEADBEEF");
  EXPECT_EQ(HexToInt("DEADBEEF"), 0xDEADBEEFu);
  EXPECT_EQ(HexToInt("ff"), 255u);
  EXPECT_EQ(HexToInt("$1A"), 26u);
  EXPECT_EQ(HexToInt("0x1a"), 26u);
  for (const char* text : {"", "zz", "12g", "123456789", "$", "-1", " 1"}) {
    SCOPED_TRACE(text);
    try {
      HexToInt(text);
      FAIL() << "no error";
    } catch (const EBrixaError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid hexadecimal number");
    }
  }
}

// SafeDivide returns the numerator when the divisor is 0. FileTitle strips the directory, whether
// written with '/' or '\', and the extension. ComboIndexOf returns the first case-sensitive match,
// so "top" is found at 2 rather than 0, and returns -1 when nothing matches.
TEST(TextHelpers, SmallHelpers) {
  EXPECT_DOUBLE_EQ(SafeDivide(5, 0), 5);
  EXPECT_DOUBLE_EQ(SafeDivide(5, 2), 2.5);
  EXPECT_EQ(FileTitle("/home/user/maps/room.bxs"), "room");
  EXPECT_EQ(FileTitle("C:\\maps\\room.bxs"), "room");
  EXPECT_EQ(FileTitle("room.bxs"), "room");
  EXPECT_EQ(FileTitle("/a/b.c"), "");
  const Strings items{"Top", "Front", "top", "Front"};
  EXPECT_EQ(ComboIndexOf(items, "Front"), 1);
  EXPECT_EQ(ComboIndexOf(items, "top"), 2);
  EXPECT_EQ(ComboIndexOf(items, "Side"), -1);
  std::filesystem::path ini = IniFileName();
  EXPECT_EQ(ini.filename(), "Brixa.ini");
  EXPECT_TRUE(ini.is_absolute());
  EXPECT_TRUE(std::filesystem::is_directory(ini.parent_path()));
}

// Hue is in whole degrees and saturation and value run from 0 to 255. For 128,64,0 the value is
// the largest channel, 128, and saturation is 255 because the smallest channel is 0; hue is 60 ×
// 64/128 = 30. For 255,128,128 saturation is (255 − 128) × 255 / 255 = 127. Greys get hue 0 and
// saturation 0.
TEST(HSV, PrimariesSecondariesAndGreysRoundTrip) {
  struct Case {
    int r, g, b, h, s, v;
  };
  const Case cases[] = {
      {255, 0, 0, 0, 255, 255},   {0, 255, 0, 120, 255, 255}, {0, 0, 255, 240, 255, 255},
      {255, 255, 0, 60, 255, 255}, {0, 255, 255, 180, 255, 255}, {255, 0, 255, 300, 255, 255},
      {0, 0, 0, 0, 0, 0},         {128, 128, 128, 0, 0, 128},  {255, 255, 255, 0, 0, 255},
      {128, 64, 0, 30, 255, 128},  {255, 128, 128, 0, 127, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    THSV hsv = RGBToHSV(c.r, c.g, c.b);
    EXPECT_EQ(hsv.h, c.h);
    EXPECT_EQ(hsv.s, c.s);
    EXPECT_EQ(hsv.v, c.v);
    TRGBBytes rgb = HSVToRGB(hsv.h, hsv.s, hsv.v);
    EXPECT_EQ(rgb.r, c.r);
    EXPECT_EQ(rgb.g, c.g);
    EXPECT_EQ(rgb.b, c.b);
  }
}

TEST(HSV, HueWrapsAt360) {
  // A hue of 360 behaves like 0 and 420 like 60.
  TRGBBytes full = HSVToRGB(360, 255, 255);
  EXPECT_EQ(full.r, 255);
  EXPECT_EQ(full.g, 0);
  EXPECT_EQ(full.b, 0);
  TRGBBytes past = HSVToRGB(420, 255, 255);  // 60: yellow
  EXPECT_EQ(past.r, 255);
  EXPECT_EQ(past.g, 255);
  EXPECT_EQ(past.b, 0);
  // A hue of 359.76 degrees rounds to 360 and must come back as 0.
  EXPECT_EQ(RGBToHSV(255, 0, 1).h, 0);
}

TEST(HSV, RoundTripStaysWithinQuantisation) {
  // Whole-degree hues move a channel by at most 255 * 0.5 / 60 (about 2.1), the
  // rounded saturation by less than one more.
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 15)
      for (int b = 0; b < 256; b += 15) {
        THSV hsv = RGBToHSV(r, g, b);
        // Every conversion must stay in range: hue below 360, and saturation and value within
        // 0..255.
        ASSERT_TRUE(hsv.h >= 0 && hsv.h < 360 && hsv.s >= 0 && hsv.s <= 255 && hsv.v >= 0 && hsv.v <= 255);
        TRGBBytes back = HSVToRGB(hsv.h, hsv.s, hsv.v);
        ASSERT_LE(std::abs(back.r - r), 3) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(back.g - g), 3) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(back.b - b), 3) << r << "," << g << "," << b;
      }
}

// ColorToHSV and HSVToColor work with components between 0 and 1, so green's hue of 120 degrees
// comes back as 120/255 and full saturation and value as 1.
TEST(HSV, ColourFormsScaleEveryComponentBy255) {
  TRGBColor hsv = ColorToHSV({0, 1, 0});
  EXPECT_DOUBLE_EQ(hsv.r, 120 / 255.0);
  EXPECT_DOUBLE_EQ(hsv.g, 1);
  EXPECT_DOUBLE_EQ(hsv.b, 1);
  TRGBColor back = HSVToColor(hsv);
  EXPECT_DOUBLE_EQ(back.r, 0);
  EXPECT_DOUBLE_EQ(back.g, 1);
  EXPECT_DOUBLE_EQ(back.b, 0);
}

}  // namespace
}  // namespace brixa
