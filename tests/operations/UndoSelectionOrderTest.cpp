// Undo and redo of a tool bring the edge and polygon selections back in the
// order they were made (the snapshots kept by the history are compact copies).

#include "OperationsFixture.h"

namespace brixa::operations_test {
namespace {

TEST_F(OperationsTest, UndoAndRedoKeepTheOrderOfSelectedEdgesAndPolygons) {
  TBasePrimitive* cube = AddCube();
  SelectEdges(*cube, {{6, 7}, {1, 0}, {4, 5}, {3, 2}});
  SelectPolygons(*cube, {4, 0, 5, 2});
  const std::string before = Scene();
  TParamList params;
  params.AddObject(&M2, "material", false);
  params.AddBoolean(true, "doSelectionOnly");
  ASSERT_TRUE(Run(59, params));
  // The scene text lists both selections in their order, edges by their ends.
  ExpectUndoRedo(before, Scene());
}

}  // namespace
}  // namespace brixa::operations_test
