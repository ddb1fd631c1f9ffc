/*
 * Turns the remote's samples into the button, stick and pointer state that the game queries.
 * Update does the work once a frame: it reads the samples, checks that a usable controller is
 * there, builds the button word and its push and release edges, fills the analogue values and
 * finally drives the rumble motor. The query methods answer from what the last Update left behind,
 * though asking for the pointer also switches it on. Pushed button words go into a ring that
 * HistoryMatchDigital compares with sequences.
 */
#include "engine/input/Pad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Timer.h"
#include "engine/input/InputHooks.h"
#include "host/remote/HostFrame.h"
#include "engine/render/Sprite2d.h"

namespace {

// The button bit of each digital type, 0 to 15; type 15 is the host's
// menu key, which no remote has.
const uint32_t kTypeBits[Pad::kDigitalTypes] = {
    0x0001, 0x0002, 0x0008, 0x0004, 0x1000, 0x0010, 0x4000, 0x0400,
    0x2000, 0x0800, 0x0200, 0x0100, 0x0020, 0x0040, 0x8000, 0x0080,
};

// The shake bits share the button word with the real buttons, so shakes get push and release edges
// too; in kTypeBits they are types 12 and 13.
constexpr uint32_t kShakeRemoteBit = 0x0020;
constexpr uint32_t kShakeNunchukBit = 0x0040;
// Distance in the values array from a stick's processed value to its raw one.
constexpr int kRawOffset = 22;

int NowMs() { return static_cast<int>(CTimer::m_snTimeInMilliseconds); }

void PauseForController() {
    if (GetInputHooks().pauseForController)
        GetInputHooks().pauseForController();
    else
        CTimer::StartUserPause();
}

}  // namespace

Pad::Pad() { m_LastActiveTime = NowMs(); }

void Pad::Init(int channel) {
    m_Channel = channel;
    m_RemoteMotion.Init(false);
    m_NunchukMotion.Init(true);
    m_SmoothedPointer[0] = m_SmoothedPointer[1] = 0.0f;
    disableWiimotePointer();
    // disableWiimotePointer skips the library call when the flag is already clear, so the pointer
    // is switched off directly as well.
    KPADDisableDPD(m_Channel);
    SetNormalPointerSensitivity();
    Update();
}

