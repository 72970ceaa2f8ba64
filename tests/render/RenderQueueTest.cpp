// The render queue (what goes into the opaque and blended sequences, their
// order, when it is rebuilt) and the GL-free parts of drawing: capability
// parsing, colour texture images, path subdivision, gizmo scale, captions.

#include "render/RenderQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "editing/ParamList.h"
#include "editing/ToolExecuter.h"
#include "formats/Materials.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "render/GLInfo.h"
#include "render/SceneRenderer.h"
#include "render/TextureUpload.h"
#include "skeleton/Skeleton.h"

namespace brixa {
namespace {

// The only difference the fixture sets between the two materials is the blend mode of their single
// layer. The tests expect polygons of Blended in the transparent list and polygons of Opaque in
// the solid list. The materials are declared before scene, and scene before queue, so each object
// is built before the one that points at it and destroyed after it.
class RenderQueueFixture : public ::testing::Test {
 protected:
  RenderQueueFixture() {
    auto layer = std::make_unique<TTextureLayer>();
    layer->Blend = TTextureLayer::BlendAlphaBlend;
    Blended.AddLayer(std::move(layer));
    Opaque.AddLayer(std::make_unique<TTextureLayer>());
  }
  // Each cube spans from (x,0,0) to (x+10,10,10) and yields six polygons in the queue, as every
  // count in these tests assumes. The cube is returned so a test can edit it after adding it.
  TCube* AddCube(double x, TMaterial* material, bool visible = true) {
    auto* cube = new TCube(0, material, 1, 1, 1, TVertice(x, 0, 0), TVertice(x + 10, 10, 10));
    cube->Visible = visible;
    scene.Primitives.AddPrimitive(cube, true, true);
    return cube;
  }
  // The path is a straight line along x from 0 to 100, through two control points.
  TPath* AddPath(bool visible = true) {
    auto* path = new TPath();
    path->AddControlPoint({0, 0, 0}, false, 1);
    path->AddControlPoint({100, 0, 0}, false, 1);
    path->Visible = visible;
    scene.Primitives.AddPrimitive(path, true, true);
    return path;
  }

