// Position look-ups of vertex lists large enough to be answered by the
// spatial index: the lowest matching index wins, also when the matches lie in
// different cells of the index, on both sides of zero, and after appending.

#include <gtest/gtest.h>

#include "geometry/Mesh.h"

namespace brixa {
namespace {

struct TProbeCase {
  const char* Name;
  double X, Y, Z;
  int Expected;
};

// The list: 0..39 at (10 i, 0, 0); 40: (-0.0004, 0, 0); 41: (0.0004, 0, 0);
// 42: (30.0009, 0, 0); 43: (-0.0009, -0.0009, 0.0009).
const TProbeCase kProbes[] = {
    {"ExactHit", 100, 0, 0, 10},
    {"WithinTolerance", 99.9991, 0.0009, -0.0009, 10},
    {"JustOutside", 100.001, 0, 0, -1},
    // Origin, index 0, is within reach of the probe as are 40, 41 and 43.
    {"LowestAcrossZero", 0.0002, 0, 0, 0},
    // Only the later vertices reach this probe; the lower one of them wins.
    {"LowestOfTheLaterOnes", -0.0012, 0, 0, 40},
    // 3 at (30, 0, 0) and 42 at 30.0009 are in different cells.
    {"LowestInANeighbourCell", 30.0005, 0, 0, 3},
    {"OnlyTheLaterInReach", 30.0015, 0, 0, 42},
    {"AllThreeAxesNegative", -0.0016, -0.0016, 0.0016, 43},
};

class PositionIndex : public ::testing::TestWithParam<TProbeCase> {};

TEST_P(PositionIndex, AnswersTheLowestMatchingIndex) {
  TVerticeList list(true, true);
  for (int i = 0; i < 40; ++i) list.Add(new TVertice(10.0 * i, 0, 0));
  list.Add(new TVertice(-0.0004, 0, 0));
  list.Add(new TVertice(0.0004, 0, 0));
  list.Add(new TVertice(30.0009, 0, 0));
  list.Add(new TVertice(-0.0009, -0.0009, 0.0009));
  const TProbeCase& c = GetParam();
  EXPECT_EQ(list.IndexOfPosition(TVertice(c.X, c.Y, c.Z)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Probes, PositionIndex, ::testing::ValuesIn(kProbes),
                         [](const ::testing::TestParamInfo<TProbeCase>& p) { return std::string(p.param.Name); });

TEST(PositionIndexGrowth, AppendedVerticesAreFoundAndEarlierOnesStillWin) {
  TVerticeList list(true, true);
  for (int i = 0; i < 100; ++i) {
    // Every look-up between appends must see the vertices appended so far.
    EXPECT_EQ(list.IndexOfPosition(TVertice(i, 0, 0)), -1);
    list.Add(new TVertice(i, 0, 0));
    EXPECT_EQ(list.IndexOfPosition(TVertice(i, 0, 0)), i);
  }
  list.Add(new TVertice(50.0001, 0, 0));
  EXPECT_EQ(list.IndexOfPosition(TVertice(50.0002, 0, 0)), 50);
  // Removing an earlier vertex renumbers the list: the index follows.
  list.Remove(list[50]);
  EXPECT_EQ(list.IndexOfPosition(TVertice(50.0002, 0, 0)), 99);
}

}  // namespace
}  // namespace brixa
