/*
 * Decodes PNG bytes into a TTextureData and encodes 24- or 32-bit TTextureData back into PNG
 * bytes. Load first validates IHDR through ReadHeader. It then walks the chunks up to the first
 * IDAT, collecting PLTE and tRNS into a TConverter. It inflates all consecutive IDAT chunks into
 * one buffer sized exactly for the filtered rows. Finally it unfilters each row in place and lets
 * TConverter write blue-green-red(-alpha) pixels, scattering them across rows and columns for
 * Adam7 images. Save writes unfiltered rows, deflates them in one call, and wraps the result in
 * IHDR, IDAT and IEND chunks with zlib CRCs.
 */
#include "formats/PNGSupport.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "formats/TextureLoader.h"
#include "geometry/Errors.h"

namespace brixa {

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Deflate cannot expand data by more than about 1032 times; IDAT data that
// would have to inflate further than this cannot fill the image.
constexpr std::uint64_t MaxInflateRatio = 1040;

// One Adam7 pass: X0 and Y0 are the first column and row it covers, and DX and DY are its column
// and row steps.
struct TAdam7Pass {
  int X0, Y0, DX, DY;
};
// The seven passes in stored order; the inflated data of an interlaced image holds each pass's
// rows one after another in this order.
constexpr TAdam7Pass Adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Counts the columns or rows a pass covers, rounding up. For example, size 10, start 0, step 8
// gives (10 + 7) / 8 = 2 (columns 0 and 8), and size 10, start 4, step 8 gives 1. It returns 0
// when the image is no larger than the start offset.
int PassSize(int size, int start, int step) { return size > start ? (size - start + step - 1) / step : 0; }

// Makes a printable chunk type for error messages, replacing any byte outside 32..126 with '?'.
std::string ChunkName(const std::uint8_t* p) {
  std::string name;
  for (int i = 0; i < 4; ++i) name += (p[i] >= 32 && p[i] < 127) ? char(p[i]) : '?';
  return name;
}

bool IsChunk(const std::uint8_t* p, const char* type) { return std::memcmp(p, type, 4) == 0; }

[[noreturn]] void InvalidChunk() { throw EBrixaError("Invalid chunk header encountered."); }

// Width and Height are 64-bit, so IHDR values of 2^31 and above stay positive until CheckImageSize
// rejects them.
struct THeader {
  std::int64_t Width = 0, Height = 0;
  int Depth = 0, ColorType = 0, Interlace = 0;
  int Samples = 0;        // samples a pixel: palette 1, grey 1, grey+alpha 2, RGB 3, RGBA 4
  int PixelBytes = 0;     // bytes a raw pixel (filter unit)
  int OutBits = 0;        // delivered depth before tRNS is known
};

THeader ReadHeader(std::span<const std::uint8_t> bytes) {
  // The signature is checked before the IHDR bytes are required, so a short non-PNG file reports a
  // bad header and not a truncation.
  CheckAvailable(8, bytes.size());
  if (std::memcmp(bytes.data(), Signature, 8) != 0) throw EBrixaError("Invalid PNG header.");
  CheckAvailable(16, bytes.size());
  const std::uint8_t* p = bytes.data() + 8;
  if (!IsChunk(p + 4, "IHDR")) throw EBrixaError("IDHR chunk missing (found \"" + ChunkName(p + 4) + "\" instead).");
  // IHDR data is always 13 bytes: width, height, depth, colour type, compression, filter and
  // interlace.
  if (ReadBE32(p) != 13) InvalidChunk();
  CheckAvailable(8 + 8 + 13, bytes.size());
  p += 8;
  THeader h;
  h.Width = ReadBE32(p);
  h.Height = ReadBE32(p + 4);
  h.Depth = p[8];
  h.ColorType = p[9];
  const int compression = p[10];
  const int filter = p[11];
  h.Interlace = p[12];
  const auto combination = [&] {
    return EBrixaError("Unsupported combination of color type (" + std::to_string(h.ColorType) + ") and bit depth (" +
                       std::to_string(h.Depth) + ")");
  };
  // Only depth 8 is accepted, plus 16 for RGB and RGBA. Grey and palette images are delivered as
  // 24-bit BGR, and the alpha types as 32-bit BGRA.
  switch (h.ColorType) {
    case 0:
      if (h.Depth != 8) throw combination();
      h.Samples = 1, h.OutBits = 24;
      break;
    case 2:
      if (h.Depth != 8 && h.Depth != 16) throw combination();
      h.Samples = 3, h.OutBits = 24;
      break;
    case 3:
      if (h.Depth != 8) throw combination();
      h.Samples = 1, h.OutBits = 24;
      break;
    case 4:
      if (h.Depth != 8) throw combination();
      h.Samples = 2, h.OutBits = 32;
      break;
    case 6:
      if (h.Depth != 8 && h.Depth != 16) throw combination();
      h.Samples = 4, h.OutBits = 32;
      break;
    default:
      throw EBrixaError("Unsupported color type (" + std::to_string(h.ColorType) + ") encountered.");
  }
  if (compression != 0)
    throw EBrixaError("Unsupported compression method (" + std::to_string(compression) + ") encountered.");
  if (filter != 0) throw EBrixaError("Unsupported filter method (" + std::to_string(filter) + ") encountered.");
  if (h.Interlace != 0 && h.Interlace != 1)
    throw EBrixaError("Unsupported interlace method (" + std::to_string(h.Interlace) + ") encountered.");
  // This is the byte distance the filters use. For example, RGB at depth 8 gives 3, RGBA at depth
  // 16 gives 8, and grey gives 1.
  h.PixelBytes = h.Samples * h.Depth / 8;
  // Both the raw (filtered) data and the decoded image must stay within the caps.
  CheckImageSize(h.Width, h.Height, std::max(h.PixelBytes, 4));
  return h;
}

// --- filters -------------------------------------------------------------------

template <int Bpp>
void UnfilterPaeth(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
  // For the first pixel there is no left neighbour, so a and c are zero and the Paeth predictor
  // reduces to the byte above.
  for (int i = 0; i < Bpp && std::size_t(i) < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
  for (std::size_t i = Bpp; i < n; ++i) {
    const int a = row[i - Bpp], b = prev[i], c = prev[i - Bpp];
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
    row[i] = std::uint8_t(row[i] + pred);
  }
}

template <int Bpp>
void UnfilterAverage(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
  for (int i = 0; i < Bpp && std::size_t(i) < n; ++i) row[i] = std::uint8_t(row[i] + (prev[i] >> 1));
  // Sums are taken in int, so a 9-bit total such as 200 + 100 = 300 halves to 150 without wrapping
  // first.
  for (std::size_t i = Bpp; i < n; ++i) row[i] = std::uint8_t(row[i] + ((row[i - Bpp] + prev[i]) >> 1));
}

template <int Bpp>
void UnfilterRow(int type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
  switch (type) {
    case 0:
      break;
    case 1:
      // Sub filter: the first Bpp bytes have no left neighbour and stay as stored.
      for (std::size_t i = Bpp; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - Bpp]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
      break;
    case 3:
      UnfilterAverage<Bpp>(row, prev, n);
      break;
    case 4:
      UnfilterPaeth<Bpp>(row, prev, n);
      break;
    default:
      throw EBrixaError("Invalid filter type (" + std::to_string(type) + ") encountered.");
  }
}

// Maps the runtime pixel size to a compiled variant. ReadHeader only yields 1, 2, 3, 4, 6 or 8,
// and 8 is taken by default.
void Unfilter(int type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp) {
  switch (bpp) {
    case 1: return UnfilterRow<1>(type, row, prev, n);
    case 2: return UnfilterRow<2>(type, row, prev, n);
    case 3: return UnfilterRow<3>(type, row, prev, n);
    case 4: return UnfilterRow<4>(type, row, prev, n);
    case 6: return UnfilterRow<6>(type, row, prev, n);
    default: return UnfilterRow<8>(type, row, prev, n);
  }
}

// --- pixel conversion ------------------------------------------------------------

struct TConverter {
  // A reference to the caller's header, which must outlive the converter.
  const THeader& Header;
  // Either 3 or 4, the bytes of one delivered pixel; Load sets it only after the chunk walk has
  // seen tRNS.
  int OutBytes;
  std::array<std::uint8_t, 256 * 4> Palette{};  // blue, green, red, alpha
  // Zero until PLTE is read, so any palette index is rejected when there is no palette.
  int PaletteCount = 0;

  // Converts `count` raw pixels into `out`, advancing `step` bytes a pixel.
  void Row(const std::uint8_t* in, int count, std::uint8_t* out, std::size_t step) const {
    const int sampleStep = Header.Depth / 8;  // 16-bit samples keep their high byte
    // Output bytes are reversed into blue, green, red order. The 16-bit cases read the high byte
    // of each big-endian sample at offsets 0, 2, 4 and 6.
    switch (Header.ColorType) {
      case 0:
        for (int x = 0; x < count; ++x, out += step) out[0] = out[1] = out[2] = in[x];
        break;
      case 4:
        for (int x = 0; x < count; ++x, out += step, in += 2) {
          out[0] = out[1] = out[2] = in[0];
          out[3] = in[1];
        }
        break;
      case 2:
        if (sampleStep == 1) {
          for (int x = 0; x < count; ++x, out += step, in += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
          }
        } else {
          for (int x = 0; x < count; ++x, out += step, in += 6) {
            out[0] = in[4];
            out[1] = in[2];
            out[2] = in[0];
          }
        }
        break;
      case 6:
        if (sampleStep == 1) {
          for (int x = 0; x < count; ++x, out += step, in += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
          }
        } else {
          for (int x = 0; x < count; ++x, out += step, in += 8) {
            out[0] = in[4];
            out[1] = in[2];
            out[2] = in[0];
            out[3] = in[6];
          }
        }
        break;
      case 3: {
        int highest = 0;
        // The whole row is scanned before any pixel is written, so an index at or beyond
        // PaletteCount fails before reading a Palette entry that was never set.
        for (int x = 0; x < count; ++x) highest = std::max<int>(highest, in[x]);
        if (highest >= PaletteCount)
          throw EBrixaError("Palette index " + std::to_string(highest) + " beyond the palette of " +
                            std::to_string(PaletteCount) + " entries.");
        // Copies 3 bytes (BGR) or 4 bytes (BGRA, alpha from tRNS) of the palette entry.
        for (int x = 0; x < count; ++x, out += step) std::memcpy(out, &Palette[std::size_t(in[x]) * 4], std::size_t(OutBytes));
        break;
      }
    }
  }
};

}  // namespace

void TPNGLoader::LoadHeader(const std::filesystem::path& fileName, TTextureData& data) {
  TTextureLoader::LoadHeader(fileName, data);
}

void TPNGLoader::LoadImage(const std::filesystem::path& fileName, TTextureData& data) {
  TTextureLoader::LoadImage(fileName, data);
}

void TPNGLoader::Load(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly) {
  const THeader h = ReadHeader(bytes);
  if (headerOnly) {
    // The int casts are safe because ReadHeader has already capped both sides at MaxTextureSide.
    // This path reports h.OutBits, which is 24 for palette images, because tRNS has not been read
    // yet.
    data.SetHeader(int(h.Width), int(h.Height), h.OutBits);
    return;
  }
  const std::uint8_t* p = bytes.data();
  const std::uint64_t size = bytes.size();
  // Skips the signature (8), the IHDR length and type (8), the IHDR data (13) and its CRC (4), so
  // pos = 33 is the next chunk's length field.
  std::uint64_t pos = 8 + 8 + 13 + 4;
  // OutBytes starts at 0 and is set once the depth is final.
  TConverter converter{h, 0};
  bool hasPalette = false;
  std::vector<std::uint8_t> alphaTable;
  bool hasAlphaTable = false;
  // Walk to the first IDAT.
  for (;;) {
    if (pos + 8 > size) throw EBrixaError("No image data chunk found.");
    const std::uint64_t length = ReadBE32(p + pos);
    const std::uint8_t* type = p + pos + 4;
    // PNG limits chunk lengths to 2^31 - 1; larger values are rejected before any position
    // arithmetic.
    if (length > 0x7FFFFFFF) InvalidChunk();
    if (IsChunk(type, "IDAT")) break;
    if (IsChunk(type, "IEND")) throw EBrixaError("No image data chunk found.");
    // Only non-IDAT chunks are bounds-checked here; IDAT chunks are checked in the inflate loop.
    CheckAvailable(pos + 8 + length, size);
    const std::uint8_t* chunk = p + pos + 8;
    if (IsChunk(type, "PLTE")) {
      // A palette must hold 1 to 256 whole RGB entries; they are stored reversed as BGR with alpha
      // filled in later.
      if (length % 3 != 0 || length == 0 || length > 256 * 3) InvalidChunk();
      converter.PaletteCount = int(length / 3);
      for (int i = 0; i < converter.PaletteCount; ++i) {
        converter.Palette[std::size_t(i) * 4 + 0] = chunk[i * 3 + 2];
        converter.Palette[std::size_t(i) * 4 + 1] = chunk[i * 3 + 1];
        converter.Palette[std::size_t(i) * 4 + 2] = chunk[i * 3 + 0];
      }
      hasPalette = true;
    } else if (IsChunk(type, "tRNS")) {
      // Entries beyond 256 are dropped, since palette indices are bytes.
      alphaTable.assign(chunk, chunk + std::min<std::uint64_t>(length, 256));
      hasAlphaTable = true;
    }
    pos += 8 + length + 4;
  }
  if (h.ColorType == 3 && !hasPalette) throw EBrixaError("Palette image without a PLTE chunk.");
  // A palette image with tRNS becomes 32-bit; tRNS on other colour types does not change the
  // depth.
  const int outBits = (h.ColorType == 3 && hasAlphaTable) ? 32 : h.OutBits;
  converter.OutBytes = outBits / 8;
  // Palette entries without a tRNS value get alpha 255, which is opaque.
  for (int i = 0; i < 256; ++i)
    converter.Palette[std::size_t(i) * 4 + 3] = std::size_t(i) < alphaTable.size() ? alphaTable[std::size_t(i)] : 255;

  // Size of the filtered data: one filter byte and the row's bytes per row,
  // of every Adam7 pass for interlaced images.
  const int width = int(h.Width), height = int(h.Height);
  const auto rowBytesOf = [&](int pixels) { return std::uint64_t(pixels) * std::uint64_t(h.PixelBytes); };
  std::uint64_t rawSize = 0;
  if (h.Interlace == 0) {
    rawSize = (rowBytesOf(width) + 1) * std::uint64_t(height);
  } else {
    for (const TAdam7Pass& pass : Adam7) {
      const int pw = PassSize(width, pass.X0, pass.DX), ph = PassSize(height, pass.Y0, pass.DY);
      if (pw > 0 && ph > 0) rawSize += (rowBytesOf(pw) + 1) * std::uint64_t(ph);
    }
  }
  // Rejects a raw size that the remaining file bytes cannot inflate to. For example, 100 bytes
  // left allow at most 100 * 1040 + 4096 = 108096 raw bytes.
  if (rawSize > (size - pos) * MaxInflateRatio + 4096)
    throw EBrixaError("Image data is too short for an image of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels.");
  std::vector<std::uint8_t> raw(rawSize);

  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw EBrixaError("Failed to initialize LZ77 decompression.");
  // Frees zlib state if anything throws during inflation. Done is set before the explicit
  // inflateEnd, so the state is never ended twice.
  struct TInflateEnd {
    z_stream* Stream;
    bool Done = false;
    ~TInflateEnd() {
      if (!Done) inflateEnd(Stream);
    }
  } guard{&stream};
  stream.next_out = raw.data();
  stream.avail_out = uInt(rawSize);
  bool finished = false;
  // Consumes consecutive IDAT chunks until the stream ends or the buffer is full. The first
  // non-IDAT chunk stops the loop.
  while (!finished && stream.avail_out > 0) {
    if (pos + 8 > size || !IsChunk(p + pos + 4, "IDAT")) break;
    const std::uint64_t length = ReadBE32(p + pos);
    if (length > 0x7FFFFFFF) InvalidChunk();
    CheckAvailable(pos + 8 + length, size);
    stream.next_in = const_cast<Bytef*>(p + pos + 8);
    stream.avail_in = uInt(length);
    while (stream.avail_in > 0 && stream.avail_out > 0) {
      const int result = inflate(&stream, Z_NO_FLUSH);
      // When the stream ends, the buffer may still be short; the avail_out check after the loop
      // reports that as truncation.
      if (result == Z_STREAM_END) {
        finished = true;
        break;
      }
      if (result != Z_OK)
        throw EBrixaError(std::string("Corrupt image data (") + (stream.msg ? stream.msg : "inflate failed") + ").");
    }
    // Skips the chunk data and its 4-byte CRC.
    pos += 8 + length + 4;
  }
  // Requires exactly rawSize inflated bytes. Any deflate output beyond a full buffer is never
  // read.
  if (stream.avail_out > 0) throw EBrixaError("Image data is truncated.");
  guard.Done = true;
  if (inflateEnd(&stream) != Z_OK) throw EBrixaError("Failed to deinitialize LZ77 decompression.");

  data.Allocate(width, height, outBits);
  const std::size_t outPixel = std::size_t(converter.OutBytes);
  // One zero row of the full width plus one spare byte. It serves as the row above for the first
  // row of the image and of every Adam7 pass, and it is wide enough for narrower passes.
  std::vector<std::uint8_t> zeroRow(rowBytesOf(width) + 1, 0);
  std::uint8_t* cursor = raw.data();
  // cursor is shared across calls, so each pass starts where the previous pass's rows ended in
  // raw.
  const auto decodeRows = [&](int pw, int ph, auto&& place) {
    const std::size_t rowBytes = std::size_t(rowBytesOf(pw));
    const std::uint8_t* prev = zeroRow.data();
    for (int y = 0; y < ph; ++y) {
      std::uint8_t* row = cursor + 1;
      // cursor[0] is the row's filter type. The row is unfiltered in place, which lets it serve
      // directly as prev for the next row.
      Unfilter(cursor[0], row, prev, rowBytes, h.PixelBytes);
      place(y, row);
      prev = row;
      cursor += rowBytes + 1;
    }
  };
  if (h.Interlace == 0) {
    decodeRows(width, height, [&](int y, const std::uint8_t* row) { converter.Row(row, width, data.Row(y), outPixel); });
  } else {
    for (const TAdam7Pass& pass : Adam7) {
      const int pw = PassSize(width, pass.X0, pass.DX), ph = PassSize(height, pass.Y0, pass.DY);
      if (pw == 0 || ph == 0) continue;
      decodeRows(pw, ph, [&](int y, const std::uint8_t* row) {
        // Places pass pixel column x at image column X0 + x * DX. For example, pass {4, 0, 8, 8}
        // with width 10 has one column, written at x = 4 of rows 0, 8, 16 and so on.
        std::uint8_t* out = data.Row(pass.Y0 + y * pass.DY) + std::size_t(pass.X0) * outPixel;
        converter.Row(row, pw, out, outPixel * std::size_t(pass.DX));
      });
    }
  }
}

// --- writing -------------------------------------------------------------------

namespace {

// Writes the big-endian length, the type, the data and a CRC. The CRC covers the type and data but
// not the length, starting from zlib's initial value.
void AppendChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* chunk, std::size_t length) {
  AppendBE32(out, std::uint32_t(length));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (length > 0) out.insert(out.end(), chunk, chunk + length);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, uInt(4 + length));
  AppendBE32(out, std::uint32_t(crc));
}

}  // namespace

