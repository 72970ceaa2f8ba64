#pragma once
// The base of the tools that edit skeletons, and the two tools that every
// skeleton edit ends with: re-interpolating an animation's in-between frames
// and evaluating the current pose.
//
// Skeleton tools do not snapshot objects. A tool that can be undone overrides
// Undo and Redo and keeps its own records; the others still enter the undo
// history (unless created with umNotRecorded), where undoing them changes
// nothing.

#include <cstdint>
#include <span>

#include "editing/BaseTool.h"

namespace brixa {

class TSkeletonList;

class TSkeletonTool : public TBaseTool {
 public:
  // The scene's skeletons and its selected skeletons (not owned).
  TSkeletonTool(std::uint8_t undoMode, TSkeletonList& sceneSkeletons, TSkeletonList& targetSkeletons)
      : TBaseTool(undoMode), SceneSkeletons(sceneSkeletons), TargetSkeletons(targetSkeletons) {}

  TSkeletonList& SceneSkeletons;
  TSkeletonList& TargetSkeletons;

  void TakeSnapshot() override {}
  void Setup(const TParamList&) override {}
  void Undo() override {}
  void Redo() override {}
};

// Entry 0: the animation (a TAnimation). Rebuilds its key-frame indexes and
// interpolates every in-between frame from the key frames around it; frames
// before the first and after the last key frame get the rest pose.
class TAnimationFramesInterpolatorTool : public TSkeletonTool {
 public:
  using TSkeletonTool::TSkeletonTool;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

// Evaluates the current pose of every skeleton in TargetSkeletons: moves the
// bound vertices, the joint markers and the bones.
class TJointGeometryUpdatingTool : public TSkeletonTool {
 public:
  using TSkeletonTool::TSkeletonTool;
  void Execute(const TParamList& params) override;
};

}  // namespace brixa
