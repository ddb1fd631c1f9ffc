/*
 * Rides the camera on the coaster entity nearest the player and rumbles the pad to match. Reset
 * picks the ride and seeds the filter from its camera socket; Update then fetches the socket anew,
 * runs the rumble, and writes the frame either as it is or smoothed. Ride time, speed and the
 * pulse counters build up from one update to the next, so Reset has to run before a ride starts.
 */
#include "game/camera/controllers/CoasterCameraController.h"

#include <algorithm>
#include <utility>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/weapons/Coaster.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

CoasterCameraController::RumbleFn CoasterCameraController::s_pRumble = &Platform_PadStartVibration;

namespace {

// The record's fields by meaning.
struct CoasterTuning {
    int speedWindow;
    float phase1End, burstEnd, phase2End;
    // Counted in updates, like the speed window and the cooldown, not in milliseconds.
    int phase1Period, phase2Period;
    int phase2Strength;
    bool phase2Flag;
    int phase1Strength;
    bool phase1Flag;
    int bigVibeCooldown;
    int slowLo, slowHi, fastLo, fastHi, middleLo, middleHi;
    bool smoothing;
    float positionGain, firstAxis, thirdAxis, secondAxis, yawRate, pitchRate, secondAxisLimit;
};

// The record is copied again on each call, so a changed value takes effect at the next update.
CoasterTuning CoasterTuningNow() {
    const CoasterCamButes& b = CoasterCameraController::DefaultButes();
    CoasterTuning t;
    t.speedWindow = b.m_nSpeedWindow;
    t.phase1End = b.m_fPhase1End;
    t.burstEnd = b.m_fBurstEnd;
    t.phase2End = b.m_fPhase2End;
    t.phase1Period = b.m_nPhase1Period;
    t.phase2Period = b.m_nPhase2Period;
    t.phase2Strength = b.m_nPhase2Strength;
    t.phase2Flag = b.m_bPhase2Flag != 0;
    t.phase1Strength = b.m_nPhase1Strength;
    t.phase1Flag = b.m_bPhase1Flag != 0;
    t.bigVibeCooldown = b.m_nBigVibeCooldown;
    t.slowLo = b.m_nSlowStrengthMin;
    t.slowHi = b.m_nSlowStrengthMax;
    t.fastLo = b.m_nFastStrengthMin;
    t.fastHi = b.m_nFastStrengthMax;
    t.middleLo = b.m_nMiddleStrengthMin;
    t.middleHi = b.m_nMiddleStrengthMax;
    t.smoothing = b.m_bSmoothing != 0;
    t.positionGain = b.m_fPositionGain;
    t.firstAxis = b.m_fFirstAxisFactor;
    t.thirdAxis = b.m_fThirdAxisFactor;
    t.secondAxis = b.m_fSecondAxisFactor;
    t.yawRate = b.m_fYawRate;
    t.pitchRate = b.m_fPitchRate;
    t.secondAxisLimit = b.m_fSecondAxisLimit;
    return t;
}

uint32_t CameraSocketHash() {
    static const uint32_t hash = HashUCstring("Camera");
    return hash;
}

constexpr int kCoasterPad = 0;
constexpr float kCoasterNearClip = 0.05f;
constexpr float kCoasterNoRide = 1000000.0f;

// The look direction of the ride is the socket's forward row, which is the
// at row of the exchanged frame the camera renders with.
const CVector& SocketLook(const CMatrix& socket) { return socket.forward; }
const CVector& FrameLook(const CMatrix& frame) { return frame.up; }

}  // namespace

const CoasterCamButes& CoasterCameraController::DefaultButes() {
    if (CoasterCamButes::s_pCoasterCamButes != nullptr) return *CoasterCamButes::s_pCoasterCamButes;
    return DefaultShot<CoasterCamButes>();
}

void CoasterCameraController::SetRumble(RumbleFn rumble) {
    s_pRumble = rumble != nullptr ? rumble : &Platform_PadStartVibration;
}

// A pulse can last half a second, so it is cut off here rather than left to run on after the
// camera is gone.
void CoasterCameraController::ShutDown() { Platform_PadStopVibration(kCoasterPad); }

