// The scene's joint and animation selections derived from its selected skeletons.

#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "editing/ParamList.h"
#include "editing/UndoRedoManager.h"
#include "geometry/Scene.h"
#include "skeleton/SkeletonTool.h"

namespace brixa::skeleton_test {
namespace {

// NotifyViews(sckBoth) rebuilds the scene selections from selected skeletons only. a's root plus
// its selected child give 2 joints, and a's current animation, walk, is the single animation;
// unselected b adds nothing. Clear empties the skeletons and both derived lists.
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

// After a load every skeleton's pose is evaluated once through the scene's own
// pose tool, and the skeleton selection is left as it was found: empty.
TEST_F(SkeletonTest, SceneEvaluatesEveryPoseOnceThroughItsPoseTool) {
  TScene scene;
  auto built = NewSkeleton();
  TSkeleton* skeleton = built.get();
  TJoint* child = AddChild(*skeleton, *skeleton->Root(), 0, 100, 0);
  auto mesh = BoundMesh(child->JointID, {{10, 100, 0}});
  TVertice* bound = mesh->Vertices[0];
  skeleton->BindPrimitive(mesh.release());
  TAnimationFrame* frame = TAnimationBuilder::Build(*skeleton, 1, 30)->Frames[0];
  frame->FindLocation(child->JointID)->Rotation.Z = 90;
  scene.Skeletons->AddSkeleton(built.release());

  // Only selected skeletons are posed by UpdatePose.
  scene.UpdatePose();
  ExpectAt(*bound, 10, 100, 0);

  // UpdateAllPoses poses unselected skeletons too: the child's 90-degree Z turn moves (10, 100, 0)
  // to (0, 110, 0). The pose tool stays in umNotRecorded and the undo list stays empty.
  scene.UpdateAllPoses();
  ExpectAt(*bound, 0, 110, 0);
  EXPECT_EQ(scene.SelectedSkeletons->Count(), 0);
  EXPECT_EQ(scene.JointGeometryUpdatingTool->UndoMode, umNotRecorded);
  EXPECT_EQ(scene.UndoRedoManager->UndoCount(), 0);
}

// Keys at frames 0 (value 0) and 4 (value 40) give frames 1..3 rotations 10, 20 and 30. Frame 5,
// after the last key, returns from 99 to the rest value 0. The tool reads the animation from its
// first parameter entry and holds exactly one entry.
TEST_F(SkeletonTest, InterpolatorToolBlendsTheAnimationGivenAsItsFirstEntry) {
  auto skeleton = NewSkeleton();
  TAnimation* animation = TAnimationBuilder::Build(*skeleton, 6, 30);
  const int root = skeleton->Root()->JointID;
  animation->Frames[0]->IsKeyFrame = true;
  animation->Frames[4]->IsKeyFrame = true;
  animation->Frames[4]->FindLocation(root)->Rotation.X = 40;
  animation->Frames[5]->FindLocation(root)->Rotation.X = 99;

  TSkeletonList none;
  // Empty skeleton lists suffice because the animation arrives through the parameters.
  TAnimationFramesInterpolatorTool tool(umNotRecorded, none, none);
  TParamList params;
  params.AddObjectRef(animation, "animation");
  tool.Run(params);
  for (int e = 1; e <= 3; ++e)
    EXPECT_DOUBLE_EQ(animation->Frames[e]->FindLocation(root)->Rotation.X, 10.0 * e) << "frame " << e;
  EXPECT_DOUBLE_EQ(animation->Frames[5]->FindLocation(root)->Rotation.X, 0) << "after the last key frame: rest pose";
  ASSERT_EQ(tool.Parameters().size(), 1u);
}

}  // namespace
}  // namespace brixa::skeleton_test
