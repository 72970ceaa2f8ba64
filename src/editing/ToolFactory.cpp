/*
 * Builds tools from three static tables: primitive tools by code, with class name, fixed undo mode
 * and constructor; skeleton tools by code; and toolbox commands, each giving one tool code per
 * edit mode. CreateCommandTool turns a command and edit mode into a code, then calls
 * CreateSkeletonTool for emSkeleton and CreatePrimitiveTool for every other mode. Primitive tools
 * are wired to the factory's scene list and selected-primitive list, skeleton tools get both
 * skeleton lists, and both kinds get OnToolExecuted. An entry whose constructor is nullptr stays
 * listed but creates nothing, so callers get nullptr just as for an unknown code.
 */
#include "editing/ToolFactory.h"

#include <algorithm>

#include "editing/PrimitiveTool.h"
#include "operations/CreationTool.h"
#include "operations/EdgeBeveller.h"
#include "operations/EdgeConnector.h"
#include "operations/EdgeExtruder.h"
#include "operations/EdgeFiller.h"
#include "operations/EdgeMover.h"
#include "operations/EdgeScaler.h"
#include "operations/EdgeSplitter.h"
#include "operations/EdgeTurner.h"
#include "operations/FaceAverager.h"
#include "operations/FaceFlipper.h"
#include "operations/FaceMapper.h"
#include "operations/FaceMaterialReplacer.h"
#include "operations/FaceMaterialSetter.h"
#include "operations/FaceMover.h"
#include "operations/FaceRotator.h"
#include "operations/FaceScaler.h"
#include "operations/PolygonConnector.h"
#include "operations/PolygonExtractor.h"
#include "operations/PolygonExtruder.h"
#include "operations/PolygonFlattener.h"
#include "operations/PolygonFlipper.h"
#include "operations/PolygonInsetter.h"
#include "operations/PolygonMerger.h"
#include "operations/PolygonMover.h"
#include "operations/PolygonRemover.h"
#include "operations/PolygonScaler.h"
#include "operations/PolygonTriangulator.h"
#include "operations/PrimitiveAligner.h"
#include "operations/PrimitiveCloner.h"
#include "operations/PrimitiveFreezer.h"
#include "operations/PrimitiveGrouper.h"
#include "operations/PrimitiveHider.h"
#include "operations/PrimitiveHollower.h"
#include "operations/PrimitiveLather.h"
#include "operations/PrimitiveMerger.h"
#include "operations/PrimitiveMirrorer.h"
#include "operations/PrimitiveMover.h"
#include "operations/PrimitiveOptimizer.h"
#include "operations/PrimitiveRemover.h"
#include "operations/PrimitiveRotator.h"
#include "operations/PrimitiveScaler.h"
#include "operations/PrimitiveSnapper.h"
#include "operations/VertexAverager.h"
#include "operations/VertexBeveller.h"
#include "operations/VertexConnector.h"
#include "operations/VertexFiller.h"
#include "operations/VertexInserter.h"
#include "operations/VertexMagnet.h"
#include "operations/VertexMover.h"
#include "operations/VertexRemover.h"
#include "operations/VertexRotator.h"
#include "operations/VertexScaler.h"
#include "operations/VertexWelder.h"
#include "skeleton/Skeleton.h"

