#pragma once
// Assertions shared by the tests of every mesh operation.

#include <gtest/gtest.h>

#include <string>

#include "geometry/MeshChecker.h"
#include "geometry/Primitives.h"

namespace brixa::testing {

// Passes when the object's mesh keeps every element invariant; lists the broken ones otherwise.
::testing::AssertionResult SoundMesh(const TBasePrimitive& object);

// A sound, closed, consistently wound mesh whose polygons face outwards.
::testing::AssertionResult SoundClosedSolid(const TBasePrimitive& object);

}  // namespace brixa::testing
