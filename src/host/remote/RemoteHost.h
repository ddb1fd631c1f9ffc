#pragma once
// The host side of the remote library: what each channel's device holds
// right now (buttons, stick, pointer, motion), turned into 200 Hz samples
// for KPADRead. The SDL devices (host/sdl/RemoteSdl.h) and scripted input
// files (RemoteScript.h) write this state; the pad layer only uses Kpad.h.
#include <cstdint>

#include "host/remote/HostFrame.h"
#include "host/remote/Kpad.h"
#include "host/remote/MotionSynth.h"

namespace remote {

constexpr int kSampleMs = MotionSynth::kSampleMs;
constexpr int kQueueLength = 16;

// One channel's device as the host sees it.
struct Device {
    uint32_t buttons = 0;
    Vec2 stick = {0, 0};
    bool pointerOnScreen = false;
    Vec2 pointer = {0, 0};
    // Real sensor readings replace the synthesised motion while set.
    bool remoteSensor = false;
    Vec remoteAcc = MotionSynth::kRest;
    bool nunchukSensor = false;
    Vec nunchukAcc = MotionSynth::kRest;
    MotionSynth remoteMotion;
    MotionSynth nunchukMotion;
};

// The device on a channel (0 to 3), whether connected or not.
Device& DeviceOf(int chan);

// Hot-plugging: marks the channel connected with the device type and calls
// its connection callback with WPAD_ERR_NONE; a disconnection calls it
// with WPAD_ERR_NO_CONTROLLER and drops unread samples.
void Connect(int chan, uint8_t devType);
void Disconnect(int chan);
bool IsConnected(int chan);


// Sample generation: the time of the next 200 Hz sample, and making that
// sample on every connected channel.
int64_t NextSampleMs();
void MakeSample();
// Makes every sample due up to `ms` (keeping no more than a queue's worth
// after a stall) and sets the clock to `ms`.
void MakeSamplesUntil(int64_t ms);

// The motor state WPADControlMotor last set.
bool MotorOn(int chan);
// Pointer reading switched on with KPADEnableDPD.
bool PointerReadingOn(int chan);

// Everything back to the state at program start (no device, no callback).
void ResetHost();

}  // namespace remote
