#pragma once
// A button of pad 0 going down in the coming frame, through the scripted
// remote, and every button let go again afterwards.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

namespace padpress {

inline void ReleasePad0() {
    remote::ResetHost();
    CPads::GetPad(0)->Init(0);
    CPads::GetPad(0)->Update();
    CPads::GetPad(0)->ClearPreviousState();
    // The remote gone, the pad's update paused the game for a missing
    // controller; the tests that follow expect it running.
    CTimer::m_UserPause = false;
}

// The button ("Z", ...) read as just pressed until ReleasePad0.
inline void PressOnPad0(remote::ScriptPlayer& pad, const char* button) {
    std::string error;
    ASSERT_TRUE(pad.Load(std::string("0 0 connect\n20 0 press ") + button + "\n", &error)) << error;
    pad.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    CPads::GetPad(0)->Update();
    pad.AdvanceBy(20);
    CPads::GetPad(0)->Update();
}

}  // namespace padpress
