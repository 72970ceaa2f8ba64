/*
 * Reads DDS textures that are either block-compressed (DXT1, DXT3, DXT5) or uncompressed 24-bit
 * BGR and 32-bit BGRA, and writes 24-bit images as DXT1 DDS. Load checks the signature and
 * capability bits, then maps the pixel format fields to a TDDSFormat and validates the size. It
 * then either copies the raw pixels in one piece or decodes each 4×4 block through DecodeBlock
 * into 32-bit BGRA. TDDSWriter::Save writes a 128-byte header and encodes every 4×4 tile with
 * EncodeDXT1Block. That encoder calls DecodeDXT1Block to get the exact palette the reader will
 * later produce. LoadHeader and LoadImage pass straight through to TTextureLoader.
 */
#include "formats/DDSSupport.h"

#include <algorithm>
#include <cstring>

#include "formats/TextureLoader.h"
#include "geometry/Errors.h"

namespace brixa {

namespace {

// Header flags, pixel format flags and capabilities of the DDS format.
constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                        DDSD_PIXELFORMAT = 0x1000, DDSD_LINEARSIZE = 0x80000;
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;
constexpr std::uint32_t DDSCAPS_TEXTURE = 0x1000, DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_VOLUME = 0x200000;
// The 4-byte "DDS " signature plus the 124-byte header; pixel data starts at byte 128.
constexpr std::size_t HeaderSize = 4 + 124;

// The first character goes in the lowest byte, which matches how ReadLE32 reads the stored code.
constexpr std::uint32_t FourCC(const char (&s)[5]) {
  return std::uint32_t(std::uint8_t(s[0])) | (std::uint32_t(std::uint8_t(s[1])) << 8) |
         (std::uint32_t(std::uint8_t(s[2])) << 16) | (std::uint32_t(std::uint8_t(s[3])) << 24);
}

enum class TDDSFormat { DXT1, DXT3, DXT5, BGR, BGRA };

// 5:6:5 to 8 bits a channel by shifting (blue, green, red).
void Expand565(std::uint16_t c, int (&bgr)[3]) {
  // Shifting leaves the low bits at zero, so the largest 5-bit value 31 becomes 248, not 255.
  bgr[0] = (c & 0x1F) << 3;
  bgr[1] = ((c >> 5) & 0x3F) << 2;
  bgr[2] = ((c >> 11) & 0x1F) << 3;
}

// The colour part of a DXT block: 16 pixels of blue, green, red (alpha set
// by the caller, or 0 for the transparent entry of a three-colour DXT1 block).
void DecodeColorBlock(const std::uint8_t* block, std::uint8_t (&out)[16][4], bool allowThreeColor) {
  const std::uint16_t c0 = ReadLE16(block), c1 = ReadLE16(block + 2);
  int colors[4][4];
  int e0[3], e1[3];
  Expand565(c0, e0);
  Expand565(c1, e1);
  for (int i = 0; i < 3; ++i) {
    colors[0][i] = e0[i];
    colors[1][i] = e1[i];
    // In four-colour mode the two extra colours sit at thirds: with e0 = 248 and e1 = 0 they are
    // 165 and 82. Otherwise index 2 is the midpoint and index 3 is transparent black.
    if (c0 > c1 || !allowThreeColor) {
      colors[2][i] = (2 * e0[i] + e1[i]) / 3;
      colors[3][i] = (e0[i] + 2 * e1[i]) / 3;
    } else {
      colors[2][i] = (e0[i] + e1[i]) / 2;
      colors[3][i] = 0;
    }
  }
  colors[0][3] = colors[1][3] = colors[2][3] = 255;
  colors[3][3] = (c0 > c1 || !allowThreeColor) ? 255 : 0;
  const std::uint32_t indices = ReadLE32(block + 4);
  for (int p = 0; p < 16; ++p) {
    // Two index bits per pixel, pixel 0 in the lowest bits, pixels in row order across the block.
    const int* c = colors[(indices >> (2 * p)) & 3];
    for (int i = 0; i < 4; ++i) out[p][i] = std::uint8_t(c[i]);
  }
}

void DecodeBlock(TDDSFormat format, const std::uint8_t* block, std::uint8_t (&out)[16][4]) {
  if (format == TDDSFormat::DXT1) {
    DecodeColorBlock(block, out, true);
    return;
  }
  // DXT3 and DXT5 store 8 alpha bytes first and the colour block at offset 8, always decoded in
  // four-colour mode.
  DecodeColorBlock(block + 8, out, false);
  if (format == TDDSFormat::DXT3) {
    for (int p = 0; p < 16; ++p) {
      // Two pixels per byte, low nibble first; n*16 maps 8 to 128 and 14 to 224, while 15 is
      // special-cased to full 255.
      const int n = (block[p / 2] >> (4 * (p % 2))) & 0xF;
      out[p][3] = std::uint8_t(n == 15 ? 255 : n * 16);
    }
    return;
  }
  const int a0 = block[0], a1 = block[1];
  int alpha[8] = {a0, a1};
  // With a0 > a1 there are six values at sevenths (a0 = 255, a1 = 0 gives alpha[2] = 218);
  // otherwise four values at fifths, plus 0 and 255.
  if (a0 > a1) {
    for (int i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (int i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    alpha[6] = 0;
    alpha[7] = 255;
  }
  std::uint64_t bits = 0;
  // The sixteen 3-bit indices fill the 48 bits of bytes 2..7, read little-endian with pixel 0
  // lowest.
  for (int i = 0; i < 6; ++i) bits |= std::uint64_t(block[2 + i]) << (8 * i);
  for (int p = 0; p < 16; ++p) out[p][3] = std::uint8_t(alpha[(bits >> (3 * p)) & 7]);
}

}  // namespace

void DecodeDXT1Block(const std::uint8_t* block, std::uint8_t (&bgra)[16][4]) { DecodeBlock(TDDSFormat::DXT1, block, bgra); }

void TDDSLoader::LoadHeader(const std::filesystem::path& fileName, TTextureData& data) {
  TTextureLoader::LoadHeader(fileName, data);
}

void TDDSLoader::LoadImage(const std::filesystem::path& fileName, TTextureData& data) {
  TTextureLoader::LoadImage(fileName, data);
}

void TDDSLoader::Load(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly) {
  // The signature length is checked before memcmp reads it, and the full header is checked before
  // any field is read.
  CheckAvailable(4, bytes.size());
  if (std::memcmp(bytes.data(), "DDS ", 4) != 0) throw EBrixaError("Invalid DDS header.");
  CheckAvailable(HeaderSize, bytes.size());
  const std::uint8_t* h = bytes.data() + 4;
  const std::uint32_t flags = ReadLE32(h + 4);
  // The unsigned 32-bit sizes are widened to 64 bits, so values of 2^31 or more stay positive when
  // CheckImageSize sees them.
  const std::int64_t height = ReadLE32(h + 8);
  const std::int64_t width = ReadLE32(h + 12);
  const std::uint32_t pfFlags = ReadLE32(h + 76);
  const std::uint32_t fourCC = ReadLE32(h + 80);
  const std::uint32_t bitCount = ReadLE32(h + 84);
  const std::uint32_t rMask = ReadLE32(h + 88), gMask = ReadLE32(h + 92), bMask = ReadLE32(h + 96),
                      aMask = ReadLE32(h + 100);
  const std::uint32_t caps = ReadLE32(h + 104), caps2 = ReadLE32(h + 108);
  if (!(caps & DDSCAPS_TEXTURE)) throw EBrixaError("DDS File does not contain a texture.");
  if (caps2 & DDSCAPS2_CUBEMAP) throw EBrixaError("Cubemaps not supported.");
  if (caps2 & DDSCAPS2_VOLUME) throw EBrixaError("Volume textures not supported.");

  TDDSFormat format{};
  bool known = false;
  if (pfFlags & DDPF_FOURCC) {
    known = true;
    if (fourCC == FourCC("DXT1"))
      format = TDDSFormat::DXT1;
    else if (fourCC == FourCC("DXT3"))
      format = TDDSFormat::DXT3;
    else if (fourCC == FourCC("DXT5"))
      format = TDDSFormat::DXT5;
    else
      known = false;
  } else if ((pfFlags & DDPF_RGB) && rMask == 0xFF0000 && gMask == 0xFF00 && bMask == 0xFF) {
    if (bitCount == 32 && (pfFlags & DDPF_ALPHAPIXELS) && aMask == 0xFF000000) {
      format = TDDSFormat::BGRA;
      known = true;
    } else if (bitCount == 24) {
      format = TDDSFormat::BGR;
      known = true;
    }
  }
  if (!known) {
    std::string name = "unknown";
    // For an unsupported four-character code the message shows its characters, with unprintable
    // bytes replaced by '?'.
    if (pfFlags & DDPF_FOURCC) {
      name.clear();
      for (int i = 0; i < 4; ++i) {
        const char c = char((fourCC >> (8 * i)) & 0xFF);
        name += (c >= 32 && c < 127) ? c : '?';
      }
    }
    throw EBrixaError("DDS pixel format (" + name + ") not supported.");
  }
  const bool compressed = format != TDDSFormat::BGR && format != TDDSFormat::BGRA;
  // Compressed formats decode to 32-bit BGRA, so only BGR keeps 24 bits.
  const int bits = format == TDDSFormat::BGR ? 24 : 32;
  CheckImageSize(width, height, bits / 8);
  // Either size field tells how the data is laid out; the amount read is the
  // one the format defines for this size.
  if (!(flags & (DDSD_PITCH | DDSD_LINEARSIZE))) throw EBrixaError("DDS does not contain pitch information.");
  // A header-only load stops here, with no check that the pixel data is actually present.
  if (headerOnly) {
    data.SetHeader(int(width), int(height), bits);
    return;
  }
  // Sizes round up to whole blocks: a 10×6 DXT1 image is 3×2 blocks, so 48 bytes.
  const std::uint64_t blocksWide = (std::uint64_t(width) + 3) / 4, blocksHigh = (std::uint64_t(height) + 3) / 4;
  const std::uint64_t blockBytes = format == TDDSFormat::DXT1 ? 8 : 16;
  const std::uint64_t needed =
      compressed ? blocksWide * blocksHigh * blockBytes : std::uint64_t(width) * std::uint64_t(height) * (bits / 8);
  CheckAvailable(HeaderSize + needed, bytes.size());
  data.Allocate(int(width), int(height), bits);
  const std::uint8_t* in = bytes.data() + HeaderSize;
  if (!compressed) {
    // This single copy requires Data, as allocated, to be no larger than `needed` and packed the
    // same way as the file.
    std::memcpy(data.Data.data(), in, data.Data.size());
    return;
  }
  // Blocks at the right and bottom edges are decoded as far as the image reaches.
  std::uint8_t pixels[16][4];
  for (std::uint64_t by = 0; by < blocksHigh; ++by)
    for (std::uint64_t bx = 0; bx < blocksWide; ++bx, in += blockBytes) {
      DecodeBlock(format, in, pixels);
      const int x0 = int(bx * 4), y0 = int(by * 4);
      // For a width of 10, the last block starts at x0 = 8 and copies only w = 2 of its 4 columns.
      const int w = std::min(4, int(width) - x0), hh = std::min(4, int(height) - y0);
      for (int y = 0; y < hh; ++y) std::memcpy(data.Row(y0 + y) + std::size_t(x0) * 4, pixels[y * 4], std::size_t(w) * 4);
    }
}

// --- writing ---------------------------------------------------------------------

namespace {

std::uint16_t To565(int b, int g, int r) {
  // Rounds to the nearest step and clamps: for 5 bits, 255 gives (255 + 4) >> 3 = 32, clamped to
  // 31, and 3 gives 0.
  const auto q = [](int v, int bits) { return std::min((v + (1 << (7 - bits))) >> (8 - bits), (1 << bits) - 1); };
  return std::uint16_t((q(r, 5) << 11) | (q(g, 6) << 5) | q(b, 5));
}

}  // namespace

// Endpoints at the ends of the block's colour range along its main diagonal
// (the per-channel bounding box, with the green-red and green-blue
// correlations choosing the corners), every pixel given the nearest of the
// four decoded colours. Blocks of one colour store it as both endpoints.
void EncodeDXT1Block(const std::uint8_t (&bgr)[16][3], std::uint8_t (&block)[8]) {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  double mean[3] = {0, 0, 0};
  for (const auto& p : bgr)
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min<int>(lo[i], p[i]);
      hi[i] = std::max<int>(hi[i], p[i]);
      mean[i] += p[i] / 16.0;
    }
  // Flip the blue and red ranges when they fall as green rises.
  double covBG = 0, covRG = 0;
  for (const auto& p : bgr) {
    covBG += (p[0] - mean[0]) * (p[1] - mean[1]);
    covRG += (p[2] - mean[2]) * (p[1] - mean[1]);
  }
  // A negative covariance means the channel falls as green rises, so its range is reversed to keep
  // the endpoints on the block's main diagonal.
  if (covBG < 0) std::swap(lo[0], hi[0]);
  if (covRG < 0) std::swap(lo[2], hi[2]);
  std::uint16_t c0 = To565(hi[0], hi[1], hi[2]);
  std::uint16_t c1 = To565(lo[0], lo[1], lo[2]);
  std::uint32_t indices = 0;
  // When both corners quantise to the same 565 value, the indices stay 0 and every pixel takes
  // colour 0.
  if (c0 != c1) {
    if (c0 < c1) std::swap(c0, c1);  // four-colour mode needs c0 > c1
    std::uint8_t endpoints[4];
    endpoints[0] = std::uint8_t(c0), endpoints[1] = std::uint8_t(c0 >> 8);
    endpoints[2] = std::uint8_t(c1), endpoints[3] = std::uint8_t(c1 >> 8);
    std::uint8_t probe[8] = {endpoints[0], endpoints[1], endpoints[2], endpoints[3], 0, 0, 0, 0};
    // Palette as the reader decodes it: indices 0..3 in pixels 0..3.
    probe[4] = 0b11100100;
    std::uint8_t palette[16][4];
    DecodeDXT1Block(probe, palette);
    for (int p = 0; p < 16; ++p) {
      // Nearest by squared distance over blue, green and red only; ties keep the lower index.
      int best = 0, bestDistance = 1 << 30;
      for (int c = 0; c < 4; ++c) {
        int d = 0;
        for (int i = 0; i < 3; ++i) d += (bgr[p][i] - palette[c][i]) * (bgr[p][i] - palette[c][i]);
        if (d < bestDistance) bestDistance = d, best = c;
      }
      indices |= std::uint32_t(best) << (2 * p);
    }
  }
  block[0] = std::uint8_t(c0), block[1] = std::uint8_t(c0 >> 8);
  block[2] = std::uint8_t(c1), block[3] = std::uint8_t(c1 >> 8);
  for (int i = 0; i < 4; ++i) block[4 + i] = std::uint8_t(indices >> (8 * i));
}

std::vector<std::uint8_t> TDDSWriter::Save(const TTextureData& data) {
  if (data.BitsPerPixel != 24)
    throw EBrixaError("Unsupported pixel format (" + std::to_string(data.BitsPerPixel) + " bpp).");
  CheckImageSize(data.Width, data.Height, 3);
  // The buffer must cover the whole image before Row reads from it.
  if (data.Data.size() < data.ByteSize()) throw EBrixaError("Image data is smaller than its size.");
  // The linear size counts 8 bytes per DXT1 block: 10×6 pixels gives 3×2 blocks, so 48 bytes.
  const std::uint32_t blocksWide = std::uint32_t(data.Width + 3) / 4, blocksHigh = std::uint32_t(data.Height + 3) / 4;
  const std::uint32_t linearSize = blocksWide * blocksHigh * 8;
  std::vector<std::uint8_t> out;
  out.reserve(HeaderSize + linearSize);
  out.insert(out.end(), {'D', 'D', 'S', ' '});
  // The header size field, which does not count the 4-byte signature.
  AppendLE32(out, 124);
  AppendLE32(out, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_LINEARSIZE);
  AppendLE32(out, std::uint32_t(data.Height));
  AppendLE32(out, std::uint32_t(data.Width));
  AppendLE32(out, linearSize);
  AppendLE32(out, 0);                             // depth
  AppendLE32(out, 0);                             // mipmap count
  for (int i = 0; i < 11; ++i) AppendLE32(out, 0);  // reserved
  AppendLE32(out, 32);                            // pixel format size
  AppendLE32(out, DDPF_FOURCC);
  AppendLE32(out, FourCC("DXT1"));
  for (int i = 0; i < 5; ++i) AppendLE32(out, 0);  // bit count and masks are unused with a four-character code
  AppendLE32(out, DDSCAPS_TEXTURE);
  for (int i = 0; i < 4; ++i) AppendLE32(out, 0);  // caps2..4, reserved
  std::uint8_t pixels[16][3];
  std::uint8_t block[8];
  for (std::uint32_t by = 0; by < blocksHigh; ++by)
    for (std::uint32_t bx = 0; bx < blocksWide; ++bx) {
      // Pixels past the edge repeat the last row or column of the image.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          // Coordinates past the edge are clamped: in a 10-pixel-wide image the last block reads
          // columns 8, 9, 9, 9.
          const int sx = std::min(int(bx * 4) + x, data.Width - 1), sy = std::min(int(by * 4) + y, data.Height - 1);
          std::memcpy(pixels[y * 4 + x], data.Row(sy) + std::size_t(sx) * 3, 3);
        }
      EncodeDXT1Block(pixels, block);
      out.insert(out.end(), block, block + 8);
    }
  return out;
}

}  // namespace brixa
