// game/skip_for_choice.h — a choice stops the modes that read on by themselves.
#pragma once

namespace game {

// With "TextSkip2" on: skip mode ends (its button dims), or else auto mode does (its
// button dims).  Run as a text choice or the turn screen begins.
void EndSkipAndAutoForChoice();

}  // namespace game
