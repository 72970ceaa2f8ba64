#pragma once
// Stateless functions of the object-mode construction tools: merging a list of
// objects into one, the optimize passes, removing corners that lie on a
// straight line between their neighbours, and taking a set of objects out of
// the scene.

#include <memory>
#include <string_view>
#include <vector>

#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace brixa {

// Builds one user-defined object (AutoUV and FreeForm off) from the editable
// objects of the list, in order; lights and paths contribute nothing.
// Vertices within 0.001 on every axis of a vertex already taken over become
// that vertex, so coincident corners of the merged objects are joined. Every
// polygon is rebuilt with its material, tag, lightmap switch and texture
// coordinates; a corner that would repeat in a polygon is dropped, and a
// polygon left with fewer than three corners is not built. The tag of the new
// object is "|" + tag for every non-empty tag, in order. The object is updated
// but not added to any list. Linear in the total number of corners.
struct TPrimitiveMergerByList {
  static std::unique_ptr<TUserDefined> Execute(const std::vector<TBasePrimitive*>& objects);
  static std::unique_ptr<TUserDefined> Execute(const TPrimitiveList& objects);
};

// Removes every corner that lies on the straight segment between its two
// neighbours in a polygon (within 0.001 of the line and strictly between) and
// has fewer than three edges. The object's vertex selection is replaced by the
// removed corners (and so ends empty); the object is updated.
struct TVertexOnEdgeRemoveFunction {
  static void Execute(TBasePrimitive& object);
};

// The optimize passes on one object: invalid polygons removed, neighbouring
// coplanar polygons of one material merged (all polygons of the object),
// corners on straight edges removed, concave polygons split into convex
// pieces. A pass repeats (at most ten in all) while it changes the vertex or
// edge count by more than two, or the polygon count by three or more.
// Objects without geometry are left alone.
struct TPrimitiveOptimizeFunction {
  static void Execute(TBasePrimitive& object);
};

// Removes the given objects from the scene's list (freeing them in an owning
// list) and then empties the given list. The given list may be the scene's
// selection.
struct TSelectedPrimitivesRemoverFunction {
  static void Execute(TPrimitiveList& sceneObjects, TPrimitiveList& objects);
};

// Takes the objects out of the selection (when given) and then out of the
// scene's list (freeing them in an owning list), each list in one pass.
void RemoveObjectsFromScene(TPrimitiveList& sceneObjects, TPrimitiveList* selection,
                            const std::vector<TBasePrimitive*>& objects);

// Drops the undo copies (and their identifiers) of objects without geometry:
// for tools whose lights and paths take no part in the edit.
void KeepEditableSnapshots(TPrimitiveList& snapshots, TIntegerList& affectedIDs);

// Every polygon of the object reversed (corners, sides, texture layers); then
// one Update.
void FlipAllPolygonsOf(TBasePrimitive& object);

// Whether every corner of the polygon turns the same way as its normal (the
// test the convex splitting uses); polygons of three or fewer corners are convex.
bool IsConvexPolygon(const TPolygon& polygon);

class TParamList;

// The hide and freeze commands: one per-object state (hidden, frozen) switched
// by a method or by object kind. With MethodKey present: 0 switches the state
// off for every object, 1 on for the selection, 2 on for every unselected
// object, 3 on for every object. Without it, every object of kind
// "objectType" gets the state read from ValueKey (the state itself, or its
// opposite when ValueMeansOff). Objects the state is switched on for by
// method 1 or 3 leave the selection, as does every object of the chosen kind.
struct TObjectStateSwitch {
  std::string_view MethodKey;
  std::string_view ValueKey;
  bool ValueMeansOff;
  void (*Set)(TBasePrimitive& object, bool on);

  void Execute(TPrimitiveList& sceneObjects, TPrimitiveList* selection, const TParamList& params) const;
};

}  // namespace brixa
