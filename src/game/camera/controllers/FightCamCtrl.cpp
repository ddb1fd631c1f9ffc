/*
 * Computes where a fight camera and its look-at point should be, then moves the stored pair
 * towards that with velocities, collision and smoothing. Update depends on its order: UpdateButes
 * supplies the tuning record the rest reads, the target and range flags choose between the solo
 * and pair layouts, and CalcActualPositions chases the result before it is handed to camlink.
 * Reset jumps straight to the desired layout, while Switch starts from the view and velocities of
 * the camera in use.
 */
#include "game/camera/controllers/FightCamCtrl.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/world/CollisionQuery.h"
#include "game/world/World.h"

namespace {

constexpr float kFightPi = 3.14159265f;
constexpr int kFightCollisionFlags = 0x89;
constexpr int kFightTargetControl = 6;

// The camera has no view of the weapons' range values yet: a held weapon
// never counts as a ranged one here.
bool FightHoldsRangedWeapon(const CPed*) { return false; }

// The player must not be null. With neither a fight target nor a locked one, the answer is a point
// just ahead of the player and found is false.
CVector FightPlayerTargetPosition(const CPed* player, bool* found) {
    *found = true;
    if (CEntity* fight = camlink::FightTarget()) return fight->GetPosition();
    if (CEntity* target = camlink::TargetOf(player)) return target->GetPosition();
    *found = false;
    return player->GetPosition() + player->GetForwardVector();
}

}  // namespace

// The callback list holds this pointer, so the destructor has to remove it, or a later reload
// would call into a destroyed object.
FightCamCtrl::FightCamCtrl() { GlobalButes::RegisterCB(&FightCamCtrl::FightCamCB, this); }
FightCamCtrl::~FightCamCtrl() { GlobalButes::UnRegisterCB(&FightCamCtrl::FightCamCB, this); }

const FightCamButes& FightCamCtrl::DefaultButes() { return DefaultShot<FightCamButes>(); }

// StartUp drops the held record pointer and looks it up again after a reload. It also clears the
// lock, so a shot chosen through SetShot gives way to the automatic one.
void FightCamCtrl::FightCamCB(void* data) {
    auto* self = static_cast<FightCamCtrl*>(data);
    self->ShutDown();
    self->StartUp();
}

void FightCamCtrl::StartUp() {
    m_pButes = nullptr;
    m_bShotLocked = false;
    m_nAreaFlag = 1;
    UpdateButes();
}

// A locked shot survives walking in or out of a building. Otherwise the record is looked up again
// just when the area flag asks for it, inside and outside change, or no record is held.
void FightCamCtrl::UpdateButes() {
    if (m_bShotLocked && m_pButes != nullptr) return;
    const bool outside = camlink::IsOutside();
    if (m_nAreaFlag == 1 || outside != m_bAreaOutside || m_pButes == nullptr) {
        m_pButes = FindShot<FightCamButes>("FightCamShots", outside ? "RegularOutside" : "RegularInside");
        m_bAreaOutside = outside;
        m_nAreaFlag = 0;
    }
    // Guarantees a non-null record, which Update and its helpers dereference without a test. The
    // default then stays until the next area change or forced lookup.
    if (m_pButes == nullptr) m_pButes = &DefaultButes();
}

// Null means going back to the automatic choice and succeeds. An unknown name goes back to it too,
// but returns false.
bool FightCamCtrl::SetShot(const char* name) {
    if (name != nullptr) {
        if (const FightCamButes* shot = FindShot<FightCamButes>("FightCamShots", name)) {
            m_pButes = shot;
            m_bShotLocked = true;
            return true;
        }
    }
    m_bShotLocked = false;
    m_nAreaFlag = 1;
    UpdateButes();
    return name == nullptr;
}

void FightCamCtrl::Reset() {
    m_nAreaFlag = 1;
    UpdateButes();
    m_fPedHeightOffset = 0.0f;
    UpdatePedDistOffsetZ();
    // The members themselves are the outputs, so CalcDesiredPositions must finish reading
    // m_vecCamera before it assigns camera.
    CalcDesiredPositions(m_vecCamera, m_vecTarget);
    m_vecCameraVelocity = CVector();
    m_vecTargetVelocity = CVector();
    m_nLastSeenTime = 0;
    m_bHasTarget = false;
    m_bTargetOutOfRange = false;
}

