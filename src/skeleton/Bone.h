#pragma once
// Bones: the shape drawn between a joint and each of its children, stretched
// and turned from the rest copy of its built-in mesh ("bone").

#include <cstdint>
#include <memory>

#include "geometry/Primitives.h"

namespace brixa {

class TJointLocation;
class TParamList;
class TMaterialList;

class TBone : public TBasePrimitive {
 public:
  TBone();
  ~TBone() override;

  // Copies of the mesh vertices as loaded (owning).
  TVerticeList RestVertices{true, false};
  bool NeedsRedraw = true;

  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  // The TBasePrimitive part and the rest vertices.
  void Assign(const TBasePrimitive& source) override;
  // RestVertices := copies of the current mesh vertices.
  void StoreRestVertices();
};

class TBoneList : public TBrixaObjectList<TBone> {
 public:
  explicit TBoneList(bool ownsObjects = true, bool unique = true) : TBrixaObjectList<TBone>(ownsObjects, unique) {}
  ~TBoneList() override;
};

// Shapes a bone between two joint locations: the rest mesh scaled by
// boneSize / 64, placed at the parent, stretched along y to reach the child and
// turned towards it. A bone size below 1 counts as 1.
class TBoneTransformerTool {
 public:
  // Entries 0: the bone, 1: the parent location, 2: the child location, and "boneSize".
  void Execute(const TParamList& params) const;
  static void Shape(TBone& bone, const TJointLocation& parent, const TJointLocation& child, int boneSize);
};

// Builds a bone from the built-in mesh "bone" between two locations.
class TBoneBuilder {
 public:
  // Entries 0: parent location, 1: child location, 2: material list, 3: bone size (integer).
  static std::unique_ptr<TBone> Build(const TParamList& params);
  static std::unique_ptr<TBone> Build(const TJointLocation& parent, const TJointLocation& child,
                                      TMaterialList* materials, int boneSize);
};

}  // namespace brixa
