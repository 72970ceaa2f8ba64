#pragma once
// The OpenGL window layer every drawing window of the editor builds on.
//
// TOGLForm is a QOpenGLWidget whose context shares display lists and textures
// with every other context of the application (Qt::AA_ShareOpenGLContexts),
// so a texture uploaded once serves all views. It keeps the label font: 128
// display lists of bitmap glyphs (a 12-pixel fixed-pitch font, codes 0..126,
// list 127 empty), built once per share group and drawn by DrawText at the
// current raster position.

#include <QOpenGLWidget>

#include <cstdint>
#include <string_view>

namespace brixa {

class TOGLForm : public QOpenGLWidget {
  Q_OBJECT

 public:
  // Height of a label glyph in pixels, and its advance.
  static constexpr int FontHeight = 12;

  explicit TOGLForm(QWidget* parent = nullptr);
  ~TOGLForm() override;

  // Makes the widget's context current; false when the widget has none yet.
  bool MakeCurrent();
  // Draws the whole picture. The widget presents its buffer itself after a
  // paint, so swap only says whether to make the context current first.
  virtual void Render(bool swap);
  // Sets the projection for a client area of width x height pixels.
  virtual void ResizeView(int width, int height);

  // First of the 128 label-font display lists (0 before the first paint).
  std::uint32_t FontListBase() const { return FFontListBase; }
  // Raster position (x, y), then the bytes of text through the font lists.
  void DrawText(float x, float y, std::string_view text) const;
  // A line from (x1, y1) to (x2, y2) and a filled arrow head at (x2, y2)
  // pointing along the axis (horizontal or vertical) in the positive or
  // negative direction.
  static void DrawArrow(int x1, int y1, int x2, int y2, bool horizontal, bool positive);

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

 private:
  std::uint32_t FFontListBase = 0;
};

}  // namespace brixa
