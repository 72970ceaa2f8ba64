#include "skeleton/Skeleton.h"

namespace brixa {

TSkeleton::~TSkeleton() = default;

TSkeletonList::~TSkeletonList() = default;

}  // namespace brixa
