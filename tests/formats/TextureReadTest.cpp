// Reading image files written by ImageMagick and by the hand-made encoders of
// tests/fixtures/images/make_fixtures.py (not by our writer).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/TextureLoader.h"
#include "formats/TextureTestSupport.h"
#include "geometry/Errors.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;

// Which reference layout a fixture decodes to. With PaletteAlpha20 only the first 20 pixels in
// row-major order carry the reference alpha, and the rest come out opaque.
enum class TKind { RGB, RGBA, Grey, GreyAlpha, PaletteAlpha20 };

// Decodes the whole file into a fresh TTextureData. Any error from LoadImage reaches the test
// unchanged.
TTextureData Load(const std::string& name) {
  TTextureData data;
  TTextureLoader::LoadImage(ImageFixture(name), data);
  return data;
}

// Decoded bytes must be the reference picture exactly (lossless formats).
void ExpectReference(const TTextureData& data, TKind kind) {
  // All image fixtures are the 7 x 5 picture described by RefPixel.
  ASSERT_EQ(data.Width, 7);
  ASSERT_EQ(data.Height, 5);
  // Kinds with alpha decode to 32 bpp and the rest to 24 bpp. Grey input is therefore widened to
  // three or four bytes, never kept at one or two.
  const bool alpha = kind == TKind::RGBA || kind == TKind::GreyAlpha || kind == TKind::PaletteAlpha20;
  ASSERT_EQ(data.BitsPerPixel, alpha ? 32 : 24);
  ASSERT_EQ(data.Data.size(), data.ByteSize());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const TRefPixel r = RefPixel(x, y);
      // Row(y) points at the start of row y and pixels follow at BytesPerPixel() steps. Bytes are
      // ordered blue, green, red, then alpha.
      const std::uint8_t* p = data.Row(y) + x * data.BytesPerPixel();
      const bool grey = kind == TKind::Grey || kind == TKind::GreyAlpha;
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      // For grey fixtures the expected grey value is the reference red, so all three colour bytes
      // must equal r.R. For example, pixel (2,1) expects 72, 72, 72.
      EXPECT_EQ(p[0], grey ? r.R : r.B);
      EXPECT_EQ(p[1], grey ? r.R : r.G);
      EXPECT_EQ(p[2], r.R);
      if (kind == TKind::PaletteAlpha20) {
        // y * 7 + x is the row-major pixel index. (5,2) is index 19 and expects r.A = 255 - 150 -
        // 8 = 97, while (6,2) is index 20 and must be 255.
        EXPECT_EQ(p[3], y * 7 + x < 20 ? r.A : 255);
      } else if (alpha) {
        EXPECT_EQ(p[3], r.A);
      }
    }
}

