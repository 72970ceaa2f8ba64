#pragma once
// Curve interpolation of single-precision points with a parameter t in 0..1
// (paths and animation). p0..p3 are points, m0 and m1 tangents.

#include "geometry/Types.h"

namespace brixa {

// a + (b - a) * t.
TVector3f InterpolateLinear(const TVector3f& a, const TVector3f& b, float t);
// Catmull-Rom spline through p1 (t = 0) and p2 (t = 1), shaped by p0 and p3.
TVector3f InterpolateCatmullRom(const TVector3f& p0, const TVector3f& p1, const TVector3f& p2, const TVector3f& p3,
                                float t);
// Cubic Hermite curve from p0 to p1 with tangents m0 and m1.
TVector3f InterpolateHermite(const TVector3f& p0, const TVector3f& p1, const TVector3f& m0, const TVector3f& m1,
                             float t);
// Cubic Bezier curve from p0 to p3 with control points p1 and p2.
TVector3f InterpolateBezier(const TVector3f& p0, const TVector3f& p1, const TVector3f& p2, const TVector3f& p3,
                            float t);

}  // namespace brixa
