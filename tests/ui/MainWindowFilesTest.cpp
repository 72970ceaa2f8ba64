// Opening, merging and saving scene files through the main window: the file
// name and modified flag only change when a file really was written, failed
// loads fall back as they should, backups, recent files and the settings
// written at close.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <filesystem>

#include "MainWindowTestSupport.h"
#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "geometry/Mesh.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "ui/GLDefaults.h"

using namespace brixa;
using brixa::testing::TWindowFixture;

namespace {

// Path made by pasting the BRIXA_SAMPLES_DIR literal in front of the file name at compile time;
// most tests load or merge this scene first so that they start from a non-empty scene.
const QString Castle = QStringLiteral(BRIXA_SAMPLES_DIR "/castle.bxs");

// Truncates any old contents and returns true only when the file opened and every byte was
// written; an empty array counts as success, so callers skip the call when they want the file
// missing.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so a missing backup never compares equal to
// a non-empty first save.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names and vertex positions of every object, in order.
QStringList Describe(TScene& scene) {
  // One line per object such as "name: 0,0,0 64,0,0", so equal lists mean the same order, names
  // and vertex positions; polygons and other data are not compared.
  QStringList lines;
  for (TBasePrimitive* object : scene.Primitives) {
    QString line = QString::fromStdString(object->Name) + QLatin1Char(':');
    for (TVertice* v : object->Vertices) line += QStringLiteral(" %1,%2,%3").arg(v->X).arg(v->Y).arg(v->Z);
    lines << line;
  }
  return lines;
}

// Cube spanning -64 to 64 on each axis, added straight to the list, so that a test can see whether
// adding an object still sets Modified.
void AddCube(TScene& scene) {
  TVertice start, end;
  start.SetXYZ(-64, -64, -64);
  end.SetXYZ(64, 64, 64);
  scene.Primitives.Add(new TCube(0, nullptr, 1, 1, 1, start, end));
}

}  // namespace

// Each slot builds its own TWindowFixture, so the temporary directory, the recorded messages and
// the hooks start fresh for every test.
class MainWindowFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void SavingANewSceneAsksForANameThenReopensAlike();
  void SavingAgainKeepsABackupCopy();
  void FailedSaveKeepsNameAndModifiedFlag();
  void AskToSaveCancelsWhenItsSaveDidNotHappen();
  void FailedOpenEndsInAnEmptyScene_data();
  void FailedOpenEndsInAnEmptyScene();
  void FailedMergeLeavesTheSceneAsItWas();
  void NotificationsSurviveAFailedLoad();
  void RecentFilesKeepTheNewestFive();
  void DroppedFilesAreOpened();
  void MissingMostRecentFileIsReportedAtStart();
  void ClosingAsksAndWritesTheSettings();
};

void MainWindowFilesTest::SavingANewSceneAsksForANameThenReopensAlike() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  // The second argument true merges, and the test shows that the scene keeps the unnamed "new
  // scene.bxs" and becomes modified.
  QVERIFY(window.LoadScene(Castle, true));  // merged into the new scene: still unnamed
  TScene& scene = window.Scene();
  QCOMPARE(QString::fromStdString(scene.FileName), QStringLiteral("new scene.bxs"));
  QVERIFY(scene.Modified);
  const QStringList before = Describe(scene);
  QVERIFY(!before.isEmpty());

  // The save dialog is asked once; the first filter forces ".bxs".
  f.Messages.FileAnswers.push_back({f.Path("first.txt"), 0});
  // No file name is set yet, so SaveScene has to ask; the queued answer supplies the path and
  // filter index 0.
  QVERIFY(window.SaveScene());
  QCOMPARE(f.Messages.FileDialogs, 1);
  // The answer "first.txt" is stored as "first.bxs": the extension is replaced, not appended.
  const QString saved = f.Path("first.bxs");
  QCOMPARE(QString::fromStdString(scene.FileName), saved);
  QVERIFY(!scene.Modified);
  // The title ends in " - " plus the full path, so a stale title would show up here.
  QVERIFY(window.windowTitle().endsWith(QStringLiteral(" - ") + saved));
  QCOMPARE(window.RecentFiles().Items().front(), saved.toStdString());
  // The "&1 " prefix gives the first recent entry its accelerator key, followed by the full path.
  QCOMPARE(window.Action(mcRecent1)->text(), QStringLiteral("&1 ") + saved);
  QVERIFY(window.Action(mcRecent1)->isVisible());

  // After the save the scene is no longer modified, so opening asks nothing; this is why Shown
  // must still be empty at the end.
  QVERIFY(window.LoadScene(saved, false));
  // Reading back the written file must give the same names and positions in the same order.
  QCOMPARE(Describe(window.Scene()), before);
  QVERIFY(!window.Scene().Modified);
  QVERIFY(f.Messages.Shown.empty());
}

