#pragma once
// Selector base: what every selector shares. A selector changes a selection
// stored elsewhere (the scene's object list, each object's element lists, the
// texture-coordinate flags); it owns only a scratch vertex for SelectionCenter.
//
// Shared vocabulary of the selectors:
//  - clearFirst empties the relevant selection before the operation;
//  - select chooses between selecting (true) and only highlighting (false);
//  - a view box is two corners c1, c2 whose coordinate on the view's depth axis
//    is 0 in both, c1 holding the larger vertical value (the convention of
//    TBasePrimitive::IsEnclosedBy);
//  - a screen rectangle is (left, top, right, bottom) in pixels, tested
//    inclusively, together with a TViewTransform.
//
// Counting: every element selection (polygons, edges, vertices) keeps a stack
// of step counts, one per selection step, telling how many elements the step
// added; Shrink pops the newest step and drops that many elements from the end.

#include <functional>
#include <unordered_set>
#include <vector>

#include "geometry/IntegerList.h"
#include "geometry/Mesh.h"
#include "geometry/Types.h"

namespace brixa {

class TBasePrimitive;
class TPrimitiveList;

// The viewport and the two matrices that map world positions to screen pixels
// (TVertice::ProjectToScreen).
struct TViewTransform {
  TViewportRect Viewport{};
  TMatrix4f ModelView{};
  TMatrix4f Projection{};
};

// A screen rectangle in pixels; Contains is inclusive and accepts the corners
// in either order.
struct TScreenRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(const TPoint2D& p) const;
  // The same rectangle with left <= right and top <= bottom.
  TScreenRect Normalized() const;
};

// Edit-mode codes used by ConvertSelection (the codes of the edit-mode keywords).
enum TSelectionMode : int { selObject = 1, selFace = 2, selPolygon = 3, selEdge = 4, selVertex = 5 };

class TSelector {
 public:
  TSelector();
  virtual ~TSelector();
  TSelector(const TSelector&) = delete;
  TSelector& operator=(const TSelector&) = delete;

  // The centre of the current selection, written into a vertex owned by the
  // selector; the undefined marker (9999999, 9999999, 9999999) when nothing is
  // selected.
  virtual TVertice* SelectionCenter() = 0;

  // Fired after an operation that reports its result (the vertex selector's
  // box, near and screen picks); the receiver reads the selector's result list.
  std::function<void(TSelector*)> OnChange;

  // --- Helpers shared by the selectors (and their tests) ---

  // True when (x, y, z) lies in the view box c1, c2 (depth axis marked by 0 in
  // both corners). strict uses < instead of <=.
  static bool InViewBox(double x, double y, double z, const TVertice& c1, const TVertice& c2, bool strict);
  // True when the segment a-b crosses the axis-aligned box [lo, hi] (outcode test).
  static bool SegmentCrossesBox(const TVector3f& a, const TVector3f& b, const TPoint3D& lo, const TPoint3D& hi);
  // True when the ray (from its origin, forwards) meets the box grown by a
  // small margin. A cheap reject before testing an object's polygons.
  static bool RayMeetsBox(const TRay& ray, const TPoint3D& lo, const TPoint3D& hi);
  // The near-point test of the point picks: coordinates in which point is
  // exactly 0 are ignored (the view's depth axis), the others must differ by
  // at most tolerance.
  static bool NearInView(double x, double y, double z, const TVertice& point, double tolerance);

