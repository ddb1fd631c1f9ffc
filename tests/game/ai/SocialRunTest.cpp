// Running a social exchange: the player's acts read as stimuli, the
// outcomes of played actions, dragging and far-apart exchanges, the apology
// window after a hit, the script callbacks and the ambient override nodes;
// and two townsfolk meeting on a square, then the player's greeting.
#include <gtest/gtest.h>

#include <cstring>

#include "game/ai/AttackObjectives.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIManager.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SocialRunSupport.h"
#include "game/areas/DATManager.h"
#include "game/peds/PedEnums.h"
#include "game/peds/Population.h"

namespace {

using social_run::kBoy;
using social_run::kSmallBoy;
using social_run::RunWorld;

// The received counts are indexed by social action, not by these stimulus numbers: the tests below
// find kGreet counted under kSocialGreeting and kShove under kSocialHumiliateAttack.
constexpr StimulusEnum kGreet = 10, kInsult = 9, kShove = 55, kGift = 28, kChat = 57;

class SocialRun : public RunWorld {
protected:
    // Only the first stimulus of the kind is looked at, so a test should have one of that kind in
    // the buffer. An absent stimulus also gives true: a true result means used up or removed,
    // while false proves it is still there to be read.
    static bool Finished(StimulusEnum kind) {
        for (uint32_t i = 0; i < CStimulusBuffer::GetNumStimuli(); ++i) {
            const CStimulus* s = CStimulusBuffer::GetStimulus(i);
            if (s->m_nKind == kind) return s->m_bFinished;
        }
        return true;  // gone
    }
    // The bully mocks its cowering victim.
    static void Torment(CPed* bully, CPed* victim) {
        // Pair fills in one side only, so it takes two calls to make the exchange mutual. It does
        // not touch the harasser or the social action, which is why the victim's are written
        // separately. The victim is left in a state where it acts, ready for
        // SocializeActionStarting.
        Pair(bully, victim, CPedSocial::kStateAwaitResponse, kEmotionMocking);
        Pair(victim, bully, CPedSocial::kStateRespond, kEmotionAfraid);
        victim->m_PedSocial.m_pHarassedBy = bully;
        victim->m_PedSocial.m_nSocialAction = kSocialReactCower;
    }
};

TEST_F(SocialRun, OnlyAPedFacingThePlayerReadsHisActs) {
    CPed* player = Player();
    CPed* kid = Typed(PedTypeEnum::NERD, CVector(1.0f, 0.0f, 0.0f));
    CPed* other = Typed(PedTypeEnum::NERD, CVector(2.0f, 0.0f, 0.0f));
    Act(kGreet, player, kid);
    // The greeting is addressed to the kid, but the kid's partner is another ped, so the read
    // returns true and leaves the stimulus unfinished. That same greeting serves all three reads
    // of this test, so the one that uses it up has to come last.
    Pair(kid, other, CPedSocial::kStateAwaitReply, kEmotionFriendly);
    EXPECT_TRUE(kid->m_PedSocial.ReadPlayerStimulus(false));
    EXPECT_FALSE(Finished(kGreet));

    // A hostile-only read leaves friendly acts for later.
    Pair(kid, player, CPedSocial::kStateAwaitReply, kEmotionFriendly);
    EXPECT_TRUE(kid->m_PedSocial.ReadPlayerStimulus(true));
    EXPECT_FALSE(Finished(kGreet));
    EXPECT_EQ(kid->m_PedSocial.m_aReceivedCounts[kSocialGreeting], 0);

    // Without the hostile-only flag the waiting greeting is taken and the read returns false. The
    // count goes up under kSocialGreeting, yet the partner's action is recorded as
    // kSocialChitChat, so the two fields need not name the same action.
    EXPECT_FALSE(kid->m_PedSocial.ReadPlayerStimulus(false));
    EXPECT_TRUE(Finished(kGreet));
    EXPECT_EQ(kid->m_PedSocial.m_aReceivedCounts[kSocialGreeting], 1);
    EXPECT_EQ(kid->m_PedSocial.m_nPartnerAction, kSocialChitChat);
    EXPECT_EQ(kid->m_PedSocial.m_nState, CPedSocial::kStateRespond);
}

TEST_F(SocialRun, AShoveThatCannotBeForgivenMakesThePedFleeOrTattle) {
    CPed* player = Player();
    struct Case {
        int courage;
        bool authorityNear;
        SocialAnimEnum expected;
    };
    // Tattling needs both courage and an authority nearby. Courage 0 flees even with the prefect
    // there, courage 20 flees without him, and only 20 together with the prefect gives
    // kSocialTattle.
    const Case cases[] = {{0, true, kSocialFlee}, {20, false, kSocialFlee}, {20, true, kSocialTattle}};
    for (const Case& c : cases) {
        // A boy this small takes no apology for violence.
        CPed* kid = Typed(PedTypeEnum::NERD, CVector(1.0f, 0.0f, 0.0f), social_run::kSmallBoy);
        kid->SetStat(7, c.courage);
        if (c.authorityNear) {
            CPed* prefect = Typed(PedTypeEnum::PREFECT, CVector(8.0f, 0.0f, 0.0f));
            kid->m_PedMemory.m_apKnownPeds[0] = prefect;
            kid->m_PedMemory.m_nKnownPeds = 1;
            // The flag is refreshed with each choice; set as a choice would.
            kid->m_PedSocial.m_nFlags2 |= CPedSocial::kF2AuthorityNearby;
        }
        Pair(kid, player, CPedSocial::kStateAwaitReply, kEmotionIndifferent);
        Act(kShove, player, kid);
        EXPECT_FALSE(kid->m_PedSocial.ReadPlayerStimulus(false));
        EXPECT_EQ(kid->m_PedSocial.m_nState, CPedSocial::kStateReply);
        EXPECT_EQ(kid->m_PedSocial.m_nSocialAction, c.expected) << c.courage << " " << c.authorityNear;
        EXPECT_EQ(kid->m_PedSocial.m_pAssaultedBy.Get(), player);
        EXPECT_EQ(kid->m_PedSocial.m_pHarassedBy.Get(), player);
        // The read also writes to the player: the aggression is noted in his own memory, while the
        // kid keeps who assaulted and harassed it.
        EXPECT_TRUE(player->m_PedMemory.m_bHasAggressed);
        // Peds of earlier rounds stay in the world, so the buffer is emptied to leave the next
        // round with its own shove only.
        CStimulusBuffer::Flush();
    }
}

TEST_F(SocialRun, AHostilePedStruckAgainByThePlayerLosesItsTemper) {
    CPed* player = Player();
    for (bool struckBefore : {false, true}) {
        CPed* kid = Typed(PedTypeEnum::NERD, CVector(1.0f, 0.0f, 0.0f));
        // Stat 14 is the same in both rounds, so the earlier assault set below is the only thing
        // that can change the outcome.
        kid->SetStat(14, 100);
        Pair(kid, player, CPedSocial::kStateAwaitReply, kEmotionHostile);
        if (struckBefore) kid->m_PedSocial.m_pAssaultedBy = player;
        Act(kShove, player, kid);
        EXPECT_FALSE(kid->m_PedSocial.ReadPlayerStimulus(false));
        EXPECT_EQ(kid->m_PedSocial.m_aReceivedCounts[kSocialHumiliateAttack], 1);
        EXPECT_EQ(kid->m_PedSocial.m_nPartnerAction, kSocialAngryShove);
        // The masked flag is an integer; comparing it with 0 makes a bool that can be matched with
        // struckBefore.
        EXPECT_EQ((kid->m_PedSocial.m_nFlags1 & CPedSocial::kF1LostTemper) != 0, struckBefore);
        if (struckBefore) {
            EXPECT_EQ(kid->m_PedSocial.m_nState, CPedSocial::kStateReply);
            EXPECT_EQ(kid->m_PedSocial.m_nSocialAction, kSocialLostTemper);
        } else {
            EXPECT_EQ(kid->m_PedSocial.m_nState, CPedSocial::kStateRespond) << "a first shove is only counted";
        }
        CStimulusBuffer::Flush();
    }
}

TEST_F(SocialRun, AnExchangeWithThePlayerEndsAfterThirtySecondsUnlessSomethingHoldsIt) {
    CPed* player = Player();
    for (bool locked : {false, true}) {
        CPed* towns = Typed(PedTypeEnum::TOWNPERSON, CVector(1.0f, 0.0f, 0.0f));
        Pair(towns, player, CPedSocial::kStateAwaitReply, kEmotionFriendly);
        towns->m_PedSocial.m_nLastAction = kSocialGreeting;  // no boredom for a greeter
        if (locked) towns->m_PedSocial.m_nLockedEmotion = kEmotionFriendly;
        // Pair stamped the start time before this step, so the exchange is now 30001 ms old. The
        // chat is added after the clock moves, which makes the act itself new while the exchange
        // is old.
        CTimer::m_snTimeInMilliseconds += 30001;
        Act(kChat, player, towns);
        EXPECT_FALSE(towns->m_PedSocial.ReadPlayerStimulus(false));
        // An exchange may end by being marked as ended well or by starting a closing action, and
        // either counts here. With a locked emotion neither flag appears and the ped goes on to
        // kStateRespond as for an ordinary act.
        const bool ended = (towns->m_PedSocial.m_nFlags1 & CPedSocial::kF1EndedWell) ||
                           (towns->m_PedSocial.m_nFlags2 & CPedSocial::kF2ClosingAction);
        EXPECT_EQ(ended, !locked);
        EXPECT_EQ(towns->m_PedSocial.m_nState, locked ? CPedSocial::kStateRespond : CPedSocial::kStateReply);
        CStimulusBuffer::Flush();
    }
}

TEST_F(SocialRun, AGiftSettlesAnAwaitedPaymentAndHandsTheMoneyOver) {
    CPed* player = Player();
    CPed* bully = Typed(PedTypeEnum::NERD, CVector(1.0f, 0.0f, 0.0f));
    player->SetMoneyCarriedInCents(1000);
    Pair(bully, player, CPedSocial::kStateAwaitReply, kEmotionMocking);
    // This flag makes the gift count as the payment the bully is waiting for. Once paid it must be
    // cleared, and the player is kept as the one who made amends.
    bully->m_PedSocial.m_nFlags1 |= CPedSocial::kF1AwaitingPayment;
    bully->SetAcceptableGiftType(CPed::kFirstMissionRestrictedGift);
    Act(kGift, player, bully);
    EXPECT_FALSE(bully->m_PedSocial.ReadPlayerStimulus(false));
    // The sum leaves one purse and enters the other: 1000 cents less 100 leaves the player 900,
    // and the bully, who started with nothing, holds 100.
    EXPECT_EQ(bully->m_nMoneyCents, 100u);
    EXPECT_EQ(player->m_nMoneyCents, 900u);
    EXPECT_EQ(bully->m_PedSocial.m_pAmendsBy.Get(), player);
    EXPECT_FALSE(bully->m_PedSocial.m_nFlags1 & CPedSocial::kF1AwaitingPayment);
    EXPECT_EQ(bully->m_PedSocial.m_nState, CPedSocial::kStateReply);
}

TEST_F(SocialRun, AFearfulPedThatGivesPaysByItsFearAndFlees) {
    struct Case {
        SocialEmotionEnum emotion;
        uint32_t cents;
    };
    // The more fearful the emotion, the larger the payment. From a purse of 2000 cents the nerd
    // keeps 1900, 1500 and 1000 in turn, so the purse never limits what is paid. Both peds are new
    // in each round, which lets the bully's money be compared with the payment alone.
    for (const Case& c : {Case{kEmotionWary, 100}, Case{kEmotionAfraid, 500}, Case{kEmotionTerrified, 1000}}) {
        CPed* nerd = Typed(PedTypeEnum::NERD);
        CPed* bully = Typed(PedTypeEnum::JOCK, CVector(1.0f, 0.0f, 0.0f));
        nerd->SetMoneyCarriedInCents(2000);
        Pair(nerd, bully, CPedSocial::kStateReply, c.emotion);
        Pair(bully, nerd, CPedSocial::kStateAwaitResponse, kEmotionHostile);
        nerd->m_PedSocial.m_nSocialAction = kSocialGive;
        // The call stands for the moment the give action has finished playing. It moves the money,
        // queues the flight and takes the nerd out of the exchange at once, while the bully is
        // only told to close.
        EXPECT_FALSE(nerd->m_PedSocial.SocializeActionComplete());
        EXPECT_EQ(bully->m_nMoneyCents, c.cents);
        EXPECT_EQ(nerd->m_nMoneyCents, 2000u - c.cents);
        const Objective* current = nerd->m_ObjectiveQueue.GetCurrentObjective();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetKind(), FleeObjective::kKind);
        EXPECT_EQ(nerd->m_PedSocial.m_nState, CPedSocial::kStateIdle);
        // The taker closes its side.
        EXPECT_TRUE(bully->m_PedSocial.m_nFlags2 & CPedSocial::kF2ClosingAction);
    }
}

