#pragma once
// Splitting polygons into triangles or convex pieces. Each function object is
// created for one call. New polygons share the object's vertices, keep the
// material of the polygon they came from and copy its texture coordinates.

#include "geometry/Primitives.h"

namespace brixa {

// One triangle per side, fanned around the centroid (merged into the mesh within
// 0.001). The split polygon stays; the caller deletes it.
class TPolygonCentriodTriangulateFunction {
 public:
  void Execute(TBasePrimitive& owner, TPolygon* polygon, TPolygonList* created);
};

// Ear clipping of polygons with four or more corners. When no further ear can be
// found, what remains is kept as one polygon. The split polygon stays; the
// caller deletes it.
class TPolygonEarTriangulateFunction {
 public:
  void Execute(TBasePrimitive& owner, TPolygon* polygon, TPolygonList* created);
};

// Splits a polygon into convex pieces. On success the pieces are added, the
// polygon is deleted and true is returned; otherwise the mesh is unchanged.
class TPolygonConvexionateFunction {
 public:
  bool Execute(TBasePrimitive& owner, TPolygon* polygon, TPolygonList* created);
};

// The work of the "Triangulate polygons" tool on one object: every polygon of
// more than three corners (all, or only the selected ones) is triangulated by
// the centroid or the ear method and deleted; the new triangles become the
// object's polygon selection.
void TriangulatePolygons(TBasePrimitive& object, bool selectedOnly, bool centroid);

}  // namespace brixa
