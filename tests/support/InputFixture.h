#pragma once
// Drives pads from a scripted input file, one 20 ms frame at a time, with
// the game clock following the script's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/input/InputHooks.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

struct Event {
    int pad;
    UserInput::Type type;
    float value;
    bool operator==(const Event&) const = default;
};

class RecordingHandler : public UserInputHandler {
public:
    explicit RecordingHandler(std::vector<Event>* out) : m_out(out) {}
    bool HandleUserInput(const UserInput& input) override {
        m_out->push_back({input.m_Pad, input.m_Type, input.m_Value});
        return false;
    }

private:
    std::vector<Event>* m_out;
};

class ScriptedPads : public ::testing::Test {
protected:
    // Whether the second remote plays, as the game would report it.
    static inline bool secondPlayer = false;
    // The hooks the game (or an earlier test) installed, put back afterwards.
    InputHooks savedHooks;
    static constexpr int kFrameMs = 20;

    void SetUp() override {
        remote::ResetHost();
        CTimer::m_snTimeInMilliseconds = 1;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_UserPause = CTimer::m_CodePause = false;
        secondPlayer = false;
        savedHooks = GetInputHooks();
        InputHooks hooks;
        hooks.secondPlayerActive = [] { return secondPlayer; };
        SetInputHooks(hooks);
        g_UserInputManager.ShutDown();
        g_UserInputManager.m_Handlers[0] = new RecordingHandler(&events);
    }
    void TearDown() override {
        SetInputHooks(savedHooks);
        g_UserInputManager.ShutDown();
        remote::ResetHost();
        CTimer::m_UserPause = false;
    }

    // Loads the script and brings the pads up at time 0.
    void Start(const std::string& script) {
        std::string error;
        ASSERT_TRUE(player.Load(script, &error)) << error;
        player.AdvanceTo(0);
        pads[0].Init(0);
        pads[1].Init(1);
        events.clear();
    }

    // One frame: the script advances, the game clock follows, both pads
    // are read and their edges sent to the input manager.
    void Frame() {
        player.AdvanceBy(kFrameMs);
        CTimer::m_snTimeInMilliseconds = static_cast<uint32_t>(player.Now()) + 1;
        for (Pad& pad : pads) HandlePadUserInput(pad);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    remote::ScriptPlayer player;
    Pad pads[2];
    std::vector<Event> events;
};
