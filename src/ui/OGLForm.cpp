/*
 * Builds the OpenGL widget base that the editor's views share. It keeps one table of label-font
 * display lists per context share group: initializeGL of the first widget in a group builds the
 * lists, and the entry is erased when the group object is destroyed. DrawText replays those lists
 * from a raster position, and DrawArrow draws a line with a triangle head in immediate mode.
 * Render and ResizeView do nearly nothing here, and paintGL and resizeGL forward to them.
 */
#include "ui/OGLForm.h"

#include <GL/gl.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>

#include <map>
#include <string>
#include <vector>

namespace brixa {

// --- Label font ----------------------------------------------------------------------

namespace {

// Font lists per share group: every context of a group sees the same lists.
std::map<QOpenGLContextGroup*, GLuint>& FontLists() {
  // Created on first use and keyed by the group pointer, so all widgets of one group read the same
  // base.
  static std::map<QOpenGLContextGroup*, GLuint> lists;
  return lists;
}

// Builds the 128 glyph lists in the current context: each glyph is rendered
// with QPainter into a one-bit image and stored as a glBitmap that advances
// the raster position by one cell.
GLuint BuildFontLists() {
  // A 0 base is still stored for the group. DrawText then returns at once, so labels are skipped
  // and nothing is drawn from list 0.
  const GLuint base = glGenLists(128);
  if (base == 0) return 0;
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(TOGLForm::FontHeight);
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  // The advance of 'M' sets the cell width, and the fixed-pitch font makes every glyph fit that
  // cell. The clamp to 1 keeps the bitmap from being empty.
  const int width = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
  const int height = std::max(1, metrics.height());
  // Bitmap rows are padded to whole bytes: a width of 7 takes 1 byte per row, and a width of 9
  // takes 2.
  const int rowBytes = (width + 7) / 8;
  // The rows are packed with no extra padding, so unpacking must use an alignment of 1. Otherwise
  // glBitmap would expect each row to start on a 4-byte boundary.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<GLubyte> bits(static_cast<std::size_t>(rowBytes) * height);
  for (int code = 0; code < 128; ++code) {
    std::fill(bits.begin(), bits.end(), GLubyte(0));
    // Only printable ASCII is painted. Codes 0..31 keep an all-zero bitmap, which still moves the
    // raster one cell.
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
        // Bitmap row y is read from image line height-1-y, because the image runs from the top
        // down.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
        for (int x = 0; x < width; ++x)
          if (qGray(line[x]) > 127) bits[static_cast<std::size_t>(y) * rowBytes + x / 8] |= GLubyte(0x80 >> (x % 8));
      }
    }
    glNewList(base + code, GL_COMPILE);
    // Code 127 compiles an empty list, which neither draws nor moves the raster position.
    if (code < 127)
      glBitmap(width, height, 0, static_cast<GLfloat>(metrics.descent()), static_cast<GLfloat>(width), 0, bits.data());
    glEndList();
  }
  return base;
}

}  // namespace

// --- TOGLForm --------------------------------------------------------------------------

TOGLForm::TOGLForm(QWidget* parent) : QOpenGLWidget(parent) {}

TOGLForm::~TOGLForm() = default;

// Also returns false when the context did not become current after makeCurrent.
bool TOGLForm::MakeCurrent() {
  if (context() == nullptr) return false;
  makeCurrent();
  return QOpenGLContext::currentContext() == context();
}

void TOGLForm::Render(bool swap) {
  // Here it only makes the context current when swap is set. Subclasses draw the picture.
  if (swap) MakeCurrent();
}

void TOGLForm::ResizeView(int, int) {}

void TOGLForm::initializeGL() {
  QOpenGLContextGroup* group = context()->shareGroup();
  auto& lists = FontLists();
  auto it = lists.find(group);
  if (it == lists.end()) {
    it = lists.emplace(group, BuildFontLists()).first;
    // Erasing the entry when the group dies keeps a new group created at the same address from
    // finding an old base.
    QObject::connect(group, &QObject::destroyed, [group] { FontLists().erase(group); });
  }
  // Every widget in the group gets the same base.
  FFontListBase = it->second;
}

void TOGLForm::resizeGL(int w, int h) { ResizeView(w, h); }

void TOGLForm::paintGL() { Render(false); }

void TOGLForm::DrawText(float x, float y, std::string_view text) const {
  if (FFontListBase == 0 || text.empty()) return;
  glRasterPos2f(x, y);
  // Saving the list state keeps the glListBase change from leaking to other list calls.
  glPushAttrib(GL_LIST_BIT);
  glListBase(FFontListBase);
  // Each byte is added to the list base, so 'A' (65) calls list base+65.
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
    // The tip sits one pixel past (x2, y2), and the base is 3 pixels back and 4 pixels to each
    // side. For example, with x2=100 and positive set, the tip is at x=101 and the base at x=97,
    // from y2-4 to y2+4.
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
