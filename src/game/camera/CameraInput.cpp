// The camera manager's control input: the stick with a turn speed that builds
// up and remembers its direction, and the remote's pointer with a
// sensitivity that follows the field of view.
#include <cfloat>
#include <cmath>

#include "base/Maths.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraManager.h"
#include "game/world/World.h"

namespace {

// The pointer's sensitivity runs between these two views; an FOV outside them is clamped first.
constexpr float kMinFOV = 10.0f;
constexpr float kMaxFOV = 60.0f;
constexpr float kMinAimSensitivity = 0.01f;
constexpr float kYawAimFactor = 2.5f;
constexpr float kPitchAimFactor = 0.03f;
constexpr int kTaggingMeter = 38;
constexpr int kPointerOffscreenMs = 1500;

float State(UserInput::Type type) { return Platform_GetUserInputState(type, 0); }

// The remote's two turn buttons: -1 for turn-left (control 1), +1 for
// turn-right (control 0).
float TurnButtons() {
    // With both buttons held this one wins and the result is -1.
    if (State(UserInput::INPUT_RIGHT) != 0.0f) return -1.0f;
    if (State(UserInput::INPUT_LEFT) != 0.0f) return 1.0f;
    return 0.0f;
}

float PointerState(UserInput::Type type) {
    // Each read switches the pointer on again, because a change to the follow camera or a reset
    // switches it off.
    if (Pad* pad = CPads::GetPad(0)) pad->enableWiimotePointer();
    return State(type);
}

// The player's controls are restricted and this one is not allowed.
bool Restricted(UserInput::Type type) {
    const CPlayerInfo& player = CWorld::Player;
    return player.m_ButtonLock != 0 && player.m_ButtonAllowed[type] == 0;
}

}  // namespace

// Turns this frame's input into the yaw and pitch deltas and the stick speed, by the control
// scheme: 2 uses the stick, 1 and 3 the remote, and any other clears all three.
void CameraManager::UpdateNewInput() {
    const float sx = State(UserInput::INPUT_STICK_X), sy = State(UserInput::INPUT_STICK_Y);
    const CameraHooks& hooks = GetCameraHooks();
    // Cleared first on every call, so the hint stays up only while the test further down keeps
    // holding.
    hooks.SetPointerOffscreenText(false);
    if (m_ControlScheme == 2) {
        ApplyStick(sx, sy);
        return;
    }
    if (m_ControlScheme == 1 || m_ControlScheme == 3) {
        // A maximum rate of zero or less freezes the camera, whatever the remote reports.
        if (m_fMaxRate <= 0.0f) {
            m_fStickSpeed = m_fYawDelta = m_fPitchDelta = 0.0f;
        } else if (m_CurrentCameraType == CAMERA_FOLLOW || m_CurrentCameraType == CAMERA_CUTSCENE) {
            m_fYawDelta = TurnButtons();
            m_fPitchDelta = 0.0f;
            m_fStickSpeed = 0.5f;
        } else {
            ApplyPointer(PointerState(UserInput::INPUT_POINTER_X), PointerState(UserInput::INPUT_POINTER_Y));
        }
        const bool aiming = m_CurrentCameraType == CAMERA_FIRST_PERSON || m_CurrentCameraType == CAMERA_OFFSET;
        if (!hooks.TwoPlayer() && aiming && !hooks.HudComponentVisible(kTaggingMeter) && m_bEnabled) {
            const Pad* pad = CPads::GetPad(0);
            if (pad != nullptr && pad->GetPointerLostTime() > kPointerOffscreenMs) hooks.SetPointerOffscreenText(true);
        }
        return;
    }
    // Other schemes: no deflection.
    ApplyStick(0.0f, 0.0f);
}

// Turns the pointer position into deltas that shrink with the field of view, so aiming is finer
// when zoomed in.
void CameraManager::ApplyPointer(float pointerX, float pointerY) {
    const float px = -pointerX, py = -pointerY;
    const float f = std::fmin(std::fmax(GetFOV(), kMinFOV), kMaxFOV);
    // Linear from 0.01 at FOV 10 to 1 at FOV 60. At FOV 35 k is 0.505, so a pointer x of 0.4 gives
    // a yaw delta of 0.505 * 2.5 * -0.4 = -0.505.
    const float k = kMinAimSensitivity + (1.0f - kMinAimSensitivity) * (f - kMinFOV) / (kMaxFOV - kMinFOV);
    m_fYawDelta = k * kYawAimFactor * px;
    m_fPitchDelta = k * kPitchAimFactor * py;
    m_fStickSpeed = 0.5f;
    if (std::fabs(m_fYawDelta) <= FLT_EPSILON) m_fYawDelta = 0.0f;
    if (std::fabs(m_fPitchDelta) <= FLT_EPSILON) m_fPitchDelta = 0.0f;
}

