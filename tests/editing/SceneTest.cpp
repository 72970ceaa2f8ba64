// The scene document: identifiers, selection upkeep, modification tracking and
// notifications around tool runs, undo and redo.

#include <gtest/gtest.h>

#include "editing/ParamList.h"
#include "editing/PrimitiveSelector.h"
#include "editing/ToolExecuter.h"
#include "editing/UndoRedoManager.h"
#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "support/MeshAssertions.h"

namespace brixa {
namespace {

using testing::SoundMesh;

class SceneFixture : public ::testing::Test {
 protected:
  TCube* AddCube(double x) {
    // Each cube is 10 units wide starting at x; placed at 0 and 20, two cubes never overlap.
    auto* cube = new TCube(0, nullptr, 1, 1, 1, TVertice(x, 0, 0), TVertice(x + 10, 10, 10));
    scene.Primitives.AddPrimitive(cube, true, true);
    return cube;
  }
  const TParamList& Triangulate(bool selectionOnly) {
    // Clears the shared params before adding, so repeated calls never hit the duplicate-name
    // error.
    params.Clear();
    params.AddBoolean(false, "doCentriodTriangulation");
    params.AddBoolean(selectionOnly, "doSelectionOnly");
    return params;
  }
  TParamList params;
  TScene scene;
};

TEST_F(SceneFixture, StartsEmptyWithDefaultSettings) {
  EXPECT_EQ(scene.SceneName, "new scene");
  EXPECT_EQ(scene.FileName, "new scene.bxs");
  EXPECT_EQ(scene.ShadowOpacity, 75);
  EXPECT_EQ(scene.Ambient.r, 1);
  EXPECT_FALSE(scene.Modified);
  EXPECT_FALSE(scene.HasSelection());
  EXPECT_EQ(scene.UndoRedoManager->UndoCaption(), "Nothing to undo");
}

TEST_F(SceneFixture, RemovingObjectsTakesThemOutOfTheSelectionFirst) {
  TCube* a = AddCube(0);
  TCube* b = AddCube(20);
  auto* light = new TPointLight();
  scene.Primitives.AddPrimitive(light, true, true);
  for (TBasePrimitive* p : {static_cast<TBasePrimitive*>(a), static_cast<TBasePrimitive*>(b),
                            static_cast<TBasePrimitive*>(light)})
    scene.SelectedPrimitives.Add(p);
  a->SelectedPolygons.Add(a->Polygons[0]);
  // The polygon selected on a is gathered into the scene-wide polygon selection, which the removal
  // must then empty.
  EXPECT_EQ(scene.GatherSelectedPolygons().Count(), 1);
  scene.Primitives.RemoveByID(a->ID);
  // Removing a by identifier also drops it from the object selection: 3 selected become 2.
  EXPECT_EQ(scene.SelectedPrimitives.Count(), 2);
  EXPECT_EQ(scene.SelectedPolygonsAll.Count(), 0);
  // Removing by class drops the point light from the selection as well.
  scene.Primitives.RemoveByClass<TLight>();
  EXPECT_EQ(scene.SelectedPrimitives.Count(), 1);
  scene.RemovePrimitive(b);
  EXPECT_EQ(scene.SelectedPrimitives.Count(), 0);
  EXPECT_EQ(scene.Primitives.Count(), 0);
}

TEST_F(SceneFixture, ClearEmptiesEverySelectionAndTheHistory) {
  TCube* cube = AddCube(0);
  auto* path = new TPath();
  path->AddControlPoint({0, 0, 0}, false, 1);
  path->AddControlPoint({10, 0, 0}, false, 1);
  path->SelectedControlPoints.Add(path->Items(0));
  scene.Primitives.AddPrimitive(path, true, true);
  scene.SelectedPrimitives.Add(cube);
  scene.SelectedPrimitives.Add(path);
  // ASSERT stops the test if the run fails, so the history checks below only see a completed run.
  ASSERT_TRUE(scene.ToolExecuter->ExecuteByCode(24, 0, Triangulate(false)));
  EXPECT_EQ(scene.UndoRedoManager->UndoCount(), 1);
  EXPECT_EQ(scene.GatherSelectedControlPoints().Count(), 1);
  scene.SceneName = "castle";
  scene.Clear();
  EXPECT_EQ(scene.SceneName, "new scene");
  EXPECT_EQ(scene.Primitives.Count(), 0);
  EXPECT_EQ(scene.SelectedPrimitives.Count(), 0);
  EXPECT_EQ(scene.SelectedControlPointsAll->Count(), 0);
  // Clear also empties the history.
  EXPECT_EQ(scene.UndoRedoManager->UndoCount(), 0);
  EXPECT_FALSE(scene.Modified);
  EXPECT_FALSE(scene.HasSelection());
  // Identifiers start again at 1.
  EXPECT_EQ(AddCube(0)->ID, 1);
}

TEST_F(SceneFixture, EveryRunUndoAndRedoMarksTheSceneModifiedWithOneNotification) {
  TCube* cube = AddCube(0);
  AddCube(20);
  scene.SelectedPrimitives.Add(cube);
  // Modified is reset after setup, so the next check reflects the run alone.
  scene.Modified = false;
  int changes = 0;
  scene.OnChange = [&](TScene*, int) { ++changes; };
  ASSERT_TRUE(scene.ToolExecuter->ExecuteByCode(24, 0, Triangulate(false)));
  EXPECT_TRUE(scene.Modified);
  EXPECT_EQ(changes, 1);
  const int id = cube->ID;
  // The six faces become 12 triangles, two per face.
  ASSERT_EQ(scene.Primitives.FindByID(id)->Polygons.Count(), 12);

  scene.Modified = false;
  // The selection is cleared before undo, so the check below shows that undo itself reselects the
  // restored cube.
  scene.SelectedPrimitives.Clear();
  scene.UndoRedoManager->Undo();
  EXPECT_TRUE(scene.Modified);
  EXPECT_EQ(changes, 2);
  // Looked up again by identifier; the test does not use the old cube pointer after undo.
  TBasePrimitive* restored = scene.Primitives.FindByID(id);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Polygons.Count(), 6);
  EXPECT_TRUE(scene.SelectedPrimitives.Contains(restored));
  EXPECT_EQ(scene.Primitives.Last(), restored);  // restored objects go to the end
  EXPECT_TRUE(SoundMesh(*restored));

