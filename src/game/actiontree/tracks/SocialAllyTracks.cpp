/*
 * Applies one-off changes to the social state of the ped an action context names: attitudes, ally
 * links, tether, girlfriend registration, and the stance of a conversation ped. Some tracks make
 * the change in Begin, where a false return refuses the node when a needed leader, tether, target
 * or ped is absent. Others only keep the context in Begin and act in Update, which returns false
 * so that the change is not repeated each frame. Tracks that call Owner() depend on Begin having
 * stored the context first. The tables ahead of the methods bind the settings to their places in
 * the stored form.
 */
#include "game/actiontree/tracks/SocialAllyTracks.h"

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PedAlly.h"
#include "game/ai/PedTether.h"
#include "game/hud/ConversationSystem.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/UnlockManager.h"
#include "game/world/World.h"

namespace {

// The number is the offset in the stored form, not in the C++ object. Run-time members such as the
// kept context are left out of these tables.
const StoredField kGirlfriendFields[] = {AT_STORED_FIELD(RegisterAsGirlfriendTrack, m_bUnregister, 24, S32)};
const StoredField kAllyMoraleFields[] = {AT_STORED_FIELD(SetAllyMoraleTrack, m_nMorale, 24, S32)};
const StoredField kAllyStateFields[] = {AT_STORED_FIELD(SetAllyStateTrack, m_nState, 24, S32)};
const StoredField kRecruitSelfFields[] = {AT_STORED_FIELD(RecruitAllySelfTrack, m_bOption, 24, S32)};
const StoredField kTetherToTargetFields[] = {AT_STORED_FIELD(TetherToTarget, m_fRadius, 24, F32)};
// Three four-byte values in a row at 24, 28 and 32, ending at 36, within the class's stored size
// of 40.
const StoredField kStanceFields[] = {
    AT_STORED_FIELD(PedSetConversationStanceTrack, m_nPedIndex, 24, S32),
    AT_STORED_FIELD(PedSetConversationStanceTrack, m_nStatus, 28, S32),
    AT_STORED_FIELD(PedSetConversationStanceTrack, m_nMood, 32, S32),
};

// The context's owner and its target taken as a ped.
CPed* AllyTargetPed(CPed* owner) { return conditionpeds::TargetAsPed(owner); }

}  // namespace

// Layout for a track with no settings of its own: a null field table, a count of 0 and the class's
// own size. The parent is Track's layout even for classes derived from AllyContextTrack, which
// adds only a run-time pointer.
#define MF_ALLY_BARE_LAYOUT(Class) \
    const StoredLayout Class::s_StoredLayout { &Track::s_StoredLayout, nullptr, 0, Class::kStoredSize }
MF_ALLY_BARE_LAYOUT(DeteriorateAttitudeToTargetTrack);
MF_ALLY_BARE_LAYOUT(RecruitAllyTrack);
MF_ALLY_BARE_LAYOUT(DismissAllyTrack);
MF_ALLY_BARE_LAYOUT(DismissAllySelfTrack);
MF_ALLY_BARE_LAYOUT(TetherClear);
#undef MF_ALLY_BARE_LAYOUT
AT_TRACK_LAYOUT(RegisterAsGirlfriendTrack, kGirlfriendFields);
AT_TRACK_LAYOUT(SetAllyMoraleTrack, kAllyMoraleFields);
AT_TRACK_LAYOUT(SetAllyStateTrack, kAllyStateFields);
AT_TRACK_LAYOUT(RecruitAllySelfTrack, kRecruitSelfFields);
AT_TRACK_LAYOUT(TetherToTarget, kTetherToTargetFields);
AT_TRACK_LAYOUT(PedSetConversationStanceTrack, kStanceFields);

ActionTreeName DeteriorateAttitudeToTargetTrack::m_MembersClassName("DeteriorateAttitudeToTargetTrack");
ActionTreeName RegisterAsGirlfriendTrack::m_MembersClassName("RegisterAsGirlfriendTrack");
ActionTreeName SetAllyMoraleTrack::m_MembersClassName("SetAllyMoraleTrack");
ActionTreeName SetAllyStateTrack::m_MembersClassName("SetAllyStateTrack");
ActionTreeName RecruitAllyTrack::m_MembersClassName("RecruitAllyTrack");
ActionTreeName RecruitAllySelfTrack::m_MembersClassName("RecruitAllySelfTrack");
ActionTreeName DismissAllyTrack::m_MembersClassName("DismissAllyTrack");
ActionTreeName DismissAllySelfTrack::m_MembersClassName("DismissAllySelfTrack");
ActionTreeName TetherClear::m_MembersClassName("TetherClear");
ActionTreeName TetherToTarget::m_MembersClassName("TetherToTarget");
ActionTreeName PedSetConversationStanceTrack::m_MembersClassName("PedSetConversationStanceTrack");

// Looks the ped up again from the kept context at each call instead of holding a pointer to it
// between Begin and Update.
CPed* AllyContextTrack::Owner() const { return conditionpeds::Ped(m_pContext); }

bool DeteriorateAttitudeToTargetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// The faction table is changed by ped type, so it concerns the two kinds and not just these two
// peds; the owner's own attitude is then lowered separately. Without an owner or a target ped
// nothing changes, and the track ends all the same.
bool DeteriorateAttitudeToTargetTrack::Update(float) {
    CPed* owner = Owner();
    CPed* target = AllyTargetPed(owner);
    if (owner == nullptr || target == nullptr) return false;
    const int targetType = target->GetPedType();
    CAttitudes::DeteriorateAttitude(owner->GetPedType(), targetType);
    const int attitude = owner->GetAttitudeTo(targetType);
    // Zero is the floor for this step: an attitude of 3 becomes 2, while 0 is left alone.
    if (attitude > 0) owner->SetAttitudeTo(targetType, attitude - 1);
    return false;
}

void RegisterAsGirlfriendTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bUnregister = 0;
}

// Returns true on every path, so a missing player, or a model that is no girlfriend, leaves the
// node running with nothing changed.
bool RegisterAsGirlfriendTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    // The cast gives null both when there is no player ped and when the ped is not a CPlayerPed,
    // so one test below covers both.
    const auto* player = dynamic_cast<const CPlayerPed*>(FindPlayerPed());
    if (owner == nullptr || player == nullptr) return true;
    int mask = 0;
    player->GetGirlfriendMaskForModelID(owner->m_nModelIndex, mask);
    // A zero mask means the owner's model matched no girlfriend, so there is no bit to set or
    // clear.
    if (mask == 0) return true;
    if (m_bUnregister != 0) {
        // Only this model's bits are cleared and the other girlfriends in the slot are kept: a
        // slot value of 6 with a mask of 2 becomes 4.
        CPlayerInfo& info = CWorld::Player;
        info.SetUnlockPlayerUpgrade(kGirlfriendUpgradeSlot, info.GetUnlockPlayerUpgrade(kGirlfriendUpgradeSlot) & ~mask);
    } else {
        UnlockManager::UnlockGirlfriend(mask);
    }
    return true;
}

// Needs the context only during this call, so it is not kept. A ped without a leader returns false
// before anything is written.
bool SetAllyMoraleTrack::Begin(ActionContext* context) {
    CPed* owner = conditionpeds::Ped(context);
    if (owner == nullptr || owner->m_PedAlly.m_pAllyLeader.Get() == nullptr) return false;
    owner->m_PedAlly.m_nAllyMorale = m_nMorale;
    return true;
}

// Same leader rule as for morale; the state is written directly into the ally part.
bool SetAllyStateTrack::Begin(ActionContext* context) {
    CPed* owner = conditionpeds::Ped(context);
    if (owner == nullptr || owner->m_PedAlly.m_pAllyLeader.Get() == nullptr) return false;
    owner->m_PedAlly.m_nAllyState = m_nState;
    return true;
}

bool RecruitAllyTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool RecruitAllyTrack::Update(float) {
    // The target is passed on even when it is null, leaving that case to RecruitAlly.
    if (CPed* owner = Owner()) owner->m_PedAlly.RecruitAlly(AllyTargetPed(owner), false);
    return false;
}

// The roles are the reverse of RecruitAllyTrack: the call is made on the target's ally part, with
// the owner as the recruit. Having no target ped is not a refusal; Begin still returns true.
bool RecruitAllySelfTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    if (CPed* leader = AllyTargetPed(owner)) leader->m_PedAlly.RecruitAlly(owner, m_bOption != 0);
    return true;
}

bool DismissAllyTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Acts on the owner's ally part, so it is the owner's allies that go; DismissAllySelfTrack is the
// one that takes the owner itself out.
bool DismissAllyTrack::Update(float) {
    if (CPed* owner = Owner()) owner->m_PedAlly.DismissAllAllies();
    return false;
}

bool DismissAllySelfTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* owner = Owner()) owner->m_PedAlly.DismissSelf();
    return true;
}

// Repeats the call made in Begin, with the owner looked up afresh, then ends the track.
bool DismissAllySelfTrack::Update(float) {
    if (CPed* owner = Owner()) owner->m_PedAlly.DismissSelf();
    return false;
}

// Refuses when there is no tether to clear, so a true result means one was removed by this call.
bool TetherClear::Begin(ActionContext* context) {
    CPed* owner = conditionpeds::Ped(context);
    if (owner == nullptr || !owner->m_PedTether.IsTethered()) return false;
    owner->m_PedTether.ClearTether();
    return true;
}

// Needs both peds. The radius is 15 after Reset unless the stored value replaces it.
bool TetherToTarget::Begin(ActionContext* context) {
    CPed* owner = conditionpeds::Ped(context);
    CPed* target = AllyTargetPed(owner);
    if (owner == nullptr || target == nullptr) return false;
    owner->m_PedTether.SetTetherToEntity(target, m_fRadius, CVector(0.0f, 0.0f, 0.0f));
    return true;
}

// Mood starts at 2, not 0, matching the member's default in the class.
void PedSetConversationStanceTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nPedIndex = 0;
    m_nStatus = 0;
    m_nMood = 2;
}

// The ped comes from the conversation system by index, so it need not be the context's owner. An
// index that yields no ped refuses the node before either value is written.
bool PedSetConversationStanceTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = g_ConversationSystem.GetPed(m_nPedIndex);
    if (ped == nullptr) return false;
    ped->m_nConversationStatus = m_nStatus;
    ped->m_nConversationMood = m_nMood;
    return true;
}