bool Pad::Update() {
    const bool checked = m_Channel == 0 || (m_Channel == 1 && SecondPlayerActive());
    const bool wasNoController = m_NoController;
    // Cleared up front so that the early return for a missing controller leaves a checked pad
    // unstable.
    if (checked) m_Stable = false;

    // KPADRead can answer with a negative error; it counts as no samples.
    const int32_t n = std::max<int32_t>(0, KPADRead(m_Channel, m_Samples, kSamples));
    const bool pointerWasValid = m_PointerValid;
    m_PointerValid = false;
    m_NoController = false;
    m_WrongController = false;
    m_ProbeResult = WPADProbe(m_Channel, &m_DeviceType);

    const bool mayCheck = checked && (!GetInputHooks().mayCheckController || GetInputHooks().mayCheckController());
    if (mayCheck) {
        if (m_ProbeResult == WPAD_ERR_NO_CONTROLLER) {
            m_NoController = true;
            PauseForController();
            return false;
        }
        // Without a sample this frame the probe's device type stands in.
        const uint32_t device = n > 0 ? m_Samples[0].dev_type : m_DeviceType;
        // Unlike a missing controller this does not return: the input is still read, but Update's
        // result is false because m_Stable is.
        if (device != WPAD_DEV_FREESTYLE && !m_AllowWithoutNunchuk && m_MessageDelay <= 0) {
            m_WrongController = true;
            PauseForController();
        }
    }

    if (m_MessageDelay > 0) --m_MessageDelay;
    m_Stable = !m_NoController && !m_WrongController;
    // Set after the countdown above, so a controller that has just come back gets the full delay
    // before a missing nunchuk is reported in later frames.
    if (wasNoController) m_MessageDelay = kMessageDelayFrames;

    // A second read in the same frame finds no new sample when the clock
    // has not moved (a scripted run's fixed clock): the pointer stays where
    // the newest sample left it.
    if (n == 0) {
        m_PointerValid = pointerWasValid;
        return false;
    }
    const KPADStatus& newest = m_Samples[0];

    if (newest.dpd_valid_fg > 0) {
        m_PointerValid = true;
        m_PointerLostTime = 0;
        m_PointerSeenTime = NowMs();
    } else if (m_PointerEnabled) {
        // Lost time grows only while the pointer is enabled. The other branch keeps moving the
        // seen time on, so time spent disabled does not count as lost once it is enabled.
        m_PointerLostTime = NowMs() - m_PointerSeenTime;
    } else {
        m_PointerSeenTime = NowMs();
        m_PointerLostTime = 0;
    }

    m_RemoteMotion.Update(m_Samples, n);
    m_NunchukMotion.Update(m_Samples, n);

    // 1 and 2 count only once held for a while: they are easily pressed
    // by accident while holding the remote sideways.
    uint32_t word = newest.hold;
    const int64_t t = remote::ClockMs();
    const uint32_t delayed[2] = {WPAD_BUTTON_1, WPAD_BUTTON_2};
    for (int i = 0; i < 2; ++i) {
        // Without this, a press time of 5000 against a clock restarted at 0 would give a negative
        // hold time and mask the button for over five seconds.
        if (t < m_PressTime[i]) m_PressTime[i] = t;  // the clock was restarted
        if (word & delayed[i]) {
            if (static_cast<float>(t - m_PressTime[i]) < cfPausePressTime) word &= ~delayed[i];
        } else {
            // Refreshed while the button is up, so the hold is measured from the last update that
            // saw it released.
            m_PressTime[i] = t;
        }
    }
    if (m_RemoteMotion.IsHeavyShaking()) word |= kShakeRemoteBit;
    if (m_NunchukMotion.IsHeavyShaking()) word |= kShakeNunchukBit;
    m_Current.buttons = word;

    const uint32_t prev = m_Previous.buttons;
    // The exclusive or leaves the changed bits. With prev 0x0003 and word 0x0006 it is 0x0005, so
    // 0x0001 was released and 0x0004 pushed.
    m_Released = prev & (prev ^ word);
    m_Pushed = word & (prev ^ word);
    m_Previous = m_Current;
    // The whole word is stored, not just the new bits, so a button pressed while another is held
    // is recorded as a combination.
    if (m_Pushed != 0) HistoryAddDigital(static_cast<unsigned short>(word));

    float* v = m_Current.values;
    const float sx = newest.fs.stick.x;
    const float sy = -newest.fs.stick.y;
    // Stored before the dead zone is applied, as GetStickRawData takes a dead zone of its own.
    v[UserInput::INPUT_STICK_X + kRawOffset] = -sx;
    v[UserInput::INPUT_STICK_Y + kRawOffset] = -sy;
    v[UserInput::INPUT_STICK2_X + kRawOffset] = 0.0f;
    v[UserInput::INPUT_STICK2_Y + kRawOffset] = 0.0f;

    float px = newest.pos.x;
    float py = newest.pos.y;
    // Smoothing comes before the scaling to screen units because its factors and m_LastPointer
    // work on the library's coordinates.
    PointerSmoothing(px, py);
    px *= 320.0f / CSprite2d::s_gPAR_x;
    py *= 240.0f / CSprite2d::s_gPAR_y;
    v[42] = v[UserInput::INPUT_POINTER_X] = px;
    v[43] = v[UserInput::INPUT_POINTER_Y] = py;

    float dx = sx;
    float dy = sy;
    // The dead zone is round and tested on the squared length: 0.16 is 0.4 squared. Lengths from
    // 0.4 to 1 are stretched to 0 to 1 with the direction kept, so no jump occurs at the edge. A
    // length of 0.7 gets the scale 0.3 / 0.42, about 0.714, and comes out as 0.5; longer ones are
    // cut to 1.
    const float m = dx * dx + dy * dy;
    if (m > 1.0f) {
        const float len = std::sqrt(m);
        dx /= len;
        dy /= len;
    } else if (m < 0.16f) {
        dx = dy = 0.0f;
    } else {
        const float len = std::sqrt(m);
        const float scale = (len - 0.4f) / (0.6f * len);
        dx *= scale;
        dy *= scale;
    }
    v[UserInput::INPUT_STICK_X] = -dx;
    v[UserInput::INPUT_STICK_Y] = -dy;
    v[UserInput::INPUT_STICK2_X] = 0.0f;
    v[UserInput::INPUT_STICK2_Y] = 0.0f;

    if (m_PointerEnabled && m_PointerValid) {
        // After a loss the pointer fades in: the factor is 0 in the first valid frame and grows by
        // 1 / ciNumSmoothFrames with each further one until it reaches 1.
        const float keep = m_PointerRampFrames > 0 ? 1.0f - static_cast<float>(m_PointerRampFrames) / ciNumSmoothFrames : 1.0f;
        if (m_PointerRampFrames > 0) --m_PointerRampFrames;
        m_SmoothedPointer[0] = px * keep;
        m_SmoothedPointer[1] = py * keep;
    } else {
        // While there is no pointer, the smoothed position is scaled by cfDecay each update
        // instead of dropping to zero at once, and the fade-in is armed again.
        m_SmoothedPointer[0] *= cfDecay;
        m_SmoothedPointer[1] *= cfDecay;
        m_PointerRampFrames = ciNumSmoothFrames;
    }

    bool active = word != 0;
    for (int i = 0; i < UserInput::INPUT_COUNT && !active; ++i) active = v[i] != 0.0f;
    if (active) m_LastActiveTime = NowMs();

    Rumble();
    return m_Stable;
}

