#include "operations/PrimitiveFreezer.h"

#include <vector>

#include "geometry/Primitives.h"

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
  if (!SceneObjects) return;
  auto selected = [&](const TBasePrimitive* p) { return TargetObjects && TargetObjects->Contains(p); };
  if (params.Has("freezeMethod")) {
    switch (params.GetInteger("freezeMethod")) {
      case 0:
        for (TBasePrimitive* p : *SceneObjects) p->SetFrozen(false);
        break;
      case 1:
        if (TargetObjects) {
          for (TBasePrimitive* p : *TargetObjects) p->SetFrozen(true);
          TargetObjects->Clear();
        }
        break;
      case 2:
        for (TBasePrimitive* p : *SceneObjects)
          if (!selected(p)) p->SetFrozen(true);
        break;
      case 3:
        for (TBasePrimitive* p : *SceneObjects) p->SetFrozen(true);
        if (TargetObjects) TargetObjects->Clear();
        break;
      default:
        break;
    }
    return;
  }
  // Every object of the kind leaves the selection, taken out in one pass.
  std::vector<TBasePrimitive*> leaving;
  const int kind = params.GetInteger("objectType");
  const bool value = params.GetBoolean("isFrozen");
  for (TBasePrimitive* p : *SceneObjects) {
    if (static_cast<int>(p->PrimitiveType) != kind) continue;
    p->SetFrozen(value);
    if (selected(p)) leaving.push_back(p);
  }
  if (TargetObjects) TargetObjects->RemoveAll(leaving, true);
}

std::span<const TParamDeclaration> TPrimitiveFreezer::Parameters() const { return kParameters; }

}  // namespace brixa
