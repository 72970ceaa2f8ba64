// The parametric shape generators. Every closed shape is wound so that its
// polygons face outwards (corners clockwise seen from outside).

#include <cmath>
#include <map>

#include "formats/Materials.h"
#include "geometry/Errors.h"
#include "geometry/GlyphMesher.h"
#include "geometry/Math.h"
#include "geometry/Messages.h"
#include "geometry/PolygonTriangulation.h"
#include "geometry/Primitives.h"

namespace brixa {

namespace {

// Converts degrees to radians for the sin and cos calls below; every generator gives its angles in
// degrees.
double Rad(double degrees) { return degrees * DegToRad; }

}  // namespace

// --- TRectangle ------------------------------------------------------------------------

TRectangle::TRectangle() {
  Name = "rectangle";
  PrimitiveType = TPrimitiveType::ptRectangle;
  SnapMethod = smVertex;
}

// In the top view a and c are the two drag points, b takes e.X with s's other coordinates, and d
// takes s.X with e's. In the other views b and c take e.Z while a and d keep s.Z.
TRectangle::TRectangle(const TVertice& s, bool doubleSided, TMaterial* material, int viewMode, const TVertice& e)
    : TRectangle() {
  TVertice *a, *b, *c, *d;
  if (viewMode == vmTop) {
    a = NewVertex(s.X, s.Y, s.Z), b = NewVertex(e.X, s.Y, s.Z), c = NewVertex(e.X, e.Y, e.Z), d = NewVertex(s.X, e.Y, e.Z);
  } else {
    a = NewVertex(s.X, s.Y, s.Z), b = NewVertex(e.X, s.Y, e.Z), c = NewVertex(e.X, e.Y, e.Z), d = NewVertex(s.X, e.Y, s.Z);
  }
  NewPolygon(material, {a, b, c, d});
  // The back face reuses the same four vertices in reverse order, so both faces move together when
  // a corner is dragged.
  if (doubleSided) NewPolygon(material, {d, c, b, a});
  Update(true);
}

std::unique_ptr<TBasePrimitive> TRectangle::CreateNew() const { return std::make_unique<TRectangle>(); }

// --- TGrid ------------------------------------------------------------------------------

TGrid::TGrid() {
  Name = "grid";
  PrimitiveType = TPrimitiveType::ptGrid;
  SnapMethod = smNone;
}

TGrid::TGrid(int cellsU, int cellsV, const TVertice& start, const TVertice& end, int viewMode, TMaterial* material)
    : TGrid() {
  // A grid with no cells in either direction keeps no geometry, but Update still runs so the
  // object is in a consistent state.
  if (cellsU <= 0 || cellsV <= 0) {
    Update(true);
    return;
  }
  double du, dv;
  switch (viewMode) {
    // The cell sizes are absolute values, so the lattice below always grows from start towards +x
    // or +z and down -y, whichever side end lies on.
    case vmTop: du = std::abs(end.X - start.X) / cellsU, dv = std::abs(end.Z - start.Z) / cellsV; break;
    case vmFront: du = std::abs(end.X - start.X) / cellsU, dv = std::abs(end.Y - start.Y) / cellsV; break;
    default: du = std::abs(end.Z - start.Z) / cellsU, dv = std::abs(end.Y - start.Y) / cellsV; break;
  }
  const int columns = cellsU + 1;
  // There are (cellsU+1)*(cellsV+1) lattice points. For example, 2 by 1 cells give 3 columns, 2
  // rows and 6 vertices.
  Vertices.Reserve(columns * (cellsV + 1));
  std::vector<TVertice*> lattice;
  // The lattice keeps each vertex by row and column, so at(r, j) can find a cell's corners without
  // searching the vertex list.
  lattice.reserve(static_cast<std::size_t>(columns * (cellsV + 1)));
  for (int r = 0; r <= cellsV; ++r)
    for (int j = 0; j <= cellsU; ++j) {
      switch (viewMode) {
        case vmTop: lattice.push_back(NewVertex(start.X + j * du, 0, start.Z + r * dv)); break;
        // The front and side views walk their rows downwards (start.Y - r*dv); the top view walks
        // them towards +z.
        case vmFront: lattice.push_back(NewVertex(start.X + j * du, start.Y - r * dv, 0)); break;
        default: lattice.push_back(NewVertex(0, start.Y - r * dv, start.Z + j * du)); break;
      }
    }
  auto at = [&](int r, int j) { return lattice[static_cast<std::size_t>(r * columns + j)]; };
  Polygons.Reserve(cellsU * cellsV);
  // There are cellsU*(cellsV+1) row edges plus cellsV*(cellsU+1) column edges, which is 2uv+u+v.
  // For 2 by 1 cells that is 4 + 3 = 7.
  Edges.Reserve(2 * cellsU * cellsV + cellsU + cellsV);
  for (int r = 0; r < cellsV; ++r)
    for (int j = 0; j < cellsU; ++j) NewPolygon(material, {at(r, j), at(r, j + 1), at(r + 1, j + 1), at(r + 1, j)});
  // The side view walks +z and -y: mirrored against the other two, so turn its faces to +x.
  if (viewMode == vmSide) FlipAllPolygons();
  Update(true);
}

std::unique_ptr<TBasePrimitive> TGrid::CreateNew() const { return std::make_unique<TGrid>(); }

// --- TCube ------------------------------------------------------------------------------

TCube::TCube() {
  Name = "cube";
  PrimitiveType = TPrimitiveType::ptCube;
  SnapMethod = smVertex;
}

TCube::TCube(int /*viewMode*/, TMaterial* material, int divX, int divY, int divZ, const TVertice& start,
             const TVertice& end)
    : TCube() {
  // Divisions below 1 become 1, so a cube always has at least six faces.
  divX = std::max(divX, 1), divY = std::max(divY, 1), divZ = std::max(divZ, 1);
  // Min and max order each axis, so the box is the same whichever corner the drag started from.
  const double x0 = std::min(start.X, end.X), x1 = std::max(start.X, end.X);
  const double y0 = std::min(start.Y, end.Y), y1 = std::max(start.Y, end.Y);
  const double z0 = std::min(start.Z, end.Z), z1 = std::max(start.Z, end.Z);
  const double dx = (x1 - x0) / divX, dy = (y1 - y0) / divY, dz = (z1 - z0) / divZ;

  // Lattice points of the box surface, shared between the band and the caps.
  std::map<std::tuple<int, int, int>, TVertice*> points;
  // The lambda creates a surface vertex only on first request and returns the stored one
  // afterwards. Band and caps therefore meet on shared vertices, and no inner lattice point is
  // ever made.
  auto point = [&](int i, int k, int j) {
    auto key = std::make_tuple(i, k, j);
    auto it = points.find(key);
    if (it != points.end()) return it->second;
    TVertice* v = NewVertex(x0 + i * dx, y0 + k * dy, z0 + j * dz);
    points.emplace(key, v);
    return v;
  };
  // The band: the perimeter of the xz rectangle, walked counter-clockwise seen
  // from above (+x, then +z, then -x, then -z), repeated up the height.
  std::vector<std::pair<int, int>> ring;
  for (int i = 0; i < divX; ++i) ring.emplace_back(i, 0);
  for (int j = 0; j < divZ; ++j) ring.emplace_back(divX, j);
  for (int i = divX; i > 0; --i) ring.emplace_back(i, divZ);
  for (int j = divZ; j > 0; --j) ring.emplace_back(0, j);
  // The ring has 2*(divX+divZ) steps. With divX=2 and divZ=1 it has 6 steps, so each of the divY
  // layers gets 6 side quads.
  const int n = static_cast<int>(ring.size());
  for (int k = 0; k < divY; ++k)
    for (int c = 0; c < n; ++c) {
      auto [i0, j0] = ring[static_cast<std::size_t>(c)];
      // The modulo closes the ring by joining the last step back to the first.
      auto [i1, j1] = ring[static_cast<std::size_t>((c + 1) % n)];
      NewPolygon(material, {point(i0, k, j0), point(i1, k, j1), point(i1, k + 1, j1), point(i0, k + 1, j0)});
    }
  // The caps: grids facing up at the top and down at the bottom.
  for (int i = 0; i < divX; ++i)
    for (int j = 0; j < divZ; ++j) {
      // The top cap is wound with i before j, and the bottom cap in the reverse order, so the two
      // face opposite ways.
      NewPolygon(material, {point(i, divY, j), point(i + 1, divY, j), point(i + 1, divY, j + 1), point(i, divY, j + 1)});
      NewPolygon(material, {point(i, 0, j + 1), point(i + 1, 0, j + 1), point(i + 1, 0, j), point(i, 0, j)});
    }
  Update(true);
}

std::unique_ptr<TBasePrimitive> TCube::CreateNew() const { return std::make_unique<TCube>(); }

// --- TPyramid ---------------------------------------------------------------------------

TPyramid::TPyramid() {
  Name = "pyramid";
  PrimitiveType = TPrimitiveType::ptPyramid;
  SnapMethod = smNone;
}

TPyramid::TPyramid(const TVertice& s, TMaterial* material, int viewMode, double height, const TVertice& e)
    : TPyramid() {
  // c[0..3] are the base corners and c[4] is the apex. The base is laid out like TRectangle's
  // corners.
  TVertice* c[5];
  if (viewMode == vmTop) {
    c[0] = NewVertex(s.X, s.Y, s.Z), c[1] = NewVertex(e.X, s.Y, s.Z), c[2] = NewVertex(e.X, e.Y, e.Z),
    c[3] = NewVertex(s.X, e.Y, e.Z);
  } else {
    c[0] = NewVertex(s.X, s.Y, s.Z), c[1] = NewVertex(e.X, s.Y, e.Z), c[2] = NewVertex(e.X, e.Y, e.Z),
    c[3] = NewVertex(s.X, e.Y, s.Z);
  }
  double mx = 0, my = 0, mz = 0;
  // The apex is placed over the mean of the four base corners, with its height coordinate
  // replaced. In the side view the height goes to -height on x.
  for (int i = 0; i < 4; ++i) mx += c[i]->X / 4, my += c[i]->Y / 4, mz += c[i]->Z / 4;
  switch (viewMode) {
    case vmTop: c[4] = NewVertex(mx, height, mz); break;
    case vmFront: c[4] = NewVertex(mx, my, height); break;
    default: c[4] = NewVertex(-height, my, mz); break;
  }
  // The first two triangles cover the base. The other four join consecutive base corners to the
  // apex at index 4.
  static const int triangles[6][3] = {{1, 0, 2}, {0, 3, 2}, {0, 4, 3}, {3, 4, 2}, {2, 4, 1}, {1, 4, 0}};
  for (const auto& t : triangles) NewPolygon(material, {c[t[0]], c[t[1]], c[t[2]]});
  // The front and side views lay the base with the other handedness: turn the faces outwards again.
  if (viewMode != vmTop) FlipAllPolygons();
  Update(true);
}

std::unique_ptr<TBasePrimitive> TPyramid::CreateNew() const { return std::make_unique<TPyramid>(); }

// --- TEllipse ---------------------------------------------------------------------------

TEllipse::TEllipse() {
  Name = "ellipse";
  PrimitiveType = TPrimitiveType::ptEllipse;
  SnapMethod = smCenter;
}

TEllipse::TEllipse(const TVertice& centre, int viewMode, int sides, double radius, TMaterial* material) : TEllipse() {
  // A radius of zero or less becomes 1.
  Radius = radius <= 0 ? 1 : radius;
  std::vector<TVertice*> corners;
  // The vertices are spaced evenly around the circle; sides=4, for example, gives angles 0, 90,
  // 180 and 270. With sides ≤ 0 the loop does not run, so nothing is divided by zero.
  for (int i = 0; i < sides; ++i) {
    const double a = Rad(i * 360.0 / sides), rc = Radius * std::cos(a), rs = Radius * std::sin(a);
    switch (viewMode) {
      case vmTop: corners.push_back(NewVertex(centre.X + rc, centre.Y, centre.Z + rs)); break;
      case vmFront: corners.push_back(NewVertex(centre.X + rc, centre.Y + rs, centre.Z)); break;
      default: corners.push_back(NewVertex(centre.X, centre.Y + rc, centre.Z + rs)); break;
    }
  }
  // With one or two sides the vertices are kept but no polygon is made.
  if (sides >= 3) {
    TPolygon* polygon = NewPolygon(material, corners);
    // The front and side circles run the other way round seen from their view:
    // turn them to face it, as the top one does.
    if (viewMode != vmTop) polygon->Flip();
  }
  Update(true);
}

std::unique_ptr<TBasePrimitive> TEllipse::CreateNew() const { return std::make_unique<TEllipse>(); }

void TEllipse::Assign(const TBasePrimitive& source) {
  if (auto* e = dynamic_cast<const TEllipse*>(&source)) Radius = e->Radius;
  TPrimitive::Assign(source);
}

// --- TCylinder --------------------------------------------------------------------------

TCylinder::TCylinder() {
  Name = "cylinder";
  PrimitiveType = TPrimitiveType::ptCylinder;
  SnapMethod = smCenter;
}

TCylinder::TCylinder(const TVertice& centre, int viewMode, int heightSegments, int sides, double height, double radius,
                     TMaterial* material)
    : TCylinder() {
  Radius = radius <= 0 ? 1 : radius;
  // Without a height segment or with fewer than three sides the cylinder stays empty, although
  // Radius is still set.
  if (heightSegments <= 0 || sides < 3) {
    Update(true);
    return;
  }
  std::vector<std::vector<TVertice*>> rings(static_cast<std::size_t>(heightSegments + 1));
  for (int k = 0; k <= heightSegments; ++k) {
    // Rings are evenly spaced along the height. heightSegments=2 and height=10, for example, put
    // rings at 0, 5 and 10.
    const double h = k * height / heightSegments;
    for (int i = 0; i < sides; ++i) {
      const double a = Rad(i * 360.0 / sides), rc = Radius * std::cos(a), rs = Radius * std::sin(a);
      TVertice* v;
      switch (viewMode) {
        case vmTop: v = NewVertex(centre.X + rc, centre.Y + h, centre.Z + rs); break;
        case vmFront: v = NewVertex(centre.X + rc, centre.Y + rs, centre.Z + h); break;
        default: v = NewVertex(centre.X + h, centre.Y + rc, centre.Z + rs); break;
      }
      rings[static_cast<std::size_t>(k)].push_back(v);
    }
  }
  for (int k = 0; k < heightSegments; ++k) {
    const auto& lower = rings[static_cast<std::size_t>(k)];
    const auto& upper = rings[static_cast<std::size_t>(k + 1)];
    for (int i = 0; i < sides; ++i) {
      // The modulo joins the last side back to the first.
      const auto i0 = static_cast<std::size_t>(i), i1 = static_cast<std::size_t>((i + 1) % sides);
      NewPolygon(material, {lower[i0], lower[i1], upper[i1], upper[i0]});
    }
  }
  // The bottom cap uses the first ring's corners and is flipped to face away from the top cap,
  // which uses the last ring as it is.
  TPolygon* bottom = NewPolygon(material, rings.front());
  bottom->Flip();
  NewPolygon(material, rings.back());
  // Going up a negative height turns the band inside out.
  const bool mirrored = (viewMode == vmFront || viewMode == vmSide) != (height < 0);
  if (mirrored) FlipAllPolygons();
  Update(true);
}

std::unique_ptr<TBasePrimitive> TCylinder::CreateNew() const { return std::make_unique<TCylinder>(); }

void TCylinder::Assign(const TBasePrimitive& source) {
  if (auto* c = dynamic_cast<const TCylinder*>(&source)) Radius = c->Radius;
  TPrimitive::Assign(source);
}

void TCylinder::SetRadius(const TVertice& v, int axes) {
  // The new radius is the length of v, never less than 1. The factor is relative to the current
  // Radius: with Radius 2 and |v| = 5, f = 2.5.
  const double r = std::max(v.Length(), 1.0);
  // The centre is read once before any vertex moves, so the scaling stays about a fixed point.
  const TVertice* centre = GetCenter();
  const double cx = centre->X, cy = centre->Y, cz = centre->Z, f = r / Radius;
  for (TVertice* p : Vertices) {
    // Bits 1, 2 and 4 of axes pick x, y and z. Axes that are not picked are left unscaled, so the
    // shape can become elliptical while Radius records only r.
    if (axes & 1) p->X = cx + f * (p->X - cx);
    if (axes & 2) p->Y = cy + f * (p->Y - cy);
    if (axes & 4) p->Z = cz + f * (p->Z - cz);
  }
  Radius = r;
  Update(true);
}

// --- TSphere ----------------------------------------------------------------------------

TSphere::TSphere() {
  Name = "sphere";
  PrimitiveType = TPrimitiveType::ptSphere;
  SnapMethod = smCenter;
}

TSphere::TSphere(const TVertice& centre, TMaterial* material, int faces) : TSphere() {
  Name = "geosphere";
  // Each level splits every triangle into four, starting from 20 triangles. One level gives 80
  // faces, two give 320 and three give 1280. Any faces value other than 320 or 1280 gives 80.
  const int levels = faces == 320 ? 2 : (faces == 1280 ? 3 : 1);
  const double X = 0.5257311121191336, Z = 0.8506508083520399;
  std::vector<TPoint3D> points = {{-X, 0, Z}, {X, 0, Z},  {-X, 0, -Z}, {X, 0, -Z}, {0, Z, X},  {0, Z, -X},
                                  {0, -Z, X}, {0, -Z, -X}, {Z, X, 0},  {-Z, X, 0}, {Z, -X, 0}, {-Z, -X, 0}};
  std::vector<std::array<int, 3>> triangles = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},
                                               {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
                                               {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},
                                               {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
  // Each level splits every triangle into four, the edge midpoints pushed onto
  // the unit sphere and shared between neighbours.
  for (int level = 0; level < levels; ++level) {
    // Midpoints are cached per level because the new triangles' edges are new index pairs.
    // std::minmax makes edge a,b and edge b,a share one entry.
    std::map<std::pair<int, int>, int> midpoints;
    auto midpoint = [&](int a, int b) {
      auto key = std::minmax(a, b);
      auto it = midpoints.find(key);
      if (it != midpoints.end()) return it->second;
      const TPoint3D &pa = points[static_cast<std::size_t>(a)], &pb = points[static_cast<std::size_t>(b)];
      TPoint3D m{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2, (pa.z + pb.z) / 2};
      const double len = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
      // Each new midpoint is divided by its length, so it lies at distance 1 from the centre.
      points.push_back({m.x / len, m.y / len, m.z / len});
      const int index = static_cast<int>(points.size()) - 1;
      midpoints.emplace(key, index);
      return index;
    };
    std::vector<std::array<int, 3>> split;
    split.reserve(triangles.size() * 4);
    for (const auto& [a, b, c] : triangles) {
      const int mab = midpoint(a, b), mbc = midpoint(b, c), mca = midpoint(c, a);
      // The four children keep the parent's corner order, so they face the same way as the parent.
      split.push_back({a, mab, mca});
      split.push_back({b, mbc, mab});
      split.push_back({mab, mbc, mca});
      split.push_back({c, mca, mbc});
    }
    triangles.swap(split);
  }
  std::vector<TVertice*> vertices;
  vertices.reserve(points.size());
  // The points are only offset by the centre and never scaled, so Radius is not used here.
  for (const TPoint3D& p : points) vertices.push_back(NewVertex(centre.X + p.x, centre.Y + p.y, centre.Z + p.z));
  for (const auto& [a, b, c] : triangles)
    NewPolygon(material, {vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)],
                          vertices[static_cast<std::size_t>(c)]});
  Update(true);
}

