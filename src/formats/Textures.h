#pragma once
// Images known to the system: TTexture (a file or single-colour texture with
// its drawing options and graphics-card state), TTextureList (the owning
// list materials share), the float image of the ray tracer and its ".brf"
// file, and the preview scaling of the texture browser.
//
// Uploading itself is the render layer's: it implements TTextureContext, the
// graphics context a texture is uploaded into, and core code only calls it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/TextureData.h"
#include "geometry/ObjectList.h"

namespace brixa {

// A graphics context that textures are uploaded into (the render layer's
// shared OpenGL context). Every call may throw; messages are shown wrapped.
class TTextureContext {
 public:
  virtual ~TTextureContext() = default;
  // Makes the context current; false when that is impossible.
  virtual bool MakeCurrent() = 0;
  // Creates a texture of the image (blue-green-red(-alpha), byte aligned)
  // and returns its name.
  virtual std::uint32_t UploadData(const TTextureData& data, bool linearFiltering, bool mipmaps) = 0;
  // Sets the wrap mode (1 mirrored repeat, 2 clamp to edge) of the texture
  // last uploaded, on both axes.
  virtual void SetWrapMode(std::uint32_t glName, std::uint8_t wrapMode) = 0;
  virtual void DeleteTexture(std::uint32_t glName) = 0;
};

class TTexture {
 public:
  enum : std::uint8_t { WrapRepeat = 0, WrapMirroredRepeat = 1, WrapClampToEdge = 2 };

  TTexture() = default;
  TTexture(const TTexture&) = delete;
  TTexture& operator=(const TTexture&) = delete;
  ~TTexture();

  // A file texture: the name is stored and only the header is read for the
  // size (a decoding error propagates). Mipmaps and smoothing on, wrap 0.
  static std::unique_ptr<TTexture> CreateFromFile(const std::filesystem::path& fileName, TTextureContext* context);
  // A 2 x 2 colour texture named by the colour's 8 hexadecimal digits, no mipmaps.
  static std::unique_ptr<TTexture> CreateFromColour(std::uint32_t colour, TTextureContext* context);

  // The name of the colour texture of a colour: 8 upper-case hex digits.
  static std::string ColourName(std::uint32_t colour);

  // Uploads when not uploaded yet; returns whether the texture is uploaded.
  // Failures: "Unable to access OpenGL context", everything else wrapped as
  // "Error loading texture to graphics card: %s".
  bool Upload();
  // Deletes the graphics-card texture; failures are ignored.
  void Unload();
  // The image an upload hands to the context: the full file, or a 4 x 4
  // image of the colour (24 bits when its alpha byte is 0, else 32).
  TTextureData UploadImage() const;

  // Same kind, colour, file name (ignoring case) and in-use flag.
  bool IsSame(const TTexture& other) const;

  bool IsColorTexture = false;
  // Colour of a colour texture (red in the low byte); -1 for file textures.
  std::int32_t Color = -1;
  // Full path of the image file; for a colour texture its colour in hex.
  std::string FileName;
  int Width = 0;
  int Height = 0;
  // The context the texture is uploaded into (stands for the device and
  // rendering context handles); not owned, may be null.
  TTextureContext* Context = nullptr;
  std::uint32_t GLName = 0;
  bool Uploaded = false;
  bool InUse = true;
  bool Mipmaps = true;
  bool LinearFiltering = true;
  std::uint8_t WrapMode = WrapRepeat;
};

// Owning list of textures. Textures it creates or receives get its context
// and its three options.
class TTextureList : public TBrixaObjectList<TTexture> {
 public:
  TTextureList() : TBrixaObjectList<TTexture>(true, true) {}

  TTextureContext* Context = nullptr;
  bool UploadAtOnce = false;
  bool Mipmaps = true;
  std::uint8_t WrapMode = TTexture::WrapRepeat;
  bool Smooth = true;

  // Exact, case-sensitive match of the file name; nullptr when absent.
  TTexture* FindByName(const std::string& name) const;
  TTexture* AddFile(const std::filesystem::path& fileName);
  TTexture* AddFile(const std::filesystem::path& fileName, TTextureContext* context);
  TTexture* AddColour(std::uint32_t colour);
  TTexture* AddColour(std::uint32_t colour, TTextureContext* context);
  // Takes the texture: gives it the list's context and options, uploads it
  // when the list has a context, appends it.
  TTexture* Add(std::unique_ptr<TTexture> texture);
  void SwitchContext(TTextureContext* context);
  void UploadAll();
  void MarkAllUnused();

 private:
  TTexture* Adopt(std::unique_ptr<TTexture> texture, TTextureContext* context);
};

// The ray tracer's image: Width x Height pixels of red, green, blue floats,
// rows from the top.
class TFloatTextureData {
 public:
  int Width = 0;
  int Height = 0;
  std::vector<float> Data;  // 3 floats a pixel

  void Allocate(int width, int height);
  float* Pixel(int x, int y) { return Data.data() + (std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 3; }
  bool operator==(const TFloatTextureData&) const = default;
};

class TFloatTextureLoader {
 public:
  static void Load(const std::filesystem::path& fileName, TFloatTextureData& image);
  // Decodes ".brf" bytes; errors unwrapped.
  static void LoadFromMemory(std::span<const std::uint8_t> bytes, TFloatTextureData& image);
};

class TFloatTextureWriter {
 public:
  static void Save(const TFloatTextureData& image, const std::filesystem::path& fileName);
  static std::vector<std::uint8_t> SaveToMemory(const TFloatTextureData& image);
};

// Preview pictures of the texture browser and material editor: the image
// scaled to the control's size by nearest-pixel sampling at pixel centres in
// 8.8 fixed point, 32-bit images blended over a checkerboard of 8 x 8 cells
// in the two grid colours (packed, red in the low byte) with weight
// alpha/256. The result is 24-bit.
class TImageTextureLoader {
 public:
  static TTextureData Preview(const TTextureData& image, int width, int height, std::uint32_t grid1 = 0xFFFFFF,
                              std::uint32_t grid2 = 0xBBBBBB);
  // A control filled with a colour, over the checkerboard unless its alpha is 255.
  static TTextureData ColourPreview(std::uint32_t colour, int width, int height, std::uint32_t grid1 = 0xFFFFFF,
                                    std::uint32_t grid2 = 0xBBBBBB);
};

}  // namespace brixa
