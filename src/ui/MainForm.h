#pragma once
// The editor's main window. For now it shows one perspective view: of a
// generated cube, or of a scene opened from a file; menus, docks and the view
// manager come later.

#include <QMainWindow>
#include <QString>
#include <memory>

namespace brixa {

class TPrimitive;
class TScene;
class TfrmViewPort;

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  TfrmViewPort* ViewPort() const { return viewPort_; }
  TScene& Scene() const { return *scene_; }

  // Opens a scene file (.bxs) and shows it. On failure the scene is empty and
  // the error text (naming the file and, for broken files, the line) is returned.
  QString OpenScene(const QString& fileName, const QString& textureDirectory = {});

 private:
  void UpdateTitle();

  std::unique_ptr<TPrimitive> previewCube_;
  std::unique_ptr<TScene> scene_;
  TfrmViewPort* viewPort_ = nullptr;  // owned by Qt (central widget)
};

}  // namespace brixa
