// The geography lesson: pins and misses at the pin radius, plain and
// snapped; the "-5" and its clock; the pass mark; the panels of the small
// maps; the two-player hold limit, star, map change and sudden death; and
// the lesson's commands. No disc is mounted: the lesson runs without its
// dictionaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/HUD2Player.h"
#include "game/audio/MusicPlayer.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassGeography.h"
#include "game/script/commands/GeographyClassCommands.h"
#include "support/CommandCall.h"

namespace {

// Keeps the winners and the maps reported to the game-type screen in two lists, so that each can
// be checked for value and for number of reports.
class GeographyWinners : public IMinigameLinks {
public:
    void MatchWon(int player) override { winners.push_back(player); }
    void SetGameTypeSubGame(int value) override { subGames.push_back(value); }
    std::vector<int> winners;
    std::vector<int> subGames;
};

class GeographyLesson : public ::testing::Test {
protected:
    void SetUp() override {
        SetMinigameLinks(&links);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 50000;
        // A fixed seed gives the same random choices on each run.
        base::SeedRandom(11);
    }
    void TearDown() override {
        // Destroyed while the links are still registered, since this is when a two-player match
        // reports its winner.
        Minigame::Destroy(false);
        SetMinigameLinks(nullptr);
        CTimer::ms_fTimeStep = 1.0f;
        MusicPlayer::InitPlayers();
    }
    // A lesson on a script level (1 to 9), started with its box closed.
    ClassGeography& Make(int level, bool twoPlayers = false) {
        EXPECT_TRUE(Minigame::Create(Minigame::GEOGRAPHY));
        auto* game = dynamic_cast<ClassGeography*>(Minigame::ms_pCurMinigame);
        EXPECT_NE(game, nullptr);
        // Scripts count levels from 1 and the lesson from 0. The level and the number of players
        // are both set before Start, which sets up the map.
        EXPECT_TRUE(game->SetLevel(level - 1));
        if (twoPlayers) game->SetTwoPlayers();
        game->Start();
        game->m_Dialog.Answer(0);
        game->m_Dialog.GetDialogResponse();
        // Clearing the pending countdown lets the tests pick flags at once.
        game->m_Dialog.m_bCountDownPending = false;
        game->m_bHUD = true;
        return *game;
    }
    // The player takes a target's flag from the panel.
    static void Take(ClassGeography& game, int target, int player = 0) {
        // CheckSelection is given a point but no player, so the hand's cursor must be put there
        // first. The two-player tests also move the idle hand away from the panel for this reason.
        game.m_aHands[player].cursor = game.m_aTargets[target].slot;
        game.CheckSelection(game.m_aHands[player].cursor);
    }
    // ... and lets go at a point.
    static void DropAt(ClassGeography& game, CVector2D at, int player = 0) {
        // Unlike the selection, the drop names its player. Setting the cursor as well keeps the
        // hand and the dropped flag at the same point.
        game.m_aHands[player].cursor = at;
        game.CheckAction(at, player);
    }
    // Drops the flag exactly on its cross and then ends the flight of the next flag by hand, so
    // pins can follow one another without drawn frames between them.
    static void Pin(ClassGeography& game, int target, int player = 0) {
        Take(game, target, player);
        DropAt(game, game.m_aTargets[target].position, player);
        game.m_aHands[player].inFlight = false;  // the rolled-in flag has arrived
        game.m_aHands[player].flightFlag = -1;
    }
    GeographyWinners links;
};

// A plain drop pins at 35 and misses at 36. When the hand was snapped to the cross, the limit
// moves out to between 55 and 56.
TEST_F(GeographyLesson, AFlagIsPinnedWithinTheRadiusAndMissesBeyondPlainOrSnapped) {
    const struct {
        float distance;
        bool snapped;  // the cursor sat on the cross in the last drawn frame
        bool pinned;
    } cases[] = {{0.0f, false, true},  {35.0f, false, true}, {36.0f, false, false},
                 {55.0f, true, true},  {56.0f, true, false}};
    for (const auto& c : cases) {
        auto& game = Make(1);
        const CVector2D cross = game.m_aTargets[0].position;
        Take(game, 0);
        ASSERT_TRUE(game.m_aHands[0].holding);
        // The snap is settled while drawing, so two frames are needed: one on the cross to catch
        // it, and one 30 away to show that it holds. DropAt then moves the cursor without a draw,
        // which leaves the snap in force.
        if (c.snapped) {
            game.m_aHands[0].cursor = cross;
            game.Render2D();
            game.m_aHands[0].cursor = CVector2D(cross.x + 30.0f, cross.y);
            game.Render2D();  // still within the doubled radius
            ASSERT_TRUE(game.m_aHands[0].snapped);
        }
        // The offset is along x alone, so it equals the distance from the cross.
        DropAt(game, CVector2D(cross.x + c.distance, cross.y));
        EXPECT_EQ(game.m_aTargets[0].pinned, c.pinned) << c.distance;
        // The two results exclude each other, and reading either one clears it, which the second
        // call of each pair checks.
        EXPECT_EQ(game.ValidOperation(), c.pinned) << c.distance;
        EXPECT_FALSE(game.ValidOperation()) << "read once";
        EXPECT_EQ(game.InvalidOperation(), !c.pinned) << c.distance;
        EXPECT_FALSE(game.InvalidOperation()) << "read once";
        // The first level has 16 targets, so one pin is worth 100 / 16 = 6.25 percent.
        EXPECT_EQ(game.GetScore(), c.pinned ? 6.25f : 0.0f);
        EXPECT_EQ(game.m_bPenaltyFlying, !c.pinned);
        EXPECT_FALSE(game.m_aHands[0].holding);
        if (c.pinned) {
            // The panel holds eight flags, targets 0 to 7, so target 8 is the first of those
            // waiting and takes over the freed place.
            EXPECT_EQ(game.m_aTargets[8].slot.x, game.m_aTargets[0].slot.x) << "the first waiting flag rolls in";
        } else {
            EXPECT_TRUE(game.m_aHands[0].inFlight) << "the flag slides back";
        }
        Minigame::Destroy(false);
    }
    // Another country's cross is a miss; a drop over the panel is neither.
    auto& game = Make(1);
    Take(game, 0);
    // The drop is exactly on a cross, but not on the one for the flag in hand, so neither target
    // may become pinned.
    DropAt(game, game.m_aTargets[1].position);
    EXPECT_FALSE(game.m_aTargets[0].pinned);
    EXPECT_FALSE(game.m_aTargets[1].pinned);
    EXPECT_TRUE(game.InvalidOperation());
    Take(game, 2);
    DropAt(game, CVector2D(0.0f, 160.0f));
    EXPECT_FALSE(game.InvalidOperation());
    EXPECT_FALSE(game.ValidOperation());
}

// The second drop comes while the first "-5" is still on its way. The clock ends at 95 and not 90,
// so only one charge is made.
TEST_F(GeographyLesson, AMissCostsFiveSecondsWhenTheMinusFiveReachesTheClockAndASecondMissNothing) {
    auto& game = Make(1);
    game.m_fTimeLeft = 100.0f;
    Take(game, 0);
    DropAt(game, CVector2D(200.0f, -100.0f));
    Take(game, 1);
    DropAt(game, CVector2D(-200.0f, 0.0f));
    ASSERT_TRUE(game.m_bPenaltyFlying);
    EXPECT_EQ(game.m_fTimeLeft, 100.0f) << "charged on arrival";
    // The "-5" moves as frames are drawn. Update is not called, so the clock does not run, and the
    // whole change from 100 to 95 is the charge. The limit of 60 keeps the loop from running for
    // ever.
    for (int i = 0; i < 60 && game.m_bPenaltyFlying; ++i) game.Render2D();
    EXPECT_FALSE(game.m_bPenaltyFlying);
    EXPECT_EQ(game.m_fTimeLeft, 95.0f);
}

TEST_F(GeographyLesson, TheOnePlayerPassMarkIsSeventyFivePercentAndACompleteMapWinsAtOnce) {
    const struct {
        int level, pins;
        bool timeOut, success;
    } cases[] = {{1, 12, true, true}, {1, 11, true, false}, {8, 7, true, false}, {8, 8, false, true},
                 {1, 16, false, true}, {9, 9, false, true}};
    for (const auto& c : cases) {
        auto& game = Make(c.level);
        // Going in index order works past the eight flags of the panel, because each pin brings a
        // waiting flag into the freed place before its turn comes.
        for (int i = 0; i < c.pins; ++i) Pin(game, i);
        if (c.timeOut) {
            EXPECT_TRUE(game.m_bRunning);
            // Shorter than one frame of 0.02 seconds, so the next Update runs the clock out.
            game.m_fTimeLeft = 0.01f;
            game.Update();
        }
        EXPECT_FALSE(game.m_bRunning) << c.level << " " << c.pins;
        EXPECT_EQ(game.m_bSuccess, c.success) << c.level << " " << c.pins;
        if (!c.timeOut) {
            // No Update was called in these cases: the last pin itself ended the lesson.
            EXPECT_GT(game.m_fTimeLeft, 100.0f) << "the map complete with time left";
        }
        Minigame::Destroy(false);
    }
}

TEST_F(GeographyLesson, SmallMapsHaveFewerWaitingFlagsAndTheFifthLevelMovesTheClock) {
    const struct {
        int level, targets, waiting;
        float timerX;
    } cases[] = {{8, 8, 0, 0.0f}, {6, 13, 5, 0.0f}, {1, 16, 8, 0.0f}, {5, 16, 8, -30.0f}};
    for (const auto& c : cases) {
        auto& game = Make(c.level);
        EXPECT_EQ(game.m_nTargetCount, c.targets);
        int waiting = 0;
        // Waiting flags are parked at y = 330, below the panel's own places. Eight flags fit in
        // the panel, so 13 targets leave 5 waiting and 16 leave 8.
        for (int i = 0; i < game.m_nTargetCount; ++i) waiting += game.m_aTargets[i].slot.y == 330.0f ? 1 : 0;
        EXPECT_EQ(waiting, c.waiting) << c.level;
        auto* hud = dynamic_cast<HUD2Player*>(game.m_pHudElement);
        // The clock's position is checked only when the lesson has a HUD element of this class.
        if (hud != nullptr) {
            EXPECT_EQ(hud->m_afTimerPos[0], c.timerX) << c.level;
        }
        Minigame::Destroy(false);
    }
    // Once every waiting flag has rolled in, a pin leaves its place empty.
    auto& game = Make(8);
    Pin(game, 3);
    EXPECT_EQ(game.m_aHands[0].flightFlag, -1);
    // Level 8 has no waiting flags, so nothing may move into the place at x = 160 once target 3 is
    // pinned.
    for (int i = 0; i < game.m_nTargetCount; ++i) {
        if (i != 3) {
            EXPECT_NE(game.m_aTargets[i].slot.x, 160.0f);
        }
    }
}

TEST_F(GeographyLesson, TheTwoPlayerMapsFollowInTheLevelOrderThroughAMapChange) {
    // Ten entries for nine maps: Europe stands at both ends, so the nine steps also check that the
    // last map leads back to the first.
    const int order[] = {ClassGeography::kEurope,    ClassGeography::kUsa,
                         ClassGeography::kAsia,      ClassGeography::kNorthAfrica,
                         ClassGeography::kCentralSouthAmerica, ClassGeography::kCanada,
                         ClassGeography::kSouthernAfrica, ClassGeography::kOceania,
                         ClassGeography::kEasternUsa, ClassGeography::kEurope};
    for (int i = 0; i + 1 < 10; ++i) {
        // NextLevel takes a map's index and returns a level, which has to be looked up again to
        // get the index of its map.
        const formats::GeographyMap* next = formats::GeographyLevel(ClassGeography::NextLevel(order[i]));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->mapIndex, order[i + 1]) << i;
    }
    // Oceania's eight pinned by both players: the map changes to Eastern USA.
    auto& game = Make(8, true);
    // The second hand is parked over the map, clear of the flags, so that the first player's picks
    // stay the first player's.
    game.m_aHands[1].cursor = CVector2D(300.0f, -200.0f);
    game.DrawPinGuides();  // the star
    for (int i = 0; i < 8; ++i) Pin(game, i, i % 2);
    EXPECT_TRUE(game.m_bMapChange);
    // Seven plain pins at 100 and one star at 300 make 1000, which is 800 + 200. There is only one
    // star because DrawPinGuides, which chooses it, is not called again between the pins.
    EXPECT_EQ(game.m_anScores[0] + game.m_anScores[1], 8 * 100 + 200) << "the star scored on the way";
    // Kept so that the Update during the change can be shown to take nothing off the clock.
    const float clock = game.m_fTimeLeft;
    game.Render2D();
    EXPECT_EQ(game.m_nMap, ClassGeography::kEasternUsa);
    EXPECT_EQ(game.m_nTargetCount, 9);
    EXPECT_TRUE(game.m_bSlideUp);
    Take(game, 0);
    EXPECT_FALSE(game.m_aHands[0].holding) << "nobody picks during the change";
    game.Update();
    EXPECT_EQ(game.m_fTimeLeft, clock) << "the clock stands still";
    int frames = 0;
    // The change moves on as frames are drawn, so only Render2D is called here, with 2000 frames
    // as a stop in case it does not finish.
    while ((game.m_bMapChange || game.m_bSlideUp) && frames < 2000) {
        game.Render2D();
        ++frames;
    }
    EXPECT_FALSE(game.m_bMapChange);
    EXPECT_FALSE(game.m_bSlideUp);
    // A falling pin must end either not dropped at all or dropped by 300 or more. Anything between
    // would be a pin left hanging partway.
    for (const auto& pin : game.m_aFalling) EXPECT_TRUE(pin.drop == 0 || pin.drop >= 300);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(game.m_abSlid[i]) << i;
    // The pins of the old map must not carry over to the targets of the new one.
    for (int i = 0; i < game.m_nTargetCount; ++i) EXPECT_FALSE(game.m_aTargets[i].pinned);
}

