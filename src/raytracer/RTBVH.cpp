#include "raytracer/RTBVH.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "geometry/Errors.h"
#include "raytracer/RTMeshTriangle.h"
#include "raytracer/RTSphere.h"

namespace brixa {

namespace {

bool Finite(const TRTVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct TBuildElement {
  TRTVector3 Centroid;
  TRTAABoundingBox Box;
  TRTGeometricObject* Object;
};

struct TPending {
  int First, Last;  // element range, inclusive
  int Parent;       // node whose Offset becomes this node's index (a right child), or -1
  int Depth;
};

}  // namespace

void TRTBVH::Prepare() {
  // Built already over the same children: nothing to do.
  if (!FBuilt || FElements.size() != FObjects.size()) Build();
  // Children tested through their own Hit (nested compounds) prepare themselves.
  for (std::size_t i = 0; i < FRefs.size(); ++i)
    if ((FRefs[i] >> KindShift) == KindOther) FElements[i]->Prepare();
}

void TRTBVH::Build() {
  FBuilt = false;
  FNodes.clear();
  FRefs.clear();
  FElements.clear();
  FTriangles.clear();
  FSpheres.clear();
  try {
    DoBuild();
  } catch (const std::exception& e) {
    FNodes.clear();
    FRefs.clear();
    FElements.clear();
    FTriangles.clear();
    FSpheres.clear();
    throw EBrixaError(std::string("Building the bounding volume hierarchy failed: ") + e.what());
  }
  FBuilt = true;
}

void TRTBVH::EnsureBuilt() const {
  if (!FBuilt) const_cast<TRTBVH*>(this)->Build();
}

void TRTBVH::DoBuild() {
  const int n = Count();
  std::vector<TBuildElement> elements;
  elements.reserve(static_cast<std::size_t>(n));
  for (TRTGeometricObject* object : FObjects) {
    const TRTAABoundingBox& box = object->GetBoundingBox();
    const TRTVector3 centroid = object->GetCentroid();
    if (!Finite(box.MinCorner) || !Finite(box.MaxCorner) || !Finite(centroid))
      throw EBrixaError(object->ClassName() + " has coordinates that are not finite numbers");
    elements.push_back({centroid, box, object});
  }
  FDepth = 0;
  if (n == 0) return;

  std::vector<TPending> pending{{0, n - 1, -1, 1}};
  while (!pending.empty()) {
    const TPending job = pending.back();
    pending.pop_back();
    FDepth = std::max(FDepth, job.Depth);
    const std::uint32_t nodeIndex = static_cast<std::uint32_t>(FNodes.size());
    if (job.Parent >= 0) FNodes[static_cast<std::size_t>(job.Parent)].Offset = nodeIndex;

    // Bounds of the range: the boxes' union and the centroids' extremes.
    TRTAABoundingBox box = elements[static_cast<std::size_t>(job.First)].Box;
    TRTVector3 cMin = elements[static_cast<std::size_t>(job.First)].Centroid, cMax = cMin;
    for (int i = job.First + 1; i <= job.Last; ++i) {
      const TBuildElement& e = elements[static_cast<std::size_t>(i)];
      box = box.Union(e.Box);
      cMin = Min(cMin, e.Centroid);
      cMax = Max(cMax, e.Centroid);
    }
    TNode node{};
    for (int a = 0; a < 3; ++a) {
      node.Min[a] = box.MinCorner[a];
      node.Max[a] = box.MaxCorner[a];
    }
    const int count = job.Last - job.First + 1;
    // The longest centroid extent; x wins ties over y and z, y over z.
    const TRTVector3 extent = cMax - cMin;
    int axis = 0;
    if (extent.y > extent[axis]) axis = 1;
    if (extent.z > extent[axis]) axis = 2;
    if (count <= 4 || extent[axis] == 0) {
      node.Offset = static_cast<std::uint32_t>(job.First);
      node.CountAxis = (static_cast<std::uint32_t>(count) << 2) | static_cast<std::uint32_t>(axis);
      FNodes.push_back(node);
      continue;
    }
    // Side 0 below the middle, 1 from the middle up; partition in place by
    // swapping from both ends.
    const double lo = cMin[axis], scale = 1.9998 / extent[axis];
    auto side = [&](int i) {
      return static_cast<int>((elements[static_cast<std::size_t>(i)].Centroid[axis] - lo) * scale) >= 1;
    };
    int i = job.First, j = job.Last;
    for (;;) {
      while (i <= j && !side(i)) ++i;
      while (i <= j && side(j)) --j;
      if (i >= j) break;
      std::swap(elements[static_cast<std::size_t>(i)], elements[static_cast<std::size_t>(j)]);
    }
    const int split = i;  // first element of side 1
    if (split <= job.First || split > job.Last) throw EBrixaError("a split left one side empty");
    node.Offset = 0;
    node.CountAxis = static_cast<std::uint32_t>(axis);
    FNodes.push_back(node);
    // The right child is popped after the whole left subtree, which follows its parent.
    pending.push_back({split, job.Last, static_cast<int>(nodeIndex), job.Depth + 1});
    pending.push_back({job.First, split - 1, -1, job.Depth + 1});
  }

  // Compact hit data in leaf order.
  FRefs.reserve(static_cast<std::size_t>(n));
  FElements.reserve(static_cast<std::size_t>(n));
  for (const TBuildElement& e : elements) {
    TRTGeometricObject* object = e.Object;
    std::uint32_t ref;
    if (typeid(*object) == typeid(TRTMeshTriangle)) {
      const auto* t = static_cast<const TRTMeshTriangle*>(object);
      ref = (KindTriangle << KindShift) | static_cast<std::uint32_t>(FTriangles.size());
      FTriangles.push_back({t->P[0], t->P[1] - t->P[0], t->P[2] - t->P[0]});
    } else if (typeid(*object) == typeid(TRTSphere)) {
      const auto* s = static_cast<const TRTSphere*>(object);
      ref = (KindSphere << KindShift) | static_cast<std::uint32_t>(FSpheres.size());
      FSpheres.push_back({s->Centre, s->Radius});
    } else {
      ref = (KindOther << KindShift) | static_cast<std::uint32_t>(FElements.size());
    }
    FRefs.push_back(ref);
    FElements.push_back(object);
  }
}

namespace {

// The ray's interval through a node's box, and whether the node is entered:
// the interval is not empty, starts before 1e7 and ends after 0. NaN (a
// ray parallel to a slab, starting on its plane) leaves the interval as it
// is, which keeps the test conservative.
struct TSlabRay {
  TRTVector3 Origin, Inverse;
  bool Negative[3];
};

}  // namespace

template <bool AnyHit>
bool TRTBVH::Traverse(const TRTRay& ray, THit& hit, double tMax) const {
  if (FNodes.empty()) return false;
  TSlabRay r;
  r.Origin = ray.Origin;
  r.Inverse = {1.0 / ray.Direction.x, 1.0 / ray.Direction.y, 1.0 / ray.Direction.z};
  for (int a = 0; a < 3; ++a) r.Negative[a] = r.Inverse[a] < 0;
  // Entry distance of a node's box, or false when the node is not entered
  // or starts beyond the limit (the nearest hit so far, equal included: a tie
  // may still be won by an element earlier in leaf order; or the shadow
  // query's distance, equal excluded).
  auto enter = [&](const TNode& node, double limit, double& entry) {
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
      const double lo = ((r.Negative[a] ? node.Max[a] : node.Min[a]) - r.Origin[a]) * r.Inverse[a];
      const double hi = ((r.Negative[a] ? node.Min[a] : node.Max[a]) - r.Origin[a]) * r.Inverse[a];
      if (lo > t0) t0 = lo;
      if (hi < t1) t1 = hi;
    }
    entry = t0;
    return t0 <= t1 && t0 < 1.0e7 && t1 > 0 && (AnyHit ? t0 < limit : t0 <= limit);
  };

