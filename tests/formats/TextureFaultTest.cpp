// Malformed and hostile image data: every decoder checks sizes against the
// caps and the data present before allocating, and fails with a message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "formats/TextureLoader.h"
#include "formats/TextureTestSupport.h"
#include "formats/Textures.h"
#include "geometry/Errors.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;
using TBytes = std::vector<std::uint8_t>;

// Feeds damaged image bytes to TTextureLoader and TFloatTextureLoader and checks that each failure
// is thrown as an EBrixaError with the expected message. Fixtures are read from the image fixture
// directory, edited with Put32LE, Put32BE, single-byte writes or resize, and then decoded from
// memory. DecodeError turns the thrown message into a string, so a table of cases can be matched
// with HasSubstr. One test decodes every prefix of every loadable fixture in both header-only and
// full mode; another writes a 2 x 1 float image and alters its tag, version, size and length.
TBytes ReadFixture(const std::string& name) { return ReadFileBytes(ImageFixture(name)); }

// Least significant byte first into b[at] to b[at+3]; at+4 must not exceed b.size(). For example,
// 100000 (0x000186A0) becomes A0 86 01 00.
void Put32LE(TBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
// Most significant byte first, so 20000 (0x4E20) becomes 00 00 4E 20.
void Put32BE(TBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * (3 - i)));
}

// A decode that succeeds returns "(no error)", which cannot match any expected message. Exceptions
// other than EBrixaError are not caught here.
std::string DecodeError(const TBytes& bytes, const char* ext, bool headerOnly = false) {
  TTextureData data;
  try {
    TTextureLoader::LoadFromMemory(bytes, ext, data, headerOnly);
  } catch (const EBrixaError& e) {
    return e.what();
  }
  return "(no error)";
}

// Each case decodes its own edited copy of the fixture.
TBytes Edited(const char* fixture, const std::function<void(TBytes&)>& edit) {
  TBytes b = ReadFixture(fixture);
  edit(b);
  return b;
}

