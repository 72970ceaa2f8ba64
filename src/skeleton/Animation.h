#pragma once
// Animations of a skeleton: a sequence of frames of which some are key frames,
// the linear interpolation of the frames between key frames, the frame
// navigation, the skeleton's animation list and the animation builder.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "geometry/IntegerList.h"
#include "geometry/ObjectList.h"
#include "skeleton/AnimationFrame.h"

namespace brixa {

class TSkeleton;

// The most frames an animation may have; larger counts (from files) are refused.
inline constexpr int kMaxAnimationFrames = 100000;

class TAnimation {
 public:
  TAnimation();
  ~TAnimation();
  TAnimation(const TAnimation&) = delete;
  TAnimation& operator=(const TAnimation&) = delete;

  std::int32_t ID = -1;
  std::string Name = "animation";
  std::string Author = "Brixa";
  std::int32_t FPS = 30;
  std::string Tag;
  TSkeleton* Skeleton = nullptr;
  TAnimationFrameList Frames{true, true};
  bool Interpolating = false;
  // Fired by every Update.
  std::function<void(TAnimation*)> OnChange;

  int FrameCount() const { return Frames.Count(); }
  int KeyFrameCount();
  // Indexes of the key frames, ascending (as of the last RebuildKeyFrameIndexes).
  TIntegerList& KeyFrameIndexes();
  void RebuildKeyFrameIndexes();

  // The frame shown; the first frame when none was set (nullptr without frames).
  TAnimationFrame* CurrentFrame();
  void SetCurrentFrame(TAnimationFrame* frame) { FCurrentFrame = frame; }
  // Index of the current frame, -1 without frames.
  int CurrentIndex();
  // The frame numbered id (frames are numbered 1..n when read or written);
  // raises an error for a number outside 1..FrameCount.
  TAnimationFrame* FrameByNumber(std::int32_t id) const;

  // With interpolate: key frames re-indexed and the in-between frames
  // recomputed, then Update(false). Every call fires OnChange.
  void Update(bool interpolate);

  // Navigation; GoToFrame ignores an index out of range.
  void GoToFrame(int i);
  void First();
  void Last();
  void Previous();
  void Next();
  // The nearest key frame before / after the current one (stays without one).
  void PreviousKeyFrame();
  void NextKeyFrame();
  // Swaps frame i with its neighbour (backwards or forwards) unless that would
  // leave the list or the neighbour is a key frame; then the frame now at i
  // becomes current and the animation is re-interpolated.
  void MoveFrame(int i, bool backwards);

  // Name, author, FPS, tag and a copy of every frame (numbered anew).
  void Assign(const TAnimation& source);

 private:
  std::unique_ptr<TIntegerList> FKeyFrameIndexes;
  TAnimationFrame* FCurrentFrame = nullptr;
};

// Recomputes the frames of the animation from its key frames: frames before
// the first and after the last key frame get the skeleton's base pose, frames
// between two key frames the linear blend of their rotations and offsets.
// Without a key frame nothing changes.
void InterpolateAnimationFrames(TAnimation& animation);

// A skeleton's animations (owning, unique) with a counter: an added animation
// is numbered counter + 1.
class TAnimationList : public TBrixaObjectList<TAnimation> {
 public:
  explicit TAnimationList(bool ownsObjects = true, bool unique = true);
  ~TAnimationList() override;

  std::int32_t Counter = 0;

  // Numbers and appends the animation; one already listed keeps its number.
  int AddAnimation(TAnimation* animation);

 protected:
  // A freed animation stops being its skeleton's current animation.
  void Freeing(TAnimation* animation) override;
};

// Builds an animation of frameCount copies of the skeleton's base frame at fps
// frames per second, adds it to the skeleton's Animations (which owns it) and
// makes it the current animation. Frame counts outside 0..kMaxAnimationFrames
// are refused with an error.
class TAnimationBuilder {
 public:
  static TAnimation* Build(TSkeleton& skeleton, int frameCount, int fps);
};

}  // namespace brixa
