// Shape generators, mesh maintenance, object operations and triangulation.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "formats/Materials.h"
#include "formats/Textures.h"
#include "geometry/Messages.h"
#include "geometry/PolygonTriangulation.h"
#include "geometry/Primitives.h"
#include "support/MeshAssertions.h"

namespace brixa {
namespace {

using testing::SoundClosedSolid;
using testing::SoundMesh;

// Shorthand for building a TVertice from three coordinates.
TVertice At(double x, double y, double z) { return TVertice(x, y, z); }

// One generator case: a name used as the test suffix, a factory that builds a fresh shape for each
// run, and the vertex and polygon counts expected.
struct ShapeCase {
  const char* name;
  std::function<std::unique_ptr<TPrimitive>()> make;
  int vertices, polygons;
};

class ClosedShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ClosedShapes, AreSoundClosedAndFaceOutwards) {
  // Each run builds its own shape, so one case cannot disturb another.
  auto shape = GetParam().make();
  EXPECT_TRUE(SoundClosedSolid(*shape));
  EXPECT_EQ(shape->Vertices.Count(), GetParam().vertices);
  EXPECT_EQ(shape->Polygons.Count(), GetParam().polygons);
  // A clone is the same mesh, and survives the source.
  auto clone = shape->Clone();
  // Destroying the source before checking the clone shows the clone holds its own vertices, edges
  // and polygons.
  shape.reset();
  EXPECT_TRUE(SoundClosedSolid(*clone));
  EXPECT_EQ(clone->Polygons.Count(), GetParam().polygons);
}

// Counts follow the division arguments. For the divided cube (3, 2, 4): top and bottom grids of
// 4×5 vertices each, plus one middle ring of 2×(3+4) = 14, give 54; faces are 2×(3+4)×2 = 28
// around the sides plus 2×3×4 = 24 on top and bottom, 52. Its corners are given in descending
// order and still yield an outward solid.
INSTANTIATE_TEST_SUITE_P(
    Generators, ClosedShapes,
    ::testing::Values(
        ShapeCase{"Cube", [] { return std::make_unique<TCube>(0, nullptr, 1, 1, 1, At(0, 0, 0), At(128, 64, 32)); }, 8, 6},
        ShapeCase{"CubeDivided",
                  [] { return std::make_unique<TCube>(0, nullptr, 3, 2, 4, At(10, 0, 10), At(-20, 50, -30)); },
                  2 * (4 * 5) + (3 * 2 + 4 * 2) * 1, 2 * (3 + 4) * 2 + 2 * 3 * 4},
        ShapeCase{"Pyramid", [] { return std::make_unique<TPyramid>(At(0, 0, 0), nullptr, 0, 50, At(40, 0, 40)); }, 5, 6},
        ShapeCase{"CylinderTop", [] { return std::make_unique<TCylinder>(At(0, 0, 0), 0, 2, 12, 40, 10, nullptr); }, 36, 26},
        ShapeCase{"CylinderFront", [] { return std::make_unique<TCylinder>(At(5, 5, 5), 1, 1, 8, 20, 10, nullptr); }, 16, 10},
        ShapeCase{"CylinderSide", [] { return std::make_unique<TCylinder>(At(0, 0, 0), 2, 1, 8, 20, 10, nullptr); }, 16, 10},
        ShapeCase{"CylinderDownwards", [] { return std::make_unique<TCylinder>(At(0, 0, 0), 0, 1, 8, -20, 10, nullptr); }, 16, 10},
        ShapeCase{"Geosphere80", [] { return std::make_unique<TSphere>(At(0, 0, 0), nullptr, 80); }, 42, 80},
        ShapeCase{"Geosphere1280", [] { return std::make_unique<TSphere>(At(1, 2, 3), nullptr, 1280); }, 642, 1280},
        ShapeCase{"GeosphereOddRequest", [] { return std::make_unique<TSphere>(At(0, 0, 0), nullptr, 100); }, 42, 80},
        ShapeCase{"SphereTop", [] { return std::make_unique<TSphere>(At(0, 0, 0), 0, 12, nullptr); }, 11 * 12 + 2, 12 * 12},
        ShapeCase{"SphereFront", [] { return std::make_unique<TSphere>(At(3, 4, 5), 1, 8, nullptr); }, 7 * 8 + 2, 64},
        ShapeCase{"SphereSide", [] { return std::make_unique<TSphere>(At(0, 0, 0), 2, 8, nullptr); }, 7 * 8 + 2, 64},
        ShapeCase{"TorusTop", [] { return std::make_unique<TTorus>(At(0, 0, 0), 0, nullptr, 8, 12, 1, 4); }, 96, 96},
        ShapeCase{"TorusFront", [] { return std::make_unique<TTorus>(At(0, 0, 0), 1, nullptr, 6, 7, 1, 3); }, 42, 42},
        ShapeCase{"TorusSide", [] { return std::make_unique<TTorus>(At(0, 0, 0), 2, nullptr, 6, 7, 1, 3); }, 42, 42}),
    [](const auto& shapeCase) { return std::string(shapeCase.param.name); });

TEST(OpenShapes, FaceTheViewTheyWereDrawnIn) {
  struct Case {
    const char* name;
    std::unique_ptr<TPrimitive> shape;
    double nx, ny, nz;
    int vertices, polygons;
  };
  // Each open shape is checked for a sound mesh, its counts, and a first polygon whose normal
  // points along the view axis: view 0 gives +Y, 1 gives +Z, 2 gives +X. Grids have
  // (columns+1)×(rows+1) vertices, so 4×3 gives 20 and 12 quads.
  Case cases[] = {
      {"rectangle top", std::make_unique<TRectangle>(At(0, 0, 0), false, nullptr, 0, At(10, 0, 10)), 0, 1, 0, 4, 1},
      {"rectangle front", std::make_unique<TRectangle>(At(0, 10, 0), false, nullptr, 1, At(10, 0, 0)), 0, 0, 1, 4, 1},
      {"grid top", std::make_unique<TGrid>(4, 3, At(0, 0, 0), At(40, 0, 30), 0, nullptr), 0, 1, 0, 20, 12},
      {"grid front", std::make_unique<TGrid>(2, 2, At(0, 0, 0), At(20, 20, 0), 1, nullptr), 0, 0, 1, 9, 4},
      {"grid side", std::make_unique<TGrid>(2, 2, At(0, 0, 0), At(0, 20, 20), 2, nullptr), 1, 0, 0, 9, 4},
      {"ellipse top", std::make_unique<TEllipse>(At(0, 0, 0), 0, 16, 10, nullptr), 0, 1, 0, 16, 1},
      {"ellipse front", std::make_unique<TEllipse>(At(0, 0, 0), 1, 16, 10, nullptr), 0, 0, 1, 16, 1},
      {"ellipse side", std::make_unique<TEllipse>(At(0, 0, 0), 2, 16, 10, nullptr), 1, 0, 0, 16, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SoundMesh(*c.shape));
    EXPECT_EQ(c.shape->Vertices.Count(), c.vertices);
    EXPECT_EQ(c.shape->Polygons.Count(), c.polygons);
    TVertice* n = c.shape->Polygons[0]->Normal();
    EXPECT_NEAR(n->X, c.nx, 1e-9);
    EXPECT_NEAR(n->Y, c.ny, 1e-9);
    EXPECT_NEAR(n->Z, c.nz, 1e-9);
  }
  TRectangle doubleSided(At(0, 0, 0), true, nullptr, 0, At(10, 0, 10));
  EXPECT_EQ(doubleSided.Polygons.Count(), 2);
  EXPECT_EQ(doubleSided.Edges.Count(), 4);
  // Each of the four edges borders both faces of the double-sided rectangle, so MeasureMesh
  // reports it as closed.
  EXPECT_TRUE(MeasureMesh(doubleSided).Closed);
}

TEST(Shapes, RadiiAndSizes) {
  TCylinder cylinder(At(0, 0, 0), 0, 1, 8, 10, 0, nullptr);
  EXPECT_EQ(cylinder.Radius, 1);
  // A radius of 1 gives a diameter of 2 along x.
  EXPECT_NEAR(cylinder.SizeX(), 2, 1e-9);
  TSphere sphere(At(0, 0, 0), nullptr, 80);
  // The radius becomes the length of the given vector: sqrt(30² + 40²) = 50.
  sphere.SetRadius(At(0, 30, 40));
  EXPECT_EQ(sphere.Radius, 50);
  EXPECT_NEAR(sphere.SizeY(), 100, 1e-9);
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 20, 30));
  // A zero component leaves that size unchanged (y stays 20), and the x centre stays at 5, so the
  // box spans -5..15.
  cube.ResizeTo(At(20, 0, 60));
  EXPECT_NEAR(cube.SizeX(), 20, 1e-9);
  EXPECT_NEAR(cube.SizeY(), 20, 1e-9);
  EXPECT_NEAR(cube.SizeZ(), 60, 1e-9);
  EXPECT_NEAR(cube.GetCenter()->X, 5, 1e-9);
}

