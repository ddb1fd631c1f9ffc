/*
 * Moves a ped by writing its position, heading and state directly. The placing, anchoring and
 * reset tracks do all their work in Begin and return false from it. The beam tracks record where
 * the player is and where it should be in Begin, approach that in Update by the node's time, and
 * settle it in End. The rail track keeps the point it has reached between updates and carries the
 * ped on by distance, holding it a fixed offset above the rail.
 */
#include "game/actiontree/tracks/BodyTracks.h"

#include <algorithm>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/IkTracks.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/RailPointList.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

namespace {

// The heading is stored in degrees and turned into radians only when applied: 90 becomes about
// 1.57.
const StoredField kSetPosRotFields[] = {
    AT_STORED_FIELD(SetPosRotTrack, m_Position[0], 24, F32),
    AT_STORED_FIELD(SetPosRotTrack, m_Position[1], 28, F32),
    AT_STORED_FIELD(SetPosRotTrack, m_Position[2], 32, F32),
    AT_STORED_FIELD(SetPosRotTrack, m_fHeadingDegrees, 36, F32),
};

constexpr float kPosRotDegrees = 3.14159265f / 180.0f;

}  // namespace

AT_TRACK_LAYOUT(SetPosRotTrack, kSetPosRotFields);
const StoredLayout AttemptAnchorToVehicleTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout SetWorldAnchorTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName SetPosRotTrack::m_MembersClassName("SetPosRotTrack");
ActionTreeName AttemptAnchorToVehicleTrack::m_MembersClassName("AttemptAnchorToVehicleTrack");
ActionTreeName SetWorldAnchorTrack::m_MembersClassName("SetWorldAnchorTrack");

void SetPosRotTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Position[0] = m_Position[1] = m_Position[2] = 0.0f;
    m_fHeadingDegrees = 0.0f;
}

bool SetPosRotTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    ped->SetPosition(m_Position[0], m_Position[1], m_Position[2]);
    ped->SetPedHeading(m_fHeadingDegrees * kPosRotDegrees);
    // Comes last so that the matrix takes in both the new position and the new heading.
    ped->UpdateQvlMatrix();
    return false;
}

bool AttemptAnchorToVehicleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->AttemptAnchorToVehicle();
    return false;
}

bool SetWorldAnchorTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    // Only a player ped has this anchor call, so for any other ped the track does nothing.
    auto* player = ped != nullptr && ped->IsPlayer() ? dynamic_cast<CPlayerPed*>(ped) : nullptr;
    if (player != nullptr) player->SetGrappleHookAnchorToLastPosition();
    return false;
}

const StoredLayout PedResetTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName PedResetTrack::m_MembersClassName("PedResetTrack");

namespace {

// Ped flags by number. The two lists share no entry, so the order in which they are applied does
// not matter; keep it so when adding one.
constexpr int kResetFlagsOff[] = {2, 3, 5, 12, 13, 35, 36, 46, 50, 51, 53, 64, 72, 73, 85, 88, 92, 128, 131, 135};
constexpr int kResetFlagsOn[] = {8, 10, 43, 79, 81};
constexpr int kResetStruggleButton = 17;
constexpr int kResetDoNotRender = 45;

}  // namespace

// Brings a ped back to a plain state in one pass, whatever its last action left behind: arm
// effectors, grapple, target prop, combat tokens, flags, gravity, visibility and targeting.
// Without a ped nothing is changed.
bool PedResetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    for (const char* arm : {"LeftArm", "Right"})
        SocketIkEffectorHelper::Release(SocketIkEffectorHelper::FindEffector(context, arm));
    if (ped->IsPlayer())
        if (HUDComponent* prompt = CHud::m_HUDComponentPtrArray[kResetStruggleButton]) prompt->SetVisibility(false);
    if (CPed* partner = ped->GetGrappleTarget()) {
        // The partner lets go only if it still holds this ped; one that has since taken another
        // target keeps it. This ped's own side is released either way.
        if (partner->GetGrappleTarget() == ped) partner->ReleaseGrappleTarget();
        ped->ReleaseGrappleTarget();
    }
    if (ped->IsPlayer()) {
        // Prop and socket are cleared together, so no socket number is left over for a prop that
        // is gone.
        ped->m_pTargetProp = nullptr;
        ped->m_nTargetPropSocket = 0;
    }
    ped->m_PedCombat.EnableAllTokens();
    if (ped == FindPlayerPed()) ped->m_bInStealthProp = false;
    for (int flag : kResetFlagsOff) ped->m_PedFlags.Set(flag, false);
    for (int flag : kResetFlagsOn) ped->m_PedFlags.Set(flag, true);
    // The flag and the factor go together: a ped whose gravity was switched off or scaled by an
    // action falls normally again.
    ped->m_nPhysicsFlagsA |= CPhysical::kPfaGravity;
    ped->m_fGravityFactor = 0.016f;
    // The player stays hidden while the camera is in first person; everyone else is made visible
    // again.
    if (!(ped->IsPlayer() && g_CameraManager.m_CurrentCameraType == CAMERA_FIRST_PERSON))
        ped->m_flags.Set(kResetDoNotRender, false);
    if (TargetingSystem* targeting = ped->GetTargetingSystem()) targeting->SetOverrideHeld(false);
    return false;
}

