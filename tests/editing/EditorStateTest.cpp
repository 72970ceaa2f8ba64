// The editing state shared by the editor's windows: which edit mode each
// context allows, the selection it converts on a mode change, axis
// restrictions, grid-size steps and the recent-file list.

#include <gtest/gtest.h>

#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"
#include "skeleton/Skeleton.h"

namespace brixa {
namespace {

// Each case checks AllowedEditMode directly and then SetEditMode, so the two must agree. In the UV
// editor a polygon request gives face mode; on the background a vertex request gives object mode.
TEST(EditorState, ModeRequestedInAContextEndsInTheFirstAllowedMode) {
  const struct {
    int Context, Mode, Expected;
  } cases[] = {
      {ecScene, emVertex, emVertex},     {ecScene, emSkeleton, emSkeleton}, {ecUVEditor, emPolygon, emFace},
      {ecUVEditor, emVertex, emVertex},  {ecUVEditor, emObject, emFace},    {ecBackground, emVertex, emObject},
      {ecBackground, emObject, emObject}, {7, emEdge, emEdge},  // no mode allowed: the request stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AllowedEditMode(c.Context, c.Mode), c.Expected) << c.Context << "," << c.Mode;
    // A fresh scene and state for each case, so no earlier mode can influence the result.
    TScene scene;
    TEditorState state;
    EXPECT_EQ(state.SetEditMode(scene, c.Context, c.Mode, true), c.Expected);
    EXPECT_EQ(state.EditMode, c.Expected);
    EXPECT_EQ(state.EditContext, c.Context);
  }
}

class EditorStateScene : public ::testing::Test {
 protected:
  void SetUp() override {
    cube = new TCube(0, nullptr, 1, 1, 1, TVertice(0, 0, 0), TVertice(10, 10, 10));
    // Every test in this fixture starts with the one cube in the scene, selected.
    scene.Primitives.AddPrimitive(cube, true, true);
    scene.PrimitiveSelector->SelectAll();
  }
  TScene scene;
  TCube* cube = nullptr;
  TEditorState state;
};

TEST_F(EditorStateScene, SelectionIsConvertedForTheModeActuallyTaken) {
  state.SetEditMode(scene, ecScene, emPolygon, true);
  // The polygon is selected only after polygon mode is set, so the next mode change has a
  // selection to convert.
  cube->SelectedPolygons.Add(cube->Polygons[0]);
  // Vertex mode asked for while the background picture is edited: object mode
  // is taken, so no vertex selection may appear.
  EXPECT_EQ(state.SetEditMode(scene, ecBackground, emVertex, true), emObject);
  EXPECT_EQ(cube->SelectedVertices.Count(), 0);
  EXPECT_EQ(cube->SelectedPolygons.Count(), 0);

  state.SetEditMode(scene, ecScene, emPolygon, true);
  cube->SelectedPolygons.Add(cube->Polygons[0]);
  EXPECT_EQ(state.SetEditMode(scene, ecScene, emVertex, true), emVertex);
  // The cube's one selected quad converts to its 4 corner vertices.
  EXPECT_EQ(cube->SelectedVertices.Count(), 4);
}

TEST_F(EditorStateScene, SkeletonModeEmptiesTheObjectSelectionAndOtherModesTheSkeletonSelection) {
  scene.Skeletons->Add(new TSkeleton());
  scene.SelectedSkeletons->Add(scene.Skeletons->Items(0));
  state.SetEditMode(scene, ecScene, emVertex, true);
  EXPECT_EQ(scene.SelectedSkeletons->Count(), 0);
  EXPECT_EQ(scene.SelectedPrimitives.Count(), 1);
  // The skeleton is selected again before skeleton mode, so the checks below show that this mode
  // keeps it.
  scene.SelectedSkeletons->Add(scene.Skeletons->Items(0));
  state.SetEditMode(scene, ecScene, emSkeleton, true);
  EXPECT_EQ(scene.SelectedPrimitives.Count(), 0);
  EXPECT_EQ(scene.SelectedSkeletons->Count(), 1);
}

TEST(EditorState, AxisRestrictionTogglesAndGridSizeStaysInRange) {
  TEditorState state;
  state.SetAxisRestriction(arX);
  EXPECT_EQ(state.AxisRestriction, arX);
  state.SetAxisRestriction(arX);
  EXPECT_EQ(state.AxisRestriction, arNone);
  state.SetAxisRestriction(arX);
  state.SetAxisRestriction(arY);
  EXPECT_EQ(state.AxisRestriction, arY);
  state.SetUVAxisRestriction(uvarV);
  state.SetUVAxisRestriction(uvarV);
  EXPECT_EQ(state.UVAxisRestriction, uvarNone);

  // 4096 is the ceiling and 1 the floor: doubling 4096 and halving 1 leave them as they are;
  // halving 3 gives 1 and halving 8 gives 4.
  EXPECT_EQ(GridSizeDoubled(4096), 4096);
  EXPECT_EQ(GridSizeDoubled(8), 16);
  EXPECT_EQ(GridSizeHalved(1), 1);
  EXPECT_EQ(GridSizeHalved(8), 4);
  EXPECT_EQ(GridSizeHalved(3), 1);
}

TEST(EditorState, RecentFilesKeepTheFiveNewestWithoutDuplicates) {
  TRecentFiles recent;
  for (const char* name : {"a", "b", "c", "d", "e"}) recent.Add(name);
  // Re-adding c moves it to the front instead of adding a second entry.
  recent.Add("c");
  EXPECT_EQ(recent.Items(), (std::vector<std::string>{"c", "e", "d", "b", "a"}));
  // A sixth distinct name pushes out the oldest, a.
  recent.Add("f");
  EXPECT_EQ(recent.Items(), (std::vector<std::string>{"f", "c", "e", "d", "b"}));
  std::string stored[TRecentFiles::MaxCount];
  TRecentFiles few;
  few.Add("x");
  few.Store(stored);
  EXPECT_EQ(stored[0], "x");
  // Unused slots of the stored array stay empty strings.
  EXPECT_EQ(stored[4], "");
  const std::string gappy[TRecentFiles::MaxCount] = {"", "p", "", "q", ""};
  // Assign skips empty slots and keeps the order of the rest.
  few.Assign(gappy);
  EXPECT_EQ(few.Items(), (std::vector<std::string>{"p", "q"}));
}

}  // namespace
}  // namespace brixa
