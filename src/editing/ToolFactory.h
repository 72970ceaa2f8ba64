#pragma once
// Tools by number. The code tables (object and mesh tools, skeleton tools and
// the command matrix of toolbox command x edit mode) live in ToolFactory.cpp
// as data; a tool class that is built is made available by putting its
// creation function into its table entry. A code whose tool class does not
// exist yet yields no tool (nullptr), exactly like a code outside the tables.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "editing/BaseTool.h"

namespace brixa {

class TPrimitiveList;
class TPrimitiveTool;
class TSkeletonList;

// Creates an object or mesh tool with the given undo mode.
using TPrimitiveToolMaker = std::unique_ptr<TPrimitiveTool> (*)(std::uint8_t undoMode);
// Creates a skeleton tool with the given undo mode over the scene's skeleton lists.
using TSkeletonToolMaker = std::unique_ptr<TBaseTool> (*)(std::uint8_t undoMode, TSkeletonList& skeletons,
                                                          TSkeletonList& selectedSkeletons);

inline constexpr int kNoFixedUndoMode = -1;
inline constexpr int kNoTool = -1;

struct TPrimitiveToolEntry {
  int Code;
  std::string_view ClassName;
  // The undo mode the factory always uses for this code, or kNoFixedUndoMode.
  int FixedUndoMode;
  // nullptr while the tool class is not built.
  TPrimitiveToolMaker Make;
};

struct TSkeletonToolEntry {
  int Code;
  std::string_view ClassName;
  // The undo mode of the tool; kNoFixedUndoMode: the caller's argument.
  int UndoMode;
  TSkeletonToolMaker Make;
};

// Edit modes, the columns of the command matrix.
enum TEditModeIndex : int { emSkeleton = 0, emObject = 1, emFace = 2, emPolygon = 3, emEdge = 4, emVertex = 5 };

struct TCommandEntry {
  int Index;
  // The toolbox caption; empty for the entries without a toolbox command.
  std::string_view Caption;
  // Per edit mode the tool code (skeleton codes in the skeleton column), or kNoTool.
  std::array<int, 6> Codes;
};

class TToolFactory {
 public:
  TToolFactory(TPrimitiveList& primitives, TSkeletonList& selectedSkeletons, TSkeletonList& skeletons,
               TPrimitiveList& selectedPrimitives);

  // Copied into every new tool's OnExecuted.
  std::function<void(TBaseTool*)> OnToolExecuted;

  // A new object or mesh tool wired to the scene's objects and selection;
  // nullptr for a code without a tool. Codes with a fixed undo mode ignore undoMode.
  std::unique_ptr<TBaseTool> CreatePrimitiveTool(int code, int undoMode) const;
  // A new skeleton tool; arg is the undo mode of the codes whose mode is not fixed.
  std::unique_ptr<TBaseTool> CreateSkeletonTool(int code, int arg) const;
  // The tool of the command matrix: skeleton mode (0) through CreateSkeletonTool(entry, 0),
  // every other mode through CreatePrimitiveTool(entry, 0).
  std::unique_ptr<TBaseTool> CreateCommandTool(int command, int editMode) const;
  // The declared parameters of an object tool code (empty without a tool).
  std::span<const TParamDeclaration> PrimitiveToolParameters(int code) const;

  // --- The code tables ---
  static std::span<const TPrimitiveToolEntry> PrimitiveTools();
  static std::span<const TSkeletonToolEntry> SkeletonTools();
  static std::span<const TCommandEntry> Commands();
  // Table look-ups; nullptr for a code or command outside the tables.
  static const TPrimitiveToolEntry* FindPrimitiveTool(int code);
  static const TSkeletonToolEntry* FindSkeletonTool(int code);
  static const TCommandEntry* FindCommand(int command);
  // The undo mode a tool made for code with the requested mode gets.
  static int EffectivePrimitiveUndoMode(int code, int requested);
  // The matrix entry, kNoTool when there is none.
  static int CommandToolCode(int command, int editMode);

 private:
  TPrimitiveList& FPrimitives;
  TSkeletonList& FSelectedSkeletons;
  TSkeletonList& FSkeletons;
  TPrimitiveList& FSelectedPrimitives;
};

}  // namespace brixa
