#pragma once
// A 3D view drawn with OpenGL. For now one perspective camera looking at the
// primitive it is given; the camera kinds and view layouts come later.

#include <QOpenGLWidget>

#include "geometry/Types.h"

namespace brixa {

class TPrimitive;

class TfrmViewPort : public QOpenGLWidget {
  Q_OBJECT

 public:
  // Colours the view clears to and fills the previewed primitive with.
  static constexpr TRGBColor BackgroundColor{0.12, 0.12, 0.14};
  static constexpr TRGBColor PrimitiveColor{1.0, 0.5, 0.0};

  explicit TfrmViewPort(QWidget* parent = nullptr);
  ~TfrmViewPort() override;

  // The primitive drawn in the view (not owned; may be null).
  void SetPrimitive(const TPrimitive* primitive);
  const TPrimitive* Primitive() const { return primitive_; }

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

 private:
  const TPrimitive* primitive_ = nullptr;
};

}  // namespace brixa
