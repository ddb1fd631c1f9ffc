/*
 * Places the camera around a point that slides from the midpoint of the fighting pair to the
 * followed ped as they separate. Update settles tuning, height offset, target and screen offset in
 * turn, because CalcDesiredPositions reads them all at the end. That calculation also leaves its
 * band limits, axes and distance in m_Exit, where StartExitProcedure picks them up, so a framing
 * has to run before an exit starts.
 */
#include "game/camera/controllers/FollowCameraFight.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/FightCamCtrl.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/world/World.h"

namespace {

constexpr float kFfPi = 3.14159265f;
constexpr float s_AngleOffsetMax = -180.0f;
constexpr float s_ShoulderOffsetRight = 0.3f;
constexpr float s_ShoulderOffsetUp = 0.0f;
constexpr float s_BadZoneFactor = 0.1f;
constexpr uint32_t s_ExitActiveDuration = 1500;
constexpr float s_FovReduction = 5.0f;
constexpr float sTargetSphereOffset = 0.8f;
constexpr float sTargetSphereRadius = 0.0f;
constexpr float sFrustumDistMoveFactor = 0.01f;
constexpr float sFrustumDistReturnFactor = 0.005f;
constexpr float sFrustumDistReturnMaxSpeed = 0.01f;
constexpr float sFrustumDistReturnSlowDownBand = 0.2f;
constexpr float sFrustumDistReturnNoLimit = 2.0f;
constexpr float sFrustumOffsetMin = -1.0f;
constexpr float sFrustumOffsetMax = 0.75f;
constexpr float sFadeDistBotOutDistMin = 1.0f;
constexpr float sFadeDistBotOutDistMax = 1.5f;

}  // namespace

const FightCamButes& FollowCameraFight::Butes() const {
    return m_pButes != nullptr ? *m_pButes : FightCamCtrl::DefaultButes();
}

void FollowCameraFight::StartUp() {
    m_pButes = nullptr;
    m_bLocked = false;
    m_nAreaFlag = -1;
    UpdateButes();
}

void FollowCameraFight::UpdateButes() {
    if (m_bLocked) return;
    const int32_t area = camlink::IsOutside() ? 2 : 0;
    if (area == m_nAreaFlag && m_pButes != nullptr) return;
    m_nAreaFlag = area;
    m_pButes = FindShot<FightCamButes>("FightCamShots", area == 2 ? "RegularOutside" : "RegularInside");
}

bool FollowCameraFight::SetShot(const char* name) {
    bool found = name == nullptr;
    m_bLocked = false;
    if (name != nullptr) {
        if (const FightCamButes* shot = FindShot<FightCamButes>("FightCamShots", name)) {
            m_pButes = shot;
            m_bLocked = true;
            found = true;
        }
    }
    // Clearing the area flag forces a fresh lookup. A null or unknown name thus returns to the
    // area's regular shot, but an unknown one reports false.
    if (!m_bLocked) m_nAreaFlag = -1;
    UpdateButes();
    return found;
}

void FollowCameraFight::ResetBase() {
    m_fFrustumOffset = 0.0f;
    m_fPedHeightOffset = 0.0f;
    m_nLastHasTargetTime = 0;
    m_bHasTarget = false;
    m_Exit.m_nLastOnScreen = 0;
    m_Exit.m_nStart = 0;
    m_Exit.m_bActive = false;
    UpdatePedDistOffsetZ();
    // m_vecCamera is both starting point and result here; this works because CalcDesiredPositions
    // reads it for the angle before it writes camera.
    CalcDesiredPositions(m_vecCamera, m_vecLookAt);
}

CEntity* FollowCameraFight::GetTarget() const {
    if (CEntity* fight = camlink::FightTarget()) return fight;
    if (CEntity* target = camlink::TargetOf(camlink::FollowPed())) return target;
    return camlink::SecondFightTarget();
}

