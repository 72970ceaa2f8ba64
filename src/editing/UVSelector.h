#pragma once
// Texture-coordinate selection in the UV editor: the Selected flag of the
// layer-0 coordinates of the selected objects' polygons, and each polygon's
// PickedUVs (the coordinates under the pointer).

#include "editing/Selector.h"

namespace brixa {

class TMaterial;

class TUVSelector : public TSelector {
 public:
  // objects: the scene's SelectedPrimitives.
  explicit TUVSelector(TPrimitiveList& objects);

  TPrimitiveList& Objects;

  // Average (U, V, 0) of the selected coordinates.
  TVertice* SelectionCenter() override;

  // Toggles the flag of every coordinate of the material's polygons inside
  // [min, max] (inclusive); clearFirst resets the flags of those polygons first.
  void SelectInRect(const TPoint2f& min, const TPoint2f& max, bool clearFirst, const TMaterial* material);
  // Collects into each polygon's PickedUVs (polygons of the material, objects
  // with geometry) the coordinates within tolerance of point on both axes;
  // clearFirst empties every PickedUVs first.
  void PickNear(const TPoint2f& point, const TMaterial* material, bool clearFirst, double tolerance);
  // Toggles the flag of every coordinate in every PickedUVs.
  void TogglePicked();
  // Every flag false.
  void ClearSelection();
  // Sets the flags of every coordinate of the material's polygons.
  void SelectByMaterial(const TMaterial* material);
};

}  // namespace brixa
