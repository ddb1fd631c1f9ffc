/*
 * Builds a follow camera's position, look-at point and target from the caller's m_Input, one
 * sub-step at a time. Update first settles the timed effects (pullback, safe zone, nearby peds),
 * then works out where the camera wants to be, then where the world lets it be, and copies the
 * smoothed result to m_Output. The two halves share m_Movement: the first builds a point from its
 * direction, distance and height, and the second writes back what collisions did to them, so the
 * next sub-step starts from the corrected values. ResetBase has to set up that state before a cut,
 * or the filters would glide from the old view.
 */
#include "game/camera/controllers/FollowCameraBase.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/camera/controllers/VehicleCameraController.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/CollisionQuery.h"
#include "game/world/World.h"

// The contact normals and touched entities of the capsule pass in progress. CalcActualPositions
// empties the count before its hits and copies the normals to m_Collision at the end, so they can
// be compared with those of the following sub-step.
FollowCamFrameNormals g_FrameNormals;
// Holds the sub-step index while Update runs and returns to 0 at its end.
int32_t g_FollowCamUpdateCnt = 0;

namespace {

constexpr float kFbPi = 3.14159265f;
// Fractions of the remaining gap closed per sub-step, not rates: 0.5 halves the gap, 1.0 follows
// at once. CalcDesiredPositions slides from one to another by s_TargetFilterChangeSpeed when the
// mode changes.
constexpr float s_FollowCamTargetFilter = 0.5f, s_FightCamTargetFilter = 0.1f, s_VehicleCamTargetFilter = 1.0f;
constexpr float s_TargetFilterChangeSpeed = 0.2f;
// Pauses and durations held as integers here are in milliseconds, since they are compared with
// differences of camlink::Now().
constexpr uint32_t s_BackCollisionFPause = 50;
constexpr float s_BackCollisionFFade = 2.0f, s_BackCollisionFDist = 0.1f;
constexpr float YawDeltaMoveOutThreshold = 0.01f;
constexpr float s_ApplyVehicleCamToPedestalFactor = 0.3f;
constexpr float s_AvoidPedHeightDampDist = 0.3f;
constexpr float s_FixCameraHeightF = 0.05f;
constexpr float s_MoveOutHeightFiler = 1.0f;
constexpr uint32_t s_VehicleDeltaDistFPause = 300;
constexpr float s_VehicleDeltaDistFRampUp = 0.5f, s_VehicleDeltaDistFRampDown = 4.0f;
constexpr float s_DesiredHangingDistOut = 1.0f, s_DesiredHangingDistIn = 0.75f;
constexpr float s_ApplyhangingDistF = 2.5f, s_ApplySafeZoneDistF = 2.5f, s_ApplyFightCamExitF = 3.0f;
constexpr uint32_t s_MoveSpeedMaintainTime = 1000;
constexpr float s_MoveSpeedDecaySpeed = 1.0f, s_MoveSpeedThreshold = 0.05f;
constexpr float s_ApplyFightCamF = 12.0f, s_ApplyFightCamSlowF = 3.0f;
constexpr int32_t s_FightComponentBlendInTime = 400, s_FightComponentBlendOutTime = 600;
constexpr uint32_t s_ExitProcedureTargetOffScreenTime = 250, s_ExitProcedurePause = 2000,
                   s_ExitProcedureDeadTime = 500;
constexpr float s_ExitProcedureDesiredCamDistance = 0.3f, s_ExitProcedureCamSpeed = 0.275f,
                s_ExitProcedureLookAtDist = 0.0f;
constexpr float s_FightDeltaLenThreshold = 0.05f;
constexpr bool s_FightEnableCol = true;
// The fade is taken off once per sub-step without the time step, so a wedge factor of 0.9 is gone
// after three sub-steps with no new wedge.
constexpr float s_WedgeFactorTimeFade = 0.3f, s_BaseWedgeAmount = 0.0f;
constexpr int32_t s_WedgeFactorCount = 0;
constexpr float s_CameraMinDist1 = 0.03f, s_CameraMinDist2 = 0.3f;
constexpr float c_MaxYawDiff = 180.0f;
constexpr float s_ActualHangingDistOut = 1.75f, s_ActualHangingDistIn = 1.25f;
constexpr float s_YawBlockedDistHeightBias = 0.5f;
constexpr float MoveDownCrawling = 0.9f, MoveDownCrouching = 0.67f;
constexpr float s_PlayerMaxSpeed = 0.1f, s_OutputDeltaYawMul = 50.0f, s_InputDeltaYawMul = 0.0f;
constexpr int kFollowCapsuleFlags = 0x8f;
constexpr int kFollowSweepFlags = 0x8b;
constexpr int kFollowFightControl = 6;

// The queries' contacts, kept between sub-steps rather than built on the
// stack three times a frame (and never torn down at exit, when the
// entities they refer to may be gone).
CColPoint* const g_FollowContacts = new CColPoint[32];
CColPoint* const g_FollowSphereContacts = new CColPoint[32];

// Entities the camera's sweeps leave out (the followed ped and its
// vehicle); the sweep's skip test takes no context.
CEntity* g_FollowSweepSkip[2] = {};
// The capsule pass does not use this test; it filters its contacts itself after the query.
bool FollowSweepSkips(CEntity* e) {
    return e == g_FollowSweepSkip[0] || e == g_FollowSweepSkip[1] || CWorld::CameraToIgnoreThisObject(e);
}

// Hands the two entities to the skip test through globals, so a sweep must not start another one
// from inside its query. The slots are cleared afterwards so no entity pointer outlives the call.
// Read hit only when the result is true.
bool FollowSweep(const CVector& from, const CVector& to, float radius, CEntity* a, CEntity* b, CColPoint& hit) {
    g_FollowSweepSkip[0] = a;
    g_FollowSweepSkip[1] = b;
    SweptSphereCollisionQuery query(from, to, radius, kFollowSweepFlags, &hit, &FollowSweepSkips, false, false, a);
    const bool found = query.Process() != 0;
    g_FollowSweepSkip[0] = g_FollowSweepSkip[1] = nullptr;
    return found;
}

// Positive angles turn from +x towards +y: (1, 0) turned by pi/2 becomes (0, 1). The z is dropped,
// so the result is flat even when the input is not.
CVector TurnFlat(const CVector& v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return CVector(v.x * c - v.y * s, v.x * s + v.y * c, 0.0f);
}

float FlatYaw(const CVector& v) { return std::atan2(v.y, v.x); }

// The signed turn in the ground plane from one direction to another.
float FlatTurn(const CVector& from, const CVector& to) {
    // The cross product over the dot product, so neither vector needs unit length and the result
    // stays within -pi to pi, the short way round. From (1, 0) to (0, 2) it gives atan2(2, 0),
    // which is pi/2. Turning the first vector by the result with TurnFlat lines it up with the
    // second.
    return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
}

// Joint 2 of the ped's skeleton; a little above its position while its pose
// stands still off screen (or it has no skeleton).
CVector FollowBasePoint(const CPed& ped) {
    CVector joint;
    if (!camlink::PoseFrozenOffScreen(ped) && camlink::JointPosition(ped, 2, &joint)) return joint;
    return ped.GetPosition() + CVector(0.0f, 0.0f, 0.4f);
}

}  // namespace

