/*
 * Writes XML text through one of two sinks: a buffered file stream that fills a temporary file
 * beside the target and renames it over the target on Commit, or a growing string. TXMLWriter
 * turns BeginTag, AddProperty, AddText and EndTag calls into markup, keeping the start tag open so
 * that properties can still be added, and holding text until the next tag call. The text helpers
 * escape the five special characters and re-encode stray non-UTF-8 bytes as Windows-1252, so the
 * output matches what XMLReader reads back.
 */
#include "formats/XMLWriter.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/XMLReader.h"
#include "geometry/Errors.h"

namespace brixa {

// --- TBufferedFileStream -----------------------------------------------------

namespace {

// Joined with the process id in temporary names, so concurrent saves in one process and saves from
// different processes get distinct names.
std::atomic<unsigned> temporaryCounter{0};

std::string ErrorText(int error) { return std::system_category().message(error); }

}  // namespace

TBufferedFileStream::TBufferedFileStream(const std::filesystem::path& fileName, std::size_t bufferSize)
    : Target(fileName), Buffer(bufferSize > 0 ? bufferSize : 1, '\0') {
  // Replace what a symbolic link points at, not the link itself.
  std::error_code error;
  // When the target is a link, the resolved path becomes Target, so the temporary file and the
  // final rename land beside the linked file, and the link itself stays in place.
  if (std::filesystem::is_symlink(Target, error)) {
    const auto resolved = std::filesystem::weakly_canonical(Target, error);
    if (!error) Target = resolved;
  }
  struct stat existing {};
  // Read before the temporary file exists, so the mode bits of an existing target can be copied
  // onto the replacement at the end of the constructor.
  const bool exists = ::stat(Target.c_str(), &existing) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = Target;
    candidate += ".~" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++) + ".tmp";
    // O_EXCL never opens a file that is already there, so a leftover name is skipped. Only EEXIST
    // retries, up to 100 times; any other error stops at once and is reported from errno.
    Descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Descriptor >= 0) {
      Temporary = candidate;
      break;
    }
    if (errno != EEXIST) break;
  }
  if (Descriptor < 0) {
    throw EBrixaError("Cannot create file \"" + Target.string() + "\": " + ErrorText(errno) + ".");
  }
  if (exists) (void)::fchmod(Descriptor, existing.st_mode & 07777);
}

TBufferedFileStream::~TBufferedFileStream() { Discard(); }

// Safe to call twice: each resource is reset after release. After a successful Commit, Temporary
// is empty, so the destructor leaves the renamed target alone.
void TBufferedFileStream::Discard() noexcept {
  if (Descriptor >= 0) {
    ::close(Descriptor);
    Descriptor = -1;
  }
  if (!Temporary.empty()) {
    ::unlink(Temporary.c_str());
    Temporary.clear();
  }
}

// The message is built before Discard, since Discard may change errno-based state and clears the
// paths.
void TBufferedFileStream::Fail(const std::string& what) {
  const std::string message = "Cannot write file \"" + Target.string() + "\": " + what + ".";
  Discard();
  throw EBrixaError(message);
}

void TBufferedFileStream::WriteThrough(const char* data, std::size_t count) {
  if (Descriptor < 0) Fail("the file is already closed");
  while (count > 0) {
    // write may store fewer bytes than asked, so the loop advances by what was written; an
    // interrupted call (EINTR) is retried.
    const ssize_t written = ::write(Descriptor, data, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(ErrorText(errno));
    }
    data += written;
    count -= static_cast<std::size_t>(written);
  }
}

// Example with a 4096-byte buffer holding 4000 bytes and a 200-byte write: 96 bytes top it up,
// 4096 are flushed, and the other 104 start the next buffer. A remainder of at least a whole
// buffer skips the copy and goes straight to the descriptor.
void TBufferedFileStream::Write(const char* data, std::size_t count) {
  const std::size_t free = Buffer.size() - Filled;
  if (count < free) {
    std::memcpy(Buffer.data() + Filled, data, count);
    Filled += count;
    return;
  }
  std::memcpy(Buffer.data() + Filled, data, free);
  Filled = Buffer.size();
  Flush();
  data += free;
  count -= free;
  if (count >= Buffer.size()) {
    WriteThrough(data, count);
  } else {
    std::memcpy(Buffer.data(), data, count);
    Filled = count;
  }
}

void TBufferedFileStream::Flush() {
  if (Filled == 0) return;
  WriteThrough(Buffer.data(), Filled);
  Filled = 0;
}

