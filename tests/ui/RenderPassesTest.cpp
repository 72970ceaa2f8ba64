// Pixels of the perspective drawing passes, rendered offscreen through Mesa:
// solid shading, wireframe and selection outlines, textures (both texture
// unit paths), the ground grid, fog and blended materials.

#include <GL/gl.h>
#include <GL/glu.h>

#include <QApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "editing/EditorState.h"
#include "editing/Settings.h"
#include "formats/Materials.h"
#include "formats/TextureWriter.h"
#include "formats/Textures.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "render/GLInfo.h"
#include "render/SceneRenderer.h"
#include "render/TextureUpload.h"
#include "skeleton/Skeleton.h"

using namespace brixa;

namespace {

// Frame size in pixels. The tests treat (W / 2, H / 2) = (48, 36) as the image centre.
constexpr int W = 96, H = 72;

// With no rotation, the default pose sits 100 units along +z and looks down -z at the origin.
struct TCameraPose {
  TPoint3D Position{0, 0, 100};
  float RotX = 0, RotY = 0;
};

// 0..255 channel of a settings colour as the frame buffer stores it.
int Channel(float c) { return int(std::lround(c * 255)); }

// True when each of the three channels is within the tolerance of the expected value. The alpha
// channel is ignored.
bool Near(QRgb p, int r, int g, int b, int tolerance = 3) {
  return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
         std::abs(qBlue(p) - b) <= tolerance;
}

// Counts the pixels that match, scanning every row and column once.
int CountPixels(const QImage& image, const std::function<bool(QRgb)>& match) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += match(image.pixel(x, y));
  return n;
}

}  // namespace

// Each private slot is a test case that draws one scene into the shared offscreen frame buffer and
// checks pixels. QtTest runs them in declaration order, with init before each one.
class RenderPassesTest : public QObject {
  Q_OBJECT

 private:
  QOffscreenSurface Surface;
  QOpenGLContext Context;
  std::unique_ptr<QOpenGLFramebufferObject> Fbo;
  // Used when a texture is created from a file or a colour, so it loads through this test's GL
  // context.
  TOpenGLTextureLoader Loader;
  TSettings Settings;
  TEditorState State;
  // The entry points are filled in by initTestCase. Render copies them into the frame only on the
  // multitexture path; otherwise the frame keeps its own default.
  TGLMultitexture Multitexture;
  // Stays 1 until initTestCase queries the real unit count.
  int Units = 1;
  // Window pixels (y down) of a rubber band to draw, when set.
  std::optional<QRect> Band;

