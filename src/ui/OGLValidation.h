#pragma once
// The start-up check of the OpenGL implementation: it warns when the
// multitexture entry points are missing or when only the operating system's
// generic renderer is there, and lets the user quit or go on. The "do not
// show again" choice is kept in the settings store ("Options",
// "showOpenGLValidation": true suppresses the dialog).

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QPlainTextEdit;

namespace brixa {

class TGLInfo;
class TSettingsStore;

// What the check found: the details lines and whether any issue was marked.
struct TGLValidationResult {
  QStringList Lines;
  bool HasIssues = false;
};

// The three multitexture entry points, in the order they are checked.
inline constexpr const char* MultitextureEntryPoints[3] = {"glActiveTextureARB", "glClientActiveTextureARB",
                                                           "glMultiTexCoord2fARB"};

// The details text and issues for an implementation; resolved[i] tells
// whether MultitextureEntryPoints[i] could be resolved.
TGLValidationResult CheckOpenGL(const TGLInfo& info, const bool (&resolved)[3]);

class TfrmOGLValidation : public QDialog {
  Q_OBJECT

 public:
  // store may be null (nothing read or written).
  explicit TfrmOGLValidation(TSettingsStore* store, QWidget* parent = nullptr);

  // Queries the implementation through a context of its own; false when the
  // user chose "Quit".
  bool Validate();
  // Validate on a given result (no GL).
  bool Validate(const TGLValidationResult& result);

  // Shown instead of the modal dialog when set: returns QDialog::Accepted
  // for "Ignore", QDialog::Rejected for "Quit".
  static std::function<int(TfrmOGLValidation&)> ShowHook;

  QPlainTextEdit* Details() const { return FDetails; }
  QCheckBox* DoNotShowAgain() const { return FDoNotShow; }

 private:
  // Writes the check box into the store when the settings file exists.
  void StoreChoice();

  TSettingsStore* FStore;
  bool FStoredChoice = false;
  QPlainTextEdit* FDetails;
  QCheckBox* FDoNotShow;
};

}  // namespace brixa
