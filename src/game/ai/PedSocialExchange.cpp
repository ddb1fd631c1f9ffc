// Running and ending a social exchange: what the action tree calls while an
// action starts, while the ped waits and once the action has played; the
// per-frame exit test, the apology window after a hit, the script callbacks
// and the ambient override nodes.
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/GlobalName.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/PedSocial.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SocialOverrideNodes.h"
#include "game/ai/StimulusBuffer.h"
#include "game/ai/detail/SocialExchangeRules.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/CutsceneAudio.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace sr = socialrules;

namespace {

// Drives a social exchange as a small state machine shared by two peds' records.
// SocializeActionStarting raises a hold flag, SocializeActionComplete waits for it to drop,
// applies what the action does and moves the state on, and SocializeWait watches the clock while a
// reply is due. Between two peds, each step sets the states of both records, and CompleteWithPed
// decides by temper, boredom or contentment how it continues. TestForExitCondition breaks off
// exchanges that the world has overtaken. ShouldAllowApology opens a window after a hit by locking
// a passing emotion and keeping the true one for later.
constexpr uint32_t kExchangeDragMs = 30000;
constexpr uint32_t kKissWaitMs = 30000;
constexpr uint32_t kSettleMs = 500;
constexpr uint32_t kIdleExchangeMs = 45000;
// Compared with a squared distance, so 200 means about 14.1 units, and the 500 for
// mission-critical peds about 22.4.
constexpr float kApartSq = 200.0f;
constexpr float kCriticalApartSq = 500.0f;
constexpr float kNoApologyDamage = 20.0f;
constexpr float kHangOutLifetime = 6.0f;

// The main controller plays the node (or below it).
bool MainPlays(const CPed& ped, const ActionTreeName& name) {
    ActionController* controller = ped.GetActionController();
    return controller != nullptr && controller->IsPlaying(name, true, false);
}

// One of the controllers the main one spawned plays the node.
bool SpawnedPlays(const CPed& ped, const ActionTreeName& name) {
    // A node that the main controller plays makes this false, even if a spawned one plays it too.
    ActionController* controller = ped.GetActionController();
    return controller != nullptr && controller->IsPlaying(name, true, true) && !controller->IsPlaying(name, true, false);
}

bool ExchangePassingThroughDoor(const CPed& ped) { return ped.m_pDoorRef.Get() != nullptr; }

bool HasNoSocialLife(const CPed& ped) {
    const int model = static_cast<int>(ped.m_nModelIndex);
    // The tests against -1 keep an unset model index from matching a ped whose own index is -1.
    return (MI_RATPED != -1 && model == MI_RATPED) || (MI_PUNCHBAG != -1 && model == MI_PUNCHBAG) || ped.IsDog();
}

// Tattling needs a positive stat 7, an authority nearby and an ambient ped that no mission depends
// on; otherwise the ped flees instead.
bool OffersTattle(const CPed& ped, uint8_t flags2) {
    return ped.GetStat(7) > 0 && (flags2 & CPedSocial::kF2AuthorityNearby) && ped.IsAmbient() &&
           !sr::IsMissionCritical(ped);
}

// The player's acts the end of an action reads, in the order they are tested.
enum CompletedAct : int { kDoneAggressive = 1, kDoneAssault = 2, kDoneGift = 4, kDoneDismissive = 8, kDoneTaunt = 16 };
struct CompletedActRow {
    StimulusEnum kind;
    SocialAnimEnum counted;
    int act;
};
// The first row that matches ends the search, so one act is taken per completed action. The
// counted column names the act whose received count goes up; a shove, for instance, is counted as
// kSocialHumiliateAttack. A snub is taken up but neither counts nor sets a bit.
constexpr CompletedActRow kCompletedActs[] = {
    {sr::kStimulusPlayerShove, kSocialHumiliateAttack, kDoneAggressive | kDoneAssault},
    {sr::kStimulusPlayerInsult, kSocialInsult1, kDoneAggressive},
    {sr::kStimulusPlayerSnub, kSocialAnimNone, 0},
    {sr::kStimulusPlayerGift, kSocialGive, kDoneGift},
    {sr::kStimulusPlayerChallenge, kSocialBringItOn, kDoneAggressive},
    {sr::kStimulusPlayerExtort, kSocialExtort, kDoneAggressive},
    {sr::kStimulusPlayerTaunt, kSocialLaugh, kDoneAggressive | kDoneTaunt},
    {sr::kStimulusPlayerDismiss, kSocialDismissShrug, kDoneDismissive},
};

// The two sums of a ped's received acts; the charm sum also takes half of
// every charm effect counted for the other ped.
struct ExchangeSums {
    int intimidation = 0;
    int charm = 0;
};

// Fills both sums in one pass and adds to what they hold, so the caller passes fresh ones. The
// signs come from a tendency with no intimidation in it, that is, from the stats alone. An insult
// with a charm effect of -3 costs its receiver 3 and the other ped 1.
void SumExchange(const CPedSocial& a, const CPedSocial& b, ExchangeSums* sa, ExchangeSums* sb) {
    const int signA = a.CalculateAggroTendency(0) >= 0 ? 1 : -1;
    const int signB = b.CalculateAggroTendency(0) >= 0 ? 1 : -1;
    for (int action = 0; action < kSocialAnimNone; ++action) {
        const int na = a.m_aReceivedCounts[action];
        if (na >= 1) {
            const int charm = CPedSocial::ActionEffectOnCharm(action, sr::Column(na));
            sa->intimidation += signA * CPedSocial::ActionEffectOnIntimidation(action, sr::Column(na));
            sa->charm += charm;
            sb->charm += charm / 2;
        }
        const int nb = b.m_aReceivedCounts[action];
        if (nb >= 1) {
            const int charm = CPedSocial::ActionEffectOnCharm(action, sr::Column(nb));
            sb->intimidation += signB * CPedSocial::ActionEffectOnIntimidation(action, sr::Column(nb));
            sb->charm += charm;
            sa->charm += charm / 2;
        }
    }
}

// Whether the ped of that record loses its temper against the other one.
bool TemperGoes(const CPedSocial& self, const CPed* other, SocialAnimEnum otherLast, const ExchangeSums& sums) {
    // The conditions are tested before the roll at the end, so no random number is drawn for a ped
    // that cannot lose its temper. A ped larger than the other one keeps calm, as does one with a
    // locked emotion or an authority close by.
    const CPed& me = *self.m_pOwner;
    if ((self.m_nFlags2 & CPedSocial::kF2AuthorityClose) || self.m_nLockedEmotion != -1) return false;
    if (!socialgroups::IsAggressive(self.m_nLastAction) && !socialgroups::IsAggressive(otherLast)) return false;
    if (self.m_pHarassedBy.Get() != other || self.m_nSocialEmotion != kEmotionHostile || self.m_nSizeDifference > 0)
        return false;
    // Intimidation of 4 and charm of -3 make 7, just enough for a fuse of 7. Charm received
    // therefore buys patience.
    if (sums.intimidation - sums.charm < CPedSocial::FuseLength(me.GetPedType())) return false;
    return sr::Below(100) < me.GetStat(14);
}

bool BoredOf(const CPedSocial& self, const ExchangeSums& sums, int elapsed) {
    if (self.m_nLockedEmotion != -1) return false;
    if (socialgroups::IsDismissive(self.m_nLastAction) && sr::Below(100) < 25) return true;
    // The charm needed to hold interest rises by 1 every three seconds. With a fuse of 3, 15000 ms
    // ask for 15000 / 3000 - 3 = 2, so a charm of 1 is at risk of boredom and 2 is not.
    return sums.charm < elapsed / 3000 - CPedSocial::FuseLength(self.m_pOwner->GetPedType()) && sr::Below(100) < 33;
}

// Here the bar rises every two seconds. The caller asks for a charm above 2, so with a charm of 3
// and a fuse of 3 the first chance comes at 14000 ms, when 7 - 3 = 4 exceeds it.
bool SatisfiedWith(const CPedSocial& self, const ExchangeSums& sums, int elapsed) {
    return sums.charm < elapsed / 2000 - CPedSocial::FuseLength(self.m_pOwner->GetPedType()) && sr::Below(100) < 75;
}

}  // namespace