TEST(Shapes, BoundingBoxBracketsSitOnTheGrownBox) {
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(12, 12, 12));
  // The brackets are drawn on a box grown by 2 on every side: 0..12 becomes -2..14, 16 units wide.
  const auto& corners = cube.BoundingBox.Corners;
  EXPECT_EQ(corners[0].x, -2);
  EXPECT_EQ(corners[0].z, 14);
  EXPECT_NEAR(corners[1].x, -2 + 16.0 / 6, 1e-12);  // one sixth of the grown box along x
  EXPECT_EQ(corners[28].x, 14);
  EXPECT_EQ(corners[28].y, 14);
  TPrimitive empty;
  // An object with no vertices still gets a bounding box of zeros rather than the empty-list start
  // values.
  empty.Update(true);
  EXPECT_EQ(empty.BoundingBox.Max.X, 0);
}

// This relies on the named font being installed. The glyph extents follow the font settings: width
// ScaleX = 100, height ScaleY = 20, extrusion Depth = 5, with the table giving x, y, z per view.
TEST(Text, BuildsClosedGlyphSolidsInEveryView) {
  TFontInfo font;
  font.FontName = "DejaVu Sans";
  font.ScaleX = 100;
  font.ScaleY = 20;
  font.Depth = 5;
  for (int view : {0, 1, 2}) {
    TText text("Brixa", font, nullptr, At(10, 20, 30), view);
    SCOPED_TRACE(view);
    EXPECT_GT(text.Polygons.Count(), 50);
    EXPECT_TRUE(SoundClosedSolid(text));
    const double sizes[3] = {text.SizeX(), text.SizeY(), text.SizeZ()};
    const double expected[3][3] = {{100, 5, 20}, {100, 20, 5}, {5, 20, 100}};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sizes[k], expected[view][k], 1e-6);
  }
  // Clearing first means only the failure below can produce the message checked at the end.
  ClearLastMessage();
  font.FontName = "No Such Font Family";
  TText missing("abc", font, nullptr, At(0, 0, 0), 1);
  EXPECT_EQ(missing.Polygons.Count(), 0);
  // rfind from position 0 returning 0 means the message starts with the given text.
  EXPECT_EQ(LastMessage().rfind("Rendering 3d character display lists failed: ", 0), 0u) << LastMessage();
}

