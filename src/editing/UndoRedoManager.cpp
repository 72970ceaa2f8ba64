/*
 * Tools change stacks by ownership: Undo and Redo each pop one tool, run it and push it onto the
 * other stack. Every change calls OnChange, and every undo or redo also calls OnSceneChanged, even
 * when it fails.
 */
#include "editing/UndoRedoManager.h"

#include <utility>

namespace brixa {

TUndoRedoManagerEx::~TUndoRedoManagerEx() = default;

std::string TUndoRedoManagerEx::UndoCaption() const {
  TBaseTool* tool = UndoStack.Top();
  return tool ? "Undo " + tool->Hint : "Nothing to undo";
}

std::string TUndoRedoManagerEx::RedoCaption() const {
  TBaseTool* tool = RedoStack.Top();
  return tool ? "Redo " + tool->Hint : "Nothing to redo";
}

void TUndoRedoManagerEx::PushUndo(std::unique_ptr<TBaseTool> tool) {
  if (!tool) return;
  // The stack already owns this tool, so releasing it keeps the unique_ptr from freeing it while
  // the stack still holds it.
  if (tool.get() == UndoStack.Top()) {
    (void)tool.release();
    return;
  }
  RedoStack.Clear();
  UndoStack.Push(std::move(tool));
  Changed();
}

void TUndoRedoManagerEx::PushRedo(std::unique_ptr<TBaseTool> tool) {
  if (!tool) return;
  if (tool.get() == RedoStack.Top()) {
    (void)tool.release();
    return;
  }
  RedoStack.Push(std::move(tool));
  Changed();
}

void TUndoRedoManagerEx::Undo() {
  std::unique_ptr<TBaseTool> tool = UndoStack.Pop();
  if (!tool) return;
  try {
    // The popped tool is on neither stack now, so when it fails the reset frees it before the
    // error is rethrown.
    tool->Undo();
  } catch (...) {
    tool.reset();
    Changed();
    SceneChanged();
    throw;
  }
  RedoStack.Push(std::move(tool));
  Changed();
  SceneChanged();
}

void TUndoRedoManagerEx::Redo() {
  std::unique_ptr<TBaseTool> tool = RedoStack.Pop();
  if (!tool) return;
  try {
    tool->Redo();
  } catch (...) {
    tool.reset();
    Changed();
    SceneChanged();
    throw;
  }
  UndoStack.Push(std::move(tool));
  Changed();
  SceneChanged();
}

void TUndoRedoManagerEx::Clear() {
  UndoStack.Clear();
  RedoStack.Clear();
  Changed();
}

void TUndoRedoManagerEx::Changed() {
  if (OnChange) OnChange();
}

void TUndoRedoManagerEx::SceneChanged() {
  if (OnSceneChanged) OnSceneChanged();
}

}  // namespace brixa
