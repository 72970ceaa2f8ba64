#pragma once
// A scene without TScene: an owning object list with its selection, the
// factory, the undo history and the executer wired as the scene wires them,
// plus small tools defined for the tests.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editing/ParamList.h"
#include "editing/PrimitiveTool.h"
#include "editing/ToolExecuter.h"
#include "editing/ToolFactory.h"
#include "editing/UndoRedoManager.h"
#include "formats/Materials.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"
#include "skeleton/Skeleton.h"
#include "support/MeshAssertions.h"

namespace brixa::editing_test {

// Moves every selected object by ("dx", "dy", "dz").
class TTestMover : public TPrimitiveTool {
 public:
  using TPrimitiveTool::TPrimitiveTool;
  // Counts calls, so tests can tell how often each phase ran for one mover.
  int Setups = 0, Executes = 0;
  void Setup(const TParamList&) override {
    ++Setups;
    Hint = "Move";
  }
  // Reads the three offsets once, then shifts each vertex of every target; dx = 10 moves a cube
  // spanning x 0..64 to 10..74.
  void Execute(const TParamList& params) override {
    ++Executes;
    const double dx = params.GetDouble("dx"), dy = params.GetDouble("dy"), dz = params.GetDouble("dz");
    for (TBasePrimitive* p : *TargetObjects) {
      for (TVertice* v : p->Vertices) {
        v->X += dx;
        v->Y += dy;
        v->Z += dz;
      }
      // Once the vertices move, the box is rebuilt and the centre marked stale, so later box tests
      // and centre reads see the new position.
      p->BoundingBox.Update();
      p->CenterDirty = true;
    }
  }
};

// Adds a cube at ("x", 0, 0) with the material "material", selected alone.
class TTestCubeCreator : public TPrimitiveTool {
 public:
  // Passes umNoSnapshot to the base, where the deleter and the cloner pass umSnapshot.
  TTestCubeCreator() : TPrimitiveTool(umNoSnapshot) {}
  void Setup(const TParamList&) override { Hint = "Create cube"; }
  void Execute(const TParamList& params) override {
    // Starts from an empty AffectedIDs, so the result names the new cube only.
    AffectedIDs.Clear();
    const double x = params.GetDouble("x");
    // x = 100 gives corners (100, 0, 0) and (164, 64, 64): always 64 units on each axis.
    auto* cube = new TCube(0, params.Get<TMaterial>("material"), 1, 1, 1, TVertice(x, 0, 0), TVertice(x + 64, 64, 64));
    SceneObjects->AddPrimitive(cube, true, false);
    // The selection becomes the new cube alone, so a following tool acts only on it.
    TargetObjects->Clear();
    TargetObjects->Add(cube);
    AffectedIDs.Add(cube->ID);
  }
};

// Deletes the selected objects.
class TTestDeleter : public TPrimitiveTool {
 public:
  TTestDeleter() : TPrimitiveTool(umSnapshot) {}
  void Setup(const TParamList&) override { Hint = "Delete"; }
  void Execute(const TParamList&) override {
    AffectedIDs.Clear();
    // Loops over a copy of the targets, so the loop does not rest on the selection list while
    // objects leave the scene.
    std::vector<TBasePrimitive*> doomed(TargetObjects->begin(), TargetObjects->end());
    for (TBasePrimitive* p : doomed) RemoveFromScene(p);
  }
};

// Adds a copy of every selected object under a new identifier, keeping the
// originals. Its result is originals and copies; with recordOriginals false it
// records only the copies (leaving the originals in the scene under the
// identifiers its snapshots carry).
class TTestCloner : public TPrimitiveTool {
 public:
  // recordOriginals defaults to true, which keeps whatever AffectedIDs held before Execute.
  explicit TTestCloner(bool recordOriginals = true) : TPrimitiveTool(umSnapshot), FRecordOriginals(recordOriginals) {}
  void Setup(const TParamList&) override { Hint = "Clone"; }
  void Execute(const TParamList&) override {
    // Only when originals are not recorded is AffectedIDs emptied; otherwise the copies are
    // appended after the entries already there.
    if (!FRecordOriginals) AffectedIDs.Clear();
    // Taken before any copy is added, so only the objects selected at the start are cloned.
    std::vector<TBasePrimitive*> originals(TargetObjects->begin(), TargetObjects->end());
    for (TBasePrimitive* p : originals) {
      // release hands the raw pointer to the scene list on the next line.
      TBasePrimitive* copy = p->Clone().release();
      SceneObjects->AddPrimitive(copy, true, false);
      AffectedIDs.Add(copy->ID);
    }
  }

 private:
  bool FRecordOriginals;
};

// A tool whose behaviour the test chooses; counts its instances' destruction.
class TScriptedTool : public TPrimitiveTool {
 public:
  // The hint also goes into DestroyedHints, which tells destroyed tools apart.
  explicit TScriptedTool(std::uint8_t undoMode, std::string hint = "Scripted") : TPrimitiveTool(undoMode) {
    Hint = std::move(hint);
  }
  // Records each destruction with its hint, in order, so tests can see which history entries were
  // freed and when.
  ~TScriptedTool() override {
    ++Destroyed;
    DestroyedHints.push_back(Hint);
  }
  std::function<bool(TScriptedTool&)> Allow;
  std::function<void(TScriptedTool&)> Work;
  std::function<void(TScriptedTool&)> OnUndo, OnRedo;
  int Executes = 0;