TSphere::TSphere(const TVertice& centre, int viewMode, int segments, TMaterial* material) : TSphere() {
  Name = "sphere";
  // At least two segments are needed to have one ring between the poles.
  if (segments < 2) {
    Update(true);
    return;
  }
  const double step = 180.0 / segments;
  std::vector<std::vector<TVertice*>> rings;
  rings.reserve(static_cast<std::size_t>(segments - 1));
  // There are segments-1 rings of segments vertices each, plus two poles. For segments=4 the step
  // is 45°, the rings sit at 45°, 90° and 135°, and there are 3*4+2 = 14 vertices.
  Vertices.Reserve(segments * (segments - 1) + 2);
  for (int k = 1; k < segments; ++k) {
    const double theta = Rad(k * step);
    std::vector<TVertice*> ring;
    ring.reserve(static_cast<std::size_t>(segments));
    for (int j = 0; j < segments; ++j) {
      const double phi = Rad(j * 360.0 / segments);
      ring.push_back(NewVertex(centre.X + std::sin(theta) * std::cos(phi), centre.Y + std::cos(theta),
                               centre.Z + std::sin(theta) * std::sin(phi)));
    }
    rings.push_back(std::move(ring));
  }
  TVertice* north = NewVertex(centre.X, centre.Y + 1, centre.Z);
  TVertice* south = NewVertex(centre.X, centre.Y - 1, centre.Z);
  // There are (rings-1)*segments quads plus 2*segments pole triangles, which is segments². For 4
  // segments that is 8 + 8 = 16.
  Polygons.Reserve(segments * segments);
  // Taking j modulo segments wraps the last longitude back to the first.
  auto at = [&](std::size_t ring, int j) { return rings[ring][static_cast<std::size_t>(j % segments)]; };
  // Rings run from the north pole down; corners with increasing longitude run
  // counter-clockwise seen from above, so each quad goes down before it goes round.
  for (std::size_t k = 0; k + 1 < rings.size(); ++k)
    for (int j = 0; j < segments; ++j) NewPolygon(material, {at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j + 1)});
  const std::size_t last = rings.size() - 1;
  for (int j = 0; j < segments; ++j) {
    // The pole triangles list their ring corners in opposite orders at the north and south poles,
    // which keeps both fans facing outwards.
    NewPolygon(material, {at(0, j + 1), north, at(0, j)});
    NewPolygon(material, {at(last, j), south, at(last, j + 1)});
  }
  // The sphere is always built around the y axis. Front and side views turn it so their poles lie
  // on another axis.
  if (viewMode == vmFront) Rotate(0, 0, 90);
  else if (viewMode == vmSide) Rotate(90, 0, 0);
  Update(true);
}

