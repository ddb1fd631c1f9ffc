/*
 * Holds the state of the remote channels and turns it into timed samples. Host code changes a
 * channel's device and connection; MakeSamplesUntil then steps the sample clock, and at each step
 * a connected channel gets one sample, worked out from its device and its previous sample and
 * pushed on its queue. KPADRead empties that queue, while the WPAD calls handle the connection,
 * motor and speaker state. It all lives in one static object built on first use, so KPADInit has
 * nothing to do.
 */
#include "host/remote/Kpad.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <memory>

#include "host/Host.h"
#include "host/remote/RemoteHost.h"

namespace remote {

namespace {

struct Channel {
    Device device;
    bool connected = false;
    uint8_t devType = WPAD_DEV_FREESTYLE;
    WPADConnectCallback callback = nullptr;
    std::deque<KPADStatus> queue;
    // The previous sample, kept apart from the queue because reads empty that; trig, release and
    // the acceleration changes are measured against it.
    KPADStatus last{};
    bool dpd = false;
    bool motor = false;
    bool speaker = false;
    float playRadius = 0.0f;
    float sensitivity = 1.0f;
    // Whether the last sample had a pointer; if not, the next one jumps straight to it instead of
    // gliding from an old place.
    bool pointerShown = false;
    Vec2 pointerOut = {0, 0};
};

struct Host {
    Channel channels[WPAD_MAX_CONTROLLERS];
    bool clockSet = false;
    int64_t clockMs = 0;
    int64_t nextSampleMs = 0;
    bool started = false;
};

Host& TheHost() {
    static Host host;
    return host;
}

bool ValidChannel(int32_t chan) { return chan >= 0 && chan < WPAD_MAX_CONTROLLERS; }

float Length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Distance(const Vec& a, const Vec& b) { return Length({a.x - b.x, a.y - b.y, a.z - b.z}); }

void FillSample(Channel& c, KPADStatus& s) {
    Device& d = c.device;
    s = KPADStatus{};
    s.hold = d.buttons;
    // Masked before trig is worked out, so without a nunchuk C and Z cause no push either.
    if (c.devType != WPAD_DEV_FREESTYLE) s.hold &= ~(WPAD_BUTTON_C | WPAD_BUTTON_Z);
    // With A (0x0800) held before and A and B (0x0C00) held now, trig is 0x0400 and release is 0.
    s.trig = s.hold & ~c.last.hold;
    s.release = c.last.hold & ~s.hold;
    s.dev_type = c.devType;
    s.wpad_err = WPAD_ERR_NONE;

    // The motion is stepped even when a sensor supplies the value, so it keeps pace with the
    // samples. A motion in progress wins over the sensor.
    const Vec synthRemote = d.remoteMotion.NextSample();
    s.acc = d.remoteSensor && d.remoteMotion.IsIdle() ? d.remoteAcc : synthRemote;
    s.acc_value = Length(s.acc);
    s.acc_speed = Distance(s.acc, c.last.acc);

    // The pointer follows the settings of KPADSetPosParam.
    if (c.dpd && d.pointerOnScreen) {
        const Vec2 p = d.pointer;
        if (!c.pointerShown) {
            c.pointerOut = p;
        } else {
            const float dx = p.x - c.pointerOut.x;
            const float dy = p.y - c.pointerOut.y;
            // With radius 0.15, sensitivity 0.5 and the pointer moved from 0 to 0.4, the output
            // goes to 0.2, then 0.3, and stays there because the remaining 0.1 is inside the
            // radius.
            if (std::sqrt(dx * dx + dy * dy) > c.playRadius) {
                c.pointerOut.x += dx * c.sensitivity;
                c.pointerOut.y += dy * c.sensitivity;
            }
        }
        c.pointerShown = true;
        s.pos = c.pointerOut;
        s.dpd_valid_fg = 1;
    } else {
        c.pointerShown = false;
        s.pos = c.last.pos;
        s.dpd_valid_fg = 0;
    }

    if (c.devType == WPAD_DEV_FREESTYLE) {
        const Vec synthNunchuk = d.nunchukMotion.NextSample();
        s.fs.stick = d.stick;
        s.fs.acc = d.nunchukSensor && d.nunchukMotion.IsIdle() ? d.nunchukAcc : synthNunchuk;
        s.fs.acc_value = Length(s.fs.acc);
        s.fs.acc_speed = Distance(s.fs.acc, c.last.fs.acc);
    }
}

}  // namespace

// A bad channel number yields channel 0's device, so the reference is valid in any case.
Device& DeviceOf(int chan) { return TheHost().channels[ValidChannel(chan) ? chan : 0].device; }

void Connect(int chan, uint8_t devType) {
    if (!ValidChannel(chan)) return;
    Channel& c = TheHost().channels[chan];
    c.connected = true;
    c.devType = devType;
    c.last = KPADStatus{};
    // Lets the first sample of a resting remote show no change of acceleration; measured from zero
    // it would look like a jolt.
    c.last.acc = c.last.fs.acc = MotionSynth::kRest;
    if (c.callback) c.callback(chan, WPAD_ERR_NONE);
}

// Does nothing when already disconnected, so the callback comes once per loss. The callback, the
// pointer settings and the device state stay for the next Connect.
void Disconnect(int chan) {
    if (!ValidChannel(chan)) return;
    Channel& c = TheHost().channels[chan];
    if (!c.connected) return;
    c.connected = false;
    c.queue.clear();
    c.motor = false;
    c.speaker = false;
    if (c.callback) c.callback(chan, WPAD_ERR_NO_CONTROLLER);
}

bool IsConnected(int chan) { return ValidChannel(chan) && TheHost().channels[chan].connected; }

int64_t MonotonicMs() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

int64_t ClockMs() {
    if (std::shared_ptr<platform::HostBackend> backend = platform::CurrentBackend()) return backend->ClockMs();
    Host& h = TheHost();
    return h.clockSet ? h.clockMs : MonotonicMs();
}

void SetClockMs(int64_t ms) {
    Host& h = TheHost();
    h.clockSet = true;
    h.clockMs = ms;
}

int64_t NextSampleMs() { return TheHost().nextSampleMs; }

void MakeSample() {
    Host& h = TheHost();
    for (Channel& c : h.channels) {
        if (!c.connected) continue;
        KPADStatus s;
        FillSample(c, s);
        c.last = s;
        c.queue.push_back(s);
        while (c.queue.size() > kQueueLength) c.queue.pop_front();
    }
    // Advances even with no channel connected, so a remote plugged in later gets no backlog.
    h.nextSampleMs += kSampleMs;
}

void MakeSamplesUntil(int64_t ms) {
    Host& h = TheHost();
    if (!h.started) {
        h.started = true;
        // Rounds down to a multiple of the period: at 5 ms, a first call with 1003 makes the
        // sample for 1000 and leaves 1005 as the next.
        h.nextSampleMs = ms - ms % kSampleMs;
    }
    // After a long stall only the newest samples could be read anyway.
    const int64_t keep = static_cast<int64_t>(kQueueLength) * kSampleMs;
    if (ms - h.nextSampleMs > keep) h.nextSampleMs = ms - keep;
    while (h.nextSampleMs <= ms) MakeSample();
    if (h.clockSet) h.clockMs = ms;
}

bool MotorOn(int chan) { return ValidChannel(chan) && TheHost().channels[chan].motor; }
bool PointerReadingOn(int chan) { return ValidChannel(chan) && TheHost().channels[chan].dpd; }

// Assigns into the same static object, so references from DeviceOf stay valid; callbacks and
// pointer settings are lost too.
void ResetHost() { TheHost() = Host{}; }

}  // namespace remote

