// The program entry: brings the platform up and runs the frame loop.
// interim: the game's own start-up and main loop (TheGame) are still to
// come; until then each frame clears the picture to a fixed colour and
// shows it, and the console's power and reset requests end or restart the
// program.
#include <algorithm>
#include <atomic>

#include "core/MemoryMgr.h"
#include "platform/Framebuffer.h"
#include "platform/OSSystem.h"
#include "platform/Platform.h"
#include "platform/Video.h"

namespace {

std::atomic<bool> gPowerOff{false};
std::atomic<bool> gReset{false};

void OnPower() { gPowerOff = true; }
void OnReset() { gReset = true; }

// The picture of an empty frame: the background colour with a frame line
// one pixel in from the edge, so a screenshot shows the whole picture came
// through.
void DrawEmptyFrame(platform::Framebuffer& fb) {
    const uint32_t background = platform::PackRGBA(24, 40, 72, 255);
    const uint32_t edge = platform::PackRGBA(200, 200, 200, 255);
    std::fill(fb.pixels.begin(), fb.pixels.end(), background);
    for (int x = 1; x < platform::Framebuffer::kWidth - 1; ++x) {
        fb.At(x, 1) = edge;
        fb.At(x, platform::Framebuffer::kHeight - 2) = edge;
    }
    for (int y = 1; y < platform::Framebuffer::kHeight - 1; ++y) {
        fb.At(1, y) = edge;
        fb.At(platform::Framebuffer::kWidth - 2, y) = edge;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!platform::Startup(argc, argv, ACADEMY_DEFAULT_DISC, &status)) return status;
    OSSetResetCallback(OnReset);
    OSSetPowerCallback(OnPower);
    InitMemoryMgr();

    static platform::Framebuffer buffers[2];
    int next = 0;
    while (!gPowerOff && !gReset) {
        platform::Framebuffer& fb = buffers[next];
        DrawEmptyFrame(fb);
        VISetNextFrameBuffer(&fb);
        VIFlush();
        VIWaitForRetrace();
        next ^= 1;
    }
    if (gReset && !gPowerOff) OSRestart(0);
    OSShutdownSystem();
}
