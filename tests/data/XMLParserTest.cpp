// The XML reader: documents to trees, and faulty documents to the exact
// message and line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/CBuffer.h"
#include "data/CXMLParser.h"
#include "tests/data/DataTestSupport.h"

using namespace datatest;

namespace {

// A compact form of a tree: name[attr=value,...]("content"){children},
// text runs as 'text', CDATA as <![text]>, comments as <!--text-->.
std::string Dump(const CXMLNode& n) {
  // CDATA and comment nodes print only their content. Other nodes print their name, attributes,
  // content and children in turn.
  switch (n.type) {
    case XML_CDATA:
      return "<![" + n.content + "]>";
    case XML_COMMENT:
      return "<!--" + n.content + "-->";
    default:
      break;
  }
  // Elements below the root also carry XML_TEXT but have a name, so only a nameless node counts as
  // a text run.
  if (n.type == XML_TEXT && n.name.empty()) return "'" + n.content + "'";
  std::string s = n.name;
  if (!n.attributes.empty()) {
    s += "[";
    bool first = true;
    // Attributes come out in the order their container holds them. The AttributeValues case
    // expects v, v2, w, which is name order, not document order.
    for (const auto& [k, v] : n.attributes) {
      s += (first ? "" : ",") + k + "=" + v;
      first = false;
    }
    s += "]";
  }
  if (!n.content.empty()) s += "(\"" + n.content + "\")";
  if (!n.children.empty()) {
    s += "{";
    // Children are dumped recursively, separated by single spaces.
    for (size_t i = 0; i < n.children.size(); ++i) s += (i ? " " : "") + Dump(*n.children[i]);
    s += "}";
  }
  return s;
}

// The buffer is freed when this returns, so the tree checked afterwards must not depend on the
// source staying alive.
bool ParseText(CXMLParser& parser, const std::string& text, uint32_t options = 0) {
  std::unique_ptr<CBuffer> source(NewBuffer(ToBytes(text)));
  return parser.Parse(source.get(), options);
}

struct TreeCase {
  const char* name;
  std::string document;
  uint32_t options;
  std::string tree;
};

// Lets gtest print a failing case by its name rather than by its raw bytes.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class XMLTrees : public testing::TestWithParam<TreeCase> {};

TEST_P(XMLTrees, ParseToTheExpectedTree) {
  const TreeCase& c = GetParam();
  CXMLParser parser;
  ASSERT_TRUE(ParseText(parser, c.document, c.options)) << parser.GetErrorText();
  // The parser is itself the root node, so it is dumped directly.
  EXPECT_EQ(Dump(parser), c.tree);
  // The root reports XML_ELEMENT, unlike the elements below it.
  EXPECT_EQ(parser.type, static_cast<uint32_t>(XML_ELEMENT));
  EXPECT_EQ(parser.GetErrorText(), nullptr);
}

// Case names become the test names, so they must be unique identifiers. Among the cases: only the
// five predefined entities are decoded, and &copy; and &#65; stay as written. Attribute values may
// hold raw < > and newlines. Text alone becomes content, but text next to an element becomes a
// child. Blank-only runs are dropped with XMLOPT_DROP_BLANK_TEXT, while XMLOPT_TRIM_TEXT trims
// every run and drops those left empty.
INSTANTIATE_TEST_SUITE_P(
    Documents, XMLTrees,
    testing::Values(
        TreeCase{"EmptyElementWithAttribute", "<settings><game width=\"640\"/></settings>", 0,
                 "settings{game[width=640]}"},
        TreeCase{"DeclarationAndBlanksFirst", "\r\n <?xml version=\"1.0\"?>\n\t<?xml again?><settings><game width='640'/></settings>",
                 0, "settings{game[width=640]}"},
        TreeCase{"OnlyTextBecomesContent", "<a>hello</a>", 0, "a(\"hello\")"},
        TreeCase{"TextAndElementStayChildren", "<a>x<b/></a>", 0, "a{'x' b}"},
        TreeCase{"BlanksBetweenElementsAreText", "<a>\n <b/>\n</a>", 0, "a{'\n ' b '\n'}"},
        TreeCase{"DropBlankRuns", "<a>\n <b/> x \n</a>", XMLOPT_DROP_BLANK_TEXT, "a{b ' x \n'}"},
        TreeCase{"TrimRuns", "<a>\n <b/> x \n</a>", XMLOPT_TRIM_TEXT, "a{b 'x'}"},
        TreeCase{"Entities", "<a>1 &lt; 2 &amp; 3 &copy; &#65; &gt;&quot;&apos;</a>", 0,
                 "a(\"1 < 2 & 3 &copy; &#65; >\"'\")"},
        TreeCase{"AttributeValues", "<a v='&quot;x&apos;' w=\"a>b<c\nd\" v2=\"&amp\"/>", 0,
                 "a[v=\"x',v2=&amp,w=a>b<c\nd]"},
        TreeCase{"LaterAttributeWins", "<a k=\"1\" k=\"2\"/>", 0, "a[k=2]"},
        TreeCase{"CDataIsRawAndKept", "<a><![CDATA[<raw> &amp;]]></a>", 0, "a{<![<raw> &amp;]>}"},
        TreeCase{"CommentsDropped", "<a><!-- c --><b/></a>", 0, "a{b}"},
        TreeCase{"CommentsKept", "<a><!-- c --><b/></a>", XMLOPT_KEEP_COMMENTS, "a{<!-- c --> b}"},
        TreeCase{"AfterTheRootIsIgnored", "<a/>garbage <<!", 0, "a"},
        TreeCase{"NameCharacters", "<_x:y.z-1 a.b-c_d:e=\"v\"></_x:y.z-1>", 0, "_x:y.z-1[a.b-c_d:e=v]"},
        TreeCase{"Nested", "<r><a><b>t</b></a><c/></r>", 0, "r{a{b(\"t\")} c}"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

TEST(XMLParser, ElementsBelowTheRootHaveTheTextType) {
  CXMLParser parser;
  ASSERT_TRUE(ParseText(parser, "<r><e a=\"1\">t</e>x</r>"));
  ASSERT_EQ(parser.children.size(), 2u);
  EXPECT_EQ(parser.children[0]->type, static_cast<uint32_t>(XML_TEXT));
  EXPECT_EQ(parser.children[0]->name, "e");
  EXPECT_TRUE(parser.children[0]->HasAttribute("a"));
  EXPECT_FALSE(parser.children[0]->HasAttribute("b"));
  // A missing attribute reads as an empty string.
  EXPECT_EQ(parser.children[0]->GetAttribute("b"), "");
  // The second child is the trailing text x, which has no name.
  EXPECT_EQ(parser.children[1]->name, "");
}

struct FaultCase {
  const char* name;
  std::string document;
  std::string message;
  uint32_t line;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class XMLFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(XMLFaults, GiveTheMessageAndLine) {
  const FaultCase& c = GetParam();
  CXMLParser parser;
  ASSERT_FALSE(ParseText(parser, c.document));
  ASSERT_NE(parser.GetErrorText(), nullptr);
  EXPECT_EQ(std::string(parser.GetErrorText()), c.message);
  EXPECT_EQ(parser.GetErrorLine(), c.line);
}

// A newline follows each open tag, so element k starts on line k and all the closing tags share
// the last line.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>\n";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, XMLFaults,
    testing::Values(
        FaultCase{"BlanksAroundEquals", "<a b = \"1\"/>", "Equals sign expected", 1},
        FaultCase{"UnquotedValue", "<a\nb=1/>", "Quoted string expected", 2},
        FaultCase{"OtherCloseTag", "<a></b>", "Mismatched close tag: </a> expected", 1},
        FaultCase{"CloseTagInOtherCase", "<a>\n</A>", "Mismatched close tag: </a> expected", 2},
        FaultCase{"BlankInCloseTag", "<a></a >", "Mismatched close tag: </a> expected", 1},
        FaultCase{"CommentBeforeRoot", "<!-- c --><a/>", "Identifier expected but not found or invalid.", 1},
        FaultCase{"DoctypeBeforeRoot", "<!DOCTYPE a><a/>", "Identifier expected but not found or invalid.", 1},
        FaultCase{"BadName", "\n<1a/>", "Identifier expected but not found or invalid.", 2},
        FaultCase{"SlashWithoutGreater", "<a / >", "Identifier expected but not found or invalid.", 1},
        FaultCase{"EndInsideElement", "<a>\ntext", "Unexpected end of data in element.", 0},
        FaultCase{"EndInsideTag", "\n<a\n  b=\"1\"", "Unexpected end of data in tag.", 2},
        FaultCase{"EndInsideString", "<a b=\"1\n", "Unexpected end of data in string.", 1},
        FaultCase{"EndInsideCData", "<a>\n<![CDATA[x</a>", "Unexpected end of data in CDATA.", 2},
        FaultCase{"EndInsideComment", "<a><!-- x</a>", "Unexpected end of data in comment.", 1},
        FaultCase{"EndInsideProlog", "\n\n<?xml version", "Unexpected end of data in prolog.", 3},
        FaultCase{"NoTag", "hello", "Tag expected", 1},
        FaultCase{"Empty", "", "Tag expected", 1},
        FaultCase{"NulEndsTheData", std::string("<a>x\0</a>", 9), "Unexpected end of data in element.", 0},
        // The element one too deep starts on its own line.
        FaultCase{"TooDeep", Nested(CXMLParser::MAX_DEPTH + 1), "Elements nested too deeply.",
                  CXMLParser::MAX_DEPTH + 1}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// Exactly MAX_DEPTH levels must parse, so the cap is inclusive.
TEST(XMLParser, NestingUpToTheCapParses) {
  CXMLParser parser;
  EXPECT_TRUE(ParseText(parser, Nested(CXMLParser::MAX_DEPTH))) << parser.GetErrorText();
}

// A million open tags and no closes must fail with the depth message, not with end of data, so the
// depth limit is hit long before the input runs out.
TEST(XMLParser, HostileNestingFailsWithoutExhaustingTheStack) {
  std::string deep;
  for (int i = 0; i < 1000000; ++i) deep += "<a>";
  CXMLParser parser;
  EXPECT_FALSE(ParseText(parser, deep));
  EXPECT_STREQ(parser.GetErrorText(), "Elements nested too deeply.");
}

TEST(XMLParser, UnreadableSources) {
  CXMLParser parser;
  // A null source fails with no line, 0.
  EXPECT_FALSE(parser.Parse(nullptr, 0));
  EXPECT_STREQ(parser.GetErrorText(), "Cannot read from XML source.");
  EXPECT_EQ(parser.GetErrorLine(), 0u);
}

// A stream that claims more bytes than it gives.
class ShortReadStream : public CBuffer {
 public:
  // Reports 4096 bytes more than it holds, so the parser must treat the end of what it actually
  // read as the end of the data.
  uint32_t GetSize() override { return CBuffer::GetSize() + 4096; }
};

TEST(XMLParser, DataEndWhereTheReadEnded) {
  ShortReadStream source;
  source.Write("<a>hi", 5);
  // The write left the position at the end, so it is moved back for the parse to read from the
  // start.
  source.Seek(0);
  CXMLParser parser;
  EXPECT_FALSE(parser.Parse(&source, 0));
  EXPECT_STREQ(parser.GetErrorText(), "Unexpected end of data in element.");
}

TEST(XMLParser, ReadsFromTheStreamsPosition) {
  std::unique_ptr<CBuffer> source(NewBuffer(ToBytes("junk<r>v</r>")));
  // Starting at offset 4 skips the four junk bytes, so parsing begins at <r>.
  source->Seek(4);
  CXMLParser parser;
  ASSERT_TRUE(parser.Parse(source.get(), 0));
  EXPECT_EQ(Dump(parser), "r(\"v\")");
}

TEST(XMLParser, FailedParseKeepsWhatWasBuiltAndTheNextParseStartsAfresh) {
  CXMLParser parser;
  // The unclosed <b> is kept in the partial tree the failed parse leaves behind.
  EXPECT_FALSE(ParseText(parser, "<r x=\"1\"><a/><b>"));
  EXPECT_EQ(Dump(parser), "r[x=1]{a b}");
  // A new parse replaces the old tree and clears the error text and line.
  ASSERT_TRUE(ParseText(parser, "<s>t</s>"));
  EXPECT_EQ(Dump(parser), "s(\"t\")");
  EXPECT_EQ(parser.GetErrorText(), nullptr);
  EXPECT_EQ(parser.GetErrorLine(), 0u);
}

}  // namespace
