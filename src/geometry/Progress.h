#pragma once
// Progress of long work, reported to whatever front end runs it (the editor's
// progress window, brixa-cli's stderr line). Core code takes a pointer that
// may be null.

#include <string>

namespace brixa {

class TProgress {
 public:
  virtual ~TProgress() = default;
  // Starts a stage: the window caption, the explanatory text and the number of steps.
  virtual void Start(const std::string& caption, const std::string& text, int steps) = 0;
  // The line naming the object being worked on.
  virtual void SetObjectLine(const std::string& text) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Finish() = 0;
};

}  // namespace brixa
