/*
 * Runs the two tools that close skeleton edits: the interpolator takes its animation from
 * parameter entry 0 and refills its in-between frames, and the updater re-evaluates the pose of
 * every target skeleton.
 */
#include "skeleton/SkeletonTool.h"

#include "editing/ParamList.h"
#include "skeleton/Animation.h"
#include "skeleton/Skeleton.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kInterpolatorParameters[] = {
    {"animation", TParamKind::Object, true, "", "The animation whose in-between frames are interpolated"},
};

}  // namespace

void TAnimationFramesInterpolatorTool::Execute(const TParamList& params) {
  TAnimation* animation = params.ValueAt<TAnimation>(0);
  // A missing animation makes the tool do nothing; otherwise the key-frame indexes are rebuilt
  // before interpolation.
  if (animation == nullptr) return;
  animation->RebuildKeyFrameIndexes();
  InterpolateAnimationFrames(*animation);
}

std::span<const TParamDeclaration> TAnimationFramesInterpolatorTool::Parameters() const {
  return kInterpolatorParameters;
}

void TJointGeometryUpdatingTool::Execute(const TParamList&) { UpdateJointGeometry(TargetSkeletons); }

}  // namespace brixa
