/*
 * Keeps textures that come from image files or flat colours, uploads them to a TTextureContext,
 * and also reads and writes a raw float image format and draws small previews. Creating a texture
 * from a file reads only the header for its size; the pixels are decoded by UploadImage when
 * Upload runs, and Unload deletes the uploaded texture. TTextureList finds textures by FileName,
 * which holds either the path or the hex colour name, gives each texture it takes its own Mipmaps,
 * WrapMode and Smooth settings, and re-uploads the textures when the context changes.
 * TImageTextureLoader builds 24-bit previews that blend alpha over an 8 x 8 checkerboard.
 */
#include "formats/Textures.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "formats/TextureLoader.h"
#include "formats/TextureWriter.h"
#include "geometry/Errors.h"

namespace brixa {

// --- TTexture ----------------------------------------------------------------

TTexture::~TTexture() { Unload(); }

// Eight uppercase hex digits, most significant first: 0x00FF8000 gives "00FF8000". This name is
// both the FileName of a colour texture and the key AddColour looks it up by.
std::string TTexture::ColourName(std::uint32_t colour) {
  static const char digits[] = "0123456789ABCDEF";
  std::string name(8, '0');
  for (int i = 7; i >= 0; --i, colour >>= 4) name[std::size_t(i)] = digits[colour & 0xF];
  return name;
}

// Only the header is read here, so a missing or unsupported file throws now, and the pixels are
// loaded later by Upload.
std::unique_ptr<TTexture> TTexture::CreateFromFile(const std::filesystem::path& fileName, TTextureContext* context) {
  TTextureData header;
  TTextureLoader::LoadHeader(fileName, header);
  auto texture = std::make_unique<TTexture>();
  texture->FileName = fileName.string();
  texture->Width = header.Width;
  texture->Height = header.Height;
  texture->Context = context;
  return texture;
}

std::unique_ptr<TTexture> TTexture::CreateFromColour(std::uint32_t colour, TTextureContext* context) {
  auto texture = std::make_unique<TTexture>();
  texture->IsColorTexture = true;
  texture->Color = std::int32_t(colour);
  texture->FileName = ColourName(colour);
  texture->Width = 2;
  texture->Height = 2;
  texture->Mipmaps = false;
  texture->Context = context;
  return texture;
}

TTextureData TTexture::UploadImage() const {
  TTextureData image;
  // File textures are decoded again from disk on each call.
  if (!IsColorTexture) {
    TTextureLoader::LoadImage(FileName, image);
    return image;
  }
  // Byte 0 of the pixel takes bits 16-23, byte 2 takes bits 0-7, and alpha comes from bits 24-31,
  // matching the blue, green, red order of the pixel data. An alpha of zero gives a 24-bit image,
  // and the loop then copies only the first three bytes of pixel.
  const std::uint32_t colour = std::uint32_t(Color);
  const std::uint8_t alpha = std::uint8_t(colour >> 24);
  image.Allocate(4, 4, alpha == 0 ? 24 : 32);
  const std::uint8_t pixel[4] = {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8), std::uint8_t(colour), alpha};
  for (std::size_t i = 0; i < image.Data.size(); i += std::size_t(image.BytesPerPixel()))
    std::memcpy(&image.Data[i], pixel, std::size_t(image.BytesPerPixel()));
  return image;
}

bool TTexture::Upload() {
  // Uploaded is set only after every step succeeds, so a failed upload leaves it false and a later
  // call tries again.
  if (Uploaded) return true;
  try {
    if (!Context || !Context->MakeCurrent()) throw EBrixaError("Unable to access OpenGL context");
    const TTextureData image = UploadImage();
    GLName = Context->UploadData(image, LinearFiltering, Mipmaps);
    // SetWrapMode is called only for modes other than WrapRepeat.
    if (WrapMode != WrapRepeat) Context->SetWrapMode(GLName, WrapMode);
    Uploaded = true;
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("Error loading texture to graphics card: ") + e.what());
  }
  return Uploaded;
}

void TTexture::Unload() {
  if (!Uploaded) return;
  try {
    // Exceptions are swallowed and the state below is reset even when nothing was deleted, so the
    // destructor never throws from here.
    if (Context && Context->MakeCurrent()) Context->DeleteTexture(GLName);
  } catch (...) {
    // Releasing is best effort: the context may already be gone.
  }
  Uploaded = false;
  GLName = 0;
}

bool TTexture::IsSame(const TTexture& other) const {
  const auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
  };
  return IsColorTexture == other.IsColorTexture && Color == other.Color && InUse == other.InUse &&
         lower(FileName) == lower(other.FileName);
}

// --- TTextureList ------------------------------------------------------------

