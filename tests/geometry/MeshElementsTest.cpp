// Object lists, vertices, edges, polygons and generic polygons.

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

#include "formats/Materials.h"
#include "formats/Textures.h"
#include "geometry/EditState.h"
#include "geometry/Errors.h"
#include "geometry/GenericPolygon.h"
#include "geometry/IntegerList.h"
#include "geometry/PointerIndex.h"
#include "geometry/Primitives.h"
#include "support/MeshAssertions.h"

namespace brixa {
namespace {

using testing::SoundMesh;

struct TCounted {
  explicit TCounted(int* alive) : Alive(alive) { ++*Alive; }
  ~TCounted() { --*Alive; }
  int* Alive;
};

// The list starts empty with counters on both hooks. The test expects two add notifications, one
// per element actually inserted, but four change notifications across the four Add calls.
TEST(ObjectList, UniqueAddTogglesAndNotifies) {
  TBrixaObjectList<int> list(false, true);
  int a = 1, b = 2;
  int adds = 0, changes = 0;
  list.SetOnAdd([&](int*) { ++adds; });
  list.SetOnChange([&] { ++changes; });
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&b), 1);
  EXPECT_EQ(list.Add(&a, false), 0);  // present: its index, no second copy
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Add(&a, true), -1);  // present with toggle: removed
  EXPECT_FALSE(list.Contains(&a));
  EXPECT_EQ(adds, 2);
  // Four change notifications against two adds: the duplicate Add and the toggling Add each still
  // count as a change.
  EXPECT_EQ(changes, 4);
  // Items reports nullptr for any index outside 0..Count()-1, negative ones included.
  EXPECT_EQ(list.Items(5), nullptr);
  EXPECT_EQ(list.Items(-1), nullptr);
}

// Each TCounted bumps a shared counter while it lives, so the counter shows which list operations
// delete their element and which only detach it.
TEST(ObjectList, OwningListFreesOnRemoveReplaceAndClearButNotOnExtract) {
  int alive = 0;
  {
    TBrixaObjectList<TCounted> list(true, true);
    auto* first = new TCounted(&alive);
    auto* kept = new TCounted(&alive);
    list.Add(first);
    list.Add(kept);
    list.Add(new TCounted(&alive));
    // Three objects are alive; Remove returns the old index 0 and deletes the object, leaving 2.
    EXPECT_EQ(list.Remove(first), 0);
    EXPECT_EQ(alive, 2);
    // After the first removal, kept sits at index 0. The unchanged count shows Extract detaches
    // without deleting, so the test must delete kept itself.
    EXPECT_EQ(list.Extract(kept, true), 0);
    EXPECT_EQ(alive, 2);
    delete kept;
    // Only the third object is left, at index 0. SetItem deletes it while storing a new one, so
    // the count stays at 1.
    list.SetItem(0, new TCounted(&alive));
    EXPECT_EQ(alive, 1);
    for (int i = 0; i < 100; ++i) list.Add(new TCounted(&alive));
    std::vector<TCounted*> half;
    // The list now holds 101 items; even indices 0, 2, …, 100 pick 51 of them, so RemoveAll frees
    // 51 and leaves 50.
    for (int i = 0; i < list.Count(); i += 2) half.push_back(list[i]);
    list.RemoveAll(half);
    EXPECT_EQ(alive, 50);
    EXPECT_EQ(list.Count(), 50);
  }
  // Leaving the scope destroys the owning list, which must free the 50 objects it still holds.
  EXPECT_EQ(alive, 0);
}

TEST(ObjectList, LargeListsKeepMembershipAfterEdits) {
  TBrixaObjectList<int> list(false, true);
  std::vector<int> values(1000);
  for (int& v : values) list.Add(&v);
  list.Remove(&values[10]);
  // Removing values[10] shifts 11..999 down one place and the insert at 0 shifts them back, so
  // values[11] is again at index 11.
  list.Insert(0, &values[10]);
  EXPECT_TRUE(list.Contains(&values[10]));
  EXPECT_EQ(list.IndexOf(&values[10]), 0);
  EXPECT_EQ(list.IndexOf(&values[11]), 11);
  TBrixaObjectList<int> other(false, true), out(false, true);
  other.Add(&values[3]);
  other.Add(&values[999]);
  // Both members of other are in list, giving 2 in common and 1000 - 2 = 998 left over; out is
  // reused for both calls.
  EXPECT_EQ(TBrixaObjectList<int>::Intersection(list, other, out), 2);
  EXPECT_EQ(TBrixaObjectList<int>::Difference(list, other, out), 998);
}