std::unique_ptr<TBasePrimitive> TSphere::CreateNew() const { return std::make_unique<TSphere>(); }

void TSphere::Assign(const TBasePrimitive& source) {
  if (auto* s = dynamic_cast<const TSphere*>(&source)) Radius = s->Radius;
  TPrimitive::Assign(source);
}

void TSphere::SetRadius(const TVertice& v) {
  const double r = std::max(v.Length(), 1.0);
  const TVertice* centre = GetCenter();
  const double cx = centre->X, cy = centre->Y, cz = centre->Z, f = r / Radius;
  // The scaling works like TCylinder::SetRadius, but on all three axes at once.
  for (TVertice* p : Vertices) p->SetXYZ(cx + f * (p->X - cx), cy + f * (p->Y - cy), cz + f * (p->Z - cz));
  Radius = r;
  Update(true);
}

void TSphere::Rotate(double ax, double ay, double az) {
  // The bounding box is refreshed and the centre marked dirty first, so GetCenter works from the
  // current vertex positions.
  BoundingBox.Update();
  CenterDirty = true;
  const TVertice* centre = GetCenter();
  // The angles and the centre are rounded to whole numbers before the matrix is built.
  const TMatrix m = EulerRotationMatrix(std::round(ax), std::round(ay), std::round(az), std::round(centre->X),
                                        std::round(centre->Y), std::round(centre->Z));
  for (TVertice* v : Vertices) v->SetPosition(MatrixRotatePoint(m, v->Position()));
  Update(true);
}

