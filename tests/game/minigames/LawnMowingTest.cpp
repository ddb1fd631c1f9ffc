// The lawn-mowing game: the lawn laid from the grass below, the one-player
// minimum and success, two-player scores, the timer's tie, mower wear and
// the placement file's lawns with what is scattered on them, and its
// commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/Timer.h"
#include "formats/MowerPlacement.h"
#include "game/audio/MusicPlayer.h"
#include "game/hud/HUD2Player.h"
#include "game/minigames/LawnMowing.h"
#include "game/minigames/MinigameLinks.h"
#include "game/script/commands/LawnMowingCommands.h"
#include "game/world/WorldQueryFixture.h"
#include "host/Disc.h"
#include "support/CommandCall.h"
#include "support/TempDir.h"

namespace lawn_mowing_test {

// kDirt and kGrass here are surface numbers given to the box models. They are not the cell states
// of PLawnMowing, which has a kGrass of its own; inside the tests the states are written with the
// class name.
constexpr int kGrassModel = 9301, kDirtModel = 9302;
constexpr uint8_t kDirt = 2, kGrass = 3;

// Runs the percentage command and checks that it leaves exactly one result, which holds even when
// no game is current.
int Percent(CommandCall& call) {
    EXPECT_EQ(call(cmdLawnMowingGetPercent, {}), 1);
    return int(call.Number(0));
}

// Keeps the last winner reported; -1 means that MatchWon has not been called.
class WinnerDouble : public IMinigameLinks {
public:
    void MatchWon(int player) override { winner = player; }
    int winner = -1;
};

// A grass plot from (0, 0) to just short of (10, 10), so a lawn over
// (0, 0)-(20, 20) has 30 × 30 grass cells, and a dirt strip beside it.
class LawnMowing : public query_fixture::QueryWorld {
protected:
    // The links and the clock are set before a test makes its game. The fixed time matters because
    // the scatter on a lawn depends on it: the layout comparison below needs the same time in both
    // rounds.
    void SetUp() override {
        QueryWorld::SetUp();
        SetMinigameLinks(&links_);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 90000;
        // The box tops are at 0 and the buildings stand at height 2, which gives the cell height
        // of 2 checked later. Grass ends at x = 9.9, where the dirt placed at 10 begins, so the
        // two don't overlap.
        AddModel(kGrassModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-0.1f, -0.1f, -1}, {9.9f, 9.9f, 0}, kGrass));
        AddModel(kDirtModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-0.1f, -0.1f, -1}, {9.9f, 4.9f, 0}, kDirt));
        Place<CBuilding>(kGrassModel, {0, 0, 2});
        Place<CBuilding>(kDirtModel, {10, 0, 2});
        // Remembered so that TearDown can mount this disc again after a test has mounted its own.
        before_ = platform::DiscRoot();
    }
    void TearDown() override {
        // The game goes first, while the links and the second ped that it was given still exist.
        Minigame::Destroy(false);
        // The end sequence's sting would hold the next suite's screens.
        MusicPlayer::InitPlayers();
        // Null in the one-player tests, where delete does nothing.
        delete second_;
        if (!before_.empty()) platform::DiscMount(before_);
        SetMinigameLinks(nullptr);
        QueryWorld::TearDown();
    }
    // Creates the game with stderr captured, so said_ holds whatever was reported during creation.
    // The placement tests search it for the file's name.
    PLawnMowing& Make() {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Minigame::Create(Minigame::LAWNMOWING));
        said_ = testing::internal::GetCapturedStderr();
        auto* game = dynamic_cast<PLawnMowing*>(Minigame::ms_pCurMinigame);
        EXPECT_NE(game, nullptr);
        return *game;
    }
    // The ped is owned by the fixture, not by the game, and is deleted in TearDown.
    PLawnMowing& MakePair() {
        PLawnMowing& game = Make();
        second_ = new CPed(static_cast<unsigned int>(-1), 1);
        game.SetSecondPlayer(second_);
        return game;
    }
    int CellsIn(const PLawnMowing& game, int state) const {
        int n = 0;
        for (int c = 0; c < PLawnMowing::kGrid; ++c) {
            for (int r = 0; r < PLawnMowing::kGrid; ++r) n += game.Cell(c, r).state == state ? 1 : 0;
        }
        return n;
    }
    // Cuts n cells of uncut grass for a player.
    void Cut(PLawnMowing& game, int player, int n) {
        // Cells are taken column by column until n runs out. A cut cell is no longer kGrass, so a
        // later call carries on with the next uncut one. If fewer than n are left, it cuts those
        // and stops.
        for (int c = 0; c < PLawnMowing::kGrid && n > 0; ++c) {
            for (int r = 0; r < PLawnMowing::kGrid && n > 0; ++r) {
                if (game.Cell(c, r).state != PLawnMowing::kGrass) continue;
                game.ReachCell(player, game.Cell(c, r), nullptr);
                --n;
            }
        }
    }

    WinnerDouble links_;
    CPed* second_ = nullptr;
    std::string before_, said_;
};

