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

constexpr bool kGameKinds[kKindSlots] = {
    [1] = true, [2] = true, [3] = true, [4] = true, [8] = true, [10] = true, [14] = true,
    [21] = true, [24] = true, [26] = true, [27] = true, [28] = true, [29] = true, [30] = true,
    [34] = true, [35] = true, [36] = true, [37] = true, [38] = true, [39] = true, [40] = true,
    [41] = true,
};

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