// --- TTorus -----------------------------------------------------------------------------

TTorus::TTorus() {
  Name = "torus";
  PrimitiveType = TPrimitiveType::ptTorus;
  SnapMethod = smCenter;
}

TTorus::TTorus(const TVertice& centre, int viewMode, TMaterial* material, int tubeSides, int ringSegments,
               double tubeRadius, double ringRadius)
    : TTorus() {
  // Radii of zero or less become 1.
  TubeRadius = tubeRadius <= 0 ? 1 : tubeRadius;
  RingRadius = ringRadius <= 0 ? 1 : ringRadius;
  // With fewer than three tube sides or ring segments the torus stays empty, although both radii
  // are still set.
  if (tubeSides < 3 || ringSegments < 3) {
    Update(true);
    return;
  }
  // Built in the XZ plane about the y axis, then mapped into the view's plane.
  std::vector<std::vector<TVertice*>> rings;
  for (int k = 0; k < ringSegments; ++k) {
    // e is the angle around the main ring. a, inside the loop, is the angle around the tube's
    // cross-section.
    const double e = Rad(k * 360.0 / ringSegments);
    std::vector<TVertice*> ring;
    for (int i = 0; i < tubeSides; ++i) {
      const double a = Rad(i * 360.0 / tubeSides);
      // A tube point's distance from the axis is RingRadius plus its offset along the
      // cross-section. With ring 3 and tube 1, for example, it ranges from 2 to 4.
      const double radial = RingRadius + TubeRadius * std::cos(a), up = TubeRadius * std::sin(a);
      const double x = radial * std::cos(e), z = radial * std::sin(e);
      switch (viewMode) {
        case vmTop: ring.push_back(NewVertex(centre.X + x, centre.Y + up, centre.Z + z)); break;
        case vmFront: ring.push_back(NewVertex(centre.X + x, centre.Y + z, centre.Z + up)); break;
        default: ring.push_back(NewVertex(centre.X + up, centre.Y + x, centre.Z + z)); break;
      }
    }
    rings.push_back(std::move(ring));
  }
  for (int k = 0; k < ringSegments; ++k) {
    const auto& a = rings[static_cast<std::size_t>(k)];
    // The modulo joins the last cross-section back to the first, closing the torus with no seam
    // vertices.
    const auto& b = rings[static_cast<std::size_t>((k + 1) % ringSegments)];
    for (int i = 0; i < tubeSides; ++i) {
      const auto i0 = static_cast<std::size_t>(i), i1 = static_cast<std::size_t>((i + 1) % tubeSides);
      NewPolygon(material, {a[i0], a[i1], b[i1], b[i0]});
    }
  }
  // The quads above run clockwise seen from inside the tube in the top view;
  // the front and side mappings swap two axes of it, which mirrors them outwards.
  if (viewMode == vmTop) FlipAllPolygons();
  Update(true);
}

