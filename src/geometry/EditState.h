#pragma once
// Program-wide editing state that geometry code reads: the axis restriction of
// moves and grid snapping, and the texture-coordinate scale of automatic mapping.
// The editor's main window and brixa-cli set these; the defaults are the
// editor's start-up values.

#include <cstdint>

namespace brixa {

enum class TAxisRestriction : std::uint8_t { XOnly = 0, YOnly = 1, ZOnly = 2, None = 3 };

struct TEditState {
  TAxisRestriction AxisRestriction = TAxisRestriction::None;
  // The "defaultUVScale" setting: factor of automatically generated texture coordinates.
  double DefaultUVScale = 1.0;
  // The "DefaultPointSize" setting: drawn point size in pixels; half of it is the
  // screen pick radius of vertices.
  int DefaultPointSize = 3;
  // The "toggleSelection" setting: convert the selection when the edit mode changes.
  bool ToggleSelection = false;
};

// The one editing state of the process (main thread only).
TEditState& EditState();

}  // namespace brixa
