/*
 * Builds solid-colour images and uploads images into OpenGL 2D textures using fixed-function GL
 * and GLU calls on whichever context is current. UploadData checks the image and creates a texture
 * name. It then sets the texture environment, the unpack alignment and the filters, and fills in
 * either a GLU mipmap chain or a single level. UploadColor passes ColorTextureImage's result
 * through UploadData. SetWrapMode and DeleteTexture work on the names that UploadData returns.
 */
#include "render/TextureUpload.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <string>

#include "geometry/Errors.h"

#ifndef GL_BGR
// These fallback values are defined only when the GL header in use does not declare the name.
#define GL_BGR 0x80E0
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_MIRRORED_REPEAT
#define GL_MIRRORED_REPEAT 0x8370
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace brixa {

TTextureData ColorTextureImage(std::int32_t color) {
  // Colours are signed: shift the unsigned value so that a set top bit is
  // read as alpha 0x80..0xFF and not as a negative number.
  const std::uint32_t bits = static_cast<std::uint32_t>(color);
  const std::uint8_t alpha = static_cast<std::uint8_t>(bits >> 24);
  TTextureData image;
  // An alpha byte of 0 drops the alpha channel, so each pixel takes 3 bytes instead of 4.
  image.Allocate(4, 4, alpha == 0 ? 24 : 32);
  const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                                 static_cast<std::uint8_t>(bits), alpha};
  const std::size_t step = std::size_t(image.BytesPerPixel());
  // Each pixel copies only `step` bytes of `pixel`, so 24-bit images ignore the alpha byte; for
  // example 0x80112233 fills every pixel with 11 22 33 80, and 0x00112233 fills it with 11 22 33.
  for (std::size_t i = 0; i + step <= image.Data.size(); i += step) std::memcpy(&image.Data[i], pixel, step);
  return image;
}

// With no function set, the call reports success and the upload goes into whatever context is
// current.
bool TOpenGLTextureLoader::MakeCurrent() { return MakeCurrentFunction ? MakeCurrentFunction() : true; }

std::uint32_t TOpenGLTextureLoader::UploadData(const TTextureData& data, bool linearFiltering, bool mipmaps) {
  // Rejects empty sizes and buffers shorter than ByteSize before any GL object is created, so a
  // failed check leaves nothing to clean up.
  if (data.Width <= 0 || data.Height <= 0 || data.Data.size() < data.ByteSize())
    throw EBrixaError("Invalid image data");
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Alignment 1 is needed because 3-byte pixels give rows whose length need not be a multiple of
  // 4; for example a 4-pixel BGR row is 12 bytes, but a 5-pixel one is 15.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int components = data.BytesPerPixel();
  // The component count picks the format, matching the byte order ColorTextureImage writes.
  const GLenum format = components == 4 ? GL_BGRA : GL_BGR;
  const GLint plain = linearFiltering ? GL_LINEAR : GL_NEAREST;
  // Only minification uses a mipmap filter; magnification always uses the plain filter picked by
  // linearFiltering.
  const GLint mipmap = linearFiltering ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  if (mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, plain);
    int error = gluBuild2DMipmaps(GL_TEXTURE_2D, components, data.Width, data.Height, format, GL_UNSIGNED_BYTE,
                                  data.Data.data());
    // Deletes the new name before throwing, so the caller never gets a texture with no image in
    // it; the GLU message text is used when GLU provides one.
    if (error != 0) {
      glDeleteTextures(1, &name);
      const GLubyte* text = gluErrorString(GLenum(error));
      throw EBrixaError(text ? reinterpret_cast<const char*>(text) : "gluBuild2DMipmaps failed");
    }
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, plain);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, plain);
    glTexImage2D(GL_TEXTURE_2D, 0, components, data.Width, data.Height, 0, format, GL_UNSIGNED_BYTE,
                 data.Data.data());
  }
  // The texture is left bound to GL_TEXTURE_2D.
  return name;
}

std::uint32_t TOpenGLTextureLoader::UploadColor(std::int32_t color) {
  return UploadData(ColorTextureImage(color), false, false);
}

void TOpenGLTextureLoader::SetWrapMode(std::uint32_t glName, std::uint8_t wrapMode) {
  // For example 1 gives mirrored repeat, 2 gives clamp to edge, and 0 or 7 gives repeat.
  GLint mode = wrapMode == 1 ? GL_MIRRORED_REPEAT : wrapMode == 2 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glBindTexture(GL_TEXTURE_2D, glName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void TOpenGLTextureLoader::DeleteTexture(std::uint32_t glName) {
  GLuint name = glName;
  // Name 0 is skipped, so an unset name can be passed safely.
  if (name != 0) glDeleteTextures(1, &name);
}

}  // namespace brixa
