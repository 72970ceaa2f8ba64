// libFuzzer harness for the XML reader. Any input must either parse or fail
// with EBrixaError. A parsed tree written back by TXMLWriter must read back
// with the same names, attributes and leaf texts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "formats/XMLReader.h"
#include "formats/XMLWriter.h"
#include "geometry/Errors.h"

namespace {

using brixa::TXMLNode;

void Check(bool condition) {
  if (!condition) std::abort();
}

// True when the text holds any character other than space, tab, CR or LF. Writing and comparing
// both skip blank leaf texts, so layout whitespace need not survive the round trip.
bool HasNonBlank(const std::string& text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
  }
  return false;
}

// Writes the tree in document order with an explicit stack, so deeply nested input cannot exhaust
// the call stack. Each entry pairs a node with the index of its next child; -1 means its tag,
// properties and leaf text are not written yet. Text is written only for childless nodes and only
// when it is non-blank.
void WriteTree(const TXMLNode& root, brixa::TXMLWriter& writer) {
  // Iterative walk: (node, next child index).
  std::vector<std::pair<const TXMLNode*, int>> stack;
  stack.emplace_back(&root, -1);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < 0) {
      writer.BeginTag(node->Name);
      if (const auto* properties = node->Properties()) {
        for (int i = 0; i < properties->Count(); ++i) writer.AddProperty(properties->Key(i), properties->Value(i));
      }
      if (node->ChildCount() == 0 && HasNonBlank(node->Text)) writer.AddText(node->Text);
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
}

// Walks both trees in step with a work list and aborts at the first difference in name, child
// count, properties (compared in order) or non-blank leaf text. Children are paired by index, so
// their order must be kept.
void Compare(const TXMLNode& a, const TXMLNode& b) {
  std::vector<std::pair<const TXMLNode*, const TXMLNode*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    Check(x->Name == y->Name);
    Check(x->ChildCount() == y->ChildCount());
    const int count = x->Properties() ? x->Properties()->Count() : 0;
    Check(count == (y->Properties() ? y->Properties()->Count() : 0));
    for (int i = 0; i < count; ++i) {
      Check(x->Properties()->Key(i) == y->Properties()->Key(i));
      Check(x->Properties()->Value(i) == y->Properties()->Value(i));
    }
    if (x->ChildCount() == 0 && HasNonBlank(x->Text)) Check(x->Text == y->Text);
    for (int i = 0; i < x->ChildCount(); ++i) pending.emplace_back(x->Children(i), y->Children(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brixa::TXMLStringReader reader(std::string(reinterpret_cast<const char*>(data), size));
  const TXMLNode* root = nullptr;
  // RootNode parses the input and the property read exercises the boolean conversion. If parsing
  // throws, root stays null and the input is done. If only the property read throws, the parsed
  // tree is still round-tripped.
  try {
    root = reader.RootNode();
    (void)root->GetPropertyAsBoolean("a");
  } catch (const brixa::EBrixaError&) {
    if (!root) return 0;
  }
  brixa::TXMLStringWriter writer;
  WriteTree(*root, writer);
  const std::string written = writer.GetText();
  // The writer's output must be valid UTF-8, whatever bytes the input held.
  Check(brixa::IsValidUTF8(written));
  // Reading the written text back has no handler here, so any exception it throws ends the run as
  // a failure.
  brixa::TXMLStringReader again(written);
  Compare(*root, *again.RootNode());
  return 0;
}