// Taking over the current points and velocities lets the springs glide from the previous view
// instead of cutting to the new one.
void FightCamCtrl::Switch() {
    m_fPedHeightOffset = 0.0f;
    m_vecCamera = camlink::Position();
    m_vecTarget = camlink::LookAtPoint();
    m_vecCameraVelocity = camlink::CameraVelocity();
    m_vecTargetVelocity = camlink::LookAtVelocity();
    m_bTargetOutOfRange = false;
}

void FightCamCtrl::Update() {
    UpdateButes();
    UpdatePedDistOffsetZ();
    UpdateHasTarget();
    UpdateTargetOutOfRange();
    CVector desiredCamera, desiredTarget;
    CalcDesiredPositions(desiredCamera, desiredTarget);
    CalcActualPositions(desiredCamera, desiredTarget);
    camlink::Hand(m_vecCamera, m_vecTarget, m_vecCameraVelocity, m_vecTargetVelocity);
    const float rate = m_pButes->m_fFovRate;
    // Moves a fixed fraction of the way on each call: from 50 towards 60 at a rate of 0.1 gives
    // 51.
    camlink::SetFOV(camlink::GetFOV() * (1.0f - rate) + m_pButes->m_fFov * rate);
}

void FightCamCtrl::UpdateHasTarget() {
    const CPed* player = camlink::Player();
    const uint32_t now = camlink::Now();
    if (camlink::FightTarget() != nullptr || camlink::TargetOf(player) != nullptr) m_nLastSeenTime = now;
    // A lost target counts for a while longer: with a memory of 2000 ms, one last seen at 10000
    // still counts at 11999 but not at 12000. Zero means never seen. The 64-bit subtraction keeps
    // the difference signed.
    m_bHasTarget = m_nLastSeenTime != 0 && int64_t(now) - int64_t(m_nLastSeenTime) < camlink::TargetMemoryMs();
    if (!camlink::Enabled() && m_pButes->m_iRangedWeaponDropsTarget != 0 && FightHoldsRangedWeapon(player)) {
        m_bHasTarget = false;
    }
}

// Live targets come first. The remembered point is used once they are gone but m_bHasTarget still
// holds, which keeps the framing steady where the target was last known to be.
CVector FightCamCtrl::CalcTargetPos() const {
    const CPed* player = camlink::Player();
    if (CEntity* fight = camlink::FightTarget()) return fight->GetPosition();
    if (CEntity* target = camlink::TargetOf(player)) return target->GetPosition();
    if (m_bHasTarget) return m_vecRememberedTarget;
    if (player == nullptr) return CVector();
    return player->GetPosition() + player->GetForwardVector();
}

void FightCamCtrl::UpdateTargetOutOfRange() {
    if (!m_bHasTarget) {
        m_bTargetOutOfRange = false;
        return;
    }
    const CPed* player = camlink::Player();
    if (player == nullptr) return;
    m_vecRememberedTarget = CalcTargetPos();
    const float d = (m_vecRememberedTarget - player->GetPosition()).Magnitude2D();
    // Two distances keep the layout from flickering at the border. With 10 for leaving and 8 for
    // returning, a target at 9 keeps whichever state it had. The distance is horizontal, so a
    // height difference does not count.
    if (m_bTargetOutOfRange) {
        if (d < m_pButes->m_fBackInRangeDistance) m_bTargetOutOfRange = false;
    } else if (d > m_pButes->m_fOutOfRangeDistance) {
        m_bTargetOutOfRange = true;
    }
}

void FightCamCtrl::UpdatePedDistOffsetZ() {
    const CPed* player = camlink::Player();
    if (player == nullptr || m_pButes == nullptr) return;
    bool found = false;
    const CVector t = FightPlayerTargetPosition(player, &found);
    const float d = (t - player->GetPosition()).Magnitude();
    const FightCamButes& b = *m_pButes;
    float goal = 0.0f;
    // The lift grows with the square of the distance beyond the threshold: threshold 5, gain 0.1
    // and distance 8 give 0.9, subject to the maximum.
    if (d > b.m_fHeightThreshold) goal = (d - b.m_fHeightThreshold) * (d - b.m_fHeightThreshold) * b.m_fHeightGain;
    goal = std::min(goal, b.m_fHeightMaximum);
    const float rate = goal > m_fPedHeightOffset ? b.m_fHeightRiseRate : b.m_fHeightFallRate;
    // Closes a fraction of the gap per call, with separate rates for rising and falling. At a rate
    // of 0.2, a goal of 0.9 moves the offset from 0 to 0.18.
    m_fPedHeightOffset += rate * (goal - m_fPedHeightOffset);
    m_fPedHeightOffset = std::min(m_fPedHeightOffset, b.m_fHeightMaximum);
}

