#pragma once
// Polygon selection in face and polygon mode: each selected object's
// SelectedPolygons with its PolygonSelectionSteps. Only visible, unfrozen
// objects with geometry take part in picks and whole-set commands.

#include "editing/Selector.h"

namespace brixa {

class TMaterial;

class TPolygonSelector : public TSelector {
 public:
  // objects: the scene's SelectedPrimitives.
  explicit TPolygonSelector(TPrimitiveList& objects);

  TPrimitiveList& Objects;

  // Average of the selected polygons' centres.
  TVertice* SelectionCenter() override;

  // Toggles (counted) every polygon whose corners all lie in the view box (inclusive).
  void SelectInBox(const TVertice& c1, const TVertice& c2, bool clearFirst);
  // Per object, the cyclic point pick; the polygon found is toggled and counted.
  void PickAtPoint(const TVertice& point, bool clearFirst);
  // The polygon hit nearest along the ray over all objects (ties keep the
  // earlier object). With select it is toggled and counted, otherwise it
  // becomes the only highlighted polygon. Returns it (nullptr for no hit).
  TPolygon* PickByRay(const TRay& ray, bool select, bool clearFirst);
  // Adds (counted) every front-facing polygon whose corners all project inside.
  void SelectInScreenRect(const TScreenRect& rect, const TViewTransform& view, bool clearFirst);
  // Per object, the selection becomes the polygons facing the viewpoint.
  void SelectFacing(const TVertice& viewpoint);
  // Adds every polygon of the material whose layer-0 coordinates all lie in
  // [min, max] (inclusive), as one step.
  void SelectInUVRect(const TPoint2f& min, const TPoint2f& max, bool clearFirst, const TMaterial* material);
  // In each object, toggles the first polygon of the material containing the
  // texture point (not counted).
  void PickInUV(const TPoint2f& point, const TMaterial* material, bool clearFirst);
  // Adds every polygon of the material (every polygon for nullptr); the step
  // stack becomes one step of the new total.
  void SelectByMaterial(const TMaterial* material);
  // SelectByMaterial with the material of the one selected polygon; otherwise
  // the warning "Please select one polygon." and nothing changes.
  void SelectSameMaterial();
  void ClearSelection();
  void InvertSelection();
  // Adds the polygons sharing an edge with a selected one as a new step.
  void Grow();
  // Removes the elements of the newest step.
  void Shrink();
};

}  // namespace brixa
