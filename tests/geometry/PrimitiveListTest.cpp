// The scene's object list: identifiers, renaming, replacing, removing by
// class, counts and bounds.

#include <gtest/gtest.h>

#include <memory>

#include "geometry/Lights.h"
#include "geometry/Paths.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {
namespace {

// Builds an undivided cube spanning (x,0,0) to (x+10,10,10) with no material, so tests can place
// boxes side by side along x by changing only the offset.
TBasePrimitive* NewCube(double x = 0) {
  return new TCube(0, nullptr, 1, 1, 1, TVertice(x, 0, 0), TVertice(x + 10, 10, 10));
}

TEST(PrimitiveListIDs, NewObjectsGetTheHighestPlusOne) {
  // Identifiers are worked out from the list's current contents. Starting empty (highest 0), a, b
  // and c get 1, 2 and 3.
  TPrimitiveList list(true, true);
  EXPECT_EQ(list.HighestID(), 0);
  TBasePrimitive* a = NewCube();
  list.AddPrimitive(a, false, false);
  EXPECT_EQ(a->ID, 1);
  TBasePrimitive* b = NewCube();
  TBasePrimitive* c = NewCube();
  list.AddPrimitive(b, false, false);
  list.AddPrimitive(c, false, false);
  EXPECT_EQ(c->ID, 3);

  // Deleting the highest identifier frees it for the next object.
  list.RemoveByID(3);
  // FindByID answers null for an identifier that has left the list.
  EXPECT_EQ(list.FindByID(3), nullptr);
  TBasePrimitive* d = NewCube();
  list.AddPrimitive(d, false, false);
  // After 3 is removed the highest present is 2, so d gets 2 + 1 = 3 again.
  EXPECT_EQ(d->ID, 3);
  // Gaps below the highest are not filled.
  list.RemoveByID(1);
  TBasePrimitive* e = NewCube();
  list.AddPrimitive(e, false, false);
  // With 1 removed the highest is still 3 (d), so e gets 4, and b stays reachable under 2.
  EXPECT_EQ(e->ID, 4);
  EXPECT_EQ(list.FindByID(2), b);
  // An object that already has an identifier keeps it.
  TBasePrimitive* f = NewCube();
  // An identifier set before the add is kept as given, and HighestID then reflects it even across
  // the gap from 4 to 40.
  f->ID = 40;
  list.AddPrimitive(f, false, false);
  EXPECT_EQ(f->ID, 40);
  EXPECT_EQ(list.HighestID(), 40);
}

TEST(PrimitiveListIDs, NegativeIdentifiersCountAsNone) {
  TPrimitiveList list(false, true);
  TCube a(0, nullptr, 1, 1, 1, TVertice(0, 0, 0), TVertice(1, 1, 1));
  // HighestID skips identifiers below zero, so an object carrying -5 leaves the count at 0.
  a.ID = -5;
  list.Add(&a);
  EXPECT_EQ(list.HighestID(), 0);
}

TEST(PrimitiveListRename, StripsTrailingDigitsAndAppendsTheIdentifier) {
  const struct {
    const char* name;
    int id;
    const char* expected;
  } cases[] = {{"box12", 3, "box3"}, {"", 3, "Userdefined3"}, {"cube", 7, "cube7"}, {"cube12", 7, "cube7"},
               {"l1ght", 9, "l1ght9"}};
  for (const auto& c : cases) {
    TPrimitiveList list(true, true);
    TBasePrimitive* p = NewCube();
    p->Name = c.name;
    p->ID = c.id;
    // Each object arrives with a preset identifier, which is kept, so that number is what the
    // second argument, true, appends.
    list.AddPrimitive(p, true, false);
    EXPECT_EQ(p->Name, c.expected) << '"' << c.name << '"';
  }
  // The identifier assigned on the way in is the one appended.
  TPrimitiveList list(true, true);
  list.AddPrimitive(NewCube(), false, false);
  TBasePrimitive* p = NewCube();
  p->Name = "box12";
  list.AddPrimitive(p, true, false);
  // The first cube took 1, so p is numbered 2 before the rename turns "box12" into "box2".
  EXPECT_EQ(p->Name, "box2");
  // Without rename the name stays.
  TBasePrimitive* q = NewCube();
  q->Name = "box12";
  list.AddPrimitive(q, false, false);
  EXPECT_EQ(q->Name, "box12");
}

TEST(PrimitiveListKeepID, ReplacesTheObjectWithTheSameIdentifier) {
  TPrimitiveList list(true, true);
  int added = 0;
  // Counts OnAdded calls. Only the calls whose third argument is true reach 2, and the later calls
  // with false leave it there.
  list.OnAdded = [&](TPrimitiveList*) { ++added; };
  TBasePrimitive* old = NewCube();
  old->ID = 5;
  list.AddPrimitiveKeepID(old, false, true);
  // Highest is 5 at this point, so the new cube is numbered 6.
  list.AddPrimitive(NewCube(), false, false);  // gets 6
  TBasePrimitive* replacement = NewCube();
  replacement->ID = 5;
  // An object whose identifier is already present takes the old one's place, so Count stays at 2.
  list.AddPrimitiveKeepID(replacement, false, true);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindByID(5), replacement);
  EXPECT_EQ(added, 2);