void MainWindowFilesTest::SavingAgainKeepsABackupCopy() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  QVERIFY(window.LoadScene(Castle, true));
  const QString file = f.Path("scene.bxs");
  f.Messages.FileAnswers.push_back({file, 0});
  QVERIFY(window.SaveSceneAs());
  const QByteArray first = ReadFile(file);
  QVERIFY(!first.isEmpty());
  // The first save goes to a new file, so there is nothing to copy and no backup may appear.
  QVERIFY(!QFile::exists(f.Path("scene.~bxs")));

  // Selecting everything in object mode and deleting empties the scene, so the second save writes
  // different bytes.
  window.Scene().PrimitiveSelector->SelectAll();
  window.SetEditMode(ecScene, emObject, false);
  window.RunCommand(tcDeleteSelection);
  QCOMPARE(window.Scene().Primitives.Count(), 0);
  QVERIFY(window.SaveScene());
  // The backup holds exactly the first save, which shows the old file was copied before being
  // overwritten.
  QCOMPARE(ReadFile(f.Path("scene.~bxs")), first);
  QVERIFY(ReadFile(file) != first);

  // With backups off the old copy stays as it was.
  window.Settings().ToggleCopyToBak = false;
  // Merging again only makes the scene modified, so that the next save really writes.
  QVERIFY(window.LoadScene(Castle, true));
  QVERIFY(window.SaveScene());
  QCOMPARE(ReadFile(f.Path("scene.~bxs")), first);
  // The dot inside the directory "b.c" stays as it is; only the last component's extension gets
  // the "~" in front.
  QCOMPARE(TfrmMain::BackupFileName("/a/b.c/scene.bmf"), std::filesystem::path("/a/b.c/scene.~bmf"));
}

void MainWindowFilesTest::FailedSaveKeepsNameAndModifiedFlag() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  QVERIFY(window.LoadScene(Castle, false));
  TScene& scene = window.Scene();
  // A subdirectory that is never created inside the temporary directory, so opening the file for
  // writing fails.
  const QString unwritable = f.Path("missing-dir/scene.bxs");
  scene.FileName = unwritable.toStdString();
  scene.Modified = true;
  // SaveScene reports failure and shows one error box, while the name and Modified flag stay as
  // they were.
  QVERIFY(!window.SaveScene());
  QCOMPARE(QString::fromStdString(scene.FileName), unwritable);
  QVERIFY(scene.Modified);
  QCOMPARE(f.Messages.Shown.size(), std::size_t(1));
  QCOMPARE(f.Messages.Shown[0].Kind, TBoxKind::Error);

  // Save as to an unwritable place: the name stays too, and the recent list does not grow.
  const std::size_t recent = window.RecentFiles().Items().size();
  // Save as uses the queued path in the same missing directory, so it fails too.
  f.Messages.FileAnswers.push_back({f.Path("missing-dir/other"), 0});
  QVERIFY(!window.SaveSceneAs());
  QCOMPARE(QString::fromStdString(scene.FileName), unwritable);
  QVERIFY(scene.Modified);
  // A failed save as must not add the rejected path to the recent list.
  QCOMPARE(window.RecentFiles().Items().size(), recent);
}

