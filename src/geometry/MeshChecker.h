#pragma once
// Consistency checks of an object's mesh: the element invariants every mesh
// operation keeps, and a few whole-mesh measures (closed, consistently wound,
// signed volume) that tests and the command line use to judge a result.

#include <string>
#include <vector>

namespace brixa {

class TBasePrimitive;

// Every broken invariant, one line each; empty for a sound mesh:
//  1. polygon corners are in the vertex list and distinct;
//  2. a polygon of n >= 3 corners has exactly its n sides, in corner order, each
//     edge listing the polygon;
//  3. a vertex's edges are exactly the edges ending at it; no two edges join the same vertices;
//  4. no edge without polygons, no vertex without edges;
//  5. every texture-coordinate layer has one coordinate per corner;
// and selection and highlight lists only refer to elements of the mesh.
std::vector<std::string> CheckMesh(const TBasePrimitive& object);

struct TMeshMeasures {
  int Vertices = 0, Edges = 0, Polygons = 0;
  // Every edge has exactly two polygons.
  bool Closed = false;
  // Every edge with two polygons is walked once in each direction by them.
  bool ConsistentlyWound = false;
  // Volume enclosed by the polygons (positive when they face outwards).
  double SignedVolume = 0;
  // Sum of the polygon areas.
  double Area = 0;
};

TMeshMeasures MeasureMesh(const TBasePrimitive& object);

}  // namespace brixa
