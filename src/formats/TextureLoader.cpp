#include "formats/TextureLoader.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "formats/DDSSupport.h"
#include "formats/PNGSupport.h"
#include "formats/TGALoader.h"
#include "geometry/Errors.h"

namespace brixa {

const char* const TTextureLoader::OpenDialogFilter =
    "All supported formats|*.bmp;*.dds;*.jpg;*.tga;*.png|Bitmap (*.bmp)|*.bmp|DDS (*.dds)|*.dds|JPEG "
    "(*.jpg)|*.jpg|(TARGA (*.tga)|*.tga|PNG (*.png)|*.png";

std::string LowerExtension(const std::filesystem::path& fileName) {
  std::string ext = fileName.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& fileName, std::uint64_t maxBytes) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EBrixaError(std::string("Cannot open file (") + std::strerror(errno) + ").");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) throw EBrixaError("Cannot read file.");
  const std::uint64_t count = std::min<std::uint64_t>(std::uint64_t(size), maxBytes);
  std::vector<std::uint8_t> bytes(count);
  if (count > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count)))
    throw EBrixaError("Cannot read file.");
  return bytes;
}

bool TTextureLoader::CanLoad(std::string_view extension) {
  std::string ext(extension);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".bmp" || ext == ".tga" || ext == ".png" || ext == ".dds" || ext == ".jpg" || ext == ".jpeg";
}

void TTextureLoader::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string_view extension,
                                    TTextureData& data, bool headerOnly) {
  std::string ext(extension);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".bmp")
    LoadBMP(bytes, data, headerOnly);
  else if (ext == ".jpg" || ext == ".jpeg")
    LoadJPEG(bytes, data, headerOnly);
  else if (ext == ".tga")
    TTGALoader::Load(bytes, data, headerOnly);
  else if (ext == ".png")
    TPNGLoader::Load(bytes, data, headerOnly);
  else if (ext == ".dds")
    TDDSLoader::Load(bytes, data, headerOnly);
  else
    throw EBrixaError("Unsupported texture format (" + std::string(extension) + ")");
}

namespace {

// Header-only loads read this much of the file: every header we parse (and
// the TGA identification field) fits; JPEG headers may not, so JPEG reads all.
constexpr std::uint64_t HeaderPrefixBytes = 64 * 1024;

void LoadFile(const std::filesystem::path& fileName, TTextureData& data, bool headerOnly) {
  try {
    const std::string ext = LowerExtension(fileName);
    if (!TTextureLoader::CanLoad(ext)) throw EBrixaError("Unsupported texture format (" + ext + ")");
    const bool prefixOnly = headerOnly && ext != ".jpg" && ext != ".jpeg";
    const std::vector<std::uint8_t> bytes = ReadFileBytes(fileName, prefixOnly ? HeaderPrefixBytes : UINT64_MAX);
    TTextureLoader::LoadFromMemory(bytes, ext, data, headerOnly);
  } catch (const std::exception& e) {
    throw EBrixaError("Error loading \"" + fileName.string() + "\": " + e.what());
  }
}

}  // namespace

void TTextureLoader::LoadHeader(const std::filesystem::path& fileName, TTextureData& data) {
  LoadFile(fileName, data, true);
}

void TTextureLoader::LoadImage(const std::filesystem::path& fileName, TTextureData& data) {
  LoadFile(fileName, data, false);
}

// --- BMP ---------------------------------------------------------------------
// File header (14 bytes) and a BITMAPINFOHEADER or one of its longer versions;
// 24- or 32-bit (blue, green, red, alpha) uncompressed rows, padded to 4 bytes,
// bottom row first unless the height is negative. 32-bit pictures are what the
// writer produces for images with alpha, so they must read back.