const char* CPedSocial::AmbientOverrideNode(SocialAnimEnum action) {
    return socialoverride::OverridePath(false, action);
}

const char* CPedSocial::AmbientDefaultFile(SocialAnimEnum action) {
    return socialoverride::DefaultFile(false, action);
}

void CPedSocial::StopSelf() {
    ClearAnyStimulusFromTarget();
    StopSocializing();
}

void CPedSocial::EndExchange() {
    CPed* partner = m_pSocialPartner.Get();
    // The partner's stimuli are cleared just if it is in this exchange too; one that has turned to
    // someone else is left alone.
    if (partner != nullptr && partner->m_PedSocial.m_pSocialPartner.Get() == m_pOwner)
        partner->m_PedSocial.ClearAnyStimulusFromTarget();
    StopSelf();
}

void CPedSocial::StopBoth() {
    // The partner is fetched first, so the calls on it do not depend on what StopSocializing
    // leaves in this record.
    CPed* partner = m_pSocialPartner.Get();
    ClearAnyStimulusFromTarget();
    if (partner != nullptr) partner->m_PedSocial.ClearAnyStimulusFromTarget();
    StopSocializing();
    if (partner != nullptr) partner->m_PedSocial.StopSocializing();
}

// Ends by way of a closing action, unlike the Stop functions above. The flag has to be set before
// DoEnding runs, and LoseTemper sets its own flag in the same order.
void CPedSocial::Close() {
    m_nFlags2 |= kF2ClosingAction;
    DoEnding();
}

void CPedSocial::LoseTemper() {
    m_nFlags1 |= kF1LostTemper;
    DoEnding();
}

// Ends the apology window without an apology: a fearful ped backs down, and another one loses its
// temper. A locked emotion decides in place of the one shown.
void CPedSocial::EndApologyWait() {
    const bool fearful = m_nLockedEmotion != -1 ? sr::IsFearful(m_nLockedEmotion) : sr::IsFearful(m_nSocialEmotion);
    if (fearful) {
        m_nFlags3 &= uint8_t(~kF3ApologyPending);
        Close();
    } else {
        LoseTemper();
    }
}