TTexture* TTextureList::FindByName(const std::string& name) const {
  // The comparison is exact and case-sensitive and returns the first match; IsSame, by contrast,
  // ignores case.
  for (TTexture* texture : *this)
    if (texture->FileName == name) return texture;
  return nullptr;
}

// The texture takes the list's settings. Upload runs while the unique_ptr still owns it, so if
// Upload throws the texture is destroyed and the list is unchanged. Uploading here needs both
// UploadAtOnce and a context.
TTexture* TTextureList::Adopt(std::unique_ptr<TTexture> texture, TTextureContext* context) {
  texture->Context = context;
  texture->Mipmaps = Mipmaps;
  texture->WrapMode = WrapMode;
  texture->LinearFiltering = Smooth;
  TTexture* result = texture.get();
  if (UploadAtOnce && context) result->Upload();
  AddNew(texture.release());
  return result;
}

TTexture* TTextureList::AddFile(const std::filesystem::path& fileName) { return AddFile(fileName, Context); }

TTexture* TTextureList::AddFile(const std::filesystem::path& fileName, TTextureContext* context) {
  // A path already in the list returns the existing texture, so its header is not read again.
  if (TTexture* found = FindByName(fileName.string())) return found;
  return Adopt(TTexture::CreateFromFile(fileName, context), context);
}

TTexture* TTextureList::AddColour(std::uint32_t colour) { return AddColour(colour, Context); }

TTexture* TTextureList::AddColour(std::uint32_t colour, TTextureContext* context) {
  if (TTexture* found = FindByName(TTexture::ColourName(colour))) return found;
  return Adopt(TTexture::CreateFromColour(colour, context), context);
}

TTexture* TTextureList::Add(std::unique_ptr<TTexture> texture) {
  // Unlike Adopt, this first drops any earlier upload and then uploads whenever the list has a
  // context, whatever UploadAtOnce says.
  texture->Unload();
  texture->Context = Context;
  texture->Mipmaps = Mipmaps;
  texture->WrapMode = WrapMode;
  texture->LinearFiltering = Smooth;
  TTexture* result = texture.get();
  if (Context) result->Upload();
  AddNew(texture.release());
  return result;
}

void TTextureList::SwitchContext(TTextureContext* context) {
  Context = context;
  // Every texture is unloaded while its Context still points to the old context, because Unload
  // deletes through that pointer; only then are the contexts swapped and the textures uploaded
  // again.
  for (TTexture* texture : *this) texture->Unload();
  for (TTexture* texture : *this) {
    texture->Context = context;
    if (context) texture->Upload();
  }
}

void TTextureList::UploadAll() {
  for (TTexture* texture : *this) {
    // Upload throws when Context is null or cannot be made current.
    texture->Context = Context;
    texture->Upload();
  }
}

void TTextureList::MarkAllUnused() {
  for (TTexture* texture : *this) texture->InUse = false;
}

// --- float images ------------------------------------------------------------

void TFloatTextureData::Allocate(int width, int height) {
  // Twelve bytes per pixel: three floats, all starting at zero.
  CheckImageSize(width, height, 12);
  Width = width;
  Height = height;
  Data.assign(std::size_t(width) * std::size_t(height) * 3, 0.0f);
}

// Layout: "BRFI", then little-endian 32-bit version (1), width and height, then width x height x 3
// floats as little-endian bit patterns; a 2 x 1 image takes 16 + 2 * 12 = 40 bytes. The size check
// runs before the pixel count is used to compute the needed length.
void TFloatTextureLoader::LoadFromMemory(std::span<const std::uint8_t> bytes, TFloatTextureData& image) {
  CheckAvailable(4, bytes.size());
  if (std::memcmp(bytes.data(), "BRFI", 4) != 0) throw EBrixaError("Header mismatch: not a valid BRFI file.");
  CheckAvailable(16, bytes.size());
  const std::int32_t version = std::int32_t(ReadLE32(bytes.data() + 4));
  if (version != 1) throw EBrixaError("BRFI version " + std::to_string(version) + " encountered, not supported.");
  const std::int64_t width = std::int32_t(ReadLE32(bytes.data() + 8));
  const std::int64_t height = std::int32_t(ReadLE32(bytes.data() + 12));
  CheckImageSize(width, height, 12);
  CheckAvailable(16 + std::uint64_t(width) * std::uint64_t(height) * 12, bytes.size());
  image.Allocate(int(width), int(height));
  const std::uint8_t* in = bytes.data() + 16;
  for (float& value : image.Data) {
    const std::uint32_t bits = ReadLE32(in);
    std::memcpy(&value, &bits, 4);
    in += 4;
  }
}

