/*
 * Runs exchanges of social acts between two peds as a state machine kept in each partner's
 * CPedSocial. SetWantsToSocializeWithPed stores a wish; ShouldSocialize takes the wished target,
 * or a ped close by, through checks of state, sight and availability. The player and ped variants
 * then add emotion tests and dice before OpenExchange, which chooses the acts and writes to the
 * candidate's record as well as the owner's. DoEnding settles a due payment and picks a last act,
 * and StopSocializing resets the owner's side.
 */
#include "game/ai/PedSocial.h"

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/GlobalName.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/PedFindStuff.h"
#include "game/ai/Stimulus.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/MissionLookups.h"
#include "game/core/GiftRequirementTable.h"
#include "game/core/MissionProgress.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace socialgroups {
bool IsAggressive(SocialAnimEnum a) {
    return a == kSocialAngryShove || a == kSocialBringItOn || a == kSocialHumiliateAttack || a == kSocialInsult1 ||
           a == kSocialInsultBird || a == kSocialExtort || a == kSocialLostTemper;
}
// Extortion marks the actor as a harasser in RememberPartnerAct, but when the player does it the
// ped is not pushed into an aggressive answer.
bool IsPartnerAggressive(SocialAnimEnum a) { return a != kSocialExtort && IsAggressive(a); }
bool IsDismissive(SocialAnimEnum a) {
    return a == kSocialBringItOn || a == kSocialDismissShrug || a == kSocialInsult1 || a == kSocialInsultBird ||
           a == kSocialLaugh;
}
// These acts are all in IsAggressive too, so whoever is remembered as an assaulter is also
// remembered as a harasser.
bool IsAssault(SocialAnimEnum a) {
    return a == kSocialAngryShove || a == kSocialHumiliateAttack || a == kSocialLostTemper;
}
bool IsInterruptible(SocialAnimEnum a) {
    return a == kSocialDismissShrug || a == kSocialLaugh || a == kSocialWave || a == kSocialPraise ||
           a == kSocialChitChat || a == kSocialGreeting || a == kSocialAcceptApology || a == kSocialWantGift;
}
}  // namespace socialgroups

namespace {

constexpr uint32_t kReactingMs = 500;
constexpr uint32_t kGrappleHoldMs = 400;
constexpr float kSearchRange = 4.0f;
constexpr float kPlayerNearSq = 9.0f;
constexpr int kTownPersonType = 9;
constexpr int kSurfaceNoSocial = 6;

uint32_t Now() { return CTimer::m_snTimeInMilliseconds; }

// A uniform integer below n from the game's one sequence.
int Below(int n) { return static_cast<int>((static_cast<int64_t>(base::Random()) * n) >> 31); }

bool NeverSocialises(const CPed& ped) {
    const int model = static_cast<int>(ped.m_nModelIndex);
    // The tests against -1 keep an unset model index from matching a ped whose own index casts to
    // -1.
    return (MI_RATPED != -1 && model == MI_RATPED) || (MI_PUNCHBAG != -1 && model == MI_PUNCHBAG) || ped.IsDog();
}

bool PassingThroughDoor(const CPed& ped) { return ped.m_pDoorRef.Get() != nullptr; }

bool HasWanderObjective(const CPed& ped) {
    const Objective* current = ped.m_ObjectiveQueue.GetCurrentObjective();
    return current != nullptr && current->GetKind() == kObjectiveWander;
}

bool Plays(const CPed& ped, const ActionTreeName& name) {
    ActionController* controller = ped.GetActionController();
    return controller != nullptr && controller->IsPlaying(name, true, false);
}

// Some other living ped, not the player, is in an exchange with the player.
bool SomeoneElseWithPlayer(const CPed* player, const CPed* self) {
    if (CPools::ms_pPedPool == nullptr) return false;
    for (int slot = CPools::ms_pPedPool->GetSize() - 1; slot >= 0; --slot) {
        const CPed* other = CPools::ms_pPedPool->GetSlot(slot);
        // The dead are passed over, so a body still holding the player as partner does not keep
        // others away from him.
        if (other == nullptr || other == self || other == player || other->m_bIsDead || other->IsPlayer()) continue;
        if (other->m_PedSocial.IsInExchange() && other->m_PedSocial.GetSocialPartner() == player) return true;
    }
    return false;
}

bool NewKidMissionDone() {
    const int mission = MissionLookups().FindMissionByKey(GlobalName::NewKidMissionCompletion.GetValue());
    // A mission that is not found counts as not done, which leaves the limit in
    // ShouldSocializeWithPed in force.
    return mission != -1 && MissionProgress().MissionReached(mission, false);
}

}  // namespace