// --- Mesh maintenance -----------------------------------------------------------------

TEST(MeshMaintenance, DeletingAPolygonTakesItsUnusedEdgesAndVertices) {
  // Each cube edge borders two faces, so removing one face leaves every edge and vertex in use,
  // and its entry in the selection is dropped.
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 10, 10));
  cube.SelectedPolygons.Add(cube.Polygons[0]);
  cube.DeletePolygon(cube.Polygons[0]);
  EXPECT_EQ(cube.Polygons.Count(), 5);
  EXPECT_EQ(cube.Edges.Count(), 12);  // every cube edge still has a polygon
  EXPECT_EQ(cube.Vertices.Count(), 8);
  EXPECT_EQ(cube.SelectedPolygons.Count(), 0);
  EXPECT_TRUE(SoundMesh(cube));
  TRectangle single(At(0, 0, 0), false, nullptr, 0, At(10, 0, 10));
  // The lone face was the only user of its edges and corners, so all of them go.
  single.DeletePolygon(single.Polygons[0]);
  EXPECT_EQ(single.Edges.Count(), 0);
  EXPECT_EQ(single.Vertices.Count(), 0);
}

TEST(MeshMaintenance, DeleteVertex) {
  TPrimitive triangle;
  triangle.AddTriangle(std::make_unique<TVertice>(0, 0, 0), std::make_unique<TVertice>(0, 1, 0),
                       std::make_unique<TVertice>(1, 0, 0), nullptr);
  // Deleting one corner leaves too few to keep the triangle, and the other two vertices, now
  // unused, go with it.
  triangle.DeleteVertex(triangle.Vertices[0]);
  EXPECT_EQ(triangle.Polygons.Count(), 0);
  EXPECT_EQ(triangle.Vertices.Count(), 0);
  EXPECT_TRUE(SoundMesh(triangle));

  // A cube corner: its three faces become triangles closing over the gap... no,
  // become three-cornered faces, and the corner's edges go.
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 10, 10));
  TVertice* corner = cube.Vertices[0];
  cube.SelectedVertices.Add(corner);
  // The polygon count stays at 6, since the three faces at the corner lose it rather than vanish,
  // but the cube is left with an opening.
  cube.DeleteVertex(corner);
  EXPECT_EQ(cube.Vertices.Count(), 7);
  EXPECT_EQ(cube.Polygons.Count(), 6);
  EXPECT_EQ(cube.SelectedVertices.Count(), 0);
  EXPECT_TRUE(SoundMesh(cube));
  EXPECT_FALSE(MeasureMesh(cube).Closed);

  // A vertex with a wire edge as well as polygons.
  TRectangle quad(At(0, 0, 0), false, nullptr, 0, At(10, 0, 10));
  auto* loose = new TVertice(50, 0, 0);
  quad.AddVertex(loose);
  // Joins corner 0 to the loose vertex by an edge that belongs to no polygon.
  quad.GetOrCreateEdge(quad.Vertices[0], loose);
  quad.DeleteVertex(quad.Vertices[0]);
  // The loose vertex lost its only edge along with corner 0 and is removed too, leaving the three
  // other corners in one polygon.
  EXPECT_EQ(quad.Vertices.Count(), 3);
  EXPECT_EQ(quad.Polygons.Count(), 1);
  EXPECT_TRUE(SoundMesh(quad));
}

