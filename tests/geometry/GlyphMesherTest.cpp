/*
 * Builds extruded text meshes through BuildGlyphMesh and ExtrudeOutlines and checks their shape
 * with a local inspector. Inspect walks every polygon once. It tracks the bounds and a signed
 * volume from Newell normals, and sorts each polygon into front triangles at z = 0, back
 * triangles, front-edged walls or other. It also counts each directed edge under rounded keys. The
 * tests then compare these facts: front area against the area the walls enclose, volume against
 * area times depth, and edge counts against the rule that a closed, consistently oriented surface
 * uses every edge once in each direction.
 */
#include "geometry/GlyphMesher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>

#include "geometry/Errors.h"

namespace brixa {
namespace {

// Newell normal: points to the side from which the corners run clockwise.
TPoint3D Newell(const std::vector<TPoint3D>& polygon) {
  TPoint3D n;
  // Starting from the last corner makes the first step cover the closing edge, from the last
  // corner back to the first.
  TPoint3D p = polygon.back();
  for (const TPoint3D& c : polygon) {
    n.x += (p.z + c.z) * (c.y - p.y);
    n.y += (p.x + c.x) * (c.z - p.z);
    n.z += (p.y + c.y) * (c.x - p.x);
    p = c;
  }
  // For a planar polygon the length of this vector is twice its area, which Inspect relies on when
  // it halves n.z and divides by 6.
  return n;
}

struct TMeshFacts {
  // Sentinel extremes, so the first point replaces them; a mesh without polygons leaves them as
  // they are.
  TPoint3D Min{1e300, 1e300, 1e300}, Max{-1e300, -1e300, -1e300};
  double Volume = 0;     // from the Newell normals, positive when they point out
  double FrontArea = 0;  // area of the faces at z = 0
  double WallArea = 0;   // area enclosed by the walls' front edges (shoelace)
  // Each polygon lands in exactly one of these four counters.
  int FrontFaces = 0, BackFaces = 0, Walls = 0, Other = 0;
  std::string Problem;  // first closedness/orientation fault found, empty when none
};

TMeshFacts Inspect(const TGlyphMesh& mesh) {
  TMeshFacts f;
  using TKey = std::tuple<long long, long long, long long>;
  // Rounding to thousandths merges points closer than about 0.0005: 0.0004 and 0 both give key 0,
  // so nearly coincident corners count as one vertex.
  auto key = [](const TPoint3D& p) {
    return TKey{std::llround(p.x * 1000), std::llround(p.y * 1000), std::llround(p.z * 1000)};
  };
  // Counts of each directed edge (from key, to key) over all polygons.
  std::map<std::pair<TKey, TKey>, int> directed;
  for (const auto& polygon : mesh.Polygons) {
    for (const TPoint3D& p : polygon) {
      f.Min = {std::min(f.Min.x, p.x), std::min(f.Min.y, p.y), std::min(f.Min.z, p.z)};
      f.Max = {std::max(f.Max.x, p.x), std::max(f.Max.y, p.y), std::max(f.Max.z, p.z)};
    }
    const TPoint3D n = Newell(polygon);
    // Divergence theorem: each face adds area × (unit normal · any corner) / 3. Since |n| is twice
    // the area, this equals n · corner / 6, and outward normals make the total positive.
    f.Volume += (n.x * polygon[0].x + n.y * polygon[0].y + n.z * polygon[0].z) / 6;
    // Exact comparison, so a triangle counts as flat only if its z values are exactly equal.
    const bool flatZ =
        std::all_of(polygon.begin(), polygon.end(), [&](const TPoint3D& p) { return p.z == polygon[0].z; });
    // Front faces are triangles at z = 0 whose normal points to +z, that is, clockwise as seen
    // from the front; n.z / 2 is then their area.
    if (polygon.size() == 3 && flatZ && n.z > 0 && polygon[0].z == 0) {
      ++f.FrontFaces;
      f.FrontArea += n.z / 2;
    } else if (polygon.size() == 3 && flatZ && n.z < 0) {
      // Back faces are any flat triangles facing -z, at whatever z they lie.
      ++f.BackFaces;
    } else if (polygon.size() == 4 && n.z == 0 && polygon[0].z == 0 && polygon[1].z == 0) {
      // Walls are quads perpendicular to the xy plane whose first two corners form an edge on the
      // front plane.
      ++f.Walls;
      // Shoelace term of the front edge. Summed over a closed loop of edges it gives that loop's
      // signed area, so walls running the other way round a hole subtract it: 100 - 16 = 84 for a
      // 10-square with a 4-square hole.
      f.WallArea += (polygon[0].x * polygon[1].y - polygon[1].x * polygon[0].y) / 2;
    } else {
      ++f.Other;
    }
    // The modulo wraps the last corner to the first so the closing edge is counted too.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const TKey a = key(polygon[i]), b = key(polygon[(i + 1) % polygon.size()]);
      // Only the first fault is kept, so the message stays short.
      if (a == b && f.Problem.empty()) f.Problem = "zero-length edge";
      ++directed[{a, b}];
    }
  }
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    // A closed surface with consistent orientation needs a count of 1 for every directed edge and
    // 1 for its reverse. An edge used twice forward, or missing its twin, marks a crack, an
    // overlap or a flipped face.
    if ((count != 1 || back == directed.end() || back->second != 1) && f.Problem.empty())
      f.Problem = "edge used " + std::to_string(count) + " times forward, " +
                  std::to_string(back == directed.end() ? 0 : back->second) + " backward";
  }
  return f;
}

