// Frames, interpolation between key frames, navigation and the pose frame.

#include <gtest/gtest.h>

#include "SkeletonFixture.h"

namespace brixa::skeleton_test {
namespace {

// A skeleton root -> child and an animation of n frames over it.
class AnimationTest : public SkeletonTest {
 protected:
  // Builds a fresh skeleton with one child 100 units up the Y axis and a frames-long animation at
  // 30 frames per second. Each call replaces the previous skeleton, so the loop in the first test
  // starts clean for each frame count.
  void Make(int frames) {
    skeleton = NewSkeleton();
    child = AddChild(*skeleton, *skeleton->Root(), 0, 100, 0);
    animation = TAnimationBuilder::Build(*skeleton, frames, 30);
  }
  // Dereferences FindLocation without a check, so only use it on frames that still hold the
  // child's location.
  TJointLocation& ChildAt(int frame) { return *animation->Frames[frame]->FindLocation(child->JointID); }
  // Marks a key frame and ties two channels to one number: Location.Y is rx / 10. For example,
  // Key(4, 40) sets rotation 40 and offset 4, so one check covers both channels blending.
  void Key(int frame, double rx) {
    animation->Frames[frame]->IsKeyFrame = true;
    ChildAt(frame).Rotation.X = rx;
    ChildAt(frame).Location.Y = rx / 10;
  }