  // Without an identifier: the next free one only when asked.
  TBasePrimitive* fresh = NewCube();
  // With the second argument true, an object without an identifier gets highest + 1 = 7.
  list.AddPrimitiveKeepID(fresh, true, false);
  EXPECT_EQ(fresh->ID, 7);
  TBasePrimitive* unnumbered = NewCube();
  // With false it is still added but keeps -1, the value of a cube that was never numbered; the
  // count rises to 4.
  list.AddPrimitiveKeepID(unnumbered, false, false);
  EXPECT_EQ(unnumbered->ID, -1);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(added, 2);
}

TEST(PrimitiveListClasses, RemoveByClassTakesConsecutiveLights) {
  TPrimitiveList list(true, true);
  TBasePrimitive* first = NewCube();
  TBasePrimitive* last = NewCube(50);
  list.AddPrimitive(first, false, false);
  list.AddPrimitive(new TPointLight(), false, false);
  list.AddPrimitive(new TSpotLight(), false, false);
  list.AddPrimitive(new TPath(), false, false);
  list.AddPrimitive(last, false, false);
  // Meshes, lights and paths are counted apart, so the two cubes alone make CountMeshes 2.
  EXPECT_EQ(list.CountMeshes(), 2);
  EXPECT_EQ(list.CountLights(), 2);
  EXPECT_EQ(list.CountPaths(), 1);
  // Both the point and the spot light match TLight, so the filtered list holds 2.
  EXPECT_EQ(list.FilterByClass<TLight>()->Count(), 2);

  // The two lights sit next to each other; after removal the order of the rest (first cube, path,
  // last cube) is unchanged.
  list.RemoveByClass<TLight>();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.CountLights(), 0);
  EXPECT_EQ(list.First(), first);
  EXPECT_EQ(list.Last(), last);
  // Two cubes of 6 faces give 12; the path adds no polygons.
  EXPECT_EQ(list.TotalPolygons(), 12);
}

TEST(PrimitiveListBounds, EmptyListGivesTheStartValues) {
  TPrimitiveList list(true, true);
  const TVertice* min = list.BoundsMin();
  const TVertice* max = list.BoundsMax();
  // With no objects the minimum stays at 999999 and the maximum at -999999 on every axis, so min
  // lies above max.
  EXPECT_TRUE(min->SameAs(TVertice(999999, 999999, 999999)));
  EXPECT_TRUE(max->SameAs(TVertice(-999999, -999999, -999999)));
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  // Reading past the end returns null rather than failing.
  EXPECT_EQ(list.Items(0), nullptr);

  list.AddPrimitive(NewCube(-20), false, false);
  list.AddPrimitive(NewCube(30), false, false);
  EXPECT_TRUE(list.BoundsMin()->SameAs(TVertice(-20, 0, 0)));
  // Cubes spanning -20..-10 and 30..40 in x give a combined box from (-20,0,0) to (40,10,10).
  EXPECT_TRUE(list.BoundsMax()->SameAs(TVertice(40, 10, 10)));
  EXPECT_EQ(list.Items(2), nullptr);
}

TEST(PrimitiveListCopies, ExtractAndCopyDoNotFree) {
  TPrimitiveList list(true, true);
  list.AddPrimitive(NewCube(), false, false);
  list.AddPrimitive(NewCube(), false, false);
  auto copy = list.Copy();
  // Copy shares the same two objects in a list that reports it does not own them.
  EXPECT_FALSE(copy->OwnsObjects());
  EXPECT_EQ(copy->Count(), 2);
  // ExtractAt unlinks the object from the list and hands it to the caller, here held by
  // unique_ptr.
  std::unique_ptr<TBasePrimitive> taken(list.ExtractAt(0));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->ID, 1);
  EXPECT_EQ(list.Count(), 1);
  // An index past the end yields null and leaves the list as it is.
  EXPECT_EQ(list.ExtractAt(5), nullptr);
  // Removing the objects of another list takes exactly those.
  copy->Remove(taken.get());
  list.RemoveAllOf(*copy);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace brixa
