// The compiler: parses the token stream into nodes, one per statement, in file order.
//
// The parser reads tokens exactly when an LALR(1) parser of the statement grammar would:
// a command or message is reduced right after its closing line break (its node gets the
// line counter after that break), while a run of empty, comment, hash and slash lines is
// reduced only once the token after the run has been read (its PageBreak node gets the
// counter at that token).  Pages are numbered and labels indexed as the nodes are
// appended, in file order.  The grammar is left-recursive, so its stack never grows past
// a statement and the stack-overflow error of a table parser cannot happen here.
#include <memory>
#include <string>

#include "lib/ascii_case.h"
#include "lib/text.h"
#include "script/script_errors.h"
#include "script/script_group.h"
#include "script/tokens.h"
#include "script/variables.h"

namespace TextScript {

namespace {

bool IsBlankPiece(int token) { return token == TK_EOL || token == TK_HASHLINE || token == TK_SLASHLINE; }

}  // namespace

class ScriptParser {
public:
    explicit ScriptParser(ScriptStateGroup& group) : m_group(group), m_reader(group.Reader()) {}

    void ParseProgram() {
        Next();
        while (m_token != TK_END) {
            if (IsBlankPiece(m_token))
                ParseBlankRun();
            else
                ParseStatement();
        }
    }

private:
    void Next() { m_token = NextToken(m_reader, m_value); }

    [[noreturn]] void Fail(std::u16string_view text) {
        ReportFatalCompileError(m_group.FileName(), m_reader.Line(), text);
    }

    // The current token must be `token`; moves on.
    void Expect(int token) {
        if (m_token != token) Fail(kTextSyntaxError);
        Next();
    }

    std::u16string TakeWord() {
        if (m_token != TK_WORD) Fail(kTextSyntaxError);
        std::u16string word = std::move(m_value);
        Next();
        return word;
    }

    // The message text, kept in a buffer of the parser (reused from one message to the
    // next) until the statement's node copies it.
    std::u16string_view TakeText() {
        if (m_token != TK_TEXT) Fail(kTextSyntaxError);
        m_text.swap(m_value);
        Next();
        return m_text;
    }

    // One of `ops` as the operator of the statement.
    char TakeOperator(std::u16string_view ops) {
        if (m_token <= 0 || m_token > 0x7F || ops.find(char16_t(m_token)) == std::u16string_view::npos)
            Fail(kTextSyntaxError);
        char op = static_cast<char>(m_token);
        Next();
        return op;
    }

    // The closing line break: the node is made now, before the next token is read; the
    // statement fills in its operands and it is appended when the statement is done.
    ScriptStateNode* EndStatement(NodeKind kind, char op = 0) {
        if (m_token != TK_EOL) Fail(kTextSyntaxError);
        m_pNode.reset(m_group.CreateNode());
        m_pNode->m_nKind = static_cast<uint8_t>(kind);
        m_pNode->m_cOperator = op;
        return m_pNode.get();
    }

    void ParseBlankRun() {
        while (IsBlankPiece(m_token)) {
            if (m_token != TK_EOL) Next();  // the line's text is dropped
            Expect(TK_EOL);
        }
        ScriptStateNode* node = m_group.CreateNode();
        node->m_nKind = static_cast<uint8_t>(NodeKind::PageBreak);
        m_group.AppendCompiledNode(node);
    }

    void ParseStatement() {
        if (m_token == TK_TEXT) {
            std::u16string_view text = TakeText();
            EndStatement(NodeKind::Message)->AddArg(text);
        } else if (m_token == TK_AT) {
            Next();
            std::u16string word = TakeWord();
            EndStatement(NodeKind::VOI)->AddArg(word);
        } else if (const CommandInfo* command = FindCommandToken(m_token)) {
            Next();
            ParseCommand(*command);
        } else {
            Fail(kTextSyntaxError);
        }
        m_group.AppendCompiledNode(m_pNode.release());
        Next();  // the token after the statement's line break
    }

