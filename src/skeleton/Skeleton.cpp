/*
 * Implements a skeleton: its joint tree, the objects bound to it, its rest frame and its
 * animations, and the evaluation that poses all of them. Vertices of bound objects name a joint by
 * JointID. Binding records each such vertex in that joint's AssignedVertices and stores the base
 * positions from which every pose starts. UpdatePose takes the current animation frame, or a
 * scratch copy of the rest frame, and resets locations and vertices to rest. It then rotates them
 * children first, applies the offsets and re-places the joint markers and bones. Joints and
 * locations are paired by index in their child lists, so surplus children on either side are left
 * out.
 */
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "editing/ParamList.h"
#include "geometry/Math.h"

namespace brixa {

// --- TSkeleton --------------------------------------------------------------------

TSkeleton::TSkeleton() { BaseFrame.IsBaseFrame = true; }

TSkeleton::~TSkeleton() {
  // Freed in an order that leaves no list referring to freed items.
  CurrentAnimation = nullptr;
  // The selection and the current animation refer into the lists freed after them, so they are
  // emptied first.
  SelectedJoints.Clear();
  Animations.Clear();
  Joints.Clear();
  Primitives.Clear();
}

void TSkeleton::SetID(std::int32_t id) {
  ID = id;
  // Every bound primitive carries the skeleton's ID, which is how TakePrimitives recognises
  // objects that belong here.
  for (TBasePrimitive* p : Primitives) p->SkeletonID = id;
}

void TSkeleton::BindPrimitive(TBasePrimitive* object) {
  Primitives.Add(object);
  // The base positions stored here are where UpdatePose resets the bound vertices before each
  // pose.
  object->StoreBasePositions();
  // With duplicate JointIDs, emplace keeps the first joint listed.
  std::unordered_map<std::int32_t, TJoint*> joints;
  for (TJoint* joint : Joints) joints.emplace(joint->JointID, joint);
  for (TVertice* v : object->Vertices) {
    // −1 marks an unbound vertex; a vertex naming an ID with no joint is skipped.
    if (v->JointID == -1) continue;
    auto it = joints.find(v->JointID);
    if (it != joints.end()) it->second->AssignedVertices.Add(v);
  }
}

void TSkeleton::TakePrimitives(TPrimitiveList& objects) {
  // Matches are collected first and removed together, so the list is not changed while it is being
  // iterated.
  std::vector<TBasePrimitive*> taken;
  for (TBasePrimitive* p : objects)
    if (p->SkeletonID == ID) taken.push_back(p);
  objects.RemoveAll(taken, true);
  for (TBasePrimitive* p : taken) BindPrimitive(p);
}

void TSkeleton::RegisterAssignedVertices() {
  std::unordered_map<std::int32_t, TJoint*> joints;
  for (TJoint* joint : Joints) {
    // Every joint's record is rebuilt from scratch, dropping vertices that no longer name it.
    joint->AssignedVertices.Clear();
    joints.emplace(joint->JointID, joint);
  }
  for (TBasePrimitive* p : Primitives)
    for (TVertice* v : p->Vertices) {
      if (v->JointID == -1) continue;
      auto it = joints.find(v->JointID);
      if (it != joints.end()) it->second->AssignedVertices.Add(v);
    }
}

TAnimationFrame* TSkeleton::CurrentPoseFrame() {
  // Without a current animation, with no animations, or when the animation has no current frame,
  // the rest frame is used.
  if (CurrentAnimation && Animations.Count() > 0)
    if (TAnimationFrame* frame = CurrentAnimation->CurrentFrame()) return frame;
  return &BaseFrame;
}

void TSkeleton::MarkForRedraw() {
  for (TJoint* joint : Joints) {
    joint->NeedsRedraw = true;
    for (TBone* bone : joint->Bones) bone->NeedsRedraw = true;
  }
}

void TSkeleton::Assign(const TSkeleton& source) {
  if (&source == this) return;
  Name = source.Name;
  Author = source.Author;
  JointSize = source.JointSize;
  BaseFrame.Assign(source.BaseFrame);
  // Pointers into the lists are dropped before those lists are freed.
  CurrentAnimation = nullptr;
  SelectedJoints.Clear();
  Primitives.Clear();
  Animations.Clear();
  Joints.Clear();
  if (const TJoint* sourceRoot = source.Root()) {
    auto root = std::make_unique<TJoint>();
    TJoint* raw = root.get();
    // The new root is appended first, so it is entry 0 of Joints.
    Joints.AppendJoint(root.release());
    raw->Skeleton = this;
    raw->AssignTree(*sourceRoot, Joints);
    for (TJoint* joint : Joints) joint->Skeleton = this;
  }
  for (const TAnimation* sourceAnimation : source.Animations) {
    auto animation = std::make_unique<TAnimation>();
    animation->Skeleton = this;
    animation->Assign(*sourceAnimation);
    Animations.AddAnimation(animation.release());
  }
  for (const TBasePrimitive* sourceObject : source.Primitives) {
    std::unique_ptr<TBasePrimitive> copy = sourceObject->Clone();
    // The object's ID is kept; SkeletonID is set to this skeleton's ID.
    copy->ID = sourceObject->ID;
    copy->SkeletonID = ID;
    // The copy is bound at the source's rest positions, whatever pose the source shows.
    if (copy->Vertices.Count() == sourceObject->Vertices.Count())
      for (int i = 0; i < copy->Vertices.Count(); ++i) {
        const TVertice* v = sourceObject->Vertices[i];
        if (v->JointID != -1) copy->Vertices[i]->SetXYZ(v->BaseX, v->BaseY, v->BaseZ);
      }
    // BindPrimitive stores these positions as the base positions of the copy.
    BindPrimitive(copy.release());
  }
}

// --- Pose evaluation --------------------------------------------------------------

namespace {

// Joints matched with their locations in one frame, by position in the child lists.
struct TPosedJoint {
  TJoint* Joint;
  TJointLocation* Location;
};

// Example: a joint with three children and a location with two gives pairs for the first two
// children only; the third child's subtree is not posed.
void MatchTree(TJoint* joint, TJointLocation* location, std::vector<TPosedJoint>& out) {
  out.push_back({joint, location});
  const int n = std::min(joint->ChildJoints.Count(), location->Children.Count());
  for (int i = 0; i < n; ++i) MatchTree(joint->ChildJoints[i], location->Children[i], out);
}

// Only Position is reset; Rotation and Location keep the frame's values.
void CopyBasePositions(TJointLocation& target, const TJointLocation& base) {
  target.Position.SetXYZ(base.Position.X, base.Position.Y, base.Position.Z);
  const int n = std::min(target.Children.Count(), base.Children.Count());
  for (int i = 0; i < n; ++i) CopyBasePositions(*target.Children[i], *base.Children[i]);
}

void RotatePoint(const TMatrix& m, TVertice& v) { v.SetPosition(MatrixRotatePoint(m, v.Position())); }

// Post-order: the children's rotations first, then this location's rotation
// about its own position, applied to its subtree of locations and to the
// vertices bound to the joint and its descendants.
void ApplyRotations(TJoint& joint, TJointLocation& location) {
  // Children rotate first, about their own positions. This rotation then carries the
  // already-rotated subtree along, so a shoulder turn moves an elbow that was bent beforehand.
  const int n = std::min(joint.ChildJoints.Count(), location.Children.Count());
  for (int i = 0; i < n; ++i) ApplyRotations(*joint.ChildJoints[i], *location.Children[i]);
  const TVertice& r = location.Rotation;
  // A zero rotation builds no matrix and moves nothing.
  if (r.X == 0 && r.Y == 0 && r.Z == 0) return;
  const TVertice& p = location.Position;
  // The rotation's centre is the location's position, so that position itself stays fixed.
  const TMatrix m = EulerRotationMatrix(r.X, r.Y, r.Z, p.X, p.Y, p.Z);
  for (TJointLocation* child : location.Children)
    child->ForEachInSubtree([&m](TJointLocation* l) { RotatePoint(m, l->Position); });
  // ForEachInTree includes this joint itself, so vertices bound to it and to every descendant are
  // rotated.
  joint.ForEachInTree([&m](TJoint* j) {
    for (TVertice* v : j->AssignedVertices) RotatePoint(m, *v);
  });
}

// Each rest vertex keeps its offset from RestCenter, scaled, around the new position; with scale
// 0.5, a vertex 10 units from RestCenter ends 5 units from position.
void PlaceMarker(TJoint& joint, const TVertice& position, double scale) {
  const int n = std::min(joint.Vertices.Count(), joint.RestVertices.Count());
  const TVertice& c = joint.RestCenter;
  for (int i = 0; i < n; ++i) {
    const TVertice* rest = joint.RestVertices[i];
    joint.Vertices[i]->SetXYZ((rest->X - c.X) * scale + position.X, (rest->Y - c.Y) * scale + position.Y,
                              (rest->Z - c.Z) * scale + position.Z);
  }
  joint.BoundingBox.Update();
  joint.Vertices.PositionsChanged();
  joint.CenterDirty = true;
}

}  // namespace

void TSkeleton::UpdatePose() {
  TJoint* root = Root();
  TAnimationFrame* current = CurrentPoseFrame();
  // The rest pose is evaluated on a copy, so that its positions stay the rest positions.
  TAnimationFrame scratch;
  // Evaluation writes into the frame's positions, so the rest frame is copied to a scratch frame
  // first.
  if (current == &BaseFrame) {
    scratch.AssignPose(BaseFrame);
    current = &scratch;
  }
  TJointLocation* lc = current->Root();
  const TJointLocation* lb = BaseFrame.Root();
  // With no root joint or an empty frame, nothing is posed.
  if (!root || !lc || !lb) return;

  // 1. Start from the rest positions.
  CopyBasePositions(*lc, *lb);
  // 2. Bound vertices back to their base positions.
  for (TJoint* joint : Joints)
    for (TVertice* v : joint->AssignedVertices) v->SetXYZ(v->BaseX, v->BaseY, v->BaseZ);
  // 3. Rotations, children before parents.
  ApplyRotations(*root, *lc);
  // 4. Each location's own offset.
  lc->ForEachInSubtree([](TJointLocation* l) { l->Position.SubtractVertex(l->Location); });
  // 5. The root's offset moves every bound vertex.
  const TVertice& offset = lc->Location;
  // A zero root offset is skipped; otherwise it is subtracted from every bound vertex, not only
  // from positions.
  if (offset.X != 0 || offset.Y != 0 || offset.Z != 0)
    for (TJoint* joint : Joints)
      for (TVertice* v : joint->AssignedVertices) v->SubtractVertex(offset);
  // 6. Markers and bones.
  std::vector<TPosedJoint> posed;
  MatchTree(root, lc, posed);
  // A JointSize of 64 gives markers their built size.
  const double scale = JointSize / 64.0;
  for (const TPosedJoint& pj : posed) {
    PlaceMarker(*pj.Joint, pj.Location->Position, scale);
    // The three-way minimum skips bones whose child joint, or child location, is missing.
    const int n = std::min({pj.Joint->Bones.Count(), pj.Joint->ChildJoints.Count(), pj.Location->Children.Count()});
    for (int i = 0; i < n; ++i)
      TBoneTransformerTool::Shape(*pj.Joint->Bones[i], *pj.Location, *pj.Location->Children[i], JointSize);
  }
  // Any vertex may have moved, so every bound primitive is refreshed.
  for (TBasePrimitive* p : Primitives) {
    p->BoundingBox.Update();
    p->Vertices.PositionsChanged();
    p->CenterDirty = true;
    p->Changed = true;
  }
  MarkForRedraw();
}

void UpdateJointGeometry(const TSkeletonList& skeletons) {
  for (TSkeleton* skeleton : skeletons) skeleton->UpdatePose();
}

// --- TSkeletonList ----------------------------------------------------------------

TSkeletonList::~TSkeletonList() = default;

int TSkeletonList::AddSkeleton(TSkeleton* skeleton) {
  // The first skeleton added gets ID 1, and SetID passes the ID on to any primitives already
  // bound.
  skeleton->SetID(++Counter);
  return Add(skeleton);
}

void TSkeletonList::Clear() {
  // Only the owning list (the scene's): a selection list being emptied leaves
  // the skeletons' own state alone.
  if (OwnsObjects())
    for (TSkeleton* skeleton : *this) {
      // Clearing the selection and dropping the animation pointer leave nothing pointing at joints
      // or animations about to be freed.
      skeleton->SelectedJoints.Clear();
      skeleton->CurrentAnimation = nullptr;
    }
  TBrixaObjectList<TSkeleton>::Clear();
}

// --- TSkeletonBuilder -------------------------------------------------------------

std::unique_ptr<TSkeleton> TSkeletonBuilder::Build(TParamList& params) {
  // The caller's parameters gain a "jointSize" of 64 when they have none; the skeleton below is
  // built from the centre and materials only.
  if (!params.Has("jointSize")) params.AddInteger(64, "jointSize");
  const TVertice* centre = params.ValueAt<TVertice>(0);
  TVertice origin;
  return Build(centre ? *centre : origin, BuilderMaterials(params, 1));
}

std::unique_ptr<TSkeleton> TSkeletonBuilder::Build(const TVertice& centre, TMaterialList* materials) {
  auto skeleton = std::make_unique<TSkeleton>();
  std::unique_ptr<TJoint> root = TJointBuilder::Build(centre, materials);
  TJoint* raw = root.get();
  // On the empty list, AddJoint gives the root ID 0, and the rest location created below takes
  // that same ID.
  skeleton->Joints.AddJoint(root.release());
  raw->Skeleton = skeleton.get();
  skeleton->SelectedJoints.Add(raw);
  auto location = std::make_unique<TJointLocation>(raw->JointID);
  location->Position.SetXYZ(centre.X, centre.Y, centre.Z);
  // A nullptr parent makes this location the base frame's root at entry 0.
  skeleton->BaseFrame.AddLocation(location.release(), nullptr);
  return skeleton;
}

}  // namespace brixa
