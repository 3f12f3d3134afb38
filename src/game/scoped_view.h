// game/scoped_view.h — a view of the draw tree that a command makes for as long as it
// runs (a fade sprite, a panel, a button): it leaves its group and is deleted however the
// command ends, a control code or an error included, so nothing a wait made stays in the
// scene.
#pragma once

#include <memory>

#include "dxdraw/draw_tree.h"

namespace game {

struct DestroyView {
    void operator()(DxDraw::ssView* view) const { view->Destroy(); }
};

template <class View>
using ScopedView = std::unique_ptr<View, DestroyView>;

}  // namespace game
