// The lexer: tokens, their values and the line counter after each, comments, messages,
// hash and slash lines, and the unknown-command error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_reader.h"
#include "script/tokens.h"
#include "script_fixture.h"

namespace {

using namespace TextScript;
using script_test::Sjis;
using script_test::Utf8;

// "TOKEN[value]@line" for every token up to the end of input, line = counter after it.
std::string Lex(const std::string& bytes) {
    // Runs the lexer by itself, without the parser, and joins the tokens with spaces. An unknown
    // command word leaves this function as a ScriptError2.
    ScriptReader reader;
    reader.Reset(bytes.c_str());
    std::string out;
    // The bound ends the loop even if TK_END never comes; the text would then lack its END and the
    // comparison fail.
    for (int guard = 0; guard < 1000; ++guard) {
        std::u16string value;
        int token = NextToken(reader, value);
        std::string name;
        switch (token) {
        case TK_END: name = "END"; break;
        case TK_WORD: name = "W[" + Utf8(value) + "]"; break;
        case TK_TEXT: name = "T[" + Utf8(value) + "]"; break;
        case TK_EOL: name = "EOL"; break;
        case TK_HASHLINE: name = "HASH[" + Utf8(value) + "]"; break;
        case TK_SLASHLINE: name = "SLASH[" + Utf8(value) + "]"; break;
        case TK_AT: name = "AT"; break;
        default:
            // Command tokens print as their word with a dot. What is left is a single character,
            // printed as its code: '+' gives '43'.
            if (const CommandInfo* command = FindCommandToken(token))
                name = "." + Utf8(command->word);
            else
                name = "'" + std::to_string(token) + "'";
        }
        if (!out.empty()) out += ' ';
        out += name + "@" + std::to_string(reader.Line());
        if (token == TK_END) break;
    }
    return out;
}

TEST(Lexer, TheOpeningExampleYieldsItsTokens) {
    std::string script = Sjis(
        "// opening of chapter 1\n.GRP BG01\n.CHR GIRL1\n\n＃ morning scene\n@V0001\n「おはよう」\n今日も晴れている。\n\n"
        ".PST A1 + 1\n");
    EXPECT_EQ(Lex(script),
              "EOL@2 .GRP@2 W[BG01]@2 EOL@3 .CHR@3 W[GIRL1]@3 EOL@4 EOL@5 HASH[ morning scene]@5 EOL@6 AT@6 "
              "W[V0001]@6 EOL@7 T[「おはよう」\n今日も晴れている。]@8 EOL@9 EOL@10 .PST@10 W[A1]@10 '43'@10 W[1]@10 "
              "EOL@11 END@11");
}

TEST(Lexer, AllLineEndsGiveTheSameTokensAndLines) {
    std::string lf = Sjis(".GRP BG01\n\nあ\nい\n// c\n.END\n");
    std::string expected = Lex(lf);
    for (const char* end : {"\r\n", "\r"}) {
        std::string other;
        // Replacing byte by byte splits no character, because no double-byte character of code
        // page 932 contains the byte 0x0A.
        for (char c : lf) {
            if (c == '\n')
                other += end;
            else
                other += c;
        }
        EXPECT_EQ(Lex(other), expected) << "line end " << (end[1] ? "CR LF" : "CR");
    }
}

TEST(Lexer, EdgeCases) {
    // Some rows need a word. A message always gets an EOL, even at the end of input: for "あ" the
    // counter steps back from 1 to 0 and the EOL returns it to 1. Two or three slashes start a
    // comment, four a slash line. Digits end where letters begin, so 12AB is two words. A hash
    // line directly after a message line belongs to the message. The half-width ｱ is the single
    // byte 177.
    struct Case {
        const char* source;
        const char* tokens;
    } cases[] = {
        {"", "END@1"},
        {".grp bg01\n", ".GRP@1 W[BG01]@1 EOL@2 END@2"},
        {".5\n", "W[5]@1 EOL@2 END@2"},
        {". X\n", "'32'@1 W[X]@1 EOL@2 END@2"},
        {"12AB\n", "W[12]@1 W[AB]@1 EOL@2 END@2"},
        {"// note\n", "EOL@2 END@2"},
        {"/// note\n", "EOL@2 END@2"},
        {"//// note\n", "SLASH[ note]@1 EOL@2 END@2"},
        {"// note", "END@1"},
        {"////x", "SLASH[x]@1 END@1"},
        {"＃x", "HASH[x]@1 END@1"},
        {"/x\n", "'47'@1 W[X]@1 EOL@2 END@2"},
        {"_\n", "'95'@1 EOL@2 END@2"},
        {"ｱ\n", "'177'@1 EOL@2 END@2"},
        {"A@B_1 =<>+-\n", "W[A@B_1]@1 '61'@1 '60'@1 '62'@1 '43'@1 '45'@1 EOL@2 END@2"},
        {"あ", "T[あ]@0 EOL@1 END@1"},
        {"あ\n＃い\n.END\n", "T[あ\n＃い]@2 EOL@3 .END@3 EOL@4 END@4"},
        {"、\n", "T[、]@1 EOL@2 END@2"},
        {".SEL L1 はい\nいいえ\nA\n", ".SEL@1 W[L1]@1 T[はい\nいいえ]@2 EOL@3 W[A]@3 EOL@4 END@4"},
        {"\t .end  \t\n", ".END@1 EOL@2 END@2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Lex(Sjis(c.source)), c.tokens) << "source: " << c.source;
}

TEST(Lexer, MessageLineCounterIsBackBeforeItsLastLineBreak) {
    ScriptReader reader;
    // Held in a variable so that the buffer behind c_str() lasts for all the reads below.
    std::string bytes = Sjis("あ\nい\nX\n");
    reader.Reset(bytes.c_str());
    std::u16string value;
    EXPECT_EQ(NextToken(reader, value), TK_TEXT);
    EXPECT_EQ(reader.Line(), 2) << "the counter before the message's last line break";
    EXPECT_EQ(NextToken(reader, value), TK_EOL);
    EXPECT_EQ(reader.Line(), 3);
}

TEST(Lexer, UnknownCommandWordIsAScriptError2WithItsLine) {
    // One word merely starts like a known command, the other has a letter and a digit; neither may
    // be taken for a shorter command.
    for (const char* source : {"\n\n.GRPX A\n", "\n\n.G1 A\n"}) {
        ScriptReader reader;
        std::string bytes = Sjis(source);
        reader.Reset(bytes.c_str());
        std::u16string value;
        try {
            // Reads on until the lexer throws; reaching the end of input instead falls through to
            // the failure below.
            while (NextToken(reader, value) != TK_END) {
            }
            ADD_FAILURE() << "no error for " << source;
        } catch (const ScriptError2& error) {
            EXPECT_EQ(error.line, 3);
            EXPECT_EQ(Utf8(error.text), "コマンド名が違います。");
        }
    }
}

TEST(Lexer, LongWordsAreKeptWhole) {
    // Upper case, because the lexer raises letters and the word must come back unchanged.
    std::string word(5000, 'Q');
    EXPECT_EQ(Lex(".JMP " + word + "\n"), ".JMP@1 W[" + word + "]@1 EOL@2 END@2");
}

TEST(Reader, PrimitivesAndPushback) {
    ScriptReader reader;
    // The checks below use up this text step by step, so each depends on those before it. The "!"
    // ends the word, SkipToEndOfLine takes it together with the CR LF, and the lone slash before x
    // must not be taken for a comment.
    std::string bytes = "  \t12x ab_Z@9!\r\n// c\n/x";
    reader.Reset(bytes.c_str());
    reader.SkipBlanks();
    std::u16string digits, word;
    reader.ReadDigits(digits);
    EXPECT_EQ(Utf8(digits), "12");
    EXPECT_EQ(reader.GetByte(), 'x');
    reader.SkipBlanks();
    reader.ReadWord(word, true);
    EXPECT_EQ(Utf8(word), "AB_Z@9");
    reader.SkipToEndOfLine();
    EXPECT_EQ(reader.Line(), 2);
    EXPECT_EQ(reader.GetByteSkippingComments(), '\n');
    EXPECT_EQ(reader.Line(), 3);
    reader.PushBack('\n');
    EXPECT_EQ(reader.Line(), 2) << "a line break pushed back counts down";
    reader.SkipWhiteSpace();
    EXPECT_EQ(reader.Line(), 3);
    EXPECT_EQ(reader.GetByteSkippingComments(), '/');
    EXPECT_EQ(reader.GetByte(), 'x');
    EXPECT_EQ(reader.GetByte(), 0);
    EXPECT_EQ(reader.GetByte(), 0) << "the end of input stays";
}

}  // namespace
