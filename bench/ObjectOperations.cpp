// Object construction on large meshes, run through the executer exactly as a
// command of the editor (snapshot for undo included): merge of two touching
// grids, hollow of a grid (merged and segmented) and lathe of a long profile.
// The sizes step by a factor of about two in polygon count, so near-linear
// growth shows as about twice the time per step (ns_per_polygon stays flat).
// Run from a release build: bench_ObjectOperations --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <functional>

#include "editing/ParamList.h"
#include "editing/ToolExecuter.h"
#include "formats/Materials.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace {

using brixa::TParamList;

// An n x n grid of 8-unit cells starting at x, selected.
void AddGrid(brixa::TScene& scene, int n, double x, brixa::TMaterial* material) {
  auto* grid =
      new brixa::TGrid(n, n, brixa::TVertice(x, 0, 0), brixa::TVertice(x + n * 8.0, 0, n * 8.0), 0, material);
  scene.Primitives.AddPrimitive(grid, true, true);
  scene.SelectedPrimitives.Add(grid);
}

// One polygon against the y axis: its first corner at the origin, then a
// zigzag of corners (x alternating 20 and 28) climbing one unit each, then a
// corner on the y axis again. The closing side, made last, is the axis.
void AddProfile(brixa::TScene& scene, int corners, brixa::TMaterial* material) {
  auto* object = new brixa::TUserDefined();
  auto* polygon = new brixa::TPolygon();
  polygon->Material = material;
  auto corner = [&](double x, double y) {
    auto* v = new brixa::TVertice(x, y, 0);
    object->AddVertex(v);
    object->AddPolygonVertex(polygon, v);
  };
  corner(0, 0);
  for (int i = 1; i <= corners - 2; ++i) corner(i % 2 ? 20 : 28, i);
  corner(0, corners - 1);
  object->AddPolygon(polygon);
  object->Update(true);
  scene.Primitives.AddPrimitive(object, true, true);
  scene.SelectedPrimitives.Add(object);
}

void RunOperation(benchmark::State& state, int code, const std::function<void(brixa::TScene&, brixa::TMaterial*)>& build,
                  const std::function<void(TParamList&)>& fill) {
  double polygonsBefore = 0;
  double polygonsAfter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    brixa::TMaterial material("bench");
    brixa::TScene scene;
    build(scene, &material);
    polygonsBefore = scene.Primitives.TotalPolygons();
    TParamList params;
    fill(params);
    state.ResumeTiming();
    if (!scene.ToolExecuter->ExecuteByCode(code, 0, params)) state.SkipWithError("the tool did not run");
    state.PauseTiming();
    polygonsAfter = scene.Primitives.TotalPolygons();
    scene.Clear();
    state.ResumeTiming();
  }
  // The larger of the two counts: lathe builds its polygons from one.
  const double polygons = polygonsAfter > polygonsBefore ? polygonsAfter : polygonsBefore;
  state.counters["polygons_before"] = polygonsBefore;
  state.counters["polygons_after"] = polygonsAfter;
  state.counters["ns_per_polygon"] = benchmark::Counter(
      polygons * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Two n x n grids side by side: the n + 1 corners of the shared side are joined.
void BM_MergeTwoGrids(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunOperation(
      state, 41,
      [n](brixa::TScene& scene, brixa::TMaterial* material) {
        AddGrid(scene, n, 0, material);
        AddGrid(scene, n, n * 8.0, material);
      },
      [](TParamList&) {});
}

void BM_HollowMergedGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunOperation(
      state, 42, [n](brixa::TScene& scene, brixa::TMaterial* material) { AddGrid(scene, n, 0, material); },
      [](TParamList& p) {
        p.AddBoolean(false, "doHollowByUnits");
        p.AddInteger(90, "integerValue");
      });
}

// One slab object per grid cell.
void BM_HollowSegmentedGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunOperation(
      state, 42, [n](brixa::TScene& scene, brixa::TMaterial* material) { AddGrid(scene, n, 0, material); },
      [](TParamList& p) {
        p.AddBoolean(true, "doHollowByUnits");
        p.AddInteger(4, "integerValue");
      });
}

// A profile of the given corner count turned a whole circle in 64 steps.
void BM_LatheProfile(benchmark::State& state) {
  const int corners = static_cast<int>(state.range(0));
  RunOperation(
      state, 46, [corners](brixa::TScene& scene, brixa::TMaterial* material) { AddProfile(scene, corners, material); },
      [](TParamList& p) {
        p.AddInteger(64, "numberOfSegments");
        p.AddInteger(360, "amountOfDegrees");
      });
}

}  // namespace

// 128, 181 and 256 cells a side, two grids: 33k, 66k and 131k polygons.
BENCHMARK(BM_MergeTwoGrids)->Arg(128)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
// 181, 256 and 362 cells a side: 33k, 66k and 131k polygons.
BENCHMARK(BM_HollowMergedGrid)->Arg(181)->Arg(256)->Arg(362)->Unit(benchmark::kMillisecond)->Iterations(1);
// 128, 181 and 256 cells a side: 16k, 33k and 66k slab objects.
BENCHMARK(BM_HollowSegmentedGrid)->Arg(128)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
// 512, 1024 and 2048 profile corners: about 33k, 65k and 131k polygons.
BENCHMARK(BM_LatheProfile)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(1);
