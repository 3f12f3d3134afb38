#include "lib/xml_parser.h"

#include <map>
#include <string_view>

namespace XML {
namespace {

constexpr char16_t kLf = u'\n';
constexpr char16_t kCr = u'\r';

bool IsSpace(char16_t c) { return c == u'\t' || c == kLf || c == kCr || c == u' '; }

bool IsNameChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
           c == u':' || c >= 0x100;
}

// Characters that end an entity reference that has no semicolon.
bool EndsReference(char16_t c) {
    return c == 0 || IsSpace(c) || c == u'<' || c == u'>' || c == u']' || c == u'&' || c == u'"' || c == u'\'';
}

// Name -> replacement text; the five predefined entities plus the DOCTYPE's.
class EntityTable {
public:
    EntityTable() : m_entities{{u"lt", u"<"}, {u"gt", u">"}, {u"amp", u"&"}, {u"quot", u"\""}, {u"apos", u"'"}} {}
    void Define(const std::u16string& name, const std::u16string& value) { m_entities[name] = value; }
    // The replacement of a reference; '?' for a name not in the table (numeric
    // character references included).
    std::u16string_view Replace(const std::u16string& name) const {
        auto found = m_entities.find(name);
        return found == m_entities.end() ? std::u16string_view(u"?") : std::u16string_view(found->second);
    }

private:
    std::map<std::u16string, std::u16string> m_entities;
};

// A step of the parse: go on, stop (a callback said so) or fail.
enum class Step { kGo, kStop, kFail };

Step Answer(bool goOn) { return goOn ? Step::kGo : Step::kStop; }

class Parser {
public:
    Parser(IReader& reader, const XmlHandler& handler, unsigned options)
        : m_reader(reader), m_handler(handler), m_options(options) {}

    XmlParseResult Run(int* errorLine);

private:
    // [SECTION] Characters
    char16_t Get();
    void Unget(char16_t c);
    void SkipSpace();
    std::u16string ReadName();
    bool Match(std::u16string_view word);
    std::u16string_view ReadReference();

    // [SECTION] Text
    void EndLine(bool byLineFeed);
    Step FlushText();

    // [SECTION] Markup
    Step ReadMarkup();
    Step ReadInstruction();
    Step ReadDeclaration();
    Step ReadComment();
    Step ReadCdata();
    Step ReadDoctype();
    Step ReadEntityDeclaration();
    Step ReadEndTag();
    Step ReadStartTag();
    Step ReadAttribute(XmlAttributeList& attributes);

