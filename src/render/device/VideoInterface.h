#pragma once
// The video interface and console display settings as the graphics device
// uses them: the TV format, the scan mode, the display buffer shown from
// the next retrace, and the retrace clock. On the host the "TV" is the
// buffer that the window presents (ShownBuffer) and retraces are ticks of a
// 60 Hz (50 Hz for PAL) clock.
#include <cstdint>

#include "platform/gx/GX.h"

enum VITVFormat : uint32_t { VI_NTSC = 0, VI_PAL = 1, VI_MPAL = 2, VI_DEBUG = 3, VI_DEBUG_PAL = 4, VI_EURGB60 = 5 };

class VideoInterface {
public:
    // Console settings and the cable.
    static uint32_t GetTvFormat() { return sm_tvFormat; }
    static bool GetProgressiveSetting() { return sm_bProgressiveSetting; }
    static bool GetEuRgb60Setting() { return sm_bEuRgb60Setting; }
    static bool GetDTVStatus() { return sm_bComponentCable; }
    static bool GetScanModeProgressive() { return sm_bScanProgressive; }

    static void Configure(const GXRenderModeObj* mode);
    static void Flush();
    static void WaitForRetrace();
    static void SetNextFrameBuffer(const void* buffer);
    static void SetBlack(bool black);
    // 1 for the odd field next, 0 for the even one.
    static uint32_t GetNextField() { return sm_uRetraces & 1; }

    // The buffer on the screen now (null while blanked or before the first
    // flip) and its size.
    static const uint32_t* ShownBuffer();
    static uint16_t ShownWidth() { return sm_mode.fbWidth; }
    static uint16_t ShownHeight() { return sm_mode.xfbHeight; }
    static bool IsBlack() { return sm_bBlack; }

    // Host set-up: the console settings to report, and whether retrace
    // waits really sleep (tests count them instead).
    static void SetConsoleSettings(uint32_t tvFormat, bool progressive, bool euRgb60, bool componentCable);
    static void SetRealTimeRetrace(bool realTime) { sm_bRealTime = realTime; }
    static uint32_t RetraceCount() { return sm_uRetraces; }

private:
    static uint32_t sm_tvFormat;
    static bool sm_bProgressiveSetting;
    static bool sm_bEuRgb60Setting;
    static bool sm_bComponentCable;
    static bool sm_bScanProgressive;
    static bool sm_bBlack;
    static bool sm_bRealTime;
    static uint32_t sm_uRetraces;
    static GXRenderModeObj sm_mode;
    static const void* sm_pPending;   // set, not yet flushed
    static const void* sm_pFlushed;   // shown from the next retrace
    static const void* sm_pShown;
};
