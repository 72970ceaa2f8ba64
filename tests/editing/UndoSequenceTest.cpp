// Undo and redo by object snapshots, as a user meets them: a sequence of
// different tools undone to the start and redone to the end, checked against
// the scene recorded after every step.

#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "operations/PolygonTriangulator.h"

namespace brixa::editing_test {
namespace {

using UndoRedo = EditingScene;

TEST_F(UndoRedo, SequenceOfToolsUndoneAndRedoneStepByStep) {
  AddCube(0, &M1, "a");    // 1
  AddCube(200, &M2, "b");  // 2
  AddGrid(400, &M1);       // 3
  Primitives.FindByID(1)->GroupID = 9;
  Primitives.FindByID(1)->Comments = "keep me";

  struct Step {
    std::string hint;
    // Selection after undoing the step (what the step snapshotted) and after
    // redoing it (what the step produced), in order.
    std::vector<int> afterUndo, afterRedo;
  };
  std::vector<Step> steps;
  std::vector<TSceneState> states{Capture()};
  auto recordStep = [&](Step step) {
    ASSERT_TRUE(SceneSound());
    states.push_back(Capture());
    steps.push_back(std::move(step));
    EXPECT_EQ(History.UndoCaption(), "Undo " + steps.back().hint);
  };

  // 1. Move two objects.
  Select({1, 2});
  TParamList move;
  move.AddDouble(10, "dx");
  ASSERT_TRUE(Executer.ExecuteTool(MakeTool<TTestMover>(umSnapshot), move));
  recordStep({"Move", {1, 2}, {1, 2}});

  // 2. Create a cube (undo mode 1: nothing snapshotted).
  TParamList create;
  create.AddDouble(600, "x");
  create.AddObjectRef(&M2, "material");
  ASSERT_TRUE(Executer.ExecuteTool(MakeTool<TTestCubeCreator>(), create));
  ASSERT_EQ(IDs(SelectedPrimitives), (std::vector<int>{4}));
  recordStep({"Create cube", {}, {4}});

  // 3. Triangulate the grid and the new cube through the factory.
  Select({3, 4});
  TParamList triangulate;
  triangulate.AddBoolean(true, "doCentriodTriangulation");
  ASSERT_TRUE(Executer.ExecuteByCode(24, 0, triangulate));
  ASSERT_EQ(Primitives.FindByID(4)->Polygons.Count(), 6 * 4);
  for (TPolygon* p : Primitives.FindByID(3)->Polygons) ASSERT_EQ(p->VertexCount(), 3);
  recordStep({"Triangulate polygons", {3, 4}, {3, 4}});

  // 4. Delete b.
  Select({2});
  TParamList none;
  ASSERT_TRUE(Executer.ExecuteTool(MakeTool<TTestDeleter>(), none));
  ASSERT_EQ(Primitives.FindByID(2), nullptr);
  ASSERT_EQ(SelectedPrimitives.Count(), 0);
  recordStep({"Delete", {2}, {}});

  // 5. Drag a and the cube upwards in three moves: one undo step.
  Select({4, 1});
  TParamList lift;
  lift.AddDouble(5, "dy");
  std::unique_ptr<TBaseTool> drag = MakeTool<TTestMover>(umSnapshot);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Executer.RunDragStep(drag, lift));
  Executer.FinishDrag(std::move(drag));
  recordStep({"Move", {4, 1}, {4, 1}});

  ASSERT_EQ(History.UndoCount(), 5);
  const int changesBefore = SceneChanges;

  // Undo to the start. The main window clears the selection first.
  for (int k = static_cast<int>(steps.size()); k >= 1; --k) {
    SCOPED_TRACE("undo of step " + std::to_string(k));
    SelectedPrimitives.Clear();
    History.Undo();
    EXPECT_TRUE(SceneSound());
    EXPECT_EQ(Capture(), states[static_cast<std::size_t>(k - 1)]);
    const auto& expected = steps[static_cast<std::size_t>(k - 1)].afterUndo;
    EXPECT_EQ(IDs(SelectedPrimitives), expected);
    EXPECT_EQ(LastIDs(expected.size()), expected);  // restored objects come last
  }
  EXPECT_EQ(History.UndoCaption(), "Nothing to undo");
  EXPECT_EQ(Primitives.FindByID(1)->GroupID, 9);