CPedSocial::CPedSocial(CPed* owner) : m_pOwner(owner) {}

CPedSocial::~CPedSocial() {
    for (ScriptFunction& f : m_aActionCallbacks) f.Release();
    for (ScriptFunction& f : m_aPlayerCallbacks) f.Release();
    UnloadHumiliationAnimGroup();
    UnloadSocialAnimGroup();
    UnloadKissingAnimGroup();
}

void CPedSocial::Init(CPed* owner) {
    m_pOwner = owner;
    // A ped with a present or future gift requirement gets no random offset, so its mood does not
    // vary by chance. Others draw -1, 0 or 1 for each of the two.
    const bool gifted = owner != nullptr && (GiftRequirementTable().FutureGiftRequirementForPed(owner) != -1 ||
                                             GiftRequirementTable().ActiveGiftRequirementForPed(owner) != -1);
    m_nIntimidationRandom = gifted ? 0 : Below(3) - 1;
    m_nCharmRandom = gifted ? 0 : Below(3) - 1;
    if (owner != nullptr && owner->GetPedType() == kTownPersonType) {
        // This overrides the gift case above: no intimidation offset, and a charm offset from -1
        // to 3.
        m_nIntimidationRandom = 0;
        m_nCharmRandom = Below(5) - 1;
    }
    const int att = owner != nullptr ? owner->GetAttitudeTo(13) : 2;
    // Attitude 2 is the neutral point and the two values mirror each other: an attitude of 4 gives
    // intimidation -2 and charm 2.
    m_nIntimidationToPlayer = 2 - att;
    m_nCharmToPlayer = att - 2;
    m_nIntimidationToTarget = m_nCharmToTarget = 0;
    m_nSizeDifference = m_nProvocationCount = 0;
    m_nKissReadyTime = 0;
    m_nKissCount = 0;
    m_nExchangeStartTime = m_nKeepAliveTime = m_nReactionTime = m_nWishTime = 0;
    m_nLastSelectedTime = m_nUninterruptibleUntil = 0;
    m_nSocialAction = m_nLastAction = m_nPartnerAction = m_nRequestedAction = kSocialAnimNone;
    m_nRequestStimulus = 0;
    m_nSocialEmotion = m_nTrueEmotion = kEmotionIndifferent;
    m_nLockedEmotion = m_nEmotionToPlayer = -1;
    m_nHumiliationGroup = m_nSocialGroup = m_nKissingGroup = -1;
    m_nWaitTime = kDefaultWaitMs;
    m_nState = kStateIdle;
    m_pSocialPartner = nullptr;
    m_pWantedTarget = nullptr;
    m_pDismissedBy = m_pHarassedBy = m_pAssaultedBy = m_pAmendsBy = nullptr;
    m_pFleeFrom = nullptr;
    m_pLastSelected = nullptr;
    for (int i = 0; i < kNumSocialAnimSlots; ++i) {
        m_aReceivedCounts[i] = 0;
        m_aSocialOverrides[i] = 0;
        m_aResponseStimuli[i] = 0;
        m_aCallbackPhases[i] = 0;
        m_aPlayerOverrides[i] = 0;
    }
    for (int i = 0; i < kNumPlayerSocialActions; ++i) m_aPlayerActionDisabled[i] = m_aPlayerCallbackSet[i] = 0;
    m_nFlags1 = kF1ExchangeRunning;
    m_nFlags2 = 0;
    const int model = owner != nullptr ? static_cast<int>(owner->m_nModelIndex) : -1;
    // Without the -1 test, a ped with no model would match an entry of the table that is itself
    // -1.
    const bool grisp = model != -1 && (model == ms_aBigGrispModels[0] || model == ms_aBigGrispModels[1]);
    m_nFlags3 = grisp ? kF3GrispMode : 0;
}

bool CPedSocial::IsReacting() const { return Now() < m_nReactionTime + kReactingMs; }