void TBufferedFileStream::Commit() {
  Flush();
  if (Descriptor < 0) Fail("the file is already closed");
  // EINVAL and EROFS are ignored, since they mean the descriptor cannot be synced at all rather
  // than that the data was lost.
  if (::fsync(Descriptor) != 0 && errno != EINVAL && errno != EROFS) Fail(ErrorText(errno));
  const int descriptor = Descriptor;
  // Descriptor is cleared before close so that a failing close does not make Fail's Discard close
  // it a second time.
  Descriptor = -1;
  if (::close(descriptor) != 0) Fail(ErrorText(errno));
  // Only after a complete flush, sync and close is the target replaced; if rename fails, Fail
  // unlinks the temporary file and the old target stays.
  if (::rename(Temporary.c_str(), Target.c_str()) != 0) Fail(ErrorText(errno));
  Temporary.clear();
}

// --- TBufferedStringStream ---------------------------------------------------

TBufferedStringStream::TBufferedStringStream(std::size_t initialCapacity) {
  Text.reserve(initialCapacity > 0 ? initialCapacity : 1);
}

void TBufferedStringStream::Write(const char* data, std::size_t count) { Text.append(data, count); }

// --- text forms --------------------------------------------------------------

namespace {

const char* EntityFor(char c) {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '\'':
      return "&apos;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return nullptr;
  }
}

// True when the text can be written as it is.
bool IsPlainText(std::string_view text) {
  // Returns false for any of the five escaped characters. Bytes of 0x80 and above only need the
  // full UTF-8 check when one is present, so ASCII text is scanned once.
  bool high = false;
  for (char c : text) {
    if (c == '"' || c == '&' || c == '\'' || c == '<' || c == '>') return false;
    if (static_cast<unsigned char>(c) >= 0x80) high = true;
  }
  return !high || IsValidUTF8(text);
}

// Both passes walk the text the same way, so the reserved length matches the bytes appended except
// where the Windows-1252 estimate exceeds the real size.
void AppendEscaped(std::string& out, std::string_view text) {
  // Work out the length first, then fill in one pass.
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (const char* entity = EntityFor(c)) {
      length += std::strlen(entity);
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x80) {
      ++length;
      ++i;
    } else if (const std::size_t sequence = ValidUTF8SequenceLength(text, i)) {
      length += sequence;
      i += sequence;
    } else {
      length += 3;  // a Windows-1252 character takes at most three UTF-8 bytes
      ++i;
    }
  }
  out.reserve(out.size() + length);
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (const char* entity = EntityFor(c)) {
      out += entity;
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      ++i;
    } else if (const std::size_t sequence = ValidUTF8SequenceLength(text, i)) {
      out.append(text.data() + i, sequence);
      i += sequence;
    } else {
      AppendWindows1252AsUTF8(out, static_cast<unsigned char>(c));
      ++i;
    }
  }
}

}  // namespace

// Plain text is copied as it is, without the two escaping passes.
std::string EscapeXMLText(std::string_view text) {
  if (IsPlainText(text)) return std::string(text);
  std::string out;
  AppendEscaped(out, text);
  return out;
}

std::string FormatXMLInteger(int value) {
  char buffer[16];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  return std::string(buffer, end);
}

// The result reads back as a float. Example: 1234.5f gives "1.234500e+03", digits "12345",
// exponent 3, and so "1234.5". 1e7f gives "1E7". NaN, the infinities and both zeros return early.
std::string FormatXMLFloat(float value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0.0f) return "0";
  // Seven significant digits: "d.dddddde[+-]x", rounded once.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  (void)error;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t ePos = text.find('e');
  std::string digits;
  digits += text[0];
  // The digit before the point followed by the six after it; trailing zeros are dropped, but at
  // least one digit is kept.
  digits.append(text.substr(2, ePos - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::string_view exponentText = text.substr(ePos + 1);
  // from_chars does not accept a leading '+', so it is removed; a leading '-' is parsed as part of
  // the number.
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  std::string out;
  if (negative) out += '-';
  const int count = static_cast<int>(digits.size());
  // Exponents -4 to 6 are written without E. Example: 0.00125f has digits "125" and exponent -3,
  // so two zeros follow "0." and the result is "0.00125". 100.0f has digits "1" and exponent 2, so
  // two zeros are padded to make "100".
  if (exponent >= -4 && exponent < 7) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else if (count <= exponent + 1) {
      out += digits;
      out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
      out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
      out += '.';
      out.append(digits, static_cast<std::size_t>(exponent + 1));
    }
  } else {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += FormatXMLInteger(exponent);
  }
  return out;
}

