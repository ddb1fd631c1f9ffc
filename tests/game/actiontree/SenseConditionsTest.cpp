// The sense conditions: stored images against the defaults, every AI,
// sense and social class without a ped, sight held over time, stimuli
// staggered between peds, the faction scan's two passes, watchers, hearing
// and pursuit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AIConditionFixture.h"
#include "game/actiontree/conditions/AIConditions.h"
#include "game/actiontree/conditions/SenseConditions.h"
#include "game/actiontree/conditions/SocialConditions.h"
#include "game/ai/PlayerAwarenessMeter.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/world/HitRecord.h"
#include "game/peds/PlayerPed.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "support/TreeText.h"

namespace aiconditions {
namespace {

// Extends the ped world with stimuli that the tests raise by hand. The fixture owns them and
// deletes them in TearDown, so a test must not delete one itself. It also remembers the lifetimes
// it changes in the shared attribute table, so that one test's settings do not leak into the next.
class SenseConditions : public PedWorld {
protected:
    void TearDown() override {
        for (CStimulus* s : stimuli_) delete s;
        stimuli_.clear();
        // The attributes belong to CStimulusBuffer and outlast the test, so the saved values go
        // back before the base class tears down the world.
        for (auto& [kind, lifetime] : lifetimes_)
            const_cast<StimulusButes*>(CStimulusBuffer::GetAttributes(kind))->m_fLifetime = lifetime;
        lifetimes_.clear();
        PedWorld::TearDown();
    }
    // A stimulus of the kind that lives for ten seconds from now, made the
    // current one of each ped given.
    CStimulus* Raise(StimulusEnum kind, CEntity* subject, CEntity* object) {
        // The attributes are handed out as const, and the cast lets the test alter the shared
        // entry itself. Callers assign the returned stimulus to a ped's m_pCurrentStimulus
        // themselves.
        auto* butes = const_cast<StimulusButes*>(CStimulusBuffer::GetAttributes(kind));
        // emplace leaves an existing entry alone, so a second Raise of the same kind keeps the
        // original lifetime and does not save the 10 seconds set by the first.
        lifetimes_.emplace(kind, butes->m_fLifetime);
        butes->m_fLifetime = 10.0f;
        const CVector at(0.0f, 0.0f, 0.0f);
        auto* s = new CStimulus(kind, subject, object, &at, 10.0f, 10.0f);
        stimuli_.push_back(s);
        return s;
    }
    std::vector<CStimulus*> stimuli_;
    std::map<StimulusEnum, float> lifetimes_;
};

TEST_F(SenseConditions, StoredImagesKeepTheirValuesAndCreateGivesTheDefaults) {
    std::string error;
    // Each stored value is written as type, byte offset and value: "s32 4 5" puts the integer 5 at
    // offset 4, which is read back below as m_nKind. The leaf lists its conditions in the order in
    // which GetCondition numbers them, so the indices below depend on the "if" line.
    auto tree = test_trees::CompileTreeText(R"(
condition st Stimulus s32 4 5 f32 8 0.5 f32 12 1.0
condition fs FactionScan s32 4 1 s32 8 3 s32 12 0 s32 16 0 s32 20 0 s32 24 1
condition tl TimeOfLastSocialAction s32 4 1500 s32 8 2
condition cp CanPathToEntity s32 4 1 s32 8 0
condition ov UseSocialOverride s32 4 7
bank Root {
  leaf A if st fs tl cp ov
}
)",
                                            "Senses.cat", &error);
    ASSERT_TRUE(tree) << error;
    ActionNode* leaf = tree->GetChild(0);
    ASSERT_NE(leaf, nullptr);
    // dynamic_cast gives null for a condition of another class, so the one assertion after the
    // casts checks both that the five conditions exist and that each name made the right class.
    auto* st = dynamic_cast<ConditionStimulus*>(leaf->GetCondition(0));
    auto* fs = dynamic_cast<ConditionFactionScan*>(leaf->GetCondition(1));
    auto* tl = dynamic_cast<ConditionTimeOfLastSocialAction*>(leaf->GetCondition(2));
    auto* cp = dynamic_cast<CanPathToEntityCond*>(leaf->GetCondition(3));
    auto* ov = dynamic_cast<ConditionUseSocialOverride*>(leaf->GetCondition(4));
    ASSERT_TRUE(st && fs && tl && cp && ov);
    EXPECT_EQ(st->m_nKind, 5);
    EXPECT_FLOAT_EQ(st->m_fDelay, 0.5f);
    EXPECT_FLOAT_EQ(st->m_fStagger, 1.0f);
    EXPECT_EQ(fs->m_nAttitude, 1);
    EXPECT_EQ(fs->m_nOperator, 3);
    EXPECT_EQ(fs->m_bMustSee, 0);
    EXPECT_EQ(fs->m_bSkipAttackRightsTaken, 1);
    EXPECT_EQ(tl->m_nMilliseconds, 1500);
    EXPECT_EQ(tl->m_nOperator, 2);
    EXPECT_EQ(cp->m_bSecondMode, 1);
    EXPECT_EQ(ov->m_nValue, 7);

