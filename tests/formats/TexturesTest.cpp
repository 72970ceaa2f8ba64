// Textures and texture lists with their upload life cycle (through a fake
// graphics context), float images, previews and resampling.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/TextureLoader.h"
#include "formats/TextureTestSupport.h"
#include "formats/Textures.h"
#include "geometry/Errors.h"

namespace brixa::testing {
namespace {

using ::testing::HasSubstr;

// Records every call instead of talking to a graphics card. MakeCurrent reports Available, so a
// test can simulate a missing context.
class TFakeContext : public TTextureContext {
 public:
  bool MakeCurrent() override { return Available; }
  std::uint32_t UploadData(const TTextureData& data, bool linear, bool mipmaps) override {
    Uploads.push_back(data);
    LastLinear = linear;
    LastMipmaps = mipmaps;
    // Post-increment hands out names 1, 2, 3 and so on in upload order.
    return NextName++;
  }
  void SetWrapMode(std::uint32_t name, std::uint8_t mode) override { Wraps.push_back({name, mode}); }
  void DeleteTexture(std::uint32_t name) override { Deleted.push_back(name); }

  bool Available = true;
  std::uint32_t NextName = 1;
  std::vector<TTextureData> Uploads;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> Wraps;
  std::vector<std::uint32_t> Deleted;
  bool LastLinear = false, LastMipmaps = false;
};

TEST(Textures, FileTextureReadsOnlyTheHeader) {
  TFakeContext context;
  // Creation reads only the header: size is known, but nothing is uploaded.
  auto texture = TTexture::CreateFromFile(ImageFixture("py_rgb.png"), &context);
  EXPECT_EQ(texture->Width, 7);
  EXPECT_EQ(texture->Height, 5);
  EXPECT_FALSE(texture->IsColorTexture);
  EXPECT_EQ(texture->Color, -1);
  EXPECT_TRUE(texture->Mipmaps && texture->LinearFiltering && texture->InUse);
  EXPECT_EQ(texture->WrapMode, 0);
  EXPECT_FALSE(texture->Uploaded);
  // A header the loader does not accept fails the creation.
  const auto bad = std::filesystem::temp_directory_path() / "brixa_bad_header.bmp";
  // The file starts with "BM" but is far too short to be a bitmap header, so reading the header
  // must throw.
  std::ofstream(bad, std::ios::binary) << "BM not a bitmap header at all, far too short";
  EXPECT_THROW(TTexture::CreateFromFile(bad, &context), EBrixaError);
  std::filesystem::remove(bad);
}

TEST(Textures, ColourTexturesUploadFourByFourOfTheColour) {
  struct Case {
    std::uint32_t colour;
    const char* name;
    int bits;
  };
  // The high byte chooses the depth: 0x00 gives 24 bpp and 0x80 gives 32 bpp. FileName is the
  // colour as eight hex digits.
  for (const Case& c : {Case{0x00336699u, "00336699", 24}, Case{0x80336699u, "80336699", 32}}) {
    SCOPED_TRACE(c.name);
    TFakeContext context;
    auto texture = TTexture::CreateFromColour(c.colour, &context);
    EXPECT_EQ(texture->FileName, c.name);
    // The texture reports width 2, while the uploaded image is 4 pixels wide.
    EXPECT_EQ(texture->Width, 2);
    EXPECT_FALSE(texture->Mipmaps);
    EXPECT_TRUE(texture->Upload());
    ASSERT_EQ(context.Uploads.size(), 1u);
    const TTextureData& image = context.Uploads[0];
    EXPECT_EQ(image.Width, 4);
    EXPECT_EQ(image.BitsPerPixel, c.bits);
    EXPECT_EQ(image.Data[0], 0x33);  // blue (red is the low byte of the colour)
    EXPECT_EQ(image.Data[2], 0x99);  // red
    // Uploading twice does nothing.
    EXPECT_TRUE(texture->Upload());
    EXPECT_EQ(context.Uploads.size(), 1u);
  }
}

TEST(Textures, UploadPassesOptionsAndUnloadReleases) {
  TFakeContext context;
  {
    // A nested scope, so the texture is destroyed before the final check of Deleted.
    auto texture = TTexture::CreateFromFile(ImageFixture("py_rgba.png"), &context);
    texture->WrapMode = TTexture::WrapClampToEdge;
    texture->LinearFiltering = false;
    texture->Upload();
    ASSERT_EQ(context.Uploads.size(), 1u);
    EXPECT_EQ(context.Uploads[0].BitsPerPixel, 32);
    EXPECT_FALSE(context.LastLinear);
    EXPECT_TRUE(context.LastMipmaps);
    // One wrap call, for texture name 1 with mode value 2 (WrapClampToEdge).
    EXPECT_EQ(context.Wraps, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{1, 2}}));
    texture->Unload();
    EXPECT_FALSE(texture->Uploaded);
    // Unload deletes name 1 and clears Uploaded. The next upload then gets name 2, which
    // destruction deletes.
    EXPECT_EQ(context.Deleted, std::vector<std::uint32_t>{1});
    texture->WrapMode = 0;
    texture->Upload();  // wrap mode 0 is never set explicitly
    EXPECT_EQ(context.Wraps.size(), 1u);
  }
  // Destruction unloads.
  EXPECT_EQ(context.Deleted, (std::vector<std::uint32_t>{1, 2}));
}