TEST_F(SocialRun, AnExchangeBetweenPedsThatDragsForThirtySecondsStopsBoth) {
    CPed* a = Typed(PedTypeEnum::STUDENT);
    CPed* b = Typed(PedTypeEnum::STUDENT, CVector(1.0f, 0.0f, 0.0f));
    // A greeting played in reply goes on to the exchange's own tests.
    const auto replied = [&] {
        // Pairing again stamps a new start time, so each run is measured from its own beginning.
        // Without it the second run would be 59000 ms old instead of 30000 and would say nothing
        // about the limit.
        Pair(a, b, CPedSocial::kStateReply, kEmotionFriendly);
        Pair(b, a, CPedSocial::kStateAwaitResponse, kEmotionFriendly);
        a->m_PedSocial.m_nSocialAction = kSocialGreeting;
    };
    replied();
    CTimer::m_snTimeInMilliseconds += 29000;
    EXPECT_FALSE(a->m_PedSocial.SocializeActionComplete());
    // Short of it, both are still in (at most closing it).
    EXPECT_NE(a->m_PedSocial.m_nState, CPedSocial::kStateIdle);
    EXPECT_NE(b->m_PedSocial.m_nState, CPedSocial::kStateIdle);
    replied();
    // Exactly 30000 ms is already enough to stop the exchange, and the call made on a sets b idle
    // too.
    CTimer::m_snTimeInMilliseconds += 30000;
    EXPECT_FALSE(a->m_PedSocial.SocializeActionComplete());
    EXPECT_EQ(a->m_PedSocial.m_nState, CPedSocial::kStateIdle);
    EXPECT_EQ(b->m_PedSocial.m_nState, CPedSocial::kStateIdle);
}

