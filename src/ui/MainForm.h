#pragma once
// The editor's main window. For now it shows one perspective view of a
// generated cube; menus, docks and the view manager come later.

#include <QMainWindow>
#include <memory>

namespace brixa {

class TPrimitive;
class TfrmViewPort;

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  TfrmViewPort* ViewPort() const { return viewPort_; }

 private:
  std::unique_ptr<TPrimitive> previewCube_;
  TfrmViewPort* viewPort_ = nullptr;  // owned by Qt (central widget)
};

}  // namespace brixa