void CPedSocial::SetWantsToSocializeWithPed(CPed* target, bool ignoreSight, SocialAnimEnum action,
                                            bool forceAggressiveReply) {
    // Stopping has to come first: StopSocializing clears the wish flag, the wish time, the
    // requested act and the forced-reply flag, which are all written below.
    if (ignoreSight && IsSocializing()) StopSocializing();
    // Intimidation, charm and a set emotion belong to one target. Asking for the same target again
    // keeps them; a new one starts from zero.
    if (target != m_pWantedTarget.Get()) {
        m_pWantedTarget = target;
        m_nIntimidationToTarget = m_nCharmToTarget = 0;
        m_nFlags1 &= uint8_t(~kF1EmotionTowardsTargetSet);
    }
    m_nFlags1 |= kF1WantsToSocialize;
    m_nWishTime = Now();
    m_nFlags1 = ignoreSight ? uint8_t(m_nFlags1 | kF1IgnoreSight) : uint8_t(m_nFlags1 & ~kF1IgnoreSight);
    m_nRequestedAction = action;
    m_nFlags3 = forceAggressiveReply ? uint8_t(m_nFlags3 | kF3ForceAggressiveReply)
                                     : uint8_t(m_nFlags3 & ~kF3ForceAggressiveReply);
}

void CPedSocial::StopSocializing() {
    // Runs before the resets, while the partner, the acts and the emotion of the exchange are
    // still in place.
    AdjustMoodMemory();
    m_pSocialPartner = nullptr;
    m_nState = kStateIdle;
    m_nSizeDifference = 0;
    m_nFlags2 &= uint8_t(~kF2InitialAction);
    m_nFlags3 &= uint8_t(~kF3NewExchange);
    m_nSocialAction = m_nLastAction = m_nPartnerAction = kSocialAnimNone;
    m_nWishTime = 0;
    // wantsToSocialize and every first-byte flag above it.
    m_nFlags1 &= uint8_t(kF1LostTemper | kF1AwaitingPayment | kF1EmotionTowardsTargetSet);
    CPed* me = m_pOwner;
    if ((m_nFlags1 & kF1AwaitingPayment) && me != nullptr && me->GetAcceptableGiftType() <= 0) {
        me->SetCanAcceptGift(false);
        me->SetAcceptableGiftType(0);
        m_nFlags1 &= uint8_t(~kF1AwaitingPayment);
    }
    // Placed after the payment block, which may just have called SetCanAcceptGift(false).
    if (me != nullptr && !me->WillAcceptGift()) m_nFlags2 &= uint8_t(~kF2AskedForGift);
    m_nFlags1 &= uint8_t(~kF1LostTemper);
    m_nFlags2 &= uint8_t(~(kF2AuthorityNearby | kF2AuthorityClose | kF2ClosingAction));
    // An emotion locked for an apology ends with the exchange unless kF3LockEmotion holds it. Both
    // flags must be read before the next line clears them.
    if ((m_nFlags3 & kF3ApologyPending) && !(m_nFlags3 & kF3LockEmotion)) m_nLockedEmotion = -1;
    m_nFlags3 &= uint8_t(~(kF3LockEmotion | kF3ApologyPending));
    m_nProvocationCount = 0;
    m_nRequestedAction = kSocialAnimNone;
    UnloadHumiliationAnimGroup();
    UnloadSocialAnimGroup();
    m_nWaitTime = kDefaultWaitMs;
    m_nSocialEmotion = kEmotionIndifferent;
    m_nFlags2 &= uint8_t(~kF2PraisedForArt);
    m_nFlags3 &= uint8_t(~kF3ForceAggressiveReply);
    if (me != nullptr) me->m_PedFlags.Set(96, false);
}

void CPedSocial::Update() {
    if (m_pOwner == nullptr) return;
    LoadPendingAnimGroups();
    if (ReadyToBeKissed() && m_nKissingGroup == -1) SelectPreloadKissingAnimGroup();
    // The stamp is renewed on each update, so the uninterruptible time runs until 400 ms after the
    // last one that finds the player as the grapple target.
    const CPed* grappled = m_pOwner->GetGrappleTarget();
    if (grappled != nullptr && grappled->IsPlayer()) m_nUninterruptibleUntil = Now() + kGrappleHoldMs;
}