// Builds the turn speed up while the stick is held one way, cuts it when the direction changes,
// and caps it by how far the stick is pushed.
void CameraManager::ApplyStick(float x, float y) {
    const float m = std::sqrt(x * x + y * y);
    // Written as a negated test so that NaN also lands here. The remembered direction is left as
    // it was.
    if (!(m > 0.0001f)) {
        m_fStickSpeed = m_fYawDelta = m_fPitchDelta = 0.0f;
        return;
    }
    const float px = x * m, py = y * m;
    // The projection of the stick on the last direction. The scaling by m makes it m squared times
    // the cosine of the turn: 1 for a full push held the same way, 0.5 for one turned by 60
    // degrees.
    const float d = px * std::cos(m_fStickDirection) + py * std::sin(m_fStickDirection);
    // Pushed against the last direction: the speed starts again from 0.
    if (d < 0.0f) m_fStickSpeed = 0.0f;
    else m_fStickSpeed *= std::pow(d, std::exp2(-m_fTurnExponent));
    // Growth follows the time step; the cap below is applied afterwards, so a long frame cannot
    // overshoot it.
    m_fStickSpeed += (CTimer::ms_fTimeStep / 50.0f) * m_fAcceleration * m_fMaxRate;
    // With an exponent setting of 1 the power is 0.5, so a half push allows about 0.707 of the
    // maximum rate.
    m_fStickSpeed = std::fmin(m_fStickSpeed, m_fMaxRate * std::pow(m, std::exp2(-m_fMagnitudeExponent)));
    m_fStickDirection = CMaths::ATan2(py, px);
    m_fYawDelta = CTimer::ms_fTimeStep * x * m_fStickSpeed;
    m_fPitchDelta = CTimer::ms_fTimeStep * m_fPitchScale * y * m_fStickSpeed;
    if (GetCameraHooks().InvertLook()) m_fPitchDelta = -m_fPitchDelta;
}

// Reads the controls afresh instead of using the deltas of UpdateNewInput, and gives 0 while input
// is off or this control is restricted.
float CameraManager::GetControlDeltaYaw() const {
    if (!g_UserInputManager.IsInputEnabled() || Restricted(UserInput::INPUT_STICK_X)) return 0.0f;
    float value = 0.0f;
    switch (m_ControlScheme) {
        case 3:
            value = State(UserInput::INPUT_STICK_X);
            // The second stick counts only while the first rests at exactly 0.
            if (value == 0.0f) value = State(UserInput::INPUT_STICK2_X);
            break;
        case 2: value = State(UserInput::INPUT_STICK_X); break;
        case 1:
            value = m_CurrentCameraType != CAMERA_FOLLOW ? PointerState(UserInput::INPUT_POINTER_X) : TurnButtons();
            break;
        default: break;
    }
    // Not scaled by the time step, unlike the pitch.
    return value * m_fYawRate;
}

float CameraManager::GetControlDeltaPitch() const {
    if (!g_UserInputManager.IsInputEnabled() || Restricted(UserInput::INPUT_STICK_Y)) return 0.0f;
    float value = 0.0f;
    switch (m_ControlScheme) {
        case 3:
            value = State(UserInput::INPUT_STICK_Y);
            if (value == 0.0f) value = State(UserInput::INPUT_STICK2_Y);
            break;
        case 2: value = State(UserInput::INPUT_STICK_Y); break;
        case 1:
            value = m_CurrentCameraType != CAMERA_FOLLOW ? PointerState(UserInput::INPUT_POINTER_Y) : 0.0f;
            break;
        default: break;
    }
    // The sign is turned in the normal case and kept for inverted look, the opposite of
    // ApplyStick, because this works on the raw reading.
    if (!GetCameraHooks().InvertLook()) value = -value;
    return CTimer::ms_fTimeStep * value * m_fPitchRate;
}