// Also used on the owner itself to see whether it can still take part. A null ped counts as not
// busy.
bool CPedSocial::IsTargetBusy(CPed* ped) {
    if (ped == nullptr) return false;
    if (ExchangePassingThroughDoor(*ped) || ped->m_bIgnoreStimuli) return true;
    const Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    if (current != nullptr && (current->GetKind() == kObjectiveAttackPed || current->GetKind() == kObjectiveBreakProp))
        return true;
    return SpawnedPlays(*ped, GlobalName::Combat) || SpawnedPlays(*ped, GlobalName::CombatActions);
}

// Returns true if the action may run, having raised the hold flag that SocializeActionComplete
// waits on. False means that it should not start, because the player has done nothing to answer or
// has just stepped in.
bool CPedSocial::SocializeActionStarting() {
    if (m_pOwner == nullptr) return false;
    CPed& me = *m_pOwner;
    CPed* partner = m_pSocialPartner.Get();
    if (partner != nullptr && partner->IsPlayer() && socialgroups::IsInterruptible(m_nSocialAction)) {
        if (ReadPlayerStimulus(true)) {
            me.m_PedFlags.Set(sr::kFlagSocialHold, true);
            return true;
        }
        // No player act was found, so the flag is dropped and the interruptible action does not
        // begin.
        m_nFlags1 &= uint8_t(~kF1IgnoreSight);
        return false;
    }
    CPed* player = FindPlayerPed();
    const bool grisping = IsGrisping();
    if (player != nullptr && partner != nullptr && (grisping || IsBeingGrisped())) {
        // The player may step in between a tormentor and its victim.
        CPed* tormentor = grisping ? &me : partner;
        CPed* victim = grisping ? partner : &me;
        const CStimulus* greeting = CStimulusBuffer::FindStimulus(player, sr::kStimulusPlayerGreet, -1);
        // The insult is looked up just when there is no greeting, so a greeting takes precedence
        // if both are present.
        const CStimulus* insult =
            greeting == nullptr ? CStimulusBuffer::FindStimulus(player, sr::kStimulusPlayerInsult, -1) : nullptr;
        const bool forVictim = greeting != nullptr && greeting->GetPedObject() == victim;
        const bool forTormentor = (greeting != nullptr && greeting->GetPedObject() == tormentor) ||
                                  (insult != nullptr && insult->GetPedObject() == tormentor);
        // An insult aimed at the victim changes nothing; a greeting to either ped or an insult to
        // the tormentor breaks the two apart.
        if (forVictim || forTormentor) {
            CPedSocial& bully = tormentor->m_PedSocial;
            // The bully leaves the old exchange before it is given the player as its new target,
            // while the victim still gets a closing action.
            bully.StopSelf();
            bully.SetWantsToSocializeWithPed(player, false, kSocialAnimNone, false);
            victim->m_PedSocial.Close();
            if (forTormentor) player->m_PedSocial.PlayerSocializing(tormentor);
            return false;
        }
    }
    me.m_PedFlags.Set(sr::kFlagSocialHold, true);
    return true;
}

// Returns true if a script has taken over this action. With no valid callback, or one registered
// for the other phase, the action tree carries on as usual.
bool CPedSocial::SocialScriptCallback(bool afterAction, SocialAnimEnum action) {
    if (m_pOwner == nullptr) return false;
    CPed& me = *m_pOwner;
    if (action == kSocialAnimNone) action = m_nSocialAction;
    if (action < 0 || action >= kSocialAnimNone || !m_aActionCallbacks[action].IsValid()) return false;
    // While the hold lasts, the callback counts as handled and is not called again.
    if (me.m_PedFlags.Get(sr::kFlagCallbackHold)) return true;
    const uint8_t phase = m_aCallbackPhases[action];
    if (phase != (afterAction ? 1 : 0)) return false;
    const int id = static_cast<int>(me.GetUniqueId());
    m_aActionCallbacks[action].Call(&id, 1, true);
    // A callback at the start stands in for the action, so the state is advanced here as
    // SocializeActionComplete would have done. The partner's record moves in step: after an
    // opening it owes a reply, and after a reply it owes a response.
    if (!afterAction) {
        m_nFlags1 |= kF1ExchangeRunning;
        CPed* partner = m_pSocialPartner.Get();
        if (partner != nullptr && partner->IsPlayer()) {
            m_nKeepAliveTime = sr::Now();
            m_nState = m_nState == kStateReply ? kStateRespond : kStateAwaitReply;
        } else if (partner != nullptr) {
            CPedSocial& theirs = partner->m_PedSocial;
            if (m_nState == kStateInitiate || m_nState == kStateReply) {
                const bool opening = m_nState == kStateInitiate;
                m_nState = opening ? kStateAwaitReply : kStateAwaitResponse;
                theirs.m_nState = opening ? kStateReply : kStateRespond;
                m_nKeepAliveTime = theirs.m_nKeepAliveTime = sr::Now();
            }
        }
    }
    // Without this, SocializeActionComplete would go on waiting for the hold to drop.
    me.m_PedFlags.Set(sr::kFlagSocialHold, false);
    return true;
}

