// The headless backend for a test: started fresh (clock at 0, no window, no queued input
// or answers) and stopped again, shared by the tests of every folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "port/port.h"

namespace test_common {

// Starts the headless backend, with `userDir` as the user folder when given, and opens
// its 800 × 600 window when `window` is set.  Call through ASSERT_NO_FATAL_FAILURE: a
// backend that does not start ends the test.
inline void StartHeadless(const std::string& userDir = {}, bool window = false) {
    port::StartOptions options;
    options.backend = port::BackendKind::Headless;
    options.userDir = userDir;
    ASSERT_TRUE(port::Start(options));
    if (window) {
        ASSERT_TRUE(port::OpenWindow(u"test", 800, 600));
    }
}

}  // namespace test_common

// A test with a fresh headless backend, stopped when it ends.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless()); }
    void TearDown() override { port::Stop(); }
};