std::unique_ptr<TBasePrimitive> TTorus::CreateNew() const { return std::make_unique<TTorus>(); }

void TTorus::Assign(const TBasePrimitive& source) {
  if (auto* t = dynamic_cast<const TTorus*>(&source)) {
    // Scale is copied along with the radii, so later SetSize calls on the copy scale relative to
    // the copy's current size.
    Scale = t->Scale;
    RingRadius = t->RingRadius;
    TubeRadius = t->TubeRadius;
  }
  TPrimitive::Assign(source);
}

void TTorus::SetSize(const TVertice& v) {
  const double span = RingRadius - TubeRadius;
  // The new factor is |v| divided by RingRadius-TubeRadius, or |v| when that difference is zero,
  // and never less than 1. With ring 3, tube 1 and |v| = 8, r = 4.
  const double r = std::max(span != 0 ? v.Length() / std::abs(span) : v.Length(), 1.0);
  const TVertice* centre = GetCenter();
  // f scales from the last applied Scale to the new one, so repeated calls do not compound. Only
  // Scale changes; the radii stay as built.
  const double cx = centre->X, cy = centre->Y, cz = centre->Z, f = r / Scale;
  for (TVertice* p : Vertices) p->SetXYZ(cx + f * (p->X - cx), cy + f * (p->Y - cy), cz + f * (p->Z - cz));
  Scale = r;
  Update(true);
}

