/*
 * Gathers what the current GL context reports about itself into TGLInfo: version, vendor and
 * renderer strings and the list of extension names. A second constructor takes the same strings
 * from the caller, so HasExtension and IsVersionAtLeast can run without a context. Version checks
 * compare dotted components numerically rather than as text. GetInteger and TextureUnitCount query
 * the context directly.
 */
#include "render/GLInfo.h"

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <cstddef>

#ifndef GL_MAX_TEXTURE_UNITS_ARB
// Defined here for GL headers that lack the multitexture constant.
#define GL_MAX_TEXTURE_UNITS_ARB 0x84E2
#endif

namespace brixa {

namespace {

std::string GLString(GLenum name) {
  const GLubyte* text = glGetString(name);
  // glGetString returns null on error, which yields an empty string.
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Splits at '.'.
std::vector<std::string> Components(const std::string& text) {
  // "1.2.3" gives "1", "2", "3"; text without a dot gives one part, and an empty text one empty
  // part.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// The integer a component starts with (after blanks); 0 when there is none.
long LeadingInteger(const std::string& part) {
  std::size_t i = part.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  long value = 0;
  // from_chars stops at the first non-digit and leaves value 0 when none follows: a version "2.1
  // Mesa 9.0" splits into "2", "1 Mesa 9", "0" and reads as 2, 1, 0.
  std::from_chars(part.data() + i, part.data() + part.size(), value);
  return value;
}

}  // namespace

std::vector<std::string> SplitExtensions(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // Runs of blanks and leading or trailing blanks add no empty names; an empty text yields no
  // names.
  while (start <= text.size()) {
    std::size_t blank = text.find(' ', start);
    if (blank == std::string::npos) blank = text.size();
    if (blank > start) result.push_back(text.substr(start, blank - start));
    start = blank + 1;
  }
  return result;
}

TGLInfo::TGLInfo()
    : Version(GLString(GL_VERSION)),
      Vendor(GLString(GL_VENDOR)),
      Renderer(GLString(GL_RENDERER)),
      Extensions(SplitExtensions(GLString(GL_EXTENSIONS))) {}

TGLInfo::TGLInfo(std::string version, std::string vendor, std::string renderer, const std::string& extensions)
    : Version(std::move(version)),
      Vendor(std::move(vendor)),
      Renderer(std::move(renderer)),
      Extensions(SplitExtensions(extensions)) {}

bool TGLInfo::HasExtension(const std::string& name) const {
  return std::find(Extensions.begin(), Extensions.end(), name) != Extensions.end();
}

bool TGLInfo::IsVersionAtLeast(const std::string& required) const {
  std::vector<std::string> have = Components(Version), need = Components(required);
  // Components are compared pairwise up to the shorter list and the first difference decides:
  // "1.2" against "1.3" is false, "2" against "1.3" is true, and "1.3" against "1.3.1" is true
  // because the shared components match.
  std::size_t n = std::min(have.size(), need.size());
  for (std::size_t i = 0; i < n; ++i) {
    long a = LeadingInteger(have[i]), b = LeadingInteger(need[i]);
    if (a != b) return a > b;
  }
  return true;
}

int TGLInfo::GetInteger(unsigned parameter) {
  GLint value = 0;
  glGetIntegerv(parameter, &value);
  return value;
}

int TGLInfo::TextureUnitCount() const {
  if (IsVersionAtLeast("1.3") || HasExtension("GL_ARB_multitexture"))
    return std::max(1, GetInteger(GL_MAX_TEXTURE_UNITS_ARB));
  return 1;
}

}  // namespace brixa
