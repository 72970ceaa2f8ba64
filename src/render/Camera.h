#pragma once
// View holders of the viewports and the matrix arithmetic behind them: the
// perspective camera (eye position and Euler rotation), the flat camera of the
// orthographic views (plane position and integer zoom) and the texture-space
// camera of the UV editor (offset and zoom factor). Nothing here touches GL;
// CameraGL.h loads the resulting matrices into the current context.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/Settings.h"
#include "geometry/Mesh.h"
#include "geometry/Types.h"

namespace brixa {

class TCamera {
 public:
  virtual ~TCamera() = default;
  virtual std::unique_ptr<TCamera> Clone() const = 0;
  // Copies the values of source; a null source leaves the camera unchanged and
  // a camera of another class raises EBrixaError.
  virtual void Assign(const TCamera* source) = 0;
  virtual std::string ClassName() const = 0;
};

class TCamera2d : public TCamera {
 public:
  static constexpr std::int32_t DefaultZoom = 512;

  explicit TCamera2d(double x = 0, double y = 0, double z = 0);

  // The point of the plane shown at the centre of the view.
  TVertice Position;
  // Larger shows more of the plane; always within MinZoom..MaxZoom.
  std::int32_t Zoom = DefaultZoom;
  std::int32_t MinZoom = 1;
  std::int32_t MaxZoom = 4096;

  void SetZoom(std::int32_t value);
  void Pan(const TVertice& delta);
  void SetPosition(const TVertice& v);
  void Reset();

  std::unique_ptr<TCamera> Clone() const override;
  void Assign(const TCamera* source) override;
  std::string ClassName() const override { return "TCamera2d"; }
};

class TCameraUV : public TCamera {
 public:
  static constexpr float MinZoomFactor = 1.0f / 256;
  static constexpr float MaxZoomFactor = 256;

  // Texture coordinate shown at the view centre.
  float OffsetU = 0, OffsetV = 0;
  // Pixels per 1/256 of texture space.
  float Zoom = 0;

  // Zoom *= steps / 256 + 1, clamped to 1/256..256; invertMouse negates steps.
  void ZoomBy(float steps, bool invertMouse = false);
  // Centres the texture and fits it into a client area of width x height pixels.
  void Fit(int width, int height);
  // Drags the texture by (dx, dy) pixels.
  void Pan(float dx, float dy);

  // Texture coordinate under client pixel (x, y) of a width x height area (y down).
  TPoint2f PixelToUV(double x, double y, int width, int height) const;
  // Inverse of PixelToUV.
  TPoint2f UVToPixel(double u, double v, int width, int height) const;
  // Orthographic projection of the UV view: U to the right, V downwards.
  TMatrix4f ProjectionMatrix(int width, int height) const;

  std::unique_ptr<TCamera> Clone() const override;
  void Assign(const TCamera* source) override;
  std::string ClassName() const override { return "TCameraUV"; }
};

class TCamera3d : public TCamera {
 public:
  explicit TCamera3d(double x = 0, double y = 0, double z = 0);

  // Eye position in world units.
  TVertice Position;
  // Euler angles in degrees about x, y and z (stored in X, Y, Z), kept in 0..360.
  TVertice Rotation;

  void Reset();
  void Translate(const TVertice& delta);
  // Moves the eye along the camera's own axes.
  void MoveRelative(double dx, double dy, double dz);
  // Integer steps: a result above 359 becomes 0, a negative one 359.
  void Rotate(int ax, int ay, int az);
  // Adds the angles and wraps once into 0 <= angle < 360.
  void RotateBy(float ax, float ay, float az);
  // Turns the eye about the vertical axis through (centerX, centerZ) (the origin
  // when useCenter is false) and the view by the same angle about y.
  void Orbit(bool useCenter, float angle, float centerX, float centerZ);
  // World-to-eye transform: R * (p - Position).
  TMatrix4f GetViewMatrix() const;

  std::unique_ptr<TCamera> Clone() const override;
  void Assign(const TCamera* source) override;
  std::string ClassName() const override { return "TCamera3d"; }
};

// The camera and control options are the settings file's (editing/Settings.h).

// --- projections ---------------------------------------------------------------

// The matrix of gluPerspective (vertical field of view in degrees).
TMatrix4f PerspectiveMatrix4f(double fovYDegrees, double aspect, double zNear, double zFar);
// The matrix of glOrtho; gluOrtho2D is near -1, far 1.
TMatrix4f OrthoMatrix4f(double left, double right, double bottom, double top, double zNear = -1, double zFar = 1);
// The projection of a perspective view of width x height pixels.
TMatrix4f PerspectiveProjection(const TCameraOptions& options, int width, int height);

// Window coordinates (x, y up from the viewport's bottom, depth 0..1) of a world point,
// as gluProject. False when the point has w = 0.
bool ProjectPoint(const TVector3f& p, const TMatrix4f& modelView, const TMatrix4f& projection,
                  const TViewportRect& viewport, TVector3f& window);
// World point of window coordinates (x, y up, depth 0..1), as gluUnProject.
// False when the combined matrix is singular or w = 0.
bool UnprojectPoint(const TVector3f& window, const TMatrix4f& modelView, const TMatrix4f& projection,
                    const TViewportRect& viewport, TVector3f& world);
// The pick ray through client pixel (x, y), y down: from the near to the far plane.
TRay PickRay(int x, int y, const TMatrix4f& modelView, const TMatrix4f& projection, const TViewportRect& viewport);

// The three orthographic views.
enum class TFlatViewKind { Top, Front, Side };

// The visible rectangle of an orthographic view for a client area and camera.
struct TFlatView {
  TFlatViewKind Kind = TFlatViewKind::Top;
  int Width = 0, Height = 0;          // client pixels
  double ViewWidth = 0, ViewHeight = 0;  // world units
  double UnitsPerPixel = 0;
  TPoint3D Origin;
  // gluOrtho2D arguments.
  double Left = 0, Right = 0, Bottom = 0, Top = 0;

  TMatrix4f ProjectionMatrix() const { return OrthoMatrix4f(Left, Right, Bottom, Top); }
  // World coordinates of client pixel (x, y), y down; the view's depth axis stays 0.
  TPoint3D PixelToWorld(double x, double y) const;
};

// W = round(width * zoom / 128), H = round(height * zoom / 128), u = W / width,
// origin and ortho bounds per view kind. Width and height of 0 count as 1.
TFlatView ComputeFlatView(TFlatViewKind kind, int width, int height, const TCamera2d& camera);

}  // namespace brixa
