#include "editing/EditorState.h"

#include <algorithm>

#include "editing/PrimitiveSelector.h"
#include "geometry/Scene.h"
#include "skeleton/Skeleton.h"

namespace brixa {

namespace {

// Contexts in which each edit mode (skeleton .. vertex) may be used, as bits
// of the context codes.
constexpr int ModeContexts[6] = {
    1 << ecScene,                        // skeleton
    1 << ecBackground | 1 << ecScene,    // object
    1 << ecScene | 1 << ecUVEditor,      // face
    1 << ecScene,                        // polygon
    1 << ecScene,                        // edge
    1 << ecScene | 1 << ecUVEditor,      // vertex
};

}  // namespace

bool IsEditModeAllowed(int context, int mode) {
  if (mode < 0 || mode > 5 || context < 0 || context > 2) return false;
  return (ModeContexts[mode] & (1 << context)) != 0;
}

int AllowedEditMode(int context, int mode) {
  if (IsEditModeAllowed(context, mode)) return mode;
  for (int m = 0; m <= 5; ++m)
    if (IsEditModeAllowed(context, m)) return m;
  return mode;
}

int GridSizeDoubled(int size) { return std::clamp(size * 2, MinGridSize, MaxGridSize); }

int GridSizeHalved(int size) { return std::clamp(size / 2, MinGridSize, MaxGridSize); }

void TRecentFiles::Add(const std::string& path) {
  auto it = std::find(FItems.begin(), FItems.end(), path);
  if (it != FItems.end()) FItems.erase(it);
  FItems.insert(FItems.begin(), path);
  if (static_cast<int>(FItems.size()) > MaxCount) FItems.pop_back();
}

void TRecentFiles::Assign(const std::string (&entries)[MaxCount]) {
  FItems.clear();
  for (const std::string& entry : entries)
    if (!entry.empty()) FItems.push_back(entry);
}

void TRecentFiles::Store(std::string (&entries)[MaxCount]) const {
  for (int i = 0; i < MaxCount; ++i) entries[i] = i < static_cast<int>(FItems.size()) ? FItems[i] : std::string();
}

void TEditorState::SetAxisRestriction(int axis) { AxisRestriction = axis == AxisRestriction ? arNone : axis; }

void TEditorState::SetUVAxisRestriction(int axis) {
  UVAxisRestriction = axis == UVAxisRestriction ? uvarNone : axis;
}

int TEditorState::SetEditMode(TScene& scene, int context, int mode, bool keepSelection) {
  // Decide the mode first, so that the selection is converted for the mode
  // that is actually taken (polygon mode asked for in the UV editor ends in
  // face mode and converts to face mode, not to polygon mode).
  const int newMode = AllowedEditMode(context, mode);
  if (newMode != emSkeleton)
    scene.SelectedSkeletons->Clear();
  else
    scene.PrimitiveSelector->DeselectAll();
  if (newMode != EditMode && EditMode != emSkeleton && newMode != emSkeleton)
    scene.PrimitiveSelector->ConvertSelection(EditMode, newMode, keepSelection);
  EditContext = context;
  EditMode = newMode;
  return newMode;
}

}  // namespace brixa
