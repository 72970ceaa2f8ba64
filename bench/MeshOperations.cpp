// Mesh operations on large selections, run through the executer exactly as a
// command of the editor (snapshot for undo included): extrude, inset and bevel
// on every element of an n x n grid, weld of every vertex and merge of every
// polygon. The sizes step
// by a factor of about two in element count, so near-linear growth shows as
// about twice the time per step (the ns_per_element counter stays flat).
// Run from a release build: bench_MeshOperations --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include "editing/ParamList.h"
#include "editing/ToolExecuter.h"
#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace {

using brixa::TParamList;

enum class TSelect { Polygons, Vertices };

// A scene holding one selected n x n grid of 8-unit cells with every polygon
// or every vertex selected.
brixa::TBasePrimitive* MakeGrid(brixa::TScene& scene, int n, brixa::TMaterial* material, TSelect select) {
  auto* grid = new brixa::TGrid(n, n, brixa::TVertice(0, 0, 0), brixa::TVertice(n * 8.0, 0, n * 8.0), 0, material);
  scene.Primitives.AddPrimitive(grid, true, true);
  scene.SelectedPrimitives.Add(grid);
  if (select == TSelect::Polygons)
    for (brixa::TPolygon* p : grid->Polygons) grid->SelectedPolygons.Add(p);
  else
    for (brixa::TVertice* v : grid->Vertices) grid->SelectedVertices.Add(v);
  return grid;
}

void RunOperation(benchmark::State& state, int code, TSelect select, void (*fill)(TParamList&, brixa::TMaterial*)) {
  const int n = static_cast<int>(state.range(0));
  double elements = 0;
  double polygonsAfter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    brixa::TMaterial material("bench");
    brixa::TScene scene;
    brixa::TBasePrimitive* grid = MakeGrid(scene, n, &material, select);
    elements = select == TSelect::Polygons ? grid->SelectedPolygons.Count() : grid->SelectedVertices.Count();
    TParamList params;
    fill(params, &material);
    state.ResumeTiming();
    if (!scene.ToolExecuter->ExecuteByCode(code, 0, params)) state.SkipWithError("the tool did not run");
    state.PauseTiming();
    polygonsAfter = scene.Primitives.TotalPolygons();
    scene.Clear();
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["polygons_after"] = polygonsAfter;
  state.counters["ns_per_element"] =
      benchmark::Counter(elements * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ExtrudeEveryPolygon(benchmark::State& state) {
  RunOperation(state, 22, TSelect::Polygons, [](TParamList& p, brixa::TMaterial*) {
    p.AddInteger(8, "extrudeNumberOfUnits");
    p.AddBoolean(false, "extrudeByRegion");
    p.AddBoolean(true, "createNewPolygonSelection");
    p.AddBoolean(false, "keepOriginal");
    p.AddBoolean(false, "flipOriginal");
    p.AddObject(std::make_unique<brixa::TVertice>(0, 0, 0), "deltaVector");
    p.AddBoolean(true, "moveByNormal");
    p.AddInteger(8, "numberOfUnits");
  });
}

void BM_InsetEveryPolygon(benchmark::State& state) {
  RunOperation(state, 27, TSelect::Polygons, [](TParamList& p, brixa::TMaterial*) {
    p.AddInteger(1, "recursiveCalls");
    p.AddInteger(80, "scalePercentage");
    p.AddObject(std::make_unique<brixa::TVertice>(1, 1, 1), "deltaVector");
    p.AddBoolean(true, "doIndividualScale");
  });
}

// Bevel of every vertex: every inner grid vertex has four edges of 8 units.
void BM_BevelEveryVertex(benchmark::State& state) {
  RunOperation(state, 3, TSelect::Vertices, [](TParamList& p, brixa::TMaterial* material) {
    p.AddDouble(0.001, "epsilon");
    p.AddObjectRef(material, "selectedMaterial");
    p.AddInteger(1, "numberOfUnits");
  });
}

// Weld at 9 units on 8-unit cells: every vertex is grouped with its neighbours
// along the grid lines.
void BM_WeldEveryVertex(benchmark::State& state) {
  RunOperation(state, 7, TSelect::Vertices, [](TParamList& p, brixa::TMaterial*) {
    p.AddDouble(9, "weldDistance");
    p.AddBoolean(false, "doTargetWeld");
  });
}

// Merge of every polygon of the flat grid: the whole grid ends as one polygon
// (its collinear border corners dropped), after n * n - 1 merges.
void BM_MergeEveryPolygon(benchmark::State& state) {
  RunOperation(state, 21, TSelect::Polygons, [](TParamList&, brixa::TMaterial*) {});
}

}  // namespace

// 128, 181 and 256 cells a side: 16k, 33k and 65k polygons.
BENCHMARK(BM_ExtrudeEveryPolygon)->Arg(128)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InsetEveryPolygon)->Arg(128)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BevelEveryVertex)->Arg(128)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
// 256, 362 and 511 cells a side: 66k, 132k and 262k vertices (a 512 x 512 vertex grid).
BENCHMARK(BM_WeldEveryVertex)->Arg(256)->Arg(362)->Arg(511)->Unit(benchmark::kMillisecond)->Iterations(1);
// 64, 90 and 128 cells a side: 4k, 8k and 16k polygons.
BENCHMARK(BM_MergeEveryPolygon)->Arg(64)->Arg(90)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(1);
