#pragma once
// The program-wide editing state that every view, panel and command reads:
// edit context and mode, the active toolbox command, the creation type, the
// axis restrictions and the grid size, with the rules that change them. No
// window code: the main window owns one instance and wraps it; tests drive it
// directly against a scene.

#include <string>
#include <vector>

#include "editing/ToolFactory.h"  // the edit-mode codes (TEditModeIndex)

namespace brixa {

class TScene;
struct TSettings;

// Edit contexts.
enum TEditContext : int { ecBackground = 0, ecScene = 1, ecUVEditor = 2 };

// Toolbox commands (index of ActiveCommand).
enum TToolboxCommand : int {
  tcMove = 0, tcScale = 1, tcRotate = 2, tcTriangulate = 3, tcExtrude = 4, tcMerge = 5, tcSplit = 6,
  tcInset = 7, tcConnect = 8, tcFlip = 9, tcHollow = 10, tcAverage = 11, tcMirror = 12, tcBevel = 13,
  tcGenerateUV = 14, tcExtract = 15, tcWeld = 16, tcClone = 17, tcFill = 18, tcAlign = 19, tcEyeDrop = 20,
  tcTurn = 21, tcOptimize = 22, tcLathe = 23, tcSmooth = 24, tcFlatten = 25, tcMagnet = 26, tcSnap = 27,
  tcInsert = 28, tcAssign = 29, tcJointCreation = 30, tcDeleteSelection = 31, tcDeleteNonSelected = 32,
  tcDeleteSystemPolygons = 33, tcNoise = 34
};

// Axis restrictions.
enum TAxisRestriction : int { arX = 0, arY = 1, arZ = 2, arNone = 3 };
enum TUVAxisRestriction : int { uvarU = 0, uvarV = 1, uvarNone = 2 };

inline constexpr int MinGridSize = 1;
inline constexpr int MaxGridSize = 4096;

// The first mode allowed in the context (0..5 tried in order); the requested
// mode when it is allowed, or when no mode is allowed there at all.
int AllowedEditMode(int context, int mode);
bool IsEditModeAllowed(int context, int mode);

// Grid size steps of the numeric-pad keys: minus doubles (at most 4096),
// plus halves by integer division (at least 1).
int GridSizeDoubled(int size);
int GridSizeHalved(int size);

// The most recent files first; at most MaxCount.
class TRecentFiles {
 public:
  static constexpr int MaxCount = 5;
  // Moves an existing entry to the front, or inserts at the front and drops the last.
  void Add(const std::string& path);
  const std::vector<std::string>& Items() const { return FItems; }
  // From the settings' five entries (empty ones skipped) and back (padded with "").
  void Assign(const std::string (&entries)[MaxCount]);
  void Store(std::string (&entries)[MaxCount]) const;

 private:
  std::vector<std::string> FItems;
};

struct TEditorState {
  int EditContext = ecScene;
  int EditMode = 1;
  int ActiveCommand = tcMove;
  int CreateType = 1;
  int AxisRestriction = arNone;
  int UVAxisRestriction = uvarNone;
  bool ViewsLocked = false;
  bool DistanceShading = false;
  // "Individual scale:" of the Scale command panel.
  bool IndividualScale = false;
  // True while a mouse button is held in a view, and while a poly-line or a
  // path is being drawn: undo and redo are ignored then.
  bool MouseButtonDown = false;
  bool DrawingPolyline = false;

  // Choosing the restricted axis again lifts the restriction.
  void SetAxisRestriction(int axis);
  void SetUVAxisRestriction(int axis);

  // Steps 1 to 5 of changing the edit mode against the scene: the mode allowed
  // in the context is decided first, then the skeleton or object selection is
  // cleared for it and the element selection converted from the old mode
  // (keeping it when keepSelection, the "toggleSelection" setting), and the
  // joint-geometry selection reset. Returns the mode taken.
  int SetEditMode(TScene& scene, int context, int mode, bool keepSelection);
};

}  // namespace brixa
