/*
 * Maps each node kind to the function that runs it. Command modules fill the handler table through
 * RegisterCommand, and DispatchGameCommand looks the node's kind up and passes the node on. An
 * empty slot ends in RefuseCommand, which throws, so an unserved command never falls through to
 * the next node.
 */
#include "game/command_dispatch.h"

#include <array>
#include <string>

#include "game/script_state_app.h"
#include "lib/errors.h"
#include "script/script_errors.h"
#include "script/tokens.h"

namespace game {
namespace {

using TextScript::NodeKind;

constexpr size_t kKindSlots = 256;

std::array<CommandHandler, kKindSlots> g_handlers{};

constexpr NodeKind kGameKindList[] = {
    NodeKind::Message, NodeKind::GRP, NodeKind::CHR, NodeKind::CHL, NodeKind::WAV, NodeKind::SEL,
    NodeKind::VOI, NodeKind::SFS, NodeKind::TOF, NodeKind::SSL, NodeKind::END, NodeKind::END1,
    NodeKind::END2, NodeKind::SED, NodeKind::PageBreak, NodeKind::FLS, NodeKind::S1A, NodeKind::S1B,
    NodeKind::S1M, NodeKind::S2A, NodeKind::S2B, NodeKind::S2M,
};

// Built at compile time from the list above, so IsGameKind is a single array read. A new game kind
// has to be added to that list, as registering a handler does not mark it.
constexpr std::array<bool, kKindSlots> kGameKinds = [] {
    std::array<bool, kKindSlots> kinds{};
    for (NodeKind kind : kGameKindList) kinds[static_cast<size_t>(kind)] = true;
    return kinds;
}();

// The tables are indexed without a range check, so a kind's value must stay below 256.
size_t Slot(NodeKind kind) { return static_cast<size_t>(kind); }

}  // namespace

bool IsGameKind(NodeKind kind) { return kGameKinds[Slot(kind)]; }

void RegisterCommand(NodeKind kind, CommandHandler handler) { g_handlers[Slot(kind)] = handler; }

CommandHandler FindCommand(NodeKind kind) { return g_handlers[Slot(kind)]; }

std::u16string_view CommandName(NodeKind kind) {
    if (kind == NodeKind::Message) return u"メッセージ";
    if (kind == NodeKind::PageBreak) return u"ページ区切り";
    for (const TextScript::CommandInfo& command : TextScript::CommandTable()) {
        if (command.kind == static_cast<uint8_t>(kind)) return command.word;
    }
    return u"?";
}

TextScript::ScriptStateNode* DispatchGameCommand(ScriptStateNode_App& node) {
    NodeKind kind = node.Kind();
    if (CommandHandler handler = FindCommand(kind)) return handler(node);
    RefuseCommand(kind);
}

void RefuseCommand(NodeKind kind) {
    std::u16string text(CommandName(kind));
    text += u": このコマンドはこのゲームではまだ使えません。";
    throw TextScript::MakeScriptError2(0, text);
}

}  // namespace game
