#include "formats/XMLNode.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

#include "geometry/Errors.h"

namespace brixa {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

constexpr std::size_t kLinearKeyLimit = 10;

// A std::string of larger capacity may hold heap storage. This is no more
// than the in-place capacity of any standard library, so a string with heap
// storage always exceeds it.
constexpr std::size_t kShortStringCapacity = 15;

// Bump allocator behind a parsed tree; single releases are ignored and
// everything goes at once. Freed standard-size blocks are kept in a shared
// spare list (up to kSpareLimit of them) for the next document, so that
// reading files one after another does not hand pages back to the system and
// fault them in again each time.
class TNodeArena final : public std::pmr::memory_resource {
 public:
  ~TNodeArena() override {
    std::lock_guard<std::mutex> lock(SpareMutex);
    for (void* block : Blocks) {
      if (Spare().size() < kSpareLimit) {
        Spare().push_back(block);
      } else {
        ::operator delete(block);
      }
    }
    for (void* block : LargeBlocks) ::operator delete(block);
  }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  static constexpr std::size_t kSpareLimit = 1024;  // 64 MiB

  struct TSpareBlocks {
    std::vector<void*> Blocks;
    TSpareBlocks() { Blocks.reserve(kSpareLimit); }  // so that returning blocks never allocates
    ~TSpareBlocks() {
      for (void* block : Blocks) ::operator delete(block);
    }
  };
  static std::vector<void*>& Spare() {
    static TSpareBlocks spare;
    return spare.Blocks;
  }
  static inline std::mutex SpareMutex;

  char* NewStandardBlock() {
    if (Blocks.size() == Blocks.capacity()) Blocks.reserve(Blocks.size() * 2 + 64);
    void* block = nullptr;
    {
      std::lock_guard<std::mutex> lock(SpareMutex);
      if (!Spare().empty()) {
        block = Spare().back();
        Spare().pop_back();
      }
    }
    if (block == nullptr) block = ::operator new(kBlockBytes);
    Blocks.push_back(block);
    return static_cast<char*>(block);
  }

  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    std::size_t offset = (Used + alignment - 1) & ~(alignment - 1);
    if (Current == nullptr || offset + bytes > Capacity) {
      if (bytes > kBlockBytes / 4) {
        // Large requests (long child lists) get a block of their own.
        if (LargeBlocks.size() == LargeBlocks.capacity()) LargeBlocks.reserve(LargeBlocks.size() * 2 + 8);
        void* block = ::operator new(bytes);
        LargeBlocks.push_back(block);
        return block;
      }
      Current = NewStandardBlock();
      Capacity = kBlockBytes;
      offset = 0;
    }
    Used = offset + bytes;
    return Current + offset;
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::vector<void*> Blocks;       // kBlockBytes each
  std::vector<void*> LargeBlocks;  // single large requests
  char* Current = nullptr;
  std::size_t Used = 0;
  std::size_t Capacity = 0;
};

}  // namespace

std::string XMLLowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = LowerAscii(c);
  return result;
}

bool XMLSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// --- TStringDictionary -------------------------------------------------------

int TStringDictionary::Find(std::string_view key) const {
  if (Index) {
    auto it = Index->find(XMLLowerCase(key));
    return it == Index->end() ? -1 : it->second;
  }
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    if (XMLSameText(Entries[i].Key, key)) return static_cast<int>(i);
  }
  return -1;
}

int TStringDictionary::Append(std::string_view key, bool lowerCase) {
  if (!Index && Entries.size() > kLinearKeyLimit) {
    Index = std::make_unique<std::unordered_map<std::string, int>>();
    Index->reserve(Entries.size() * 2);
    for (std::size_t i = 0; i < Entries.size(); ++i) Index->emplace(XMLLowerCase(Entries[i].Key), static_cast<int>(i));
  }
  if (Entries.empty()) Entries.reserve(4);
  const int slot = static_cast<int>(Entries.size());
  std::string& stored = Entries.emplace_back().Key;
  stored.assign(key);
  NoteStored(stored);
  if (lowerCase) {
    for (char& c : stored) c = LowerAscii(c);
  }
  if (Index) Index->emplace(XMLLowerCase(key), slot);
  return slot;
}

