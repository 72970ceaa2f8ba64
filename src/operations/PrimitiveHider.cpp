/*
 * Sets object visibility through a shared switch. The switch is given the parameter names
 * "hideMethod" and "isVisible" and a callback. The callback turns the switch's flag into
 * visibility by negation, so a true flag hides the object.
 */
#include "operations/PrimitiveHider.h"

#include "geometry/Primitives.h"
#include "operations/ManagementFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"hideMethod", TParamKind::Integer, false, "",
     "How to hide: 0 shows every object, 1 hides the selection, 2 hides every unselected object, 3 hides every object"},
    {"objectType", TParamKind::Integer, false, "", "Without hideMethod: the kind code of the objects whose visibility is set"},
    {"isVisible", TParamKind::Boolean, false, "", "Without hideMethod: the visibility given to every object of that kind"},
};

}  // namespace

TPrimitiveHider::TPrimitiveHider(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TPrimitiveHider::Setup(const TParamList&) {}

void TPrimitiveHider::Execute(const TParamList& params) {
  // Being static constexpr, one switch description serves every run, and its callback captures
  // nothing.
  static constexpr TObjectStateSwitch kSwitch{"hideMethod", "isVisible", true,
                                             [](TBasePrimitive& p, bool on) { p.SetVisible(!on); }};
  // Only the scene list is required; the selection is passed as a pointer and may be null.
  if (SceneObjects) kSwitch.Execute(*SceneObjects, TargetObjects, params);
}

std::span<const TParamDeclaration> TPrimitiveHider::Parameters() const { return kParameters; }

}  // namespace brixa
