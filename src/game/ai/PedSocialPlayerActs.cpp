// The player's social acts and blows read as stimuli by the ped in an
// exchange with him: each act is counted, remembered, answered at once
// (flight, tattling, temper) or left to wear the exchange out.
#include "game/ai/PedSocial.h"
#include "game/ai/StimulusBuffer.h"
#include "game/ai/detail/SocialExchangeRules.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"

namespace sr = socialrules;

namespace {

// Separate bits, so one act can carry several: a shove is 1 | 2 = 3. kActStruckBefore is in no
// table row; ReadPlayerStimulus adds it when it calls ReactToPlayerAct.
enum Act : int { kActAggressive = 1, kActAssault = 2, kActTaunt = 4, kActFriendly = 8, kActGift = 16,
                 kActApology = 32, kActDismissive = 64,
                 kActStruckBefore = 0x100 };  // the player had struck the ped before this act

struct PlayerActRow {
    StimulusEnum kind;
    // True for the rows passed over when ReadPlayerStimulus is asked for hostile acts only.
    bool skippedWhenHostileOnly;
    // The slot of m_aReceivedCounts to raise; an insult or an apology may be moved to another slot
    // by the player's skills.
    SocialAnimEnum counted;
    int act;
};

// In the order they are tested.
constexpr PlayerActRow kPlayerActs[] = {
    {sr::kStimulusPlayerShove, false, kSocialHumiliateAttack, kActAggressive | kActAssault},
    {sr::kStimulusPlayerStrike, false, kSocialHumiliateAttack, kActAggressive | kActAssault},
    {sr::kStimulusPlayerTaunt, false, kSocialLaugh, kActTaunt},
    {sr::kStimulusPlayerInsult, false, kSocialInsult1, kActAggressive},
    {sr::kStimulusPlayerGreet, true, kSocialGreeting, kActFriendly},
    {sr::kStimulusPlayerGift, false, kSocialGive, kActGift},
    {sr::kStimulusPlayerChallenge, true, kSocialBringItOn, kActAggressive},
    {sr::kStimulusPlayerChat, true, kSocialChitChat, kActFriendly},
    {sr::kStimulusPlayerPraise, true, kSocialPraise, kActFriendly},
    {sr::kStimulusPlayerApology, true, kSocialApology, kActApology},
    {sr::kStimulusPlayerExtort, true, kSocialExtort, kActAggressive},
    {sr::kStimulusPlayerDismiss, false, kSocialDismissShrug, kActDismissive},
};

void ResetTurfWords(CPed& ped) {
    ped.m_PedFlags.Set(sr::kFlagTurfResetA, false);
    ped.m_PedFlags.Set(sr::kFlagTurfResetB, false);
}

// Chooses between tattling and fleeing. All four conditions must hold, including an authority
// nearby in the flags passed in.
bool WouldTattle(const CPed& ped, uint8_t flags2) {
    return ped.GetStat(7) > 0 && (flags2 & CPedSocial::kF2AuthorityNearby) && ped.IsAmbient() &&
           !sr::IsMissionCritical(ped);
}

}  // namespace

// io is both input and output: it brings in the stimulus the ped already holds and takes out the
// match. On false it is left as it was.
bool CPedSocial::PedReceivedStimulusFromTarget(StimulusEnum kind, CStimulus** io) {
    CPed* partner = m_pSocialPartner.Get();
    if (m_pOwner == nullptr || io == nullptr || partner == nullptr) return false;
    const CStimulus* held = *io;
    // A held stimulus that matches is kept without searching, even if the buffer has a newer one.
    if (held != nullptr && held->m_nKind == kind && held->GetPedObject() == m_pOwner &&
        held->GetPedSubject() == partner)
        return true;
    // The newest live one from the partner to this ped.
    CStimulus* found = nullptr;
    for (uint32_t i = 0; i < CStimulusBuffer::GetNumStimuli(); ++i) {
        CStimulus* s = CStimulusBuffer::GetStimulus(i);
        if (s == nullptr || s->m_bFinished || s->m_nKind != kind || s->GetPedSubject() != partner ||
            s->GetPedObject() != m_pOwner)
            continue;
        // With equal times the later buffer entry wins, because the test is >=.
        if (found == nullptr || s->m_nTime >= found->m_nTime) found = s;
    }
    if (found == nullptr) return false;
    *io = found;
    return true;
}