// Returns true for as long as the ped should keep waiting. False ends the wait, either because an
// answer is due or because the exchange was closed.
bool CPedSocial::SocializeWait() {
    if (m_pOwner == nullptr) return false;
    CPed& me = *m_pOwner;
    m_nFlags1 |= kF1ExchangeRunning;
    CPed* partner = m_pSocialPartner.Get();
    if (partner != nullptr && !partner->IsPlayer() && m_nState != kStateReply &&
        SpawnedPlays(me, GlobalName::PlaySocialAnimation))
        return true;
    if (m_nState != kStateAwaitReply && m_nState != kStateAwaitInitiation) return false;

    const uint32_t timeout = ReadyToBeKissed() ? kKissWaitMs : m_nWaitTime;
    // A grapple restarts the wait on each call, so it does not run out in the meantime.
    if (me.GetGrappleTarget() != nullptr) m_nKeepAliveTime = sr::Now();
    if (partner != nullptr && partner->IsPlayer() && SpeechManager::IsBusyOrQueued(partner, -1, -1))
        m_nKeepAliveTime += CTimer::m_snTimeInMilliseconds - CTimer::m_snPreviousTimeInMilliseconds;
    if (partner == nullptr) {
        StopSelf();
        return false;
    }
    const uint32_t waited = sr::Now() - m_nKeepAliveTime;
    if (!partner->IsPlayer()) {
        const CPedSocial& theirs = partner->m_PedSocial;
        const CPed* theirPartner = theirs.m_pSocialPartner.Get();
        // A partner that merely has someone else does not count as gone while this ped's emotion
        // is locked.
        const bool left = theirs.m_nState == kStateIdle || theirPartner == nullptr ||
                          (theirPartner != &me && m_nLockedEmotion == -1);
        // Half the wait time is allowed before a departed partner closes the exchange. A partner
        // that is still present has no time limit here.
        if (left && waited >= m_nWaitTime / 2) {
            Close();
            return false;
        }
        return true;
    }
    if (waited < timeout) return ReadPlayerStimulus(false);

    // The player let the time run out, and the first case that fits decides. Within the apology
    // window the ped prompts again by going to the respond state, until a provocation count of 2
    // ends the window.
    if (m_nFlags3 & kF3ApologyPending) {
        if (m_nProvocationCount == 2) {
            EndApologyWait();
        } else if (m_nState == kStateAwaitReply) {
            m_nState = kStateRespond;
            m_nKeepAliveTime = sr::Now();
        }
    } else if (m_nState == kStateAwaitReply && m_nLockedEmotion != -1) {
        m_nState = kStateRespond;
        m_nKeepAliveTime = sr::Now();
    } else if (m_nFlags3 & kF3GrispMode) {
        m_nState = kStateRespond;
        m_nKeepAliveTime = sr::Now();
        m_nFlags2 |= kF2ClosingAction;
    } else if (m_nFlags1 & kF1AwaitingPayment) {
        m_nState = kStateReply;
        // Setting the last action along with the current one keeps later tests, which read the
        // last action, in step with what is about to play.
        m_nSocialAction = m_nLastAction = kSocialHumiliateAttack;
    } else {
        Close();
    }
    return false;
}

