/*
 * Implements the clone tool. Execute clones every original target object NumberOfCopies times,
 * moves and rotates each clone by running offsets, and adds it to the scene. Afterwards the undo
 * snapshots are cleared, and the targets and affected identifiers are replaced by the clones only.
 */
#include "operations/PrimitiveCloner.h"

#include <exception>
#include <string>
#include <vector>

#include "geometry/Errors.h"
#include "geometry/Primitives.h"
#include "operations/TransformFunctions.h"

namespace brixa {

namespace {

constexpr TParamDeclaration kParameters[] = {
    {"cloneOptions", TParamKind::Object, true, "",
     "Number of copies and the translation and rotation added per copy (TCloneOptions)"},
};

}  // namespace

TPrimitiveCloner::TPrimitiveCloner(std::uint8_t undoMode) : TPrimitiveTool(undoMode) {
  Hint = "Clone primitives";
  Description = "Creates exact copies of primitives";
}

void TPrimitiveCloner::Setup(const TParamList&) {
  Hint = "Clone primitives";
  Description = "Creates exact copies of primitives";
}

void TPrimitiveCloner::Execute(const TParamList& params) {
  try {
    const TCloneOptions* o = params.Get<TCloneOptions>("cloneOptions");
    if (!o || !TargetObjects || !SceneObjects) return;
    // A fixed list of the originals, so each round clones exactly these objects.
    const std::vector<TBasePrimitive*> originals(TargetObjects->begin(), TargetObjects->end());
    std::vector<TBasePrimitive*> copies;
    // The running offsets start at one step, so even the first copy is offset.
    TVertice t(o->TranslateX, o->TranslateY, o->TranslateZ);
    TVertice r(o->RotateX, o->RotateY, o->RotateZ);
    // Zero or negative NumberOfCopies makes no copies, but the selection and undo data below are
    // still cleared.
    for (int k = 0; k < o->NumberOfCopies; ++k) {
      for (TBasePrimitive* original : originals) {
        std::unique_ptr<TBasePrimitive> copy = original->Clone();
        TPrimitiveMoveFunction::Execute(*copy, TVertice(-t.X, -t.Y, -t.Z));
        // Rotation is skipped while all three running angles are zero.
        if (r.X != 0 || r.Y != 0 || r.Z != 0) TPrimitiveRotateFunction::Execute(*copy, r);
        // The clone's ownership leaves the smart pointer here, and the raw pointer goes to the
        // scene.
        TBasePrimitive* added = copy.release();
        SceneObjects->AddPrimitive(added, true, false);
        // Recorded at once, so that a failure later on takes it out again.
        AffectedIDs.Add(added->ID);
        copies.push_back(added);
        // The offsets grow after every single copy, not every round. Example: TranslateX 10 with 2
        // copies of 2 objects gives X offsets 10, 20, 30 and 40.
        t.SetXYZ(t.X + o->TranslateX, t.Y + o->TranslateY, t.Z + o->TranslateZ);
        r.SetXYZ(r.X + o->RotateX, r.Y + o->RotateY, r.Z + o->RotateZ);
      }
    }
    // The originals are unchanged: undo only takes the copies out again.
    UndoSnapshots.Clear();
    AffectedIDs.Clear();
    // The selection afterwards holds exactly the copies.
    TargetObjects->Clear();
    for (TBasePrimitive* copy : copies) {
      TargetObjects->Add(copy);
      AffectedIDs.Add(copy->ID);
    }
  } catch (const std::exception& e) {
    throw EBrixaError(std::string("TPrimitiveCloner.Execute: ") + e.what());
  }
}

std::span<const TParamDeclaration> TPrimitiveCloner::Parameters() const { return kParameters; }

}  // namespace brixa
