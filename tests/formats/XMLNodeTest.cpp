/*
 * Tests the XML node's attribute getters, its child tree and the case-insensitive string
 * dictionary that holds attributes. Nodes and dictionaries are built directly, without the reader.
 * Results, or the messages of caught errors, are compared against expected text. The typed getters
 * are checked against one table in which each row gives the attribute text, the expected boolean,
 * and the expected integer and float results, each written either as printed text or as the error
 * message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/XMLNode.h"
#include "geometry/Errors.h"

namespace brixa {
namespace {

// Runs the callable and returns the message of any EBrixaError it throws, or "(no error)" when it
// returns normally; exceptions of other types pass on to the test framework.
template <class F>
std::string ErrorOf(F&& call) {
  try {
    call();
  } catch (const EBrixaError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(XMLNodeProperties, TypedGettersConvertOrFailWithTheirMessage) {
  struct TCase {
    std::string Value;
    bool Boolean;
    std::string Integer;  // the value as text, or the error message
    std::string Float;
  };
  // Only "true", "Yes" and "1" read as true here; "on", the empty string and other numbers read as
  // false instead of failing. "2147483648", one past the largest 32-bit signed value, is rejected
  // as an integer but reads as a float. "NAN", "-Inf" and the underflowing "1e-50" read as 0,
  // while "infinity" and "1e50" fail. Surrounding blanks and a decimal comma are never accepted.
  const std::vector<TCase> cases = {
      {"true", true, "'true' is not a valid integer value", "'true' is not a valid floating point value"},
      {"Yes", true, "'Yes' is not a valid integer value", "'Yes' is not a valid floating point value"},
      {"1", true, "1", "1"},
      {"on", false, "'on' is not a valid integer value", "'on' is not a valid floating point value"},
      {"0", false, "0", "0"},
      {"", false, "'' is not a valid integer value", "'' is not a valid floating point value"},
      {"-42", false, "-42", "-42"},
      {"+7", false, "7", "7"},
      {"1.5", false, "'1.5' is not a valid integer value", "1.5"},
      {"2147483648", false, "'2147483648' is not a valid integer value", "2.14748e+09"},
      {"NAN", false, "'NAN' is not a valid integer value", "0"},
      {"-Inf", false, "'-Inf' is not a valid integer value", "0"},
      {"infinity", false, "'infinity' is not a valid integer value", "'infinity' is not a valid floating point value"},
      {"1E-5", false, "'1E-5' is not a valid integer value", "1e-05"},
      {"1e-50", false, "'1e-50' is not a valid integer value", "0"},
      {"1e50", false, "'1e50' is not a valid integer value", "'1e50' is not a valid floating point value"},
      {"1,5", false, "'1,5' is not a valid integer value", "'1,5' is not a valid floating point value"},
      {" 1", false, "' 1' is not a valid integer value", "' 1' is not a valid floating point value"},
  };
  for (const TCase& c : cases) {
    TXMLNode node("n");
    node.SetProperty("v", c.Value);
    EXPECT_EQ(node.GetPropertyAsBoolean("v"), c.Boolean) << c.Value;
    std::string integer;
    // std::to_string never yields an empty string, so integer stays empty only when the getter
    // threw before the assignment ran; the next line then compares the error message instead.
    const std::string integerError = ErrorOf([&] { integer = std::to_string(node.GetPropertyAsInteger("v")); });
    EXPECT_EQ(integer.empty() ? integerError : integer, c.Integer) << c.Value;
    std::string real;
    const std::string floatError = ErrorOf([&] {
      char buffer[32];
      // "%g" prints six significant digits, so 2147483648 shows as "2.14748e+09" and 1E-5 as
      // "1e-05"; the cast to double matches what the variadic call expects.
      std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(node.GetPropertyAsFloat("v")));
      real = buffer;
    });
    EXPECT_EQ(real.empty() ? floatError : real, c.Float) << c.Value;
  }
}

TEST(XMLNodeProperties, MissingAttributeNamesAttributeAndNode) {
  TXMLNode bare("vertex");
  TXMLNode other("vertex");
  other.SetProperty("y", "1");
  const std::string expected = "Property \"x\" not found for node \"vertex\".";
  // A node without attributes and a node holding a different attribute must fail the same way,
  // from the plain getter and from every typed getter, with a message naming both the attribute
  // and the node.
  for (const TXMLNode* node : {&bare, &other}) {
    EXPECT_FALSE(node->HasProperty("x"));
    EXPECT_EQ(ErrorOf([&] { node->GetProperty("x"); }), expected);
    EXPECT_EQ(ErrorOf([&] { node->GetPropertyAsBoolean("x"); }), expected);
    EXPECT_EQ(ErrorOf([&] { node->GetPropertyAsInteger("x"); }), expected);
    EXPECT_EQ(ErrorOf([&] { node->GetPropertyAsFloat("x"); }), expected);
  }
}

// AddChild takes ownership and returns the stored child. Children(i) gives null for any index
// outside 0..ChildCount()-1, negative ones included, rather than failing.
TEST(XMLNodeTree, ChildrenOwnedAndOutOfRangeIsNull) {
  TXMLNode root("a");
  EXPECT_EQ(root.Children(0), nullptr);
  TXMLNode* child = root.AddChild(std::make_unique<TXMLNode>("b"));
  EXPECT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(root.Children(0), child);
  EXPECT_EQ(root.Children(1), nullptr);
  EXPECT_EQ(root.Children(-1), nullptr);
}

TEST(XMLNodeTree, FreeingAVeryDeepTreeDoesNotRecurse) {
  auto root = std::make_unique<TXMLNode>("a");
  TXMLNode* tip = root.get();
  // Builds a chain of one million nested nodes, each the only child of the one before it.
  for (int i = 0; i < 1000000; ++i) tip = tip->AddChild(std::make_unique<TXMLNode>("a"));
  // Freeing the root frees the whole chain; the test can reach SUCCEED only if this teardown
  // finishes without running out of stack.
  root.reset();
  SUCCEED();
}

// Each count is checked separately, from a few keys up to forty.
TEST(StringDictionary, IgnoresCaseKeepsOrderAndIndexesLargeSets) {
  for (int count : {3, 10, 11, 40}) {
    TStringDictionary dictionary;
    for (int i = 0; i < count; ++i) dictionary.SetValue("Key" + std::to_string(i), std::to_string(i));
    // Setting "KEY1" replaces the value stored under "Key1" instead of adding an entry, so Count
    // stays at count and Key(1) keeps the first spelling, "Key1".
    dictionary.SetValue("KEY1", "replaced");
    ASSERT_EQ(dictionary.Count(), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(dictionary.Key(i), "Key" + std::to_string(i));
      EXPECT_TRUE(dictionary.HasKey("kEy" + std::to_string(i)));
      EXPECT_EQ(dictionary.GetValue("key" + std::to_string(i)), i == 1 ? "replaced" : std::to_string(i));
    }
    EXPECT_FALSE(dictionary.HasKey("key"));
    // Key with an index one past the end returns an empty string rather than failing.
    EXPECT_EQ(dictionary.Key(count), "");
  }
}

TEST(StringDictionary, GetValueNeverTrustsAFailedOrStaleLookup) {
  TStringDictionary dictionary;
  dictionary.SetValue("a", "1");
  // A failed look-up is cached as absent: reading the same key must not use it.
  EXPECT_FALSE(dictionary.HasKey("missing"));
  EXPECT_EQ(ErrorOf([&] { dictionary.GetValue("missing"); }), "Key \"missing\" not found.");
  // The key added after the failed look-up is found.
  EXPECT_FALSE(dictionary.HasKey("b"));
  dictionary.SetValue("b", "2");
  EXPECT_EQ(dictionary.GetValue("b"), "2");
  // A cached hit survives growth into the hashed form.
  EXPECT_TRUE(dictionary.HasKey("a"));
  // Adds twenty keys, taking the dictionary from two to twenty-two entries.
  for (int i = 0; i < 20; ++i) dictionary.SetValue("k" + std::to_string(i), "v");
  EXPECT_EQ(dictionary.GetValue("a"), "1");
  EXPECT_EQ(dictionary.GetValue("A"), "1");
}

}  // namespace
}  // namespace brixa