// True means no act was taken, false that one was consumed and answered. At most one act is
// handled per call.
bool CPedSocial::ReadPlayerStimulus(bool hostileOnly) {
    CPed* player = m_pSocialPartner.Get();
    if (m_pOwner == nullptr || player == nullptr || !player->IsPlayer()) return true;
    CPed& me = *m_pOwner;

    // Responses a script asked for come first.
    for (int action = 0; action < kSocialAnimNone; ++action) {
        // Fetched anew on each pass, because the search may replace the pointer.
        CStimulus* stimulus = me.m_pCurrentStimulus;
        // Zero marks an action without a scripted stimulus. The lowest action number wins if
        // several match.
        if (m_aResponseStimuli[action] == 0 || !PedReceivedStimulusFromTarget(m_aResponseStimuli[action], &stimulus))
            continue;
        m_nRequestedAction = action;
        m_nRequestStimulus = static_cast<uint8_t>(m_aResponseStimuli[action]);
        sr::FinishAndDrop(me, stimulus);
        if (me.GetHitByPed() != nullptr) me.RememberHitByPed(nullptr);
        m_nKeepAliveTime = sr::Now();
        // A scripted request leaves here, so it is neither counted in m_aReceivedCounts nor
        // weighed for temper or boredom.
        m_nState = kStateRespond;
        return false;
    }

    const PlayerActRow* row = nullptr;
    CStimulus* stimulus = nullptr;
    for (const PlayerActRow& candidate : kPlayerActs) {
        // Table order decides, not age: a shove is taken before a greeting even if the greeting is
        // newer.
        if (hostileOnly && candidate.skippedWhenHostileOnly) continue;
        stimulus = me.m_pCurrentStimulus;
        if (PedReceivedStimulusFromTarget(candidate.kind, &stimulus)) {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr) return true;

    // The count, with the special cases of an act.
    const bool english4 = IsPlayerEnglish4SkillUnlocked();
    const bool english5 = IsPlayerEnglish5SkillUnlocked();
    bool birdInsult = false;
    SocialAnimEnum counted = row->counted;
    if (row->kind == sr::kStimulusPlayerTaunt) {
        ResetTurfWords(me);
        // With this skill the reset spreads to the remembered peds of the same type as this one.
        if (english4) {
            const PedMemory& memory = me.m_PedMemory;
            // Bounded by the array size as well as the stored count; a remembered ped may be gone,
            // hence the null test.
            for (int i = 0; i < memory.m_nKnownPeds && i < PedMemory::kMaxKnownPeds; ++i) {
                CPed* other = memory.m_apKnownPeds[i].Get();
                if (other != nullptr && other->GetPedType() == me.GetPedType()) ResetTurfWords(*other);
            }
        }
    } else if (row->kind == sr::kStimulusPlayerInsult) {
        // Needs the skill, a ped that isn't an authority, an emotion no higher than mocking, and
        // harassment already on record in either direction.
        birdInsult = !me.IsAuthority() && english4 && m_nSocialEmotion <= kEmotionMocking &&
                     (m_pHarassedBy.Get() == player || player->m_PedSocial.m_pHarassedBy.Get() == &me);
        if (birdInsult) {
            counted = kSocialInsultBird;
            ResetTurfWords(me);
            // Outlasts this act: ReactToPlayerAct returns at once while it is set, so later acts
            // cause no temper or boredom there.
            m_nFlags2 |= kF2NeverAggressiveToPlayer;
        }
    } else if (row->kind == sr::kStimulusPlayerGreet) {
        const CPedModelInfo* info = me.GetPedModelInfo();
        const int size = info != nullptr ? info->GetPedSize() : 0;
        if (sr::IsFemale(me) && m_pHarassedBy.Get() != player && (size == 1 || size == 3) && IsArtClassReached(1)) {
            // The greeting is still counted below, so this one act raises two slots, praise and
            // greeting.
            ++m_aReceivedCounts[kSocialPraise];
            m_nFlags2 |= kF2PraisedForArt;
        }
    } else if (row->kind == sr::kStimulusPlayerApology) {
        if (english5) {
            counted = kSocialShakeHead;
            ResetTurfWords(me);
            // Like kF2NeverAggressiveToPlayer, this makes ReactToPlayerAct return before weighing
            // anything.
            m_nFlags2 |= kF2CharmFloorZero;
        }
    }
    ++m_aReceivedCounts[counted];

    sr::FinishAndDrop(me, stimulus);
    m_nKeepAliveTime = sr::Now();
    m_nState = kStateRespond;
    // Must be read before the branches below write m_pAssaultedBy; otherwise a first blow would
    // already look like a repeated one.
    const bool wasAssaulter = m_pAssaultedBy.Get() == player;
    const bool critical = sr::IsMissionCritical(me);

    if (row->act & kActAggressive) {
        m_pHarassedBy = player;
        // A new hostile act cancels amends made earlier.
        m_pAmendsBy = nullptr;
        if (birdInsult) {
            m_nPartnerAction = kSocialInsultBird;
            return false;
        }
        // A blow may be answered at once: a follower flees, and so does a ped for whom violence is
        // past apology, unless it can tattle. The others go on to the temper tests.
        if (row->act & kActAssault) {
            m_pAssaultedBy = player;
            m_nPartnerAction = kSocialAngryShove;
            player->m_PedMemory.m_bHasAggressed = true;
            if (me.m_PedFlags.Get(sr::kFlagFollowsPlayer)) {
                // kStateReply replaces kStateRespond because the answer is already chosen here.
                m_nState = kStateReply;
                m_nSocialAction = m_nLastAction = kSocialFlee;
                return false;
            }
            if (!IsApologyPossibleForViolence()) {
                m_nState = kStateReply;
                m_nSocialAction = m_nLastAction = WouldTattle(me, m_nFlags2) ? kSocialTattle : kSocialFlee;
                return false;
            }
        } else {
            m_nPartnerAction = kSocialLaugh;
        }
        // Hostility while a payment is awaited costs the temper at once, with no chance draw. So
        // does hostility while an apology is pending, if the locked emotion is low enough or the
        // ped is mission critical.
        if ((m_nFlags1 & kF1AwaitingPayment) ||
            ((m_nFlags3 & kF3ApologyPending) && (m_nLockedEmotion <= kEmotionIndifferent || critical))) {
            LoseTemper();
            return false;
        }
    } else if (row->act & kActGift) {
        m_nPartnerAction = kSocialGive;
        // A gift the ped was waiting for, had asked for or is required to get ends the exchange;
        // any other gift is weighed like the remaining acts.
        if ((m_nFlags1 & kF1AwaitingPayment) || (m_nFlags2 & kF2AskedForGift) ||
            (me.GetAcceptableGiftType() > 0 && me.m_PedFlags.Get(sr::kFlagGiftRequired))) {
            DoEnding();
            return false;
        }
    } else if (row->act & kActApology) {
        m_pAmendsBy = player;
        m_nPartnerAction = english5 ? kSocialShakeHead : kSocialApology;
        return false;
    } else if (row->act & kActTaunt) {
        m_pHarassedBy = player;
        // Recording the player as assaulter here means that a later blow arrives with
        // kActStruckBefore set.
        m_pAssaultedBy = player;
        if (me.GetStat(7) > 0) {
            m_nState = kStateReply;
            m_nSocialAction = m_nLastAction = WouldTattle(me, m_nFlags2) ? kSocialTattle : kSocialFlee;
        } else {
            Close();
        }
        return false;
    } else {
        m_nPartnerAction = (row->act & kActDismissive) ? kSocialDismissShrug : kSocialChitChat;
    }
    // A first shove passes 3; one from a player already recorded as assaulter passes 3 | 256 =
    // 259.
    return ReactToPlayerAct(row->act | (wasAssaulter ? kActStruckBefore : 0));
}

// What the acts so far make of the exchange: temper, boredom or its end.
bool CPedSocial::ReactToPlayerAct(int act) {
    // Owner and partner are used unchecked; ReadPlayerStimulus has made sure of both before
    // calling.
    CPed& me = *m_pOwner;
    CPed* player = m_pSocialPartner.Get();
    if (m_nFlags2 & (kF2NeverAggressiveToPlayer | kF2CharmFloorZero)) return false;
    const int sign = CalculateAggroTendency(0) >= 0 ? 1 : -1;
    int intimidation = 0, charm = 0;
    for (int action = 0; action < kSocialAnimNone; ++action) {
        const int n = m_aReceivedCounts[action];
        if (n < 1) continue;
        const int effect = ActionEffectOnIntimidation(action, sr::Column(n));
        // A negative aggression tendency turns the effect round, so 5 counts as -5. The bird
        // insult lowers intimidation whatever the sign.
        intimidation += action == kSocialInsultBird ? -effect : sign * effect;
        charm += ActionEffectOnCharm(action, sr::Column(n));
    }
    const int fuse = FuseLength(me.GetPedType());
    const int elapsed = static_cast<int>(sr::Now() - m_nExchangeStartTime);
    const bool noLock = m_nLockedEmotion == -1;
    // Looks at the ped's own last act, while provoked below looks at the player's.
    const bool lastAggro = socialgroups::IsAggressive(m_nLastAction);

    const bool provoked = socialgroups::IsPartnerAggressive(m_nPartnerAction) ||
                          socialgroups::IsDismissive(m_nPartnerAction);
    // With a fuse of 4, intimidation 7 and charm 2 leave 5, which is enough; the ped must also
    // have answered aggressively itself and have the player as harasser.
    const bool fuseBurnt = intimidation - charm >= fuse && lastAggro && !socialgroups::IsDismissive(m_nLastAction) &&
                           m_pHarassedBy.Get() == player;
    const bool struckAgain = (act & kActAssault) && (act & kActStruckBefore);
    // Provocation and a burnt fuse or repeated blow aren't enough: a locked emotion or an
    // authority close by prevents it, and chance decides last. A stat 14 of 30 needs a draw below
    // 40.
    if (!(m_nFlags2 & kF2AuthorityClose) && !(act & kActApology) && noLock && provoked && (fuseBurnt || struckAgain) &&
        m_nSocialEmotion <= kEmotionAntagonistic && sr::Below(100) < me.GetStat(14) + 10) {
        LoseTemper();
        return false;
    }

    const bool waitingOnGift = (m_nFlags1 & kF1AwaitingPayment) || (m_nFlags2 & kF2AskedForGift);
    // Boredom grows by one step per full 3000 ms. With fuse 4 and charm 2, 20999 ms gives 6 - 4 =
    // 2 and the ped stays; 21000 gives 3, and a draw below 33 closes the exchange.
    if (noLock && !(m_pAssaultedBy.Get() == player && m_nSocialEmotion <= kEmotionAntagonistic) && !waitingOnGift &&
        !ReadyToBeKissed() && m_nLastAction != kSocialGreeting && charm < elapsed / 3000 - fuse && sr::Below(100) < 33) {
        Close();
        return false;
    }

    // The divisor 2000 makes this test fire sooner: fuse 4 and charm 2 pass at 14000 ms, with a
    // draw below 66. Past 30000 ms neither charm nor chance matters, but a lock, an awaited gift
    // or a possible kiss still prevents the ending.
    if (noLock && !waitingOnGift && !ReadyToBeKissed() &&
        (elapsed > 30000 || (!lastAggro && charm < elapsed / 2000 - fuse && sr::Below(100) < 66))) {
        // The flag is set before DoEnding so that it is in place when the ending starts; only
        // charm that is positive and above intimidation counts as ending well.
        if (!lastAggro && charm > 0 && charm > intimidation)
            m_nFlags1 |= kF1EndedWell;
        else
            m_nFlags2 |= kF2ClosingAction;
        DoEnding();
    }
    return false;
}

// Needs a mutual exchange between two peds, neither state idle: the partner must point back at
// this ped, fear it and name it as harasser.
bool CPedSocial::IsGrisping() const {
    const CPed* partner = m_pSocialPartner.Get();
    if (m_pOwner == nullptr || partner == nullptr || partner->IsPlayer() || m_nState == kStateIdle) return false;
    const CPedSocial& theirs = partner->m_PedSocial;
    return m_nSocialEmotion <= kEmotionMocking && !m_pOwner->IsAuthority() && theirs.m_nState != kStateIdle &&
           theirs.m_pSocialPartner.Get() == m_pOwner && sr::IsFearful(theirs.m_nSocialEmotion) &&
           theirs.m_pHarassedBy.Get() == m_pOwner;
}

// The same relation seen from the other side: it asks the partner's IsGrisping, which in turn
// checks this ped's fear and harasser. An authority never counts as the one suffering it.
bool CPedSocial::IsBeingGrisped() const {
    const CPed* partner = m_pSocialPartner.Get();
    if (m_pOwner == nullptr || partner == nullptr || partner->IsPlayer() || m_nState == kStateIdle) return false;
    const CPedSocial& theirs = partner->m_PedSocial;
    return !m_pOwner->IsAuthority() && theirs.m_pSocialPartner.Get() == m_pOwner && theirs.IsGrisping();
}
