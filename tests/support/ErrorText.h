#pragma once
// The message of the editor error a call raises, for tests that compare texts.

#include <functional>
#include <string>

#include "geometry/Errors.h"

namespace brixa::testing {

// The EBrixaError text the call raised, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EBrixaError& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace brixa::testing
