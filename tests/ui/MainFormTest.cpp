// The editor's main window shown for real: title, central OpenGL view, and
// the pixels the view actually renders.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QtTest>

#include "Version.h"
#include "ui/GLDefaults.h"
#include "ui/MainForm.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Scene.h"
#include "ui/ViewPort.h"

namespace {

using brixa::TfrmMain;
using brixa::TfrmViewPort;

QRgb ToRgb(const brixa::TRGBColor& c) { return qRgb(qRound(c.r * 255), qRound(c.g * 255), qRound(c.b * 255)); }

bool Near(QRgb a, QRgb b, int tolerance) {
  return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
         qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A pixel of the primitive colour under some amount of white light: the same
// hue (orange: green about half of red, no blue), any brightness above dark.
bool IsPrimitiveShade(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  return r >= 40 && b <= 8 && qAbs(2 * g - r) <= r / 8 + 4;
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTitleAndPerspectiveViewOfCube();
  void OpensASceneFileAndFramesIt();
  void FailedOpenLeavesAnEmptySceneAndNamesTheFile();
};

void MainFormTest::ShowsTitleAndPerspectiveViewOfCube() {
  TfrmMain window;
  window.resize(800, 600);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  QCOMPARE(window.windowTitle(), QStringLiteral("Brixa %1 - ").arg(QString::fromUtf8(brixa::BrixaVersion)));

  auto* view = qobject_cast<TfrmViewPort*>(window.centralWidget());
  QVERIFY(view != nullptr);
  QVERIFY(view == window.ViewPort());
  QVERIFY(view->Primitive() != nullptr);

  const QImage image = view->grabFramebuffer();
  QVERIFY(!image.isNull());
  QVERIFY(view->context() != nullptr);
  const QSurfaceFormat format = view->context()->format();
  QVERIFY2(format.profile() != QSurfaceFormat::CoreProfile, "fixed-function GL needs a compatibility context");
  QVERIFY(format.depthBufferSize() >= 24);

  // Corners show the background.
  const QRgb background = ToRgb(TfrmViewPort::BackgroundColor);
  const int w = image.width(), h = image.height();
  for (const QPoint& corner : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)}) {
    QVERIFY2(Near(image.pixel(corner), background, 2),
             qPrintable(QStringLiteral("corner (%1,%2) is #%3")
                            .arg(corner.x())
                            .arg(corner.y())
                            .arg(image.pixel(corner) & 0xffffff, 6, 16, QChar('0'))));
  }

  // The cube covers a good part of the view, and lighting gives its three
  // visible faces different shades (so the normals reach GL).
  int cubePixels = 0;
  QSet<QRgb> shades;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = image.pixel(x, y);
      if (IsPrimitiveShade(p)) {
        ++cubePixels;
        shades.insert(p & 0xffffff);
      }
    }
  }
  const int total = w * h;
  QVERIFY2(cubePixels > total / 20,
           qPrintable(QStringLiteral("only %1 of %2 pixels show the cube").arg(cubePixels).arg(total)));
  QVERIFY2(cubePixels < total / 2,
           qPrintable(QStringLiteral("%1 of %2 pixels show the cube").arg(cubePixels).arg(total)));
  QVERIFY2(shades.size() >= 3, qPrintable(QStringLiteral("%1 distinct cube shades").arg(shades.size())));
}

// The sample castle: grey stone walls and red-brown roofs, framed so that the
// scene fills the middle of the view.
void MainFormTest::OpensASceneFileAndFramesIt() {
  TfrmMain window;
  window.resize(800, 600);
  const QString file = QStringLiteral(BRIXA_SAMPLES_DIR "/castle.bxs");
  QCOMPARE(window.OpenScene(file), QString());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.windowTitle().endsWith(QStringLiteral(" - ") + file));
  QVERIFY(window.Scene().Primitives.Count() > 0);

  const QImage image = window.ViewPort()->grabFramebuffer();
  const QRgb background = ToRgb(TfrmViewPort::BackgroundColor);
  const int w = image.width(), h = image.height();
  int covered = 0, grey = 0, roof = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = image.pixel(x, y);
      if (Near(p, background, 2)) continue;
      ++covered;
      const int r = qRed(p), g = qGreen(p), b = qBlue(p);
      if (r > 30 && qAbs(r - g) <= r / 6 + 3 && qAbs(g - b) <= g / 6 + 3) ++grey;
      if (r > 2 * b && r > g + 20) ++roof;
    }
  }
  const int total = w * h;
  QVERIFY2(covered > total / 10, qPrintable(QStringLiteral("the scene covers %1 of %2 pixels").arg(covered).arg(total)));
  QVERIFY2(grey > total / 50, qPrintable(QStringLiteral("%1 stone pixels").arg(grey)));
  QVERIFY2(roof > total / 200, qPrintable(QStringLiteral("%1 roof pixels").arg(roof)));
  // Framed: the middle of the view shows the scene, the corners the background.
  QVERIFY(!Near(image.pixel(w / 2, h / 2), background, 2));
  QVERIFY(Near(image.pixel(1, 1), background, 2));
}

void MainFormTest::FailedOpenLeavesAnEmptySceneAndNamesTheFile() {
  TfrmMain window;
  const QString file = QDir::temp().filePath(QStringLiteral("brixa-broken-scene.bxs"));
  {
    QFile broken(file);
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<scene version=\"1.6\">\n  <primitives>\n    <primitive id=\"1\"\n");
  }
  const QString error = window.OpenScene(file);
  QFile::remove(file);
  QVERIFY2(error.contains(QStringLiteral("brixa-broken-scene.bxs")), qPrintable(error));
  QCOMPARE(window.Scene().Primitives.Count(), 0);
  QVERIFY(window.ViewPort()->Scene() == nullptr);
}

int main(int argc, char** argv) {
  brixa::InitOpenGLDefaults();
  QApplication app(argc, argv);
  MainFormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainFormTest.moc"
