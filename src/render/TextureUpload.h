#pragma once
// Texture upload into OpenGL: the render layer's implementation of the core's
// TTextureContext. The window layer supplies MakeCurrent; uploads happen in
// whatever context it makes (or finds) current, which shares its texture
// objects with every view.

#include <cstdint>
#include <functional>

#include "formats/TextureData.h"
#include "formats/Textures.h"

namespace brixa {

// The 4 x 4 image of a colour texture: 24 bits a pixel when the colour's
// alpha byte (bits 24-31, read unsigned) is 0, else 32; each pixel's bytes
// are bits 16-23, 8-15, 0-7 (and 24-31) of the colour.
TTextureData ColorTextureImage(std::int32_t color);

class TOpenGLTextureLoader : public TTextureContext {
 public:
  // Returns false when no context can be made current. Without a function
  // the context current at the time of the call is used.
  std::function<bool()> MakeCurrentFunction;

  bool MakeCurrent() override;
  // One texture object of the image (BGR or BGRA bytes, rows as given),
  // modulate environment, unpack alignment 1; with mipmaps built by
  // gluBuild2DMipmaps, otherwise one level by glTexImage2D.
  std::uint32_t UploadData(const TTextureData& data, bool linearFiltering, bool mipmaps) override;
  // ColorTextureImage uploaded without smoothing and mipmaps.
  std::uint32_t UploadColor(std::int32_t color);
  // 1 mirrored repeat, 2 clamp to edge, anything else repeat; both axes.
  void SetWrapMode(std::uint32_t glName, std::uint8_t wrapMode) override;
  void DeleteTexture(std::uint32_t glName) override;
};

}  // namespace brixa