  struct TPending {
    std::uint32_t Node;
    double Entry;
  };
  constexpr int LocalStack = 256;
  TPending localStack[LocalStack];
  std::vector<TPending> bigStack;
  TPending* stack = localStack;
  if (FDepth >= LocalStack) {
    bigStack.resize(static_cast<std::size_t>(FDepth) + 1);
    stack = bigStack.data();
  }
  int top = 0;
  bool found = false;
  double entry;
  if (!enter(FNodes[0], AnyHit ? tMax : hit.T, entry)) return false;
  std::uint32_t current = 0;
  for (;;) {
    const TNode& node = FNodes[current];
    const std::uint32_t count = node.Count();
    if (count == 0) {
      // Children's boxes are tested here; the nearer one is visited first and
      // the other waits with its entry distance.
      const std::uint32_t left = current + 1, right = node.Offset;
      const double limit = AnyHit ? tMax : hit.T;
      double tLeft, tRight;
      const bool inLeft = enter(FNodes[left], limit, tLeft), inRight = enter(FNodes[right], limit, tRight);
      if (inLeft && inRight) {
        if (tRight < tLeft) {
          stack[top++] = {left, tLeft};
          current = right;
        } else {
          stack[top++] = {right, tRight};
          current = left;
        }
        continue;
      }
      if (inLeft || inRight) {
        current = inLeft ? left : right;
        continue;
      }
    } else {
      const std::uint32_t first = node.Offset;
      for (std::uint32_t k = first; k < first + count; ++k) {
        const std::uint32_t ref = FRefs[k];
        const std::uint32_t index = ref & IndexMask;
        double t, b = 0, g = 0;
        bool ok;
        switch (ref >> KindShift) {
          case KindTriangle: {
            const TTriangle& tri = FTriangles[index];
            ok = TRTMeshTriangle::Intersect(tri.P0, tri.E1, tri.E2, ray, t, b, g);
            break;
          }
          case KindSphere: {
            const TSphere& s = FSpheres[index];
            ok = TRTSphere::Intersect(s.Centre, s.Radius, ray, t);
            break;
          }
          default: {
            TRTShadeRec scratch;
            ok = AnyHit ? FElements[index]->ShadowHit(ray, t, tMax) : FElements[index]->Hit(ray, t, scratch);
            break;
          }
        }
        if (!ok) continue;
        if (AnyHit) {
          if (t < tMax && FElements[k]->CastsShadows) {
            hit.T = t;
            hit.Element = k;
            return true;
          }
        } else if (t < hit.T || (t == hit.T && k < hit.Element)) {
          hit.T = t;
          hit.Element = k;
          hit.B = b;
          hit.G = g;
          found = true;
        }
      }
    }
    // Next waiting node that still starts no farther than the nearest hit.
    for (;;) {
      if (top == 0) return found;
      const TPending next = stack[--top];
      if (AnyHit || next.Entry <= hit.T) {
        current = next.Node;
        break;
      }
    }
  }
}

bool TRTBVH::Intersect(const TRTRay& ray, THit& hit) const {
  EnsureBuilt();
  hit = THit{};
  return Traverse<false>(ray, hit, RTHuge);
}

void TRTBVH::FillShading(const TRTRay& ray, const THit& hit, TRTShadeRec& sr) const {
  TRTGeometricObject* object = FElements[hit.Element];
  switch (FRefs[hit.Element] >> KindShift) {
    case KindTriangle:
      static_cast<const TRTMeshTriangle*>(object)->FillShading(ray, hit.T, hit.B, hit.G, sr);
      break;
    case KindSphere:
      static_cast<const TRTSphere*>(object)->FillShading(ray, hit.T, sr);
      break;
    default: {
      double t;
      object->Hit(ray, t, sr);
      break;
    }
  }
}

bool TRTBVH::Hit(const TRTRay& ray, double& t, TRTShadeRec& sr) const {
  THit hit;
  if (!Intersect(ray, hit)) return false;
  t = hit.T;
  FillShading(ray, hit, sr);
  return true;
}

bool TRTBVH::ShadowHit(const TRTRay& ray, double& t, double tMax) const {
  if (!CastsShadows) return false;
  EnsureBuilt();
  THit hit;
  if (!Traverse<true>(ray, hit, tMax)) return false;
  t = hit.T;
  return true;
}

std::vector<std::pair<int, int>> TRTBVH::LeafRanges() const {
  EnsureBuilt();
  std::vector<std::pair<int, int>> ranges;
  for (const TNode& node : FNodes)
    if (node.Count() > 0) ranges.emplace_back(int(node.Offset), int(node.Offset + node.Count()) - 1);
  return ranges;
}

}  // namespace brixa