// Ramps m_fValue linearly up to m_fAmount, then back down for a round trip; without one it stays
// active and holds the full amount. With start 10, duration 2 and amount 0.5, time 11 gives 0.25.
// At 13 the start moves to 12 and the fall stands halfway, again 0.25. CalcActualPositions uses
// the value to move the start of its collision capsule towards the camera.
void FollowCameraStartPointPullback::Update(float nowSeconds) {
    if (!m_bActive) return;
    // A duration of zero counts as already over, which avoids the division and goes straight to
    // the end of the rise or fall.
    float t = m_fDuration > 0.0f ? (nowSeconds - m_fStart) / m_fDuration : 2.0f;
    if (t > 1.0f) {
        if (m_bRising && m_bRoundTrip) {
            m_bRising = false;
            // The start moves on by one duration rather than to the present time, so a late update
            // does not lengthen the round trip.
            m_fStart += m_fDuration;
            t = m_fDuration > 0.0f ? (nowSeconds - m_fStart) / m_fDuration : 1.0f;
        } else if (!m_bRising) {
            m_bActive = false;
            t = 1.0f;
        } else {
            t = 1.0f;
        }
    }
    t = std::clamp(t, 0.0f, 1.0f);
    m_fValue = m_bRising ? m_fAmount * t : m_fAmount * (1.0f - t);
}

// Measures how far collisions keep the camera from the direction it was turned to. At standstill,
// a desired direction 0.02 radians ahead of the actual one gives 0.02 * 50 = 1.0. Movement weakens
// it: at half of s_PlayerMaxSpeed the result is halved. CalcActualPositions pulls the camera in
// when the factor passes a threshold, and CalcDesiredPositions does not move it out while the
// factor is non-zero.
void FollowCameraYawBlocked::Update(float frameStep, float playerSpeed) {
    const float speed = frameStep > 0.0f ? playerSpeed / frameStep : 0.0f;
    const float speedFactor = std::clamp(1.0f - speed / s_PlayerMaxSpeed, 0.0f, 1.0f);
    if (std::fabs(m_fYawInput) < 0.01f) {
        m_fFactor = 0.0f;
        m_nFrames = 0;
        return;
    }
    m_fYawDiff = FlatTurn(m_vecActualDir, m_vecDesiredOffset);
    const float raw = m_fYawInput * s_InputDeltaYawMul + m_fYawDiff * s_OutputDeltaYawMul;
    // The first call after a restart takes the raw value whole; later ones average it with the
    // previous factor, so one odd contact does not decide the result.
    m_fFactor = m_nFrames > 0 ? 0.5f * m_fFactor + 0.5f * raw : raw;
    ++m_nFrames;
    m_fFactor *= speedFactor;
    // With a turn of 5 degrees, a negative factor means the camera ended up beyond the wanted
    // direction. That is no obstruction, so the average starts again.
    if ((m_fYawInput < 0.1f && m_fFactor > 0.0f) || (m_fYawInput > 0.1f && m_fFactor < 0.0f)) {
        m_fFactor = 0.0f;
        m_nFrames = 0;
    }
}

FollowCameraBase::FollowCameraBase() = default;
FollowCameraBase::~FollowCameraBase() = default;

// Falls back to the default shot, so the other methods can use the reference without checking
// whether a shot has been set.
const FollowCam3Butes& FollowCameraBase::Tuning() const {
    return m_pTuning != nullptr ? *m_pTuning : DefaultShot<FollowCam3Butes>();
}

// The caller fills m_Input first. The order matters: the desired pass reads the safe zone's result
// and the nearest ped's distance, and the actual pass works on the desired camera just computed.
void FollowCameraBase::Update() {
    g_FollowCamUpdateCnt = m_Input.m_nSubStep;
    m_Pullback.Update(float(camlink::Now()) / 1000.0f);
    UpdateSafeZone();
    AvoidPedCollision();
    CalcDesiredPositions();
    CalcActualPositions();
    m_Output = m_Filtered;
    g_FollowCamUpdateCnt = 0;
}

// Finds the point to follow. Some ped states take their height from the skeleton; otherwise a
// sweep looks for the ground, so that the target height is measured from the floor. Without a
// follow target the result is the origin.
CVector FollowCameraBase::CalcTargetPos() const {
    const CEntity* target = camlink::FollowTarget();
    if (target == nullptr) return CVector();
    const FollowCam3Butes& t = Tuning();
    CVector result = target->GetPosition();
    const CPed* ped = camlink::FollowPed();
    // Behind a nearly complete fade the pose is not consulted, and the height comes from the
    // ground sweep.
    const bool covered = camlink::FadeAlpha() > 250.0f;
    bool special = false;
    if (ped != nullptr && !covered) {
        const CVector base = FollowBasePoint(*ped);
        if (camlink::PedFlag(ped, 51)) {
            result = base + CVector(0.0f, 0.0f, t.m_fSpecialTargetHeight);
            special = true;
        } else if (camlink::PedFlag(ped, 46) || ped->IsInLiquid()) {
            // Only the height comes from the joint here; x and y stay with the entity, so sideways
            // sway of the body does not reach the camera. The case above takes all three from the
            // joint.
            result.z = base.z + t.m_fSpecialTargetHeight;
            special = true;
        } else if (camlink::PedFlag(ped, 39)) {
            result.z += t.m_fTargetHeight;
            special = true;
        }
    }
    if (!special) {
        CColPoint hit;
        CEntity* vehicle = camlink::VehicleOf(ped);
        // The sweep starts half a unit above the position, so it does not begin inside the floor,
        // and reaches 1.5 below it.
        const CVector from = result + CVector(0.0f, 0.0f, 0.5f), to = result - CVector(0.0f, 0.0f, 1.5f);
        if (FollowSweep(from, to, t.m_fProbeRadius, const_cast<CEntity*>(target), vehicle, hit)) {
            // The ground can lower the point but not raise it. With the position at height 10, a
            // hit at 9 gives 9 and a hit at 10.2 leaves 10. Finding nothing gives 8.5, the end of
            // the sweep. The target height is added after that.
            result.z = std::min(result.z, hit.m_point.z);
        } else {
            result.z -= 1.5f;
        }
        result.z += t.m_fTargetHeight;
    }
    if (ped != nullptr) {
        if (camlink::PedFlag(ped, kPedFlagCrawling)) result.z -= MoveDownCrawling;
        else if (camlink::PedFlag(ped, kPedFlagCrouching)) result.z -= MoveDownCrouching;
        else if (GetCameraHooks().WideScreen() && !InVehicleMode() && !ped->IsInLiquid() && !m_bInFight)
            result.z -= 0.3f;
    }
    return result;
}

// Moves the ground point by a fixed share of its gap on each call. At 0.5, three sub-steps with a
// still target cover 87.5 percent of the way. Looking back uses 1.0, so the point snaps to the
// target and the view does not trail behind the switch.
void FollowCameraBase::UpdateTargetGroundPosition(const CVector& point) {
    const float h = m_Movement.m_bLookingBack ? 1.0f : m_fHorizontalFilter;
    const float v = m_Movement.m_bLookingBack ? 1.0f : m_fVerticalFilter;
    m_vecTargetGround.x += (point.x - m_vecTargetGround.x) * h;
    m_vecTargetGround.y += (point.y - m_vecTargetGround.y) * h;
    m_vecTargetGround.z += (point.z - m_vecTargetGround.z) * v;
}

// The first match wins, so a crouching ally gets the crouching height. The height return, the rise
// over peds, the move-out and ResetDefault all take their goal from here.
float FollowCameraBase::GetIdealCameraHeight() const {
    const FollowCam3Butes& t = Tuning();
    const CPed* ped = camlink::FollowPed();
    if (ped == nullptr) return t.m_fIdealHeight;
    if (camlink::PedFlag(ped, kPedFlagCrawling)) return t.m_fIdealHeightCrawling;
    if (camlink::PedFlag(ped, kPedFlagCrouching)) return t.m_fIdealHeightCrouching;
    if (ped->m_PedAlly.IsAllyLeader() || ped->m_PedAlly.IsAllyFollower()) return t.m_fIdealHeightAllied;
    return t.m_fIdealHeight;
}

