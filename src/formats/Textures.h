#pragma once
// Images known to the system. This holds what geometry code needs of a
// texture (its size, for automatic texture-coordinate mapping); decoding,
// writing and uploading live beside it.

#include <cstdint>
#include <string>

namespace brixa {

class TTexture {
 public:
  bool IsColorTexture = false;
  // Colour of a colour texture (red in the low byte); -1 for file textures.
  std::int32_t Color = -1;
  // Full path of the image file; for a colour texture its colour in hex.
  std::string FileName;
  int Width = 0;
  int Height = 0;
  bool InUse = true;
};

}  // namespace brixa