// An empty TIntegerList reports -1 from Pop and from any out-of-range Items read.
TEST(IntegerList, ReadsOutOfRangeAsMinusOne) {
  TIntegerList list;
  EXPECT_EQ(list.Pop(), -1);
  EXPECT_EQ(list.Items(0), -1);
  for (int n : {5, 3, 9, 1}) list.Add(n);
  list.Sort(0, 10);
  EXPECT_EQ(list.Raw(), (TIntegerDynArray{1, 3, 5, 9}));
  // Remove takes out the value 5, leaving {1, 3, 9}. Delete(7) changes nothing, so Pop yields 9
  // and Last is then 3.
  list.Remove(5);
  list.Delete(7);
  EXPECT_EQ(list.Pop(), 9);
  EXPECT_EQ(list.Last(), 3);
}

// Zero-length vectors and zero factors are guarded: Normalize leaves the zero vector at length 0,
// and DivideBy(0) and MultiplyBy(0, true) leave the coordinates untouched.
TEST(Vertice, ArithmeticAndRounding) {
  TVertice v(1.5, -2.5, 2.4);
  v.RoundToInteger();  // ties to even
  EXPECT_EQ(v.X, 2);
  EXPECT_EQ(v.Y, -2);
  EXPECT_EQ(v.Z, 2);
  TVertice zero;
  zero.Normalize();
  EXPECT_EQ(zero.Length(), 0);
  auto n = VerticeNormalized(zero);
  EXPECT_EQ(n->Length(), 0);
  v.SetXYZ(3, 6, 9);
  v.DivideBy(0);
  EXPECT_EQ(v.X, 3);
  v.MultiplyBy(0, true);
  EXPECT_EQ(v.Y, 6);
  v.SetXYZ(0.125, 0.994, -0.005);
  // Unlike RoundToInteger, 0.125 rounds up here to 0.13 rather than to the even 0.12.
  v.RoundToHundredths();
  EXPECT_NEAR(v.X, 0.13, 1e-12);
  EXPECT_NEAR(v.Y, 0.99, 1e-12);
  EXPECT_NEAR(v.Z, 0.0, 1e-12);
  // SameAs allows a difference of 0.0009 per coordinate but not 0.0011.
  EXPECT_TRUE(TVertice(1, 1, 1).SameAs(TVertice(1.0009, 0.9991, 1)));
  EXPECT_FALSE(TVertice(1, 1, 1).SameAs(TVertice(1.0011, 1, 1)));
  TVertice undefined;
  undefined.SetUndefined();
  EXPECT_TRUE(undefined.IsUndefined());
}

// p and q = 3p point the same way, so the angle must be 0 and never NaN even if rounding puts
// their normalized dot product slightly above 1.
TEST(Vertice, AngleOfParallelVectorsIsZeroEvenWhenTheDotRoundsPastOne) {
  // Some of these normalize to dot products just above 1 without the clamp.
  for (double k : {0.1, 0.3, 0.7, 1.3, 3.1, 7.7, 11.9}) {
    TVertice p(k, 2 * k, 3 * k), q(3 * k, 6 * k, 9 * k);
    double angle = VerticeAngle(p, q);
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_NEAR(angle, 0.0, 1e-5);
  }
  TVertice a(0.1, 0.2, 0.3), b(0.3, 0.6, 0.9);
  EXPECT_NEAR(VerticeAngle(a, b), 0.0, 1e-5);
  // (0.1, 0.2, 0.3) has length about 0.374 before the call, so these checks show VerticeAngle
  // normalizes its arguments in place.
  EXPECT_NEAR(a.Length(), 1, 1e-12);
  EXPECT_NEAR(b.Length(), 1, 1e-12);
  // c and d are almost opposite, so the dot product approaches -1 and must likewise stay in range.
  TVertice c(1, 1e-9, 0), d(-1, 0, 0);
  EXPECT_FALSE(std::isnan(VerticeAngle(c, d)));
}

