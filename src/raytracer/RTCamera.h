#pragma once
// Cameras of the ray tracer. TRTPinholeCamera visits the pixels row by row
// from the top, traces each pixel's samples and hands the average to the
// world; it can be stopped after any pixel and resumed at the first pixel
// not yet rendered. Several threads may share the work: they take runs of
// consecutive pixels in the same order, and since every pixel's random
// state is seeded from the render seed and its own index, the image is the
// same for any number of threads.

#include <atomic>
#include <cstdint>

#include "raytracer/RTTypes.h"

namespace brixa {

class TRTWorld;

class TRTCamera {
 public:
  virtual ~TRTCamera() = default;

  TRTVector3 Eye;
  TRTVector3 LookAt{0, 0, -1};
  TRTVector3 Up{0, 1, 0};
  // Extra rotations in degrees about w, u and v.
  double Roll = 0, Yaw = 0, Pitch = 0;
  double ExposureTime = 1.0;
  // Added to the horizontal view-plane coordinate of every sample.
  double XOffset = 0;
  // Added to the column handed to the world.
  int ColumnOffset = 0;
  TRTVector3 U, V, W;

  void SetDirection(const TRTVector3& direction) { LookAt = Eye + direction; }
  // The orthonormal basis from eye, look-at and up (fixed axes when looking
  // straight up or down), then pitch, yaw and roll.
  void ComputeUVW();
  virtual void RenderScene(TRTWorld& world, int threads = 1) = 0;
};

class TRTPinholeCamera : public TRTCamera {
 public:
  // Distance from the eye to the view plane; from the field of view when 0.
  double D = 0;
  double Zoom = 1.0;
  // Vertical field of view in degrees.
  double FieldOfView = 0;
  // Pixels already rendered, in loop order (the resume position).
  std::int64_t NextPixel = 0;
  std::atomic<bool> Rendering{false};
  std::atomic<bool> StopRequested{false};

  // normalise(x u + y v - d w).
  TRTVector3 RayDirection(double x, double y) const { return Normalize(x * U + y * V - D * W); }

  // Renders from NextPixel to the end or until Stop; NextPixel is then the
  // first pixel (in loop order) not rendered. Raises "No tracer is
  // assigned." without a tracer; errors of any thread end the render and
  // are raised here after all threads stopped.
  void RenderScene(TRTWorld& world, int threads = 1) override;
  // Ends the render after the pixel being rendered (callable from any thread).
  void Stop() { StopRequested = true; }
  // Pixels finished by the running (or last) render.
  std::int64_t PixelsDone() const { return FPixelsDone.load(); }

 private:
  std::atomic<std::int64_t> FPixelsDone{0};
};

}  // namespace brixa
