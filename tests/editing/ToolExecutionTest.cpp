// The tool factory's tables, the executer (refusal, recording, failure
// restore, the drag protocol) and the undo history's stacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "EditingFixture.h"
#include "geometry/Errors.h"
#include "geometry/Messages.h"
#include "operations/PolygonTriangulator.h"

namespace brixa::editing_test {
namespace {

// --- Factory ---------------------------------------------------------------------------

using ToolFactory = EditingScene;

// Tests the tool factory's code tables and tool creation, the executer that refuses, runs, records
// or rolls back tools, the drag protocol, and the bounded undo and redo stacks. A drag reruns one
// tool at each step and records it once, at FinishDrag. Every test runs on the EditingScene
// fixture, aliased here as ToolFactory, which supplies Factory, Executer, History, the scene and
// selection lists and the SceneChanges counter. ToolExecution swaps in a message handler that
// collects user messages and restores the earlier one afterwards. Its scripted tools' Allow, Work,
// OnUndo and OnRedo hooks steer each case, while TScriptedTool::Destroyed and DestroyedHints show
// which tools were freed.
TEST_F(ToolFactory, EveryMatrixCodeIsKnownToItsTable) {
  // insert returns false for a code already seen, so any duplicate in the primitive table fails
  // here.
  std::set<int> codes;
  for (const auto& entry : TToolFactory::PrimitiveTools()) EXPECT_TRUE(codes.insert(entry.Code).second) << entry.Code;
  EXPECT_EQ(codes.size(), 73u);
  // Each command holds six codes, one per edit mode; kNoTool marks a mode without a tool.
  for (const auto& command : TToolFactory::Commands())
    for (int mode = 0; mode < 6; ++mode) {
      int code = command.Codes[static_cast<std::size_t>(mode)];
      if (code == kNoTool) continue;
      // Skeleton-mode codes are looked up in the skeleton table and all other modes in the
      // primitive table.
      if (mode == emSkeleton) {
        // 77 and 78 are the splitter and flipper the main window runs itself.
        if (code != 77 && code != 78) {
          EXPECT_NE(TToolFactory::FindSkeletonTool(code), nullptr) << code;
        }
      } else {
        EXPECT_NE(TToolFactory::FindPrimitiveTool(code), nullptr) << code;
      }
    }
  EXPECT_EQ(TToolFactory::Commands().size(), 35u);
  EXPECT_EQ(TToolFactory::FindCommand(14)->Caption, "Gen. UV");
  // Worked lookups: command 24 in vertex mode runs tool 47, and command 30 in skeleton mode runs
  // skeleton tool 8.
  EXPECT_EQ(TToolFactory::CommandToolCode(24, emVertex), 47);
  EXPECT_EQ(TToolFactory::CommandToolCode(27, emFace), 38);
  EXPECT_EQ(TToolFactory::CommandToolCode(30, emSkeleton), 8);
  EXPECT_EQ(TToolFactory::CommandToolCode(34, emObject), 80);
  EXPECT_EQ(TToolFactory::CommandToolCode(20, emObject), kNoTool);
  EXPECT_EQ(TToolFactory::CommandToolCode(35, emObject), kNoTool);
  // Mode 6 lies outside the six modes, so the lookup yields kNoTool.
  EXPECT_EQ(TToolFactory::CommandToolCode(0, 6), kNoTool);
}

TEST_F(ToolFactory, OnlyBuiltToolsAreCreatedAndFixedModesWin) {
  int executed = 0;
  // Counts the runs the factory reports through its callback.
  Factory.OnToolExecuted = [&](TBaseTool*) { ++executed; };
  for (const auto& entry : TToolFactory::PrimitiveTools()) {
    auto tool = Factory.CreatePrimitiveTool(entry.Code, 0);
    // Creation returns null exactly for table entries whose Make is null.
    EXPECT_EQ(tool != nullptr, entry.Make != nullptr) << entry.ClassName;
  }
  // Every vertex, edge, polygon, face, object and creation tool is built; the
  // slicer, smoother, constructive geometry, path and noise tools are not yet.
  for (int code : {0, 7, 11, 16, 19, 24, 30, 35, 46, 50, 52, 53, 60, 61, 72})
    EXPECT_NE(Factory.CreatePrimitiveTool(code, 0), nullptr) << code;
  // No skeleton tool in the table is created.
  for (const auto& entry : TToolFactory::SkeletonTools()) EXPECT_EQ(Factory.CreateSkeletonTool(entry.Code, 0), nullptr);
  // A negative code, unbuilt codes and the codes the main window runs itself all give null.
  for (int code : {-1, 17, 18, 26, 31, 33, 34, 77, 78, 81})
    EXPECT_EQ(Factory.CreatePrimitiveTool(code, 0), nullptr) << code;

  auto tool = Factory.CreatePrimitiveTool(24, 1);
  auto* triangulator = dynamic_cast<TPolygonTriangulator*>(tool.get());
  ASSERT_NE(triangulator, nullptr);
  EXPECT_EQ(triangulator->UndoMode, 1);  // 24 has no fixed mode
  // The created tool is wired to the fixture's scene list and selection.
  EXPECT_EQ(triangulator->SceneObjects, &Primitives);
  EXPECT_EQ(triangulator->TargetObjects, &SelectedPrimitives);
  EXPECT_EQ(triangulator->Hint, "Triangulate polygons");
  EXPECT_EQ(triangulator->Description, "Triangulates polygons");
  TParamList params;
  triangulator->Run(params);
  // Running the tool fires OnToolExecuted once.
  EXPECT_EQ(executed, 1);

  struct ModeCase {
    int code, requested, expected;
  };
  // A code with a fixed undo mode ignores the request, e.g. 48 asked for 0 gets 3 and 62 asked for
  // 0 gets 1; codes 24 and 35 keep whatever was asked.
  for (auto c : {ModeCase{48, 0, 3}, ModeCase{39, 1, 3}, ModeCase{62, 0, 1}, ModeCase{79, 3, 1}, ModeCase{32, 3, 0},
                 ModeCase{24, 3, 3}, ModeCase{35, 1, 1}})
    EXPECT_EQ(TToolFactory::EffectivePrimitiveUndoMode(c.code, c.requested), c.expected) << c.code;

  // The command matrix goes through the same creation.
  EXPECT_NE(dynamic_cast<TPolygonTriangulator*>(Factory.CreateCommandTool(3, emObject).get()), nullptr);
  // Command 3 gives the triangulator in object and polygon mode but nothing in face mode; command
  // 6 in skeleton mode and unknown command 99 give null.
  EXPECT_NE(dynamic_cast<TPolygonTriangulator*>(Factory.CreateCommandTool(3, emPolygon).get()), nullptr);
  EXPECT_EQ(Factory.CreateCommandTool(3, emFace), nullptr);
  EXPECT_EQ(Factory.CreateCommandTool(6, emSkeleton), nullptr);
  EXPECT_EQ(Factory.CreateCommandTool(99, emObject), nullptr);
}

// A tool reads its parameters by name and some by position: every built tool
// declares each name once.
TEST_F(ToolFactory, EveryBuiltToolDeclaresEachParameterOnce) {
  for (const auto& entry : TToolFactory::PrimitiveTools()) {
    // Unbuilt tools are skipped.
    if (entry.Make == nullptr) continue;
    std::set<std::string> names;
    for (const TParamDeclaration& p : Factory.PrimitiveToolParameters(entry.Code)) {
      std::string name(p.Name);
      // Names are compared upper-cased, so two declarations differing only in case count as a
      // duplicate.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
      EXPECT_TRUE(names.insert(name).second) << entry.ClassName << " declares " << p.Name << " twice";
      EXPECT_FALSE(p.Description.empty()) << entry.ClassName << "." << p.Name;
      // An object parameter must declare an empty default.
      if (p.Kind == TParamKind::Object) {
        EXPECT_TRUE(p.Default.empty()) << entry.ClassName << "." << p.Name;
      }
    }
  }
}

TEST_F(ToolFactory, DeclaresTheTriangulatorParameters) {
  auto params = Factory.PrimitiveToolParameters(24);
  // Order matters here, since parameters may be read by position.
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0].Name, "doCentriodTriangulation");
  EXPECT_EQ(params[1].Name, "doSelectionOnly");
  for (const auto& p : params) EXPECT_EQ(p.Kind, TParamKind::Boolean);
  // Tool 32 is built but takes no parameters; unbuilt tool 17 also gives an empty list.
  EXPECT_TRUE(Factory.PrimitiveToolParameters(32).empty());
  EXPECT_TRUE(Factory.PrimitiveToolParameters(17).empty());
}