TEST(TextureRead, LosslessFilesDecodeToTheReferencePicture) {
  struct Case {
    const char* file;
    TKind kind;
  };
  // Covers bottom-up and top-down BMP, raw and run-length TGA, 8- and 16-bit PNG, Adam7
  // interlacing, palettes and DDS. 16-bit PNGs still expect 24 or 32 bpp, so the decoder reduces
  // them to 8 bits a channel.
  const Case cases[] = {
      {"py_24.bmp", TKind::RGB},          {"py_topdown.bmp", TKind::RGB},   {"im_24_top.tga", TKind::RGB},   {"py_gap.bmp", TKind::RGB},
      {"im_v3.bmp", TKind::RGB},          {"im_v5.bmp", TKind::RGB},        {"im_24.tga", TKind::RGB},
      {"im_32.tga", TKind::RGBA},         {"im_rle.tga", TKind::RGB},       {"im_rle32.tga", TKind::RGBA},
      {"py_rgb.png", TKind::RGB},         {"py_rgba.png", TKind::RGBA},     {"py_grey.png", TKind::Grey},
      {"py_greyalpha.png", TKind::GreyAlpha}, {"py_rgb16.png", TKind::RGB}, {"py_rgba16.png", TKind::RGBA},
      {"py_rgb_adam7.png", TKind::RGB},   {"py_palette.png", TKind::RGB},   {"py_palette_trns.png", TKind::PaletteAlpha20},
      {"im_rgb.png", TKind::RGB},         {"im_rgba.png", TKind::RGBA},     {"im_rgb16.png", TKind::RGB},
      {"im_rgba16.png", TKind::RGBA},     {"im_rgba_adam7.png", TKind::RGBA}, {"im_palette.png", TKind::RGB},
      {"im_bgra.dds", TKind::RGBA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ExpectReference(Load(c.file), c.kind);
    // The header alone gives the same size and depth (palette images learn
    // about transparency only from the chunks after the header).
    TTextureData header;
    // LoadHeader fills size and depth but leaves Data empty.
    TTextureLoader::LoadHeader(ImageFixture(c.file), header);
    EXPECT_EQ(header.Width, 7);
    EXPECT_EQ(header.Height, 5);
    EXPECT_TRUE(header.Data.empty());
    // A palette PNG with transparency reports no alpha from its header but decodes to 32 bpp, so
    // its depth is not compared.
    if (c.kind != TKind::PaletteAlpha20) {
      // For every other case the header depth must match the full decode, e.g. 24 and not 48 for a
      // 16-bit PNG.
      EXPECT_EQ(header.BitsPerPixel, Load(c.file).BitsPerPixel);
    }
  }
}

TEST(TextureRead, GreyTargaExpandsToThreeEqualBytesAndRunLengthAgrees) {
  const TTextureData plain = Load("im_grey.tga");
  EXPECT_EQ(plain.BitsPerPixel, 24);
  // Steps through 24-bit pixels. Each grey byte is copied to blue, green and red.
  for (std::size_t i = 0; i < plain.Data.size(); i += 3) {
    EXPECT_EQ(plain.Data[i], plain.Data[i + 1]);
    EXPECT_EQ(plain.Data[i], plain.Data[i + 2]);
  }
  // Uses TTextureData equality, so the run-length file must match size, depth and every byte.
  EXPECT_EQ(Load("im_grey_rle.tga"), plain);
}

TEST(TextureRead, RunLengthPacketPastTheLastPixelIsCutOff) {
  const TTextureData data = Load("py_rle_overlong.tga");
  // A packet that runs past the end must not grow the buffer beyond 7 x 5 pixels of 3 bytes.
  ASSERT_EQ(data.ByteSize(), 7u * 5u * 3u);
  EXPECT_EQ(data.Data[0], 77);
  // Pixels 33 and 34 are the last two of 35. Their own values show that decoding stopped at the
  // image end with the pixel order intact.
  EXPECT_EQ(data.Data[33 * 3], 1);
  EXPECT_EQ(data.Data[34 * 3], 2);
}

TEST(TextureRead, InterlacedPngsDecodeWhole) {
  const TTextureData one = Load("py_adam7_1x1.png");
  // A 1 x 1 interlaced image has its single pixel in the first pass only. The bytes come back in
  // blue, green, red order.
  EXPECT_EQ(one.Data, (std::vector<std::uint8_t>{30, 20, 10}));
  // 13 x 11: every pass has pixels, the last ones partial.
  const TTextureData big = Load("py_rgba_adam7_13x11.png");
  ASSERT_EQ(big.ByteSize(), 13u * 11u * 4u);
  for (std::size_t i = 0; i < 13 * 11; ++i) {
    // v(k) is the fixture's value for channel k of pixel i in red, green, blue, alpha order. For
    // pixel 1, blue byte Data[4] is v(2) = 42, red Data[6] is v(0) = 28 and alpha Data[7] is v(3)
    // = 49. Green is not checked.
    const auto v = [&](std::size_t k) { return std::uint8_t(((i * 4 + k) * 7) % 256); };
    // ASSERT inside the loop stops at the first wrong pixel, and << i names it.
    ASSERT_EQ(big.Data[i * 4 + 0], v(2)) << i;
    ASSERT_EQ(big.Data[i * 4 + 2], v(0)) << i;
    ASSERT_EQ(big.Data[i * 4 + 3], v(3)) << i;
  }
}

TEST(TextureRead, JpegFilesDecodeCloseToTheReference) {
  // JPEG is lossy, so only the mean error is bounded. This includes progressive and CMYK files,
  // which must also decode to 24-bit blue, green, red.
  for (const char* file : {"im.jpg", "im_progressive.jpg", "im_cmyk.jpg"}) {
    SCOPED_TRACE(file);
    const TTextureData data = Load(file);
    ASSERT_EQ(data.Width, 7);
    ASSERT_EQ(data.Height, 5);
    ASSERT_EQ(data.BitsPerPixel, 24);
    double error = 0;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const TRefPixel r = RefPixel(x, y);
        const std::uint8_t* p = data.Row(y) + x * 3;
        // The bytes are promoted to int, so the differences may be negative before std::abs.
        error += std::abs(p[0] - r.B) + std::abs(p[1] - r.G) + std::abs(p[2] - r.R);
      }
    // 7 * 5 * 3 = 105 channel samples; the mean absolute difference must stay below 12.
    EXPECT_LT(error / (7 * 5 * 3), 12.0);
  }
  const TTextureData grey = Load("im_grey.jpg");
  // A grey JPEG must decode with blue equal to red in every 3-byte pixel.
  for (std::size_t i = 0; i < grey.Data.size(); i += 3) EXPECT_EQ(grey.Data[i], grey.Data[i + 2]);
}

