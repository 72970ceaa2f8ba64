/*
 * Tests the 2D, 3D and UV camera classes against hand-worked numbers, building each camera
 * directly and setting its fields before every call. For the 2D camera they cover zoom limits,
 * panning and flat-view extents. For the 3D camera they cover angle wrapping, view-relative moves,
 * orbiting, the view and perspective matrices, and projection, unprojection and picking that must
 * agree with each other. For the UV camera they cover fitting, zoom steps, panning and pixel
 * mapping. The last test covers Clone and Assign, including the errors raised when camera kinds
 * differ.
 */
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/Errors.h"
#include "geometry/Math.h"

namespace brixa {
namespace {

// Absolute tolerance for results computed in single precision.
constexpr float kEps = 1e-3f;

// Applies m to the point with w = 1 and divides by the resulting w, so it serves projective
// matrices as well as plain view matrices.
TVector3f Transform(const TMatrix4f& m, double x, double y, double z) {
  TVector4f q = MatrixTransform4f(m, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1});
  return {q.x / q.w, q.y / q.w, q.z / q.w};
}

TEST(CameraDefaults, FreshCamerasAndOptions) {
  TCamera2d flat(1, 2, 3);
  EXPECT_EQ(flat.Position.Position().x, 1);
  EXPECT_EQ(flat.Position.Position().z, 3);
  EXPECT_EQ(flat.Zoom, 512);
  EXPECT_EQ(flat.MinZoom, 1);
  EXPECT_EQ(flat.MaxZoom, 4096);

  TCameraUV uv;
  EXPECT_EQ(uv.OffsetU, 0);
  EXPECT_EQ(uv.OffsetV, 0);
  EXPECT_EQ(uv.Zoom, 0);

  // The perspective view creates its camera at (0, 256, 0) and resets it.
  TCamera3d cam(0, 256, 0);
  cam.Rotate(10, 20, 30);
  // Reset puts the eye at y = z = 512 and clears the rotation, regardless of the constructor
  // position and the earlier Rotate.
  cam.Reset();
  EXPECT_EQ(cam.Position.Y, 512);
  EXPECT_EQ(cam.Position.Z, 512);
  EXPECT_EQ(cam.Rotation.Y, 0);

  TCameraOptions options;
  EXPECT_EQ(options.FOV, 60);
  EXPECT_EQ(options.NearClippingPlane, 10);
  EXPECT_EQ(options.FarClippingPlane, 30000);

  TControlOptions keys;
  // With UseWSAD the keys are the uppercase ASCII codes of A, D, W and S.
  EXPECT_EQ((std::array{keys.LeftKey(), keys.RightKey(), keys.ForwardKey(), keys.BackKey()}),
            (std::array{37, 39, 38, 40}));
  keys.UseWSAD = true;
  EXPECT_EQ((std::array{keys.LeftKey(), keys.RightKey(), keys.ForwardKey(), keys.BackKey()}),
            (std::array{65, 68, 87, 83}));
}

TEST(Camera2d, ZoomIsClampedPanAndReset) {
  struct Case {
    int value, expected;
  };
  // SetZoom clamps into [MinZoom, MaxZoom] = [1, 4096]: 0 and -7 become 1, and 5000 becomes 4096.
  for (Case c : {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{700, 700}, Case{4096, 4096}, Case{5000, 4096}}) {
    TCamera2d cam;
    cam.SetZoom(c.value);
    EXPECT_EQ(cam.Zoom, c.expected) << c.value;
  }
  TCamera2d cam(10, 20, 30);
  cam.SetZoom(100);
  // Pan adds the vector to the position: (10, 20, 30) + (1, -2, 3) = (11, 18, 33).
  cam.Pan(TVertice(1, -2, 3));
  EXPECT_EQ(cam.Position.X, 11);
  EXPECT_EQ(cam.Position.Y, 18);
  EXPECT_EQ(cam.Position.Z, 33);
  // Reset returns the position to zero and the zoom to 512.
  cam.Reset();
  EXPECT_EQ(cam.Position.X, 0);
  EXPECT_EQ(cam.Position.Z, 0);
  EXPECT_EQ(cam.Zoom, 512);
}

TEST(Camera3d, IntegerRotateWrapsToTheEnds) {
  struct Case {
    double start;
    int step;
    double expected;
  };
  // Integer steps that leave 0..359 jump to the near end instead of wrapping by 360: 357 + 5 gives
  // 0, not 2, and 2 - 5 gives 359, not 357. Only the X angle changes.
  for (Case c : {Case{357, 5, 0}, Case{2, -5, 359}, Case{0, 359, 359}, Case{10, 700, 0}, Case{350, -700, 359},
                 Case{90, 45, 135}}) {
    TCamera3d cam;
    cam.Rotation.SetXYZ(c.start, c.start, c.start);
    cam.Rotate(c.step, 0, 0);
    EXPECT_EQ(cam.Rotation.X, c.expected) << c.start << " + " << c.step;
    EXPECT_EQ(cam.Rotation.Y, c.start);
  }
}

TEST(Camera3d, RotateByWrapsOnce) {
  struct Case {
    double start;
    float step, expected;
  };
  // RotateBy wraps by a single 360, so 10 - 20 = -10 becomes 350, but 0 + 800 only drops to 440,
  // still outside 0..360. Fractions such as 20.5 are kept.
  for (Case c : {Case{0, 370, 10}, Case{0, 360, 0}, Case{10, -20, 350}, Case{0, 800, 440}, Case{100, 20.5f, 120.5f}}) {
    TCamera3d cam;
    cam.Rotation.SetXYZ(0, c.start, 0);
    cam.RotateBy(0, c.step, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(cam.Rotation.Y), c.expected) << c.start << " + " << c.step;
  }
}

TEST(Camera3d, MoveRelativeFollowsTheViewAxes) {
  struct Case {
    double rx, ry, rz, dx, dy, dz;
    TPoint3D delta;
  };
  // The world delta is the row vector (dx, dy, dz) times R, angles rounded first.
  for (Case c : {Case{0, 0, 0, 0, 0, 25, {0, 0, 25}}, Case{0, 0, 0, 3, -4, 5, {3, -4, 5}},
                 Case{0, 90, 0, 0, 0, 10, {-10, 0, 0}}, Case{0, 90, 0, 10, 0, 0, {0, 0, 10}},
                 Case{0, 89.6, 0, 10, 0, 0, {0, 0, 10}}, Case{90, 0, 0, 0, 10, 0, {0, 0, -10}}}) {
    // With yaw 90 a forward step of 10 along z becomes -10 along world x. Yaw 89.6 rounds to 90,
    // so a step of 10 along x turns into +10 along z exactly as at 90.
    TCamera3d cam(1, 2, 3);
    cam.Rotation.SetXYZ(c.rx, c.ry, c.rz);
    cam.MoveRelative(c.dx, c.dy, c.dz);
    EXPECT_NEAR(cam.Position.X, 1 + c.delta.x, 1e-9) << c.rx << "," << c.ry;
    EXPECT_NEAR(cam.Position.Y, 2 + c.delta.y, 1e-9) << c.rx << "," << c.ry;
    EXPECT_NEAR(cam.Position.Z, 3 + c.delta.z, 1e-9) << c.rx << "," << c.ry;
  }
  // At any integer orientation the old eye sits at -(dx, dy, dz) in the new eye space.
  TCamera3d cam(1, 2, 3);
  cam.Rotation.SetXYZ(30, 45, 10);
  cam.MoveRelative(7, -8, 9);
  TVector3f old = Transform(cam.GetViewMatrix(), 1, 2, 3);
  EXPECT_NEAR(old.x, -7, kEps);
  EXPECT_NEAR(old.y, 8, kEps);
  EXPECT_NEAR(old.z, -9, kEps);
}

TEST(Camera3d, OrbitTurnsEyeAndView) {
  TCamera3d cam;
  cam.Reset();
  // Orbit turns the eye about the world y axis through the origin: (x, z) = (0, 512) goes to
  // (-512, 0), the height stays 512, and the yaw becomes 90.
  cam.Orbit(false, 90, 100, 100);  // the centre is ignored
  EXPECT_NEAR(cam.Position.X, -512, 1e-3);
  EXPECT_EQ(cam.Position.Y, 512);
  EXPECT_NEAR(cam.Position.Z, 0, 1e-3);
  EXPECT_EQ(cam.Rotation.Y, 90);

  TCamera3d around(110, 7, 100);
  // With the flag set the turn is about (100, 100) in x and z. The offset (10, 0) becomes (-10, 0)
  // after 180 degrees, placing the eye at (90, 100).
  around.Orbit(true, 180, 100, 100);
  EXPECT_NEAR(around.Position.X, 90, 1e-3);
  EXPECT_NEAR(around.Position.Z, 100, 1e-3);
  EXPECT_EQ(around.Rotation.Y, 180);
}

TEST(Camera3d, ViewMatrixPutsEyeAtOriginLookingDownMinusZ) {
  TCamera3d cam;
  cam.Reset();
  TMatrix4f view = cam.GetViewMatrix();
  // The reset eye (0, 512, 512) must map to the origin, and a point 512 further along -z must end
  // at depth -512.
  TVector3f eye = Transform(view, 0, 512, 512);
  EXPECT_NEAR(eye.x, 0, kEps);
  EXPECT_NEAR(eye.y, 0, kEps);
  EXPECT_NEAR(eye.z, 0, kEps);
  TVector3f ahead = Transform(view, 0, 512, 0);
  EXPECT_NEAR(ahead.z, -512, kEps);

  // A turned camera: the view matrix is R * (p - eye).
  cam.Rotation.SetXYZ(30, 45, 10);
  view = cam.GetViewMatrix();
  // Each expected coordinate is a row of R dotted with q = p - eye. The 1e-2 tolerance covers
  // single-precision rounding with coordinates of several hundred.
  TMatrix r = EulerRotationMatrix(30, 45, 10, 0, 0, 0);
  TVector3f p = Transform(view, 10, 20, 30);
  const double q[3] = {10, 20 - 512, 30 - 512};
  const float got[3] = {p.x, p.y, p.z};
  for (int row = 0; row < 3; ++row)
    EXPECT_NEAR(got[row], r.Element(row, 0) * q[0] + r.Element(row, 1) * q[1] + r.Element(row, 2) * q[2], 1e-2);
}

TEST(Camera3d, PerspectiveProjectionMapsAxisToCentreAndFrustumToEdges) {
  TCamera3d cam;
  cam.Reset();
  TCameraOptions options;
  const TViewportRect vp{0, 0, 800, 600};
  TMatrix4f view = cam.GetViewMatrix();
  TMatrix4f proj = PerspectiveProjection(options, 800, 600);

  // Half the vertical field of view is 30 degrees: at distance d the top edge is d*tan(30).
  const double d = 1000, half = d * std::tan(30 * std::numbers::pi / 180), halfW = half * 800 / 600;
  // Window y grows upward from the viewport's bottom: a point half up at distance 1000 lands on y
  // = 600 and the centre line on 300. Horizontally halfW = half * 800 / 600 maps to the edges 0
  // and 800.
  struct Case {
    double x, y;
    float wx, wy;
  };
  for (Case c : {Case{0, 0, 400, 300}, Case{0, half, 400, 600}, Case{0, -half, 400, 0}, Case{halfW, 0, 800, 300},
                 Case{-halfW, 0, 0, 300}}) {
    TVector3f w;
    ASSERT_TRUE(ProjectPoint({static_cast<float>(c.x), static_cast<float>(512 + c.y), static_cast<float>(512 - d)},
                             view, proj, vp, w));
    EXPECT_NEAR(w.x, c.wx, 0.05) << c.x << "," << c.y;
    EXPECT_NEAR(w.y, c.wy, 0.05) << c.x << "," << c.y;
  }
  // Near and far planes land on depth 0 and 1.
  TVector3f nearW, farW;
  ProjectPoint({0, 512, 512 - 10}, view, proj, vp, nearW);
  ProjectPoint({0, 512, 512 - 30000}, view, proj, vp, farW);
  EXPECT_NEAR(nearW.z, 0, 1e-4);
  EXPECT_NEAR(farW.z, 1, 1e-4);
}

TEST(Camera3d, PickRayRunsFromNearToFarThroughThePixel) {
  TCamera3d cam;
  cam.Reset();
  cam.Orbit(false, 90, 0, 0);  // eye at (-512, 512, 0), looking along +x
  const TViewportRect vp{0, 0, 640, 480};
  TMatrix4f view = cam.GetViewMatrix();
  TMatrix4f proj = PerspectiveProjection(TCameraOptions{}, 640, 480);

  // The ray starts on the near plane, at the eye's x of -512 plus the near distance 10, which
  // gives -502, and runs along +x.
  TRay centre = PickRay(320, 240, view, proj, vp);
  EXPECT_NEAR(centre.Origin.x, -502, 1e-2);
  EXPECT_NEAR(centre.Origin.y, 512, 1e-2);
  EXPECT_NEAR(centre.Direction.x, 1, 1e-4);
  EXPECT_NEAR(centre.Direction.y, 0, 1e-4);
  EXPECT_NEAR(centre.Direction.z, 0, 1e-4);

  // Pixels round-trip: a world point projected and unprojected at its depth comes back.
  for (TVector3f p : {TVector3f{100, 600, 50}, TVector3f{-300, 400, -120}, TVector3f{2000, 512, 900}}) {
    TVector3f w, back;
    ASSERT_TRUE(ProjectPoint(p, view, proj, vp, w));
    ASSERT_TRUE(UnprojectPoint(w, view, proj, vp, back));
    EXPECT_NEAR(back.x, p.x, 0.5);
    EXPECT_NEAR(back.y, p.y, 0.5);
    EXPECT_NEAR(back.z, p.z, 0.5);
    // The pick ray through the pixel (y down) passes through the point.
    TRay ray = PickRay(static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(vp[3] - w.y)), view, proj, vp);
    // PickRay takes pixel rows counting down, so window y is turned into the viewport height vp[3]
    // minus w.y. Rounding to whole pixels may move the ray off the point by under 0.3 % of its
    // distance along the ray.
    TVector3f o{p.x - ray.Origin.x, p.y - ray.Origin.y, p.z - ray.Origin.z};
    float along = o.x * ray.Direction.x + o.y * ray.Direction.y + o.z * ray.Direction.z;
    TVector3f off{o.x - along * ray.Direction.x, o.y - along * ray.Direction.y, o.z - along * ray.Direction.z};
    float dist = std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z);
    EXPECT_LT(dist, along * 0.003f) << "pixel rounding only";
  }

  // Far from the origin the unprojection still inverts (no false singular result).
  TCamera3d remote(90000, 512, -70000);
  remote.Rotation.SetXYZ(20, 135, 0);
  TMatrix4f remoteView = remote.GetViewMatrix();
  TVector3f w, back;
  ASSERT_TRUE(UnprojectPoint({100, 200, 0.5f}, remoteView, proj, vp, back));
  ASSERT_TRUE(ProjectPoint(back, remoteView, proj, vp, w));
  EXPECT_NEAR(w.x, 100, 0.5);
  EXPECT_NEAR(w.y, 200, 0.5);

  TVector3f unused;
  TMatrix4f zero{};
  // An all-zero view matrix cannot be inverted, so UnprojectPoint must report failure.
  EXPECT_FALSE(UnprojectPoint({1, 1, 0}, zero, proj, vp, unused));
}

