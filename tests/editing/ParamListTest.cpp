// Parameter lists, their ownership, and command allowances.

#include <gtest/gtest.h>

#include "editing/BaseTool.h"
#include "editing/ParamList.h"
#include "geometry/Errors.h"
#include "geometry/Mesh.h"

namespace brixa {
namespace {

// Raises the shared counter when destroyed, so tests can see which values a list freed.
struct Counted {
  explicit Counted(int* counter) : Counter(counter) {}
  ~Counted() { ++*Counter; }
  int* Counter;
};

TEST(ParamList, NamesAreCaseInsensitiveAndStoredUpperCased) {
  TParamList params;
  params.AddBoolean(true, "doSnap");
  params.AddInteger(8, "snapValue");
  EXPECT_EQ(params.Param(0)->ParamName, "DOSNAP");
  EXPECT_EQ(params.IndexOf("DOSNAP"), 0);
  EXPECT_EQ(params.IndexOf("snapvalue"), 1);
  ASSERT_NE(params.Get<TBooleanObject>("DOSNAP"), nullptr);
  EXPECT_TRUE(params.Get<TBooleanObject>("DOSNAP")->Value);
  EXPECT_EQ(params.GetInteger("SnapValue"), 8);
  // Absent names and values of another kind answer nothing.
  EXPECT_EQ(params.IndexOf("missing"), -1);
  EXPECT_FALSE(params.Has("missing"));
  EXPECT_EQ(params.Get<TIntegerObject>("missing"), nullptr);
  // doSnap exists but holds a boolean, so asking for an integer gives nullptr.
  EXPECT_EQ(params.Get<TIntegerObject>("doSnap"), nullptr);
  // Index 2 is past the end of the two-entry list.
  EXPECT_EQ(params.ValueAt<TIntegerObject>(2), nullptr);
  // The default 2.5 comes back although snapValue exists, because that entry holds an integer, not
  // a double.
  EXPECT_EQ(params.GetDouble("snapValue", 2.5), 2.5);
}

TEST(ParamList, EveryHolderKeepsItsValue) {
  TParamList params;
  TRay ray;
  ray.Origin = {1, 2, 3};
  int dc = 0, rc = 0;
  params.AddDouble(0.25, "d");
  params.AddSingle(1.5f, "s");
  params.AddString("text", "t");
  params.AddRay(ray, "ray");
  // Only the two pointers are stored; the checks below compare addresses, not values.
  params.AddDCRC(&dc, &rc, "dcrc");
  params.AddUVCoordinate({0.5f, 0.75f}, "uv");
  EXPECT_EQ(params.GetDouble("d"), 0.25);
  EXPECT_EQ(params.GetSingle("s"), 1.5f);
  EXPECT_EQ(params.GetString("t"), "text");
  EXPECT_EQ(params.Get<TRayObject>("ray")->Value.Origin.y, 2);
  EXPECT_EQ(params.Get<TDCRCObject>("dcrc")->DC, &dc);
  EXPECT_EQ(params.Get<TDCRCObject>("dcrc")->RC, &rc);
  EXPECT_EQ(params.Get<TUVCoordinateObject>("uv")->Value.y, 0.75f);
}

TEST(ParamList, DuplicateNameRaisesUnlessClearedFirst) {
  TParamList params;
  TVertice a(1, 2, 3), b(4, 5, 6);
  // AddObject returns the new entry's index, 0 for the first.
  EXPECT_EQ(params.AddObject(&a, "startVertex", false), 0);
  params.AddInteger(1, "other");
  try {
    // Differs only by case, so it collides with startVertex.
    params.AddObject(&b, "STARTVERTEX", false);
    FAIL() << "no error";
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(), "A parameter with the same name already exists.");
  }
  // The failed add leaves the list as it was: two entries, the first still pointing at a.
  EXPECT_EQ(params.Count(), 2);
  EXPECT_EQ(params.Get<TVertice>("startVertex"), &a);
  // With clearFirst the second call replaces the list.
  EXPECT_EQ(params.AddObject(&b, "startVertex", false, true), 0);
  EXPECT_EQ(params.Count(), 1);
  EXPECT_EQ(params.Get<TVertice>("startVertex"), &b);
}

TEST(ParamList, ClearFreesOwnedValuesOnly) {
  int freed = 0;
  {
    TParamList params;
    Counted kept(&freed);
    params.AddObject(&kept, "kept", false);
    // The flag true and the unique_ptr overload both make the list responsible; kept, added with
    // false, stays the test's.
    params.AddObject(new Counted(&freed), "owned", true);
    params.AddObject(std::make_unique<Counted>(&freed), "unique");
    params.Clear();
    // Clear freed the two owned values only.
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(params.Count(), 0);
  }
  EXPECT_EQ(freed, 3);  // the stack object itself
}

TEST(ParamList, OwningListFreesValuesPassedByReference) {
  int freed = 0;
  // Built with true, the list owns what AddObjectRef hands it.
  TParamList params(true);
  // A vertex passed by reference belongs to the list now (the leak check sees it otherwise).
  params.AddObjectRef(new TVertice(1, 2, 3), "vertex");
  params.AddObjectRef(new Counted(&freed), "counted");
  EXPECT_TRUE(params.Param(1)->OwnsValue);
  params.Clear();
  // Only one Counted is in the list, so freed reaches 1; the vertex is freed too but not counted.
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(params.Count(), 0);
  // A list destroyed without Clear frees too.
  {
    TParamList owning(true);
    owning.AddObjectRef(new Counted(&freed), "counted");
  }
  EXPECT_EQ(freed, 2);
}

TEST(ParamList, DuplicateNameFreesAUniqueValueNotTakenOver) {
  int freed = 0;
  TParamList params;
  params.AddInteger(1, "x");
  // The rejected unique_ptr is destroyed inside the failed call, so freed reaches 1 without the
  // list ever holding it.
  EXPECT_THROW(params.AddObject(std::make_unique<Counted>(&freed), "X"), EBrixaError);
  EXPECT_EQ(freed, 1);
}

TEST(CommandAllowance, MembershipOfContextsAndModes) {
  TCommandAllowance allowance;
  // Only contexts 1 and 2 are allowed.
  allowance.EditContexts = TCommandAllowance::Bit(1) | TCommandAllowance::Bit(2);
  allowance.EditModes = 0xFF;
  EXPECT_FALSE(allowance.AllowsEditContext(0));
  EXPECT_TRUE(allowance.AllowsEditContext(1));
  EXPECT_TRUE(allowance.AllowsEditContext(2));
  for (int mode = 0; mode <= 7; ++mode) EXPECT_TRUE(allowance.AllowsEditMode(mode));
  // Above 7 nothing is allowed, even with every bit set.
  EXPECT_FALSE(allowance.AllowsEditMode(8));
  EXPECT_FALSE(allowance.AllowsEditContext(8));
  // A negative mode is refused like one above 7.
  EXPECT_FALSE(allowance.AllowsEditMode(-1));
  EXPECT_FALSE(TCommandAllowance{}.AllowsEditMode(8));
}

}  // namespace
}  // namespace brixa