TEST_F(GeographyLesson, TwoPlayersShareFlagsFirstComeAndAHeldFlagBlinksThenDrops) {
    auto& game = Make(1, true);
    // Both cursors rest on the same flag, so the order of the two calls alone decides who gets it.
    game.m_aHands[0].cursor = game.m_aHands[1].cursor = game.m_aTargets[0].slot;
    game.CheckSelection(game.m_aHands[0].cursor);
    game.CheckSelection(game.m_aHands[1].cursor);
    EXPECT_TRUE(game.m_aHands[0].holding) << "player 1 first in the same frame";
    EXPECT_FALSE(game.m_aHands[1].holding) << "nor can player 2 take a held flag";
    // The second hand is moved off the flag's place, so it cannot pick the flag up when the first
    // player loses it.
    game.m_aHands[1].cursor = CVector2D(300.0f, -200.0f);
    // The hold is measured in game milliseconds, not frames. At 3600 the flag blinks but is still
    // held, and 1500 more make 5100, past the limit of 5000.
    CTimer::m_snTimeInMilliseconds += 3600;
    game.Update();
    EXPECT_TRUE(game.m_aHands[0].blinking);
    EXPECT_TRUE(game.m_aHands[0].holding);
    CTimer::m_snTimeInMilliseconds += 1500;
    game.Update();
    EXPECT_FALSE(game.m_aHands[0].holding) << "dropped at five seconds";
    EXPECT_TRUE(game.m_aHands[0].inFlight);
    EXPECT_EQ(game.m_aHands[0].image, ClassGeography::kOpenHand);
}