// Returns true while the action is still playing or held, and false once its result has been
// applied. Each case either ends the exchange and returns, or breaks out to the common steps that
// pass the turn on.
bool CPedSocial::SocializeActionComplete() {
    if (m_pOwner == nullptr) return false;
    CPed& me = *m_pOwner;
    const bool endedWellBefore = (m_nFlags1 & kF1EndedWell) != 0;
    m_nFlags1 |= kF1ExchangeRunning;
    m_nFlags2 &= uint8_t(~kF2InitialAction);
    m_nFlags3 &= uint8_t(~kF3NewExchange);
    if (m_nState != kStateIdle) {
        if (SpawnedPlays(me, GlobalName::PlaySocialAnimation)) return true;
        // The hold keeps the action open until it is released. An exchange already marked as
        // having ended well does not wait for that.
        if (me.m_PedFlags.Get(sr::kFlagSocialHold) && !endedWellBefore) return true;
    }
    CPed* partner = m_pSocialPartner.Get();
    const bool withPlayer = partner != nullptr && partner->IsPlayer();
    const bool critical = sr::IsMissionCritical(me);

    // The player's act since the action began.
    int act = 0;
    bool read = false;
    CStimulus* stimulus = nullptr;
    if (withPlayer) {
        for (const CompletedActRow& row : kCompletedActs) {
            // Set anew for each row, since the call takes the pointer by address and may change
            // it.
            stimulus = me.m_pCurrentStimulus;
            if (!PedReceivedStimulusFromTarget(row.kind, &stimulus)) continue;
            read = true;
            act = row.act;
            if (row.counted != kSocialAnimNone) ++m_aReceivedCounts[row.counted];
            break;
        }
        if (!read) stimulus = nullptr;
        if (act & kDoneAggressive) {
            m_pAmendsBy = nullptr;
            m_pHarassedBy = partner;
            if (act & (kDoneAssault | kDoneTaunt)) {
                m_nPartnerAction = kSocialAngryShove;
                m_pAssaultedBy = partner;
                partner->m_PedMemory.m_bHasAggressed = true;
                // If violence leaves no room for an apology, the ped tattles or flees at once as
                // its reply. The three excluded actions are already answers of that kind and are
                // allowed to finish.
                if (!IsApologyPossibleForViolence() && m_nSocialAction != kSocialLostTemper &&
                    m_nSocialAction != kSocialTattle && m_nSocialAction != kSocialFlee) {
                    m_nState = kStateReply;
                    m_nSocialAction = m_nLastAction = OffersTattle(me, m_nFlags2) ? kSocialTattle : kSocialFlee;
                    return false;
                }
            } else {
                m_nPartnerAction = kSocialLaugh;
            }
        } else if (act & kDoneDismissive) {
            m_nPartnerAction = kSocialDismissShrug;
        }
    }
    const bool gift = (act & kDoneGift) != 0;
    // A gift settles the matter if one was asked for, payment is awaited, or the ped requires a
    // type it accepts. Another gift is noted but does not end the exchange by itself.
    const bool giftSettles = (m_nFlags1 & kF1AwaitingPayment) || (m_nFlags2 & kF2AskedForGift) ||
                             (me.GetAcceptableGiftType() > 0 && me.m_PedFlags.Get(sr::kFlagGiftRequired));
    // Keeps the exchange open: a closing already begun is called off, and the ped is to respond
    // with a fresh timer.
    const auto goOn = [this] {
        m_nFlags2 &= uint8_t(~kF2ClosingAction);
        m_nKeepAliveTime = sr::Now();
        m_nState = kStateRespond;
        return false;
    };
    const auto settleGift = [this] {
        m_nPartnerAction = kSocialGive;
        m_nFlags2 &= uint8_t(~kF2ClosingAction);
        DoEnding();
        return false;
    };

    switch (m_nSocialAction) {
        case kSocialDismissShrug:
        case kSocialLaugh:
        case kSocialWave:
        case kSocialAcceptApology: {
            sr::FinishAndDrop(me, stimulus);
            // Further aggression after a laugh or an accepted apology costs the ped its temper,
            // while after a shrug or a wave it answers.
            if (act & kDoneAggressive) {
                if (m_nSocialAction == kSocialLaugh || m_nSocialAction == kSocialAcceptApology) {
                    LoseTemper();
                    return false;
                }
                return goOn();
            }
            if (act & kDoneDismissive) return goOn();
            if (gift) {
                m_nPartnerAction = kSocialGive;
                if (giftSettles) return settleGift();
            }
            if (m_nSocialAction == kSocialAcceptApology) {
                m_pAmendsBy = partner;
                if (critical && withPlayer) {
                    // ShouldAllowApology locked a passing emotion; this puts the true one back.
                    // The lock remains just if kF3LockEmotion recorded one from before the hit.
                    SetSocialEmotionTowardsPed(partner, m_nTrueEmotion, false, (m_nFlags3 & kF3LockEmotion) != 0);
                    m_nSocialEmotion = m_nTrueEmotion;
                    m_nFlags3 &= uint8_t(~kF3ApologyPending);
                    // A mission-critical ped stays in the exchange with the player, while other
                    // peds stop both sides below.
                    break;
                }
                if (!(m_nFlags2 & kF2CharmFloorZero)) {
                    SetSocialEmotionTowardsPed(partner, m_nTrueEmotion, false, true);
                    // Stored here as well, because GetSocialEmotionTowardsPed answers from this
                    // field for the current partner.
                    m_nSocialEmotion = m_nTrueEmotion;
                }
            }
            StopBoth();
            return false;
        }
        // The fleeing ped ends its own side; the partner loses its stimuli if it was still facing
        // this ped.
        case kSocialFlee:
            if (partner == nullptr) break;
            m_nKeepAliveTime = sr::Now();
            m_pFleeFrom = partner;
            me.m_ObjectiveQueue.JumpQueue(new FleeObjective(&me, partner));
            if (partner->m_PedSocial.m_pSocialPartner.Get() == &me) partner->m_PedSocial.ClearAnyStimulusFromTarget();
            StopSelf();
            return false;
        case kSocialTattle:
            if (partner == nullptr) break;
            m_nKeepAliveTime = sr::Now();
            ClearAnyStimulusFromTarget();
            partner->m_PedSocial.ClearAnyStimulusFromTarget();
            // The offender is recorded in memory and as the target before the exchange is dropped.
            me.m_PedMemory.SetEvaluatedPed(partner);
            me.m_PedTarget.SetTarget(partner);
            StopSocializing();
            return false;
        case kSocialLostTemper:
            if (partner == nullptr) break;
            me.m_ObjectiveQueue.JumpQueue(new AttackPedObjective(&me, partner, 2));
            ClearAnyStimulusFromTarget();
            partner->m_PedSocial.ClearAnyStimulusFromTarget();
            StopSocializing();
            return false;
        case kSocialGive: {
            if (partner == nullptr) break;
            // The more afraid the ped, the more it hands over: 100 cents when wary, 500 when
            // afraid, 1000 when terrified, and nothing otherwise. The same sum leaves one ped and
            // reaches the other.
            const uint32_t cents = m_nSocialEmotion == kEmotionWary       ? 100u
                                   : m_nSocialEmotion == kEmotionAfraid    ? 500u
                                   : m_nSocialEmotion == kEmotionTerrified ? 1000u
                                                                           : 0u;
            if (cents != 0) {
                me.SubtractMoneyInCents(cents);
                partner->AddMoneyInCents(cents);
            }
            m_nKeepAliveTime = sr::Now();
            me.m_ObjectiveQueue.JumpQueue(new FleeObjective(&me, partner));
            ClearAnyStimulusFromTarget();
            partner->m_PedSocial.ClearAnyStimulusFromTarget();
            if (!withPlayer && partner->m_PedSocial.m_pSocialPartner.Get() == &me) partner->m_PedSocial.Close();
            StopSocializing();
            return false;
        }
        case kSocialChitChat:
        case kSocialPraise:
            // Two peds may settle down together if both are school kids, neither is, or they share
            // a type. A friendly talk then ends for both at once, without a closing action.
            if (partner != nullptr && !withPlayer &&
                (me.IsSchoolKid() == partner->IsSchoolKid() || me.GetPedType() == partner->GetPedType())) {
                // interim(game/ai): dynamic points of interest and their groups
                // come with the POI manager's own work; the shared spot is named.
                const CVector middle = (me.GetPosition() + partner->GetPosition()) * 0.5f;
                MARROWFEN_TRACE("CPedSocial::HangOut", middle.x, middle.y, middle.z, kHangOutLifetime);
                StopBoth();
                return false;
            }
            if (m_nSocialAction == kSocialChitChat && withPlayer) {
                sr::FinishAndDrop(me, stimulus);
                if (act & (kDoneAggressive | kDoneDismissive)) return goOn();
                if (gift) {
                    m_nPartnerAction = kSocialGive;
                    if (giftSettles) return settleGift();
                    return false;
                }
                Close();
                return false;
            }
            break;
        case kSocialHumiliateAttack:
            sr::FinishAndDrop(me, stimulus);
            if (act & kDoneAggressive) {
                LoseTemper();
                return false;
            }
            if (act & kDoneDismissive) return goOn();
            if ((m_nFlags1 & kF1IgnoreSight) && withPlayer) {
                StopSelf();
                return false;
            }
            // A humiliation that met no resistance is followed by a laugh, queued as a reply, and
            // a partner that is not the player closes its own side.
            m_nState = kStateReply;
            m_nSocialAction = m_nLastAction = kSocialLaugh;
            if (partner != nullptr && !withPlayer) partner->m_PedSocial.Close();
            return false;
        case kSocialFollow:
            // Following goes on just while the ped is flagged as a follower, has no override for
            // the action and belongs to no mission.
            if (!me.m_PedFlags.Get(sr::kFlagFollowsPlayer) || m_aSocialOverrides[kSocialFollow] != 0 ||
                sr::IsMissionPed(me)) {
                if (partner != nullptr) partner->m_PedSocial.ClearAnyStimulusFromTarget();
                StopSelf();
                return false;
            }
            break;
        default:
            break;
    }

    // The exchange goes on.
    if ((m_nFlags3 & kF3ApologyPending) && m_nProvocationCount == 3) {
        EndApologyWait();
        return false;
    }
    if ((m_nFlags1 & kF1IgnoreSight) && withPlayer) {
        // An ambient ped without authority is spared if the player has done nothing: it loses the
        // flag and stays in the exchange with its state unchanged. Other peds stop.
        if (me.IsAmbient() && !me.IsAuthority() && !ReadPlayerStimulus(false))
            m_nFlags1 &= uint8_t(~kF1IgnoreSight);
        else
            StopSelf();
        return false;
    }
    if (partner == nullptr) {
        StopSelf();
        return false;
    }
    if (!withPlayer && m_nLockedEmotion == -1) {
        const CPed* theirPartner = partner->m_PedSocial.m_pSocialPartner.Get();
        // A partner with no partner of its own is accepted here; one that is dead or engaged with
        // a third ped is not.
        if (partner->m_bIsDead || (theirPartner != nullptr && theirPartner != &me)) {
            Close();
            return false;
        }
    }
    if (withPlayer) {
        m_nKeepAliveTime = sr::Now();
        // After a reply it is this ped's turn again; after another action the player owes an
        // answer.
        m_nState = m_nState == kStateReply ? kStateRespond : kStateAwaitReply;
        return false;
    }
    if (m_nState == kStateInitiate) {
        m_nKeepAliveTime = sr::Now();
        m_nState = kStateAwaitReply;
        partner->m_PedSocial.m_nState = kStateReply;
        return false;
    }
    if (m_nState == kStateReply) return CompleteWithPed(partner);
    return false;
}