namespace {

const StoredField kBeamHeadingFields[] = {
    AT_STORED_FIELD(BeamOrientToSafeHeadingTrack, m_bSnap, 24, S32),
    AT_STORED_FIELD(BeamOrientToSafeHeadingTrack, m_fBlendStart, 28, F32),
    AT_STORED_FIELD(BeamOrientToSafeHeadingTrack, m_fBlendDuration, 32, F32),
};
const StoredField kBeamPositionFields[] = {
    AT_STORED_FIELD(BeamMoveToSafePosTrack, m_bSnap, 24, S32),
    AT_STORED_FIELD(BeamMoveToSafePosTrack, m_fBlendStart, 28, F32),
    AT_STORED_FIELD(BeamMoveToSafePosTrack, m_fBlendDuration, 32, F32),
};

// How far through its blend a beam track is at the node's time; negative
// while the blend does not run.
float BeamBlend(ActionContext* context, float start, float duration) {
    const ActionController* controller = context != nullptr ? context->m_pController : nullptr;
    if (controller == nullptr || start < 0.0f) return -1.0f;
    const float t = controller->m_fNodeTime;
    // Open at the start and closed at the end. A duration of 0 leaves no time that passes, so the
    // division below never sees zero. With a start of 0.5 and a duration of 2, a node time of 1
    // gives 0.25.
    if (!(t > start && t <= start + duration)) return -1.0f;
    return std::clamp((t - start) / duration, 0.0f, 1.0f);
}

}  // namespace

AT_TRACK_LAYOUT(BeamOrientToSafeHeadingTrack, kBeamHeadingFields);
AT_TRACK_LAYOUT(BeamMoveToSafePosTrack, kBeamPositionFields);
ActionTreeName BeamOrientToSafeHeadingTrack::m_MembersClassName("BeamOrientToSafeHeadingTrack");
ActionTreeName BeamMoveToSafePosTrack::m_MembersClassName("BeamMoveToSafePosTrack");

void BeamOrientToSafeHeadingTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bSnap = 1;
    m_fBlendStart = m_fBlendDuration = 0.0f;
    m_fStartHeading = m_fSafeHeading = m_fBlendElapsed = m_fCurrentHeading = 0.0f;
}

// Takes both ends of the turn once, so the blend runs from a fixed start and not from a heading it
// has already changed. The captured flag is what later allows End to act.
bool BeamOrientToSafeHeadingTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPlayerPed* player = conditionpeds::PlayerOnBeam(context);
    if (player == nullptr) return true;
    m_bCaptured = true;
    m_fStartHeading = player->GetHeading();
    m_fSafeHeading = player->m_fBeamHeading;
    // A negative duration is treated as none.
    if (m_fBlendDuration < 0.0f) m_fBlendDuration = 0.0f;
    if (m_bSnap != 0) player->SetPedHeading(m_fSafeHeading);
    return true;
}

