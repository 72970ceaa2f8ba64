/*
 * Moves every selected coordinate of layer 0, over all polygons of the target objects, to the
 * average of those coordinates. One pass collects pointers and sums U and V, a second pass writes
 * the mean into each, and every object is then updated.
 */
#include "operations/FaceAverager.h"

#include <vector>

#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr const char* kHint = "Average UV";
constexpr const char* kDescription = "Averages UV coordinates";

}  // namespace

TFaceAverager::TFaceAverager(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceAverager::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceAverager::Execute(const TParamList&) {
  if (!TargetObjects) return;
  std::vector<TUVCoord*> marked;
  double su = 0, sv = 0;
  for (TBasePrimitive* object : *TargetObjects) {
    // AutoUV goes off for every object before it is known whether any coordinate is selected, so
    // it stays off even when the early return below skips Update.
    object->AutoUV = false;
    for (TPolygon* polygon : object->Polygons)
      if (TUVList* layer = polygon->UVLayers.Items(0))
        for (TUVCoord* uv : *layer)
          if (uv->Selected) {
            marked.push_back(uv);
            su += uv->U;
            sv += uv->V;
          }
  }
  if (marked.empty()) return;
  // Example: selected U values 0.2 and 0.6 give su 0.8 and n 2, so both become 0.4.
  const double n = static_cast<double>(marked.size());
  for (TUVCoord* uv : marked) {
    uv->U = su / n;
    uv->V = sv / n;
  }
  for (TBasePrimitive* object : *TargetObjects) object->Update(true);
}

std::span<const TParamDeclaration> TFaceAverager::Parameters() const { return {}; }

}  // namespace brixa
