// Identifier rules of joints, animations and skeletons.

#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "geometry/Errors.h"

namespace brixa::skeleton_test {
namespace {

// Adds through AppendJoint, which keeps the given JointID instead of assigning one.
TJoint* JointWithID(TJointList& list, int id) {
  auto* j = new TJoint();
  j->JointID = id;
  list.AppendJoint(j);
  return j;
}

// Appended IDs 0, 5 and 2 make the highest 5, so AddJoint assigns 6. Appending 40 makes the next
// AddJoint assign 41. Removing 41 and 40 brings the highest back to 6 and leaves 4 joints.
TEST(JointListTest, AddJointNumbersAfterTheHighestIdentifierEvenAfterAppendsAndRemovals) {
  TJointList list(true, true);
  for (int id : {0, 5, 2}) JointWithID(list, id);
  auto* added = new TJoint();
  list.AddJoint(added);
  EXPECT_EQ(added->JointID, 6);

  // Appending with a kept identifier extends the cached maximum at once.
  JointWithID(list, 40);
  auto* next = new TJoint();
  list.AddJoint(next);
  EXPECT_EQ(next->JointID, 41);

  // Removal recomputes it; readers keep the identifiers they were given.
  list.RemoveJoint(41);
  list.RemoveJoint(40);
  EXPECT_EQ(list.HighestID(), 6);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.JointByID(5)->JointID, 5);
}

// FindJoint on an empty list gives null. With no match it returns the last joint it examined (ID
// 2), while JointByID returns null, so only JointByID signals a miss.
TEST(JointListTest, FindJointAnswersTheLastExaminedJointWhenNoneMatches) {
  TJointList list(true, true);
  EXPECT_EQ(list.FindJoint(3), nullptr);
  JointWithID(list, 1);
  TJoint* last = JointWithID(list, 2);
  EXPECT_EQ(list.FindJoint(3), last);
  EXPECT_EQ(list.JointByID(3), nullptr);
  EXPECT_EQ(list.FindJoint(1)->JointID, 1);
}

// AddSkeleton numbers skeletons 1 and 2 in order and stamps the new ID onto primitives already
// bound, hence SkeletonID 2. Clear empties the list even when a skeleton holds a current
// animation.
TEST_F(SkeletonTest, SkeletonListNumbersSkeletonsAndTheirBoundObjects) {
  TSkeletonList list(true, true);
  auto first = NewSkeleton();
  auto second = NewSkeleton();
  second->BindPrimitive(BoundMesh(0, {{1, 2, 3}}).release());
  TSkeleton* s2 = second.get();
  list.AddSkeleton(first.release());
  list.AddSkeleton(second.release());
  EXPECT_EQ(list[0]->ID, 1);
  EXPECT_EQ(s2->ID, 2);
  EXPECT_EQ(s2->Primitives[0]->SkeletonID, 2);
  s2->CurrentAnimation = TAnimationBuilder::Build(*s2, 2, 30);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// Each Build adds to the skeleton's Animations, numbers from 1 and makes the newest current. Its
// frames are numbered from 1, point back to the animation and hold one location per joint: 1 here,
// the root.
TEST_F(SkeletonTest, AnimationBuilderOwnsTheAnimationOnceAndNumbersIt) {
  auto s = NewSkeleton();
  TAnimation* a = TAnimationBuilder::Build(*s, 3, 24);
  TAnimation* b = TAnimationBuilder::Build(*s, 0, 30);
  EXPECT_EQ(s->Animations.Count(), 2);
  EXPECT_EQ(a->ID, 1);
  EXPECT_EQ(b->ID, 2);
  EXPECT_EQ(s->CurrentAnimation, b);
  EXPECT_EQ(a->FPS, 24);
  ASSERT_EQ(a->FrameCount(), 3);
  EXPECT_EQ(a->Frames[2]->ID, 3);
  EXPECT_EQ(a->Frames[0]->Animation, a);
  EXPECT_FALSE(a->Frames[0]->IsBaseFrame);
  EXPECT_EQ(a->Frames[0]->JointLocations.Count(), 1);
  // A reader that adds the built animation again neither lists it twice nor renumbers it.
  s->Animations.AddAnimation(a);
  EXPECT_EQ(s->Animations.Count(), 2);
  EXPECT_EQ(a->ID, 1);
}

// Removing the current animation clears CurrentAnimation, so the pose falls back to BaseFrame.
// Removing a joint drops it from SelectedJoints; a new skeleton starts with its root selected.
TEST_F(SkeletonTest, FreedJointsAndAnimationsLeaveTheSkeletonsSelectionAndCurrentAnimation) {
  auto s = NewSkeleton();
  TJoint* root = s->Root();
  ASSERT_EQ(s->SelectedJoints.Count(), 1);
  TAnimation* a = TAnimationBuilder::Build(*s, 2, 30);
  s->Animations.Remove(a);
  EXPECT_EQ(s->CurrentAnimation, nullptr);
  EXPECT_EQ(s->CurrentPoseFrame(), &s->BaseFrame);
  s->Joints.RemoveJoint(root->JointID);
  EXPECT_EQ(s->SelectedJoints.Count(), 0);
}

// Build rejects counts above kMaxAnimationFrames or below 0 with EBrixaError and adds nothing.
// FrameByNumber is 1-based: with 4 frames, 1..4 map to Frames[0..3], and 0, -1 and 5 throw.
TEST_F(SkeletonTest, FrameCountsAndKeyFrameNumbersFromFilesAreBounded) {
  auto s = NewSkeleton();
  EXPECT_THROW(TAnimationBuilder::Build(*s, kMaxAnimationFrames + 1, 30), EBrixaError);
  EXPECT_THROW(TAnimationBuilder::Build(*s, -1, 30), EBrixaError);
  EXPECT_EQ(s->Animations.Count(), 0);
  TAnimation* a = TAnimationBuilder::Build(*s, 4, 30);
  for (int id : {0, -1, 5}) EXPECT_THROW(a->FrameByNumber(id), EBrixaError) << id;
  EXPECT_EQ(a->FrameByNumber(1), a->Frames[0]);
  EXPECT_EQ(a->FrameByNumber(4), a->Frames[3]);
}

}  // namespace
}  // namespace brixa::skeleton_test
