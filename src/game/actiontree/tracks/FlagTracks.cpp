/*
 * Applies single changes to a ped as an action node begins: a ped flag, an entity flag on it or
 * its vehicle, a cleared target, or a new movement direction. Each Begin finds the ped through
 * conditionpeds::Ped, does its one write and returns false whether or not anything was written, so
 * the result cannot tell success from a skipped write. The two entity flag tracks share
 * WriteEntityFlag, which checks the range.
 */
#include "game/actiontree/tracks/FlagTracks.h"

#include <atomic>

#include "base/General.h"
#include "base/SayOnce.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/vehicles/Vehicle.h"

namespace {

// The three flag writers inherit the same two members, so their tables must keep the same offsets,
// 24 and 28.
const StoredField kPedFlagsFields[] = {
    AT_STORED_FIELD(PedFlagsTrack, m_bValue, 24, S32),
    AT_STORED_FIELD(PedFlagsTrack, m_nFlag, 28, S32),
};
const StoredField kEntityFlagsFields[] = {
    AT_STORED_FIELD(EntityFlagsTrack, m_bValue, 24, S32),
    AT_STORED_FIELD(EntityFlagsTrack, m_nFlag, 28, S32),
};
const StoredField kVehicleFlagsFields[] = {
    AT_STORED_FIELD(SetVehicleEntityFlagsTrack, m_bValue, 24, S32),
    AT_STORED_FIELD(SetVehicleEntityFlagsTrack, m_nFlag, 28, S32),
};
const StoredField kMotionIntentionFields[] = {AT_STORED_FIELD(SetMotionIntentionTrack, m_fHeadingOffset, 24, F32)};

// One marker per writer, so a bad number in one does not silence the message of another.
std::atomic<bool> s_SaidPedFlag{false}, s_SaidEntityFlag{false}, s_SaidVehicleFlag{false};

// Writes an entity flag word; a number outside the block is refused, said
// once per writer.
void WriteEntityFlag(CEntity& entity, int flag, bool on, std::atomic<bool>& said, const char* message) {
    // The count itself is already out of range: with 59 flags, 58 is written and 59 refused.
    if (flag < 0 || flag >= CEntityFlags::kNumFlags) {
        SayOnce(said, message);
        return;
    }
    entity.m_flags.Set(flag, on);
}

}  // namespace

AT_TRACK_LAYOUT(PedFlagsTrack, kPedFlagsFields);
AT_TRACK_LAYOUT(EntityFlagsTrack, kEntityFlagsFields);
AT_TRACK_LAYOUT(SetVehicleEntityFlagsTrack, kVehicleFlagsFields);
// Written out by hand because the track has no stored fields of its own: a null table with count 0
// on top of Track's layout.
const StoredLayout TargetClearTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
AT_TRACK_LAYOUT(SetMotionIntentionTrack, kMotionIntentionFields);
ActionTreeName PedFlagsTrack::m_MembersClassName("PedFlagsTrack");
ActionTreeName EntityFlagsTrack::m_MembersClassName("EntityFlagsTrack");
ActionTreeName SetVehicleEntityFlagsTrack::m_MembersClassName("SetVehicleEntityFlagsTrack");
ActionTreeName TargetClearTrack::m_MembersClassName("TargetClearTrack");
ActionTreeName SetMotionIntentionTrack::m_MembersClassName("SetMotionIntentionTrack");

bool PedFlagsTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // Tested after the ped, so a bad number on a node without a ped is not reported.
    if (!CPedFlags::IsValid(m_nFlag)) {
        SayOnce(s_SaidPedFlag, "SetPedFlags: a flag number outside 0-143 writes nothing");
        return false;
    }
    ped->m_PedFlags.Set(m_nFlag, m_bValue != 0);
    return false;
}

bool EntityFlagsTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context))
        WriteEntityFlag(*ped, m_nFlag, m_bValue != 0, s_SaidEntityFlag,
                        "SetEntityFlags: a flag number outside 0-58 writes nothing");
    return false;
}

bool SetVehicleEntityFlagsTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    // Null without a ped or a vehicle, and then nothing is written or reported.
    CVehicle* vehicle = ped != nullptr ? ped->m_pMyVehicle.Get() : nullptr;
    if (vehicle != nullptr)
        WriteEntityFlag(*vehicle, m_nFlag, m_bValue != 0, s_SaidVehicleFlag,
                        "SetVehicleEntityFlags: a flag number outside 0-58 writes nothing");
    return false;
}

bool TargetClearTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->m_PedTarget.SetTarget(nullptr);
    return false;
}

bool SetMotionIntentionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    // The direction is stored in the ped's action tree, so without one there is nowhere to put it.
    if (ped == nullptr || ped->m_pPedActionTree == nullptr) return false;
    CVector forward = ped->GetForwardVector();
    // Flattened and brought back to unit length, so a ped that leans or stands on a slope gets a
    // purely horizontal heading.
    forward.z = 0.0f;
    forward.Normalize();
    // Only the offset is wrapped, not the sum: facing 3.0 with an offset of 0.5 passes on 3.5,
    // which is above pi.
    const float heading = CGeneral::GetHeading(forward) + CGeneral::LimitRadianAngle(m_fHeadingOffset);
    ped->m_pPedActionTree->m_IntentionVectors[0] = CGeneral::GetHeadingVector(heading);
    return false;
}
