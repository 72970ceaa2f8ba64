#pragma once
// A readable text of everything an edit can change in an object or a scene:
// vertex positions, polygons (corners by vertex index, material, tag, texture
// coordinates of every layer) and the vertex, edge and polygon selections.
// Two states are identical exactly when their fingerprints are equal, and a
// failing comparison shows where they differ.

#include <string>

namespace brixa {
class TBasePrimitive;
class TPrimitiveList;
}  // namespace brixa

namespace brixa::testing {

std::string MeshFingerprint(const TBasePrimitive& object);
// Every object of the list by identifier, with its name and kind.
std::string SceneFingerprint(const TPrimitiveList& objects);

}  // namespace brixa::testing