// A star is chosen by DrawPinGuides when there is none, and it is worth 300 where a plain pin is
// worth 100. After it is pinned the target is -1 until the next call picks a different one.
TEST_F(GeographyLesson, TheStarTargetScoresThreeHundredAndAnotherStarFollows) {
    auto& game = Make(1, true);
    game.m_aHands[1].cursor = CVector2D(300.0f, -200.0f);
    game.DrawPinGuides();
    const int star = game.m_nBonusTarget;
    ASSERT_GE(star, 0);
    EXPECT_TRUE(game.m_bBonusShown);
    // A y of 330 would mean a flag still waiting below the panel, which no player could pick up
    // yet.
    EXPECT_LT(game.m_aTargets[star].slot.y, 330.0f) << "its flag is in the panel";
    Pin(game, star);
    EXPECT_EQ(game.m_anScores[0], 300);
    EXPECT_EQ(game.m_nBonusTarget, -1);
    game.DrawPinGuides();
    EXPECT_GE(game.m_nBonusTarget, 0);
    EXPECT_NE(game.m_nBonusTarget, star);
    // The info box takes the star away; it comes back on the same target.
    const int second = game.m_nBonusTarget;
    // Whether the star is shown and which target has it are kept apart, so hiding it does not lead
    // to a new choice.
    game.m_bBonusShown = false;
    game.DrawPinGuides();
    EXPECT_EQ(game.m_nBonusTarget, second);
}

