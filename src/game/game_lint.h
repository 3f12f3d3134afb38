// game/game_lint.h — the writer's check of a whole game before it is packed: everything
// that would fail or misbehave only while the game is played, found without playing it.
//
// The checks read the game as the game main would (the story "_start.txt" with "iv.txt",
// "config.xml", the picture and sound members) and judge them by the rules the commands
// and screens use themselves (asset_names.h, layered_picture.h, character_picture.h,
// script_picture.h, system_layout.h, the save records):
//  - a picture or sound a command names whose members the archives lack;
//  - a SEL, JMP, RJP, PJP or iv.txt label that does not exist, a label without a page break
//    in front of it, a run of more than three SEL, an RJP group that is not of three;
//  - the elements and attributes of config.xml the screens need, missing or malformed;
//  - album entries no GRP can unlock, replay entries whose label is missing, not behind a
//    page break, or unlocked by no SFS;
//  - names longer than the save records hold;
//  - pages no path from the start, the prologue skip or a replay entry reaches.
// A compile error of the story or of iv.txt is the one finding about the script (the rest
// cannot be judged without its nodes); config.xml is still checked.
#pragma once

#include <string>
#include <vector>

#include "game/game_archives.h"

namespace game {

struct LintFinding {
    std::string file;     // "_start.txt", "iv.txt", "config.xml"
    int line = 0;         // from 1; 0 when the finding is about the file as a whole
    std::string message;  // UTF-8

    // "FILE:LINE: MESSAGE", or "FILE: MESSAGE" without a line.
    std::string Text() const;
};

// Every finding in the game the three archives hold, in file order of each check.
std::vector<LintFinding> LintGame(const GameArchives& archives);

}  // namespace game