TEST_F(SocialRun, PartnersTooFarApartEndTheExchange) {
    struct Case {
        bool critical;
        float apart;
        bool ends;
    };
    // An ordinary ped gives up somewhere between 14.0 and 14.2 units, a mission critical one
    // between 22.3 and 22.4. Each pair of cases brackets its limit closely, so a change to either
    // distance shows up here.
    const Case cases[] = {{false, 14.0f, false}, {false, 14.2f, true}, {true, 22.3f, false}, {true, 22.4f, true}};
    for (const Case& c : cases) {
        CPed* a = Typed(PedTypeEnum::STUDENT);
        CPed* b = Typed(PedTypeEnum::STUDENT, CVector(c.apart, 0.0f, 0.0f));
        // Only a carries the flag, and the exit test is run on a, so the longer reach is shown for
        // the ped making the test.
        a->m_PedFlags.Set(kPedFlagMissionCritical, c.critical);
        Pair(a, b, CPedSocial::kStateAwaitReply, kEmotionFriendly);
        Pair(b, a, CPedSocial::kStateReply, kEmotionFriendly);
        a->m_PedSocial.TestForExitCondition();
        EXPECT_EQ(a->m_PedSocial.m_nState == CPedSocial::kStateIdle, c.ends) << c.critical << " " << c.apart;
    }
}

