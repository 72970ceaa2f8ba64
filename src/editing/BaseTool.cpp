/*
 * Supplies the base tool's first-run sequence in Run and the defaults of its optional virtuals:
 * always executable, nothing to restore, no parameters.
 */
#include "editing/BaseTool.h"

namespace brixa {

TBaseTool::~TBaseTool() = default;

void TBaseTool::Run(const TParamList& params) {
  if (!Executed) {
    if (UndoMode == umSnapshot) TakeSnapshot();
    Setup(params);
    Executed = true;
  }
  Execute(params);
  if (OnExecuted) OnExecuted(this);
}

bool TBaseTool::CanExecute(const TParamList&) { return true; }

void TBaseTool::RestoreAfterFailure() {}

std::span<const TParamDeclaration> TBaseTool::Parameters() const { return {}; }

}  // namespace brixa