  scene.Modified = false;
  scene.SelectedPrimitives.Clear();
  scene.UndoRedoManager->Redo();
  EXPECT_TRUE(scene.Modified);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(scene.Primitives.FindByID(id)->Polygons.Count(), 12);
  // Still two objects after redo: the cube is replaced, not duplicated.
  EXPECT_EQ(scene.Primitives.Count(), 2);
  EXPECT_EQ(scene.UndoRedoManager->UndoCaption(), "Undo Triangulate polygons");
}

TEST_F(SceneFixture, DepthFactorsSpanTheVisibleMeshes) {
  AddCube(0);
  auto* light = new TPointLight();
  light->LightPosition.SetXYZ(1000, 1000, 1000);
  scene.Primitives.AddPrimitive(light, true, true);
  scene.ComputeDepthBounds();
  // 10 is the cube's far side; the light at 1000 does not widen the bounds.
  EXPECT_EQ(scene.DepthMax.X, 10);
  EXPECT_FLOAT_EQ(scene.DepthFactorX(TVertice(10, 0, 0)), 1);
  // y 5 over the cube's 0..10 extent gives 0.5.
  EXPECT_FLOAT_EQ(scene.DepthFactorY(TVertice(0, 5, 0)), 0.5f);
  // A flat scene has no extent on one axis: the factor stays finite.
  scene.Clear();
  scene.Primitives.AddPrimitive(new TGrid(2, 2, TVertice(0, 0, 0), TVertice(10, 0, 10), 0, nullptr), true, true);
  scene.ComputeDepthBounds();
  // The grid is flat at y 0, so the y extent is zero; the expected factor there is 1.
  EXPECT_FLOAT_EQ(scene.DepthFactorY(TVertice(0, 0, 0)), 1);
}

}  // namespace
}  // namespace brixa
