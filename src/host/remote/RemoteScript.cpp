/*
 * Turns timed input events into device state and samples. Frame converts the count of shown frames
 * to milliseconds and moves the player on by the difference. The player then alternates between
 * applying events that are due and making samples, so each sample sees the changes up to its own
 * time. Events must be loaded first, and the position in them only moves forward until the next
 * load.
 */
#include "host/remote/RemoteScript.h"

#include <algorithm>
#include <atomic>

#include "host/Video.h"
#include "host/remote/RemoteHost.h"

namespace remote {

namespace {

// Set by the pads' thread, read by the frame-rate run on the main thread.
std::atomic<bool> sEnded{false};

// The numbers of an argument list the reader has checked.
void CheckedNumbers(const std::vector<std::string>& args, float* v) {
    // Stops at three numbers, the size of the caller's array; entries without an argument keep
    // their 0.
    for (size_t i = 0; i < args.size() && i < 3; ++i) ParseInputNumber(args[i], kMaxAccel, &v[i]);
}

}  // namespace

bool ScriptPlayer::Load(const std::string& text, std::string* error) {
    m_next = 0;
    m_now = 0;
    return ReadInputScript(text, &m_events, error);
}

bool ScriptPlayer::LoadFile(const std::string& path, std::string* error) {
    m_next = 0;
    m_now = 0;
    return ReadInputScriptFile(path, &m_events, error);
}

void ScriptPlayer::Apply(const InputEvent& e) {
    Device& d = DeviceOf(e.chan);
    const auto& a = e.args;
    float v[3] = {0, 0, 0};
    if (e.command == "connect") {
        uint8_t type = WPAD_DEV_FREESTYLE;
        if (!a.empty() && a[0] == "remote") type = WPAD_DEV_CORE;
        if (!a.empty() && a[0] == "classic") type = WPAD_DEV_CLASSIC;
        Connect(e.chan, type);
    } else if (e.command == "disconnect") {
        Disconnect(e.chan);
    } else if (e.command == "press" || e.command == "release") {
        for (const std::string& b : a) {
            // Only the named bits change, so buttons pressed by earlier events stay held until a
            // release names them.
            uint32_t bit = 0;
            InputButtonBit(b, &bit);
            if (e.command == "press")
                d.buttons |= bit;
            else
                d.buttons &= ~bit;
        }
    } else if (e.command == "stick") {
        CheckedNumbers(a, v);
        d.stick = {v[0], v[1]};
    } else if (e.command == "pointer") {
        d.pointerOnScreen = a[0] != "off";
        if (d.pointerOnScreen) {
            CheckedNumbers(a, v);
            d.pointer = {v[0], v[1]};
        }
    } else if (e.command == "accel" || e.command == "nunchuk-accel") {
        const bool on = a[0] != "off";
        if (on) CheckedNumbers(a, v);
        if (e.command == "accel") {
            d.remoteSensor = on;
            d.remoteAcc = {v[0], v[1], v[2]};
        } else {
            d.nunchukSensor = on;
            d.nunchukAcc = {v[0], v[1], v[2]};
        }
    } else if (e.command == "motion") {
        MotionKind k = MotionKind::kSwingLeft;
        MotionKindFromName(a[0].c_str(), &k);
        (a.size() == 2 ? d.nunchukMotion : d.remoteMotion).Play(k);
    } else if (e.command == "shake") {
        // The strength is optional: "on nunchuk" keeps 1.0, while "on 0.5 nunchuk" shakes the
        // nunchuk at 0.5.
        const bool nunchuk = a.back() == "nunchuk";
        float strength = 1.0f;
        if (a.size() > 1 && a[1] != "nunchuk") ParseInputNumber(a[1], 1.0f, &strength);
        (nunchuk ? d.nunchukMotion : d.remoteMotion).SetShaking(a[0] == "on", strength);
    }
}

// Relies on events in time order, as the first later one ends the loop.
void ScriptPlayer::ApplyUpTo(int64_t ms) {
    while (m_next < m_events.size() && m_events[m_next].time <= ms) Apply(m_events[m_next++]);
}

void ScriptPlayer::AdvanceTo(int64_t ms) {
    // An earlier time counts as the present one, so the script never runs backwards.
    if (ms < m_now) ms = m_now;
    while (NextSampleMs() <= ms) {
        ApplyUpTo(NextSampleMs());
        MakeSample();
    }
    // Changes after the last sample wait for the next: with samples at 15 and 20 and ms = 16, one
    // timed 16 first shows at 20.
    ApplyUpTo(ms);
    m_now = ms;
    SetClockMs(ms);
}

ScriptedInput::ScriptedInput(const ScriptPlayer& script) : m_player(script) {}

void ScriptedInput::Frame() {
    // A script follows the frames shown, not the wall clock, so that a
    // headless run plays the same however fast the machine is.
    const uint32_t frame = platform::VideoShownFrames();
    if (m_started && frame == m_lastFrame) return;
    const int64_t hz = VIGetTvFormat() == VI_TVFORMAT_PAL ? 50 : 60;
    // Dividing the whole count keeps rounding from adding up: at 60 Hz frames 1, 2 and 3 fall at
    // 16, 33 and 50 ms.
    const int64_t nowMs = int64_t(frame) * 1000 / hz;
    const int64_t frameMs = m_started ? nowMs - m_lastMs : 1000 / hz;
    m_started = true;
    m_lastFrame = frame;
    m_lastMs = nowMs;
    m_player.AdvanceBy(frameMs);
    sEnded = m_player.Finished();
}

bool ScriptedInput::Ended() { return sEnded; }

}  // namespace remote