void MainWindowFilesTest::AskToSaveCancelsWhenItsSaveDidNotHappen() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  TScene& scene = window.Scene();
  // An unmodified scene returns mbNo without showing any box.
  QCOMPARE(window.AskToSave(), int(mbNo));  // not modified: nothing asked
  QVERIFY(f.Messages.Shown.empty());

  QVERIFY(window.LoadScene(Castle, true));
  QVERIFY(scene.Modified);
  // Yes, then the save dialog is cancelled.
  f.Messages.Answers.push_back(mbYes);
  // After Yes the file dialog gets no queued answer, so the hook returns an empty path, which
  // counts as cancelled, and AskToSave turns it into mbCancel.
  QCOMPARE(window.AskToSave(), int(mbCancel));
  QCOMPARE(f.Messages.Shown.back().Text, QStringLiteral("Do you want to save your scene?"));
  // Yes, then the save fails.
  scene.FileName = f.Path("missing-dir/scene.bxs").toStdString();
  f.Messages.Answers.push_back(mbYes);
  // Now the scene has a name, so the save is tried without a dialog, fails in the missing
  // directory, and AskToSave again gives mbCancel.
  QCOMPARE(window.AskToSave(), int(mbCancel));
  // The New command keeps the scene then.
  const int objects = scene.Primitives.Count();
  f.Messages.Answers.push_back(mbYes);
  // New asks through the same question; Yes leads to the failed save, so New stops and the objects
  // stay.
  window.ExecuteCommand(mcNew);
  QCOMPARE(scene.Primitives.Count(), objects);
  // No throws it away.
  f.Messages.Answers.push_back(mbNo);
  // No discards the changes without saving and returns mbNo.
  QCOMPARE(window.AskToSave(), int(mbNo));
}

void MainWindowFilesTest::FailedOpenEndsInAnEmptyScene_data() {
  // Each row gives a file name and its contents, where empty contents mean the file is never
  // written. The expected end of the error text is also given, where empty means only the common
  // prefix is checked.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("contents");
  QTest::addColumn<QString>("reason");
  QTest::newRow("txt") << "scene.txt" << QByteArray("<scene/>") << "Wrong fileformat.";
  QTest::newRow("missing") << "nothing-here.bxs" << QByteArray() << "File not found.";
  // Upper-case extension with one byte of contents; for this row only the prefix of the error text
  // is checked.
  QTest::newRow("map file") << "old.BMF" << QByteArray("x") << "";
  // XML that stops inside an open element.
  QTest::newRow("broken xml") << "broken.bxs" << QByteArray("<scene version=\"1.6\">\n  <primitives>\n") << "";
}

void MainWindowFilesTest::FailedOpenEndsInAnEmptyScene() {
  QFETCH(QString, name);
  QFETCH(QByteArray, contents);
  QFETCH(QString, reason);
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  // Opening the castle first shows that a failed open replaces a full scene, rather than leaving
  // an already empty one.
  QVERIFY(window.LoadScene(Castle, false));
  const QString path = f.Path(name);
  // The "missing" row has empty contents, so nothing is written and the path does not exist.
  if (!contents.isEmpty()) QVERIFY(WriteFile(path, contents));

  QVERIFY(!window.LoadScene(path, false));
  TScene& scene = window.Scene();
  // After the failure the window holds an empty, unnamed, unmodified scene in object mode.
  QCOMPARE(scene.Primitives.Count(), 0);
  QCOMPARE(QString::fromStdString(scene.FileName), QStringLiteral("new scene.bxs"));
  QVERIFY(!scene.Modified);
  QCOMPARE(window.State().EditMode, int(emObject));
  QCOMPARE(f.Messages.Shown.size(), std::size_t(1));
  const QString text = f.Messages.Last();
  // QVERIFY2 prints the actual text on failure. The expected prefix puts the path in quotes, and
  // any reason follows after it.
  QVERIFY2(text.startsWith(QStringLiteral("An error occured while loading \"%1\". ").arg(path)), qPrintable(text));
  if (!reason.isEmpty()) QVERIFY2(text.endsWith(reason), qPrintable(text));
  // The failed file is no recent file.
  QCOMPARE(window.RecentFiles().Items().front(), Castle.toStdString());
}