TEST_F(LawnMowing, OnePlayerLawnComesFromTheGrassAndIsWonAtTheMinimum) {
    PLawnMowing& game = Make();
    EXPECT_EQ(game.GetName(), Minigame::LAWNMOWING);
    EXPECT_EQ(game.GetType(), Minigame::kErrand);
    CommandCall call;
    // The minimum is given as a percentage, before the lawn exists. Once 900 cells are laid it
    // becomes 75 * 900 / 100 = 675.
    call(cmdLawnMowingSetMinScore, {75});
    call(cmdLawnMowingSetLawnArea, {0.0, 0.0, 20.0, 20.0});
    EXPECT_EQ(game.GetMaxScore(), 900);
    EXPECT_EQ(CellsIn(game, PLawnMowing::kGrass), 900);  // dirt is no lawn alone
    EXPECT_NEAR(game.Cell(3, 3).height, 2.0f, 1e-3f);
    EXPECT_EQ(game.GetMinScore(), 675);
    EXPECT_EQ(Percent(call), 0);
    game.m_bRunning = true;
    // One cell short of the minimum: 674 of 900 is just under 75 percent, so the update must not
    // report success yet.
    Cut(game, 0, 674);
    game.Update();
    EXPECT_FALSE(game.m_bSuccess);
    Cut(game, 0, 1);
    game.Update();
    EXPECT_TRUE(game.m_bSuccess);
    EXPECT_TRUE(game.m_bRunning);  // the game goes on
    EXPECT_EQ(Percent(call), 75);
    // 674 + 1 + 225 = 900, the whole lawn. Reaching the maximum ends the game, where reaching the
    // minimum did not.
    Cut(game, 0, 225);
    game.Update();
    EXPECT_FALSE(game.m_bRunning);  // all cut
}

TEST_F(LawnMowing, MinimumUnsetIsOutOfReachAndNoGrassGivesNoPercent) {
    PLawnMowing& game = Make();
    game.SetLawnArea(0, 0, 20, 20);
    // An unset minimum works out at 29160 points, far beyond the 900 that this lawn can give.
    EXPECT_EQ(game.GetMinScore(), 3240 * 900 / 100);
    // With a maximum of 0 the percentage has nothing to divide by, and the command must answer 0.
    game.SetLawnArea(100, 100, 120, 120);  // over nothing
    EXPECT_EQ(game.GetMaxScore(), 0);
    CommandCall call;
    EXPECT_EQ(Percent(call), 0);
    // The same command must also answer 0 when there is no current game to ask.
    Minigame::Destroy(false);
    EXPECT_EQ(Percent(call), 0);
}