TEST(Vertice, SnappingFollowsTheAxisRestriction) {
  struct Case {
    TAxisRestriction axis;
    double x, y, z;
  } cases[] = {{TAxisRestriction::None, 10, 15, 15}, {TAxisRestriction::XOnly, 10, 12.6, 13},
               {TAxisRestriction::YOnly, 12.5, 15, 13}, {TAxisRestriction::ZOnly, 12.5, 12.6, 15}};
  for (const Case& c : cases) {
    // AxisRestriction lives in shared edit state, so each case sets it, and the test resets it to
    // None at the end so other tests are unaffected.
    EditState().AxisRestriction = c.axis;
    TVertice v(12.5, 12.6, 13);
    // With grid 5, 12.5 / 5 = 2.5 snaps to 10 (tie to even), while 12.6 and 13 snap to 15. Only
    // the unrestricted axes move.
    v.SnapToGrid(5);
    EXPECT_EQ(v.X, c.x);
    EXPECT_EQ(v.Y, c.y);
    EXPECT_EQ(v.Z, c.z);
  }
  EditState().AxisRestriction = TAxisRestriction::YOnly;
  TVertice delta(1, 2, 3);
  // RestrictToAxis zeroes every component except the one allowed by the current restriction.
  delta.RestrictToAxis();
  EXPECT_EQ(delta.X, 0);
  EXPECT_EQ(delta.Y, 2);
  EXPECT_EQ(delta.Z, 0);
  EditState().AxisRestriction = TAxisRestriction::None;
}

TEST(Vertice, SegmentTests) {
  TVertice a(0, 0, 0), b(10, 0, 0);
  // The distance from (5, 3, 4) to the x axis is sqrt(3² + 4²) = 5.
  EXPECT_NEAR(TVertice(5, 3, 4).DistanceToLine(a, b), 5, 1e-12);
  EXPECT_TRUE(TVertice(5, 0, 0).IsOnSegment(a, b));
  // An endpoint of the segment does not count as lying on it.
  EXPECT_FALSE(TVertice(10, 0, 0).IsOnSegment(a, b));
  EXPECT_FALSE(TVertice(5, 0.01, 0).IsOnSegment(a, b));
  // A 90 degree angle given as the third argument takes (1, 0, 0) to (0, 1, 0).
  auto r = RotateVertice(TVertice(1, 0, 0), 0, 0, 90);
  EXPECT_NEAR(r->X, 0, 1e-12);
  EXPECT_NEAR(r->Y, 1, 1e-12);
}

TEST(Comparators, XDescendsWhileYAndZAscend) {
  TVertice low(1, 1, 1), high(2, 2, 2);
  EXPECT_EQ(CompareVerticesX(&low, &high), 1);
  EXPECT_EQ(CompareVerticesY(&low, &high), -1);
  EXPECT_EQ(CompareVerticesZ(&high, &low), 1);
  EXPECT_EQ(CompareVerticesZ(&low, &low), 0);
}

// Vertices 0..99 lie at x = i, and index 100 lies at 50.0005.
TEST(VerticeList, PositionLookupsReturnTheLowestMatchingIndex) {
  TVerticeList list(true, true);
  for (int i = 0; i < 100; ++i) list.Add(new TVertice(i, 0, 0));
  list.Add(new TVertice(50.0005, 0, 0));
  // The probe is within tolerance of both index 50 and index 100; the lower index, 50, wins.
  EXPECT_EQ(list.IndexOfPosition(TVertice(50.0004, 0.0002, 0)), 50);
  EXPECT_EQ(list.IndexOfPosition(TVertice(100.5, 0, 0)), -1);
  // 7.0009 is within tolerance of vertex 7, so AddUnique returns that vertex and the count stays
  // at 101.
  TVertice* existing = list.AddUnique(new TVertice(7.0009, 0, 0), true);
  EXPECT_EQ(existing, list[7]);
  EXPECT_EQ(list.Count(), 101);
  // Moving vertices and telling the list keeps look-ups right.
  list[3]->X = 500;
  // Moving a vertex by hand must be followed by PositionsChanged for IndexOfPosition to find it at
  // its new place.
  list.PositionsChanged();
  EXPECT_EQ(list.IndexOfPosition(TVertice(500, 0, 0)), 3);
  list.Remove(list[0]);
  EXPECT_EQ(list.IndexOfPosition(TVertice(500, 0, 0)), 2);
  // NextOf wraps from the last vertex to the first.
  EXPECT_EQ(list.NextOf(list.Last()), list.First());
  EXPECT_EQ(list.Center()->Y, 0);
}

class PolygonFixture : public ::testing::Test {
 protected:
  // The unit square in the z = 0 plane, facing +z.
  TPolygon* Square() {
    auto* p = new TPolygon();
    for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 0}})
      object.AddPolygonVertex(p, object.Vertices.AddUnique(new TVertice(x, y, 0), true));
    object.AddPolygon(p);
    return p;
  }
  TPrimitive object;
};

