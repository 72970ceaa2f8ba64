// Writing images and reading them back; saving never leaves a partial file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "formats/DDSSupport.h"
#include "formats/TextureLoader.h"
#include "formats/TextureTestSupport.h"
#include "formats/TextureWriter.h"
#include "geometry/Errors.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;

// Each test gets its own temporary directory, named from the process id and test name, so tests
// and concurrent runs do not see each other's files.
class TextureWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("brixa-texwrite-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier aborted run before creating the directory, so Files()
    // sees only this test's output.
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // Returns the names of the directory's direct entries in iteration order, which is unspecified.
  // Callers compare against at most one name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    return names;
  }
  std::filesystem::path Dir;
};

TEST_F(TextureWrite, LosslessFormatsReadBackTheSameBytes) {
  struct Case {
    const char* ext;
    int bits;
  };
  for (const Case& c : {Case{".bmp", 24}, Case{".bmp", 32}, Case{".tga", 24}, Case{".tga", 32}, Case{".png", 24}, Case{".png", 32}}) {
    // The sizes cover a single pixel, odd widths whose BMP rows need padding (3 * 3 = 9 bytes
    // padded to 12) and a wide, short strip.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{7, 5}, std::pair{64, 3}}) {
      SCOPED_TRACE(std::string(c.ext) + " " + std::to_string(c.bits) + " " + std::to_string(w) + "x" + std::to_string(h));
      const TTextureData image = Pattern(w, h, c.bits);
      const std::filesystem::path file = Dir / (std::string("image") + c.ext);
      // The encoder is chosen from the file extension.
      TTextureWriter().Save(image, file);
      TTextureData back;
      TTextureLoader::LoadImage(file, back);
      // Equality covers width, height, depth and every byte, so each format must keep the 32-bit
      // alpha.
      EXPECT_EQ(back, image);
    }
  }
}

TEST_F(TextureWrite, BmpHeaderAndPaddedRows) {
  // 3 pixels wide: 9 bytes a row, 12 on disk.
  const std::vector<std::uint8_t> bmp = TTextureWriter::SaveBMP(Pattern(3, 2, 24));
  // 54 header bytes (14 file plus 40 info) plus two padded rows of 12 give 78.
  ASSERT_EQ(bmp.size(), 54u + 24u);
  // Offset 2 is the file size and offset 10 the pixel data start. Offset 34 is the image size of
  // 24 and offset 28 the bit count.
  EXPECT_EQ(ReadLE32(&bmp[2]), 78u);
  EXPECT_EQ(ReadLE32(&bmp[10]), 54u);
  EXPECT_EQ(ReadLE32(&bmp[34]), 24u);
  // Byte 9 of the first row is its first padding byte and must be zero.
  EXPECT_EQ(bmp[54 + 9], 0);
  EXPECT_EQ(ReadLE16(&bmp[28]), 24);
  EXPECT_EQ(ReadLE16(&TTextureWriter::SaveBMP(Pattern(3, 2, 32))[28]), 32);
}

TEST_F(TextureWrite, JpegUsesTheWritersQuality) {
  TTextureData image = Pattern(32, 32, 32);
  TTextureWriter writer;
  EXPECT_EQ(writer.Quality, 100);
  // Same picture at quality 100 and then 10; the lower quality must produce fewer bytes.
  const auto best = writer.SaveToMemory(image, ".jpg");
  writer.Quality = 10;
  const auto small = writer.SaveToMemory(image, ".jpg");
  EXPECT_LT(small.size(), best.size());
  TTextureData back;
  TTextureLoader::LoadFromMemory(best, ".jpg", back, false);
  EXPECT_EQ(back.Width, 32);
  // 32-bit input comes back as 24 bpp because JPEG stores no alpha.
  EXPECT_EQ(back.BitsPerPixel, 24);
  TTextureData grey;
  // 16 bpp is not an accepted input depth for SaveJPEG.
  grey.Allocate(2, 2, 16);
  EXPECT_THAT([&] { TTextureWriter::SaveJPEG(grey, 90); },
              ::testing::ThrowsMessage<EBrixaError>(HasSubstr("Unsupported pixel format (16 bpp).")));
}