  // One frame as the perspective view draws it: clear, camera rotation and
  // translation, then every pass.
  QImage Render(TScene& scene, TSceneRenderer& renderer, int mode, const TCameraPose& pose = {},
                bool multitexture = true) {
    TRenderFrame frame;
    frame.Scene = &scene;
    frame.Settings = &Settings;
    frame.State = &State;
    frame.RenderMode = mode;
    frame.CameraPosition = pose.Position;
    frame.Width = W;
    frame.Height = H;
    frame.TextureUnits = Units;
    if (multitexture) frame.Multitexture = Multitexture;
    // QRect's right() and bottom() are inclusive, so QRect(QPoint(10, 8), QPoint(60, 40)) yields
    // corners (10, 8) and (60, 40).
    if (Band) {
      frame.RubberBand = true;
      frame.RubberX1 = Band->left(), frame.RubberY1 = Band->top();
      frame.RubberX2 = Band->right(), frame.RubberY2 = Band->bottom();
    }
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A 60 degree vertical field of view with near 10 and far 30000. At the default distance of
    // 100 the view spans about ±57.7 units vertically.
    gluPerspective(60, double(W) / H, 10, 30000);
    // The projection and model-view matrices are read back into the frame, so the renderer
    // receives the same matrices the fixed-function state holds.
    glGetFloatv(GL_PROJECTION_MATRIX, frame.Projection);
    glMatrixMode(GL_MODELVIEW);
    // Clockwise winding counts as front-facing. With culling on, the default GL_BACK mode drops
    // the faces wound the other way.
    glFrontFace(GL_CW);
    const TSettingsColor& back = Settings.Colors[0];
    glClearColor(back.R, back.G, back.B, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (Settings.Render.ToggleCulling)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    // The calls compose so that a vertex is translated by -Position first, then turned about Y,
    // then about X.
    glRotatef(pose.RotX, 1, 0, 0);
    glRotatef(pose.RotY, 0, 1, 0);
    glTranslated(-pose.Position.x, -pose.Position.y, -pose.Position.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, frame.ModelView);
    renderer.DrawScene(frame);
    // Waits until every pass has finished before the frame buffer is read back.
    glFinish();
    return Fbo->toImage();
  }

  TCube* AddCube(TScene& scene, double half, double z = 0, TMaterial* material = nullptr) {
    // An axis-aligned cube from (-half, -half, z - half) to (half, half, z + half). For example,
    // half 20 gives a 40-unit cube centred on the origin.
    auto* cube = new TCube(0, material, 1, 1, 1, TVertice(-half, -half, z - half), TVertice(half, half, z + half));
    scene.Primitives.AddPrimitive(cube, true, true);
    return cube;
  }

  // A rectangle in the plane z = 0 facing both ways, texture coordinates 0..1 over it.
  TRectangle* AddQuad(TScene& scene, double half, TMaterial* material) {
    auto* quad = new TRectangle(TVertice(-half, -half, 0), true, material, vmFront, TVertice(half, half, 0));
    for (TPolygon* polygon : quad->Polygons) {
      TUVList* uvs = polygon->UVLayer(0);
      for (int i = 0; i < polygon->VertexCount(); ++i) {
        // Maps X = -half to U = 0 and X = +half to U = 1. The same mapping takes Y to V.
        uvs->Items(i)->U = (polygon->Vertices[i]->X + half) / (2 * half);
        uvs->Items(i)->V = (polygon->Vertices[i]->Y + half) / (2 * half);
      }
    }
    scene.Primitives.AddPrimitive(quad, true, true);
    return quad;
  }

  void ResetOptions() {
    // The grid, gizmo and bounding boxes are turned off, so only the pass under test puts colour
    // in the frame.
    Settings = TSettings();
    Settings.Render.ToggleGrid = false;
    Settings.Render.ToggleGizmo = false;
    Settings.Render.ToggleAABB = false;
    State = TEditorState();
    Band.reset();
  }

 private slots:
  void initTestCase() {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    Surface.setFormat(format);
    Surface.create();
    Context.setFormat(format);
    QVERIFY(Context.create());
    QVERIFY(Context.makeCurrent(&Surface));
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::Depth);
    // The depth attachment is needed because the solid, textured and skeleton passes depth-test.
    // The FBO stays bound for the whole run, so every Render draws into it.
    Fbo = std::make_unique<QOpenGLFramebufferObject>(W, H, fboFormat);
    QVERIFY(Fbo->bind());
    Multitexture.ActiveTexture = reinterpret_cast<void (*)(unsigned)>(Context.getProcAddress("glActiveTextureARB"));
    Multitexture.ClientActiveTexture =
        reinterpret_cast<void (*)(unsigned)>(Context.getProcAddress("glClientActiveTextureARB"));
    Multitexture.MultiTexCoord2f =
        reinterpret_cast<void (*)(unsigned, float, float)>(Context.getProcAddress("glMultiTexCoord2fARB"));
    Units = TGLInfo().TextureUnitCount();
    // Both the multitexture entry points and at least two texture units are required, so the
    // texture test can run both of its paths.
    QVERIFY(Multitexture.Available());
    QVERIFY(Units >= 2);
  }

  void init() { ResetOptions(); }

  void cleanupTestCase() {
    // The FBO is released while its context is still current. It must be destroyed before
    // doneCurrent.
    Fbo.reset();
    Context.doneCurrent();
  }