    // The same classes made without a stored image. Their defaults differ from the values stored
    // above, for example kind 87 against 5 and operator 0 against 3, so an image that was ignored
    // could not pass the first half.
    auto stimulus = Make<ConditionStimulus>("Stimulus");
    ASSERT_TRUE(stimulus);
    EXPECT_EQ(stimulus->m_nKind, 87);
    EXPECT_EQ(stimulus->m_fDelay, 0.0f);
    auto scan = Make<ConditionFactionScan>("FactionScan");
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->m_nAttitude, 2);
    EXPECT_EQ(scan->m_nOperator, 0);
    EXPECT_EQ(scan->m_bMustSee, 1);
    EXPECT_EQ(scan->m_bPlayers, 1);
    EXPECT_EQ(scan->m_bPlayersAllies, 1);
    EXPECT_EQ(scan->m_bSkipAttackRightsTaken, 0);
    auto time = Make<ConditionTimeOfLastSocialAction>("TimeOfLastSocialAction");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->m_nOperator, 5);
    auto useOverride = Make<ConditionUseSocialOverride>("UseSocialOverride");
    auto playerOverride = Make<ConditionPlayerUseSocialOverride>("PlayerUseSocialOverride");
    ASSERT_TRUE(useOverride && playerOverride);
    EXPECT_EQ(useOverride->m_nValue, 25);
    EXPECT_EQ(playerOverride->m_nValue, 23);
    auto pursuit = Make<ConditionNumAuthorityInPursuit>("NumAuthorityInPursuit");
    ASSERT_TRUE(pursuit);
    EXPECT_EQ(pursuit->m_nCount, 3);
    EXPECT_EQ(pursuit->m_nOperator, 5);
    auto poi = Make<ConditionHavePOIOfType>("HavePOIOfType");
    auto objective = Make<ConditionObjectiveOfType>("ObjectiveOfType");
    ASSERT_TRUE(poi && objective);
    EXPECT_EQ(poi->m_nType, 16);
    EXPECT_EQ(objective->m_nKind, 34);
}