void MainWindowFilesTest::FailedMergeLeavesTheSceneAsItWas() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  QVERIFY(window.LoadScene(Castle, false));
  TScene& scene = window.Scene();
  const QStringList before = Describe(scene);
  const QString broken = f.Path("broken.bxs");
  // The file ends inside an unclosed primitive element, so the reader fails partway through the
  // objects.
  QVERIFY(WriteFile(broken, "<scene version=\"1.6\">\n  <primitives highestID=\"1\">\n    <primitive id=\"1\"\n"));
  // Three failures in turn: broken XML, plus two paths that this test never writes ("scene.txt"
  // and "absent.bxs").
  for (const QString& path : {broken, f.Path("scene.txt"), f.Path("absent.bxs")}) {
    QVERIFY(!window.LoadScene(path, true));
    QCOMPARE(Describe(scene), before);
    // A failed merge keeps the castle's file name instead of falling back to "new scene.bxs".
    QCOMPARE(QString::fromStdString(scene.FileName), Castle);
    QVERIFY(!scene.Modified);
  }
  // Each failed merge shows exactly one box.
  QCOMPARE(f.Messages.Shown.size(), std::size_t(3));
}

void MainWindowFilesTest::NotificationsSurviveAFailedLoad() {
  // The same check runs for a failed open and for a failed merge, each pass with its own fixture.
  for (const bool merge : {false, true}) {
    TWindowFixture f;
    TfrmMain& window = *f.Window;
    QVERIFY(window.LoadScene(Castle, false));
    // The reader fails after the notifications were taken off.
    const QString broken = f.Path("broken.bxs");
    // The file stops inside the materials element.
    QVERIFY(WriteFile(broken, "<scene version=\"1.6\">\n  <materials>\n"));
    QVERIFY(!window.LoadScene(broken, merge));
    TScene& scene = window.Scene();
    // Clearing the flag by hand means only the AddCube below can set it again.
    scene.Modified = false;
    AddCube(scene);
    // Modified comes back only if adding an object still notifies the scene, so the failed load
    // must have restored its notifications.
    QVERIFY2(scene.Modified, merge ? "after a failed merge" : "after a failed open");
  }
}

void MainWindowFilesTest::RecentFilesKeepTheNewestFive() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  QVERIFY(window.LoadScene(Castle, true));
  QStringList files;
  // Six saves as, to scene1 through scene6, each putting its file at the front of the recent list.
  for (int i = 1; i <= 6; ++i) {
    files << f.Path(QStringLiteral("scene%1.bxs").arg(i));
    f.Messages.FileAnswers.push_back({files.back(), 0});
    QVERIFY(window.SaveSceneAs());
  }
  const auto& items = window.RecentFiles().Items();
  // The list holds five entries: scene6 first and scene2 last; scene1 has been pushed out.
  QCOMPARE(int(items.size()), 5);
  QCOMPARE(items.front(), files[5].toStdString());
  QCOMPARE(items.back(), files[1].toStdString());
  // Opening a listed file moves it to the front.
  QVERIFY(window.LoadScene(files[2], false));
  QCOMPARE(window.RecentFiles().Items().front(), files[2].toStdString());
  QCOMPARE(int(window.RecentFiles().Items().size()), 5);
  QCOMPARE(window.Action(mcRecent1)->text(), QStringLiteral("&1 ") + files[2]);
  // The fifth menu entry follows the list, so scene2 stays last.
  QCOMPARE(window.Action(mcRecent5)->text(), QStringLiteral("&5 ") + files[1]);
}