// With three corners, AddPolygonVertex keeps a temporary closing side from the newest corner back
// to the first. Each new corner replaces that side.
TEST_F(PolygonFixture, BuildingCornerByCornerKeepsTheClosingSideLast) {
  auto* p = new TPolygon();
  TVertice* v[4] = {new TVertice(0, 0, 0), new TVertice(0, 1, 0), new TVertice(1, 1, 0), new TVertice(1, 0, 0)};
  for (int i = 0; i < 3; ++i) object.AddPolygonVertex(p, v[i]);
  ASSERT_EQ(p->Edges.Count(), 3);
  EXPECT_EQ(p->Edges[2], object.FindEdge(v[2], v[0]));
  object.AddPolygonVertex(p, v[3]);
  object.AddPolygonVertex(p, v[3]);  // a corner twice is one corner
  object.AddPolygon(p);
  EXPECT_EQ(p->VertexCount(), 4);
  EXPECT_EQ(object.FindEdge(v[2], v[0]), nullptr);  // the temporary side is gone
  EXPECT_EQ(p->Edges[3], object.FindEdge(v[3], v[0]));
  EXPECT_EQ(object.Edges.Count(), 4);
  EXPECT_TRUE(SoundMesh(object));
}

// Square lists its corners clockwise as seen from +z, and the normal is expected to be exactly +z.
// Flip reverses the order and so the sign.
TEST_F(PolygonFixture, NewellNormalFacesTheViewerOfClockwiseCorners) {
  TPolygon* p = Square();
  EXPECT_EQ(p->Normal()->Z, 1);
  p->Flip();
  EXPECT_EQ(p->Normal()->Z, -1);
  EXPECT_TRUE(SoundMesh(object));
  // A polygon of 1/1000 of a unit still gets a unit normal; collinear corners none.
  TPrimitive small;
  auto* tiny = new TPolygon();
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 0.001}, {0.001, 0.001}})
    small.AddPolygonVertex(tiny, new TVertice(x, y, 0));
  small.AddPolygon(tiny);
  // The normal is scaled to unit length whatever the polygon's size.
  EXPECT_NEAR(tiny->Normal()->Z, 1, 1e-9);
  TPrimitive line;
  auto* collinear = new TPolygon();
  for (double x : {0.0, 1.0, 2.0}) line.AddPolygonVertex(collinear, new TVertice(x, x, x));
  line.AddPolygon(collinear);
  // Collinear corners give a zero-length normal rather than NaN.
  EXPECT_EQ(collinear->Normal()->Length(), 0);
}

TEST_F(PolygonFixture, PickingAndContainment) {
  TPolygon* p = Square();
  TRay ray;
  ray.Origin = {0.5f, 0.5f, 5};
  ray.Direction = {0, 0, -1};
  float t = 0;
  EXPECT_TRUE(p->RayHit(ray, t));
  // The ray starts 5 units above the square with a unit direction, so the hit parameter equals the
  // distance, 5.
  EXPECT_NEAR(t, 5, 1e-5);
  ray.Origin = {0.5f, 0.5f, -5};
  ray.Direction = {0, 0, 1};
  EXPECT_FALSE(p->RayHit(ray, t));  // back face
  EXPECT_TRUE(p->ContainsPoint(TVertice(0.25, 0.5, 0), false, 0));
  EXPECT_FALSE(p->ContainsPoint(TVertice(1.5, 0.5, 0), false, 0));
  EXPECT_TRUE(p->IsFrontFacingFrom(TVertice(0.5, 0.5, 3)));
  EXPECT_FALSE(p->IsFrontFacingFrom(TVertice(0.5, 0.5, -3)));
}

