/*
 * Builds bone meshes and reshapes them between a parent and a child joint location. A bone keeps a
 * rest copy of its mesh as loaded, and Shape recomputes the live vertices from that copy each
 * time, so repeated calls as the pose changes do not accumulate changes. The builder loads the
 * built-in "bone" mesh, stores its rest vertices and then shapes it; the tool reads the same
 * inputs from a parameter list. Shape scales the rest mesh about its bounding-box centre by
 * boneSize / 64, stretches it along y with the parent–child distance and turns it onto the line
 * between the two.
 */
#include "skeleton/Bone.h"

#include <algorithm>
#include <cmath>

#include "editing/ParamList.h"
#include "geometry/Vectors.h"
#include "skeleton/AnimationFrame.h"
#include "skeleton/Joint.h"

namespace brixa {

// --- TBone ------------------------------------------------------------------------

TBone::TBone() {
  Name = "bone";
  SnapMethod = smCenter;
}

TBone::~TBone() = default;

TBoneList::~TBoneList() = default;

std::unique_ptr<TBasePrimitive> TBone::CreateNew() const { return std::make_unique<TBone>(); }

void TBone::Assign(const TBasePrimitive& source) {
  if (&source == this) return;
  TBasePrimitive::Assign(source);
  // Only a bone source contributes rest vertices; any other primitive leaves this bone's
  // RestVertices as they were.
  if (const auto* bone = dynamic_cast<const TBone*>(&source)) {
    RestVertices.Clear();
    // New copies are made because RestVertices owns its items, so each bone holds its own.
    for (const TVertice* v : bone->RestVertices) RestVertices.Add(new TVertice(v->X, v->Y, v->Z));
  }
}

void TBone::StoreRestVertices() {
  RestVertices.Clear();
  RestVertices.Reserve(Vertices.Count());
  for (const TVertice* v : Vertices) RestVertices.Add(new TVertice(v->X, v->Y, v->Z));
}

// --- TBoneTransformerTool ---------------------------------------------------------

void TBoneTransformerTool::Execute(const TParamList& params) const {
  TBone* bone = params.ValueAt<TBone>(0);
  const TJointLocation* parent = params.ValueAt<TJointLocation>(1);
  const TJointLocation* child = params.ValueAt<TJointLocation>(2);
  // If any of the three entries is missing, nothing is changed.
  if (!bone || !parent || !child) return;
  Shape(*bone, *parent, *child, params.GetInteger("boneSize", 64));
}

void TBoneTransformerTool::Shape(TBone& bone, const TJointLocation& parent, const TJointLocation& child, int boneSize) {
  // A size of 0 (from a file) would divide by zero below.
  const float s = static_cast<float>(std::max(boneSize, 1));
  // Both endpoints are lowered by h before measuring and building the basis, and the output is
  // raised by h again below.
  const float h = s / 2;
  const TVector3f p1{static_cast<float>(parent.Position.X), static_cast<float>(parent.Position.Y),
                     static_cast<float>(parent.Position.Z)};
  const TVector3f p2{static_cast<float>(child.Position.X), static_cast<float>(child.Position.Y),
                     static_cast<float>(child.Position.Z)};
  const TVector3f q1{p1.x, p1.y - h, p1.z};
  const TVector3f q2{p2.x, p2.y - h, p2.z};
  // q1 − q2 equals p1 − p2, so m is the true parent–child distance.
  const float m = VectorDistance(q1, q2);
  // A bone size of 64 gives scale 1, and 128 gives 2.
  const float scale = s / 64;

  // The centre of the rest mesh, about which it is scaled.
  TVector3f c{0, 0, 0};
  // With no rest vertices, c stays at the origin; n below is then 0, so no vertex is moved.
  if (!bone.RestVertices.Empty()) {
    TVector3f lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const TVertice* r : bone.RestVertices) {
      const TVector3f v{static_cast<float>(r->X), static_cast<float>(r->Y), static_cast<float>(r->Z)};
      lo = VectorMin(lo, v);
      hi = VectorMax(hi, v);
    }
    c = VectorScale(VectorAdd(lo, hi), 0.5f);
  }