// --- TUserDefined, TGizmo -------------------------------------------------------------------

TUserDefined::TUserDefined() {
  Name = "user defined";
  PrimitiveType = TPrimitiveType::ptUserDefined;
  SnapMethod = smNone;
  // A user-defined object starts deselected.
  FreeForm = true;
  Deselect();
}

std::unique_ptr<TBasePrimitive> TUserDefined::CreateNew() const { return std::make_unique<TUserDefined>(); }

// The gizmo owns its handle materials in a list of its own, apart from the scene's materials.
TGizmo::TGizmo() : HandleMaterials(std::make_unique<TMaterialList>(true)) {
  Name = "gizmo";
  PrimitiveType = TPrimitiveType::ptUserDefined;
  SnapMethod = smNone;
}

TGizmo::~TGizmo() {
  // The mesh refers to the handle materials: free it first.
  ClearMesh();
}

std::unique_ptr<TBasePrimitive> TGizmo::CreateNew() const { return std::make_unique<TGizmo>(); }

TMaterial* TGizmo::PickHandle(const TRay& ray) const {
  float t = 0;
  TPolygon* polygon = nullptr;
  // A handle is identified by the material of the polygon the ray hits. A miss returns nullptr.
  return PickPolygon(ray, t, polygon) ? polygon->Material : nullptr;
}

