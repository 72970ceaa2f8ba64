/*
 * Produces unit-square sample points in several sets. Initialise fills FSamples through the
 * subclass's GenerateSamples and then builds one random permutation per set. SampleUnitSquare and
 * SampleHemisphere pick points through NextIndex using the shared cursor and random source.
 * Hemisphere points are mapped with a cosine power, either on request or lazily with exponent 1.
 * The pool keeps one multi-jittered sampler per sample count, seeded by mixing the pool seed with
 * that count.
 */
#include "raytracer/RTSampler.h"

#include <algorithm>
#include <cmath>

#include "geometry/Errors.h"

namespace brixa {

TRTSampler::TRTSampler(int sampleCount, int setCount, std::uint64_t seed)
    : FSampleCount(sampleCount), FSetCount(setCount), FRandom(seed) {
  if (sampleCount < 1 || setCount < 1) throw EBrixaError("A sampler needs at least one sample and one set.");
}

void TRTSampler::Initialise() {
  FSamples.clear();
  // Room for every set: for example, 4 samples and 3 sets need 12 points.
  FSamples.reserve(std::size_t(FSampleCount) * std::size_t(FSetCount));
  GenerateSamples(FRandom);
  // Per set a random permutation (Fisher-Yates).
  FShuffledIndices.resize(std::size_t(FSampleCount) * std::size_t(FSetCount));
  for (int s = 0; s < FSetCount; ++s) {
    std::uint32_t* set = FShuffledIndices.data() + std::size_t(s) * std::size_t(FSampleCount);
    for (int i = 0; i < FSampleCount; ++i) set[i] = static_cast<std::uint32_t>(i);
    // Each position i swaps with a random one in 0..i, walking down from the end.
    for (int i = FSampleCount - 1; i > 0; --i) std::swap(set[i], set[FRandom.Below(static_cast<std::uint32_t>(i + 1))]);
  }
}

TRTPoint2 TRTSampler::SampleUnitSquare() { return FSamples[NextIndex(FCursor, FRandom)]; }

void TRTSampler::MapSamplesToHemisphere(double e) {
  FHemisphereSamples.clear();
  FHemisphereSamples.reserve(FSamples.size());
  for (const TRTPoint2& p : FSamples) FHemisphereSamples.push_back(MapToHemisphere(p, e));
}

TRTVector3 TRTSampler::SampleHemisphere() {
  // The first call without a mapping maps all samples with exponent 1, which changes the sampler's
  // state.
  if (FHemisphereSamples.empty()) MapSamplesToHemisphere(1);
  return FHemisphereSamples[NextIndex(FCursor, FRandom)];
}

TRTVector3 TRTSampler::MapToHemisphere(const TRTPoint2& p, double e) {
  const double phi = 2 * RTPi * p.x;
  // A larger e pushes directions towards the pole; with e = 1 and y = 0.75, cosTheta = 0.25^(1/2)
  // = 0.5.
  const double cosTheta = std::pow(1 - p.y, 1 / (e + 1));
  const double sinTheta = std::sqrt(std::max(0.0, 1 - cosTheta * cosTheta));
  return {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
}

TRTRegularSampler::TRTRegularSampler(int sampleCount, int setCount, std::uint64_t seed)
    : TRTSampler(sampleCount, setCount, seed) {
  Initialise();
}

void TRTRegularSampler::GenerateSamples(TRTRandom&) {
  // k is the floor of the square root: with 10 samples k = 3, giving the 9 cell centres, and
  // sample 9 repeats cell 0 through i % 9.
  const int k = static_cast<int>(std::sqrt(double(FSampleCount)));
  for (int s = 0; s < FSetCount; ++s)
    for (int i = 0; i < FSampleCount; ++i) {
      const int cell = i % (k * k), row = cell / k, column = cell % k;
      FSamples.push_back({(column + 0.5) / k, (row + 0.5) / k});
    }
}

TRTMultiJitteredSampler::TRTMultiJitteredSampler(int sampleCount, int setCount, std::uint64_t seed)
    : TRTSampler(sampleCount, setCount, seed) {
  Initialise();
}

void TRTMultiJitteredSampler::GenerateSamples(TRTRandom& random) {
  const int n = FSampleCount;
  const int k = static_cast<int>(std::sqrt(double(n)));
  // Each of the n subcells has width 1/n; with n = 4 and k = 2, point (i, j) gets x in [(2i +
  // j)/4, (2i + j + 1)/4).
  const double cell = 1.0 / n;
  std::vector<TRTPoint2> set(static_cast<std::size_t>(k * k));
  for (int s = 0; s < FSetCount; ++s) {
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j)
        set[std::size_t(i * k + j)] = {(i * k + j + random.Uniform()) * cell, (j * k + i + random.Uniform()) * cell};
    // x within columns, y within rows.
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) {
        // Swaps x among points with the same i, with m drawn from j to k - 1; the subcells each
        // band holds stay the same.
        const int m = j + int(random.Below(static_cast<std::uint32_t>(k - j)));
        std::swap(set[std::size_t(i * k + j)].x, set[std::size_t(i * k + m)].x);
      }
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) {
        const int m = j + int(random.Below(static_cast<std::uint32_t>(k - j)));
        std::swap(set[std::size_t(j * k + i)].y, set[std::size_t(m * k + i)].y);
      }
    // When n is not a perfect square, samples past k k repeat the first points of the set.
    for (int i = 0; i < n; ++i) FSamples.push_back(set[std::size_t(i % (k * k))]);
  }
}

std::shared_ptr<const TRTSampler> TRTSamplerPool::Get(int sampleCount) {
  std::lock_guard<std::mutex> lock(FLock);
  // operator[] creates an empty slot, and the lock is held while it is filled, so concurrent
  // requests for one count build a single sampler.
  auto& slot = FSamplers[sampleCount];
  if (!slot)
    slot = std::make_shared<TRTMultiJitteredSampler>(sampleCount, TRTSampler::DefaultSetCount,
                                                     RTMix64(FSeed + std::uint64_t(sampleCount)));
  return slot;
}

}  // namespace brixa
