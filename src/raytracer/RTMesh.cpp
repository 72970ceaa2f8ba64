/*
 * Builds the triangles of a mesh: each non-degenerate triangle gets its corners, normals, texture
 * coordinates and material and goes into a hierarchy that owns it. The hierarchy can later be
 * handed to another owner, and each triangle keeps a pointer back to the mesh for its default
 * material.
 */
#include "raytracer/RTMesh.h"

#include "raytracer/RTBVH.h"
#include "raytracer/RTMeshTriangle.h"

namespace brixa {

TRTMesh::TRTMesh() : FContainer(std::make_unique<TRTBVH>(true)) {}
TRTMesh::~TRTMesh() = default;

bool TRTMesh::AddTriangle(const TRTVector3& p0, const TRTVector3& p1, const TRTVector3& p2, const TRTVector3& n0,
                          const TRTVector3& n1, const TRTVector3& n2, const TRTPoint2& uv0, const TRTPoint2& uv1,
                          const TRTPoint2& uv2, const TRTMaterial* material) {
  // Triangles whose normalised edge cross product equals the zero vector are rejected.
  if (Normalize(Cross(p1 - p0, p2 - p0)) == TRTVector3{}) return false;
  auto triangle = std::make_unique<TRTMeshTriangle>(this, true, p0, p1, p2);
  triangle->SetNormal(0, n0);
  triangle->SetNormal(1, n1);
  triangle->SetNormal(2, n2);
  triangle->SetUV(0, uv0);
  triangle->SetUV(1, uv1);
  triangle->SetUV(2, uv2);
  // A null material here makes the triangle use the mesh's Material when shading.
  triangle->SetSharedMaterial(material);
  FContainer->Add(std::move(triangle));
  return true;
}

std::unique_ptr<TRTBVH> TRTMesh::TakeContainer() { return std::move(FContainer); }

}  // namespace brixa