// --- TText ------------------------------------------------------------------------------

TText::TText() {
  Name = "text";
  PrimitiveType = TPrimitiveType::ptText;
  SnapMethod = smNone;
}

TText::TText(const std::string& text, const TFontInfo& font, TMaterial* material, const TVertice& position,
             int viewMode)
    : TText() {
  Font = font;
  Text = text;
  TextMaterial = material;
  Position.Assign(position);
  // An unknown view is reported to the caller by this throw. It is raised before the try, so the
  // handler below does not catch it.
  if (viewMode < vmTop || viewMode > vmSide) throw EBrixaError("Unexpected view.");
  try {
    TGlyphMeshOptions options;
    options.FontName = font.FontName;
    options.Style = font.Style;
    options.Quality = font.Quality;
    options.Width = font.ScaleX;
    options.Height = font.ScaleY;
    options.Depth = font.Depth;
    const TGlyphMesh mesh = BuildGlyphMesh(text, options);
    // Text space: x along the line, y up the letters, the front face towards +z.
    // Top view: lying face up, letters pointing to -z. Side view: facing +x.
    auto place = [&](const TPoint3D& p) -> TPoint3D {
      switch (viewMode) {
        // In the top view a glyph point (1, 2, 0) becomes Position + (1, 0, -2), so the letters
        // point towards -z.
        case vmTop: return {Position.X + p.x, Position.Y + p.z, Position.Z - p.y};
        case vmFront: return {Position.X + p.x, Position.Y + p.y, Position.Z + p.z};
        default: return {Position.X + p.z, Position.Y + p.y, Position.Z - p.x};
      }
    };
    for (const auto& outline : mesh.Polygons) {
      auto* polygon = new TPolygon();
      polygon->Material = material;
      for (const TPoint3D& p : outline) {
        const TPoint3D q = place(p);
        // Every corner goes through Vertices.AddUnique rather than NewVertex.
        AddPolygonVertex(polygon, Vertices.AddUnique(new TVertice(q.x, q.y, q.z), true));
      }
      // An outline with fewer than three corners is unlinked and freed instead of being added.
      if (polygon->Vertices.Count() < 3) {
        DeletePolygon(polygon);
        delete polygon;
        continue;
      }
      AddPolygon(polygon);
    }
  } catch (const EBrixaError& error) {
    // If glyph building fails, everything made so far is cleared and the error is shown. The
    // object stays empty rather than half-built.
    ClearMesh();
    ShowMessage(TMessageKind::Error, error.what());
  }
  Update(true);
}

std::unique_ptr<TBasePrimitive> TText::CreateNew() const { return std::make_unique<TText>(); }

void TText::Assign(const TBasePrimitive& source) {
  if (auto* t = dynamic_cast<const TText*>(&source)) {
    Font = t->Font;
    Text = t->Text;
    TextMaterial = t->TextMaterial;
    Position.Assign(t->Position);
  }
  TPrimitive::Assign(source);
}

// --- TPolyLine --------------------------------------------------------------------------

TPolyLine::TPolyLine() {
  Name = "polyline";
  PrimitiveType = TPrimitiveType::ptPolyline;
  SnapMethod = smVertex;
}

TPolyLine::TPolyLine(const TVertice& firstPoint, int step, bool snap, TMaterial* material) : TPolyLine() {
  // Building puts AddPoint into setup mode, where each call appends a new corner without the
  // duplicate check.
  Building = true;
  Outline = new TPolygon();
  Outline->Material = material;
  TVertice first;
  first.Assign(firstPoint);
  // The local copy is only read by the first AddPoint, which replaces CurrentPoint with a clone
  // owned by the outline.
  CurrentPoint = &first;
  AddPoint(snap, step);
  // The second call adds a second corner at the same spot. That corner becomes the live
  // CurrentPoint that follows the mouse, and LastPoint stays the first corner.
  AddPoint(snap, step);
  Building = false;
}

TPolyLine::~TPolyLine() {
  if (!FOutlineAdded && Outline) {
    // The outline being drawn is not in the polygon list yet: unlink and free it here.
    DeletePolygon(Outline);
    delete Outline;
  }
}

std::unique_ptr<TBasePrimitive> TPolyLine::CreateNew() const { return std::make_unique<TPolyLine>(); }

