#pragma once
// Skeletons for the tests: a stand-in for the built-in marker meshes (a small
// box for joints, a thin triangle for bones) and a helper that grows a joint
// tree the way the joint tools do.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "geometry/Primitives.h"
#include "skeleton/Skeleton.h"

namespace brixa::skeleton_test {

// Joint: the 8 corners of a box of half-size 8 around the centre (as 12
// triangles); bone: one triangle around the origin.
inline void TestMeshLoader(const std::string& resource, TBasePrimitive& target, const TVertice& c, TMaterialList*) {
  auto at = [&](double x, double y, double z) { return std::make_unique<TVertice>(c.X + x, c.Y + y, c.Z + z); };
  if (resource == "bone") {
    target.AddTriangle(at(4, 0, 2), at(-4, 0, 0), at(0, 64, 0), nullptr);
    return;
  }
  const double h = 8;
  const double p[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                          {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}};
  for (const auto& f : faces)
    target.AddTriangle(at(p[f[0]][0], p[f[0]][1], p[f[0]][2]), at(p[f[1]][0], p[f[1]][1], p[f[1]][2]),
                       at(p[f[2]][0], p[f[2]][1], p[f[2]][2]), nullptr);
}

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedLoader = GetBuiltInMeshLoader();
    SetBuiltInMeshLoader(&TestMeshLoader);
  }
  void TearDown() override { SetBuiltInMeshLoader(FSavedLoader); }

  // A skeleton with its root at the origin.
  std::unique_ptr<TSkeleton> NewSkeleton() { return TSkeletonBuilder::Build(TVertice(0, 0, 0), nullptr); }

  // Adds a child joint of parent at position, with its base location and a bone.
  static TJoint* AddChild(TSkeleton& s, TJoint& parent, double x, double y, double z) {
    std::unique_ptr<TJoint> joint = TJointBuilder::Build(TVertice(x, y, z), nullptr);
    TJoint* j = joint.get();
    s.Joints.AddJoint(joint.release());
    j->Skeleton = &s;
    j->Parent = &parent;
    parent.ChildJoints.Add(j);
    TJointLocation* parentLocation = s.BaseFrame.FindLocation(parent.JointID);
    auto location = std::make_unique<TJointLocation>(j->JointID);
    location->Position.SetXYZ(x, y, z);
    TJointLocation* l = location.get();
    s.BaseFrame.AddLocation(location.release(), parentLocation);
    parent.Bones.Add(TBoneBuilder::Build(*parentLocation, *l, nullptr, s.JointSize).release());
    return j;
  }

  // A mesh with one vertex per given position, all bound to joint.
  static std::unique_ptr<TUserDefined> BoundMesh(int joint, std::initializer_list<TPoint3D> points) {
    auto mesh = std::make_unique<TUserDefined>();
    for (const TPoint3D& p : points) {
      auto* v = new TVertice(p.x, p.y, p.z);
      v->JointID = joint;
      mesh->Vertices.Add(v);
    }
    return mesh;
  }

 private:
  TBuiltInMeshLoader FSavedLoader = nullptr;
};

inline void ExpectAt(const TVertice& v, double x, double y, double z, double tolerance = 1e-6) {
  EXPECT_NEAR(v.X, x, tolerance);
  EXPECT_NEAR(v.Y, y, tolerance);
  EXPECT_NEAR(v.Z, z, tolerance);
}

}  // namespace brixa::skeleton_test