// The DDS we write declares its size the way the format defines it and reads
// back at full size, edge blocks included.
TEST_F(TextureWrite, DdsWriterAndReaderAgree) {
  const int colours[4][3] = {{248, 252, 0}, {8, 4, 248}, {128, 64, 32}, {0, 0, 0}};
  for (const auto& [w, h] : {std::pair{8, 8}, std::pair{6, 5}, std::pair{1, 1}, std::pair{5, 9}, std::pair{4, 3}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    TTextureData image;
    image.Allocate(w, h, 24);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // % 4 keeps the index in range: a 9-row image has three block rows, reaching index 1 + 2 *
        // 2 = 5.
        const int* c = colours[(x / 4 + 2 * (y / 4)) % 4];
        std::uint8_t* p = image.Row(y) + x * 3;
        p[0] = std::uint8_t(c[2]), p[1] = std::uint8_t(c[1]), p[2] = std::uint8_t(c[0]);
      }
    const std::vector<std::uint8_t> dds = TDDSWriter::Save(image);
    // Blocks are rounded up on both axes, so 6 x 5 needs 2 * 2 = 4 and 1 x 1 needs 1. Each takes 8
    // bytes in the DXT1 layout.
    const std::uint32_t blocks = std::uint32_t((w + 3) / 4 * ((h + 3) / 4));
    // 128 bytes are the 4-byte magic plus the 124-byte header.
    ASSERT_EQ(dds.size(), 128u + blocks * 8);
    // The DDS flags word at offset 8 must be caps, height, width, pixel format and linear size.
    EXPECT_EQ(ReadLE32(&dds[4 + 4]), 0x1u | 0x2u | 0x4u | 0x1000u | 0x80000u);
    // The linear size field holds the total byte count of all blocks.
    EXPECT_EQ(ReadLE32(&dds[4 + 16]), blocks * 8);
    // The pixel-format flags at offset 80 must be exactly the FourCC flag.
    EXPECT_EQ(ReadLE32(&dds[4 + 76]), 0x4u);
    TTextureData back;
    TTextureLoader::LoadFromMemory(dds, ".dds", back, false);
    // The reader always yields 32 bpp. The block colours are exactly representable, so the round
    // trip must be exact, including partial edge blocks.
    EXPECT_EQ(back, ConvertDepth(image, 32));
  }
}

TEST_F(TextureWrite, DdsOfSmoothPicturesStaysClose) {
  TTextureData image;
  image.Allocate(13, 7, 24);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) {
      std::uint8_t* p = image.Row(y) + x * 3;
      // A gradient along one direction, channels rising and falling together.
      const int t = x * 9 + y * 11;
      // t peaks at 12 * 9 + 6 * 11 = 174, so none of the three bytes wraps.
      p[0] = std::uint8_t(t), p[1] = std::uint8_t(255 - t), p[2] = std::uint8_t(t / 2 + 40);
    }
  TTextureData back;
  TTextureLoader::LoadFromMemory(TDDSWriter::Save(image), ".dds", back, false);
  ASSERT_EQ(back.Width, 13);
  ASSERT_EQ(back.Height, 7);
  // The 32-bit read-back is narrowed to 24 bpp so its bytes line up with the source. Each byte may
  // differ by up to 16.
  const TTextureData back24 = ConvertDepth(back, 24);
  for (std::size_t i = 0; i < image.Data.size(); ++i) EXPECT_NEAR(back24.Data[i], image.Data[i], 16) << i;
}

TEST_F(TextureWrite, RefusalsAndFailuresLeaveNoFile) {
  const TTextureData image = Pattern(4, 4, 32);
  TTextureWriter writer;
  // A file with known content, used to check that failed saves leave it untouched.
  const std::filesystem::path existing = Dir / "keep.dds";
  { std::ofstream(existing) << "old"; }
  // The DDS writer takes 24-bit data only.
  EXPECT_THAT([&] { writer.Save(image, existing); },
              ::testing::ThrowsMessage<EBrixaError>(
                  "Error saving \"" + existing.string() + "\": Unsupported pixel format (32 bpp)."));
  // Unknown extensions are refused by name.
  EXPECT_THAT([&] { writer.Save(image, Dir / "a.gif"); },
              ::testing::ThrowsMessage<EBrixaError>(HasSubstr("Unsupported file format (.gif)")));
  // Writing into a missing directory fails with EBrixaError.
  EXPECT_THROW(writer.Save(image, Dir / "no-such-dir" / "a.png"), EBrixaError);
  // After three failed saves the directory holds only the original file, so no partial or
  // temporary file remains.
  EXPECT_EQ(Files(), std::vector<std::string>{"keep.dds"});
  std::ifstream in(existing);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old");
  // A successful save replaces the file.
  writer.Save(Pattern(4, 4, 24), existing);
  EXPECT_EQ(Files(), std::vector<std::string>{"keep.dds"});
  // 4 x 4 pixels give 128 + 8 = 136 bytes, far more than the 3 bytes of "old".
  EXPECT_GT(std::filesystem::file_size(existing), 100u);
}

TEST_F(TextureWrite, Extensions) {
  // ".JPG" is accepted in any case but ".jpeg" is refused, unlike TTextureLoader::CanLoad which
  // takes ".JPEG".
  for (const char* ext : {".bmp", ".JPG", ".dds", ".tga", ".png"}) EXPECT_TRUE(TTextureWriter::CanSave(ext));
  for (const char* ext : {".jpeg", ".gif", ".brf", ""}) EXPECT_FALSE(TTextureWriter::CanSave(ext));
}

}  // namespace
}  // namespace brixa::testing
