// game/assets/parallel.cpp — the job runner of the asset generator (see parallel.h).
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace orvessa {

// Workers share one atomic counter: each takes the next index, runs that job and comes back for
// another until the indices pass the end, so a worker with short jobs simply takes more of them.
void RunInParallel(const std::vector<Job>& jobs, int threads) {
    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i]();
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> workers;
    // Zero or negative `threads` still gives one worker; 8 threads for 3 jobs give 3.
    const int count = std::max(1, std::min<int>(threads, int(jobs.size())));
    for (int t = 0; t < count; ++t) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace orvessa
