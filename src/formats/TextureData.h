#pragma once
// TTextureData: a decoded image as every reader delivers it and every writer
// takes it: rows from the top, no row padding, pixel bytes blue, green, red
// (and alpha for 32 bits). Also the limits every decoder checks before it
// allocates, and box / bilinear resampling.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brixa {

// Largest image a decoder accepts: pixels per side and bytes of decoded data.
inline constexpr std::uint64_t MaxTextureSide = 16384;
inline constexpr std::uint64_t MaxTextureBytes = std::uint64_t(1) << 30;

class TTextureData {
 public:
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 24;  // 24 or 32
  std::vector<std::uint8_t> Data;

  int BytesPerPixel() const { return BitsPerPixel / 8; }
  std::size_t RowBytes() const { return std::size_t(Width) * std::size_t(BytesPerPixel()); }
  std::size_t ByteSize() const { return RowBytes() * std::size_t(Height); }
  std::uint8_t* Row(int y) { return Data.data() + RowBytes() * std::size_t(y); }
  const std::uint8_t* Row(int y) const { return Data.data() + RowBytes() * std::size_t(y); }

  // Sets the size and depth and sizes Data (zero-filled) after CheckImageSize.
  void Allocate(int width, int height, int bitsPerPixel);
  // Sets only the header fields (a header-only load); Data is emptied.
  void SetHeader(int width, int height, int bitsPerPixel);

  bool operator==(const TTextureData&) const = default;
};

// Throws EBrixaError unless width and height are 1..MaxTextureSide and the
// decoded image of bytesPerPixel bytes a pixel fits MaxTextureBytes. 64-bit
// arithmetic throughout, so header values cannot overflow the check.
void CheckImageSize(std::int64_t width, std::int64_t height, int bytesPerPixel);

// Throws the truncation error unless `needed` bytes fit in `available`.
void CheckAvailable(std::uint64_t needed, std::uint64_t available);

// Copies of an image at another size. Box resampling averages the source
// area under each target pixel (use it to shrink); bilinear interpolates
// between the four nearest source pixel centres (use it to enlarge). Both
// keep the depth; the target size must be at least 1 x 1.
TTextureData ResampleBox(const TTextureData& source, int width, int height);
TTextureData ResampleBilinear(const TTextureData& source, int width, int height);

// The image with the other depth: 24 -> 32 adds opaque alpha, 32 -> 24 drops it.
TTextureData ConvertDepth(const TTextureData& source, int bitsPerPixel);

// Unaligned little- and big-endian reads and writes for the codecs.
inline std::uint16_t ReadLE16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t ReadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint32_t ReadBE32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
inline void AppendLE16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
inline void AppendLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
inline void AppendBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
}

}  // namespace brixa