// --- Executer ------------------------------------------------------------------------

class ToolExecution : public EditingScene {
 protected:
  // Each message the scene reports, in arrival order, with its kind.
  std::vector<std::pair<TMessageKind, std::string>> Messages;
  // The handler that was in place before the test, put back in TearDown.
  TMessageHandler Previous;
  void SetUp() override {
    Previous =
        SetMessageHandler([this](TMessageKind kind, const std::string& text) { Messages.emplace_back(kind, text); });
  }
  void TearDown() override { SetMessageHandler(Previous); }

  // The hint also tells tools apart in DestroyedHints and in undo captions.
  std::unique_ptr<TScriptedTool> Scripted(std::uint8_t undoMode, std::string hint = "Scripted") {
    return MakeTool<TScriptedTool>(undoMode, std::move(hint));
  }
  // Shifts every vertex of every target along X, so a test can see whether a run's effect stayed
  // or was undone.
  static void MoveTargetsBy(TScriptedTool& tool, double dx) {
    for (TBasePrimitive* p : *tool.TargetObjects)
      for (TVertice* v : p->Vertices) v->X += dx;
  }
};

TEST_F(ToolExecution, UnknownCodeDoesNothing) {
  TParamList params;
  // An unknown primitive code, command 20 in object mode and skeleton code 0 all return false,
  // record nothing and report no scene change.
  EXPECT_FALSE(Executer.ExecuteByCode(17, 0, params));
  EXPECT_FALSE(Executer.ExecuteCommand(20, emObject, params));
  EXPECT_FALSE(Executer.ExecuteSkeletonTool(0, 0, params));
  EXPECT_EQ(History.UndoCount(), 0);
  EXPECT_EQ(SceneChanges, 0);
}

