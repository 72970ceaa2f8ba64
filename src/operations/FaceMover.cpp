/*
 * Offsets texture coordinates for the move-UV tool, choosing between two paths. When the UV editor
 * supplies a non-empty selection, those coordinates shift by the raw delta and every target object
 * is updated. Otherwise each target object's selected polygons shift their eligible UV layers, and
 * TexelOffset turns a texel-counted delta into texture units per polygon. AutoUV is cleared on
 * each target object before any coordinate moves.
 */
#include "operations/FaceMover.h"

#include "formats/Materials.h"
#include "formats/Textures.h"
#include "geometry/Primitives.h"
#include "operations/FaceFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"delta", TParamKind::UVCoordinate, true, "", "Offset along U and V"},
    {"editStyle", TParamKind::Integer, true, "",
     "0: the offset counts texels of the polygon's image; otherwise a plain offset"},
    {"uvSelection", TParamKind::Object, false, "", "The texture coordinates selected in the UV editor"},
};

constexpr const char* kHint = "Move UV";
constexpr const char* kDescription = "Moves UV coordinates of polygons";

// Texels per texture unit when the polygon has no layer-0 image to measure.
constexpr double kDefaultTexels = 128;

// The offset of a texel-counted delta on the polygon: its layer-0 image's size.
TPoint2f TexelOffset(const TPolygon& polygon, TPoint2f delta) {
  // Example: delta (32, 64) on a 256 x 128 image gives (0.125, 0.5); with no usable image it gives
  // (0.25, 0.5).
  double width = kDefaultTexels, height = kDefaultTexels;
  const TMaterial* material = polygon.Material;
  const TTextureLayer* layer = material ? material->GetLayer(0) : nullptr;
  // The image size counts only when layer 0 exists, is a projected UV layer of this polygon and
  // has both sides positive, so the divisions below never use a zero size.
  if (layer && IsProjectedUVLayer(polygon, 0) && layer->Texture && layer->Texture->Width > 0 &&
      layer->Texture->Height > 0) {
    width = layer->Texture->Width;
    height = layer->Texture->Height;
  }
  // Divides in double and only then narrows to float.
  return {static_cast<float>(delta.x / width), static_cast<float>(delta.y / height)};
}

}  // namespace

TFaceMover::TFaceMover(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceMover::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceMover::Execute(const TParamList& params) {
  const TUVCoordinateObject* delta = params.Get<TUVCoordinateObject>("delta");
  // Without a delta or a target list, no coordinate moves and AutoUV stays as it was.
  if (!delta || !TargetObjects) return;
  const int style = params.GetInteger("editStyle");
  // This path ignores editStyle and moves by delta itself; every target object is updated because
  // the selected coordinates can belong to any of them.
  if (const TUVList* selection = params.Get<TUVList>("uvSelection"); selection && selection->Count() > 0) {
    for (TBasePrimitive* object : *TargetObjects) object->AutoUV = false;
    for (TUVCoord* uv : *selection) uv->Offset(delta->Value);
    for (TBasePrimitive* object : *TargetObjects) object->Update(true);
    return;
  }
  for (TBasePrimitive* object : *TargetObjects) {
    object->AutoUV = false;
    for (TPolygon* polygon : object->SelectedPolygons) {
      // Computed per polygon because texel scaling depends on that polygon's own material image.
      const TPoint2f offset = style == 0 ? TexelOffset(*polygon, delta->Value) : delta->Value;
      ForEachEligibleUVLayer(*polygon, [&](TUVList& layer) {
        for (TUVCoord* uv : layer) uv->Offset(offset);
      });
    }
    // An object with no selected polygons is not updated, though its AutoUV has already been
    // cleared.
    if (object->SelectedPolygons.Count() > 0) object->Update(true);
  }
}

std::span<const TParamDeclaration> TFaceMover::Parameters() const { return kParameters; }

}  // namespace brixa