    IReader& m_reader;
    const XmlHandler& m_handler;
    unsigned m_options;
    std::u16string m_pushed;      // pushed-back characters, the last one read first
    int m_line = 1;               // current line
    int m_markupLine = 1;         // line where the current markup began
    int m_depth = 0;              // elements open
    EntityTable m_entities;
    std::u16string m_lineText;   // the text line being read
    std::u16string m_pending;     // text waiting for the next markup
};

char16_t Parser::Get() {
    if (!m_pushed.empty()) {
        char16_t c = m_pushed.back();
        m_pushed.pop_back();
        if (c == kLf || c == kCr) ++m_line;
        return c;
    }
    char16_t c = m_reader.Read();
    if (c == kCr) {
        // CR LF is one LF; a lone CR counts a line too and stays a CR.
        ++m_line;
        char16_t next = m_reader.Read();
        if (next == kLf) return kLf;
        if (next != 0) m_pushed.push_back(next);
        return kCr;
    }
    if (c == kLf) ++m_line;
    return c;
}

void Parser::Unget(char16_t c) {
    if (c == kLf || c == kCr) --m_line;
    m_pushed.push_back(c);
}

void Parser::SkipSpace() {
    char16_t c;
    while (IsSpace(c = Get())) {
    }
    Unget(c);
}

std::u16string Parser::ReadName() {
    std::u16string name;
    char16_t c;
    while (IsNameChar(c = Get())) name += c;
    Unget(c);
    return name;
}

// Reads `word` if it comes next; otherwise reads nothing.
bool Parser::Match(std::u16string_view word) {
    for (size_t i = 0; i < word.size(); ++i) {
        char16_t c = Get();
        if (c == word[i]) continue;
        Unget(c);
        while (i > 0) Unget(word[--i]);
        return false;
    }
    return true;
}

// After '&': the name up to ';' (consumed) or up to a character that cannot be in a
// reference (left unread), replaced through the entity table.
std::u16string_view Parser::ReadReference() {
    std::u16string name;
    for (;;) {
        char16_t c = Get();
        if (c == u';') break;
        if (EndsReference(c)) {
            Unget(c);
            break;
        }
        name += c;
    }
    return m_entities.Replace(name);
}

// Moves the current text line into the pending text.
void Parser::EndLine(bool byLineFeed) {
    std::u16string& line = m_lineText;
    if (m_options & kXmlTrimText) {
        auto isTrimmed = [](char16_t c) { return c == u'\t' || c == kLf || c == u' '; };
        size_t begin = 0, end = line.size();
        while (begin < end && isTrimmed(line[begin])) ++begin;
        while (end > begin && isTrimmed(line[end - 1])) --end;
        if (end > begin) {
            if (!m_pending.empty()) m_pending += kLf;
            m_pending.append(line, begin, end - begin);
        }
    } else {
        bool blank = true;
        for (char16_t c : line) blank = blank && IsSpace(c);
        if (!blank) {
            m_pending += line;
            if (byLineFeed) m_pending += kLf;
        }
    }
    line.clear();
}

// At a '<': the text read so far goes to the open element (text outside any is dropped).
Step Parser::FlushText() {
    EndLine(false);
    bool goOn = true;
    if (m_depth > 0 && !m_pending.empty()) goOn = m_handler.text(m_handler.context, m_pending);
    m_pending.clear();
    return Answer(goOn);
}

XmlParseResult Parser::Run(int* errorLine) {
    if (!m_handler.startDocument(m_handler.context)) return XmlParseResult::kStopped;
    for (;;) {
        char16_t c = Get();
        if (c == 0) return XmlParseResult::kComplete;
        if (c == kLf) {
            EndLine(true);
        } else if (c == u'&') {
            m_lineText += ReadReference();
        } else if (c != u'<') {
            m_lineText += c;
        } else {
            m_markupLine = m_line;
            Step step = FlushText();
            if (step == Step::kGo) step = ReadMarkup();
            if (step == Step::kStop) return XmlParseResult::kStopped;
            if (step == Step::kFail) {
                if (errorLine) *errorLine = m_markupLine;
                return XmlParseResult::kFailed;
            }
        }
    }
}

// After '<'.
Step Parser::ReadMarkup() {
    char16_t c = Get();
    if (c == u'?') return ReadInstruction();
    if (c == u'!') return ReadDeclaration();
    if (c == u'/') return ReadEndTag();
    if (!IsNameChar(c)) return Step::kFail;
    Unget(c);
    return ReadStartTag();
}

// After "<?": up to the next '>', given to the markup callback as written.
Step Parser::ReadInstruction() {
    std::u16string text = u"<?";
    for (;;) {
        char16_t c = Get();
        if (c == 0) return Step::kFail;
        text += c;
        if (c == u'>') return Answer(m_handler.markup(m_handler.context, text));
    }
}

// After "<!".
Step Parser::ReadDeclaration() {
    if (Match(u"--")) return ReadComment();
    if (Match(u"[CDATA[")) return ReadCdata();
    if (Match(u"DOCTYPE")) return ReadDoctype();
    // Other declarations are passed over.
    for (;;) {
        char16_t c = Get();
        if (c == 0) return Step::kFail;
        if (c == u'>') return Step::kGo;
    }
}

// After "<!--": up to "-->", given to the markup callback with its delimiters.
Step Parser::ReadComment() {
    std::u16string body;
    for (;;) {
        char16_t c = Get();
        if (c == 0) return Step::kFail;
        body += c;
        if (body.size() >= 3 && body.compare(body.size() - 3, 3, u"-->") == 0)
            return Answer(m_handler.markup(m_handler.context, u"<!--" + body));
    }
}

// After "<![CDATA[": the content up to "]]>" is text; entity references are replaced in
// it too (this reader's rule, unlike standard XML).
Step Parser::ReadCdata() {
    std::u16string content;
    for (;;) {
        char16_t c = Get();
        if (c == 0) return Step::kFail;
        if (c == u'&') {
            content += ReadReference();
            continue;
        }
        content += c;
        if (content.size() >= 3 && content.compare(content.size() - 3, 3, u"]]>") == 0) {
            content.resize(content.size() - 3);
            return content.empty() ? Step::kGo : Answer(m_handler.text(m_handler.context, content));
        }
    }
}

// After "<!DOCTYPE": a name, then '>' or an internal subset in brackets holding only
// whitespace, comments and ENTITY declarations.
Step Parser::ReadDoctype() {
    SkipSpace();
    ReadName();
    SkipSpace();
    char16_t c = Get();
    if (c == u'>') return Step::kGo;
    if (c != u'[') return Step::kFail;
    for (;;) {
        SkipSpace();
        c = Get();
        if (c == u']') return Get() == u'>' ? Step::kGo : Step::kFail;
        if (c != u'<') return Step::kFail;
        if (Match(u"!--")) {
            while ((c = Get()) != u'>')
                if (c == 0) return Step::kFail;
        } else if (Match(u"!ENTITY")) {
            if (ReadEntityDeclaration() == Step::kFail) return Step::kFail;
        } else {
            return Step::kFail;
        }
    }
}

// After "<!ENTITY": name, quoted value, '>'.
Step Parser::ReadEntityDeclaration() {
    SkipSpace();
    std::u16string name = ReadName();
    SkipSpace();
    char16_t quote = Get();
    if (quote != u'"' && quote != u'\'') return Step::kFail;
    std::u16string value;
    for (char16_t c; (c = Get()) != quote;) {
        if (c == 0) return Step::kFail;
        value += c;
    }
    SkipSpace();
    if (Get() != u'>') return Step::kFail;
    m_entities.Define(name, value);
    return Step::kGo;
}

// After "</": a name directly followed by '>'; not compared with the open element.
Step Parser::ReadEndTag() {
    std::u16string name = ReadName();
    if (Get() != u'>') return Step::kFail;
    if (m_depth > 0) --m_depth;
    return Answer(m_handler.endElement(m_handler.context, name));
}

// At the element name: attributes, then '>' or "/>".  Characters between attributes that
// cannot start a name are passed over.
Step Parser::ReadStartTag() {
    std::u16string name = ReadName();
    XmlAttributeList attributes;
    for (;;) {
        char16_t c = Get();
        if (c == 0) return Step::kFail;
        if (c == u'>') {
            ++m_depth;
            return Answer(m_handler.startElement(m_handler.context, name, attributes));
        }
        if (c == u'/') {
            char16_t next = Get();
            if (next == u'>') {
                if (!m_handler.startElement(m_handler.context, name, attributes)) return Step::kStop;
                return Answer(m_handler.endElement(m_handler.context, name));
            }
            Unget(next);
        } else if (IsNameChar(c)) {
            Unget(c);
            if (ReadAttribute(attributes) == Step::kFail) return Step::kFail;
        }
    }
}

// name = "value" (or 'value'); the value also ends at a tab, LF or CR.
Step Parser::ReadAttribute(XmlAttributeList& attributes) {
    XmlAttribute attribute;
    attribute.name = ReadName();
    SkipSpace();
    if (Get() != u'=') return Step::kFail;
    SkipSpace();
    char16_t quote = Get();
    if (quote != u'"' && quote != u'\'') return Step::kFail;
    for (;;) {
        char16_t c = Get();
        if (c == 0) return Step::kFail;
        if (c == quote || c == u'\t' || c == kLf || c == kCr) break;
        if (c == u'&')
            attribute.value += ReadReference();
        else
            attribute.value += c;
    }
    attributes.push_back(std::move(attribute));
    return Step::kGo;
}

}  // namespace

XmlParseResult Parse(IReader& reader, const XmlHandler& handler, unsigned options, int* errorLine) {
    return Parser(reader, handler, options).Run(errorLine);
}

}  // namespace XML
