/*
 * Sampler creation and display mapping for the view plane.
 */
#include "raytracer/RTViewPlane.h"

#include <algorithm>

namespace brixa {

void TRTViewPlane::SetSamples(int n) {
  // Zero and negative counts also give a one-sample regular sampler; Seed is read now, so a later
  // seed change needs another call.
  if (n < 2)
    FSampler = std::make_shared<TRTRegularSampler>(std::max(n, 1), TRTSampler::DefaultSetCount, Seed);
  else
    FSampler = std::make_shared<TRTMultiJitteredSampler>(n, TRTSampler::DefaultSetCount, Seed);
  SamplesPerPixel = std::max(n, 1);
}

const TRTSampler& TRTViewPlane::GetSampler() {
  if (!FSampler) SetSamples(1);
  return *FSampler;
}

TRTColour TRTViewPlane::MapColour(const TRTColour& colour) const {
  TRTColour c = colour;
  const float largest = std::max({c.r, c.g, c.b});
  // Scaling example: (2, 1, 0.5) divided by 2 gives (1, 0.5, 0.25); marking paints any such colour
  // pure red.
  if (OutOfGamutMode == GamutMark && largest > 1)
    c = {1, 0, 0};
  else if (OutOfGamutMode == GamutScale && largest > 1)
    c = c / largest;
  if (Gamma != 1) c = Power(c, float(Gamma));
  return c;
}

}  // namespace brixa