// Ends as soon as the player is off the beam. When snapping, the heading is written again on every
// update, which holds it against anything else that turns the ped.
bool BeamOrientToSafeHeadingTrack::Update(float) {
    CPlayerPed* player = conditionpeds::PlayerOnBeam(m_pContext);
    if (player == nullptr) return false;
    if (m_bSnap != 0) {
        player->SetPedHeading(m_fSafeHeading);
        return true;
    }
    const float f = BeamBlend(m_pContext, m_fBlendStart, m_fBlendDuration);
    if (f >= 0.0f) {
        // Limiting the difference turns the short way round. From 3.0 to -3.0 the plain difference
        // is -6, which becomes about 0.28, so halfway is about 3.14 and not 0.
        m_fCurrentHeading = m_fStartHeading + f * CGeneral::LimitRadianAngle(m_fSafeHeading - m_fStartHeading);
        player->SetPedHeading(m_fCurrentHeading);
    }
    return true;
}

// Settles on the safe heading even if the blend was cut short or never ran. It asks for the ped
// alone, so it also works once the player has left the beam.
bool BeamOrientToSafeHeadingTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (m_bCaptured && ped != nullptr) ped->SetPedHeading(m_fSafeHeading);
    return false;
}

void BeamMoveToSafePosTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bSnap = 1;
    m_fBlendStart = m_fBlendDuration = 0.0f;
    m_vecStart = m_vecSafe = m_vecCurrent = CVector(0.0f, 0.0f, 0.0f);
    m_fBlendElapsed = 0.0f;
}

// Works as the heading track's Begin does, with the player's position and the beam point as the
// two ends.
bool BeamMoveToSafePosTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPlayerPed* player = conditionpeds::PlayerOnBeam(context);
    if (player == nullptr) return true;
    m_bCaptured = true;
    m_vecStart = player->GetPosition();
    m_vecSafe = player->m_vecBeamPoint;
    if (m_fBlendDuration < 0.0f) m_fBlendDuration = 0.0f;
    if (m_bSnap != 0) player->SetPosition(m_vecSafe);
    return true;
}

bool BeamMoveToSafePosTrack::Update(float) {
    CPlayerPed* player = conditionpeds::PlayerOnBeam(m_pContext);
    if (player == nullptr) return false;
    if (m_bSnap != 0) {
        player->SetPosition(m_vecSafe);
        return true;
    }
    // Negative before the blend starts and after it has run out, and the position is then left
    // alone.
    const float f = BeamBlend(m_pContext, m_fBlendStart, m_fBlendDuration);
    if (f >= 0.0f) {
        // A straight line between the recorded ends: from x = 1 to x = 3, a quarter of the way is
        // 1.5.
        m_vecCurrent = m_vecStart + (m_vecSafe - m_vecStart) * f;
        player->SetPosition(m_vecCurrent);
    }
    return true;
}

// Puts the ped exactly on the beam point, covering a last update that fell short of it.
bool BeamMoveToSafePosTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (m_bCaptured && ped != nullptr) ped->SetPosition(m_vecSafe);
    return false;
}

namespace {

// Apart from the speed, these are values that Begin writes afresh for a ped, so what was loaded
// for them does not last.
const StoredField kRailDriverFields[] = {
    AT_STORED_FIELD(RailDriverTrack, m_fSpeed, 24, F32),
    AT_STORED_FIELD(RailDriverTrack, m_bLiftApplied, 40, U8),
    AT_STORED_FIELD(RailDriverTrack, m_vecStart.x, 52, F32),
    AT_STORED_FIELD(RailDriverTrack, m_vecStart.y, 56, F32),
    AT_STORED_FIELD(RailDriverTrack, m_vecStart.z, 60, F32),
    AT_STORED_FIELD(RailDriverTrack, m_vecMount.x, 68, F32),
    AT_STORED_FIELD(RailDriverTrack, m_vecMount.y, 72, F32),
    AT_STORED_FIELD(RailDriverTrack, m_vecMount.z, 76, F32),
};

// The rail list of a rail prop, or null.
const RailPointList* RailOf(CEntity* prop) {
    // Null for no prop and for a prop of another class alike.
    auto* rail = dynamic_cast<CPropAnim*>(prop);
    return rail != nullptr ? rail->GetRailPointList() : nullptr;
}

// The ride moves the ped by position, so speeds are cleared to keep physics from adding movement
// of its own.
void StopAndRefresh(CPed* ped) {
    ped->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    ped->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    ped->UpdateQvlMatrix();
}

}  // namespace

AT_TRACK_LAYOUT(RailDriverTrack, kRailDriverFields);
ActionTreeName RailDriverTrack::m_MembersClassName("RailDriverTrack");
const CVector RailDriverTrack::upOffset(0.0f, 0.0f, 0.2f);

void RailDriverTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fSpeed = 1.0f;
    m_bLiftApplied = 0;
}

bool RailDriverTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bLiftApplied = 0;
    m_fUnused = 0.0f;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    CVector forward = ped->GetGrappleHookAnchor().GetForward();
    const float length = forward.Magnitude();
    // The test avoids dividing by zero when the anchor has no forward direction.
    if (length > 0.0f) forward = forward * (1.0f / length);
    forward.z = 0.0f;
    const float heading = CGeneral::GetHeading(forward);
    // Both headings are set to the same value so that the ped does not turn back toward an older
    // one.
    ped->SetCurrentHeading(heading);
    ped->SetHeading(heading, false);
    ped->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    ped->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    if (auto* player = dynamic_cast<CPlayerPed*>(ped)) {
        m_pRailProp = player->m_pRailProp.Get();
        m_pCurrentPoint = player->m_pRailPoint;
    }
    m_vecStart = ped->GetPosition();
    m_vecMount = ped->GetGrappleHookAnchor().GetPosition() + upOffset;
    ped->SetPosition(m_vecMount);
    m_bOnRail = 1;
    ped->UpdateQvlMatrix();
    return true;
}

bool RailDriverTrack::Update(float dt) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr || m_pRailProp.Get() == nullptr) return false;
    return TravelAlongRail(ped, m_pCurrentPoint, dt * m_fSpeed);
}

// Walks on from point by distance, passing on into the following segments
// as far as the distance reaches; false once the ped runs off the last
// point.
bool RailDriverTrack::TravelAlongRail(CPed* ped, const Point* point, float distance) {
    const RailPointList* rail = RailOf(m_pRailProp.Get());
    // A point the rail does not hold (the prop's rail changed) ends the ride.
    if (rail == nullptr || !rail->Contains(point)) return false;
    // Stored at every level of the recursion, so the next update starts from the segment reached
    // and not from the one this update began on.
    m_pCurrentPoint = point;
    const Point* next = rail->Next(point);
    if (next == nullptr) return false;
    const CVector from = point->GetPosition();
    const CVector to = next->GetPosition();
    CVector dir = to - from;
    const float seg = dir.Magnitude();
    // Two points in the same place give no direction; the ped then keeps the heading it had.
    if (seg > 0.0f) {
        dir = dir * (1.0f / seg);
        const float heading = CGeneral::GetHeading(dir);
        ped->SetHeading(heading, false);
        ped->SetCurrentHeading(heading);
    }
    // The rail points lie below the lifted ped, so the lift comes off before distances are
    // measured. The flag makes this happen once: a recursive call finds it already cleared.
    if (m_bLiftApplied != 0) {
        ped->SetPosition(ped->GetPosition() - upOffset);
        m_bLiftApplied = 0;
    }
    const CVector at = ped->GetPosition();
    const float toNext = (to - at).Magnitude();
    const float fromCurrent = (from - at).Magnitude();
    // Farther from the start than the segment is long, with no segment after it, means the ped has
    // run off the end.
    if (fromCurrent > seg && rail->Next(next) == nullptr) return false;
    bool keepRiding = true;
    if (distance > toNext) {
        ped->SetPosition(to);
        // Only what is left is passed on: with 0.5 to the next point and a distance of 2, the
        // following segment gets 1.5.
        keepRiding = TravelAlongRail(ped, next, distance - toNext);
    } else {
        // Measured from the segment's start along its direction, which puts the ped back on the
        // line each time. At 3 along and a distance of 2 it lands 5 along.
        ped->SetPosition(from + dir * (fromCurrent + distance));
    }
    // After a recursive call the inner level has usually put the lift back already, and the flag
    // keeps it from being added twice.
    if (m_bLiftApplied == 0) {
        ped->SetPosition(ped->GetPosition() + upOffset);
        m_bLiftApplied = 1;
    }
    StopAndRefresh(ped);
    return keepRiding;
}

bool RailDriverTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    // Casting a null ped gives null, so this also holds when the ped is gone. It runs however the
    // ride ended.
    if (auto* player = dynamic_cast<CPlayerPed*>(ped)) player->ResetRailCollisions();
    return true;
}