CVector FollowCameraFight::CalcTargetPos() const {
    if (const CEntity* target = GetTarget()) {
        CVector p = target->GetPosition();
        const bool ped = target->IsType(CPed::GetCPed());
        // Peds keep their own position; other entities are lowered by half their height, so one 2
        // units tall is aimed at 1 unit lower. MI_PXTARG2 is exempt.
        if (!ped && target->m_nModelIndex != MI_PXTARG2) p.z -= 0.5f * target->GetHeight();
        return p;
    }
    // The last position stands while the target memory lasts, so the framing does not jump when a
    // target drops out briefly.
    if (m_bHasTarget) return m_vecTargetPosition;
    const CPed* ped = camlink::FollowPed();
    return ped != nullptr ? ped->GetPosition() + ped->GetForwardVector() : CVector();
}

void FollowCameraFight::UpdateHasTarget(bool& justGot) {
    const bool before = m_bHasTarget;
    const uint32_t now = camlink::Now();
    if (GetTarget() != nullptr) m_nLastHasTargetTime = now;
    // Zero means no target seen since the reset. A target regained within the memory time does not
    // raise justGot again, so the screen offset is not reseeded.
    m_bHasTarget = m_nLastHasTargetTime != 0 &&
                   int64_t(now) - int64_t(m_nLastHasTargetTime) < camlink::TargetMemoryMs();
    justGot = m_bHasTarget && !before;
}

void FollowCameraFight::UpdatePedDistOffsetZ() {
    const FightCamButes& b = Butes();
    // Squaring the excess makes the lift start gently: with a gain of 0.1, 2 units past the
    // threshold ask for 0.4 and 4 units for 1.6, up to the maximum.
    const float over = (m_Input.m_vecTargetPoint - m_vecTargetPosition).Magnitude() - b.m_fHeightThreshold;
    float goal = over > 0.0f ? std::min(over * over * b.m_fHeightGain, b.m_fHeightMaximum) : 0.0f;
    const float rate = goal > m_fPedHeightOffset ? b.m_fHeightRiseRate : b.m_fHeightFallRate;
    m_fPedHeightOffset = std::min(m_fPedHeightOffset + rate * (goal - m_fPedHeightOffset), b.m_fHeightMaximum);
}

void FollowCameraFight::Update() {
    m_vecCamera = m_Exit.m_bActive ? m_Exit.m_vecCamera : m_Input.m_vecCamera;
    m_vecLookAt = m_Input.m_vecTargetPoint;
    UpdateButes();
    UpdatePedDistOffsetZ();
    bool justGot = false;
    UpdateHasTarget(justGot);
    m_vecTargetPosition = CalcTargetPos();
    UpdateFrustumOffset(justGot);
    CalcDesiredPositions(m_vecDesiredCamera, m_vecDesiredLookAt);
    if (m_Exit.m_bActive && camlink::Now() - m_Exit.m_nStart > s_ExitActiveDuration) m_Exit.m_bActive = false;
}

// Keeps a on the c side of the limit b. Past c the value is pushed back in proportion, by k at b
// itself, and b is a hard stop. With b 1, c 2 and k 0.1, 1.5 becomes 1.55 and 0.5 ends at 1. With
// b above c it works downwards: b 3 and c 2 turn 2.5 into 2.45.
float FollowCameraFight::ForceOutOfBadZone(float a, float b, float c, float k) {
    if (b < c) {
        if (a < c && c != b) a += k * (c - a) / (c - b);
        return std::max(a, b);
    }
    if (a > c && b != c) a -= k * (a - c) / (b - c);
    return std::min(a, b);
}