void TStringDictionary::SetValue(std::string_view key, std::string_view value) { SetValue(key, std::string(value)); }

void TStringDictionary::SetValue(std::string_view key, std::string&& value) {
  LastIndex = -1;
  int slot = Find(key);
  if (slot < 0) slot = Append(key, false);
  Entries[static_cast<std::size_t>(slot)].Value = std::move(value);
  NoteStored(Entries[static_cast<std::size_t>(slot)].Value);
}

void TStringDictionary::SetValueLowerKey(std::string_view key, std::string_view value) {
  LastIndex = -1;
  if (!Index && Entries.size() <= kLinearKeyLimit) {
    // The reader's usual case, in one pass: a short list and, mostly, a new key.
    for (TEntry& entry : Entries) {
      if (XMLSameText(entry.Key, key)) {
        entry.Value.assign(value);
        NoteStored(entry.Value);
        return;
      }
    }
    if (Entries.empty()) Entries.reserve(4);
    TEntry& entry = Entries.emplace_back();
    entry.Key.resize(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) entry.Key[i] = LowerAscii(key[i]);
    entry.Value.assign(value);
    NoteStored(entry.Key);
    NoteStored(entry.Value);
    return;
  }
  int slot = Find(key);
  if (slot < 0) slot = Append(key, true);
  Entries[static_cast<std::size_t>(slot)].Value.assign(value);
  NoteStored(Entries[static_cast<std::size_t>(slot)].Value);
}

void TStringDictionary::SetValueLowerKey(std::string_view key, std::string&& value) {
  LastIndex = -1;
  int slot = Find(key);
  if (slot < 0) slot = Append(key, true);
  Entries[static_cast<std::size_t>(slot)].Value = std::move(value);
  NoteStored(Entries[static_cast<std::size_t>(slot)].Value);
}

bool TStringDictionary::HasKey(std::string_view key) const {
  LastIndex = Find(key);
  return LastIndex >= 0;
}

const std::string& TStringDictionary::GetValue(std::string_view key) const {
  // The cached slot is used only when it still holds this key (keys are
  // unique ignoring case); a cached miss or an outdated slot falls back to a
  // real search.
  const bool cached = LastIndex >= 0 && static_cast<std::size_t>(LastIndex) < Entries.size() &&
                      XMLSameText(Entries[static_cast<std::size_t>(LastIndex)].Key, key);
  if (!cached) {
    LastIndex = Find(key);
    if (LastIndex < 0) throw EBrixaError("Key \"" + std::string(key) + "\" not found.");
  }
  return Entries[static_cast<std::size_t>(LastIndex)].Value;
}

void TStringDictionary::NoteStored(const std::string& text) {
  if (text.capacity() > kShortStringCapacity) HeapStrings = true;
}

void TStringDictionary::ReleaseInArena() {
  Index.reset();
  if (HeapStrings) Entries.clear();
}

const std::string& TStringDictionary::Key(int index) const {
  static const std::string empty;
  return (index >= 0 && index < Count()) ? Entries[static_cast<std::size_t>(index)].Key : empty;
}

const std::string& TStringDictionary::Value(int index) const {
  static const std::string empty;
  return (index >= 0 && index < Count()) ? Entries[static_cast<std::size_t>(index)].Value : empty;
}

// --- TXMLNode ----------------------------------------------------------------

TXMLNode::~TXMLNode() {
  // Descendants with children of their own are collected in one flat list
  // before they are freed, so that freeing a deep chain never recurses. Nodes
  // in the arena only release their strings; their memory goes with the arena.
  if (ChildNodes.empty()) return;
  std::vector<TXMLNode*> inner;
  auto release = [&inner](std::pmr::vector<TXMLNode*>& children) {
    for (TXMLNode* child : children) {
      if (!child->ChildNodes.empty()) {
        inner.push_back(child);
      } else if (child->InArena) {
        child->ReleaseInArena();
      } else {
        delete child;
      }
    }
    children.clear();
  };
  release(ChildNodes);
  while (!inner.empty()) {
    TXMLNode* node = inner.back();
    inner.pop_back();
    release(node->ChildNodes);
    if (node->InArena) {
      node->ReleaseInArena();
    } else {
      delete node;
    }
  }
}

