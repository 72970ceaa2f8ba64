#pragma once
// Stateless polygon operations shared by the polygon tools and by other tools
// (the edge turner and the optimiser merge polygons, the hollow tool extrudes,
// scene loading drops invalid polygons). Every class has only static
// operations; they work on one object and its selected polygons.
//
// Movement convention: a vector or amount is SUBTRACTED from the positions,
// so a caller that wants to move by +m passes -m.

#include "geometry/Mesh.h"
#include "geometry/Primitives.h"

namespace brixa {

// Merges neighbouring polygons of the same material that lie in one plane and
// face the same way into one polygon per region. Candidates are the selected
// polygons (restrictToSelected) or all polygons of the object. Collinear
// corners on the merged outline that no other polygon needs are dropped. A
// neighbour that shares two separate runs of edges is never merged. With an
// output list, merged-away polygons leave it and merged results join it.
// With at least two candidates, the object's selection afterwards is the one
// polygon the candidate walk ends with.
struct TPolygonMergeFunction {
  static void Execute(TBasePrimitive& object, TPolygonList* output, bool restrictToSelected);
};

// Editable objects only: every distinct corner of the selected polygons has
// the vector subtracted; then Update.
struct TPolygonMoveByDeltaVectorForPrimitive {
  static void Execute(TBasePrimitive& object, const TVertice& vector);
};

// Editable objects only: each selected polygon's corners have normal * x
// subtracted (x = the vector's X); a corner shared by two selected polygons
// moves by both. An x of 0 moves nothing. Then Update.
struct TPolygonMoveByNormalForCube {
  static void Execute(TBasePrimitive& object, const TVertice& vector);
};

// Editable objects only: each distinct corner of the selected polygons moves
// along the sum of the normals of the selected polygons around it.
// Vector form (amount = the vector's X): the sum is normalized, except for a
// corner of exactly two perpendicular selected faces, where the raw sum keeps
// both faces moving by the same distance. Integer form: always normalized.
// An amount of 0 moves nothing. All offsets are computed first, then
// subtracted; then Update.
struct TPolygonMoveByNormalForPrimitive {
  static void Execute(TBasePrimitive& object, const TVertice& vector);
  static void Execute(TBasePrimitive& object, int amount);
};

// The polygon's corners have normal * amount subtracted; 0 moves nothing.
struct TPolygonMoveByNormalForSinglePolygon {
  static void Execute(TPolygon& polygon, int amount);
};

// Extrudes the selected polygons: a cap copy of each (corners shared between
// the caps of all selected polygons when byRegion), walls on the sides (only on
// region borders when byRegion), then the originals move by -normal * units
// (by region each corner once, along the normalized sum of the normals of the
// selected polygons around it; all caps are made before anything moves) and
// are removed (unless keepOriginal; flipped when flipOriginal). With
// newSelection the caps become the selected polygons. Then Update.
struct TPolygonExtrudeFunction {
  static void Execute(TBasePrimitive& object, int units, bool flipOriginal, bool keepOriginal, bool newSelection,
                      bool byRegion);
};

// Reverses the polygon's corners and every texture layer; then Update.
struct TPolygonFlipperFunction {
  static void Execute(TBasePrimitive& object, TPolygon& polygon);
};

// Insets the selected polygons recursionCount times: each becomes a copy
// scaled by scalePercentage / 100 about its centre, joined to the old outline
// by wall quads; the copies end selected. Then Update.
struct TPolygonInsetFunction {
  static void Execute(TBasePrimitive& object, int recursionCount, int scalePercentage);
};

// Removes every polygon with fewer than three corners or whose normal is exactly (0, 0, 0).
struct TRemoveInvalidPolygonFunction {
  static void Execute(TBasePrimitive& object);
};

}  // namespace brixa
