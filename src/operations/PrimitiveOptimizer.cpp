/*
 * Runs TPrimitiveOptimizeFunction on every selected object, with no filter on geometry. Any
 * standard exception it throws is reported as an EBrixaError prefixed with the tool and method
 * name.
 */
#include "operations/PrimitiveOptimizer.h"

#include <exception>
#include <string>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/ManagementFunctions.h"

namespace brixa {

TPrimitiveOptimizer::TPrimitiveOptimizer(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Optimize primitive";
  Description = "Optimizes geometry of primitives";
}

void TPrimitiveOptimizer::Setup(const TParamList&) {
  Hint = "Optimize primitive";
  Description = "Optimizes geometry of primitives";
}

void TPrimitiveOptimizer::Execute(const TParamList&) {
  try {
    if (!TargetObjects) return;
    for (TBasePrimitive* object : *TargetObjects) TPrimitiveOptimizeFunction::Execute(*object);
  } catch (const std::exception& e) {
    // Objects optimized before the failing one keep their changes; the rest are not visited.
    throw EBrixaError(std::string("TPrimitiveOptimizer.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPrimitiveOptimizer::Parameters() const { return {}; }

}  // namespace brixa
