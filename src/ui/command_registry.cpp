/*
 * Keeps one process-wide map from command number to handler; registering a number again replaces
 * its handler.
 */
#include "ui/command_registry.h"

#include <utility>

namespace ui {
namespace {

CommandRegistry g_commands;

}  // namespace

void CommandRegistry::Register(int id, Handler handler) { m_handlers[id] = std::move(handler); }

// Both ends are included: 5 to 7 registers 5, 6 and 7, and first above last registers nothing.
void CommandRegistry::RegisterRange(int first, int last, const Handler& handler) {
    for (int id = first; id <= last; ++id) Register(id, handler);
}

void CommandRegistry::Unregister(int id) { m_handlers.erase(id); }

bool CommandRegistry::Execute(int id) const {
    auto found = m_handlers.find(id);
    if (found == m_handlers.end()) return false;
    found->second(id);
    return true;
}

CommandRegistry& Commands() { return g_commands; }

}  // namespace ui