void TFloatTextureLoader::Load(const std::filesystem::path& fileName, TFloatTextureData& image) {
  try {
    const std::string ext = LowerExtension(fileName);
    // LowerExtension makes ".BRF" match as well.
    if (ext != ".brf") throw EBrixaError("Unsupported texture format (" + ext + ")");
    LoadFromMemory(ReadFileBytes(fileName), image);
  } catch (const std::exception& e) {
    throw EBrixaError("Error loading \"" + fileName.string() + "\": " + e.what());
  }
}

std::vector<std::uint8_t> TFloatTextureWriter::SaveToMemory(const TFloatTextureData& image) {
  CheckImageSize(image.Width, image.Height, 12);
  const std::size_t count = std::size_t(image.Width) * std::size_t(image.Height) * 3;
  // A longer Data vector is allowed; only the first count floats are written.
  if (image.Data.size() < count) throw EBrixaError("Image data is smaller than its size.");
  std::vector<std::uint8_t> out = {'B', 'R', 'F', 'I'};
  out.reserve(16 + count * 4);
  AppendLE32(out, 1);
  AppendLE32(out, std::uint32_t(image.Width));
  AppendLE32(out, std::uint32_t(image.Height));
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &image.Data[i], 4);
    AppendLE32(out, bits);
  }
  return out;
}

void TFloatTextureWriter::Save(const TFloatTextureData& image, const std::filesystem::path& fileName) {
  try {
    const std::string ext = LowerExtension(fileName);
    if (ext != ".brf") throw EBrixaError("Unsupported file format (" + ext + ")");
    WriteFileReplacing(fileName, SaveToMemory(image));
  } catch (const std::exception& e) {
    throw EBrixaError("Error saving \"" + fileName.string() + "\": " + e.what());
  }
}

// --- previews ----------------------------------------------------------------

namespace {

std::uint8_t GridChannel(int x, int y, std::uint32_t grid1, std::uint32_t grid2, int channel) {
  // Squares of 8 x 8 pixels alternate: at x = 9, y = 0 the sum of square indices is 1, so grid2 is
  // used.
  const std::uint32_t grid = (((x / 8) + (y / 8)) & 1) ? grid2 : grid1;
  // Channel 0 blue, 1 green, 2 red of a colour with red in the low byte.
  return std::uint8_t(grid >> (8 * (2 - channel)));
}

}  // namespace

// Nearest-neighbour scaling in 8.8 fixed point, sampling each output pixel's centre. For a
// 100-pixel-wide image shown 50 wide, stepX = 512 and x = 3 reads column (1536 + 256) >> 8 = 7;
// results are clamped to the last row and column.
TTextureData TImageTextureLoader::Preview(const TTextureData& image, int width, int height, std::uint32_t grid1,
                                          std::uint32_t grid2) {
  if (image.Width <= 0 || image.Height <= 0 || image.Data.size() < image.ByteSize())
    throw EBrixaError("Cannot preview an empty image.");
  TTextureData out;
  out.Allocate(width, height, 24);
  const std::uint32_t stepX = (std::uint32_t(image.Width) << 8) / std::uint32_t(width);
  const std::uint32_t stepY = (std::uint32_t(image.Height) << 8) / std::uint32_t(height);
  const int bpp = image.BytesPerPixel();
  for (int y = 0; y < height; ++y) {
    const int sy = std::min(int((std::uint64_t(y) * stepY + stepY / 2) >> 8), image.Height - 1);
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < width; ++x) {
      const int sx = std::min(int((std::uint64_t(x) * stepX + stepX / 2) >> 8), image.Width - 1);
      const std::uint8_t* p = image.Row(sy) + std::size_t(sx) * std::size_t(bpp);
      for (int c = 0; c < 3; ++c) {
        if (bpp == 4) {
          const int a = p[3];
          // Blends over the checkerboard with weights a and 256 - a: p = 200, a = 128 over grid
          // value 0 gives 25600 >> 8 = 100.
          row[x * 3 + c] = std::uint8_t((p[c] * a + GridChannel(x, y, grid1, grid2, c) * (256 - a)) >> 8);
        } else {
          row[x * 3 + c] = p[c];
        }
      }
    }
  }
  return out;
}

TTextureData TImageTextureLoader::ColourPreview(std::uint32_t colour, int width, int height, std::uint32_t grid1,
                                                std::uint32_t grid2) {
  TTextureData out;
  out.Allocate(width, height, 24);
  const int a = int(colour >> 24);
  const std::uint8_t bgr[3] = {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8), std::uint8_t(colour)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        out.Row(y)[x * 3 + c] =
            a == 255 ? bgr[c] : std::uint8_t((bgr[c] * a + GridChannel(x, y, grid1, grid2, c) * (256 - a)) >> 8);
  return out;
}

}  // namespace brixa
