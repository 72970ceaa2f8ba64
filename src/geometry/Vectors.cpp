#include "geometry/Vectors.h"

#include <cmath>

namespace brixa {

TVector3f VectorNormalize(const TVector3f& a) {
  float len = VectorLength(a);
  // A zero vector is scaled by a large factor, which keeps it zero.
  float factor = len > 0 ? 1.0f / len : 999999.0f;
  return VectorScale(a, factor);
}

TVector3f SafeNormalize(const TVector3f& a) {
  float len = VectorLength(a);
  if (len > 0.01f) return VectorDivide(a, len);
  return a;
}

TVector3f VectorScaleToSmallest(const TVector3f& a, float s) {
  float smallest = 999999.0f;
  for (float c : {a.x, a.y, a.z}) {
    float m = std::fabs(c);
    if (m != 0 && m < smallest) smallest = m;
  }
  return VectorScale(a, s / smallest);
}

TVector3f VectorSnap(const TVector3f& a, int step) {
  if (step == 0) return a;
  // nearbyint rounds halfway cases to even in the default rounding mode.
  auto snap = [step](float c) { return static_cast<float>(std::nearbyint(static_cast<double>(c) / step) * step); };
  return {snap(a.x), snap(a.y), snap(a.z)};
}

TPoint2f SetPointAxis(const TPoint2f& p, int axis, int value) {
  TPoint2f result = p;
  if (axis == 0)
    result.y = static_cast<float>(value);
  else if (axis == 1)
    result.x = static_cast<float>(value);
  return result;
}

}  // namespace brixa
