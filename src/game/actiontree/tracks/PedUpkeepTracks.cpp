/*
 * Holds small tracks that each make one change, mostly to the ped that plays them: radar blips,
 * health, timers, counters and prop use, plus one that sets the school day. The ped is looked up
 * from the context at each use, and without one nothing is changed. Some act once in Begin, the
 * health and timer tracks act in Update and return false, and others use End to undo or release.
 * The counter tracks rely on End following Begin for the same ped.
 */
#include "game/actiontree/tracks/PedUpkeepTracks.h"

#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/EntityTypes.h"
#include "game/core/Pools.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/progress/ClassSchedule.h"
#include "game/weapons/PropAnim.h"

namespace {

const StoredField kChangeDayFields[] = {AT_STORED_FIELD(ChangeDayTrack, m_nDay, 24, S32)};
const StoredField kSetHealthFields[] = {
    AT_STORED_FIELD(SetHealthTrack, m_bSet, 24, S32),
    AT_STORED_FIELD(SetHealthTrack, m_bIncrease, 28, S32),
    AT_STORED_FIELD(SetHealthTrack, m_bDecrease, 32, S32),
    AT_STORED_FIELD(SetHealthTrack, m_fAmount, 36, F32),
};
const StoredField kSetActionTimerFields[] = {AT_STORED_FIELD(SetActionTimerTrack, m_fSeconds, 24, F32)};
const StoredField kNeverOffscreenFields[] = {AT_STORED_FIELD(NeverOffscreenTrack, m_bLowerAtEnd, 24, S32)};
const StoredField kPropSetUsageFields[] = {
    AT_STORED_FIELD(PropSetUsageStateTrack, m_nState, 24, S32),
    AT_STORED_FIELD(PropSetUsageStateTrack, m_bOption, 28, S32),
};

constexpr int kPedBlipType = 2;
constexpr int kKeepsUsedPropFlag = 65;

// The owner's slot in the ped pool, -1 without one.
int PedPoolIndex(CPed* ped) {
    // A missing pool also gives -1, and callers take a negative index as nothing to do.
    return ped != nullptr && CPools::ms_pPedPool != nullptr ? CPools::ms_pPedPool->GetIndex(ped) : -1;
}

}  // namespace

// For tracks that store no fields of their own: the layout has an empty table and chains to the
// base Track layout.
#define MF_NO_FIELDS_LAYOUT(Class) \
    const StoredLayout Class::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize}
MF_NO_FIELDS_LAYOUT(AddBlipTrack);
MF_NO_FIELDS_LAYOUT(ClearBlipTrack);
MF_NO_FIELDS_LAYOUT(DisableMoveOutOfWayTrack);
MF_NO_FIELDS_LAYOUT(ClearLastVehicleUsedTrack);
MF_NO_FIELDS_LAYOUT(PropReleaseUsageStateTrack);
#undef MF_NO_FIELDS_LAYOUT
AT_TRACK_LAYOUT(ChangeDayTrack, kChangeDayFields);
AT_TRACK_LAYOUT(SetHealthTrack, kSetHealthFields);
AT_TRACK_LAYOUT(SetActionTimerTrack, kSetActionTimerFields);
AT_TRACK_LAYOUT(NeverOffscreenTrack, kNeverOffscreenFields);
AT_TRACK_LAYOUT(PropSetUsageStateTrack, kPropSetUsageFields);

ActionTreeName AddBlipTrack::m_MembersClassName("AddBlipTrack");
ActionTreeName ClearBlipTrack::m_MembersClassName("ClearBlipTrack");
ActionTreeName ChangeDayTrack::m_MembersClassName("ChangeDayTrack");
ActionTreeName SetHealthTrack::m_MembersClassName("SetHealthTrack");
ActionTreeName SetActionTimerTrack::m_MembersClassName("SetActionTimerTrack");
ActionTreeName NeverOffscreenTrack::m_MembersClassName("NeverOffscreenTrack");
ActionTreeName DisableMoveOutOfWayTrack::m_MembersClassName("DisableMoveOutOfWayTrack");
ActionTreeName ClearLastVehicleUsedTrack::m_MembersClassName("ClearLastVehicleUsedTrack");
ActionTreeName PropSetUsageStateTrack::m_MembersClassName("PropSetUsageStateTrack");
ActionTreeName PropReleaseUsageStateTrack::m_MembersClassName("PropReleaseUsageStateTrack");

