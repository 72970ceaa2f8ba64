/*
 * Encodes TTextureData itself as BMP, TGA or JPEG, hands PNG and DDS to TPNGWriter and TDDSWriter,
 * and writes the result to disk. Save has SaveToMemory pick the encoder by extension and then
 * passes the bytes to WriteFileReplacing; an error from either is rethrown with the file name in
 * front. The BMP, TGA and JPEG encoders call CheckWritable first, so they only encode 24- or
 * 32-bit images whose buffer covers Width x Height. JPEG errors leave libjpeg through longjmp to a
 * setjmp frame that then throws, the same way the reader handles them.
 */
#include "formats/TextureWriter.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "formats/DDSSupport.h"
#include "formats/PNGSupport.h"
#include "formats/TextureLoader.h"
#include "geometry/Errors.h"

namespace brixa {

const char* const TTextureWriter::SaveDialogFilter =
    "Bitmap (*.bmp)|*.bmp|DirectDraw Surface (DDS) (*.dds)|*.dds|JPEG (*.jpg)|*.jpg|TARGA (*.tga)|*.tga";

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The shared precondition of the BMP, TGA and JPEG encoders; rows are read through Row and
// RowBytes, so a buffer shorter than ByteSize would be read past its end.
void CheckWritable(const TTextureData& data) {
  if (data.BitsPerPixel != 24 && data.BitsPerPixel != 32)
    throw EBrixaError("Unsupported pixel format (" + std::to_string(data.BitsPerPixel) + " bpp).");
  CheckImageSize(data.Width, data.Height, data.BytesPerPixel());
  if (data.Data.size() < data.ByteSize()) throw EBrixaError("Image data is smaller than its size.");
}

}  // namespace

// ".jpeg" is not accepted here although the loader reads it; SaveToMemory likewise only recognises
// ".jpg".
bool TTextureWriter::CanSave(std::string_view extension) {
  const std::string ext = Lower(extension);
  return ext == ".bmp" || ext == ".jpg" || ext == ".dds" || ext == ".tga" || ext == ".png";
}

std::vector<std::uint8_t> TTextureWriter::SaveToMemory(const TTextureData& data, std::string_view extension) const {
  const std::string ext = Lower(extension);
  if (ext == ".bmp") return SaveBMP(data);
  // Quality is clamped to 0..100 inside the encoder, so out-of-range values do not throw.
  if (ext == ".jpg") return SaveJPEG(data, Quality);
  if (ext == ".tga") return SaveTGA(data);
  if (ext == ".png") return TPNGWriter::Save(data);
  if (ext == ".dds") return TDDSWriter::Save(data);
  throw EBrixaError("Unsupported file format (" + std::string(extension) + ")");
}

void TTextureWriter::Save(const TTextureData& data, const std::filesystem::path& fileName) const {
  try {
    // The extension is passed in its original case; SaveToMemory lowercases it, so "A.BMP" saves
    // as BMP.
    WriteFileReplacing(fileName, SaveToMemory(data, fileName.extension().string()));
  } catch (const std::exception& e) {
    throw EBrixaError("Error saving \"" + fileName.string() + "\": " + e.what());
  }
}

void WriteFileReplacing(const std::filesystem::path& fileName, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path temp;
  std::FILE* file = nullptr;
  std::random_device random;
  // Up to 16 random names are tried, e.g. "a.png" becomes "a.png.tmp123456". The "x" mode makes
  // fopen fail with EEXIST when the name is taken, which only triggers another attempt; any other
  // error ends the loop at once.
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    temp = fileName;
    temp += ".tmp" + std::to_string(random() % 1000000);
    file = std::fopen(temp.c_str(), "wbx");  // exclusive: never reuse someone else's file
    if (!file && errno != EEXIST) break;
  }
  if (!file) throw EBrixaError(std::string("Cannot create file (") + std::strerror(errno) + ").");
  // An empty byte vector skips fwrite and still produces an empty file.
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // errno is saved before fclose, which may overwrite it, so the write's own reason is reported
  // when the write failed.
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int error = written ? errno : writeError;
    std::filesystem::remove(temp);
    throw EBrixaError(std::string("Cannot write file (") + std::strerror(error) + ").");
  }
  std::error_code ec;
  // The error_code overload lets the temporary file be removed before throwing; on success the
  // rename replaces an existing target.
  std::filesystem::rename(temp, fileName, ec);
  if (ec) {
    std::filesystem::remove(temp);
    throw EBrixaError("Cannot replace file (" + ec.message() + ").");
  }
}

// --- BMP ---------------------------------------------------------------------