void CPedSocial::DoEnding() {
    CPed* partner = m_pSocialPartner.Get();
    // The ped is paid just when it waits for payment and the player's last act towards it was to
    // give. Clearing kF1AwaitingPayment afterwards keeps a second ending from charging the player
    // again.
    if ((m_nFlags1 & kF1AwaitingPayment) && partner != nullptr && partner->IsPlayer() &&
        m_nPartnerAction == kSocialGive && m_pOwner != nullptr) {
        constexpr uint32_t kPaymentCents = 100;
        m_pOwner->AddMoneyInCents(kPaymentCents);
        partner->SubtractMoneyInCents(kPaymentCents);
        m_pOwner->SetAcceptableGiftType(0);
        m_pOwner->SetCanAcceptGift(false);
        m_pAmendsBy = partner;
        m_nFlags1 &= uint8_t(~kF1AwaitingPayment);
        m_nFlags2 |= kF2ClosingAction;
    }
    // In kStateReply ShouldSocialize returns false, so no new exchange can open over the closing
    // act.
    m_nState = kStateReply;
    SetMyAction(false, false, false);
    m_nLastAction = m_nSocialAction;
}

void CPedSocial::ClearAnyStimulusFromTarget() {
    if (m_pOwner == nullptr) return;
    CStimulus* stimulus = m_pOwner->m_pCurrentStimulus;
    // The stimulus must have the owner as its object and the present partner as its subject; one
    // caused by another ped is left for the owner to react to.
    if (stimulus == nullptr || stimulus->GetPedObject() != m_pOwner) return;
    if (m_pSocialPartner.Get() == nullptr || stimulus->GetPedSubject() != m_pSocialPartner.Get()) return;
    m_pOwner->ClearStimulus(stimulus);
    stimulus->m_bFinished = true;
}

void CPedSocial::RememberPartnerAct(CPed* actor, SocialAnimEnum action) {
    // One act can set several marks: kSocialBringItOn makes the actor both dismisser and harasser,
    // kSocialHumiliateAttack both harasser and assaulter.
    if (socialgroups::IsDismissive(action)) m_pDismissedBy = actor;
    if (socialgroups::IsAggressive(action)) m_pHarassedBy = actor;
    if (socialgroups::IsAssault(action)) m_pAssaultedBy = actor;
    // An act outside the table, which has no counter to index, is still stored as the partner's
    // last act below.
    if (InTable(action)) ++m_aReceivedCounts[action];
    m_nPartnerAction = action;
}

