// ui/view_stack.h — the Dear ImGui views on screen, drawn by the one ImGui frame hook.
//
// The port's ImGui host calls one hook per presented frame; this stack owns it.  Views
// are drawn bottom to top in the order they were pushed: the menu bar first, then the
// open dialogs, the innermost last (on top).  The hook is installed while the stack holds
// a view and removed when it is empty, so an idle game without menu bar or dialog runs
// no ImGui frame at all.  Without an ImGui host (headless) nothing is ever drawn, and the
// models behind the views are driven by the input script instead.  Main thread only.
#pragma once

namespace ui {

// Something drawn with Dear ImGui each frame.  Draw runs inside the ImGui frame.
class View {
public:
    virtual ~View() = default;
    virtual void Draw() = 0;
};

// Puts `view` on top; it must stay alive until removed.  A view is pushed once.
void PushView(View& view);
// Takes `view` off the stack wherever it is (nothing when it is not there).
void RemoveView(View& view);
bool HasView(const View& view);

// Pushes a view for the lifetime of the object (also when an exception leaves the scope).
class ScopedView {
public:
    explicit ScopedView(View& view) : m_view(view) { PushView(view); }
    ~ScopedView() { RemoveView(m_view); }
    ScopedView(const ScopedView&) = delete;
    ScopedView& operator=(const ScopedView&) = delete;

private:
    View& m_view;
};

}  // namespace ui
