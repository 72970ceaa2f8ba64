/*
 * Implements the path that one-shot tools and drag steps share. RunChecked asks the tool whether
 * it can run, clears the highlights of the target primitives, runs it, and on any exception
 * restores, frees and rethrows. Record passes a tool to the undo manager unless its undo mode is
 * umNotRecorded; otherwise the unique_ptr frees it at the end of Record.
 */
#include "editing/ToolExecuter.h"

#include <utility>

#include "editing/PrimitiveTool.h"
#include "editing/ToolFactory.h"
#include "editing/UndoRedoManager.h"
#include "geometry/Messages.h"
#include "geometry/Primitives.h"

namespace brixa {

TToolExecuter::TToolExecuter(TUndoRedoManagerEx& undoRedoManager, TToolFactory& factory)
    : FUndoRedoManager(undoRedoManager), FFactory(factory) {}

// The tool is taken by reference so that a refused drag step leaves it with the caller and a
// failed run can null the caller's pointer.
bool TToolExecuter::RunChecked(std::unique_ptr<TBaseTool>& tool, const TParamList& params) {
  if (!tool) return false;
  if (!tool->CanExecute(params)) {
    // A refusal with an empty ErrorMessage is silent.
    if (!tool->ErrorMessage.empty()) ShowMessage(TMessageKind::Error, tool->ErrorMessage);
    return false;
  }
  // Only primitive tools that have a target list get their highlights cleared; other tools skip
  // this step.
  if (auto* objectTool = dynamic_cast<TPrimitiveTool*>(tool.get()); objectTool && objectTool->TargetObjects)
    for (TBasePrimitive* p : *objectTool->TargetObjects) {
      p->HighlightedVertices.Clear();
      p->HighlightedEdges.Clear();
      p->HighlightedPolygons.Clear();
    }
  try {
    tool->Run(params);
  } catch (...) {
    // Leave no half-changed scene behind: put the targets back, drop the tool.
    tool->RestoreAfterFailure();
    tool.reset();
    // Fires before rethrowing, so the views redraw the restored scene even though the error
    // propagates.
    SceneChanged();
    throw;
  }
  SceneChanged();
  return true;
}

void TToolExecuter::Record(std::unique_ptr<TBaseTool> tool) {
  if (tool && tool->UndoMode != umNotRecorded) FUndoRedoManager.PushUndo(std::move(tool));
}

bool TToolExecuter::ExecuteTool(std::unique_ptr<TBaseTool> tool, const TParamList& params) {
  if (!RunChecked(tool, params)) return false;
  Record(std::move(tool));
  return true;
}

bool TToolExecuter::ExecuteByCode(int code, int undoMode, const TParamList& params) {
  return ExecuteTool(FFactory.CreatePrimitiveTool(code, undoMode), params);
}

bool TToolExecuter::ExecuteCommand(int command, int editMode, const TParamList& params) {
  return ExecuteTool(FFactory.CreateCommandTool(command, editMode), params);
}

bool TToolExecuter::ExecuteSkeletonTool(int code, int arg, const TParamList& params) {
  return ExecuteTool(FFactory.CreateSkeletonTool(code, arg), params);
}

bool TToolExecuter::RunDragStep(std::unique_ptr<TBaseTool>& tool, const TParamList& params) {
  return RunChecked(tool, params);
}

void TToolExecuter::FinishDrag(std::unique_ptr<TBaseTool> tool) {
  // A drag whose every step was refused (Executed false) frees its tool here instead of recording
  // it.
  if (tool && tool->Executed) Record(std::move(tool));
}

void TToolExecuter::SceneChanged() {
  if (OnSceneChanged) OnSceneChanged();
}

}  // namespace brixa
