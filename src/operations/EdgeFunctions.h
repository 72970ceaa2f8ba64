#pragma once
// Stateless edge operations shared by the edge tools (split, connect, move,
// extrude).
//
// Movement convention: a relative vector is SUBTRACTED from the positions, so a
// caller that wants to move by +m passes -m.

#include "geometry/Mesh.h"
#include "geometry/Primitives.h"

namespace brixa {

// Splits the edge into count equal pieces: count - 1 new vertices at
// p + (r - p) * k / count (p = V1, r = V2), each inserted into every polygon of
// the edge with interpolated texture coordinates. The pieces are appended to
// output (when given) in order from V1 to V2. A count of 1 or less does nothing.
// The edge itself is freed by the split.
struct TEdgeSpitFunction {
  static void Execute(TBasePrimitive& object, TEdge* edge, TEdgeList* output, int count);
};

// Every distinct end vertex of the object's selected edges is placed on the
// vector (absolute) or has the vector subtracted (relative). The object is not
// updated.
struct TEdgeMoverFunction {
  static void Execute(TBasePrimitive& object, const TVertice& vector, bool absolute);
};

}  // namespace brixa