TEST_F(GeographyLesson, LevelScoresAtTimeOutGoToSuddenDeathAndTheNextPinDecides) {
    auto& game = Make(1, true);
    game.m_aHands[1].cursor = CVector2D(300.0f, -200.0f);
    // With a bonus target already set, no other is chosen, and the pin on target 1 below scores as
    // a plain one.
    game.m_nBonusTarget = 15;  // no star in this match's way
    game.m_fTimeLeft = 0.01f;
    game.Update();
    EXPECT_TRUE(game.m_bSuddenDeath);
    EXPECT_FALSE(game.m_bEnding);
    EXPECT_TRUE(links.subGames.empty()) << "no map is told while the match is level";
    // The first hand is moved out of the way so that the flag goes to the second player, whose
    // single pin breaks the tie.
    game.m_aHands[0].cursor = CVector2D(-300.0f, -200.0f);
    Pin(game, 1, 1);
    game.Update();
    EXPECT_TRUE(game.m_bEnding);
    EXPECT_EQ(game.m_nWinner, 1);
    // A further Update after the ending has begun shows that the map is not reported a second
    // time.
    game.Update();
    EXPECT_EQ(links.subGames, std::vector<int>{ClassGeography::kEurope}) << "the game-type screen is told the map, once";
    // The winner is reported on destruction, so the list is checked only afterwards.
    Minigame::Destroy(false);
    ASSERT_EQ(links.winners, std::vector<int>{1});
    // Level scores at the end credit player 2.
    links.winners.clear();
    Make(1, true);
    // No pin was made in this match, so it ends at 0 to 0 and index 1 gets the point.
    Minigame::Destroy(false);
    EXPECT_EQ(links.winners, std::vector<int>{1});
}

