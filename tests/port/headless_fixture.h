// A fresh headless backend for each test: clock at 0, no window, no queued input.
#pragma once

#include <gtest/gtest.h>

#include "port/port.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        port::StartOptions options;
        options.backend = port::BackendKind::Headless;
        ASSERT_TRUE(port::Start(options));
    }
    void TearDown() override { port::Stop(); }
};
