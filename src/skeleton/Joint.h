#pragma once
// Joints of a skeleton: a tree of markers, each with the bones to its
// children and the vertices bound to it; the joint list with its identifier
// rule; the joint builder; and the hook through which the built-in marker
// meshes ("joint", "bone") are loaded.

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/Primitives.h"
#include "skeleton/Bone.h"

namespace brixa {

class TJoint;
class TSkeleton;
class TParamList;
class TMaterialList;

// Loads the built-in mesh named resource ("joint" or "bone") into target,
// placed at centre, with materials from the list (may be nullptr).
using TBuiltInMeshLoader = void (*)(const std::string& resource, TBasePrimitive& target, const TVertice& centre,
                                    TMaterialList* materials);
// The loader the joint and bone builders use; by default the program's own
// prefab resources. With nullptr the builders make joints and bones without a mesh.
void SetBuiltInMeshLoader(TBuiltInMeshLoader loader);
TBuiltInMeshLoader GetBuiltInMeshLoader();
// Runs the installed loader (nothing without one).
void LoadBuiltInMesh(const std::string& resource, TBasePrimitive& target, const TVertice& centre,
                     TMaterialList* materials);

// A list of joints with a cached highest identifier, kept current on every
// append and recomputed after any other change.
class TJointList : public TBrixaObjectList<TJoint> {
 public:
  explicit TJointList(bool ownsObjects = false, bool unique = true);
  ~TJointList() override;

  // Gives the joint JointID = HighestID() + 1 and appends it.
  int AddJoint(TJoint* joint);
  // Appends the joint keeping its JointID (readers: vertices name joints by identifier).
  int AppendJoint(TJoint* joint);
  // Appends the joint and all its descendants (pre-order), keeping their identifiers.
  void AddTree(TJoint* joint);
  // The first joint with that JointID; when none matches, the last joint
  // examined (nullptr for an empty list), so callers compare the identifier.
  TJoint* FindJoint(std::int32_t id) const;
  // The joint with that JointID, or nullptr.
  TJoint* JointByID(std::int32_t id) const;
  // Removes (and in an owning list frees) the first joint with that JointID.
  void RemoveJoint(std::int32_t id);
  // The largest JointID in the list, -1 when empty.
  std::int32_t HighestID() const;
  // Call after changing the JointID of a listed joint.
  void IdentifiersChanged() { FCounted = -1; }

 protected:
  // A freed joint leaves its skeleton's joint selection.
  void Freeing(TJoint* joint) override;

 private:
  mutable std::int32_t FHighest = -1;
  // How many leading items FHighest covers; -1 when it must be recomputed.
  mutable int FCounted = -1;
  mutable std::uint64_t FEpoch = 0;
};

class TJoint : public TBasePrimitive {
 public:
  TJoint();
  ~TJoint() override;

  std::int32_t JointID = -1;
  std::string JointName = "joint";
  TJoint* Parent = nullptr;
  // In order (not owning, unique).
  TJointList ChildJoints{false, true};
  // One bone per child joint, same order (owning, unique).
  TBoneList Bones{true, true};
  // Bound vertices of the skeleton's objects whose JointID is this joint's (not owning, unique).
  TVerticeList AssignedVertices{false, true};
  TSkeleton* Skeleton = nullptr;
  bool NeedsRedraw = true;
  // Copies of the marker's vertices taken when the joint was built (owning).
  TVerticeList RestVertices{true, false};
  // Where the marker was built.
  TVertice RestCenter;

  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  // JointID, JointName, rest vertices and centre and the TBasePrimitive part;
  // no tree (see AssignTree).
  void Assign(const TBasePrimitive& source) override;
  // Assign, then for each child of source a new joint assigned recursively
  // (Parent set, appended to ChildJoints and to owner, which owns it) and a
  // new bone assigned from source's bone of the same index.
  void AssignTree(const TJoint& source, TJointList& owner);
  // RestVertices := copies of the current mesh vertices.
  void StoreRestVertices();
  // Visits this joint and its descendants in pre-order.
  template <class F>
  void ForEachInTree(F&& visit) {
    visit(this);
    for (TJoint* child : ChildJoints) child->ForEachInTree(visit);
  }
};

// Builds a joint marker from the built-in mesh "joint".
class TJointBuilder {
 public:
  // Entries 0: centre (TVertice), 1: material list.
  static std::unique_ptr<TJoint> Build(const TParamList& params);
  static std::unique_ptr<TJoint> Build(const TVertice& centre, TMaterialList* materials);
};

// The material list at entry index of a builder's parameters (a material list or manager), or nullptr.
TMaterialList* BuilderMaterials(const TParamList& params, int index);

}  // namespace brixa
