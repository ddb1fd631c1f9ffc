/*
 * Drives a ped's social part from action nodes: starting, waiting on and stopping socialising,
 * setting emotions, counting kisses and paying out their health award. SocialContextTrack::Begin
 * keeps the context, finds the owner and hands it to the subclass's Act, where one-off changes are
 * made. Tracks that last longer look the owner up again in Update or End. Two carry state from Act
 * onward: PlayerSocializingTrack its partner, and GiveArmorBonusTrack the health to reach.
 */
#include "game/actiontree/tracks/SocialTracks.h"

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PedSocial.h"
#include "game/ai/StimulusBuffer.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

const StoredField kWaitTimeFields[] = {AT_STORED_FIELD(SetSocialWaitTimeTrack, m_nWaitMs, 24, S32)};
// The two flags are stored as full 32-bit integers and turned into bools only when Act passes them
// on.
const StoredField kWantsFields[] = {
    AT_STORED_FIELD(SetWantsToSocializeWithTargetTrack, m_bWants, 24, S32),
    AT_STORED_FIELD(SetWantsToSocializeWithTargetTrack, m_nAction, 28, S32),
    AT_STORED_FIELD(SetWantsToSocializeWithTargetTrack, m_bOption, 32, S32),
};
const StoredField kEmotionToPlayerFields[] = {AT_STORED_FIELD(SetEmotionTowardsPlayerTrack, m_nEmotion, 24, S32)};
const StoredField kEmotionToTargetFields[] = {AT_STORED_FIELD(SetEmotionTowardsTargetTrack, m_nEmotion, 24, S32)};
const StoredField kPlayerSocializingFields[] = {
    AT_STORED_FIELD(PlayerSocializingTrack, m_bExchangeMode, 24, S32),
    AT_STORED_FIELD(PlayerSocializingTrack, m_nStimulus, 28, S32),
};
// This field sits at 28, while the other tables here start at 24. Act overwrites the value with
// the current award when the track begins.
const StoredField kArmorBonusFields[] = {AT_STORED_FIELD(GiveArmorBonusTrack, m_fHealthToReach, 28, F32)};

}  // namespace

// For tracks without settings: no field table, Track's layout as parent, and the size taken from
// the class.
#define MF_SOCIAL_BARE_LAYOUT(Class) \
    const StoredLayout Class::s_StoredLayout { &Track::s_StoredLayout, nullptr, 0, Class::kStoredSize }
MF_SOCIAL_BARE_LAYOUT(StopSocializingTrack);
MF_SOCIAL_BARE_LAYOUT(SocializeActionCompleteTrack);
MF_SOCIAL_BARE_LAYOUT(SocializeTrack);
MF_SOCIAL_BARE_LAYOUT(IncKissCountTrack);
#undef MF_SOCIAL_BARE_LAYOUT
AT_TRACK_LAYOUT(SetSocialWaitTimeTrack, kWaitTimeFields);
AT_TRACK_LAYOUT(SetWantsToSocializeWithTargetTrack, kWantsFields);
AT_TRACK_LAYOUT(SetEmotionTowardsPlayerTrack, kEmotionToPlayerFields);
AT_TRACK_LAYOUT(SetEmotionTowardsTargetTrack, kEmotionToTargetFields);
AT_TRACK_LAYOUT(PlayerSocializingTrack, kPlayerSocializingFields);
AT_TRACK_LAYOUT(GiveArmorBonusTrack, kArmorBonusFields);

ActionTreeName StopSocializingTrack::m_MembersClassName("StopSocializingTrack");
ActionTreeName SetSocialWaitTimeTrack::m_MembersClassName("SetSocialWaitTimeTrack");
ActionTreeName SetWantsToSocializeWithTargetTrack::m_MembersClassName("SetWantsToSocializeWithTargetTrack");
ActionTreeName SetEmotionTowardsPlayerTrack::m_MembersClassName("SetEmotionTowardsPlayerTrack");
ActionTreeName SetEmotionTowardsTargetTrack::m_MembersClassName("SetEmotionTowardsTargetTrack");
ActionTreeName PlayerSocializingTrack::m_MembersClassName("PlayerSocializingTrack");
ActionTreeName SocializeActionCompleteTrack::m_MembersClassName("SocializeActionCompleteTrack");
ActionTreeName SocializeTrack::m_MembersClassName("SocializeTrack");
ActionTreeName IncKissCountTrack::m_MembersClassName("IncKissCountTrack");
ActionTreeName GiveArmorBonusTrack::m_MembersClassName("GiveArmorBonusTrack");

// The context has to be stored before Owner() is called, because Owner() reads it. Act is reached
// only with a valid owner, so it takes a reference and needs no null test. The Act methods defined
// here all return true, so with them Begin fails only for want of an owner.
bool SocialContextTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    return owner != nullptr && Act(*owner);
}

CPed* SocialContextTrack::Owner() const { return conditionpeds::Ped(m_pContext); }