    void ParseCommand(const CommandInfo& command) {
        NodeKind kind = static_cast<NodeKind>(command.kind);
        VariableTable& variables = VariableStore();
        switch (command.form) {
        case StatementForm::None:
            EndStatement(kind);
            break;
        case StatementForm::Word: {
            std::u16string word = TakeWord();
            EndStatement(kind)->AddArg(word);
            break;
        }
        case StatementForm::OptionalWord: {
            if (m_token == TK_EOL) {
                EndStatement(kind);
                break;
            }
            std::u16string word = TakeWord();
            EndStatement(kind)->AddArg(word);
            break;
        }
        case StatementForm::OneOrTwoWords: {
            std::u16string first = TakeWord();
            if (m_token == TK_EOL) {
                EndStatement(kind)->AddArg(first);
                break;
            }
            std::u16string second = TakeWord();
            ScriptStateNode* node = EndStatement(kind);
            node->AddArg(first);
            node->AddArg(second);
            break;
        }
        case StatementForm::OneCharacter: {
            std::u16string word = TakeWord();
            if (m_token == TK_EOL && word.size() != 1) Fail(kTextOneCharacter);
            EndStatement(kind)->AddArg(word);
            break;
        }
        case StatementForm::EnsuredWord: {
            std::u16string word = TakeWord();
            EndStatement(kind)->AddArg(word);
            variables.Ensure(word);
            break;
        }
        case StatementForm::WordText: {
            std::u16string label = TakeWord();
            std::u16string_view text = TakeText();
            ScriptStateNode* node = EndStatement(kind);
            node->AddArg(label);
            node->AddArg(text);
            break;
        }
        case StatementForm::Text: {
            std::u16string_view text = TakeText();
            EndStatement(kind)->AddArg(text);
            break;
        }
        case StatementForm::Assignment: {
            std::u16string name = TakeWord();
            char op = TakeOperator(u"=+-");
            std::u16string operand = TakeWord();
            ScriptStateNode* node = EndStatement(kind, op);
            node->AddArg(name);
            node->AddArg(operand);
            variables.Ensure(name);
            break;
        }
        case StatementForm::Comparison: {
            std::u16string left = TakeWord();
            char op = TakeOperator(u"=<>");
            std::u16string right = TakeWord();
            std::u16string label = TakeWord();
            ScriptStateNode* node = EndStatement(kind, op);
            node->AddArg(left);
            node->AddArg(right);
            node->AddArg(label);
            variables.Ensure(left);
            variables.Ensure(right);
            break;
        }
        }
    }

    ScriptStateGroup& m_group;
    ScriptReader& m_reader;
    int m_token = TK_END;
    std::u16string m_value;
    std::u16string m_text;  // the statement's message text
    std::unique_ptr<ScriptStateNode> m_pNode;  // the statement's node until it is appended
};

int ScriptStateGroup::Compile(const char* text, std::string_view fileName) {
    m_strFileName = lib::Utf8ToUtf16(fileName);
    m_reader.Reset(text);
    ReportingScriptErrors("Compile Error", m_strFileName, [&] {
        ScriptParser(*this).ParseProgram();
        return 0;
    });
    ScriptStateNode* terminator = CreateNode();
    terminator->m_nKind = static_cast<uint8_t>(NodeKind::Terminator);
    AppendCompiledNode(terminator);
    return 0;
}

void ScriptStateGroup::AppendCompiledNode(ScriptStateNode* node) {
    Insert(nullptr, node);
    if (node->Kind() == NodeKind::PageBreak) node->m_nPage = ++m_nPages;
    if (node->Kind() == NodeKind::LAB && node->ArgCount() > 0)
        m_labelIndex.try_emplace(lib::ToAsciiUpper(node->Arg(0)), node);  // the first one stays
}

}  // namespace TextScript
