/*
 * Runs queued actions batch by batch, moving each batch out first so actions can push safely
 * during the loop.
 */
#include "ui/action_queue.h"

#include <utility>

namespace ui {

void ActionQueue::RunAll() {
    while (!m_actions.empty()) {
        std::vector<std::function<void()>> actions = std::move(m_actions);
        m_actions.clear();
        for (const std::function<void()>& action : actions) action();
    }
}

}  // namespace ui
