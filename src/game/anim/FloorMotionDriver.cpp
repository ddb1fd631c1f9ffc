/*
 * Proposes a rotation that stands a ped on the ground beneath it, leaving the position at the
 * ped's own placement. Update asks GroundUp for the up direction and turns the scene graph matrix
 * to it. On a skateboard the tilt is smoothed over frames and taken only in part; otherwise the
 * result is used whole.
 */
#include "game/anim/FloorMotionDriver.h"

#include <algorithm>
#include <cmath>

#include "game/anim/MotionPed.h"

namespace {
const CVector kFloorUp(0.0f, 0.0f, 1.0f);
constexpr int kFootProbes = 4;
}  // namespace

// The id is drawn on the first call and stays the same for every driver of this type.
int FloorMotionDriver::GetStaticType() {
    static const int id = NewTypeId();
    return id;
}

FloorMotionDriver::FloorMotionDriver(MotionPed* ped) : m_pPed(ped) { Init(); }

// Both weights start at 1, so the driver counts in full from the start. At priority 0, drivers
// with negative numbers are laid over it.
void FloorMotionDriver::Init() {
    m_eState = kOn;
    m_fWeight = 1.0f;
    m_fCurrentWeight = 1.0f;
    m_nPriority = 0;
}

CVector FloorMotionDriver::GetPosition() const {
    return m_pPed != nullptr ? m_pPed->GetPlacementMatrix().pos : CVector(0.0f, 0.0f, 0.0f);
}

// Reads m_pPed without a check; Update returns before calling it when there is no ped.
CVector FloorMotionDriver::GroundUp() const {
    const bool skating = m_pPed->IsMotionFlagSet(MotionPed::kFlagSkateboarding) ||
                         m_pPed->IsMotionFlagSet(MotionPed::kFlagSkateLocomotion);
    CVector up = m_pPed->GetWalkableGroundNormal();
    if (m_pPed->IsMotionFlagSet(MotionPed::kFlagAnchoredToVehicle) && m_pPed->IsAnchorVehicleUnderfoot()) up = kFloorUp;
    if (skating && m_pPed->HasStandingEntity()) {
        // Each normal counts by how level it is.
        const CVector ground = m_pPed->GetWalkableGroundNormal();
        // Ground (0, 0, 1) and one probe (0.8, 0, 0.6) add up to (0.48, 0, 1.36), about (0.33, 0,
        // 0.94) once normalised. The sum of weights serves only to catch the case where all
        // surfaces are upright walls.
        float weights = std::fabs(ground.z);
        CVector sum = ground * std::fabs(ground.z);
        for (int probe = 0; probe < kFootProbes; ++probe) {
            CVector normal;
            if (!m_pPed->GetFootProbeContact(probe, &normal)) continue;
            weights += std::fabs(normal.z);
            sum += normal * std::fabs(normal.z);
        }
        if (weights < 0.0001f || !(sum.MagnitudeSqr() > 0.0f)) {
            up = kFloorUp;
        } else {
            up = sum;
            up.Normalize();
        }
    }
    return up;
}

void FloorMotionDriver::Update(float dt) {
    BlendDriverBasic::Update(dt);
    // Nothing else updates this driver: it is done for the frame here.
    SetIsUpdated(true);
    if (m_pPed == nullptr) return;
    const CMatrix placement = m_pPed->GetPlacementMatrix();
    // At zero weight the ped's own rotation is proposed, and the ground is not looked at.
    if (m_fCurrentWeight == 0.0f) {
        m_qTarget = QuaternionOf(placement);
        return;
    }
    const bool tilting = (m_pPed->IsMotionFlagSet(MotionPed::kFlagSkateboarding) ||
                          m_pPed->IsMotionFlagSet(MotionPed::kFlagSkateLocomotion)) &&
                         !m_pPed->IsMotionFlagSet(MotionPed::kFlagNoFloorTilt);
    CVector up = GroundUp();
    if (tilting) {
        // Half towards last frame's tilt, which smooths it over frames.
        CVector smoothed = (up + GetMatrix().up) * 0.5f;
        // Opposite directions cancel out to zero, which cannot be normalised; the unsmoothed
        // direction is kept then.
        if (smoothed.MagnitudeSqr() > 0.0f) {
            smoothed.Normalize();
            up = smoothed;
        }
    }
    CMatrix m = m_pPed->GetSceneGraphMatrix();
    m.ForceUpVector2(up);
    if (m.forward.MagnitudeSqr() > 0.0f) m.forward.Normalize();
    if (m.right.MagnitudeSqr() > 0.0f) m.right.Normalize();
    if (!tilting) {
        m_qTarget = QuaternionOf(m);
        return;
    }
    const CQuaternion own = QuaternionOf(placement);
    const CQuaternion tilted = QuaternionOf(m);
    // Even at full weight a tenth of the own rotation remains.
    float t = 0.9f * m_fCurrentWeight;
    // On steep ground the tilt depends on facing along the slope or on speed. Standing still
    // across a slope with up.z = 0.6 gives s = 0.75 and t = 0.675 at full weight. At up.z = 0.8
    // the middle term alone reaches 1, so there is no jump at the limit.
    if (up.z < 0.8f) {
        const CVector v = m_pPed->GetMotionVelocity();
        const float s = std::clamp(std::fabs(DotProduct(placement.forward, up)) + 1.25f * up.z +
                                       5.0f * (v.x * v.x + v.y * v.y),
                                   0.0f, 1.0f);
        t *= s;
    }
    m_qTarget = NormalisedQuaternion(CQuaternion::Slerp(own, tilted, t));
}
