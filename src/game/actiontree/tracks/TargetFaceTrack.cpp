/*
 * Picks whom a ped should face and turns it that way while node time is inside a window. Update
 * drives it all: outside the window GetTarget chooses and SetTarget keeps the choice, and inside
 * it ControlFace turns the ped towards that kept target. Before or after the window a player's
 * motion intention may override the aim direction first, so that the choice follows it. End undoes
 * what was lent to the targeting system, the spine control and the motion intention, as the stored
 * flags direct.
 */
#include "game/actiontree/tracks/TargetFaceTrack.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/input/Pads.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/SyncTracks.h"
#include "game/ai/StimulusBuffer.h"
#include "game/camera/CameraManager.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"

namespace {

// The stimulus a ped aimed at by the player feels.
constexpr StimulusEnum kStimulusAimedAt = 12;

// The stored values end at 76; the members from 84 on are run-time state and are left out, though
// kStoredSize counts them.
const StoredField kTargetFaceFields[] = {
    AT_STORED_FIELD(TargetFaceTrack, m_fWindowStart, 24, F32),
    AT_STORED_FIELD(TargetFaceTrack, m_fTurnTime, 28, F32),
    AT_STORED_FIELD(TargetFaceTrack, m_fTurnAngle, 32, F32),
    AT_STORED_FIELD(TargetFaceTrack, m_fWindowEnd, 36, F32),
    AT_STORED_FIELD(TargetFaceTrack, m_fCone, 40, F32),
    AT_STORED_FIELD(TargetFaceTrack, m_fRange, 44, F32),
    AT_STORED_FIELD(TargetFaceTrack, m_bSteerAfter, 48, S32),
    AT_STORED_FIELD(TargetFaceTrack, m_bSteerBefore, 52, S32),
    AT_STORED_FIELD(TargetFaceTrack, m_bNoSecondIntention, 56, S32),
    AT_STORED_FIELD(TargetFaceTrack, m_bRaiseFacing, 60, S32),
    AT_STORED_FIELD(TargetFaceTrack, m_OverrideAtEnd, 64, S32),
    AT_STORED_FIELD(TargetFaceTrack, m_bResetIntentionAtEnd, 68, S32),
    AT_STORED_FIELD(TargetFaceTrack, m_bDropTargetAtEnd, 72, S32),
    AT_STORED_FIELD(TargetFaceTrack, m_bSpineTarget, 76, S32),
};

constexpr float kFacePi = 3.14159265f;
// Camera types during which a player's facing is the camera's business.
constexpr int kCameraFirstPerson = 2;
// In either of these two camera types Update leaves a player before it chooses, steers or turns.
constexpr int kCameraAimed = 13;
constexpr float kMinSecondIntentionSqr = 0.1f;
constexpr float kResetIntentionSpeed = 0.2f;

}  // namespace

AT_TRACK_LAYOUT(TargetFaceTrack, kTargetFaceFields);
ActionTreeName TargetFaceTrack::m_MembersClassName("TargetFaceTrack");

// The default turn is 1.5708 radians in 0.1667 seconds, about 9.42 a second. Over the default
// window of 0.0333 seconds that allows some 0.314 radians, or 18 degrees.
void TargetFaceTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fWindowStart = 0.0f;
    m_fTurnTime = 0.16666667f;
    m_fTurnAngle = 1.5707964f;
    m_fWindowEnd = 0.033333335f;
    m_fCone = 360.0f;
    m_fRange = -1.0f;
    m_bSteerAfter = 1;
    m_bSteerBefore = 1;
    m_bNoSecondIntention = 0;
    m_bRaiseFacing = 0;
    m_OverrideAtEnd = 0;
    m_bResetIntentionAtEnd = 1;
    m_bDropTargetAtEnd = 1;
    m_bSpineTarget = 1;
}

CPed* TargetFaceTrack::Ped() const { return conditionpeds::Ped(m_pContext); }

