/*
 * Turns every selected object by the angles in "deltaVector". Each object turns about a pivot that
 * FPivots gives for it and for the "useLocalPivotPoint" flag.
 */
#include "operations/PrimitiveRotator.h"

#include "geometry/Primitives.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"deltaVector", TParamKind::Vertex, true, "", "Rotation angles about x, y and z in degrees"},
    {"useLocalPivotPoint", TParamKind::Boolean, false, "false",
     "Turn each object about its own centre instead of the common centre"},
};

}  // namespace

TPrimitiveRotator::TPrimitiveRotator(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Rotate primitives";
  Description = "Rotates primitives in 3D space";
}

void TPrimitiveRotator::Setup(const TParamList&) {
  Hint = "Rotate primitives";
  Description = "Rotates primitives in 3D space";
}

void TPrimitiveRotator::Execute(const TParamList& params) {
  const TVertice* angles = params.Get<TVertice>("deltaVector");
  if (!angles || !TargetObjects) return;
  const bool local = params.GetBoolean("useLocalPivotPoint");
  // Measure is called on every run; what it keeps between runs is up to FPivots.
  FPivots.Measure(*TargetObjects);
  // There is no geometry filter here; which kinds of object turn is left to
  // TPrimitiveRotateFunction.
  for (TBasePrimitive* object : *TargetObjects) {
    TVertice pivot;
    // A fresh vertex carries the pivot position and is passed by address to the rotate function.
    pivot.SetPosition(FPivots.For(object, local));
    TPrimitiveRotateFunction::Execute(*object, *angles, &pivot);
  }
}

std::span<const TParamDeclaration> TPrimitiveRotator::Parameters() const { return kParameters; }

}  // namespace brixa