// Answers whether the ped should be socializing now, but it is no plain query: it may stop a
// broken exchange, and on success it has opened a new one or moved the present one on through
// OpenExchange.
bool CPedSocial::ShouldSocialize() {
    if (m_pOwner == nullptr) return false;
    CPed& me = *m_pOwner;
    if (NeverSocialises(me)) return false;
    // A partner's OpenExchange puts the ped into kStateAwaitInitiation and DoEnding puts it into
    // kStateReply; from these states it may not open an exchange itself.
    if (m_nState == kStateReply || m_nState == kStateAwaitInitiation || m_nState == kStateAwaitResponse) return false;
    if (me.m_bIgnoreStimuli) return false;
    // An idle ped pauses for kIdleAfterExchangeMs after its last keep-alive stamp, and a wish
    // skips the pause. Lost dice rolls further down set the same stamp, so a refusal is not rolled
    // again on the next frame.
    if (m_nState == kStateIdle && !(m_nFlags1 & kF1WantsToSocialize) && Now() < m_nKeepAliveTime + kIdleAfterExchangeMs)
        return false;

    // The state the ped was in before a lost partner ended its exchange: a
    // ped in the middle of acting keeps its node with no one near.
    const int stateBefore = m_nState;
    CPed* candidate = m_pSocialPartner.Get();
    if (candidate != nullptr) {
        // The act of this round is already chosen in these states. A partner met in another state
        // falls through as the candidate, so that OpenExchange picks the next act.
        if (m_nState == kStateInitiate || m_nState == kStateAwaitReply) return true;
    } else {
        // The partner is gone. Stopping sets the state to idle and clears the wish flag, so
        // someone found below counts as a new exchange.
        if (m_nState != kStateIdle) StopSocializing();
        if (GetWantsToSocialize()) {
            CPed* target = m_pWantedTarget.Get();
            if (target->m_bIgnoreStimuli) return false;
            if (!target->IsPlayer()) {
                if (IsTargetBusy(target)) return false;
                const CPed* theirs = target->m_PedSocial.GetSocialPartner();
                if (theirs != nullptr && theirs != &me) return false;
            } else if (target->m_bInStealthProp || PassingThroughDoor(*target)) {
                return false;
            }
            // Sight is not asked for when the caller waived it, when the player spoke to the ped
            // first or when an apology is due.
            const bool skipSight = (m_nFlags1 & (kF1IgnoreSight | kF1AddressedByPlayer)) || (m_nFlags3 & kF3ApologyPending);
            if (!skipSight && !me.m_PedSense.CanSee(target)) return false;
            if (me.GetHitByPed() == target && (m_nFlags3 & kF3ApologyPending) && Now() - m_nWishTime < 200)
                me.RememberHitByPed(nullptr);
            candidate = target;
        } else {
            // From here on the ped has no wish and talks by chance: it must be wandering, and must
            // find someone within kSearchRange.
            if (!me.CheckInterval(8)) return false;
            if (ObjectivePeds().IsNISRunning() && me.CanBeDeleted()) return false;
            if (PassingThroughDoor(me)) return false;
            if (!HasWanderObjective(me) || !(Plays(me, GlobalName::Wander) || Plays(me, GlobalName::SocialSystem)))
                return false;
            CEntity* found = PedFindStuff::FindClosePed(&me, kSearchRange);
            // The search returns a plain entity, so its type is checked before the cast.
            CPed* ped = found != nullptr && found->IsType(CPed::GetCPed()) ? static_cast<CPed*>(found) : nullptr;
            if (ped == nullptr) {
                return stateBefore == kStateInitiate || stateBefore == kStateAwaitReply ||
                       stateBefore == kStateRespond;
            }
            if (ped->m_bIgnoreStimuli || PassingThroughDoor(*ped)) return false;
            if (me.IsAmbient() && (ped->m_nSurfaceTypeStandingOn == kSurfaceNoSocial ||
                                   me.m_nSurfaceTypeStandingOn == kSurfaceNoSocial))
                return false;
            if (!ped->IsPlayer()) {
                // OpenExchange will overwrite the other ped's state and partner, so that ped must
                // be wandering too, with no wish and no exchange with a third ped.
                const CPedSocial& theirs = ped->m_PedSocial;
                if (ped->m_nCreatedBy == 2 || !HasWanderObjective(*ped)) return false;
                if (theirs.IsInExchange() && theirs.GetSocialPartner() != &me) return false;
                if (theirs.GetWantsToSocialize() || !Plays(*ped, GlobalName::Wander)) return false;
            } else if (ped->m_bInStealthProp || !me.IsVisible()) {
                return false;
            }
            candidate = ped;
        }
    }

    // Read before OpenExchange, which sets kStateInitiate.
    const bool isNew = m_nState == kStateIdle;
    if (candidate->IsPlayer()) return ShouldSocializeWithPlayer(candidate, isNew);
    return ShouldSocializeWithPed(candidate, isNew);
}

bool CPedSocial::ShouldSocializeWithPlayer(CPed* player, bool isNew) {
    if (isNew && !(m_nFlags1 & kF1WantsToSocialize)) {
        if ((m_nFlags3 & kF3GrispMode) && player->m_PedSocial.m_pHarassedBy.Get() == m_pOwner) return false;
        if (SomeoneElseWithPlayer(player, m_pOwner)) return false;
        if (!(m_nFlags3 & kF3ApologyPending)) {
            const SocialEmotionEnum e =
                LockedEmotionApplies(player) ? m_nLockedEmotion : GetSocialEmotionTowardsPed(player, true);
            // Fear normally keeps the ped from starting. If the player is the one it fled from it
            // passes, and OpenExchange turns that into its fear exit.
            if (e == kEmotionTerrified || e == kEmotionAfraid) {
                if (m_pFleeFrom.Get() != player) return false;
            } else if (e >= kEmotionIndifferent) {
                return false;
            } else {
                if (m_pOwner->GetAttitudeTo(player->GetPedType()) >= 2) return false;
                // The roll is 1 to 99, so 24 of 99 rolls refuse; the stamp then starts the idle
                // pause.
                if (1 + Below(99) < 25) {
                    m_nKeepAliveTime = Now();
                    return false;
                }
            }
        }
    }
    return OpenExchange(player, isNew);
}

