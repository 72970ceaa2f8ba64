/*
 * Returns the process's single TEditState, created on first call.
 */
#include "geometry/EditState.h"

namespace brixa {

TEditState& EditState() {
  static TEditState state;
  return state;
}

}  // namespace brixa
