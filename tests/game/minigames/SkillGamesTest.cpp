// The skill games: keep-ups' prompt windows and callbacks, the padlock's
// dial and stages, the dartboard's scoring and the drifting sight, and the
// soccer kick's goal, targets and the ped in the way.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Maths.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/minigames/MGDarts.h"
#include "game/minigames/MGKeepUps.h"
#include "game/minigames/MGLock.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/minigames/SoccerP.h"
#include "game/peds/Ped.h"
#include "game/core/ScriptEvents.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/commands/SkillGameCommands.h"
#include "support/CommandCall.h"
#include "support/PadPress.h"
#include "support/ScriptTestSupport.h"
#include "support/StartedMinigame.h"

namespace {

class SkillGames : public ::testing::Test {
protected:
    void SetUp() override { CTimer::ms_fTimeStep = 1.0f; }
    void TearDown() override {
        Minigame::Destroy(false);
        padpress::ReleasePad0();
    }
    template <class Game>
    Game& Make(int number) {
        return MakeStartedMinigame<Game>(number);
    }
};

// ---- Keep-ups ----

class KeepUps : public SkillGames {
protected:
    void SetUp() override {
        SkillGames::SetUp();
        SetScriptEvents(&TheScriptEvents());
        game = &Make<MGKeepUps>(Minigame::KEEPUPS);
        script = StartHandlerScript("kups.lua", "MGKeepUpsSetFuncs(Note(1), Note(2))");
        ASSERT_NE(script, nullptr);
    }
    void TearDown() override {
        SkillGames::TearDown();
        ScriptManager::SetCurrentScript(nullptr);
        SetScriptEvents(nullptr);
    }
    // The digits of the callbacks so far: 1 finished, 2 failed.
    int Log() { return script->ExecuteFunctionCall("Log", 0, false); }
    int Index() { return script->ExecuteFunctionCall("First", 0, false); }
    void Add(int action, float start, float length) {
        call(cmdMGKeepUpsAddAction, {0, action, double(start), double(length)});
    }
    ScriptTestRuntime runtime{std::initializer_list<std::pair<std::string, std::string>>{}};
    CommandCall call;
    MGKeepUps* game = nullptr;
    LuaScript* script = nullptr;
};

TEST_F(KeepUps, APromptCompletesOneUpdateAfterItsInputAndAMissIsToldWithTheNextPromptsIndex) {
    Add(MGKeepUps::kRest, 0.1f, 0.11f);       // 0: a rest beat, window to 0.21
    Add(MGKeepUps::kStickUp, 0.0f, 0.11f);    // 1: missed
    Add(MGKeepUps::kPadUp, 0.05f, 0.11f);     // 2: missed too
    Add(MGKeepUps::kRest, 0.3f, 0.11f);       // 3
    call(cmdMGKeepUpsGetLastAction, {});
    EXPECT_EQ(call.Number(0), -1.0) << "no sequence runs";
    call(cmdMGKeepUpsStartSeq, {0});
    ASSERT_TRUE(game->Running());

    game->Update();
    EXPECT_FALSE(game->m_bDone) << "the rest beat is seen in its first update";
    call(cmdMGKeepUpsGetLastAction, {});
    EXPECT_EQ(call.Number(0), -1.0) << "nothing completed yet";
    game->Update();
    EXPECT_TRUE(game->m_bDone) << "and completes in its second, before its start time";
    EXPECT_EQ(Log(), 1);
    EXPECT_EQ(Index(), 0);
    call(cmdMGKeepUpsGetLastAction, {});
    EXPECT_EQ(call.Number(0), double(MGKeepUps::kRest));

    // Prompt 1 runs out unanswered; prompt 2 asks for another action, so
    // the miss is told in the update after the advance, with 2.
    while (game->m_nCurEntry < 2) game->Update();
    EXPECT_EQ(Log(), 1) << "not in the advancing update";
    game->Update();
    EXPECT_EQ(Log(), 12);
    EXPECT_EQ(Index(), 2);
    // Prompt 2 is missed as well, but the rest beat after it is met in its
    // first update, which drops the pending miss.
    while (game->m_nCurEntry < 3) game->Update();
    game->Update();
    EXPECT_EQ(Log(), 12);
    game->Update();
    EXPECT_EQ(Log(), 121);
    EXPECT_EQ(Index(), 3);

    // The last prompt done, the sequence ends the game with success.
    for (int i = 0; i < 40 && game->m_bRunning; ++i) game->Update();
    EXPECT_FALSE(game->m_bRunning);
    EXPECT_TRUE(game->m_bSuccess);
    EXPECT_EQ(Log(), 121);
}

TEST_F(KeepUps, HeldInputCompletesTheNextPromptBeforeItsStartAndAMissOfTheSameActionIsToldAtOnce) {
    padpress::Stick stick;
    Add(MGKeepUps::kStickUp, 0.0f, 0.11f);
    Add(MGKeepUps::kStickUp, 0.3f, 0.11f);
    Add(MGKeepUps::kStickUp, 0.0f, 0.11f);
    Add(MGKeepUps::kStickUp, 0.0f, 0.11f);
    call(cmdMGKeepUpsStartSeq, {0});
    stick.Push(0.0f, 1.0f);
    ASSERT_TRUE(MGKeepUps::TestAction(MGKeepUps::kStickUp)) << "the stick pushed up";
    EXPECT_FALSE(MGKeepUps::TestAction(MGKeepUps::kStickDown));
    game->Update();
    game->Update();
    ASSERT_EQ(Log(), 1);
    while (game->m_nCurEntry < 1) game->Update();
    game->Update();
    game->Update();
    EXPECT_TRUE(game->m_bDone);
    EXPECT_LT(game->m_fTime, 0.3f) << "held, it counts before the start";
    EXPECT_EQ(Log(), 11);

    // Let go: prompt 2 is missed, and prompt 3 asks the same, so the miss is
    // told in the advancing update with 2.
    stick.Push(0.0f, 0.0f);
    while (game->m_nCurEntry < 3) game->Update();
    EXPECT_EQ(Log(), 112);
    EXPECT_EQ(Index(), 2);
}

TEST_F(KeepUps, RefusesEntriesPastItsTablesNeverWaitsAndSkipsACallbackWhoseScriptEnded) {
    for (int i = 0; i < MGKeepUps::kEntries + 3; ++i) Add(MGKeepUps::kRest, 0.0f, 0.05f);
    EXPECT_EQ(game->m_anCounts[0], MGKeepUps::kEntries);
    call(cmdMGKeepUpsAddAction, {5, 0, 0.0, 1.0});
    call(cmdMGKeepUpsAddAction, {-1, 0, 0.0, 1.0});
    for (int s = 1; s < MGKeepUps::kSequences; ++s) EXPECT_EQ(game->m_anCounts[s], 0);
    call(cmdMGKeepUpsStartSeq, {7});
    EXPECT_FALSE(game->Running()) << "no sixth sequence";

    // The game not active: the command returns at once and starts nothing.
    game->m_bRunning = false;
    call(cmdMGKeepUpsStartSeq, {0});
    EXPECT_FALSE(game->Running());
    game->m_bRunning = true;
    call(cmdMGKeepUpsStartSeq, {0});
    ASSERT_TRUE(game->Running());

    script->Terminate(false);
    NextScriptFrame();
    game->Update();
    game->Update();
    EXPECT_TRUE(game->m_bDone);
    EXPECT_FALSE(game->m_bFinishPending) << "the pending call is dropped with its script";

    // Another game current: the rows leave it alone and answer -1.
    ASSERT_TRUE(Minigame::Create(Minigame::LOCK));
    call(cmdMGKeepUpsStartSeq, {0});
    call(cmdMGKeepUpsGetLastAction, {});
    EXPECT_EQ(call.Number(0), -1.0);
}

// ---- Lock picking ----

class Lock : public SkillGames {
protected:
    void SetUp() override {
        SkillGames::SetUp();
        lock = &Make<MGLock>(Minigame::LOCK);
        // The opening spin over, the pointer on the middle of 10.
        lock->m_fFreeSpin = 0.0f;
        lock->m_fDialAngle = 10.5f * kNumberAngle;
        MGLock::ms_nLastNumber = -1;
    }
    // Turns the stick a little each update (positive: numbers rise) until
    // done says so; false when it never does.
    template <class Done>
    bool Turn(float step, Done done) {
        for (int i = 0; i < 4000; ++i) {
            // The pad reads the nunchuk's x the other way round.
            stick.Push(-std::sin(angle), std::cos(angle));
            lock->Update();
            if (done()) return true;
            angle += step;
        }
        return false;
    }
    int Number() const { return MGLock::NumberAt(lock->m_fDialAngle); }
    static constexpr float kNumberAngle = CMaths::PI / 20.0f;
    padpress::Stick stick;
    MGLock* lock = nullptr;
    float angle = 0.0f;
};

TEST_F(Lock, TheDialsFortyNumbersCoverTheirAnglesBothSidesOfZero) {
    const struct {
        float angle;
        int number;
    } cases[] = {{0.0f, 0}, {0.5f * kNumberAngle, 0}, {1.01f * kNumberAngle, 1}, {-0.5f * kNumberAngle, 39},
                 {CMaths::PI - 0.01f, 19}, {-CMaths::PI, 20}, {-0.01f, 39}};
    for (const auto& c : cases) EXPECT_EQ(MGLock::NumberAt(c.angle), c.number) << c.angle;
}

TEST_F(Lock, TheCombinationOpensDownUpPastAFullTurnThenDown) {
    CommandCall call;
    call(cmdMGLockSetCombo, {5, 20, 12});
    const float down = -0.03f, up = 0.03f;
    ASSERT_TRUE(Turn(down, [&] { return lock->m_nStage == 1; }));
    EXPECT_TRUE(lock->m_bStickEngaged);
    EXPECT_EQ(Number(), 5);

    // Up to 20 short of a full turn: not yet.
    ASSERT_TRUE(Turn(up, [&] { return Number() == 20; }));
    EXPECT_EQ(lock->m_nStage, 1);
    ASSERT_TRUE(Turn(up, [&] { return lock->m_nStage == 2; }));
    EXPECT_EQ(Number(), 20) << "the second pass, past a full turn";

    ASSERT_TRUE(Turn(down, [&] { return lock->m_nStage == 3; }));
    EXPECT_EQ(Number(), 12);
    EXPECT_TRUE(lock->m_bSuccess);
    EXPECT_TRUE(lock->m_bRunning) << "the hasp lifts first";
    for (int i = 0; i < 30; ++i) lock->Update();
    EXPECT_FALSE(lock->m_bRunning);
    EXPECT_TRUE(lock->m_bSuccess);
}

TEST_F(Lock, HalfATurnTheWrongWayStartsAgainAndNumbersUnderThePointerCountAtOnce) {
    // The first number under the pointer when the stick is pushed: entered
    // without moving.
    lock->SetCombo(10, 30, 2);
    stick.Push(0.0f, 1.0f);
    lock->Update();
    EXPECT_EQ(lock->m_nStage, 1);
    // Stage 1 wants the numbers rising; falling more than half a turn
    // starts over.
    ASSERT_TRUE(Turn(-0.03f, [&] { return lock->m_nStage == 0; }));
    EXPECT_NEAR(Number(), 30, 1) << "half a turn down from 10";
    lock->Update();
    EXPECT_EQ(lock->m_nStage, 0) << "30, the second number, is not the first";

    // Quitting ends the game without success, in the opening spin too.
    lock->m_fFreeSpin = 0.2f;
    padpress::ReleasePad0();  // the stick's remote time behind us
    remote::ScriptPlayer pad;
    padpress::PressOnPad0(pad, "A");
    lock->Update();
    EXPECT_FALSE(lock->m_bRunning);
    EXPECT_FALSE(lock->m_bSuccess);
}

// ---- Darts ----

TEST_F(SkillGames, DartScoresByRingAndSector) {
    const struct {
        float x, y;
        int points;
    } cases[] = {{0, 0, 50},      {5, 0, 25},       {0, -11.1f, 20}, {0, -70, 60},  {0, -118, 40}, {0, -121, 0},
                 {90, 0, 6},      {0, 90, 3},       {-90, 0, 11},    {0, -90, 20},  {70, 0, 18},   {-117, 0, 22},
                 {-1.5f, -90, 20}, {1.5f, 200, 0}};
    for (const auto& c : cases) EXPECT_EQ(MGDarts::PointsAt(CVector2D(c.x, c.y)), c.points) << c.x << ", " << c.y;
}

TEST_F(SkillGames, TheDartSightDriftsBouncesAndThrowsOnlyWithItsHUD) {
    auto& darts = Make<MGDarts>(Minigame::DARTS);
    CommandCall call;
    call(cmdMGDartsStartAiming, {});
    bool bounced = false;
    for (int i = 0; i < 900; ++i) {
        const float before = darts.m_vAimVel.x;
        darts.Update();
        ASSERT_GE(darts.m_vAimVel.Magnitude(), 0.5f - 1e-4f) << i;
        ASSERT_LE(std::fabs(darts.m_vAimPos.x), MGDarts::kBoundX) << i;
        bounced |= before > 0.0f && darts.m_vAimVel.x < 0.0f && darts.m_vAimPos.x == MGDarts::kBoundX;
    }
    EXPECT_TRUE(bounced);

    remote::ScriptPlayer pad;
    padpress::PressOnPad0(pad, "B");
    darts.Update();
    EXPECT_TRUE(darts.IsAiming()) << "no throw while the sight is hidden";
    darts.m_bHUD = true;
    darts.m_vAimPos = CVector2D(0.0f, -70.0f);
    darts.Update();
    call(cmdMGDartsIsAiming, {});
    EXPECT_FALSE(call.Bool(0));
    EXPECT_TRUE(darts.m_bSuccess);
    EXPECT_EQ(darts.m_vThrowPos.y, -70.0f);
    darts.m_vAimPos = CVector2D(68.82592f, -137.65184f);
    call(cmdMGDartsGetTargetPos, {});
    EXPECT_NEAR(call.Number(0), 0.1, 1e-5);
    EXPECT_NEAR(call.Number(1), 0.2, 1e-5) << "metres, y up";
    EXPECT_EQ(call.Number(2), 0.0);
}

TEST_F(SkillGames, StuckDartsLeaveTenShadowsAndNumbersOnlyInTheDartsGame) {
    MGDartsAddShadow(CVector(1, 2, 3), CVector(-1, 0, 0));  // no game: nothing
    CommandCall call;
    EXPECT_EQ(call(cmdMGDartsGetTargetPos, {}), 3);
    EXPECT_EQ(call.Number(0) + call.Number(1) + call.Number(2), 0.0) << "no game, the origin";
    auto& darts = Make<MGDarts>(Minigame::DARTS);
    darts.m_vAimPos = CVector2D(0.0f, -70.0f);
    for (int i = 0; i < MGDarts::kShadows + 1; ++i) {
        MGDartsPlaySound(CVector(1, 2, 3));
        MGDartsAddShadow(CVector(1, 2, 3), CVector(-1, 0, 0));
        if (i == 0) {
            // A square of 0.1 with a corner just off the wall at the dart.
            const CVector* q = darts.m_aShadows[0];
            EXPECT_NEAR(q[1].x, 1.02f, 1e-5f);
            EXPECT_NEAR((q[0] - q[1]).Magnitude(), 0.1f, 1e-5f);
            EXPECT_NEAR((q[2] - q[1]).Magnitude(), 0.1f, 1e-5f);
            EXPECT_NEAR(DotProduct(q[0] - q[1], q[2] - q[1]), 0.0f, 1e-6f);
            EXPECT_EQ(darts.m_aNumbers[0].value, 60);
        }
    }
    EXPECT_EQ(darts.m_nNumShadows, MGDarts::kShadows) << "an eleventh landing adds none";
    for (const auto& n : darts.m_aNumbers) EXPECT_EQ(n.life, 2.0f);
    call(cmdMGDartsRemoveProjectiles, {});
    EXPECT_EQ(darts.m_nNumShadows, 0);
    EXPECT_EQ(darts.m_aNumbers[0].life, 2.0f) << "the numbers fade by themselves";
    call(cmdMGDartsSetPoints, {25, 7});  // past the table: nothing written
    call(cmdMGDartsSetPoints, {19, 7});
    EXPECT_EQ(darts.m_anPoints[19], 7);
}

TEST_F(SkillGames, AScriptThrowsADartAtTheBoardAndReadsItsScore) {
    SetScriptEvents(&TheScriptEvents());
    {
        ScriptTestRuntime runtime({{"darts.lua", "points = -1\n"
                                                 "function main()\n"
                                                 "  MinigameCreate(\"DARTS\", true)\n"
                                                 "  MinigameEnableHUD(true)\n"
                                                 "  MGDartsStartAiming()\n"
                                                 "  while MGDartsIsAiming() do Wait(0) end\n"
                                                 "  points = MGDartsGetTargetPoints()\n"
                                                 "  while true do Wait(0) end\n"
                                                 "end\n"
                                                 "function Points() return points end\n"}});
        LuaScript* script = ScriptManager::LoadScript("darts.lua", true);
        ASSERT_NE(script, nullptr);
        NextScriptFrame();
        auto* darts = dynamic_cast<MGDarts*>(Minigame::ms_pCurMinigame);
        ASSERT_NE(darts, nullptr);
        ASSERT_TRUE(darts->IsAiming());
        // The sight drifting slowly over the triple twenty when he throws.
        darts->m_vAimPos = CVector2D(0.0f, -70.0f);
        darts->m_vAimVel = CVector2D(0.5f, 0.0f);
        remote::ScriptPlayer pad;
        padpress::PressOnPad0(pad, "B");
        darts->Update();
        NextScriptFrame();
        EXPECT_EQ(script->ExecuteFunctionCall("Points", 0, false), 60);
        Minigame::Destroy(false);
        ScriptManager::SetCurrentScript(nullptr);
    }
    SetScriptEvents(nullptr);
}

// ---- Soccer ----

TEST_F(SkillGames, TheKickHitsTheGoalsCentreTargetsByEdgeAndOrderAndThePedInTheWay) {
    auto& soccer = Make<SoccerP>(Minigame::SOCCERP);
    CommandCall call;
    call(cmdSoccerPSetGoalArea, {0.0, 0.0, 0.0, 6.0, 0.0, 0.0, 2.0});
    call(cmdSoccerPGetHitPos, {});
    EXPECT_NEAR(call.Number(0), 3.0, 1e-5);
    EXPECT_NEAR(call.Number(1), 0.0, 1e-5);
    EXPECT_NEAR(call.Number(2), 1.0, 1e-5) << "the mouth's centre";

    call(cmdSoccerPSetTargetCount, {20});
    EXPECT_EQ(soccer.m_nNumTargets, SoccerP::kTargets);
    call(cmdSoccerPSetTargetCount, {2});
    // Target 1 off the plane (projected onto it) with its edge on the
    // centre; target 2 over the same point.
    call(cmdSoccerPSetTarget, {1, 3.5, 2.0, 1.0, 1.0, 0.5, 9});
    call(cmdSoccerPSetTarget, {2, 3.0, 0.0, 1.0, 1.0, 1.0});
    EXPECT_EQ(soccer.m_avTargetPos[0].y, 0.0f);
    EXPECT_EQ(soccer.m_anTargetValue[0], 9);
    call(cmdSoccerPGetHitTarget, {});
    EXPECT_EQ(call.Number(0), 1.0) << "an edge counts and the lower number wins";
    call(cmdSoccerPSetTarget, {99, 0.0, 0.0, 0.0, 1.0, 1.0});
    call(cmdSoccerPSetTarget, {-3, 0.0, 0.0, 0.0, 1.0, 1.0});
    EXPECT_EQ(soccer.m_avTargetPos[11].x, 0.0f);
    EXPECT_EQ(soccer.m_avTargetPos[0].x, 0.0f) << "numbers clamp to 1 and 12";
    call(cmdSoccerPGetHitTarget, {});
    EXPECT_EQ(call.Number(0), 2.0);

    // A new goal carries the targets onto its plane, their values reset.
    soccer.m_anTargetValue[1] = 4;
    call(cmdSoccerPSetGoalArea, {0.0, 5.0, 0.0, 6.0, 5.0, 0.0, 2.0});
    EXPECT_EQ(soccer.m_avTargetPos[1].y, 5.0f);
    EXPECT_EQ(soccer.m_anTargetValue[1], 0);

    CPed keeper;
    keeper.SetPosition(CVector(3.3f, 5.2f, 0.1f));
    soccer.m_pPed = &keeper;
    call(cmdSoccerPGetHitTarget, {});
    EXPECT_EQ(call.Number(0), -99.0) << "the ped stands in the way";
    keeper.SetPosition(CVector(3.3f, 5.2f, -0.3f));
    call(cmdSoccerPGetHitTarget, {});
    EXPECT_EQ(call.Number(0), 2.0) << "1.3 below: the kick goes over";
    soccer.m_pPed = nullptr;
}

TEST_F(SkillGames, AKickFreezesTheAimAndEndsTheAttemptTwoSecondsLater) {
    auto& soccer = Make<SoccerP>(Minigame::SOCCERP);
    CommandCall call;
    call(cmdSoccerPSetGoalArea, {0.0, 0.0, 0.0, 6.0, 0.0, 0.0, 2.0});
    for (int i = 0; i < 20; ++i) soccer.Update();
    EXPECT_EQ(soccer.m_vAimPos.x, 0.0f) << "never steered, the sight stays put";
    // Steered once, it drifts on; with the HUD off the aim is not redrawn,
    // so the kick lands at the centre still.
    soccer.m_bAimMoved = true;
    soccer.m_vAimVel = CVector2D(0.05f, 0.0f);
    for (int i = 0; i < 10; ++i) soccer.Update();
    EXPECT_GT(soccer.m_vAimPos.x, 0.3f);
    EXPECT_NEAR(soccer.GetHitPos().x, 3.0f, 1e-5f);
    soccer.m_bHUD = true;
    soccer.Render2D();
    const float aimed = soccer.GetHitPos().x;
    EXPECT_NEAR(aimed, 3.0f + soccer.m_vAimPos.x, 1e-4f);

    remote::ScriptPlayer pad;
    padpress::PressOnPad0(pad, "B");
    soccer.Update();
    EXPECT_TRUE(soccer.m_bSuccess);
    EXPECT_TRUE(soccer.m_bKicked);
    padpress::ReleasePad0();
    for (int i = 0; i < 90; ++i) {
        soccer.Update();
        soccer.Render2D();
    }
    EXPECT_TRUE(soccer.m_bRunning) << "1.8 s on";
    EXPECT_EQ(soccer.GetHitPos().x, aimed) << "frozen after the kick";
    for (int i = 0; i < 15; ++i) soccer.Render2D();
    EXPECT_FALSE(soccer.m_bRunning);
    call(cmdSoccerPStartAiming, {});
    EXPECT_TRUE(soccer.m_bRunning);
    EXPECT_FALSE(soccer.m_bSuccess);
    EXPECT_FALSE(soccer.m_bKicked);
}

}  // namespace
