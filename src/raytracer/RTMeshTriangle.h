#pragma once
// TRTMeshTriangle: a triangle of a TRTMesh with corner normals and texture
// coordinates. The hit test solves origin + t d = p0 + b (p1 - p0) + g (p2 - p0)
// by Cramer's rule (no square roots); edges and corners count as inside.

#include "raytracer/RTGeometricObject.h"

namespace brixa {

class TRTMesh;

class TRTMeshTriangle : public TRTGeometricObject {
 public:
  TRTMeshTriangle(const TRTMesh* mesh, bool smooth, const TRTVector3& p0, const TRTVector3& p1, const TRTVector3& p2);

  // The ray parameter and barycentric coordinates (b, g) of a hit with
  // t >= 1e-6 (e1 = p1 - p0, e2 = p2 - p0). A ray parallel to the plane
  // (determinant 0) works with an inverse determinant of 1e18 and so misses:
  // its coordinates come out huge, or all 0 for a ray in the plane, where
  // t = 0 fails. b is tested first, then g, then t.
  static bool Intersect(const TRTVector3& p0, const TRTVector3& e1, const TRTVector3& e2, const TRTRay& ray, double& t,
                        double& b, double& g) {
    const TRTVector3 pvec = Cross(ray.Direction, e2);
    const double det = Dot(e1, pvec);
    const double inv = det == 0 ? 1.0e18 : 1.0 / det;
    const TRTVector3 tvec = ray.Origin - p0;
    b = Dot(tvec, pvec) * inv;
    if (b < 0) return false;
    const TRTVector3 qvec = Cross(tvec, e1);
    g = Dot(ray.Direction, qvec) * inv;
    if (g < 0 || b + g > 1) return false;
    t = Dot(e2, qvec) * inv;
    return t >= 1e-6;
  }

  void SetNormal(int corner, const TRTVector3& n);
  void SetUV(int corner, const TRTPoint2& uv);
  // Fills the shading record for a hit at t with barycentric (b, g): the
  // interpolated normal (normalised) of a smooth triangle, else the stored
  // normal; interpolated texture coordinates; the triangle's material, else
  // the mesh's.
  void FillShading(const TRTRay& ray, double t, double b, double g, TRTShadeRec& sr) const;
  const TRTMaterial* EffectiveMaterial() const;

  TRTVector3 GetCentroid() override { return (P[0] + P[1] + P[2]) / 3.0; }
  // The corners' box widened by 1e-6 on every side.
  TRTAABoundingBox MakeBoundingBox() override;
  bool Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const override;
  bool ShadowHit(const TRTRay& ray, double& t, double tMax) const override;
  std::string ClassName() const override { return "TRTMeshTriangle"; }

  const TRTMesh* Mesh;
  bool Smooth;
  TRTVector3 P[3];
  TRTVector3 N[3];
  TRTPoint2 UV[3];
  // The geometric normal at creation, replaced by the first corner normal.
  TRTVector3 Normal;
};

}  // namespace brixa