void TTextureLoader::LoadBMP(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly) {
  CheckAvailable(54, bytes.size());
  const std::uint8_t* p = bytes.data();
  if (p[0] != 'B' || p[1] != 'M') throw EBrixaError("Invalid BMP header.");
  const std::uint32_t offset = ReadLE32(p + 10);
  const std::uint32_t infoSize = ReadLE32(p + 14);
  if (infoSize < 40) throw EBrixaError("Unsupported BMP information header (" + std::to_string(infoSize) + " bytes).");
  const std::int64_t width = std::int32_t(ReadLE32(p + 18));
  const std::int64_t rawHeight = std::int32_t(ReadLE32(p + 22));
  const int bitCount = ReadLE16(p + 28);
  if (bitCount != 24 && bitCount != 32) throw EBrixaError(std::to_string(bitCount) + " bit BMP not supported");
  const int pixelBytes = bitCount / 8;
  if (ReadLE32(p + 30) != 0) throw EBrixaError("Compressed BMP not supported.");
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -rawHeight : rawHeight;
  CheckImageSize(width, height, pixelBytes);
  if (headerOnly) {
    data.SetHeader(int(width), int(height), bitCount);
    return;
  }
  if (offset < 54 || offset > bytes.size())
    throw EBrixaError("Invalid BMP pixel data offset (" + std::to_string(offset) + ").");
  const std::uint64_t rowBytes = std::uint64_t(width) * std::uint64_t(pixelBytes);
  const std::uint64_t stride = (rowBytes + 3) & ~std::uint64_t(3);
  // The last row's padding may be missing.
  CheckAvailable(std::uint64_t(offset) + stride * std::uint64_t(height - 1) + rowBytes, bytes.size());
  data.Allocate(int(width), int(height), bitCount);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t fileRow = topDown ? y : height - 1 - y;
    std::memcpy(data.Row(int(y)), p + offset + stride * std::uint64_t(fileRow), rowBytes);
  }
}

// --- JPEG --------------------------------------------------------------------
// libjpeg reports errors through a callback that must not return; we leave
// its frames with longjmp and throw from the frame that called setjmp. Nothing
// with a destructor lives in that frame; the decompressor is destroyed by its
// owner, also when an exception passes.

namespace {

// Progressive files can hold any number of scans over the whole image; more
// than this is not a real image and would only cost time.
constexpr int MaxJpegScans = 500;

struct TJpegError {
  jpeg_error_mgr Manager;  // first, so the library's pointer is also ours
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  info->err->format_message(info, error->Message);
  std::longjmp(error->Jump, 1);
}

// Warnings about corrupt data are tolerated, but data that ends early is an error.
void JpegEmitMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(info);
}

void JpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > MaxJpegScans) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    std::snprintf(error->Message, sizeof error->Message, "JPEG data holds more than %d scans.", MaxJpegScans);
    std::longjmp(error->Jump, 1);
  }
}

struct TJpegDecompressor {
  jpeg_decompress_struct Info{};
  TJpegError Error{};
  jpeg_progress_mgr Progress{};
  TJpegDecompressor() {
    Info.err = jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = JpegErrorExit;
    Error.Manager.emit_message = JpegEmitMessage;
  }
  ~TJpegDecompressor() { jpeg_destroy_decompress(&Info); }
};

// Adobe CMYK JPEGs store inverted ink values: the colour is ink * black / 255.
void CmykRowToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const int k = cmyk[3];
    bgr[0] = std::uint8_t(cmyk[2] * k / 255);
    bgr[1] = std::uint8_t(cmyk[1] * k / 255);
    bgr[2] = std::uint8_t(cmyk[0] * k / 255);
  }
}

void DecodeJpeg(TJpegDecompressor& d, std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly,
                std::vector<std::uint8_t>& cmykRow) {
  jpeg_decompress_struct* info = &d.Info;
  if (setjmp(d.Error.Jump)) throw EBrixaError(d.Error.Message);
  jpeg_create_decompress(info);
  d.Progress.progress_monitor = JpegProgress;
  info->progress = &d.Progress;
  jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(info, TRUE);
  const std::uint64_t width = info->image_width;
  const std::uint64_t height = info->image_height;
  CheckImageSize(std::int64_t(width), std::int64_t(height), 3);
  if (headerOnly) {
    data.SetHeader(int(width), int(height), 24);
    return;
  }
  // Every 8 x 8 block of the first component costs at least one bit of
  // entropy-coded data, so a short file cannot describe a huge image.
  if (width * height > std::uint64_t(bytes.size()) * 512 + (1u << 20))
    throw EBrixaError("JPEG data is too short for an image of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels.");
  const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  data.Allocate(int(width), int(height), 24);
  if (cmyk) cmykRow.resize(std::size_t(width) * 4);
  jpeg_start_decompress(info);
  while (info->output_scanline < info->output_height) {
    const int y = int(info->output_scanline);
    JSAMPROW row = cmyk ? cmykRow.data() : data.Row(y);
    if (jpeg_read_scanlines(info, &row, 1) != 1) throw EBrixaError("JPEG data ends early.");
    if (cmyk) CmykRowToBgr(cmykRow.data(), data.Row(y), int(width));
  }
  jpeg_finish_decompress(info);
}

}  // namespace

void TTextureLoader::LoadJPEG(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly) {
  if (bytes.empty()) throw EBrixaError("JPEG data is empty.");
  auto decompressor = std::make_unique<TJpegDecompressor>();
  std::vector<std::uint8_t> cmykRow;
  DecodeJpeg(*decompressor, bytes, data, headerOnly, cmykRow);
}

}  // namespace brixa