// This ped has replied to another ped: temper, boredom or a good end decide
// whether the exchange goes on.
bool CPedSocial::CompleteWithPed(CPed* partner) {
    CPedSocial& theirs = partner->m_PedSocial;
    const uint32_t elapsedMs = sr::Now() - m_nExchangeStartTime;
    // The time limit is waived for a locked emotion. A ped on either side that has the flag set
    // ends the exchange, limit or not.
    if (m_nLockedEmotion == -1 &&
        (elapsedMs >= kExchangeDragMs || (m_nFlags1 & kF1IgnoreSight) || (theirs.m_nFlags1 & kF1IgnoreSight))) {
        StopBoth();
        return false;
    }
    ExchangeSums mine, others;
    SumExchange(*this, theirs, &mine, &others);
    const int elapsed = static_cast<int>(elapsedMs);

    // Temper is tested before boredom, and this ped before its partner, so one outcome applies if
    // several would. The loser of temper ends first, then the other closes.
    if (TemperGoes(*this, partner, theirs.m_nLastAction, mine)) {
        LoseTemper();
        // The partner may lose its temper too if its emotion is at or below indifference in the
        // enum, so the order of those values matters here.
        if (theirs.m_nSocialEmotion <= kEmotionIndifferent) theirs.m_nFlags1 |= kF1LostTemper;
        theirs.Close();
        return false;
    }
    if (TemperGoes(theirs, m_pOwner, m_nLastAction, others)) {
        theirs.LoseTemper();
        if (m_nSocialEmotion <= kEmotionIndifferent) m_nFlags1 |= kF1LostTemper;
        Close();
        return false;
    }
    // A greeting alone cannot bore either ped, which gives the exchange a chance to begin. If one
    // is bored, both close.
    if (m_nSocialAction != kSocialGreeting && (BoredOf(*this, mine, elapsed) || BoredOf(theirs, others, elapsed))) {
        Close();
        theirs.Close();
        return false;
    }
    // Both sides must be above a charm of 2 with no aggressive last act. The exchange still takes
    // its next step, but with the flag set SocializeActionComplete no longer waits on the hold.
    if (!socialgroups::IsAggressive(m_nLastAction) && !socialgroups::IsAggressive(theirs.m_nLastAction) &&
        mine.charm > 2 && others.charm > 2 &&
        (SatisfiedWith(*this, mine, elapsed) || SatisfiedWith(theirs, others, elapsed))) {
        m_nFlags1 |= kF1EndedWell;
        theirs.m_nFlags1 |= kF1EndedWell;
    }
    m_nState = kStateAwaitResponse;
    theirs.m_nState = kStateRespond;
    return false;
}

