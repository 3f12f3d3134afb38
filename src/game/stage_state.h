// game/stage_state.h — what a save keeps of the stage: five RESUMEITEM records (the
// background, the overlay character, the music and the two effect loops), kept current by
// the picture and sound commands and rebuilt by the outermost run after a load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/save_records.h"

namespace game {

// The records in the order a slot stores them (RESUMEITEM, game/save_records.h).
enum StageRecordIndex : int {
    kStageBackground = kResumeBackground,  // 0 black, 1 white, 2 layered picture (GRP), 3 character (CHR)
    kStageOverlay = kResumeOverlay,        // 0 none, 1 shown (CHL)
    kStageMusic = kResumeMusic,            // 0 none, 1 playing (WAV)
    kStageLoop1 = kResumeLoop1,            // 0 none, 1 played once, 2 looping (S1A, S1B, S1M)
    kStageLoop2 = kResumeLoop2,            // the same for S2A, S2B, S2M
    kStageRecordCount = kResumeRecordCount,
};

// Kinds of the background record.
inline constexpr uint8_t kBackgroundBlack = 0;
inline constexpr uint8_t kBackgroundWhite = 1;
inline constexpr uint8_t kBackgroundLayered = 2;
inline constexpr uint8_t kBackgroundCharacter = 3;
// Kind of a sound loop record that is restored after a load.
inline constexpr uint8_t kLoopLooping = 2;

// A record's name holds at most this many bytes before its terminator.
inline constexpr size_t kStageNameBytes = sizeof(RESUMEITEM::name) - 1;

// The record `index` (kStageBackground … kStageLoop2).
RESUMEITEM& StageRecord(int index);
// Sets the kind and the name (converted to code page 932).  A name longer than 30 bytes
// is cut at the last whole character that fits, with a diagnostic line, so the record
// never holds half a character.
void SetStageRecord(int index, uint8_t kind, std::u16string_view name);
// The record's name as UTF-16.
std::u16string StageRecordName(int index);
// Kind 0 and an empty name in all five records.
void ClearStageRecords();

}  // namespace game
