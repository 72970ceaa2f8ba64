#pragma once
// TRTViewPlane: the image the camera renders: resolution, pixel size, the
// anti-aliasing sampler, the display mapping (out-of-gamut mode, gamma) and
// the deepest recursion the tracer follows.

#include <cstdint>
#include <memory>

#include "raytracer/RTSampler.h"

namespace brixa {

class TRTViewPlane {
 public:
  enum : int { GamutNone = 0, GamutMark = 1, GamutScale = 2 };

  int HRes = 400;
  int VRes = 400;
  double PixelSize = 1.0;
  int SamplesPerPixel = 1;
  double Gamma = 1.0;
  double InverseGamma = 1.0;
  int OutOfGamutMode = GamutScale;
  int MaxDepth = 9;
  // Seeds the samplers and the per-pixel random state of a render.
  std::uint64_t Seed = 0;

  // A regular sampler for n < 2, else multi-jittered; n samples, 83 sets.
  void SetSamples(int n);
  // The sampler; a one-sample regular sampler when none was set.
  const TRTSampler& GetSampler();
  void SetGamma(double gamma) {
    Gamma = gamma;
    InverseGamma = gamma == 0 ? 1 : 1 / gamma;
  }
  // Out-of-gamut mapping, then gamma when it is not 1.
  TRTColour MapColour(const TRTColour& colour) const;

 private:
  std::shared_ptr<TRTSampler> FSampler;
};

}  // namespace brixa
