/*
 * Converts a decoded image into float colours once and looks pixels up by texture coordinates,
 * repeating the image in both directions.
 */
#include "raytracer/RTTexture.h"

#include <cmath>

namespace brixa {

TRaytraceTexture::TRaytraceTexture(const TTextureData& image) : FWidth(image.Width), FHeight(image.Height) {
  const int bytes = image.BytesPerPixel();
  FPixels.reserve(std::size_t(FWidth) * std::size_t(FHeight));
  for (int y = 0; y < FHeight; ++y) {
    const std::uint8_t* row = image.Row(y);
    for (int x = 0; x < FWidth; ++x) {
      const std::uint8_t* p = row + std::size_t(x) * std::size_t(bytes);
      // Only the first three bytes of each pixel are read, as blue, green and red; the stride of
      // BytesPerPixel skips any further bytes.
      FPixels.push_back({p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f});
    }
  }
}

namespace {

// floor(size * c) mod size in 0..size-1; coordinates that are not finite give 0.
int Wrap(double c, int size) {
  const double scaled = std::floor(double(size) * c);
  if (!std::isfinite(scaled)) return 0;
  // Example: size 4 and c = -0.1 give floor(-0.4) = -1, fmod -1, plus 4 gives index 3; c = 1 gives
  // 4, which fmod turns into 0.
  double m = std::fmod(scaled, double(size));
  if (m < 0) m += size;
  const int index = static_cast<int>(m);
  return index >= size ? size - 1 : index;
}

}  // namespace

TRTColour TRaytraceTexture::Lookup(double u, double v) const {
  // Zero width or height leaves no pixels, so every lookup is black.
  if (FPixels.empty()) return RTBlack;
  return FPixels[std::size_t(Wrap(v, FHeight)) * std::size_t(FWidth) + std::size_t(Wrap(u, FWidth))];
}

}  // namespace brixa
