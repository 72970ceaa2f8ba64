#pragma once
// What the current OpenGL implementation reports about itself: version,
// vendor, renderer and extensions, and the number of texture units the
// multitexture drawing path may use.

#include <string>
#include <vector>

namespace brixa {

class TGLInfo {
 public:
  // Queries the current context; without one every string stays empty.
  TGLInfo();
  // From given strings (no GL needed); extensions separated by single blanks.
  TGLInfo(std::string version, std::string vendor, std::string renderer, const std::string& extensions);

  std::string Version;
  std::string Vendor;
  std::string Renderer;
  std::vector<std::string> Extensions;

  // Exact, case-sensitive match against one extension name.
  bool HasExtension(const std::string& name) const;
  // Compares the dot-separated components of Version and required from the
  // left by their leading integers; the first differing pair decides and
  // equal pairs throughout count as at least. Text after a component's
  // number ("2.1.2 Mesa 22") is ignored.
  bool IsVersionAtLeast(const std::string& required) const;
  // glGetIntegerv of one value (needs a current context).
  static int GetInteger(unsigned parameter);
  // The units the multitexture path may use: GL_MAX_TEXTURE_UNITS when the
  // version is at least 1.3 or GL_ARB_multitexture is offered, otherwise 1.
  int TextureUnitCount() const;
};

// Splits text at single blanks, dropping empty parts.
std::vector<std::string> SplitExtensions(const std::string& text);

}  // namespace brixa
