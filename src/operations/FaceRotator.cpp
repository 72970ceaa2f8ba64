/*
 * Rotates texture coordinates for the rotate-UV tool. Execute converts the angle to a cosine and
 * sine once. It passes a rotation lambda to TFaceUVTransformFunction, which picks the coordinates
 * and pivot from "uvSelection" and "useLocalPivotPoint". That function then applies the lambda to
 * each coordinate.
 */
#include "operations/FaceRotator.h"

#include <cmath>
#include <numbers>

#include "geometry/Primitives.h"
#include "operations/FaceFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"angle", TParamKind::Single, true, "", "Angle in degrees, counter-clockwise"},
    {"useLocalPivotPoint", TParamKind::Boolean, false, "false",
     "Turn about the average of the coordinates instead of about (0, 0)"},
    {"uvSelection", TParamKind::Object, false, "", "The texture coordinates selected in the UV editor"},
};

constexpr const char* kHint = "Rotate UV";
constexpr const char* kDescription = "Rotates UV coordinates";

}  // namespace

TFaceRotator::TFaceRotator(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceRotator::Setup(const TParamList&) {
  Hint = kHint;
  Description = kDescription;
}

void TFaceRotator::Execute(const TParamList& params) {
  if (!TargetObjects) return;
  // A single by declaration; a double is read as well.
  const double degrees = params.Get<TSingleObject>("angle") ? params.GetSingle("angle") : params.GetDouble("angle");
  // Example: 90 degrees becomes pi / 2, so c is 0 and s is 1.
  const double radians = degrees * std::numbers::pi / 180;
  // Computed once outside the lambda, so each coordinate reuses the same pair.
  const double c = std::cos(radians), s = std::sin(radians);
  TFaceUVTransformFunction::Execute(*TargetObjects, params.Get<TUVList>("uvSelection"),
                                    params.GetBoolean("useLocalPivotPoint"), [c, s](TPoint2D uv, TPoint2D pivot) {
                                      const double du = uv.x - pivot.x, dv = uv.y - pivot.y;
                                      // Rotation of the offset from the pivot; with c 0, s 1 and
                                      // pivot (0, 0), the point (1, 0) becomes (0, 1), a
                                      // counter-clockwise quarter turn.
                                      return TPoint2D{pivot.x + c * du - s * dv, pivot.y + c * dv + s * du};
                                    });
}

std::span<const TParamDeclaration> TFaceRotator::Parameters() const { return kParameters; }

}  // namespace brixa
