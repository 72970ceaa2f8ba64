#pragma once
// The prefab preview of the Create/Edit window: a small perspective picture of
// the prefab chosen in the creation tree, with its own object and material
// lists (the scene is never touched). The right mouse button rotates (with
// Shift: zooms) and, released without moving, offers "Hide &Edges" /
// "Show &Edges"; the wheel zooms by the "zoomspeed" setting.

#include <QOpenGLWidget>
#include <QPoint>
#include <QString>
#include <memory>
#include <string>

#include "geometry/PrimitiveList.h"

class QMenu;

namespace brixa {

struct TEditorContext;
class TMaterialList;
class TPreviewTextureContext;

class TfrmPrefab : public QOpenGLWidget {
  Q_OBJECT

 public:
  static constexpr double StartDistance = -1000.0;
  // PreviewDistance never comes closer than this.
  static constexpr double NearestDistance = -400.0;

  explicit TfrmPrefab(TEditorContext& context, QWidget* parent = nullptr);
  ~TfrmPrefab() override;

  // Reads the prefab file into the preview's own lists and redraws. The info
  // line reads "Error loading prefab." when no object was read, else
  // "Polygons: n   Vertices: m" of the first object.
  void LoadPreview(const std::string& path);
  QString InfoText() const { return info_; }
  // The object shown (nullptr when nothing is loaded).
  const TBasePrimitive* PreviewObject() const;

  double PreviewDistance() const { return distance_; }
  double PreviewAngleX() const { return angleX_; }
  double PreviewAngleY() const { return angleY_; }
  bool ShowEdges() const { return showEdges_; }
  void SetShowEdges(bool on);
  // The menu of the last right click without movement (nullptr before one).
  QMenu* EdgesMenu() const { return menu_; }

 signals:
  void InfoChanged(const QString& text);

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SetDistance(double distance);
  void ClearPreview();
  void UploadTextures();
  void ApplyProjection(int w, int h);
  void DrawObject(const TBasePrimitive& object);

  TEditorContext& context_;
  TPrimitiveList objects_{true, true};
  std::unique_ptr<TMaterialList> materials_;
  std::unique_ptr<TPreviewTextureContext> textureContext_;
  QString info_;
  double distance_ = StartDistance;
  double angleX_ = 0, angleY_ = 0;
  bool showEdges_ = true;
  // Right-button drag: where it started and how far it went on each axis.
  bool dragging_ = false;
  QPoint pressPos_;
  int movedX_ = 0, movedY_ = 0;
  QMenu* menu_ = nullptr;
  // Multitexturing, looked up when the context is created.
  int textureUnits_ = 1;
  void (*activeTexture_)(unsigned) = nullptr;
  void (*multiTexCoord2d_)(unsigned, double, double) = nullptr;
};

}  // namespace brixa
