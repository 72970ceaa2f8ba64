#pragma once
// The scene the mesh-operation tests run in: an object list with its selection,
// the factory, the undo history and the executer wired as the scene wires
// them, with builders for small meshes whose answers are known by hand and
// helpers to select elements by index and to check undo and redo.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "editing/ParamList.h"
#include "editing/ToolExecuter.h"
#include "editing/ToolFactory.h"
#include "editing/UndoRedoManager.h"
#include "formats/Materials.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "skeleton/Skeleton.h"
#include "support/MeshAssertions.h"
#include "support/MeshFingerprint.h"

namespace brixa::operations_test {

using TCorners = std::vector<int>;
using TPositions = std::vector<std::array<double, 3>>;

class OperationsTest : public ::testing::Test {
 protected:
  TMaterial M1{"m1"}, M2{"m2"};
  TPrimitiveList Primitives{true, true};
  TPrimitiveList SelectedPrimitives{false, true};
  TSkeletonList Skeletons{true, true};
  TSkeletonList SelectedSkeletons{false, true};
  TToolFactory Factory{Primitives, SelectedSkeletons, Skeletons, SelectedPrimitives};
  TUndoRedoManagerEx History;
  TToolExecuter Executer{History, Factory};

  // A user-defined object from positions and polygons (corner indices in
  // order), added to the scene and selected.
  TBasePrimitive* AddMesh(const TPositions& positions, const std::vector<TCorners>& polygons,
                          TMaterial* material = nullptr) {
    auto* object = new TUserDefined();
    std::vector<TVertice*> vertices;
    for (const auto& p : positions) {
      auto* v = new TVertice(p[0], p[1], p[2]);
      object->AddVertex(v);
      vertices.push_back(v);
    }
    for (const TCorners& corners : polygons) {
      auto* polygon = new TPolygon();
      polygon->Material = material ? material : &M1;
      for (int index : corners) object->AddPolygonVertex(polygon, vertices[static_cast<size_t>(index)]);
      object->AddPolygon(polygon);
    }
    object->Update(true);
    Primitives.AddPrimitive(object, true, false);
    SelectedPrimitives.Add(object);
    return object;
  }

  // A 64-unit cube from (x, 0, 0), added and selected.
  TBasePrimitive* AddCube(double x = 0, TMaterial* material = nullptr) {
    auto* cube = new TCube(0, material ? material : &M1, 1, 1, 1, TVertice(x, 0, 0), TVertice(x + 64, 64, 64));
    Primitives.AddPrimitive(cube, true, false);
    SelectedPrimitives.Add(cube);
    return cube;
  }

  // A flat grid of cellsU x cellsV quads in the y = 0 plane, added and selected.
  TBasePrimitive* AddGrid(int cellsU, int cellsV, double size = 64, TMaterial* material = nullptr) {
    auto* grid = new TGrid(cellsU, cellsV, TVertice(0, 0, 0), TVertice(size, 0, size), 0, material ? material : &M1);
    Primitives.AddPrimitive(grid, true, false);
    SelectedPrimitives.Add(grid);
    return grid;
  }

  // The vertex of the object at a position (within 0.001), or nullptr.
  static TVertice* VertexAt(const TBasePrimitive& object, double x, double y, double z) {
    TVertice probe(x, y, z);
    int index = object.Vertices.IndexOfPosition(probe);
    return index < 0 ? nullptr : object.Vertices.Items(index);
  }

  static void SelectVertices(TBasePrimitive& object, std::initializer_list<int> indices) {
    object.SelectedVertices.Clear();
    for (int i : indices) object.SelectedVertices.Add(object.Vertices.Items(i));
  }
  // Edges by their two end vertex indices.
  static void SelectEdges(TBasePrimitive& object, std::initializer_list<std::pair<int, int>> ends) {
    object.SelectedEdges.Clear();
    for (auto [a, b] : ends) {
      TEdge* edge = object.FindEdge(object.Vertices.Items(a), object.Vertices.Items(b));
      ASSERT_NE(edge, nullptr) << "no edge " << a << "-" << b;
      object.SelectedEdges.Add(edge);
    }
  }
  static void SelectPolygons(TBasePrimitive& object, std::initializer_list<int> indices) {
    object.SelectedPolygons.Clear();
    for (int i : indices) object.SelectedPolygons.Add(object.Polygons.Items(i));
  }

  std::string Scene() const { return testing::SceneFingerprint(Primitives); }

  // Runs a tool by its code through the executer, as the editor does.
  bool Run(int code, const TParamList& params) { return Executer.ExecuteByCode(code, 0, params); }

  // Undo gives back `before`, redo gives back `after` (the scene's texts).
  void ExpectUndoRedo(const std::string& before, const std::string& after) {
    ASSERT_GT(History.UndoCount(), 0);
    History.Undo();
    EXPECT_EQ(Scene(), before) << "undo";
    History.Redo();
    EXPECT_EQ(Scene(), after) << "redo";
  }
};

}  // namespace brixa::operations_test
