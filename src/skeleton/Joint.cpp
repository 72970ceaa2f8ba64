/*
 * Provides the hook that loads built-in marker meshes, the joint list with its cached highest
 * identifier, joint copying (including whole subtrees with their bones) and the joint builder. By
 * default, the hook reads the program's prefab resources and uses one program-wide material list
 * when none is given. Joint and bone builders go through LoadBuiltInMesh, so another loader, or
 * none, can be installed. Vertices refer to joints by identifiers that come from HighestID, which
 * each list caches and extends on appends. AssignTree rebuilds a joint's subtree from new joints
 * owned by the given list, with one new bone per child.
 */
#include "skeleton/Joint.h"

#include <algorithm>

#include "editing/ParamList.h"
#include "formats/BPFLoader.h"
#include "formats/MaterialList.h"
#include "skeleton/Skeleton.h"

namespace brixa {

namespace {

// The program's own prefab resources. Materials of markers built without a
// material list are kept in one list that lives as long as the program.
void LoadFromPrefabResource(const std::string& resource, TBasePrimitive& target, const TVertice& centre,
                            TMaterialList* materials) {
  // A function-local static is created on first use and then shared by every call made without a
  // list until the program ends.
  static TMaterialList markerMaterials(true);
  TBPFLoader::LoadPrefabInto(resource, true, target, materials ? *materials : markerMaterials, &centre, {});
}

TBuiltInMeshLoader gBuiltInMeshLoader = &LoadFromPrefabResource;

}  // namespace

void SetBuiltInMeshLoader(TBuiltInMeshLoader loader) { gBuiltInMeshLoader = loader; }

TBuiltInMeshLoader GetBuiltInMeshLoader() { return gBuiltInMeshLoader; }

void LoadBuiltInMesh(const std::string& resource, TBasePrimitive& target, const TVertice& centre,
                     TMaterialList* materials) {
  // With no loader installed, target is left unchanged.
  if (gBuiltInMeshLoader) gBuiltInMeshLoader(resource, target, centre, materials);
}

TMaterialList* BuilderMaterials(const TParamList& params, int index) {
  // The entry is tried as a material list first, then as a material manager at the same index.
  if (auto* list = params.ValueAt<TMaterialList>(index)) return list;
  return params.ValueAt<TMaterialManager>(index);
}

// --- TJointList -------------------------------------------------------------------

TJointList::TJointList(bool ownsObjects, bool unique) : TBrixaObjectList<TJoint>(ownsObjects, unique) {}

TJointList::~TJointList() = default;

std::int32_t TJointList::HighestID() const {
  // Appending keeps the epoch, so the cache extends over the new tail; any
  // other change of the list starts the scan over.
  if (FCounted < 0 || FEpoch != StructureEpoch() || FCounted > Count()) {
    FHighest = -1;
    FCounted = 0;
    FEpoch = StructureEpoch();
  }
  for (; FCounted < Count(); ++FCounted) FHighest = std::max(FHighest, (*this)[FCounted]->JointID);
  return FHighest;
}

void TJointList::Freeing(TJoint* joint) {
  // A joint freed by this list is taken out of its skeleton's selection so the selection keeps no
  // freed pointer; the check skips the case where this list is that selection.
  if (joint->Skeleton && &joint->Skeleton->SelectedJoints != this) joint->Skeleton->SelectedJoints.Extract(joint);
}

int TJointList::AddJoint(TJoint* joint) {
  // On an empty list HighestID is −1, so the first joint gets ID 0.
  joint->JointID = HighestID() + 1;
  return Add(joint);
}

int TJointList::AppendJoint(TJoint* joint) { return Add(joint); }

void TJointList::AddTree(TJoint* joint) {
  // Each joint is appended with Add, so identifiers are kept and the cached highest ID extends
  // over the new entries.
  joint->ForEachInTree([this](TJoint* j) { Add(j); });
}

TJoint* TJointList::FindJoint(std::int32_t id) const {
  // With IDs 0, 1 and 2, searching for 5 returns the joint with ID 2.
  TJoint* last = nullptr;
  for (TJoint* joint : *this) {
    last = joint;
    if (joint->JointID == id) return joint;
  }
  return last;
}

TJoint* TJointList::JointByID(std::int32_t id) const {
  for (TJoint* joint : *this)
    if (joint->JointID == id) return joint;
  return nullptr;
}

void TJointList::RemoveJoint(std::int32_t id) {
  // When no joint has that ID, nothing happens.
  if (TJoint* joint = JointByID(id)) Remove(joint);
}

// --- TJoint -----------------------------------------------------------------------

TJoint::TJoint() {
  Name = "joint";
  SnapMethod = smNone;
}

TJoint::~TJoint() = default;

std::unique_ptr<TBasePrimitive> TJoint::CreateNew() const { return std::make_unique<TJoint>(); }

void TJoint::Assign(const TBasePrimitive& source) {
  if (&source == this) return;
  TBasePrimitive::Assign(source);
  // A non-joint source copies only the base part and leaves the joint fields as they were.
  if (const auto* joint = dynamic_cast<const TJoint*>(&source)) {
    JointID = joint->JointID;
    JointName = joint->JointName;
    RestCenter.SetXYZ(joint->RestCenter.X, joint->RestCenter.Y, joint->RestCenter.Z);
    RestVertices.Clear();
    for (const TVertice* v : joint->RestVertices) RestVertices.Add(v->Clone().release());
  }
}

void TJoint::AssignTree(const TJoint& source, TJointList& owner) {
  if (&source == this) return;
  Assign(source);
  // An index loop pairs each source child with source's bone at the same index.
  for (int i = 0; i < source.ChildJoints.Count(); ++i) {
    auto child = std::make_unique<TJoint>();
    TJoint* raw = child.get();
    // The new child is appended to owner before recursing, so parents precede their descendants in
    // owner.
    owner.AppendJoint(child.release());
    raw->Parent = this;
    // The skeleton pointer is passed down, so it reaches every joint of the copied subtree.
    raw->Skeleton = Skeleton;
    ChildJoints.Add(raw);
    raw->AssignTree(*source.ChildJoints[i], owner);
    auto bone = std::make_unique<TBone>();
    // When Items gives no bone for this index, the new bone stays default-constructed, so Bones
    // still has one entry per child.
    if (const TBone* sourceBone = source.Bones.Items(i)) bone->Assign(*sourceBone);
    Bones.Add(bone.release());
  }
}

void TJoint::StoreRestVertices() {
  RestVertices.Clear();
  RestVertices.Reserve(Vertices.Count());
  for (const TVertice* v : Vertices) RestVertices.Add(new TVertice(v->X, v->Y, v->Z));
}

// --- TJointBuilder ----------------------------------------------------------------

std::unique_ptr<TJoint> TJointBuilder::Build(const TParamList& params) {
  const TVertice* centre = params.ValueAt<TVertice>(0);
  TVertice origin;
  return Build(centre ? *centre : origin, BuilderMaterials(params, 1));
}

std::unique_ptr<TJoint> TJointBuilder::Build(const TVertice& centre, TMaterialList* materials) {
  auto joint = std::make_unique<TJoint>();
  LoadBuiltInMesh("joint", *joint, centre, materials);
  joint->Name = "joint";
  joint->SnapMethod = smNone;
  // RestCenter records where the marker was built, so later placement can offset the rest vertices
  // relative to it.
  joint->RestCenter.SetXYZ(centre.X, centre.Y, centre.Z);
  // Rest vertices are captured after the mesh is loaded at centre, so they match RestCenter.
  joint->StoreRestVertices();
  joint->ComputeSmoothNormals(66);
  joint->BoundingBox.Update();
  return joint;
}

}  // namespace brixa
