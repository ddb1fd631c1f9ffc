// The player's own social part: starting an exchange with the ped he
// addresses, preloading the animations of the ped he looks at, the bump,
// the script callbacks missions attach to his actions against a ped, and
// whether a ped's action may be interrupted by the HUD's prompts.
#include <cstdint>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/ai/PedSocial.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/Population.h"
#include "game/weapons/TargetingSystem.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/GlobalName.h"

namespace {

constexpr int kPedFlagRequiredGift = 69;  // a script set the gift the ped wants
constexpr int kPedFlagSocialHold = 96;    // an action is starting
constexpr StimulusEnum kStimulusPlayerBump = 56;
// Counted from the last accepted switch, since only PlayerTargetSelected running to its end renews
// m_nLastSelectedTime.
constexpr uint32_t kSelectionGapMs = 1000;
constexpr uint32_t kAddressedWaitMs = 3800;
constexpr uint32_t kPromptHoldMs = 400;

// The type check comes before the downcast, so null and entities that aren't peds both give null.
CPed* AsPed(CEntity* entity) {
    return entity != nullptr && entity->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(entity) : nullptr;
}

// One-sided test: it reads only the given ped's own record and doesn't check that the other ped
// agrees.
bool InExchangeWith(const CPedSocial& social, const CPed* other) {
    return social.IsInExchange() && social.GetSocialPartner() == other;
}

// Actions that hold the prompts while their animation plays.
bool HoldsPromptsWhilePlaying(SocialAnimEnum action) {
    // These values are compared with m_nSocialAction, so they must stay in step with the action
    // ids it carries.
    enum : SocialAnimEnum { kDismissShrug = 3, kHumiliateAttack = 6, kLaugh = 9, kWave = 14, kFlee = 19,
                            kTattle = 20, kLostTemper = 21, kAcceptApology = 23 };
    switch (action) {
        case kFlee: case kTattle: case kLostTemper: case kAcceptApology:
        case kHumiliateAttack: case kLaugh: case kWave: case kDismissShrug: return true;
        default: return false;
    }
}

}  // namespace

// Every path returns false, so the result doesn't tell whether an exchange opened; that shows only
// in the target's social fields.
bool CPedSocial::PlayerSocializing(CPed* target) {
    CPed* player = m_pOwner;
    if (player == nullptr || !player->IsPlayer() || player->m_bInStealthProp) return false;
    // The ped being grappled is preferred to the one merely aimed at; an aim target that isn't a
    // ped leaves null.
    if (target == nullptr) target = player->GetGrappleTarget();
    if (target == nullptr) target = AsPed(player->GetTarget());
    // Stored before any check, so even a refused call replaces the player's partner, and a null
    // target clears it.
    m_pSocialPartner = target;
    if (target == nullptr || target == player) return false;

    CPedSocial& other = target->m_PedSocial;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Stamped ahead of the refusals below, so a busy target gets a new reaction time too.
    other.m_nReactionTime = now;
    const bool wantsAnother = other.GetWantsToSocialize() && other.m_pWantedTarget.Get() != player;
    if (target->m_PedFlags.Get(kPedFlagRequiredGift) || InExchangeWith(other, player) || wantsAnother ||
        IsTargetBusy(target))
        return false;

    SocialEmotionEnum emotion = other.GetSocialEmotionTowardsPed(player, true);
    // The old exchange is stopped before the fields below are filled, so nothing it resets can
    // undo the new one. The emotion towards the player has been read by then.
    if (other.IsSocializing()) other.StopSocializing();
    if (other.LockedEmotionApplies(player)) emotion = other.m_nLockedEmotion;

    other.m_nExchangeStartTime = other.m_nKeepAliveTime = now;
    // Both tallies start at zero because ReactToPlayerAct sums the received counts over the whole
    // exchange; leftovers would weigh on the new one.
    for (int32_t& n : m_aReceivedCounts) n = 0;
    for (int32_t& n : other.m_aReceivedCounts) n = 0;
    other.m_nFlags1 = uint8_t((other.m_nFlags1 & ~kF1ExchangeRunning) | kF1AddressedByPlayer);
    other.m_nState = kStateAwaitReply;
    other.m_pSocialPartner = player;
    other.m_nFlags2 |= kF2InitialAction;
    other.m_nWaitTime = kAddressedWaitMs;

    other.SelectPreloadHumiliationAnimGroup(emotion >= kEmotionTerrified, player);
    other.SelectPreloadSocialAnimGroup(emotion, player);
    // Runs after both preloads, which therefore use the unsoftened emotion. A ped that fears the
    // player without having been harassed by him is stored as friendly, though its animations were
    // chosen for the fear.
    if (IsFearfulEmotion(emotion) && other.m_pHarassedBy.Get() != player) emotion = kEmotionFriendly;
    other.m_nSocialEmotion = emotion;
    other.m_nTrueEmotion = emotion;
    MARROWFEN_TRACE("CPedSocial::PlayerSocializing", target->m_nModelIndex, emotion);
    return false;
}

