// TPrimitivePrefabImporter (code 71): a prefab file read into a new object at the clicked point.
#include "formats/BPFLoader.h"
#include "geometry/Errors.h"
#include "operations/CreationTool.h"

namespace brixa {

namespace {

// fileName is the only row in this table whose flag is true.
constexpr TParamDeclaration kParameters[] = {
    {"center", TParamKind::Vertex, false, "0,0,0", "Offset added to every vertex of the prefab"},
    {"fileName", TParamKind::String, true, "", "The prefab file (.bpf)"},
    {"materialManager", TParamKind::Object, false, "", "The scene's material list, which receives the materials"},
    {"textureDirectory", TParamKind::String, false, "", "Directory the prefab's textures are found in"},
};

}  // namespace

TPrimitivePrefabImporter::TPrimitivePrefabImporter(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Import prefab", "Imports a prefab") {}

void TPrimitivePrefabImporter::Execute(const TParamList& params) {
  TMaterialList* materials = MaterialListParam(params);
  // Both checks come before the file is read, so a missing list or scene throws with nothing
  // imported.
  if (!materials) throw EBrixaError("Import prefab: no material list (materialManager) to receive the materials");
  if (!SceneObjects) throw EBrixaError("Import prefab: no scene to add the object to");
  const TVertice center = VertexParam(params, "center", 0, 0, 0);
  // The result is cleared before the import. If reading throws, the tool ends with no result.
  AffectedIDs.Clear();
  // The loader adds the object to SceneObjects itself rather than going through AddCreated. That
  // is why the identifier is recorded by hand below.
  TBasePrimitive* added = TBPFLoader::ImportPrefab(params.GetString("fileName"), false, *SceneObjects, *materials,
                                                   &center, params.GetString("textureDirectory"));
  AffectedIDs.Add(added->ID);
}

std::span<const TParamDeclaration> TPrimitivePrefabImporter::Parameters() const { return kParameters; }

}  // namespace brixa