float TargetFaceTrack::TurnTowards(float heading, float desired, float rate, float dt) {
    const float diff = CGeneral::AngleDiff(heading, desired);
    // The step must not be negative, since std::clamp needs its lower bound first. From heading 0
    // towards 1.0 at rate 9.42 and dt 0.0333 the step is 0.314, so the result is 0.314; a
    // difference smaller than the step is closed exactly.
    const float step = std::fabs(rate * dt);
    return CGeneral::LimitRadianAngle(heading + std::clamp(diff, -step, step));
}

bool TargetFaceTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_Target = nullptr;
    m_fTurnSpeed = 0.0f;
    m_bOverrideUsed = 0;
    CPed* ped = Ped();
    TargetingSystem* targeting = ped != nullptr ? ped->GetTargetingSystem() : nullptr;
    if (targeting != nullptr && m_fRange != -1.0f) targeting->m_overrideRange = m_fRange;
    // Chooses a target at once, with a time step so small that any turn is negligible.
    Update(0.000001f);
    return true;
}

bool TargetFaceTrack::Update(float dt) {
    // Cleared at each update, so End learns whether the latest one steered.
    m_bOverrideUsed = 0;
    CPed* ped = Ped();
    if (ped == nullptr) return false;
    const bool player = ped->IsPlayer();
    if (player && (g_CameraManager.m_CurrentCameraType == kCameraFirstPerson ||
                   g_CameraManager.m_CurrentCameraType == kCameraAimed))
        return true;
    // Raised only for the choosing and turning below; it is back at 0 before a normal return.
    ped->m_nFacing = m_bRaiseFacing != 0 ? 1 : 0;
    const float t = m_pContext->m_pController != nullptr ? m_pContext->m_pController->m_fNodeTime : 0.0f;
    const bool look = player && Platform_GetUserInputState(UserInput::INPUT_C, 0) != 0.0f;
    const float start = m_fWindowStart;
    const float end = m_fWindowEnd;
    TargetingSystem* targeting = ped->GetTargetingSystem();
    bool steered = false;
    if (player && !look) {
        // m_bSteerAfter counts only while m_bSteerBefore is clear, and needs a window that ends.
        const bool steer = (m_bSteerBefore != 0 && (start < 0.0f || t < start)) ||
                           (m_bSteerBefore == 0 && m_bSteerAfter != 0 && end >= 0.0f && t > end);
        if (steer && targeting != nullptr) {
            const float yf = CGeneral::GetYaw(ped->GetForwardVector());
            const float yi = CGeneral::GetYaw(ped->GetMotionIntentionDirection());
            // Half the cone, in radians: 90 degrees gives 0.785 to either side, so an intention
            // 1.2 away is held to 0.785. The default 360 gives half a turn and limits nothing.
            const float cone = m_fCone * 0.5f * kFacePi / 180.0f;
            const float d = std::clamp(CGeneral::AngleDiff(yf, yi), -cone, cone);
            const float a = yf + d - kFacePi / 2.0f;
            // The direction replaces the ped's own while the track steers.
            targeting->SetTargetDirOverride(CVector(std::cos(a), std::sin(a), 0.0f), true);
            m_bOverrideUsed = 1;
            steered = true;
        }
    }
    // At t equal to the start both this and the turn below run, so the ped turns towards a fresh
    // choice. Later in the window the target is kept unless the player looks. A negative start
    // chooses at every update and never turns.
    if (start < 0.0f || t <= start || (end >= 0.0f && t > end) || look) {
        // The targeting takes in the new direction before GetTarget asks for its best target.
        if (steered) targeting->Update(true);
        GetTarget();
    }
    if (start >= 0.0f && t >= start && (t <= end || end < 0.0f)) ControlFace(dt);
    ped->m_nFacing = 0;
    return true;
}

