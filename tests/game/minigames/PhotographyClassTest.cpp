// The photography lesson: the photo test at the hit radius on both screen
// shapes, a shot's fresh press and recharge, the polaroid's pause and what
// ends it, the views' order, the bonus, sudden death and the match's
// result, the location commands and the built-in view table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Sprite2d.h"
#include "formats/PhotoHintSets.h"
#include "game/audio/MusicPlayer.h"
#include "game/frontend/MPTournament.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassPhotography2P.h"
#include "game/script/commands/PhotographyClassCommands.h"
#include "support/CommandCall.h"

namespace {

using Controls = ClassPhotography2P::Controls;

class PhotoLinks : public IMinigameLinks {
public:
    void MatchWon(int player) override { results.push_back(player); }
    void MatchWonByBoth() override { results.push_back(kBoth); }
    static constexpr int kBoth = 2;
    std::vector<int> results;
};

class PhotographyLesson : public ::testing::Test {
protected:
    void SetUp() override {
        SetMinigameLinks(&links);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 60000;
        CTimer::m_UserPause = false;
        base::sRandomSeed = 180371;
        m_SavedHooks = GetRenderHooks();
    }
    void TearDown() override {
        Minigame::Destroy(false);
        SetRenderHooks(m_SavedHooks);
        CSprite2d::UpdatePixelAspectRatio();
        SetMinigameLinks(nullptr);
        MusicPlayer::InitPlayers();
        CTimer::m_UserPause = false;
    }
    static void SetWide(bool wide) {
        RenderHooks hooks = GetRenderHooks();
        hooks.wideScreen = wide ? +[] { return true; } : +[] { return false; };
        SetRenderHooks(hooks);
        CSprite2d::UpdatePixelAspectRatio();
    }
    // A lesson at a location (0..2), started, its box answered, the
    // count-down over and its drawing on.
    ClassPhotography2P& Begin(int location = 0) {
        EXPECT_TRUE(Minigame::Create(Minigame::PHOTOGRAPHY_2P));
        auto* game = dynamic_cast<ClassPhotography2P*>(Minigame::ms_pCurMinigame);
        EXPECT_NE(game, nullptr);
        EXPECT_TRUE(game->SetLocation(location));
        game->Start();
        game->m_Dialog.Answer(0);
        game->m_Dialog.GetDialogResponse();
        game->m_Dialog.m_bCountDownPending = false;
        game->m_bHUD = true;
        return *game;
    }
    static int FirstAsked(const ClassPhotography2P& game) {
        for (int i = 0; i < game.m_nTargetCount; ++i) {
            if (game.m_aFound[i] == 0) return i;
        }
        return -1;
    }
    // Player p photographs the object asked for; the polaroid drawn out.
    static void Find(ClassPhotography2P& game, int player) {
        const int i = FirstAsked(game);
        ASSERT_GE(i, 0);
        game.CheckTarget(game.TargetPoint(i), player, false);
        ASSERT_TRUE(game.m_bPolaroid);
        for (int f = 0; f < 17; ++f) game.Render2D();
        ASSERT_FALSE(game.m_bPolaroid) << "the 17th drawn frame ends it";
    }
    // A press of A at a point, then its release.
    static void Shoot(ClassPhotography2P& game, int player, CVector2D at) {
        game.m_aCursors[player] = game.ApplyControls(at, player, Controls{at, true, false});
        game.m_aCursors[player] = game.ApplyControls(at, player, Controls{at, false, true});
    }

