// game/assets/sounds.h — every sound the demo game names: the music loops ("bgm/"), the
// effects ("se/"), the voices ("voice/") of the sound archive, and the two interface
// sounds of the system archive.
#pragma once

#include <string>
#include <vector>

#include "parallel.h"

namespace orvessa {

// One job per file: the sound archive's files below `soundFolder`, SUBMIT.WAV and
// CANCEL.WAV in `systemFolder`.
std::vector<Job> SoundJobs(const std::string& soundFolder, const std::string& systemFolder);

}  // namespace orvessa
