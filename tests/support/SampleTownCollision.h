#pragma once
// The sample town's model descriptions and collision files, loaded into
// the stores as the disc's would be; the slots made are added to `slots`
// for the caller to remove.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TownStage.h"

inline ::testing::AssertionResult LoadSampleTownCollision(std::vector<int>& slots) {
    const std::string failed = LoadSampleTownModels(slots);
    if (!failed.empty()) return ::testing::AssertionFailure() << failed;
    return ::testing::AssertionSuccess();
}
