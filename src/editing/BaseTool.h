#pragma once
// The tool: one edit of the scene as a short-lived command object. It receives
// its inputs as a parameter list, says whether it can run, runs (possibly many
// times during one drag) and keeps what it needs to undo and redo itself.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "editing/ParamList.h"

namespace brixa {

// Undo modes given to a tool at creation.
enum TUndoMode : std::uint8_t {
  umSnapshot = 0,     // the target objects are copied before the first run
  umNoSnapshot = 1,   // creation tools: undo only removes what the tool made
  umSkeleton = 2,     // skeleton tools that keep their own undo records
  umNotRecorded = 3,  // the tool never enters the undo history
};

class TBaseTool {
 public:
  explicit TBaseTool(std::uint8_t undoMode) : UndoMode(undoMode) {}
  virtual ~TBaseTool();
  TBaseTool(const TBaseTool&) = delete;
  TBaseTool& operator=(const TBaseTool&) = delete;

  std::uint8_t UndoMode;
  std::string Hint = "no hint";
  std::string Description = "no description";
  // Set by the first Run.
  bool Executed = false;
  // Why CanExecute refused (empty: refused silently).
  std::string ErrorMessage;
  // Fired after every run.
  std::function<void(TBaseTool*)> OnExecuted;

  // On the first run: TakeSnapshot (undo mode 0), then Setup, then Executed is
  // set. Every run then calls Execute and fires OnExecuted.
  void Run(const TParamList& params);

  virtual void TakeSnapshot() = 0;
  virtual void Setup(const TParamList& params) = 0;
  virtual void Execute(const TParamList& params) = 0;
  // Refusing tools set ErrorMessage.
  virtual bool CanExecute(const TParamList& params);
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  // Puts the scene back as the snapshot of the first run recorded it, after a
  // run failed half-way. Without a snapshot nothing is restored.
  virtual void RestoreAfterFailure();

  // The parameters the tool reads: a static table, empty unless the tool
  // declares one.
  virtual std::span<const TParamDeclaration> Parameters() const;
};

// Which edit contexts (0 background picture, 1 scene, 2 UV editor) and edit
// modes (0 skeleton, 1 object, 2 face, 3 polygon, 4 edge, 5 vertex) a command
// is available in: one bit per value 0..7.
struct TCommandAllowance {
  std::uint8_t EditContexts = 0;
  std::uint8_t EditModes = 0;

  // False for any value above 7.
  bool AllowsEditContext(int context) const { return Has(EditContexts, context); }
  bool AllowsEditMode(int mode) const { return Has(EditModes, mode); }

  static constexpr std::uint8_t Bit(int value) { return static_cast<std::uint8_t>(1u << value); }

 private:
  static bool Has(std::uint8_t set, int value) { return value >= 0 && value <= 7 && (set & Bit(value)) != 0; }
};

}  // namespace brixa
