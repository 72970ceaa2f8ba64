/*
 * Builds the camera's orthonormal frame and renders a pinhole view across several threads. Threads
 * take runs of pixel indices from a shared atomic counter. Each pixel is sampled SamplesPerPixel
 * times, averaged and handed to the world's display. A stop request ends rendering after the
 * current pixel and records in NextPixel where to resume. The first exception any thread raises is
 * rethrown after all threads have joined.
 */
#include "raytracer/RTCamera.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "geometry/Errors.h"
#include "raytracer/RTSampler.h"
#include "raytracer/RTWorld.h"

namespace brixa {

void TRTCamera::ComputeUVW() {
  // W points from the look-at point to the eye. A view straight up or down would make Up parallel
  // to W and its cross product zero, so fixed frames are used instead.
  if (Eye.x != LookAt.x || Eye.z != LookAt.z) {
    W = Normalize(Eye - LookAt);
    U = Normalize(Cross(Up, W));
    V = Cross(W, U);
  } else if (Eye.y > LookAt.y) {
    U = {0, 0, 1};
    V = {1, 0, 0};
    W = {0, 1, 0};
  } else {
    U = {1, 0, 0};
    V = {0, 0, 1};
    W = {0, -1, 0};
  }
  // Pitch, yaw and roll are applied in that order, each about an axis already turned by the
  // previous steps; swapping the order changes the result.
  if (Pitch != 0) {
    const TRTMatrix3 m = TRTMatrix3::Rotation(V, Pitch);
    U = m * U;
    W = m * W;
  }
  if (Yaw != 0) {
    const TRTMatrix3 m = TRTMatrix3::Rotation(U, Yaw);
    V = m * V;
    W = m * W;
  }
  if (Roll != 0) {
    const TRTMatrix3 m = TRTMatrix3::Rotation(W, Roll);
    U = m * U;
    V = m * V;
  }
}

namespace {

// Pixels a thread takes at a time: one row at most, so that stopping soon
// after a request is cheap to resume.
std::int64_t RunLength(int hres) { return std::max<std::int64_t>(1, std::min<std::int64_t>(hres, 64)); }

}  // namespace

void TRTPinholeCamera::RenderScene(TRTWorld& world, int threads) {
  if (!world.Tracer) throw EBrixaError("No tracer is assigned.");
  // The destructor clears Rendering on every exit, including a throw.
  struct TRenderingFlag {
    std::atomic<bool>& Flag;
    explicit TRenderingFlag(std::atomic<bool>& flag) : Flag(flag) { Flag = true; }
    ~TRenderingFlag() { Flag = false; }
  } renderingFlag(Rendering);

  TRTViewPlane& vp = world.ViewPlane;
  // Derived from the vertical field of view in degrees only while D is 0. Example: VRes 400 and
  // 90° give tan 45°=1, so D=200.
  if (D == 0 && FieldOfView != 0) D = vp.VRes / (2 * std::tan(FieldOfView * RTPi / 360));
  ComputeUVW();
  // Prepared once here, before any thread traces.
  world.Prepare();
  const TRTSampler& sampler = vp.GetSampler();
  // Zoom 2 halves the spacing between rays, magnifying the image.
  const double s = vp.PixelSize / Zoom;
  const int hres = vp.HRes, vres = vp.VRes;
  const int samples = std::max(1, vp.SamplesPerPixel);
  const std::int64_t total = std::int64_t(hres) * std::int64_t(vres);
  const std::uint64_t seed = vp.Seed;
  const TRTTracer& tracer = *world.Tracer;

  // The clamp keeps a stale resume point within the current pixel range.
  const std::int64_t start = std::clamp<std::int64_t>(NextPixel, 0, total);
  std::atomic<std::int64_t> nextRun{start};
  std::atomic<bool> failed{false};
  std::mutex resultLock;
  std::exception_ptr error;
  std::int64_t stoppedAt = total;  // first pixel a stopped thread left unrendered
  FPixelsDone = 0;
  const std::int64_t run = RunLength(hres);

  auto work = [&]() {
    TRTSampleContext context;
    try {
      for (;;) {
        // The counter may pass total; the check below ends the thread then.
        const std::int64_t first = nextRun.fetch_add(run);
        if (first >= total || failed) return;
        const std::int64_t last = std::min(total, first + run);
        for (std::int64_t i = first; i < last; ++i) {
          // Pixel indices run from the top row down, so i=0 is row vres-1. Example: hres 640 and
          // i=650 give row vres-2, column 10.
          const int r = vres - 1 - int(i / hres), c = int(i % hres);
          context.BeginPixel(seed, std::uint64_t(i));
          TRTColour L = RTBlack;
          for (int k = 0; k < samples; ++k) {
            const TRTPoint2 sp = sampler.SampleUnitSquare(context);
            // Position on the view plane relative to its centre, jittered within the pixel.
            // Example: s 1, hres 640, c 320 and sp.x 0.5 give x = 0.5 + XOffset.
            const double x = s * (c - 0.5 * hres + sp.x) + XOffset, y = s * (r - 0.5 * vres + sp.y);
            L += tracer.TraceRay(TRTRay{Eye, RayDirection(x, y)}, 0, &context);
          }
          world.DisplayPixel(r, c + ColumnOffset, L / float(samples));
          ++FPixelsDone;
          // Several threads may stop at once, so the earliest unrendered index is kept under the
          // lock.
          if (StopRequested || failed) {
            std::lock_guard<std::mutex> lock(resultLock);
            stoppedAt = std::min(stoppedAt, i + 1);
            return;
          }
        }
      }
    } catch (...) {
      // Only the first exception is kept; failed makes the other threads quit at their next pixel
      // or run.
      std::lock_guard<std::mutex> lock(resultLock);
      if (!error) error = std::current_exception();
      failed = true;
    }
  };

  threads = std::max(1, threads);
  if (threads == 1) {
    // A single thread runs on the calling thread.
    work();
  } else {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread& thread : pool) thread.join();
  }
  // NextPixel is left unchanged when a thread failed.
  if (error) std::rethrow_exception(error);
  // Every run taken was finished or stopped (its stop point recorded); runs
  // not taken start at nextRun or later.
  NextPixel = std::min(stoppedAt, std::min(nextRun.load(), total));
}

}  // namespace brixa
