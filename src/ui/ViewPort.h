#pragma once
// A 3D view drawn with OpenGL. For now one perspective camera, either on a
// single primitive seen from a corner or on a whole scene framed to fit; the
// camera kinds and view layouts come later.

#include <QOpenGLWidget>

#include "geometry/Types.h"

namespace brixa {

class TPrimitive;
class TScene;

class TfrmViewPort : public QOpenGLWidget {
  Q_OBJECT

 public:
  // Colours the view clears to and fills the previewed primitive with.
  static constexpr TRGBColor BackgroundColor{0.12, 0.12, 0.14};
  static constexpr TRGBColor PrimitiveColor{1.0, 0.5, 0.0};

  explicit TfrmViewPort(QWidget* parent = nullptr);
  ~TfrmViewPort() override;

  // The primitive drawn in the view when no scene is shown (not owned; may be null).
  void SetPrimitive(const TPrimitive* primitive);
  const TPrimitive* Primitive() const { return primitive_; }
  // Shows every visible mesh of the scene in its material colours and moves
  // the camera so that the whole scene fits (not owned; null shows the primitive).
  void SetScene(TScene* scene);
  TScene* Scene() const { return scene_; }

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

 private:
  void FrameScene();

  const TPrimitive* primitive_ = nullptr;
  TScene* scene_ = nullptr;
  TPoint3D eye_;
  TPoint3D target_;
  double far_;
};

}  // namespace brixa