// Both outputs are written only when a ride is found, so the caller sets ride to null first.
// Distance is measured to the camera socket, and a ride without one is passed over; with no player
// it is measured from the origin.
void CoasterCameraController::GetClosestRideAndCamera(CEntity*& ride, CMatrix* socket) {
    const CPed* player = FindPlayerPed();
    const CVector playerPos = player != nullptr ? player->GetPosition() : CVector(0.0f, 0.0f, 0.0f);
    float best = kCoasterNoRide;
    for (CEntity* candidate : Coaster::g_Rides) {
        if (candidate == nullptr) continue;
        // The camera rides on it: its pose is wanted even while it counts as
        // off screen.
        candidate->SetFlag(EF_OFF_SCREEN, false);
        CMatrix m;
        if (!G_GetSocketMat(candidate, CameraSocketHash(), &m, false)) continue;
        const float distance = (m.pos - playerPos).Magnitude();
        if (distance < best) {
            best = distance;
            ride = candidate;
            if (socket != nullptr) *socket = m;
        }
    }
}

void CoasterCameraController::Reset() {
    m_nFrameCount = 0;
    m_fDistanceSum = m_fRideSpeed = m_fRideTime = 0.0f;
    m_nCooldown = 0;
    m_LastFrame = CMatrix();
    m_nPhase1Counter = m_nPhase2Counter = 0;
    // The close near plane is the ride's own: the manager's Reset resets
    // every slot, and the other cameras keep theirs.
    CCamera* camera = g_CameraManager.GetQvlCamera();
    if (camera != nullptr && g_CameraManager.m_CurrentCameraType == CAMERA_COASTER) {
        camera->m_fNearClip = kCoasterNearClip;
        g_CameraManager.m_fNearClip = kCoasterNearClip;
    }
    CEntity* ride = nullptr;
    CMatrix socket;
    GetClosestRideAndCamera(ride, &socket);
    if (ride == nullptr) return;
    // Without this the first update would count the distance from the cleared frame's position as
    // travel. The rows are still in game order here, but UpdateVib reads only the position.
    m_LastFrame = socket;
    m_pRide = ride;
    m_fPitch = CGeneral::GetPitch(SocketLook(socket));
    m_fYaw = CGeneral::GetYaw(SocketLook(socket));
    m_vecFilteredPos = socket.pos;
}

void CoasterCameraController::Update() {
    CEntity* ride = m_pRide.Get();
    CMatrix m;
    if (ride == nullptr || !G_GetSocketMat(ride, CameraSocketHash(), &m, false)) return;
    // Game order (right, forward, up) to render order (right, up, at).
    std::swap(m.forward, m.up);
    // Comes before m_LastFrame is replaced, since the distance covered is measured between the
    // two.
    UpdateVib(m);
    if (CoasterTuningNow().smoothing) UpdateWithFilter(m);
    else g_CameraManager.FrameMatrix() = m;
    m_LastFrame = m;
}

void CoasterCameraController::UpdateWithFilter(CMatrix& m) {
    const CoasterTuning t = CoasterTuningNow();
    const CVector& look = FrameLook(m);
    const float targetPitch = CGeneral::GetPitch(look);
    const float targetYaw = CGeneral::GetYaw(look);
    // Each update closes a fixed share of the remaining angle: 20 apart at a rate of 0.25 moves by
    // 5, then by 3.75 if the target holds still.
    m_fPitch = CGeneral::AngleToRange(m_fPitch + CGeneral::AngleDiff(m_fPitch, targetPitch) * t.pitchRate);
    m_fYaw = CGeneral::AngleToRange(m_fYaw + CGeneral::AngleDiff(m_fYaw, targetYaw) * t.yawRate);

    // After the swap in Update, forward holds the ride's up and up holds its look direction, so
    // the second axis is the ride's up and the third runs along its look.
    const CVector& a1 = m.right;
    const CVector& a2 = m.forward;
    const CVector& a3 = m.up;
    const CVector& p = m.pos;
    const CVector d = p - m_vecFilteredPos;
    const CVector q = m_vecFilteredPos + (a1 * (t.firstAxis * DotProduct(a1, d)) + a2 * (t.secondAxis * DotProduct(a2, d)) +
                                          a3 * (t.thirdAxis * DotProduct(a3, d))) *
                                             t.positionGain;
    const CVector e = q - p;
    // The limit must not be negative, or the clamp's bounds would be crossed.
    const float e2 = std::clamp(DotProduct(a2, e), -t.secondAxisLimit, t.secondAxisLimit);
    // The lag left over is scaled by the same factors once more. On the first axis, 1 behind with
    // factor and gain both 0.5: q is 0.75 behind and the result 0.375. A factor of 0 pins that
    // axis to the socket.
    m_vecFilteredPos =
        p + a1 * (t.firstAxis * DotProduct(a1, e)) + a2 * (t.secondAxis * e2) + a3 * (t.thirdAxis * DotProduct(a3, e));
    // Only yaw and pitch are passed, so the ride's banking is not; the unsmoothed branch in Update
    // copies the whole matrix.
    g_CameraManager.SetTransform(m_vecFilteredPos, m_fYaw, m_fPitch);
}

