#include "ui/OGLForm.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>

#include <map>
#include <string>
#include <vector>

#include "geometry/Errors.h"

#ifndef GL_BGR
#define GL_BGR 0x80E0
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_MIRRORED_REPEAT
#define GL_MIRRORED_REPEAT 0x8370
#endif

namespace brixa {

// --- TGLTextureContext -------------------------------------------------------------

bool TGLTextureContext::MakeCurrent() { return QOpenGLContext::currentContext() != nullptr; }

std::uint32_t TGLTextureContext::UploadData(const TTextureData& data, bool linearFiltering, bool mipmaps) {
  const int components = data.BitsPerPixel / 8;
  if (data.Width <= 0 || data.Height <= 0 || (components != 3 && components != 4) ||
      data.Data.size() < static_cast<std::size_t>(data.Width) * data.Height * components)
    throw EBrixaError("The image has no pixels to upload.");
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = components == 4 ? GL_BGRA : GL_BGR;
  const GLint plain = linearFiltering ? GL_LINEAR : GL_NEAREST;
  const GLint mipmapped = linearFiltering ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  if (mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, plain);
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, data.Width, data.Height, format, GL_UNSIGNED_BYTE,
                      data.Data.data());
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, plain);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, plain);
    glTexImage2D(GL_TEXTURE_2D, 0, components, data.Width, data.Height, 0, format, GL_UNSIGNED_BYTE,
                 data.Data.data());
  }
  return name;
}

void TGLTextureContext::SetWrapMode(std::uint32_t glName, std::uint8_t wrapMode) {
  if (wrapMode == TTexture::WrapRepeat) return;
  const GLint mode = wrapMode == TTexture::WrapMirroredRepeat ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
  glBindTexture(GL_TEXTURE_2D, glName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void TGLTextureContext::DeleteTexture(std::uint32_t glName) {
  const GLuint name = glName;
  if (QOpenGLContext::currentContext() != nullptr) glDeleteTextures(1, &name);
}

TGLTextureContext& TGLTextureContext::Shared() {
  static TGLTextureContext context;
  return context;
}

// --- Label font ----------------------------------------------------------------------

namespace {

// Font lists per share group: every context of a group sees the same lists.
std::map<QOpenGLContextGroup*, GLuint>& FontLists() {
  static std::map<QOpenGLContextGroup*, GLuint> lists;
  return lists;
}

// Builds the 128 glyph lists in the current context: each glyph is rendered
// with QPainter into a one-bit image and stored as a glBitmap that advances
// the raster position by one cell.
GLuint BuildFontLists() {
  const GLuint base = glGenLists(128);
  if (base == 0) return 0;
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(TOGLForm::FontHeight);
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  const int width = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
  const int height = std::max(1, metrics.height());
  const int rowBytes = (width + 7) / 8;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<GLubyte> bits(static_cast<std::size_t>(rowBytes) * height);
  for (int code = 0; code < 128; ++code) {
    std::fill(bits.begin(), bits.end(), GLubyte(0));
    if (code >= 32 && code < 127) {
      QImage image(width, height, QImage::Format_RGB32);
      image.fill(Qt::black);
      QPainter painter(&image);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(0, metrics.ascent(), QString(QChar(code)));
      painter.end();
      // glBitmap rows run from the bottom up, most significant bit first.
      for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
        for (int x = 0; x < width; ++x)
          if (qGray(line[x]) > 127) bits[static_cast<std::size_t>(y) * rowBytes + x / 8] |= GLubyte(0x80 >> (x % 8));
      }
    }
    glNewList(base + code, GL_COMPILE);
    if (code < 127)
      glBitmap(width, height, 0, static_cast<GLfloat>(metrics.descent()), static_cast<GLfloat>(width), 0,
               bits.data());
    glEndList();
  }
  return base;
}

}  // namespace

// --- TOGLForm --------------------------------------------------------------------------

TOGLForm::TOGLForm(QWidget* parent) : QOpenGLWidget(parent) {}

TOGLForm::~TOGLForm() = default;

bool TOGLForm::MakeCurrent() {
  if (context() == nullptr) return false;
  makeCurrent();
  return QOpenGLContext::currentContext() == context();
}

void TOGLForm::Render(bool swap) {
  if (swap) MakeCurrent();
}

void TOGLForm::ResizeView(int, int) {}

void TOGLForm::initializeGL() {
  QOpenGLContextGroup* group = context()->shareGroup();
  auto& lists = FontLists();
  auto it = lists.find(group);
  if (it == lists.end()) {
    it = lists.emplace(group, BuildFontLists()).first;
    QObject::connect(group, &QObject::destroyed, [group] { FontLists().erase(group); });
  }
  FFontListBase = it->second;
}

void TOGLForm::resizeGL(int w, int h) { ResizeView(w, h); }

void TOGLForm::paintGL() { Render(false); }

void TOGLForm::DrawText(float x, float y, std::string_view text) const {
  if (FFontListBase == 0 || text.empty()) return;
  glRasterPos2f(x, y);
  glPushAttrib(GL_LIST_BIT);
  glListBase(FFontListBase);
  glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
  glPopAttrib();
}

void TOGLForm::DrawArrow(int x1, int y1, int x2, int y2, bool horizontal, bool positive) {
  glBegin(GL_LINES);
  glVertex2i(x1, y1);
  glVertex2i(x2, y2);
  glEnd();
  glBegin(GL_TRIANGLES);
  if (horizontal) {
    const int s = positive ? 1 : -1;
    glVertex2i(x2 + s, y2);
    glVertex2i(x2 - 3 * s, y2 - 4);
    glVertex2i(x2 - 3 * s, y2 + 4);
  } else {
    const int s = positive ? 1 : -1;
    glVertex2i(x2, y2 + s);
    glVertex2i(x2 - 4, y2 - 3 * s);
    glVertex2i(x2 + 4, y2 - 3 * s);
  }
  glEnd();
}

}  // namespace brixa