TEST(Camera2d, FlatViewExtentsAndPixelMapping) {
  TCamera2d cam(100, -40, 60);  // zoom 512: one pixel is 4 world units
  struct Case {
    TFlatViewKind kind;
    double left, right, bottom, top;
    TPoint3D topLeftPixel;
  };
  // 200 x 100 pixels: 800 x 400 world units around the camera position; the side
  // view holds the negated world y, so it centres on y = 40.
  for (Case c : {Case{TFlatViewKind::Top, -300, 500, 260, -140, {-300, 0, -140}},
                 Case{TFlatViewKind::Front, -300, 500, -240, 160, {-300, 160, 0}},
                 Case{TFlatViewKind::Side, -340, 460, -160, 240, {0, 240, -340}}}) {
    // Zoom 512 gives 4 units per pixel and zoom 128 gives 1, as in zoom / 128. In the top view x
    // is 100 ± 400 and z is 60 ± 200, with the top edge at the smaller z, -140. PixelToWorld(0, 0)
    // gives the left/top corner with the axis the view does not show set to 0.
    TFlatView v = ComputeFlatView(c.kind, 200, 100, cam);
    EXPECT_EQ(v.ViewWidth, 800);
    EXPECT_EQ(v.ViewHeight, 400);
    EXPECT_EQ(v.UnitsPerPixel, 4);
    EXPECT_EQ((std::array{v.Left, v.Right, v.Bottom, v.Top}), (std::array{c.left, c.right, c.bottom, c.top}));
    TPoint3D tl = v.PixelToWorld(0, 0);
    EXPECT_EQ((std::array{tl.x, tl.y, tl.z}), (std::array{c.topLeftPixel.x, c.topLeftPixel.y, c.topLeftPixel.z}));

    // The ortho matrix maps the left/top edge to -1/+1 and the centre to 0.
    TMatrix4f proj = v.ProjectionMatrix();
    // Top must map to +1 even in the top view, where top is the smaller coordinate.
    TVector4f corner = MatrixTransform4f(proj, {static_cast<float>(c.left), static_cast<float>(c.top), 0, 1});
    EXPECT_NEAR(corner.x, -1, 1e-5);
    EXPECT_NEAR(corner.y, 1, 1e-5);
    TVector4f mid = MatrixTransform4f(
        proj, {static_cast<float>((c.left + c.right) / 2), static_cast<float>((c.bottom + c.top) / 2), 0, 1});
    EXPECT_NEAR(mid.x, 0, 1e-5);
    EXPECT_NEAR(mid.y, 0, 1e-5);
  }
  cam.SetZoom(128);  // one pixel per world unit
  EXPECT_EQ(ComputeFlatView(TFlatViewKind::Front, 200, 100, cam).UnitsPerPixel, 1);
}