std::vector<std::uint8_t> TPNGWriter::Save(const TTextureData& data) {
  if (data.BitsPerPixel != 24 && data.BitsPerPixel != 32)
    throw EBrixaError("Unsupported pixel format (" + std::to_string(data.BitsPerPixel) + " bpp).");
  CheckImageSize(data.Width, data.Height, data.BytesPerPixel());
  // Data may be larger than the image but not smaller, since every row is read in full.
  if (data.Data.size() < data.ByteSize()) throw EBrixaError("Image data is smaller than its size.");
  const int bpp = data.BytesPerPixel();
  const std::size_t rowBytes = data.RowBytes();
  // Each row gets one extra byte for its filter type.
  const std::size_t rawSize = (rowBytes + 1) * std::size_t(data.Height);
  std::vector<std::uint8_t> raw(rawSize);
  for (int y = 0; y < data.Height; ++y) {
    std::uint8_t* out = raw.data() + std::size_t(y) * (rowBytes + 1);
    *out++ = 0;  // filter: none
    const std::uint8_t* in = data.Row(y);
    for (int x = 0; x < data.Width; ++x, in += bpp, out += bpp) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (bpp == 4) out[3] = in[3];
    }
  }

  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) throw EBrixaError("Failed to initialize LZ77 decompression.");
  // Reserves the raw size plus a tenth plus 12 bytes, rounded up to 256, and at least
  // deflateBound. For example, 1000 raw bytes give 1280. This lets a single Z_FINISH call complete
  // the stream.
  std::size_t capacity = (rawSize + rawSize / 10 + 12 + 255) / 256 * 256;
  capacity = std::max<std::size_t>(capacity, deflateBound(&stream, uLong(rawSize)));
  std::vector<std::uint8_t> packed(capacity);
  stream.next_in = raw.data();
  stream.avail_in = uInt(rawSize);
  stream.next_out = packed.data();
  stream.avail_out = uInt(capacity);
  const int result = deflate(&stream, Z_FINISH);
  // The bytes actually produced are the capacity minus the space left unused.
  const std::size_t packedSize = capacity - stream.avail_out;
  if (deflateEnd(&stream) != Z_OK || result != Z_STREAM_END)
    throw EBrixaError("Failed to deinitialize LZ77 compression.");

  std::vector<std::uint8_t> out(Signature, Signature + 8);
  out.reserve(packedSize + 64);
  std::vector<std::uint8_t> ihdr;
  AppendBE32(ihdr, std::uint32_t(data.Width));
  AppendBE32(ihdr, std::uint32_t(data.Height));
  // Depth 8, colour type 2 (RGB) for 24-bit or 6 (RGBA) for 32-bit, then compression, filter and
  // interlace method 0.
  ihdr.push_back(8);
  ihdr.push_back(bpp == 3 ? 2 : 6);
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  AppendChunk(out, "IHDR", ihdr.data(), ihdr.size());
  AppendChunk(out, "IDAT", packed.data(), packedSize);
  AppendChunk(out, "IEND", nullptr, 0);
  return out;
}

TTextureData TBitmap32TextureLoader::Load(std::span<const std::uint8_t> pngBytes) {
  TTextureData data;
  TPNGLoader::Load(pngBytes, data, false);
  // Only PNGs of colour type 4 or 6, or palette images with tRNS, decode to 32 bits.
  if (data.BitsPerPixel != 32) throw EBrixaError("Currently, only 32 bpp PNGs are supported.");
  return data;
}

}  // namespace brixa
