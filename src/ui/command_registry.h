// ui/command_registry.h — the handlers of the menu commands by number.  The layer that
// serves a command registers it (the frame its window commands, the game its save, load,
// settings and debug commands); the window runs the handler when the command arrives.
// A command without handler goes to the default handling, which does nothing.
#pragma once

#include <functional>
#include <map>

#include "ui/menu_command.h"

namespace ui {

class CommandRegistry {
public:
    using Handler = std::function<void(int id)>;

    void Register(int id, Handler handler);
    void RegisterRange(int first, int last, const Handler& handler);
    void Unregister(int id);
    bool Has(int id) const { return m_handlers.count(id) != 0; }
    // Runs the command's handler; false when it has none.
    bool Execute(int id) const;

private:
    std::map<int, Handler> m_handlers;
};

CommandRegistry& Commands();

}  // namespace ui