TEST_F(ToolExecution, RefusalShowsTheErrorMessageAndFreesTheTool) {
  TParamList params;
  auto tool = Scripted(umSnapshot);
  // Returning false from Allow refuses the tool before it runs; a non-empty ErrorMessage is shown
  // as an error.
  tool->Allow = [](TScriptedTool& t) {
    t.ErrorMessage = "Please select multiple polygons of one or more primitives.";
    return false;
  };
  EXPECT_FALSE(Executer.ExecuteTool(std::move(tool), params));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].first, TMessageKind::Error);
  EXPECT_EQ(Messages[0].second, "Please select multiple polygons of one or more primitives.");
  // Without a message the refusal is silent.
  auto silent = Scripted(umSnapshot);
  silent->Allow = [](TScriptedTool&) { return false; };
  EXPECT_FALSE(Executer.ExecuteTool(std::move(silent), params));
  EXPECT_EQ(Messages.size(), 1u);
  // Both refused tools were freed, since ownership passed to the executer.
  EXPECT_EQ(TScriptedTool::Destroyed, 2);
  EXPECT_EQ(History.UndoCount(), 0);
  EXPECT_EQ(SceneChanges, 0);
}

TEST_F(ToolExecution, RunClearsHighlightsAndRecordsAllButUndoMode3) {
  TBasePrimitive* cube = AddCube(0, &M1);
  Select({cube->ID});
  cube->HighlightedPolygons.Add(cube->Polygons[0]);
  cube->HighlightedVertices.Add(cube->Vertices[0]);
  TParamList params;
  // A successful run clears every highlight and pushes the tool onto the undo stack.
  EXPECT_TRUE(Executer.ExecuteTool(Scripted(umSnapshot), params));
  EXPECT_EQ(cube->HighlightedPolygons.Count(), 0);
  EXPECT_EQ(cube->HighlightedVertices.Count(), 0);
  EXPECT_EQ(History.UndoCount(), 1);
  // A tool of undo mode 3 (as the hider always is) runs and is freed, not recorded.
  auto hidden = Scripted(umNotRecorded);
  TScriptedTool* raw = hidden.get();
  EXPECT_TRUE(Executer.ExecuteTool(std::move(hidden), params));
  EXPECT_EQ(TScriptedTool::Destroyed, 1);
  EXPECT_EQ(History.UndoCount(), 1);
  // The undo top is still the first tool, not the unrecorded one.
  EXPECT_NE(History.UndoStack.Top(), raw);
  // Each run counts one scene change, whether recorded or not.
  EXPECT_EQ(SceneChanges, 2);
}

