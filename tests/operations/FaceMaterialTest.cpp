// The material tools (codes 59 and 60) and the material look-ups of the face
// functions: which polygons get which material, undo and redo of every
// changed object, and removing materials from the scene's list with undo.

#include <memory>
#include <string>
#include <vector>

#include "formats/MaterialList.h"
#include "geometry/Errors.h"
#include "operations/FaceFunctions.h"
#include "operations/FaceMaterialReplacer.h"
#include "operations/FaceTestFixture.h"

namespace brixa::operations_test {
namespace {

// Gives each polygon's material name in polygon order, with "(none)" for a polygon without a
// material, so a whole object can be compared in one check.
std::vector<std::string> PolygonMaterials(const TBasePrimitive& object) {
  std::vector<std::string> names;
  for (const TPolygon* p : object.Polygons) names.push_back(p->Material ? p->Material->Name : "(none)");
  return names;
}

// Material names in list order, which lets tests check both membership and position.
std::vector<std::string> Names(const TMaterialList& list) {
  std::vector<std::string> names;
  for (const TMaterial* m : list) names.push_back(m->Name);
  return names;
}

// --- Set material -----------------------------------------------------------------------

struct TSetCase {
  const char* Name;
  bool SelectionOnly;
  // One entry per polygon of the two-cell grid, in polygon order.
  std::vector<std::string> Expected;
};
void PrintTo(const TSetCase& c, std::ostream* os) { *os << c.Name; }

class FaceSetMaterialTest : public FaceTest, public ::testing::WithParamInterface<TSetCase> {};

// The grid has two polygons, with polygon 0 selected. Tool 59 gives the chosen material either to
// the selection or to every polygon, and each polygon that takes it must get one UV list per
// layer, sized to its vertex count.
TEST_P(FaceSetMaterialTest, GivesPolygonsTheMaterialWithItsLayers) {
  const TSetCase& c = GetParam();
  // The two-element list gives the material two layers, which the loop below expects as two UV
  // layers on each polygon that took it.
  TMaterial* twoLayers = Textured("two layers", {true, true});
  TBasePrimitive* grid = AddGrid(2, 1);
  SelectPolygons(*grid, {0});
  const std::string before = Scene();
  TParamList params;
  params.AddObject(twoLayers, "material", false);
  params.AddBoolean(c.SelectionOnly, "doSelectionOnly");
  ASSERT_TRUE(Run(59, params));

  EXPECT_EQ(PolygonMaterials(*grid), c.Expected);
  for (const TPolygon* p : grid->Polygons) {
    // Polygons that kept their old material are not checked for layers.
    if (p->Material != twoLayers) continue;
    ASSERT_EQ(p->UVLayers.Count(), 2);
    for (const TUVList* layer : p->UVLayers) EXPECT_EQ(layer->Count(), p->VertexCount());
  }
  EXPECT_TRUE(testing::SoundMesh(*grid));
  ExpectUndoRedo(before, Scene());
}

// With selection only, polygon 1 keeps the grid's default m1.
const TSetCase kSetCases[] = {
    {"selected_polygons", true, {"two layers", "m1"}},
    {"all_polygons", false, {"two layers", "two layers"}},
};

INSTANTIATE_TEST_SUITE_P(Face, FaceSetMaterialTest, ::testing::ValuesIn(kSetCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// --- Replace material ---------------------------------------------------------------------

struct TReplaceCase {
  const char* Name;
  bool SelectionOnly;
  std::vector<std::string> Selected, Other;
};
void PrintTo(const TReplaceCase& c, std::ostream* os) { *os << c.Name; }

// Two two-cell grids. Only the first object stays selected, but all of the second's polygons are
// selected, so object selection and polygon selection can be told apart.
class FaceReplaceTest : public FaceTest, public ::testing::WithParamInterface<TReplaceCase> {
 protected:
  // The selected object's polygons use m1 (selected) and m2; the other
  // object, not selected, uses m1 twice.
  void Build() {
    Selected = AddGrid(2, 1);
    // Polygon 1 gets M2, so only polygon 0 uses m1, the material that is being replaced.
    Selected->Polygons[1]->Material = &M2;
    SelectPolygons(*Selected, {0});
    Other = AddGrid(2, 1);
    SelectPolygons(*Other, {0, 1});
    // Removing Other from the object selection leaves its polygon selection in place.
    SelectedPrimitives.Extract(Other);
  }
  TBasePrimitive* Selected = nullptr;
  TBasePrimitive* Other = nullptr;
};

// Only m1 is in the current list, so polygon 1 of Selected keeps m2 in both cases.
TEST_P(FaceReplaceTest, ReplacesAndUndoesEveryChangedObject) {
  const TReplaceCase& c = GetParam();
  Build();
  // Other is looked up again by ID after undo and redo rather than through the old pointer.
  const int otherID = Other->ID;
  TMaterial* replacement = Textured("m3", {});
  TMaterialList current(false);
  current.Add(&M1);
  const std::string before = Scene();
  TParamList params;
  params.AddObject(&current, "currentMaterials", false);
  params.AddObject(replacement, "newMaterial", false);
  params.AddBoolean(c.SelectionOnly, "doSelectionOnly");
  ASSERT_TRUE(Run(60, params));

  EXPECT_EQ(PolygonMaterials(*Selected), c.Selected);
  EXPECT_EQ(PolygonMaterials(*Other), c.Other);
  EXPECT_TRUE(testing::SoundMesh(*Selected));
  EXPECT_TRUE(testing::SoundMesh(*Other));
  // Undo gives back the object outside the selection too, and leaves it unselected.
  ExpectUndoRedo(before, Scene());
  // Whatever the case, Other must stay out of the object selection after undo and redo.
  EXPECT_EQ(SelectedPrimitives.Count(), 1);
  EXPECT_FALSE(SelectedPrimitives.Contains(Primitives.FindByID(otherID)));
  // After one more undo Other is back to m1 on both polygons, and only one object is selected.
  History.Undo();
  EXPECT_EQ(SelectedPrimitives.Count(), 1);
  EXPECT_EQ(PolygonMaterials(*Primitives.FindByID(otherID)), (std::vector<std::string>{"m1", "m1"}));
}

// With selection only, Other keeps m1 even though its polygons are selected, because the object
// itself is not.
const TReplaceCase kReplaceCases[] = {
    {"selected_polygons_of_selected_objects", true, {"m3", "m2"}, {"m1", "m1"}},
    // Objects that are not selected change as well.
    {"every_polygon_of_the_scene", false, {"m3", "m2"}, {"m3", "m3"}},
};

INSTANTIATE_TEST_SUITE_P(Face, FaceReplaceTest, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// --- Removing materials -------------------------------------------------------------------

class FaceRemoveMaterialTest : public FaceTest {
 protected:
  // System is added first so that List.First() is the replacement in Remove. Derived points back
  // to Doomed, so RelatedMaterials(Doomed) yields both of them.
  FaceRemoveMaterialTest() {
    System = List.Items(List.AddNew(new TMaterial("SYSTEM")));
    Doomed = List.Items(List.AddNew(new TMaterial("doomed")));
    Derived = List.Items(List.AddNew(new TMaterial("doomed lightmapped")));
    Derived->Original = Doomed;
    Kept = List.Items(List.AddNew(new TMaterial("kept")));
  }

  // Replaces the material and the ones derived from its original by the
  // first material, removing them from the list as the material editor does.
  void Remove(TMaterial* material, bool remove = true) {
    // The related materials are the given one and those whose Original is it. All of them are
    // replaced by the first material, System.
    auto related = List.RelatedMaterials(material);
    TParamList params;
    params.AddObject(related.get(), "currentMaterials", false);
    params.AddObject(List.First(), "newMaterial", false);
    params.AddBoolean(false, "doSelectionOnly");
    params.AddBoolean(remove, "removeMaterials");
    params.AddObject(&List, "materialManager", false);
    // In a void helper ASSERT_TRUE only returns from Remove, so the calling test goes on after a
    // failure here.
    ASSERT_TRUE(Run(60, params));
  }

  TMaterialManager List{Primitives};
  TMaterial *System, *Doomed, *Derived, *Kept;
};

TEST_F(FaceRemoveMaterialTest, RemovedMaterialsLiveWhileUndoCanBringThemBack) {
  // Polygon 0 uses Doomed and polygon 1 uses Kept. The unselected one-cell grid uses Derived,
  // which still changes because doSelectionOnly is false.
  TBasePrimitive* selected = AddGrid(2, 1, 64, Doomed);
  selected->Polygons[1]->Material = Kept;
  TBasePrimitive* other = AddGrid(1, 1, 64, Derived);
  SelectedPrimitives.Extract(other);
  const std::string before = Scene();

  Remove(Doomed);
  // Both Doomed and Derived leave the list, and Kept keeps its order after SYSTEM.
  EXPECT_EQ(Names(List), (std::vector<std::string>{"SYSTEM", "kept"}));
  EXPECT_EQ(PolygonMaterials(*selected), (std::vector<std::string>{"SYSTEM", "kept"}));
  EXPECT_EQ(PolygonMaterials(*other), (std::vector<std::string>{"SYSTEM"}));
  const std::string after = Scene();

  // The fingerprint reads every polygon's material name: a freed material would not survive it.
  for (int round = 0; round < 2; ++round) {
    // Undo puts both materials back at their old places and keeps Derived's link to Doomed.
    // Running two rounds checks that undo and redo can be repeated.
    History.Undo();
    EXPECT_EQ(Scene(), before);
    EXPECT_EQ(Names(List), (std::vector<std::string>{"SYSTEM", "doomed", "doomed lightmapped", "kept"}));
    EXPECT_EQ(Derived->Original, Doomed);
    History.Redo();
    EXPECT_EQ(Scene(), after);
    EXPECT_EQ(Names(List), (std::vector<std::string>{"SYSTEM", "kept"}));
  }
  // Forgetting the history frees the removed materials with the tool (the sanitizer build checks).
  History.Clear();
  // Clearing the history leaves the list as the last redo left it.
  EXPECT_EQ(Names(List), (std::vector<std::string>{"SYSTEM", "kept"}));
}

// After an undo the materials are back in the list, and clearing the history afterwards must leave
// them there.
TEST_F(FaceRemoveMaterialTest, UndoneRemovalLeavesTheMaterialsToTheList) {
  AddGrid(1, 1, 64, Doomed);
  Remove(Doomed);
  History.Undo();
  // The list owns them again; freeing the tool must not free them.
  History.Clear();
  EXPECT_EQ(Names(List), (std::vector<std::string>{"SYSTEM", "doomed", "doomed lightmapped", "kept"}));
  // Doomed returns at index 1, its place before removal.
  EXPECT_EQ(List.Items(1)->Name, "doomed");
}

// With removeMaterials false the polygons still change to SYSTEM, but all four materials stay
// listed.
TEST_F(FaceRemoveMaterialTest, ReplacingAloneKeepsTheMaterialsListed) {
  TBasePrimitive* grid = AddGrid(1, 1, 64, Doomed);
  Remove(Doomed, false);
  EXPECT_EQ(PolygonMaterials(*grid), (std::vector<std::string>{"SYSTEM"}));
  EXPECT_EQ(List.Count(), 4);
}

// Removing SYSTEM must throw EBrixaError, leaving the scene, the grid's material and the list
// count unchanged.
TEST_F(FaceRemoveMaterialTest, TheSystemMaterialIsNotRemoved) {
  const int gridID = AddGrid(1, 1, 64, System)->ID;
  const std::string before = Scene();
  TMaterialList current(false);
  current.Add(System);
  TParamList params;
  params.AddObject(&current, "currentMaterials", false);
  params.AddObject(Kept, "newMaterial", false);
  params.AddBoolean(false, "doSelectionOnly");
  params.AddBoolean(true, "removeMaterials");
  params.AddObject(&List, "materialManager", false);
  try {
    Run(60, params);
    // Reached only if Run returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(), "Cannot delete the system-material.");
  }
  EXPECT_EQ(Scene(), before);
  EXPECT_EQ(PolygonMaterials(*Primitives.FindByID(gridID)), (std::vector<std::string>{"SYSTEM"}));
  EXPECT_EQ(List.Count(), 4);
}

// --- Eye drop and used materials -------------------------------------------------------------

TEST_F(FaceTest, EyeDropTakesTheNearestHitsBaseMaterial) {
  // The eye drop is expected to return a hit polygon's Original (M2) rather than the derived
  // material itself.
  TMaterial* derived = Textured("m2 lightmapped", {});
  derived->Original = &M2;
  // Two quads facing up, at heights 0 and 10; the higher one first in one list, last in the other.
  auto quadAt = [&](double y, TMaterial* m) {
    return AddMesh({{0, y, 0}, {64, y, 0}, {64, y, 64}, {0, y, 64}}, {{0, 1, 2, 3}}, m);
  };
  TBasePrimitive* low = quadAt(0, &M1);
  TBasePrimitive* high = quadAt(10, derived);
  // The ray starts above both quads at x 32, z 32 and points down, so it meets the quad at height
  // 10 first. The miss ray at x 500 lies outside both quads.
  TRay down{{32, 100, 32}, {32, 99, 32}, {0, -1, 0}};
  TRay miss{{500, 100, 32}, {500, 99, 32}, {0, -1, 0}};
  TPrimitiveList lowFirst(false, true), highFirst(false, true);
  lowFirst.Add(low);
  lowFirst.Add(high);
  highFirst.Add(high);
  highFirst.Add(low);
  // Both list orders give M2, so the nearest hit wins, not the first object in the list.
  EXPECT_EQ(TFaceEyeDropFunction::Execute(lowFirst, down), &M2);
  EXPECT_EQ(TFaceEyeDropFunction::Execute(highFirst, down), &M2);
  EXPECT_EQ(TFaceEyeDropFunction::Execute(lowFirst, miss), nullptr);
}

// Target starts with M2. With Resolve set, the derived material maps to m2, which is already
// present, and m1 is appended once though two grids use it, giving m2 then m1. Without Resolve,
// "m2 lightmapped" is appended after m1.
TEST_F(FaceTest, UsedMaterialsAppendsDistinctMaterials) {
  TMaterial* derived = Textured("m2 lightmapped", {});
  derived->Original = &M2;
  TBasePrimitive* a = AddGrid(2, 1);
  a->Polygons[1]->Material = derived;
  AddGrid(1, 1);
  const struct {
    bool Resolve;
    std::vector<std::string> Expected;
  } cases[] = {{true, {"m2", "m1"}}, {false, {"m2", "m1", "m2 lightmapped"}}};
  for (const auto& c : cases) {
    TMaterialList target(false);
    target.Add(&M2);
    TFaceGetUsedMaterialsFunction::Execute(Primitives, c.Resolve, &target);
    EXPECT_EQ(Names(target), c.Expected) << c.Resolve;
  }
  try {
    // A null target throws rather than returning.
    TFaceGetUsedMaterialsFunction::Execute(Primitives, true, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(), "TFaceGetUsedMaterialsFunction failed. AMaterialList must not be NIL.");
  }
}

}  // namespace
}  // namespace brixa::operations_test