// Blocks of one exactly representable colour decode exactly, also where the
// image ends inside a block.
TEST(TextureRead, DxtFilesDecodeBlockColours) {
  // One RGB colour per 4 x 4 block, with two blocks per row of an 8-wide image. Every component is
  // a shifted 5- or 6-bit value, so DXT endpoints can hold it exactly.
  const int colours[4][3] = {{248, 252, 0}, {8, 4, 248}, {128, 64, 32}, {0, 0, 0}};
  // ImageMagick's encoder picks endpoints a few steps off; ours are exact.
  struct Case {
    const char* file;
    // Tolerance is the largest allowed difference per channel; 0 demands exact decoding.
    int width, height, tolerance;
  };
  for (const Case& c : {Case{"im_dxt1.dds", 8, 8, 8}, Case{"im_dxt5.dds", 8, 8, 8}, Case{"im_dxt1_6x5.dds", 6, 5, 8},
                        Case{"py_dxt3.dds", 8, 8, 0}, Case{"py_dxt5.dds", 8, 8, 0}}) {
    SCOPED_TRACE(c.file);
    const TTextureData data = Load(c.file);
    ASSERT_EQ(data.Width, c.width);
    ASSERT_EQ(data.Height, c.height);
    ASSERT_EQ(data.BitsPerPixel, 32);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // The block index is x / 4 + 2 * (y / 4). For example, (5,6) is block 3, black. In the 6 x
        // 5 file, the edge pixels x = 4..5 and y = 4 fall in partial blocks 1 to 3.
        const int* rgb = colours[x / 4 + 2 * (y / 4)];
        const std::uint8_t* p = data.Row(y) + x * 4;
        // Output is blue, green, red, alpha, so byte 0 is compared with the colour's third
        // component.
        ASSERT_NEAR(p[0], rgb[2], c.tolerance) << x << "," << y;
        ASSERT_NEAR(p[1], rgb[1], c.tolerance) << x << "," << y;
        ASSERT_NEAR(p[2], rgb[0], c.tolerance) << x << "," << y;
      }
  }
  // DXT3: pixel n of a block has alpha nibble n -> n * 16, 15 -> 255.
  const TTextureData dxt3 = Load("py_dxt3.dds");
  // (0,0) is pixel 0 with nibble 0, and (1,0) is pixel 1 giving 16. (3,3) is pixel 15 giving 255,
  // and (2,3) is pixel 14 giving 224.
  EXPECT_EQ(dxt3.Row(0)[3], 0);
  EXPECT_EQ(dxt3.Row(0)[1 * 4 + 3], 16);
  EXPECT_EQ(dxt3.Row(3)[3 * 4 + 3], 255);
  EXPECT_EQ(dxt3.Row(3)[2 * 4 + 3], 14 * 16);
  // DXT5 with a0 = 200 > a1 = 10: codes 0, 1, then (7-i)/7 blends.
  const TTextureData dxt5 = Load("py_dxt5.dds");
  // Integer division truncates; for example, (6 * 200 + 10) / 7 = 1210 / 7 = 172.
  const int expected[8] = {200, 10, (6 * 200 + 10) / 7, (5 * 200 + 2 * 10) / 7, (4 * 200 + 3 * 10) / 7,
                           (3 * 200 + 4 * 10) / 7, (2 * 200 + 5 * 10) / 7, (200 + 6 * 10) / 7};
  // Pixel p of the 4 x 4 block sits at row p / 4, column p % 4. Its code repeats every 8 pixels,
  // hence expected[p % 8].
  for (int p = 0; p < 16; ++p) EXPECT_EQ(dxt5.Row(p / 4)[(p % 4) * 4 + 3], expected[p % 8]) << p;
}

