// Copies of an object (Assign, Snapshot, and the compact form kept by the undo
// history) keep the edge and polygon selections in the order they were made,
// each selected edge running from the same end.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "formats/Materials.h"
#include "geometry/Primitives.h"

namespace brixa {
namespace {

// The selections by element index: edges as "v1-v2", polygons by position.
struct TSelectionOrder {
  std::vector<std::string> Edges;
  std::vector<int> Polygons;
};

TSelectionOrder OrderOf(const TBasePrimitive& object) {
  TSelectionOrder order;
  for (const TEdge* e : object.SelectedEdges)
    order.Edges.push_back(std::to_string(object.Vertices.IndexOf(e->V1)) + "-" +
                          std::to_string(object.Vertices.IndexOf(e->V2)));
  for (const TPolygon* p : object.SelectedPolygons) order.Polygons.push_back(object.Polygons.IndexOf(p));
  return order;
}

struct TCopyPath {
  const char* Name;
  std::function<std::unique_ptr<TBasePrimitive>(const TBasePrimitive&)> Copy;
};
void PrintTo(const TCopyPath& path, std::ostream* os) { *os << path.Name; }

std::unique_ptr<TBasePrimitive> Compacted(const TBasePrimitive& source) {
  auto compact = source.Snapshot();
  compact->Compact();
  return compact;
}

const TCopyPath kPaths[] = {
    {"Assign",
     [](const TBasePrimitive& s) {
       auto copy = s.CreateNew();
       copy->Assign(s);
       return copy;
     }},
    {"Snapshot", [](const TBasePrimitive& s) { return s.Snapshot(); }},
    {"CompactThenSnapshot", [](const TBasePrimitive& s) { return Compacted(s)->Snapshot(); }},
    {"CompactThenClone", [](const TBasePrimitive& s) { return Compacted(s)->Clone(); }},
    // A rebuilt copy compacted again: the order survives a second round.
    {"CompactTwice", [](const TBasePrimitive& s) { return Compacted(*Compacted(s)->Snapshot())->Snapshot(); }},
};

class CopySelectionOrder : public ::testing::TestWithParam<TCopyPath> {};

TEST_P(CopySelectionOrder, KeepsTheOrderAndTheEndsOfSelectedEdgesAndPolygons) {
  TMaterial material("m");
  TCube cube(0, &material, 1, 1, 1, TVertice(0, 0, 0), TVertice(10, 10, 10));
  // Neither mesh order nor polygon order; two edges turned to run against the
  // polygon that made them, as an edit can leave them.
  for (int e : {9, 2, 7, 0, 4}) cube.SelectedEdges.Add(cube.Edges[e]);
  for (TEdge* e : {cube.Edges[2], cube.Edges[7]}) std::swap(e->V1, e->V2);
  for (int p : {4, 0, 5, 2}) cube.SelectedPolygons.Add(cube.Polygons[p]);
  const TSelectionOrder expected = OrderOf(cube);

  auto copy = GetParam().Copy(cube);
  ASSERT_FALSE(copy->IsCompact());
  const TSelectionOrder got = OrderOf(*copy);
  EXPECT_EQ(got.Edges, expected.Edges);
  EXPECT_EQ(got.Polygons, expected.Polygons);
}

INSTANTIATE_TEST_SUITE_P(CopyPaths, CopySelectionOrder, ::testing::ValuesIn(kPaths),
                         [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace brixa