TEST_F(GeographyLesson, TheCommandsSteerTheCurrentLessonAndRefuseWhatItCannotTake) {
    CommandCall call;
    // Another game current: the fallbacks.
    ASSERT_TRUE(Minigame::Create(Minigame::ENGLISH));
    // The number returned is how many results the command leaves. With another lesson current the
    // two queries still give one each, false and 0, and the setter gives none.
    ASSERT_EQ(call(cmdClassGeographyValidOperation, {}), 1);
    EXPECT_FALSE(call.Bool(0));
    ASSERT_EQ(call(cmdClassGeographyGetScorePercentage, {}), 1);
    EXPECT_EQ(call.Number(0), 0.0);
    EXPECT_EQ(call(cmdClassGeographySetLevel, {3}), 0);

    ASSERT_TRUE(Minigame::Create(Minigame::GEOGRAPHY));
    auto& game = *dynamic_cast<ClassGeography*>(Minigame::ms_pCurMinigame);
    // Valid script levels run from 1 to 9, so these lie just outside at both ends, with one below
    // zero.
    for (int level : {0, 10, -1}) {
        call(cmdClassGeographySetLevel, {level});
        EXPECT_EQ(game.m_nLevel, 0) << level << " is refused, the level kept";
    }
    call(cmdClassGeographySetLevel, {5});
    EXPECT_EQ(game.m_nLevel, 4);
    call(cmdClassGeographySet2Player, {});
    EXPECT_TRUE(game.m_bTwoPlayers);
    // Turned off again so that the rest of the test, with its percentage and its success, runs as
    // a one-player lesson.
    game.m_bTwoPlayers = false;
    game.Start();
    EXPECT_EQ(game.m_nMap, ClassGeography::kCentralSouthAmerica);
    call(cmdClassGeographySetTimer, {90.0});
    EXPECT_EQ(game.m_fTimeLeft, 90.0f);
    // Only one number was passed, and the second timer is 0 without the other.
    EXPECT_EQ(game.m_fSecondTimer, 0.0f);
    // Taking 100 from 90 stops at 0 and does not go negative.
    call(cmdClassGeographySubtractTime, {100.0});
    EXPECT_EQ(game.m_fTimeLeft, 0.0f);
    // Eleven messages are sent and the table keeps ten, so the last is dropped.
    for (int i = 0; i < 11; ++i) call(cmdClassGeographySetScoreMsg, {i * 10, "MGGE_SCORE"});
    EXPECT_EQ(game.m_nScoreMessages, 10);
    // Emptying the table first makes sure that the next key is refused for its length and not for
    // lack of room.
    game.m_nScoreMessages = 0;
    call(cmdClassGeographySetScoreMsg, {50, std::string(64, 'K').c_str()});
    EXPECT_EQ(game.m_nScoreMessages, 0) << "a key over 63 characters";
    call(cmdClassGeographySetScoreMsg, {50, std::string(63, 'K').c_str()});
    EXPECT_EQ(game.m_nScoreMessages, 1);

    game.m_Dialog.Answer(0);
    game.m_Dialog.GetDialogResponse();
    // The clock stands at 0 after the subtraction, but the lesson goes on because nothing here
    // calls Update.
    Pin(game, 0);
    ASSERT_EQ(call(cmdClassGeographyValidOperation, {}), 1);
    EXPECT_TRUE(call.Bool(0));
    call(cmdClassGeographyValidOperation, {});
    EXPECT_FALSE(call.Bool(0));
    ASSERT_EQ(call(cmdClassGeographyGetScorePercentage, {}), 1);
    // One pin of 16 is 6.25 percent, which the command hands over as 625.
    EXPECT_EQ(call.Number(0), 625.0) << "100 times the percentage, as scripts read it";
    // Success takes effect within the command itself: the lesson has stopped before any further
    // Update.
    call(cmdClassGeographySuccess, {});
    EXPECT_TRUE(game.m_bSuccess);
    EXPECT_FALSE(game.m_bRunning);
}

}  // namespace