// Runs through the names and matches each condition twice, with a context that has no ped and with
// no context at all. Neither may crash, and the answer is false except for CanAcquireAlly. A new
// condition that needs a ped can be covered by adding its name to the list.
TEST_F(SenseConditions, WithoutAPedEveryClassIsFalseButCanAcquireAlly) {
    const char* const names[] = {
        "IsIgnoreTruants", "HasLineOfSightToPlayer", "IsInsideTether", "IsTethered", "IsStealthMissionChar",
        "IsGuarding", "IsTandemHelper", "FindTandemHelper", "NearbyDockLocation", "PathValid",
        "IsInFactionWithStimulusObject", "IsStimulusObject", "TargetStimulusEntityObject",
        "TargetStimulusEntitySubject", "TargetStimulusObject", "TargetStimulusSubject", "SenseTargetNow",
        "SenseAttacker", "SensePlayer", "HaveDynamicPOI", "HavePOI", "IsScriptedAmbient", "IsSpectator",
        "IsHangingOut", "HasCompletedScenarioObj", "IsScenarioPed", "IsMissionSpecific", "NumAuthorityInPursuit",
        "POIClearOfPeds", "InGuardRadius", "IsStimulusPriority", "StealthBehavior", "IsPlayerNearby",
        "HearPlayerFootsteps", "Spotted", "WantToBeStealthy", "FactionNear", "NearbyFleeDockLocation",
        "FactionScan", "SizeOfGroup", "StimulusRepeated", "HasNewAudibleStimulus", "Stimulus", "ObjectiveOfType",
        "Objective", "NeedsToDive", "SensePlayerDuration", "HavePOIOfType", "AcquirePOI", "CanPathToEntity",
        "HaveIDismissedTargetPed", "HaveIHarassedTargetPed", "HaveIAssaultedTargetPed", "IsTargetBusySocializing",
        "SocialActionInterrupted", "SocialScriptCallback", "SocialTypeNERDGIRL", "SocialTypeOLD", "SocialTypeGEN",
        "SocialTypeAUTH", "SocialTypeNERD", "SocialTypeGRISP", "SocialTypeGIRL", "SocialTypeFAT",
        "IsReadyToBeKissed", "IsSocialInitialAction", "IsSocialInitialReaction", "IsSocialStateAct",
        "IsSocialStateWait", "IsWantingToSocialize", "IsSocializingWithPlayer", "IsSocialTarget",
        "ShouldAllowApology", "ShouldSocialize", "CanRecruitTarget", "IsTargetAlly", "IsAllyFollower",
        "IsAllyLeader", "AllyIsInCombat", "TimeOfLastSocialAction", "IsEmotionTowardsPlayer",
        "IsEmotionTowardsTarget", "IsSocializing", "HumiliationGroupIs", "SocialEmotionIs", "SocialAnimIs",
        "PlayerUseSocialOverride", "UseSocialOverride", "HasAllyMorale", "HasAllyState", "CanAcquireAlly"};
    // A player stands in front, so the conditions about him cannot be false merely because there
    // is no player.
    PlayerAt({0, 5, 0});
    context.m_Ped = nullptr;
    for (const char* name : names) {
        auto condition = Make<Condition>(name);
        ASSERT_TRUE(condition) << name << " is not registered as a condition";
        EXPECT_EQ(condition->Match(&context), std::string(name) == "CanAcquireAlly") << name;
        EXPECT_EQ(condition->Match(nullptr), std::string(name) == "CanAcquireAlly") << name << " without a context";
    }
}

// The first match that sees the player stores the current time in m_nSightTimer, and later matches
// compare the clock with it. Losing sight sets the timer back to 0, so time from an earlier
// sighting is never added to a later one.
TEST_F(SenseConditions, SightHeldForTheDurationTurnsTrueAndABreakRestartsIt) {
    CPed* player = PlayerAt({0, 5, 0});
    auto seen = Make<ConditionSensePlayerDuration>("SensePlayerDuration");
    ASSERT_TRUE(seen);
    seen->m_fSeconds = 2.0f;
    EXPECT_FALSE(seen->Match(&context)) << "the first sight starts the timer";
    EXPECT_EQ(me->m_PedMemory.m_nSightTimer, 10000u);
    // The timer holds 10000, so 2000 ms have passed here. The comparison is strict: 12000 fails
    // and 12001 succeeds. The evaluated ped is filled in only on success.
    CTimer::m_snTimeInMilliseconds = 12000;
    EXPECT_FALSE(seen->Match(&context)) << "exactly two seconds is not yet past";
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), nullptr);
    CTimer::m_snTimeInMilliseconds = 12001;
    EXPECT_TRUE(seen->Match(&context));
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), player);

    player->SetPosition({0, -5, 0});  // behind
    // The sense is cleared after the player is moved, so that the next match judges his new place
    // and not an earlier result.
    me->m_PedSense.Clear();
    EXPECT_FALSE(seen->Match(&context));
    EXPECT_EQ(me->m_PedMemory.m_nSightTimer, 0u);
    player->SetPosition({0, 5, 0});
    me->m_PedSense.Clear();
    CTimer::m_snTimeInMilliseconds = 13000;
    EXPECT_FALSE(seen->Match(&context)) << "seen again: the timer starts over";
    // Counted from the restart at 13000, this is 1500 ms and too short, although the player was
    // first seen more than four seconds ago. At 15001 it is 2001 ms.
    CTimer::m_snTimeInMilliseconds = 14500;
    EXPECT_FALSE(seen->Match(&context));
    CTimer::m_snTimeInMilliseconds = 15001;
    EXPECT_TRUE(seen->Match(&context));
}