TEST_F(LawnMowing, TwoPlayerCellsScoreBySideAndTheTieGoesToPlayerOne) {
    PLawnMowing& game = MakePair();
    struct Case {
        // The cell's state before, its state after the mower reaches it, and the points that the
        // mower's player gains.
        int state, after, points;
    };
    const Case cases[] = {
        {PLawnMowing::kGrass, PLawnMowing::kGrassCut, 2},       {PLawnMowing::kWeed, PLawnMowing::kWeedCut, 4},
        {PLawnMowing::kFlowerBed, PLawnMowing::kSoil, -2},      {PLawnMowing::kOrchid, PLawnMowing::kOrchidRunOver, -4},
        {PLawnMowing::kGrassCut, PLawnMowing::kGrassCut, 0},
    };
    for (const Case& c : cases) {
        for (int player = 0; player < 2; ++player) {
            // Each player has a cell of their own, and its state is overwritten for every case, so
            // no lawn needs to be laid.
            PLawnMowing::LawnPoint& cell = game.Cell(player, 0);
            cell.state = c.state;
            const int before = game.GetScore(player), other = game.GetScore(1 - player);
            game.ReachCell(player, cell, nullptr);
            EXPECT_EQ(cell.state, c.after);
            EXPECT_EQ(game.GetScore(player) - before, c.points) << c.state;
            EXPECT_EQ(game.GetScore(1 - player), other);
        }
    }
    // The cases cancel out: 2 + 4 - 2 - 4 + 0 = 0. Both players are therefore level for the tie
    // below.
    EXPECT_EQ(game.GetScore(0), 0);
    HUD2Player hud;
    game.m_pHudElement = &hud;
    game.m_bRunning = true;
    // Set by hand since no lawn was laid. It keeps the level scores of 0 below the maximum, so the
    // match is left to the clock.
    game.m_nMaxScore = 100;
    hud.m_fTimer = 1.0f;
    game.Update();
    EXPECT_FALSE(game.m_bEnding);
    EXPECT_LT(hud.m_fTimer, 1.0f);
    // With the clock at zero, the next update ends the match. Both players are flagged as winners,
    // yet the links are told of player 0.
    hud.m_fTimer = 0.0f;
    game.Update();
    EXPECT_TRUE(game.m_bSuccess);
    EXPECT_TRUE(game.m_bPlayer1Won);
    EXPECT_TRUE(game.m_bPlayer2Won);
    EXPECT_EQ(links_.winner, 0);
    EXPECT_TRUE(game.m_bEnding);
    // The HUD is a local and ends before TearDown destroys the game, so the game must let go of it
    // here.
    game.m_pHudElement = nullptr;
}

TEST_F(LawnMowing, HitsWearTheMowerByWhereTheyLandAndAWreckLosesTheMatch) {
    PLawnMowing& game = MakePair();
    game.HitMower(0, 1.0f);
    // The two hits on this mower cost 150 together: 100 for the one beyond -5 and 50 for the one
    // exactly on it, the same as a hit further forward.
    game.HitMower(1, -5.5f);
    game.HitMower(1, -5.0f);
    EXPECT_EQ(game.m_anMowerHealth[0], 950);
    EXPECT_EQ(game.m_anMowerHealth[1], 850);
    // Twelve hits of 50 take 950 down to 350, one hit above the level where the gravity step is
    // granted.
    for (int i = 0; i < 12; ++i) game.HitMower(0, 0.0f);
    EXPECT_EQ(game.m_anMowerHealth[0], 350);
    EXPECT_FALSE(game.TakeGravityStep(0));
    // This hit brings the mower to 300, and the step becomes available.
    game.HitMower(0, 0.0f);
    EXPECT_TRUE(game.TakeGravityStep(0));
    EXPECT_FALSE(game.TakeGravityStep(0));  // once per player
    EXPECT_FALSE(game.TakeGravityStep(1));
    while (game.m_anMowerHealth[1] > 0) game.HitMower(1, -6.0f);
    // The loop above has brought the second mower's health to 0 or less.
    game.m_bRunning = true;
    game.Update();  // no two-player display: no clock, the wreck decides
    EXPECT_TRUE(game.m_bPlayer1Won);
    EXPECT_FALSE(game.m_bPlayer2Won);
    EXPECT_EQ(links_.winner, 0);
}

