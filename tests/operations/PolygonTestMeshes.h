#pragma once
// Small meshes and selection helpers shared by the polygon-operation tests.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editing/ToolFactory.h"
#include "geometry/Messages.h"
#include "operations/OperationsFixture.h"

namespace brixa::operations_test {

enum class TMesh {
  Quad,  // a 40 x 40 square in z = 0, facing -z (clockwise corners face the viewer)
  Tris,  // the same square as two triangles
  L,     // an L-shaped hexagon as two quads sharing the edge (0,0)-(40,40)
  Cube,  // a 64-unit cube (kind cube)
  Grid,  // 2 x 2 cells of 32 in y = 0, facing +y
};

class PolygonTest : public OperationsTest {
 protected:
  void SetUp() override { ClearLastMessage(); }

  TBasePrimitive* Build(TMesh mesh) {
    switch (mesh) {
      case TMesh::Quad:
        return AddMesh({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}}, {{0, 1, 2, 3}});
      case TMesh::Tris:
        return AddMesh({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}}, {{0, 1, 2}, {0, 2, 3}});
      case TMesh::L:
        return AddMesh({{0, 0, 0}, {80, 0, 0}, {80, 40, 0}, {40, 40, 0}, {40, 80, 0}, {0, 80, 0}},
                       {{0, 1, 2, 3}, {0, 3, 4, 5}});
      case TMesh::Cube:
        return AddCube();
      case TMesh::Grid:
        return AddGrid(2, 2);
    }
    return nullptr;
  }

  // A user-defined copy of the 64-unit cube (not of kind cube).
  TBasePrimitive* AddUserCube() {
    return AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}, {0, 0, 64}, {64, 0, 64}, {64, 64, 64}, {0, 64, 64}},
                   {{0, 1, 2, 3}, {7, 6, 5, 4}, {4, 5, 1, 0}, {2, 6, 7, 3}, {3, 7, 4, 0}, {5, 6, 2, 1}});
  }

 public:
  // The index of the polygon facing the direction, or -1.
  static int Facing(const TBasePrimitive& object, double x, double y, double z) {
    for (int i = 0; i < object.Polygons.Count(); ++i) {
      TPoint3D n = object.Polygons[i]->NormalValue();
      if (std::abs(n.x - x) + std::abs(n.y - y) + std::abs(n.z - z) < 1e-6) return i;
    }
    return -1;
  }

  // The index of the polygon whose corners average to the point, or -1.
  static int CentredAt(const TBasePrimitive& object, double x, double y, double z) {
    for (int i = 0; i < object.Polygons.Count(); ++i) {
      TVertice* c = object.Polygons[i]->Center();
      if (std::abs(c->X - x) + std::abs(c->Y - y) + std::abs(c->Z - z) < 1e-6) return i;
    }
    return -1;
  }

 protected:
  static void Select(TBasePrimitive& object, const std::vector<int>& indices) {
    object.SelectedPolygons.Clear();
    // In list order: undo snapshots keep the selection in polygon order.
    std::vector<int> sorted(indices);
    std::sort(sorted.begin(), sorted.end());
    for (int i : sorted) object.SelectedPolygons.Add(object.Polygons.Items(i));
  }

  // Runs a drag tool as a viewport does: one tool, a step per pointer move, then finished.
  bool Drag(int code, const TParamList& params, int steps) {
    std::unique_ptr<TBaseTool> tool = Factory.CreatePrimitiveTool(code, 0);
    bool ran = false;
    for (int i = 0; i < steps; ++i) ran = Executer.RunDragStep(tool, params) || ran;
    Executer.FinishDrag(std::move(tool));
    return ran;
  }

  // Corner positions of a polygon as text, "x,y,z" each, in corner order.
  static std::vector<std::array<double, 3>> Corners(const TPolygon& polygon) {
    std::vector<std::array<double, 3>> out;
    for (const TVertice* v : polygon.Vertices) out.push_back({v->X, v->Y, v->Z});
    return out;
  }
};

}  // namespace brixa::operations_test
