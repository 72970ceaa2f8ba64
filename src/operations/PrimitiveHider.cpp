#include "operations/PrimitiveHider.h"

#include <vector>

#include "geometry/Primitives.h"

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
  if (!SceneObjects) return;
  auto selected = [&](const TBasePrimitive* p) { return TargetObjects && TargetObjects->Contains(p); };
  if (params.Has("hideMethod")) {
    switch (params.GetInteger("hideMethod")) {
      case 0:
        for (TBasePrimitive* p : *SceneObjects) p->SetVisible(true);
        break;
      case 1:
        if (TargetObjects) {
          for (TBasePrimitive* p : *TargetObjects) p->SetVisible(false);
          TargetObjects->Clear();
        }
        break;
      case 2:
        for (TBasePrimitive* p : *SceneObjects)
          if (!selected(p)) p->SetVisible(false);
        break;
      case 3:
        for (TBasePrimitive* p : *SceneObjects) p->SetVisible(false);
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
  const bool value = params.GetBoolean("isVisible");
  for (TBasePrimitive* p : *SceneObjects) {
    if (static_cast<int>(p->PrimitiveType) != kind) continue;
    p->SetVisible(value);
    if (selected(p)) leaving.push_back(p);
  }
  if (TargetObjects) TargetObjects->RemoveAll(leaving, true);
}

std::span<const TParamDeclaration> TPrimitiveHider::Parameters() const { return kParameters; }

}  // namespace brixa