std::vector<std::uint8_t> TTextureWriter::SaveBMP(const TTextureData& data) {
  CheckWritable(data);
  // Rows are padded to a multiple of 4 bytes: a 3-pixel, 24-bit row holds 9 bytes and takes 12.
  const std::uint32_t stride = (std::uint32_t(data.RowBytes()) + 3) & ~3u;
  const std::uint32_t imageSize = stride * std::uint32_t(data.Height);
  std::vector<std::uint8_t> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  // File size, two reserved zero fields, then the pixel offset 54 = 14-byte file header + 40-byte
  // information header.
  AppendLE32(out, 54 + imageSize);
  AppendLE32(out, 0);
  AppendLE32(out, 54);
  AppendLE32(out, 40);
  AppendLE32(out, std::uint32_t(data.Width));
  // A positive height means bottom-up rows, which is why the loop below starts at the last row.
  AppendLE32(out, std::uint32_t(data.Height));
  AppendLE16(out, 1);
  AppendLE16(out, std::uint32_t(data.BitsPerPixel));
  AppendLE32(out, 0);  // no compression
  AppendLE32(out, imageSize);
  for (int i = 0; i < 4; ++i) AppendLE32(out, 0);  // resolution and colour counts
  for (int y = data.Height - 1; y >= 0; --y) {
    const std::uint8_t* row = data.Row(y);
    out.insert(out.end(), row, row + data.RowBytes());
    // Appends the zero padding that brings each row up to the stride.
    out.resize(out.size() + (stride - data.RowBytes()), 0);
  }
  return out;
}

// --- TGA ---------------------------------------------------------------------

std::vector<std::uint8_t> TTextureWriter::SaveTGA(const TTextureData& data) {
  CheckWritable(data);
  // TGA stores width and height in 16-bit fields.
  if (data.Width > 0xFFFF || data.Height > 0xFFFF) throw EBrixaError("Image too large for TGA.");
  std::vector<std::uint8_t> out(18 + data.ByteSize(), 0);
  // Image type 2 is uncompressed true-colour; the other header bytes stay zero from the vector's
  // initialisation.
  out[2] = 2;
  out[12] = std::uint8_t(data.Width), out[13] = std::uint8_t(data.Width >> 8);
  out[14] = std::uint8_t(data.Height), out[15] = std::uint8_t(data.Height >> 8);
  out[16] = std::uint8_t(data.BitsPerPixel);
  // With a top-left origin the rows go out in memory order, so one memcpy of ByteSize bytes copies
  // the whole image.
  out[17] = 0x20;  // rows from the top
  std::memcpy(out.data() + 18, data.Data.data(), data.ByteSize());
  return out;
}

// --- JPEG --------------------------------------------------------------------

namespace {

// Because Manager is the first member, the jpeg_error_mgr pointer libjpeg passes around can be
// cast back to this struct.
struct TJpegWriteError {
  jpeg_error_mgr Manager;  // first, so the library's pointer is also ours
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// Formats the library's message into Message, then jumps back to the setjmp in EncodeJpeg, which
// throws it.
[[noreturn]] void JpegWriteErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegWriteError*>(info->err);
  info->err->format_message(info, error->Message);
  std::longjmp(error->Jump, 1);
}

// Owns the compressor and the output buffer that jpeg_mem_dest allocates; the destructor frees
// both, also when EncodeJpeg throws.
struct TJpegCompressor {
  jpeg_compress_struct Info{};
  TJpegWriteError Error{};
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  TJpegCompressor() {
    Info.err = jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = JpegWriteErrorExit;
  }
  ~TJpegCompressor() {
    jpeg_destroy_compress(&Info);
    std::free(Buffer);
  }
};

// No object with a destructor lives in this frame (see the reader).
void EncodeJpeg(TJpegCompressor& c, const TTextureData& data, int quality) {
  jpeg_compress_struct* info = &c.Info;
  // setjmp returns nonzero only when JpegWriteErrorExit jumps back here, and the message it
  // formatted is then thrown.
  if (setjmp(c.Error.Jump)) throw EBrixaError(c.Error.Message);
  jpeg_create_compress(info);
  // libjpeg allocates and grows Buffer as it writes and reports the final length in Size.
  jpeg_mem_dest(info, &c.Buffer, &c.Size);
  info->image_width = JDIMENSION(data.Width);
  info->image_height = JDIMENSION(data.Height);
  info->input_components = data.BytesPerPixel();
  // For 32-bit images BGRX makes libjpeg skip the fourth byte, so alpha is not stored in the JPEG.
  info->in_color_space = data.BitsPerPixel == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(info);
  // A quality of 150 becomes 100 and -5 becomes 0; TRUE limits the quantisation tables to baseline
  // values.
  jpeg_set_quality(info, std::clamp(quality, 0, 100), TRUE);
  jpeg_start_compress(info, TRUE);
  while (info->next_scanline < info->image_height) {
    // JSAMPROW is a non-const pointer type, but libjpeg only reads the input rows.
    JSAMPROW row = const_cast<JSAMPROW>(data.Row(int(info->next_scanline)));
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
}

}  // namespace

std::vector<std::uint8_t> TTextureWriter::SaveJPEG(const TTextureData& data, int quality) {
  CheckWritable(data);
  auto compressor = std::make_unique<TJpegCompressor>();
  EncodeJpeg(*compressor, data, quality);
  // The bytes are copied out before the compressor's destructor frees Buffer.
  return std::vector<std::uint8_t>(compressor->Buffer, compressor->Buffer + compressor->Size);
}

}  // namespace brixa