// Looks for the ped nearest to the camera at most every 200 ms, on a frame's first sub-step, since
// it walks the whole pool. A find is held for a while; during the hold CalcDesiredPositions
// suspends its return to the ideal height, which keeps the camera from bobbing as peds come and
// go.
void FollowCameraBase::AvoidPedCollision() {
    const FollowCam3Butes& t = Tuning();
    const uint32_t now = camlink::Now();
    if (m_Input.m_nSubStep == 0 && t.m_fAvoidPedDistance > 0.0f && now >= m_nAvoidCheckTime &&
        CPools::ms_pPedPool != nullptr) {
        m_nAvoidCheckTime = now + 200;
        // With nobody in range this stays huge, and so does the stored distance. The rise in
        // CalcDesiredPositions then comes out negative and is skipped, even while m_bAvoidPed is
        // still held.
        float smallest = 1e+11f;
        const int size = CPools::ms_pPedPool->GetSize();
        for (int i = 0; i < size; ++i) {
            const CPed* other = CPools::ms_pPedPool->GetSlot(i);
            if (other == nullptr || other->IsPlayer()) continue;
            // Measured to the ped's position raised by its height, so the camera counts as close
            // when it is near the top of the ped.
            const CVector d = other->GetPosition() + CVector(0.0f, 0.0f, other->GetHeight()) - m_Movement.m_vecCamera;
            const float d2 = d.MagnitudeSqr();
            if (d2 < t.m_fAvoidPedDistance * t.m_fAvoidPedDistance && d2 < smallest) {
                smallest = d2;
                m_bAvoidPed = true;
                m_nAvoidHoldTime = now + uint32_t(1000.0f * t.m_fAvoidPedHoldTime);
            }
        }
        m_fNearestPedDistance = std::sqrt(smallest);
    }
    if (m_bAvoidPed && now > m_nAvoidHoldTime) m_bAvoidPed = false;
}

// Computes a camera point whose yaw and pitch round the target stay within limits of a reference
// direction. Steps 8 and 15 of CalcDesiredPositions use its horizontal direction and distance. The
// zone switches itself off once its duration has passed, or at once if it has none.
void FollowCameraBase::UpdateSafeZone() {
    if (!m_SafeZone.m_bActive) return;
    const float now = float(camlink::Now()) / 1000.0f;
    if (m_SafeZone.m_fDuration <= 0.0f || (now - m_SafeZone.m_fStart) / m_SafeZone.m_fDuration > 1.0f) {
        m_SafeZone.m_bActive = false;
        return;
    }
    const CVector target = m_Input.m_vecTarget;
    CVector offset = m_Movement.m_vecCamera - target;
    const float height = offset.z;
    offset.z = 0.0f;
    const float flat = offset.Magnitude();
    // Scales only the horizontal offset to the zone's distance; the camera keeps its height over
    // the target. A camera exactly above the target has no direction to scale and stays there.
    if (flat > 0.0f) offset = offset * (std::fabs(m_SafeZone.m_fDistance) / flat);
    CVector camera = target + offset;
    camera.z = target.z + height;
    CVector reference = m_SafeZone.m_vecReference;
    // A mirrored zone allows both sides, so the side the camera is already on is taken and it does
    // not swing across the target.
    if (m_SafeZone.m_bMirror && DotProduct(reference, camera - target) < 0.0f) reference = -reference;
    const CVector rel = camera - target;
    const float distance = rel.Magnitude();
    const float refYaw = FlatYaw(reference);
    const float refPitch = std::atan2(reference.z, std::sqrt(reference.Magnitude2DSqr()));
    float yaw = refYaw + std::clamp(CGeneral::AngleDiff(refYaw, FlatYaw(rel)), m_SafeZone.m_vecAngleMin.y,
                                    m_SafeZone.m_vecAngleMax.y);
    // The limits are offsets in radians from the reference, with pitch in x and yaw in y. With a
    // reference pitch of 0.2, a camera pitch of 1.0 and an upper limit of 0.5, the result is 0.7.
    float pitch = refPitch + std::clamp(std::atan2(rel.z, std::sqrt(rel.Magnitude2DSqr())) - refPitch,
                                        m_SafeZone.m_vecAngleMin.x, m_SafeZone.m_vecAngleMax.x);
    m_SafeZone.m_vecResult =
        target + CVector(std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)) * distance;
}

// Vehicle mode rules a fight out before anything else is asked. The automatic fight needs a second
// target and a camera the player is not turning, so any clear stick movement takes the view back.
bool FollowCameraBase::FightWanted(const CPed* ped) const {
    if (InVehicleMode()) return false;
    const FollowCam3Butes& t = Tuning();
    if (ped != nullptr && camlink::TargetOf(ped) != nullptr && camlink::Control(kFollowFightControl) != 0.0f) return true;
    if (t.m_bForceFight != 0) return true;
    return t.m_bAutoFight != 0 && camlink::SecondFightTarget() != nullptr && std::fabs(m_Input.m_fYawStep) <= 0.001f &&
           std::fabs(m_Input.m_fPitchStep) <= 0.001f;
}

// Rests at exactly 0 or 1 and eases between them along a sine: a quarter of the way in time gives
// about 0.15, halfway gives 0.5. A blend out turns round when a fight is wanted again. A blend in
// is not interrupted: it runs to 1 first and the next call starts the way out.
void FollowCameraBase::UpdateFightBlend(bool wanted) {
    FollowCameraFightBlend& b = m_FightBlend;
    const uint32_t now = camlink::Now();
    auto factorAt = [&](uint32_t start, int32_t duration, bool in) {
        // The signed 64-bit difference keeps a start later than now from wrapping to a huge
        // elapsed time; it clamps to 0 instead.
        float t = duration > 0 ? std::clamp(float(int64_t(now) - int64_t(start)) / float(duration), 0.0f, 1.0f) : 1.0f;
        if (!in) t = 1.0f - t;
        return t;
    };
    if (wanted && b.m_bBlending && !b.m_bIn) {
        // Turn the blend round where it stands.
        const float t = factorAt(b.m_nStart, b.m_nDuration, false);
        b.m_nDuration = s_FightComponentBlendInTime;
        // The start is set back so the new blend begins at the same point of the curve. After 150
        // of 600 ms on the way out t is 0.75, so the start lies 300 ms in the past, 100 ms of
        // blending in remain, and the factor does not jump.
        b.m_nStart = now - uint32_t(t * float(b.m_nDuration));
        b.m_bIn = true;
        b.m_fFactor = 0.5f * (1.0f + std::sin(kFbPi * (t - 0.5f)));
        b.m_nLastFightStart = b.m_nStart;
    }
    if (b.m_bBlending) {
        const float t = factorAt(b.m_nStart, b.m_nDuration, b.m_bIn);
        b.m_fFactor = 0.5f * (1.0f + std::sin(kFbPi * (t - 0.5f)));
        if (!b.m_bIn && t <= 0.0f) {
            b.m_bBlending = false;
            b.m_fFactor = 0.0f;
            m_bFightExit = false;
        } else if (b.m_bIn && t >= 1.0f) {
            b.m_bBlending = false;
            b.m_fFactor = 1.0f;
        }
    } else if ((b.m_fFactor == 1.0f) != wanted) {
        b.m_bBlending = true;
        b.m_nStart = now;
        b.m_bIn = wanted;
        if (wanted) {
            b.m_nDuration = s_FightComponentBlendInTime;
            b.m_fFactor = 0.0f;
            b.m_nLastFightStart = now;
            m_Movement.m_fFightFollowRate = s_ApplyFightCamSlowF;
            m_Movement.m_fMoveSpeed = 0.0f;
        } else {
            b.m_nDuration = s_FightComponentBlendOutTime;
            b.m_fFactor = 1.0f;
        }
    }
}

