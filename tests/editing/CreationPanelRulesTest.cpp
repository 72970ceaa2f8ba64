// Rules of the Create/Edit window without a window: number-field edits on the
// creation settings, key filters, the toolbox enabling table, the creation
// tree and the steps of choosing a creation type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editing/CreationPanelRules.h"
#include "editing/EditorState.h"
#include "editing/PrimitiveSelector.h"
#include "geometry/Errors.h"
#include "geometry/Scene.h"
#include "skeleton/Skeleton.h"

namespace brixa {
namespace {

using F = TCreationField;

// One row of the table: the field, the typed text, the torus radii before the edit, the expected
// values afterwards and the two flags of the edit result.
struct TFieldCase {
  const char* Name;
  F Field;
  const char* Text;
  // Settings before: outer and inner torus radius (the other fields start at
  // their defaults).
  int OuterBefore, InnerBefore;
  int Expected;       // the field's setting afterwards
  int ExpectedOuter;  // torus radii afterwards
  int ExpectedInner;
  // The expected edit.Rewrite. In the table it is true for grid "0", depth "-7" and cylinder
  // segments "0", but false when a value is only raised to a minimum, such as ellipse sides "1"
  // becoming 3.
  bool Rewrite;
  // The expected edit.PartnerChanged, which is true when the other torus radius is moved. For
  // example, outer "3" with radii 8/5 gives 3/2, and inner "5" with outer 4 gives 6/5.
  bool PartnerChanged;
};

// Defaults: grid 5, sizes 128, divisions 1, cylinder 16 sides / 1 segment,
// ellipse 16, sphere 20, torus 16 / 16.
const TFieldCase FieldCases[] = {
    {"GridZeroBecomesOneShown", F::GridSubX, "0", 4, 1, 1, 4, 1, true, false},
    {"GridTakesValue", F::GridSubY, "12", 4, 1, 12, 4, 1, false, false},
    {"GridEmptyIgnored", F::GridSubX, "", 4, 1, 5, 4, 1, false, false},
    {"CubeSizeBlankIgnored", F::Height, "  ", 4, 1, 128, 4, 1, false, false},
    {"CubeSizeTrimmed", F::Width, " 300 ", 4, 1, 300, 4, 1, false, false},
    {"CubeSizeNegativeBecomesOne", F::Depth, "-7", 4, 1, 1, 4, 1, true, false},
    {"CubeDivision", F::DivZ, "9", 4, 1, 9, 4, 1, false, false},
    {"CylinderSidesTwoUnchanged", F::CylinderSides, "2", 4, 1, 16, 4, 1, false, false},
    {"CylinderSidesThreeTaken", F::CylinderSides, "3", 4, 1, 3, 4, 1, false, false},
    {"CylinderSegmentsZero", F::CylinderSegments, "0", 4, 1, 1, 4, 1, true, false},
    {"EllipseRaisedToThreeKeepsText", F::EllipseSides, "1", 4, 1, 3, 4, 1, false, false},
    {"EllipseTaken", F::EllipseSides, "40", 4, 1, 40, 4, 1, false, false},
    {"SphereEmptyGivesThree", F::SphereSegments, "", 4, 1, 3, 4, 1, false, false},
    {"SphereBelowThree", F::SphereSegments, "2", 4, 1, 3, 4, 1, false, false},
    {"TorusSegmentsRaisedToFour", F::TorusSegments, "1", 4, 1, 4, 4, 1, false, false},
    {"TorusPolygonsRaisedToTwo", F::TorusPolygons, "0", 4, 1, 2, 4, 1, false, false},
    {"TorusOuterOneWithInnerOne", F::TorusOuter, "1", 4, 1, 2, 2, 1, true, true},
    {"TorusOuterBelowInner", F::TorusOuter, "3", 8, 5, 3, 3, 2, false, true},
    {"TorusOuterAboveInner", F::TorusOuter, "9", 8, 5, 9, 9, 5, false, false},
    {"TorusInnerFiveOuterFour", F::TorusInner, "5", 4, 1, 5, 6, 5, false, true},
    {"TorusInnerEqualOuter", F::TorusInner, "4", 4, 1, 4, 5, 4, false, true},
    {"TorusInnerZero", F::TorusInner, "0", 4, 2, 1, 4, 1, true, false},
    {"TorusInnerSmaller", F::TorusInner, "3", 4, 1, 3, 4, 3, false, false},
};

class CreationFieldEdit : public testing::TestWithParam<TFieldCase> {};

TEST_P(CreationFieldEdit, ChangesSettingsFromTheValuesBeforeTheEdit) {
  const TFieldCase& c = GetParam();
  TCreationSettings settings;
  // Only the torus radii are preset. Every other field keeps its default, which is the baseline
  // for the unchanged-settings loop below.
  settings.DefaultTorusOuterRadius = c.OuterBefore;
  settings.DefaultTorusInnerRadius = c.InnerBefore;
  const TCreationSettings before = settings;

  const TCreationFieldEdit edit = ApplyCreationField(settings, c.Field, c.Text);

  EXPECT_EQ(CreationFieldValue(settings, c.Field), c.Expected);
  EXPECT_EQ(settings.DefaultTorusOuterRadius, c.ExpectedOuter);
  EXPECT_EQ(settings.DefaultTorusInnerRadius, c.ExpectedInner);
  EXPECT_EQ(edit.Rewrite, c.Rewrite);
  EXPECT_EQ(edit.PartnerChanged, c.PartnerChanged);
  // No other setting moves.
  for (F other : {F::GridSubX, F::GridSubY, F::Width, F::Height, F::Depth, F::DivX, F::DivY, F::DivZ, F::CylinderSides,
                  F::CylinderSegments, F::EllipseSides, F::SphereSegments, F::TorusSegments, F::TorusPolygons}) {
    // The torus radii are left out of this loop because they are checked explicitly above.
    if (other != c.Field) {
      EXPECT_EQ(CreationFieldValue(settings, other), CreationFieldValue(before, other));
    }
  }
}

// Each test is named after the row's Name, so names must be unique and valid as test identifiers.
INSTANTIATE_TEST_SUITE_P(Table, CreationFieldEdit, testing::ValuesIn(FieldCases),
                         [](const testing::TestParamInfo<TFieldCase>& caseInfo) { return caseInfo.param.Name; });

// A decimal, letters, trailing junk or a value beyond int range each throw EBrixaError, and the
// width stays at its default of 128.
TEST(CreationFieldEditErrors, NonNumbersRaiseAndKeepTheSetting) {
  for (const char* text : {"1.5", "abc", "12x", "99999999999"}) {
    TCreationSettings settings;
    EXPECT_THROW(ApplyCreationField(settings, F::Width, text), EBrixaError) << text;
    EXPECT_EQ(settings.DefaultWidth, 128) << text;
  }
  TCreationSettings settings;
  try {
    ApplyCreationField(settings, F::TorusSegments, "x");
    FAIL() << "no error";
  } catch (const EBrixaError& e) {
    // The message quotes the rejected text exactly.
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
}

// Feeds the stored value back as text. Each rule must then leave the value and both radii where
// the first application put them.
TEST(CreationFieldEditErrors, ApplyingTheSameTextTwiceGivesTheSameSettings) {
  // A panel that applied a rule a second time (spinner and edit box feeding
  // each other) must not drift: the rules are idempotent on their own result.
  for (const TFieldCase& c : FieldCases) {
    TCreationSettings once;
    once.DefaultTorusOuterRadius = c.OuterBefore;
    once.DefaultTorusInnerRadius = c.InnerBefore;
    ApplyCreationField(once, c.Field, c.Text);
    TCreationSettings twice = once;
    ApplyCreationField(twice, c.Field, std::to_string(CreationFieldValue(once, c.Field)));
    EXPECT_EQ(CreationFieldValue(twice, c.Field), CreationFieldValue(once, c.Field)) << c.Name;
    EXPECT_EQ(twice.DefaultTorusOuterRadius, once.DefaultTorusOuterRadius) << c.Name;
    EXPECT_EQ(twice.DefaultTorusInnerRadius, once.DefaultTorusInnerRadius) << c.Name;
  }
}

TEST(CreationPanels, RaisingOnCreationAndKeyFilters) {
  TCreationSettings settings;
  settings.DefaultTorusSegments = 1;
  settings.DefaultTorusPolygonsPerSegment = 0;
  settings.DefaultTorusOuterRadius = 1;
  settings.DefaultTorusInnerRadius = -3;
  settings.DefaultSphereSegments = 2;
  // Raising clamps to the minimums: torus segments 1 become 4, polygons 0 become 2, outer radius 1
  // becomes 2, inner radius -3 becomes 1, and sphere segments 2 become 3.
  RaiseTorusSettings(settings);
  RaiseSphereSettings(settings);
  EXPECT_EQ(settings.DefaultTorusSegments, 4);
  EXPECT_EQ(settings.DefaultTorusPolygonsPerSegment, 2);
  EXPECT_EQ(settings.DefaultTorusOuterRadius, 2);
  EXPECT_EQ(settings.DefaultTorusInnerRadius, 1);
  EXPECT_EQ(settings.DefaultSphereSegments, 3);

  // Takes the first rule of each field list. The key filters differ per rule: the division field
  // rejects '0', the size field takes '.', and the cylinder field does not.
  const TCreationFieldRule& division = CubeDivisionFields()[0];
  const TCreationFieldRule& size = CubeSizeFields()[0];
  const TCreationFieldRule& cylinderSize = CylinderFields()[0];
  const TCreationFieldRule& torus = TorusFields()[0];
  EXPECT_FALSE(CreationFieldAcceptsKey(division, '0'));
  EXPECT_TRUE(CreationFieldAcceptsKey(division, '7'));
  EXPECT_TRUE(CreationFieldAcceptsKey(division, '\b'));
  EXPECT_TRUE(CreationFieldAcceptsKey(size, '.'));
  EXPECT_FALSE(CreationFieldAcceptsKey(cylinderSize, '.'));
  EXPECT_FALSE(CreationFieldAcceptsKey(size, 'a'));
  EXPECT_TRUE(CreationFieldAcceptsKey(torus, 'a'));
  EXPECT_STREQ(cylinderSize.Hint, "Value must be at least 1");
  EXPECT_STREQ(TorusFields()[3].Hint, "Value should be at least 1 and smaller than outer radius");
}

// Each row gives a command, an edit context and a mode, and whether the toolbox button is enabled
// for them.
TEST(Toolbox, EnablingFollowsContextsAndModes) {
  struct TCase {
    int Command, Context, Mode;
    bool Enabled;
  } cases[] = {
      {0, 0, 1, true},  {0, 2, 0, true},  {1, 1, 0, false},  {2, 0, 1, false},  {2, 2, 5, true},   {2, 1, 3, false},
      {4, 1, 3, true},  {4, 2, 3, false}, {9, 2, 2, true},   {14, 1, 1, false}, {20, 1, 0, false}, {20, 2, 4, true},
      {29, 1, 0, true}, {34, 1, 1, true}, {34, 1, 5, false}, {30, 1, 0, false}, {31, 1, 1, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsToolboxButtonEnabled(c.Command, c.Context, c.Mode), c.Enabled)
        << "command " << c.Command << " context " << c.Context << " mode " << c.Mode;

  // Command numbers reach 34 but only 31 of them are distinct, so some numbers in that range have
  // no button.
  std::set<int> commands;
  for (const TToolboxButton& button : ToolboxButtons()) commands.insert(button.Command);
  EXPECT_EQ(commands.size(), 31u);
  EXPECT_EQ(*commands.rbegin(), 34);
  EXPECT_STREQ(FindToolboxButton(14)->Caption, "Gen. UV");
}

// The only tree item without a creation type is the "Path" entry; every other item contributes its
// type to the set.
TEST(CreationTree, ItemsChoosePanelsAndModes) {
  std::set<int> types;
  for (const TCreationTreeItem& item : CreationTreeItems()) {
    if (item.Type == CreateTypeNone) {
      EXPECT_STREQ(item.Caption, "Path");
      continue;
    }
    types.insert(item.Type);
  }
  EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 6, 7, 12, 13, 14, 15, 18, 19, 20, 21}));
  // Type 10 is not in the tree yet still maps to the prefab panel, while type 19 is in the tree
  // and has no panel.
  EXPECT_EQ(CreatePanelForType(12), TCreatePanelKind::Grid);
  EXPECT_EQ(CreatePanelForType(19), TCreatePanelKind::None);
  EXPECT_EQ(CreatePanelForType(10), TCreatePanelKind::Prefab);
  EXPECT_STREQ(CreatePanelTitle(TCreatePanelKind::Torus), " Create Torus properties");
  EXPECT_STREQ(CreatePanelTitle(TCreatePanelKind::None), " No Create properties available");
}

// Each row gives the creation type, the expected mode, the expected active command and whether the
// selected skeleton stays selected.
TEST(CreationTree, ApplyCreateTypeClearsSelectionsAndSwitchesMode) {
  struct TCase {
    int Type;
    int Mode;
    int Command;
    bool SkeletonsKept;
  } cases[] = {{1, 1, 4, false}, {13, 1, 4, false}, {20, 0, 30, true}, {21, 0, 4, true}};
  for (const TCase& c : cases) {
    TScene scene;
    auto* object = new TPrimitive();
    scene.Primitives.AddPrimitive(object, true, false);
    scene.SelectedPrimitives.Add(object);
    auto* skeleton = new TSkeleton();
    scene.Skeletons->AddSkeleton(skeleton);
    scene.SelectedSkeletons->Add(skeleton);
    TEditorState state;
    // The state starts in the background context with mode 5 and command 4, so every switch the
    // call makes shows in the checks.
    state.EditContext = ecBackground;
    state.EditMode = 5;
    state.ActiveCommand = 4;
    ApplyCreateType(scene, state, c.Type, false);

    // The primitive selection is cleared for every type; the skeleton selection survives only for
    // types 20 and 21.
    EXPECT_EQ(scene.SelectedPrimitives.Count(), 0) << c.Type;
    EXPECT_EQ(scene.SelectedSkeletons->Count(), c.SkeletonsKept ? 1 : 0) << c.Type;
    EXPECT_EQ(state.CreateType, c.Type);
    EXPECT_EQ(state.EditContext, ecScene) << c.Type;
    EXPECT_EQ(state.EditMode, c.Mode) << c.Type;
    EXPECT_EQ(state.ActiveCommand, c.Command) << c.Type;
  }
}

}  // namespace
}  // namespace brixa
