// Picking on meshes of about a million polygons: a 1024 x 1024 grid (front
// view, one unit per cell, centred on the origin) and a latitude-longitude
// sphere of 1024 segments. Each selection must finish without visible delay
// (well under 100 ms). Run from a release build:
//   bench_Picking --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <memory>

#include "editing/PolygonSelector.h"
#include "editing/PrimitiveSelector.h"
#include "editing/VertexSelector.h"
#include "geometry/Math.h"
#include "geometry/PrimitiveList.h"
#include "geometry/Primitives.h"

namespace {

using namespace brixa;

constexpr int N = 1024;

// The front view over the world square -512..512 on a 1024 x 1024 viewport:
// world (x, y) lands on pixel (x + 512, 511.5 - y).
TViewTransform FrontView() {
  TViewTransform view;
  view.Viewport = {0, 0, N, N};
  view.ModelView = MatrixIdentity4f();
  TMatrix4f p{};
  p[0][0] = 2.0f / N, p[1][1] = 2.0f / N, p[2][2] = -2.0f / 4000, p[3][3] = 1;
  view.Projection = p;
  return view;
}

TRay RayDown(float x, float y) {
  TRay ray;
  ray.Origin = {x, y, 1000};
  ray.Target = {x, y, -1000};
  ray.Direction = {0, 0, -1};
  return ray;
}

// The scene lists with one object selected, and the selectors over them.
struct Scene {
  TPrimitiveList Objects{true, true};
  TPrimitiveList Selected{false, true};
  TVerticeList Derived{false, true};
  TPrimitiveSelector Primitive{Objects, Selected};
  TPolygonSelector Polygon{Selected};
  TVertexSelector Vertex{Selected, Derived};
  TBasePrimitive* Object = nullptr;

  explicit Scene(std::unique_ptr<TBasePrimitive> object) {
    Object = object.release();
    Objects.AddPrimitive(Object, false, false);
    Selected.Add(Object);
  }
};

std::unique_ptr<TBasePrimitive> Grid() {
  return std::make_unique<TGrid>(N, N, TVertice(-N / 2.0, N / 2.0, 0), TVertice(N / 2.0, -N / 2.0, 0), vmFront,
                                 nullptr);
}

// Radius 400 about the origin, poles on the y axis.
std::unique_ptr<TBasePrimitive> Sphere() {
  auto sphere = std::make_unique<TSphere>(TVertice(0, 0, 0), vmFront, N, nullptr);
  sphere->SetRadius(TVertice(400, 0, 0));
  return sphere;
}

Scene& GridScene() {
  static Scene scene(Grid());
  return scene;
}
Scene& SphereScene() {
  static Scene scene(Sphere());
  return scene;
}
Scene& For(const benchmark::State& state) { return state.range(0) == 0 ? GridScene() : SphereScene(); }
void Label(benchmark::State& state, const Scene& scene) {
  state.SetLabel(state.range(0) == 0 ? "grid" : "sphere");
  state.counters["polygons"] = scene.Object->Polygons.Count();
}

void BM_ObjectPickByRay(benchmark::State& state) {
  Scene& scene = For(state);
  for (auto _ : state) benchmark::DoNotOptimize(scene.Primitive.PickByRay(RayDown(3.5f, 2.5f), true));
  Label(state, scene);
}

void BM_PolygonPickByRay(benchmark::State& state) {
  Scene& scene = For(state);
  for (auto _ : state) benchmark::DoNotOptimize(scene.Polygon.PickByRay(RayDown(3.5f, 2.5f), true, true));
  Label(state, scene);
}

// A quarter of the view: about a quarter of the grid's cells.
void BM_PolygonSelectInScreenRect(benchmark::State& state) {
  Scene& scene = For(state);
  const TViewTransform view = FrontView();
  for (auto _ : state) scene.Polygon.SelectInScreenRect({256, 256, 768, 768}, view, true);
  Label(state, scene);
  state.counters["selected"] = scene.Object->SelectedPolygons.Count();
  scene.Polygon.ClearSelection();
}

void BM_VertexPickOnScreen(benchmark::State& state) {
  Scene& scene = For(state);
  const TViewTransform view = FrontView();
  const TVertice eye(0, 0, 2000);
  for (auto _ : state) benchmark::DoNotOptimize(scene.Vertex.PickOnScreen(515, 508.5, true, true, view, eye));
  Label(state, scene);
  scene.Vertex.ClearSelection();
}

// Front-view box over the middle quarter.
void BM_PolygonSelectInBox(benchmark::State& state) {
  Scene& scene = For(state);
  for (auto _ : state) scene.Polygon.SelectInBox(TVertice(-256, 256, 0), TVertice(256, -256, 0), true);
  Label(state, scene);
  state.counters["selected"] = scene.Object->SelectedPolygons.Count();
  scene.Polygon.ClearSelection();
}

BENCHMARK(BM_ObjectPickByRay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonPickByRay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonSelectInScreenRect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexPickOnScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonSelectInBox)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