  std::unique_ptr<TSkeleton> skeleton;
  TJoint* child = nullptr;
  TAnimation* animation = nullptr;
};

// Keys at 0 (value 0) and 4 (value 40) blend linearly, so frame i gets rotation 40 * i / 4 = 10 *
// i and offset i. Frames after the last key were set to 99 and renamed. They must return to the
// base pose's 0 yet keep their own name, owner and non-base flag.
TEST_F(AnimationTest, FramesBetweenKeyFramesBlendAndTheRestTakeTheBasePose) {
  // 6 frames: a single frame right after the last key frame; 8 frames: several.
  for (int frames : {6, 8}) {
    Make(frames);
    Key(0, 0);
    Key(4, 40);
    for (int i = 5; i < frames; ++i) {
      ChildAt(i).Rotation.X = 99;
      animation->Frames[i]->Name = "tail";
    }
    int changes = 0;
    // Counts OnChange calls; Update must fire it at least once.
    animation->OnChange = [&](TAnimation*) { ++changes; };
    animation->Update(true);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(ChildAt(i).Rotation.X, 10.0 * i, 1e-9) << frames << " frames, frame " << i;
      EXPECT_NEAR(ChildAt(i).Location.Y, 1.0 * i, 1e-9);
      EXPECT_FALSE(animation->Frames[i]->IsKeyFrame);
    }
    for (int i = 5; i < frames; ++i) {
      EXPECT_EQ(ChildAt(i).Rotation.X, 0) << frames << " frames, frame " << i;
      // The base pose is copied, not the base frame's name or flags.
      EXPECT_EQ(animation->Frames[i]->Name, "tail");
      EXPECT_EQ(animation->Frames[i]->Animation, animation);
      EXPECT_FALSE(animation->Frames[i]->IsBaseFrame);
    }
    // The key frame indexes are 0 and 4, in that order.
    EXPECT_EQ(animation->KeyFrameIndexes().Count(), 2);
    EXPECT_EQ(animation->KeyFrameIndexes().Items(1), 4);
    EXPECT_FALSE(animation->Interpolating);
    EXPECT_GE(changes, 1);
  }
}

// With no key frame there is nothing to blend from, so frame 2's manual edit survives Update.
TEST_F(AnimationTest, WithoutKeyFramesUpdateChangesNothing) {
  Make(4);
  ChildAt(2).Rotation.Z = 33;
  animation->Update(true);
  EXPECT_EQ(ChildAt(2).Rotation.Z, 33);
}

// Removing the child's location from frame 2 leaves only the root location and unlinks it from the
// root's Children. Update still blends frames 1 and 3 to 10 and 30, skipping frame 2 for that
// joint.
TEST_F(AnimationTest, AnInBetweenFrameMissingALocationIsSkippedForThatJoint) {
  Make(5);
  Key(0, 0);
  Key(4, 40);
  animation->Frames[2]->RemoveLocation(child->JointID);
  EXPECT_EQ(animation->Frames[2]->JointLocations.Count(), 1);
  EXPECT_EQ(animation->Frames[2]->Root()->Children.Count(), 0);
  animation->Update(true);
  EXPECT_NEAR(ChildAt(1).Rotation.X, 10, 1e-9);
  EXPECT_NEAR(ChildAt(3).Rotation.X, 30, 1e-9);
  // The pose update of that frame skips the missing joint too.
  animation->GoToFrame(2);
  // There is no assertion: the test passes if UpdatePose on a frame lacking the joint completes.
  skeleton->UpdatePose();
}

// Key frames lie at 1 and 4. Previous at 0, Next at the last index and GoToFrame past the end
// leave the index unchanged. NextKeyFrame stops at the last key frame, 4. PreviousKeyFrame from 0
// stays at 0.
TEST_F(AnimationTest, NavigationStaysInRangeAndKeyFrameStepsFindKeyFrames) {
  Make(6);
  Key(1, 10);
  Key(4, 40);
  EXPECT_EQ(animation->CurrentIndex(), 0);
  animation->Previous();
  EXPECT_EQ(animation->CurrentIndex(), 0);
  animation->NextKeyFrame();
  EXPECT_EQ(animation->CurrentIndex(), 1);
  animation->NextKeyFrame();
  EXPECT_EQ(animation->CurrentIndex(), 4);
  animation->NextKeyFrame();
  EXPECT_EQ(animation->CurrentIndex(), 4);
  animation->Last();
  animation->Next();
  EXPECT_EQ(animation->CurrentIndex(), 5);
  animation->PreviousKeyFrame();
  EXPECT_EQ(animation->CurrentIndex(), 4);
  animation->GoToFrame(17);
  EXPECT_EQ(animation->CurrentIndex(), 4);
  animation->First();
  animation->PreviousKeyFrame();
  EXPECT_EQ(animation->CurrentIndex(), 0);
}

// Key frames lie at 0, 1 and 4. MoveFrame(1, true) would swap with key frame 0, so nothing moves.
// MoveFrame(4, false) has no later neighbour. MoveFrame(1, false) swaps with non-key frame 2, and
// the current index is 1 afterwards.
TEST_F(AnimationTest, MoveFrameSwapsOnlyWithAFrameThatIsNotAKeyFrame) {
  Make(5);
  Key(0, 0);
  Key(1, 10);
  Key(4, 40);
  TAnimationFrame* key = animation->Frames[1];
  animation->MoveFrame(1, true);  // neighbour 0 is a key frame
  EXPECT_EQ(animation->Frames[1], key);
  animation->MoveFrame(4, false);  // would leave the list
  animation->MoveFrame(1, false);
  EXPECT_EQ(animation->Frames[2], key);
  EXPECT_EQ(animation->CurrentIndex(), 1);
  // Re-interpolated: frame 3 now lies between key frames 2 (10) and 4 (40).
  EXPECT_NEAR(ChildAt(3).Rotation.X, 25, 1e-9);
}

// CurrentPoseFrame returns the current animation's current frame. Building an animation makes it
// current, so with zero frames, or with no current animation, the pose comes from BaseFrame.
TEST_F(AnimationTest, PoseFrameFallsBackToTheBaseFrame) {
  Make(3);
  animation->GoToFrame(2);
  EXPECT_EQ(skeleton->CurrentPoseFrame(), animation->Frames[2]);
  TAnimation* empty = TAnimationBuilder::Build(*skeleton, 0, 30);
  EXPECT_EQ(skeleton->CurrentAnimation, empty);
  EXPECT_EQ(skeleton->CurrentPoseFrame(), &skeleton->BaseFrame);
  // UpdatePose must also cope with a current animation that has no frames.
  skeleton->UpdatePose();
  skeleton->CurrentAnimation = nullptr;
  EXPECT_EQ(skeleton->CurrentPoseFrame(), &skeleton->BaseFrame);
}

// Clone copies the joint locations and rebuilds their parent links inside the copy, plus the key
// flag and name. Assign keeps other's own frame and adds deep copies of the 3 source frames
// pointing at other. The last of the 4 gets ID 4, which Renumber keeps while numbering from 1.
TEST_F(AnimationTest, CopiedFramesAndAnimationsAreDeepAndRenumbered) {
  Make(3);
  Key(1, 15);
  animation->Frames[1]->Name = "raise";
  std::unique_ptr<TAnimationFrame> copy = animation->Frames[1]->Clone();
  ASSERT_EQ(copy->JointLocations.Count(), 2);
  TJointLocation* root = copy->Root();
  ASSERT_EQ(root->Children.Count(), 1);
  EXPECT_EQ(root->Children[0], copy->JointLocations[1]);
  EXPECT_EQ(root->Children[0]->Parent, root);
  EXPECT_NE(root->Children[0], &ChildAt(1));
  EXPECT_EQ(root->Children[0]->Rotation.X, 15);
  EXPECT_TRUE(copy->IsKeyFrame);
  EXPECT_EQ(copy->Name, "raise");

  TAnimation other;
  other.Frames.AddFrame(new TAnimationFrame());
  other.Assign(*animation);
  ASSERT_EQ(other.FrameCount(), 4);
  EXPECT_EQ(other.Frames[3]->ID, 4);
  EXPECT_EQ(other.Frames[2]->Animation, &other);
  other.Frames.Renumber();
  EXPECT_EQ(other.Frames[3]->ID, 4);
  EXPECT_EQ(other.Frames[0]->ID, 1);
}

}  // namespace
}  // namespace brixa::skeleton_test
