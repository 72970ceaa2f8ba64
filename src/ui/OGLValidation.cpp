/*
 * Checks the OpenGL driver and shows a warning dialog when it finds issues. Validate() makes a
 * temporary context on an offscreen surface and tests whether the three multitexture entry points
 * resolve. CheckOpenGL turns the driver info and those results into report lines and an issue
 * flag. Validate(result) shows the lines, then shows the dialog unless there are no issues or "Do
 * not show" is checked. The checkbox starts from the settings store and is written back after the
 * dialog closes.
 */
#include "ui/OGLValidation.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "editing/Settings.h"
#include "render/GLInfo.h"

namespace brixa {

// Empty by default, so the dialog runs through exec().
std::function<int(TfrmOGLValidation&)> TfrmOGLValidation::ShowHook;

namespace {

constexpr const char* SettingsSection = "Options";
constexpr const char* SettingsKey = "showOpenGLValidation";

}  // namespace

// The four header lines are always present. Each issue adds one line and sets HasIssues: a vendor
// string equal to "Microsoft Corporation", or any of the three entry points left unresolved.
TGLValidationResult CheckOpenGL(const TGLInfo& info, const bool (&resolved)[3]) {
  TGLValidationResult result;
  result.Lines << QStringLiteral("OpenGL Information:")
               << QStringLiteral("- Version:   ") + QString::fromStdString(info.Version)
               << QStringLiteral("- Vendor:    ") + QString::fromStdString(info.Vendor)
               << QStringLiteral("- Renderer:  ") + QString::fromStdString(info.Renderer) << QString()
               << QStringLiteral("Detected Issues: ");
  if (info.Vendor == "Microsoft Corporation") {
    result.Lines << QStringLiteral("- Vendor is Microsoft Corporation - no OpenGL driver installed?");
    result.HasIssues = true;
  }
  for (int i = 0; i < 3; ++i) {
    if (resolved[i]) continue;
    result.Lines << QStringLiteral("- %1 not supported.").arg(QString::fromUtf8(MultitextureEntryPoints[i]));
    result.HasIssues = true;
  }
  return result;
}

TfrmOGLValidation::TfrmOGLValidation(TSettingsStore* store, QWidget* parent) : QDialog(parent), FStore(store) {
  setWindowTitle(QStringLiteral("OpenGL Validation Warning"));
  setObjectName(QStringLiteral("frmOGLValidation"));
  resize(536, 329);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      QStringLiteral("Brixa encountered one or more issues regarding the OpenGL support of your graphics card. "
                     "These issues might cause decreased performance or even malfunctioning of the application. "
                     "You are advised to visit the website of your graphics card vendor and download the latest "
                     "graphics drivers."),
      this);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addWidget(new QLabel(QStringLiteral("Details:"), this));
  FDetails = new QPlainTextEdit(this);
  FDetails->setReadOnly(true);
  FDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::Monospace);
  FDetails->setFont(courier);
  layout->addWidget(FDetails, 1);
  FDoNotShow = new QCheckBox(QStringLiteral("&Do not show this message again"), this);
  layout->addWidget(FDoNotShow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ignore = new QPushButton(QStringLiteral("Ignore"), this);
  auto* quit = new QPushButton(QStringLiteral("Quit"), this);
  ignore->setDefault(true);
  buttons->addWidget(ignore);
  buttons->addWidget(quit);
  layout->addLayout(buttons);
  connect(ignore, &QPushButton::clicked, this, &QDialog::accept);
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);

  // Without a store the checkbox starts unchecked.
  if (FStore) FStoredChoice = FStore->Ini().ReadBool(SettingsSection, SettingsKey, false);
  FDoNotShow->setChecked(FStoredChoice);
}

bool TfrmOGLValidation::Validate() {
  QOffscreenSurface surface;
  surface.setFormat(QSurfaceFormat::defaultFormat());
  surface.create();
  QOpenGLContext context;
  context.setFormat(QSurfaceFormat::defaultFormat());
  bool resolved[3] = {false, false, false};
  TGLValidationResult result;
  // If the context cannot be created or made current, the info is empty and all three entry points
  // stay unresolved. The report then lists three "not supported" lines and HasIssues is true.
  if (context.create() && context.makeCurrent(&surface)) {
    // Constructed while the temporary context is current.
    const TGLInfo info;
    for (int i = 0; i < 3; ++i) resolved[i] = context.getProcAddress(MultitextureEntryPoints[i]) != nullptr;
    result = CheckOpenGL(info, resolved);
    context.doneCurrent();
  } else {
    result = CheckOpenGL(TGLInfo(std::string(), std::string(), std::string(), std::string()), resolved);
  }
  return Validate(result);
}

bool TfrmOGLValidation::Validate(const TGLValidationResult& result) {
  FDetails->setPlainText(result.Lines.join(QLatin1Char('\n')));
  // The details are filled in even when the dialog is not shown.
  if (!result.HasIssues || FDoNotShow->isChecked()) return true;
  const int answer = ShowHook ? ShowHook(*this) : exec();
  // The choice is stored whichever button closed the dialog, Quit included.
  StoreChoice();
  // Quit rejects the dialog and gives false. Ignore, or any other hook result, gives true.
  return answer != QDialog::Rejected;
}

void TfrmOGLValidation::StoreChoice() {
  if (!FStore) return;
  const bool choice = FDoNotShow->isChecked();
  // Like every reader of the file before the main window exists, the check
  // never creates it.
  if (!FStore->Existed()) return;
  try {
    FStore->Ini().WriteBool(SettingsSection, SettingsKey, choice);
    FStore->Save();
    // The remembered choice changes only after the save succeeds.
    FStoredChoice = choice;
  } catch (const std::exception&) {
    // The choice is only a convenience: a settings file that cannot be
    // written leaves the dialog showing next time.
  }
}

}  // namespace brixa