TEST_F(ToolExecution, FailedRunRestoresTheTargetsAndRethrows) {
  TBasePrimitive* a = AddCube(0, &M1, "a");
  AddCube(100, &M2, "b");
  TBasePrimitive* c = AddCube(200, &M1, "c");
  // A non-geometric field, so the comparison with the captured state shows the restore brings back
  // more than vertices.
  a->GroupID = 4;
  // Two of the three cubes are targets; c is not and must keep its identity.
  Select({2, 1});
  const TSceneState before = Capture();
  TParamList params;
  auto tool = Scripted(umSnapshot);
  tool->Work = [](TScriptedTool& t) {
    // The tool moves its targets and then deletes one from both lists before throwing, so the
    // restore has to undo a partial change.
    MoveTargetsBy(t, 50);
    // Half-way: one target already deleted.
    TBasePrimitive* first = t.TargetObjects->First();
    t.TargetObjects->Extract(first);
    t.SceneObjects->Remove(first);
    throw EBrixaError("broken");
  };
  try {
    Executer.ExecuteTool(std::move(tool), params);
    FAIL() << "no error";
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(), "broken");
  }
  // The failed tool is freed rather than recorded, and the error reaches the caller unchanged.
  EXPECT_EQ(TScriptedTool::Destroyed, 1);
  EXPECT_EQ(History.UndoCount(), 0);
  EXPECT_EQ(Capture(), before);
  // The surviving target was replaced in place; the deleted one came back at the end.
  EXPECT_EQ(IDs(Primitives), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(Primitives.FindByID(3), c);
  // a was a target and is now a restored copy at a new address, while c kept its original object.
  EXPECT_NE(Primitives.FindByID(1), a);
  EXPECT_EQ(IDs(SelectedPrimitives), (std::vector<int>{1, 2}));
  EXPECT_TRUE(SceneSound());
  // The failed run still reports one scene change.
  EXPECT_EQ(SceneChanges, 1);
}

TEST_F(ToolExecution, FailedCreationRemovesWhatItMade) {
  AddCube(0, &M1);
  TParamList params;
  auto tool = Scripted(umNoSnapshot);
  // A creating tool (no snapshot) adds a cube to the scene and targets, lists its ID in
  // AffectedIDs, then throws.
  tool->Work = [](TScriptedTool& t) {
    auto* made = new TCube(0, nullptr, 1, 1, 1, TVertice(0, 0, 0), TVertice(1, 1, 1));
    t.SceneObjects->AddPrimitive(made, true, false);
    t.TargetObjects->Add(made);
    t.AffectedIDs.Add(made->ID);
    throw EBrixaError("no room");
  };
  EXPECT_THROW(Executer.ExecuteTool(std::move(tool), params), EBrixaError);
  // Only the cube that existed before remains, and nothing is selected.
  EXPECT_EQ(IDs(Primitives), (std::vector<int>{1}));
  EXPECT_EQ(SelectedPrimitives.Count(), 0);
}

// --- Drag protocol ---------------------------------------------------------------------

TEST_F(ToolExecution, DragRerunsOneToolAndRecordsItOnce) {
  AddCube(0, &M1);
  AddCube(100, &M2);
  Select({1, 2});
  const TSceneState before = Capture();
  TParamList params;
  // Moves by 5 per step, so after four steps vertex 0 of cube 1 goes from 0 to 20.
  params.AddDouble(5, "dx");
  std::unique_ptr<TBaseTool> tool = MakeTool<TTestMover>(umSnapshot);
  auto* mover = static_cast<TTestMover*>(tool.get());
  // RunDragStep takes the tool by reference, so the caller keeps owning it between steps.
  for (int step = 0; step < 4; ++step) EXPECT_TRUE(Executer.RunDragStep(tool, params));
  // Setup runs on the first step only, Execute on every step.
  EXPECT_EQ(mover->Setups, 1);
  EXPECT_EQ(mover->Executes, 4);
  // Two entries, matching the two selected cubes, not one per step.
  EXPECT_EQ(mover->UndoSnapshots.Count(), 2);  // the snapshot is taken once
  // Nothing is recorded until FinishDrag.
  EXPECT_EQ(History.UndoCount(), 0);
  EXPECT_EQ(SceneChanges, 4);
  EXPECT_EQ(Primitives.FindByID(1)->Vertices[0]->X, 20);
  Executer.FinishDrag(std::move(tool));
  EXPECT_EQ(History.UndoCount(), 1);
  EXPECT_EQ(History.UndoStack.Top(), mover);
  // Clearing the selection first shows that the undo also restores the selection captured before
  // the drag.
  SelectedPrimitives.Clear();
  History.Undo();
  EXPECT_EQ(Capture(), before);
}

