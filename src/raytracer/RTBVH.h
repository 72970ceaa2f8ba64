#pragma once
// TRTBVH: the bounding volume hierarchy every converted scene is traced
// through. Children are split at the middle of their centroids' longest
// extent until at most four share a leaf; the tree is then flattened into
// nodes of one cache line each and the children's hit data
// copied into compact arrays in leaf order, so that traversal is an
// iterative loop with no virtual calls or allocation for triangles and
// spheres.
//
// Nearest-hit traversal visits the nearer child first and skips nodes that
// start beyond the nearest hit so far; of hits at equal distance the child
// that comes first in leaf order wins, which is the one a plain left-before-
// right search would keep. Shading data is computed only for the final hit.

#include <cstdint>
#include <vector>

#include "raytracer/RTCompoundObject.h"

namespace brixa {

class TRTMeshTriangle;
class TRTSphere;

class TRTBVH : public TRTCompoundObject {
 public:
  explicit TRTBVH(bool ownsObjects = true) : TRTCompoundObject(ownsObjects) {}

  // Builds the tree over the current children (again, when called twice).
  // Failures (a child without a box, coordinates that are not finite) raise
  // "Building the bounding volume hierarchy failed: %s"; the hierarchy is
  // then left unbuilt.
  void Build();
  bool IsBuilt() const { return FBuilt; }
  // Builds unless built over the current children already.
  void Prepare() override;

  // The nearest hit: the ray parameter and the child's position in leaf
  // order plus the barycentric coordinates of a triangle hit.
  struct THit {
    double T = RTHuge;
    std::uint32_t Element = UINT32_MAX;
    double B = 0, G = 0;
  };
  bool Intersect(const TRTRay& ray, THit& hit) const;
  // The child at a position in leaf order.
  TRTGeometricObject* Element(std::uint32_t index) const { return FElements[index]; }

  // Builds on first use when Prepare was not called (single-threaded use).
  bool Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const override;
  // Stops at the first shadow-casting child hit before tMax.
  bool ShadowHit(const TRTRay& ray, double& t, double tMax) const override;
  std::string ClassName() const override { return "TRTBVH"; }

  // The leaves as ranges [first, last] of leaf-order positions, left to right.
  std::vector<std::pair<int, int>> LeafRanges() const;
  int NodeCount() const { return static_cast<int>(FNodes.size()); }
  int Depth() const { return FDepth; }

 private:
  struct alignas(64) TNode {
    double Min[3];
    double Max[3];
    // Leaf: first element; inner node: index of the right child (the left
    // child follows its parent).
    std::uint32_t Offset;
    // Element count (0 for an inner node) shifted left by 2, plus the split axis.
    std::uint32_t CountAxis;
    std::uint32_t Count() const { return CountAxis >> 2; }
    int Axis() const { return int(CountAxis & 3); }
  };
  static_assert(sizeof(TNode) == 64);

  struct TTriangle {
    TRTVector3 P0, E1, E2;
  };
  struct TSphere {
    TRTVector3 Centre;
    double Radius;
  };
  enum : std::uint32_t { KindTriangle = 0, KindSphere = 1, KindOther = 2 };
  static constexpr int KindShift = 30;
  static constexpr std::uint32_t IndexMask = (1u << KindShift) - 1;

  void EnsureBuilt() const;
  void DoBuild();
  template <bool AnyHit>
  bool Traverse(const TRTRay& ray, THit& hit, double tMax) const;
  void FillShading(const TRTRay& ray, const THit& hit, TRTShadeRec& sr) const;

  bool FBuilt = false;
  int FDepth = 0;
  std::vector<TNode> FNodes;
  // Per element in leaf order: kind and index into the kind's array, and the object.
  std::vector<std::uint32_t> FRefs;
  std::vector<TRTGeometricObject*> FElements;
  std::vector<TTriangle> FTriangles;
  std::vector<TSphere> FSpheres;
};

}  // namespace brixa