TEST(MeshMaintenance, MergeVertexCollapsesAnEdge) {
  TGrid grid(2, 1, At(0, 0, 0), At(20, 0, 10), 0, nullptr);
  // Merge the middle top vertex into the left top one: the left quad becomes a triangle.
  TVertice* left = grid.Vertices[0];
  TVertice* middle = grid.Vertices[1];
  // Six vertices in two quads: removing the middle one turns the left quad into a triangle, and
  // the right quad takes left in its place.
  grid.MergeVertex(middle, left);
  EXPECT_EQ(grid.Vertices.Count(), 5);
  ASSERT_EQ(grid.Polygons.Count(), 2);
  EXPECT_EQ(grid.Polygons[0]->VertexCount(), 3);
  EXPECT_EQ(grid.Polygons[1]->VertexCount(), 4);
  EXPECT_TRUE(grid.Polygons[1]->Vertices.Contains(left));
  EXPECT_TRUE(SoundMesh(grid));
  // Merging two opposite corners of a cube face, repeatedly, never breaks the mesh.
  TCube cube(0, nullptr, 2, 2, 2, At(0, 0, 0), At(10, 10, 10));
  // The twice-divided cube starts with 26 vertices; merging the last into the first repeatedly
  // shrinks it, checking the mesh after every step down to 4.
  while (cube.Vertices.Count() > 4) {
    cube.MergeVertex(cube.Vertices[cube.Vertices.Count() - 1], cube.Vertices[0]);
    ASSERT_TRUE(SoundMesh(cube));
  }
}

TEST(MeshMaintenance, SplitEdgeInsertsTheVertexIntoBothNeighbours) {
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 10, 10));
  TEdge* edge = cube.Edges[0];
  // A copy of the edge's midpoint, released to a raw pointer, becomes the new vertex.
  TVertice* mid = edge->Middle()->Clone().release();
  TEdge* e1 = nullptr;
  TEdge* e2 = nullptr;
  cube.SplitEdge(edge, mid, e1, e2);
  // Both halves still border the two faces the edge separated, so those faces gain the vertex and
  // the solid stays closed with 12 + 1 edges.
  EXPECT_EQ(e1->Polygons.Count(), 2);
  EXPECT_EQ(e2->Polygons.Count(), 2);
  EXPECT_EQ(cube.Edges.Count(), 13);
  EXPECT_TRUE(SoundClosedSolid(cube));
}

