/*
 * Owns the two pads and connects them to the remote library, the input manager and the rest of the
 * game. The pads live in one CPads object, built on first use and deleted at exit.
 * Platform_InitializePads binds them to channels 0 and 1 and has to run before the frame updates.
 * Each frame Platform_UpdatePads advances the host, refreshes each pad and turns its button edges
 * into events for the input manager. The other platform functions mostly query or control a pad by
 * number, and those that take a number treat anything but 0 and 1 as an idle pad.
 */
#include "engine/input/Pads.h"

#include <cstdlib>
#include <cstring>

#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/input/InputHooks.h"
#include "engine/input/UserInputManager.h"
#include "host/remote/HostFrame.h"
#include "engine/render/homemenu/HomeButtonMenu.h"

namespace {

void* RemoteAlloc(uint32_t size) { return std::malloc(size); }

// The result is 1 whatever the pointer, and free accepts null.
int32_t RemoteFree(void* ptr) {
    std::free(ptr);
    return 1;
}

CPads* g_pPads = nullptr;

// Clearing the pointer keeps a later getInstance from returning the deleted object.
void DestroyPads() {
    delete g_pPads;
    g_pPads = nullptr;
}

bool ValidPad(int pad) { return pad == 0 || pad == 1; }

}  // namespace

// The allocator is registered before KPADInit so that it is in place when the library starts. The
// callback goes on every channel, not just the two in use, because ConnectCallback is what turns
// away remotes on the others.
CPads::CPads() {
    WPADRegisterAllocator(RemoteAlloc, RemoteFree);
    KPADInit();
    for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) WPADSetConnectCallback(chan, ConnectCallback);
}

CPads* CPads::getInstance() {
    if (!g_pPads) {
        g_pPads = new CPads;
        std::atexit(DestroyPads);
    }
    return g_pPads;
}

// Null for a number other than 0 or 1, so callers check with ValidPad first or pass a constant.
Pad* CPads::GetPad(int n) { return ValidPad(n) ? &getInstance()->m_Pads[n] : nullptr; }

void ConnectCallback(int32_t channel, int32_t result) {
    // A negative result is not a successful connection, so there is nothing to set up or turn
    // away.
    if (result < 0) return;
    if (channel >= 2) {
        WPADDisconnect(channel);
        return;
    }
    CHomeButtonMenu* menu = CHomeButtonMenu::getInstance();
    // The speaker is switched on here only while the home menu is open, and only if it is not on
    // already; ON has to come before PLAY.
    if (menu && menu->isActive()) {
        if (result == WPAD_ERR_NONE && !WPADIsSpeakerEnabled(channel)) {
            WPADControlSpeaker(channel, WPAD_SPEAKER_ON);
            WPADControlSpeaker(channel, WPAD_SPEAKER_PLAY);
        }
    }
    // The audio kit's remote-speaker set-up has no host counterpart: sound
    // plays through the host's output only.
}

void Platform_InitializePads() {
    CPads::GetPad(0)->Init(0);
    CPads::GetPad(1)->Init(1);
}

// Sends edges only: 1.0 for a push, 0.0 for a release. If a control reports both in one frame, the
// push wins and the release is not sent. When Update returns false, no event goes out for this
// pad.
void HandlePadUserInput(Pad& pad) {
    if (!pad.Update()) return;
    for (int t = 0; t < UserInput::INPUT_COUNT; ++t) {
        const auto type = static_cast<UserInput::Type>(t);
        if (pad.IsBeingPushed(type))
            g_UserInputManager.HandleUserInput(UserInput(pad.GetChannel(), type, 1.0f));
        else if (pad.IsBeingReleased(type))
            g_UserInputManager.HandleUserInput(UserInput(pad.GetChannel(), type, 0.0f));
    }
}

void Platform_UpdatePads() {
    // The host's frame step comes before either pad is read. Pad 0's events are then fully handled
    // before pad 1 is updated.
    remote::HostFrame();
    HandlePadUserInput(*CPads::GetPad(0));
    HandlePadUserInput(*CPads::GetPad(1));
}

float Platform_GetUserInputState(UserInput::Type type, int pad) {
    return ValidPad(pad) ? CPads::GetPad(pad)->GetState(type) : 0.0f;
}