bool CPedSocial::ShouldSocializeWithPed(CPed* other, bool isNew) {
    if (isNew && !(m_nFlags1 & kF1WantsToSocialize) && !(m_nFlags3 & kF3ApologyPending)) {
        const SocialEmotionEnum e =
            LockedEmotionApplies(other) ? m_nLockedEmotion : GetSocialEmotionTowardsPed(other, true);
        const bool fledFrom = m_pFleeFrom.Get() == other;
        // Refuses and starts the idle pause, so the dice are not thrown again at once. The plain
        // returns of false leave the stamp alone.
        const auto stamp = [this] {
            m_nKeepAliveTime = Now();
            return false;
        };
        if (e == kEmotionTerrified || e == kEmotionAfraid) {
            if (!fledFrom) return false;
        } else if (e == kEmotionWary) {
            return false;
        } else {
            // An indifferent ped passes two rolls, 40 of 99 and then 75 of 99, about 31 percent
            // together. Emotions numbered below it face just the second, about 76 percent, and
            // those above it pass 50 of 99.
            if (e == kEmotionIndifferent && (1 + Below(99) < 60 || fledFrom)) return stamp();
            if (e <= kEmotionIndifferent) {
                if (1 + Below(99) < 25) return stamp();
            } else if (1 + Below(99) < 50) {
                return stamp();
            }
            if (e >= kEmotionIndifferent) {
                // Until the mission is done, exchanges that are not hostile do not start within 3
                // units of the player (9 squared).
                const CPed* player = FindPlayerPed();
                if (player != nullptr && (player->GetPosition() - m_pOwner->GetPosition()).MagnitudeSqr() <= kPlayerNearSq &&
                    !NewKidMissionDone())
                    return false;
            }
        }
    }
    return OpenExchange(other, isNew);
}

