/*
 * Builds 3x3 rotations in double precision from Euler angles or from an axis and angle, then packs
 * them into 4x4 TMatrix values whose row 3 holds a pivot centre. MatrixRotatePoint reads that
 * centre back, so the builders and it must agree on this layout. A separate group works on
 * TMatrix4f in float, row-major and applied to column vectors: products, transforms and inversion.
 * The rest are standalone picking and outline tests: ray against triangle, point in triangle,
 * polygon winding, line against plane and a perpendicular axis.
 */
#include "geometry/Math.h"

#include <cmath>
#include <utility>

#include "geometry/Vectors.h"

namespace brixa {

namespace {

// Plain 3x3 rotation in double precision, shared by the Euler, axis-angle and float builders
// before each copies it into its own matrix type.
struct TRotation {
  double r[3][3];
};

TRotation EulerRotation(double ax, double ay, double az) {
  double cx = std::cos(ax * DegToRad), sx = std::sin(ax * DegToRad);
  double cy = std::cos(ay * DegToRad), sy = std::sin(ay * DegToRad);
  double cz = std::cos(az * DegToRad), sz = std::sin(az * DegToRad);
  return {{
      {cy * cz, -cy * sz, sy},
      {sx * sy * cz + cx * sz, -sx * sy * sz + cx * cz, -sx * cy},
      {-cx * sy * cz + sx * sz, cx * sy * sz + sx * cz, cx * cy},
  }};
}

// Puts the pivot, not a translation, into row 3, and leaves column 3 of rows 0-2 as the TMatrix
// constructor left it; MatrixRotatePoint subtracts the pivot and adds it back.
TMatrix RotationWithCentre(const TRotation& rot, double tx, double ty, double tz) {
  TMatrix m(4, 4);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.SetElement(r, c, rot.r[r][c]);
  m.SetElement(3, 0, tx);
  m.SetElement(3, 1, ty);
  m.SetElement(3, 2, tz);
  m.SetElement(3, 3, 1);
  return m;
}

}  // namespace

TMatrix EulerRotationMatrix(double ax, double ay, double az, double tx, double ty, double tz) {
  return RotationWithCentre(EulerRotation(ax, ay, az), tx, ty, tz);
}

// Nothing here normalizes axis, so it must already have unit length for the result to be a pure
// rotation.
TMatrix AxisAngleMatrix(const TPoint3D& axis, const TPoint3D& centre, double angle) {
  double c = std::cos(angle * DegToRad), s = std::sin(angle * DegToRad), k = 1 - c;
  double x = axis.x, y = axis.y, z = axis.z;
  TRotation rot{{
      {c + k * x * x, k * x * y - s * z, k * x * z + s * y},
      {k * x * y + s * z, c + k * y * y, k * y * z - s * x},
      {k * x * z - s * y, k * y * z + s * x, c + k * z * z},
  }};
  return RotationWithCentre(rot, centre.x, centre.y, centre.z);
}

TMatrix AxisAngleMatrix(const TVector3f& axis, const TVector3f& centre, double angle) {
  return AxisAngleMatrix(TPoint3D{axis.x, axis.y, axis.z}, TPoint3D{centre.x, centre.y, centre.z}, angle);
}

// Example: centre (1, 0, 0), 90 degrees about Z and p = (2, 0, 0) give q = (1, 0, 0), R * q = (0,
// 1, 0) and a result of (1, 1, 0).
TPoint3D MatrixRotatePoint(const TMatrix& m, const TPoint3D& p) {
  double t[3] = {m.Element(3, 0), m.Element(3, 1), m.Element(3, 2)};
  double q[3] = {p.x - t[0], p.y - t[1], p.z - t[2]};
  double out[3];
  for (int r = 0; r < 3; ++r) out[r] = m.Element(r, 0) * q[0] + m.Element(r, 1) * q[1] + m.Element(r, 2) * q[2] + t[r];
  return {out[0], out[1], out[2]};
}

TMatrix4f EulerPivotMatrix4f(float ax, float ay, float az, float px, float py, float pz) {
  TRotation rot = EulerRotation(ax, ay, az);
  TMatrix4f m{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[r][c] = static_cast<float>(rot.r[r][c]);
    // Column 3 is the rotated pivot R * p, computed from the float entries just stored; with all
    // three angles 0 it is p itself.
    m[r][3] = m[r][0] * px + m[r][1] * py + m[r][2] * pz;
  }
  m[3] = {0, 0, 0, 1};
  return m;
}

TMatrix4f MatrixIdentity4f() {
  TMatrix4f m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}

TMatrix4f MatrixTranspose4f(const TMatrix4f& m) {
  TMatrix4f t{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t[i][j] = m[j][i];
  return t;
}

// Row-major product; together with MatrixTransform4f, MatrixMultiply4f(a, b) applied to v equals a
// * (b * v), so b acts first.
TMatrix4f MatrixMultiply4f(const TMatrix4f& a, const TMatrix4f& b) {
  TMatrix4f c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
      c[i][j] = sum;
    }
  return c;
}

TVector4f MatrixTransform4f(const TMatrix4f& m, const TVector4f& v) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int i = 0; i < 4; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3] * in[3];
  return {out[0], out[1], out[2], out[3]};
}