// Blends the new position with the last one, in place. The old position's weight k is 1 for no
// movement and falls as the distance grows, so small jitters are damped; once k reaches 0 or less
// the new position passes unchanged and a quick move does not lag.
void Pad::PointerSmoothing(float& x, float& y) {
    if (!m_CustomSensitivity) return;
    const float ddx = x - m_LastPointer[0];
    const float ddy = y - m_LastPointer[1];
    const float d = std::sqrt(ddx * ddx + ddy * ddy);
    const float k = 1.0f - smoothingFactor * d - smoothingFactorSq * d * d;
    if (k > 0.0f) {
        x = k * m_LastPointer[0] + (1.0f - k) * x;
        y = k * m_LastPointer[1] + (1.0f - k) * y;
    }
    m_LastPointer[0] = x;
    m_LastPointer[1] = y;
}

void Pad::Rumble() {
    if (!m_VibrationSupported) {
        StopVibration();
        return;
    }
    if (m_VibrationTimeLeft == 0) {
        m_VibrationActive = false;
        m_VibrationLevel = 0;
        m_VibrationFull = false;
    } else {
        // The time step counts fiftieths of a second, so a step of 1 takes 20 ms off: 30 ms left
        // becomes 10, then 0.
        const float frameMs = CTimer::ms_fTimeStep / 50.0f * 1000.0f;
        const float left = std::max(0.0f, static_cast<float>(m_VibrationTimeLeft) - frameMs);
        m_VibrationTimeLeft = static_cast<short>(left);
        if (m_VibrationTimeLeft == 0) {
            m_VibrationActive = false;
            m_VibrationLevel = 0;
            m_VibrationFull = false;
        } else {
            m_VibrationActive = m_VibrationFull;
            m_VibrationLevel = m_VibrationIntensity;
        }
    }
    if (m_VibrationActive || m_VibrationLevel != 0) {
        m_VibrationPhase = (m_VibrationPhase + 1) % 10;
        // The motor has no strength setting, so intensity becomes the share of on-frames in a
        // cycle of ten. Intensity 100 gives 105 * 10 / 200 = 5 frames, 200 gives all ten, and
        // anything below 15 gives none.
        const bool on = m_VibrationPhase < (m_VibrationIntensity + 5) * 10 / 200;
        WPADControlMotor(m_Channel, on ? WPAD_MOTOR_RUMBLE : WPAD_MOTOR_STOP);
    } else {
        StopVibration();
    }
}

float Pad::GetState(UserInput::Type type) {
    if (type >= 0 && type < kDigitalTypes) return (m_Current.buttons & kTypeBits[type]) ? 1.0f : 0.0f;
    if (type < 0 || type >= UserInput::INPUT_COUNT) return 0.0f;
    // Querying the pointer is what turns it on, so the first answer may predate any valid
    // position.
    if (type == UserInput::INPUT_POINTER_X || type == UserInput::INPUT_POINTER_Y) enableWiimotePointer();
    return m_Current.values[type];
}

bool Pad::IsBeingPushed(UserInput::Type type) const {
    return type >= 0 && type < kDigitalTypes && (m_Pushed & kTypeBits[type]) != 0;
}

bool Pad::IsBeingReleased(UserInput::Type type) const {
    return type >= 0 && type < kDigitalTypes && (m_Released & kTypeBits[type]) != 0;
}

// With the previous word cleared too, a button still held through the next update counts as newly
// pushed there.
void Pad::ClearPreviousState() {
    m_Current.buttons = 0;
    m_Previous.buttons = 0;
    m_Pushed = 0;
    m_Released = 0;
}