  // Redo to the end.
  for (int k = 1; k <= static_cast<int>(steps.size()); ++k) {
    SCOPED_TRACE("redo of step " + std::to_string(k));
    SelectedPrimitives.Clear();
    History.Redo();
    EXPECT_TRUE(SceneSound());
    EXPECT_EQ(Capture(), states[static_cast<std::size_t>(k)]);
    const auto& expected = steps[static_cast<std::size_t>(k - 1)].afterRedo;
    EXPECT_EQ(IDs(SelectedPrimitives), expected);
    EXPECT_EQ(LastIDs(expected.size()), expected);
  }
  EXPECT_EQ(History.RedoCaption(), "Nothing to redo");
  EXPECT_EQ(SceneChanges - changesBefore, 10);  // one per undo and redo

  // And back once more: a redone step undoes again.
  History.Undo();
  EXPECT_EQ(Capture(), states[4]);
}

TEST_F(UndoRedo, UndoOfAMoveRestoresSelectsAndAppends) {
  AddCube(0, &M1, "a");
  AddCube(100, &M1, "b");
  AddCube(200, &M2, "c");
  const TSceneState before = Capture();
  Select({1, 2});
  TParamList move;
  move.AddDouble(7, "dz");
  auto mover = MakeTool<TTestMover>(umSnapshot);
  TTestMover* raw = mover.get();
  // Running twice takes the snapshot once.
  raw->Run(move);
  raw->Run(move);
  EXPECT_EQ(raw->UndoSnapshots.Count(), 2);
  EXPECT_EQ(raw->Setups, 1);
  EXPECT_EQ(Primitives.FindByID(2)->Vertices[0]->Z, 14);
  SelectedPrimitives.Clear();
  raw->Undo();
  EXPECT_EQ(Capture(), before);
  EXPECT_EQ(IDs(Primitives), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(IDs(SelectedPrimitives), (std::vector<int>{1, 2}));
  EXPECT_TRUE(SceneSound());
}

TEST_F(UndoRedo, UndoSkipsAnObjectDeletedByAnotherCommand) {
  AddCube(0, &M1, "a");
  AddCube(100, &M1, "b");
  Select({1, 2});
  TParamList move;
  move.AddDouble(3, "dx");
  auto mover = MakeTool<TTestMover>(umSnapshot);
  mover->Run(move);
  const double movedX = Primitives.FindByID(2)->Vertices[0]->X;
  // An unrecorded command deletes a.
  SelectedPrimitives.Extract(Primitives.FindByID(1));
  Primitives.RemoveByID(1);
  SelectedPrimitives.Clear();
  mover->Undo();
  EXPECT_TRUE(SceneSound());
  EXPECT_EQ(IDs(Primitives), (std::vector<int>{1, 2}));
  EXPECT_EQ(Primitives.FindByID(1)->Vertices[0]->X, 0);
  EXPECT_EQ(Primitives.FindByID(2)->Vertices[0]->X, 100);
  EXPECT_EQ(mover->RedoSnapshots.Count(), 1);  // only b was there to remember
  SelectedPrimitives.Clear();
  mover->Redo();
  EXPECT_TRUE(SceneSound());
  EXPECT_EQ(IDs(Primitives), (std::vector<int>{2}));
  EXPECT_EQ(Primitives.FindByID(2)->Vertices[0]->X, movedX);
}

TEST_F(UndoRedo, ClonerThatKeepsItsOriginalsUndoesAndRedoes) {
  AddCube(0, &M1, "a");
  AddCube(100, &M2, "b");
  Select({1, 2});
  const TSceneState before = Capture();
  TParamList none;
  ASSERT_TRUE(Executer.ExecuteTool(MakeTool<TTestCloner>(), none));
  const TSceneState after = Capture();
  ASSERT_EQ(IDs(Primitives), (std::vector<int>{1, 2, 3, 4}));
  History.Undo();
  EXPECT_TRUE(SceneSound());
  EXPECT_EQ(Capture(), before);
  History.Redo();
  EXPECT_TRUE(SceneSound());
  EXPECT_EQ(Capture(), after);
  EXPECT_EQ(IDs(SelectedPrimitives), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(UndoRedo, RestoringAnIdentifierStillInTheSceneReplacesThatObject) {
  AddCube(0, &M1, "a");
  AddCube(100, &M2, "b");
  Select({1, 2});
  const TSceneState before = Capture();
  TParamList none;
  // This cloner records only its copies: the originals stay in the scene under
  // the identifiers of its snapshots, and stay selected.
  ASSERT_TRUE(Executer.ExecuteTool(MakeTool<TTestCloner>(false), none));
  ASSERT_EQ(IDs(Primitives), (std::vector<int>{1, 2, 3, 4}));
  History.Undo();
  EXPECT_TRUE(SceneSound());  // no identifier twice, no freed object selected
  EXPECT_EQ(Capture(), before);
  EXPECT_EQ(IDs(SelectedPrimitives), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace brixa::editing_test