void FightCamCtrl::CalcDesiredPositions(CVector& camera, CVector& target) const {
    const CPed* player = camlink::Player();
    if (player == nullptr || m_pButes == nullptr) {
        camera = CVector(0.0f, 0.0f, 0.0f);
        target = CVector(0.0f, 1.0f, 0.0f);
        return;
    }
    const FightCamButes& b = *m_pButes;
    CVector p = player->GetPosition();
    if (!m_bHasTarget || m_bTargetOutOfRange) {
        const CVector offset(b.m_fSoloOffsetX, b.m_fSoloOffsetY, b.m_fSoloOffsetZ);
        const CVector right = player->GetRightVector(), forward = player->GetForwardVector(),
                      up = player->GetUpVector();
        camera = p + right * offset.x + forward * offset.y + up * offset.z;
        const CVector look = p + forward + up * b.m_fSoloLookDown;
        // Scaling by the negated Y offset puts the look-at point level with the player along the
        // forward axis. At Y = -3 the camera is 3 behind and the point 3 ahead of it, raised by
        // three times the look-down value.
        target = camera + (look - p) * -b.m_fSoloOffsetY;
        return;
    }
    CVector t = CalcTargetPos();
    bool found = false;
    // Both points are dropped to the ground so that the layout does not follow the height of the
    // bodies. A point with no ground found keeps its own height.
    float ground = CWorld::FindGroundZFor3DCoord(p.x, p.y, p.z + 2.0f, &found, 0);
    if (found) p.z = ground;
    ground = CWorld::FindGroundZFor3DCoord(t.x, t.y, t.z + 2.0f, &found, 0);
    if (found) t.z = ground;

    const CVector centre = p * b.m_fPlayerWeight + t * (1.0f - b.m_fPlayerWeight);
    CVector axis = t - p;
    const float length = axis.Magnitude();
    axis.Normalize();
    // Horizontal and square to the line between the two: a target along +y gives a side of +x.
    CVector side = CrossProduct(t - p, CVector(0.0f, 0.0f, 1.0f));
    side.Normalize();
    // Widens the shot as the two move apart but never tightens it: with a divisor of 4, a length
    // of 8 gives 2, and a length of 2 still gives 1.
    const float scale = std::max(length / b.m_fDistanceDivisor, 1.0f);
    target = centre + CVector(0.0f, 0.0f, b.m_fTargetHeight);

    float a;
    if (b.m_fSideMode == 1.0f) {
        // Staying on the side the camera is already on avoids crossing the line between the two,
        // unless the record forces a side.
        float s = DotProduct(m_vecCamera - centre, side) >= 0.0f ? 1.0f : -1.0f;
        if (b.m_iForcedSide == 1) s = 1.0f;
        if (b.m_iForcedSide == 2) s = -1.0f;
        // A side angle of 60 gives -30 degrees on the positive side and -150 on the other. The
        // sine is -0.5 for both, while the cosine changes sign.
        a = (-90.0f + b.m_fSideAngle * s) * kFightPi / 180.0f;
    } else {
        CVector rel = m_vecCamera - target;
        rel.z = 0.0f;
        CVector local(DotProduct(rel, side), DotProduct(rel, axis), 0.0f);
        local.Normalize();
        a = CGeneral::AngleToRange(CGeneral::GetYaw(local) - kFightPi / 2.0f);
        const float c = b.m_fLineClearanceAngle * kFightPi / 180.0f;
        // Measures the bearing against both ends of the line, where one fighter would hide the
        // other. Both values are taken before any push, so the first correction does not alter the
        // second test.
        const float lines[2] = {a - kFightPi / 2.0f, a - 3.0f * kFightPi / 2.0f};
        for (float line : lines) {
            const float d = CGeneral::AngleDiff(0.0f, line);
            // The push fades out towards the edge of the clearance: at a quarter of c it adds
            // three quarters of the strength, at c nothing. Testing c first also avoids dividing
            // by zero.
            if (c > 0.0f && std::fabs(d) < c) a += ((d >= 0.0f ? c : -c) - d) * (b.m_fLinePushStrength / c);
        }
    }
    // Sine and cosine scale two separate radii, so the camera moves on an ellipse around the
    // centre. The upward offset is not stretched with distance.
    camera = centre + axis * (b.m_fPairOffsetAlong * scale * std::sin(a)) +
             side * (b.m_fPairOffsetAcross * scale * std::cos(a)) + CVector(0.0f, 0.0f, b.m_fPairOffsetUp);
    camera.z += m_fPedHeightOffset;
}

