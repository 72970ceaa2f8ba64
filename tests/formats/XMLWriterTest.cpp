/*
 * Tests the XML writer and its helpers. The string writer lays elements out with two-space
 * indentation and CRLF between lines, closes empty elements as "<x />" and escapes text and
 * values. Properties are formatted by type, floats get a seven-digit text form, and output is
 * always UTF-8. Written documents read back through the reader unchanged. The file writer writes
 * to a temporary file and replaces the target only on Commit. The buffered stream behind the
 * writer grows from any capacity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "formats/XMLReader.h"
#include "formats/XMLWriter.h"
#include "geometry/Errors.h"

namespace brixa {
namespace {

namespace fs = std::filesystem;

// The file is read in binary mode, so CRLF bytes and exact contents are compared without
// translation.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A property added after AddText ("q") still lands in the start tag. An element holding only text
// stays on one line, and an element with no content closes itself. No line break follows the
// root's end tag.
TEST(XMLWriter, IndentsNestedElementsWithCrLf) {
  TXMLStringWriter writer;
  writer.BeginTag("scene");
  writer.AddProperty("version", "1.6");
  writer.BeginTag("settings");
  writer.AddProperty("name", "x");
  writer.EndTag("settings");
  writer.BeginTag("list");
  writer.BeginTag("item");
  writer.AddText("a<b");
  writer.AddProperty("q", std::string("\"x\""));
  writer.EndTag("item");
  writer.BeginTag("empty");
  writer.EndTag("empty");
  writer.EndTag("list");
  writer.EndTag("scene");
  EXPECT_EQ(writer.GetText(),
            "<scene version=\"1.6\">\r\n"
            "  <settings name=\"x\" />\r\n"
            "  <list>\r\n"
            "    <item q=\"&quot;x&quot;\">a&lt;b</item>\r\n"
            "    <empty />\r\n"
            "  </list>\r\n"
            "</scene>");
}

// Booleans are written as "true"/"false" and integers and doubles in plain form; the apostrophe is
// escaped as "&apos;". AddPropertyIf writes the attribute only when its condition is true, so
// "skipped" never appears.
TEST(XMLWriter, PropertyKindsAndTheirTextForms) {
  TXMLStringWriter writer;
  writer.BeginTag("a");
  writer.AddProperty("s", "&'<>");
  writer.AddProperty("i", -5);
  writer.AddProperty("t", true);
  writer.AddProperty("f", false);
  writer.AddProperty("x", 0.5f);
  writer.AddProperty("d", 2.25);
  writer.AddPropertyIf("skipped", false, 1.0f);
  writer.AddPropertyIf("kept", true, 1.0f);
  writer.EndTag("a");
  EXPECT_EQ(writer.GetText(),
            "<a s=\"&amp;&apos;&lt;&gt;\" i=\"-5\" t=\"true\" f=\"false\" x=\"0.5\" d=\"2.25\" kept=\"1\" />");
}

// AddProperty throws when no start tag is open: before any BeginTag, and again once a child has
// been written, because the parent's start tag is closed by then.
TEST(XMLWriter, PropertyNeedsAnOpenStartTag) {
  TXMLStringWriter writer;
  const std::string expected = "Couldn't add property \"x\". No tag opened.";
  auto message = [&] {
    try {
      writer.AddProperty("x", 1);
    } catch (const EBrixaError& error) {
      return std::string(error.what());
    }
    return std::string("(no error)");
  };
  EXPECT_EQ(message(), expected);
  writer.BeginTag("a");
  writer.BeginTag("b");
  writer.EndTag("b");
  EXPECT_EQ(message(), expected);  // a child was written since "a" began
}

// Values keep seven significant digits and drop trailing zeros, and negative zero is written as
// "0". Exponent form uses a capital E with no plus sign, from 1E-5 downward and from 1E7 upward.
// For example, 1/3 gives "0.3333333" and 12345678 rounds to "1.234568E7". NaN and the infinities
// are written as "NAN", "INF" and "-INF".
TEST(XMLWriter, FloatsHaveSevenSignificantDigits) {
  const std::vector<std::pair<float, std::string>> cases = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.3333333"},
      {123.456f, "123.456"},
      {0.0001f, "0.0001"},
      {0.00012345678f, "0.0001234568"},
      {0.00001f, "1E-5"},
      {1e-10f, "1E-10"},
      {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},
      {10000000.0f, "1E7"},
      {12345678.0f, "1.234568E7"},
      {-3.4028235e38f, "-3.402823E38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {std::numeric_limits<float>::quiet_NaN(), "NAN"},
      {std::numeric_limits<float>::infinity(), "INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatXMLFloat(value), text) << value;
  // Every float reads back within the rounding of seven digits.
  for (float value : {3.14159265f, -0.000123456f, 98765.4321f, 1.5e-30f, 6.02214e23f}) {
    const float back = XMLTextToFloat(FormatXMLFloat(value));
    EXPECT_NEAR(back, value, std::fabs(value) * 1e-6f) << value;
  }
}

// A tab and the control byte 0x01 pass through unescaped. In the value "v", the writer keeps the
// valid two-byte sequence and converts only the stray byte, whereas the reader takes an entire
// input holding one stray byte as Windows-1252.
TEST(XMLWriter, OutputIsAlwaysUTF8) {
  // Valid UTF-8 passes unchanged; a stray byte is taken as Windows-1252.
  EXPECT_EQ(EscapeXMLText("Gr\xc3\xbc\xc3\x9f"
                          "e"),
            "Gr\xc3\xbc\xc3\x9f"
            "e");
  EXPECT_EQ(EscapeXMLText("Caf\xe9 & \x80"), "Caf\xc3\xa9 &amp; \xe2\x82\xac");
  EXPECT_EQ(EscapeXMLText("\t\x01"), "\t\x01");
  TXMLStringWriter writer;
  writer.BeginTag("a");
  writer.AddProperty("v", "\xc3\xa9\xe9");
  writer.EndTag("a");
  EXPECT_TRUE(IsValidUTF8(writer.GetText()));
  TXMLStringReader reader(writer.GetText());
  EXPECT_EQ(reader.RootNode()->GetProperty("v"), "\xc3\xa9\xc3\xa9");
}

// Builds a document with awkward attribute text, three items with text, and a nested empty group,
// then parses it back.
TEST(XMLWriter, WrittenDocumentReadsBack) {
  TXMLStringWriter writer;
  writer.BeginTag("Scene");
  writer.AddProperty("Name", "a \"b\" & <c> 'd' \r\n \xe2\x82\xac");
  writer.AddProperty("x", 1.25f);
  for (int i = 0; i < 3; ++i) {
    writer.BeginTag("item");
    writer.AddProperty("id", i);
    writer.AddText(" text & <" + std::to_string(i) + "> ");
    writer.EndTag("item");
  }
  writer.BeginTag("group");
  writer.BeginTag("leaf");
  writer.EndTag("leaf");
  writer.EndTag("group");
  writer.EndTag("Scene");

  TXMLStringReader reader(writer.GetText());
  const TXMLNode* root = reader.RootNode();
  // The element written as "Scene" reads back lower-cased, as the reader does with every name.
  EXPECT_EQ(root->Name, "scene");
  // Quotes, '&', angle brackets, the apostrophe and the CR LF pair all survive the round trip
  // inside the value.
  EXPECT_EQ(root->GetProperty("name"), "a \"b\" & <c> 'd' \r\n \xe2\x82\xac");
  EXPECT_FLOAT_EQ(root->GetPropertyAsFloat("x"), 1.25f);
  ASSERT_EQ(root->ChildCount(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(root->Children(i)->GetPropertyAsInteger("id"), i);
    EXPECT_EQ(root->Children(i)->Text, " text & <" + std::to_string(i) + "> ");
  }
  EXPECT_EQ(root->Children(3)->Children(0)->Name, "leaf");
  // Only indentation blanks lie between the root's children, and the reader drops them, so the
  // root text is empty.
  EXPECT_EQ(root->Text, "");
}

// Each test gets its own temporary directory named after the test. The directory is cleared before
// the test and removed afterwards, and Target is "scene.bxs" inside it. Files() lists what the
// directory holds, so a test can check that no temporary file was left behind.
class XMLFileWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("brixa-xml-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Target = Dir / "scene.bxs";
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir)) names.push_back(entry.path().filename().string());
    return names;
  }

  static void WriteDocument(TXMLWriter& writer, const std::string& value) {
    writer.BeginTag("scene");
    writer.AddProperty("v", value);
    writer.EndTag("scene");
  }

  fs::path Dir;
  fs::path Target;
};

// The ten-thousand-character value passes through the buffer more than once. Until Commit the
// target still reads "previous", and afterwards only "scene.bxs" remains in the directory.
TEST_F(XMLFileWriterTest, TargetIsReplacedOnlyOnCommit) {
  std::ofstream(Target, std::ios::binary) << "previous";
  {
    TXMLFileWriter writer(Target);
    WriteDocument(writer, std::string(10000, 'x'));  // more than the buffer
    EXPECT_EQ(ReadFile(Target), "previous");
    writer.Commit();
  }
  EXPECT_EQ(ReadFile(Target), "<scene v=\"" + std::string(10000, 'x') + "\" />");
  EXPECT_EQ(Files(), std::vector<std::string>{"scene.bxs"});
}

// The writer is destroyed by an exception without Commit, so the old contents stay and the
// temporary file is removed.
TEST_F(XMLFileWriterTest, AbandonedWriteKeepsThePreviousFile) {
  std::ofstream(Target, std::ios::binary) << "previous";
  try {
    TXMLFileWriter writer(Target);
    writer.BeginTag("scene");
    writer.AddProperty("big", std::string(20000, 'y'));
    throw EBrixaError("failure while saving");
  } catch (const EBrixaError&) {
  }
  EXPECT_EQ(ReadFile(Target), "previous");
  EXPECT_EQ(Files(), std::vector<std::string>{"scene.bxs"});
}

// When the target is a directory, the final replace fails with a message that starts with "Cannot
// write file" and the path. The directory and its content survive, and no temporary file is left.
// A missing parent directory already fails in the constructor, with "Cannot create file".
TEST_F(XMLFileWriterTest, FailuresNameTheFileAndLeaveNothingBehind) {
  // The target is a directory: the rename fails after the text is complete.
  fs::create_directories(Target / "inside");
  {
    TXMLFileWriter writer(Target);
    WriteDocument(writer, "x");
    try {
      writer.Commit();
      FAIL() << "replaced a directory";
    } catch (const EBrixaError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Cannot write file \"" + Target.string() + "\": ", 0), 0u)
          << error.what();
    }
  }
  EXPECT_TRUE(fs::is_directory(Target / "inside"));
  EXPECT_EQ(Files(), std::vector<std::string>{"scene.bxs"});

  const fs::path missing = Dir / "no-such-dir" / "a.bxs";
  try {
    TXMLFileWriter writer(missing);
    FAIL() << "created a file in a missing directory";
  } catch (const EBrixaError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + missing.string() + "\": No such file or directory.");
  }
}

// Writing through a symbolic link updates the file it points to, the link itself stays a link, and
// the target file keeps its original permission bits.
TEST_F(XMLFileWriterTest, KeepsPermissionsAndWritesThroughSymbolicLinks) {
  const fs::path real = Dir / "real.bxs";
  std::ofstream(real, std::ios::binary) << "previous";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real, Target);
  {
    TXMLFileWriter writer(Target);
    WriteDocument(writer, "new");
    writer.Commit();
  }
  EXPECT_TRUE(fs::is_symlink(Target));
  EXPECT_EQ(ReadFile(real), "<scene v=\"new\" />");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Starting capacities of 0, 1 and 256 must all grow to hold 5000 appended pieces, in order.
TEST(BufferedStringStream, GrowsFromAnyCapacity) {
  for (std::size_t capacity : {std::size_t(0), std::size_t(1), std::size_t(256)}) {
    TBufferedStringStream stream(capacity);
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
      const std::string piece = std::to_string(i) + ",";
      stream.Write(piece);
      expected += piece;
    }
    EXPECT_EQ(stream.GetText(), expected);
  }
}

}  // namespace
}  // namespace brixa
