// ui/action_queue.h — the player's clicks in a dialog view, carried out after the frame.
//
// A view draws inside the ImGui frame, which runs inside the frame's present.  An action
// of a dialog may show a message box, open a dialog of its own or play a sound; none of
// that belongs inside a frame that is being drawn.  So the view only queues what the
// player did, and the modal loop (RunModal with a queue, ui/dialog_stack.h) hands the
// queue to the model when the frame is over, in the order the clicks came.
#pragma once

#include <functional>
#include <vector>

namespace ui {

class ActionQueue {
public:
    void Push(std::function<void()> action) { m_actions.push_back(std::move(action)); }
    // Carries out the queued actions in order and empties the queue (an action may queue
    // further ones; they run in the same call).
    void RunAll();
    bool Empty() const { return m_actions.empty(); }

private:
    std::vector<std::function<void()>> m_actions;
};

}  // namespace ui