// Advances the direction, distance and height in m_Movement and builds the camera from them. They
// already contain the last sub-step's collision corrections. The steps depend on their order: each
// reads what earlier ones changed, such as the replaced target or yaw step.
void FollowCameraBase::CalcDesiredPositions() {
    const FollowCam3Butes& t = Tuning();
    const CPed* ped = camlink::FollowPed();
    const float ts = m_Input.m_fTimeStep;
    const uint32_t now = camlink::Now();
    const bool vehicle = InVehicleMode();

    // 1. Vehicle mode.
    if (vehicle) {
        m_Vehicle.Update(ts);
        // The vehicle camera has to update first, because its own target replaces the input target
        // for every step below.
        if (t.m_bFollowModeTarget != 0) m_Input.m_vecTarget = m_Vehicle.Camera().GetOutTarget();
    }

    // 2-3. Fight.
    const bool fight = FightWanted(ped);
    if (fight) {
        m_Fight.m_Input.m_vecPrevTarget = m_Input.m_vecPrevTarget;
        m_Fight.m_Input.m_vecCamera = m_Movement.m_vecCamera;
        m_Fight.m_Input.m_vecTargetPoint = m_Desired.m_vecTarget;
        m_Fight.m_Input.m_fTimeStep = ts;
        m_Fight.Update();
        const bool lost = now - m_Fight.m_Exit.m_nLastOnScreen > s_ExitProcedureTargetOffScreenTime ||
                          (m_Movement.m_vecCamera - m_Desired.m_vecTarget).Magnitude() < s_ExitProcedureLookAtDist ||
                          (camlink::SecondFightTarget() != nullptr && m_Collision.m_fWedgeFactor > 0.1f);
        // The exit starts only when the camera is both far from its wanted place and almost still,
        // which is how a stuck camera looks. The two time limits keep it from starting in a
        // fight's first 500 ms or within 2 seconds of the last exit.
        if (!m_bFightExit && lost &&
            (m_Fight.m_vecDesiredCamera - m_Movement.m_vecCamera).Magnitude() > s_ExitProcedureDesiredCamDistance &&
            camlink::CameraVelocity().Magnitude() < s_ExitProcedureCamSpeed && m_FightBlend.m_fFactor != 0.0f &&
            now - m_FightBlend.m_nLastFightStart > s_ExitProcedureDeadTime &&
            now - m_nLastExitStart > s_ExitProcedurePause && t.m_bFightExitAllowed != 0) {
            m_Fight.StartExitProcedure();
            m_bFightExit = true;
            m_nLastExitStart = now;
        }
        if (m_bFightExit && !m_Fight.m_Exit.m_bActive) m_bFightExit = false;
        if (m_bFightExit) m_Movement.m_bHold = true;
    } else {
        m_bFightExit = false;
    }

    // 4. Fight blend, once a frame.
    if (m_Input.m_nSubStep == 0) UpdateFightBlend(fight);
    const float fightFactor = m_FightBlend.m_fFactor;

    // 5. Ground filters and the back-collision factor.
    const float goal = vehicle ? s_VehicleCamTargetFilter : (fight ? s_FightCamTargetFilter : s_FollowCamTargetFilter);
    const float change = s_TargetFilterChangeSpeed * ts;
    if (m_fHorizontalFilter < goal) m_fHorizontalFilter = std::min(goal, m_fHorizontalFilter + change);
    else m_fHorizontalFilter = std::max(goal, m_fHorizontalFilter - change);
    m_fVerticalFilter = vehicle ? 0.75f : 0.2f;
    // After a pause of 50 ms the factor falls from 1 to 0 over half a unit of time step. Steps 9
    // and 12 wait for zero, so the camera does not push out again right after touching a wall.
    if (m_Movement.m_fBackCollision != 0.0f && now - m_Movement.m_nBackCollisionTime > s_BackCollisionFPause) {
        m_Movement.m_fBackCollision = std::max(0.0f, m_Movement.m_fBackCollision - s_BackCollisionFFade * ts);
    }

    // 6. Ground point and auto-follow strength.
    UpdateTargetGroundPosition(m_Input.m_vecTarget);
    CVector moved = m_Input.m_vecTarget - m_Movement.m_vecLastTarget;
    moved.z = 0.0f;
    m_Movement.m_vecLastTarget = m_Input.m_vecTarget;
    FloatSineFade& strength = m_Movement.m_AutoFollow;
    // Starting to walk reverses a fade that is going down, while stopping waits for a running fade
    // to finish. The strength scales the automatic turn, the height return and the pull-back, so a
    // standing player's camera is left where it is.
    if (moved.Magnitude() > 0.01f) {
        if (strength.Get() != 1.0f && !strength.IsFadingIn()) strength.FadeTo(1.0f, 30, true);
    } else if (strength.Get() != 0.0f && !strength.IsFading()) {
        strength.FadeTo(0.0f, 30, true);
    }
    strength.Update();
    const float s = strength.Get();

    // 7. Desired look-at point.
    const CVector ground = m_vecTargetGround;
    CVector lookAt = ground;
    // The look-at point stays put while the ground point is within the lag distance and is then
    // dragged along at that distance. With a lag of 0.5 and a ground point 0.8 away it moves 0.3.
    // The height below follows the same rule with its own band.
    if (t.m_fLookAtLag != 0.0f) {
        CVector lag = ground - m_Movement.m_vecLookAt;
        lag.z = 0.0f;
        const float d = lag.Magnitude();
        if (d <= t.m_fLookAtLag) {
            lookAt.x = m_Movement.m_vecLookAt.x;
            lookAt.y = m_Movement.m_vecLookAt.y;
        } else {
            lookAt.x = ground.x - lag.x / d * t.m_fLookAtLag;
            lookAt.y = ground.y - lag.y / d * t.m_fLookAtLag;
        }
    }
    const float dz = ground.z - m_Movement.m_vecLookAt.z;
    if (t.m_fLookAtVerticalBand < 0.0001f || std::fabs(dz) < 0.0001f) lookAt.z = ground.z;
    else if (std::fabs(dz) <= t.m_fLookAtVerticalBand) lookAt.z = m_Movement.m_vecLookAt.z;
    else lookAt.z = ground.z - (dz > 0.0f ? t.m_fLookAtVerticalBand : -t.m_fLookAtVerticalBand);
    // The look-at point's own movement this sub-step (the filtered point
    // lags it, and measuring from there would count the lag again each
    // sub-step and draw the camera in).
    const CVector previousLookAt = m_Desired.m_vecLookAt;
    m_Desired.m_vecLookAt = lookAt;

    // 8. Direction.
    const bool yawInput = std::fabs(m_Input.m_fYawStep) > 0.0001f && (!fight || t.m_bFightYawInput != 0);
    const bool automatic = vehicle || m_Movement.m_bLookingBack || m_SafeZone.m_bActive || (!fight && !yawInput);
    CVector& dir = m_Movement.m_vecDirection;
    if (automatic) {
        // These starting values serve the safe zone and looking back; the other branches replace
        // them.
        float rate = t.m_fSafeZoneRate, factor = t.m_fSafeZoneFactor;
        CVector wanted = dir;
        const CVector forward = camlink::FollowTarget() != nullptr ? camlink::FollowTarget()->GetForwardVector() : dir;
        const bool skating = camlink::PedFlag(ped, kPedFlagSkateboarding) || camlink::PedFlag(ped, kPedFlagSkateLocomotion);
        const bool holdsOn = camlink::PedFlag(ped, kPedFlagHoldsOnFromBehind);
        if (m_SafeZone.m_bActive) {
            wanted = m_SafeZone.m_vecResult - m_Input.m_vecTarget;
        } else if (vehicle) {
            wanted = -m_Vehicle.Camera().GetCameraDir();
            rate = m_Vehicle.m_fYawRate;
            factor = m_Vehicle.m_fFollowFactor;
        } else if (m_Movement.m_bLookingBack) {
            wanted = (skating && holdsOn) ? -forward : forward;
        } else if (camlink::PedFlag(ped, 64) || camlink::PedFlag(ped, 50) || camlink::PedFlag(ped, kPedFlagHanging) ||
                   camlink::PedFlag(ped, kPedFlagCrawling)) {
            wanted = -forward;
            // A rate and factor of zero leave the direction unchanged, so the camera does not
            // swing round in these states.
            rate = factor = 0.0f;
        } else {
            // The direction points from the look-at point to the camera, so minus the ped's
            // forward puts the camera behind it.
            wanted = (skating && holdsOn) ? forward : -forward;
            rate = t.m_fAutoFollowRate * s;
            factor = t.m_fAutoFollowFactor * s;
        }
        wanted.z = 0.0f;
        float step = 0.0f;
        if (wanted.MagnitudeSqr() > 1e-8f) {
            step = factor * FlatTurn(dir, wanted);
            // Looking back turns by the full factor at once. The other cases are held to rate
            // degrees per unit of time step: 90 with a step of 0.01 allows 0.9 degrees.
            if (!m_Movement.m_bLookingBack) {
                const float limit = kFbPi * rate / 180.0f * ts;
                step = std::clamp(step, -limit, limit);
            }
        }
        // The automatic turn overwrites the player's input, so the hold test below and the
        // yaw-blocked measure later treat it as the requested turn.
        m_Input.m_fYawStep = step * 180.0f / kFbPi;
    }
    dir = TurnFlat(dir, m_Input.m_fYawStep * kFbPi / 180.0f);
    dir.Normalize();

    // 9. The hold ends with a clear turn.
    if (std::fabs(m_Input.m_fYawStep * kFbPi / 180.0f) > YawDeltaMoveOutThreshold && std::fabs(m_YawBlocked.m_fFactor) < 1e-5f &&
        m_Movement.m_fBackCollision == 0.0f && !m_bFightExit) {
        m_Movement.m_bHold = false;
    }

    // 10. Height.
    float& height = m_Movement.m_fHeight;
    float hstep = m_Input.m_fPitchStep;
    if (vehicle && t.m_bVehicleHeight != 0) {
        hstep = (m_Vehicle.Camera().GetCameraHeightOffset() - height) * s_ApplyVehicleCamToPedestalFactor;
    }
    const float ideal = GetIdealCameraHeight();
    if (m_bAvoidPed && t.m_fAvoidPedDistance > 0.0f) {
        const float g = t.m_fAvoidPedDistance - m_fNearestPedDistance;
        if (g > 0.0f) {
            // The rise lifts the camera over the heads round it, so its
            // ceiling stands above the shot's ideal height: a ceiling over
            // the look-at point alone lies below that height, and the camera
            // would never rise, and one pushed down by a passer-by would
            // stay at his waist while the return to the ideal height waits
            // for the peds to go.
            float rise = g / t.m_fAvoidPedDistance * t.m_fAvoidPedRise;
            const float room = ideal + t.m_fMaxAvoidPedRise - height;
            if (room < s_AvoidPedHeightDampDist) rise *= std::max(room, 0.0f) / s_AvoidPedHeightDampDist;
            rise = std::min(rise, std::max(room, 0.0f));
            hstep += rise;
        }
    }
    // The room is measured to the limit the camera is moving towards. With a softness of 0.5 and
    // 0.1 of room left, a fifth of the step remains, and at the limit nothing does. Moving away
    // from a limit is not slowed by it.
    const float room = hstep < 0.0f ? height - t.m_fMinHeight : t.m_fMaxHeight - height;
    if (t.m_fHeightSoftness > 0.0f) hstep *= std::clamp(room / t.m_fHeightSoftness, 0.0f, 1.0f);
    if (!(t.m_bVehicleHeight != 0 && (fight || vehicle))) {
        if (std::fabs(m_Input.m_fPitchStep) <= 0.0001f && !m_bAvoidPed && s != 0.0f) {
            hstep += (ideal - height) * t.m_fHeightReturnRate * s;
        }
    }
    const float next = height + hstep;
    // A height outside its limits is eased back, not clamped, as collisions may have pushed it
    // there. With a frame step of 1, an overshoot of 0.5 is reduced by 0.025 per sub-step.
    const float fix = std::min(s_FixCameraHeightF * camlink::FrameStep(), 1.0f);
    if (next < t.m_fMinHeight) hstep += (t.m_fMinHeight - next) * fix;
    else if (next > t.m_fMaxHeight) hstep -= (next - t.m_fMaxHeight) * fix;

    // 11. Distance keeps the camera put while the target walks to or from it.
    float& distance = m_Movement.m_fDistance;
    CVector flatCam = m_Movement.m_vecCamera - m_Movement.m_vecLookAt;
    flatCam.z = 0.0f;
    const float D = flatCam.Magnitude();
    if (!vehicle && !m_SafeZone.m_bActive) {
        CVector walk = lookAt - previousLookAt;
        walk.z = 0.0f;
        // Walking towards the camera counts as negative. A step of 0.1 towards it shortens the
        // distance by 0.1, so the camera stands still in the world. Near the minimum or maximum
        // distance the change is softened and the camera begins to move with the target.
        const float change2 = -DotProduct(walk, dir);
        const float roomD =
            change2 > 0.0f ? std::max(t.m_fMaxDistance - D, 0.0f) : std::max(D - t.m_fMinDistance, 0.0f);
        const float soft = t.m_fDistanceSoftness > 0.0f ? std::min(roomD / t.m_fDistanceSoftness, 1.0f) : 1.0f;
        distance += change2 * soft * (1.0f - fightFactor);
        if (distance > t.m_fMaxDistance) distance -= (distance - t.m_fMaxDistance) * t.m_fPullBackRate * s * ts;
    }

    // 12. Move out when close.
    if (!m_Movement.m_bHold && !vehicle && std::fabs(m_YawBlocked.m_fFactor) < 1e-5f && D <= t.m_fMoveOutRange &&
        m_Movement.m_fBackCollision == 0.0f && t.m_fMoveOutRange > 0.0f) {
        // The push grows as the camera gets closer. With a range of 2, a strength of 0.1 and a
        // distance of 1, f is 0.05 and the distance grows by 0.05. The height moves towards the
        // ideal by a share of the same f.
        const float f = (t.m_fMoveOutRange - D) / t.m_fMoveOutRange * t.m_fMoveOutStrength;
        distance += D * f * (1.0f - fightFactor);
        hstep += (ideal - (height + hstep)) * std::min(f * s_MoveOutHeightFiler * ts, 1.0f);
    }

    // 13. Vehicle distance feedback.
    if (vehicle && t.m_bVehicleDistanceFeedback != 0 && !m_SafeZone.m_bActive) {
        const float d = (m_Vehicle.Camera().GetOutDistance() - distance) * std::min(150.0f * ts, 1.0f) * s;
        float& w = m_Vehicle.m_fFeedbackWeight;
        // The vehicle camera's distance regains its influence slowly, over two units of time step,
        // and loses it in a quarter of one.
        if (now - m_Vehicle.m_nBlendHoldTime > s_VehicleDeltaDistFPause) w = std::min(1.0f, w + s_VehicleDeltaDistFRampUp * ts);
        else w = std::max(0.0f, w - s_VehicleDeltaDistFRampDown * ts);
        distance += d * w;
    }

    // 14. Hanging keeps a little room.
    if (m_Input.m_bHanging && distance < s_DesiredHangingDistOut) {
        // The push is full at 0.75 or closer and fades to nothing at 1.0; at 0.875 it is half of
        // s_ApplyhangingDistF times the time step.
        distance += std::min((1.0f - std::max((distance - s_DesiredHangingDistIn) /
                                                  (s_DesiredHangingDistOut - s_DesiredHangingDistIn),
                                              0.0f)) *
                                 s_ApplyhangingDistF * ts,
                             1.0f);
    }

    // 15. Safe zone distance.
    if (m_SafeZone.m_bActive) {
        CVector r = m_SafeZone.m_vecResult - m_Input.m_vecTarget;
        r.z = 0.0f;
        const float excess = r.Magnitude() - distance;
        // The zone lengthens the distance but does not shorten it.
        if (excess > 0.01f) distance += excess * std::min(s_ApplySafeZoneDistF * ts, 1.0f);
    }

    // 16. The desired camera.
    height += hstep;
    // A tiny minimum keeps the camera off the vertical line through the look-at point, where it
    // would have no horizontal direction.
    distance = std::max(distance, 0.0001f);
    CVector camera = lookAt + dir * distance + CVector(0.0f, 0.0f, height);
    m_Desired.m_vecTarget = m_Input.m_vecTarget;

    // 17. Mix towards the fight framing.
    if (fightFactor != 0.0f) ApplyFightMix(camera);
    m_Desired.m_vecCamera = camera;
}

