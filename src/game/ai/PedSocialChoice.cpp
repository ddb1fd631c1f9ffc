// The choice of the social action a ped plays next: requests first, then
// the special situations, the two personalities, and otherwise a draw from
// the reaction tables narrowed by how restrained the ped is.
#include <algorithm>

#include "game/ai/PedAlly.h"
#include "game/ai/PedSocial.h"
#include "game/ai/detail/SocialExchangeRules.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace sr = socialrules;

namespace {

using ReactionRow = SocialAnimEnum[10];

// Rows by emotion; low columns are the harsher answers.
const ReactionRow kNormal[9] = {
    {0, 0, 0, 1, 1, 7, 7, 7, 7, 7},          {0, 0, 1, 1, 7, 7, 7, 7, 7, 7},
    {1, 1, 7, 7, 7, 7, 7, 9, 9, 9},          {7, 7, 9, 9, 3, 3, 3, 3, 3, 3},
    {10, 11, 11, 11, 11, 11, 11, 11, 11, 11}, {11, 11, 11, 11, 11, 13, 13, 13, 13, 13},
    {13, 13, 13, 13, 13, 13, 13, 13, 13, 13}, {16, 16, 16, 16, 16, 15, 15, 15, 15, 15},
    {16, 16, 16, 16, 15, 15, 15, 15, 15, 15},
};
// Harsher than kNormal in the low rows: row 0 holds seven 0s here against three there, so the same
// draw gives action 0 more often.
const ReactionRow kToAggro[9] = {
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 7},          {0, 0, 0, 0, 0, 1, 1, 1, 7, 7},
    {0, 1, 1, 1, 1, 7, 7, 7, 9, 9},          {1, 1, 7, 7, 7, 9, 9, 9, 3, 3},
    {10, 10, 10, 10, 11, 11, 11, 11, 11, 11}, {10, 11, 11, 11, 11, 11, 11, 13, 13, 13},
    {11, 11, 11, 11, 13, 13, 13, 13, 13, 13}, {13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
    {13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
};
const ReactionRow kToDismissive[9] = {
    {0, 0, 1, 1, 1, 1, 7, 7, 7, 7},          {0, 1, 1, 1, 7, 7, 7, 7, 7, 7},
    {0, 1, 1, 1, 7, 7, 7, 7, 9, 9},          {1, 1, 7, 7, 7, 9, 9, 9, 3, 3},
    {11, 11, 11, 11, 11, 11, 11, 11, 13, 13}, {13, 13, 13, 13, 13, 13, 13, 13, 13, 13},
    {13, 13, 13, 13, 13, 13, 13, 13, 13, 13}, {13, 13, 13, 13, 13, 3, 3, 3, 3, 3},
    {13, 13, 13, 13, 13, 3, 3, 3, 3, 3},
};

// Any value other than the two named ones falls back to the normal table.
const ReactionRow* ReactionTableOf(CPedSocial::ReactionTable table) {
    switch (table) {
        case CPedSocial::kReactionToAggro: return kToAggro;
        case CPedSocial::kReactionToDismissive: return kToDismissive;
        default: return kNormal;
    }
}

// The test for -1 comes first so that a ped with no model cannot match a table entry that is
// itself -1.
bool IsBigGrispModel(const CPed& ped) {
    const int model = static_cast<int>(ped.m_nModelIndex);
    return model != -1 && (model == CPedSocial::ms_aBigGrispModels[0] || model == CPedSocial::ms_aBigGrispModels[1]);
}

// The per-call values of one choice.
struct ChoiceDraw {
    CPed* partner = nullptr;
    bool withPlayer = false;
    bool respondToAggro = false;
    // Lowest column a draw may give. Raising it shuts out the harsher answers on the left of a
    // row.
    int restraint = 0;
    // End of the draw range, itself excluded unless restraint has reached it. Lowering it shuts
    // out the milder answers.
    int upper = 9;
    // Bars the harsh personality for ordinary models, and the unprompted extortion in step 11.
    bool cautious = false;
    // Also bars the harsh personality, and stops the ped from answering a partner's apology with
    // humiliation in the antagonistic case of step 11.
    bool gentle = false;
};

}  // namespace

// The tables have nine rows and ten columns. Anything outside them yields kSocialAnimNone instead
// of a read past the array.
SocialAnimEnum CPedSocial::ReactionAt(ReactionTable table, SocialEmotionEnum emotion, int column) {
    if (emotion < 0 || emotion > kEmotionAdmiring || column < 0 || column > 9) return kSocialAnimNone;
    return ReactionTableOf(table)[emotion][column];
}

// Restraint 2 with upper 9 gives a column from 2 to 8. When upper is not above restraint there is
// nothing to draw, and restraint itself is the column.
int CPedSocial::DrawColumn(int restraint, int upper) {
    return upper > restraint ? restraint + sr::Below(upper - restraint) : restraint;
}

// An assault counts whatever amends were made, while harassment is cancelled once the same player
// has made amends. Clothes matter only to ambient peds.
bool CPedSocial::PlayerHasDisrespected() const {
    const CPed* player = m_pSocialPartner.Get();
    if (player == nullptr || !player->IsPlayer() || m_pOwner == nullptr) return false;
    if (m_pAssaultedBy.Get() == player) return true;
    if (m_pHarassedBy.Get() == player && m_pAmendsBy.Get() != player) return true;
    return m_pOwner->IsAmbient() && IsPlayerWearingClothingILaughAt();
}

void CPedSocial::RestoreTrueEmotion(bool keepLock) {
    SetSocialEmotionTowardsPed(m_pSocialPartner.Get(), m_nTrueEmotion, false, keepLock);
    // Written directly as well, so the current emotion equals the true one after this call
    // whatever the setter did with it.
    m_nSocialEmotion = m_nTrueEmotion;
}

// Restores for a ped that asked for a gift, for a mission-critical one, or when the true emotion
// is the friendlier, higher value. Otherwise the present, equal or warmer emotion stays.
void CPedSocial::RestoreTrueEmotionWhenNeeded(bool keepLock) {
    if ((m_nFlags2 & kF2AskedForGift) || (m_pOwner != nullptr && sr::IsMissionCritical(*m_pOwner)) ||
        m_nTrueEmotion > m_nSocialEmotion)
        RestoreTrueEmotion(keepLock);
}

// Payment uses the ordinary gift settings of the ped: any earlier acceptance is cleared so that it
// cannot pass for this payment. The owner must exist; SetMyAction checks that before its own calls
// and those of the two personalities.
void CPedSocial::DemandPayment() {
    m_pOwner->SetAcceptableGiftType(CPed::kFirstMissionRestrictedGift);
    m_pOwner->SetCanAcceptGift(true);
    m_pOwner->SetAcceptedGift(false);
    m_nFlags1 |= kF1AwaitingPayment;
}

void CPedSocial::WithdrawPaymentDemand() {
    // Without an open demand this does nothing, so callers may use it on any path without
    // disturbing a gift setting that has another purpose.
    if (!(m_nFlags1 & kF1AwaitingPayment)) return;
    m_pOwner->SetCanAcceptGift(false);
    // The type goes to 0, not back to the value it had before the demand.
    m_pOwner->SetAcceptableGiftType(0);
    m_nFlags1 &= uint8_t(~kF1AwaitingPayment);
}

// The partner's apology: the player's recorded act, or a ped's last action.
static bool PartnerApologised(const CPed* partner, SocialAnimEnum partnerAction) {
    if (partner == nullptr) return false;
    return partner->IsPlayer() ? partnerAction == kSocialApology
                               : partner->m_PedSocial.m_nLastAction == kSocialApology;
}

// True when the player has just given something and the ped had asked for it, requires a gift, or
// takes gift type 2. A ped whose last action was already to follow is left out, so it does not
// follow twice running.
bool CPedSocial::IsGiftFollowUp() const {
    const CPed* partner = m_pSocialPartner.Get();
    if (partner == nullptr || !partner->IsPlayer() || m_nPartnerAction != kSocialGive || m_nLastAction == kSocialFollow)
        return false;
    const int gift = m_pOwner->GetAcceptableGiftType();
    return (m_nFlags2 & kF2AskedForGift) || (gift > 0 && m_pOwner->m_PedFlags.Get(sr::kFlagGiftRequired)) || gift == 2;
}

// Leaves the result in m_nSocialAction. The steps are in order of priority and the first that
// applies decides; steps 2, 3 and 5 return at once, so they also skip the praise check at the end.
void CPedSocial::SetMyAction(bool newExchange, bool replyToAggro, bool replyToDismissive) {
    if (m_pOwner == nullptr) return;
    CPed& me = *m_pOwner;
    ChoiceDraw c;
    c.partner = m_pSocialPartner.Get();
    c.withPlayer = c.partner != nullptr && c.partner->IsPlayer();
    // A dismissal is treated like aggression only when this ped's own last action was dismissive
    // or aggressive. To a mild ped it stays a mere dismissal.
    c.respondToAggro = replyToAggro || (replyToDismissive && (socialgroups::IsDismissive(m_nLastAction) ||
                                                              socialgroups::IsAggressive(m_nLastAction)));

    // 1. A fresh wait; a ped facing the player may be interrupted from now on.
    m_nWaitTime = kDefaultWaitMs;
    if (c.withPlayer) m_nUninterruptibleUntil = sr::Now();

    // 2. Requests.
    if (c.withPlayer) {
        // A request is used up by the choice that plays it. Extortion also needs its demand opened
        // here, because the return skips the later code that would do it.
        if (m_nRequestedAction != kSocialAnimNone) {
            m_nSocialAction = m_nRequestedAction;
            if (m_nSocialAction == kSocialExtort) DemandPayment();
            m_nRequestedAction = kSocialAnimNone;
            return;
        }
        // The action number is the index of its stimulus, and 0 marks an action without one. The
        // scan goes upwards, so when several have arrived the lowest action number wins.
        for (int action = 0; action < kSocialAnimNone; ++action) {
            // Set afresh on each pass, because the call below takes the pointer's address and may
            // change it.
            CStimulus* stimulus = me.m_pCurrentStimulus;
            if (m_aResponseStimuli[action] != 0 && PedReceivedStimulusFromTarget(m_aResponseStimuli[action], &stimulus)) {
                m_nSocialAction = action;
                sr::FinishAndDrop(me, stimulus);
                return;
            }
        }
        CStimulus* taunt = me.m_pCurrentStimulus;
        // Looked at only when no response stimulus matched, so a scripted response takes
        // precedence over fleeing.
        if (PedReceivedStimulusFromTarget(sr::kStimulusPlayerTaunt, &taunt)) {
            m_nSocialAction = kSocialFlee;
            return;
        }
    } else if (c.partner != nullptr && m_nRequestedAction != kSocialAnimNone) {
        // Between peds an extortion in progress is not replaced: the ped stays on kSocialExtort,
        // yet the request is still cleared and will not come up later.
        if (m_nSocialAction != kSocialExtort) m_nSocialAction = m_nRequestedAction;
        m_nRequestedAction = kSocialAnimNone;
        return;
    }

    // 3. The ped it once fled from.
    if (c.partner != nullptr && c.partner == m_pFleeFrom.Get()) {
        // Placed after the requests, so a requested action is still played towards a ped it fled
        // from.
        m_nSocialAction = kSocialFlee;
        return;
    }

    // 4. Restraint.
    const int type = me.GetPedType();
    const bool female = sr::IsFemale(me);
    if (female) {
        // These amounts add up over the following tests and set where the draw in step 6 begins.
        c.restraint += 1;
        c.cautious = c.gentle = true;
    }
    if (type == sr::kTypePrefect || type == sr::kTypeCop || type == sr::kTypeTeacher || type == sr::kTypeTownPerson ||
        type == sr::kTypeShopKeep) {
        c.restraint += 2;
        c.cautious = c.gentle = true;
    }
    // Nerds and students become cautious without extra restraint: they avoid the harsh personality
    // but may still draw the harsh columns.
    if (type == sr::kTypeNerd || type == sr::kTypeStudent) c.cautious = true;
    if (m_nSizeDifference != 0) c.restraint += 1;
    if (c.partner != nullptr && sr::IsFemale(*c.partner)) {
        c.restraint += 1;
        // Gentle can only come from the ped's type at this point, since the ped is not female.
        // Testing it before the authority partner is considered keeps that case out of the extra
        // point.
        if (c.gentle && !female) c.restraint += 1;
    }
    const bool authorityPartner = c.partner != nullptr && c.partner->IsAuthority();
    if (authorityPartner) {
        c.restraint += 2;
        c.cautious = c.gentle = true;
    }
    // Both flags describe this choice only, so they are cleared first. With an authority as
    // partner they stay clear, as that partner has already been counted in the restraint.
    m_nFlags2 &= uint8_t(~(kF2AuthorityNearby | kF2AuthorityClose));
    if (!authorityPartner) NoteAuthoritiesAround();

    // 5. The two personalities, towards the player only.
    if (c.withPlayer) {
        // Hostile peds are harsh; antagonistic ones are too, except preppies.
        const bool harsh = m_nSocialEmotion == kEmotionHostile ||
                           (m_nSocialEmotion == kEmotionAntagonistic && type != sr::kTypePreppy);
        // The big models need only a low true emotion and ignore caution and nearby authorities.
        // Others are held back by any of these, which is why NoteAuthoritiesAround has to run
        // before this test.
        if ((m_nTrueEmotion <= kEmotionAntagonistic && IsBigGrispModel(me)) ||
            (harsh && !c.cautious && !c.gentle && !(m_nFlags2 & kF2AuthorityClose))) {
            m_nFlags3 |= kF3GrispMode;
            SetMyActionForBigGrisp(newExchange, replyToAggro, replyToDismissive);
            return;
        }
        // Cleared when the harsh test fails towards the player, so the mode does not outlast the
        // mood that caused it.
        m_nFlags3 &= uint8_t(~kF3GrispMode);
        // This path needs all three: not female, gift type 2 and at least a friendly emotion. Its
        // praise is final, because the return skips the check at the end.
        if (!female && me.GetAcceptableGiftType() == 2 && m_nSocialEmotion >= kEmotionFriendly) {
            SetMyActionForFondPed(newExchange, replyToAggro, replyToDismissive);
            return;
        }
    }

    // 6. The draw range.
    if (c.restraint > 0 && !replyToDismissive && !c.respondToAggro) c.restraint += 4;
    // Column 9 is the last in a row. A female teacher facing a male authority of her own size has
    // 1 + 2 + 2 = 5, and 9 after the extra 4 when there is nothing to answer; a size difference
    // would make it 10 without this cap.
    c.restraint = std::min(c.restraint, 9);
    // Plain aggression, or the ped's own aggressive last action towards the player, cuts the mild
    // end of the row. From 0 restraint the columns are then 0 to 5 instead of 0 to 8.
    if ((c.respondToAggro && !replyToDismissive) || (c.withPlayer && socialgroups::IsAggressive(m_nLastAction)))
        c.upper = std::max(6, c.restraint);
    if (c.withPlayer) {
        const int insults = m_aReceivedCounts[kSocialHumiliateAttack] + m_aReceivedCounts[kSocialInsult1] +
                            m_aReceivedCounts[kSocialInsultBird];
        // Each insult counted takes three columns off the mild end: two turn 9 into 3, and three
        // turn it into 0, where only column 0 is left.
        c.upper = std::max(0, c.upper - 3 * insults);
        // Restraint must come down with upper, or DrawColumn would return the old, milder
        // restraint column and the insults would have no effect.
        c.restraint = std::min(c.restraint, c.upper);
    }
    const auto draw = [&](ReactionTable table) {
        // Reads the emotion when called, so restoring the true emotion before a draw would change
        // the row used.
        return ReactionAt(table, m_nSocialEmotion, DrawColumn(c.restraint, c.upper));
    };
    // If both reply flags are set, the dismissive table is taken.
    const ReactionTable answerTable = replyToDismissive ? kReactionToDismissive : kReactionToAggro;
    const bool critical = sr::IsMissionCritical(me);
    const SocialAnimEnum partnerAction = m_nPartnerAction;
    const bool lastHarsh = socialgroups::IsAggressive(m_nLastAction) || socialgroups::IsDismissive(m_nLastAction);
    const bool keep = (m_nFlags3 & kF3LockEmotion) != 0;

    if (m_nFlags1 & kF1LostTemper) {
        // 7.
        m_nSocialAction = kSocialLostTemper;
    } else if (m_nFlags3 & kF3ApologyPending) {
        // 8. Waiting for the player's apology.
        if (c.withPlayer && (partnerAction == kSocialApology || partnerAction == kSocialShakeHead)) {
            // Recording the amends makes PlayerHasDisrespected and ReadyToBeKissed stop counting
            // this player's harassment.
            m_pAmendsBy = c.partner;
            // The highest skill is tested first, so a player with class 5 gets the wave even
            // though class 1 is open too.
            m_nSocialAction = IsPlayerEnglish5SkillUnlocked()   ? kSocialWave
                              : IsPlayerEnglish1SkillUnlocked() ? kSocialDismissShrug
                                                                : kSocialLaugh;
            RestoreTrueEmotionWhenNeeded(keep);
        } else {
            // Anything but an apology or a shaken head comes here, and so does every ped partner,
            // since only the player can make good in this state.
            AnswerWhileAwaitingApology();
        }
    } else if (m_nFlags2 & kF2ClosingAction) {
        // 9. A closing gesture.
        if (me.IsSchoolKid() && (m_nSocialEmotion <= kEmotionAntagonistic ||
                                 (m_nSocialEmotion == kEmotionMocking && socialgroups::IsAggressive(m_nLastAction))))
            m_nSocialAction = kSocialLaugh;
        else if (m_nSocialEmotion <= kEmotionIndifferent)
            m_nSocialAction = kSocialDismissShrug;
        else if (m_nSocialEmotion <= kEmotionWary && c.partner != nullptr && m_pHarassedBy.Get() == c.partner &&
                 m_pAmendsBy.Get() != c.partner)
            m_nSocialAction = kSocialFlee;
        else
            m_nSocialAction = kSocialWave;
    } else if (c.respondToAggro) {
        // 10. Answering aggression.
        if ((m_nFlags1 & kF1AwaitingPayment) && c.withPlayer && partnerAction == kSocialAngryShove) {
            // Shoving back at a demand works only with the fourth English skill; without it the
            // ped loses its temper.
            m_nSocialAction = IsPlayerEnglish4SkillUnlocked() ? kSocialAcceptApology : kSocialLostTemper;
        } else if ((m_nFlags2 & kF2AskedForGift) && c.withPlayer) {
            // Aggression from the player ends the ped's wish for a gift, so a later gift is no
            // longer treated as one it asked for through this flag.
            m_nFlags2 &= uint8_t(~kF2AskedForGift);
            m_nSocialAction = draw(answerTable);
        } else if (c.partner != nullptr && partnerAction == kSocialInsultBird &&
                   m_nSocialEmotion <= kEmotionIndifferent) {
            m_nSocialAction = kSocialAcceptApology;
            if (c.withPlayer && ((m_nFlags2 & kF2AskedForGift) || critical)) RestoreTrueEmotion(true);
        } else if (me.IsAuthority() || (m_nLockedEmotion != -1 && !(m_nFlags3 & kF3ApologyPending))) {
            // Authorities and peds with a locked emotion answer straight from the table, without
            // the roll below.
            m_nSocialAction = draw(answerTable);
        } else if (m_nLastAction == kSocialTattle || m_nLastAction == kSocialGive) {
            // A ped that has just tattled or given something does not stand up to aggression.
            m_nSocialAction = kSocialFlee;
        } else {
            const int courage = me.GetStat(7);
            // The fearful emotions set a floor under the stat. At 20 a wary ped has threshold 20,
            // an afraid one 25 and a terrified one 40, each out of 100. Any other emotion gives 0,
            // so the roll always fails.
            const int threshold = m_nSocialEmotion == kEmotionWary       ? std::max(10, courage)
                                  : m_nSocialEmotion == kEmotionAfraid    ? std::max(25, courage)
                                  : m_nSocialEmotion == kEmotionTerrified ? std::max(40, courage)
                                                                          : 0;
            if (sr::Below(100) < threshold) {
                // A passed roll means tattling when an authority is near and the ped is ambient,
                // not critical and has a stat above 0. Otherwise it answers from the aggression
                // table, even if the provocation was a dismissal.
                m_nSocialAction = (m_nFlags2 & kF2AuthorityNearby) && courage > 0 && me.IsAmbient() && !critical
                                      ? kSocialTattle
                                      : draw(kReactionToAggro);
            } else {
                m_nSocialAction = draw(answerTable);
            }
        }
    } else {
        // 11. Nothing to answer.
        const bool apologised = PartnerApologised(c.partner, partnerAction);
        const bool english1 = IsPlayerEnglish1SkillUnlocked();
        const bool english4 = IsPlayerEnglish4SkillUnlocked();
        if (m_nFlags1 & kF1EndedWell) {
            m_nSocialAction = kSocialWave;
        } else if ((m_nFlags1 & kF1AwaitingPayment) && apologised) {
            if (!c.withPlayer) {
                // An apology from another ped does not settle a demand; only the player can earn
                // acceptance, through the fourth skill or because the ped is mission-critical.
                m_nSocialAction = kSocialHumiliateAttack;
            } else if (critical || english4) {
                m_nSocialAction = kSocialAcceptApology;
                if (critical) RestoreTrueEmotion(true);
            } else {
                m_nSocialAction = kSocialHumiliateAttack;
            }
        } else if ((m_nFlags1 & kF1AwaitingPayment) && c.withPlayer &&
                   (partnerAction == kSocialInsultBird || partnerAction == kSocialShakeHead)) {
            if (critical || english4) {
                m_nSocialAction = kSocialAcceptApology;
                if (critical) RestoreTrueEmotion(true);
            }
        } else if (IsGiftFollowUp()) {
            // The wish is dropped once it is met, so the flag cannot trigger a second follow.
            m_nFlags2 &= uint8_t(~kF2AskedForGift);
            m_nSocialAction = kSocialFollow;
        } else if (c.withPlayer && partnerAction == kSocialShakeHead) {
            m_nSocialAction = kSocialAcceptApology;
            RestoreTrueEmotionWhenNeeded(true);
        } else if (m_nLockedEmotion == -1 && !(m_nFlags1 & kF1AddressedByPlayer) && !newExchange && !c.cautious &&
                   !(m_nFlags1 & kF1AwaitingPayment) && c.withPlayer && !me.WillAcceptGift() &&
                   m_nSocialEmotion == kEmotionHostile && me.GetStat(14) > 15 && lastHarsh && (base::Random() & 1)) {
            // Needs the player as partner, a hostile and incautious ped, stat 14 above 15 and a
            // harsh last action. Even then a random bit lets it happen about half the time.
            m_nSocialAction = kSocialExtort;
            DemandPayment();
        } else if (m_nLockedEmotion == -1 && !newExchange && !c.gentle && c.partner != nullptr &&
                   m_nSocialEmotion <= kEmotionAntagonistic && apologised && lastHarsh &&
                   !socialgroups::IsAggressive(c.partner->m_PedSocial.m_nLastAction) &&
                   !socialgroups::IsDismissive(c.partner->m_PedSocial.m_nLastAction)) {
            // A critical ped accepts regardless. Others do so only with stat 14 at 25 or less and
            // the first English skill open: at 26 the apology is met with humiliation whatever the
            // player has learned.
            m_nSocialAction = critical                                    ? kSocialAcceptApology
                              : (me.GetStat(14) > 25 || !english1) ? kSocialHumiliateAttack
                                                                          : kSocialAcceptApology;
        } else if ((m_nLockedEmotion == -1 || (m_nFlags3 & kF3ApologyPending)) && !newExchange &&
                   c.partner != nullptr && m_nSocialEmotion >= kEmotionMocking && apologised) {
            // From mocking upwards an apology is normally accepted. The laugh is for a player
            // without the first skill facing a ped that was harsh itself.
            m_nSocialAction = c.withPlayer && !english1 && lastHarsh ? kSocialLaugh : kSocialAcceptApology;
            if (c.withPlayer) RestoreTrueEmotion(keep);
        } else if (WantsGiftFromPlayer(replyToDismissive)) {
            m_nSocialAction = kSocialWantGift;
            // Remembered for the next choices, where IsGiftFollowUp and
            // RestoreTrueEmotionWhenNeeded read it.
            m_nFlags2 |= kF2AskedForGift;
        } else if (newExchange && m_nSocialEmotion >= kEmotionTerrified && !replyToDismissive && !c.respondToAggro) {
            // An opening between friends becomes praise only after praise for art and with no
            // disrespect outstanding; all other openings here are greetings.
            m_nSocialAction = (m_nFlags2 & kF2PraisedForArt) && m_nSocialEmotion >= kEmotionFriendly &&
                                      !PlayerHasDisrespected()
                                  ? kSocialPraise
                                  : kSocialGreeting;
        } else {
            const ReactionTable table = replyToDismissive ? kReactionToDismissive : kReactionNormal;
            SocialAnimEnum action = draw(table);
            // Draws at most three times to avoid repeating the last action. A repeat is still
            // possible: the normal row for emotion 6 holds nothing but 13.
            for (int tries = 1; tries < 3 && action == m_nLastAction; ++tries) action = draw(table);
            m_nSocialAction = action;
        }
    }

    // 13. Praise is only ever meant for the player.
    if (m_nSocialAction == kSocialPraise &&
        !(c.withPlayer && type != sr::kTypeTownPerson && (!me.IsAmbient() || !PlayerHasDisrespected())))
        m_nSocialAction = kSocialChitChat;
}

bool CPedSocial::WantsGiftFromPlayer(bool replyToDismissive) const {
    const CPed* partner = m_pSocialPartner.Get();
    // A ped that has been kissed no longer asks, and neither does one answering a dismissal.
    if (replyToDismissive || m_nKissCount != 0 || partner == nullptr || !partner->IsPlayer()) return false;
    if ((m_nFlags1 & kF1AwaitingPayment) || m_nSocialEmotion < kEmotionIndifferent || !m_pOwner->WillAcceptGift())
        return false;
    const CPed* follower = partner->m_PedAlly.m_pAllyFollower.Get();
    // While another ped follows the player, only a mission ped may still ask for a gift.
    if (follower != nullptr && follower != m_pOwner && !sr::IsMissionPed(*m_pOwner)) return false;
    const int gift = m_pOwner->GetAcceptableGiftType();
    // Disrespect holds back ambient peds for gift types 1 and 2 only; other types are still asked
    // for.
    return !(m_pOwner->IsAmbient() && (gift == 1 || gift == 2) && PlayerHasDisrespected());
}

// A provocation while the ped still waits for the player's apology.
void CPedSocial::AnswerWhileAwaitingApology() {
    if (sr::IsFearful(m_nSocialEmotion)) {
        // The count rises together with each action chosen here, so it follows the number of
        // provocations during the wait.
        ++m_nProvocationCount;
        m_nSocialAction = kSocialReactCower;
    } else if (sr::IsMissionCritical(*m_pOwner) || m_nSocialEmotion > kEmotionIndifferent) {
        ++m_nProvocationCount;
        m_nSocialAction = kSocialReactAngry;
    } else if (m_nLockedEmotion <= kEmotionIndifferent) {
        ++m_nProvocationCount;
        m_nSocialAction = kSocialAngryShove;
    }
}

void CPedSocial::NoteAuthoritiesAround() {
    const PedMemory& memory = m_pOwner->m_PedMemory;
    // The recorded count may be larger than the array, so it is limited to the entries that exist.
    const int count = std::min<int>(memory.m_nKnownPeds, PedMemory::kMaxKnownPeds);
    for (int i = 0; i < count; ++i) {
        const CPed* other = memory.m_apKnownPeds[i].Get();
        if (other == nullptr || !other->IsAuthority()) continue;
        m_nFlags2 |= kF2AuthorityNearby;
        // The distance is squared, so 16 means closer than 4 units.
        if ((other->GetPosition() - m_pOwner->GetPosition()).MagnitudeSqr() < 16.0f) {
            m_nFlags2 |= kF2AuthorityClose;
            // Both flags are set by now and further peds could add nothing.
            return;
        }
    }
}

// Uses neither the restraint nor the draw range of SetMyAction. The order matters: lost temper and
// a pending apology come before closing gestures and demands.
void CPedSocial::SetMyActionForBigGrisp(bool beginning, bool replyToAggro, bool replyToDismissive) {
    CPed& me = *m_pOwner;
    CPed* partner = m_pSocialPartner.Get();
    const bool answer = replyToAggro || replyToDismissive;
    const bool lastAggro = socialgroups::IsAggressive(m_nLastAction);
    const bool lastDismissive = socialgroups::IsDismissive(m_nLastAction);
    const bool bigModel = IsBigGrispModel(me);
    const bool english1 = IsPlayerEnglish1SkillUnlocked();
    const bool keep = (m_nFlags3 & kF3LockEmotion) != 0;
    const bool awaiting = (m_nFlags1 & kF1AwaitingPayment) != 0;

    if ((m_nFlags1 & kF1LostTemper) || ((m_nFlags3 & kF3ApologyPending) && (!me.IsAmbient() || bigModel)) ||
        (answer && m_nPartnerAction != kSocialInsultBird && (!beginning || bigModel))) {
        // Any answer but an insult bird brings this on, though an ordinary model is spared at the
        // beginning of an exchange. A pending apology does so at once for big models and
        // non-ambient peds, so the next two branches serve ordinary ambient ones.
        m_nSocialAction = kSocialLostTemper;
        WithdrawPaymentDemand();
    } else if ((m_nFlags3 & kF3ApologyPending) &&
               (m_nPartnerAction == kSocialApology || m_nPartnerAction == kSocialShakeHead)) {
        m_pAmendsBy = partner;
        m_nSocialAction = IsPlayerEnglish5SkillUnlocked() ? kSocialAcceptApology
                          : english1                      ? kSocialLaugh
                                                          : kSocialHumiliateAttack;
        RestoreTrueEmotionWhenNeeded(keep);
    } else if (m_nFlags3 & kF3ApologyPending) {
        // Unlike AnswerWhileAwaitingApology this never cowers or looks at the emotion; each
        // provocation gets a shove.
        ++m_nProvocationCount;
        m_nSocialAction = kSocialAngryShove;
    } else if (m_nFlags2 & kF2ClosingAction) {
        // A demand still open when the exchange closes ends in lost temper, and is withdrawn so
        // that it does not carry over.
        if (awaiting) {
            m_nSocialAction = kSocialLostTemper;
            WithdrawPaymentDemand();
        } else if (m_nPartnerAction == kSocialGive) {
            // A gift at the close counts as amends, though without the first English skill it
            // still earns humiliation.
            m_pAmendsBy = partner;
            m_nSocialAction = english1 ? kSocialLaugh : kSocialHumiliateAttack;
        } else if (lastDismissive) {
            m_nSocialAction = kSocialAngryShove;
        } else if (!beginning && lastAggro) {
            m_nSocialAction = kSocialExtort;
            DemandPayment();
        } else {
            m_nSocialAction = kSocialHumiliateAttack;
        }
    } else if (m_nFlags1 & kF1EndedWell) {
        m_nSocialAction = kSocialLaugh;
    } else if (awaiting && m_nPartnerAction == kSocialApology) {
        m_nSocialAction = kSocialHumiliateAttack;
        // The demand is closed together with the humiliation, so the ped does not go on waiting
        // for payment.
        WithdrawPaymentDemand();
    } else if (m_nPartnerAction == kSocialShakeHead) {
        m_nSocialAction = kSocialAcceptApology;
        WithdrawPaymentDemand();
    } else if (!beginning && !answer && (lastAggro || lastDismissive)) {
        if (english1 && m_nPartnerAction == kSocialApology) {
            m_nSocialAction = kSocialLaugh;
        } else {
            // Having been harsh without drawing an answer, the ped goes on to demand payment,
            // unless the player apologises with the first skill open.
            m_nSocialAction = kSocialExtort;
            DemandPayment();
        }
    } else if (partner != nullptr && partner->m_PedSocial.m_pHarassedBy.Get() == &me) {
        m_nSocialAction = kSocialHumiliateAttack;
    } else {
        const int type = me.GetPedType();
        // Preppies and greasers draw columns 2 to 8 and miss the two harshest; everyone else draws
        // 0 to 4 and misses the mildest.
        const int column = type == sr::kTypePreppy || type == sr::kTypeGreaser ? 2 + sr::Below(7) : sr::Below(5);
        m_nSocialAction = ReactionAt(kReactionNormal, m_nSocialEmotion, column);
    }
}

void CPedSocial::SetMyActionForFondPed(bool beginning, bool replyToAggro, bool replyToDismissive) {
    CPed& me = *m_pOwner;
    CPed* partner = m_pSocialPartner.Get();
    const bool respondToAggro = replyToAggro || (replyToDismissive && (socialgroups::IsDismissive(m_nLastAction) ||
                                                                       socialgroups::IsAggressive(m_nLastAction)));
    const bool keep = (m_nFlags3 & kF3LockEmotion) != 0;

    if (partner != nullptr && partner == m_pFleeFrom.Get()) {
        m_nSocialAction = kSocialFlee;
    } else if (m_nFlags1 & kF1LostTemper) {
        m_nSocialAction = kSocialLostTemper;
    } else if (m_nFlags3 & kF3ApologyPending) {
        if (m_nPartnerAction == kSocialApology || m_nPartnerAction == kSocialShakeHead) {
            m_pAmendsBy = partner;
            m_nSocialAction = kSocialAcceptApology;
            RestoreTrueEmotionWhenNeeded(keep);
        } else {
            // Shares the waiting behaviour of step 8, including the count of provocations.
            AnswerWhileAwaitingApology();
        }
    } else if (m_nFlags2 & kF2ClosingAction) {
        m_nSocialAction = kSocialWave;
    } else if (respondToAggro || replyToDismissive) {
        m_nFlags2 &= uint8_t(~kF2AskedForGift);
        // Draws from columns 0 to 8 without restraint or the cut for insults, as step 6 has not
        // run when this is called.
        m_nSocialAction =
            ReactionAt(replyToDismissive ? kReactionToDismissive : kReactionToAggro, m_nSocialEmotion, sr::Below(9));
    } else if (m_nFlags1 & kF1EndedWell) {
        m_nSocialAction = kSocialWave;
    } else if (IsGiftFollowUp()) {
        m_nFlags2 &= uint8_t(~kF2AskedForGift);
        m_nSocialAction = kSocialFollow;
    } else if (m_nPartnerAction == kSocialShakeHead) {
        m_nSocialAction = kSocialAcceptApology;
        RestoreTrueEmotionWhenNeeded(true);
    } else if ((m_nLockedEmotion == -1 || (m_nFlags3 & kF3ApologyPending)) && !beginning && partner != nullptr &&
               m_nSocialEmotion > kEmotionAntagonistic && m_nPartnerAction == kSocialApology) {
        m_nSocialAction = kSocialAcceptApology;
        // Restored without the conditions of RestoreTrueEmotionWhenNeeded: an accepted apology
        // brings back the true emotion even when that is the colder one.
        RestoreTrueEmotion(keep);
    } else if (!beginning && m_nPartnerAction == kSocialChitChat && m_nKissCount == 0 && me.WillAcceptGift() &&
               !(me.IsAmbient() && PlayerHasDisrespected())) {
        // Asked only in reply to the player's chat and before any kiss, and not by an ambient ped
        // the player has disrespected.
        m_nSocialAction = kSocialWantGift;
        m_nFlags2 |= kF2AskedForGift;
    } else {
        m_nSocialAction = beginning ? kSocialGreeting : kSocialPraise;
    }
}