TEST(TextureRead, Dxt1ChoosesFourOrThreeColoursByEndpointOrder) {
  const TTextureData data = Load("py_dxt1_modes.dds");
  // Returns the pixel's four bytes (blue, green, red, alpha) as ints, for easy vector comparison.
  const auto pixel = [&](int x, int y) {
    const std::uint8_t* p = data.Row(y) + x * 4;
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // Equal endpoints 0x1234: three-colour rule, index 3 is transparent black.
  const std::vector<int> c1234 = {0x14 << 3, 0x11 << 2, 0x02 << 3, 255};
  EXPECT_EQ(pixel(0, 0), c1234);
  EXPECT_EQ(pixel(1, 0), c1234);
  EXPECT_EQ(pixel(2, 0), c1234);
  EXPECT_EQ(pixel(3, 0), (std::vector<int>{0, 0, 0, 0}));
  // Red > blue: four colours interpolated by thirds.
  EXPECT_EQ(pixel(4, 0), (std::vector<int>{0, 0, 248, 255}));
  // Thirds truncate: 248 / 3 = 82 and 2 * 248 / 3 = 165. The pixel mixes two thirds of the red
  // endpoint with one third of the blue one.
  EXPECT_EQ(pixel(6, 0), (std::vector<int>{82, 0, 165, 255}));
  EXPECT_EQ(pixel(7, 0), (std::vector<int>{165, 0, 82, 255}));
  // Blue < red: three colours, the average and transparent black.
  EXPECT_EQ(pixel(2, 4), (std::vector<int>{124, 0, 124, 255}));
  EXPECT_EQ(pixel(3, 4), (std::vector<int>{0, 0, 0, 0}));
  // Black in this other block must stay opaque; only index 3 of a three-colour block gives alpha
  // 0.
  EXPECT_EQ(pixel(4, 4), (std::vector<int>{0, 0, 0, 255}));
}

TEST(TextureRead, FileNamesAndExtensions) {
  // Extensions include the dot and are matched regardless of case. A bare "bmp" or an empty string
  // is refused.
  for (const char* ext : {".bmp", ".TGA", ".png", ".dds", ".jpg", ".JPEG"}) EXPECT_TRUE(TTextureLoader::CanLoad(ext));
  for (const char* ext : {".gif", ".brf", "", "bmp"}) EXPECT_FALSE(TTextureLoader::CanLoad(ext));
  TTextureData data;
  // The GIF file need not exist: the expected message names the format, so the extension is
  // checked before the file is read.
  const std::string gif = ImageFixture("missing.gif").string();
  try {
    TTextureLoader::LoadImage(gif, data);
    // Reached only if LoadImage returned without throwing.
    FAIL();
  } catch (const EBrixaError& e) {
    EXPECT_EQ(std::string(e.what()), "Error loading \"" + gif + "\": Unsupported texture format (.gif)");
  }
  // PNG is supported, so here the failure comes from the missing file and is still raised as
  // EBrixaError.
  EXPECT_THROW(TTextureLoader::LoadImage(ImageFixture("missing.png"), data), EBrixaError);
  // The texture browser filter is the fixed text.
  EXPECT_THAT(TTextureLoader::OpenDialogFilter, HasSubstr("|(TARGA (*.tga)|*.tga|"));
}

}  // namespace
}  // namespace brixa::testing
