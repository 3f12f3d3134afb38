// bench/goal_report.h — the goal lines every benchmark program ends with, and a reporter
// that keeps each benchmark's time for them.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps the adjusted time of every run (in the benchmark's time unit, CPU or real).
class GoalReporter : public benchmark::ConsoleReporter {
public:
    explicit GoalReporter(bool realTime = false) : m_bRealTime(realTime) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            microseconds[run.benchmark_name()] = m_bRealTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            counters[run.benchmark_name()] = run.counters;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of `name`, or -1 when it did not run (filtered out).
    double Time(const char* name) const {
        auto it = microseconds.find(name);
        return it == microseconds.end() ? -1.0 : it->second;
    }
    // A user counter of `name` (bytes_per_second, a side-by-side ratio ...), or -1.
    double Counter(const char* name, const char* counter) const {
        auto it = counters.find(name);
        if (it == counters.end()) return -1.0;
        auto found = it->second.find(counter);
        return found == it->second.end() ? -1.0 : double(found->second);
    }
    std::map<std::string, double> microseconds;
    std::map<std::string, benchmark::UserCounters> counters;

private:
    bool m_bRealTime;
};

// The fastest of repeated runs, as a statistic: a benchmark registered with
// ->Repetitions(n)->ReportAggregatesOnly(true)->ComputeStatistics("min", bench::Fastest)
// reports "<name>/repeats:<n>_min", what the code can do without a shared machine's noise.
inline double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// A negative value was not measured and counts as a miss.
inline void PrintGoal(const char* name, double value, const char* unit, const char* op, double target) {
    bool ok = value >= 0 && (std::strcmp(op, "<=") == 0 ? value <= target : value >= target);
    std::printf("goal %s: %.3f %s (target %s %g) %s\n", name, value, unit, op, target, ok ? "ok" : "miss");
}

}  // namespace bench