// Moves height, distance and direction separately towards the fight camera, so the view swings
// round the look-at point instead of cutting through it. The changes go into m_Movement and add up
// over the sub-steps, which is why k is a small share per step and not the blend factor itself.
void FollowCameraBase::ApplyFightMix(CVector& camera) {
    const FollowCam3Butes& t = Tuning();
    const float factor = m_FightBlend.m_fFactor;
    const float ts = m_Input.m_fTimeStep;
    if (t.m_bFollowModeTarget != 0) {
        m_Desired.m_vecTarget.x += (m_Fight.m_vecDesiredLookAt.x - m_Desired.m_vecTarget.x) * factor;
        m_Desired.m_vecTarget.y += (m_Fight.m_vecDesiredLookAt.y - m_Desired.m_vecTarget.y) * factor;
        if (t.m_bFightMixHeight != 0) {
            m_Desired.m_vecTarget.z += (m_Fight.m_vecDesiredLookAt.z - m_Desired.m_vecTarget.z) * factor;
        }
    }
    const CVector lookAt = m_Desired.m_vecLookAt;
    CVector goal = m_Fight.m_vecDesiredCamera;
    float k;
    if (m_bFightExit) {
        goal = m_Fight.m_Exit.m_vecCamera;
        k = std::min(factor * s_ApplyFightCamExitF * ts, 1.0f);
    } else {
        const uint32_t now = camlink::Now();
        CVector moved = m_Input.m_vecTarget - m_Input.m_vecPrevTarget;
        const float speed = ts > 0.0f ? moved.Magnitude() : 0.0f;
        // Keeps the largest recent movement of the target for a second before letting it decay, so
        // a short stop between two steps does not drop the camera back to the slow follow rate.
        // The rate itself closes a tenth of its gap per sub-step.
        if (speed > m_Movement.m_fMoveSpeed) {
            m_Movement.m_fMoveSpeed = speed;
            m_Movement.m_nMoveSpeedTime = now;
        } else if (now - m_Movement.m_nMoveSpeedTime > s_MoveSpeedMaintainTime) {
            m_Movement.m_fMoveSpeed = std::max(0.0f, m_Movement.m_fMoveSpeed - s_MoveSpeedDecaySpeed * ts);
        }
        const float rateGoal = m_Movement.m_fMoveSpeed > s_MoveSpeedThreshold ? s_ApplyFightCamF : s_ApplyFightCamSlowF;
        m_Movement.m_fFightFollowRate += 0.1f * (rateGoal - m_Movement.m_fFightFollowRate);
        k = std::min(factor * m_Movement.m_fFightFollowRate * ts, 1.0f);
    }
    CVector goalFlat = goal - lookAt;
    const float goalHeight = goalFlat.z;
    goalFlat.z = 0.0f;
    const float goalDistance = goalFlat.Magnitude();
    CVector& dir = m_Movement.m_vecDirection;
    m_Movement.m_fHeight += (goalHeight - m_Movement.m_fHeight) * k;
    m_Movement.m_fDistance += (goalDistance - m_Movement.m_fDistance) * k;
    // A goal straight above or below the look-at point has no horizontal direction, so the old one
    // is kept.
    if (goalDistance > 0.0001f) {
        dir = TurnFlat(dir, FlatTurn(dir, goalFlat) * k);
        dir.Normalize();
    }
    camera = lookAt + dir * m_Movement.m_fDistance + CVector(0.0f, 0.0f, m_Movement.m_fHeight);
    if (m_bFightExit) m_vecFightExitCamera = camera;
}