// One stimulus is shared by two peds, and each answers after the common delay plus an offset of
// its own drawn from its random seed. The clock is stepped to either side of both moments.
TEST_F(SenseConditions, TwoPedsAnswerAStaggeredStimulusAtTheirOwnTimes) {
    CPed* other = PedAt({3, 0, 0});
    CPed* thrower = PedAt({0, 8, 0});
    CStimulus* s = Raise(4, thrower, me);
    me->m_pCurrentStimulus = s;
    other->m_pCurrentStimulus = s;
    me->m_nRandomSeed = 2100;     // offset 100 ms
    other->m_nRandomSeed = 900;   // offset 900 ms
    auto cond = Make<ConditionStimulus>("Stimulus");
    ASSERT_TRUE(cond);
    cond->m_nKind = 4;
    cond->m_fDelay = 0.5f;
    cond->m_fStagger = 1.0f;
    ActionContext otherContext;
    otherContext.m_Ped = other;
    struct Step {
        uint32_t at;
        bool mine, others;
    };
    // The stimulus is raised at 10000. With a delay of 500 ms, the ped with offset 100 answers
    // from 10600 and the one with offset 900 from 11400. The moment itself counts, unlike in the
    // sight timer above.
    const Step steps[] = {{10599, false, false}, {10600, true, false}, {11399, true, false}, {11400, true, true}};
    for (const Step& step : steps) {
        CTimer::m_snTimeInMilliseconds = step.at;
        EXPECT_EQ(cond->Match(&context), step.mine) << step.at;
        EXPECT_EQ(cond->Match(&otherContext), step.others) << step.at;
    }
    // The clock still stands at 11400, where the condition was just true, so each change below is
    // by itself the reason for the false answer. Kind and finished flag are put back in between
    // for that purpose.
    cond->m_nKind = 2;
    EXPECT_FALSE(cond->Match(&context)) << "another kind";
    cond->m_nKind = 4;
    s->m_bFinished = true;
    EXPECT_FALSE(cond->Match(&context)) << "done";
    s->m_bFinished = false;
    // Raise gives the stimulus ten seconds from 10000, so at 20001 it has outlived them by one
    // millisecond.
    CTimer::m_snTimeInMilliseconds = 20001;
    EXPECT_FALSE(cond->Match(&context)) << "obsolete";
    otherContext.m_Ped = nullptr;
}

// Several of these conditions act as well as answer: a successful match writes the ped's
// remembered entity, its target or its evaluated ped. The order of the checks matters, because
// each one overwrites what the one before has left.
TEST_F(SenseConditions, TheStimulusPartiesBecomeTargetsAndRememberedEntities) {
    CPed* thrower = PedAt({0, 8, 0}, kJock);
    CPed* victim = PedAt({2, 8, 0}, kNerd);
    me->m_pCurrentStimulus = Raise(4, thrower, victim);
    me->m_pCurrentStimulus->m_nRefreshCount = 2;

    EXPECT_TRUE(Match("IsInFactionWithStimulusObject")) << "the object is a nerd, as the ped";
    EXPECT_FALSE(Match("IsStimulusObject"));
    EXPECT_TRUE(Match("TargetStimulusEntitySubject"));
    EXPECT_EQ(me->m_PedMemory.m_pRememberedEntity.Get(), thrower);
    EXPECT_TRUE(Match("TargetStimulusEntityObject"));
    EXPECT_EQ(me->m_PedMemory.m_pRememberedEntity.Get(), victim);
    EXPECT_TRUE(Match("TargetStimulusSubject"));
    EXPECT_EQ(me->GetTarget(), thrower);
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), thrower);
    EXPECT_TRUE(Match("TargetStimulusObject"));
    EXPECT_EQ(me->GetTarget(), victim);

    auto repeated = Make<ConditionStimulusRepeated>("StimulusRepeated");
    ASSERT_TRUE(repeated);
    // A count equal to the stimulus's refresh count of 2 is met, and one above it is not.
    repeated->m_nCount = 2;
    EXPECT_TRUE(repeated->Match(&context));
    repeated->m_nCount = 3;
    EXPECT_FALSE(repeated->Match(&context));

    auto priority = Make<ConditionIsStimulusPriority>("IsStimulusPriority");
    ASSERT_TRUE(priority);
    auto* butes = const_cast<StimulusButes*>(CStimulusBuffer::GetAttributes(4));
    // The priority sits in the shared attribute table and TearDown restores lifetimes only, so
    // this test saves it and puts it back itself. No fatal assertion stands in between that could
    // leave early and skip the restoring.
    const int savedPriority = butes->m_nPriority;
    butes->m_nPriority = 5;
    priority->m_nPriority = 5;
    EXPECT_TRUE(priority->Match(&context));
    priority->m_nPriority = 6;
    EXPECT_FALSE(priority->Match(&context));
    butes->m_nPriority = savedPriority;

    // The object being the ped itself is no target.
    me->m_pCurrentStimulus = Raise(4, thrower, me);
    EXPECT_TRUE(Match("IsStimulusObject"));
    EXPECT_FALSE(Match("TargetStimulusObject"));
    // With no stimulus at all the conditions answer false.
    me->m_pCurrentStimulus = nullptr;
    EXPECT_FALSE(Match("TargetStimulusSubject"));
    EXPECT_FALSE(Match("IsStimulusPriority"));
}

