/*
 * Push gives the list ownership of the tool, then frees entries from index 0, the oldest, until at
 * most Limit remain; Pop extracts the newest entry and returns its ownership to the caller.
 */
#include "editing/ToolStack.h"

namespace brixa {

TToolStack::~TToolStack() = default;

void TToolStack::Push(std::unique_ptr<TBaseTool> tool) {
  if (!tool) return;
  AddNew(tool.release());
  while (Limit != -1 && Count() > Limit && Count() > 0) Delete(0);
}

std::unique_ptr<TBaseTool> TToolStack::Pop() {
  TBaseTool* tool = Last();
  if (!tool) return nullptr;
  Extract(tool);
  return std::unique_ptr<TBaseTool>(tool);
}

}  // namespace brixa
