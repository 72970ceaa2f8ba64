#pragma once
// One pose of a skeleton: a tree of joint locations (one per joint) held
// flattened in an owning list with the root first, and the frame that carries
// it inside an animation (or as a skeleton's rest pose, the base frame).

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/Mesh.h"
#include "geometry/ObjectList.h"

namespace brixa {

class TAnimation;
class TJointLocation;

// Locations of one frame (owning, unique) or a location's children (not owning).
class TJointLocationList : public TBrixaObjectList<TJointLocation> {
 public:
  explicit TJointLocationList(bool ownsObjects = true, bool unique = true);
  ~TJointLocationList() override;

  // The first location with that joint identifier, or nullptr.
  TJointLocation* FindLocation(std::int32_t jointID) const;
  // Replaces the contents with a copy of source's tree: a new root assigned
  // from source's first entry, followed by its subtree in pre-order.
  void CopyTree(const TJointLocationList& source);
};

// One joint's state in one frame.
class TJointLocation {
 public:
  TJointLocation() = default;
  explicit TJointLocation(std::int32_t id) : ID(id) {}
  ~TJointLocation();
  TJointLocation(const TJointLocation&) = delete;
  TJointLocation& operator=(const TJointLocation&) = delete;

  // The JointID of the joint this location belongs to.
  std::int32_t ID = -1;
  // Translation offset; the pose evaluation subtracts it.
  TVertice Location;
  // Angles in degrees about x, y and z.
  TVertice Rotation;
  // Rest position in the base frame, evaluated position in other frames.
  TVertice Position;
  TJointLocation* Parent = nullptr;
  // In the order of the joint's child list (not owning, unique).
  TJointLocationList Children{false, true};

  // Copies ID, Location, Rotation and Position only (no tree).
  void AssignValues(const TJointLocation& source);
  // AssignValues, then the children are rebuilt as new locations assigned
  // recursively from source's children; the new locations are appended to
  // owner in pre-order. Former children are removed from owner with their
  // subtrees.
  void Assign(const TJointLocation& source, TJointLocationList& owner);
  // Visits this location and its subtree in pre-order.
  template <class F>
  void ForEachInSubtree(F&& visit) {
    visit(this);
    for (TJointLocation* child : Children) child->ForEachInSubtree(visit);
  }
};

class TAnimationFrame {
 public:
  TAnimationFrame() = default;
  ~TAnimationFrame();
  TAnimationFrame(const TAnimationFrame&) = delete;
  TAnimationFrame& operator=(const TAnimationFrame&) = delete;

  // Frame number within its animation.
  std::int32_t ID = 0;
  std::string Name;
  // The pose (owning); entry 0 is the root.
  TJointLocationList JointLocations{true, true};
  bool IsBaseFrame = false;
  bool IsKeyFrame = false;
  TAnimation* Animation = nullptr;

  // Copies IsKeyFrame, Animation, Name and the pose; not IsBaseFrame nor ID.
  void Assign(const TAnimationFrame& source);
  // Copies the pose only.
  void AssignPose(const TAnimationFrame& source) { JointLocations.CopyTree(source.JointLocations); }
  std::unique_ptr<TAnimationFrame> Clone() const;

  TJointLocation* Root() const { return JointLocations.First(); }
  // The first location with that joint identifier, or nullptr.
  TJointLocation* FindLocation(std::int32_t jointID) const { return JointLocations.FindLocation(jointID); }
  // Appends location (taking ownership); with a parent the two are linked.
  void AddLocation(TJointLocation* location, TJointLocation* parent);
  // Unlinks the location from its parent and frees it with its subtree.
  void RemoveLocation(std::int32_t jointID);
};

// The frames of an animation (owning, unique) with a frame counter: every
// frame added or inserted is numbered counter + 1.
class TAnimationFrameList : public TBrixaObjectList<TAnimationFrame> {
 public:
  explicit TAnimationFrameList(bool ownsObjects = true, bool unique = true);
  ~TAnimationFrameList() override;

  std::int32_t Counter = 0;

  // Numbers the frame and appends it (taking ownership); returns its index.
  int AddFrame(TAnimationFrame* frame);
  void InsertFrame(int index, TAnimationFrame* frame);
  // Numbers the frames 1..n in order (done before an animation is written).
  void Renumber();
};

}  // namespace brixa
