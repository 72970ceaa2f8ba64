/*
 * Scales texture coordinates for the scale-UV tool. Execute reads the U and V factors from "delta"
 * and passes TFaceUVTransformFunction a lambda. That function applies the lambda to each chosen
 * coordinate with the pivot it picks.
 */
#include "operations/FaceScaler.h"

#include "geometry/Primitives.h"
#include "operations/FaceFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"delta", TParamKind::UVCoordinate, true, "", "Scale factors along U and V"},
    {"useLocalPivotPoint", TParamKind::Boolean, false, "false",
     "Scale about the average of the coordinates instead of about (0, 0)"},
    {"uvSelection", TParamKind::Object, false, "", "The texture coordinates selected in the UV editor"},
};

constexpr const char* kHint = "Scale UV";
constexpr const char* kDescription = "Scales UV coordinates";

}  // namespace

TFaceScaler::TFaceScaler(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceScaler::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceScaler::Execute(const TParamList& params) {
  const TUVCoordinateObject* delta = params.Get<TUVCoordinateObject>("delta");
  // Without a delta or a target list, nothing changes.
  if (!delta || !TargetObjects) return;
  const double fu = delta->Value.x, fv = delta->Value.y;
  TFaceUVTransformFunction::Execute(*TargetObjects, params.Get<TUVList>("uvSelection"),
                                    params.GetBoolean("useLocalPivotPoint"), [fu, fv](TPoint2D uv, TPoint2D pivot) {
                                      // Each axis scales its own offset from the pivot: factors
                                      // (2, 0.5), pivot (0.5, 0.5) and point (1, 1) give (1.5,
                                      // 0.75). A factor of 0 collapses that axis onto the pivot,
                                      // and a negative factor mirrors it.
                                      return TPoint2D{pivot.x + fu * (uv.x - pivot.x), pivot.y + fv * (uv.y - pivot.y)};
                                    });
}

std::span<const TParamDeclaration> TFaceScaler::Parameters() const { return kParameters; }

}  // namespace brixa
