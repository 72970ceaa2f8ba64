#pragma once
// Stateless mesh functions shared by the vertex, edge and polygon tools:
// removing selected vertices, scaling vertices about their centre, filling a
// selected vertex chain with a polygon, splitting a polygon between two of its
// corners, joining corners of polygons by new edges (the connect walk) and
// sliding polygon corners along their outside edges (the edge slide).

#include <vector>

#include "editing/ParamList.h"
#include "geometry/Mesh.h"

namespace brixa {

class TBasePrimitive;
class TMaterial;

struct TVertexRemoveFunction {
  // Deletes every selected vertex of the object's vertex list (polygons keep
  // their other corners; those left with fewer than three corners go), then
  // updates the object.
  static void Execute(TBasePrimitive& object);
};

struct TVertexScaleByDeltaVectorFunction {
  // Every vertex v becomes c + (v - c) * f per axis, c the average of the vertices.
  static void Execute(const std::vector<TVertice*>& vertices, const TVertice& factors);
};

struct TVertexFillerFunction {
  // One new polygon over the object's selected vertices, which must form a
  // chain along existing edges (the closing edge may be missing). Raises
  // "Unable to fill region. ..." or "Similar polygon already exists. ...".
  // Objects without geometry or selected vertices are left alone; so is a
  // selection with a vertex that has no selected neighbour.
  static void Execute(TBasePrimitive& object, TMaterial* material);
};

struct TPolygonByVerticesSplitterFunction {
  // Adds two polygons that together cover polygon, split between corners v1
  // and v2 (first: v1 forward to v2; second: v2 forward to v1), and appends them
  // to newPolygons in that order. Neighbouring or missing corners add nothing.
  // The split polygon stays in the object: the caller removes it.
  static void Execute(TBasePrimitive& object, TPolygon* polygon, TVertice* v1, TVertice* v2,
                      TPolygonList& newPolygons);
  // The same with the five positional entries "primitive" (TBasePrimitive),
  // "polygonToBeSplit" (TPolygon), "vertex1", "vertex2" (TVertice) and
  // "newPolygons" (TPolygonList).
  static void Execute(const TParamList& params);
};

// The connect walk: in every given polygon, consecutive corners that are among
// the given vertices are joined by new edges (the polygon is split between
// them); split polygons are removed, then the object is updated. Objects
// without geometry are skipped.
struct TVertexConnectByVertexListFunction {
  // Over the polygons touching the vertices.
  static void Execute(TBasePrimitive& object, const TVerticeList& vertices);
};

struct TVertexConnectByPolygonsAndVerticesFunction {
  static void Execute(TBasePrimitive& object, const TPolygonList& polygons, const TVerticeList& vertices);
};

// The edge slide: every corner of the polygon that has exactly one edge
// outside the polygon moves along that edge by amount units, away from the
// edge's far end for a positive amount, towards it for a negative one. An
// amount of 0 moves nothing. With revertCheck, a step that turns any edge at
// the polygon's corners around (its direction's dot product with the old one
// below 0.01) is undone. The object is updated.
struct TPolygonAlongEdgeScalerFunction {
  static void Execute(TBasePrimitive& object, TPolygon* polygon, bool revertCheck, int amount);
  // The slide alone, without the update (for callers that slide many polygons
  // and update once). False when nothing moved (no amount, or undone).
  static bool Slide(TPolygon* polygon, bool revertCheck, int amount);
};

class TPrimitiveList;

// The selected vertices of every object of the list, in order, with their
// average rounded to whole units (halves to even) on every axis.
struct TSelectedVerticesAndCentre {
  std::vector<TVertice*> Vertices;
  TPoint3D Centre;

  static TSelectedVerticesAndCentre Gather(const TPrimitiveList& objects);
};

}  // namespace brixa
