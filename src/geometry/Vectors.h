#pragma once
// Single-precision vector arithmetic on TVector3f (rendering, picking, paths,
// camera) and the small TPoint2f helpers. The one-line operations are inline
// because the renderer and the ray tracer call them in their inner loops.

#include <cmath>

#include "geometry/Types.h"

namespace brixa {

inline TVector3f MakeVector(float x, float y, float z) { return {x, y, z}; }

inline TVector3f VectorAdd(const TVector3f& a, const TVector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVector3f VectorSub(const TVector3f& a, const TVector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TVector3f VectorNegate(const TVector3f& a) { return {-a.x, -a.y, -a.z}; }
inline TVector3f VectorAddScalar(const TVector3f& a, float s) { return {a.x + s, a.y + s, a.z + s}; }
inline TVector3f VectorScale(const TVector3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// No guard against s = 0.
inline TVector3f VectorDivide(const TVector3f& a, float s) { return {a.x / s, a.y / s, a.z / s}; }

inline float VectorDot(const TVector3f& a, const TVector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline TVector3f VectorCross(const TVector3f& a, const TVector3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float VectorLengthSquared(const TVector3f& a) { return VectorDot(a, a); }
inline float VectorLength(const TVector3f& a) { return std::sqrt(VectorDot(a, a)); }
inline float VectorDistance(const TVector3f& a, const TVector3f& b) { return VectorLength(VectorSub(a, b)); }

// Unit vector along a; the zero vector stays zero.
TVector3f VectorNormalize(const TVector3f& a);
// a / length when the length exceeds 0.01; shorter vectors come back unchanged.
TVector3f SafeNormalize(const TVector3f& a);

inline TVector3f VectorMax(const TVector3f& a, const TVector3f& b) {
  return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}
inline TVector3f VectorMin(const TVector3f& a, const TVector3f& b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}

// a * (s / m) where m is the smallest non-zero absolute component of a
// (999999 for the zero vector).
TVector3f VectorScaleToSmallest(const TVector3f& a, float s);
// Each component rounded to the nearest multiple of step (ties to even).
// A zero step leaves the vector unchanged.
TVector3f VectorSnap(const TVector3f& a, int step);

inline float MinSingle(float a, float b) { return a < b ? a : b; }

inline TPoint2f MakePoint2f(float x, float y) { return {x, y}; }
// A copy of p whose y (axis 0) or x (axis 1) is replaced by value; other axes
// leave p unchanged.
TPoint2f SetPointAxis(const TPoint2f& p, int axis, int value);

}  // namespace brixa