void FollowCameraFight::CalcDesiredPositions(CVector& camera, CVector& lookAt) {
    const FightCamButes& b = Butes();
    const CPed* ped = camlink::FollowPed();
    const CVector p = ped != nullptr ? ped->GetPosition() : CVector();
    const CVector t = m_vecTargetPosition;
    m_vecAxis = t - p;
    const float s = m_vecAxis.Magnitude();
    m_vecSide = CrossProduct(m_vecAxis, CVector(0.0f, 0.0f, 1.0f));
    m_vecAxis.Normalize();
    m_vecSide.Normalize();
    CVector reverse(-m_vecAxis.x, -m_vecAxis.y, 0.0f);
    if (reverse.MagnitudeSqr() < 1e-05f) reverse = CVector();
    else reverse.Normalize();
    m_Exit.m_vecReverseAxis = reverse;
    m_Exit.m_vecSide = m_vecSide;

    // k runs from 0 for a close pair to 1 for a far one, or is a plain step when the limits are
    // equal. At 0.5, L is 0.75 of p plus 0.25 of t.
    const float span = b.m_fFramingBlendSeparationMax - b.m_fFramingBlendSeparationMin;
    const float k = span != 0.0f ? std::clamp((s - b.m_fFramingBlendSeparationMin) / span, 0.0f, 1.0f)
                                 : (s >= b.m_fFramingBlendSeparationMax ? 1.0f : 0.0f);
    const CVector L = (p + t) * (0.5f * (1.0f - k)) + p * k;
    m_Exit.m_vecLookAt = L;
    float w = b.m_fPlayerWeight;
    const CEntity* pedTarget = camlink::TargetOf(ped);
    if (ped != nullptr && s > b.m_fWeightShiftSeparationMin && ped->IsPlayer() &&
        camlink::Control(6) != 0.0f && pedTarget != nullptr && pedTarget->IsType(CPed::GetCPed()) &&
        pedTarget == camlink::FightTarget()) {
        const float shiftSpan = b.m_fWeightShiftSeparationMax - b.m_fWeightShiftSeparationMin;
        const float f = std::clamp(
            std::min(shiftSpan > 0.0f ? (s - b.m_fWeightShiftSeparationMin) / shiftSpan : 1.0f, 1.0f) *
                b.m_fWeightShiftScale,
            0.0f, 1.0f);
        w = f * b.m_fPlayerWeightFar + (1.0f - f) * b.m_fPlayerWeight;
    }
    lookAt = p * w + t * (1.0f - w) + CVector(0.0f, 0.0f, b.m_fTargetHeight);

    // B and C bound the angle from above, D and E from below. With a clearance of 20 degrees, k 0
    // gives B 180, C 120, D 0 and E 20, so the camera favours 20 to 120 degrees off the line. At k
    // 1, B is 0 and the camera goes straight behind the ped.
    const float a = kFfPi * b.m_fLineClearanceAngle / 180.0f;
    const float o = std::clamp(s_AngleOffsetMax * k, -180.0f, 0.0f);
    const float bandB = kFfPi * (180.0f + o) / 180.0f;
    const float bandC = bandB - 1.0472f;
    const float bandD = std::min(bandC - a, 0.0f);
    const float bandE = bandD + a;
    m_Exit.m_fB = bandB;
    m_Exit.m_fC = bandC;
    m_Exit.m_fD = bandD;
    m_Exit.m_fE = bandE;
    CVector v = m_vecCamera - L;
    v.z = 0.0f;
    float theta = CGeneral::AngleToRange(CGeneral::GetYaw(CVector(DotProduct(v, reverse), DotProduct(v, m_vecSide), 0.0f))) -
                  1.5708f;
    if (theta > kFfPi) theta -= 6.28319f;
    const float sign = std::fabs(theta) <= 1.19209e-07f ? 0.0f : (theta > 0.0f ? 1.0f : -1.0f);
    // The bands limit the size of the angle and the sign is put back afterwards, which keeps the
    // camera on the side where it already is.
    float angle = ForceOutOfBadZone(std::fabs(theta), bandD, bandE, b.m_fLinePushStrength);
    angle = ForceOutOfBadZone(angle, bandB, bandC, b.m_fLinePushStrength);
    angle = std::max(0.0f, angle) * sign;

    // A close pair gets a distance that grows with its separation between two limits, a far pair
    // the fixed m_fFramingDistanceClose.
    const float distance = std::max(b.m_fFramingDistanceMin,
                                    std::min(b.m_fFramingDistanceMax, s * b.m_fPairOffsetAlong / b.m_fDistanceDivisor)) *
                               (1.0f - k) +
                           b.m_fFramingDistanceClose * k;
    m_Exit.m_fDistance = distance;
    camera = L + reverse * (distance * std::cos(angle)) +
             m_vecSide * (distance * std::sin(angle) + s_ShoulderOffsetRight * sign * k) +
             CVector(0.0f, 0.0f, b.m_fPairOffsetUp + s_ShoulderOffsetUp * k);
    camera.z += m_fPedHeightOffset + m_fFrustumOffset;
    const float raise = m_Input.m_vecPrevTarget.z - p.z;
    camera.z += raise;
    lookAt.z += raise;
}