TEST_F(SocialRun, AHitByThePlayerOpensTheApologyWindowUnlessItWasHard) {
    CPed* player = Player();
    struct Case {
        float damage;
        int model;
        bool opens;
    };
    // The first case is the base and each other case changes one thing: damage raised from 5 to
    // 20, or the model changed to the small boy. Either change alone keeps the window shut.
    const Case cases[] = {{5.0f, kBoy, true}, {20.0f, kBoy, false}, {5.0f, kSmallBoy, false}};
    for (const Case& c : cases) {
        CPed* kid = Typed(PedTypeEnum::NERD, CVector(1.0f, 0.0f, 0.0f), c.model);
        kid->m_PedTarget.SetTarget(player);
        // The hit record is filled by hand and no damage is applied, because ShouldAllowApology
        // works from the hitter and the damage still pending.
        kid->GetHitRecord()->m_Hitter = player;
        kid->GetHitRecord()->m_fDamagePending = c.damage;
        EXPECT_EQ(kid->m_PedSocial.ShouldAllowApology(), c.opens) << c.damage << " " << c.model;
        // The blame is recorded whether or not the window opens, so a hard hit still leaves the
        // player as assaulter and harasser.
        EXPECT_EQ(kid->m_PedSocial.m_pAssaultedBy.Get(), player);
        EXPECT_EQ(kid->m_PedSocial.m_pHarassedBy.Get(), player);
        EXPECT_EQ((kid->m_PedSocial.m_nFlags3 & CPedSocial::kF3ApologyPending) != 0, c.opens);
        EXPECT_EQ(kid->m_PedSocial.GetWantsToSocialize(), c.opens);
        // A wanted target and a locked emotion are checked only where the window opened; the cases
        // that stay shut end here.
        if (!c.opens) continue;
        EXPECT_EQ(kid->m_PedSocial.m_pWantedTarget.Get(), player);
        EXPECT_NE(kid->m_PedSocial.m_nLockedEmotion, -1);
    }
}

