// The art games: the one-player lesson's attempts, lives, won and lost
// ends, the exit question and the instructions page; the spawner's timers
// and limits and the placed objects; the tuning taken at a start, the
// refused resolution and the texts looked up when drawn; the two-player
// game's winner by owned cells and its respawn; the commands' own game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassArt.h"
#include "game/minigames/classes/MGArt2P.h"
#include "game/script/commands/ArtClassCommands.h"
#include "support/CommandCall.h"
#include "support/PadPress.h"

namespace {

// Stands in for the game's match links and keeps each reported winner in call order, so a test can
// compare the whole list and notice a missing or repeated report as well as a wrong player.
class ArtWinners : public IMinigameLinks {
public:
    void MatchWon(int player) override { winners.push_back(player); }
    std::vector<int> winners;
};

// Tests tune through script commands, which write the pending settings, and a start takes those
// over. So the usual order is Make, the commands, then Playing or Playing2P.
class ArtGames : public ::testing::Test {
protected:
    // Each test begins from the same time step, the same game clock and a released pad, so update
    // counts and clock comparisons do not depend on the test that ran before.
    void SetUp() override {
        SetMinigameLinks(&links);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 50000;
        padpress::ReleasePad0();
    }
    // The minigame is destroyed while the links are still set; the pointer is cleared afterwards
    // because links is a member of this fixture and dies with it.
    void TearDown() override {
        Minigame::Destroy(false);
        padpress::ReleasePad0();
        SetMinigameLinks(nullptr);
    }
    template <class Game>
    Game& Make(int number) {
        EXPECT_TRUE(Minigame::Create(number));
        auto* game = dynamic_cast<Game*>(Minigame::ms_pCurMinigame);
        EXPECT_NE(game, nullptr);
        return *game;
    }
    // One update with a button of pad 0 going down. The remote's 1 and 2
    // count once held past the pad's delay, so those are held first.
    static void Press(Minigame& game, const char* button) {
        remote::ScriptPlayer pad;
        padpress::PressOnPad0(pad, button);
        const std::string name = button;
        // INPUT_NONE marks a button without a delay, which skips the holding loop below.
        const UserInput::Type delayed = name == "1" ? UserInput::INPUT_ONE : name == "2" ? UserInput::INPUT_TWO
                                                                                         : UserInput::INPUT_NONE;
        // Only the pad is updated while the button is held, so the game's clock and state counter
        // do not move. The bound, 40 ms past the pad's delay, ends the loop even if the press is
        // never recognised; the test's own expectation then fails instead of hanging.
        for (int held = 20; delayed != UserInput::INPUT_NONE && !CPads::GetPad(0)->IsBeingPushed(delayed) &&
                            held <= int(Pad::cfPausePressTime) + 40;
             held += 20) {
            pad.AdvanceBy(20);
            CPads::GetPad(0)->Update();
        }
        // The game sees the press in exactly one update, so a Press also counts as one update of
        // whatever state it leads into.
        game.Update();
        padpress::ReleasePad0();
    }
    // Updates until the state is another (at most limit); the updates run.
    static int RunWhile(ArtLesson& game, int state, int limit = 400) {
        // The count includes the update that left the state. The limit and m_bRunning end the loop
        // when the state never changes or the game stops, so callers check the state afterwards.
        int n = 0;
        while (game.State() == state && game.m_bRunning && n < limit) {
            game.Update();
            ++n;
        }
        return n;
    }
    // No timed spawns: the tests place what they need.
    void NoTimedSpawns(bool twoPlayer) {
        // The two-player game has one enemy type more than the one-player game. An initial period
        // of 0 means the type never comes by timer. Call this after Make and before the start, or
        // the running game will not have the values.
        for (int t = 0; t < (twoPlayer ? 8 : 7); ++t) {
            call(twoPlayer ? cmdMGArt2P_SetEnemyInitialPeriod : cmdMGCA_SetEnemyInitialPeriod, {t, 0.0});
        }
        for (int t = 0; t < 4; ++t) {
            call(twoPlayer ? cmdMGArt2P_SetPowerUpInitialPeriod : cmdMGCA_SetPowerUpInitialPeriod, {t, 0.0});
        }
    }
    // The current lesson (made when there is none) started, past the
    // instructions and the wait: the first attempt plays.
    MGClassArt& Playing() {
        // A game the test has already made and tuned is kept; making another here would throw its
        // pending settings away.
        auto* current = Minigame::CurrentAs<MGClassArt>();
        auto& game = current != nullptr ? *current : Make<MGClassArt>(Minigame::ART);
        game.Start();
        game.Update();
        EXPECT_EQ(game.State(), MGClassArt::STATE_INSTRUCTIONS);
        Press(game, "A");
        EXPECT_EQ(game.State(), MGClassArt::STATE_LIFE_WAIT);
        while (game.StateCounter() < MGClassArt::kLifeWaitTicks) game.Update();
        // This press already runs the first update of play. On return the placed objects exist,
        // and a threshold already met has already won.
        Press(game, "A");
        return game;
    }
    // Two-player, the count-down over: play runs.
    MGArt2P& Playing2P() {
        // Returns while the state is still the count-down. The caller's next Update enters play,
        // which leaves a gap for changing the deck first; m_bCountDown stays set until the test
        // clears it.
        auto* current = Minigame::CurrentAs<MGArt2P>();
        auto& game = current != nullptr ? *current : Make<MGArt2P>(Minigame::ART_2P);
        game.Start();
        RunWhile(game, MGArt2P::STATE_INTRO);
        EXPECT_EQ(game.State(), MGArt2P::STATE_INSTRUCTIONS);
        Press(game, "A");
        EXPECT_EQ(game.State(), MGArt2P::STATE_COUNTDOWN);
        return game;
    }
    ArtWinners links;
    CommandCall call;
};

TEST_F(ArtGames, LivesAtZeroLoseAfterTheWaitWithoutPlayAndTheGameClockStandsStill) {
    auto& game = Make<MGClassArt>(Minigame::ART);
    ASSERT_EQ(call(cmdMGCA_GetLives, {}), 1);
    // The pending settings already hold lives at this point, but the command reads the running
    // game's count, which is 0 until a start.
    EXPECT_EQ(call.Number(0), 0.0) << "no running game before the first start";
    call(cmdMGCA_SetLives, {0});
    game.Start();
    const uint32_t gameClock = CTimer::m_snTimeInMilliseconds;
    game.Update();
    Press(game, "A");
    // No button is pressed during the wait: with no life left the state moves on by itself once
    // the ticks are used up.
    const int waited = RunWhile(game, MGClassArt::STATE_LIFE_WAIT);
    EXPECT_EQ(waited, int(MGClassArt::kLifeWaitTicks) / 2) << "a 20 ms update is two ticks";
    EXPECT_EQ(game.State(), MGClassArt::STATE_LOST_FADE);
    call(cmdMGCA_GetFailureCode, {});
    EXPECT_EQ(call.Number(0), double(art::FAILURE_OUT_OF_LIVES));
    RunWhile(game, MGClassArt::STATE_LOST_FADE);
    EXPECT_FALSE(game.m_bRunning);
    EXPECT_FALSE(game.m_bSuccess);
    EXPECT_EQ(CTimer::m_snTimeInMilliseconds, gameClock) << "the game keeps a clock of its own";
    EXPECT_GT(game.ClockMs(), 0u);
}

TEST_F(ArtGames, AThresholdAlreadyMetWinsOnTheFirstUpdateOfPlaySpendingOneLife) {
    Make<MGClassArt>(Minigame::ART);
    call(cmdMGCA_SetCompletionThreshold, {0.0});
    call(cmdMGCA_SetLives, {1});
    auto& game = Playing();
    EXPECT_EQ(game.State(), MGClassArt::STATE_WON_PICTURE);
    // The only life was taken when the attempt began, so the count is already 0 here, and the win
    // stands all the same.
    EXPECT_EQ(game.GetLives(), 0u);
    // The limit of 40 updates is meant to be reached: the state must still be the same when the
    // loop gives up.
    RunWhile(game, MGClassArt::STATE_WON_PICTURE, 40);
    EXPECT_EQ(game.State(), MGClassArt::STATE_WON_PICTURE) << "the picture holds until a press or its time";
    Press(game, "A");
    EXPECT_EQ(game.State(), MGClassArt::STATE_WON_FADE);
    RunWhile(game, MGClassArt::STATE_WON_FADE);
    EXPECT_FALSE(game.m_bRunning);
    EXPECT_TRUE(game.m_bSuccess);
    EXPECT_EQ(game.GetFailureCode(), art::FAILURE_NONE);
}

TEST_F(ArtGames, TheExitQuestionWaitsOffTheInstructionsAndAQuitRecordsIt) {
    auto& game = Make<MGClassArt>(Minigame::ART);
    game.Start();
    game.Update();
    // The same button is tried twice, first on the instructions page, where it must do nothing,
    // and then in the wait, where it opens the question.
    Press(game, "1");
    EXPECT_FALSE(game.m_Dialog.IsOpen()) << "not on the instructions page";
    Press(game, "A");
    Press(game, "1");
    ASSERT_TRUE(game.m_Dialog.IsOpen());
    EXPECT_EQ(game.m_Dialog.DialogId(), 1);
    // Both values are taken with the question open. After the answer the state counter must be
    // unchanged while the game's own clock has moved on, which shows that the two are kept apart.
    const uint32_t clock = game.ClockMs();
    const uint32_t counter = game.StateCounter();
    game.m_Dialog.Answer(2);
    game.Update();
    EXPECT_FALSE(game.m_bRunning);
    EXPECT_EQ(game.GetFailureCode(), art::FAILURE_QUIT);
    EXPECT_EQ(game.StateCounter(), counter) << "no play while the question was asked";
    EXPECT_GT(game.ClockMs(), clock);
}

TEST_F(ArtGames, TheSecondButtonReturnsToTheInstructionsAndTheNextPressPlaysAtOnce) {
    auto& game = Make<MGClassArt>(Minigame::ART);
    game.Start();
    game.Update();
    Press(game, "A");
    while (game.StateCounter() < MGClassArt::kLifeWaitTicks) game.Update();
    game.Update();
    EXPECT_TRUE(game.PromptShown());
    EXPECT_TRUE(game.FirstAttempt());
    Press(game, "2");
    EXPECT_EQ(game.State(), MGClassArt::STATE_INSTRUCTIONS);
    // The first press leaves the instructions for the wait and the second begins the attempt. Were
    // the counter reset on the way back, the second press would come too early and the state would
    // still be the wait.
    Press(game, "A");
    Press(game, "A");
    EXPECT_EQ(game.State(), MGClassArt::STATE_PLAYING) << "the wait's counter was kept";
    EXPECT_FALSE(game.FirstAttempt());
    // Three lives by default, less the one spent on this attempt; going back to the instructions
    // cost none.
    EXPECT_EQ(game.GetLives(), 2u);
}

TEST_F(ArtGames, EachCommandWorksOnlyOnItsOwnArtGame) {
    Make<MGArt2P>(Minigame::ART_2P);
    // Both art games report the same name, so the name cannot tell them apart; the commands have
    // to go by the game's class.
    EXPECT_EQ(Minigame::CurrentName(), int(Minigame::ART));
    call(cmdMGCA_SetLives, {7});
    // A command that finds the wrong game still returns one result, a 0, so the script always has
    // a value to read.
    ASSERT_EQ(call(cmdMGCA_GetFailureCode, {}), 1);
    EXPECT_EQ(call.Number(0), 0.0);
    call(cmdMGArt2P_SetLives, {7});
    EXPECT_EQ(Minigame::CurrentAs<MGArt2P>()->Pending().lives, 7u);

    auto& one = Make<MGClassArt>(Minigame::ART);
    EXPECT_EQ(Minigame::CurrentName(), int(Minigame::ART));
    call(cmdMGArt2P_SetLives, {9});
    call(cmdMGArt2P_SetGiantGrowthRate, {9.0});
    // Three is the default, so neither the 7 nor the 9 meant for the other game has reached this
    // one.
    EXPECT_EQ(one.Pending().lives, 3u);
    ASSERT_EQ(call(cmdMGArt2P_GetLives, {}), 1);
    EXPECT_EQ(call.Number(0), 0.0);
}

TEST_F(ArtGames, TuningActsAtTheNextStartAndAResolutionOfZeroIsRefused) {
    auto& game = Make<MGClassArt>(Minigame::ART);
    call(cmdMGCA_SetDeckResolution, {0});
    EXPECT_EQ(game.Pending().deckResolution, 50u);
    call(cmdMGCA_SetDeckResolution, {20});
    call(cmdMGCA_SetEnemySpeed, {2, 0.9});
    // Slot 7 exists in the shared settings but is beyond the one-player game's types 0 to 6, so
    // the write must be dropped and not stored unused.
    call(cmdMGCA_SetEnemySpeed, {7, 0.9});
    EXPECT_FLOAT_EQ(game.Pending().enemySpeed[2], 0.9f);
    EXPECT_FLOAT_EQ(game.Pending().enemySpeed[7], 0.0f) << "the one-player game has seven enemy types";
    game.Start();
    ASSERT_NE(game.GetDeck(), nullptr);
    EXPECT_EQ(game.GetDeck()->Resolution(), 20u);
    // Set while the game runs, the 9 goes only to the pending settings; the running count stays at
    // 3 until End and a new Start take it over.
    call(cmdMGCA_SetLives, {9});
    ASSERT_EQ(call(cmdMGCA_GetLives, {}), 1);
    EXPECT_EQ(call.Number(0), 3.0);
    game.End();
    game.Start();
    EXPECT_EQ(game.GetLives(), 9u);
}

TEST_F(ArtGames, TextsAreLookedUpWhenDrawnSoALanguageChangeShowsAtOnce) {
    const char* key = "ARTTEST_PROMPT";
    auto& game = Make<MGClassArt>(Minigame::ART);
    call(cmdMGCA_SetLocaleStringKey, {int(art::LS_INITIAL_TEXT), key});
    // Valid text indices run from 0 to 17, so 18 is the first one refused.
    call(cmdMGCA_SetLocaleStringKey, {18, key});
    game.Start();
    // The words are added only after the start, so a text fetched and kept at the start would miss
    // them.
    TextManager::AddText(key, u"first words");
    EXPECT_EQ(std::u16string(game.Active().Text(art::LS_INITIAL_TEXT)), u"first words");
    TextManager::AddText(key, u"other words");
    EXPECT_EQ(std::u16string(game.Active().Text(art::LS_INITIAL_TEXT)), u"other words");
    EXPECT_EQ(game.Active().textKeys[18][0], 0) << "the one-player game has eighteen texts";
    // TearDown does not touch the text table, so the words are blanked here for the tests that
    // follow.
    TextManager::AddText(key, u"");
}

TEST_F(ArtGames, PlacedObjectsComeOnTheFirstUpdateOfPlayAndTypesThatBuildNothingAreSkipped) {
    Make<MGClassArt>(Minigame::ART);
    NoTimedSpawns(false);
    // With no speed the floater and the pickup stay where they were placed, so the position checks
    // still hold after the first update of play has moved things.
    call(cmdMGCA_SetEnemySpeed, {int(art::ENEMY_FLOATER), 0.0});
    call(cmdMGCA_SetPowerUpSpeed, {int(art::POWERUP_FREEZE), 0.0});
    call(cmdMGCA_PreInstanceEnemy, {int(art::ENEMY_FLOATER), 0.3, 0.7, int(art::DIAG_UP_LEFT)});
    call(cmdMGCA_PreInstanceEnemy, {2});
    call(cmdMGCA_PreInstancePowerUp, {int(art::POWERUP_FREEZE), 0.6, 0.2, 0});
    call(cmdMGCA_PreInstanceEnemy, {int(art::ENEMY_CRAWLER), 0, 0, int(art::AXIS_RIGHT)});
    // Enemies and power-ups share one list. Four entries are in it already and six more make ten,
    // of which eight are kept. Type 2 entries take up places in the list but build nothing, so
    // three objects remain, in the order they were placed.
    for (int i = 0; i < 6; ++i) call(cmdMGCA_PreInstanceEnemy, {2});
    EXPECT_EQ(Minigame::CurrentAs<MGClassArt>()->Pending().preInstanceCount, 8u) << "eight entries at most";
    auto& game = Playing();
    ASSERT_EQ(game.Objects().size(), 3u);
    EXPECT_EQ(game.LiveEnemies(), 2u);
    EXPECT_EQ(game.LivePickups(), 1u);
    EXPECT_EQ(game.EnemyCount(art::ENEMY_FLOATER), 1u);
    EXPECT_EQ(game.PickupCount(art::POWERUP_FREEZE), 1u);
    const art::GameObject& floater = *game.Objects()[0];
    EXPECT_EQ(floater.m_nType, art::OBJ_FLOATER);
    EXPECT_NEAR(floater.m_vPosition.x, 0.3f, 1e-4f);
    EXPECT_NEAR(floater.m_vPosition.y, 0.7f, 1e-4f);
    EXPECT_EQ(game.Objects()[1]->m_nType, art::OBJ_PICKUP_FREEZE);
    EXPECT_EQ(game.Objects()[2]->m_nType, art::OBJ_CRAWLER);
}

TEST_F(ArtGames, TimedSpawnsFollowTheirPeriodsAndLimits) {
    struct Case {
        float initial, period;
        int instanceMax, totalMax;
        unsigned expected;
    } cases[] = {
        {0.0f, 5.0f, -1, -1, 0},   // no initial period: never by timer
        {0.2f, 0.0f, -1, -1, 1},   // no period: one spawn
        {0.2f, 0.2f, 2, -1, 2},    // held at the type's limit
        {0.2f, 0.2f, -1, 3, 3},    // held at the total limit
    };
    for (const Case& c : cases) {
        // The sum only labels the row in a failure message; the four rows give 4.0, -0.8, 2.4 and
        // -0.6, all different.
        SCOPED_TRACE(c.initial + c.period + float(c.instanceMax));
        Make<MGClassArt>(Minigame::ART);
        NoTimedSpawns(false);
        call(cmdMGCA_SetEnemySpeed, {int(art::ENEMY_CRAWLER), 0.0});
        call(cmdMGCA_SetEnemyInitialPeriod, {int(art::ENEMY_CRAWLER), double(c.initial)});
        call(cmdMGCA_SetEnemyPeriod, {int(art::ENEMY_CRAWLER), double(c.period)});
        call(cmdMGCA_SetEnemyInstanceMax, {int(art::ENEMY_CRAWLER), c.instanceMax});
        call(cmdMGCA_SetEnemyTotalMax, {c.totalMax});
        auto& game = Playing();
        // The run goes on well after the limits are reached, so the count shows a limit being held
        // and not merely approached. Leaving play stops it early, and the state check below then
        // reports that first.
        for (int i = 0; i < 150 && game.State() == MGClassArt::STATE_PLAYING; ++i) game.Update();
        EXPECT_EQ(game.State(), MGClassArt::STATE_PLAYING);
        EXPECT_EQ(game.EnemyCount(art::ENEMY_CRAWLER), c.expected);
        EXPECT_EQ(game.LiveEnemies(), c.expected);
    }
}

TEST_F(ArtGames, ATypeAtItsLimitComesAgainAsSoonAsAPlaceFrees) {
    Make<MGClassArt>(Minigame::ART);
    NoTimedSpawns(false);
    call(cmdMGCA_SetEnemySpeed, {int(art::ENEMY_CRAWLER), 0.0});
    call(cmdMGCA_SetEnemyInitialPeriod, {int(art::ENEMY_CRAWLER), 0.1});
    call(cmdMGCA_SetEnemyPeriod, {int(art::ENEMY_CRAWLER), 0.1});
    call(cmdMGCA_SetEnemyInstanceMax, {int(art::ENEMY_CRAWLER), 1});
    auto& game = Playing();
    for (int i = 0; i < 20; ++i) game.Update();
    ASSERT_EQ(game.EnemyCount(art::ENEMY_CRAWLER), 1u);
    // A dying crawler still counts as a live enemy until it has faded out, so it keeps its type's
    // single place occupied for that time.
    game.Objects()[0]->SwitchPhase(art::PHASE_DYING);
    int n = 0;
    while (game.LiveEnemies() == 1 && n++ < 200) game.Update();
    ASSERT_EQ(game.LiveEnemies(), 0u) << "the dying crawler faded out and went";
    // The timer ran out long ago and only the limit held the spawn back, so a single update must
    // bring the next crawler. If freeing a place restarted the period, the count would still be 0
    // here.
    game.Update();
    EXPECT_EQ(game.EnemyCount(art::ENEMY_CRAWLER), 1u) << "not a new period later";
}

TEST_F(ArtGames, TwoPlayerWinnerByOwnedCellsWithTheRestToTheLastCapturerAndTiesToTheFirst) {
    struct Case {
        uint16_t lastCapturer, owned0, owned1;
        int winner;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 2500, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastCapturer * 10 + c.owned0);
        // The links live for the whole test, so the winner of the row before has to be cleared.
        links.winners.clear();
        Make<MGArt2P>(Minigame::ART_2P);
        call(cmdMGArt2P_SetCompletionThreshold, {0.0});
        NoTimedSpawns(true);
        auto& game = Playing2P();
        art::Deck& deck = *game.GetDeck();
        // The deck is changed between the count-down and the first update of play, because with a
        // threshold of 0 that update already ends the match and adds up the cells.
        deck.m_uLastCapturer = c.lastCapturer;
        deck.m_aPencils[0].ownedCells = c.owned0;
        deck.m_aPencils[1].ownedCells = c.owned1;
        game.Update();
        EXPECT_TRUE(game.m_bCountDown) << "the first press starts the count-down";
        EXPECT_EQ(game.State(), MGArt2P::STATE_WON_PICTURE);
        EXPECT_EQ(deck.GetPencil(c.lastCapturer).ownedCells, (c.lastCapturer == 0 ? c.owned0 : c.owned1) + 2500);
        game.m_bCountDown = false;
        for (int i = 0; i < 200 && !game.m_bEnding; ++i) game.Update();
        ASSERT_TRUE(game.m_bEnding);
        // Comparing the whole list also checks that the winner was reported just once.
        EXPECT_EQ(links.winners, std::vector<int>{c.winner});
        EXPECT_EQ(game.m_nWinner, c.winner);
    }
}

