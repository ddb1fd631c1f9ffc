// The carnival's throwing games and shooting galleries: the balls left and
// their commands, the dunk tank's wandering mark, the gallery's floating
// numbers, and the duel's shots, flying points and sudden death.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/audio/MusicPlayer.h"
#include "game/core/ModelIndices.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/minigames/CarnivalBaseballToss.h"
#include "game/minigames/CarnivalDunkTank.h"
#include "game/minigames/CarnivalShooting.h"
#include "game/minigames/CarnivalShooting2P.h"
#include "game/minigames/MinigameLinks.h"
#include "game/script/commands/CarnivalGameCommands.h"
#include "game/script/commands/MinigameCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/WeaponModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "support/CommandCall.h"
#include "support/PadPress.h"
#include "support/StartedMinigame.h"

namespace {

// Keeps the latest winner, with -1 standing for a match not yet reported.
class WinnerDouble : public IMinigameLinks {
public:
    void MatchWon(int player) override { winner = player; }
    int winner = -1;
};

// Shared ground for the duel and baseball fixtures below, which call this SetUp first and add
// their own state on top of it.
class CarnivalGames : public ::testing::Test {
protected:
    void SetUp() override {
        SetMinigameLinks(&links);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 80000;
    }
    void TearDown() override {
        // The game is destroyed before the links are cleared, because they point at a member of
        // this fixture.
        Minigame::Destroy(false);
        padpress::ReleasePad0();
        SetMinigameLinks(nullptr);
    }
    // The number has to name the minigame whose class is given as Game; the two are passed
    // separately.
    template <class Game>
    Game& Make(int number) {
        return MakeStartedMinigame<Game>(number);
    }
    WinnerDouble links;
};

TEST_F(CarnivalGames, BallCountCommandsIgnoreNegativesStopAtNoneAndKeepToTheirGame) {
    CommandCall call;
    // One row holds a game's number and its four commands, so both games go through the same
    // steps.
    struct Rows {
        int number;
        int (*set)(lua_State*), (*inc)(lua_State*), (*dec)(lua_State*), (*get)(lua_State*);
    } rows[] = {{Minigame::BALLTOSS, cmdCarnivalBallTossSetCount, cmdCarnivalBallTossIncCount,
                 cmdCarnivalBallTossDecCount, cmdCarnivalBallTossGetCount},
                {Minigame::DUNKTANK, cmdCarnivalDunkTankSetCount, cmdCarnivalDunkTankIncCount,
                 cmdCarnivalDunkTankDecCount, cmdCarnivalDunkTankGetCount}};
    for (const Rows& r : rows) {
        ASSERT_TRUE(Minigame::Create(r.number));
        Minigame::ms_pCurMinigame->Start();
        call(r.set, {3.0});
        // Set after 3, so the count read back must still be 3 and neither -2 nor 0.
        call(r.set, {-2.0});
        call(r.get, {});
        EXPECT_EQ(call.Number(0), 3.0) << r.number << ": a negative count is ignored";
        call(r.inc, {});
        // The count is 4 after the increase; six decreases would reach -2 if nothing stopped them
        // at 0.
        for (int i = 0; i < 6; ++i) call(r.dec, {});
        call(r.get, {});
        EXPECT_EQ(call.Number(0), 0.0) << r.number << ": never below none";
    }
    // The dunk tank is current: the ball toss's rows leave it alone.
    call(cmdCarnivalDunkTankSetCount, {2.0});
    // Neither command of the ball toss may reach the dunk tank's count: the increase must not make
    // it 3, and the getter answers 0 and not 2.
    call(cmdCarnivalBallTossIncCount, {});
    call(cmdCarnivalBallTossGetCount, {});
    EXPECT_EQ(call.Number(0), 0.0);
    call(cmdCarnivalDunkTankGetCount, {});
    EXPECT_EQ(call.Number(0), 2.0);
}

TEST_F(CarnivalGames, TheDunkTankMarkDriftsAtLeastAtItsSlowestAndBouncesInsideItsBounds) {
    auto& tank = Make<CarnivalDunkTank>(Minigame::DUNKTANK);
    tank.StartAiming();
    bool turnedX = false;
    float lastX = tank.m_Drift.x;
    for (int i = 0; i < 600; ++i) {
        tank.Update();
        const float speed = tank.m_Drift.Magnitude();
        // The speed is compared with a small margin because it comes from a square root, while the
        // mark's position has to keep to its bounds exactly.
        ASSERT_GE(speed, CarnivalDunkTank::kMinSpeed - 1e-4f) << i;
        ASSERT_LE(speed, CarnivalDunkTank::kMaxSpeed + 1e-4f) << i;
        ASSERT_LE(std::fabs(tank.m_Mark.x), CarnivalDunkTank::kBoundX) << i;
        ASSERT_LE(std::fabs(tank.m_Mark.y), CarnivalDunkTank::kBoundY) << i;
        // A turn is a change of sign in the sideways drift from one frame to the next. A previous
        // drift of zero is left out, since starting to move is not a bounce.
        turnedX |= (tank.m_Drift.x > 0.0f) != (lastX > 0.0f) && lastX != 0.0f;
        lastX = tank.m_Drift.x;
    }
    EXPECT_TRUE(tank.m_bRunning) << "no throw without a button";
    EXPECT_TRUE(turnedX) << "the mark met a side";

    // The aimed point: the mark's offset turned and scaled to the target.
    tank.m_Mark = CVector2D(70.0f, -110.0f);
    CommandCall call;
    call(cmdCarnivalDunkTankGetTargetPos, {});
    EXPECT_NEAR(call.Number(0), -0.6109, 1e-4);
    EXPECT_NEAR(call.Number(1), 0.96, 1e-4);
    EXPECT_EQ(call.Number(2), 0.0);
}

TEST_F(CarnivalGames, TheDunkTankThrowsOnBAndStartsAimingAfresh) {
    auto& tank = Make<CarnivalDunkTank>(Minigame::DUNKTANK);
    // A place that differs from the starting one, so the checks can tell a mark left alone by the
    // throw from one put back by aiming again.
    tank.m_Mark = CVector2D(12.0f, 5.0f);
    remote::ScriptPlayer pad;
    padpress::PressOnPad0(pad, "B");
    tank.Update();
    EXPECT_FALSE(tank.m_bRunning);
    EXPECT_TRUE(tank.m_bSuccess);
    EXPECT_EQ(tank.m_Mark.x, 12.0f) << "the throw's frame leaves the mark where it was";
    padpress::ReleasePad0();

    CommandCall call;
    // Starting to aim undoes the throw's result as well as its position: the game runs again, the
    // success is taken back, and mark and drift return to their starting values.
    call(cmdCarnivalDunkTankStartAiming, {});
    EXPECT_TRUE(tank.m_bRunning);
    EXPECT_FALSE(tank.m_bSuccess);
    EXPECT_EQ(tank.m_Mark.y, 110.0f);
    EXPECT_EQ(tank.m_Drift.x, 2.0f);
}

TEST_F(CarnivalGames, TheGalleryShowsFiveNumbersAtOnceAndOnlyOnItsOwnCommand) {
    auto& gallery = Make<CarnivalShooting>(Minigame::SHOOT);
    CommandCall call;
    // Adds -10, 0, 10, 20, 30 and 40. The five places keep the first five in order, so the sixth
    // is dropped and does not push out the oldest.
    for (int i = 0; i < 6; ++i) call(cmdCarnivalShootAddNumber, {double(10 * i - 10), 1.0, 2.0, 3.0});
    for (int i = 0; i < CarnivalShooting::kNumbers; ++i) {
        EXPECT_EQ(gallery.m_aNumbers[i].value, 10 * i - 10) << i;
        EXPECT_EQ(gallery.m_aNumbers[i].time, CarnivalShooting::kNumberLife);
        EXPECT_TRUE(gallery.m_aNumbers[i].followWorld);
    }
    // The sign picks the text key, and zero has one of its own, apart from both gains and losses.
    EXPECT_STREQ(CarnivalShooting::NumberKey(-10), "MGSG_NEGNUM");
    EXPECT_EQ(CarnivalShooting::NumberColour(-10).red, 115);
    EXPECT_STREQ(CarnivalShooting::NumberKey(0), "MGSG_NUMBER");
    EXPECT_STREQ(CarnivalShooting::NumberKey(25), "MGSG_POSNUM");

    // Its life runs out in two seconds whether or not its point is seen.
    for (int i = 0; i < 110; ++i) gallery.Render2D();
    // 110 frames go somewhat past the end of the life, so a time of exactly 0 also shows that it
    // stops there and does not run below.
    for (const auto& n : gallery.m_aNumbers) EXPECT_EQ(n.time, 0.0f);

    // Another game takes no number.
    ASSERT_TRUE(Minigame::Create(Minigame::BALLTOSS));
    call(cmdCarnivalShootAddNumber, {5.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(Minigame::CurrentName(), Minigame::BALLTOSS);
}

TEST_F(CarnivalGames, TargetModelsMapToTheirTypeAndTheCurrentVariant) {
    // The variant is a static that outlives the test, so its value is kept and put back at the
    // end.
    const int saved = CarnivalShooting2P::m_ShootingGalleryID;
    CarnivalShooting2P::m_ShootingGalleryID = 2;
    const struct {
        long model;
        // Type and variant model are looked up separately: 10004 has no type and yet maps to
        // 10260, while the unknown 1234 gets -1 for both.
        int type, variantModel;
    } cases[] = {{10250, 0, 10257}, {10264, 1, 10258}, {10004, -1, 10260}, {9990, -1, 10259}, {1234, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CarnivalShooting2P::GetTargetType((unsigned long)c.model), c.type) << c.model;
        EXPECT_EQ(CarnivalShooting2P::GetTargetModelIndex(c.model), c.variantModel) << c.model;
    }
    // The sequence the script reads wraps after the fourth variant; from
    // not chosen it starts at the first.
    CarnivalShooting2P::m_ShootingGalleryID = CarnivalShooting2P::kNotChosen;
    CommandCall call;
    // Each call moves the sequence on by one, and the fifth shows the wrap from 3 back to 0.
    for (int expected : {0, 1, 2, 3, 0}) {
        call(cmdGetNextShootingGalleryID, {});
        EXPECT_EQ(call.Number(0), expected);
    }
    CarnivalShooting2P::m_ShootingGalleryID = saved;
}

class Duel : public CarnivalGames {
protected:
    void SetUp() override {
        CarnivalGames::SetUp();
        duel = &Make<CarnivalShooting2P>(Minigame::SHOOT_2P);
        // The information box answered and the count-down over.
        ASSERT_TRUE(duel->m_Dialog.IsOpen());
        // The answer must be given before the response is read, and the pending count-down is then
        // dropped so that Update plays at once.
        duel->m_Dialog.Answer(2);
        duel->m_Dialog.GetDialogResponse();
        duel->m_Dialog.m_bCountDownPending = false;
    }
    // The end sequence's sting would hold the next suite's screens.
    void TearDown() override {
        CarnivalGames::TearDown();
        MusicPlayer::InitPlayers();
    }
    // Frames until the flying points have all arrived.
    void Land() {
        // Moves the points alone and leaves the match clock untouched. The ASSERT after the loop
        // returns from this helper, not from the test that called it.
        for (int i = 0; i < 200 && duel->m_nTransfers > 0; ++i) duel->UpdateScoreTransfers();
        ASSERT_EQ(duel->m_nTransfers, 0);
    }
    CarnivalShooting2P* duel = nullptr;
};

TEST_F(Duel, PointsFlyToTheShooterAtMostEightAtATime) {
    // The first eight hits alternate, four for each player at -10. The ninth, worth 25 to player
    // 0, finds the list full and is lost; had it counted, that score would be -15.
    for (int i = 0; i < 9; ++i) duel->TransferScore(i % 2, CVector2D(0.0f, 100.0f), i < 8 ? -10.0f : 25.0f);
    EXPECT_EQ(duel->m_nTransfers, CarnivalShooting2P::kMaxTransfers);
    EXPECT_EQ(duel->m_anScores[0], 0) << "nothing counts before it arrives";
    Land();
    EXPECT_EQ(duel->m_anScores[0], -40) << "a bottle costs ten, and the ninth hit scored nothing";
    EXPECT_EQ(duel->m_anScores[1], -40);
}

TEST_F(Duel, ShootingWithoutBulletsOnlyClicks) {
    duel->m_anBullets[0] = 0;
    remote::ScriptPlayer pad;
    padpress::PressOnPad0(pad, "B");
    duel->CheckShot(0);
    EXPECT_EQ(duel->m_anBullets[0], 0);
    // The same press now fires, which shows that it was the empty gun and not the button that
    // stopped the first shot.
    duel->m_anBullets[0] = 3;
    duel->CheckShot(0);
    EXPECT_EQ(duel->m_anBullets[0], 2);
    EXPECT_EQ(duel->m_anBullets[1], CarnivalShooting2P::kFullBullets) << "the other player's gun is his own";
}

TEST_F(Duel, EqualScoresAtTheEndPlayOnInSuddenDeathUntilAHitScores) {
    duel->m_anScores[0] = duel->m_anScores[1] = 30;
    // The scores are level and less than one step of time is left, so the clock runs out within
    // the five frames below.
    duel->m_fTimeLeft = 0.01f;
    for (int i = 0; i < 5; ++i) duel->Update();
    EXPECT_TRUE(duel->m_bSuddenDeath);
    EXPECT_FALSE(duel->m_bEnding) << "a tie does not end the match";
    EXPECT_TRUE(duel->m_bRunning);

    duel->TransferScore(1, CVector2D(0.0f, 150.0f), 5.0f);
    // The points have to fly to the score before they can decide anything, so the ending comes
    // some frames after the hit. The limit of 200 keeps a match that does not end from hanging the
    // test.
    for (int i = 0; i < 200 && !duel->m_bEnding; ++i) duel->Update();
    EXPECT_TRUE(duel->m_bEnding) << "the first scoring hit ends it";
    EXPECT_EQ(duel->m_nWinner, 1);
    EXPECT_EQ(duel->m_anScores[1], 35);

    // The end sequence over, the match is finished and its winner told.
    CTimer::m_snTimeInMilliseconds += 5000;
    duel->Render2D();
    EXPECT_TRUE(duel->m_bFinished);
    EXPECT_EQ(links.winner, 1);
    CommandCall call;
    call(cmdShootingGallery2PFinished, {});
    EXPECT_TRUE(call.Bool(0));
}

}  // namespace

namespace {

// The baseball with its own tuning records, the marks its strikes leave.
class DunkTankBaseball : public CarnivalGames {
protected:
    void SetUp() override {
        CarnivalGames::SetUp();
        // Begins with a fresh model table, then makes the baseball the first weapon. That index is
        // a global, so the old value is kept for TearDown.
        CModelInfo::Initialise();
        savedFirstWeapon = MI_FIRSTWEAPON;
        MI_FIRSTWEAPON = kBaseball;
        CWeaponModelInfo* info = CModelInfo::AddWeaponModel(kBaseball, "baseball");
        ASSERT_NE(info, nullptr);
        object.Reset();
        projectile.Reset();
        // 7 and 8 are marks chosen to be recognised again when the game has to give them back.
        projectile.m_uFloorDecal = 7;
        projectile.m_uWallDecal = 8;
        object.m_bProjectileDerived = true;
        object.m_pProjectileButes = &projectile;
        // The model table now points at members of this fixture, so it has to be reset before they
        // go.
        info->m_pButes = &object;
    }
    void TearDown() override {
        // Must come first: destroying the game writes the old marks back into the baseball's
        // record, which has to be reachable until then.
        Minigame::Destroy(false);
        CModelInfo::Initialise();
        MI_FIRSTWEAPON = savedFirstWeapon;
        CarnivalGames::TearDown();
    }
    static constexpr int kBaseball = 9431;
    int savedFirstWeapon = -1;
    ObjectButes object;
    ProjectileButes projectile;
};

TEST_F(DunkTankBaseball, StrikesSweatWhileTheGameExistsAndLeaveTheirOwnMarksAfter) {
    ASSERT_TRUE(Minigame::Create(Minigame::DUNKTANK));
    // Creating the game is enough to change the record, with no Start needed, and the old values
    // survive only because the game keeps them until Destroy.
    EXPECT_EQ(projectile.m_uFloorDecal, 0xFFFF);
    EXPECT_EQ(projectile.m_uWallDecal, EffectDefinitionManager::GetEffectIdentifierFromCharString("HitSweat"));
    Minigame::Destroy(false);
    EXPECT_EQ(projectile.m_uFloorDecal, 7);
    EXPECT_EQ(projectile.m_uWallDecal, 8);

    // Without its own projectile record the shared one is left alone.
    object.m_pProjectileButes = ProjectileButes::s_pProjectileButes;
    ASSERT_TRUE(Minigame::Create(Minigame::DUNKTANK));
    EXPECT_EQ(projectile.m_uFloorDecal, 7);
}

}  // namespace

namespace {

TEST_F(Duel, EachAimFollowsItsPointerHeldInsideTheScreen) {
    remote::ScriptPlayer pad;
    std::string error;
    // The script puts the pointer at 2 across, far past the right edge, and halfway down, so one
    // axis tests the limit and the other the plain mapping.
    ASSERT_TRUE(pad.Load("0 0 connect\n0 0 pointer 2 0.5\n", &error)) << error;
    pad.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    for (int i = 0; i < 40; ++i) {
        // The script's clock and the game's move on together by 20 ms, and the pad is read before
        // Update so that the duel sees this frame's pointer.
        pad.AdvanceBy(20);
        CTimer::m_snTimeInMilliseconds += 20;
        HandlePadUserInput(*CPads::GetPad(0));
        duel->Update();
    }
    // Half the width of 640 is divided by the aspect factor, less a margin of 10. The height of
    // 0.5 comes out near 120, in the middle, with a looser tolerance.
    EXPECT_NEAR(duel->m_aAim[0].x, 320.0f / CSprite2d::s_gPAR_x - 10.0f, 0.01f) << "held off the edge";
    EXPECT_NEAR(duel->m_aAim[0].y, 120.0f, 2.0f);
    EXPECT_EQ(duel->m_aAim[1].x, 0.0f) << "the second remote is not connected";
}

}  // namespace
