#pragma once
// Stateless whole-object transforms shared by the object tools (move, scale,
// rotate, mirror, snap, align, clone) and by the tools that build objects from
// other objects (hollow, creation with snapping).
//
// Which objects each function touches:
// - editable objects (HasGeometry) have their vertices changed;
// - lights have their marker mesh and LightPosition changed where the function
//   moves or turns things (move, move-to, rotate, centre snap);
// - paths are moved and scaled through their control points (their tangents
//   are recomputed afterwards).
// Every function ends with the object's Update(true), which leaves the cached
// centre dirty: the next GetCenter (or TransformCentre) measures the object as
// it now is. A tool that needs one pivot over many runs (a drag) keeps it
// itself and passes it in.

#include <unordered_map>
#include <vector>

#include "geometry/Mesh.h"

namespace brixa {

class TBasePrimitive;
class TPrimitiveList;

// The centre the transforms work about: the object's GetCenter (the middle of
// its bounding box; the average of the control points for a path), except for
// a light without marker vertices, whose centre is its LightPosition.
TPoint3D TransformCentre(TBasePrimitive& object);

// Every vertex has the vector subtracted; a light's position too; a path's
// control points too. Then Update.
struct TPrimitiveMoveFunction {
  static void Execute(TBasePrimitive& object, const TVertice& vector);
};

// Moves the object so that its centre (TransformCentre) becomes (x, y, z).
struct TPrimitiveMoveToFunction {
  static void Execute(TBasePrimitive& object, double x, double y, double z);
};

// Rotation by the Euler angles (degrees, as EulerRotationMatrix) about the
// pivot, or about the object's centre without one: every vertex p becomes
// R(p - pivot) + pivot, a light's position likewise, and the direction of a
// directional light or spotlight turns by R (its PreviousDirection follows,
// as the marker mesh turned with the vertices). Objects that are neither
// editable nor lights (paths) are left alone. Then Update.
struct TPrimitiveRotateFunction {
  static void Execute(TBasePrimitive& object, const TVertice& angles, const TVertice* pivot = nullptr);
};

// Editable objects and paths: for every axis whose factor is greater than 0,
// each vertex (control point) coordinate becomes c + f * (p - c), c the pivot
// or, without one, the object's centre. Factors of 0 or below leave the axis
// alone. Lights are left alone. Then Update.
struct TPrimitiveScaleByDeltaVectorFunction {
  static void Execute(TBasePrimitive& object, const TVertice& factors, const TVertice* pivot = nullptr);
};

// Every vertex of the object snapped to multiples of step (SnapToGrid), then
// Update. A step of 0 changes nothing.
struct TPrimitiveVertexSnapperFunction {
  static void Execute(TBasePrimitive& object, int step);
};

// The object's centre is rounded to the nearest multiple of step per axis
// (ties to even) and the whole object moves with it (TPrimitiveMoveFunction).
// A step of 0 changes nothing.
struct TPrimitiveCenterSnapperFunction {
  static void Execute(TBasePrimitive& object, int step);
};

// Editable objects: mirror image about the plane through the object's centre
// perpendicular to the axis (0 x, 1 y, 2 z): the coordinate p becomes
// c - (p - c); every polygon is flipped so that it still faces outwards.
// Then Update.
struct TPrimitiveMirrorFunction {
  static void Execute(TBasePrimitive& object, int axis);
};

// Equal spacing along dimension (0 x, 1 y, 2 z) of three or more objects: the
// objects sorted by their centre coordinate (ascending, stable: equal keys keep
// their list order), the first and last stay, the others move so that their
// centre coordinates are equally spaced between them (other coordinates
// unchanged). Every moved object gets SnapMethod none. Raises "Please select 3
// or more objects to align." for fewer than three objects.
struct TPrimitiveEqualSpacerFunction {
  static void Execute(const TPrimitiveList& objects, int dimension);
};

// Every object moves so that its centre coordinate on dimension equals the
// average of the centres of all the objects; each gets SnapMethod none.
struct TPrimitiveCenterAlignerFunction {
  static void Execute(const TPrimitiveList& objects, int dimension);
};

// The pivots of one scale or rotate tool: every object's centre and the
// average of all the centres, measured once, before the tool's first step
// changes anything, and kept for its later steps (the moves of one drag).
class TTransformPivots {
 public:
  // Measures the objects on the first call only.
  void Measure(const TPrimitiveList& objects);
  // The object's own centre (local) or the common one.
  TPoint3D For(const TBasePrimitive* object, bool local) const;
  TPoint3D Common() const { return FCommon; }

 private:
  bool FMeasured = false;
  std::unordered_map<const TBasePrimitive*, TPoint3D> FLocal;
  TPoint3D FCommon;
};

}  // namespace brixa
