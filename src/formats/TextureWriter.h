#pragma once
// TTextureWriter: writes TTextureData as BMP, JPEG, TGA, PNG or DDS, chosen by
// the file's extension. The file is written to a temporary file beside the
// target and renamed over it, so a failed save never leaves a partial file.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "formats/TextureData.h"

namespace brixa {

class TTextureWriter {
 public:
  // JPEG quality 0..100 of every JPEG this writer saves.
  std::int32_t Quality = 100;

  void Save(const TTextureData& data, const std::filesystem::path& fileName) const;
  // True for ".bmp", ".jpg", ".dds", ".tga" and ".png", any case.
  static bool CanSave(std::string_view extension);
  // Save-dialog filter offered for rendered images.
  static const char* const SaveDialogFilter;

  // The encoded file in the format named by `extension`; errors unwrapped
  // ("Unsupported file format (%s)" for an unknown extension).
  std::vector<std::uint8_t> SaveToMemory(const TTextureData& data, std::string_view extension) const;

  static std::vector<std::uint8_t> SaveBMP(const TTextureData& data);
  static std::vector<std::uint8_t> SaveTGA(const TTextureData& data);
  static std::vector<std::uint8_t> SaveJPEG(const TTextureData& data, int quality);
};

// Writes bytes to a temporary file in the target's directory, closes it,
// checks for errors and renames it over the target. Throws EBrixaError with
// the system's reason; the target is untouched on failure.
void WriteFileReplacing(const std::filesystem::path& fileName, const std::vector<std::uint8_t>& bytes);

}  // namespace brixa