// Being the target or the hitter is not enough: the ped must also see the other one. It faces +y,
// so the jock at y = 5 is in view and the one at y = -5 is not.
TEST_F(SenseConditions, TheTargetAndAnAttackerOfThisFrameAreSensedInTheCone) {
    CPed* ahead = PedAt({0, 5, 0}, kJock);
    CPed* behind = PedAt({0, -5, 0}, kJock);
    EXPECT_FALSE(Match("SenseTargetNow")) << "no target";
    me->m_PedTarget.SetTarget(behind);
    EXPECT_FALSE(Match("SenseTargetNow"));
    me->m_PedTarget.SetTarget(ahead);
    EXPECT_TRUE(Match("SenseTargetNow"));
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), ahead);

    HitRecord record;
    context.m_pHitRecord = &record;
    EXPECT_FALSE(Match("SenseAttacker")) << "never hit";
    // Zero seconds since the hit means this very frame. The record is completed step by step, so
    // that each missing part is seen to fail by itself.
    record.m_fTimeSinceHit = 0.0f;
    EXPECT_FALSE(Match("SenseAttacker")) << "a hit without a hitter";
    record.m_Hitter = behind;
    EXPECT_FALSE(Match("SenseAttacker")) << "a hitter out of sight";
    record.m_Hitter = ahead;
    // The target check above already left this same ped as the evaluated one. Clearing it makes
    // the check after the match prove that SenseAttacker set it.
    me->m_PedMemory.SetEvaluatedPed(nullptr);
    EXPECT_TRUE(Match("SenseAttacker"));
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), ahead);
    record.m_fTimeSinceHit = 0.1f;
    EXPECT_FALSE(Match("SenseAttacker")) << "a hit of an earlier frame";
    // The record is a local, so the context must not keep its address.
    context.m_pHitRecord = nullptr;
}

// The scan goes over the peds twice, and the scanner's own type decides where it starts. For a
// nerd the first pass passes over the nerd it meets first and settles on the player. A cop has no
// first pass, so the second one takes the nerd.
TEST_F(SenseConditions, AnAuthorityOnlyAcceptsInTheSecondPass) {
    CPed* player = PlayerAt({0, 5, 0});
    CPed* nerd = PedAt({0, 8, 0}, kNerd);  // a later pool slot: the passes meet it first
    auto scan = Make<ConditionFactionScan>("FactionScan");
    ASSERT_TRUE(scan);
    scan->m_nAttitude = 0;
    scan->m_nOperator = 5;  // any attitude
    scan->m_bPlayersAllies = 0;

    // The scanner's type is changed on the same ped, so candidates, places and settings are equal
    // in both runs.
    me->m_nPedType = kNerd;
    EXPECT_TRUE(scan->Match(&context));
    EXPECT_EQ(me->GetTarget(), player) << "the first pass takes only the player";
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), player);

    me->m_nPedType = kCop;
    EXPECT_TRUE(scan->Match(&context));
    EXPECT_EQ(me->GetTarget(), nerd) << "an authority skips the first pass";

    // Unseen candidates are not taken while sight is asked for.
    me->SetHeading(3.1415927f);
    me->m_PedSense.Clear();
    me->m_PedTarget.SetTarget(nullptr);
    EXPECT_FALSE(scan->Match(&context));
    scan->m_bMustSee = 0;
    EXPECT_TRUE(scan->Match(&context));
}

