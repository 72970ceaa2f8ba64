#pragma once
// Sample generators for anti-aliasing and glossy reflection: sets of points
// in the unit square (83 independent sets by default), handed out through a
// shuffled index so that neighbouring pixels do not repeat one pattern.
//
// The points are generated once and only read afterwards. Which set is in
// use and how many samples were taken is cursor state: either the sampler's
// own (SampleUnitSquare()) or that of a TRTSampleContext, one per rendering
// thread and reseeded for every pixel, so that a pixel's samples depend only
// on the render seed and the pixel's index, never on the thread or the order
// in which pixels are rendered.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "raytracer/RTTypes.h"

namespace brixa {

class TRTSampler;

// Where a sampler stands: samples handed out and the start of the set in use.
struct TRTSamplerCursor {
  std::uint64_t Counter = 0;
  std::uint64_t Jump = 0;
};

// The random state of one pixel being rendered: the generator and a cursor
// per sampler used in the pixel.
class TRTSampleContext {
 public:
  TRTRandom Rng;
  // Starts a pixel: the generator is seeded from the render seed and the
  // pixel index and every cursor starts afresh.
  void BeginPixel(std::uint64_t seed, std::uint64_t pixel) {
    Rng.Seed(RTMix64(seed) ^ RTMix64(pixel + 0x632BE59BD9B4E019ull));
    FCursors.clear();
  }
  TRTSamplerCursor& CursorOf(const TRTSampler* sampler) {
    for (auto& entry : FCursors)
      if (entry.first == sampler) return entry.second;
    FCursors.emplace_back(sampler, TRTSamplerCursor{});
    return FCursors.back().second;
  }

 private:
  std::vector<std::pair<const TRTSampler*, TRTSamplerCursor>> FCursors;
};

class TRTSampler {
 public:
  static constexpr int DefaultSetCount = 83;

  virtual ~TRTSampler() = default;

  int SampleCount() const { return FSampleCount; }
  int SetCount() const { return FSetCount; }
  // All points, set after set.
  const std::vector<TRTPoint2>& Samples() const { return FSamples; }
  // Per set a permutation of 0..SampleCount - 1, concatenated.
  const std::vector<std::uint32_t>& ShuffledIndices() const { return FShuffledIndices; }

  // The next point, with the sampler's own cursor and generator.
  TRTPoint2 SampleUnitSquare();
  // The next point, with the context's cursor for this sampler.
  TRTPoint2 SampleUnitSquare(TRTSampleContext& context) const {
    return FSamples[NextIndex(context.CursorOf(this), context.Rng)];
  }
  // Maps every point onto the cosine-power hemisphere of exponent e; after
  // that SampleHemisphere() hands them out (same index sequence).
  void MapSamplesToHemisphere(double e);
  TRTVector3 SampleHemisphere();
  // The next point mapped onto the hemisphere of exponent e on the fly (no
  // stored copy, so one sampler serves every exponent).
  TRTVector3 SampleHemisphere(TRTSampleContext& context, double e) const {
    return MapToHemisphere(SampleUnitSquare(context), e);
  }
  // phi = 2 pi x, cos theta = (1 - y)^(1 / (e + 1)).
  static TRTVector3 MapToHemisphere(const TRTPoint2& p, double e);

 protected:
  TRTSampler(int sampleCount, int setCount, std::uint64_t seed);
  // Fills FSamples (SetCount x SampleCount points), then shuffles the
  // indices; called by the subclasses' constructors.
  void Initialise();
  virtual void GenerateSamples(TRTRandom& random) = 0;

  int FSampleCount;
  int FSetCount;
  std::vector<TRTPoint2> FSamples;

 private:
  std::size_t NextIndex(TRTSamplerCursor& cursor, TRTRandom& random) const {
    const std::uint64_t n = static_cast<std::uint64_t>(FSampleCount);
    const std::uint64_t inSet = cursor.Counter % n;
    if (inSet == 0) cursor.Jump = std::uint64_t(random.Below(static_cast<std::uint32_t>(FSetCount))) * n;
    ++cursor.Counter;
    return static_cast<std::size_t>(cursor.Jump + FShuffledIndices[cursor.Jump + inSet]);
  }

  TRTRandom FRandom;
  std::vector<std::uint32_t> FShuffledIndices;
  std::vector<TRTVector3> FHemisphereSamples;
  TRTSamplerCursor FCursor;
};

// k x k cell centres per set (k = trunc(sqrt(sample count))), rows outer.
// A sample count that is not a square repeats the centres to fill the set.
class TRTRegularSampler : public TRTSampler {
 public:
  explicit TRTRegularSampler(int sampleCount, int setCount = DefaultSetCount, std::uint64_t seed = 0);

 protected:
  void GenerateSamples(TRTRandom& random) override;
};

// Multi-jittered points (Chiu, Shirley and Wang): one point in each of the
// k x k cells and in each of the n columns and n rows of width 1/n.
class TRTMultiJitteredSampler : public TRTSampler {
 public:
  explicit TRTMultiJitteredSampler(int sampleCount, int setCount = DefaultSetCount, std::uint64_t seed = 0);

 protected:
  void GenerateSamples(TRTRandom& random) override;
};

// One multi-jittered sampler per sample count, shared by every glossy
// material that asks for that count (a sampler of 65536 samples holds
// 83 x 65536 points).
class TRTSamplerPool {
 public:
  explicit TRTSamplerPool(std::uint64_t seed = 0) : FSeed(seed) {}
  std::shared_ptr<const TRTSampler> Get(int sampleCount);
  int Size() const { return static_cast<int>(FSamplers.size()); }
  // Changes the seed of samplers made from now on.
  void SetSeed(std::uint64_t seed) { FSeed = seed; }

 private:
  std::uint64_t FSeed;
  std::mutex FLock;
  std::map<int, std::shared_ptr<const TRTSampler>> FSamplers;
};

}  // namespace brixa
