#pragma once
// The reader of the editor's XML subset: elements, attributes in double quotes,
// character data, comments, the five named entities and decimal character
// references. XML declarations, processing instructions, DOCTYPE, CDATA and
// namespaces are rejected with a syntax error. Element and attribute names are
// lower-cased.
//
// Text encoding: the whole input is decoded before parsing. When it is valid
// UTF-8 it is taken as UTF-8 (a leading byte-order mark is dropped); otherwise
// it is a file from an older version written in the Windows-1252 code page and
// every byte is converted to UTF-8. A character reference "&#N;" yields the
// Windows-1252 character N modulo 256, as UTF-8. Every string in the tree is
// UTF-8. Columns in messages count characters; positions count bytes of the
// decoded text from 1. A line ends at CR, LF or CR LF.
//
// Limits: elements nest at most kXMLMaxDepth levels and a file holds at most
// kXMLMaxFileBytes; past either the reader raises an error naming the file (for
// files) and the line. Parsing is iterative, so no input can exhaust the stack.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "formats/XMLNode.h"

namespace brixa {

inline constexpr int kXMLMaxDepth = 256;
inline constexpr std::int64_t kXMLMaxFileBytes = std::int64_t(1) << 30;

// Returns the bytes as UTF-8: unchanged when they are valid UTF-8, otherwise
// read as Windows-1252.
std::string XMLInputToUTF8(std::string bytes);
bool IsValidUTF8(std::string_view bytes);
// Length of the valid UTF-8 sequence starting at text[index], 0 when invalid.
std::size_t ValidUTF8SequenceLength(std::string_view text, std::size_t index);
// Appends the Windows-1252 character with this code (0..255) as UTF-8.
void AppendWindows1252AsUTF8(std::string& out, unsigned char code);
// Decodes the five named entities and "&#N;"; anything else stays literal.
std::string DecodeXMLEntities(std::string_view text);

class TXMLReader {
 public:
  using TProgressEvent = std::function<void(std::int64_t position, std::int64_t total)>;

  // Reads from a stream it does not own; the stream must outlive the reader.
  explicit TXMLReader(std::istream& source);
  virtual ~TXMLReader();
  TXMLReader(const TXMLReader&) = delete;
  TXMLReader& operator=(const TXMLReader&) = delete;

  // Parses the whole input on the first call; later calls return the same
  // tree. Raises EBrixaError on any syntax error (no partial tree remains).
  TXMLNode* RootNode();
  // Hands the tree to the caller (parsing first if needed).
  std::unique_ptr<TXMLNode> TakeRootNode();

  // Raised while parsing, every 32 tokens, with the token's position and the
  // input length.
  TProgressEvent OnProgress;

 protected:
  TXMLReader() = default;
  // The whole raw input.
  virtual std::string ReadSource();
  // File name for messages; empty for strings and streams.
  std::string SourceName;

 private:
  std::istream* Source = nullptr;
  std::unique_ptr<TXMLNode> Root;
  bool Parsed = false;
  std::string Failure;  // the message of a failed parse, raised again by later calls
};

// Opens the file read-only at construction ("Cannot open file ..." when that
// fails) and reads it whole on the first RootNode call.
class TXMLFileReader : public TXMLReader {
 public:
  explicit TXMLFileReader(const std::filesystem::path& fileName);

 protected:
  std::string ReadSource() override;

 private:
  struct TCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, TCloser> File;
};

class TXMLStringReader : public TXMLReader {
 public:
  explicit TXMLStringReader(std::string text);

 protected:
  std::string ReadSource() override;

 private:
  std::string Text;
};

}  // namespace brixa
