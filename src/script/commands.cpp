/*
 * Holds the script's command table and finds entries in it by word or by token number. Two arrays
 * are derived from the table at compile time: the packed words, in table order, and the table
 * position of each token. Both lookups return a pointer into the one constant table, or null, so
 * callers own nothing and may keep the result.
 */
#include "script/tokens.h"

#include <array>

#include "script/script_node.h"

namespace TextScript {

namespace {

using F = StatementForm;
using K = NodeKind;

constexpr CommandInfo Command(std::u16string_view word, int token, NodeKind kind, StatementForm form) {
    return CommandInfo{word, token, static_cast<uint8_t>(kind), form};
}

constexpr std::array kCommands = {
    Command(u"GRP", 265, K::GRP, F::OneOrTwoWords),
    Command(u"CHR", 266, K::CHR, F::Word),
    Command(u"CHL", 267, K::CHL, F::Word),
    Command(u"LAB", 289, K::LAB, F::Word),
    Command(u"WAV", 269, K::WAV, F::Word),
    Command(u"PST", 274, K::PST, F::Assignment),
    Command(u"SEL", 262, K::SEL, F::WordText),
    Command(u"RMS", 263, K::RMS, F::Text),
    Command(u"CLM", 264, K::CLM, F::Text),
    Command(u"LGR", 268, K::LGR, F::Word),
    Command(u"VOI", 270, K::VOI, F::Word),
    Command(u"FLS", 293, K::FLS, F::Word),
    Command(u"JMP", 271, K::JMP, F::Word),
    Command(u"RJP", 272, K::RJP, F::Word),
    Command(u"PJP", 273, K::PJP, F::Comparison),
    Command(u"RSP", 275, K::RSP, F::EnsuredWord),
    Command(u"RST", 276, K::RST, F::OneCharacter),
    Command(u"RSX", 277, K::RSX, F::OneCharacter),
    Command(u"SFS", 278, K::SFS, F::Word),
    Command(u"DON", 279, K::DON, F::EnsuredWord),
    Command(u"DOF", 280, K::DOF, F::None),
    Command(u"TOF", 281, K::TOF, F::None),
    Command(u"IVG", 282, K::IVG, F::Word),
    Command(u"SSL", 283, K::SSL, F::Word),
    Command(u"END", 284, K::END, F::OptionalWord),
    Command(u"END1", 285, K::END1, F::OptionalWord),
    Command(u"END2", 286, K::END2, F::OptionalWord),
    Command(u"SED", 287, K::SED, F::None),
    Command(u"DGR", 288, K::DGR, F::Word),
    Command(u"S1A", 294, K::S1A, F::Word),
    Command(u"S1B", 295, K::S1B, F::Word),
    Command(u"S1M", 296, K::S1M, F::None),
    Command(u"S2A", 297, K::S2A, F::Word),
    Command(u"S2B", 298, K::S2B, F::Word),
    Command(u"S2M", 299, K::S2M, F::None),
};
static_assert(kCommands.size() == 35);

// The words are 3 or 4 characters long: packed into one number each, a lookup compares
// numbers instead of strings.
constexpr uint64_t PackWord(std::u16string_view word) {
    // 0 stands for no word, which lets FindCommandWord turn away empty and overlong input before
    // it scans.
    if (word.empty() || word.size() > 4) return 0;
    uint64_t packed = 0;
    // Four 16-bit units fill the 64 bits exactly, so nothing is shifted out: END packs to
    // 0x0045004E0044 and END1 to 0x0045004E00440031.
    for (char16_t c : word) packed = packed << 16 | c;
    return packed;
}

constexpr std::array<uint64_t, kCommands.size()> kPackedWords = [] {
    std::array<uint64_t, kCommands.size()> packed{};
    for (size_t i = 0; i < kCommands.size(); ++i) packed[i] = PackWord(kCommands[i].word);
    return packed;
}();

// These two bounds must enclose every token in kCommands, because they size kByToken and the
// subtraction below indexes it. A command with a token outside them needs the bounds widened.
// Tokens 290 to 292 lie inside but belong to no command.
constexpr int kFirstCommandToken = 262;
constexpr int kLastCommandToken = 299;

// Position in kCommands of each command token, -1 for the others.
constexpr std::array<int8_t, kLastCommandToken - kFirstCommandToken + 1> kByToken = [] {
    std::array<int8_t, kLastCommandToken - kFirstCommandToken + 1> positions{};
    // Position 0 is a real entry (GRP), so unused tokens need a marker of their own.
    positions.fill(-1);
    for (size_t i = 0; i < kCommands.size(); ++i) positions[kCommands[i].token - kFirstCommandToken] = int8_t(i);
    return positions;
}();

}  // namespace

std::span<const CommandInfo> CommandTable() { return kCommands; }

// The match is exact in case: GRP is found, grp is not.
const CommandInfo* FindCommandWord(std::u16string_view word) {
    uint64_t packed = PackWord(word);
    if (packed == 0) return nullptr;
    for (size_t i = 0; i < kPackedWords.size(); ++i)
        if (kPackedWords[i] == packed) return &kCommands[i];
    return nullptr;
}

const CommandInfo* FindCommandToken(int token) {
    if (token < kFirstCommandToken || token > kLastCommandToken) return nullptr;
    int position = kByToken[token - kFirstCommandToken];
    return position < 0 ? nullptr : &kCommands[position];
}

}  // namespace TextScript
