/*
 * Turns the mesh checker's list of broken invariants and the mesh measures into gtest assertion
 * results. SoundClosedSolid first requires SoundMesh, then checks closure, consistent winding and
 * a positive signed volume in that order, and reports only the first check that fails.
 */
#include "support/MeshAssertions.h"

namespace brixa::testing {

::testing::AssertionResult SoundMesh(const TBasePrimitive& object) {
  const auto problems = CheckMesh(object);
  if (problems.empty()) return ::testing::AssertionSuccess();
  auto result = ::testing::AssertionFailure() << problems.size() << " broken invariant(s):";
  // At most 20 problems are listed, while the header line still gives the full count.
  for (std::size_t i = 0; i < problems.size() && i < 20; ++i) result << "\n  " << problems[i];
  return result;
}

::testing::AssertionResult SoundClosedSolid(const TBasePrimitive& object) {
  auto sound = SoundMesh(object);
  if (!sound) return sound;
  const TMeshMeasures m = MeasureMesh(object);
  if (!m.Closed) return ::testing::AssertionFailure() << "the mesh is not closed";
  if (!m.ConsistentlyWound) return ::testing::AssertionFailure() << "the polygons are not consistently wound";
  if (m.SignedVolume <= 0) return ::testing::AssertionFailure() << "the polygons face inwards (volume " << m.SignedVolume << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace brixa::testing