TEST(TextureFaults, HeadersAreCheckedBeforeAllocating) {
  struct Case {
    const char* name;
    TBytes bytes;
    const char* ext;
    const char* message;
  };
  // Messages are matched as substrings, so some cases fix only part of one. With 4 bytes per
  // pixel, 16384 x 16384 is exactly 1 GiB, so the rgba case passes the size cap and fails on data
  // length, while the rgba16 case is refused by the cap itself.
  const Case cases[] = {
      // BMP
      {"bmp 16 bit", Edited("py_24.bmp", [](TBytes& b) { b[28] = 16; }), ".bmp", "16 bit BMP not supported"},
      {"bmp width past the cap", Edited("py_24.bmp", [](TBytes& b) { Put32LE(b, 18, 100000); }), ".bmp",
       "Image size 100000 x 5 exceeds the limit of 16384 pixels a side."},
      {"bmp huge height, tiny file", Edited("py_24.bmp", [](TBytes& b) { Put32LE(b, 18, 16384), Put32LE(b, 22, 16384); }),
       ".bmp", "File is truncated"},
      {"bmp most negative height", Edited("py_24.bmp", [](TBytes& b) { Put32LE(b, 22, 0x80000000u); }), ".bmp",
       "exceeds the limit of 16384 pixels a side."},
      {"bmp zero width", Edited("py_24.bmp", [](TBytes& b) { Put32LE(b, 18, 0); }), ".bmp", "Invalid image size (0 x 5)."},
      {"bmp pixel offset past the end", Edited("py_24.bmp", [](TBytes& b) { Put32LE(b, 10, 5000); }), ".bmp",
       "Invalid BMP pixel data offset (5000)."},
      {"bmp pixel offset leaves too little", Edited("py_24.bmp", [](TBytes& b) { Put32LE(b, 10, 60); }), ".bmp",
       "File is truncated"},
      {"bmp signature", Edited("py_24.bmp", [](TBytes& b) { b[0] = 'X'; }), ".bmp", "Invalid BMP header."},
      {"bmp compressed", Edited("py_24.bmp", [](TBytes& b) { Put32LE(b, 30, 1); }), ".bmp", "Compressed BMP not supported."},
      // TGA
      {"tga type 1", Edited("im_24.tga", [](TBytes& b) { b[2] = 1; }), ".tga", "TGA type not supported."},
      {"tga colour map", Edited("im_24.tga", [](TBytes& b) { b[1] = 1; }), ".tga", "Colormapped TGA files not supported."},
      {"tga 16 bit", Edited("im_24.tga", [](TBytes& b) { b[16] = 16; }), ".tga", "Only 8, 24 and 32 bit TGA files supported."},
      {"tga data short", Edited("im_24.tga", [](TBytes& b) { b.resize(18 + 7 * 5 * 3 - 1); }), ".tga", "File is truncated"},
      {"tga run length huge", Edited("im_rle.tga", [](TBytes& b) { b[12] = b[13] = b[14] = b[15] = 0x3F; }), ".tga",
       "File is truncated"},
      // PNG
      {"png signature", Edited("py_rgb.png", [](TBytes& b) { b[1] = 'X'; }), ".png", "Invalid PNG header."},
      {"png first chunk", Edited("py_rgb.png", [](TBytes& b) { std::memcpy(&b[12], "tEXt", 4); }), ".png",
       "IDHR chunk missing (found \"tEXt\" instead)."},
      {"png colour type", Edited("py_rgb.png", [](TBytes& b) { b[25] = 5; }), ".png", "Unsupported color type (5) encountered."},
      {"png grey 16", Edited("py_grey.png", [](TBytes& b) { b[24] = 16; }), ".png",
       "Unsupported combination of color type (0) and bit depth (16)"},
      {"png compression", Edited("py_rgb.png", [](TBytes& b) { b[26] = 1; }), ".png",
       "Unsupported compression method (1) encountered."},
      {"png filter method", Edited("py_rgb.png", [](TBytes& b) { b[27] = 1; }), ".png",
       "Unsupported filter method (1) encountered."},
      {"png interlace", Edited("py_rgb.png", [](TBytes& b) { b[28] = 2; }), ".png",
       "Unsupported interlace method (2) encountered."},
      {"png width past the cap", Edited("py_rgb.png", [](TBytes& b) { Put32BE(b, 16, 20000); }), ".png",
       "Image size 20000 x 5 exceeds the limit of 16384 pixels a side."},
      {"png huge image, tiny data", Edited("py_rgba.png", [](TBytes& b) { Put32BE(b, 16, 16384), Put32BE(b, 20, 16384); }),
       ".png", "Image data is too short for an image of 16384 x 16384 pixels."},
      {"png more than 1 GiB", Edited("py_rgba16.png", [](TBytes& b) { Put32BE(b, 16, 16384), Put32BE(b, 20, 16384); }),
       ".png", "exceeds the limit of 1 GiB decoded."},
      {"png palette index beyond PLTE", ReadFixture("bad_palette_index.png"), ".png",
       "Palette index 40 beyond the palette of 35 entries."},
      {"png palette without PLTE", ReadFixture("bad_no_plte.png"), ".png", "Palette image without a PLTE chunk."},
      {"png no IDAT", Edited("py_rgb.png", [](TBytes& b) { b.resize(33); }), ".png", "No image data chunk found."},
      {"png rows cut short", Edited("py_rgb.png", [](TBytes& b) { b.resize(b.size() - 30); }), ".png", "truncated"},
      // DDS
      {"dds magic", Edited("im_dxt1.dds", [](TBytes& b) { b[0] = 'X'; }), ".dds", "Invalid DDS header."},
      {"dds no texture", Edited("im_dxt1.dds", [](TBytes& b) { Put32LE(b, 4 + 104, 0); }), ".dds",
       "DDS File does not contain a texture."},
      {"dds cube map", Edited("im_dxt1.dds", [](TBytes& b) { Put32LE(b, 4 + 108, 0x200); }), ".dds", "Cubemaps not supported."},
      {"dds volume", Edited("im_dxt1.dds", [](TBytes& b) { Put32LE(b, 4 + 108, 0x200000); }), ".dds",
       "Volume textures not supported."},
      {"dds four-character code", Edited("im_dxt1.dds", [](TBytes& b) { std::memcpy(&b[4 + 80], "ATI2", 4); }), ".dds",
       "DDS pixel format (ATI2) not supported."},
      {"dds unknown masks", Edited("im_bgra.dds", [](TBytes& b) { Put32LE(b, 4 + 88, 0xFF); }), ".dds",
       "DDS pixel format (unknown) not supported."},
      {"dds no pitch", Edited("im_dxt1.dds", [](TBytes& b) { Put32LE(b, 4 + 4, 0x1007); }), ".dds",
       "DDS does not contain pitch information."},
      {"dds blocks cut short", Edited("im_dxt1.dds", [](TBytes& b) { b.resize(b.size() - 1); }), ".dds", "File is truncated"},
      {"dds huge", Edited("im_dxt1.dds", [](TBytes& b) { Put32LE(b, 4 + 8, 16384), Put32LE(b, 4 + 12, 16384); }), ".dds",
       "File is truncated"},
      // JPEG
      {"jpeg cut short", Edited("im.jpg", [](TBytes& b) { b.resize(b.size() / 2); }), ".jpg", "Premature end of JPEG file"},
      {"jpeg not a jpeg", Edited("im.jpg", [](TBytes& b) { b[0] = 0; }), ".jpg", "Not a JPEG file"},
      {"jpeg huge image, tiny data",
       Edited("im.jpg",
              [](TBytes& b) {
                // SOF0 height and width.
                for (std::size_t i = 2; i + 9 < b.size(); ++i)
                  if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                    // 0x4000 is 16384; after the marker come two length bytes and a precision
                    // byte, then height and width, each big-endian.
                    b[i + 5] = 0x40, b[i + 6] = 0x00, b[i + 7] = 0x40, b[i + 8] = 0x00;
                    // Only the first SOF0 marker is edited. The scan starts at 2 to skip the
                    // start-of-image marker, and i + 9 < size keeps b[i + 8] in range.
                    break;
                  }
              }),
       ".jpg", "JPEG data is too short for an image of 16384 x 16384 pixels."},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case name, since many cases share a fixture.
    SCOPED_TRACE(c.name);
    EXPECT_THAT(DecodeError(c.bytes, c.ext), HasSubstr(c.message));
  }
}