namespace brixa {

namespace {

// One instantiation per tool class, so that its address fits the table's constructor pointer and
// the undo mode reaches the class's constructor.
template <class T>
std::unique_ptr<TPrimitiveTool> Make(std::uint8_t undoMode) {
  // Returned as TPrimitiveTool so CreatePrimitiveTool can set the scene and target lists before
  // the result is upcast to TBaseTool.
  return std::make_unique<T>(undoMode);
}

// In kCommands, N marks an edit mode with no tool for that command; CommandToolCode returns it as
// is and CreateCommandTool stops on it.
constexpr int N = kNoTool;
// As an undo mode, F means the tool has no fixed mode and takes the caller's requested value
// (primitive tools) or argument (skeleton tools).
constexpr int F = kNoFixedUndoMode;

// clang-format off
// Object and mesh tools. To make a tool available, replace nullptr by Make<TClass>.
constexpr TPrimitiveToolEntry kPrimitiveTools[] = {
    {0, "TVertexMagnet", F, &Make<TVertexMagnet>},
    {1, "TVertexRemover", F, &Make<TVertexRemover>},
    {2, "TVertexMover", F, &Make<TVertexMover>},
    {3, "TVertexBeveller", F, &Make<TVertexBeveller>},
    {4, "TVertexFiller", F, &Make<TVertexFiller>},
    {5, "TVertexInserter", F, &Make<TVertexInserter>},
    {6, "TVertexConnector", F, &Make<TVertexConnector>},
    {7, "TVertexWelder", F, &Make<TVertexWelder>},
    {8, "TVertexAverager", F, &Make<TVertexAverager>},
    {9, "TVertexScaler", F, &Make<TVertexScaler>},
    {10, "TVertexRotator", F, &Make<TVertexRotator>},
    {11, "TEdgeFiller", F, &Make<TEdgeFiller>},
    {12, "TEdgeTurner", F, &Make<TEdgeTurner>},
    {13, "TEdgeConnector", F, &Make<TEdgeConnector>},
    {14, "TEdgeSplitter", F, &Make<TEdgeSplitter>},
    {15, "TEdgeExtruder", F, &Make<TEdgeExtruder>},
    {16, "TEdgeBeveller", F, &Make<TEdgeBeveller>},
    {19, "TPolygonFlattener", F, &Make<TPolygonFlattener>},
    {20, "TPolygonConnector", F, &Make<TPolygonConnector>},
    {21, "TPolygonMerger", F, &Make<TPolygonMerger>},
    {22, "TPolygonExtruder", F, &Make<TPolygonExtruder>},
    {23, "TPolygonMover", F, &Make<TPolygonMover>},
    {24, "TPolygonTriangulator", F, &Make<TPolygonTriangulator>},
    {25, "TPolygonFlipper", F, &Make<TPolygonFlipper>},
    {27, "TPolygonInsetter", F, &Make<TPolygonInsetter>},
    {28, "TPolygonScaler", F, &Make<TPolygonScaler>},
    {29, "TPolygonExtractor", F, &Make<TPolygonExtractor>},
    {30, "TPolygonRemover", F, &Make<TPolygonRemover>},
    {32, "TPrimitiveSlicer", 0, nullptr},
    {35, "TPrimitiveMover", F, &Make<TPrimitiveMover>},
    {36, "TPrimitiveScaler", F, &Make<TPrimitiveScaler>},
    {37, "TPrimitiveRotator", F, &Make<TPrimitiveRotator>},
    {38, "TPrimitiveSnapper", F, &Make<TPrimitiveSnapper>},
    {39, "TPrimitiveGrouper", 3, &Make<TPrimitiveGrouper>},
    {40, "TPrimitiveRemover", F, &Make<TPrimitiveRemover>},
    {41, "TPrimitiveMerger", F, &Make<TPrimitiveMerger>},
    {42, "TPrimitiveHollower", F, &Make<TPrimitiveHollower>},
    {43, "TPrimitiveCloner", F, &Make<TPrimitiveCloner>},
    {44, "TPrimitiveOptimizer", F, &Make<TPrimitiveOptimizer>},
    {45, "TPrimitiveAligner", F, &Make<TPrimitiveAligner>},
    {46, "TPrimitiveLather", F, &Make<TPrimitiveLather>},
    {47, "TPrimitiveSmoother", F, nullptr},
    {48, "TPrimitiveHider", 3, &Make<TPrimitiveHider>},
    {49, "TPrimitiveFreezer", 3, &Make<TPrimitiveFreezer>},
    {50, "TPrimitiveMirrorer", F, &Make<TPrimitiveMirrorer>},
    {51, "TEdgeMover", F, &Make<TEdgeMover>},
    {52, "TEdgeScaler", F, &Make<TEdgeScaler>},
    {53, "TFaceMapper", F, &Make<TFaceMapper>},
    {54, "TFaceFlipper", F, &Make<TFaceFlipper>},
    {55, "TFaceRotator", F, &Make<TFaceRotator>},
    {56, "TFaceScaler", F, &Make<TFaceScaler>},
    {57, "TFaceMover", F, &Make<TFaceMover>},
    {58, "TFaceAverager", F, &Make<TFaceAverager>},
    {59, "TFaceMaterialSetter", F, &Make<TFaceMaterialSetter>},
    {60, "TFaceMaterialReplacer", F, &Make<TFaceMaterialReplacer>},
    {61, "TPrimitiveGridCreator", 1, &Make<TPrimitiveGridCreator>},
    {62, "TPrimitiveCubeCreator", 1, &Make<TPrimitiveCubeCreator>},
    {63, "TPrimitiveRectangleCreator", 1, &Make<TPrimitiveRectangleCreator>},
    {64, "TPrimitivePyramidCreator", 1, &Make<TPrimitivePyramidCreator>},
    {65, "TPrimitiveEllipseCreator", 1, &Make<TPrimitiveEllipseCreator>},
    {66, "TPrimitiveCylinderCreator", 1, &Make<TPrimitiveCylinderCreator>},
    {67, "TPrimitiveSphereCreator", 1, &Make<TPrimitiveSphereCreator>},
    {68, "TPrimitiveTorusCreator", 1, &Make<TPrimitiveTorusCreator>},
    {69, "TPrimitiveTextCreator", 1, &Make<TPrimitiveTextCreator>},
    {70, "TPrimitivePolylineCreator", 1, &Make<TPrimitivePolylineCreator>},
    {71, "TPrimitivePrefabImporter", 1, &Make<TPrimitivePrefabImporter>},
    {72, "TPrimitiveLightCreator", 1, &Make<TPrimitiveLightCreator>},
    {73, "TCSGUnitor", 0, nullptr},
    {74, "TCSGSubtractor", 0, nullptr},
    {75, "TCSGIntersector", 0, nullptr},
    {76, "TCSGSplitter", 0, nullptr},
    {79, "TPathCreatorTool", 1, nullptr},
    {80, "TNoiseTool", 0, nullptr},
};

// Skeleton tools; UndoMode F takes the caller's argument.
constexpr TSkeletonToolEntry kSkeletonTools[] = {
    {0, "TJointLocationMoverTool", 0, nullptr},
    {1, "TJointLocationRotatorTool", 0, nullptr},
    {3, "TJointGeometryAssigningTool", 0, nullptr},
    {4, "TJointGeometryUnassigningTool", 0, nullptr},
    {6, "TJointSplitterTool", 0, nullptr},
    {7, "TJointFlipperTool", 0, nullptr},
    {8, "TJointCreatorTool", F, nullptr},
    {9, "TJointRemoverTool", 0, nullptr},
    {12, "TAnimationRemoverTool", 0, nullptr},
    {13, "TSkeletonRemoverTool", 2, nullptr},
    {14, "TSkeletonClonerTool", 1, nullptr},
};

// Toolbox command x edit mode (skeleton, object, face, polygon, edge, vertex).
// The skeleton entries 77 and 78 name no skeleton tool: the main window runs the
// joint splitter and flipper itself.
constexpr TCommandEntry kCommands[] = {
    {0, "Move", {0, 35, 57, 23, 51, 2}},
    {1, "Scale", {N, 36, 56, 28, 52, 9}},
    {2, "Rotate", {1, 37, 55, N, N, 10}},
    {3, "Triangulate", {N, 24, N, 24, N, N}},
    {4, "Extrude", {N, N, N, 22, 15, N}},
    {5, "Merge", {N, 41, N, 21, N, N}},
    {6, "Split", {77, N, N, N, 14, N}},
    {7, "Inset", {N, N, N, 27, N, N}},
    {8, "Connect", {N, N, N, 20, 13, 6}},
    {9, "Flip", {78, N, 54, 25, N, N}},
    {10, "Hollow", {N, 42, N, N, N, N}},
    {11, "Average", {N, N, N, N, N, 8}},
    {12, "Mirror", {N, 50, N, N, N, N}},
    {13, "Bevel", {N, N, N, N, 16, 3}},
    {14, "Gen. UV", {N, N, 53, N, N, N}},
    {15, "Extract", {N, N, N, 29, N, N}},
    {16, "Weld", {N, N, N, N, N, 7}},
    {17, "Clone", {N, 43, N, N, N, N}},
    {18, "Fill", {N, N, N, N, 11, 4}},
    {19, "Align", {N, 45, N, N, N, N}},
    {20, "Eye drop", {N, N, N, N, N, N}},
    {21, "Turn", {N, N, N, N, 12, N}},
    {22, "Optimize", {N, 44, N, N, N, N}},
    {23, "Lathe", {N, 46, N, N, 46, N}},
    {24, "Smooth", {N, 47, N, 47, 47, 47}},
    {25, "Flatten", {N, N, N, 19, N, N}},
    {26, "Magnet", {N, N, N, N, N, 0}},
    {27, "Snap", {N, 38, 38, 38, 38, 38}},
    {28, "Insert", {N, N, N, N, N, 5}},
    {29, "Assign", {N, N, N, N, N, N}},
    {30, "", {8, N, N, N, N, N}},
    {31, "", {N, N, N, N, N, N}},
    {32, "", {N, N, N, N, N, N}},
    {33, "", {N, N, N, N, N, N}},
    {34, "Noise", {N, 80, N, N, N, N}},
};
// clang-format on

}  // namespace

// Two pairs of parameters share a type (primitive lists, skeleton lists) and are interleaved, so a
// swapped argument still compiles; the factory keeps references, so all four lists must outlive it
// and every tool it creates.
TToolFactory::TToolFactory(TPrimitiveList& primitives, TSkeletonList& selectedSkeletons, TSkeletonList& skeletons,
                           TPrimitiveList& selectedPrimitives)
    : FPrimitives(primitives),
      FSelectedSkeletons(selectedSkeletons),
      FSkeletons(skeletons),
      FSelectedPrimitives(selectedPrimitives) {}

// The spans cover whole tables, including entries that create nothing, so a listing shows every
// known code.
std::span<const TPrimitiveToolEntry> TToolFactory::PrimitiveTools() { return kPrimitiveTools; }
std::span<const TSkeletonToolEntry> TToolFactory::SkeletonTools() { return kSkeletonTools; }
std::span<const TCommandEntry> TToolFactory::Commands() { return kCommands; }

const TPrimitiveToolEntry* TToolFactory::FindPrimitiveTool(int code) {
  // Codes are sparse (17, 18, 26, 31, 33 and others are absent), so the table is scanned rather
  // than indexed; the first entry with that code wins.
  for (const auto& entry : kPrimitiveTools)
    if (entry.Code == code) return &entry;
  // An unknown code gives nullptr, which EffectivePrimitiveUndoMode and CreatePrimitiveTool both
  // handle.
  return nullptr;
}

const TSkeletonToolEntry* TToolFactory::FindSkeletonTool(int code) {
  // Same linear scan as for primitive tools; skeleton codes are sparse too (2, 5, 10, 11 absent).
  for (const auto& entry : kSkeletonTools)
    if (entry.Code == code) return &entry;
  return nullptr;
}

const TCommandEntry* TToolFactory::FindCommand(int command) {
  // Matches on the Index field, so the scan does not rely on the rows being in order.
  for (const auto& entry : kCommands)
    if (entry.Index == command) return &entry;
  return nullptr;
}

int TToolFactory::EffectivePrimitiveUndoMode(int code, int requested) {
  const TPrimitiveToolEntry* entry = FindPrimitiveTool(code);
  // For example, code 39 (TPrimitiveGrouper) has fixed mode 3, so a request of 0 becomes 3; code 2
  // (TVertexMover) is F, so the request passes through. An unknown code also passes the request
  // through.
  return entry && entry->FixedUndoMode != kNoFixedUndoMode ? entry->FixedUndoMode : requested;
}

int TToolFactory::CommandToolCode(int command, int editMode) {
  const TCommandEntry* entry = FindCommand(command);
  // Edit modes outside the row (negative, or at least the row's size) give kNoTool instead of
  // indexing out of range.
  if (!entry || editMode < 0 || editMode >= static_cast<int>(entry->Codes.size())) return kNoTool;
  // For example, command 0 "Move" in edit mode 1 (object) gives 35 (TPrimitiveMover), and in edit
  // mode 3 (polygon) gives 23 (TPolygonMover).
  return entry->Codes[static_cast<std::size_t>(editMode)];
}

std::unique_ptr<TBaseTool> TToolFactory::CreatePrimitiveTool(int code, int undoMode) const {
  const TPrimitiveToolEntry* entry = FindPrimitiveTool(code);
  // Covers unknown codes and listed entries without a constructor, such as 32 (TPrimitiveSlicer)
  // or 47 (TPrimitiveSmoother); ToolExecuter treats the resulting nullptr as a tool that did not
  // run.
  if (!entry || !entry->Make) return nullptr;
  // The narrowing cast to uint8_t keeps only the low byte, so a requested mode must fit 0..255 to
  // arrive unchanged.
  auto mode = static_cast<std::uint8_t>(EffectivePrimitiveUndoMode(code, undoMode));
  std::unique_ptr<TPrimitiveTool> tool = entry->Make(mode);
  // The tool stores the addresses of the factory's lists, not copies, and reads the live scene and
  // selection when it runs.
  tool->SceneObjects = &FPrimitives;
  // This list is what RunChecked walks to clear highlights before a run.
  tool->TargetObjects = &FSelectedPrimitives;
  // Every primitive tool reports through the same callback that the factory holds.
  tool->OnExecuted = OnToolExecuted;
  return tool;
}

std::unique_ptr<TBaseTool> TToolFactory::CreateSkeletonTool(int code, int arg) const {
  const TSkeletonToolEntry* entry = FindSkeletonTool(code);
  if (!entry || !entry->Make) return nullptr;
  // For example, code 8 (TJointCreatorTool) is F and takes arg, while code 13
  // (TSkeletonRemoverTool) always gets 2, whatever arg is.
  auto mode = static_cast<std::uint8_t>(entry->UndoMode == kNoFixedUndoMode ? arg : entry->UndoMode);
  // Skeleton tools receive the full and the selected skeleton lists, in that order, and no
  // primitive lists.
  std::unique_ptr<TBaseTool> tool = entry->Make(mode, FSkeletons, FSelectedSkeletons);
  tool->OnExecuted = OnToolExecuted;
  return tool;
}

std::unique_ptr<TBaseTool> TToolFactory::CreateCommandTool(int command, int editMode) const {
  int code = CommandToolCode(command, editMode);
  // For example, command 20 "Eye drop" gives N in every mode, so nothing is created.
  if (code == kNoTool) return nullptr;
  // Passes 0 as the undo mode or argument, so F entries get 0 while fixed entries keep theirs.
  // Skeleton-mode codes 77 and 78 (Split, Flip) are not in kSkeletonTools, so they come back as
  // nullptr.
  return editMode == emSkeleton ? CreateSkeletonTool(code, 0) : CreatePrimitiveTool(code, 0);
}

std::span<const TParamDeclaration> TToolFactory::PrimitiveToolParameters(int code) const {
  // The tables are static, so they outlive the tool that names them.
  std::unique_ptr<TBaseTool> tool = CreatePrimitiveTool(code, 0);
  // A code that creates no tool gives an empty list rather than an error; the temporary tool is
  // freed when the function returns.
  return tool ? tool->Parameters() : std::span<const TParamDeclaration>{};
}

}  // namespace brixa