// Pushes the desired camera out of the world with a capsule from the look-at point and then a
// sphere, writes the resulting direction, distance and height back to m_Movement, and filters the
// result. Without the write-back the next desired camera would start inside the same wall again.
void FollowCameraBase::CalcActualPositions() {
    const FollowCam3Butes& t = Tuning();
    const float r = t.m_fProbeRadius;
    const float ts = m_Input.m_fTimeStep;
    const bool fightCol = m_FightBlend.m_fFactor != 0.0f && s_FightEnableCol;

    // 1. The way back to the last actual camera, split in two.
    m_Movement.m_vecCamera = m_Desired.m_vecCamera;
    m_Movement.m_vecLookAt = m_Desired.m_vecLookAt;
    CVector back = m_Movement.m_vecLastActualCamera - m_Desired.m_vecCamera;
    CVector first = back, rest;
    const float backLength = back.Magnitude();
    if (backLength > s_FightDeltaLenThreshold) {
        // The first 0.05 of the way back is kept whole, and only the remainder can lose its part
        // against a surface. A way of 0.2 splits into 0.05 and 0.15.
        first = back * (s_FightDeltaLenThreshold / backLength);
        rest = back - first;
    }
    auto loseAgainst = [&](const CVector& push) {
        if (!fightCol) return;
        const float d = DotProduct(rest, push);
        if (d < 0.0f) rest -= push * d;
    };

    // 2. The capsule from the look-at point to the camera.
    CVector& camera = m_Movement.m_vecCamera;
    const CVector& lookAt = m_Movement.m_vecLookAt;
    const CVector before = camera;
    CVector axis = camera - lookAt;
    const float axisLength = axis.Magnitude();
    if (axisLength > 0.0f) axis = axis * (1.0f / axisLength);
    // A pullback value of 0 tests the whole line from the look-at point; 0.5 leaves out its nearer
    // half, so obstacles beside the target do not push the camera.
    const CVector start = lookAt + axis * (axisLength * std::clamp(m_Pullback.m_fValue, 0.0f, 1.0f));
    CColPoint* contacts = g_FollowContacts;
    CEntity** touched = g_FrameNormals.m_aTouched;
    const int sub = std::clamp(m_Input.m_nSubStep, 0, 2);
    m_Collision.m_aCapsuleFrom[sub] = start;
    m_Collision.m_aCapsuleTo[sub] = camera;
    CapsuleCollisionQuery query(CCapsule(start, camera, r), kFollowCapsuleFlags, contacts, 32);
    query.m_pCameraEntities = touched;
    query.m_maxCameraEntities = 32;
    const int hits = query.Process();

    CEntity* followed = camlink::FollowTarget();
    const CPed* ped = camlink::FollowPed();
    CEntity* grapple = ped != nullptr ? ped->GetGrappleTarget() : nullptr;
    CEntity* vehicle = m_Vehicle.SkipCollisionWithVehicle();
    // A contact without an entity is not skipped, even when there is no grapple target or vehicle
    // to compare with.
    auto skipped = [&](const CEntity* e) { return e != nullptr && (e == followed || e == grapple || e == vehicle); };

    // 3. Every hit is processed, near-duplicates included.
    g_FrameNormals.m_nCount = 0;
    float largest = 0.0f, opposition = -1.0f, wedge = 0.0f;
    bool axisHit = false;
    int counted = 0;
    for (int i = 0; i < hits; ++i) {
        const CColPoint& c = contacts[i];
        if (skipped(c.m_pEntity.Get())) continue;
        ++counted;
        const float d = c.m_depth;
        // A depth of about zero means the line of view itself is crossed, so the camera goes in
        // front of the contact instead of being pushed sideways. With the camera 2.0 from the
        // look-at point and a contact at 1.5, p is 0.5 and the camera moves in by 0.55, to 1.45.
        if (std::fabs(d) < 0.0001f) {
            const float p = -DotProduct(c.m_point - camera, axis);
            if (p > largest) {
                camera -= axis * ((p - largest) + 0.05f);
                largest = p;
            }
            loseAgainst(-axis);
            axisHit = true;
            continue;
        }
        // Contacts within the probe radius of the look-at point come from the target's own
        // surroundings, and moving the camera's end would not clear them.
        if ((c.m_point - lookAt).MagnitudeSqr() < r * r) continue;
        // The depth is used here as the distance from the capsule's axis: radius 0.3 and depth 0.2
        // give a push of 0.1. The sphere pass below applies its depth directly.
        const float push = r - d;
        const int n = g_FrameNormals.m_nCount;
        // Contacts beyond the array's room still push the camera; they are just not remembered for
        // the wedge test.
        if (n < FollowCameraCollision::kMaxNormals) {
            g_FrameNormals.m_aNormals[n] = c.m_normal;
            g_FrameNormals.m_aDepths[n] = push;
            g_FrameNormals.m_nCount = n + 1;
        }
        camera += c.m_normal * push;
        loseAgainst(c.m_normal);
        auto oppose = [&](const CVector& other, float otherDepth) {
            // Two walls facing each other give 1, walls at a right angle give 0. The wedge keeps
            // the deepest push among opposed pairs.
            const float o = -DotProduct(c.m_normal, other);
            opposition = std::max(opposition, o);
            if (o > 0.0f) wedge = std::max({wedge, push, otherDepth});
        };
        for (int j = 0; j < std::min(n, FollowCameraCollision::kMaxNormals); ++j) {
            oppose(g_FrameNormals.m_aNormals[j], g_FrameNormals.m_aDepths[j]);
        }
        // Comparing with the previous sub-step's normals also catches a camera that bounces
        // between two walls and touches one of them each time.
        for (int j = 0; j < m_Collision.m_nNormals; ++j) oppose(m_Collision.m_aNormals[j], m_Collision.m_aDepths[j]);
    }

    // 4. A sphere at the camera against what the capsule touched.
    for (int i = 0; i < query.m_numCameraEntities; ++i) {
        if (skipped(touched[i])) continue;
        CColPoint* sphereHits = g_FollowSphereContacts;
        SphereCollisionQuery sphere(camera, r, kFollowCapsuleFlags, sphereHits, 32);
        const int found = sphere.ProcessEntity(touched[i]);
        for (int j = 0; j < found; ++j) {
            camera += sphereHits[j].m_normal * sphereHits[j].m_depth;
            loseAgainst(sphereHits[j].m_normal);
        }
        counted += found;
    }
    m_Collision.m_nHits = counted;
    m_Movement.m_vecLastActualCamera = m_Desired.m_vecCamera + first + rest;

    // 5. Wedge.
    const float w = std::max(opposition, 0.0f) * (s_BaseWedgeAmount + (0.1f + 0.9f * wedge) / r);
    if (m_Collision.m_nWedgeCounter > 0) --m_Collision.m_nWedgeCounter;
    else m_Collision.m_fWedgeFactor = std::max(0.0f, m_Collision.m_fWedgeFactor - s_WedgeFactorTimeFade);
    if (w > m_Collision.m_fWedgeFactor) {
        m_Collision.m_fWedgeFactor = w;
        m_Collision.m_nWedgeCounter = s_WedgeFactorCount;
    }
    m_Collision.m_nNormals = g_FrameNormals.m_nCount;
    for (int i = 0; i < g_FrameNormals.m_nCount; ++i) {
        m_Collision.m_aNormals[i] = g_FrameNormals.m_aNormals[i];
        m_Collision.m_aDepths[i] = g_FrameNormals.m_aDepths[i];
    }

    // 6. Direction from where the camera ended up.
    CVector& dir = m_Movement.m_vecDirection;
    CVector flat = camera - lookAt;
    flat.z = 0.0f;
    const float D2 = flat.Magnitude();
    // Close to the look-at point a small shift swings the direction wildly. Beyond 0.3 it is taken
    // as it is, and below 0.03 the old one stays. Between them the turn is limited: at 0.165 to
    // half of c_MaxYawDiff, 90 degrees per unit of time step.
    if (D2 > s_CameraMinDist2) {
        dir = flat * (1.0f / D2);
    } else if (D2 > s_CameraMinDist1) {
        const float diff = FlatTurn(dir, flat);
        const float limit = c_MaxYawDiff * kFbPi / 180.0f * ts * (D2 - s_CameraMinDist1) / (s_CameraMinDist2 - s_CameraMinDist1);
        dir = TurnFlat(dir, std::clamp(diff, -limit, limit));
        dir.Normalize();
    }
    m_YawBlocked.m_fYawInput = m_Input.m_fYawStep;
    m_YawBlocked.m_vecDesiredOffset = m_Desired.m_vecCamera - m_Desired.m_vecLookAt;
    m_YawBlocked.m_vecActualDir = dir;
    const float playerSpeed = (m_Input.m_vecTarget - m_Input.m_vecPrevTarget).Magnitude2D();
    m_YawBlocked.Update(camlink::FrameStep(), playerSpeed);

    // 7. Height feedback.
    const float rise = camera.z - before.z;
    // A camera lifted or lowered by the world keeps that height as its new start, as long as the
    // height had not already reached the limit on that side.
    if (rise > 0.001f && m_Movement.m_fHeight < t.m_fMaxHeight) m_Movement.m_fHeight += rise;
    if (rise < -0.001f && m_Movement.m_fHeight > t.m_fMinHeight) m_Movement.m_fHeight += rise;

    // 8. Distance feedback and the back-collision factor.
    CVector flatBefore = before - lookAt;
    flatBefore.z = 0.0f;
    const float shortening = flatBefore.Magnitude() - D2;
    if (shortening > 0.001f) m_Movement.m_fDistance -= shortening;
    // A blocked view or a wedge counts fully; a mere shortening counts in proportion, so 0.05
    // gives 0.5. The time is renewed only when the value rises, so a weaker contact does not
    // restart the pause.
    float backValue = 0.0f;
    if (axisHit || m_Collision.m_fWedgeFactor > 0.0f) backValue = 1.0f;
    else if (shortening > 0.001f) backValue = shortening > s_BackCollisionFDist ? 1.0f : shortening / s_BackCollisionFDist;
    if (backValue > m_Movement.m_fBackCollision) {
        m_Movement.m_fBackCollision = backValue;
        m_Movement.m_nBackCollisionTime = camlink::Now();
    }
    if (m_Movement.m_fBackCollision != 0.0f) m_Movement.m_bHold = true;

    // 9. Wedge pull-in.
    CVector pullAxis = camera - lookAt;
    pullAxis.Normalize();
    float wf = m_Collision.m_fWedgeFactor;
    // The pull fades out near the target: full from 0.75, half at 0.5, nothing at 0.25, so a wedge
    // cannot draw the camera into the ped.
    if (D2 < 0.75f) wf *= std::max(D2 - 0.25f, 0.0f) / 0.5f;
    if (wf > 0.0f) {
        const float f = std::min(t.m_fWedgePullScale * std::pow(wf, t.m_fWedgePullExponent), 1.0f);
        camera -= pullAxis * f;
        // The distance and height lose the horizontal and vertical parts of the same pull, so the
        // next desired camera starts where this one was moved.
        m_Movement.m_fDistance -= f * std::sqrt(pullAxis.Magnitude2DSqr());
        m_Movement.m_fHeight -= f * pullAxis.z;
    }

    // 10. Yaw-blocked pull-in.
    if (std::fabs(m_YawBlocked.m_fFactor) > t.m_fYawBlockedThreshold && t.m_fYawBlockedThreshold < 1.0f) {
        float f = (std::fabs(m_YawBlocked.m_fFactor) - t.m_fYawBlockedThreshold) / (1.0f - t.m_fYawBlockedThreshold);
        if (m_Input.m_bHanging && D2 < s_ActualHangingDistOut) {
            f *= std::max((D2 - s_ActualHangingDistIn) / (s_ActualHangingDistOut - s_ActualHangingDistIn), 0.0f);
        }
        f = std::clamp(f, 0.0f, 1.0f) * t.m_fYawBlockedPullScale;
        const float b = s_YawBlockedDistHeightBias;
        // Only the stored distance and height change here, so the pull shows from the next
        // sub-step on. A bias of 0.5 gives both their plain share.
        m_Movement.m_fDistance -= 2.0f * b * f * std::sqrt(pullAxis.Magnitude2DSqr());
        m_Movement.m_fHeight -= 2.0f * (1.0f - b) * f * pullAxis.z;
    }

    // 11-12. Filters.
    const bool lookingBack = m_Movement.m_bLookingBack;
    float lookFactor = std::min(ts * (lookingBack ? 60.0f : t.m_fLookAtFilterRate), 1.0f);
    float cameraFactor = std::min(ts * (lookingBack ? 60.0f : t.m_fCameraFilterRate), 1.0f);
    if (t.m_bCollisionSlowsFilters != 0) {
        // More contact makes the filters slower, which hides jitter against walls. With a still
        // target, an unmoved camera and a sum of 2, base is 0.08, so a scale of 1 takes 8 percent
        // off. The lower bound of 0.05 keeps the view from freezing.
        const float sum = m_Movement.m_fBackCollision + m_Collision.m_fWedgeFactor + float(m_Collision.m_nHits) +
                          float(t.m_bCollisionSlowsFilters);
        const float speed = (m_Input.m_vecTarget - m_Input.m_vecPrevTarget).MagnitudeSqr();
        const float moved = (camera - m_Filtered.m_vecCamera).Magnitude();
        const float base = (0.2f - speed) / 0.2f * (0.4f + moved) * 0.1f * sum;
        lookFactor = std::clamp(lookFactor * (1.0f - base * t.m_fLookAtSlowdownScale), 0.05f, 1.0f);
        cameraFactor = std::clamp(cameraFactor * (1.0f - base * t.m_fCameraSlowdownScale), 0.05f, 1.0f);
    }
    m_Filtered.m_vecLookAt += (lookAt - m_Filtered.m_vecLookAt) * lookFactor;
    m_Filtered.m_vecCamera += (camera - m_Filtered.m_vecCamera) * cameraFactor;
    m_Filtered.m_vecTarget += (m_Desired.m_vecTarget - m_Filtered.m_vecTarget) * lookFactor;
    // The next sub-step measures its distances from the filtered camera, the one that is shown,
    // and not from the collision result.
    m_Movement.m_vecCamera = m_Filtered.m_vecCamera;
    m_Movement.m_vecLookAt = m_Filtered.m_vecLookAt;

    // 13. The vehicle camera learns the distance the world allows.
    if (InVehicleMode()) {
        m_Vehicle.SetCollisionFeedback(m_Movement.m_vecCamera, m_Movement.m_vecLookAt, m_Movement.m_fDistance,
                                       m_Collision.m_nHits);
    }
}

