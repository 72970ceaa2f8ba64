#pragma once
// Runs tools against the scene and hands them to the undo history.
//
// One-shot commands: ExecuteTool (or ExecuteByCode / ExecuteCommand /
// ExecuteSkeletonTool) asks the tool whether it can run, clears the highlight
// lists of the target objects, runs it once and records it (undo mode 3 and
// refused tools are freed).
//
// Drag protocol (a view's left-drag runs ONE tool on every pointer move):
//
//   std::unique_ptr<TBaseTool> tool = factory.CreateCommandTool(command, mode);  // pointer-down
//   executer.RunDragStep(tool, params);        // every pointer-move, with that step's parameters
//   executer.FinishDrag(std::move(tool));      // pointer-up (also when the drag is abandoned)
//
// The drag owns its tool until FinishDrag, so nothing can free a tool that may
// still run: a step that the tool refuses (CanExecute false) only reports the
// ErrorMessage and keeps the tool for the next step; a tool of undo mode 3 is
// kept across all steps. FinishDrag records a tool that ran at least once
// (undo modes other than 3) as ONE undo step, and frees any other tool.
// When a step raises an error, the scene is restored to how it was before the
// drag (when the tool took a snapshot), the tool is freed (the caller's pointer
// becomes null) and the error passes on; a later FinishDrag(nullptr) does nothing.
//
// Failure of a one-shot run likewise restores the targets from the snapshot,
// frees the tool and passes the error on; nothing is recorded.
//
// OnSceneChanged fires once after every run (each drag step is a run), also
// after a failed run has been restored.

#include <functional>
#include <memory>

#include "editing/BaseTool.h"

namespace brixa {

class TToolFactory;
class TUndoRedoManagerEx;

class TToolExecuter {
 public:
  TToolExecuter(TUndoRedoManagerEx& undoRedoManager, TToolFactory& factory);

  std::function<void()> OnSceneChanged;

  // Returns whether the tool ran. A null tool (unknown code) is ignored.
  bool ExecuteTool(std::unique_ptr<TBaseTool> tool, const TParamList& params);
  bool ExecuteByCode(int code, int undoMode, const TParamList& params);
  bool ExecuteCommand(int command, int editMode, const TParamList& params);
  bool ExecuteSkeletonTool(int code, int arg, const TParamList& params);

  // One step of a drag: returns whether the tool ran. See the protocol above.
  bool RunDragStep(std::unique_ptr<TBaseTool>& tool, const TParamList& params);
  // Ends a drag: records the tool when it ran (and is recorded at all), else frees it.
  void FinishDrag(std::unique_ptr<TBaseTool> tool);

  TUndoRedoManagerEx& UndoRedoManager() const { return FUndoRedoManager; }
  TToolFactory& Factory() const { return FFactory; }

 private:
  // CanExecute, highlight clearing and Run; on an error the tool is restored,
  // freed and the error rethrown.
  bool RunChecked(std::unique_ptr<TBaseTool>& tool, const TParamList& params);
  void Record(std::unique_ptr<TBaseTool> tool);
  void SceneChanged();

  TUndoRedoManagerEx& FUndoRedoManager;
  TToolFactory& FFactory;
};

}  // namespace brixa
