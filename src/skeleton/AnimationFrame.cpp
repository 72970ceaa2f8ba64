/*
 * Implements the pose tree of one frame, the frame that carries it, and the numbered list of
 * frames. A frame's owning list holds every location of its pose in one flat list, while each
 * location's Children list only links into it. Copying rebuilds the tree from fresh locations that
 * are appended to the owner in pre-order, so the root stays at entry 0. Removing a location
 * unlinks it from its parent and frees its whole subtree through the owning list. Frame lists
 * stamp each added or inserted frame with the next counter value, and Renumber later replaces
 * those numbers with positions 1..n.
 */
#include "skeleton/AnimationFrame.h"

#include <vector>

namespace brixa {

// --- TJointLocationList ---------------------------------------------------------------

TJointLocationList::TJointLocationList(bool ownsObjects, bool unique)
    : TBrixaObjectList<TJointLocation>(ownsObjects, unique) {}

TJointLocationList::~TJointLocationList() = default;

// A linear scan of the flat list reaches locations at any depth; when identifiers repeat, the
// earlier entry in list order wins.
TJointLocation* TJointLocationList::FindLocation(std::int32_t jointID) const {
  for (TJointLocation* location : *this)
    if (location->ID == jointID) return location;
  return nullptr;
}

void TJointLocationList::CopyTree(const TJointLocationList& source) {
  // Without this guard, Clear would free the source's locations before they are read.
  if (&source == this) return;
  Clear();
  const TJointLocation* sourceRoot = source.First();
  if (!sourceRoot) return;
  auto* root = new TJointLocation();
  // The root is added before Assign runs, so it is entry 0 and the descendants that Assign appends
  // follow it.
  AddNew(root);
  root->Assign(*sourceRoot, *this);
}

// --- TJointLocation -------------------------------------------------------------------

TJointLocation::~TJointLocation() = default;

void TJointLocation::AssignValues(const TJointLocation& source) {
  ID = source.ID;
  Location.Assign(source.Location);
  Rotation.Assign(source.Rotation);
  Position.Assign(source.Position);
}

void TJointLocation::Assign(const TJointLocation& source, TJointLocationList& owner) {
  if (&source == this) return;
  AssignValues(source);
  // Old children are collected with their subtrees before the non-owning Children list is cleared,
  // because only RemoveAll on the owner frees them. A fresh location from CopyTree has no
  // children, so this branch runs only when an existing location is reassigned.
  if (!Children.Empty()) {
    std::vector<TJointLocation*> doomed;
    for (TJointLocation* child : Children) child->ForEachInSubtree([&](TJointLocation* l) { doomed.push_back(l); });
    Children.Clear();
    owner.RemoveAll(doomed);
  }
  for (const TJointLocation* sourceChild : source.Children) {
    auto* child = new TJointLocation();
    // Appending before the recursion puts each parent ahead of its descendants; a root with
    // children A (child B) and C gives owner order root, A, B, C.
    owner.AddNew(child);
    child->Parent = this;
    Children.AddNew(child);
    child->Assign(*sourceChild, owner);
  }
}

// --- TAnimationFrame ------------------------------------------------------------------

TAnimationFrame::~TAnimationFrame() = default;

void TAnimationFrame::Assign(const TAnimationFrame& source) {
  if (&source == this) return;
  IsKeyFrame = source.IsKeyFrame;
  Animation = source.Animation;
  Name = source.Name;
  AssignPose(source);
}

std::unique_ptr<TAnimationFrame> TAnimationFrame::Clone() const {
  auto copy = std::make_unique<TAnimationFrame>();
  // ID and IsBaseFrame are set here because Assign leaves them alone.
  copy->ID = ID;
  copy->IsBaseFrame = IsBaseFrame;
  copy->Assign(*this);
  return copy;
}

void TAnimationFrame::AddLocation(TJointLocation* location, TJointLocation* parent) {
  // The location joins the owning list even with no parent; a nullptr parent leaves it unlinked,
  // which is how a root is added.
  JointLocations.Add(location);
  if (parent) {
    location->Parent = parent;
    parent->Children.Add(location);
  }
}

void TAnimationFrame::RemoveLocation(std::int32_t jointID) {
  TJointLocation* location = FindLocation(jointID);
  if (!location) return;
  // Extract only unlinks it from the parent's non-owning list; the free happens below.
  if (location->Parent) location->Parent->Children.Extract(location);
  std::vector<TJointLocation*> doomed;
  location->ForEachInSubtree([&](TJointLocation* l) { doomed.push_back(l); });
  JointLocations.RemoveAll(doomed);
}

// --- TAnimationFrameList --------------------------------------------------------------

TAnimationFrameList::TAnimationFrameList(bool ownsObjects, bool unique)
    : TBrixaObjectList<TAnimationFrame>(ownsObjects, unique) {}

TAnimationFrameList::~TAnimationFrameList() = default;

int TAnimationFrameList::AddFrame(TAnimationFrame* frame) {
  // The counter is incremented before use and never reset, so the first frame of a new list gets
  // ID 1 and a number is not reused after removals.
  frame->ID = ++Counter;
  return Add(frame);
}

void TAnimationFrameList::InsertFrame(int index, TAnimationFrame* frame) {
  frame->ID = ++Counter;
  // The ID does not follow the position: inserting at index 0 before frames 1 and 2 gives the new
  // frame ID 3 until Renumber.
  Insert(index, frame);
}

void TAnimationFrameList::Renumber() {
  // Counter is left unchanged; after renumbering three frames with Counter at 5, the next frame
  // added gets 6.
  for (int i = 0; i < Count(); ++i) (*this)[i]->ID = i + 1;
}

}  // namespace brixa