TEST(MeshMaintenance, AssignCopiesTheSelectionButNotTheIdentity) {
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 10, 10));
  cube.ID = 7;
  cube.GroupID = 3;
  cube.Tag = "crate";
  cube.SelectedVertices.Add(cube.Vertices[2]);
  cube.SelectedEdges.Add(cube.Edges[4]);
  cube.SelectedPolygons.Add(cube.Polygons[1]);
  // Clone resets ID and GroupID to -1 but keeps Tag and the dynamic type. Selections are remapped
  // to the copy's own elements, so they are compared by position rather than by pointer.
  auto copy = cube.Clone();
  EXPECT_EQ(copy->ID, -1);
  EXPECT_EQ(copy->GroupID, -1);
  EXPECT_EQ(copy->Tag, "crate");
  EXPECT_NE(dynamic_cast<TCube*>(copy.get()), nullptr);
  ASSERT_EQ(copy->SelectedVertices.Count(), 1);
  EXPECT_TRUE(copy->SelectedVertices[0]->SameAs(*cube.Vertices[2]));
  ASSERT_EQ(copy->SelectedEdges.Count(), 1);
  EXPECT_TRUE(copy->SelectedEdges[0]->Middle()->SameAs(*cube.Edges[4]->Middle()));
  ASSERT_EQ(copy->SelectedPolygons.Count(), 1);
  EXPECT_TRUE(copy->SelectedPolygons[0]->Center()->SameAs(*cube.Polygons[1]->Center()));
  // Assigning over an object that already has a mesh replaces it.
  TSphere sphere(At(0, 0, 0), nullptr, 80);
  // Assign discards the sphere's 80 faces and takes the cube's 6.
  sphere.Assign(cube);
  EXPECT_EQ(sphere.Polygons.Count(), 6);
  EXPECT_TRUE(SoundClosedSolid(sphere));
}

TEST(MeshMaintenance, SnapshotsKeepEveryStoredField) {
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 10, 10));
  cube.ID = 12;
  cube.GroupID = 4;
  cube.SkeletonID = 2;
  cube.Comments = "north wall";
  cube.SetFrozen(true);
  cube.Vertices[3]->Tag = "hinge";
  cube.Vertices[3]->JointID = 5;
  cube.Vertices[3]->BaseX = 42;
  cube.Polygons[2]->Tag = "door";
  cube.Polygons[2]->UseLightmap = false;
  // Unlike Clone, Snapshot carries identifiers, comments, the frozen flag and per-vertex and
  // per-polygon fields across unchanged.
  auto copy = cube.Snapshot();
  EXPECT_EQ(copy->ID, 12);
  EXPECT_EQ(copy->GroupID, 4);
  EXPECT_EQ(copy->SkeletonID, 2);
  EXPECT_EQ(copy->Comments, "north wall");
  EXPECT_TRUE(copy->Frozen);
  EXPECT_EQ(copy->Vertices[3]->Tag, "hinge");
  EXPECT_EQ(copy->Vertices[3]->JointID, 5);
  EXPECT_EQ(copy->Vertices[3]->BaseX, 42);
  EXPECT_EQ(copy->Polygons[2]->Tag, "door");
  EXPECT_FALSE(copy->Polygons[2]->UseLightmap);
  EXPECT_TRUE(SoundClosedSolid(*copy));
}

TEST(MeshMaintenance, CompactCopiesComeBackWhole) {
  TTexture texture;
  texture.Width = texture.Height = 16;
  TMaterial material("stone");
  auto layer = std::make_unique<TTextureLayer>();
  layer->Texture = &texture;
  material.AddLayer(std::move(layer));
  // Two divisions along x give 10 quads, each with one UV layer of 4 corners, all sharing the
  // material.
  TCube cube(0, &material, 2, 1, 1, At(0, 0, 0), At(20, 10, 10));
  cube.ID = 9;
  cube.Vertices[1]->Tag = "corner";
  cube.Vertices[1]->SetColor(0x11223344);
  cube.Polygons[3]->Tag = "face";
  cube.Polygons[3]->UseLightmap = false;
  (*cube.Polygons[3]->UVLayers[0])[1]->Selected = true;
  cube.SelectedVertices.Add(cube.Vertices[4]);
  cube.SelectedEdges.Add(cube.Edges[5]);
  cube.SelectedPolygons.Add(cube.Polygons[6]);
  auto compact = cube.Snapshot();
  // Compact leaves an object with no polygons that reports itself compact.
  compact->Compact();
  EXPECT_TRUE(compact->IsCompact());
  EXPECT_EQ(compact->Polygons.Count(), 0);
  // A snapshot of the compact object rebuilds the full mesh: positions within 1e-12, exact UVs,
  // the material pointer, tags, colour, the UV selection flag, the selections, and the TCube type.
  auto whole = compact->Snapshot();
  EXPECT_FALSE(whole->IsCompact());
  EXPECT_EQ(whole->ID, 9);
  EXPECT_TRUE(SoundClosedSolid(*whole));
  ASSERT_EQ(whole->Vertices.Count(), cube.Vertices.Count());
  ASSERT_EQ(whole->Polygons.Count(), cube.Polygons.Count());
  for (int i = 0; i < cube.Vertices.Count(); ++i) EXPECT_TRUE(whole->Vertices[i]->SameAs(*cube.Vertices[i], 1e-12));
  for (int i = 0; i < cube.Polygons.Count(); ++i) {
    ASSERT_EQ(whole->Polygons[i]->UVLayers.Count(), 1);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ((*whole->Polygons[i]->UVLayers[0])[c]->U, (*cube.Polygons[i]->UVLayers[0])[c]->U);
      EXPECT_EQ((*whole->Polygons[i]->UVLayers[0])[c]->V, (*cube.Polygons[i]->UVLayers[0])[c]->V);
    }
    EXPECT_EQ(whole->Polygons[i]->Material, &material);
  }
  EXPECT_EQ(whole->Vertices[1]->Tag, "corner");
  EXPECT_EQ(whole->Vertices[1]->Color, 0x11223344);
  EXPECT_EQ(whole->Polygons[3]->Tag, "face");
  EXPECT_FALSE(whole->Polygons[3]->UseLightmap);
  EXPECT_TRUE((*whole->Polygons[3]->UVLayers[0])[1]->Selected);
  EXPECT_EQ(whole->SelectedVertices.Count(), 1);
  EXPECT_EQ(whole->SelectedEdges.Count(), 1);
  EXPECT_TRUE(whole->SelectedEdges[0]->Middle()->SameAs(*cube.Edges[5]->Middle()));
  EXPECT_EQ(whole->SelectedPolygons.Count(), 1);
  EXPECT_EQ(dynamic_cast<TCube*>(whole.get()) != nullptr, true);
}