TEST_F(SocialRun, ScriptCallbacksFireInTheirPhaseAndMoveTheExchangeOn) {
    CPed* a = Typed(PedTypeEnum::STUDENT);
    CPed* b = Typed(PedTypeEnum::STUDENT, CVector(1.0f, 0.0f, 0.0f));
    Pair(a, b, CPedSocial::kStateInitiate, kEmotionFriendly);
    Pair(b, a, CPedSocial::kStateAwaitInitiation, kEmotionFriendly);
    a->m_PedSocial.m_nSocialAction = kSocialWave;
    EXPECT_FALSE(a->m_PedSocial.SocialScriptCallback(false, kSocialAnimNone));  // none kept

    // Callbacks are kept per social action. The calls below that pass kSocialAnimNone still find
    // this one, through the ped's current action, kSocialWave.
    a->m_PedSocial.m_aActionCallbacks[kSocialWave] = scripts_.Make();
    a->m_PedFlags.Set(96, true);
    // The wrong phase is tried first because a callback that fires moves the exchange on. The
    // single recorded call checked below also proves that this attempt ran no script.
    EXPECT_FALSE(a->m_PedSocial.SocialScriptCallback(true, kSocialAnimNone));  // wrong phase
    EXPECT_TRUE(a->m_PedSocial.SocialScriptCallback(false, kSocialAnimNone));
    ASSERT_EQ(scripts_.calls_.size(), 1u);
    EXPECT_EQ(scripts_.calls_[0].args, std::vector<int>{static_cast<int>(a->GetUniqueId())});
    // Firing the callback does the work of finishing the opening action: a goes from initiating to
    // awaiting a reply, b from awaiting the opening to replying, and flag 96 is cleared.
    EXPECT_EQ(a->m_PedSocial.m_nState, CPedSocial::kStateAwaitReply);
    EXPECT_EQ(b->m_PedSocial.m_nState, CPedSocial::kStateReply);
    EXPECT_FALSE(a->m_PedFlags.Get(96));

    // With the phase entry at 1 the callback answers to true instead of false. The action is now
    // named in the call, since the exchange has moved on from the wave.
    a->m_PedSocial.m_aCallbackPhases[kSocialWave] = 1;
    EXPECT_TRUE(a->m_PedSocial.SocialScriptCallback(true, kSocialWave));
    EXPECT_EQ(scripts_.calls_.size(), 2u);
    // With flag 76 set the call still reports true but runs no script, so the number of recorded
    // calls stays at 2.
    a->m_PedFlags.Set(76, true);
    EXPECT_TRUE(a->m_PedSocial.SocialScriptCallback(true, kSocialWave));
    EXPECT_EQ(scripts_.calls_.size(), 2u);
}

TEST_F(SocialRun, APlayersBlowCallsAMissionCriticalPedsNotice) {
    CPed* player = Player();
    struct Case {
        bool critical, wantsNotice;
        CPed* hitter;
        size_t calls;
    };
    CPed* other = Typed(PedTypeEnum::JOCK, CVector(2.0f, 0.0f, 0.0f));
    // The notice needs three things at once: a mission critical ped, its wish to be notified, and
    // the player as hitter. Each later case takes away one of them and expects no call.
    const Case cases[] = {
        {true, true, player, 1}, {true, false, player, 0}, {false, true, player, 0}, {true, true, other, 0}};
    for (const Case& c : cases) {
        CPed* ped = Typed(PedTypeEnum::STUDENT, CVector(1.0f, 0.0f, 0.0f));
        ped->m_PedFlags.Set(kPedFlagMissionCritical, c.critical);
        ped->m_PedFlags.Set(kPedFlagCriticalHitNotify, c.wantsNotice);
        ped->m_MissionCriticalCallback = scripts_.Make();
        // The recorder keeps calls from one round to the next, so it is emptied before each blow
        // to make the expected count that round's own.
        scripts_.calls_.clear();
        ped->applyDamage(5.0f, c.hitter);
        // This has to stop the test on a mismatch, because the first recorded call is read right
        // after it.
        ASSERT_EQ(scripts_.calls_.size(), c.calls) << c.critical << c.wantsNotice << (c.hitter == player);
        if (c.calls != 0) {
            EXPECT_EQ(scripts_.calls_[0].args, std::vector<int>{static_cast<int>(ped->GetUniqueId())});
        }
    }
}

TEST_F(SocialRun, ThePlayersGreetingTakesATormentorOffItsVictim) {
    CPed* player = Player(CVector(0.0f, 3.0f, 0.0f));
    CPed* jock = Typed(PedTypeEnum::JOCK);
    CPed* nerd = Typed(PedTypeEnum::NERD, CVector(1.0f, 0.0f, 0.0f));
    Torment(jock, nerd);
    ASSERT_TRUE(jock->m_PedSocial.IsGrisping());
    ASSERT_TRUE(nerd->m_PedSocial.IsBeingGrisped());

    // With no act from the player the victim's action simply starts: the call returns true and
    // sets flag 96.
    EXPECT_TRUE(nerd->m_PedSocial.SocializeActionStarting()) << "nobody steps in yet";
    EXPECT_TRUE(nerd->m_PedFlags.Get(96));
    Act(kGreet, player, nerd);
    // The victim's own call settles both sides. The tormentor leaves the exchange and is given the
    // player as wanted target, but is not yet his partner; an insult, tested further down, pairs
    // the two directly.
    EXPECT_FALSE(nerd->m_PedSocial.SocializeActionStarting());
    EXPECT_EQ(jock->m_PedSocial.m_nState, CPedSocial::kStateIdle);
    EXPECT_TRUE(jock->m_PedSocial.GetWantsToSocialize());
    EXPECT_EQ(jock->m_PedSocial.m_pWantedTarget.Get(), player);
    EXPECT_EQ(nerd->m_PedSocial.m_nState, CPedSocial::kStateReply);
    EXPECT_EQ(nerd->m_PedSocial.m_nSocialAction, kSocialFlee) << "it closes, away from its aggressor";
}

