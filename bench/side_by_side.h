// bench/side_by_side.h — a ratio of two sides (ours and a peer, or two of ours) measured
// the way a shared, loaded machine cannot tilt: the sides run in interleaved rounds, one
// after the other, in turns of which goes first, and each keeps its fastest round.  A
// burst of load in the background slows the rounds it falls on, of either side, and
// the fastest round of each is the one it spared; separate benchmarks run minutes apart
// see different machines.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

namespace bench {

enum class Clock {
    Real,   // the wall clock (steady)
    Cpu,    // the process's processor time: single-threaded work that must not count waits
};

// One call of a side's work; false when the work failed (a decode that found no picture).
using Side = std::function<bool()>;

// A side as a Google Benchmark of its own (for the listing of absolute times).
inline void RunSide(benchmark::State& state, const Side& side) {
    for (auto _ : state) {
        if (!side()) {
            state.SkipWithError("the work failed");
            break;
        }
    }
}

// Both times are negative when a side failed.
struct SideBySide {
    double first = -1;    // seconds per call of the first side, fastest round
    double second = -1;   // the same of the second side
    double Ratio() const { return first > 0 && second > 0 ? first / second : -1.0; }
};

namespace side_by_side_internal {

inline double Now(Clock clock) {
    if (clock == Clock::Cpu) return double(std::clock()) / CLOCKS_PER_SEC;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds per call over `calls` calls; negative when a call failed.
inline double TimeCalls(const Side& side, long calls, Clock clock) {
    bool ok = true;
    const double start = Now(clock);
    for (long i = 0; i < calls; ++i) ok &= side();
    const double perCall = (Now(clock) - start) / double(calls);
    return ok ? perCall : -1.0;
}

// How many calls make one round of about `seconds`: grows until a batch takes a tenth of
// that, so the clock's grain (a microsecond) is far below the round.
// Zero when a call failed.
inline long CallsPerRound(const Side& side, double seconds, Clock clock) {
    long calls = 1;
    for (;;) {
        const double perCall = TimeCalls(side, calls, clock);
        if (perCall < 0) return 0;
        if (perCall * double(calls) >= seconds / 10 || calls >= (1L << 30))
            return std::max(1L, long(seconds / std::max(perCall, 1e-9)));
        calls *= 8;
    }
}

}  // namespace side_by_side_internal

// Times `first` and `second` in `rounds` interleaved rounds of about `roundSeconds` each.
// Each side is warmed and sized to its round first.
inline SideBySide BestOfInterleaved(const Side& first, const Side& second, Clock clock = Clock::Real,
                                    int rounds = 10, double roundSeconds = 0.05) {
    using namespace side_by_side_internal;
    const long firstCalls = CallsPerRound(first, roundSeconds, clock);
    const long secondCalls = CallsPerRound(second, roundSeconds, clock);
    SideBySide best;
    if (firstCalls == 0 || secondCalls == 0) return best;
    bool failed = false;
    auto keep = [&failed](double& fastest, double time) {
        failed |= time < 0;
        fastest = fastest < 0 ? time : std::min(fastest, time);
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            keep(best.first, TimeCalls(first, firstCalls, clock));
            keep(best.second, TimeCalls(second, secondCalls, clock));
        } else {
            keep(best.second, TimeCalls(second, secondCalls, clock));
            keep(best.first, TimeCalls(first, firstCalls, clock));
        }
    }
    return failed ? SideBySide{} : best;
}

// One line for the log: both sides' times and their ratio.
inline void PrintSideBySide(const char* name, const SideBySide& times, const char* unit = "us") {
    const double scale = unit[0] == 'm' ? 1e3 : 1e6;
    std::printf("side by side %-48s %10.3f %s / %10.3f %s = %.3f\n", name, times.first * scale, unit,
                times.second * scale, unit, times.Ratio());
}

}  // namespace bench
