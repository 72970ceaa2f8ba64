/*
 * Decodes uncompressed and run-length encoded TARGA images into top-down TTextureData. It accepts
 * true-colour images of 24 or 32 bits and 8-bit grey, which is expanded to 24-bit. Before
 * allocating, it checks that the file can hold the pixel data, using the smallest possible
 * encoding for RLE. It then flips the rows when the descriptor marks bottom-up storage.
 */
#include "formats/TGALoader.h"

#include <cstring>

#include "formats/TextureLoader.h"
#include "geometry/Errors.h"

namespace brixa {

void TTGALoader::LoadHeader(const std::filesystem::path& fileName, TTextureData& data) {
  TTextureLoader::LoadHeader(fileName, data);
}

void TTGALoader::LoadImage(const std::filesystem::path& fileName, TTextureData& data) {
  TTextureLoader::LoadImage(fileName, data);
}

void TTGALoader::Load(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly) {
  CheckAvailable(18, bytes.size());
  const std::uint8_t* p = bytes.data();
  const int idLength = p[0];
  const int colorMapType = p[1];
  const int imageType = p[2];
  const int width = ReadLE16(p + 12);
  const int height = ReadLE16(p + 14);
  const int bits = p[16];
  const int descriptor = p[17];
  if (imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11)
    throw EBrixaError("TGA type not supported.");
  if (colorMapType != 0) throw EBrixaError("Colormapped TGA files not supported.");
  // Types 3 and 11 are grey; types 10 and 11 are the run-length encoded forms of 2 and 3.
  const bool grey = imageType == 3 || imageType == 11;
  // Grey images have one byte a pixel; true colour three or four.
  if (grey ? bits != 8 : bits != 24 && bits != 32)
    throw EBrixaError("Only 8, 24 and 32 bit TGA files supported.");
  const int outBits = grey ? 24 : bits;
  CheckImageSize(width, height, outBits / 8);
  if (headerOnly) {
    data.SetHeader(width, height, outBits);
    return;
  }
  const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
  const int inBytes = bits / 8;
  const int outBytes = outBits / 8;
  std::uint64_t pos = 18 + std::uint64_t(idLength);
  CheckAvailable(pos, bytes.size());
  const std::uint64_t size = bytes.size();
  if (imageType == 2 || imageType == 3)
    CheckAvailable(pos + pixels * std::uint64_t(inBytes), size);
  else  // one packet of at most 128 pixels costs at least two bytes
    CheckAvailable(pos + (pixels + 127) / 128 * std::uint64_t(1 + inBytes), size);

  data.Allocate(width, height, outBits);
  std::uint8_t* out = data.Data.data();
  const auto putPixel = [&](const std::uint8_t* in) {
    if (grey) {
      out[0] = out[1] = out[2] = in[0];
    } else {
      std::memcpy(out, in, std::size_t(inBytes));
    }
    out += outBytes;
  };
  if (imageType == 2 || imageType == 3) {
    if (!grey) {
      // True-colour TGA pixels are already stored blue, green, red(, alpha), so the rows are
      // copied unchanged.
      std::memcpy(out, p + pos, data.Data.size());
    } else {
      for (std::uint64_t i = 0; i < pixels; ++i) putPixel(p + pos + i);
    }
  } else {
    std::uint64_t done = 0;
    while (done < pixels) {
      CheckAvailable(pos + 1, size);
      const int header = p[pos++];
      // Each packet header encodes 1..128 pixels in its low 7 bits; the count is clipped to the
      // pixels still missing.
      const std::uint64_t count = std::min<std::uint64_t>(std::uint64_t(header & 0x7F) + 1, pixels - done);
      if (header & 0x80) {
        CheckAvailable(pos + std::uint64_t(inBytes), size);
        // A run packet stores one pixel value that is repeated count times.
        for (std::uint64_t i = 0; i < count; ++i) putPixel(p + pos);
        pos += std::uint64_t(inBytes);
      } else {
        // A raw packet is read whole even when it claims more pixels than remain.
        const std::uint64_t claimed = std::uint64_t(header & 0x7F) + 1;
        CheckAvailable(pos + count * std::uint64_t(inBytes), size);
        for (std::uint64_t i = 0; i < count; ++i) putPixel(p + pos + i * std::uint64_t(inBytes));
        // The advance is capped at the file end, so pos never exceeds size.
        pos += std::min<std::uint64_t>(claimed * std::uint64_t(inBytes), size - pos);
      }
      done += count;
    }
  }
  // Descriptor bit 0x20 set means rows are stored top first, so no flip is needed.
  if (!(descriptor & 0x20)) {
    // Stored bottom row first: reverse the rows.
    const std::size_t row = data.RowBytes();
    std::vector<std::uint8_t> tmp(row);
    // Swaps row y with row height-1-y; the middle row of an odd height stays in place.
    for (int y = 0; y < height / 2; ++y) {
      std::uint8_t* a = data.Row(y);
      std::uint8_t* b = data.Row(height - 1 - y);
      std::memcpy(tmp.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, tmp.data(), row);
    }
  }
}

}  // namespace brixa