// A file that ends anywhere fails cleanly or (when only trailing chunks are
// missing) still decodes; a header-only load of any prefix never crashes.
TEST(TextureFaults, EveryPrefixOfEveryFixtureFailsCleanly) {
  // ImageFixture("") names the fixture directory itself.
  for (const auto& entry : std::filesystem::directory_iterator(ImageFixture(""))) {
    const std::string ext = LowerExtension(entry.path());
    // Files whose extension the loader does not handle are skipped.
    if (!TTextureLoader::CanLoad(ext)) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const TBytes whole = ReadFileBytes(entry.path());
    // n runs from 0 to size - 1, so the empty prefix is tried and the whole file is not.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      const TBytes prefix(whole.begin(), whole.begin() + std::ptrdiff_t(n));
      for (bool headerOnly : {true, false}) {
        TTextureData data;
        try {
          TTextureLoader::LoadFromMemory(prefix, ext, data, headerOnly);
          if (!headerOnly) {
            // A full decode that succeeds on a prefix must still hold exactly ByteSize bytes.
            ASSERT_EQ(data.Data.size(), data.ByteSize());
          }
        } catch (const EBrixaError&) {
        }
      }
    }
  }
}

TEST(TextureFaults, FloatImagesCheckTagVersionAndSize) {
  TFloatTextureData image;
  // A 2 x 1 image keeps the written stream short.
  image.Allocate(2, 1);
  TBytes good = TFloatTextureWriter::SaveToMemory(image);
  // The copy taken by value is decoded, and its message or "(no error)" is returned, as
  // DecodeError does for textures.
  const auto error = [](TBytes b) {
    TFloatTextureData out;
    try {
      TFloatTextureLoader::LoadFromMemory(b, out);
    } catch (const EBrixaError& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  TBytes tag = good;
  tag[0] = 'X';
  EXPECT_EQ(error(tag), "Header mismatch: not a valid BRFI file.");
  TBytes version = good;
  // Version 2 at offset 4 is refused by number.
  Put32LE(version, 4, 2);
  EXPECT_EQ(error(version), "BRFI version 2 encountered, not supported.");
  TBytes huge = good;
  // Offsets 8 and 12 each get 16384; only the 1 GiB part of the message is fixed.
  Put32LE(huge, 8, 16384), Put32LE(huge, 12, 16384);
  EXPECT_THAT(error(huge), HasSubstr("1 GiB"));
  TBytes shortData = good;
  // Dropping one byte leaves the pixel data one byte short.
  shortData.pop_back();
  EXPECT_THAT(error(shortData), HasSubstr("File is truncated"));
}

}  // namespace
}  // namespace brixa::testing