TEST_F(PolygonFixture, TextureLayersAreCreatedCopiedAndKeptInStep) {
  TPolygon* p = Square();
  EXPECT_FALSE(p->HasUVs());  // no material: no layers
  TUVList* layer0 = p->UVLayer(0);
  for (int i = 0; i < 4; ++i) layer0->AddUV(i, -i);
  // Asking for layer 2 also creates layer 1, and both start as copies of layer 0: index 3 of layer
  // 2 has U = 3.
  TUVList* layer2 = p->UVLayer(2);
  EXPECT_EQ(p->UVLayers.Count(), 3);
  EXPECT_EQ(layer2->Count(), 4);
  EXPECT_EQ((*layer2)[3]->U, 3);
  // Splitting a side interpolates a coordinate in every layer.
  TEdge* e1 = nullptr;
  TEdge* e2 = nullptr;
  TEdge* side = object.FindEdge(p->Vertices[1], p->Vertices[2]);
  // The side runs from (0, 1), UV (1, -1), to (1, 1), UV (2, -2). The midpoint goes in at index 2
  // with UV (1.5, -1.5) in each layer.
  object.SplitEdge(side, new TVertice(0.5, 1, 0), e1, e2);
  EXPECT_EQ(p->VertexCount(), 5);
  EXPECT_NEAR((*p->UVLayers[1])[2]->U, 1.5, 1e-6);
  EXPECT_NEAR((*p->UVLayers[1])[2]->V, -1.5, 1e-6);
  EXPECT_TRUE(SoundMesh(object));
  TPolygon empty;
  // No layer 9 exists on the source, so CopyUVFrom throws with a message naming both layer
  // indices.
  EXPECT_THROW(empty.CopyUVFrom(*p, 9), EBrixaError);
  try {
    empty.CopyUVFrom(*p, 9);
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(), "No source uv coord found at layerindex 9 for layer 0.");
  }
}

TEST_F(PolygonFixture, GeneratedCoordinatesFollowTheTextureAndLeaveTheLightmapLayer) {
  TTexture texture;
  texture.Width = 64;
  texture.Height = 32;
  TMaterial material("wall");
  for (int i = 0; i < 4; ++i) {
    auto layer = std::make_unique<TTextureLayer>();
    layer->Texture = &texture;
    layer->Kind = i == 1 ? TTextureLayer::KindColor : TTextureLayer::KindTexture;
    material.AddLayer(std::move(layer));
  }
  TPolygon* p = Square();
  p->Material = &material;
  TUVList* lightmap = p->UVLayer(3);
  for (int i = 0; i < 4; ++i) lightmap->AddUV(0.25, 0.75);
  // Corner 2 is (1, 1) on a 64 by 32 texture. The colour-kind layer gets 0 and layer 3 keeps its
  // preset 0.25.
  p->GenerateUV(false);
  // Normal +z: u = x / w, v = -y / h.
  EXPECT_NEAR((*p->UVLayers[0])[2]->U, 1.0 / 64, 1e-12);
  EXPECT_NEAR((*p->UVLayers[0])[2]->V, -1.0 / 32, 1e-12);
  EXPECT_EQ((*p->UVLayers[1])[2]->U, 0);  // colour layer
  EXPECT_EQ((*p->UVLayers[3])[2]->U, 0.25);
  // With true, coordinates are fitted to the polygon: corner 2 at x = 1 gets U = 1, and corner 0
  // at y = 0 gets V = 1.
  p->GenerateUV(true);
  EXPECT_EQ((*p->UVLayers[0])[2]->U, 1);
  EXPECT_EQ((*p->UVLayers[0])[0]->V, 1);
  EXPECT_TRUE(SoundMesh(object));
}

TEST(Edge, LoopsAndRingsStopWhenTheyCloseOnABand) {
  // A cylinder band of 8 sides and 3 rings: rings around, loops along.
  TCylinder cylinder(TVertice(0, 0, 0), vmTop, 3, 8, 30, 10, nullptr);
  TVertice* bottom0 = nullptr;
  TVertice* middle0 = nullptr;
  for (TVertice* v : cylinder.Vertices) {
    // Vertices are picked by exact position: x = 10, z = 0 on the bottom ring (y = 0) and on the
    // middle ring (y = 10).
    if (std::abs(v->X - 10) < 1e-9 && std::abs(v->Z) < 1e-9 && v->Y == 0) bottom0 = v;
    if (std::abs(v->X - 10) < 1e-9 && std::abs(v->Z) < 1e-9 && v->Y == 10) middle0 = v;
  }
  ASSERT_TRUE(bottom0 && middle0);
  TEdge* vertical = cylinder.FindEdge(bottom0, middle0);
  ASSERT_NE(vertical, nullptr);
  TEdgeList ring;
  vertical->WalkRing(ring, 0);
  EXPECT_EQ(ring.Count(), 7);  // every other vertical edge of the band, once
  // A horizontal edge on the middle ring: its loop runs around the band.
  TEdge* around = nullptr;
  for (TEdge* e : middle0->Edges)
    if (e->OtherVertex(middle0)->Y == 10) around = e;
  ASSERT_NE(around, nullptr);
  TEdgeList loop;
  around->WalkLoop(loop, true);
  // The band has 8 sides, yet both walks are expected to yield 7 distinct edges, so each walk
  // stops when it closes instead of circling again.
  EXPECT_EQ(loop.Count(), 7);
  EXPECT_TRUE(loop.Unique());
}