TEST(Textures, UploadFailuresAreWrapped) {
  TFakeContext context;
  // With no context to make current, Upload throws the fixed message behind the graphics-card
  // prefix.
  context.Available = false;
  auto colour = TTexture::CreateFromColour(0xFF0000FFu, &context);
  EXPECT_THAT([&] { colour->Upload(); },
              ::testing::ThrowsMessage<EBrixaError>("Error loading texture to graphics card: Unable to access OpenGL context"));
  context.Available = true;
  auto file = TTexture::CreateFromFile(ImageFixture("py_rgb.png"), &context);
  // A file texture reads its pixels only when uploaded, so a missing file fails at Upload, wrapped
  // the same way, and Uploaded stays false.
  file->FileName = ImageFixture("gone.png").string();
  EXPECT_THAT([&] { file->Upload(); },
              ::testing::ThrowsMessage<EBrixaError>(HasSubstr("Error loading texture to graphics card: Error loading")));
  EXPECT_FALSE(file->Uploaded);
}

TEST(Textures, SameTextureComparison) {
  // A null context is enough for creating and comparing textures.
  auto a = TTexture::CreateFromFile(ImageFixture("py_rgb.png"), nullptr);
  auto b = TTexture::CreateFromFile(ImageFixture("py_rgb.png"), nullptr);
  b->FileName = ImageFixture("PY_RGB.PNG").string();
  // File names are compared regardless of case here.
  EXPECT_TRUE(a->IsSame(*b));
  b->InUse = false;
  // A texture marked not in use never matches.
  EXPECT_FALSE(a->IsSame(*b));
  EXPECT_FALSE(TTexture::CreateFromColour(1, nullptr)->IsSame(*TTexture::CreateFromColour(2, nullptr)));
}

TEST(TextureList, AddsOnceWithTheListsOptions) {
  TFakeContext context;
  TTextureList list;
  // The list's Mipmaps, WrapMode and Smooth settings and its context are copied into each texture
  // it adds.
  list.Context = &context;
  list.Mipmaps = false;
  list.WrapMode = 1;
  list.Smooth = false;
  const std::string file = ImageFixture("py_rgb.png").string();
  TTexture* t = list.AddFile(file);
  // Adding the same path again returns the existing texture instead of a new one.
  EXPECT_EQ(list.AddFile(file), t);
  EXPECT_EQ(list.FindByName(file), t);
  // Unlike IsSame, lookup by name is case-sensitive.
  EXPECT_EQ(list.FindByName(ImageFixture("PY_RGB.png").string()), nullptr);  // case-sensitive
  EXPECT_FALSE(t->Mipmaps);
  EXPECT_EQ(t->WrapMode, 1);
  EXPECT_FALSE(t->LinearFiltering);
  EXPECT_EQ(t->Context, &context);
  EXPECT_FALSE(t->Uploaded);  // no upload-at-once
  TTexture* c = list.AddColour(0x11223344u);
  EXPECT_EQ(c->FileName, "11223344");
  // Colours are deduplicated the same way, so the count stays 2.
  EXPECT_EQ(list.AddColour(0x11223344u), c);
  EXPECT_EQ(list.Count(), 2);
  list.MarkAllUnused();
  EXPECT_FALSE(t->InUse || c->InUse);
}

TEST(TextureList, UploadAtOnceAndContextSwitch) {
  TFakeContext first, second;
  TTextureList list;
  list.Context = &first;
  // With UploadAtOnce, every added texture is uploaded as soon as it joins the list.
  list.UploadAtOnce = true;
  TTexture* t = list.AddColour(0xFF00FF00u);
  EXPECT_TRUE(t->Uploaded);
  EXPECT_EQ(first.Uploads.size(), 1u);
  // A texture created without a context takes the list's context and is uploaded on adding.
  TTexture* added = list.Add(TTexture::CreateFromColour(0xFF0000FFu, nullptr));
  EXPECT_EQ(added->Context, &first);
  EXPECT_TRUE(added->Uploaded);
  // Switching deletes both textures from the old context, uploads both to the new one and rebinds
  // their Context.
  list.SwitchContext(&second);
  EXPECT_EQ(first.Deleted.size(), 2u);
  EXPECT_EQ(second.Uploads.size(), 2u);
  EXPECT_EQ(t->Context, &second);
}