// An authority's scan passes over a ped on its way out of the world and
// over a player who lies passed out or is made safe; others still see him.
TEST_F(SenseConditions, AnAuthorityLeavesAPassedOutOrSafePlayerBe) {
    // This test needs a CPlayerPed, while PlayerAt hands back a plain CPed pointer, so the type,
    // the heading and the controller's ped are set up by hand.
    auto* player = Place<CPlayerPed>(kPedModel, {0, 5, 0});
    player->m_nPedType = kPlayer;
    player->SetHeading(0.0f);
    g_Controller0Ped = player;
    CPed* leaving = PedAt({0, 8, 0}, kNerd);  // a later slot: met first
    leaving->SetFlag(EF_REMOVE, true);
    auto scan = Make<ConditionFactionScan>("FactionScan");
    ASSERT_TRUE(scan);
    scan->m_nAttitude = 0;
    scan->m_nOperator = 5;  // any attitude
    scan->m_bPlayersAllies = 0;
    // Sight is left out, so that a refusal below can only come from the state of the candidates.
    scan->m_bMustSee = 0;

    me->m_nPedType = kCop;
    EXPECT_TRUE(scan->Match(&context));
    EXPECT_EQ(me->GetTarget(), player) << "the ped on its way out is busy";
    player->m_bPassedOut = true;
    // The scan before left the player as target. Cleared here, the target found at the end must
    // come from the last scan.
    me->m_PedTarget.SetTarget(nullptr);
    EXPECT_FALSE(scan->Match(&context));
    // The first bar is lifted before the second is set, so each is shown to be enough by itself.
    player->m_bPassedOut = false;
    player->m_bAuthoritiesMayTarget = false;
    EXPECT_FALSE(scan->Match(&context));

    me->m_nPedType = kNerd;
    EXPECT_TRUE(scan->Match(&context)) << "only authorities leave him be";
    EXPECT_EQ(me->GetTarget(), player);
    // The pointer is global and would otherwise still name this player after the test.
    g_Controller0Ped = nullptr;
}

// IsSpotted asks whether others see the ped, not whom the ped sees. The cop and the jock stand
// behind it and face its way, so they see it while it cannot see them. The type chooses which
// watchers count.
TEST_F(SenseConditions, WatchersOfEachKindSpotThePed) {
    CPed* cop = PedAt({0, -5, 0}, kCop);
    CPed* jock = PedAt({2, -5, 0}, kJock);
    SetNearby(me, {cop, jock});
    struct Case {
        int type;
        bool spotted;
    };
    const Case cases[] = {{0, true}, {1, false}, {3, true}, {5, true}, {6, false}, {7, false}, {8, false}, {9, false}};
    for (const Case& c : cases) EXPECT_EQ(ConditionSpotted::IsSpotted(me, c.type), c.spotted) << c.type;
    // Type 8 was false for the same two watchers in the table above. Marking the jock as a
    // stealth-mission ped with behaviour 1 is what turns it true.
    jock->m_bStealthMissionPed = true;
    jock->m_nStealthBehaviour = 1;
    EXPECT_TRUE(ConditionSpotted::IsSpotted(me, 8));
    EXPECT_FALSE(ConditionSpotted::IsSpotted(me, 2)) << "no player";
    PlayerAt({0, -3, 0});
    EXPECT_TRUE(ConditionSpotted::IsSpotted(me, 2));
    // Watchers facing away see nothing.
    cop->SetHeading(3.1415927f);
    cop->m_PedSense.Clear();
    jock->SetHeading(3.1415927f);
    jock->m_PedSense.Clear();
    // The player who satisfied type 2 a moment ago still stands there, yet type 0 is false once
    // the cop and the jock look away.
    EXPECT_FALSE(ConditionSpotted::IsSpotted(me, 0));
    EXPECT_FALSE(ConditionSpotted::IsSpotted(nullptr, 0));
}