TEST(Edge, OpenChainsMustBeConnectedSimplePaths) {
  TPrimitive object;
  TVertice* v[6];
  for (int i = 0; i < 6; ++i) v[i] = new TVertice(i, 0, 0);
  for (TVertice* p : v) object.AddVertex(p);
  auto edge = [&](int a, int b) { return object.GetOrCreateEdge(v[a], v[b]); };
  TEdgeList path(false, true), star(false, true), split(false, true);
  path.Add(edge(0, 1)), path.Add(edge(1, 2));
  EXPECT_TRUE(IsOpenChain(path));
  TVerticeList ends(false, true);
  GetChainEnds(path, ends);
  EXPECT_EQ(ends.Count(), 2);
  // Three edges at one vertex: four vertices for three edges, yet no chain.
  star.Add(edge(0, 1)), star.Add(edge(0, 2)), star.Add(edge(0, 3));
  EXPECT_FALSE(IsOpenChain(star));
  // Two pieces plus a closed triangle can also count edges + 1 vertices.
  split.Add(edge(3, 4)), split.Add(edge(4, 5)), split.Add(edge(0, 1)), split.Add(edge(1, 2)), split.Add(edge(2, 0));
  // The 5 edges touch 6 vertices, matching edges + 1. The chain is still rejected because the
  // pieces are not connected and the triangle closes on itself.
  EXPECT_FALSE(IsOpenChain(split));
}

TEST(GenericPolygon, ClassificationAndTJunctions) {
  TPrimitive object;
  // Two quads side by side, the right one split in two along y: a T-junction at (1, 0.5).
  auto quad = [&](std::initializer_list<std::pair<double, double>> corners) {
    auto* p = new TPolygon();
    for (auto [x, y] : corners) object.AddPolygonVertex(p, object.Vertices.AddUnique(new TVertice(x, y, 0), true));
    object.AddPolygon(p);
  };
  quad({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  quad({{1, 0}, {1, 0.5}, {2, 0.5}, {2, 0}});
  // The two right quads meet at (1, 0.5), a point on the left quad's side from (1, 0) to (1, 1).
  quad({{1, 0.5}, {1, 1}, {2, 1}, {2, 0.5}});
  TGenericPolygonList generic;
  object.ToGenericPolygons(generic);
  ASSERT_EQ(generic.Count(), 3);
  EXPECT_EQ(generic[0]->ClassifyAgainst(*generic[1]), TGenericPolygon::Coplanar);
  auto fixed = FixTJunctions(generic, nullptr);
  EXPECT_EQ(fixed->Count(), 3);
  // The left quad gains the junction point as a fifth corner; the right quads already contain it
  // and keep 4.
  EXPECT_EQ((*fixed)[0]->Vertices.Count(), 5);
  EXPECT_EQ((*fixed)[1]->Vertices.Count(), 4);
  TPrimitive rebuilt;
  rebuilt.FromGenericPolygons(*fixed);
  // Shared corners merge: the four left corners plus (1, 0.5), (2, 0), (2, 0.5) and (2, 1) make 8.
  EXPECT_EQ(rebuilt.Vertices.Count(), 8);
  EXPECT_TRUE(SoundMesh(rebuilt));
}

}  // namespace
}  // namespace brixa

namespace brixa {
namespace {

TEST(PointerIndex, AgreesWithAReferenceMapUnderRandomEdits) {
  std::vector<int> storage(300);
  TPointerIndex index;
  std::unordered_map<const void*, int> reference;
  std::uint32_t seed = 12345;
  // A fixed-seed linear congruential generator makes the random edit sequence the same on every
  // run.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int step = 0; step < 20000; ++step) {
    const void* key = &storage[next() % storage.size()];
    if (next() % 3 == 0) {
      index.Remove(key);
      // The reference never drops below zero, so removing an absent key must leave its count in
      // the index at 0.
      if (reference[key] > 0) --reference[key];
    } else {
      index.Add(key);
      ++reference[key];
    }
  }
  // The index must report, for each pointer, the number of adds that outlived its removes.
  for (const int& item : storage) EXPECT_EQ(index.Count(&item), reference[&item]);
}

}  // namespace
}  // namespace brixa
