#include "ui/MainForm.h"

#include <exception>
#include <filesystem>

#include "Version.h"
#include "formats/XMLSceneReader.h"
#include "geometry/Mesh.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "ui/ViewPort.h"

namespace brixa {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), scene_(std::make_unique<TScene>()) {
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

QString TfrmMain::OpenScene(const QString& fileName, const QString& textureDirectory) {
  QString error;
  try {
    TXMLSceneReader reader(nullptr, std::filesystem::path(textureDirectory.toStdString()));
    reader.Open(std::filesystem::path(fileName.toStdString()), *scene_);
    scene_->FileName = fileName.toStdString();
    scene_->Modified = false;
    scene_->UpdateAllPoses();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  viewPort_->SetScene(error.isEmpty() ? scene_.get() : nullptr);
  UpdateTitle();
  return error;
}

void TfrmMain::UpdateTitle() {
  setWindowTitle(QStringLiteral("Brixa %1 - %2")
                     .arg(QString::fromUtf8(BrixaVersion), QString::fromStdString(scene_->FileName)));
}

}  // namespace brixa
