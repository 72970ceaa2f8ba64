#pragma once
// The one exception type for the editor's own failures. The message is the
// text shown to the user (an error box in the editor, stderr in brixa-cli).

#include <stdexcept>
#include <string>

namespace brixa {

class EBrixaError : public std::runtime_error {
 public:
  explicit EBrixaError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace brixa