void FollowCameraFight::StartExitProcedure() {
    const FightCamButes& b = Butes();
    const CPed* ped = camlink::FollowPed();
    const float pedZ = ped != nullptr ? ped->GetPosition().z : 0.0f;
    const float h = (m_Input.m_vecPrevTarget.z - pedZ) + b.m_fPairOffsetUp + m_fPedHeightOffset + m_fFrustumOffset;
    float bestClear = 1e+11f, bestBlocked = 1e+11f;
    CVector clear, blocked;
    bool anyClear = false;
    for (int i = 0; i < 6; ++i) {
        // The six candidates lie at 30, 90 and 150 degrees on either side of the reverse axis
        // before the stored bands nudge them.
        float angle = float(2 * i - 5) * 30.0f * kFfPi / 180.0f;
        const float sign = angle < 0.0f ? -1.0f : 1.0f;
        float mag = ForceOutOfBadZone(std::fabs(angle), m_Exit.m_fD, m_Exit.m_fE, s_BadZoneFactor);
        mag = ForceOutOfBadZone(mag, m_Exit.m_fB, m_Exit.m_fC, s_BadZoneFactor);
        angle = std::max(0.0f, mag) * sign;
        const CVector candidate = m_Exit.m_vecLookAt +
                                  (m_Exit.m_vecReverseAxis * std::cos(angle) + m_Exit.m_vecSide * std::sin(angle)) *
                                      m_Exit.m_fDistance +
                                  CVector(0.0f, 0.0f, h);
        CVector dir = candidate - m_Input.m_vecTargetPoint;
        dir.Normalize();
        // The line runs past the candidate by the collision radius, so a wall just behind the
        // camera counts as blocking too.
        const CVector end = candidate + dir * b.m_fCollisionRadius;
        CColPoint hit;
        CEntity* entity = nullptr;
        if (!CWorld::ProcessLineOfSight(m_Input.m_vecTargetPoint, end, hit, entity, 0x89)) {
            const float d = (candidate - m_Input.m_vecCamera).MagnitudeSqr();
            if (d < bestClear) {
                bestClear = d;
                clear = candidate;
                anyClear = true;
            }
        } else {
            // Clear candidates compete on nearness to the present camera. If none is clear, the
            // one whose hit lies closest to the end of its line is taken.
            const float d = (hit.m_point - end).MagnitudeSqr();
            if (d < bestBlocked) {
                bestBlocked = d;
                blocked = candidate;
            }
        }
    }
    m_Exit.m_vecCamera = anyClear ? clear : blocked;
    m_Exit.m_vecFramingCamera = m_vecDesiredCamera;
    m_Exit.m_nStart = camlink::Now();
    m_Exit.m_bActive = true;
}

void FollowCameraFight::ReturnFrustumOffset(float step) {
    if (m_fFrustumOffset > 0.0f) {
        float s = step;
        // Inside 0.2 of zero the step shrinks with the offset, for a soft landing: an offset of
        // 0.1 halves it.
        if (m_fFrustumOffset < sFrustumDistReturnSlowDownBand) s *= m_fFrustumOffset / sFrustumDistReturnSlowDownBand;
        m_fFrustumOffset = std::max(0.0f, m_fFrustumOffset - s);
    } else if (m_fFrustumOffset < 0.0f) {
        float s = step;
        if (m_fFrustumOffset > -sFrustumDistReturnSlowDownBand) s *= m_fFrustumOffset / -sFrustumDistReturnSlowDownBand;
        m_fFrustumOffset = std::min(0.0f, m_fFrustumOffset + s);
    }
}