// Runs its tests from the hardest reason to the mildest. StopSelf is used where the world or the
// partner rules an exchange out, and EndExchange, which also clears the partner's stimuli, where
// it has fallen apart.
void CPedSocial::TestForExitCondition() {
    if (m_pOwner == nullptr || m_nState == kStateIdle) {
        // An idle ped may still be waiting to approach someone. That wish is dropped if it is busy
        // itself or the target has died.
        if (m_pOwner != nullptr && (m_nFlags1 & kF1WantsToSocialize) && m_pWantedTarget.Get() != nullptr &&
            (IsTargetBusy(m_pOwner) || m_pWantedTarget.Get()->m_bIsDead))
            m_nFlags1 &= uint8_t(~kF1WantsToSocialize);
        return;
    }
    CPed& me = *m_pOwner;
    if ((ObjectivePeds().IsNISRunning() && me.CanBeDeleted()) || CCutsceneMgr::IsRunning() || me.m_bIgnoreStimuli) {
        StopSelf();
        return;
    }
    CPed* partner = m_pSocialPartner.Get();
    const bool running = (m_nFlags1 & kF1ExchangeRunning) != 0;
    const bool settled = sr::Now() - m_nExchangeStartTime > kSettleMs;
    if (partner != nullptr) {
        const CPedSocial& theirs = partner->m_PedSocial;
        // A partner that now wants to socialize with someone else counts as lost, even if it still
        // stands beside this ped.
        if (partner->m_bIgnoreStimuli || partner->m_bIsDead || ExchangePassingThroughDoor(*partner) ||
            (theirs.GetWantsToSocialize() && theirs.m_pWantedTarget.Get() != &me)) {
            StopSelf();
            return;
        }
        // A ped still on its way to its target is exempt from the distance and idle limits, as it
        // may start from far off.
        if (!(m_nFlags1 & kF1WantsToSocialize)) {
            const float limit = sr::IsMissionCritical(me) ? kCriticalApartSq : kApartSq;
            if ((partner->GetPosition() - me.GetPosition()).MagnitudeSqr() > limit ||
                sr::Now() - m_nKeepAliveTime > kIdleExchangeMs) {
                EndExchange();
                return;
            }
        }
        // The partner's nodes are judged once the exchange is running and 500 ms old, since before
        // that it may not have entered its social node. A controller without a current node is not
        // held against it.
        if (!partner->IsPlayer() && settled && running) {
            const ActionController* controller = partner->GetActionController();
            if (controller != nullptr && controller->GetCurrentNode() != nullptr &&
                !MainPlays(*partner, GlobalName::SocialSystem) && !MainPlays(*partner, GlobalName::Wander) &&
                !MainPlays(*partner, GlobalName::StimuliResponse)) {
                EndExchange();
                return;
            }
        }
        if (partner->IsPlayer() && partner->m_bInStealthProp) {
            EndExchange();
            return;
        }
    }
    if (IsTargetBusy(&me)) {
        EndExchange();
        return;
    }
    // This ped's own nodes are checked as soon as either condition holds, a looser test than the
    // one for the partner.
    if (!settled && !running) return;
    if (MainPlays(me, GlobalName::SocialSystem) || MainPlays(me, GlobalName::Wander) ||
        MainPlays(me, GlobalName::Idle) || (partner != nullptr && partner->IsPlayer() && MainPlays(me, GlobalName::ExitNewKid)))
        return;
    const ActionController* controller = me.GetActionController();
    // With no running tracks there is no evidence that the ped is doing something else, so the
    // exchange is kept.
    if (controller != nullptr && !controller->m_RunningTracks.IsEmpty() &&
        !SpawnedPlays(me, GlobalName::PlaySocialAnimation) && !SpawnedPlays(me, GlobalName::Wander) &&
        !SpawnedPlays(me, GlobalName::SocialSystem))
        EndExchange();
}

