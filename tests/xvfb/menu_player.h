// The menu bar of the real game as a player at the X server sees and uses it: the rows
// the bar traces ("menu_rows" and its "menu_row" events, window coordinates) and the
// pointer of the X server's test extension aimed at them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "x_session.h"

namespace xvfb {

struct Row {
    int id = 0;
    std::string label;
    int level = 0, x = 0, y = 0, width = 0, height = 0;
    bool grayed = false, checked = false, open = false;
};
using Rows = std::vector<Row>;

inline Row ParseRow(const std::string& line) {
    return Row{static_cast<int>(IntField(line, "id").value_or(-1)), StrField(line, "label"),
               static_cast<int>(IntField(line, "level").value_or(-1)), static_cast<int>(IntField(line, "x").value_or(0)),
               static_cast<int>(IntField(line, "y").value_or(0)), static_cast<int>(IntField(line, "w").value_or(0)),
               static_cast<int>(IntField(line, "h").value_or(0)), BoolField(line, "grayed"), BoolField(line, "checked"),
               BoolField(line, "open")};
}

inline std::string Describe(const Rows& rows) {
    std::string text;
    for (const Row& row : rows)
        text += "  [" + std::to_string(row.level) + "] " + std::to_string(row.id) + " " + row.label +
                (row.grayed ? " (grey)" : "") + (row.checked ? " (ticked)" : "") + (row.open ? " (open)" : "") + "\n";
    return text;
}

inline bool IsMenu(const std::string& line, int id) { return EventName(line) == "menu" && IntField(line, "id") == id; }

// The bar traces its rows within a few frames of the last input; this long without a new
// set of rows, the last set is how the bar stands.
constexpr int kQuietMs = 250;

// The player at the window: clicks rows the bar reported and reads what followed.
class Player {
public:
    Player(Game& game, Hand& hand, Window window)
        : m_trace(game.TraceOf()), m_hand(hand), m_window(window) {}

    Trace& TraceOf() { return m_trace; }

    // Waits for the first settled rows traced from `from` on for which `ready` holds.
    std::optional<Rows> AwaitRows(size_t from, const std::function<bool(const Rows&)>& ready, int limitMs = 10000) {
        std::optional<Rows> found;
        PollUntil([&] {
            const std::vector<std::string>& lines = m_trace.Lines();
            for (size_t i = from; i < lines.size(); ++i) {
                if (EventName(lines[i]) != "menu_rows") continue;
                const size_t count = static_cast<size_t>(IntField(lines[i], "count").value_or(0));
                if (i + count >= lines.size()) return false;   // the rows are still being written
                Rows rows;
                for (size_t j = 1; j <= count; ++j) rows.push_back(ParseRow(lines[i + j]));
                m_rows = rows;
                if (ready(rows)) return found = rows, true;
            }
            return false;
        }, limitMs);
        return found;
    }
    // The bar as it stands now: the rows traced last, once the trace has told no new ones
    // for a while (the bar settles within a few frames of the last input).
    const Rows& CurrentRows() {
        size_t blocks = 0, seen = SIZE_MAX;
        auto quietSince = Clock::now();
        PollUntil([&] {
            blocks = 0;
            const std::vector<std::string>& lines = m_trace.Lines();
            for (size_t i = 0; i < lines.size(); ++i) {
                if (EventName(lines[i]) != "menu_rows") continue;
                const size_t count = static_cast<size_t>(IntField(lines[i], "count").value_or(0));
                if (i + count >= lines.size()) break;
                ++blocks;
                Rows rows;
                for (size_t j = 1; j <= count; ++j) rows.push_back(ParseRow(lines[i + j]));
                m_rows = rows;
            }
            if (blocks != seen) {
                seen = blocks;
                quietSince = Clock::now();
            }
            return Clock::now() - quietSince >= std::chrono::milliseconds(kQuietMs);
        }, 5000);
        return m_rows;
    }
    const Rows& LastRows() { return m_rows; }

    static const Row* Find(const Rows& rows, int level, int id, const std::string& label = "") {
        for (const Row& row : rows)
            if (row.level == level && row.id == id && (label.empty() || row.label == label)) return &row;
        return nullptr;
    }

    void Point(const Row& row) {
        const Hand::Placement at = m_hand.PlacementOf(m_window);
        m_hand.MoveTo(at.x + row.x + row.width / 2, at.y + row.y + row.height / 2);
    }
    void Click(const Row& row) {
        Point(row);
        m_hand.Click();
    }
    // Clicks at a point of the window (window coordinates).
    void ClickWindow(int x, int y, int button = 1) {
        const Hand::Placement at = m_hand.PlacementOf(m_window);
        m_hand.ClickAt(at.x + x, at.y + y, button);
    }
    void Tap(KeySym key) { m_hand.Tap(key); }

    static const Row* OpenTitle(const Rows& rows) {
        for (const Row& row : rows)
            if (row.level == 0 && row.open) return &row;
        return nullptr;
    }
    // Closes the open popup, if any, as the player does: a click on its title.
    void CloseMenus() {
        const Row* open = OpenTitle(CurrentRows());
        if (open == nullptr) return;
        const size_t from = m_trace.Count();
        Click(*open);
        if (!AwaitRows(from, [](const Rows& r) { return OpenTitle(r) == nullptr; }))
            ADD_FAILURE() << "the open popup did not close:\n" << Describe(m_rows);
    }
    // Opens the popup titled `title` on the bar; its rows (level 1) with the bar's.
    Rows OpenPopup(const std::string& title) {
        CloseMenus();
        const Row* row = Find(CurrentRows(), 0, 0, title);
        if (row == nullptr) {
            ADD_FAILURE() << "no popup '" << title << "' on the bar:\n" << Describe(m_rows);
            return {};
        }
        const Row target = *row;
        const size_t from = m_trace.Count();
        Click(target);
        auto rows = AwaitRows(from, [&](const Rows& r) {
            const Row* open = OpenTitle(r);
            return open != nullptr && open->label == title;
        });
        if (!rows) ADD_FAILURE() << "the popup '" << title << "' did not open:\n" << Describe(m_rows);
        return rows.value_or(Rows{});
    }
    // Points at the row of the inner popup `title` in the open popup; its rows (level 2).
    Rows OpenInner(const std::string& title) {
        const size_t from = m_trace.Count();
        const Row* row = Find(CurrentRows(), 1, 0, title);
        if (row == nullptr) {
            ADD_FAILURE() << "no inner popup '" << title << "':\n" << Describe(m_rows);
            return {};
        }
        Point(*row);
        auto rows = AwaitRows(from, [](const Rows& r) {
            for (const Row& each : r)
                if (each.level == 2) return true;
            return false;
        });
        if (!rows) ADD_FAILURE() << "the inner popup '" << title << "' did not open:\n" << Describe(m_rows);
        return rows.value_or(Rows{});
    }
    // Clicks the row of command `id` among the rows now shown.
    bool Choose(int id) {
        for (const Row& row : CurrentRows()) {
            if (row.id != id) continue;
            Click(row);
            return true;
        }
        ADD_FAILURE() << "no row for command " << id << ":\n" << Describe(m_rows);
        return false;
    }

private:
    Trace& m_trace;
    Hand& m_hand;
    Window m_window;
    Rows m_rows;
};

}  // namespace xvfb
