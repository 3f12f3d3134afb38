// The XML reader: the syntax it accepts, the text rules, entities, failures, the tree and
// its queries.
#include <gtest/gtest.h>

#include <string>

#include "lib/text.h"
#include "lib/xml_tree.h"

namespace {

// The tree in a compact form: element a(x="1",y="2")[...children...], text "…".
std::string Show(const XmlNode* node) {
    // A null root shows as "null", so the table below can expect that word both for input without
    // any element and for input the reader rejects. Parse alone can't tell the two apart.
    if (!node) return "null";
    if (node->kind == kXmlText) return "\"" + lib::Utf16ToUtf8(node->text) + "\"";
    std::string out = lib::Utf16ToUtf8(node->name);
    if (!node->attributes.empty()) {
        out += "(";
        for (size_t i = 0; i < node->attributes.size(); ++i)
            out += (i ? "," : "") + lib::Utf16ToUtf8(node->attributes[i].name) + "=" +
                   lib::Utf16ToUtf8(node->attributes[i].value);
        out += ")";
    }
    if (!node->children.empty()) {
        out += "[";
        // Recurses once per level of the tree, so this is only for the small trees of the tables.
        // The deep nesting test must not call it.
        for (size_t i = 0; i < node->children.size(); ++i) out += (i ? " " : "") + Show(node->children[i].get());
        out += "]";
    }
    return out;
}

// The caller gets a string and never a node, so the tree can be freed here. Show has to run before
// FreeXml, and FreeXml is also handed null whenever the parse gives no root.
std::string Parse(const std::string& text, unsigned options = XML::kXmlTrimText) {
    XmlNode* root = ParseXml(text.data(), text.size(), options);
    std::string shown = Show(root);
    FreeXml(root);
    return shown;
}

TEST(XmlReader, AcceptedSyntax) {
    struct Case {
        const char* what;
        std::string input;
        std::string expected;
    };
    // The inputs are raw bytes read as Shift-JIS, while the expected strings are UTF-8, since Show
    // converts names, values and text. In the line-end case CR LF comes out as LF, but the lone CR
    // stays in the text as it is. A numeric reference isn't decoded: &#65; gives '?', not 'A'.
    const Case cases[] = {
        {"empty element with both quote kinds", "<a x='1' y=\"2\"/>", "a(x=1,y=2)"},
        {"trimmed lines joined by LF", "<a>  one  \n\n  two </a>", "a[\"one\ntwo\"]"},
        {"CR LF and lone CR end lines", "<a>one\r\ntwo\rthree</a>", "a[\"one\ntwo\rthree\"]"},
        {"predefined entities", "<a>&lt;b&gt; &amp;&quot;&apos;</a>", "a[\"<b> &\"'\"]"},
        {"numeric and unknown references give '?'", "<a>&#65;&nope;</a>", "a[\"??\"]"},
        {"DOCTYPE entity", "<!DOCTYPE r [\n <!ENTITY n 'name'>\n]><r>&n;</r>", "r[\"name\"]"},
        {"DOCTYPE with a comment and a double-quoted entity",
         "<!DOCTYPE r [<!-- c --><!ENTITY e \"E\">]><r a='&e;'/>", "r(a=E)"},
        {"DOCTYPE without subset", "<!DOCTYPE r><r/>", "r"},
        {"declaration, comment and instruction are skipped",
         "<?xml version='1.0' encoding='Shift_JIS'?><!-- x --><r><?pi?><!--y--></r>", "r"},
        {"CDATA is text, references replaced", "<a><![CDATA[<x> &amp;]]></a>", "a[\"<x> &\"]"},
        {"text pieces around children", "<a>one<b/>two</a>", "a[\"one\" b \"two\"]"},
        {"whitespace between attributes, around '='", "<a  x = \"1\"\ty\n=\n'2' />", "a(x=1,y=2)"},
        {"junk between attributes is passed over", "<a ,x='1' ;y='2'>", "a(x=1,y=2)"},
        {"attribute values end at a line break", "<a x='one\n' y='2'/>", "a(x=one,y=2)"},
        {"references in attribute values", "<a x='&lt;&gt;'/>", "a(x=<>)"},
        {"end tags are not matched", "<a><b></c>t</a>", "a[b \"t\"]"},
        {"open elements at the end are accepted", "<a><b>", "a[b]"},
        {"the last top-level element is the root", "<a/><b><c/></b>", "b[c]"},
        {"text outside elements is dropped", "lead<a/>trail", "a"},
        {"names stop at '-' and '.'", "<back-log x='1'/>", "null"},
        {"no element", "just text", "null"},
        {"Shift-JIS text", "<a n='\x83\x65\x83\x58\x83\x67'>\x93\xfa\x96\x7b</a>", "a(n=テスト)[\"日本\"]"},
        {"a bad lead byte pair is U+FFFD and the follower", "<a>\x81\x20x</a>", "a[\"\xEF\xBF\xBD x\"]"},
    };
    // EXPECT rather than ASSERT, so one wrong case doesn't hide those after it; the label says
    // which one failed.
    for (const Case& c : cases) EXPECT_EQ(Parse(c.input), c.expected) << c.what;
}

TEST(XmlReader, UntrimmedTextKeepsLines) {
    // Without the trim option the blanks around "one" and before "two" stay, but the line holding
    // only a space and a tab is still dropped, together with its line break. Trimmed, the same
    // input would give "one\ntwo".
    EXPECT_EQ(Parse("<a>  one  \n \t\n two</a>", 0), "a[\"  one  \n two\"]");
}

TEST(XmlReader, FailuresGiveNullAndTheLine) {
    struct Case {
        const char* what;
        std::string input;
        int line;
    };
    const Case cases[] = {
        {"end inside a tag", "<a>\n<b x='1'", 2},
        {"end inside an attribute value", "<a x='1", 1},
        {"missing equals sign", "<a>\n\n<b x '1'/>", 3},
        {"missing quote", "<a x=1/>", 1},
        {"unterminated comment", "<a>\r\n<!-- open", 2},
        {"unterminated CDATA", "<a><![CDATA[x]]", 1},
        {"bad DOCTYPE content", "<!DOCTYPE r [ junk ]><r/>", 1},
        {"DOCTYPE closing bracket not followed by '>'", "<!DOCTYPE r [ ] ><r/>", 1},
        {"end tag with space before '>'", "<a></a >", 1},
        {"a hyphenated name breaks the tag", "<back-log/>", 1},
        {"'<' starting no markup", "<a>1 < 2</a>", 1},
        {"end inside an instruction", "<?xml", 1},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a line number left by the case before can't pass for this one.
        // No case expects 0.
        int line = 0;
        XmlNode* root = ParseXml(c.input.data(), c.input.size(), XML::kXmlTrimText, &line);
        EXPECT_EQ(root, nullptr) << c.what;
        // Does its work only when a case wrongly parses: the check above doesn't leave the loop,
        // and the tree would otherwise leak.
        FreeXml(root);
        EXPECT_EQ(line, c.line) << c.what;
    }
}

TEST(XmlReader, CallbacksCanStopTheParse) {
    struct Log {
        std::vector<std::string> events;
        // Counts down the start tags still allowed. From 2, <a> takes it to 1 and the parse goes
        // on; <b/> takes it to 0 and its callback returns false.
        int stopAt;
    } log{{}, 2};
    XML::XmlHandler handler;
    // The lambdas capture nothing; they reach the log only through this pointer, which each
    // callback gets as its first argument.
    handler.context = &log;
    handler.startDocument = [](void* c) {
        static_cast<Log*>(c)->events.push_back("start");
        return true;
    };
    handler.text = [](void* c, const std::u16string& t) {
        static_cast<Log*>(c)->events.push_back("text " + lib::Utf16ToUtf8(t));
        return true;
    };
    handler.startElement = [](void* c, const std::u16string& n, const XML::XmlAttributeList&) {
        auto* self = static_cast<Log*>(c);
        // Logged before the decision to stop, so the element that ends the parse is still in the
        // list.
        self->events.push_back("<" + lib::Utf16ToUtf8(n));
        return --self->stopAt > 0;
    };
    handler.endElement = [](void* c, const std::u16string& n) {
        static_cast<Log*>(c)->events.push_back("/" + lib::Utf16ToUtf8(n));
        return true;
    };
    // Gets instructions and comments whole, with their delimiters, as the expected "markup
    // <!--c-->" shows.
    handler.markup = [](void* c, const std::u16string& m) {
        static_cast<Log*>(c)->events.push_back("markup " + lib::Utf16ToUtf8(m));
        return true;
    };
    std::string text = "<?x?><a>t<!--c--><b/><c/></a>";
    XML::CMemoryReaderSJIS reader(text.data(), text.size());
    EXPECT_EQ(XML::Parse(reader, handler, XML::kXmlTrimText), XML::XmlParseResult::kStopped);
    // Nothing follows "<b": after a callback returns false there is no end event, not even for the
    // element just started, and <c/> is never reached. The text "t" comes before the comment that
    // ends it.
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "markup <?x?>", "<a", "text t", "markup <!--c-->", "<b"}));
}

