/*
 * Implements the freeze tool. Execute hands the scene, the targets and the parameters to a
 * TObjectStateSwitch configured with this tool's parameter names and a setter that calls
 * SetFrozen. Unlike the other tools, neither the constructor nor Setup sets a hint or description.
 */
#include "operations/PrimitiveFreezer.h"

#include "geometry/Primitives.h"
#include "operations/ManagementFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"freezeMethod", TParamKind::Integer, false, "",
     "How to freeze: 0 unfreezes every object, 1 freezes the selection, 2 freezes every unselected object, 3 freezes every object"},
    {"objectType", TParamKind::Integer, false, "", "Without freezeMethod: the kind code of the objects whose frozen state is set"},
    {"isFrozen", TParamKind::Boolean, false, "", "Without freezeMethod: the frozen state given to every object of that kind"},
};

}  // namespace

TPrimitiveFreezer::TPrimitiveFreezer(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {}

void TPrimitiveFreezer::Setup(const TParamList&) {}

void TPrimitiveFreezer::Execute(const TParamList& params) {
  // Built once for all calls. The lambda is the only place that changes the frozen state.
  static constexpr TObjectStateSwitch kSwitch{"freezeMethod", "isFrozen", false,
                                             [](TBasePrimitive& p, bool on) { p.SetFrozen(on); }};
  // Without scene objects nothing happens. The target list is passed even when null.
  if (SceneObjects) kSwitch.Execute(*SceneObjects, TargetObjects, params);
}

std::span<const TParamDeclaration> TPrimitiveFreezer::Parameters() const { return kParameters; }

}  // namespace brixa