TEST_F(SocialRun, BusyPedsAreLeftAlone) {
    // A missing target counts as not busy, so callers that need a ped must check for null
    // themselves.
    EXPECT_FALSE(CPedSocial::IsTargetBusy(nullptr));
    CPed* idle = Typed(PedTypeEnum::STUDENT);
    EXPECT_FALSE(CPedSocial::IsTargetBusy(idle));
    CPed* deaf = Typed(PedTypeEnum::STUDENT);
    deaf->m_bIgnoreStimuli = true;
    EXPECT_TRUE(CPedSocial::IsTargetBusy(deaf));
    CPed* fighter = Typed(PedTypeEnum::JOCK);
    // Having an attack objective jump the queue is enough to make the ped busy, without any
    // exchange or stimulus.
    fighter->m_ObjectiveQueue.JumpQueue(new AttackPedObjective(fighter, idle, 0));
    EXPECT_TRUE(CPedSocial::IsTargetBusy(fighter));

    // A ped that turns to a fight ends its exchange.
    Pair(fighter, idle, CPedSocial::kStateAwaitReply, kEmotionHostile);
    Pair(idle, fighter, CPedSocial::kStateReply, kEmotionWary);
    fighter->m_PedSocial.TestForExitCondition();
    EXPECT_EQ(fighter->m_PedSocial.m_nState, CPedSocial::kStateIdle);
}

TEST_F(SocialRun, EveryAmbientActionHasItsOverrideNodeAndDefaultFile) {
    EXPECT_STREQ(CPedSocial::AmbientOverrideNode(kSocialAngryShove),
                 "/Global/Ambient/SocialAnims/SocialAngryShove/Override");
    // The file name is not always the action's name with an extension: here the ending is cut to a
    // single letter, so it cannot be built from the node path.
    EXPECT_STREQ(CPedSocial::AmbientDefaultFile(kSocialHumiliateAttack), "SocialHumiliateA.act");
    EXPECT_STREQ(CPedSocial::AmbientDefaultFile(kSocialWantGift), "SocialWantGift.act");
    EXPECT_EQ(CPedSocial::AmbientOverrideNode(kSocialAnimNone), nullptr);
    EXPECT_EQ(CPedSocial::AmbientDefaultFile(-1), nullptr);
    // kSocialAnimNone comes after the last real action and serves as the loop's bound, so an
    // action added before it is covered without changing this test.
    for (SocialAnimEnum a = 0; a < kSocialAnimNone; ++a) {
        const char* node = CPedSocial::AmbientOverrideNode(a);
        ASSERT_NE(node, nullptr);
        // A length below 64 leaves room for the terminating zero in a buffer of 64 characters.
        EXPECT_LT(std::strlen(node), 64u);
        EXPECT_LT(std::strlen(CPedSocial::AmbientDefaultFile(a)), 64u);
    }
}

TEST_F(SocialRun, APedWhosePartnerLeftClosesAfterHalfItsWait) {
    CPed* a = Typed(PedTypeEnum::STUDENT);
    CPed* b = Typed(PedTypeEnum::STUDENT, CVector(1.0f, 0.0f, 0.0f));
    // Only a is paired. Since b does not point back, a is waiting on a partner that has left, and
    // half of kDefaultWaitMs is enough for it to start closing.
    Pair(a, b, CPedSocial::kStateAwaitReply, kEmotionFriendly);
    EXPECT_TRUE(a->m_PedSocial.SocializeWait());
    CTimer::m_snTimeInMilliseconds += CPedSocial::kDefaultWaitMs / 2;
    EXPECT_FALSE(a->m_PedSocial.SocializeWait());
    EXPECT_TRUE(a->m_PedSocial.m_nFlags2 & CPedSocial::kF2ClosingAction);
    EXPECT_EQ(a->m_PedSocial.m_nState, CPedSocial::kStateReply);
}

