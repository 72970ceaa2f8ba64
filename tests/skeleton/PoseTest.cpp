// Binding objects to joints and evaluating poses: bound vertices, joint
// markers and bones.

#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixture.h"

namespace brixa::skeleton_test {
namespace {

// Root at the origin, child at (0, 100, 0), a mesh with one vertex bound to
// each and one unbound vertex, and a one-frame animation shown.
class PoseTest : public SkeletonTest {
 protected:
  // Vertex 0 sits at (10, 100, 0), bound to the child. Vertex 1 sits at (0, 0, 5), bound to the
  // root. Vertex 2 names joint 77, which the skeleton lacks. The mesh's ID 12 is set before
  // binding and later checked on the copy.
  void SetUp() override {
    SkeletonTest::SetUp();
    skeleton = NewSkeleton();
    root = skeleton->Root();
    child = AddChild(*skeleton, *root, 0, 100, 0);
    auto bound = BoundMesh(child->JointID, {{10, 100, 0}});
    auto* atRoot = new TVertice(0, 0, 5);
    atRoot->JointID = root->JointID;
    bound->Vertices.Add(atRoot);
    auto* nowhere = new TVertice(1, 1, 1);
    nowhere->JointID = 77;
    bound->Vertices.Add(nowhere);
    bound->ID = 12;
    mesh = bound.get();
    skeleton->BindPrimitive(bound.release());
    // Building the animation makes it current, so frame is the frame UpdatePose reads.
    frame = TAnimationBuilder::Build(*skeleton, 1, 30)->Frames[0];
  }
  TJointLocation& At(TJoint* j) { return *frame->FindLocation(j->JointID); }
  TVertice& V(int i) { return *mesh->Vertices[i]; }

