// The Brixa editor.
#include <QApplication>
#include <QImage>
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
  if (shot > 0 && shot + 1 < args.size()) return TakeScreenshot(window, args[shot + 1]);

  window.show();
  return QApplication::exec();
}