bool CPedSocial::OpenExchange(CPed* candidate, bool isNew) {
    CPed* me = m_pOwner;
    const bool withPlayer = candidate->IsPlayer();
    CPedSocial& theirs = candidate->m_PedSocial;
    // Received counts and the running flag describe one exchange, so a new one resets them on both
    // sides. The player's own record is left as it is.
    if (isNew) {
        m_nExchangeStartTime = Now();
        for (int32_t& n : m_aReceivedCounts) n = 0;
        m_nFlags1 &= uint8_t(~kF1ExchangeRunning);
        if (!withPlayer) {
            theirs.m_nExchangeStartTime = Now();
            for (int32_t& n : theirs.m_aReceivedCounts) n = 0;
            theirs.m_nFlags1 &= uint8_t(~kF1ExchangeRunning);
        }
    }
    m_nKeepAliveTime = Now();
    m_pSocialPartner = candidate;
    m_nState = kStateInitiate;
    if (!withPlayer) {
        theirs.m_nKeepAliveTime = Now();
        // Holds the partner back: its own ShouldSocialize returns false in this state, so the two
        // do not open exchanges with each other at once.
        theirs.m_nState = kStateAwaitInitiation;
        theirs.m_pSocialPartner = me;
    }

    const bool locked = LockedEmotionApplies(candidate);
    int myIntimidation = 0;
    SocialEmotionEnum emotion = kEmotionIndifferent;
    if (withPlayer)
        emotion = locked ? m_nLockedEmotion : ExchangeEmotionTowardsPlayer(candidate);
    else
        emotion = ExchangeEmotionTowardsPed(candidate, &myIntimidation, nullptr);
    // Fear exit: a new exchange with the ped this one fled from ends at once.
    if (isNew && (emotion == kEmotionTerrified || emotion == kEmotionAfraid) && m_pFleeFrom.Get() == candidate &&
        (!withPlayer || m_nRequestedAction == kSocialAnimNone)) {
        // The flag and both marks are set before DoEnding, so they are in place when SetMyAction
        // chooses the closing act.
        m_nFlags2 |= kF2ClosingAction;
        m_pHarassedBy = candidate;
        m_pAssaultedBy = candidate;
        DoEnding();
        return false;
    }

    const bool aggressor = m_pHarassedBy.Get() == candidate;
    if (withPlayer) {
        const bool addressed = (m_nFlags1 & kF1AddressedByPlayer) != 0;
        const bool apology = (m_nFlags3 & kF3ApologyPending) != 0;
        // Set when m_nTrueEmotion has been stored already, so that the general store further down
        // does not replace it with the emotion shown.
        bool trueSet = false;
        if (!locked) {
            bool noEffects = true;
            // True while the ped has received no act yet. The reset above makes this so for each
            // new exchange, which lets a preset emotion towards the player apply at its start.
            for (int32_t n : m_aReceivedCounts) noEffects = noEffects && n == 0;
            // A fearful ped whom the player has not harassed hides it: the fear goes into
            // m_nTrueEmotion, while the exchange is played as kEmotionFriendly.
            if (IsFearfulEmotion(emotion) && !aggressor) {
                if (isNew && !apology) {
                    m_nTrueEmotion = emotion;
                    trueSet = true;
                }
                emotion = kEmotionFriendly;
            } else if (m_nEmotionToPlayer != -1 && noEffects && (isNew || addressed) && !apology) {
                emotion = m_nTrueEmotion = m_nEmotionToPlayer;
                trueSet = true;
            }
        }
        m_nSocialEmotion = emotion;
        if (isNew || addressed) {
            SelectPreloadHumiliationAnimGroup(emotion >= kEmotionTerrified);
            SelectPreloadSocialAnimGroup(emotion);
        }
        if (isNew && !apology && !trueSet) m_nTrueEmotion = emotion;
        // A new exchange has just cleared this flag, so an act left over from an earlier one
        // cannot set the tone of the opening.
        const bool running = (m_nFlags1 & kF1ExchangeRunning) != 0;
        SetMyAction(isNew || addressed,
                    (m_nFlags3 & kF3ForceAggressiveReply) ||
                        (socialgroups::IsPartnerAggressive(m_nPartnerAction) && running),
                    socialgroups::IsDismissive(m_nPartnerAction) && running);
        // Both flags serve for one act and are dropped once SetMyAction has used them.
        m_nFlags1 &= uint8_t(~kF1AddressedByPlayer);
        m_nFlags3 &= uint8_t(~kF3ForceAggressiveReply);
        m_nLastAction = m_nSocialAction;
        const SocialAnimEnum partnerRecorded = theirs.m_nPartnerAction;
        theirs.RememberPartnerAct(me, m_nLastAction);
        theirs.m_nPartnerAction = partnerRecorded;  // the player's record keeps its own partner's act
        const bool opening = isNew || addressed;
        theirs.m_nFlags2 = opening ? uint8_t(theirs.m_nFlags2 | kF2InitialAction)
                                   : uint8_t(theirs.m_nFlags2 & ~kF2InitialAction);
        m_nFlags3 = opening ? uint8_t(m_nFlags3 | kF3NewExchange) : uint8_t(m_nFlags3 & ~kF3NewExchange);
        return true;
    }

    if (!locked && emotion >= kEmotionIndifferent && emotion <= kEmotionWary && !aggressor) emotion = kEmotionFriendly;
    // The locked emotion goes in this late because ExchangeEmotionTowardsPed has to run in any
    // case: it fills myIntimidation, which the partner's emotion needs below.
    if (locked) emotion = m_nLockedEmotion;
    m_nSocialEmotion = emotion;
    SetMyAction(isNew, (m_nFlags3 & kF3ForceAggressiveReply) || socialgroups::IsAggressive(theirs.m_nLastAction),
                socialgroups::IsDismissive(theirs.m_nLastAction));
    m_nLastAction = m_nSocialAction;
    m_nFlags3 &= uint8_t(~kF3ForceAggressiveReply);
    // One call settles both acts of the round, and the order matters: the partner records this
    // act, takes its emotion from it and then chooses its answer. After kSocialBringItOn it holds
    // the owner as dismisser and harasser, and both tone arguments of its SetMyAction are true.
    theirs.RememberPartnerAct(me, m_nLastAction);
    theirs.m_nSocialEmotion = theirs.PartnerEmotionAfterMyAction(me, myIntimidation);
    theirs.SetMyAction(false, socialgroups::IsAggressive(m_nLastAction), socialgroups::IsDismissive(m_nLastAction));
    theirs.m_nFlags2 = isNew ? uint8_t(theirs.m_nFlags2 | kF2InitialAction)
                             : uint8_t(theirs.m_nFlags2 & ~kF2InitialAction);
    m_nFlags3 = isNew ? uint8_t(m_nFlags3 | kF3NewExchange) : uint8_t(m_nFlags3 & ~kF3NewExchange);
    theirs.m_nLastAction = theirs.m_nSocialAction;
    // The answer is recorded on the owner's side as well, so its marks and counts are up to date
    // for the next round.
    RememberPartnerAct(candidate, theirs.m_nLastAction);
    return true;
}
