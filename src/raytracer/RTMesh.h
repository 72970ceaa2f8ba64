#pragma once
// TRTMesh: a set of triangles sharing a material default, collected in a
// bounding volume hierarchy that the world then holds.

#include <memory>

#include "raytracer/RTTypes.h"

namespace brixa {

class TRTBVH;
class TRTMaterial;

class TRTMesh {
 public:
  TRTMesh();
  ~TRTMesh();
  TRTMesh(const TRTMesh&) = delete;
  TRTMesh& operator=(const TRTMesh&) = delete;

  // Adds a smooth triangle with the corners, normals and texture
  // coordinates and the material (not owned). A degenerate triangle (zero
  // geometric normal) is not added; returns whether it was.
  bool AddTriangle(const TRTVector3& p0, const TRTVector3& p1, const TRTVector3& p2, const TRTVector3& n0,
                   const TRTVector3& n1, const TRTVector3& n2, const TRTPoint2& uv0, const TRTPoint2& uv1,
                   const TRTPoint2& uv2, const TRTMaterial* material);

  // Used by triangles that have no material of their own (not owned).
  const TRTMaterial* Material = nullptr;

  // The hierarchy holding the triangles (and whatever else is added to it).
  TRTBVH& Container() { return *FContainer; }
  // Hands the hierarchy to a new owner (the world); the mesh must outlive it.
  std::unique_ptr<TRTBVH> TakeContainer();

 private:
  std::unique_ptr<TRTBVH> FContainer;
};

}  // namespace brixa
