/*
 * Sets the group number of every selected object. Grouping gives them all one fresh number above
 * any already in the scene; ungrouping gives each of them -1.
 */
#include "operations/PrimitiveGrouper.h"

#include <algorithm>

#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"doGroup", TParamKind::Boolean, false, "true",
     "Put the selected objects into a new group (true) or take them out of their groups (false)"},
};

}  // namespace

TPrimitiveGrouper::TPrimitiveGrouper(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TPrimitiveGrouper::Setup(const TParamList&) {}

void TPrimitiveGrouper::Execute(const TParamList& params) {
  if (!TargetObjects || !SceneObjects) return;
  const bool group = params.GetBoolean("doGroup");
  int groupID = -1;
  if (group) {
    int highest = 0;
    // The scan starts from 0, so the first group is 1 even when nothing is grouped. With scene
    // numbers -1, 2 and 5, the new group is 6.
    for (const TBasePrimitive* p : *SceneObjects) highest = std::max(highest, static_cast<int>(p->GroupID));
    groupID = highest + 1;
  }
  for (TBasePrimitive* p : *TargetObjects) p->GroupID = groupID;
}

std::span<const TParamDeclaration> TPrimitiveGrouper::Parameters() const { return kParameters; }

}  // namespace brixa