TEST_F(ArtGames, TwoPlayerDeadPencilRespawnsAfterItsWaitAndTheInstructionsResumeWithoutACountDown) {
    Make<MGArt2P>(Minigame::ART_2P);
    NoTimedSpawns(true);
    auto& game = Playing2P();
    game.Update();
    game.m_bCountDown = false;
    ASSERT_EQ(game.State(), MGArt2P::STATE_PLAYING);
    art::Player& second = *game.GetPlayer(1);
    second.SwitchPhase(art::PHASE_DEAD);
    // Counting from 1 runs one update fewer than the wait, so the pencil must still be dead; the
    // single update after the loop is the one that brings it back.
    for (uint32_t i = 1; i < MGArt2P::kRespawnUpdates; ++i) game.Update();
    EXPECT_EQ(second.m_nPhase, art::PHASE_DEAD);
    game.Update();
    EXPECT_EQ(second.m_nPhase, art::PHASE_ACTIVE);
    EXPECT_EQ(second.m_uAge, 0u);
    // Opened during play, the page leads straight back to play, whereas the first time it leads to
    // the count-down.
    Press(game, "2");
    EXPECT_EQ(game.State(), MGArt2P::STATE_INSTRUCTIONS);
    Press(game, "A");
    EXPECT_EQ(game.State(), MGArt2P::STATE_PLAYING);
    EXPECT_FALSE(game.m_bCountDown);
}

