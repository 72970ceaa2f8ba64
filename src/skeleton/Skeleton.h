#pragma once
// Skeletons as the scene and the tool factory see them for now: an identifier
// and a name in an object list. Joints, bones and animations are added to this
// class when the skeleton model is built.

#include <cstdint>
#include <string>
#include <utility>

#include "geometry/ObjectList.h"

namespace brixa {

class TSkeleton {
 public:
  TSkeleton() = default;
  explicit TSkeleton(std::string name) : Name(std::move(name)) {}
  virtual ~TSkeleton();
  TSkeleton(const TSkeleton&) = delete;
  TSkeleton& operator=(const TSkeleton&) = delete;

  std::int32_t ID = -1;
  std::string Name;
};

class TSkeletonList : public TBrixaObjectList<TSkeleton> {
 public:
  explicit TSkeletonList(bool ownsObjects = false, bool unique = true)
      : TBrixaObjectList<TSkeleton>(ownsObjects, unique) {}
  ~TSkeletonList() override;
};

}  // namespace brixa
