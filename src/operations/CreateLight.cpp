// TPrimitiveLightCreator (code 72): a point, directional or spot light at the
// clicked point, with its built-in marker mesh around it.
#include "formats/BPFLoader.h"
#include "geometry/Errors.h"
#include "geometry/Lights.h"
#include "operations/CreationTool.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"center", TParamKind::Vertex, false, "0,0,0", "Position of the light"},
    {"lightType", TParamKind::Integer, false, "13", "13 point, 14 directional, 15 spot; anything else creates nothing"},
    {"materialManager", TParamKind::Object, false, "",
     "The scene's material list, which receives the marker's materials"},
    {"textureDirectory", TParamKind::String, false, "", "Directory the marker's textures are found in"},
};

}  // namespace

TPrimitiveLightCreator::TPrimitiveLightCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create light", "Creates a light") {}

void TPrimitiveLightCreator::Execute(const TParamList& params) {
  std::unique_ptr<TLight> light;
  const char* marker = nullptr;
  // Any value other than 13, 14 or 15 returns at once. Nothing is checked, nothing is thrown, and
  // the scene and the result stay untouched.
  switch (params.GetInteger("lightType")) {
    case 13:
      // The captions are overwritten on each run so that they name the kind of light. Setup writes
      // the generic captions back.
      Hint = "Create point light";
      Description = "Creates a point light";
      light = std::make_unique<TPointLight>();
      marker = "pointlight";
      break;
    case 14:
      Hint = "Create directional light";
      Description = "Creates a directional light";
      light = std::make_unique<TDirectionalLight>();
      marker = "directionallight";
      break;
    case 15:
      Hint = "Create spot light";
      Description = "Creates a spot light";
      light = std::make_unique<TSpotLight>();
      marker = "spotlight";
      break;
    default:
      return;
  }
  // The list is checked only after a known type is chosen, so the error message can use the
  // kind-specific Hint.
  TMaterialList* materials = MaterialListParam(params);
  if (!materials) throw EBrixaError(Hint + ": no material list (materialManager) to receive the materials");
  const TVertice center = VertexParam(params, "center", 0, 0, 0);
  // The marker mesh for the chosen kind is loaded into the light itself around center. The
  // materials it brings are added to the scene's list.
  TBPFLoader::LoadPrefabInto(marker, true, *light, *materials, &center, params.GetString("textureDirectory"));
  // The light's own position is set from the same center the marker was placed around.
  light->LightPosition.Assign(center);
  // Only at this point does the light enter the scene and become the tool's result.
  AddCreated(std::move(light));
}

std::span<const TParamDeclaration> TPrimitiveLightCreator::Parameters() const { return kParameters; }

}  // namespace brixa
