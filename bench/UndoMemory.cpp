// Memory of the undo history on a large object: every undoable run of a
// snapshot tool keeps a full copy of its targets, and the history keeps 20
// steps. Reports the resident memory after the scene is built and after 25
// runs (the history is full after 20) of the triangulator on a selected grid.
// Run from a release build: bench_UndoMemory --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

#include "editing/ParamList.h"
#include "editing/ToolExecuter.h"
#include "editing/UndoRedoManager.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace {

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_UndoHistoryMemory(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    brixa::TScene scene;
    auto* grid = new brixa::TGrid(n, n, brixa::TVertice(0, 0, 0), brixa::TVertice(n * 8.0, 0, n * 8.0), 0, nullptr);
    scene.Primitives.AddPrimitive(grid, true, true);
    scene.SelectedPrimitives.Add(grid);
    const double before = ResidentMegabytes();
    brixa::TParamList params;
    params.AddBoolean(false, "doCentriodTriangulation");
    params.AddBoolean(false, "doSelectionOnly");
    for (int run = 0; run < 25; ++run) scene.ToolExecuter->ExecuteByCode(24, 0, params);
    const double after = ResidentMegabytes();
    state.counters["polygons"] = scene.Primitives.TotalPolygons();
    state.counters["undo_steps"] = scene.UndoRedoManager->UndoCount();
    state.counters["scene_mb"] = before;
    state.counters["history_mb"] = after - before;
  }
}

}  // namespace

BENCHMARK(BM_UndoHistoryMemory)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