float Pad::GetStickRawData(UserInput::Type type, float deadZone) const {
    if (type < 0 || type >= UserInput::INPUT_COUNT) return 0.0f;
    const float r = m_Current.values[type + kRawOffset];
    // A zero dead zone returns the value unclamped; otherwise its size is limited to 1 and the
    // sign is put back at the end.
    if (deadZone == 0.0f) return r;
    const float a = std::fabs(r);
    float out;
    if (a > 1.0f)
        out = 1.0f;
    else if (a < deadZone)
        out = 0.0f;
    else
        out = (a - deadZone) / (a * (1.0f - deadZone));
    return r < 0 ? -out : out;
}

float Pad::GetStickDataAsFourWay(UserInput::Type type) {
    UserInput::Type other;
    switch (type) {
        case UserInput::INPUT_STICK_X: other = UserInput::INPUT_STICK_Y; break;
        case UserInput::INPUT_STICK_Y: other = UserInput::INPUT_STICK_X; break;
        case UserInput::INPUT_STICK2_X: other = UserInput::INPUT_STICK2_Y; break;
        case UserInput::INPUT_STICK2_Y: other = UserInput::INPUT_STICK2_X; break;
        default: return GetState(type);
    }
    const float value = GetState(type);
    // The weaker axis reads as 0: with X at 0.8 and Y at 0.3 only X answers. On a tie both keep
    // their values.
    return std::fabs(GetState(other)) > std::fabs(value) ? 0.0f : value;
}

bool Pad::enableWiimotePointer() {
    if (!m_PointerEnabled) {
        m_PointerEnabled = true;
        KPADEnableDPD(m_Channel);
        // No fade-in after an explicit enable: a valid sample in the next update counts in full.
        m_PointerRampFrames = 0;
    }
    return true;
}

bool Pad::disableWiimotePointer() {
    if (m_PointerEnabled) {
        m_PointerEnabled = false;
        KPADDisableDPD(m_Channel);
    }
    return false;
}

void Pad::SetNormalPointerSensitivity() {
    KPADSetPosParam(m_Channel, 0.01f, 1.0f);
    m_CustomSensitivity = false;
}

void Pad::SetMinigamePointerSensitivity() {
    KPADSetPosParam(m_Channel, 0.01f, 0.05f);
    m_CustomSensitivity = false;
}

// Hands the smoothing to PointerSmoothing, which the other two settings switch off.
void Pad::SetCustomPointerSensitivity() {
    KPADSetPosParam(m_Channel, 0.0f, 1.0f);
    m_CustomSensitivity = true;
}

// Only records the request; the motor starts when Update next reaches Rumble. A later call
// replaces the running one.
void Pad::StartVibration(short ms, unsigned char intensity, bool full) {
    m_VibrationTimeLeft = ms;
    m_VibrationIntensity = std::min<unsigned char>(intensity, 200);
    m_VibrationFull = full;
    if (full) m_VibrationIntensity = 100;
}

void Pad::StopVibration() {
    m_VibrationTimeLeft = 0;
    m_VibrationIntensity = 0;
    m_VibrationFull = false;
    WPADControlMotor(m_Channel, WPAD_MOTOR_STOP);
}

// m_HistoryIndex is the slot written next, so the newest word lies just before it.
void Pad::HistoryAddDigital(unsigned short word) {
    m_History[m_HistoryIndex] = word;
    m_HistoryIndex = (m_HistoryIndex + 1) % kHistory;
}

// Sequences are listed newest first and end with 0xFFFF. {0x0008, 0x0004, 0xFFFF} matches when
// 0x0008 was recorded last and 0x0004 just before it: the third comparison fails on the
// terminator, which means that all before it matched.
bool Pad::HistoryMatchDigital(const unsigned short* seq) const {
    if (!seq) return false;
    int idx = m_HistoryIndex;
    // Once the whole ring has matched, only the terminator may follow.
    for (int i = 0; i < kHistory; ++i) {
        // Adding kHistory - 1 steps back one slot without a negative remainder at slot 0.
        idx = (idx + kHistory - 1) % kHistory;
        if (seq[i] != m_History[idx]) return seq[i] == 0xFFFF;
    }
    return seq[kHistory] == 0xFFFF;
}

void Pad::HistoryDrawDigital(bool debugFont, int count) const {
    if (count <= 0 || count > kHistory) count = kHistory;
    // The debug display is a column per pad on the error stream until a
    // debug font exists.
    (void)debugFont;
    int idx = m_HistoryIndex;
    for (int i = 0; i < count; ++i) {
        idx = (idx + kHistory - 1) % kHistory;
        // The empty string padded to eight columns per channel puts each pad's words in a column
        // of their own.
        std::fprintf(stderr, "%*s%04x\n", m_Channel * 8, "", m_History[idx]);
    }
}