void FightCamCtrl::CalcActualPositions(const CVector& desiredCamera, const CVector& desiredTarget) {
    const FightCamButes& b = *m_pButes;
    const float dt = camlink::FrameStep() / 50.0f;
    const CPed* player = camlink::Player();
    // With no live target the springs pull 1.3 times as hard.
    const float k = (camlink::FightTarget() != nullptr || camlink::TargetOf(player) != nullptr) ? 1.0f : 1.3f;

    CVector change = (desiredCamera - m_vecCamera) * (k * b.m_fCameraSpring * dt);
    const float limit = 10.0f * b.m_fCollisionRadius;
    const float changeLength = change.Magnitude();
    // Caps the velocity gained in one call at ten collision radii while keeping its direction, so
    // a distant goal cannot fling the camera. A radius of 0.2 allows 2.
    if (changeLength > limit && changeLength > 0.0f) change = change * (limit / changeLength);
    m_vecCameraVelocity += change;
    m_vecTargetVelocity += (desiredTarget - m_vecTarget) * (dt * k * b.m_fTargetSpring);
    m_vecCameraVelocity *= b.m_fCameraDamping;
    m_vecTargetVelocity *= b.m_fTargetDamping;

    // A candidate only: the stored camera position is not changed until collisions have been
    // resolved.
    CVector n = m_vecCamera + m_vecCameraVelocity * b.m_fCameraVelocityGain;
    m_vecTarget += m_vecTargetVelocity * b.m_fTargetVelocityGain;

    CColPoint contacts[32];
    const CCapsule capsule(m_vecTarget, n, b.m_fCollisionRadius);
    CapsuleCollisionQuery query(capsule, kFightCollisionFlags, contacts, 32);
    const int hits = query.Process();
    bool axisHit = false;
    float largest = 0.0f;
    for (int i = 0; i < hits; ++i) {
        const CColPoint& c = contacts[i];
        // The player's own body is skipped, or it would push the camera away from the character
        // being filmed.
        if (player != nullptr && c.m_pEntity.Get() == player) continue;
        // With almost no depth there is no useful push along the normal. These contacts are just
        // measured, and one correction along the axis after the loop uses the largest.
        if (std::fabs(c.m_depth) < 0.0001f) {
            const float f = capsule.m_length > 0.0f ? DotProduct(n - c.m_point, capsule.m_axis) / capsule.m_length : 0.0f;
            if (!axisHit || f > largest) largest = f;
            axisHit = true;
            continue;
        }
        const float push = b.m_fCollisionRadius - c.m_depth;
        n += c.m_normal * push;
        const float into = DotProduct(m_vecCameraVelocity, c.m_normal);
        // Removes just the part of the velocity heading into the surface, so the camera slides
        // along it: (1, -2, 0) against a normal of (0, 1, 0) becomes (1, 0, 0).
        if (into < 0.0f) m_vecCameraVelocity -= c.m_normal * into;
        // Surfaces facing steeply down, such as ceilings, are left out so that the lift does not
        // press the camera into them.
        if (c.m_normal.z > -0.75f) n.z += push * b.m_fLiftFactor + (desiredCamera.z - n.z) * b.m_fHeightPull;
    }
    if (axisHit) n += capsule.m_axis * (0.5f * b.m_fCollisionRadius - largest * capsule.m_length);
    // Blends the corrected position with the old one: a smoothing of 0.25 moves a quarter of the
    // way per call, and 1 takes it at once.
    m_vecCamera = n * b.m_fPushSmoothing + m_vecCamera * (1.0f - b.m_fPushSmoothing);
}