TEST(CameraUV, ZoomFitPanAndMapping) {
  TCameraUV uv;
  // Fit centres the texture with offsets of 0.5 and sets the zoom from the 300-pixel side: 300 /
  // 256 / 1.03 ≈ 1.1377.
  uv.Fit(400, 300);
  EXPECT_EQ(uv.OffsetU, 0.5f);
  EXPECT_EQ(uv.OffsetV, 0.5f);
  EXPECT_FLOAT_EQ(uv.Zoom, static_cast<float>(300 / 256.0 / 1.03));

  // Results are clamped to [1/256, 256]: 200 by 256 steps and an infinite step end at 256, and
  // steps of -5000 (or 5000 inverted) end at 1/256. A NaN step leaves the zoom at 2.
  struct Case {
    float start, steps;
    bool invert;
    float expected;
  };
  for (Case c : {Case{1, 256, false, 2}, Case{1, 256, true, 1.0f / 256}, Case{1, -128, false, 0.5f},
                 Case{200, 256, false, 256}, Case{0.01f, -255, false, 1.0f / 256},
                 Case{1, -5000, false, 1.0f / 256}, Case{1, 5000, true, 1.0f / 256},
                 Case{2, std::numeric_limits<float>::quiet_NaN(), false, 2},
                 Case{2, std::numeric_limits<float>::infinity(), false, 256}}) {
    TCameraUV cam;
    cam.Zoom = c.start;
    cam.ZoomBy(c.steps, c.invert);
    EXPECT_FLOAT_EQ(cam.Zoom, c.expected) << c.start << " by " << c.steps;
  }

  TCameraUV cam;
  cam.OffsetU = 0.5f;
  cam.OffsetV = 0.5f;
  cam.Zoom = 2;  // 512 pixels per texture
  // At 512 pixels per texture, 256 pixels move U by 0.5 and -128 pixels move V by 0.25, each
  // against the drag: 0.5 - 0.5 = 0 and 0.5 + 0.25 = 0.75.
  cam.Pan(256, -128);
  EXPECT_FLOAT_EQ(cam.OffsetU, 0);
  EXPECT_FLOAT_EQ(cam.OffsetV, 0.75f);

  // Centre pixel shows the offset; pixel and UV round-trip; the ortho extents hit the edges.
  TPoint2f centre = cam.PixelToUV(320, 240, 640, 480);
  EXPECT_FLOAT_EQ(centre.x, 0);
  EXPECT_FLOAT_EQ(centre.y, 0.75f);
  TPoint2f px = cam.UVToPixel(0.25, 1, 640, 480);
  TPoint2f back = cam.PixelToUV(px.x, px.y, 640, 480);
  EXPECT_FLOAT_EQ(back.x, 0.25f);
  EXPECT_FLOAT_EQ(back.y, 1);
  TPoint2f topLeft = cam.PixelToUV(0, 0, 640, 480);
  TVector4f ndc = MatrixTransform4f(cam.ProjectionMatrix(640, 480), {topLeft.x, topLeft.y, 0, 1});
  EXPECT_NEAR(ndc.x, -1, 1e-5);
  EXPECT_NEAR(ndc.y, 1, 1e-5);  // V grows downwards on screen
}

