#include "host/remote/HostFrame.h"

#include <cstdint>

#include "host/Platform.h"
#include "host/Video.h"
#include "host/remote/RemoteScript.h"
#include "host/remote/RemoteSdl.h"

namespace remote {

namespace {
bool s_started = false;
uint32_t s_lastFrame = 0;
int64_t s_lastMs = 0;
}  // namespace

void HostFrame() {
    if (ActiveScript() != nullptr) {
        // A script follows the frames shown, not the wall clock, so that a
        // headless run plays the same however fast the machine is.
        const uint32_t frame = platform::VideoShownFrames();
        if (s_started && frame == s_lastFrame) return;
        const int64_t hz = VIGetTvFormat() == VI_TVFORMAT_PAL ? 50 : 60;
        const int64_t nowMs = int64_t(frame) * 1000 / hz;
        const int64_t frameMs = s_started ? nowMs - s_lastMs : 1000 / hz;
        s_started = true;
        s_lastFrame = frame;
        s_lastMs = nowMs;
        ScriptFrame(frameMs);
    } else if (!platform::IsHeadless()) {
        const uint32_t retrace = VIGetRetraceCount();
        if (s_started && retrace == s_lastFrame) return;
        s_started = true;
        s_lastFrame = retrace;
        RemoteSdlFrame();
    }
}

}  // namespace remote