// The match is exact and case-sensitive, so "cross" gives INPUT_NONE, as does a null name.
UserInput::Type Platform_GetUserInputTypeByName(const char* name) {
    struct Named {
        const char* name;
        UserInput::Type type;
    };
    static const Named kNames[] = {
        {"CROSS", UserInput::INPUT_A},
        {"RIGHT_ANALOG_X", UserInput::INPUT_STICK2_X},
        {"RIGHT_ANALOG_Y", UserInput::INPUT_STICK2_Y},
    };
    if (name == nullptr) return UserInput::INPUT_NONE;
    for (const Named& n : kNames)
        if (std::strcmp(n.name, name) == 0) return n.type;
    return UserInput::INPUT_NONE;
}

float Platform_GetUserInputStateByName(const char* name, int pad) {
    return Platform_GetUserInputState(Platform_GetUserInputTypeByName(name), pad);
}

bool Platform_GetUserInputState_IsBeingPressed(UserInput::Type type, int pad) {
    return ValidPad(pad) && CPads::GetPad(pad)->IsBeingPushed(type);
}

bool Platform_GetUserInputState_IsBeingReleased(UserInput::Type type, int pad) {
    return ValidPad(pad) && CPads::GetPad(pad)->IsBeingReleased(type);
}

float Platform_GetStickData_Raw(UserInput::Type type, int pad, float deadZone) {
    return ValidPad(pad) ? CPads::GetPad(pad)->GetStickRawData(type, deadZone) : 0.0f;
}

float Platform_GetStickData_FourWay(UserInput::Type type, int pad) {
    return ValidPad(pad) ? CPads::GetPad(pad)->GetStickDataAsFourWay(type) : 0.0f;
}

bool Platform_HasAnyNonShakeButtonBeenPressed() {
    for (int pad = 0; pad < 2; ++pad) {
        // Relies on the enum order: 0 to 11 are the plain buttons, which leaves out the two shakes
        // (12 and 13) and also INPUT_HOME (14).
        for (int t = UserInput::INPUT_LEFT; t <= UserInput::INPUT_TWO; ++t)
            if (CPads::GetPad(pad)->IsBeingPushed(static_cast<UserInput::Type>(t))) return true;
    }
    return false;
}

void Platform_EnableInputWithoutNunchuk(bool on) { CPads::GetPad(0)->SetAllowWithoutNunchuk(on); }

void Platform_ClearPreviousState() {
    CPads::GetPad(0)->ClearPreviousState();
    CPads::GetPad(1)->ClearPreviousState();
}

bool Platform_PadGetPadStateStable() { return CPads::GetPad(0)->GetStable(); }

bool Platform_PadGetDisplayMsgNoController() {
    // The second pad counts only while a second player is active; otherwise its absence raises no
    // message.
    return CPads::GetPad(0)->GetNoController() || (SecondPlayerActive() && CPads::GetPad(1)->GetNoController());
}

bool Platform_PadGetDisplayMsgObsoleteController() {
    return CPads::GetPad(0)->GetWrongController() ||
           (SecondPlayerActive() && CPads::GetPad(1)->GetWrongController());
}

bool Platform_PadGetDisplayMsgNoControllerDelaying() {
    return CPads::GetPad(0)->GetMessageDelay() != 0 ||
           (SecondPlayerActive() && CPads::GetPad(1)->GetMessageDelay() != 0);
}

void Platform_PadStartVibration(int pad, short ms, unsigned char intensity, bool full) {
    if (!ValidPad(pad)) return;
    Pad* p = CPads::GetPad(pad);
    // With no hook installed, vibration counts as allowed.
    const bool allowed = !GetInputHooks().vibrationAllowed || GetInputHooks().vibrationAllowed();
    if (p->IsVibrationSupported() && allowed && !CTimer::m_UserPause && !CTimer::m_CodePause)
        p->StartVibration(ms, intensity, full);
}

void Platform_PadStopVibration(int pad) {
    if (!ValidPad(pad)) return;
    Pad* p = CPads::GetPad(pad);
    // Neither the pause flags nor the hook is tested here, so a running rumble can still be
    // stopped during a pause.
    if (p->IsVibrationSupported()) p->StopVibration();
}

void Platform_PadStopAllVibration() {
    Platform_PadStopVibration(0);
    Platform_PadStopVibration(1);
}

// Looks at the first pad only.
bool Platform_PadIsVibrating() { return CPads::GetPad(0)->GetVibrationTimeLeft() > 0; }

void Platform_Initialize_FMOD() {
    if (GetInputHooks().initialiseSoundHardware) GetInputHooks().initialiseSoundHardware();
}