  void Setup(const TParamList&) override {}
  // With no Allow set the tool can always execute; otherwise Allow decides.
  bool CanExecute(const TParamList&) override { return !Allow || Allow(*this); }
  void Execute(const TParamList&) override {
    ++Executes;
    if (Work) Work(*this);
  }
  // The base Undo runs first, so OnUndo sees the state after the base class restored it.
  void Undo() override {
    TPrimitiveTool::Undo();
    if (OnUndo) OnUndo(*this);
  }
  void Redo() override {
    TPrimitiveTool::Redo();
    if (OnRedo) OnRedo(*this);
  }

  // Shared by every instance and every test; the fixture constructor resets both, so one test's
  // destructions never count in the next.
  static inline int Destroyed = 0;
  static inline std::vector<std::string> DestroyedHints;
  static void ResetCounters() {
    Destroyed = 0;
    DestroyedHints.clear();
  }
};

// What the tests compare of an object.
struct TObjectState {
  std::string Name;
  std::vector<std::array<double, 3>> Positions;
  std::vector<const TMaterial*> Materials;
  int GroupID = -1;
  std::string Comments;
  // The defaulted comparison covers all five fields, so a moved vertex, a changed polygon
  // material, a name, group or comment each makes two states differ.
  bool operator==(const TObjectState&) const = default;
};
using TSceneState = std::map<int, TObjectState>;

class EditingScene : public ::testing::Test {
 protected:
  TMaterial M1{"m1"}, M2{"m2"};
  TPrimitiveList Primitives{true, true};
  TPrimitiveList SelectedPrimitives{false, true};
  TSkeletonList Skeletons{true, true};
  TSkeletonList SelectedSkeletons{false, true};
  // Members are built in declaration order, so the lists exist before the factory takes them, and
  // history and factory exist before the executer.
  TToolFactory Factory{Primitives, SelectedSkeletons, Skeletons, SelectedPrimitives};
  TUndoRedoManagerEx History;
  TToolExecuter Executer{History, Factory};
  int SceneChanges = 0;

  EditingScene() {
    TScriptedTool::ResetCounters();
    // Executer and history report into the same counter, so a run, an undo and a redo each raise
    // SceneChanges.
    Executer.OnSceneChanged = [this] { ++SceneChanges; };
    History.OnSceneChanged = [this] { ++SceneChanges; };
  }

  TBasePrimitive* AddCube(double x, TMaterial* material, const std::string& name = "cube") {
    // The cube spans 64 units on every axis from (x, 0, 0); Primitives holds it once added, and
    // the raw pointer is returned.
    auto* cube = new TCube(0, material, 1, 1, 1, TVertice(x, 0, 0), TVertice(x + 64, 64, 64));
    cube->Name = name;
    Primitives.AddPrimitive(cube, true, false);
    return cube;
  }
  TBasePrimitive* AddGrid(double x, TMaterial* material) {
    // A 2 x 2 grid lying flat at y 0, spanning x..x+64 and z 0..64.
    auto* grid = new TGrid(2, 2, TVertice(x, 0, 0), TVertice(x + 64, 0, 64), 0, material);
    Primitives.AddPrimitive(grid, true, false);
    return grid;
  }
  void Select(std::initializer_list<int> ids) {
    SelectedPrimitives.Clear();
    // Replaces the selection with the objects of the given identifiers, in the order given.
    for (int id : ids) SelectedPrimitives.Add(Primitives.FindByID(id));
  }
  template <class T>
  std::unique_ptr<T> Wire(std::unique_ptr<T> tool) {
    // Points the tool at the fixture's lists; every test tool's Execute reads these pointers.
    tool->SceneObjects = &Primitives;
    tool->TargetObjects = &SelectedPrimitives;
    return tool;
  }
  template <class T, class... Args>
  std::unique_ptr<T> MakeTool(Args&&... args) {
    return Wire(std::make_unique<T>(std::forward<Args>(args)...));
  }

  std::vector<int> IDs(const TPrimitiveList& list) const {
    std::vector<int> ids;
    for (TBasePrimitive* p : list) ids.push_back(p->ID);
    return ids;
  }
  // The identifiers of the last n objects of the scene, in order.
  std::vector<int> LastIDs(std::size_t n) const {
    std::vector<int> ids = IDs(Primitives);
    // ids {1, 2, 3, 4} with n = 2 give {3, 4}; with n = 9 the whole list {1, 2, 3, 4} comes back.
    return ids.size() >= n ? std::vector<int>(ids.end() - static_cast<std::ptrdiff_t>(n), ids.end()) : ids;
  }

  TSceneState Capture() const {
    TSceneState state;
    for (TBasePrimitive* p : Primitives) {
      // The map is keyed by identifier, so list order does not affect the captured state, and an
      // object moved to the end still compares equal.
      TObjectState s{p->Name, {}, {}, p->GroupID, p->Comments};
      for (TVertice* v : p->Vertices) s.Positions.push_back({v->X, v->Y, v->Z});
      for (TPolygon* polygon : p->Polygons) s.Materials.push_back(polygon->Material);
      state[p->ID] = std::move(s);
    }
    return state;
  }

  // Identifiers unique, every selected object in the scene, every mesh sound.
  ::testing::AssertionResult SceneSound() const {
    // Counts each identifier; the first one seen a second time fails the check.
    std::map<int, int> seen;
    for (TBasePrimitive* p : Primitives)
      if (++seen[p->ID] > 1) return ::testing::AssertionFailure() << "identifier " << p->ID << " twice";
    for (TBasePrimitive* p : SelectedPrimitives)
      if (!Primitives.Contains(p)) return ::testing::AssertionFailure() << "a selected object is not in the scene";
    // The failure message from SoundMesh gets the object's identifier appended.
    for (TBasePrimitive* p : Primitives)
      if (auto sound = testing::SoundMesh(*p); !sound) return sound << " (object " << p->ID << ")";
    return ::testing::AssertionSuccess();
  }
};

}  // namespace brixa::editing_test
