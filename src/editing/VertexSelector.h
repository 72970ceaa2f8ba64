#pragma once
// Vertex selection in vertex mode: each selected object's SelectedVertices
// with its VertexSelectionSteps; for path objects their control points. The
// derived list Result (the scene's selected-vertex list) is rebuilt from the
// objects' selections after the box, near and screen operations, and OnChange
// fires. Only visible, unfrozen objects with geometry take part in picks.

#include "editing/Selector.h"

namespace brixa {

class TVertexSelector : public TSelector {
 public:
  // objects: the scene's SelectedPrimitives; result: its derived vertex list.
  TVertexSelector(TPrimitiveList& objects, TVerticeList& result);

  TPrimitiveList& Objects;
  TVerticeList& Result;

  // Average of the selected vertices.
  TVertice* SelectionCenter() override;

  // Toggles (counted) every vertex strictly inside the view box; paths toggle
  // their control points.
  void SelectInBox(const TVertice& c1, const TVertice& c2, bool clearFirst);
  // Per object, the cyclic near pick (tolerance at least 1, the view's depth
  // axis ignored); toggled and counted with select, otherwise highlighted.
  // Paths pick a control point.
  void PickNear(const TVertice& point, bool select, bool clearFirst, double tolerance);
  // The vertex projecting within "DefaultPointSize"/2 pixels of (x, y) that is
  // closest to the eye, unless geometry hides it; toggled and counted with
  // select, otherwise highlighted. Returns it (nullptr when none survives).
  TVertice* PickOnScreen(double x, double y, bool clearFirst, bool select, const TViewTransform& view,
                         const TVertice& eye);
  // Toggles (counted) once each corner of a front-facing polygon that projects
  // inside the rectangle; paths use their own screen-rectangle selection.
  void SelectInScreenRect(const TScreenRect& rect, const TViewTransform& view, bool clearFirst);
  // Every vertex of the visible objects; the step stack is left as it is.
  void SelectAll();
  void ClearSelection();
  void InvertSelection();
  // Adds the vertices joined by an edge to a selected vertex as a new step.
  void Grow();
  void Shrink();
  // Rebuilds Result from the objects' selections.
  void Gather();

 private:
  void Changed();
};

}  // namespace brixa