// Returns true if the player gets a chance to apologize for a hit. Otherwise the offender, where
// one is known, is recorded as the harasser, so that later emotions take it into account.
bool CPedSocial::ShouldAllowApology() {
    if (m_pOwner == nullptr) return false;
    CPed& me = *m_pOwner;
    if (HasNoSocialLife(me)) return false;
    const HitRecord* hit = me.GetHitRecord();
    // The hit record's ped comes first, and the ped's own last hitter is the fallback.
    CPed* hitter = hit != nullptr && hit->m_Hitter.Get() != nullptr ? hit->m_Hitter.Get() : me.GetHitByPed();
    const float damage = hit != nullptr ? hit->m_fDamagePending : 0.0f;
    const auto remember = [this](CPed* offender) {
        m_pHarassedBy = offender;
        m_pAssaultedBy = offender;
        m_pAmendsBy = nullptr;
        if (offender != nullptr && offender->IsPlayer()) NotifyOnCritical();
    };
    // Damage of 20 or more rules the window out, as do the flags. The hitter is remembered, and
    // for a mission-critical ped the script hears of it if the hitter is the player.
    if (!IsApologyPossibleForViolence() || damage >= kNoApologyDamage || me.m_bIgnoreStimuli ||
        me.m_PedFlags.Get(sr::kFlagNoApology)) {
        if (hitter != nullptr) remember(hitter);
        return false;
    }
    CEntity* targeted = me.m_PedTarget.GetTarget();
    CPed* offender = targeted != nullptr && targeted->IsType(CPed::GetCPed()) ? static_cast<CPed*>(targeted) : nullptr;
    if (offender == nullptr) return false;
    if (!offender->IsPlayer()) {
        m_pHarassedBy = m_pAssaultedBy = offender;
        m_pAmendsBy = nullptr;
        return false;
    }
    const Objective* current = me.m_ObjectiveQueue.GetCurrentObjective();
    // A ped already attacking someone is past apologies, and the target of that attack becomes the
    // offender.
    if (current != nullptr && current->GetKind() == kObjectiveAttackPed) {
        remember(static_cast<const AttackPedObjective*>(current)->GetTarget());
        return false;
    }
    CPed* player = offender;
    // Has to be noted before SetSocialEmotionTowardsPed below replaces the earlier lock.
    if (m_pWantedTarget.Get() == player && m_nLockedEmotion != -1) m_nFlags3 |= kF3LockEmotion;
    StopSocializing();
    // Computed before the player is recorded as harasser, or the aggressor shift could already
    // colour the emotion kept as the true one. Passing recompute bypasses the lock.
    m_nSocialEmotion = GetSocialEmotionTowardsPed(player, true);
    // The player gets one window: if already recorded as the harasser, a further hit is refused
    // here.
    if (m_pHarassedBy.Get() == player) {
        remember(player);
        return false;
    }
    m_nTrueEmotion = m_nSocialEmotion;
    m_pHarassedBy = m_pAssaultedBy = player;
    m_pAmendsBy = nullptr;
    const int type = me.GetPedType();
    // The locked emotion is an act for the length of the window. Townspeople and shopkeepers show
    // indifference; other peds turn hostile if they were at mocking or below, terrified if
    // fearful, and mocking in the remaining cases.
    SocialEmotionEnum locked = kEmotionMocking;
    if (type == sr::kTypeTownPerson || type == sr::kTypeShopKeep)
        locked = kEmotionIndifferent;
    else if (m_nSocialEmotion <= kEmotionMocking)
        locked = kEmotionHostile;
    else if (sr::IsFearful(m_nSocialEmotion))
        locked = kEmotionTerrified;
    SetSocialEmotionTowardsPed(player, locked, true, false);
    SetWantsToSocializeWithPed(player, false, kSocialAnimNone, false);
    m_nFlags3 |= kF3ApologyPending;
    m_nPartnerAction = kSocialAnimNone;
    return true;
}

// Calls the script with the ped's id if the ped is critical to a mission, asked for the notice and
// has a valid callback; if one of these fails, nothing happens.
void CPedSocial::NotifyOnCritical() {
    if (m_pOwner == nullptr) return;
    CPed& me = *m_pOwner;
    if (!sr::IsMissionCritical(me) || !me.m_PedFlags.Get(kPedFlagCriticalHitNotify) ||
        !me.m_MissionCriticalCallback.IsValid())
        return;
    const int id = static_cast<int>(me.GetUniqueId());
    me.m_MissionCriticalCallback.Call(&id, 1, true);
}

// An approaching car breaks up talk between two ambient peds. Exchanges with the player or with a
// ped that is not ambient go on.
void CPedSocial::ApproachingCar() {
    if (m_pOwner == nullptr || m_nState == kStateIdle) return;
    const CPed* partner = m_pSocialPartner.Get();
    if (partner != nullptr && m_pOwner->IsAmbient() && !m_pOwner->IsPlayer() && partner->IsAmbient() &&
        !partner->IsPlayer())
        StopSelf();
}