// Cuts to a camera and look-at point. Every filter and history is set to the new view, so nothing
// glides or compares with walls from the old place. The fight, the pullback and the safe zone end
// here too.
void FollowCameraBase::ResetBase(const CVector& cameraIn, const CVector& lookAt, bool collide) {
    const FollowCam3Butes& t = Tuning();
    CVector camera = cameraIn;
    if (collide) {
        CColPoint hit;
        const CPed* ped = camlink::FollowPed();
        if (FollowSweep(lookAt, camera, t.m_fProbeRadius, camlink::FollowTarget(), camlink::VehicleOf(ped), hit)) {
            CVector d = camera - lookAt;
            const float length = d.Magnitude();
            if (length > 0.0f) {
                // Stops the camera one probe radius short of the hit: a hit 2.0 along the line
                // with a radius of 0.3 leaves it at 1.7. A hit closer than the radius puts it on
                // the look-at point.
                const float along =
                    std::max(0.0f, DotProduct(hit.m_point - lookAt, d * (1.0f / length)) - t.m_fProbeRadius);
                camera = lookAt + d * (std::min(along, length) / length);
            }
        }
    }
    m_Fight.ResetBase();
    m_Vehicle.Reset();
    m_Movement.m_vecLookAt = lookAt;
    m_Movement.m_vecCamera = camera;
    m_Movement.m_vecLastTarget = lookAt;
    m_Movement.m_AutoFollow.Set(0.0f);
    // Starting as if in contact with a wall and on hold keeps the camera at the given distance; it
    // does not move out until the factor has faded and a clear turn releases the hold.
    m_Movement.m_fBackCollision = 1.0f;
    m_Movement.m_nBackCollisionTime = camlink::Now();
    m_Movement.m_bHold = true;
    m_Movement.m_vecLastActualCamera = camera;
    CVector flat = camera - lookAt;
    m_Movement.m_fHeight = flat.z;
    flat.z = 0.0f;
    m_Movement.m_fDistance = flat.Magnitude();
    if (m_Movement.m_fDistance > 0.0f) m_Movement.m_vecDirection = flat * (1.0f / m_Movement.m_fDistance);
    else m_Movement.m_vecDirection = CVector(0.0f, -1.0f, 0.0f);
    m_Filtered.m_vecCamera = camera;
    m_Filtered.m_vecLookAt = lookAt;
    m_Filtered.m_vecTarget = lookAt;
    m_Output = m_Filtered;
    m_Desired = m_Filtered;
    m_fVerticalFilter = 0.2f;
    m_fHorizontalFilter = 0.5f;
    m_Input.m_vecTarget = lookAt;
    m_vecTargetGround = lookAt;
    m_fCloseBlend = t.m_fResetCloseBlend;
    m_Collision = FollowCameraCollision();
    g_FrameNormals.m_nCount = 0;
    m_FightBlend = FollowCameraFightBlend();
    m_bFightExit = false;
    m_Pullback.m_bActive = false;
    m_Pullback.m_fValue = 0.0f;
    m_SafeZone.m_bActive = false;
    camlink::SetSecondFightTarget(nullptr);
}

// Here the direction points from the camera to the target, the reverse of
// m_Movement.m_vecDirection, so the camera is placed against it. The collision sweep in ResetBase
// shortens the distance if something stands in between.
void FollowCameraBase::ResetDefault(const CVector& target, const CVector& direction) {
    const FollowCam3Butes& t = Tuning();
    m_Input.m_vecTarget = target;
    m_vecTargetGround = target;
    float distance = t.m_fResetDistance;
    if (m_Movement.m_bLookingBack) distance = t.m_fLookBackDistance;
    else if (m_Movement.m_bLookBackChange) distance = t.m_fLookBackEndDistance;
    const CVector camera = target - direction * distance + CVector(0.0f, 0.0f, GetIdealCameraHeight());
    ResetBase(camera, target, true);
}
