#pragma once
// Object selection: which scene objects are selected (the scene's
// SelectedPrimitives, in selection order), plus the whole-scene element
// clean-ups and the selection conversion run when the edit mode changes.

#include "editing/Selector.h"

namespace brixa {

class TBasePrimitive;
class TPrimitiveList;

class TPrimitiveSelector : public TSelector {
 public:
  // objects: the scene's Primitives; selected: the scene's SelectedPrimitives.
  TPrimitiveSelector(TPrimitiveList& objects, TPrimitiveList& selected);

  TPrimitiveList& Objects;
  TPrimitiveList& Selected;
  // The object the last point pick stopped on; the next pick starts after it.
  int PickCursor = 0;

  // Average of the centres of the selected objects.
  TVertice* SelectionCenter() override;

  // Adds every unfrozen object that the view box encloses, then its groups.
  void SelectInBox(const TVertice& c1, const TVertice& c2, bool clearFirst);
  // Cyclic pick: from the object after PickCursor, the first object (each at
  // most once) that has a polygon containing the point (paths: their hit test)
  // is added and the cursor stays on it. Returns it (nullptr when none).
  TBasePrimitive* PickAtPoint(const TVertice& point, bool clearFirst);
  // Toggles the visible, unfrozen object whose polygon the ray hits nearest;
  // objects whose box the segment origin-target misses are skipped. Returns it.
  TBasePrimitive* PickByRay(const TRay& ray, bool clearFirst);
  // Adds every visible, unfrozen object all of whose vertices (paths: sampled
  // curve points) project inside the rectangle.
  void SelectInScreenRect(const TScreenRect& rect, const TViewTransform& view, bool clearFirst);
  void SelectAll();
  // Deselects every selected object (element and control-point selections
  // cleared) and empties the list.
  void DeselectAll();
  // Every object not selected becomes selected and the others not (hidden and
  // frozen objects included).
  void InvertSelection();
  // Adds every object sharing a group (GroupID other than -1) with a selected one.
  void ExpandGroups();
  // Converts the element selections when the edit mode changes from fromMode
  // to toMode (TSelectionMode codes); keep is the "toggleSelection" setting.
  void ConvertSelection(int fromMode, int toMode, bool keep);
  // Element selections (with their steps) of every object.
  void ClearVertexSelections();
  void ClearEdgeSelections();
  void ClearPolygonSelections();

 private:
  // Clears the selection with DeselectAll when clearFirst is set.
  void ClearIf(bool clearFirst);
};

// True when the point lies in a polygon of the object (projected, tolerance
// 0), searching cyclically from the polygon after the object's
// PickPolygonCursor; the cursor moves to the polygon found, which is returned.
TPolygon* PickPolygonAtPoint(TBasePrimitive& object, const TVertice& point);

}  // namespace brixa