// Fills the options the tests vary; other fields keep their defaults.
TGlyphMeshOptions Options(const std::string& font, int style, int quality, double width, double height, double depth) {
  TGlyphMeshOptions o;
  o.FontName = font;
  o.Style = style;
  o.Quality = quality;
  o.Width = width;
  o.Height = height;
  o.Depth = depth;
  return o;
}

// Every text in every style becomes a closed, outward-facing solid of exactly
// the requested size whose faces cover precisely the area inside its outlines
// (so holes stay open) and whose volume is that area times the depth.
TEST(GlyphMesherTest, TextBecomesClosedSolidOfRequestedSize) {
  struct TCase {
    const char* Text;
    const char* Font;
    int Style;
    int Quality;
  };
  const TCase cases[] = {
      {"Brixa", "DejaVu Sans", 0, 1},
      {"oB8a", "DejaVu Sans", 0, 2},
      {"Brixa", "DejaVu Sans", 1, 1},                        // bold face
      {"g%@&", "DejaVu Sans", 3, 0},                         // bold oblique
      {"!\"#$%&'()*+,-./0123456789", "DejaVu Serif", 0, 0},  // all of printable ASCII
      {":;<=>?@ABCDEFGHIJKLMNOPQRST", "DejaVu Serif", 0, 0},
      {"UVWXYZ[\\]^_`abcdefghijklmn", "DejaVu Serif", 0, 0},
      {"opqrstuvwxyz{|}~", "DejaVu Serif", 0, 0},
      {"\xC3\xA4\xC3\x9F\xE2\x82\xAC\xE4\xB8\x80", "DejaVu Sans", 0, 0},  // äß€ and a CJK character without a glyph
      {"\xC4\x84\xC4\xAE", "DejaVu Sans", 1, 1},                          // ĄĮ: ogonek outlines overlap the letters
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " / " + c.Font + " style " + std::to_string(c.Style));
    // 100 wide, 20 high, 5 deep: the bounds checks below expect x in [0, 100], y in [0, 20] and z
    // in [-5, 0].
    const TMeshFacts f = Inspect(BuildGlyphMesh(c.Text, Options(c.Font, c.Style, c.Quality, 100, 20, 5)));
    EXPECT_EQ(f.Problem, "");
    EXPECT_NEAR(f.Min.x, 0, 1e-6);
    EXPECT_NEAR(f.Max.x, 100, 1e-6);
    EXPECT_NEAR(f.Min.y, 0, 1e-6);
    EXPECT_NEAR(f.Max.y, 20, 1e-6);
    // The extrusion runs from the front at z = 0 back to z = -depth.
    EXPECT_NEAR(f.Min.z, -5, 1e-6);
    EXPECT_NEAR(f.Max.z, 0, 1e-6);
    EXPECT_EQ(f.Other, 0);
    // Each front triangle must have a back counterpart.
    EXPECT_EQ(f.FrontFaces, f.BackFaces);
    EXPECT_GT(f.FrontArea, 0);
    // Front faces covering the same area the walls enclose means the fill neither spills over
    // holes nor leaves gaps; the tolerance scales with the size.
    EXPECT_NEAR(f.FrontArea, f.WallArea, 1e-6 * f.WallArea);
    // A straight prism has volume area × depth, here 5.
    EXPECT_NEAR(f.Volume, f.FrontArea * 5, 1e-6 * f.Volume);
  }
}