  // Orientation basis: e along the bone, c and d across it.
  TVector3f bc, bd, be;
  // For a vertical bone, the cross product with the y axis would be zero, so fixed bases are used
  // instead. Coincident points take the second branch, with be pointing down.
  if (q1.x == q2.x && q1.z == q2.z) {
    if (q1.y > q2.y) {
      bc = {1, 0, 0}, bd = {0, 0, 1}, be = {0, 1, 0};
    } else {
      bc = {0, 0, 1}, bd = {1, 0, 0}, be = {0, -1, 0};
    }
  } else {
    // be points from the child towards the parent; bc and be are orthogonal unit vectors, so bd is
    // a unit vector as well.
    be = VectorNormalize(VectorSub(q1, q2));
    bc = VectorNormalize(VectorCross(TVector3f{0, 1, 0}, be));
    bd = VectorCross(be, bc);
  }

  // Only the vertices that have a rest copy are reshaped if the two counts differ.
  const int n = std::min(bone.Vertices.Count(), bone.RestVertices.Count());
  for (int i = 0; i < n; ++i) {
    const TVertice* r = bone.RestVertices[i];
    const TVector3f w{c.x + (static_cast<float>(r->X) - c.x) * scale, c.y + (static_cast<float>(r->Y) - c.y) * scale,
                      c.z + (static_cast<float>(r->Z) - c.z) * scale};
    // Placed at the parent and stretched along y to reach the child.
    const TVector3f v{w.x + p1.x, q1.y + ((m - s) / s) * (w.y + p1.y - q1.y), w.z + p1.z};
    const TVector3f f = VectorSub(v, q1);
    // The local x offset is mapped onto bc, z onto bd, and y (measured downward from −h) onto be.
    TVector3f out =
        VectorAdd(q1, VectorAdd(VectorScale(bc, f.x), VectorAdd(VectorScale(be, -h - f.y), VectorScale(bd, f.z))));
    out.y += h;
    bone.Vertices[i]->SetXYZ(out.x, out.y, out.z);
  }
  // Caches and flags are refreshed so the bounds, centre and drawing follow the new vertices.
  bone.BoundingBox.Update();
  bone.Vertices.PositionsChanged();
  bone.CenterDirty = true;
  bone.NeedsRedraw = true;
}

// --- TBoneBuilder -----------------------------------------------------------------

std::unique_ptr<TBone> TBoneBuilder::Build(const TParamList& params) {
  const TJointLocation* parent = params.ValueAt<TJointLocation>(0);
  const TJointLocation* child = params.ValueAt<TJointLocation>(1);
  // If entry 3 is missing, the size defaults to 64; missing locations fall back to a
  // default-constructed location.
  const TIntegerObject* size = params.ValueAt<TIntegerObject>(3);
  TJointLocation origin;
  return Build(parent ? *parent : origin, child ? *child : origin, BuilderMaterials(params, 2),
               size ? size->Value : 64);
}

std::unique_ptr<TBone> TBoneBuilder::Build(const TJointLocation& parent, const TJointLocation& child,
                                           TMaterialList* materials, int boneSize) {
  auto bone = std::make_unique<TBone>();
  TVertice origin;
  // With no loader installed, the bone stays without a mesh and the steps below work on empty
  // lists.
  LoadBuiltInMesh("bone", *bone, origin, materials);
  bone->Name = "bone";
  // Rest vertices must be stored before Shape runs, because Shape reads only them.
  bone->StoreRestVertices();
  TBoneTransformerTool::Shape(*bone, parent, child, boneSize);
  bone->ComputeSmoothNormals(66);
  return bone;
}

}  // namespace brixa