// Every row operation is applied to m and inv alike, so once m is reduced to the identity, inv
// holds the inverse. Each other row, above and below, is cleared in column p, so no back
// substitution follows.
TMatrix4f MatrixInvert4f(const TMatrix4f& source) {
  TMatrix4f m = source;
  TMatrix4f inv = MatrixIdentity4f();
  for (int p = 0; p < 4; ++p) {
    // The swap takes the first later row whose entry exceeds 0.0001, not the largest. If none
    // does, a small nonzero pivot is still used, and an exact zero skips the column.
    if (std::fabs(m[p][p]) < 0.0001f) {
      for (int i = p; i < 4; ++i) {
        if (std::fabs(m[i][p]) > 0.0001f) {
          std::swap(m[p], m[i]);
          std::swap(inv[p], inv[i]);
          break;
        }
      }
    }
    float pivot = m[p][p];
    if (pivot == 0) continue;
    // Example: for diag(2, 1, 1, 1), row 0 is divided by 2, which leaves inv[0][0] = 0.5 and
    // changes nothing else.
    if (pivot != 1) {
      for (int j = 0; j < 4; ++j) {
        m[p][j] /= pivot;
        inv[p][j] /= pivot;
      }
    }
    for (int i = 0; i < 4; ++i) {
      if (i == p) continue;
      float factor = m[i][p];
      if (factor == 0) continue;
      for (int j = 0; j < 4; ++j) {
        m[i][j] -= factor * m[p][j];
        inv[i][j] -= factor * inv[p][j];
      }
    }
  }
  return inv;
}

bool RayTriangleIntersect(const TRay& ray, const TVector3f& a, const TVector3f& b, const TVector3f& c, float& t,
                          float& u, float& v) {
  TVector3f e1 = VectorSub(b, a);
  TVector3f e2 = VectorSub(c, a);
  TVector3f p = VectorCross(ray.Direction, e2);
  float det = VectorDot(e1, p);
  // det is the triple product of direction, e1 and e2. Relative to the product
  // of their lengths it is the sine of the angle between ray and plane (times
  // the sine of the triangle's corner): a ray grazing the plane, a zero
  // direction or a degenerate triangle gives no usable 1/det and misses.
  double scale = static_cast<double>(VectorLength(ray.Direction)) * VectorLength(e1) * VectorLength(e2);
  // Testing !(det > 0) keeps only front faces and also rejects a NaN det. Example: with a unit
  // direction and two edges of length 2, scale is 4 and det must exceed 4e-6.
  if (!(det > 0) || static_cast<double>(det) <= 1e-6 * scale) return false;
  float invDet = 1.0f / det;
  // A det that passes the relative test can still be small enough, as with a tiny triangle, that
  // 1/det overflows in float.
  if (!std::isfinite(invDet)) return false;

  TVector3f s = VectorSub(ray.Origin, a);
  u = VectorDot(s, p);
  // u and v are compared with det before scaling. Since det > 0, u in [0, det] is the same test as
  // u / det in [0, 1], and the division waits until a hit is certain.
  if (u < 0 || u > det) return false;

  TVector3f q = VectorCross(s, e1);
  v = VectorDot(ray.Direction, q);
  if (v < 0 || u + v > det) return false;

  // The sign of t is not checked, so triangles behind the origin also return true.
  t = VectorDot(e2, q) * invDet;
  u *= invDet;
  v *= invDet;
  return true;
}

