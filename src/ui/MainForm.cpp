#include "ui/MainForm.h"

#include <QString>

#include "Version.h"
#include "geometry/Mesh.h"
#include "geometry/Primitives.h"
#include "ui/ViewPort.h"

namespace brixa {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Brixa %1 - ").arg(QString::fromUtf8(BrixaVersion)));
  resize(1024, 768);

  TVertice start;
  TVertice end;
  start.SetXYZ(-64, -64, -64);
  end.SetXYZ(64, 64, 64);
  previewCube_ = std::make_unique<TCube>(0, nullptr, 1, 1, 1, start, end);

  viewPort_ = new TfrmViewPort(this);
  viewPort_->SetPrimitive(previewCube_.get());
  setCentralWidget(viewPort_);
}

TfrmMain::~TfrmMain() = default;

}  // namespace brixa
