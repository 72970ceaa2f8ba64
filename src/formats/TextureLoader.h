#pragma once
// TTextureLoader: reads BMP, JPEG, TGA, PNG and DDS files into TTextureData,
// choosing the decoder by the file's extension. BMP and JPEG are decoded here;
// the other formats by TTGALoader, TPNGLoader and TDDSLoader.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/TextureData.h"

namespace brixa {

class TTextureLoader {
 public:
  // Width, Height and BitsPerPixel only (no pixels).
  static void LoadHeader(const std::filesystem::path& fileName, TTextureData& data);
  // The whole image.
  static void LoadImage(const std::filesystem::path& fileName, TTextureData& data);
  // True for ".bmp", ".tga", ".png", ".dds", ".jpg" and ".jpeg", any case.
  static bool CanLoad(std::string_view extension);
  // Open-file dialog filter of the texture browser.
  static const char* const OpenDialogFilter;

  // Decodes bytes in the format named by `extension` (".png", ...). Errors
  // are not wrapped with a file name; "Unsupported texture format (%s)" for
  // an unknown extension.
  static void LoadFromMemory(std::span<const std::uint8_t> bytes, std::string_view extension, TTextureData& data,
                             bool headerOnly);

  static void LoadBMP(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly);
  static void LoadJPEG(std::span<const std::uint8_t> bytes, TTextureData& data, bool headerOnly);
};

// The lower-cased extension of a path, with its dot (".png"), or "".
std::string LowerExtension(const std::filesystem::path& fileName);

// The contents of a file, at most maxBytes of its start. Throws EBrixaError
// with the system's reason when it cannot be opened or read.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& fileName,
                                        std::uint64_t maxBytes = UINT64_MAX);

}  // namespace brixa
