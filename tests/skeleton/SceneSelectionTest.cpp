// The scene's joint and animation selections derived from its selected skeletons.

#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "geometry/Scene.h"

namespace brixa::skeleton_test {
namespace {

TEST_F(SkeletonTest, SceneGathersSelectedJointsAndCurrentAnimationsOfSelectedSkeletons) {
  TScene scene;
  auto first = NewSkeleton();
  auto second = NewSkeleton();
  TSkeleton* a = first.get();
  TSkeleton* b = second.get();
  TJoint* child = AddChild(*a, *a->Root(), 0, 50, 0);
  a->SelectedJoints.Add(child);
  TAnimation* walk = TAnimationBuilder::Build(*a, 2, 30);
  TAnimationBuilder::Build(*b, 2, 30);
  scene.Skeletons->AddSkeleton(first.release());
  scene.Skeletons->AddSkeleton(second.release());
  scene.SelectedSkeletons->Add(a);

  scene.NotifyViews(sckBoth);
  ASSERT_EQ(scene.SelectedJoints->Count(), 2);
  EXPECT_EQ((*scene.SelectedJoints)[1], child);
  ASSERT_EQ(scene.SelectedAnimations->Count(), 1);
  EXPECT_EQ((*scene.SelectedAnimations)[0], walk);
  EXPECT_TRUE(scene.HasSelection());

  scene.Clear();
  EXPECT_EQ(scene.SelectedJoints->Count(), 0);
  EXPECT_EQ(scene.SelectedAnimations->Count(), 0);
  EXPECT_EQ(scene.Skeletons->Count(), 0);
  EXPECT_FALSE(scene.HasSelection());
  (void)b;
}

}  // namespace
}  // namespace brixa::skeleton_test