TEST(ObjectOperations, UpdateVisibilityAndEnclosure) {
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 10, 10));
  for (TVertice* v : cube.Vertices) v->X += 100;
  // Update(false) leaves the bounding box as it was, so Min.X is still 0 after the move;
  // Update(true) recomputes it to 100..110 with centre 105.
  cube.Update(false);
  EXPECT_EQ(cube.BoundingBox.Min.X, 0);
  cube.Update(true);
  EXPECT_EQ(cube.BoundingBox.Min.X, 100);
  EXPECT_EQ(cube.GetCenter()->X, 105);

  cube.SelectedVertices.Add(cube.Vertices[0]);
  cube.SelectedPolygons.Add(cube.Polygons[0]);
  // Hiding drops the vertex and polygon selections, and a hidden object counts as not enclosed
  // even by a box that covers it.
  cube.SetVisible(false);
  EXPECT_EQ(cube.SelectedVertices.Count(), 0);
  EXPECT_EQ(cube.SelectedPolygons.Count(), 0);
  EXPECT_FALSE(cube.IsEnclosedBy(At(0, 0, -1000), At(1000, 0, 1000)));
  cube.SetVisible(true);
  // Depth Y (top view): x and z ranges.
  EXPECT_TRUE(cube.IsEnclosedBy(At(99, 0, -1), At(111, 0, 11)));
  EXPECT_FALSE(cube.IsEnclosedBy(At(101, 0, -1), At(111, 0, 11)));
  // Depth Z (front view): c2.y <= y <= c1.y.
  EXPECT_TRUE(cube.IsEnclosedBy(At(99, 11, 0), At(111, -1, 0)));
  TPrimitive empty;
  // An object with no vertices counts as enclosed by any box, even a zero-sized one.
  EXPECT_TRUE(empty.IsEnclosedBy(At(0, 0, 0), At(0, 0, 0)));

  // Selecting an element takes it off the highlight list.
  cube.HighlightedEdges.Add(cube.Edges[0]);
  cube.SelectedEdges.Add(cube.Edges[0]);
  EXPECT_EQ(cube.HighlightedEdges.Count(), 0);

  // A ray from y = 50 pointing straight down meets the top face at y = 10, a distance of 40 with a
  // unit direction.
  TRay ray;
  ray.Origin = {105, 50, 5};
  ray.Direction = {0, -1, 0};
  float t = 0;
  TPolygon* hit = nullptr;
  ASSERT_TRUE(cube.PickPolygon(ray, t, hit));
  EXPECT_NEAR(t, 40, 1e-4);
  EXPECT_GT(hit->Normal()->Y, 0.99);
}

TEST(ObjectOperations, VertexNormalOfABareVertexIsZero) {
  TVertice bare(1, 2, 3);
  // A vertex with no polygons gets a zero-length normal rather than NaN from normalising zero.
  auto n = VertexNormal(bare);
  EXPECT_EQ(n->Length(), 0);
  EXPECT_FALSE(std::isnan(n->X));
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 10, 10));
  EXPECT_NEAR(VertexNormal(*cube.Vertices[0])->Length(), 1, 1e-12);
}