using remote::TheHost;

void WPADRegisterAllocator(WPADAlloc, WPADFree) {
    // Host memory serves the library; the game's heap functions are not needed.
}

void KPADInit() {}

int32_t KPADRead(int32_t chan, KPADStatus* samples, uint32_t length) {
    if (!remote::ValidChannel(chan) || samples == nullptr) return 0;
    remote::Channel& c = TheHost().channels[chan];
    if (!c.connected) return 0;
    int32_t n = 0;
    while (!c.queue.empty() && static_cast<uint32_t>(n) < length) {
        // With three queued samples and a length of 2 this gives the third, then the second; the
        // clear below drops the first.
        samples[n++] = c.queue.back();
        c.queue.pop_back();
    }
    c.queue.clear();
    return n;
}

int32_t WPADProbe(int32_t chan, uint32_t* type) {
    if (!remote::ValidChannel(chan) || !TheHost().channels[chan].connected) {
        if (type) *type = WPAD_DEV_NOT_FOUND;
        return WPAD_ERR_NO_CONTROLLER;
    }
    if (type) *type = TheHost().channels[chan].devType;
    return WPAD_ERR_NONE;
}

// A remote that is already connected is not reported to a new callback; WPADProbe finds it.
WPADConnectCallback WPADSetConnectCallback(int32_t chan, WPADConnectCallback callback) {
    if (!remote::ValidChannel(chan)) return nullptr;
    WPADConnectCallback old = TheHost().channels[chan].callback;
    TheHost().channels[chan].callback = callback;
    return old;
}

void KPADEnableDPD(int32_t chan) {
    if (remote::ValidChannel(chan)) TheHost().channels[chan].dpd = true;
}

void KPADDisableDPD(int32_t chan) {
    if (remote::ValidChannel(chan)) TheHost().channels[chan].dpd = false;
}

void KPADSetPosParam(int32_t chan, float playRadius, float sensitivity) {
    if (!remote::ValidChannel(chan)) return;
    remote::Channel& c = TheHost().channels[chan];
    c.playRadius = playRadius < 0.0f ? 0.0f : playRadius;
    // A share above 1 would carry the pointer past its target.
    c.sensitivity = sensitivity < 0.0f ? 0.0f : (sensitivity > 1.0f ? 1.0f : sensitivity);
}

void WPADControlMotor(int32_t chan, uint32_t command) {
    if (remote::ValidChannel(chan) && TheHost().channels[chan].connected)
        TheHost().channels[chan].motor = command == WPAD_MOTOR_RUMBLE;
}

void WPADDisconnect(int32_t chan) { remote::Disconnect(chan); }

bool WPADIsSpeakerEnabled(int32_t chan) { return remote::ValidChannel(chan) && TheHost().channels[chan].speaker; }

int32_t WPADControlSpeaker(int32_t chan, uint32_t command) {
    if (!remote::ValidChannel(chan) || !TheHost().channels[chan].connected) return WPAD_ERR_NO_CONTROLLER;
    // Any command but OFF counts as on, PLAY included.
    TheHost().channels[chan].speaker = command != WPAD_SPEAKER_OFF;
    return WPAD_ERR_NONE;
}
