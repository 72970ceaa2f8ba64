/*
 * Keeps an animation's frame bookkeeping, navigation, copying and interpolation, plus the
 * skeleton's animation list and the builder. The current frame is a cached pointer that is checked
 * against Frames on every read, so a frame that was removed falls back to the first frame.
 * Update(true) rebuilds the key frame indexes and then runs InterpolateAnimationFrames. That
 * rewrites the frames outside the key frame span with the base pose and steps the frames between
 * two key frames linearly, walking both key frames' joint trees side by side. The builder fills
 * frames from the skeleton's base frame, gives ownership to the skeleton's list and makes the
 * animation current.
 */
#include "skeleton/Animation.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/Errors.h"
#include "skeleton/Skeleton.h"

namespace brixa {

// --- TAnimation -------------------------------------------------------------------

TAnimation::TAnimation() = default;

TAnimation::~TAnimation() = default;

int TAnimation::KeyFrameCount() {
  int n = 0;
  for (const TAnimationFrame* frame : Frames)
    if (frame->IsKeyFrame) ++n;
  return n;
}

TIntegerList& TAnimation::KeyFrameIndexes() {
  // The list is created on first request, and RebuildKeyFrameIndexes also goes through this
  // accessor.
  if (!FKeyFrameIndexes) FKeyFrameIndexes = std::make_unique<TIntegerList>();
  return *FKeyFrameIndexes;
}

void TAnimation::RebuildKeyFrameIndexes() {
  TIntegerList& list = KeyFrameIndexes();
  list.Clear();
  for (int i = 0; i < Frames.Count(); ++i)
    if (Frames[i]->IsKeyFrame) list.Add(i);
}

TAnimationFrame* TAnimation::CurrentFrame() {
  // The cached pointer may refer to a frame no longer in the list, so it is compared against the
  // list before use.
  if (FCurrentFrame && !Frames.Contains(FCurrentFrame)) FCurrentFrame = nullptr;
  if (!FCurrentFrame) FCurrentFrame = Frames.First();
  return FCurrentFrame;
}

int TAnimation::CurrentIndex() {
  TAnimationFrame* frame = CurrentFrame();
  return frame ? Frames.IndexOf(frame) : -1;
}

TAnimationFrame* TAnimation::FrameByNumber(std::int32_t id) const {
  // Numbers are one-based: with 5 frames, id 1 gives Frames[0] and id 5 gives Frames[4], while 0
  // or 6 throws.
  if (id < 1 || id > FrameCount())
    throw EBrixaError("Key frame " + std::to_string(id) + " is outside the frames 1.." + std::to_string(FrameCount()) +
                      " of animation \"" + Name + "\".");
  return Frames[id - 1];
}

void TAnimation::Update(bool interpolate) {
  // Update(true) fires OnChange twice: the nested Update(false) fires it once, then this call
  // fires it again.
  Interpolating = true;
  if (interpolate) {
    RebuildKeyFrameIndexes();
    InterpolateAnimationFrames(*this);
    Update(false);
  }
  Interpolating = false;
  if (OnChange) OnChange(this);
}

void TAnimation::GoToFrame(int i) {
  if (i >= 0 && i < FrameCount()) FCurrentFrame = Frames[i];
}

void TAnimation::First() { GoToFrame(0); }

void TAnimation::Last() { GoToFrame(FrameCount() - 1); }

void TAnimation::Previous() {
  // CurrentIndex is -1 without frames, so this test also covers an empty animation.
  int i = CurrentIndex();
  if (i > 0) GoToFrame(i - 1);
}

void TAnimation::Next() {
  int i = CurrentIndex();
  if (i >= 0 && i + 1 < FrameCount()) GoToFrame(i + 1);
}

void TAnimation::PreviousKeyFrame() {
  // Without frames the loop starts at -2 and does nothing.
  for (int i = CurrentIndex() - 1; i >= 0; --i)
    if (Frames[i]->IsKeyFrame) {
      GoToFrame(i);
      return;
    }
}

void TAnimation::NextKeyFrame() {
  int current = CurrentIndex();
  if (current < 0) return;
  for (int i = current + 1; i < FrameCount(); ++i)
    if (Frames[i]->IsKeyFrame) {
      GoToFrame(i);
      return;
    }
}

void TAnimation::MoveFrame(int i, bool backwards) {
  const int j = backwards ? i - 1 : i + 1;
  // Both the moved frame and its neighbour j must lie inside the list.
  if (i < 0 || i >= FrameCount() || j < 0 || j >= FrameCount()) return;
  // Only the neighbour is tested, so frame i itself may be a key frame and still move.
  if (Frames[j]->IsKeyFrame) return;
  Frames.Exchange(i, j);
  GoToFrame(i);
  // Re-interpolation overwrites the pose of any moved non-key frame.
  Update(true);
}

void TAnimation::Assign(const TAnimation& source) {
  // Without this check, assigning to itself would append copies of its own frames while iterating
  // them.
  if (&source == this) return;
  Name = source.Name;
  Author = source.Author;
  FPS = source.FPS;
  Tag = source.Tag;
  // Existing frames are kept and the copies are appended after them; Skeleton and ID are not
  // copied.
  for (const TAnimationFrame* sourceFrame : source.Frames) {
    auto frame = std::make_unique<TAnimationFrame>();
    frame->Assign(*sourceFrame);
    frame->Animation = this;
    Frames.AddFrame(frame.release());
  }
}

// --- Interpolation ----------------------------------------------------------------

namespace {

// Gives frames first..last (indexes, inclusive) the skeleton's base pose; the
// frames keep their names and flags.
void ResetToBasePose(TAnimation& animation, int first, int last) {
  if (!animation.Skeleton) return;
  const TAnimationFrame& base = animation.Skeleton->BaseFrame;
  for (int i = first; i <= last; ++i) {
    // Callers pass first > last for an empty range (for example 0..-1), which skips the loop.
    TAnimationFrame* frame = animation.Frames[i];
    frame->AssignPose(base);
    frame->Animation = &animation;
  }
}

// The locations of one frame by joint identifier (the first of each).
using TLocationIndex = std::unordered_map<std::int32_t, TJointLocation*>;

// Blends the locations below la and lb (matched by child position) into the
// frames strictly between key frames a and b, whose indexes are given. A frame
// without a location for a joint is skipped for that joint.
void BlendLocations(const TJointLocation& la, const TJointLocation& lb, int k,
                    const std::vector<TLocationIndex>& between) {
  // Each step adds the difference divided by k = b - a. For example, with a=2, b=6 and rotation X
  // going from 0 to 8, the step is 2, so frames 3, 4 and 5 get 2, 4 and 6.
  const double sr[3] = {(lb.Rotation.X - la.Rotation.X) / k, (lb.Rotation.Y - la.Rotation.Y) / k,
                        (lb.Rotation.Z - la.Rotation.Z) / k};
  const double sl[3] = {(lb.Location.X - la.Location.X) / k, (lb.Location.Y - la.Location.Y) / k,
                        (lb.Location.Z - la.Location.Z) / k};
  double r[3] = {la.Rotation.X, la.Rotation.Y, la.Rotation.Z};
  double l[3] = {la.Location.X, la.Location.Y, la.Location.Z};
  for (const TLocationIndex& frame : between) {
    for (int c = 0; c < 3; ++c) {
      // The values advance before the lookup, so a frame that lacks the joint still uses up a step
      // and later frames stay on the line.
      r[c] += sr[c];
      l[c] += sl[c];
    }
    auto it = frame.find(la.ID);
    if (it == frame.end()) continue;
    it->second->Rotation.SetXYZ(r[0], r[1], r[2]);
    it->second->Location.SetXYZ(l[0], l[1], l[2]);
  }
  // Children are paired by position, and the extra children of the longer list keep their values.
  const int children = std::min(la.Children.Count(), lb.Children.Count());
  for (int i = 0; i < children; ++i) BlendLocations(*la.Children[i], *lb.Children[i], k, between);
}

}  // namespace

void InterpolateAnimationFrames(TAnimation& animation) {
  const int n = animation.FrameCount();
  int a = 0;
  while (a < n && !animation.Frames[a]->IsKeyFrame) ++a;
  if (a == n) return;
  ResetToBasePose(animation, 0, a - 1);
  for (int b = a + 1; b < n; ++b) {
    if (!animation.Frames[b]->IsKeyFrame) continue;
    const TJointLocation* la = animation.Frames[a]->Root();
    const TJointLocation* lb = animation.Frames[b]->Root();
    // Adjacent key frames have no frames between them. If either root is missing, blending is
    // skipped and the frames between keep their poses.
    if (la && lb && b - a > 1) {
      std::vector<TLocationIndex> between(static_cast<std::size_t>(b - a - 1));
      for (int e = a + 1; e < b; ++e) {
        TLocationIndex& index = between[static_cast<std::size_t>(e - a - 1)];
        // emplace keeps the first location for each ID and ignores later duplicates.
        for (TJointLocation* location : animation.Frames[e]->JointLocations) index.emplace(location->ID, location);
      }
      BlendLocations(*la, *lb, b - a, between);
    }
    a = b;
  }
  // After the loop, a is the last key frame, so the frames after it return to the base pose.
  ResetToBasePose(animation, a + 1, n - 1);
}

// --- TAnimationList ---------------------------------------------------------------

TAnimationList::TAnimationList(bool ownsObjects, bool unique) : TBrixaObjectList<TAnimation>(ownsObjects, unique) {}

TAnimationList::~TAnimationList() = default;

void TAnimationList::Freeing(TAnimation* animation) {
  // Clears the skeleton's pointer so it never refers to the freed animation.
  if (animation->Skeleton && animation->Skeleton->CurrentAnimation == animation)
    animation->Skeleton->CurrentAnimation = nullptr;
}

int TAnimationList::AddAnimation(TAnimation* animation) {
  // An animation already in the list keeps its ID, and Counter is not advanced.
  if (Contains(animation)) return IndexOf(animation);
  animation->ID = ++Counter;
  return Add(animation);
}

// --- TAnimationBuilder ------------------------------------------------------------

TAnimation* TAnimationBuilder::Build(TSkeleton& skeleton, int frameCount, int fps) {
  // A count of 0 is allowed and yields an animation without frames.
  if (frameCount < 0 || frameCount > kMaxAnimationFrames)
    throw EBrixaError("The number of animation frames must be between 0 and " + std::to_string(kMaxAnimationFrames) +
                      ", not " + std::to_string(frameCount) + ".");
  // Until it is released into the list, the unique_ptr frees the animation if building a frame
  // throws.
  auto animation = std::make_unique<TAnimation>();
  animation->FPS = fps;
  animation->Skeleton = &skeleton;
  animation->Frames.Reserve(frameCount);
  for (int i = 0; i < frameCount; ++i) {
    auto frame = std::make_unique<TAnimationFrame>();
    frame->Assign(skeleton.BaseFrame);
    frame->Animation = animation.get();
    animation->Frames.AddFrame(frame.release());
  }
  // The pointer is taken before release because the skeleton's list owns the animation afterwards.
  TAnimation* result = animation.get();
  skeleton.Animations.AddAnimation(animation.release());
  skeleton.CurrentAnimation = result;
  return result;
}

}  // namespace brixa