TEST_F(ToolExecution, RefusalMidDragKeepsTheToolRunning) {
  AddCube(0, &M1);
  Select({1});
  TParamList params;
  int step = 0;
  std::unique_ptr<TBaseTool> tool = Scripted(umSnapshot);
  auto* scripted = static_cast<TScriptedTool*>(tool.get());
  // Only step 1 is refused, with the message "not now".
  scripted->Allow = [&](TScriptedTool& t) {
    t.ErrorMessage = step == 1 ? "not now" : "";
    return step != 1;
  };
  scripted->Work = [](TScriptedTool& t) { MoveTargetsBy(t, 1); };
  // The refused step returns false, but the tool survives and runs on later steps, so it executes
  // twice.
  for (step = 0; step < 3; ++step) EXPECT_EQ(Executer.RunDragStep(tool, params), step != 1);
  EXPECT_EQ(TScriptedTool::Destroyed, 0);
  ASSERT_EQ(tool.get(), scripted);
  EXPECT_EQ(scripted->Executes, 2);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].second, "not now");
  Executer.FinishDrag(std::move(tool));
  EXPECT_EQ(History.UndoCount(), 1);
  // The recorded tool now lives on the undo stack and is not freed.
  EXPECT_EQ(TScriptedTool::Destroyed, 0);
  History.Undo();
  // One undo takes back both moves, because the whole drag is a single undo entry.
  EXPECT_EQ(Primitives.FindByID(1)->Vertices[0]->X, 0);
}

TEST_F(ToolExecution, UnrecordedOrNeverRunDragToolsAreFreedAtTheEnd) {
  AddCube(0, &M1);
  Select({1});
  TParamList params;
  std::unique_ptr<TBaseTool> hider = Scripted(umNotRecorded);
  // An unrecorded tool runs on each step, and FinishDrag then frees it instead of recording it.
  for (int step = 0; step < 3; ++step) EXPECT_TRUE(Executer.RunDragStep(hider, params));
  EXPECT_EQ(TScriptedTool::Destroyed, 0);
  EXPECT_EQ(static_cast<TScriptedTool*>(hider.get())->Executes, 3);
  Executer.FinishDrag(std::move(hider));
  EXPECT_EQ(TScriptedTool::Destroyed, 1);

  std::unique_ptr<TBaseTool> refused = Scripted(umSnapshot);
  static_cast<TScriptedTool*>(refused.get())->Allow = [](TScriptedTool&) { return false; };
  // Refused on its only step, so it never ran; FinishDrag frees it without recording anything.
  EXPECT_FALSE(Executer.RunDragStep(refused, params));
  Executer.FinishDrag(std::move(refused));
  EXPECT_EQ(TScriptedTool::Destroyed, 2);
  EXPECT_EQ(History.UndoCount(), 0);
  // FinishDrag accepts null, as after a failed step.
  Executer.FinishDrag(nullptr);
}

TEST_F(ToolExecution, FailureMidDragRestoresTheSceneBeforeTheDrag) {
  AddCube(0, &M1);
  Select({1});
  const TSceneState before = Capture();
  TParamList params;
  int step = 0;
  std::unique_ptr<TBaseTool> tool = Scripted(umSnapshot);
  static_cast<TScriptedTool*>(tool.get())->Work = [&](TScriptedTool& t) {
    MoveTargetsBy(t, 3);
    // Step 2 throws after moving, following two steps that completed.
    if (step == 2) throw EBrixaError("step failed");
  };
  for (step = 0; step < 2; ++step) Executer.RunDragStep(tool, params);
  EXPECT_THROW(Executer.RunDragStep(tool, params), EBrixaError);
  // The failing step frees the tool, empties the caller's pointer and restores the scene,
  // selection included, to its state before the first step.
  EXPECT_EQ(tool, nullptr);
  EXPECT_EQ(TScriptedTool::Destroyed, 1);
  EXPECT_EQ(Capture(), before);
  EXPECT_EQ(IDs(SelectedPrimitives), (std::vector<int>{1}));
  // Finishing with the emptied pointer records nothing.
  Executer.FinishDrag(std::move(tool));
  EXPECT_EQ(History.UndoCount(), 0);
}

// --- Undo history ----------------------------------------------------------------------