TEST(GlyphMesherTest, HoleOfLetterStaysOpenAndBoldFillsMore) {
  // Depth 0 yields a flat mesh of front triangles only, so each polygon below has three corners.
  const TGlyphMesh regular = BuildGlyphMesh("o", Options("DejaVu Sans", 0, 1, 10, 10, 0));
  const TPoint3D centre{5, 5, 0};
  for (const auto& t : regular.Polygons) {
    int sides = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const TPoint3D& a = t[i];
      const TPoint3D& b = t[(i + 1) % 3];
      // The centre lies to the right of an edge when this cross product is negative; for a
      // clockwise triangle, lying right of all three edges means containing the centre.
      sides += (b.x - a.x) * (centre.y - a.y) - (b.y - a.y) * (centre.x - a.x) < 0;  // clockwise: inside is right
    }
    // Three sides would mean this triangle covers (5, 5), the middle of the o's hole.
    EXPECT_LT(sides, 3) << "a front face covers the hole of the o";
  }
  const TMeshFacts bold = Inspect(BuildGlyphMesh("o", Options("DejaVu Sans", 1, 1, 10, 10, 0)));
  // The bold face must cover at least 10% more front area than the regular one.
  EXPECT_GT(bold.FrontArea, Inspect(regular).FrontArea * 1.1);
}

TEST(GlyphMesherTest, FlatTextHasOnlyFrontFacesAndQualityControlsDetail) {
  const TMeshFacts solid = Inspect(BuildGlyphMesh("Brixa", Options("DejaVu Sans", 0, 0, 100, 20, 5)));
  const TGlyphMesh flat = BuildGlyphMesh("Brixa", Options("DejaVu Sans", 0, 0, 100, 20, 0));
  const TMeshFacts flatFacts = Inspect(flat);
  // Every polygon of the flat mesh is a front face: there are no walls and no back.
  EXPECT_EQ(static_cast<int>(flat.Polygons.size()), flatFacts.FrontFaces);
  EXPECT_EQ(flatFacts.FrontFaces, solid.FrontFaces);
  // Dropping the depth must not change the front triangulation.
  EXPECT_NEAR(flatFacts.FrontArea, solid.FrontArea, 1e-9);
  EXPECT_EQ(flatFacts.Max.z, 0);
  EXPECT_EQ(flatFacts.Min.z, 0);

  std::size_t previous = 0;
  // Each quality step from 0 to 2 must give strictly more polygons than the one before.
  for (int quality = 0; quality <= 2; ++quality) {
    const std::size_t count = BuildGlyphMesh("Bo", Options("DejaVu Sans", 0, quality, 100, 20, 5)).Polygons.size();
    EXPECT_GT(count, previous) << "quality " << quality;
    previous = count;
  }
}

TEST(GlyphMesherTest, EmptyTextAndFontLookup) {
  // Empty text, and text of blanks only, yield no polygons rather than an error.
  EXPECT_TRUE(BuildGlyphMesh("", Options("DejaVu Sans", 0, 0, 100, 20, 5)).Polygons.empty());
  EXPECT_TRUE(BuildGlyphMesh(" \t \xC2\xA0", Options("DejaVu Sans", 0, 0, 100, 20, 5)).Polygons.empty());

  // The family name is matched ignoring case; fontconfig's substitutes for
  // other names are refused.
  EXPECT_EQ(BuildGlyphMesh("a", Options("dejavu sans", 0, 0, 10, 10, 1)).Polygons.size(),
            BuildGlyphMesh("a", Options("DejaVu Sans", 0, 0, 10, 10, 1)).Polygons.size());
  // An unknown family and an empty name must both throw, and the message repeats the family.
  for (const char* family : {"No Such Font Brixa", ""}) {
    try {
      BuildGlyphMesh("a", Options(family, 0, 0, 10, 10, 1));
      // Reached only when BuildGlyphMesh returned without throwing.
      ADD_FAILURE() << "no error for " << family;
    } catch (const EBrixaError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Rendering 3d character display lists failed: font not found: ") + family + " (0)");
    }
  }
}

