#pragma once
// The "Clone primitives" tool (code 43) and the clone options it reads.
//
// Parameter "cloneOptions" (TCloneOptions, passed by reference). Copies of the
// selected objects are made NumberOfCopies times; each copy is offset by the
// running translation and turned about its own centre by the running rotation,
// and both running offsets grow by the options' offsets after every single
// copy. Afterwards the selection holds exactly the copies and undo removes
// them and nothing else. Errors are raised as "TPrimitiveCloner.Execute: "
// followed by their text.

#include <cstdint>

#include "editing/PrimitiveTool.h"

namespace brixa {

// The options of the Clone command, kept for the whole program run.
struct TCloneOptions {
  std::int32_t NumberOfCopies = 1;
  // Added to the running translation after every copy (units).
  std::int32_t TranslateX = 0;
  std::int32_t TranslateY = 0;
  std::int32_t TranslateZ = 0;
  // Added to the running rotation after every copy (degrees).
  std::int32_t RotateX = 0;
  std::int32_t RotateY = 0;
  std::int32_t RotateZ = 0;

  // Back to one copy without offsets.
  void Reset() { *this = TCloneOptions(); }
};

class TPrimitiveCloner : public TPrimitiveTool {
 public:
  explicit TPrimitiveCloner(std::uint8_t undoMode);

  void Setup(const TParamList& params) override;
  void Execute(const TParamList& params) override;
  std::span<const TParamDeclaration> Parameters() const override;
};

}  // namespace brixa
