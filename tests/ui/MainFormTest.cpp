// The editor's main window shown for real: title, central OpenGL view, and
// the pixels the view actually renders.
#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QtTest>

#include "Version.h"
#include "ui/GLDefaults.h"
#include "ui/MainForm.h"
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

int main(int argc, char** argv) {
  brixa::InitOpenGLDefaults();
  QApplication app(argc, argv);
  MainFormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainFormTest.moc"
