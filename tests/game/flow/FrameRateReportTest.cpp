// The frame-rate run's report: frames per second, the speed against the
// console's 30, the shares of the frame, the rasterizer's threads, the
// processors used, memory and start-up time.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/FrameRateRun.h"

namespace {

TEST(FrameRateReport, GivesRateSpeedAndShares) {
    FrameRateRun::Result r;
    r.frames = 600;
    r.seconds = 2.0;
    r.gameStepNs = 0.4e9;  // 20 % of 2 s
    r.streamingNs = 0.1e9;
    r.renderListNs = 0.2e9;
    r.passNs = 1.0e9;
    r.rasterNs = 0.5e9;
    r.rasterWorkerNs = 1.5e9;  // one worker, 75 % of 2 s
    r.rasterThreads = 2;
    r.processorNs = 3.0e9;  // 1.5 processors, 5 ms a frame
    r.readyWaitNs = 0.3e9;
    r.peakResidentKiB = 3 * 1024 / 2;
    r.bootSeconds = 1.25;
    r.animationNs = 0.1e9;
    r.pedsNs = 0.06e9;
    r.populationNs = 0.02e9;
    r.cameraNs = 0.01e9;
    r.cutsceneNs = 0.0;
    r.scriptsNs = 0.04e9;
    r.aiNs = 0.05e9;
    r.navigationNs = 0.012e9;
    r.audioNs = 0.03e9;
    const std::string text = FrameRateRun::Report(r);
    EXPECT_NE(text.find("600 frames in 2.000 s: 300.0 frames per second, 10.00 times the console's 30"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("game step 20.0% (streaming 5.0%), render lists 10.0%, passes 50.0%\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("rasterizer: 2 raster threads; the drawing thread 25.0% of the frame"), std::string::npos)
        << text;
    EXPECT_NE(text.find("; 1 worker busy 75.0% of the frame\n"), std::string::npos) << text;
    EXPECT_NE(text.find("processors: 1.50 of 2 busy, 5.00 ms of processor time a frame; ready threads waited 0.50 ms"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("game step stages: animation 5.0%, peds 3.0%, population 1.0%, camera 0.5%, cutscene 0.0%, "
                        "scripts 2.0%, AI 2.5%, navigation 0.6%\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("audio: the sound's frame 1.5% of the frame\n"), std::string::npos) << text;
    EXPECT_NE(text.find("peak resident 1.5 MiB; start-up to the first drawn frame 1.250 s"), std::string::npos) << text;
    r.rasterThreads = 1;  // no workers: none reported
    EXPECT_EQ(FrameRateRun::Report(r).find("worker"), std::string::npos);
    r.seconds = 0.0;  // no time measured: no division by zero
    r.frames = 0;
    EXPECT_NE(FrameRateRun::Report(r).find("0.0 frames per second"), std::string::npos);
}

}  // namespace