bool PointInTriangle(const TVector3f& p, const TVector3f& a, const TVector3f& b, const TVector3f& c, float& u,
                     float& v) {
  TVector3f w = VectorSub(p, a);
  TVector3f e1 = VectorSub(b, a);
  TVector3f e2 = VectorSub(c, a);
  float d11 = VectorDot(e1, e1), d22 = VectorDot(e2, e2), d12 = VectorDot(e1, e2);
  float dw1 = VectorDot(w, e1), dw2 = VectorDot(w, e2);
  // Solves the 2x2 normal equations for w = u e1 + v e2 by Cramer's rule, so p is in effect
  // projected into the triangle's plane. Example: a = (0,0,0), b = (1,0,0), c = (0,1,0) and p =
  // (0.25, 0.25, 5) give den = 1 and u = v = 0.25, and the test passes despite z = 5.
  float den = d11 * d22 - d12 * d12;
  // Only an exact zero, from parallel or zero-length edges, fails here; nearly degenerate
  // triangles still divide.
  if (den == 0) return false;
  u = (d22 * dw1 - d12 * dw2) / den;
  v = (d11 * dw2 - d12 * dw1) / den;
  return u >= -0.0001f && v >= -0.0001f && u + v <= 1.0001f;
}

bool IsCounterClockwise(const TPoint2DArray& points) {
  if (points.size() < 3) return false;
  // Twice the signed area as a fan of triangles from the first corner (the
  // shoelace sum, taken relative to p0 to keep large coordinates accurate). For
  // a triangle this is the z of (p1 - p0) x (p2 - p0); collinear corners add
  // nothing, so the whole outline decides.
  const TPoint2D& p0 = points[0];
  double area2 = 0;
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    double ax = points[i].x - p0.x, ay = points[i].y - p0.y;
    double bx = points[i + 1].x - p0.x, by = points[i + 1].y - p0.y;
    area2 += ax * by - ay * bx;
  }
  // Example: the square (0,0), (1,0), (1,1), (0,1) adds 1 for each of its two fan triangles, so
  // area2 = 2 and the result is true.
  return area2 > 0;
}

TVector3f SegmentPlaneIntersect(const TRay& ray, const TPlane4f& plane) {
  TVector3f n{plane.nx, plane.ny, plane.nz};
  TVector3f dir = VectorSub(ray.Target, ray.Origin);
  float denom = VectorDot(dir, n);
  if (std::fabs(denom) < 0.0001f) return {};
  // Example: origin (0,0,0), target (0,0,2) and n = (0,0,1), d = 1 give denom = 2 and t = 0.5, so
  // the point is (0,0,1). t is not clamped to [0, 1]. Scaling n and d together leaves t unchanged,
  // but the 0.0001 limit on denom is absolute.
  float t = (plane.d - VectorDot(n, ray.Origin)) / denom;
  return VectorAdd(ray.Origin, VectorScale(dir, t));
}

TVector3f PerpendicularAxis(const TVector3f& direction) {
  float x = std::fabs(direction.x), y = std::fabs(direction.y), z = std::fabs(direction.z);
  TVector3f base;
  // Picks the axis of the smallest absolute component, with ties going to X, then Y; the else-if
  // reaches Z only when neither X nor Y is smallest. Example: (0, 0, 1) takes X, and (0,0,1) x
  // (1,0,0) = (0, 1, 0).
  if (x <= y && x <= z)
    base = {1, 0, 0};
  else if (y > x || y > z)
    base = {0, 0, 1};
  else
    base = {0, 1, 0};
  return VectorNormalize(VectorCross(direction, base));
}

}  // namespace brixa
