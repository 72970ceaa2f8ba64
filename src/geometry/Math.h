#pragma once
// Rotation matrices, 4x4 single-precision transforms and the geometric tests
// used for picking and polygon outlines. Angles are in degrees.

#include "geometry/Types.h"

namespace brixa {

// 4x4 rotation-plus-centre matrix: rows 0-2 rotate about X by ax, Y by ay and
// Z by az (R = Rx * Ry * Rz acting on column vectors), column 3 of rows 0-2 is 0,
// and row 3 holds the centre (tx, ty, tz, 1).
TMatrix EulerRotationMatrix(double ax, double ay, double az, double tx, double ty, double tz);

// 4x4 rotation by angle about the unit vector axis (Rodrigues form), row 3 holds
// the centre (centre.x, centre.y, centre.z, 1).
TMatrix AxisAngleMatrix(const TPoint3D& axis, const TPoint3D& centre, double angle);
TMatrix AxisAngleMatrix(const TVector3f& axis, const TVector3f& centre, double angle);

// Applies a matrix built by EulerRotationMatrix or AxisAngleMatrix to p about
// the centre t held in row 3: R * (p - t) + t.
TPoint3D MatrixRotatePoint(const TMatrix& m, const TPoint3D& p);

// The rotation of EulerRotationMatrix in rows 0-2, element [r][3] = row r . (px, py, pz),
// and row 3 = (0, 0, 0, 1).
TMatrix4f EulerPivotMatrix4f(float ax, float ay, float az, float px, float py, float pz);
TMatrix4f MatrixIdentity4f();
TMatrix4f MatrixTranspose4f(const TMatrix4f& m);
// c[i][j] = sum over k of a[i][k] * b[k][j].
TMatrix4f MatrixMultiply4f(const TMatrix4f& a, const TMatrix4f& b);
// m * v with v as a column vector.
TVector4f MatrixTransform4f(const TMatrix4f& m, const TVector4f& v);
// Inverse by Gauss-Jordan elimination with row swaps for small pivots. A
// singular matrix gives a partly reduced result without an error.
TMatrix4f MatrixInvert4f(const TMatrix4f& m);

// Ray against the front face of the triangle a, b, c (counter-clockwise as seen
// from the ray origin). On a hit t is the distance along ray.Direction in units
// of its length (negative when the triangle lies behind the origin) and u, v are
// the barycentric weights of b and c. Back faces, rays parallel to the plane and
// degenerate triangles miss; the outputs are then unspecified.
bool RayTriangleIntersect(const TRay& ray, const TVector3f& a, const TVector3f& b, const TVector3f& c, float& t,
                          float& u, float& v);

// Barycentric test of p against the triangle a, b, c with a tolerance of 0.0001;
// u and v are the weights of b and c. A degenerate triangle fails.
bool PointInTriangle(const TVector3f& p, const TVector3f& a, const TVector3f& b, const TVector3f& c, float& u,
                     float& v);

// True when the outline winds counter-clockwise (positive signed area, with x to
// the right and y up); false for fewer than three points or a zero area.
bool IsCounterClockwise(const TPoint2DArray& points);

// The point where the line through ray.Origin and ray.Target meets the plane
// n.X = d; (0, 0, 0) when the line is (nearly) parallel to the plane.
TVector3f SegmentPlaneIntersect(const TRay& ray, const TPlane4f& plane);

// A unit vector perpendicular to direction: direction crossed with the base axis
// of its smallest absolute component. Used as the rotation axis when a cross
// product degenerates (two opposite directions). The zero vector gives zero.
TVector3f PerpendicularAxis(const TVector3f& direction);

}  // namespace brixa
