#pragma once
// Streaming writer of indented XML (CR LF line breaks, two spaces per level)
// and the two streams it writes to.
//
// Text encoding: output is UTF-8. Strings are expected in UTF-8; a byte that
// is not part of a valid UTF-8 sequence is taken as Windows-1252 and written as
// the UTF-8 form of that character, so the output is always valid UTF-8 and
// reads back as such.
//
// Saving never loses the previous file: TXMLFileWriter writes to a temporary
// file beside the target and only Commit() replaces the target (flush, sync,
// close, check, rename). A writer destroyed without Commit() - for example
// while an exception unwinds - removes the temporary file and leaves the
// target as it was.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace brixa {

// Destination of a TXMLWriter.
class TWriteStream {
 public:
  virtual ~TWriteStream() = default;
  virtual void Write(const char* data, std::size_t count) = 0;
  void Write(std::string_view text) { Write(text.data(), text.size()); }
};

// Buffered writer that replaces a file atomically. Construction creates the
// temporary file (raising "Cannot create file ..." when it cannot).
class TBufferedFileStream : public TWriteStream {
 public:
  TBufferedFileStream(const std::filesystem::path& fileName, std::size_t bufferSize);
  ~TBufferedFileStream() override;
  TBufferedFileStream(const TBufferedFileStream&) = delete;
  TBufferedFileStream& operator=(const TBufferedFileStream&) = delete;

  using TWriteStream::Write;
  void Write(const char* data, std::size_t count) override;
  // Writes the filled part of the buffer to the temporary file.
  void Flush();
  // Flushes, syncs and closes the temporary file and renames it over the
  // target. Raises EBrixaError naming the file on any failure (the target is
  // then unchanged). Further writes are not allowed afterwards.
  void Commit();

 private:
  void WriteThrough(const char* data, std::size_t count);
  [[noreturn]] void Fail(const std::string& what);
  void Discard() noexcept;

  std::filesystem::path Target;
  std::filesystem::path Temporary;
  int Descriptor = -1;
  std::string Buffer;
  std::size_t Filled = 0;
};

// Growable in-memory stream.
class TBufferedStringStream : public TWriteStream {
 public:
  explicit TBufferedStringStream(std::size_t initialCapacity);

  using TWriteStream::Write;
  void Write(const char* data, std::size_t count) override;
  // The text written so far.
  std::string GetText() const { return Text; }
  const std::string& Data() const { return Text; }

 private:
  std::string Text;
};

class TXMLWriter {
 public:
  // Writes to a stream it does not own.
  explicit TXMLWriter(TWriteStream& destination);
  virtual ~TXMLWriter() = default;
  TXMLWriter(const TXMLWriter&) = delete;
  TXMLWriter& operator=(const TXMLWriter&) = delete;

  // Calls must nest properly; EndTag does not check its name against the open element.
  void BeginTag(std::string_view name);
  void EndTag(std::string_view name);
  // Escapes the text and adds it to the current element's text.
  void AddText(std::string_view text);
  // Raise "Couldn't add property "<name>". No tag opened." when no start tag is open.
  void AddProperty(std::string_view name, std::string_view value);
  void AddProperty(std::string_view name, const std::string& value) { AddProperty(name, std::string_view(value)); }
  void AddProperty(std::string_view name, const char* value) { AddProperty(name, std::string_view(value)); }
  void AddProperty(std::string_view name, int value);
  void AddProperty(std::string_view name, bool value);
  void AddProperty(std::string_view name, float value);
  // Written as a 32-bit float, like every float in these files.
  void AddProperty(std::string_view name, double value) { AddProperty(name, static_cast<float>(value)); }
  void AddPropertyIf(std::string_view name, bool flag, float value);

 private:
  void WriteRawProperty(std::string_view name, std::string_view escapedValue);
  void CheckTagOpen(std::string_view name) const;

  TWriteStream& Destination;
  std::string PendingText;
  std::string Indent;
  std::string OpenName;
  bool TagOpen = false;
};

class TXMLFileWriter : public TXMLWriter {
 public:
  explicit TXMLFileWriter(const std::filesystem::path& fileName);
  // Completes the file and replaces the target (see TBufferedFileStream::Commit).
  void Commit() { Stream->Commit(); }

 private:
  explicit TXMLFileWriter(std::unique_ptr<TBufferedFileStream> stream);
  std::unique_ptr<TBufferedFileStream> Stream;
};

class TXMLStringWriter : public TXMLWriter {
 public:
  TXMLStringWriter();
  std::string GetText() const { return Stream->GetText(); }

 private:
  explicit TXMLStringWriter(std::unique_ptr<TBufferedStringStream> stream);
  std::unique_ptr<TBufferedStringStream> Stream;
};

// Seven significant digits, trailing zeros removed; fixed notation from 0.0001
// up to 10^7, otherwise "1.234568E7" / "1E-5"; "NAN", "INF", "-INF".
std::string FormatXMLFloat(float value);
std::string FormatXMLInteger(int value);
// Replaces the five special characters by their entities; other characters
// are kept (invalid UTF-8 bytes become the UTF-8 of their Windows-1252 character).
std::string EscapeXMLText(std::string_view text);

}  // namespace brixa