TEST(Camera, CloneAndAssign) {
  TCamera3d cam3(1, 2, 3);
  cam3.Rotation.SetXYZ(10, 20, 30);
  // Clone yields a new object of the same class carrying the position and rotation.
  auto copy = cam3.Clone();
  auto* c3 = dynamic_cast<TCamera3d*>(copy.get());
  ASSERT_NE(c3, nullptr);
  EXPECT_EQ(c3->Position.Z, 3);
  EXPECT_EQ(c3->Rotation.Z, 30);

  TCamera2d cam2(4, 5, 6);
  cam2.MaxZoom = 2000;
  // MaxZoom 2000 clamps SetZoom(3000) to 2000, and Assign must copy the position, Zoom and MaxZoom
  // alike.
  cam2.SetZoom(3000);
  TCamera2d target;
  target.Assign(&cam2);
  EXPECT_EQ(target.Position.Y, 5);
  EXPECT_EQ(target.Zoom, 2000);
  EXPECT_EQ(target.MaxZoom, 2000);
  target.Assign(nullptr);  // no source: unchanged
  EXPECT_EQ(target.Zoom, 2000);

  TCameraUV uv;
  uv.Zoom = 3;
  EXPECT_EQ(dynamic_cast<TCameraUV&>(*uv.Clone()).Zoom, 3);

  // Assigning between different camera kinds throws EBrixaError naming the source class and the
  // target kind; ADD_FAILURE is reached only when no error is thrown.
  struct Case {
    TCamera* target;
    const TCamera* source;
    const char* message;
  };
  for (Case c : {Case{&target, &uv, "Cannot assign a TCameraUV to a 2D camera."},
                 Case{&uv, &cam3, "Cannot assign a TCamera3d to a UV camera."},
                 Case{&cam3, &cam2, "Cannot assign a TCamera2d to a 3D camera."}}) {
    try {
      c.target->Assign(c.source);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EBrixaError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The rejected assignment left target's zoom untouched.
  EXPECT_EQ(target.Zoom, 2000);
}

}  // namespace
}  // namespace brixa
