#include "host/Video.h"

#include <algorithm>
#include <memory>
#include <chrono>
#include <mutex>
#include <thread>

#include "host/Backend.h"
#include "host/OSSystem.h"
#include "host/Platform.h"
#include "host/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Framebuffer;

struct VideoState {
    std::mutex mutex;
    bool started = false;
    Clock::time_point start;
    Framebuffer* pendingFb = nullptr;
    bool pendingBlack = false;
    Framebuffer* flushedFb = nullptr;
    bool flushedBlack = false;
    int64_t lastShownRetrace = 0;
    uint32_t shownFrames = 0;
    int frameLimit = 0;
    bool limitRaised = false;
    bool havePicture = false;
    platform::Framebuffer shown;
    platform::Framebuffer lastPicture;
    std::unique_ptr<platform::VideoBackend> backend;
};

VideoState& State() {
    static VideoState* state = new VideoState;  // used until the very end of the program
    return *state;
}

Clock::duration RetracePeriod() {
    const int hz = platform::GetConsoleSettings().euRgb60 ? 60 : 50;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1000000000LL / hz));
}

void StartClock(VideoState& v) {
    if (!v.started) {
        v.started = true;
        v.start = Clock::now();
    }
}

int64_t RetraceIndex(const VideoState& v, Clock::time_point t) { return (t - v.start) / RetracePeriod(); }

}  // namespace

void VIInit() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    StartClock(v);
}

void VIConfigure(const GXRenderModeObj* /*mode*/) {}

void VISetNextFrameBuffer(platform::Framebuffer* frameBuffer) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.pendingFb = frameBuffer;
}

void VISetBlack(bool black) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.pendingBlack = black;
}

void VIFlush() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.flushedFb = v.pendingFb;
    v.flushedBlack = v.pendingBlack;
}

void VIWaitForRetrace() {
    platform::PollHost();
    VideoState& v = State();
    Clock::time_point due;
    int64_t index;
    {
        std::lock_guard<std::mutex> lock(v.mutex);
        StartClock(v);
        index = RetraceIndex(v, Clock::now()) + 1;
        due = v.start + index * RetracePeriod();
    }
    std::this_thread::sleep_until(due);

    bool raiseLimit = false;
    {
        std::unique_lock<std::mutex> lock(v.mutex);
        // Two threads waiting for the same retrace show one picture.
        if (index <= v.lastShownRetrace) return;
        v.lastShownRetrace = index;
        if (v.flushedBlack || !v.flushedFb) {
            std::fill(v.shown.pixels.begin(), v.shown.pixels.end(), platform::PackRGBA(0, 0, 0, 255));
        } else {
            v.shown.pixels = v.flushedFb->pixels;
            v.lastPicture.pixels = v.shown.pixels;
            v.havePicture = true;
        }
        ++v.shownFrames;
        if (v.backend) v.backend->Present(v.shown);
        if (v.frameLimit > 0 && v.shownFrames >= uint32_t(v.frameLimit) && !v.limitRaised) {
            v.limitRaised = true;
            raiseLimit = true;
        }
    }
    if (raiseLimit) platform::RaisePowerOff();
}

uint32_t VIGetRetraceCount() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    StartClock(v);
    return static_cast<uint32_t>(RetraceIndex(v, Clock::now()));
}

uint32_t VIGetTvFormat() { return platform::GetConsoleSettings().euRgb60 ? VI_TVFORMAT_EURGB60 : VI_TVFORMAT_PAL; }

uint32_t VIGetDTVStatus() { return 1; }

uint32_t VIGetScanMode() { return platform::GetConsoleSettings().progressive ? VI_SCANMODE_PROG : VI_SCANMODE_INT; }

uint32_t VIGetNextField() { return (VIGetRetraceCount() & 1) ? VI_FIELD_BELOW : VI_FIELD_ABOVE; }

namespace platform {

VideoBackend* CurrentBackend() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    return v.backend.get();
}

void SetBackend(std::unique_ptr<VideoBackend> backend) {
    VideoState& v = State();
    std::unique_ptr<VideoBackend> old;
    {
        std::lock_guard<std::mutex> lock(v.mutex);
        old = std::move(v.backend);
        v.backend = std::move(backend);
    }
    // The old backend (its window and thread) closes outside the lock.
    old.reset();
}

void VideoSetFrameLimit(int frames) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.frameLimit = frames;
    v.limitRaised = false;
}

uint32_t VideoShownFrames() {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    return v.shownFrames;
}

bool VideoLastPicture(Framebuffer* out) {
    VideoState& v = State();
    std::lock_guard<std::mutex> lock(v.mutex);
    if (!v.havePicture) return false;
    out->pixels = v.lastPicture.pixels;
    return true;
}

}  // namespace platform
