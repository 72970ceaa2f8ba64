/*
 * Implements TTextureData allocation and the size limits shared by the decoders, plus resampling
 * and depth conversion. Resampling builds per-axis tap lists with BoxTaps or BilinearTaps.
 * Resample then applies them in two separable passes: horizontal into a float buffer of the target
 * width by the source height, then vertical into rounded, clamped bytes.
 */
#include "formats/TextureData.h"

#include <algorithm>
#include <cmath>

#include "geometry/Errors.h"

namespace brixa {

void CheckImageSize(std::int64_t width, std::int64_t height, int bytesPerPixel) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) throw EBrixaError("Invalid image size (" + size + ").");
  if (std::uint64_t(width) > MaxTextureSide || std::uint64_t(height) > MaxTextureSide)
    throw EBrixaError("Image size " + size + " exceeds the limit of 16384 pixels a side.");
  // The limit is inclusive: 16384 x 16384 at 4 bytes is exactly 2^30 and passes.
  if (std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(bytesPerPixel) > MaxTextureBytes)
    throw EBrixaError("Image of " + size + " pixels exceeds the limit of 1 GiB decoded.");
}

void CheckAvailable(std::uint64_t needed, std::uint64_t available) {
  if (needed > available) throw EBrixaError("File is truncated: the image data ends early.");
}

void TTextureData::Allocate(int width, int height, int bitsPerPixel) {
  CheckImageSize(width, height, bitsPerPixel / 8);
  Width = width;
  Height = height;
  BitsPerPixel = bitsPerPixel;
  // The buffer is zero-filled, so any pixel a decoder does not write stays black.
  Data.assign(ByteSize(), 0);
}

void TTextureData::SetHeader(int width, int height, int bitsPerPixel) {
  CheckImageSize(width, height, bitsPerPixel / 8);
  Width = width;
  Height = height;
  BitsPerPixel = bitsPerPixel;
  Data.clear();
}

namespace {

struct TTap {
  int Index;
  float Weight;
};

// For each of `target` cells, the source cells it covers with their share of
// its area (weights sum to 1).
std::vector<std::vector<TTap>> BoxTaps(int source, int target) {
  std::vector<std::vector<TTap>> taps;
  taps.resize(std::size_t(target));
  const double scale = double(source) / double(target);
  for (int t = 0; t < target; ++t) {
    // For example, source 5 and target 2 give scale 2.5. Target 0 covers 0..2.5, with overlaps 1,
    // 1 and 0.5, normalised to 0.4, 0.4 and 0.2. Target 1 covers sources 2, 3 and 4 with 0.2, 0.4
    // and 0.4.
    const double from = t * scale;
    const double to = (t + 1) * scale;
    const int first = int(std::floor(from));
    const int last = std::min(source - 1, int(std::ceil(to)) - 1);
    double total = 0;
    for (int s = first; s <= last; ++s) {
      const double w = std::min(to, double(s + 1)) - std::max(from, double(s));
      if (w > 0) {
        taps[std::size_t(t)].push_back({s, float(w)});
        total += w;
      }
    }
    // If rounding leaves no positive overlap, the target falls back to one full-weight tap on the
    // nearest valid source.
    if (taps[std::size_t(t)].empty()) {
      taps[std::size_t(t)].push_back({std::clamp(first, 0, source - 1), 1.0f});
      total = 1;
    }
    for (TTap& tap : taps[std::size_t(t)]) tap.Weight = float(tap.Weight / total);
  }
  return taps;
}

// Two taps at the neighbouring source pixel centres of each target centre.
std::vector<std::vector<TTap>> BilinearTaps(int source, int target) {
  std::vector<std::vector<TTap>> taps;
  taps.resize(std::size_t(target));
  const double scale = double(source) / double(target);
  for (int t = 0; t < target; ++t) {
    // The target centre is mapped into source coordinates and clamped to the outermost centres.
    // For example, source 2 and target 4 give -0.25, clamped to 0 (weights 1 and 0) for t = 0, and
    // 0.25 (weights 0.75 and 0.25) for t = 1.
    const double centre = std::clamp((t + 0.5) * scale - 0.5, 0.0, double(source - 1));
    const int left = int(std::floor(centre));
    // At the last source pixel, both taps use the same index.
    const int right = std::min(left + 1, source - 1);
    const float f = float(centre - left);
    taps[std::size_t(t)] = {{left, 1.0f - f}, {right, f}};
  }
  return taps;
}

TTextureData Resample(const TTextureData& source, int width, int height,
                      const std::vector<std::vector<TTap>>& xTaps, const std::vector<std::vector<TTap>>& yTaps) {
  const int channels = source.BytesPerPixel();
  TTextureData result;
  result.Allocate(width, height, source.BitsPerPixel);
  // Horizontal pass into floats, then vertical pass into bytes.
  std::vector<float> rows(std::size_t(width) * std::size_t(source.Height) * std::size_t(channels));
  for (int y = 0; y < source.Height; ++y) {
    const std::uint8_t* in = source.Row(y);
    float* out = rows.data() + std::size_t(y) * std::size_t(width) * std::size_t(channels);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        float sum = 0;
        for (const TTap& tap : xTaps[std::size_t(x)]) sum += tap.Weight * in[tap.Index * channels + c];
        out[x * channels + c] = sum;
      }
  }
  const std::size_t rowFloats = std::size_t(width) * std::size_t(channels);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = result.Row(y);
    for (std::size_t i = 0; i < rowFloats; ++i) {
      float sum = 0;
      // Each tap's Index names a source row within the float buffer from the horizontal pass.
      for (const TTap& tap : yTaps[std::size_t(y)]) sum += tap.Weight * rows[std::size_t(tap.Index) * rowFloats + i];
      out[i] = std::uint8_t(std::clamp(std::lround(sum), 0L, 255L));
    }
  }
  return result;
}

void CheckResample(const TTextureData& source, int width, int height) {
  // Data must cover the whole source image, since every source row is read.
  if (source.Width <= 0 || source.Height <= 0 || source.Data.size() < source.ByteSize())
    throw EBrixaError("Cannot resample an empty image.");
  CheckImageSize(width, height, source.BytesPerPixel());
}

}  // namespace

TTextureData ResampleBox(const TTextureData& source, int width, int height) {
  CheckResample(source, width, height);
  return Resample(source, width, height, BoxTaps(source.Width, width), BoxTaps(source.Height, height));
}

TTextureData ResampleBilinear(const TTextureData& source, int width, int height) {
  CheckResample(source, width, height);
  return Resample(source, width, height, BilinearTaps(source.Width, width), BilinearTaps(source.Height, height));
}

TTextureData ConvertDepth(const TTextureData& source, int bitsPerPixel) {
  // When the depth already matches, the result is a plain copy.
  if (source.BitsPerPixel == bitsPerPixel) return source;
  TTextureData result;
  result.Allocate(source.Width, source.Height, bitsPerPixel);
  const std::size_t pixels = std::size_t(source.Width) * std::size_t(source.Height);
  const int from = source.BytesPerPixel();
  const int to = result.BytesPerPixel();
  const std::uint8_t* in = source.Data.data();
  std::uint8_t* out = result.Data.data();
  // The first three bytes (BGR) are copied; a 32-bit target gets alpha 255, and a 24-bit target
  // drops the source alpha.
  for (std::size_t i = 0; i < pixels; ++i, in += from, out += to) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    if (to == 4) out[3] = 255;
  }
  return result;
}

}  // namespace brixa