void TPolyLine::AddPoint(bool snap, int step) {
  // The method does nothing once Finish has cleared CurrentPoint.
  if (!CurrentPoint) return;
  if (snap) CurrentPoint->SnapToGrid(step);
  if (Building) {
    auto* corner = CurrentPoint->Clone().release();
    if (!LastPoint) LastPoint = corner;
    CurrentPoint = corner;
    AddPolygonVertex(Outline, corner);
    return;
  }
  // A click within 0.001 of the last fixed corner adds nothing, so double clicks make no
  // zero-length edges.
  if (CurrentPoint->SameAs(*LastPoint, 0.001)) return;
  LastPoint = CurrentPoint;
  // The corner just placed becomes LastPoint, and a fresh clone becomes the corner the mouse drags
  // next.
  CurrentPoint = CurrentPoint->Clone().release();
  AddPolygonVertex(Outline, CurrentPoint);
}

void TPolyLine::MoveCurrentPoint(const TVertice& v) {
  if (CurrentPoint) CurrentPoint->SetXYZ(v.X, v.Y, v.Z);
}

void TPolyLine::Finish(bool snap, int step, int mode) {
  // The method does nothing if there is no outline or if it has already been added.
  if (!Outline || FOutlineAdded) return;
  if (snap && CurrentPoint) CurrentPoint->SnapToGrid(step);
  TMaterial* material = Outline->Material;
  // The outline gets its texture coordinates from its final corners.
  Outline->UVLayers.Clear();
  // From here the outline belongs to the polygon list, so the destructor no longer frees it.
  AddPolygon(Outline);
  FOutlineAdded = true;
  TPolygon* outline = Outline;
  // If the dragged corner ended on the last fixed one, it is removed as a duplicate.
  if (CurrentPoint && LastPoint && CurrentPoint != LastPoint && CurrentPoint->SameAs(*LastPoint, 0.001)) {
    // With three or fewer corners before the removal, Outline is set to nullptr, so the
    // triangulation and convex steps below are skipped.
    if (outline->Vertices.Count() <= 3) outline = nullptr;  // too few corners are left: no polygon
    RemoveCornerFromPolygon(Outline, CurrentPoint);
  }
  Outline = outline;
  CurrentPoint = LastPoint = nullptr;
  // Only outlines of four or more corners are reworked. Mode 0 replaces the outline with ear
  // triangles. Mode 1 drops the Outline reference only when the convex split reports success.
  if (Outline && Outline->Vertices.Count() >= 4) {
    if (mode == 0) {
      TPolygonList created;
      TPolygonEarTriangulateFunction().Execute(*this, Outline, &created);
      DeletePolygon(Outline);
      Outline = nullptr;
    } else if (mode == 1) {
      if (TPolygonConvexionateFunction().Execute(*this, Outline, nullptr)) Outline = nullptr;
    }
  }
  (void)material;
  Update(true);
}

// --- TBackground ------------------------------------------------------------------------

TBackground::TBackground() {
  Name = "background";
  SnapMethod = smCenter;
  AutoUV = false;
}

TBackground::TBackground(std::unique_ptr<TMaterial> material, int pictureWidth, int pictureHeight, int orientation)
    : TBackground() {
  BackgroundMaterial = std::move(material);
  Orientation = static_cast<std::uint8_t>(orientation);
  // The halves come from integer division, so a 101-pixel width gives w = 50. The picture's centre
  // sits at the origin of its plane.
  const double w = pictureWidth / 2, h = pictureHeight / 2;
  TVertice *a, *b, *c, *d;
  switch (orientation) {
    case vmTop: a = NewVertex(w, 0, -h), b = NewVertex(w, 0, h), c = NewVertex(-w, 0, h), d = NewVertex(-w, 0, -h); break;
    case vmFront: a = NewVertex(w, h, 0), b = NewVertex(w, -h, 0), c = NewVertex(-w, -h, 0), d = NewVertex(-w, h, 0); break;
    default: a = NewVertex(0, h, w), b = NewVertex(0, -h, w), c = NewVertex(0, -h, -w), d = NewVertex(0, h, -w); break;
  }
  auto* polygon = new TPolygon();
  // The polygon points at the material this object owns.
  polygon->Material = BackgroundMaterial.get();
  for (TVertice* v : {a, b, c, d}) AddPolygonVertex(polygon, v);
  TUVList* layer = polygon->UVLayer(0);
  // The corners a, b, c and d get UVs (1,0), (1,1), (0,1) and (0,0). AutoUV is false, so these
  // values are kept.
  layer->AddUV(1, 0);
  layer->AddUV(1, 1);
  layer->AddUV(0, 1);
  layer->AddUV(0, 0);
  AddPolygon(polygon);
  Update(true);
}

// The destructor body runs before the members are destroyed, so the mesh that uses
// BackgroundMaterial is cleared while that material still exists.
TBackground::~TBackground() { ClearMesh(); }

std::unique_ptr<TBasePrimitive> TBackground::CreateNew() const { return std::make_unique<TBackground>(); }

}  // namespace brixa