void FollowCameraFight::UpdateFrustumOffset(bool justGot) {
    if (justGot) {
        // Zeroing first gives the trial framing its bare height; the difference then starts it
        // level with the present camera. Heights of 3.0 and 2.6 give 0.4, before the clamp below.
        m_fFrustumOffset = 0.0f;
        CVector camera, lookAt;
        CalcDesiredPositions(camera, lookAt);
        m_fFrustumOffset = m_Input.m_vecCamera.z - camera.z;
    }
    if (!m_bHasTarget) {
        ReturnFrustumOffset(2.0f * sFrustumDistReturnFactor);
        m_Exit.m_nLastOnScreen = camlink::Now();
        return;
    }
    const CMatrix& m = camlink::GameMatrix();
    const float halfFov = camlink::GameFOV() * 0.5f;
    // Taking 5 degrees off each half angle makes the test frustum smaller than the view, so
    // correction starts before the target leaves the screen.
    const float h = (halfFov - s_FovReduction) * kFfPi / 180.0f;
    const float v = (halfFov / camlink::AspectRatio() - s_FovReduction) * kFfPi / 180.0f;
    auto world = [&m](float x, float y, float z) { return m.right * x + m.forward * y + m.up * z; };
    const CVector T = m_vecTargetPosition + CVector(0.0f, 0.0f, sTargetSphereOffset);
    const CVector rel = T - m_Input.m_vecCamera;
    // Each value is the signed distance from one side plane of that frustum, positive outside,
    // because the normals point outwards.
    const float dRight = DotProduct(world(std::cos(h), -std::sin(h), 0.0f), rel) + sTargetSphereRadius;
    float dTop = DotProduct(world(0.0f, -std::sin(v), std::cos(v)), rel) + sTargetSphereRadius;
    const float dLeft = DotProduct(world(-std::cos(h), -std::sin(h), 0.0f), rel) + sTargetSphereRadius;
    float dBottom = DotProduct(world(0.0f, -std::sin(v), -std::cos(v)), rel) + sTargetSphereRadius;
    if (dRight < 0.3f && dLeft < 0.3f) m_Exit.m_nLastOnScreen = camlink::Now();

    // The top edge takes precedence. A correction for the bottom is limited to the room left at
    // the top, or it would push the target out there.
    if (dTop > 0.0f) {
        dBottom = -sFrustumDistReturnNoLimit;
    } else if (dBottom > 0.0f) {
        dBottom = std::min(dBottom, -dTop);
    }
    const CPed* ped = camlink::FollowPed();
    const float pedDistance = ped != nullptr ? (ped->GetPosition() - m_vecTargetPosition).Magnitude() : 1e+11f;
    if (dBottom >= 0.0f && pedDistance < sFadeDistBotOutDistMax) {
        // Near the ped the bottom edge loses its say: at 1.25 units a value of 0.4 becomes -0.8,
        // and at 1 or less it is -2.
        const float f = std::max((pedDistance - sFadeDistBotOutDistMin) / (sFadeDistBotOutDistMax - sFadeDistBotOutDistMin), 0.0f);
        dBottom = f * dBottom - 2.0f * (1.0f - f);
    }
    float move = 0.0f;
    if (dTop > 0.0f) move = -dTop;
    else if (dBottom > 0.0f) move = dBottom;
    const float most = std::max(dTop, dBottom);
    const bool towardsTop = m_fFrustumOffset > 0.0f && dTop > dBottom;
    const bool towardsBottom = m_fFrustumOffset < 0.0f && dTop < dBottom;
    if (most > 0.0f) {
        // If the offset itself is driving the target out, it is undone at a fixed 0.02 a call.
        if (towardsTop) move = -2.0f;
        else if (towardsBottom) move = 2.0f;
    }
    move *= sFrustumDistMoveFactor;
    float step = 0.0f;
    // With the target in view, more room to the nearest edge means a faster return: a margin of 1
    // gives 0.005 a call, and the cap is 0.01.
    if (most <= 0.0f) step = (towardsTop || towardsBottom) ? 2.0f : -most;
    step = std::min(step * sFrustumDistReturnFactor, sFrustumDistReturnMaxSpeed);
    if (move != 0.0f) {
        m_fFrustumOffset = std::clamp(m_fFrustumOffset + move, sFrustumOffsetMin, sFrustumOffsetMax);
    } else {
        m_fFrustumOffset = std::clamp(m_fFrustumOffset, sFrustumOffsetMin, sFrustumOffsetMax);
        ReturnFrustumOffset(step);
    }
}