// The social pad calls this each frame for the ped the player aims at.
void CPedSocial::PlayerTargetSelected(CPed* target) {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // With the last switch at 5000, calls up to 5999 are ignored and 6000 is the first that can
    // pass.
    if (target == nullptr || m_pOwner == nullptr || now < m_nLastSelectedTime + kSelectionGapMs) return;
    CPed* last = m_pLastSelected.Get();
    if (target == last || target->m_PedSocial.IsInExchange()) return;
    // The previous ped's animations are released unless it is in an exchange, which may still need
    // them.
    if (last != nullptr && !last->m_PedSocial.IsInExchange()) last->m_PedSocial.UnloadSocialAnimGroup();
    m_pLastSelected = target;
    const SocialEmotionEnum emotion = target->m_PedSocial.GetSocialEmotionTowardsPed(m_pOwner);
    target->m_PedSocial.SelectPreloadSocialAnimGroup(emotion, m_pOwner);
    m_nLastSelectedTime = now;
}

void CPedSocial::PlayerBumpedIntoPed(CPed* ped) {
    if (ped == nullptr || m_pOwner == nullptr) return;
    MARROWFEN_TRACE("CPedSocial::PlayerBumpedIntoPed", ped->m_nModelIndex);
    // The result is ignored: the bump goes on to the stimulus below even when the ped refused the
    // exchange.
    PlayerSocializing(ped);
    // The bumped ped reads the bump as a dismissive act, unless it drops
    // what it carries instead.
    if (CPopulation::CanDropItem(ped)) return;
    const CVector at = m_pOwner->GetPosition();
    CStimulusBuffer::AddStimulus(kStimulusPlayerBump, m_pOwner, ped, &at, -1.0f, -1.0f);
}

// Returns true only when a script callback was called. With afterAction false it merely refreshes
// the player's partner.
bool CPedSocial::PlayerSocialScriptCallback(bool afterAction, int hudAction) {
    // This range check also keeps the index into the two callback arrays from going negative.
    if (hudAction < kHudSocialFirst || hudAction > kHudSocialLast || m_pOwner == nullptr) return false;
    CPed* partner = AsPed(m_pOwner->GetTarget());
    const TargetingSystem* targeting = m_pOwner->GetTargetingSystem();
    if (partner == nullptr && targeting != nullptr) partner = AsPed(targeting->GetBestTarget());
    m_pSocialPartner = partner;
    if (partner == nullptr || !afterAction) return false;
    const int index = hudAction - kHudSocialFirst;
    CPedSocial& other = partner->m_PedSocial;
    ScriptFunction& callback = other.m_aPlayerCallbacks[index];
    // Both arrays belong to the partner and share the index; a valid function whose set mark is
    // zero isn't called.
    if (!callback.IsValid() || other.m_aPlayerCallbackSet[index] == 0) return false;
    const int args[1] = {static_cast<int>(partner->GetUniqueId())};
    callback.Call(args, 1, true);
    return true;
}

bool CPedSocial::IsDoingUninterruptableSocialAction() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    CPed* partner = m_pSocialPartner.Get();
    bool holding = false;
    if (m_pOwner != nullptr && partner != nullptr && partner->IsPlayer()) {
        const bool replying = IsSocialStateAct() && IsSocialTarget();
        // kF1IgnoreSight cancels both reasons, the reply in progress and the hold flag, but not
        // the tests further down.
        holding = (replying || m_pOwner->m_PedFlags.Get(kPedFlagSocialHold)) && !(m_nFlags1 & kF1IgnoreSight);
    }
    // The action id alone isn't enough: one of the two controllers must still be playing a social
    // animation.
    if (!holding && m_pOwner != nullptr && HoldsPromptsWhilePlaying(m_nSocialAction)) {
        ActionController* second = m_pOwner->GetTaskController();
        ActionController* main = m_pOwner->GetActionController();
        holding = (second != nullptr && second->IsPlaying(GlobalName::SocialAnims, true, false)) ||
                  (main != nullptr && main->IsPlaying(GlobalName::PlaySocialAnimation, true, false));
    }
    if (!holding && m_pOwner != nullptr) {
        const CPed* grappled = m_pOwner->GetGrappleTarget();
        holding = grappled != nullptr && grappled->IsPlayer();
    }
    if (holding) {
        // Holds the last time a hold was seen, not an end time. With the last hold at 10000 the
        // answer stays true up to 10399 and turns false at 10400, which bridges short gaps between
        // animations.
        m_nUninterruptibleUntil = now;
        return true;
    }
    return now < m_nUninterruptibleUntil + kPromptHoldMs;
}
