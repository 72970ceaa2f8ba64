/*
 * Tests the XML reader against the exact tree it builds and the exact messages it rejects input
 * with. Parameterised tables of accepted and rejected strings go through TXMLStringReader. Fixture
 * files go through TXMLFileReader, and a plain stream goes through TXMLReader. Parsing happens on
 * the first RootNode call, which returns the same node on every later call, and TakeRootNode hands
 * that node to the caller. Further tests cover the nesting limit, very long values, the input
 * encodings, the progress callback and the decoding of entities.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/XMLReader.h"
#include "geometry/Errors.h"

namespace brixa {
namespace {

// Both the construction and the first RootNode call sit inside the try, so an error raised by
// either one is captured as text.
std::string ErrorOf(const std::string& text) {
  try {
    TXMLStringReader reader(text);
    reader.RootNode();
  } catch (const EBrixaError& error) {
    return error.what();
  }
  return "(no error)";
}

// Label names the generated test case. Name, Text and Children describe the root alone, and
// Attribute and Value, when given, name one root attribute and its expected value.
struct TAcceptCase {
  const char* Label;
  std::string Input;
  std::string Name;
  std::string Text;
  int Children;
  std::string Attribute;  // empty: none checked
  std::string Value;
};

class XMLReaderAccepts : public testing::TestWithParam<TAcceptCase> {};

// Only the root is inspected: its name, joined text, number of children and at most one attribute.
TEST_P(XMLReaderAccepts, BuildsTheExpectedRoot) {
  const TAcceptCase& c = GetParam();
  TXMLStringReader reader(c.Input);
  TXMLNode* root = reader.RootNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name, c.Name);
  EXPECT_EQ(root->Text, c.Text);
  EXPECT_EQ(root->ChildCount(), c.Children);
  if (!c.Attribute.empty()) {
    ASSERT_TRUE(root->HasProperty(c.Attribute));
    EXPECT_EQ(root->GetProperty(c.Attribute), c.Value);
  }
}

// Element and attribute names are lower-cased, so "<A B=...></a>" closes correctly and exposes
// "b". Text on both sides of a child is joined ("x" and "y" give "xy"). Text made only of blanks
// is dropped, but text with content keeps its blanks. Unknown entities and a lone '&' stay
// literal. Inside a quoted value, markup and line breaks are plain characters. A repeated
// attribute, matched without regard to case, takes the last value.
INSTANTIATE_TEST_SUITE_P(
    Syntax, XMLReaderAccepts,
    testing::Values(TAcceptCase{"EmptyWithBlank", "<a />", "a", "", 0, "", ""},
                    TAcceptCase{"EmptyAfterAttribute", "<a b=\"1\"/>", "a", "", 0, "b", "1"},
                    TAcceptCase{"BlankBeforeClose", "<a >x</a>", "a", "x", 0, "", ""},
                    TAcceptCase{"NamesLowerCased", "<A B=\"1\"></a>", "a", "", 0, "b", "1"},
                    TAcceptCase{"TextJoinedAroundChild", "<a>x<b />y</a>", "a", "xy", 1, "", ""},
                    TAcceptCase{"BlankOnlyTextDropped", "<a>\r\n  <b />\r\n  <c></c>\r\n</a>", "a", "", 2, "", ""},
                    TAcceptCase{"TextKeepsItsBlanks", "<a> x y </a>", "a", " x y ", 0, "", ""},
                    TAcceptCase{"Entities", "<a v=\"&lt;&#65;&x;&\" />", "a", "", 0, "v", "<A&x;&"},
                    TAcceptCase{"EntitiesInText", "<a>&quot;&apos;&gt;&amp;amp;</a>", "a", "\"'>&amp;", 0, "", ""},
                    TAcceptCase{"ValueHoldsMarkup", "<a v=\"<b>\r\n</b>\" />", "a", "", 0, "v", "<b>\r\n</b>"},
                    TAcceptCase{"EmptyValue", "<a v=\"\" />", "a", "", 0, "v", ""},
                    TAcceptCase{"RepeatedAttributeReplaces", "<a v=\"1\" V=\"2\" />", "a", "", 0, "v", "2"},
                    TAcceptCase{"BlanksAroundEquals", "<a v\t=\r\n \"1\"w=\"2\"></a>", "a", "", 0, "w", "2"},
                    TAcceptCase{"Comments", "<!-- <x> --><a><!-- a - b -- c --->--><b /></a><!---->", "a", "", 1, "",
                                ""},
                    TAcceptCase{"SurroundingBlanksStripped", " \r\n\t<a>1</a>\r\n\x01 ", "a", "1", 0, "", ""},
                    TAcceptCase{"NameCharacters", "<a-b.c_1 x-y.z_2=\"v\" />", "a-b.c_1", "", 0, "x-y.z_2", "v"}),
    [](const testing::TestParamInfo<TAcceptCase>& param) { return std::string(param.param.Label); });

// Input holds the text to parse, and Message holds the full text the reader must throw.
struct TRejectCase {
  const char* Label;
  std::string Input;
  std::string Message;
};

class XMLReaderRejects : public testing::TestWithParam<TRejectCase> {};

// The whole message must match, including its position and any quoted context.
TEST_P(XMLReaderRejects, WithTheExactMessage) { EXPECT_EQ(ErrorOf(GetParam().Input), GetParam().Message); }

// Positions are 1-based (line, column) of the offending character: in "<a/>" the '/' is column 3,
// since an empty element needs a blank before the slash. The context holds at most ten characters
// up to and including the bad one, as "...hijklmnop?" shows. CRLF and LF line ends give the same
// position (3,4). A single stray character after the root gives "Unexpected end of input", while
// two give "Unexpected text".
INSTANTIATE_TEST_SUITE_P(
    Syntax, XMLReaderRejects,
    testing::Values(
        TRejectCase{"SlashWithoutBlank", "<a/>", "Unexpected character '/' in input (...<a/), position (1, 3)."},
        TRejectCase{"Declaration", "<?xml version=\"1.0\"?><a />",
                    "Unexpected character '?' in input (...<?), position (1, 2)."},
        TRejectCase{"Doctype", "<!DOCTYPE a><a />", "Unexpected character 'D' in input (...<!D), position (1, 3)."},
        TRejectCase{"CData", "<a><![CDATA[x]]></a>", "Unexpected character '[' in input (...<a><![), position (1, 6)."},
        TRejectCase{"Namespace", "<a x:y=\"1\" />", "Unexpected character ':' in input (...<a x:), position (1, 5)."},
        TRejectCase{"UnquotedValue", "<a b=1 />", "Unexpected character '1' in input (...<a b=1), position (1, 6)."},
        TRejectCase{"BlankInEndTag", "<a></a ></a>",
                    "Unexpected character ' ' in input (...<a></a ), position (1, 7)."},
        TRejectCase{"TenCharactersOfContext", "<abcdefghijklmnop?",
                    "Unexpected character '?' in input (...hijklmnop?), position (1, 18)."},
        TRejectCase{"NonAsciiName", "<a\xc3\xa9 />",
                    "Unexpected character '\xc3\xa9' in input (...<a\xc3\xa9), position (1, 3)."},
        TRejectCase{"WrongEndTag", "<a>1</b>", "Opening tag \"a\" doesn't mach closing tag \"b\" (1,8)"},
        TRejectCase{"UnclosedChild", "<a><b></a>", "Opening tag \"b\" doesn't mach closing tag \"a\" (1,10)"},
        TRejectCase{"LinesByCrLf", "<a>\r\n<b>\r\n</c></a>", "Opening tag \"b\" doesn't mach closing tag \"c\" (3,4)"},
        TRejectCase{"LinesByLf", "<a>\n<b>\n</c></a>", "Opening tag \"b\" doesn't mach closing tag \"c\" (3,4)"},
        TRejectCase{"MissingEndTag", "<a>", "Closing tag missing for opening tag a"},
        TRejectCase{"MissingInnerEndTag", "<a><B x=\"1\">", "Closing tag missing for opening tag b"},
        TRejectCase{"TwoRoots", "<a /><b />", "Only 1 root node supported."},
        TRejectCase{"TextAfterRoot", "<a></a>xy", "Unexpected text encountered outside root node (1, 9)."},
        TRejectCase{"TextBeforeRoot", "x<a></a>", "Unexpected text encountered outside root node (1, 2)."},
        TRejectCase{"LastCharacterAfterRoot", "<a></a> x", "Unexpected text encountered outside root node (1, 9)."},
        TRejectCase{"OneCharacterAfterRoot", "<a></a>x", "Unexpected end of input (1, 8)."},
        TRejectCase{"EndTagWithoutRoot", "</a>", "Unexpected token (1, 4)."},
        TRejectCase{"EndTagAfterRoot", "<a></a></a>", "Unexpected token (1, 11)."},
        TRejectCase{"OpenValue", "<a b=\"1>", "Unexpected end of input (1, 8)."},
        TRejectCase{"OpenComment", "<a><!-- x ->", "Unexpected end of input (1, 12)."},
        TRejectCase{"OpenTag", "<a b=\"1\" /", "Unexpected end of input (1, 10)."},
        TRejectCase{"Empty", "", "No rootnode found."}, TRejectCase{"OnlyBlanks", " \r\n\t ", "No rootnode found."},
        TRejectCase{"OnlyComment", "<!-- x -->", "No rootnode found."}),
    [](const testing::TestParamInfo<TRejectCase>& param) { return std::string(param.param.Label); });

// nested(depth) builds depth opening "<a>" tags followed by as many closing tags, so the result is
// a single chain of that depth.
TEST(XMLReader, NestingIsLimitedWithAClearError) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  TXMLStringReader deepest(nested(kXMLMaxDepth));
  const TXMLNode* node = deepest.RootNode();
  // The root counts as level 1, and the loop walks down the single-child chain, adding one level
  // per step.
  int depth = 1;
  while (node->ChildCount() == 1) {
    node = node->Children(0);
    ++depth;
  }
  EXPECT_EQ(depth, kXMLMaxDepth);

  // Each "<a>" takes three columns, so the 257th opening tag ends at column 257 × 3 = 771. The
  // error points at the tag that goes one level past the limit.
  EXPECT_EQ(ErrorOf(nested(kXMLMaxDepth + 1)), "Elements nested deeper than 256 levels (line 1, column 771).");
  // Far deeper input fails the same way instead of exhausting the stack.
  EXPECT_EQ(ErrorOf(nested(1000000)), "Elements nested deeper than 256 levels (line 1, column 771).");
}

TEST(XMLReader, LongTextsAndValuesStayWhole) {
  // 4 << 20 is 4,194,304 characters, used both as an attribute value and as element text.
  const std::string longText(4 << 20, 'x');
  TXMLStringReader reader("<a v=\"" + longText + "\">" + longText + "&amp;</a>");
  const TXMLNode* root = reader.RootNode();
  EXPECT_EQ(root->GetProperty("v").size(), longText.size());
  // The "&amp;" after the text decodes to one '&', so Text is exactly one character longer than
  // longText and ends with '&'.
  EXPECT_EQ(root->Text.size(), longText.size() + 1);
  EXPECT_EQ(root->Text.back(), '&');
}

// Forty attributes and ten thousand children parse into one root.
TEST(XMLReader, ManySiblingsAndAttributes) {
  std::string text = "<a";
  for (int i = 0; i < 40; ++i) text += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  text += ">";
  for (int i = 0; i < 10000; ++i) text += "<b />";
  text += "</a>";
  TXMLStringReader reader(text);
  const TXMLNode* root = reader.RootNode();
  EXPECT_EQ(root->ChildCount(), 10000);
  // "K39" finds the attribute written as "k39" because lookup ignores case, and Key(0) being "k0"
  // shows that attributes keep their document order.
  EXPECT_EQ(root->GetPropertyAsInteger("K39"), 39);
  EXPECT_EQ(root->Properties()->Key(0), "k0");
}

// When the whole input is valid UTF-8 it is kept as it is. A single invalid byte makes the reader
// take the entire input as Windows-1252 and convert all of it, so the valid sequence in the fourth
// case changes too. A leading byte-order mark is dropped. "&#128;" gives the same bytes as the raw
// 0x80 in the third case, and "&#0;" leaves a NUL character inside the text.
TEST(XMLReader, DecodesUTF8AndFallsBackToWindows1252) {
  struct TCase {
    std::string Input;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"<a>Gr\xc3\xbc\xc3\x9f \xe2\x82\xac</a>", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac"},  // UTF-8 kept
      {"\xEF\xBB\xBF<a>x</a>", "x"},                                                  // byte-order mark dropped
      {"<a>Caf\xe9 \x80 \x81</a>", "Caf\xc3\xa9 \xe2\x82\xac \xc2\x81"},              // Windows-1252 bytes
      {"<a>\xc3\xa9\xe9</a>", "\xc3\x83\xc2\xa9\xc3\xa9"},      // one stray byte: the whole input is Windows-1252
      {"<a>\xed\xa0\x80</a>", "\xc3\xad\xc2\xa0\xe2\x82\xac"},  // encoded surrogate is not UTF-8
      {"<a>&#233;&#128;&#321;&#0;</a>", std::string("\xc3\xa9\xe2\x82\xac"
                                                    "A") +
                                            '\0'},
  };
  for (const TCase& c : cases) {
    TXMLStringReader reader(c.Input);
    EXPECT_EQ(reader.RootNode()->Text, c.Expected) << c.Input;
  }
}

// Both fixture files yield the same text although they are stored in different encodings, and
// "NAME" finds the attribute written in lower case.
TEST(XMLReader, ReadsFilesAndNamesThemInItsOwnMessages) {
  const std::string dir = std::string(BRIXA_FIXTURES_DIR) + "/xml/";
  {
    TXMLFileReader reader(dir + "utf8.xml");
    const TXMLNode* material = reader.RootNode()->Children(0);
    EXPECT_EQ(material->Name, "material");
    EXPECT_EQ(material->GetProperty("NAME"), "Stein & Moos \xc3\xa9");
    EXPECT_EQ(material->GetPropertyAsInteger("id"), 3);
    EXPECT_EQ(reader.RootNode()->Children(1)->Text,
              "Gr\xc3\xbc\xc3\x9f"
              "e");
  }
  {
    TXMLFileReader reader(dir + "windows1252.xml");
    EXPECT_EQ(reader.RootNode()->Children(0)->GetProperty("name"), "Caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(reader.RootNode()->Children(1)->Text,
              "Gr\xc3\xbc\xc3\x9f"
              "e");
  }
  {
    TXMLFileReader reader(dir + "mismatch.xml");
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees an EBrixaError.
    EXPECT_THROW(
        {
          try {
            reader.RootNode();
          } catch (const EBrixaError& error) {
            EXPECT_STREQ(error.what(), "Opening tag \"b\" doesn't mach closing tag \"a\" (4,6)");
            throw;
          }
        },
        EBrixaError);
    // A failed parse fails the same way again.
    EXPECT_THROW(reader.RootNode(), EBrixaError);
  }
  // A missing file already fails in the constructor, with the path and the system's error text in
  // the message.
  try {
    TXMLFileReader reader(dir + "missing.xml");
    FAIL() << "opened a missing file";
  } catch (const EBrixaError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + dir + "missing.xml\": No such file or directory.");
  }
}

// Two RootNode calls give the same pointer, so parsing happens only once, and TakeRootNode hands
// over that very node together with its children.
TEST(XMLReader, ParsesOnceAndHandsTheTreeOver) {
  std::istringstream stream("<a><b /></a>");
  TXMLReader reader(stream);
  TXMLNode* first = reader.RootNode();
  EXPECT_EQ(reader.RootNode(), first);
  std::unique_ptr<TXMLNode> taken = reader.TakeRootNode();
  EXPECT_EQ(taken.get(), first);
  EXPECT_EQ(taken->Children(0)->Name, "b");
  EXPECT_EQ(taken->Children(0)->Position, 6);
}

// The callback receives the current input position and the total length after every 32 tokens, and
// once more at the end. "<a>" is one token and each "<b />" is two. After "<a>" and fifteen whole
// "<b />" elements, 31 tokens have been read, and the 16th "<b" is the 32nd token. That puts the
// first call at 3 + 15 × 5 + 3 = 81.
TEST(XMLReader, ReportsProgressEveryThirtyTwoTokens) {
  // 1 + 31 x 2 + 1 = 64 tokens.
  std::string text = "<a>";
  for (int i = 0; i < 31; ++i) text += "<b />";
  text += "</a>";
  TXMLStringReader reader(text);
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  reader.OnProgress = [&](std::int64_t position, std::int64_t total) { calls.emplace_back(position, total); };
  reader.RootNode();
  const auto length = static_cast<std::int64_t>(text.size());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(std::int64_t(3 + 15 * 5 + 3), length));  // the blank after the 16th "<b"
  EXPECT_EQ(calls[1], std::make_pair(length, length));
}

// Named entities are recognised only in lower case, so "&AMP;" stays as it is. Decimal references
// are decoded, while "&#x41;", "&#;" and "&#6a;" remain literal. In "&&lt;" the first '&' is kept
// and the second one starts the entity.
TEST(XMLEntities, DecodeLeavesUnknownAndUnfinishedReferences) {
  const std::vector<std::pair<std::string, std::string>> cases = {{"&lt;&#65;&x;&", "<A&x;&"},
                                                                  {"a&amp;b", "a&b"},
                                                                  {"&&lt;", "&<"},
                                                                  {"&#;&#x41;&#6a;", "&#;&#x41;&#6a;"},
                                                                  {"&AMP;", "&AMP;"},
                                                                  {"&#99999999999999999999;", "\xc3\xbf"},
                                                                  {"plain", "plain"}};
  for (const auto& [input, expected] : cases) EXPECT_EQ(DecodeXMLEntities(input), expected) << input;
}

}  // namespace
}  // namespace brixa
