#pragma once
// One element of a parsed XML document and the ordered, case-insensitive
// attribute dictionary it owns. Names handed to the look-ups may use any case;
// the reader stores element and attribute names lower-cased.
//
// Text is UTF-8 (see XMLReader.h for how older Windows-1252 files are read).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brixa {

// Ordered string-to-string map. Keys match ignoring ASCII case. Up to ten keys
// are searched linearly; above that an index of lower-cased keys is kept. The
// slot of the most recent look-up is cached so that HasKey followed by
// GetValue searches once; the cache is dropped on every change and the slot's
// key is re-checked before use, so a failed or stale entry is never trusted.
class TStringDictionary {
 public:
  TStringDictionary() = default;
  // Entry storage taken from this resource (used for parsed trees).
  explicit TStringDictionary(std::pmr::memory_resource* resource) : Entries(resource) {}

  void SetValue(std::string_view key, std::string_view value);
  void SetValue(std::string_view key, std::string&& value);
  // As SetValue, storing a newly added key lower-cased (used by the reader).
  void SetValueLowerKey(std::string_view key, std::string&& value);
  void SetValueLowerKey(std::string_view key, std::string_view value);
  void SetValue(std::string_view key, const char* value) { SetValue(key, std::string_view(value)); }
  void SetValue(std::string_view key, const std::string& value) { SetValue(key, std::string_view(value)); }
  bool HasKey(std::string_view key) const;
  // Raises "Key "<key>" not found." when absent.
  const std::string& GetValue(std::string_view key) const;

  int Count() const { return static_cast<int>(Entries.size()); }
  // Insertion order; empty strings for an index out of range.
  const std::string& Key(int index) const;
  const std::string& Value(int index) const;

 private:
  int Find(std::string_view key) const;
  int Append(std::string_view key, bool lowerCase);

  struct TEntry {
    std::string Key;
    std::string Value;
  };
  std::pmr::vector<TEntry> Entries;
  std::unique_ptr<std::unordered_map<std::string, int>> Index;  // lower-cased key -> slot, above ten keys
  mutable int LastIndex = -1;
  bool HeapStrings = false;  // some key or value holds heap storage

  friend class TXMLNode;
  // Records whether a stored key or value went beyond the in-place capacity.
  void NoteStored(const std::string& text);
  // Ends the dictionary's use of an arena it lives in: the entry storage stays
  // in the arena, and the entries are destroyed only when a string needs it.
  void ReleaseInArena();
};

class TXMLTreeBuilder;

class TXMLNode {
 public:
  TXMLNode() = default;
  explicit TXMLNode(std::string name, std::int64_t position = 0) : Name(std::move(name)), Position(position) {}
  // Frees the subtree without recursion, so any depth is safe. Trees built by
  // the reader keep their nodes in one arena owned by the root and freed whole.
  ~TXMLNode();
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;

  std::string Name;           // lower-cased by the reader
  std::string Text;           // character data directly inside, entity-decoded, joined in document order
  std::int64_t Position = 0;  // input position (bytes, from 1) at which the start tag was recognised

  int ChildCount() const { return static_cast<int>(ChildNodes.size()); }
  // nullptr for an index out of range.
  TXMLNode* Children(int index) const;
  // Takes ownership; returns the added node.
  TXMLNode* AddChild(std::unique_ptr<TXMLNode> node);

  bool HasProperty(std::string_view name) const;
  // Raises "Property "<name>" not found for node "<node name>"." when absent.
  const std::string& GetProperty(std::string_view name) const;
  void SetProperty(std::string_view name, std::string_view value);
  void SetProperty(std::string_view name, std::string&& value);
  // As SetProperty, storing a new attribute name lower-cased (used by the reader).
  void SetPropertyLowerName(std::string_view name, std::string&& value) {
    Attributes.SetValueLowerKey(name, std::move(value));
  }
  void SetPropertyLowerName(std::string_view name, std::string_view value) { Attributes.SetValueLowerKey(name, value); }
  void SetProperty(std::string_view name, const char* value) { SetProperty(name, std::string_view(value)); }
  void SetProperty(std::string_view name, const std::string& value) { SetProperty(name, std::string_view(value)); }
  // "true", "1", "yes" in any case are true; everything else is false.
  bool GetPropertyAsBoolean(std::string_view name) const;
  // Raises "'<text>' is not a valid integer value" for non-integers.
  int GetPropertyAsInteger(std::string_view name) const;
  // "nan", "inf", "-inf" (any case) read as 0; raises
  // "'<text>' is not a valid floating point value" for other non-numbers.
  float GetPropertyAsFloat(std::string_view name) const;

  // The attributes in document order (nullptr when the node has none).
  const TStringDictionary* Properties() const { return Attributes.Count() > 0 ? &Attributes : nullptr; }

 private:
  friend class TXMLTreeBuilder;
  // A node placed in an arena; its child and attribute storage come from it too.
  TXMLNode(std::int64_t position, std::pmr::memory_resource* arena)
      : Position(position), ChildNodes(arena), Attributes(arena), InArena(true) {}

  // Declared first so that it is released after the storage taken from it.
  std::unique_ptr<std::pmr::memory_resource> Arena;  // only on the root of a tree built by the reader
  std::pmr::vector<TXMLNode*> ChildNodes;  // owned: deleted, or destroyed in place when in the arena
  TStringDictionary Attributes;
  bool InArena = false;

  // Used instead of the destructor for nodes in the arena.
  void ReleaseInArena();
};

// Used by the reader to build a tree whose nodes, child lists and attribute
// lists all live in one arena owned by the root, so that building needs few
// allocations and freeing the tree releases a handful of large blocks.
class TXMLTreeBuilder {
 public:
  // A root node owning a new, empty arena.
  static std::unique_ptr<TXMLNode> NewRoot(std::int64_t position);
  // A new last child of parent, placed in root's arena.
  static TXMLNode* AddChild(TXMLNode& root, TXMLNode& parent, std::int64_t position);
};

// The conversions behind the typed getters, usable on any text.
bool XMLTextToBoolean(std::string_view text);
int XMLTextToInteger(std::string_view text);
float XMLTextToFloat(std::string_view text);

// ASCII lower-casing and case-insensitive comparison used for names.
std::string XMLLowerCase(std::string_view text);
bool XMLSameText(std::string_view a, std::string_view b);

}  // namespace brixa