TEST_F(ArtGames, TwoPlayerSelfDestructTakesWhatIsNearButSparesTheGiant) {
    Make<MGArt2P>(Minigame::ART_2P);
    NoTimedSpawns(true);
    // The pencils start in opposite corners, (0, 0) and (1, 1). From the first, the giant is about
    // 0.14 away, the near floater 0.22, the far floater 1.27 and the other pencil 1.41, so a
    // radius of 0.5 covers just the first two.
    call(cmdMGArt2P_SetSelfDestructRadius, {0.5});
    call(cmdMGArt2P_SetEnemySpeed, {int(art::ENEMY_FLOATER), 0.0});
    call(cmdMGArt2P_PreInstanceEnemy, {int(art::ENEMY_GIANT), 0.1, 0.1});
    call(cmdMGArt2P_PreInstanceEnemy, {int(art::ENEMY_FLOATER), 0.2, 0.1, 0});
    call(cmdMGArt2P_PreInstanceEnemy, {int(art::ENEMY_FLOATER), 0.9, 0.9, 0});
    auto& game = Playing2P();
    game.Update();
    game.m_bCountDown = false;
    ASSERT_EQ(game.Objects().size(), 3u);
    Press(game, "MENU");
    EXPECT_EQ(game.GetPlayer(0)->m_nPhase, art::PHASE_DEAD) << "the first player blew himself up";
    EXPECT_EQ(game.GetPlayer(1)->m_nPhase, art::PHASE_ACTIVE) << "the other stood beyond the radius";
    // Objects keep the order of placing, so index 0 is the giant. It is nearer than the floater
    // that dies, so its type spares it and not its distance.
    EXPECT_EQ(game.Objects()[0]->m_nType, art::OBJ2P_GIANT);
    EXPECT_NE(game.Objects()[0]->m_nPhase, art::PHASE_DYING);
    EXPECT_EQ(game.Objects()[1]->m_nPhase, art::PHASE_DYING);
    EXPECT_NE(game.Objects()[2]->m_nPhase, art::PHASE_DYING);
}

}  // namespace