bool AddBlipTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const int index = PedPoolIndex(conditionpeds::Ped(context));
    if (index < 0) return true;
    // Any earlier blip is cleared first so that the ped does not end up with two. If it still
    // counts as blipped afterwards, that blip is left as it is.
    HUDRadar::ClearBlipForEntity(kPedBlipType, index);
    if (!HUDRadar::IsPedBlipped(index)) {
        const int blip = HUDRadar::SetEntityBlip(kPedBlipType, index, CRGBA(0u), 1, 2, false);
        // A negative handle means no blip was made, so there is nothing to scale.
        if (blip >= 0) HUDRadar::ChangeBlipScale(blip, 5);
    }
    return true;
}

bool ClearBlipTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const int index = PedPoolIndex(conditionpeds::Ped(context));
    if (index >= 0) HUDRadar::ClearBlipForEntity(kPedBlipType, index);
    return true;
}

bool ChangeDayTrack::Begin(ActionContext*) {
    // Changes the global class schedule, so it needs neither the context nor a ped.
    g_ClassSchedule.SetDay(m_nDay);
    return true;
}

void SetHealthTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bSet = m_bIncrease = m_bDecrease = 0;
    m_fAmount = 0.0f;
}

bool SetHealthTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// The flags are tried in the order set, increase, decrease, and the first one found wins: with set
// and decrease both on and an amount of 50, health is set to 50. With none on, nothing changes.
// The result is false on every path.
bool SetHealthTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    if (m_bSet != 0) {
        ped->SetHealth(m_fAmount);
    } else if (m_bIncrease != 0) {
        ped->IncreaseHealth(m_fAmount);
    } else if (m_bDecrease != 0) {
        ped->DecreaseHealth(m_fAmount);
    }
    return false;
}

bool SetActionTimerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool SetActionTimerTrack::Update(float) {
    if (CPed* ped = conditionpeds::Ped(m_pContext)) ped->SetActionTimer(m_fSeconds);
    return false;
}

// Raises a count rather than a flag, so overlapping plays add up and one ending does not cancel
// another.
bool NeverOffscreenTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ++ped->m_nNeverOffScreen;
    return true;
}

bool NeverOffscreenTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    // The lowering is optional: with the field at 0, the raise made in Begin outlives the track.
    if (ped != nullptr && m_bLowerAtEnd != 0) --ped->m_nNeverOffScreen;
    return true;
}

// Also a count: two tracks at once make it 2, and the first to end leaves it at 1, still locked.
// End lowers it unconditionally, so each raise needs its matching End.
bool DisableMoveOutOfWayTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ++ped->m_nMoveOutOfWayLock;
    return true;
}

bool DisableMoveOutOfWayTrack::End() {
    if (CPed* ped = conditionpeds::Ped(m_pContext)) --ped->m_nMoveOutOfWayLock;
    return true;
}

bool ClearLastVehicleUsedTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->m_pLastVehicle = nullptr;
    return true;
}

bool PropSetUsageStateTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    CEntity* target = ped != nullptr ? ped->m_pTargetProp : nullptr;
    // The target may be any kind of entity, so its type is checked before the cast; anything but a
    // prop is ignored.
    CPropAnim* prop = target != nullptr && target->GetType() == ENTITY_TYPE_PROPANIM ? GetEntityAsPropAnim(target)
                                                                                     : nullptr;
    if (prop != nullptr) prop->m_UsageLock.SetState(ped, m_nState, m_bOption != 0);
    return true;
}

bool PropReleaseUsageStateTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Works on the prop the ped is using, read from its memory, not on the target prop that
// PropSetUsageStateTrack::Begin reads.
bool PropReleaseUsageStateTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return true;
    // The release has to come before the pointer is cleared, as the pointer is how the prop is
    // found. The flag below keeps the pointer but does not hold back the release.
    if (CPropAnim* used = GetEntityAsPropAnim(ped->m_PedMemory.m_pUsedProp.Get())) used->Release(ped);
    if (!ped->m_PedFlags.Get(kKeepsUsedPropFlag)) ped->m_PedMemory.m_pUsedProp = nullptr;
    const int type = ped->GetPedType();
    // Both player types also forget their target prop here; other peds keep theirs.
    if (type == PedTypeEnum::PLAYER1 || type == PedTypeEnum::PLAYER2) ped->m_pTargetProp = nullptr;
    return true;
}
