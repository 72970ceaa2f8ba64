#pragma once
// Edge selection in edge mode: each selected object's SelectedEdges with its
// EdgeSelectionSteps, the edge loops and rings. Only visible, unfrozen objects
// with geometry take part in picks and whole-set commands.

#include "editing/Selector.h"

namespace brixa {

class TEdgeSelector : public TSelector {
 public:
  // objects: the scene's SelectedPrimitives.
  explicit TEdgeSelector(TPrimitiveList& objects);

  TPrimitiveList& Objects;

  // Average of both ends of every selected edge.
  TVertice* SelectionCenter() override;

  // Toggles (counted) every edge whose midpoint lies strictly inside the view box.
  void SelectInBox(const TVertice& c1, const TVertice& c2, bool clearFirst);
  // Per object, the cyclic near pick on the edges' midpoints (tolerance at
  // least 1, the view's depth axis ignored); the edge found is toggled and
  // counted with select, otherwise highlighted.
  void PickNear(const TVertice& point, bool select, bool clearFirst, double tolerance);
  // The edge of the nearest hit polygon closest to the hit point (between its
  // ends, within 8 units); toggled and counted with select, otherwise the only
  // highlighted edge. Returns it (nullptr when none).
  TEdge* PickByRay(const TRay& ray, bool select, bool clearFirst);
  // Adds (counted) the edges of front-facing polygons whose two ends both project inside.
  void SelectInScreenRect(const TScreenRect& rect, const TViewTransform& view, bool clearFirst);
  void SelectAll();
  void ClearSelection();
  void InvertSelection();
  // Adds the edges sharing a vertex with a selected edge as a new step.
  void Grow();
  void Shrink();
  // Adds the loops (both directions) or rings (both sides) through the
  // selected edges as one new step.
  void SelectLoops();
  void SelectRings();
  // True when any object has a selected edge (the loop and ring commands
  // refuse with "No edges selected." otherwise).
  bool HasSelection() const;
};

}  // namespace brixa
