// The Brixa editor.
#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "editing/Settings.h"
#include "ui/GLDefaults.h"
#include "ui/MainForm.h"
#include "ui/OGLValidation.h"

namespace {

// Hidden developer option "--screenshot FILE": render the main window once,
// save it as an image and quit (used for visual checks under Xvfb).
int TakeScreenshot(brixa::TfrmMain& window, const QString& file) {
  QTimer::singleShot(500, &window, [&window, file] {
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
  // Qt takes the user's locale; numbers in every file are written and read
  // with "." whatever it says.
  std::setlocale(LC_NUMERIC, "C");

  const QStringList args = QApplication::arguments();
  const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
  // The first argument that is neither an option nor an option's value names a scene to open.
  QString sceneFile;
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (shot > 0 && i == shot + 1) continue;
    if (!args[i].startsWith(QLatin1Char('-'))) {
      sceneFile = args[i];
      break;
    }
  }

  const std::filesystem::path programDir = QCoreApplication::applicationDirPath().toStdString();
  const std::filesystem::path settingsFile = brixa::DefaultSettingsFile(programDir);
  {
    // The OpenGL check runs before the main window exists; quitting there ends the program.
    brixa::TSettingsStore store(settingsFile);
    try {
      store.Load();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "brixa: %s\n", e.what());
    }
    brixa::TfrmOGLValidation validation(&store);
    if (shot <= 0 && !validation.Validate()) return 1;
  }

  if (shot > 0) {
    // An unattended run: messages go to stderr, questions are answered No.
    brixa::TfrmMain::MessageHook = [](brixa::TBoxKind, const QString& text, int buttons) {
      std::fprintf(stderr, "brixa: %s\n", text.toLocal8Bit().constData());
      return (buttons & brixa::mbNo) ? int(brixa::mbNo) : int(brixa::mbOk);
    };
  }
  brixa::TfrmMain window(brixa::TMainWindowOptions{programDir, settingsFile});
  {
    // Without the default material list new scenes start without materials.
    const brixa::TSettings& settings = window.Settings();
    std::error_code error;
    if (!std::filesystem::is_regular_file(
            std::filesystem::path(settings.TextureFilesDir) / settings.DefaultMaterialList, error))
      std::fprintf(stderr,
                   "brixa: Texture directory and/or default.bml not found!\n\n"
                   "You should alter or remove these values in INI file.\n");
  }
  window.show();
  window.Start(sceneFile);
  if (shot > 0 && shot + 1 < args.size()) return TakeScreenshot(window, args[shot + 1]);
  return QApplication::exec();
}
