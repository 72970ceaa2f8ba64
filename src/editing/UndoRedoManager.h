#pragma once
// The undo history: two bounded tool stacks that own every tool on them.
// Undo and redo move one tool at a time between the stacks; only a newly run
// command (PushUndo) empties the redo stack.

#include <functional>
#include <memory>
#include <string>

#include "editing/ToolStack.h"

namespace brixa {

class TUndoRedoManagerEx {
 public:
  TUndoRedoManagerEx() = default;
  ~TUndoRedoManagerEx();
  TUndoRedoManagerEx(const TUndoRedoManagerEx&) = delete;
  TUndoRedoManagerEx& operator=(const TUndoRedoManagerEx&) = delete;

  TToolStack UndoStack;
  TToolStack RedoStack;
  // Fired whenever the stacks change.
  std::function<void()> OnChange;
  // Fired once after every Undo and Redo (the scene marks itself modified).
  std::function<void()> OnSceneChanged;

  int UndoCount() const { return UndoStack.Count(); }
  int RedoCount() const { return RedoStack.Count(); }
  // "Nothing to undo", or "Undo " followed by the newest undo tool's hint.
  std::string UndoCaption() const;
  // "Nothing to redo", or "Redo " followed by the newest redo tool's hint.
  std::string RedoCaption() const;

  // Clears the redo stack (freeing its tools) and pushes the tool. A tool that
  // already is the newest undo entry is left as it is (the stack keeps owning it).
  void PushUndo(std::unique_ptr<TBaseTool> tool);
  // Pushes the tool on the redo stack (unless it already is the newest entry there).
  void PushRedo(std::unique_ptr<TBaseTool> tool);
  // Pops the newest undo tool, undoes it and moves it to the redo stack.
  // Nothing happens when the stack is empty. When the tool's Undo raises an
  // error the tool is freed and the error passes on.
  void Undo();
  // Pops the newest redo tool, redoes it and appends it to the undo stack; the
  // other redo entries stay.
  void Redo();
  // Empties both stacks, freeing the tools.
  void Clear();

 private:
  void Changed();
  void SceneChanged();
};

}  // namespace brixa
