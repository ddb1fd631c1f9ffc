#pragma once
// What a call writes to standard error, for the tests that check a message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

inline std::string Captured(const std::function<void()>& call) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}
