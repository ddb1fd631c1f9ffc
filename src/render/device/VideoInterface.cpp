/*
 * Models the display as a three-stage buffer hand-over paced by a clock. SetNextFrameBuffer stores
 * a pending buffer, Flush promotes it and WaitForRetrace makes the flushed one visible, so a
 * buffer that is never flushed does not reach the screen. All state is static and shared by every
 * caller.
 */
#include "render/device/VideoInterface.h"

#include <chrono>
#include <thread>

uint32_t VideoInterface::sm_tvFormat = VI_NTSC;
bool VideoInterface::sm_bProgressiveSetting = true;
bool VideoInterface::sm_bEuRgb60Setting = false;
bool VideoInterface::sm_bComponentCable = true;
bool VideoInterface::sm_bScanProgressive = false;
bool VideoInterface::sm_bBlack = true;
bool VideoInterface::sm_bRealTime = true;
uint32_t VideoInterface::sm_uRetraces = 0;
GXRenderModeObj VideoInterface::sm_mode{};
const void* VideoInterface::sm_pPending = nullptr;
const void* VideoInterface::sm_pFlushed = nullptr;
const void* VideoInterface::sm_pShown = nullptr;

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point g_nextRetrace = Clock::now();

// The mode holds the TV format above two scan bits: 6 / 4 is 1, PAL, while EURGB60 modes (20 to
// 23) give 5 and keep the 60 Hz period.
bool IsPal50(uint32_t tvMode) { return tvMode / 4 == VI_PAL; }
}  // namespace

void VideoInterface::SetConsoleSettings(uint32_t tvFormat, bool progressive, bool euRgb60, bool componentCable) {
    sm_tvFormat = tvFormat;
    sm_bProgressiveSetting = progressive;
    sm_bEuRgb60Setting = euRgb60;
    sm_bComponentCable = componentCable;
}

void VideoInterface::Configure(const GXRenderModeObj* mode) {
    // Null keeps the previous mode.
    if (!mode) return;
    sm_mode = *mode;
    sm_bScanProgressive = (mode->tvMode & 3) == 2;
}

void VideoInterface::Flush() { sm_pFlushed = sm_pPending; }

void VideoInterface::SetNextFrameBuffer(const void* buffer) { sm_pPending = buffer; }

void VideoInterface::SetBlack(bool black) { sm_bBlack = black; }

void VideoInterface::WaitForRetrace() {
    if (sm_bRealTime) {
        auto period = std::chrono::microseconds(IsPal50(sm_mode.tvMode) ? 20000 : 16667);
        auto now = Clock::now();
        // A late caller waits for the next tick, not for every tick it missed.
        if (g_nextRetrace < now) g_nextRetrace = now;
        g_nextRetrace += period;
        std::this_thread::sleep_until(g_nextRetrace);
    }
    // Counted even when no sleep takes place, so GetNextField keeps alternating.
    ++sm_uRetraces;
    sm_pShown = sm_pFlushed;
}

// Blanking takes effect at once, without waiting for a retrace.
const uint32_t* VideoInterface::ShownBuffer() {
    return sm_bBlack ? nullptr : static_cast<const uint32_t*>(sm_pShown);
}
