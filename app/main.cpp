// The Brixa editor.
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "ui/GLDefaults.h"
#include "ui/MainForm.h"

namespace {

// Hidden developer option "--screenshot FILE": render the main window once,
// save it as an image and quit (used for visual checks under Xvfb).
int TakeScreenshot(brixa::TfrmMain& window, const QString& file) {
  window.show();
  QTimer::singleShot(300, &window, [&window, file] {
    const QImage image = window.grab().toImage();
    const bool saved = image.save(file);
    if (!saved) std::fprintf(stderr, "brixa: cannot write screenshot %s\n", file.toLocal8Bit().constData());
    QCoreApplication::exit(saved ? 0 : 1);
  });
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  brixa::InitOpenGLDefaults();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brixa"));

  brixa::TfrmMain window;
  const QStringList args = QApplication::arguments();
  const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
  // The first argument that is neither an option nor an option's value names a scene to open.
  QString sceneFile;
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (i == shot + 1 && shot > 0) continue;
    if (!args[i].startsWith(QLatin1Char('-'))) {
      sceneFile = args[i];
      break;
    }
  }
  QString error;
  if (!sceneFile.isEmpty()) error = window.OpenScene(sceneFile, QStringLiteral("data/textures"));
  if (shot > 0 && shot + 1 < args.size()) {
    if (!error.isEmpty()) std::fprintf(stderr, "brixa: %s\n", error.toLocal8Bit().constData());
    return TakeScreenshot(window, args[shot + 1]);
  }

  window.show();
  if (!error.isEmpty()) QMessageBox::critical(&window, QStringLiteral("Brixa"), error);
  return QApplication::exec();
}