TEST(FloatTexture, SavesAndLoadsBrfFiles) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("brixa-brf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TFloatTextureData image;
  image.Allocate(3, 2);
  // Values run -1.0, -0.75, -0.5 and so on, all distinct and exact in float.
  for (std::size_t i = 0; i < image.Data.size(); ++i) image.Data[i] = float(i) * 0.25f - 1.0f;
  TFloatTextureWriter::Save(image, dir / "a.brf");
  // A 16-byte header plus 12 bytes per pixel: 16 + 72 = 88.
  EXPECT_EQ(std::filesystem::file_size(dir / "a.brf"), 16u + 3 * 2 * 12);
  TFloatTextureData back;
  TFloatTextureLoader::Load(dir / "a.brf", back);
  EXPECT_EQ(back, image);
  // The float writer accepts only .brf.
  EXPECT_THAT([&] { TFloatTextureWriter::Save(image, dir / "a.png"); },
              ::testing::ThrowsMessage<EBrixaError>(HasSubstr("Unsupported file format (.png)")));
  // The float loader also refuses .png, even though the ordinary image loader reads it.
  EXPECT_THAT([&] { TFloatTextureLoader::Load(dir / "a.png", back); },
              ::testing::ThrowsMessage<EBrixaError>(HasSubstr("Unsupported texture format (.png)")));
  std::filesystem::remove_all(dir);
}

TEST(ImagePreview, NearestSamplingOverACheckerboard) {
  TTextureData image;
  image.Allocate(2, 1, 32);
  // Two 32-bit pixels in blue, green, red, alpha order.
  image.Data = {10, 20, 30, 255, 0, 0, 0, 0};  // opaque, then fully transparent
  // A 32 x 16 preview over a grid of white and black. The result is 24 bpp.
  const TTextureData preview = TImageTextureLoader::Preview(image, 32, 16, 0xFFFFFF, 0x000000);
  EXPECT_EQ(preview.BitsPerPixel, 24);
  // Left half shows the opaque pixel (weight 255/256), right half the grid.
  EXPECT_EQ(preview.Row(0)[0], (10 * 255 + 255 * 1) >> 8);
  // Grid cells are 8 pixels. Columns 16 and 24 are cells 2 and 3, and row 8 is cell row 1; cells
  // whose coordinates sum to an even number use the first colour.
  EXPECT_EQ(preview.Row(0)[16 * 3], 0xFF);   // cell (2,0): grid1
  EXPECT_EQ(preview.Row(0)[24 * 3], 0x00);   // cell (3,0): grid2
  EXPECT_EQ(preview.Row(8)[24 * 3], 0xFF);   // cell (3,1): grid1
  // A 4 x 4 preview of a fully opaque colour.
  const TTextureData opaque = TImageTextureLoader::ColourPreview(0xFF112233u, 4, 4);
  EXPECT_EQ(opaque.Row(3)[0], 0x11);  // blue byte of 0xFF112233
}

TEST(Resample, BoxAveragesAndBilinearInterpolates) {
  TTextureData image;
  image.Allocate(4, 2, 24);
  // Row 0 holds 0, 40, 80, 120 and row 1 holds 100, 140, 180, 220, the same in each channel.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y)
      for (int c = 0; c < 3; ++c) image.Row(y)[x * 3 + c] = std::uint8_t(x * 40 + y * 100);
  const TTextureData half = ResampleBox(image, 2, 1);
  // (0 + 40 + 100 + 140) / 4 = 70 and (80 + 120 + 180 + 220) / 4 = 150.
  EXPECT_EQ(half.Data, (std::vector<std::uint8_t>{70, 70, 70, 150, 150, 150}));
  TTextureData line;
  line.Allocate(2, 1, 32);
  // Transparent black next to an opaque colour.
  line.Data = {0, 0, 0, 0, 200, 100, 40, 255};
  const TTextureData wide = ResampleBilinear(line, 4, 1);
  // Centres at -0.25 (clamped), 0.25, 0.75, 1.25 (clamped) source pixels.
  EXPECT_EQ(wide.Data, (std::vector<std::uint8_t>{0, 0, 0, 0, 50, 25, 10, 64, 150, 75, 30, 191, 200, 100, 40, 255}));
  const TTextureData same = ResampleBox(image, 4, 2);
  // Resampling to the same size must give the image back unchanged.
  EXPECT_EQ(same, image);
  // A zero target width is refused with EBrixaError.
  EXPECT_THROW(ResampleBox(image, 0, 3), EBrixaError);
}

}  // namespace
}  // namespace brixa::testing