void MainWindowFilesTest::DroppedFilesAreOpened() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  window.show();
  // The window has to be shown and exposed before drag and drop events reach it.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The merge leaves the scene modified, so each drop asks the save question first.
  QVERIFY(window.LoadScene(Castle, true));  // modified: the drop asks first
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Castle)});
  // A drop reaches the widget that accepted the drag's entry.
  auto drop = [&](int answer) {
    f.Messages.Answers.push_back(answer);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
  };
  // Cancel shows the question and then keeps the unnamed scene.
  drop(mbCancel);
  QCOMPARE(f.Messages.Last(), QStringLiteral("Do you want to save your scene?"));
  QCOMPARE(QString::fromStdString(window.Scene().FileName), QStringLiteral("new scene.bxs"));
  // No throws the changes away and opens the dropped file, which leaves the scene unmodified.
  drop(mbNo);
  QCOMPARE(QString::fromStdString(window.Scene().FileName), Castle);
  QVERIFY(!window.Scene().Modified);
}

void MainWindowFilesTest::MissingMostRecentFileIsReportedAtStart() {
  QTemporaryDir dir;
  const QString ini = QDir(dir.path()).filePath("Brixa.ini");
  const QString missing = QDir(dir.path()).filePath("gone.bxs");
  // The settings file turns on loading the last file and names a recent file in the temporary
  // directory that is never created.
  QVERIFY(WriteFile(ini, QStringLiteral("[Options]\ntoggleLoadLast=1\ngridSize=16\n[Files]\nRecentFile1=%1\n")
                             .arg(missing)
                             .toUtf8()));
  // The recorder is declared before the window, so its hooks stay set until the window has been
  // destroyed.
  testing::TMessageRecorder messages;
  TfrmMain window(TMainWindowOptions{dir.path().toStdString(), ini.toStdString()});
  // The constructor has already read the settings file, before Start runs.
  QCOMPARE(window.Settings().GridSize, 16);
  window.Start();
  // Start tries the most recent file, reports that it is missing and leaves the scene empty.
  QCOMPARE(messages.Last(), missing + QStringLiteral(" does not exist."));
  QCOMPARE(window.Scene().Primitives.Count(), 0);
}

void MainWindowFilesTest::ClosingAsksAndWritesTheSettings() {
  TWindowFixture f;
  TfrmMain& window = *f.Window;
  window.show();
  QVERIFY(window.LoadScene(Castle, true));
  // This value must reach the settings file written when the window closes.
  window.SetGridSize(64);
  // Cancel keeps the window open and writes nothing.
  f.Messages.Answers.push_back(mbCancel);
  // Cancel makes close return false, keeps the window visible and writes no settings file.
  QVERIFY(!window.close());
  QVERIFY(window.isVisible());
  QVERIFY(!QFile::exists(f.Path("Brixa.ini")));
  // No closes and writes the settings.
  f.Messages.Answers.push_back(mbNo);
  QVERIFY(window.close());
  // A fresh TSettings read from disk shows the grid size was really written.
  TSettings stored(f.Dir.path().toStdString());
  QVERIFY(LoadSettings(f.Path("Brixa.ini").toStdString(), stored));
  QCOMPARE(stored.GridSize, 64);

  // A settings file that cannot be read is reported and left as it was.
  const QByteArray broken("[Options]\nthis line is no setting\n");
  QVERIFY(WriteFile(f.Path("Brixa.ini"), broken));
  {
    // The block destroys the second window before the file is read back, so its close has happened
    // by then.
    TfrmMain second(TMainWindowOptions{f.Dir.path().toStdString(), f.Path("Brixa.ini").toStdString()});
    // Reading the broken settings file already reports an error while the window is being
    // constructed.
    QCOMPARE(f.Messages.Shown.back().Kind, TBoxKind::Error);
    QVERIFY(second.close());
  }
  // Closing after a failed read must leave the file byte for byte as it was.
  QCOMPARE(ReadFile(f.Path("Brixa.ini")), broken);
}

int main(int argc, char** argv) {
  // The OpenGL defaults are set before the QApplication object exists.
  brixa::InitOpenGLDefaults();
  QApplication app(argc, argv);
  MainWindowFilesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowFilesTest.moc"