  TMaterial Blended{"glass"}, Opaque{"stone"};
  TScene scene;
  TRenderQueue queue{&scene};
};

// Worked counts: solid is 12, six from the Opaque cube plus six from the cube with no material.
// Transparent is 12, from the Blended scene cube and the skeleton's cube. The hidden cube, the
// hidden path and the point light add nothing. After Build, and before any sort, every transparent
// Distance is still 0.
TEST_F(RenderQueueFixture, BuildSplitsVisibleObjectsIntoSolidBlendedAndPaths) {
  AddCube(0, &Opaque);
  AddCube(20, &Blended);
  AddCube(40, nullptr);                 // no material: opaque
  AddCube(60, &Blended, false);         // hidden: nothing
  AddPath();
  AddPath(false);
  scene.Primitives.AddPrimitive(new TPointLight(), true, true);  // lights are not meshes
  auto* skeleton = new TSkeleton("rig");
  scene.Skeletons->AddSkeleton(skeleton);
  skeleton->BindPrimitive(new TCube(0, &Blended, 1, 1, 1, TVertice(0, 50, 0), TVertice(10, 60, 10)));

  // Build returns true when it rebuilt the lists.
  ASSERT_TRUE(queue.Build());
  EXPECT_TRUE(queue.Built);
  EXPECT_EQ(queue.SolidCount(), 12u);
  EXPECT_EQ(queue.TransparentCount(), 12u);  // 6 in the scene, 6 attached to the skeleton
  ASSERT_EQ(queue.PathCount(), 1u);
  EXPECT_TRUE(queue.Path(0)->Visible);
  for (std::size_t i = 0; i < queue.TransparentCount(); ++i) {
    EXPECT_EQ(queue.Transparent(i)->Material, &Blended);
    EXPECT_EQ(queue.TransparentList[i].Distance, 0.0f);
  }
  // The solid list is grouped by material.
  int changes = 0;
  // This counts the places where adjacent solid entries differ in material. With two materials,
  // grouped means exactly one boundary.
  for (std::size_t i = 1; i < queue.SolidCount(); ++i)
    changes += queue.Solid(i)->Material != queue.Solid(i - 1)->Material;
  EXPECT_EQ(changes, 1);
}

TEST_F(RenderQueueFixture, RebuildsOnlyWhenTheSceneChangedOrWhenInvalidated) {
  AddCube(0, &Blended);
  ASSERT_TRUE(queue.Build());
  EXPECT_EQ(queue.TransparentCount(), 6u);
  // Build returns false and keeps the lists when nothing changed, so BuildCount stays at 1.
  EXPECT_FALSE(queue.Build());  // same Revision: the lists stay
  EXPECT_EQ(queue.BuildCount, 1u);

  // Invalidate forces the next Build to rebuild even though the Revision is unchanged.
  queue.Invalidate();
  EXPECT_TRUE(queue.Build());

  // A tool run moves the Revision on: triangulating doubles the polygons.
  TParamList params;
  params.AddBoolean(false, "doCentriodTriangulation");
  params.AddBoolean(false, "doSelectionOnly");
  scene.SelectedPrimitives.Add(scene.Primitives[0]);
  // The run of tool code 24 must move the Revision on, so the next Build rebuilds and the one
  // cube's 6 transparent entries become 12.
  ASSERT_TRUE(scene.ToolExecuter->ExecuteByCode(24, 0, params));
  EXPECT_TRUE(queue.Build());
  EXPECT_EQ(queue.TransparentCount(), 12u);
  EXPECT_FALSE(queue.Build());

  // Edits outside tools announce themselves with Touch.
  scene.Primitives[0]->Visible = false;
  scene.Touch();
  EXPECT_TRUE(queue.Build());
  // Without the Touch, Build would return false as above and keep the stale list, which still
  // holds the now hidden cube.
  EXPECT_EQ(queue.TransparentCount(), 0u);
}

// Three Blended cubes give 18 transparent entries. The broken cube's vertex X values are all NaN,
// so its six entries have a NaN distance.
TEST_F(RenderQueueFixture, TransparentSortIsFarthestFirstAndPutsNaNLastInBuildOrder) {
  AddCube(0, &Blended);     // centres near x = 5
  AddCube(100, &Blended);   // near x = 105
  TCube* broken = AddCube(50, &Blended);
  for (TVertice* v : broken->Vertices) v->X = std::numeric_limits<double>::quiet_NaN();
  ASSERT_TRUE(queue.Build());
  std::vector<TPolygon*> built;
  for (std::size_t i = 0; i < queue.TransparentCount(); ++i) built.push_back(queue.Transparent(i));

  // From x = -1000 the farthest cube is the one near x = 105, so it must come first. From x =
  // +1000 the cube near x = 5 must come first. Both sorts run on the same built lists.
  for (double cameraX : {-1000.0, 1000.0}) {
    queue.SortTransparent({cameraX, 5, 5});
    ASSERT_EQ(queue.TransparentCount(), 18u);
    // Only the first 12 finite entries are checked for order, because any comparison with NaN is
    // false.
    for (std::size_t i = 0; i + 1 < 12; ++i)
      EXPECT_GE(queue.TransparentList[i].Distance, queue.TransparentList[i + 1].Distance) << "entry " << i;
    // The farthest cube comes first.
    const double firstX = queue.Transparent(0)->Center()->X;
    EXPECT_EQ(cameraX < 0 ? firstX > 50 : firstX < 50, true);
    // NaN entries close the list, in the order they were built.
    for (std::size_t i = 12; i < 18; ++i) {
      EXPECT_TRUE(std::isnan(queue.TransparentList[i].Distance));
      // This holds because the broken cube was added last, so its six polygons also sit at 12..17
      // in build order.
      EXPECT_EQ(queue.Transparent(i), built[i]);
    }
  }
}

// The table expects numeric, not textual, comparison ("10.0" passes "9.9"), text after the number
// to be ignored, an empty version to fail, and "1.3" to satisfy "1.3.1".
TEST(GLInfoParsing, VersionComparisonAndExactExtensionNames) {
  struct Case {
    const char* version;
    const char* required;
    bool atLeast;
  } cases[] = {
      {"2.1.2 Mesa 22.0", "1.3", true}, {"1.2.1", "1.3", false}, {"1.3", "1.3", true},
      {"1.3", "1.3.1", true},           {"4.5 (Compatibility Profile) Mesa 23.2.1", "4.6", false},
      {"10.0", "9.9", true},            {"", "1.3", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TGLInfo(c.version, "", "", "").IsVersionAtLeast(c.required), c.atLeast)
        << c.version << " vs " << c.required;

  // The two spaces between names must not yield an empty third entry. Lookups must match a whole
  // name exactly, including case.
  TGLInfo info("1.2", "Vendor", "Renderer", "GL_ARB_multitexture  GL_EXT_fog_coord");
  EXPECT_EQ(info.Extensions.size(), 2u);
  EXPECT_TRUE(info.HasExtension("GL_ARB_multitexture"));
  EXPECT_FALSE(info.HasExtension("GL_ARB_multi"));
  EXPECT_FALSE(info.HasExtension("gl_arb_multitexture"));
}

// The top byte picks the format. Zero gives 24 bits per pixel, so 0x00336699 becomes 33 66 99. Any
// other top byte gives 32 bits with that byte as alpha, last.
TEST(ColorTextureImage, FourByFourPixelsOfTheColourBytes) {
  struct Case {
    std::int32_t color;
    int bits;
    std::vector<std::uint8_t> pixel;
  } cases[] = {
      {0x00336699, 24, {0x33, 0x66, 0x99}},
      {0x7F336699, 32, {0x33, 0x66, 0x99, 0x7F}},
      // A set top bit is alpha 0x80..0xFF, not a negative "no alpha".
      {std::int32_t(0x80102030u), 32, {0x10, 0x20, 0x30, 0x80}},
      {-1, 32, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    TTextureData image = ColorTextureImage(c.color);
    EXPECT_EQ(image.Width, 4);
    EXPECT_EQ(image.Height, 4);
    ASSERT_EQ(image.BitsPerPixel, c.bits) << std::hex << c.color;
    // There are sixteen pixels, so 48 bytes at 24 bits and 64 bytes at 32 bits.
    ASSERT_EQ(image.Data.size(), 16 * c.pixel.size());
    // Index i modulo the pixel size walks the same pixel pattern over every pixel.
    for (std::size_t i = 0; i < image.Data.size(); ++i) EXPECT_EQ(image.Data[i], c.pixel[i % c.pixel.size()]) << i;
  }
}

TEST(PathCurve, SegmentsStayWithinToleranceAndBadCoordinatesEnd) {
  TPath path;
  path.AddControlPoint({0, 0, 0}, false, 1);
  path.AddControlPoint({100, 0, 0}, false, 1);
  std::vector<TVector3f> segments;
  SubdividePathCurve(path, 5, segments);
  ASSERT_FALSE(segments.empty());
  // The output holds start/end pairs, one pair per segment, so its size is even.
  ASSERT_EQ(segments.size() % 2, 0u);
  for (std::size_t i = 0; i < segments.size(); i += 2) {
    const float dx = segments[i + 1].x - segments[i].x;
    // On a 100-unit straight line with tolerance 5, every pair spans at most 5 in x, which needs
    // at least 20 segments.
    EXPECT_LE(std::fabs(dx), 5.0f);
  }
  EXPECT_EQ(segments.front().x, 0);
  EXPECT_EQ(segments.back().x, 100);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    TVector3f far;
  } bad[] = {{{nan, 0, 0}}, {{3e38f, -3e38f, 3e38f}}, {{std::numeric_limits<float>::infinity(), 0, 0}}};
  // NaN, overflowing (3e38 minus -3e38) and infinite coordinates must still end the subdivision.
  // The factor of two per leaf in the bound counts the two vertices of each segment.
  for (const Case& c : bad) {
    TPath broken;
    broken.InterpolationType = piCatmullRom;
    broken.AddControlPoint({0, 0, 0}, false, 1);
    broken.AddControlPoint(c.far, false, 1);
    broken.AddControlPoint({10, 0, 0}, false, 1);
    std::vector<TVector3f> out;
    SubdividePathCurve(broken, 5, out);
    // Two halves, each at most 2^(depth - 1) leaves.
    EXPECT_LE(out.size(), 2u * 2u * (1u << (MaxPathSubdivision - 1)));
  }

  // The cache subdivides once per Revision.
  TPathCurveCache cache;
  // Segments takes the path, the tolerance and a Revision. A repeated Revision must return the
  // same cached vector, and a new one subdivides again to the same result.
  const auto* first = &cache.Segments(path, 5, 1);
  EXPECT_EQ(&cache.Segments(path, 5, 1), first);
  EXPECT_EQ(cache.Segments(path, 5, 2).size(), segments.size());
}

// With w = -z, a point at z = -320 has w = 320, and the expected value 100*320/(200*160) is
// exactly 1.0. At z = -640 the scale doubles to 2.0; the x and y offset of 5 does not change it.
TEST(GizmoScaleAndCaptions, ConstantScreenSizeAndModeNames) {
  // Identity model-view; the projection's w row is (0, 0, -1, 0): w = -z.
  float modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float projection[16] = {};
  projection[0] = projection[5] = 1;
  projection[10] = -1;
  projection[11] = -1;  // column 2, row 3
  // In column-major order index 14 is column 3, row 2, which does not enter the w row.
  projection[14] = -2;
  EXPECT_FLOAT_EQ(GizmoScale(100, modelView, projection, {0, 0, -320}, 200), 100.0f * 320 / (200 * 160));
  // Twice as far: twice the scale.
  EXPECT_FLOAT_EQ(GizmoScale(100, modelView, projection, {5, 5, -640}, 200),
                  2 * GizmoScale(100, modelView, projection, {0, 0, -320}, 200));

  const char* captions[] = {"3D View - Wireframe", "3D View - Solid", "3D View - Textured", "3D View - Lightmapped"};
  // The modes 0 to 3 index the captions array one to one.
  for (int mode = 0; mode < 4; ++mode) EXPECT_STREQ(RenderModeCaption(mode), captions[mode]);
}

}  // namespace
}  // namespace brixa