  void solidCubeIsLitGreyAndFogTintsItWhenFar() {
    TScene scene;
    TSceneRenderer renderer;
    AddCube(scene, 20);
    // Seen from above and aside so that the faces get different light.
    TCameraPose pose{{60, 60, 60}, 35.26f, -45};
    QImage image = Render(scene, renderer, rmSolid, pose);
    const QRgb centre = image.pixel(W / 2, H / 2);
    QVERIFY2(qRed(centre) == qGreen(centre) && qGreen(centre) == qBlue(centre), "lit surface is grey");
    // The lit face must differ from the background grey of 204 and must not be dark.
    QVERIFY(!Near(centre, 204, 204, 204));
    QVERIFY(qRed(centre) > 40);
    const std::uint64_t builds = renderer.SolidBuildCount();
    Render(scene, renderer, rmSolid, pose);
    QCOMPARE(renderer.SolidBuildCount(), builds);  // unchanged scene: arrays kept

    // A red cube far away, without and with exponential fog (grey 0xCCCCCC).
    TScene far;
    TSceneRenderer farRenderer;
    TCube* cube = AddCube(far, 400, -2000);
    for (TVertice* v : cube->Vertices) v->ColorRGBA = {1, 0, 0, 1};
    // The vertex colours are edited directly, then Touch is called. The renderer keeps built
    // arrays while a scene is unchanged, as checked just above.
    far.Touch();
    const QRgb clear = Render(far, farRenderer, rmSolid).pixel(W / 2, H / 2);
    // Without fog, the red surface shows lit red with essentially no green.
    QVERIFY(qRed(clear) > 60 && qGreen(clear) < 5);
    Settings.ToggleShowFog = true;
    Settings.FogMode = 1;
    Settings.FogDensity = 0.001f;
    const QRgb fogged = Render(far, farRenderer, rmSolid).pixel(W / 2, H / 2);
    // exp(-0.001 * ~2000) leaves about 15 % of the surface colour.
    QVERIFY2(qGreen(fogged) > 150 && qBlue(fogged) > 150, "fog colour dominates");
    // Red stays above green because some of the red surface still shows through the fog.
    QVERIFY(qRed(fogged) > qGreen(fogged));
  }

  void wireframeEdgesAndSelectedOutline() {
    TScene scene;
    TSceneRenderer renderer;
    TCube* cube = AddCube(scene, 20);
    // Colour 4 is used for unselected outlines and colour 13 for selected ones. Channel converts a
    // colour to bytes, for example 0.8 to 204.
    const TSettingsColor& object = Settings.Colors[4];
    const TSettingsColor& selected = Settings.Colors[13];
    auto isObject = [&](QRgb p) { return Near(p, Channel(object.R), Channel(object.G), Channel(object.B)); };
    auto isSelected = [&](QRgb p) { return Near(p, Channel(selected.R), Channel(selected.G), Channel(selected.B)); };

    QImage image = Render(scene, renderer, rmWireframe);
    QVERIFY(CountPixels(image, isObject) > 40);
    QCOMPARE(CountPixels(image, isSelected), 0);
    // The face is not filled: the centre stays background.
    QVERIFY(Near(image.pixel(W / 2, H / 2), 204, 204, 204));

    scene.SelectedPrimitives.Add(cube);
    image = Render(scene, renderer, rmWireframe);
    QVERIFY(CountPixels(image, isSelected) > 40);
    // Selecting the cube recolours its whole outline: no pixel of the object colour remains.
    QCOMPARE(CountPixels(image, isObject), 0);
  }

