#pragma once
// The remote and nunchuk library of the console, over host devices: the
// sampling calls (KPAD*) and the device calls (WPAD*) the pad layer uses.
// Samples come from the host side of this library (RemoteHost.h), which the
// SDL mapping or a scripted input file feeds.
#include <cstdint>

#include "host/Vec.h"

struct Vec2 {
    float x, y;
};

// Button bits of a sample's button words (remote and nunchuk together).
enum : uint32_t {
    WPAD_BUTTON_LEFT = 0x0001,
    WPAD_BUTTON_RIGHT = 0x0002,
    WPAD_BUTTON_DOWN = 0x0004,
    WPAD_BUTTON_UP = 0x0008,
    WPAD_BUTTON_PLUS = 0x0010,
    WPAD_BUTTON_2 = 0x0100,
    WPAD_BUTTON_1 = 0x0200,
    WPAD_BUTTON_B = 0x0400,
    WPAD_BUTTON_A = 0x0800,
    WPAD_BUTTON_MINUS = 0x1000,
    WPAD_BUTTON_Z = 0x2000,
    WPAD_BUTTON_C = 0x4000,
    WPAD_BUTTON_HOME = 0x8000,
    // No remote has this one: the host's menu key (Tab, a controller's
    // left-stick click) that opens the select menu.
    WPAD_BUTTON_MENU = 0x0080,
};

// Device types reported by a probe and by each sample.
enum : uint8_t {
    WPAD_DEV_CORE = 0,       // a remote alone
    WPAD_DEV_FREESTYLE = 1,  // a remote with a nunchuk
    WPAD_DEV_CLASSIC = 2,    // a remote with another extension
    WPAD_DEV_NOT_FOUND = 253,
    WPAD_DEV_UNKNOWN = 255,
};

// Probe and connection results.
enum : int32_t {
    WPAD_ERR_NONE = 0,
    WPAD_ERR_NO_CONTROLLER = -1,
    WPAD_ERR_BUSY = -2,
};

enum : uint32_t {
    WPAD_MOTOR_STOP = 0,
    WPAD_MOTOR_RUMBLE = 1,
};

enum : uint32_t {
    WPAD_SPEAKER_OFF = 0,
    WPAD_SPEAKER_ON = 1,
    WPAD_SPEAKER_PLAY = 4,
};

constexpr int32_t WPAD_MAX_CONTROLLERS = 4;

// The nunchuk's part of a sample.
struct KPADNunchukStatus {
    Vec2 stick;  // x right positive, y forward positive, each -1 to 1
    Vec acc;     // in g
    float acc_value;
    float acc_speed;  // change of acceleration since the previous sample
};

// One 200 Hz sample of a remote.
struct KPADStatus {
    uint32_t hold;     // buttons held
    uint32_t trig;     // buttons pushed since the previous sample
    uint32_t release;  // buttons let go since the previous sample
    Vec acc;           // the remote's acceleration in g
    float acc_value;
    float acc_speed;   // change of acceleration since the previous sample
    Vec2 pos;          // pointer, -1 to 1 across (right positive) and down
    int8_t dpd_valid_fg;  // > 0 while the pointer is on the screen
    uint8_t dev_type;
    int8_t wpad_err;
    KPADNunchukStatus fs;  // valid when dev_type is WPAD_DEV_FREESTYLE
};

using WPADAlloc = void* (*)(uint32_t size);
using WPADFree = int32_t (*)(void* ptr);
using WPADConnectCallback = void (*)(int32_t chan, int32_t result);

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);
void KPADInit();
// Up to `length` unread samples of the channel, newest first; older unread
// samples beyond `length` are dropped. Returns the count.
int32_t KPADRead(int32_t chan, KPADStatus* samples, uint32_t length);
// WPAD_ERR_NONE with the device type, or WPAD_ERR_NO_CONTROLLER.
int32_t WPADProbe(int32_t chan, uint32_t* type);
// Installs the channel's connection callback; returns the previous one.
WPADConnectCallback WPADSetConnectCallback(int32_t chan, WPADConnectCallback callback);
void KPADEnableDPD(int32_t chan);
void KPADDisableDPD(int32_t chan);
// Pointer smoothing: moves within playRadius are ignored; beyond it the
// pointer follows by the share `sensitivity` per sample.
void KPADSetPosParam(int32_t chan, float playRadius, float sensitivity);
void WPADControlMotor(int32_t chan, uint32_t command);
void WPADDisconnect(int32_t chan);
bool WPADIsSpeakerEnabled(int32_t chan);
int32_t WPADControlSpeaker(int32_t chan, uint32_t command);
