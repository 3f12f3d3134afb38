// game/assets/parallel.h — runs independent jobs of the asset generator on a few threads.
// Each job writes its own files and touches nothing another job uses, so the output is the
// same whatever order the jobs run in.
#pragma once

#include <functional>
#include <vector>

namespace orvessa {

using Job = std::function<void()>;

// Runs every job on at most `threads` threads and returns when all have ended; the first
// exception a job throws is thrown again here (the other jobs still run to their end).
void RunInParallel(const std::vector<Job>& jobs, int threads);

}  // namespace orvessa
