#pragma once
// A bounded stack of tools that owns them: pushing past the limit frees the
// oldest tool (and the snapshots it holds).

#include <cstdint>
#include <memory>

#include "editing/BaseTool.h"
#include "geometry/ObjectList.h"

namespace brixa {

class TToolStack : public TBrixaObjectList<TBaseTool> {
 public:
  TToolStack() : TBrixaObjectList<TBaseTool>(true, true) {}
  ~TToolStack() override;

  // Most entries kept; -1 means unlimited.
  std::int32_t Limit = 20;

  // Appends the tool; when the count then exceeds Limit the oldest entry is freed.
  void Push(std::unique_ptr<TBaseTool> tool);
  // Removes the newest entry without freeing it (nullptr when empty).
  std::unique_ptr<TBaseTool> Pop();
  // The newest entry (nullptr when empty).
  TBaseTool* Top() const { return Last(); }
};

}  // namespace brixa
