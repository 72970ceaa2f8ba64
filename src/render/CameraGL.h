#pragma once
// Loads camera matrices into the current GL context (needs a current context).

#include "geometry/Types.h"

namespace brixa {

// Replaces the projection matrix with m (row-major, column vectors).
void LoadProjectionMatrix(const TMatrix4f& m);
// Replaces the model-view matrix with m (row-major, column vectors).
void LoadModelViewMatrix(const TMatrix4f& m);

}  // namespace brixa