void TXMLNode::ReleaseInArena() {
  // The node, its child list and its attribute list all live in the arena and
  // go with it; only what the strings hold on the heap is given back here.
  Name.~basic_string();
  Text.~basic_string();
  Attributes.ReleaseInArena();
}

TXMLNode* TXMLNode::Children(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return ChildNodes[static_cast<std::size_t>(index)];
}

TXMLNode* TXMLNode::AddChild(std::unique_ptr<TXMLNode> node) {
  ChildNodes.push_back(node.get());
  return node.release();
}

// --- TXMLTreeBuilder ---------------------------------------------------------

std::unique_ptr<TXMLNode> TXMLTreeBuilder::NewRoot(std::int64_t position) {
  auto root = std::make_unique<TXMLNode>(std::string(), position);
  root->Arena = std::make_unique<TNodeArena>();
  return root;
}

TXMLNode* TXMLTreeBuilder::AddChild(TXMLNode& root, TXMLNode& parent, std::int64_t position) {
  std::pmr::memory_resource* arena = root.Arena.get();
  void* memory = arena->allocate(sizeof(TXMLNode), alignof(TXMLNode));
  auto* node = new (memory) TXMLNode(position, arena);
  parent.ChildNodes.push_back(node);
  return node;
}

bool TXMLNode::HasProperty(std::string_view name) const { return Attributes.Count() > 0 && Attributes.HasKey(name); }

const std::string& TXMLNode::GetProperty(std::string_view name) const {
  if (Attributes.Count() == 0 || !Attributes.HasKey(name)) {
    throw EBrixaError("Property \"" + std::string(name) + "\" not found for node \"" + Name + "\".");
  }
  return Attributes.GetValue(name);
}

void TXMLNode::SetProperty(std::string_view name, std::string_view value) { SetProperty(name, std::string(value)); }

void TXMLNode::SetProperty(std::string_view name, std::string&& value) { Attributes.SetValue(name, std::move(value)); }

bool TXMLNode::GetPropertyAsBoolean(std::string_view name) const { return XMLTextToBoolean(GetProperty(name)); }

int TXMLNode::GetPropertyAsInteger(std::string_view name) const { return XMLTextToInteger(GetProperty(name)); }

float TXMLNode::GetPropertyAsFloat(std::string_view name) const { return XMLTextToFloat(GetProperty(name)); }

// --- conversions -------------------------------------------------------------

bool XMLTextToBoolean(std::string_view text) {
  return XMLSameText(text, "true") || text == "1" || XMLSameText(text, "yes");
}

int XMLTextToInteger(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  if (!digits.empty() && digits.front() != '+') {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size()) return value;
  }
  throw EBrixaError("'" + std::string(text) + "' is not a valid integer value");
}

float XMLTextToFloat(std::string_view text) {
  if (XMLSameText(text, "nan") || XMLSameText(text, "inf") || XMLSameText(text, "-inf")) return 0.0f;
  std::string_view number = text;
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  // Only a plain decimal number: from_chars would also take "infinity" or "nan(...)".
  bool plain = !number.empty();
  for (char c : number) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) plain = false;
  }
  if (plain) {
    const char* first = number.data();
    const char* last = first + number.size();
    float value = 0.0f;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end == last) {
      if (error == std::errc()) return value;
      if (error == std::errc::result_out_of_range) {
        // Underflow reads as the nearest float (zero or a denormal); overflow is not a float.
        double wide = 0.0;
        auto [wideEnd, wideError] = std::from_chars(first, last, wide, std::chars_format::general);
        if (wideEnd == last && wideError == std::errc() && std::fabs(wide) < 1.0) return static_cast<float>(wide);
      }
    }
  }
  throw EBrixaError("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace brixa
