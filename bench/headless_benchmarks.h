// bench/headless_benchmarks.h — the frame of a benchmark program on the headless port:
// Google Benchmark's flags read, the headless backend started, the registered benchmarks
// run into a GoalReporter (real time), and the port and the library shut down when the
// frame goes at the end of main.
#pragma once

#include <benchmark/benchmark.h>

#include "goal_report.h"
#include "port/port.h"

namespace bench {

class HeadlessBenchmarks {
public:
    HeadlessBenchmarks(int* argc, char** argv) {
        benchmark::Initialize(argc, argv);
        port::StartOptions start;
        start.backend = port::BackendKind::Headless;
        port::Start(start);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    ~HeadlessBenchmarks() {
        port::Stop();
        benchmark::Shutdown();
    }
    HeadlessBenchmarks(const HeadlessBenchmarks&) = delete;
    HeadlessBenchmarks& operator=(const HeadlessBenchmarks&) = delete;

    GoalReporter reporter{/*realTime=*/true};
};

}  // namespace bench