  // Toggles item in list with counting: a selected item is removed and the
  // newest step count lowered by one (never below 0, and nothing is pushed on
  // an empty stack); an unselected one is appended and counted into the newest
  // step (a first step of 1 on an empty stack). True when item is now selected.
  template <class T>
  static bool ToggleCounted(TBrixaObjectList<T>& list, TIntegerList& steps, T* item) {
    if (list.Contains(item)) {
      list.Remove(item);
      CountRemoved(steps);
      return false;
    }
    list.AddNew(item);
    CountAdded(steps);
    return true;
  }
  // Appends item when absent and counts it; false when it was selected already.
  template <class T>
  static bool AddCounted(TBrixaObjectList<T>& list, TIntegerList& steps, T* item) {
    if (list.Contains(item)) return false;
    list.AddNew(item);
    CountAdded(steps);
    return true;
  }
  // ToggleCounted for every item of items (each given once), in order, with
  // one compaction of the list for the removals.
  template <class T>
  static void ToggleCountedAll(TBrixaObjectList<T>& list, TIntegerList& steps, const std::vector<T*>& items) {
    std::vector<T*> removed, added;
    for (T* item : items) {
      if (list.Contains(item)) {
        removed.push_back(item);
        CountRemoved(steps);
      } else {
        added.push_back(item);
        CountAdded(steps);
      }
    }
    list.RemoveAll(removed, true);
    list.Reserve(list.Count() + static_cast<int>(added.size()));
    for (T* item : added) list.AddNew(item);
  }
  // Appends the items that are not selected yet in one go and pushes their
  // number as a new step (nothing when there are none). Returns that number.
  template <class T>
  static int AppendStep(TBrixaObjectList<T>& list, TIntegerList& steps, const std::vector<T*>& items) {
    int added = 0;
    for (T* item : items)
      if (!list.Contains(item)) {
        list.AddNew(item);
        ++added;
      }
    if (added > 0) steps.Add(added);
    return added;
  }
  // Pops the newest step n and removes the last n items (stopping at empty);
  // nothing happens with an empty stack.
  template <class T>
  static void ShrinkStep(TBrixaObjectList<T>& list, TIntegerList& steps) {
    if (steps.Count() == 0) return;
    int n = steps.Pop();
    for (; n > 0 && list.Count() > 0; --n) list.Delete(list.Count() - 1);
  }
  // The stack becomes the single step count (empty for a count of 0 when
  // emptyOnZero is set, as after clearing).
  static void ResetSteps(TIntegerList& steps, int count, bool emptyOnZero = false);
  // Grow: every neighbour of a selected element that is not selected yet is
  // appended in one step. forEachNeighbour(element, visit) calls visit on each
  // neighbour of the element.
  template <class T, class Neighbours>
  static void GrowSelected(TBrixaObjectList<T>& selected, TIntegerList& steps, Neighbours forEachNeighbour) {
    std::vector<T*> grown;
    std::unordered_set<T*> seen;
    for (T* item : selected)
      forEachNeighbour(item, [&](T* neighbour) {
        if (neighbour && !selected.Contains(neighbour) && seen.insert(neighbour).second) grown.push_back(neighbour);
      });
    AppendStep(selected, steps, grown);
  }
  // The selection becomes every element of all that was not selected; one step of the new count.
  template <class T>
  static void InvertSelected(const TBrixaObjectList<T>& all, TBrixaObjectList<T>& selected, TIntegerList& steps) {
    std::vector<T*> inverted;
    for (T* item : all)
      if (!selected.Contains(item)) inverted.push_back(item);
    selected.Clear();
    for (T* item : inverted) selected.AddNew(item);
    ResetSteps(steps, selected.Count());
  }
  static void CountAdded(TIntegerList& steps);
  static void CountRemoved(TIntegerList& steps);

  // The next index after cursor in a cyclic walk over n items (n > 0).
  static int CyclicStart(int cursor, int n);
  // True for objects whose elements can be picked: visible, unfrozen, with geometry.
  static bool Pickable(const TBasePrimitive* object);
  // The same answer as object.PickPolygon (nearest hit, ties keep the earlier
  // polygon), but polygons whose corners all lie on one side of a plane
  // through the ray are skipped without the triangle tests. Uses the
  // vertices' WorkIndex as scratch.
  static bool PickNearestPolygon(const TBasePrimitive& object, const TRay& ray, float& t, TPolygon*& polygon);

 protected:
  // Marks the scratch centre undefined and returns it.
  TVertice* UndefinedCenter();
  TVertice FCenter;
};

// Screen positions of every vertex of an object, indexed by the vertices'
// WorkIndex (which this numbers 0..n-1), so shared corners are projected once.
class TProjectedVertices {
 public:
  // Projects every vertex. With a window, vertices that land clearly outside
  // it (more than a pixel away, judged with the combined matrix) are only
  // marked; their exact position is computed when first asked for.
  void Project(const TBasePrimitive& object, const TViewTransform& view, const TScreenRect* window = nullptr);
  // The exact ProjectToScreen position.
  const TPoint2D& At(const TVertice* v) {
    const std::size_t i = static_cast<std::size_t>(v->WorkIndex);
    if (FState[i] == 0) {
      FPoints[i] = v->ProjectToScreen(FView.ModelView, FView.Projection, FView.Viewport);
      FState[i] = 2;
    }
    return FPoints[i];
  }
  // False for a vertex that lies clearly outside the window.
  bool Near(const TVertice* v) const { return FState[static_cast<std::size_t>(v->WorkIndex)] == 1; }

 private:
  std::vector<TPoint2D> FPoints;
  // 0 outside the window, not projected yet; 1 projected, near the window; 2 projected later.
  std::vector<char> FState;
  TViewTransform FView;
};

// A fast approximate projection with the product of the two matrices, for
// deciding which vertices need the exact ProjectToScreen.
class TFastProjection {
 public:
  explicit TFastProjection(const TViewTransform& view);
  // False when the vertex is too close to the eye plane to judge.
  bool Project(const TVertice& v, double& x, double& y) const;

 private:
  TMatrix4f FMatrix;
  TViewportRect FViewport;
};

}  // namespace brixa
