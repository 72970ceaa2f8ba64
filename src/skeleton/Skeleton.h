#pragma once
// Skeletons: a tree of joints with bones, a rest pose (the base frame),
// animations, and the mesh objects bound to it, whose vertices follow their
// joints when a pose is evaluated. Also the scene's skeleton list and the
// skeleton builder.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "geometry/ObjectList.h"
#include "geometry/PrimitiveList.h"
#include "skeleton/Animation.h"
#include "skeleton/AnimationFrame.h"
#include "skeleton/Joint.h"

namespace brixa {

class TParamList;
class TMaterialList;

class TSkeleton {
 public:
  TSkeleton();
  explicit TSkeleton(std::string name) : TSkeleton() { Name = std::move(name); }
  virtual ~TSkeleton();
  TSkeleton(const TSkeleton&) = delete;
  TSkeleton& operator=(const TSkeleton&) = delete;

  // Given by the scene's skeleton list; -1 until listed.
  std::int32_t ID = -1;
  std::string Name = "skeleton";
  std::string Author = "Brixa";
  bool Visible = true;
  // The mesh objects bound to the skeleton (owning; they are not in the scene's object list).
  TPrimitiveList Primitives{true, true};
  // Every joint of the tree, flattened; entry 0 is the root (owning, unique).
  TJointList Joints{true, true};
  TJointList SelectedJoints{false, true};
  // The rest pose.
  TAnimationFrame BaseFrame;
  TAnimationList Animations{true, true};
  TAnimation* CurrentAnimation = nullptr;
  // Display size of joints and bones; 64 means scale 1.
  std::int32_t JointSize = 64;

  TJoint* Root() const { return Joints.First(); }
  // Sets the ID and writes it as SkeletonID into every bound object.
  void SetID(std::int32_t id);
  // Appends the object to Primitives (taking ownership), stores its current
  // positions as base positions and registers each vertex with the joint its
  // JointID names (vertices naming no existing joint stay unregistered).
  void BindPrimitive(TBasePrimitive* object);
  // Binds every object of the list whose SkeletonID is this skeleton's ID and
  // takes it out of the list without freeing it.
  void TakePrimitives(TPrimitiveList& objects);
  // Rebuilds every joint's AssignedVertices from the bound objects.
  void RegisterAssignedVertices();
  // The current animation's current frame, else (no animation, or one without
  // frames) the base frame.
  TAnimationFrame* CurrentPoseFrame();
  // Sets NeedsRedraw on every joint and bone.
  void MarkForRedraw();
  // Name, author, joint size, base frame, joint tree, animations and copies of
  // the bound objects (keeping their identifiers, at their rest positions).
  void Assign(const TSkeleton& source);
  // Evaluates the current pose: moves the bound vertices, joint markers and bones.
  void UpdatePose();
};

class TSkeletonList : public TBrixaObjectList<TSkeleton> {
 public:
  explicit TSkeletonList(bool ownsObjects = false, bool unique = true)
      : TBrixaObjectList<TSkeleton>(ownsObjects, unique) {}
  ~TSkeletonList() override;

  // The last identifier given.
  std::int32_t Counter = 0;

  // SetID(Counter + 1), then appends.
  int AddSkeleton(TSkeleton* skeleton);
  // An owning list first empties each skeleton's SelectedJoints and
  // CurrentAnimation; then the list is cleared.
  void Clear();
};

// Evaluates the current pose of every skeleton of the list.
void UpdateJointGeometry(const TSkeletonList& skeletons);

// Builds a skeleton: a root joint from the joint builder (entries 0: centre,
// 1: material list; "jointSize" = 64 is appended to params), added with
// AddJoint, linked and selected, and a base frame with the root's location.
class TSkeletonBuilder {
 public:
  static std::unique_ptr<TSkeleton> Build(TParamList& params);
  static std::unique_ptr<TSkeleton> Build(const TVertice& centre, TMaterialList* materials);
};

}  // namespace brixa