TEST_F(LawnMowing, PlacementLawnsAreLaidWithTheirScatterAndAMissingFileIsNamed) {
    TempDir disc;
    // The directory is still empty, so the first Make finds no placement file and has to name it
    // on stderr.
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    PLawnMowing& bare = Make();
    EXPECT_NE(said_.find(formats::kMowerPlacementFile), std::string::npos) << said_;
    // Captured and thrown away, to keep the expected complaint out of the test's output.
    testing::internal::CaptureStderr();
    bare.SetLawnAreaP2(1);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(bare.m_bLawnLaid);
    Minigame::Destroy(false);

    formats::MowerPlacement placement;
    // Index 1 is the lawn of mower 2: the array counts from 0, while the calls below count mowers
    // from 1.
    formats::MowerLawn& lawn = placement.lawns[1];
    lawn.hasSection = true;
    lawn.tl = {0, 20, 2};
    lawn.tr = {20, 20, 2};
    lawn.bl = {0, 0, 2};
    lawn.br = {20, 0, 2};
    disc.Write(formats::kMowerPlacementFile, formats::BuildMowerPlacement(placement));
    // One row for each round, compared cell by cell at the end.
    int layout[2][PLawnMowing::kCells] = {};
    for (int round = 0; round < 2; ++round) {
        PLawnMowing& game = Make();
        EXPECT_EQ(said_.find(formats::kMowerPlacementFile), std::string::npos) << said_;
        EXPECT_FLOAT_EQ(game.GetP2MaxY(2), 20.0f);
        EXPECT_EQ(game.GetCutableSection(4), nullptr);
        CommandCall call;
        call(cmdLawnMowingSetP2LawnArea, {2});
        ASSERT_TRUE(game.m_bLawnLaid);
        // The total also fits the scatter: 888 grass cells at 2 and six weeds at 4 make 1776 + 24
        // = 1800.
        EXPECT_EQ(game.GetMaxScore(), 2 * 900);
        EXPECT_EQ(CellsIn(game, PLawnMowing::kOrchid), 6);
        EXPECT_EQ(CellsIn(game, PLawnMowing::kWeed), 6);
        EXPECT_EQ(CellsIn(game, PLawnMowing::kGrass), 900 - 12);
        // Dirt takes part in this lawn, as beds or bare soil, whereas the one-player lawn left it
        // out. The strip is 30 cells wide and 15 deep.
        EXPECT_EQ(CellsIn(game, PLawnMowing::kFlowerBed) + CellsIn(game, PLawnMowing::kSoil), 30 * 15);
        int boosts = 0;
        for (int i = 0; i < PLawnMowing::kCells; ++i) {
            const auto& cell = game.Cell(i / PLawnMowing::kGrid, i % PLawnMowing::kGrid);
            boosts += cell.boost ? 1 : 0;
            // State and boost are packed into one number, so the comparison of the two rounds
            // covers both.
            layout[round][i] = cell.state * 2 + (cell.boost ? 1 : 0);
            if (cell.state == PLawnMowing::kFlowerBed) {
                EXPECT_GE(cell.textureSlot, 1);
                EXPECT_LE(cell.textureSlot, 4);
            }
        }
        EXPECT_EQ(boosts, 2);
        Minigame::Destroy(false);
    }
    // The same game time lays the same lawn, on any machine.
    EXPECT_TRUE(std::equal(std::begin(layout[0]), std::end(layout[0]), std::begin(layout[1])));
}

TEST_F(LawnMowing, SampleDiscGivesEveryMowerALawn) {
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    PLawnMowing& game = Make();
    EXPECT_EQ(said_.find(formats::kMowerPlacementFile), std::string::npos) << said_;
    for (int mower = 1; mower <= 3; ++mower) {
        const PLawnMowing::CutableSection* section = game.GetCutableSection(mower);
        // A fatal check, because the pointer is read on the next lines.
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->read) << mower;
        EXPECT_GT(game.GetP2MaxX(unsigned(mower)) - game.GetP2MinX(unsigned(mower)), 10.0f) << mower;
    }
}

TEST_F(LawnMowing, SecondPlayerCommandTakesOnlyAPed) {
    PLawnMowing& game = Make();
    CommandCall call;
    // A handle that isn't a ped must leave the game in one-player play.
    call(cmdLawnMowingSetP2, {-7});
    EXPECT_FALSE(game.IsTwoPlayer());
    // In one-player play the timer command leaves the time at 0.
    call(cmdLawnMowingSetTimer, {30.0});
    EXPECT_EQ(game.m_fTimeLeft, 0.0f);
}

}  // namespace lawn_mowing_test
