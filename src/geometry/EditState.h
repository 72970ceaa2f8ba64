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
};

// The one editing state of the process (main thread only).
TEditState& EditState();

}  // namespace brixa