// The action tree's calls in the order its nodes make them: two townsfolk
// meet on the square and go through an exchange to its end.
TEST_F(SocialRun, TwoTownsfolkOpenRunAndEndAnExchangeThenThePlayerGreetsOne) {
    CPed* a = Typed(PedTypeEnum::TOWNPERSON, CVector(10.0f, 10.0f, 0.0f));
    CPed* b = Typed(PedTypeEnum::TOWNPERSON, CVector(11.5f, 10.0f, 0.0f));
    // The wish alone opens nothing. ShouldSocialize acts on it, putting both peds into their
    // opening states and choosing a's first action.
    a->m_PedSocial.SetWantsToSocializeWithPed(b, true, kSocialAnimNone, false);
    ASSERT_TRUE(a->m_PedSocial.ShouldSocialize());
    EXPECT_EQ(a->m_PedSocial.m_nState, CPedSocial::kStateInitiate);
    EXPECT_EQ(b->m_PedSocial.m_nState, CPedSocial::kStateAwaitInitiation);
    EXPECT_NE(a->m_PedSocial.m_nSocialAction, kSocialAnimNone);

    bool ended = false;
    // The cap of 200 steps of 500 ms gives the exchange 100 seconds of game time, so one that
    // never ends fails the test instead of hanging it.
    for (int step = 0; step < 200 && !ended; ++step) {
        CTimer::m_snTimeInMilliseconds += 500;
        for (CPed* p : {a, b}) {
            CPedSocial& s = p->m_PedSocial;
            // The exit test comes first because it can end the exchange, and the state is read
            // only afterwards. One ped's turn can also change the other's state, so b is judged by
            // what a has just done.
            s.TestForExitCondition();
            if (s.IsSocialStateAct()) {
                ASSERT_TRUE(s.SocializeActionStarting());
                // Starting an action sets flag 96. No animation plays here, so the test clears the
                // flag itself before reporting the action complete.
                p->m_PedFlags.Set(96, false);
                s.SocializeActionComplete();
            } else if (s.IsSocialStateWait()) {
                s.SocializeWait();
            }
        }
        ended = a->m_PedSocial.m_nState == CPedSocial::kStateIdle && b->m_PedSocial.m_nState == CPedSocial::kStateIdle;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(a->m_PedSocial.GetSocialPartner(), nullptr);

    // The player's greeting reaches one of them as a stimulus it answers.
    CPed* player = Player(CVector(10.0f, 11.0f, 0.0f));
    Pair(b, player, CPedSocial::kStateAwaitReply, kEmotionFriendly);
    Act(kGreet, player, b);
    // Here the greeting is picked up by the wait itself, with the same result as a direct read:
    // one greeting counted, kStateRespond, and the stimulus used up.
    EXPECT_FALSE(b->m_PedSocial.SocializeWait());
    EXPECT_EQ(b->m_PedSocial.m_aReceivedCounts[kSocialGreeting], 1);
    EXPECT_EQ(b->m_PedSocial.m_nState, CPedSocial::kStateRespond);
    EXPECT_TRUE(Finished(kGreet));
}

TEST_F(SocialRun, ThePlayersInsultDrawsATormentorToHimself) {
    CPed* player = Player(CVector(0.0f, 3.0f, 0.0f));
    CPed* jock = Typed(PedTypeEnum::JOCK);
    CPed* nerd = Typed(PedTypeEnum::NERD, CVector(1.0f, 0.0f, 0.0f));
    Torment(jock, nerd);
    Act(kInsult, player, jock);
    // The insult is aimed at the tormentor, yet it is the victim's starting action that notices it
    // and rearranges all three peds.
    EXPECT_FALSE(nerd->m_PedSocial.SocializeActionStarting());
    // The player's own record opens the exchange: the tormentor now waits
    // for his next act, as long as one addressed by him does.
    EXPECT_EQ(player->m_PedSocial.GetSocialPartner(), jock);
    EXPECT_EQ(jock->m_PedSocial.GetSocialPartner(), player);
    EXPECT_EQ(jock->m_PedSocial.m_nState, CPedSocial::kStateAwaitReply);
    EXPECT_EQ(jock->m_PedSocial.m_nWaitTime, 3800u);
    EXPECT_EQ(nerd->m_PedSocial.m_nState, CPedSocial::kStateReply) << "the victim closes";
    EXPECT_TRUE(nerd->m_PedSocial.m_nFlags2 & CPedSocial::kF2ClosingAction);

    // An insult aimed at the victim rescues nobody.
    CPed* bully = Typed(PedTypeEnum::JOCK, CVector(5.0f, 0.0f, 0.0f));
    CPed* kid = Typed(PedTypeEnum::NERD, CVector(6.0f, 0.0f, 0.0f));
    Torment(bully, kid);
    // The earlier insult is removed so that the only act left is the one aimed at the victim. The
    // cowering then starts as usual and the bully keeps its partner.
    CStimulusBuffer::Flush();
    Act(kInsult, player, kid);
    EXPECT_TRUE(kid->m_PedSocial.SocializeActionStarting());
    EXPECT_EQ(bully->m_PedSocial.GetSocialPartner(), kid);
}

// Dynamic points of interest over the world data manager's pools.
class SocialHangOut : public SocialRun {
protected:
    void SetUp() override {
        SocialRun::SetUp();
        // Whatever the data manager prints to the error stream while starting is captured and
        // dropped, which keeps it out of the test output.
        testing::internal::CaptureStderr();
        DATManager::Init();
        testing::internal::GetCapturedStderr();
        POIManager::CreateInstance();
        // The population flags are static and outlive the test, so the old value is kept here and
        // put back in TearDown.
        flags_ = CPopulation::ms_nFlags;
        CPopulation::ms_nFlags |= CPopulation::FLAG_POI_GROUPS;
    }
    void TearDown() override {
        // The points let go of their peds before the peds go.
        POIManager::ReleaseAll();
        DATManager::Shutdown();
        CPopulation::ms_nFlags = flags_;
        SocialRun::TearDown();
    }
    // a has just played the action in reply to b.
    static void Replied(CPed* a, CPed* b, SocialAnimEnum action) {
        // The state is that of an action just finished, so the next call to make is
        // SocializeActionComplete on a.
        Pair(a, b, CPedSocial::kStateReply, kEmotionFriendly);
        Pair(b, a, CPedSocial::kStateAwaitResponse, kEmotionFriendly);
        a->m_PedSocial.m_nSocialAction = action;
    }
    uint8_t flags_ = 0;
};

TEST_F(SocialHangOut, PedsWhoGetOnStandTogetherAtANewHangOut) {
    struct Case {
        int typeA, typeB;
        SocialAnimEnum action;
        bool together;
    };
    const Case cases[] = {
        {PedTypeEnum::NERD, PedTypeEnum::JOCK, kSocialChitChat, true},            // two school kids
        {PedTypeEnum::TOWNPERSON, PedTypeEnum::TOWNPERSON, kSocialPraise, true},  // two of a type
        {PedTypeEnum::NERD, PedTypeEnum::TOWNPERSON, kSocialChitChat, false},     // a kid and a grown-up
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // Pairs and points of earlier rounds remain, so each pair is set 20 units further along,
        // at x of 20, 40 and 60, out of the way of the others.
        x += 20.0f;
        CPed* a = Typed(c.typeA, CVector(x, 0.0f, 0.0f));
        CPed* b = Typed(c.typeB, CVector(x + 2.0f, 1.0f, 0.0f));
        a->m_fCurrentHeading = 1.5f;
        Replied(a, b, c.action);
        // Earlier rounds may have added points, so the check for an unlike pair compares with this
        // count and not with zero.
        const int before = POIManager::GetNumDynamicPOIs();
        EXPECT_FALSE(a->m_PedSocial.SocializeActionComplete());
        CDynamicPOI* poi = POIManager::FindDynamicPOIByPed(a);
        if (!c.together) {
            EXPECT_EQ(POIManager::GetNumDynamicPOIs(), before) << c.typeA;
            EXPECT_EQ(poi, nullptr);
            continue;
        }
        EXPECT_EQ(a->m_PedSocial.m_nState, CPedSocial::kStateIdle) << c.typeA;
        EXPECT_EQ(b->m_PedSocial.m_nState, CPedSocial::kStateIdle) << c.typeA;
        ASSERT_NE(poi, nullptr) << c.typeA;
        EXPECT_EQ(POIManager::FindDynamicPOIByPed(b), poi);
        EXPECT_EQ(poi->m_nType, POITypeEnum::Hang_Out);
        EXPECT_FLOAT_EQ(poi->m_fLifetime, 6.0f);
        EXPECT_FLOAT_EQ(poi->m_fHeading, 1.5f) << "the ped's own heading";
        const CVector middle = POIManager::GetPOIPosition(poi);
        // The point lies midway between the two. In the first round a is at (20, 0) and b at (22,
        // 1), which gives (21, 0.5).
        EXPECT_FLOAT_EQ(middle.x, x + 1.0f);
        EXPECT_FLOAT_EQ(middle.y, 0.5f);
        // The partner first, each kept where it stands.
        EXPECT_EQ(poi->GetPed(0), b);
        EXPECT_EQ(poi->GetPed(1), a);
        ASSERT_NE(poi->m_pGroup, nullptr);
        for (CPed* p : {a, b}) {
            CVector place, toCentre;
            // The group hands back a place for each ped, and it must match where the ped already
            // is, so that joining the hang-out makes nobody walk.
            ASSERT_TRUE(poi->m_pGroup->GetPOIGroupInfo(p, place, toCentre));
            EXPECT_LT((place - p->GetPosition()).Magnitude(), 1e-4f);
        }
    }
}

TEST_F(SocialHangOut, AFullPoolOfPointsLeavesThePairWhereTheyAre) {
    // Every slot is taken, and the assertion on each creation makes sure of it. The points lie at
    // y 50, well away from the pair, so it is the full pool and not a nearby point that is tested.
    for (int i = 0; i < POIManager::kMaxDynamicPOIs; ++i)
        ASSERT_NE(POIManager::CreateDynamicPOI(10.0f, CVector(float(i), 50.0f, 0.0f), 0.0f), nullptr);
    CPed* a = Typed(PedTypeEnum::STUDENT);
    CPed* b = Typed(PedTypeEnum::STUDENT, CVector(1.0f, 0.0f, 0.0f));
    Replied(a, b, kSocialChitChat);
    EXPECT_FALSE(a->m_PedSocial.SocializeActionComplete());
    EXPECT_EQ(POIManager::FindDynamicPOIByPed(a), nullptr);
    EXPECT_EQ(a->m_PedSocial.m_nState, CPedSocial::kStateIdle) << "the exchange still ends";
    EXPECT_EQ(b->m_PedSocial.m_nState, CPedSocial::kStateIdle);
}

}  // namespace