// --- TXMLWriter --------------------------------------------------------------

TXMLWriter::TXMLWriter(TWriteStream& destination) : Destination(destination) {}

// Finishes the parent's start tag and writes its pending text before the child. Only the outermost
// element starts without a CR LF and indent, because Indent is empty there.
void TXMLWriter::BeginTag(std::string_view name) {
  if (TagOpen) Destination.Write(">", 1);
  if (!PendingText.empty()) {
    Destination.Write(PendingText);
    PendingText.clear();
  }
  if (!Indent.empty()) {
    Destination.Write("\r\n", 2);
    Destination.Write(Indent);
  }
  Destination.Write("<", 1);
  Destination.Write(name);
  TagOpen = true;
  OpenName.assign(name);
  Indent.append(2, ' ');
}

// An element that got no text or children since its BeginTag closes as " />". With pending text
// the closing tag follows the text on the same line; otherwise it goes on a new line at the
// parent's indent.
void TXMLWriter::EndTag(std::string_view name) {
  Indent.resize(Indent.size() >= 2 ? Indent.size() - 2 : 0);
  if (TagOpen && name == OpenName && PendingText.empty()) {
    Destination.Write(" />", 3);
  } else {
    if (TagOpen) Destination.Write(">", 1);
    if (!PendingText.empty()) {
      Destination.Write(PendingText);
      PendingText.clear();
    } else {
      Destination.Write("\r\n", 2);
      Destination.Write(Indent);
    }
    Destination.Write("</", 2);
    Destination.Write(name);
    Destination.Write(">", 1);
  }
  TagOpen = false;
}

// Text is held escaped in PendingText and written at the next BeginTag or EndTag, so the start tag
// stays open until then.
void TXMLWriter::AddText(std::string_view text) {
  if (IsPlainText(text)) {
    PendingText.append(text);
  } else {
    AppendEscaped(PendingText, text);
  }
}

// Properties need an unfinished start tag; after EndTag, or before any BeginTag, this raises an
// EBrixaError.
void TXMLWriter::CheckTagOpen(std::string_view name) const {
  if (!TagOpen) throw EBrixaError("Couldn't add property \"" + std::string(name) + "\". No tag opened.");
}

void TXMLWriter::WriteRawProperty(std::string_view name, std::string_view escapedValue) {
  Destination.Write(" ", 1);
  Destination.Write(name);
  Destination.Write("=\"", 2);
  Destination.Write(escapedValue);
  Destination.Write("\"", 1);
}

void TXMLWriter::AddProperty(std::string_view name, std::string_view value) {
  CheckTagOpen(name);
  if (IsPlainText(value)) {
    WriteRawProperty(name, value);
  } else {
    std::string escaped;
    AppendEscaped(escaped, value);
    WriteRawProperty(name, escaped);
  }
}

void TXMLWriter::AddProperty(std::string_view name, int value) {
  CheckTagOpen(name);
  char buffer[16];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  WriteRawProperty(name, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void TXMLWriter::AddProperty(std::string_view name, bool value) {
  CheckTagOpen(name);
  WriteRawProperty(name, value ? "true" : "false");
}

void TXMLWriter::AddProperty(std::string_view name, float value) {
  CheckTagOpen(name);
  WriteRawProperty(name, FormatXMLFloat(value));
}

void TXMLWriter::AddPropertyIf(std::string_view name, bool flag, float value) {
  if (flag) AddProperty(name, value);
}

TXMLFileWriter::TXMLFileWriter(const std::filesystem::path& fileName)
    : TXMLFileWriter(std::make_unique<TBufferedFileStream>(fileName, 4096)) {}

// The base class binds to the stream object before the unique_ptr is moved into Stream. The move
// keeps the same object, so the reference stays valid for the writer's lifetime.
TXMLFileWriter::TXMLFileWriter(std::unique_ptr<TBufferedFileStream> stream)
    : TXMLWriter(*stream), Stream(std::move(stream)) {}

TXMLStringWriter::TXMLStringWriter() : TXMLStringWriter(std::make_unique<TBufferedStringStream>(256)) {}

TXMLStringWriter::TXMLStringWriter(std::unique_ptr<TBufferedStringStream> stream)
    : TXMLWriter(*stream), Stream(std::move(stream)) {}

}  // namespace brixa