void TargetFaceTrack::GetTarget() {
    CPed* ped = Ped();
    TargetingSystem* targeting = ped->GetTargetingSystem();
    CEntity* chosen = nullptr;
    // A ped holding a partner tosses him where its tree chose: it faces the
    // toss target while it has one.
    CEntity* toss = nullptr;
    if (targeting != nullptr && ped->GetGrappleTarget() != nullptr) toss = targeting->GetDirTossTarget();
    const bool look = ped->IsPlayer() && Platform_GetUserInputState(UserInput::INPUT_C, 0) != 0.0f;
    // The first case that holds decides, even if it yields no entity: a looking player keeps the
    // targeting's present target, and a null there isn't replaced by the best one.
    if (toss != nullptr) chosen = toss;
    else if (look && targeting != nullptr) chosen = targeting->GetTarget();
    else if (!ped->IsPlayer() && ped->GetTarget() != nullptr) chosen = ped->GetTarget();
    else if (targeting != nullptr) chosen = targeting->GetBestTarget();
    SetTarget(chosen);
}

void TargetFaceTrack::SetTarget(CEntity* entity) {
    // A player aiming a weapon at a ped (not taking a photo) lets it know,
    // every eighth frame.
    CPed* owner = Ped();
    // Stands before the test for an unchanged target, so the stimulus repeats while the player
    // keeps aiming at the same ped.
    if (owner != nullptr && owner->IsPlayer() && owner->m_nAimMode == 1 && owner->CheckInterval(8) &&
        GetEntityAsPed(entity) != nullptr) {
        const int weapon = owner->m_pWeapon != nullptr ? owner->m_pWeapon->GetModelIndex() : -1;
        if (weapon != -1 && weapon != MI_WEAPON_CAMERA && weapon != MI_WEAPON_DIGICAM)
            CStimulusBuffer::AddStimulus(kStimulusAimedAt, owner, entity, nullptr, -1.0f, -1.0f);
    }
    if (entity == m_Target.Get()) return;
    m_Target = entity;
    CPed* ped = Ped();
    if (ped != nullptr && m_bSpineTarget != 0) ped->m_SpineControl.SetTarget(entity);
}

void TargetFaceTrack::ControlFace(float dt) {
    CPed* ped = Ped();
    CVector desired;
    if (CEntity* target = m_Target.Get()) {
        desired = target->GetPosition() - ped->GetPosition();
    } else {
        const ActionIntention* intention = ped->GetActionIntention();
        // Without a target the second intention vector may give the direction; if it is barred or
        // shorter than about 0.32 (0.1 squared length), the heading stays.
        if (intention == nullptr || m_bNoSecondIntention != 0) return;
        desired = intention->m_IntentionVectors[1];
        if (desired.MagnitudeSqr() < kMinSecondIntentionSqr) return;
    }
    desired.z = 0.0f;
    if (desired.Magnitude2DSqr() == 0.0f) return;
    // A turn time of 0 gives rate 0, which means no turn rather than an instant one.
    const float rate = m_fTurnTime != 0.0f ? m_fTurnAngle / m_fTurnTime : 0.0f;
    const float h = TurnTowards(CGeneral::GetHeading(ped->GetForwardVector()), CGeneral::GetHeading(desired), rate, dt);
    ped->SetHeading(h, false);
    ped->SetCurrentHeading(h);
}

bool TargetFaceTrack::End() {
    CPed* ped = Ped();
    if (ped == nullptr) return false;
    TargetingSystem* targeting = ped->GetTargetingSystem();
    // Must come while m_Target is still set, as SetTarget ignores an unchanged entity. The spine
    // is released again below for the case where the target is kept.
    if (m_bDropTargetAtEnd != 0) SetTarget(nullptr);
    if (targeting != nullptr && m_fRange != -1.0f) targeting->m_overrideRange = -1.0f;
    if (m_bResetIntentionAtEnd != 0 && ped->GetMotionSpeed() < kResetIntentionSpeed) ped->ResetMotionIntentionDirection();
    if (targeting != nullptr && m_bOverrideUsed != 0) targeting->SetOverrideHeld(m_OverrideAtEnd != 0);
    if (m_bSpineTarget != 0) ped->m_SpineControl.SetTarget(nullptr);
    return true;
}