TEST(ObjectOperations, SmoothNormalsJoinOnlyGentleCorners) {
  TCube cube(0, nullptr, 1, 1, 1, At(0, 0, 0), At(10, 10, 10));
  // Cube faces meet at 90°, beyond the 30° limit, so each face keeps one flat normal at all four
  // corners.
  cube.ComputeSmoothNormals(30);
  for (TPolygon* p : cube.Polygons) {
    ASSERT_EQ(p->CornerNormals.Count(), 4);
    EXPECT_TRUE(p->HasUniformCornerNormals());
  }
  // At 100° the three faces at each corner blend: the average of three unit axis normals,
  // normalised, has components of magnitude 1/√3 ≈ 0.577.
  cube.ComputeSmoothNormals(100);
  TVertice* n = cube.Polygons[0]->CornerNormals[0];
  EXPECT_NEAR(n->Length(), 1, 1e-6);
  EXPECT_NEAR(std::abs(n->X), 1 / std::sqrt(3.0), 1e-6);
}

// --- Triangulation ------------------------------------------------------------------------

double PolygonArea(TPolygon* p) {
  // Sums the cross products (b−a)×(c−a) over a fan from vertex 0; half the length of the sum is
  // the area of a planar polygon, concave ones included, since the overlapping parts of the fan
  // cancel out.
  double ax = 0, ay = 0, az = 0;
  const TVertice* a = p->Vertices[0];
  for (int i = 1; i + 1 < p->VertexCount(); ++i) {
    const TVertice* b = p->Vertices[i];
    const TVertice* c = p->Vertices[i + 1];
    ax += (b->Y - a->Y) * (c->Z - a->Z) - (b->Z - a->Z) * (c->Y - a->Y);
    ay += (b->Z - a->Z) * (c->X - a->X) - (b->X - a->X) * (c->Z - a->Z);
    az += (b->X - a->X) * (c->Y - a->Y) - (b->Y - a->Y) * (c->X - a->X);
  }
  return std::sqrt(ax * ax + ay * ay + az * az) / 2;
}

// A concave outline in the z = 0 plane, facing +z (clockwise seen from +z).
std::unique_ptr<TPrimitive> Concave(const std::vector<std::pair<double, double>>& counterClockwise) {
  auto object = std::make_unique<TPrimitive>();
  auto* p = new TPolygon();
  // The outline is added in reverse so a counter-clockwise listing becomes clockwise seen from +z.
  for (auto it = counterClockwise.rbegin(); it != counterClockwise.rend(); ++it)
    object->AddPolygonVertex(p, new TVertice(it->first, it->second, 0));
  TUVList* layer = p->UVLayer(0);
  // Each corner's UV is its position divided by 10, so later checks can match U against X/10.
  for (TVertice* v : p->Vertices) layer->AddUV(v->X / 10, v->Y / 10);
  object->AddPolygon(p);
  return object;
}

// The last outline has extra corners lying on straight runs, which ear clipping must handle
// without leaving slivers.
const std::vector<std::vector<std::pair<double, double>>> ConcaveOutlines = {
    {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},                          // L
    {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}},          // U
    {{0, 0}, {3, 2}, {6, 0}, {4, 3}, {6, 6}, {3, 4}, {0, 6}, {2, 3}},          // star
    {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {0, 1}},  // collinear runs
};

TEST(Triangulation, EarClippingCoversTheOutlineWithoutOverlap) {
  for (const auto& outline : ConcaveOutlines) {
    auto object = Concave(outline);
    TPolygon* original = object->Polygons[0];
    const double area = PolygonArea(original);
    const int corners = original->VertexCount();
    // Ear clipping, chosen by the third argument false: the pieces must add up to the original
    // area, all face +z, all be selected, and reuse the original corners without adding any.
    TriangulatePolygons(*object, false, false);
    SCOPED_TRACE(corners);
    EXPECT_TRUE(SoundMesh(*object));
    double sum = 0;
    for (TPolygon* p : object->Polygons) {
      sum += PolygonArea(p);
      EXPECT_GT(p->Normal()->Z, 0.99);  // every piece faces the same way
    }
    EXPECT_NEAR(sum, area, 1e-9);
    EXPECT_EQ(object->SelectedPolygons.Count(), object->Polygons.Count());
    EXPECT_EQ(object->Vertices.Count(), corners);
    // Coordinates travel with the corners.
    for (TPolygon* p : object->Polygons)
      for (int i = 0; i < p->VertexCount(); ++i)
        EXPECT_NEAR((*p->UVLayers[0])[i]->U, p->Vertices[i]->X / 10, 1e-12);
  }
}