bool StopSocializingTrack::Act(CPed& owner) {
    owner.m_PedSocial.StopSocializing();
    return true;
}

bool SetSocialWaitTimeTrack::Act(CPed& owner) {
    // The setting is stored signed, and the cast wraps a negative one: -1 becomes 4294967295.
    owner.m_PedSocial.m_nWaitTime = static_cast<uint32_t>(m_nWaitMs);
    return true;
}

void SetWantsToSocializeWithTargetTrack::Reset() {
    m_bWants = 0;
    m_nAction = kSocialAnimNone;
    m_bOption = 0;
}

// A cleared m_bWants still makes the call, passing false for this target, so the same track serves
// to set the wish and to withdraw it.
bool SetWantsToSocializeWithTargetTrack::Act(CPed& owner) {
    // Without a target ped the node still runs; only the wish is not set.
    if (CPed* target = conditionpeds::TargetPed(&owner))
        owner.m_PedSocial.SetWantsToSocializeWithPed(target, m_bWants != 0, m_nAction, m_bOption != 0);
    return true;
}

// Aims at the player whatever the owner's current target is.
bool SetEmotionTowardsPlayerTrack::Act(CPed& owner) {
    owner.m_PedSocial.SetSocialEmotionTowardsPed(FindPlayerPed(), m_nEmotion, false, false);
    return true;
}

// Having no target ped is not a failure: no emotion is changed and the node runs on.
bool SetEmotionTowardsTargetTrack::Act(CPed& owner) {
    if (CPed* target = conditionpeds::TargetPed(&owner))
        owner.m_PedSocial.SetSocialEmotionTowardsPed(target, m_nEmotion, false, false);
    return true;
}

void PlayerSocializingTrack::Reset() {
    m_bExchangeMode = 0;
    m_nStimulus = kNoStimulus;
}

// The flag decides when the social part is told. At 0 it is told at once, with no partner;
// otherwise only the partner is noted here and the call waits for End.
bool PlayerSocializingTrack::Act(CPed& owner) {
    if (m_bExchangeMode == 0) {
        owner.m_PedSocial.PlayerSocializing(nullptr);
        return true;
    }
    // A grappled ped comes before the ordinary target. The choice is fixed now, so a change of
    // target while the track runs does not alter whom End reports.
    CPed* partner = owner.GetGrappleTarget();
    m_pPartner = partner != nullptr ? partner : conditionpeds::TargetAsPed(&owner);
    return true;
}

// The partner is read back through its reference and may be null by now. The social part is still
// told in that case, but the stimulus is skipped.
bool PlayerSocializingTrack::End() {
    CPed* owner = Owner();
    CPed* partner = m_pPartner.Get();
    if (owner == nullptr) return true;
    if (m_bExchangeMode != 0) owner->m_PedSocial.PlayerSocializing(partner);
    // A stimulus needs a partner, and only the exchange branch of Act assigns one. It is placed
    // where the owner stands at the end, not where the track began.
    if (m_nStimulus != kNoStimulus && partner != nullptr) {
        const CVector at = owner->GetPosition();
        CStimulusBuffer::AddStimulus(m_nStimulus, owner, partner, &at, -1.0f, -1.0f);
    }
    return true;
}

// The social part's answer is the track's own result, asked again on each update; a missing owner
// ends the track.
bool SocializeActionCompleteTrack::Update(float) {
    CPed* owner = Owner();
    return owner != nullptr && owner->m_PedSocial.SocializeActionComplete();
}

// Runs for as long as SocializeWait returns true.
bool SocializeTrack::Update(float) {
    CPed* owner = Owner();
    return owner != nullptr && owner->m_PedSocial.SocializeWait();
}

// Counts once for each Begin, since there is no per-frame work.
bool IncKissCountTrack::Act(CPed& owner) {
    owner.m_PedSocial.IncKissCount();
    return true;
}

// Fixes the goal once, so a later change in the award does not move it while health is climbing.
bool GiveArmorBonusTrack::Act(CPed& owner) {
    m_fHealthToReach = owner.m_PedSocial.GetKissHealthAward();
    return true;
}

// Raises health by kStep per update, whatever the frame time. An owner already at or above the
// goal is left as it is.
bool GiveArmorBonusTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr || owner->m_fHealth >= m_fHealthToReach) return true;
    const float next = owner->m_fHealth + kStep;
    // A step that would pass the goal is cut back to it and ends the track. With a step of 1 and a
    // goal of 50, health of 49.5 would reach 50.5 and is set to 50.
    if (next > m_fHealthToReach) {
        owner->SetHealth(m_fHealthToReach);
        return false;
    }
    owner->SetHealth(next);
    return true;
}

// Gives whatever part of the award is still outstanding, so a track cut short pays in full. Health
// above the goal is not lowered.
bool GiveArmorBonusTrack::End() {
    CPed* owner = Owner();
    if (owner != nullptr && owner->m_fHealth < m_fHealthToReach) owner->SetHealth(m_fHealthToReach);
    return true;
}
