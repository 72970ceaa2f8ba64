#pragma once
// Small meshes and helpers shared by the vertex-operation tests.

#include <functional>
#include <memory>
#include <vector>

#include "geometry/Messages.h"
#include "geometry/Paths.h"
#include "operations/OperationsFixture.h"

namespace brixa::operations_test {

enum class TVertexMesh {
  Quad,      // 64 x 64 square in y = 0 (corners 0..3 counter-clockwise from the origin)
  Tris,      // the same square as the triangles 0 1 2 and 0 2 3
  Corner,    // three 64-unit quads around the corner (0,0,0), facing outwards (vertex 0 is the corner)
  Strip,     // three 64-unit quads in a row along x (bottom row 0..3, top row 4..7 at z = 64)
  Grid,      // 4 x 4 cells of 16 in y = 0 (the fixture's grid)
  Cube,      // the fixture's 64-unit cube
  OpenFill,  // a 64 square whose sides AB, BC, CD carry quads and DA is missing (A..D = 0..3)
};

using TFill = std::function<void(TParamList&)>;

class VertexTest : public OperationsTest {
 protected:
  void SetUp() override { ClearLastMessage(); }

  TBasePrimitive* Build(TVertexMesh mesh) {
    switch (mesh) {
      case TVertexMesh::Quad:
        return AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 1, 2, 3}});
      case TVertexMesh::Tris:
        return AddMesh({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}, {{0, 1, 2}, {0, 2, 3}});
      case TVertexMesh::Corner:
        return AddCorner(64);
      case TVertexMesh::Strip:
        return AddMesh({{0, 0, 0},
                        {64, 0, 0},
                        {128, 0, 0},
                        {192, 0, 0},
                        {0, 0, 64},
                        {64, 0, 64},
                        {128, 0, 64},
                        {192, 0, 64}},
                       {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}});
      case TVertexMesh::Grid:
        return AddGrid(4, 4);
      case TVertexMesh::Cube:
        return AddCube();
      case TVertexMesh::OpenFill:
        return AddMesh({{0, 0, 0},
                        {64, 0, 0},
                        {64, 0, 64},
                        {0, 0, 64},
                        {64, 0, -64},
                        {0, 0, -64},
                        {128, 0, 64},
                        {128, 0, 0},
                        {0, 0, 128},
                        {64, 0, 128}},
                       {{0, 1, 4, 5}, {1, 2, 6, 7}, {3, 8, 9, 2}});
    }
    return nullptr;
  }

  // Three quads of side s meeting at the origin, facing away from the box they bound.
  TBasePrimitive* AddCorner(double s) {
    return AddMesh({{0, 0, 0}, {s, 0, 0}, {0, s, 0}, {0, 0, s}, {s, s, 0}, {0, s, s}, {s, 0, s}},
                   {{0, 2, 4, 1}, {0, 1, 6, 3}, {0, 3, 5, 2}});
  }

  // A path of two control points, added and selected.
  TPath* AddPath() {
    auto* path = new TPath();
    path->AddControlPoint({0, 0, 0}, false, 1);
    path->AddControlPoint({10, 0, 0}, false, 1);
    Primitives.AddPrimitive(path, true, false);
    SelectedPrimitives.Add(path);
    return path;
  }

  // Selects the vertices at the positions, in that order.
  static void SelectAt(TBasePrimitive& object, const TPositions& positions) {
    object.SelectedVertices.Clear();
    for (const auto& p : positions) {
      TVertice* v = VertexAt(object, p[0], p[1], p[2]);
      ASSERT_NE(v, nullptr) << p[0] << "," << p[1] << "," << p[2];
      object.SelectedVertices.Add(v);
    }
  }

  // Runs a tool as a viewport drag: one step per parameter filler, then the drag ends.
  void Drag(int code, const std::vector<TFill>& steps) {
    std::unique_ptr<TBaseTool> tool = Factory.CreatePrimitiveTool(code, 0);
    ASSERT_NE(tool, nullptr);
    for (const TFill& fill : steps) {
      TParamList params;
      fill(params);
      Executer.RunDragStep(tool, params);
    }
    Executer.FinishDrag(std::move(tool));
  }

  bool RunWith(int code, const TFill& fill) {
    TParamList params;
    fill(params);
    return Run(code, params);
  }

  static bool Near(const TVertice& v, double x, double y, double z) {
    return std::abs(v.X - x) < 1e-6 && std::abs(v.Y - y) < 1e-6 && std::abs(v.Z - z) < 1e-6;
  }
};

// The corners of the quad (and of the open fill's gap), counter-clockwise from the origin.
inline TPositions QuadCorners() { return {{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}}; }

// Parameter fillers.
inline TFill NoParams() {
  return [](TParamList&) {};
}
inline TFill VectorParam(const char* name, double x, double y, double z) {
  return [=](TParamList& p) { p.AddObject(std::make_unique<TVertice>(x, y, z), name); };
}
inline TFill MoveParams(double x, double y, double z, bool absolute) {
  return [=](TParamList& p) {
    p.AddObject(std::make_unique<TVertice>(x, y, z), "moveVector");
    p.AddBoolean(absolute, "moveRelative");
  };
}
inline TFill WeldParams(double distance, bool target) {
  return [=](TParamList& p) {
    p.AddDouble(distance, "weldDistance");
    p.AddBoolean(target, "doTargetWeld");
  };
}
inline TFill MagnetStep(int range, int type, double dx, double dy, double dz) {
  return [=](TParamList& p) {
    p.AddInteger(range, "magnetRange");
    p.AddInteger(type, "magnetType");
    p.AddObject(std::make_unique<TVertice>(dx, dy, dz), "delta");
  };
}
inline TFill BevelStep(TMaterial* material, int units) {
  return [=](TParamList& p) {
    p.AddDouble(0.001, "epsilon");
    p.AddObjectRef(material, "selectedMaterial");
    p.AddInteger(units, "numberOfUnits");
  };
}
inline TFill MaterialParam(TMaterial* material) {
  return [=](TParamList& p) { p.AddObjectRef(material, "selectedMaterial"); };
}
inline TFill IntParam(const char* name, int value) {
  return [=](TParamList& p) { p.AddInteger(value, name); };
}

}  // namespace brixa::operations_test
