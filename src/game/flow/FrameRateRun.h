#pragma once
// The frame-rate run (--benchmark-frames N): once the game runs, N frames
// as fast as the machine draws them, timed with the machine's clock; then
// the frames per second, the speed against the console's 30 frames a second
// and the shares of the frame spent in the render lists, their passes and
// the rasterizer, and the run ends as a power-off.
#include <cstdint>
#include <string>

class FrameRateRun {
public:
    // Called once after each frame of the main loop.
    static void AfterFrame();

    struct Result {
        int frames = 0;
        double seconds = 0.0;
        double renderListNs = 0.0;
        double passNs = 0.0;
        double rasterNs = 0.0;
        int rasterThreads = 1;
    };
    // The report's lines for a result.
    static std::string Report(const Result& result);

    static constexpr double kConsoleFps = 30.0;
};
