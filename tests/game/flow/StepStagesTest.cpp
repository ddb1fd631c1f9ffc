// The game step's stage clock: a stage inside another pauses it, so the
// stages share out the step's time without counting any of it twice.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/core/StepStages.h"

namespace {

using namespace std::chrono_literals;

// Sleeps for at least d and often longer, so the tests take d as a lower bound and measure the
// wall clock for upper ones.
void Busy(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

int64_t Ms(StepStages::Stage stage) { return StepStages::Nanoseconds(stage) / 1000000; }

class StepStagesTest : public ::testing::Test {
protected:
    // The stage totals are static and outlive a test, so each one starts from zero with timing on.
    void SetUp() override {
        StepStages::Reset();
        StepStages::SetEnabled(true);
    }
    // Leaves timing off and the totals cleared for whatever test runs next in the same program.
    void TearDown() override {
        StepStages::SetEnabled(false);
        StepStages::Reset();
    }
};

TEST_F(StepStagesTest, AnInnerStagePausesTheOuterOne) {
    const auto start = std::chrono::steady_clock::now();
    {
        StepStages::Scope peds(StepStages::kPeds);
        Busy(20ms);
        {
            StepStages::Scope anim(StepStages::kAnimation);
            Busy(30ms);
        }
        Busy(10ms);
    }
    const int64_t wallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(Ms(StepStages::kAnimation), 30);
    // The outer stage's own share is 20 ms before the inner scope plus 10 ms after it.
    EXPECT_GE(Ms(StepStages::kPeds), 30);
    // Sleeps may overrun, so the limit grows with the overrun: a 63 ms wall time allows under 34
    // ms, while counting the animation twice would give about 63.
    EXPECT_LT(Ms(StepStages::kPeds), 30 + (wallMs - 60) + 1) << "the animation's time counted in the peds' too";
    EXPECT_LE(StepStages::Nanoseconds(StepStages::kPeds) + StepStages::Nanoseconds(StepStages::kAnimation),
              (wallMs + 1) * 1000000);
    EXPECT_EQ(StepStages::Nanoseconds(StepStages::kCamera), 0);
}

TEST_F(StepStagesTest, NothingIsCountedWhileOffAndResetForgetsOpenScopes) {
    StepStages::SetEnabled(false);
    {
        StepStages::Scope camera(StepStages::kCamera);
        Busy(5ms);
    }
    EXPECT_EQ(StepStages::Nanoseconds(StepStages::kCamera), 0);

    StepStages::SetEnabled(true);
    {
        StepStages::Scope outer(StepStages::kPopulation);
        // The outer scope is still open here; its later close must add nothing to kPopulation and
        // leave the nesting balanced.
        StepStages::Reset();  // as the run starts timing in mid-scope
        StepStages::Scope inner(StepStages::kCutscene);
        Busy(5ms);
    }
    EXPECT_GE(Ms(StepStages::kCutscene), 5);
    EXPECT_EQ(StepStages::Nanoseconds(StepStages::kPopulation), 0);
    // Balanced again: a new scope counts as usual.
    {
        StepStages::Scope camera(StepStages::kCamera);
        Busy(5ms);
    }
    EXPECT_GE(Ms(StepStages::kCamera), 5);
}

}  // namespace
