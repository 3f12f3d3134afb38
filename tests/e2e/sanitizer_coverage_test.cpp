// In a sanitizer build the whole-game tests run the instrumented game as a child process
// with the environment of the test (./test sets ASAN_OPTIONS with detect_leaks=1).  Their
// runs are checked for leaks only if LeakSanitizer is really on in that environment: a
// program that loses an allocation, started the same way, must be reported and must end
// with a failing exit code (the code the games' runs are checked against).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(SanitizerCoverage, AProgramThatLosesMemoryIsReportedInTheEnvironmentOfTheGameRuns) {
    if (!kSanitized) GTEST_SKIP() << "not a sanitizer build";
    const fs::path err = fs::temp_directory_path() / ("tamsel-e2e-leak-" + std::to_string(getpid()) + ".err");
    const std::string command = TAMSEL_BINARY_DIR "/tests/e2e_leak_probe >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    std::stringstream report;
    report << std::ifstream(err).rdbuf();
    fs::remove(err);
    const char* options = std::getenv("ASAN_OPTIONS");
    EXPECT_NE(report.str().find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos)
        << "ASAN_OPTIONS=" << (options ? options : "(unset)") << "\n" << report.str();
    EXPECT_NE(status, 0) << "a leak must fail the run";
}

}  // namespace