  void texturedFaceShowsItsTextureInBothUnitPaths() {
    // A 2 x 2 image: blue, green / red, white (bytes blue, green, red).
    TTextureData data;
    data.Allocate(2, 2, 24);
    const std::uint8_t bytes[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::copy(bytes, bytes + 12, data.Data.begin());
    QTemporaryDir dir;
    const std::string file = dir.filePath("checker.bmp").toStdString();
    {
      std::vector<std::uint8_t> bmp = TTextureWriter::SaveBMP(data);
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    }
    // Lighting type 0 is set so the quadrant checks can expect the texel colours themselves.
    Settings.Render.LightingType = 0;
    for (bool multitexture : {true, false}) {
      auto texture = TTexture::CreateFromFile(file, &Loader);
      // Without mipmaps and with nearest filtering, each probed pixel shows one texel unmixed with
      // its neighbours.
      texture->Mipmaps = false;
      texture->LinearFiltering = false;
      TMaterial material("checker");
      material.InsertTextureLayer(texture.get(), TTextureLayer::BlendReplace, -1);
      TScene scene;
      TSceneRenderer renderer;
      AddQuad(scene, 40, &material);
      // At distance 100 the 80-unit quad covers about ±25 pixels around the centre. The probes at
      // ±10 pixels therefore fall well inside each quadrant.
      QImage image = Render(scene, renderer, rmTextured, {}, multitexture);
      // Quadrant centres (top-left, top-right, bottom-left, bottom-right)
      // show the four texels; blue shares a row with green and red with
      // white, whichever way up the image lies (this also catches swapped
      // red and blue bytes).
      const QRgb seen[4] = {image.pixel(W / 2 - 10, H / 2 - 10), image.pixel(W / 2 + 10, H / 2 - 10),
                            image.pixel(W / 2 - 10, H / 2 + 10), image.pixel(W / 2 + 10, H / 2 + 10)};
      int g = -1, w = -1;
      for (int i = 0; i < 4; ++i) {
        if (Near(seen[i], 0, 255, 0)) g = i;
        if (Near(seen[i], 255, 255, 255)) w = i;
      }
      const char* path = multitexture ? "multitexture" : "multi-pass";
      // The indices are 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right. XOR 2 swaps
      // rows and XOR 1 swaps columns. For example, if g is 1 then w must be 3, blue must be at 0
      // and red at 2.
      QVERIFY2(g >= 0 && w >= 0 && (g ^ 2) == w, path);
      QVERIFY2(Near(seen[g ^ 1], 0, 0, 255), path);
      QVERIFY2(Near(seen[w ^ 1], 255, 0, 0), path);
      scene.Primitives.Clear();
    }
  }

  void blendedMaterialMixesWithTheBackground() {
    // Red at half opacity (alpha in the high byte, red in the low byte).
    auto texture = TTexture::CreateFromColour(0x800000FFu, &Loader);
    TMaterial material("glass");
    material.InsertTextureLayer(texture.get(), TTextureLayer::BlendAlphaBlend, -1);
    QVERIFY(material.IsBlended());
    Settings.Render.LightingType = 0;
    TScene scene;
    TSceneRenderer renderer;
    AddQuad(scene, 40, &material);
    // The culling setting is still the default here, so only the front face draws once.
    const QRgb p = Render(scene, renderer, rmTextured).pixel(W / 2, H / 2);
    // Half of (255, 0, 0) over (204, 204, 204).
    QVERIFY2(Near(p, 229, 102, 102, 6), qPrintable(QString::number(p, 16)));
    // With culling off the back faces and then the front faces are drawn:
    // both sides of the quad blend, half of red over the first result.
    Settings.Render.ToggleCulling = false;
    const QRgb twice = Render(scene, renderer, rmTextured).pixel(W / 2, H / 2);
    // The first result (229.5, 102, 102) is blended again: 0.5 × 255 + 0.5 × 229.5 ≈ 242, and 0.5
    // × 102 = 51.
    QVERIFY2(Near(twice, 242, 51, 51, 6), qPrintable(QString::number(twice, 16)));
  }

  void skeletonsDrawSolidWhereVisibleInTheirSelectionColour() {
    TScene scene;
    TSceneRenderer renderer;
    TSkeleton* skeleton = TSkeletonBuilder::Build(TVertice(0, 0, 0), nullptr).release();
    scene.Skeletons->AddSkeleton(skeleton);
    // The root must have polygons, or there would be nothing at the centre pixel to test.
    QVERIFY(skeleton->Root() && skeleton->Root()->Polygons.Count() > 0);
    auto isBackground = [](QRgb p) { return Near(p, 204, 204, 204); };

    QImage image = Render(scene, renderer, rmSolid);
    // Two neighbouring pixels: the see-through pass is stippled, the second
    // (depth-tested) pass fills every pixel.
    QRgb a = image.pixel(W / 2, H / 2), b = image.pixel(W / 2 + 1, H / 2);
    QVERIFY(!isBackground(a) && !isBackground(b));
    QVERIFY2(qRed(a) == qGreen(a), "joint colour is grey");

    scene.SelectedSkeletons->Add(skeleton);
    a = Render(scene, renderer, rmSolid).pixel(W / 2, H / 2);
    // Selection switches the joint colour from grey to a reddish one.
    QVERIFY2(qRed(a) > qGreen(a), "selected skeleton colour is reddish");

    Settings.Render.ToggleShowSkeletons = false;
    // With skeleton display off, the centre falls back to the background.
    QVERIFY(isBackground(Render(scene, renderer, rmSolid).pixel(W / 2, H / 2)));
  }

  void rubberBandOutlinesTheDraggedRectangle() {
    TScene scene;
    TSceneRenderer renderer;
    Band = QRect(QPoint(10, 8), QPoint(60, 40));
    const QImage image = Render(scene, renderer, rmSolid);
    const TSettingsColor& c = Settings.Colors[13];
    auto isBand = [&](QRgb p) { return Near(p, Channel(c.R), Channel(c.G), Channel(c.B)); };
    // Dashed: about half of each side is drawn, all on the rectangle's border.
    int top = 0, bottom = 0, left = 0, inside = 0;
    // The top and bottom edges each have 51 pixels and the left edge has 33. The thresholds
    // therefore ask for roughly a third of each edge.
    for (int x = 10; x <= 60; ++x) top += isBand(image.pixel(x, 8)), bottom += isBand(image.pixel(x, 40));
    for (int y = 8; y <= 40; ++y) left += isBand(image.pixel(10, y));
    // The inner area stays 2 to 4 pixels clear of each edge, which allows for the line width.
    for (int y = 12; y <= 36; ++y)
      for (int x = 14; x <= 56; ++x) inside += isBand(image.pixel(x, y));
    QVERIFY2(top > 15 && bottom > 15 && left > 10, qPrintable(QString("%1 %2 %3").arg(top).arg(bottom).arg(left)));
    QCOMPARE(inside, 0);
    // The copy covers x 10..60 and y 8..40. Equal counts mean no band pixel lies outside the
    // rectangle.
    QCOMPARE(CountPixels(image, isBand), CountPixels(image.copy(10, 8, 51, 33), isBand));
  }

  void groundGridInMinorGridColour() {
    Settings.Render.ToggleGrid = true;
    TScene scene;
    TSceneRenderer renderer;
    const TSettingsColor& minor = Settings.Colors[2];
    auto isMinor = [&](QRgb p) { return Near(p, Channel(minor.R), Channel(minor.G), Channel(minor.B)); };
    // Looking down at the ground from above.
    const QImage image = Render(scene, renderer, rmSolid, {{0, 300, 0}, 90, 0});
    // More than W × 2 = 192 minor-grid pixels must be visible.
    QVERIFY(CountPixels(image, isMinor) > W * 2);
    Settings.Render.ToggleGrid = false;
    // With the grid toggled off, the same view has no minor-grid pixels.
    QCOMPARE(CountPixels(Render(scene, renderer, rmSolid, {{0, 300, 0}, 90, 0}), isMinor), 0);
  }
};

int main(int argc, char** argv) {
  // Set before QApplication is constructed, as Qt requires for this attribute.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QSurfaceFormat format;
  format.setDepthBufferSize(24);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setRenderableType(QSurfaceFormat::OpenGL);
  // The compatibility profile at 2.1 provides the fixed-function calls Render uses, such as
  // glMatrixMode, glRotatef and gluPerspective. initTestCase picks this up through defaultFormat.
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  QSurfaceFormat::setDefaultFormat(format);
  QApplication app(argc, argv);
  RenderPassesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "RenderPassesTest.moc"