TEST(XmlTree, Queries) {
    std::string text =
        "<system><backlog><face chr='a' number='1'/>x<face chr='b'/><Face chr='c'/>y</backlog></system>";
    XmlNode* root = ParseXml(text.data(), text.size(), XML::kXmlTrimText);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent, nullptr);
    XmlNode* backlog = GetChild(root, u"backlog");
    ASSERT_TRUE(backlog);
    EXPECT_EQ(backlog->parent, root);
    EXPECT_EQ(GetChild(root, u"Backlog"), nullptr) << "names are case-sensitive";
    // The inner call gives null and the outer one accepts it, so callers can chain lookups and
    // check only the last result.
    EXPECT_EQ(GetChild(GetChild(root, u"missing"), u"face"), nullptr) << "a chain through a missing element";
    // Only the two lower-case elements count; <Face> differs in case and is left out. The order is
    // that of the document.
    std::vector<XmlNode*> faces = GetChildren(backlog, u"face");
    ASSERT_EQ(faces.size(), 2u);
    // Wrapped in a string to compare the characters; two bare pointers would be compared by
    // address.
    EXPECT_EQ(std::u16string(GetAttribute(faces[0], u"chr")), u"a");
    EXPECT_EQ(std::u16string(GetAttribute(faces[0], u"number")), u"1");
    // A missing attribute is null, not an empty string.
    EXPECT_EQ(GetAttribute(faces[1], u"number"), nullptr);
    EXPECT_EQ(GetAttribute(nullptr, u"chr"), nullptr);
    // The pieces "x" and "y" lie on either side of child elements and are joined with nothing
    // between them.
    EXPECT_EQ(GetText(backlog), u"xy");
    EXPECT_EQ(GetText(nullptr), u"");
    FreeXml(root);
}

TEST(XmlTree, DeepNestingIsBuiltAndFreedWithoutRecursion) {
    std::string text;
    // None of the elements is closed, which the reader accepts at the end of input. At 200000
    // levels, a parser, FreeXml or node destructor that called itself once per level would be
    // likely to run out of stack.
    for (int i = 0; i < 200000; ++i) text += "<a>";
    XmlNode* root = ParseXml(text.data(), text.size(), XML::kXmlTrimText);
    ASSERT_TRUE(root);
    FreeXml(root);
}

}  // namespace