TEST(Triangulation, AnOutlineWithoutEarsIsKeptWhole) {
  // A bow tie crosses itself: no corner is an ear, so the outline stays one polygon.
  auto object = Concave({{0, 0}, {4, 4}, {4, 0}, {0, 4}});
  // With no ear to cut, the self-crossing four-corner outline is left as it was.
  TriangulatePolygons(*object, false, false);
  ASSERT_EQ(object->Polygons.Count(), 1);
  EXPECT_EQ(object->Polygons[0]->VertexCount(), 4);
  EXPECT_TRUE(SoundMesh(*object));
}

TEST(Triangulation, CentroidFansAroundAMergedCentre) {
  TRectangle quad(At(0, 0, 0), false, nullptr, 0, At(10, 0, 10));
  TPolygon* p = quad.Polygons[0];
  TUVList* layer = p->UVLayer(0);
  for (int i = 0; i < 4; ++i) layer->AddUV(i % 2, i / 2);
  // The third argument true fans triangles around one added centre vertex shared by all four,
  // giving 4 polygons and 4 + 1 vertices.
  TriangulatePolygons(quad, false, true);
  EXPECT_EQ(quad.Polygons.Count(), 4);
  EXPECT_EQ(quad.Vertices.Count(), 5);
  EXPECT_TRUE(SoundMesh(quad));
}

TEST(Triangulation, ConvexSplittingKeepsAreaAndConvexity) {
  for (const auto& outline : ConcaveOutlines) {
    auto object = Concave(outline);
    const double area = PolygonArea(object->Polygons[0]);
    TPolygonList created;
    // The convex pieces must together keep the original area.
    ASSERT_TRUE(TPolygonConvexionateFunction().Execute(*object, object->Polygons[0], &created));
    EXPECT_TRUE(SoundMesh(*object));
    double sum = 0;
    for (TPolygon* p : object->Polygons) {
      sum += PolygonArea(p);
      const int n = p->VertexCount();
      for (int i = 0; i < n; ++i) {
        // The normal at each corner, from the previous, current and next vertex, must not point
        // against +z; collinear corners within 1e-9 are allowed.
        auto turn = TriangleNormal(*p->Vertices[(i + n - 1) % n], *p->Vertices[i], *p->Vertices[(i + 1) % n]);
        EXPECT_GE(turn->Z, -1e-9) << "a reflex corner in a convex piece";
      }
    }
    EXPECT_NEAR(sum, area, 1e-9);
  }
}

TEST(PolyLine, FinishingReplacesTheOutline) {
  // Draws an L with six corners: the start point plus five clicks, each moved to before it is
  // added.
  auto draw = [](int mode) {
    auto line = std::make_unique<TPolyLine>(At(0, 0, 0), 1, false, nullptr);
    for (auto [x, z] : {std::pair{4.0, 0.0}, {4.0, 1.0}, {1.0, 1.0}, {1.0, 4.0}, {0.0, 4.0}}) {
      line->MoveCurrentPoint(At(x, 0, z));
      line->AddPoint(false, 1);
    }
    line->AddPoint(false, 1);  // a click on the same spot adds nothing
    line->Finish(false, 1, mode);
    return line;
  };
  // Mode 2 keeps the outline as one six-corner polygon; mode 0 splits it into 6 − 2 = 4 triangles;
  // mode 1 splits it into 2 or 3 convex pieces.
  auto kept = draw(2);
  ASSERT_EQ(kept->Polygons.Count(), 1);
  EXPECT_EQ(kept->Polygons[0]->VertexCount(), 6);
  EXPECT_TRUE(SoundMesh(*kept));
  auto triangles = draw(0);
  EXPECT_EQ(triangles->Polygons.Count(), 4);
  EXPECT_TRUE(SoundMesh(*triangles));
  auto convex = draw(1);
  EXPECT_GE(convex->Polygons.Count(), 2);
  EXPECT_LE(convex->Polygons.Count(), 3);
  EXPECT_TRUE(SoundMesh(*convex));
  // Abandoned while drawing: nothing leaks.
  TPolyLine abandoned(At(0, 0, 0), 1, false, nullptr);
  abandoned.MoveCurrentPoint(At(3, 0, 3));
  abandoned.AddPoint(false, 1);
}

}  // namespace
}  // namespace brixa
