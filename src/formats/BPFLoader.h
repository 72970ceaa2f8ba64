#pragma once
// Prefab files (.bpf): one mesh object with the materials its polygons use.
// The same text supplies the built-in meshes (gizmo, bone and joint markers,
// light markers), read from the program's data resources by name.
//
// Two generations are read: version 1.0 (";"-terminated fields, "090"
// material records) and version 0.8 and older (blank-separated values on
// lines, no materials). Counts and indices are checked against the text before
// anything is built, so a malformed prefab raises an EBrixaError naming the
// file (or resource) and the field, and leaves the target object untouched.

#include <filesystem>
#include <string>
#include <string_view>

namespace brixa {

class TBasePrimitive;
class TLight;
class TMaterialList;
class TPrimitiveList;
class TVertice;

class TBPFLoader {
 public:
  // Reads the prefab (the file, or the built-in resource of that name when
  // fromResource is set) into a new TPrimitive, every vertex moved by offset
  // (none when nullptr), and adds it with AddPrimitive(rename, notify). The
  // prefab's materials are merged into `materials` (AddOrFindEqual), textures
  // looked up in textureDirectory. Returns the added object.
  static TBasePrimitive* ImportPrefab(const std::string& fileName, bool fromResource, TPrimitiveList& objects,
                                      TMaterialList& materials, const TVertice* offset,
                                      const std::filesystem::path& textureDirectory);
  // The same into an existing object: its name and type code become the
  // prefab's, the vertices and polygons are appended; it is added to no list.
  static void LoadPrefabInto(const std::string& name, bool fromResource, TBasePrimitive& object,
                             TMaterialList& materials, const TVertice* offset,
                             const std::filesystem::path& textureDirectory);
  // The reader itself, on a prefab text; `source` names it in error messages.
  static void LoadPrefabText(std::string_view text, const std::string& source, TBasePrimitive& object,
                             TMaterialList& materials, const TVertice* offset,
                             const std::filesystem::path& textureDirectory);
};

// Fills the light's marker mesh from its built-in resource (MarkerResource),
// placed at LightPosition and, for spot and directional lights, turned from
// +y (the direction the markers are modelled in) onto Direction. The light
// keeps its name and type; earlier marker polygons are replaced. Lights without
// a marker resource are left as they are.
void LoadLightMarker(TLight& light, TMaterialList& materials);

}  // namespace brixa