    PhotoLinks links;
    CommandCall call;
    RenderHooks m_SavedHooks;
};

TEST_F(PhotographyLesson, APhotoFindsItsObjectUpToTheHitRadiusOnEitherScreenShape) {
    struct Case {
        bool wide;
        float distance;
        bool finds;
    } cases[] = {{false, 45.0f, true}, {false, 45.01f, false}, {true, 45.0f, true}, {true, 45.01f, false}};
    for (const Case& c : cases) {
        SetWide(c.wide);
        auto& game = Begin(2);
        // The object at the far left of the rummage room's seventh view.
        game.m_aTargetPos[0] = CVector2D(-277.7f, 6.1f);
        game.m_aFound[0] = 0;
        const CVector2D t = game.TargetPoint(0);
        if (c.wide) {
            EXPECT_NEAR(t.x, -363.787f, 1e-3f);
            EXPECT_NEAR(t.y, 8.54f, 1e-3f);
        } else {
            EXPECT_EQ(t.x, -277.7f);
        }
        const CVector2D at(t.x, t.y + c.distance);
        EXPECT_EQ(game.CheckTarget(at, 0, true), c.finds) << "the test alone";
        EXPECT_FALSE(game.m_bPolaroid) << "a test only takes no photo";
        game.CheckTarget(at, 0, false);
        EXPECT_EQ(game.m_bPolaroid, c.finds) << c.distance << (c.wide ? " wide" : "");
        EXPECT_EQ(game.PlayerScore(0), c.finds ? 100 : 0);
        EXPECT_EQ(CTimer::m_UserPause.load(), c.finds) << "a find pauses the game";
        if (c.finds) {
            EXPECT_EQ(game.m_PolaroidPos.x, t.x) << "the polaroid frames the scaled point";
        }
        call(cmdClassPhotography2PInvalidOperation, {});
        EXPECT_EQ(call.Bool(0), !c.finds) << "a miss is told once";
        call(cmdClassPhotography2PInvalidOperation, {});
        EXPECT_FALSE(call.Bool(0));
        Minigame::Destroy(false);
        EXPECT_FALSE(CTimer::m_UserPause.load()) << "the lesson's end ends its polaroid's pause";
    }
}

TEST_F(PhotographyLesson, OnePressShootsOnceAndAMissRechargesForThirtyFiveDrawnFrames) {
    auto& game = Begin(0);
    const CVector2D far(-300.0f, -200.0f);
    for (const CVector2D& t : {game.TargetPoint(0), game.TargetPoint(1)}) ASSERT_GT(std::hypot(t.x - far.x, t.y - far.y), 45.0f);
    game.ApplyControls(far, 0, Controls{far, true, false});
    EXPECT_TRUE(game.InvalidOperation()) << "the first press shoots";
    game.ApplyControls(far, 0, Controls{far, true, false});
    EXPECT_FALSE(game.InvalidOperation()) << "held, it does not shoot again";
    game.ApplyControls(far, 0, Controls{far, false, true});
    // The recharge counts drawn frames; on its 35th the camera is ready.
    for (int frame = 1; frame <= 35; ++frame) {
        EXPECT_TRUE(game.m_abRecharging[0]) << frame;
        Shoot(game, 0, far);
        EXPECT_FALSE(game.InvalidOperation()) << "refused while recharging, frame " << frame;
        game.Render2D();
    }
    EXPECT_FALSE(game.m_abRecharging[0]);
    Shoot(game, 0, far);
    EXPECT_TRUE(game.InvalidOperation());
    EXPECT_FALSE(game.m_abRecharging[1]) << "each player's camera is his own";

    // A find's recharge ends with its polaroid.
    const CVector2D t = game.TargetPoint(FirstAsked(game));
    Shoot(game, 1, t);
    ASSERT_TRUE(game.m_bPolaroid);
    EXPECT_TRUE(game.m_abRecharging[1]);
    for (int f = 0; f < 17; ++f) game.Render2D();
    EXPECT_FALSE(game.m_abRecharging[1]);
    EXPECT_EQ(game.PlayerScore(1), 100);
}

TEST_F(PhotographyLesson, BothPlayersAtTheObjectInOneFramePlayerOneFindsAndPlayerTwoGetsNoMiss) {
    auto& game = Begin(1);
    const CVector2D t = game.TargetPoint(FirstAsked(game));
    game.ApplyControls(t, 0, Controls{t, true, false});
    game.ApplyControls(t, 1, Controls{t, true, false});
    EXPECT_EQ(game.PlayerScore(0), 100);
    EXPECT_EQ(game.PlayerScore(1), 0);
    EXPECT_FALSE(game.InvalidOperation()) << "the polaroid met player 2's photo";
    EXPECT_EQ(game.m_PolaroidColour, CRGBA(255, 192, 4, 255)) << "framed in the finder's colour";
}

TEST_F(PhotographyLesson, ThePolaroidsPauseEndsWhenTheLessonStopsDrawing) {
    auto& game = Begin(0);
    game.CheckTarget(game.TargetPoint(FirstAsked(game)), 0, false);
    ASSERT_TRUE(CTimer::m_UserPause.load());
    const float before = game.m_fTimeLeft;
    game.Update();
    EXPECT_EQ(game.m_fTimeLeft, before) << "the clock waits for the polaroid";
    game.m_bHUD = false;
    game.Render2D();
    EXPECT_FALSE(game.m_bPolaroid);
    EXPECT_FALSE(CTimer::m_UserPause.load()) << "hidden, the polaroid would never close";
    call(cmdClassPhotography2PValidOperation, {});
    EXPECT_FALSE(call.Bool(0)) << "never set in this lesson";
}

TEST_F(PhotographyLesson, EachLocationsViewsComeInOrderAndBeginAgainAfterTheLast) {
    for (int location = 0; location < 3; ++location) {
        auto& game = Begin(location);
        const int count = ClassPhotography2P::ViewCount(location);
        std::vector<int> seen{game.ViewNumber()};
        while (int(seen.size()) < count + 2) {
            EXPECT_TRUE(game.m_nTargetCount == 1 || game.m_nTargetCount == 2) << "one or two asked for";
            while (FirstAsked(game) >= 0) Find(game, 0);
            game.Render2D();
            seen.push_back(game.ViewNumber());
        }
        std::vector<int> expected;
        for (int v = 1; v <= count; ++v) expected.push_back(v);
        expected.push_back(1);
        expected.push_back(2);
        EXPECT_EQ(seen, expected) << "location " << location;
        call(cmdClassPhotography2PGetAngle, {});
        EXPECT_EQ(call.Number(0), 2.0);
        Minigame::Destroy(false);
    }
}

TEST_F(PhotographyLesson, TheObjectsAskedForDifferFromRunToRun) {
    std::vector<std::string> asked;
    for (int run = 0; run < 12; ++run) {
        auto& game = Begin(0);
        std::string keys;
        for (int i = 0; i < game.m_nTargetCount; ++i) keys += std::string(game.m_apTargetKeys[i]) + " ";
        asked.push_back(keys);
        Minigame::Destroy(false);
    }
    bool fox = false, noFox = false, differ = false;
    for (const std::string& keys : asked) {
        (keys.find("MGPH_FOX") != std::string::npos ? fox : noFox) = true;
        differ |= keys != asked[0];
    }
    EXPECT_TRUE(differ && fox && noFox);
}

TEST_F(PhotographyLesson, TheBonusComesOnlyPastAThousandAndGoesWithTheNextFind) {
    auto& game = Begin(0);
    for (int i = 0; i < 20; ++i) {
        game.m_anScores[0] = game.m_anScores[1] = 450;
        Find(game, 0);
        EXPECT_FALSE(game.m_bBonusAvailable) << "a total of 1000 is not above it";
        game.Render2D();
    }
    bool bonus = false;
    for (int i = 0; i < 40 && !bonus; ++i) {
        game.m_anScores[0] = game.m_anScores[1] = 500;
        Find(game, 1);
        bonus = game.m_bBonusAvailable;
        game.Render2D();
    }
    ASSERT_TRUE(bonus) << "one chance in four a find";
    const int before = game.PlayerScore(0);
    Find(game, 0);
    EXPECT_EQ(game.PlayerScore(0), before + 300) << "whoever makes the next find";
}

TEST_F(PhotographyLesson, LevelScoresAtTimeOutGoToSuddenDeathAndTheNextFindWins) {
    auto& game = Begin(0);
    game.m_anScores[0] = game.m_anScores[1] = 300;
    call(cmdClassPhotography2PSetTimer, {0.01, 60.0});
    game.Update();
    EXPECT_TRUE(game.m_bSuddenDeath);
    EXPECT_FALSE(game.m_bEnding);
    EXPECT_EQ(game.m_fTimeLeft, 0.0f);
    game.Update();
    EXPECT_FALSE(game.m_bEnding) << "play goes on at 0";
    Find(game, 1);
    game.Update();
    EXPECT_TRUE(game.m_bEnding);
    EXPECT_EQ(game.m_nWinner, 1);
    EXPECT_FALSE(game.m_bEndingSuccess);
    Minigame::Destroy(false);
    EXPECT_EQ(links.results, std::vector<int>{1}) << "one result a match";

    auto& level = Begin(0);
    level.m_anScores[0] = level.m_anScores[1] = 200;
    Minigame::Destroy(false);
    EXPECT_EQ(links.results.back(), PhotoLinks::kBoth);
    EXPECT_EQ(links.results.size(), 2u);
}

TEST(PhotographyTournament, ALevelMatchListsTheGamePlayedForBothPlayers) {
    CMPTournament t;
    t.m_nWinsNeeded = 3;
    t.m_nCurrentGame = 4;
    t.IncrementBothScores();
    EXPECT_EQ(t.m_nP1Wins, 1);
    EXPECT_EQ(t.m_nP2Wins, 1);
    EXPECT_EQ(t.WonGame(0, 0), 4);
    EXPECT_EQ(t.WonGame(1, 0), 4);
    EXPECT_EQ(t.m_nCurrentGame, CMPTournament::kNoGame);
    t.m_bResultLocked = true;
    t.IncrementBothScores();
    EXPECT_EQ(t.m_nP1Wins + t.m_nP2Wins, 2) << "a locked result counts for nobody";
}

TEST_F(PhotographyLesson, TheLocationIsSetBeforeTheStartOnlyAndWithinOneToThree) {
    call(cmdClassPhotography2PSetLocation, {2});
    EXPECT_EQ(call.Number(0), 0.0) << "no lesson: the fallback";
    ASSERT_TRUE(Minigame::Create(Minigame::PHOTOGRAPHY_2P));
    auto* game = dynamic_cast<ClassPhotography2P*>(Minigame::ms_pCurMinigame);
    struct Case {
        int asked;
        int pushed, location;
    } cases[] = {{3, 2, 3}, {0, 2, 3}, {4, 2, 3}, {2, 1, 2}, {-1, 1, 2}};
    for (const Case& c : cases) {
        call(cmdClassPhotography2PSetLocation, {c.asked});
        EXPECT_EQ(call.Number(0), double(c.pushed)) << c.asked;
        call(cmdClassPhotography2PGetLocation, {});
        EXPECT_EQ(call.Number(0), double(c.location)) << c.asked;
    }
    game->Start();
    EXPECT_EQ(std::string(game->m_apTargetKeys[0]).substr(0, 5), "MGPH_");
    call(cmdClassPhotography2PSetLocation, {1});
    EXPECT_EQ(call.Number(0), 1.0) << "after the start: refused, the location kept";
    call(cmdClassPhotography2PGetLocation, {});
    EXPECT_EQ(call.Number(0), 2.0);
    game->m_Dialog.Answer(0);
    game->m_Dialog.GetDialogResponse();
}

TEST_F(PhotographyLesson, TheStoredValuesAndTheirLimits) {
    auto& game = Begin(0);
    call(cmdClassPhotography2PSetLevel, {9});
    EXPECT_EQ(game.m_nLevel, 4);
    call(cmdClassPhotography2PSetLevel, {0});
    EXPECT_EQ(game.m_nLevel, 0);
    const std::string longKey(64, 'K');
    call(cmdClassPhotography2PSetScoreMsg, {50, longKey.c_str()});
    EXPECT_EQ(game.m_nScoreMessages, 0) << "a key over 63 characters is refused";
    const std::string key(63, 'K');
    for (int i = 0; i < 12; ++i) call(cmdClassPhotography2PSetScoreMsg, {i, key.c_str()});
    EXPECT_EQ(game.m_nScoreMessages, 10);
    EXPECT_EQ(std::string(game.m_aScoreMessages[9].key), key);
    call(cmdClassPhotography2PSetTimer, {20.0});
    call(cmdClassPhotography2PSubtractTime, {25.0});
    EXPECT_EQ(game.m_fTimeLeft, 0.0f);
    call(cmdClassPhotography2PGetScorePercentage, {});
    EXPECT_EQ(call.Number(0), 0.0);
    call(cmdClassPhotography2PSuccess, {});
    EXPECT_TRUE(game.m_bSuccess);
}

TEST(PhotographyScenes, EveryViewsObjectsHaveANameAHintPictureAndAPointOnScreen) {
    ClassPhotography2P game;
    for (int location = 0; location < 3; ++location) {
        const int count = ClassPhotography2P::ViewCount(location);
        const int counts[] = {8, 6, 7};
        EXPECT_EQ(count, counts[location]);
        for (int view = 1; view <= count; ++view) {
            // Without the shuffle's cut: every object of the view.
            game.InitAngle(view, location);
            const int n = ClassPhotography2P::ObjectCount(location, view);
            EXPECT_GE(n, 3);
            EXPECT_LE(n, 7);
            for (int i = 0; i < n; ++i) {
                const std::string where = std::to_string(location) + "/" + std::to_string(view) + "/" + std::to_string(i);
                EXPECT_GE(game.m_anTargetHints[i], 0) << where << ": its picture is in the location's set";
                EXPECT_LT(std::fabs(game.m_aTargetPos[i].x), 320.0f) << where;
                EXPECT_LT(std::fabs(game.m_aTargetPos[i].y), 240.0f) << where;
            }
        }
        EXPECT_EQ(formats::kPhotoHintSets[location].count, ClassPhotography2P::kHintCounts[location]);
    }
    game.InitAngle(1, 0);
    const float depth = Minigame::m_fmarkz;
    game.InitAngle(3, 7);
    EXPECT_EQ(game.ViewNumber(), 3) << "another location changes only the view";
    EXPECT_EQ(Minigame::m_fmarkz, depth);
    Minigame::m_fmarkz = Minigame::kDefaultMarkZ;
}

}  // namespace