TEST(GlyphMesherTest, TooManyPolygonsOverflowTheBuffer) {
  try {
    // Long text at quality 3 produces more polygons than the buffer holds, so an error is expected
    // instead of a mesh.
    BuildGlyphMesh("Brixa builds extruded text", Options("DejaVu Sans", 0, 3, 100, 20, 5));
    ADD_FAILURE() << "no overflow";
  } catch (const EBrixaError& e) {
    EXPECT_STREQ(e.what(),
                 "Rendering buffer overflow (buffer supports approx 5000 polygons), couldn't render text. Try a lower "
                 "quality setting, a different font, or rendering less characters at once.");
  }
}

// Filling follows the fill rule and the nesting of the outlines, whatever
// their orientation; duplicate and straight-through points are dropped.
TEST(GlyphMesherTest, OutlinesFilledByRuleAndNesting) {
  // Corners start at (x0, y0) and run counterclockwise; reversing them gives the clockwise
  // outline.
  auto square = [](double x0, double y0, double size, bool counterclockwise) {
    TPoint2DArray s{{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    if (!counterclockwise) std::reverse(s.begin(), s.end());
    return s;
  };
  struct TCase {
    const char* Name;
    std::vector<TPoint2DArray> Outlines;
    bool EvenOdd;
    double Area;
    int Walls;
  };
  // Areas follow from the squares. A 4-square hole leaves 100 - 16 = 84 with 4 + 4 walls. The
  // island gives 100 - 64 + 4 = 40 with 12 walls, and two 3-square holes give 100 - 9 - 9 = 82.
  // Overlapping 10-squares give 200 - 25 = 175 with an 8-edge boundary. The abutting 4-square adds
  // 16 and splits the shared side, giving 5 + 3 = 8 walls. In the last case the near-duplicate and
  // mid-edge points vanish, leaving 4 walls.
  const TCase cases[] = {
      {"clockwise outline alone", {square(0, 0, 10, false)}, false, 100, 4},
      {"hole by orientation", {square(0, 0, 10, true), square(2, 2, 4, false)}, false, 84, 8},
      {"same orientation, nonzero: no hole", {square(0, 0, 10, true), square(2, 2, 4, true)}, false, 100, 4},
      {"same orientation, even-odd: hole", {square(0, 0, 10, false), square(2, 2, 4, false)}, true, 84, 8},
      {"island in a hole",
       {square(0, 0, 10, true), square(1, 1, 8, false), square(3, 3, 2, true)},
       false,
       100 - 64 + 4,
       12},
      {"two holes side by side",
       {square(0, 0, 10, true), square(1, 1, 3, false), square(5, 1, 3, false)},
       false,
       82,
       12},
      {"overlapping outlines, nonzero: union", {square(0, 0, 10, true), square(5, 5, 10, true)}, false, 175, 8},
      {"outline abutting another along an edge",
       {square(0, 0, 10, false), {{10, 2}, {14, 2}, {14, 6}, {10, 6}}},
       false,
       116,
       8},
      {"duplicates and straight-through points",
       {{{0, 0}, {0.0004, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 10.0005}, {0, 10}, {0, 5}, {0, 0.0002}}},
       false,
       100,
       4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Depth 2 throughout, so the expected volume is twice the area.
    const TMeshFacts f = Inspect(ExtrudeOutlines(c.Outlines, c.EvenOdd, 2));
    EXPECT_EQ(f.Problem, "");
    EXPECT_NEAR(f.FrontArea, c.Area, 1e-9);
    EXPECT_NEAR(f.Volume, c.Area * 2, 1e-9);
    EXPECT_EQ(f.Walls, c.Walls);
  }
}

}  // namespace
}  // namespace brixa