  std::unique_ptr<TSkeleton> skeleton;
  TJoint* root = nullptr;
  TJoint* child = nullptr;
  TUserDefined* mesh = nullptr;
  TAnimationFrame* frame = nullptr;
};

// Only vertices whose JointID names an existing joint are registered, one per joint here. Binding
// keeps the rest position, BaseY 100, and the mesh's SkeletonID stays -1.
TEST_F(PoseTest, BindingRegistersVerticesWithExistingJointsOnly) {
  EXPECT_EQ(child->AssignedVertices.Count(), 1);
  EXPECT_EQ(root->AssignedVertices.Count(), 1);
  EXPECT_EQ(V(0).BaseY, 100);
  EXPECT_EQ(mesh->SkeletonID, -1);
}

// Vertex 1 turns only with the root: 90 degrees about X takes (0, 0, 5) to (0, -5, 0). The child's
// marker moves from (0, 100, 0) to (0, 0, 100), and unbound vertex 2 stays put.
TEST_F(PoseTest, ChildRotationIsAppliedBeforeTheParentRotationAndTheBaseFrameRestores) {
  At(child).Rotation.Z = 90;
  At(root).Rotation.X = 90;
  skeleton->UpdatePose();
  // About the child: (10, 100, 0) -> (0, 110, 0); then about the root: -> (0, 0, 110).
  ExpectAt(V(0), 0, 0, 110);
  ExpectAt(V(1), 0, -5, 0);
  ExpectAt(V(2), 1, 1, 1);
  ExpectAt(At(child).Position, 0, 0, 100);
  // Evaluating twice gives the same pose (it starts from the base positions).
  skeleton->UpdatePose();
  ExpectAt(V(0), 0, 0, 110);

  // With no current animation the base frame is used, restoring every rest position.
  skeleton->CurrentAnimation = nullptr;
  skeleton->UpdatePose();
  ExpectAt(V(0), 10, 100, 0);
  ExpectAt(V(1), 0, 0, 5);
  ExpectAt(skeleton->BaseFrame.FindLocation(child->JointID)->Position, 0, 100, 0);
}

// A root Location.X of 10 shifts each bound vertex and marker by -10 in X: (10, 100, 0) -> (0,
// 100, 0) and (0, 0, 5) -> (-10, 0, 5). The unbound vertex stays where it was.
TEST_F(PoseTest, RootOffsetMovesEveryBoundVertexAndMarker) {
  At(root).Location.X = 10;
  skeleton->UpdatePose();
  ExpectAt(V(0), 0, 100, 0);
  ExpectAt(V(1), -10, 0, 5);
  ExpectAt(V(2), 1, 1, 1);
  ExpectAt(At(root).Position, -10, 0, 0);
  // The root marker box (half-size 8) follows its joint.
  ExpectAt(root->BoundingBox.Min, -18, -8, -8);
}

// JointSize 128 gives a marker half-size of 16 around the child at (0, 100, 0), so the box spans
// 84..116 in Y and -16..16 in X and Z.
TEST_F(PoseTest, MarkersScaleWithTheJointSize) {
  skeleton->JointSize = 128;
  skeleton->UpdatePose();
  ExpectAt(child->BoundingBox.Min, -16, 84, -16);
  ExpectAt(child->BoundingBox.Max, 16, 116, 16);
}

// A zero size must not put NaN or infinity into any bone vertex.
TEST_F(PoseTest, BonesStayFiniteForAZeroJointSize) {
  skeleton->JointSize = 0;
  skeleton->UpdatePose();
  ASSERT_EQ(root->Bones.Count(), 1);
  for (const TVertice* v : root->Bones[0]->Vertices)
    EXPECT_TRUE(std::isfinite(v->X) && std::isfinite(v->Y) && std::isfinite(v->Z));
}

// For the bone from the root to the child straight above it, the first of three vertices lands at
// (2, 50, 4), halfway up, within 1e-4.
TEST_F(PoseTest, VerticalBoneKeepsItsFixedBasis) {
  // Child straight above the parent: x and z of the placed rest vertex swap.
  TBone& bone = *root->Bones[0];
  ASSERT_EQ(bone.Vertices.Count(), 3);
  ExpectAt(*bone.Vertices[0], 2, 50, 4, 1e-4);
  for (const TVertice* v : bone.Vertices) EXPECT_TRUE(std::isfinite(v->X + v->Y + v->Z));
}

// The copy keeps joint IDs and parent links, re-points joints at itself, and copies bones, the
// animation and the bound mesh. The copied mesh is at rest at (10, 100, 0) although the source was
// posed.
TEST_F(PoseTest, SkeletonCopyKeepsJointIdentifiersAndBindsCopiesAtRest) {
  At(child).Rotation.Z = 90;
  skeleton->UpdatePose();
  TSkeletonList list(true, true);
  // A first skeleton in the list makes the copy number 2, the SkeletonID its primitive receives.
  list.AddSkeleton(new TSkeleton());
  auto copy = std::make_unique<TSkeleton>();
  list.AddSkeleton(copy.get());
  TSkeleton* c = copy.release();
  c->Assign(*skeleton);
  ASSERT_EQ(c->Joints.Count(), 2);
  EXPECT_EQ(c->Joints[1]->JointID, child->JointID);
  EXPECT_EQ(c->Joints[1]->Parent, c->Joints[0]);
  EXPECT_EQ(c->Joints[0]->Bones.Count(), 1);
  EXPECT_EQ(c->Joints[1]->Skeleton, c);
  EXPECT_EQ(c->Animations.Count(), 1);
  ASSERT_EQ(c->Primitives.Count(), 1);
  TBasePrimitive* p = c->Primitives[0];
  EXPECT_EQ(p->ID, 12);
  EXPECT_EQ(p->SkeletonID, 2);
  ExpectAt(*p->Vertices[0], 10, 100, 0);
  EXPECT_EQ(c->Joints[1]->AssignedVertices.Count(), 1);
}

// Only primitives whose SkeletonID equals the skeleton's ID 3 move out of the scene list; the one
// with -1 stays.
TEST_F(SkeletonTest, TakePrimitivesMovesOnlyTheSkeletonsObjects) {
  auto s = NewSkeleton();
  s->SetID(3);
  TPrimitiveList scene(true, true);
  for (int skeletonID : {3, -1, 3}) {
    auto* p = new TUserDefined();
    p->SkeletonID = skeletonID;
    scene.AddPrimitive(p, false, false);
  }
  s->TakePrimitives(scene);
  EXPECT_EQ(scene.Count(), 1);
  EXPECT_EQ(s->Primitives.Count(), 2);
}

// TJointBuilder centres the marker on the given position (x 100, within 1). Bones built with size
// 64 and with 0 must keep every vertex finite and have as many rest vertices as vertices.
TEST(BuiltInMarkerTest, JointsAndBonesAreBuiltFromTheProgramsOwnMeshes) {
  TJointLocation parent, child;
  child.Position.SetXYZ(0, 200, 0);
  for (int size : {64, 0}) {
    std::unique_ptr<TJoint> joint = TJointBuilder::Build(TVertice(100, 0, 0), nullptr);
    ASSERT_GT(joint->Vertices.Count(), 0);
    EXPECT_EQ(joint->RestVertices.Count(), joint->Vertices.Count());
    EXPECT_NEAR((joint->BoundingBox.Min.X + joint->BoundingBox.Max.X) / 2, 100, 1);
    std::unique_ptr<TBone> bone = TBoneBuilder::Build(parent, child, nullptr, size);
    ASSERT_GT(bone->Vertices.Count(), 0);
    EXPECT_EQ(bone->RestVertices.Count(), bone->Vertices.Count());
    for (const TVertice* v : bone->Vertices) ASSERT_TRUE(std::isfinite(v->X + v->Y + v->Z)) << size;
  }
}

}  // namespace
}  // namespace brixa::skeleton_test
