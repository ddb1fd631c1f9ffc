#include "game/flow/FrameRateRun.h"

#include <chrono>
#include <cstdio>

#include "game/render/FrameProfile.h"
#include "host/OSSystem.h"
#include "host/Platform.h"
#include "host/gx/GXTiming.h"
#include "host/gx/sw/SwControls.h"

namespace {

using Clock = std::chrono::steady_clock;

struct RunState {
    bool started = false;
    bool finished = false;
    int frames = 0;
    Clock::time_point start;
};

RunState& State() {
    static RunState state;
    return state;
}

double Share(double part, double whole) { return whole > 0.0 ? 100.0 * part / whole : 0.0; }

}  // namespace

std::string FrameRateRun::Report(const Result& r) {
    const double fps = r.seconds > 0.0 ? r.frames / r.seconds : 0.0;
    const double frameNs = r.seconds * 1.0e9;
    char text[512];
    std::snprintf(text, sizeof text,
                  "frame rate: %d frames in %.3f s: %.1f frames per second, %.2f times the console's %.0f\n"
                  "frame time: render lists %.1f%%, passes %.1f%%, rasterizer %.1f%% (%d raster thread%s)\n",
                  r.frames, r.seconds, fps, fps / kConsoleFps, kConsoleFps, Share(r.renderListNs, frameNs),
                  Share(r.passNs, frameNs), Share(r.rasterNs, frameNs), r.rasterThreads,
                  r.rasterThreads == 1 ? "" : "s");
    return text;
}

void FrameRateRun::AfterFrame() {
    const int wanted = platform::CurrentOptions().benchmarkFrames;
    RunState& s = State();
    if (wanted <= 0 || s.finished) return;
    if (!s.started) {
        // Timing starts after the first frame of the running game, so that
        // start-up and level loading stay out of the figure.
        s.started = true;
        FrameProfile::Reset();
        FrameProfile::SetEnabled(true);
        GXHostSetTiming(true);
        s.start = Clock::now();
        return;
    }
    if (++s.frames < wanted) return;
    s.finished = true;
    Result r;
    r.frames = s.frames;
    r.seconds = std::chrono::duration<double>(Clock::now() - s.start).count();
    r.renderListNs = double(FrameProfile::Nanoseconds(FrameProfile::kRenderLists));
    r.passNs = double(FrameProfile::Nanoseconds(FrameProfile::kPasses));
    r.rasterNs = double(GXHostTimeNs());
    r.rasterThreads = GXHostThreads();
    FrameProfile::SetEnabled(false);
    GXHostSetTiming(false);
    std::fputs(Report(r).c_str(), stdout);
    std::fflush(stdout);
    platform::RaisePowerOff();
}