TEST_F(SenseConditions, HearingSightAndPursuit) {
    CPed* player = PlayerAt({0, 3, 0});
    // The range is a static shared by the whole program. It is saved here and restored right after
    // the two hearing checks.
    const float savedRange = PlayerAwarenessMeter::g_fAudibleRange;
    PlayerAwarenessMeter::g_fAudibleRange = 4.0f;
    // The player is 3 m away on the ground and the ear is 1 m above the steps: the root of 9 + 1
    // is about 3.16, inside a range of 4 and outside one of 3.
    EXPECT_TRUE(Match("HearPlayerFootsteps")) << "3.16 m between ear and steps";
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), player);
    PlayerAwarenessMeter::g_fAudibleRange = 3.0f;
    EXPECT_FALSE(Match("HearPlayerFootsteps"));
    PlayerAwarenessMeter::g_fAudibleRange = savedRange;

    EXPECT_TRUE(Match("SensePlayer"));
    EXPECT_TRUE(Match("HasLineOfSightToPlayer"));
    // The wall stands halfway between the ped and the player at y = 3. It stays for the rest of
    // the test, so the radius checks below also show that nearness ignores walls.
    Place<CBuilding>(kWallModel, {0, 1.5f, 0});
    EXPECT_FALSE(Match("HasLineOfSightToPlayer")) << "a wall between the heads";

    auto nearby = Make<ConditionIsPlayerNearby>("IsPlayerNearby");
    ASSERT_TRUE(nearby);
    nearby->m_fRadius = 3.0f;
    EXPECT_TRUE(nearby->Match(&context)) << "on the radius";
    nearby->m_fRadius = 2.9f;
    EXPECT_FALSE(nearby->Match(&context));
    // Without a ped, a prop's place serves.
    auto* prop = new CPropAnim();
    // Two metres from the player, inside the 2.9 still set on the condition, where the ped at 3 m
    // was outside.
    prop->SetPosition({0, 1, 0});
    context.m_Ped = nullptr;
    EXPECT_FALSE(nearby->Match(&context)) << "neither ped nor prop";
    context.m_PropAnim = prop;
    EXPECT_TRUE(nearby->Match(&context));
    EXPECT_FALSE(Match("SensePlayer")) << "the others need the ped";
    // The context lets go of the prop before it is deleted, and then gets its ped back for the
    // pursuit checks.
    context.m_PropAnim = nullptr;
    delete prop;
    context.m_Ped = me;

    CPed* copA = PedAt({5, 0, 0}, kCop);
    CPed* copB = PedAt({6, 0, 0}, kCop);
    CPed* jock = PedAt({7, 0, 0}, kJock);
    copA->m_PedTarget.SetTarget(me);
    copB->m_PedTarget.SetTarget(me);
    // The jock hunts the ped as well but is no authority, so the count stays at two.
    jock->m_PedTarget.SetTarget(me);
    auto pursuit = Make<ConditionNumAuthorityInPursuit>("NumAuthorityInPursuit");
    ASSERT_TRUE(pursuit);
    EXPECT_FALSE(pursuit->Match(&context)) << "two authorities, at least three asked";
    // The default operator 5 asks for at least the count: two against 3 is false, two against 2 is
    // true.
    pursuit->m_nCount = 2;
    EXPECT_TRUE(pursuit->Match(&context));
    pursuit->m_nOperator = 9;
    EXPECT_FALSE(pursuit->Match(&context)) << "an unknown operator";
}

// Both radius conditions measure on the ground and leave out the radius itself, whereas
// IsPlayerNearby above accepts a player exactly on it.
TEST_F(SenseConditions, NearbyFactionAndStealthPedsCountStrictlyInsideOnTheGround) {
    // The ground distance is 3, while the distance in space would be about 10.4. A match at radius
    // 3.5 is therefore possible only if height is ignored.
    CPed* stealthy = PedAt({3, 0, 10}, kJock);
    CPed* friendly = PedAt({0, 4, 0}, kNerd);
    SetNearby(me, {stealthy, friendly});
    auto stealth = Make<ConditionWantToBeStealthy>("WantToBeStealthy");
    auto faction = Make<ConditionFactionNear>("FactionNear");
    ASSERT_TRUE(stealth && faction);
    stealth->m_fRadius = 3.5f;
    EXPECT_FALSE(stealth->Match(&context)) << "no stealth-mission ped";
    stealthy->m_bStealthMissionPed = true;
    EXPECT_TRUE(stealth->Match(&context)) << "height does not count";
    stealth->m_fRadius = 3.0f;
    EXPECT_FALSE(stealth->Match(&context)) << "on the radius is outside";
    faction->m_fRadius = 4.5f;
    EXPECT_TRUE(faction->Match(&context));
    // The nerd stands at exactly 4 and is outside. The jock at 3 is nearer but of another faction,
    // so he does not make the condition true.
    faction->m_fRadius = 4.0f;
    EXPECT_FALSE(faction->Match(&context));
}

}  // namespace
}  // namespace aiconditions