bool CoasterCameraController::IsTimeForBIGVibe() const {
    for (const auto& window : CoasterCameraController_Consts::BIG_VIBES)
        if (m_fRideTime > window.start && m_fRideTime < window.end) return true;
    return false;
}

void CoasterCameraController::Rumble(short ms, int strength, bool flag) const {
    s_pRumble(kCoasterPad, ms, static_cast<unsigned char>(std::clamp(strength, 0, 255)), flag);
}

void CoasterCameraController::PhasePulse(int& counter, int period, int strength, bool flag) const {
    // With a period of 3 the first pulse comes on the fourth call and then on every third, as the
    // counter goes on to 1 straight after a pulse. A period of 0 pulses on every call.
    if (counter == period) {
        Rumble(100, strength, flag);
        counter = 0;
    }
    if (period == 0) counter = 0;
    else ++counter;
}

void CoasterCameraController::UpdateVib(CMatrix& m) {
    const CoasterTuning t = CoasterTuningNow();
    m_fDistanceSum += (m_LastFrame.pos - m.pos).Magnitude();
    ++m_nFrameCount;
    m_fRideTime += CTimer::ms_fTimeStep / 50.0f;
    if (m_nFrameCount == t.speedWindow) {
        // The factor 30 turns distance per update into distance per second at 30 updates a second:
        // 5 over a window of 10 gives 15. Until the first window is full the speed stays 0 and
        // counts as slow.
        m_fRideSpeed = 30.0f * m_fDistanceSum / static_cast<float>(t.speedWindow);
        m_fDistanceSum = 0.0f;
        m_nFrameCount = 0;
    }

    const CEntity* ride = m_pRide.Get();
    // Time and speed are kept for any ride, but the rumble is for this one model.
    if (ride == nullptr || MI_COASTER < 0 || ride->m_nModelIndex != MI_COASTER) return;
    if (m_fRideTime < t.phase1End) {
        PhasePulse(m_nPhase1Counter, t.phase1Period, t.phase1Strength, t.phase1Flag);
    } else if (m_fRideTime < t.burstEnd) {
        Rumble(40, 255, false);
    } else if (m_fRideTime < t.phase2End) {
        PhasePulse(m_nPhase2Counter, t.phase2Period, t.phase2Strength, t.phase2Flag);
    }

    // A cooldown of 5 holds back the next five updates from here on; the phase pulses above still
    // run.
    if (m_nCooldown != 0) {
        --m_nCooldown;
        return;
    }
    if (IsTimeForBIGVibe()) {
        Rumble(100, 255, false);
        m_nCooldown = t.bigVibeCooldown;
        return;
    }
    int lo = t.middleLo, hi = t.middleHi;
    if (m_fRideSpeed < 10.0f) {
        lo = t.slowLo;
        hi = t.slowHi;
    } else if (m_fRideSpeed > 25.0f) {
        lo = t.fastLo;
        hi = t.fastHi;
    }
    // Sent on each update that gets this far, so a new strength is asked for well before the 500
    // ms run out.
    Rumble(500, base::Random(lo, hi), false);
}