TEST_F(ToolExecution, HistoryKeepsTwentyStepsAndFreesTheOldest) {
  TParamList params;
  int changes = 0;
  // OnChange fires on every push, 21 times in all.
  History.OnChange = [&] { ++changes; };
  // 21 tools with hints "1" to "21" go into a history that holds 20.
  for (int i = 1; i <= 21; ++i) Executer.ExecuteTool(Scripted(umSnapshot, std::to_string(i)), params);
  EXPECT_EQ(History.UndoCount(), 20);
  EXPECT_EQ(TScriptedTool::Destroyed, 1);
  // The 21st push frees the oldest entry, hint "1", and "2" becomes the bottom of the stack.
  EXPECT_EQ(TScriptedTool::DestroyedHints, (std::vector<std::string>{"1"}));
  EXPECT_EQ(History.UndoStack.First()->Hint, "2");
  EXPECT_EQ(changes, 21);
  for (int i = 0; i < 20; ++i) History.Undo();
  EXPECT_EQ(History.UndoCaption(), "Nothing to undo");
  // Once all 20 are undone, the redo caption names the oldest tool still kept.
  EXPECT_EQ(History.RedoCaption(), "Redo 2");
  History.Undo();  // nothing left: the first command cannot be undone
  EXPECT_EQ(History.RedoCount(), 20);
  History.Clear();
  // Clear frees the 20 remaining tools, 21 in total.
  EXPECT_EQ(TScriptedTool::Destroyed, 21);
}

TEST_F(ToolExecution, RedoReplaysInTheOrderFirstExecuted) {
  TParamList params;
  std::vector<std::string> log;
  for (const char* hint : {"a", "b", "c", "d"}) {
    auto tool = Scripted(umSnapshot, hint);
    // The hooks log each undo and redo in the order they happen.
    tool->OnUndo = [&](TScriptedTool& t) { log.push_back("undo " + t.Hint); };
    tool->OnRedo = [&](TScriptedTool& t) { log.push_back("redo " + t.Hint); };
    Executer.ExecuteTool(std::move(tool), params);
  }
  for (int i = 0; i < 3; ++i) History.Undo();
  History.Redo();
  // After three undos and one redo, b is back, leaving c and d to redo.
  EXPECT_EQ(History.RedoCount(), 2);
  EXPECT_EQ(History.UndoCount(), 2);
  EXPECT_EQ(History.UndoCaption(), "Undo b");
  History.Redo();
  History.Redo();
  // Undo goes newest first and redo replays oldest first.
  EXPECT_EQ(log, (std::vector<std::string>{"undo d", "undo c", "undo b", "redo b", "redo c", "redo d"}));
  EXPECT_EQ(History.RedoCaption(), "Nothing to redo");
  // Four runs plus six undo or redo steps, each counting one scene change.
  EXPECT_EQ(SceneChanges, 4 + 6);
}

TEST_F(ToolExecution, NewCommandAfterUndoEmptiesTheRedoStack) {
  TParamList params;
  Executer.ExecuteTool(Scripted(umSnapshot, "a"), params);
  Executer.ExecuteTool(Scripted(umSnapshot, "b"), params);
  History.Undo();
  History.Undo();
  EXPECT_EQ(History.RedoCount(), 2);
  // Running c frees a and b from the redo stack.
  Executer.ExecuteTool(Scripted(umSnapshot, "c"), params);
  EXPECT_EQ(History.RedoCount(), 0);
  EXPECT_EQ(TScriptedTool::Destroyed, 2);
  EXPECT_EQ(History.UndoCaption(), "Undo c");
  // Pushing the newest undo tool again changes nothing.
  TBaseTool* top = History.UndoStack.Top();
  // The pointer already on top is pushed again; the stack keeps a single entry.
  History.PushUndo(std::unique_ptr<TBaseTool>(top));
  EXPECT_EQ(History.UndoCount(), 1);
}

TEST_F(ToolExecution, UndoCaptionNamesTheCubeCreator) {
  TParamList params;
  // The cube creator takes its material from an object parameter named "material".
  params.AddObjectRef(&M1, "material");
  EXPECT_EQ(History.UndoCaption(), "Nothing to undo");
  Executer.ExecuteTool(MakeTool<TTestCubeCreator>(), params);
  // The caption is "Undo " followed by the tool's hint.
  EXPECT_EQ(History.UndoCaption(), "Undo Create cube");
  History.Undo();
  EXPECT_EQ(History.RedoCaption(), "Redo Create cube");
  // Undoing the creation removes the cube from the scene.
  EXPECT_EQ(Primitives.Count(), 0);
}

}  // namespace
}  // namespace brixa::editing_test
