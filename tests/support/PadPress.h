#pragma once
// A button of pad 0 going down in the coming frame, through the scripted
// remote, and every button let go again afterwards.
#include <gtest/gtest.h>

#include <cstdint>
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

// The stick of pad 0 on a connected remote and nunchuk, held where the
// test pushes it: each push is a frame of 20 ms of the remote's samples,
// read by the pad.
class Stick {
public:
    Stick() {
        remote::ResetHost();
        std::string error;
        remote::ScriptPlayer script;
        EXPECT_TRUE(script.Load("0 0 connect nunchuk\n", &error)) << error;
        script.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
    }
    // The pad made new: what the stick left in it (its reading of the
    // nunchuk among the rest) must not reach the next test's pad.
    ~Stick() {
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
    }
    Stick(const Stick&) = delete;
    Stick& operator=(const Stick&) = delete;
    void Push(float x, float y) {
        remote::DeviceOf(0).stick = {x, y};
        now_ += 20;
        remote::MakeSamplesUntil(now_);
        CPads::GetPad(0)->Update();
    }

private:
    int64_t now_ = 0;
};

}  // namespace padpress
