// XML parse and write throughput (MB/s of document text), side by side with
// pugixml on the same document: a scene-like file of about 8 MB with nested
// elements, numeric attributes and some text, as TXMLWriter produces it.
// Run from a release build: bench_Xml --benchmark_counters_tabular=true
// Each parser's figure depends on the state of the C heap left by the run
// before it (pages already mapped or handed back); for stand-alone figures run
// each one in its own process with --benchmark_filter=<name>.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

#include "formats/XMLReader.h"
#include "formats/XMLWriter.h"

namespace {

using brixa::TXMLNode;

const std::string& Document() {
  static const std::string text = [] {
    brixa::TXMLStringWriter writer;
    writer.BeginTag("scene");
    writer.AddProperty("version", "1.6");
    int id = 0;
    for (int object = 0; object < 400; ++object) {
      writer.BeginTag("primitive");
      writer.AddProperty("id", ++id);
      writer.AddProperty("name", "Box & sphere " + std::to_string(object));
      writer.AddProperty("visible", true);
      writer.BeginTag("vertices");
      for (int v = 0; v < 400; ++v) {
        writer.BeginTag("vertex");
        writer.AddProperty("id", v);
        writer.AddProperty("x", v * 0.731f);
        writer.AddProperty("y", object * -1.25f);
        writer.AddProperty("z", 1000.0f / (v + 1));
        writer.EndTag("vertex");
      }
      writer.EndTag("vertices");
      writer.BeginTag("note");
      writer.AddText("Generated object <" + std::to_string(object) + ">");
      writer.EndTag("note");
      writer.EndTag("primitive");
    }
    writer.EndTag("scene");
    return writer.GetText();
  }();
  return text;
}

void SetThroughput(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}

void ParseBrixa(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    brixa::TXMLStringReader reader(text);
    benchmark::DoNotOptimize(reader.RootNode());
  }
  SetThroughput(state);
}

void ParsePugixml(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result) state.SkipWithError(result.description());
    benchmark::DoNotOptimize(document.first_child());
  }
  SetThroughput(state);
}

void WriteBrixa(benchmark::State& state) {
  brixa::TXMLStringReader reader(Document());
  const TXMLNode* root = reader.RootNode();
  for (auto _ : state) {
    brixa::TXMLStringWriter writer;
    std::vector<std::pair<const TXMLNode*, int>> stack{{root, -1}};
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next < 0) {
        writer.BeginTag(node->Name);
        if (const auto* properties = node->Properties()) {
          for (int i = 0; i < properties->Count(); ++i) writer.AddProperty(properties->Key(i), properties->Value(i));
        }
        if (!node->Text.empty()) writer.AddText(node->Text);
        next = 0;
      }
      if (next < node->ChildCount()) {
        const TXMLNode* child = node->Children(next++);
        stack.emplace_back(child, -1);
      } else {
        writer.EndTag(node->Name);
        stack.pop_back();
      }
    }
    benchmark::DoNotOptimize(writer.GetText().size());
  }
  SetThroughput(state);
}

struct TStringOutput : pugi::xml_writer {
  std::string Text;
  void write(const void* data, size_t size) override { Text.append(static_cast<const char*>(data), size); }
};

void WritePugixml(benchmark::State& state) {
  pugi::xml_document document;
  document.load_buffer(Document().data(), Document().size());
  for (auto _ : state) {
    TStringOutput output;
    document.save(output, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    benchmark::DoNotOptimize(output.Text.size());
  }
  SetThroughput(state);
}

}  // namespace

BENCHMARK(ParseBrixa)->Unit(benchmark::kMillisecond);
BENCHMARK(ParsePugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBrixa)->Unit(benchmark::kMillisecond);
BENCHMARK(WritePugixml)->Unit(benchmark::kMillisecond);
