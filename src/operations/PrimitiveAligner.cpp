/*
 * Implements the align tool. Execute reads the spacing flag and the axis, then hands the whole
 * target list to either the equal-spacing function or the centre-aligning function. Any exception
 * is raised again with the "TPrimitiveAligner.Execute: " prefix.
 */
#include "operations/PrimitiveAligner.h"

#include <exception>
#include <string>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/TransformFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"doSpaceEqually", TParamKind::Boolean, false, "false",
     "Space the objects equally between the outermost two instead of aligning their centres"},
    {"alignDimension", TParamKind::Integer, false, "0", "Axis: 0 x, 1 y, 2 z"},
};

}  // namespace

TPrimitiveAligner::TPrimitiveAligner(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Align primitives";
  Description = "Aligns primitives";
}

void TPrimitiveAligner::Setup(const TParamList&) {
  Hint = "Align primitives";
  Description = "Aligns primitives";
}

void TPrimitiveAligner::Execute(const TParamList& params) {
  const bool spaceEqually = params.GetBoolean("doSpaceEqually");
  // The axis value is passed on unchecked; the chosen function receives it as given.
  const int dimension = params.GetInteger("alignDimension");
  try {
    if (!TargetObjects) return;
    // Both functions get the complete target list, not individual objects.
    if (spaceEqually) TPrimitiveEqualSpacerFunction::Execute(*TargetObjects, dimension);
    else TPrimitiveCenterAlignerFunction::Execute(*TargetObjects, dimension);
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPrimitiveAligner.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPrimitiveAligner::Parameters() const { return kParameters; }

}  // namespace brixa
