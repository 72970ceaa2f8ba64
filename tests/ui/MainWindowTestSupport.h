#pragma once
// Shared by the main-window test programs: a window on a temporary settings
// file, message boxes and file dialogs answered by the test.

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "ui/MainForm.h"

namespace brixa::testing {

struct TShownMessage {
  TBoxKind Kind;
  QString Text;
};

// Records every message box; questions take the queued answers (No when none is queued).
struct TMessageRecorder {
  std::vector<TShownMessage> Shown;
  std::deque<int> Answers;
  // Save dialogs return these paths (with the filter index), empty when none is queued.
  std::deque<std::pair<QString, int>> FileAnswers;
  int FileDialogs = 0;

  TMessageRecorder() {
    TfrmMain::MessageHook = [this](TBoxKind kind, const QString& text, int buttons) {
      Shown.push_back({kind, text});
      if (kind != TBoxKind::Question) return int(mbOk);
      if (Answers.empty()) return (buttons & mbNo) ? int(mbNo) : int(mbCancel);
      const int answer = Answers.front();
      Answers.pop_front();
      return answer;
    };
    TfrmMain::FileDialogHook = [this](bool, const QString&, const QString&, const QString&, int* filterIndex) {
      ++FileDialogs;
      if (FileAnswers.empty()) return QString();
      auto [path, index] = FileAnswers.front();
      FileAnswers.pop_front();
      if (filterIndex) *filterIndex = index;
      return path;
    };
  }
  ~TMessageRecorder() {
    TfrmMain::MessageHook = nullptr;
    TfrmMain::FileDialogHook = nullptr;
  }
  TMessageRecorder(const TMessageRecorder&) = delete;
  TMessageRecorder& operator=(const TMessageRecorder&) = delete;

  QString Last() const { return Shown.empty() ? QString() : Shown.back().Text; }
};

// A main window whose settings file and directories live in a temporary directory.
struct TWindowFixture {
  QTemporaryDir Dir;
  TMessageRecorder Messages;
  std::unique_ptr<TfrmMain> Window;

  TWindowFixture() {
    Window = std::make_unique<TfrmMain>(
        TMainWindowOptions{Dir.path().toStdString(), QDir(Dir.path()).filePath("Brixa.ini").toStdString()});
  }
  QString Path(const QString& name) const { return QDir(Dir.path()).filePath(name); }
};

}  // namespace brixa::testing
