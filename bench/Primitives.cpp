// Building and copying large primitives. Time should grow linearly with the
// polygon count: each step quadruples the polygons (n x n quads, n = 256, 512,
// 1024), so each step may take at most five times as long as the one before.
// Run from a release build: bench_Primitives --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include "geometry/Primitives.h"

namespace {

using brixa::TGrid;
using brixa::TSphere;
using brixa::TVertice;

std::unique_ptr<TGrid> MakeGrid(int n) {
  return std::make_unique<TGrid>(n, n, TVertice(0, 0, 0), TVertice(n * 8.0, 0, n * 8.0), 0, nullptr);
}

// A latitude-longitude sphere of n segments: (n - 2) x n quadrilaterals and 2n triangles.
std::unique_ptr<TSphere> MakeSphere(int n) {
  return std::make_unique<TSphere>(TVertice(0, 0, 0), 0, n, nullptr);
}

template <class Make>
void Build(benchmark::State& state, Make make) {
  const int n = static_cast<int>(state.range(0));
  int polygons = 0;
  for (auto _ : state) {
    auto shape = make(n);
    polygons = shape->Polygons.Count();
    benchmark::DoNotOptimize(shape.get());
    state.PauseTiming();
    shape.reset();
    state.ResumeTiming();
  }
  state.counters["polygons"] = polygons;
  state.counters["ns_per_polygon"] =
      benchmark::Counter(static_cast<double>(polygons), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

template <class Make>
void Clone(benchmark::State& state, Make make) {
  const int n = static_cast<int>(state.range(0));
  auto shape = make(n);
  for (auto _ : state) {
    auto copy = shape->Clone();
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.counters["polygons"] = shape->Polygons.Count();
  state.counters["ns_per_polygon"] =
      benchmark::Counter(static_cast<double>(shape->Polygons.Count()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildGrid(benchmark::State& state) { Build(state, MakeGrid); }
void BM_BuildSphere(benchmark::State& state) { Build(state, MakeSphere); }
void BM_CloneGrid(benchmark::State& state) { Clone(state, MakeGrid); }
void BM_CloneSphere(benchmark::State& state) { Clone(state, MakeSphere); }

}  // namespace

BENCHMARK(BM_BuildGrid)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildSphere)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CloneGrid)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CloneSphere)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);
