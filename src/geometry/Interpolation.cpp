/*
 * Evaluates the header's curves at t, writing each cubic as polynomial weights on four input
 * vectors.
 */
#include "geometry/Interpolation.h"

#include "geometry/Vectors.h"

namespace brixa {

namespace {

// w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3
TVector3f Weighted(const TVector3f& p0, float w0, const TVector3f& p1, float w1, const TVector3f& p2, float w2,
                   const TVector3f& p3, float w3) {
  return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y,
          w0 * p0.z + w1 * p1.z + w2 * p2.z + w3 * p3.z};
}

}  // namespace

TVector3f InterpolateLinear(const TVector3f& a, const TVector3f& b, float t) {
  return VectorAdd(a, VectorScale(VectorSub(b, a), t));
}

TVector3f InterpolateCatmullRom(const TVector3f& p0, const TVector3f& p1, const TVector3f& p2, const TVector3f& p3,
                                float t) {
  // The weights are the Catmull-Rom basis doubled and halved afterwards. At t = 0 they are 0, 2,
  // 0, 0, so the result is p1; at t = 1 they are 0, 0, 2, 0, giving p2.
  float t2 = t * t, t3 = t2 * t;
  return VectorScale(Weighted(p0, 2 * t2 - t3 - t, p1, 3 * t3 - 5 * t2 + 2, p2, -3 * t3 + 4 * t2 + t, p3, t3 - t2),
                     0.5f);
}

TVector3f InterpolateHermite(const TVector3f& p0, const TVector3f& p1, const TVector3f& m0, const TVector3f& m1,
                             float t) {
  float t2 = t * t, t3 = t2 * t;
  // At t = 0 the weights are 1, 0, 0, 0 and at t = 1 they are 0, 1, 0, 0, so the curve starts at
  // p0 and ends at p1.
  return Weighted(p0, 2 * t3 - 3 * t2 + 1, p1, 3 * t2 - 2 * t3, m0, t3 - 2 * t2 + t, m1, t3 - t2);
}

TVector3f InterpolateBezier(const TVector3f& p0, const TVector3f& p1, const TVector3f& p2, const TVector3f& p3,
                            float t) {
  // Power-basis form a t^3 + b t^2 + c t + p0. At t = 1 the terms sum to p3, since a + b + c = p3
  // - p0.
  TVector3f c = VectorScale(VectorSub(p1, p0), 3);
  TVector3f b = VectorSub(VectorScale(VectorSub(p2, p1), 3), c);
  TVector3f a = VectorSub(VectorSub(VectorSub(p3, p0), c), b);
  float t2 = t * t, t3 = t2 * t;
  return VectorAdd(VectorAdd(VectorScale(a, t3), VectorScale(b, t2)), VectorAdd(VectorScale(c, t), p0));
}

}  // namespace brixa
