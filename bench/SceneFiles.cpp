// Scene file throughput: saving and loading a .bxs of a flat grid of
// 250 000 and 1 000 000 quads (MB/s of file text), and the share of a load
// spent in the XML parser alone (the same file read by TXMLFileReader).
// Loading should grow linearly: the 1M load takes about four times the 250k one.
// Run from a release build: bench_SceneFiles --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "formats/MaterialList.h"
#include "formats/Materials.h"
#include "formats/XMLReader.h"
#include "formats/XMLSceneReader.h"
#include "formats/XMLSceneWriter.h"
#include "geometry/Primitives.h"
#include "geometry/Scene.h"

namespace {

std::filesystem::path Directory() {
  static const std::filesystem::path dir = [] {
    auto path = std::filesystem::temp_directory_path() / ("brixa-bench-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

// A scene holding one cells x cells grid with a colour material.
std::unique_ptr<brixa::TScene> GridScene(int cells) {
  auto scene = std::make_unique<brixa::TScene>();
  auto material = std::make_unique<brixa::TMaterial>("ground");
  auto layer = std::make_unique<brixa::TTextureLayer>();
  layer->SetKind(brixa::TTextureLayer::KindColor);
  material->AddLayer(std::move(layer));
  brixa::TMaterial* m = material.get();
  scene->Materials->Add(material.release());
  auto* grid = new brixa::TGrid(cells, cells, brixa::TVertice(-5000, 5000, -5000), brixa::TVertice(5000, -5000, 5000), 0, m);
  grid->Name = "ground";
  scene->Primitives.AddPrimitive(grid, false, false);
  return scene;
}

brixa::TScene& SceneOf(int cells) {
  static std::map<int, std::unique_ptr<brixa::TScene>> scenes;
  auto& scene = scenes[cells];
  if (!scene) scene = GridScene(cells);
  return *scene;
}

// The saved file of a cells x cells grid, written once.
std::filesystem::path FileOf(int cells) {
  const std::filesystem::path file = Directory() / ("grid" + std::to_string(cells) + ".bxs");
  if (!std::filesystem::exists(file)) brixa::TXMLSceneWriter().Save(SceneOf(cells), file);
  return file;
}

void Report(benchmark::State& state, const std::filesystem::path& file, int cells) {
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(file));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["polygons"] = static_cast<double>(SceneOf(cells).Primitives[0]->Polygons.Count());
  state.counters["fileMB"] = static_cast<double>(bytes) / 1e6;
}

void SaveScene(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  brixa::TScene& scene = SceneOf(cells);
  const std::filesystem::path file = Directory() / ("save" + std::to_string(cells) + ".bxs");
  for (auto _ : state) brixa::TXMLSceneWriter().Save(scene, file);
  Report(state, file, cells);
  std::filesystem::remove(file);
}

void LoadScene(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const std::filesystem::path file = FileOf(cells);
  for (auto _ : state) {
    auto scene = std::make_unique<brixa::TScene>();
    brixa::TXMLSceneReader().Open(file, *scene);
    benchmark::DoNotOptimize(scene->Primitives.Count());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  Report(state, file, cells);
}

// The XML parse alone: its time over LoadScene's at the same size is the
// parser's share of a load.
void ParseSceneXml(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const std::filesystem::path file = FileOf(cells);
  for (auto _ : state) {
    auto reader = std::make_unique<brixa::TXMLFileReader>(file);
    benchmark::DoNotOptimize(reader->RootNode());
    state.PauseTiming();
    reader.reset();
    state.ResumeTiming();
  }
  Report(state, file, cells);
}

}  // namespace

BENCHMARK(SaveScene)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadScene)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ParseSceneXml)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
