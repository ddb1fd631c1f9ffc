// The biology lesson: its animal table and commands, the operations'
// reaches, cutting open and closed traces, releasing A, the two-player
// endings, and a run of every stage of the frog, the alien and the bat.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "game/audio/MusicPlayer.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/BioScheme.h"
#include "game/minigames/classes/ClassBiology.h"
#include "game/script/commands/BiologyClassCommands.h"
#include "support/CommandCall.h"

namespace {

using Bio = ClassBiology;

// Keeps the reported winners in call order, so a comparison with the whole vector checks both who
// won and that the match was reported exactly once.
class BioWinners : public IMinigameLinks {
public:
    void MatchWon(int player) override { winners.push_back(player); }
    std::vector<int> winners;
};

class Biology : public ::testing::Test {
protected:
    void SetUp() override {
        // The global link points at a member of this fixture, so TearDown has to clear it before
        // the fixture dies.
        SetMinigameLinks(&links);
        // The clock and the step are fixed by hand, which makes one Update worth the same amount
        // of time in every run.
        CTimer::m_snTimeInMilliseconds = 50000;
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        // The lesson goes first, while the links are still installed; the pads are then
        // overwritten with fresh ones so that no button state reaches the next test.
        Minigame::Destroy(false);
        for (int pad = 0; pad < 2; ++pad) *CPads::GetPad(pad) = Pad();
        SetMinigameLinks(nullptr);
        CTimer::ms_fTimeStep = 1.0f;
        MusicPlayer::InitPlayers();
    }
    // A started lesson with its box answered.
    Bio& Make(int players, int animal) {
        // Takes the lesson through the script's own route: the settings go in by command before
        // Start, then the opening box is answered and its response read, and the pending
        // count-down is dropped so that the first Update already plays.
        EXPECT_TRUE(Minigame::Create(Minigame::BIOLOGY));
        auto& game = *dynamic_cast<Bio*>(Minigame::ms_pCurMinigame);
        CommandCall call;
        call(cmdClassBiologySetGameType, {players});
        call(cmdClassBiologySetAnimal, {animal});
        call(cmdClassBiologySetTimer, {300.0});
        game.Start();
        game.m_Dialog.Answer(0);
        game.m_Dialog.GetDialogResponse();
        game.m_Dialog.m_bCountDownPending = false;
        game.m_bHUD = true;
        return game;
    }
    // A lesson of one player with one trace of its own: count nodes 40 apart
    // along y = 0 (a loop closes back to node 0 round a far point).
    Bio& WithTrace(int count, bool closed) {
        // Starts from a real frog lesson and overwrites player 0's first trace, so the rest of the
        // lesson's state is as Start left it.
        Bio& game = Make(1, Bio::kFrog);
        Bio::Player& q = game.m_players[0];
        q.traceCount = 1;
        Bio::Trace& t = q.traces[0];
        t.closed = closed ? 1 : 0;
        t.nodeCount = count;
        for (int n = 0; n < count; ++n) {
            const float a = 6.2831853f * float(n) / float(count);
            // Ten open nodes run from x = 0 to x = 360. A closed trace puts its nodes on a circle
            // of radius 100, where 22 of them stand about 28 apart.
            t.nodes[n] = closed ? CVector2D(100.0f * std::cos(a), 100.0f * std::sin(a)) : CVector2D(40.0f * n, 0.0f);
        }
        t.bonusTime = 0.0f;
        // The flags are set up after the nodes and their count are written, because those left
        // from the lesson's own stage belong to another trace.
        game.SetupTracingFlags(0, 0.0f);
        q.operation = Bio::kOpCut;
        // With the list emptied, the first segment cut is m_transfers[0], the next m_transfers[1],
        // and so on.
        game.m_transferCount = 0;
        return game;
    }
    static void At(Bio& game, int p, CVector2D at) { game.m_players[p].cursor = at; }
    // One step of a stroke without pads or Update: the cursor jumps to the point and the trace is
    // checked there. The result is true on the step that completes the trace, not on the ones
    // before it.
    static bool Cut(Bio& game, int p, CVector2D at) {
        At(game, p, at);
        return game.CheckTracing(p);
    }
    BioWinners links;
};

TEST_F(Biology, AnimalsClampAndKeepTheirStageCountsAndTwoPlayerStarts) {
    struct Case {
        int asked, played, stages, twoPlayerStart;
    };
    // -3 is raised to the frog and 9 lowered to the alien, the two ends of the range, while 0, 4,
    // 5 and 7 each name an animal within it.
    const Case cases[] = {{-3, Bio::kFrog, 15, 1}, {0, Bio::kFrog, 15, 1}, {5, Bio::kBat, 15, 1},
                          {7, Bio::kAlien, 17, 1}, {9, Bio::kAlien, 17, 1}, {4, Bio::kPig, 24, 4}};
    for (const Case& c : cases) {
        // A bare object is enough here: choosing the animal needs neither a current minigame nor a
        // Start.
        Bio game;
        game.SetAnimal(c.asked);
        EXPECT_EQ(game.m_animal, c.played) << c.asked;
        EXPECT_EQ(Bio::StageCount(game.m_animal), c.stages) << c.asked;
        EXPECT_EQ(Bio::TwoPlayerStartStage(game.m_animal), c.twoPlayerStart) << c.asked;
    }
    EXPECT_EQ(Bio::StageCount(Bio::kPig), 24);
    EXPECT_EQ(Bio::TwoPlayerStartStage(Bio::kPig), 4);
    EXPECT_EQ(Bio::StageCount(Bio::kRat), 18);
    EXPECT_EQ(Bio::StageCount(Bio::kPigeon), 17);
}

TEST_F(Biology, CommandsAnswerZeroAndFalseAndKeepTheGameTypeToOneOrTwoPlayers) {
    CommandCall call;
    // Called before Make, so there is no lesson to ask; the loop below repeats the question with a
    // lesson running and nothing yet done in it.
    call(cmdClassBiologyValidOperation, {});
    EXPECT_FALSE(call.Bool(0)) << "no lesson: the fallback";
    Bio& game = Make(1, Bio::kFrog);
    for (auto command : {cmdClassBiologyValidOperation, cmdClassBiologyInvalidOperation, cmdClassBiologyIsBadMove}) {
        CommandCall c;
        c(command, {});
        EXPECT_FALSE(c.Bool(0));
    }
    CommandCall percent;
    percent(cmdClassBiologyGetScorePercentage, {});
    EXPECT_EQ(percent.Number(0), 0.0);

    // Two is set before three is tried, so a refusal has to leave two players standing and a fall
    // back to one would show.
    call(cmdClassBiologySetGameType, {2});
    EXPECT_TRUE(game.TwoPlayers());
    call(cmdClassBiologySetGameType, {3});
    EXPECT_TRUE(game.TwoPlayers()) << "three players are refused";
    call(cmdClassBiologySetGameType, {1});
    EXPECT_FALSE(game.TwoPlayers());

    // Taking 1000 from the 300 given by Make stops at 0, not at -700. The next Update finds the
    // clock empty and ends the lesson without success.
    call(cmdClassBiologySubtractTime, {1000.0});
    EXPECT_EQ(game.m_fTimeLeft, 0.0f);
    game.Update();
    EXPECT_FALSE(game.m_bRunning) << "a time-out ends one player";
    EXPECT_FALSE(game.m_bSuccess);
}

TEST_F(Biology, OperationsReachAsFarAsTheirLimits) {
    Bio& game = Make(1, Bio::kFrog);
    Bio::Player& q = game.m_players[0];
    struct Case {
        const char* what;
        float limit;
    };
    // Each reach is tried at its limit and half a unit beyond, and the limit itself counts as a
    // hit. These distances are exact as floats, so the comparison at the edge does not hang on
    // rounding.
    for (const Case& c : {Case{"slot", 29.0f}, Case{"identify", 40.0f}, Case{"pin", 20.0f}, Case{"grab", 35.0f}}) {
        for (float d : {c.limit, c.limit + 0.5f}) {
            const bool inReach = d <= c.limit;
            const CVector2D target(50.0f, 30.0f);
            At(game, 0, CVector2D(target.x + d, target.y));
            bool hit = false;
            if (c.what[0] == 's') {
                // Clearing the operation makes a hit prove a new selection and not one left from
                // the pass before.
                q.operation = Bio::kOpNone;
                // The pin slot is centred on (-220, -33). At 29.5 the cursor is at y = -3.5, which
                // is also 36.5 from the next slot at y = 33, so the miss cannot turn into a
                // neighbour's hit.
                At(game, 0, CVector2D(-220.0f, -33.0f + d));
                game.CheckSelection(0);
                hit = q.operation == Bio::kOpPin && q.tool == Bio::kToolPin;
            } else if (c.what[0] == 'i') {
                q.identifyCount = 1;
                q.identifyPoints[0] = target;
                q.identified[0] = 0;
                hit = game.CheckIdentified(0);
            } else if (c.what[0] == 'p') {
                q.pinCount = 1;
                q.pinPoints[0] = target;
                q.pinned[0] = 0;
                // A hit takes the tool out of the hand, so the operation and the tool are set
                // again for each distance. Otherwise the try at 20.5 would miss for want of a tool
                // and prove nothing about the reach.
                q.operation = Bio::kOpPin;
                q.tool = Bio::kToolPin;
                hit = game.CheckPinned(0);
                if (hit) {
                    EXPECT_EQ(q.tool, Bio::kToolHand) << "a pin puts the tool down";
                }
            } else {
                // The grab at 35 leaves something held; without this reset the try at 35.5 would
                // read that as a hit.
                q.holding = 0;
                q.tweezeCount = 1;
                q.tweezes[0] = Bio::TweezeTarget{};
                q.tweezes[0].point = target;
                q.tweezes[0].direction = Bio::kCarry;
                q.tweezes[0].itemCount = 1;
                game.CheckTweezing(0);
                hit = q.holding != 0;
            }
            EXPECT_EQ(hit, inReach) << c.what << " at " << d;
        }
    }
    // Two overlapping pins go in with one click, and the tool is put down.
    q.pinCount = 2;
    // From x = 2 the pins at 0 and 5 are 2 and 3 away, both well within the reach of 20.
    q.pinPoints[0] = CVector2D(0.0f, 0.0f);
    q.pinPoints[1] = CVector2D(5.0f, 0.0f);
    q.pinned[0] = q.pinned[1] = 0;
    q.operation = Bio::kOpPin;
    At(game, 0, CVector2D(2.0f, 0.0f));
    EXPECT_TRUE(game.CheckPinned(0));
    EXPECT_EQ(q.operation, Bio::kOpNone);
}

TEST_F(Biology, OpenAndClosedTracesAreDoneAfterTheirSegments) {
    struct Case {
        int nodes;
        bool closed;
        int segments;
    };
    // An open trace has one segment fewer than its nodes, 10 giving 9. A closed one has as many as
    // its nodes, since the last segment runs from node 21 back to node 0.
    for (const Case& c : {Case{10, false, 9}, Case{22, true, 22}}) {
        Bio& game = WithTrace(c.nodes, c.closed);
        const Bio::Trace& t = game.m_players[0].traces[0];
        EXPECT_FALSE(Cut(game, 0, t.nodes[0])) << "the stroke starts";
        int cuts = 0;
        bool done = false;
        // Stopping at the first true result makes the count catch a trace that completes too early
        // as well as one that never does. The remainder matters to the closed trace alone, turning
        // n = 22 into node 0.
        for (int n = 1; n <= c.segments && !done; ++n) {
            done = Cut(game, 0, t.nodes[n % c.nodes]);
            ++cuts;
        }
        EXPECT_TRUE(done) << c.nodes;
        EXPECT_EQ(cuts, c.segments) << c.nodes;
        EXPECT_EQ(game.m_transferCount, c.segments) << "each segment scores";
        // The lesson is destroyed within the loop so that the next case builds its own; t refers
        // into it and is dead from here.
        Minigame::Destroy(false);
    }
}

TEST_F(Biology, ASegmentScoresByItsTrailAndNothingAfterAStray) {
    Bio& game = WithTrace(10, false);
    const Bio::Trace& t = game.m_players[0].traces[0];
    // A stroke from the last node cuts backwards.
    Cut(game, 0, t.nodes[9]);
    // Node 9 is at x = 360 and node 8 at x = 320. Reaching the lower index first is what sets the
    // direction to -1.
    Cut(game, 0, t.nodes[8]);
    EXPECT_EQ(t.direction, -1);
    EXPECT_EQ(game.m_transfers[0].amount, 10.0f) << "a straight cut";
    // A wandering trail of 20 steps over a segment of 40 gives 5.
    for (int i = 1; i <= 20; ++i) Cut(game, 0, CVector2D(320.0f - float(i), 3.0f * float(i % 2) + 20.0f));
    // The trail stayed at y = 20 or 23, far inside the 70 that counts as straying, so the loss
    // from 10 to 5 comes from its wandering and not from a bad move.
    Cut(game, 0, t.nodes[7]);
    EXPECT_EQ(game.m_transfers[1].amount, 5.0f);
    // Straying past 70 raises the bad move once; the next segment scores 0.
    Cut(game, 0, CVector2D(280.0f, 90.0f));
    EXPECT_TRUE(game.m_badMove && game.m_strayed);
    // The flag is cleared by hand while the stroke is still astray, so a second raise at y = 95
    // would be seen.
    game.m_badMove = 0;
    Cut(game, 0, CVector2D(280.0f, 95.0f));
    EXPECT_FALSE(game.m_badMove) << "one bad move per stray";
    // Reaching node 6 closes the spoilt segment for 0 points and ends the stray with it, which is
    // why the segment on to node 5 is worth the full 10 again.
    Cut(game, 0, t.nodes[6]);
    EXPECT_EQ(game.m_transfers[2].amount, 0.0f);
    EXPECT_FALSE(game.m_strayed);
    Cut(game, 0, t.nodes[5]);
    EXPECT_EQ(game.m_transfers[3].amount, 10.0f);
}

TEST_F(Biology, ReleasingAEndsTheStrokeAndPutsBackWhatWasHeld) {
    Bio& game = WithTrace(10, false);
    Bio::Player& q = game.m_players[0];
    const Bio::Trace& t = q.traces[0];
    Cut(game, 0, t.nodes[0]);
    Cut(game, 0, t.nodes[1]);
    // Halfway between node 1 at x = 40 and node 2 at x = 80, so the release comes in the middle of
    // an uncut segment.
    Cut(game, 0, CVector2D(60.0f, 2.0f));
    ASSERT_TRUE(q.tracing);
    game.UpdateInputs();  // A is up
    EXPECT_FALSE(q.tracing);
    EXPECT_TRUE(t.cut[0]) << "cut segments stay";
    EXPECT_TRUE(t.touched[1]) << "the stroke goes on from the cut part's end";
    EXPECT_FALSE(t.touched[2]);
    // An ended stroke is marked by a trail length of -1, not 0.
    EXPECT_EQ(q.trailLength, -1);

    // An organ carried and let go falls back onto the body.
    q.traceCount = 0;
    // A one-organ stage is made by hand, with the trace count at zero so that no cutting is left
    // in it. The target's item list keeps its defaults, and the checks below show that it names
    // item 0.
    q.itemCount = 1;
    q.items[0].visible = 1;
    q.tweezeCount = 1;
    q.tweezes[0] = Bio::TweezeTarget{};
    q.tweezes[0].point = CVector2D(0.0f, 0.0f);
    q.tweezes[0].direction = Bio::kCarry;
    q.tweezes[0].itemCount = 1;
    At(game, 0, CVector2D(0.0f, 0.0f));
    game.CheckTweezing(0);
    ASSERT_TRUE(q.holding);
    // While the organ is held its item on the body is hidden; letting go has to undo the holding,
    // the target's held mark and the hiding together.
    EXPECT_FALSE(q.items[0].visible);
    game.UpdateInputs();
    EXPECT_FALSE(q.holding);
    EXPECT_FALSE(q.tweezes[0].held);
    EXPECT_TRUE(q.items[0].visible);
}

TEST_F(Biology, TwoPlayerEndings) {
    {
        // Player 2 finishes first; player 1 finishes level with them and loses.
        Bio& game = Make(2, Bio::kFrog);
        game.m_players[0].score = game.m_players[1].score = 40.0f;
        // The first to finish is only marked as such, and the match stays open until the other
        // finishes too. Players count from 0 here, so a winner of 1 is player 2.
        game.FinishDissection(1);
        EXPECT_TRUE(game.m_players[1].finished);
        EXPECT_FALSE(game.m_bEnding);
        game.FinishDissection(0);
        EXPECT_TRUE(game.m_bEnding);
        EXPECT_EQ(game.m_nWinner, 1);
        game.End();
        EXPECT_EQ(links.winners, std::vector<int>{1});
        Minigame::Destroy(false);
    }
    // A time-out level with nobody finished is sudden death; play goes on
    // and the next point decides.
    Bio& game = Make(2, Bio::kFrog);
    game.m_players[0].score = game.m_players[1].score = 40.0f;
    // Less than one step of time is left, so a single Update runs the clock out.
    game.m_fTimeLeft = 0.01f;
    game.Update();
    EXPECT_TRUE(game.m_suddenDeath);
    EXPECT_TRUE(game.m_bRunning);
    EXPECT_FALSE(game.m_bEnding);
    game.TransferScore(0, CVector2D(0.0f, 0.0f), 5.0f);
    // Points count when they land, so the frames are run until the list is empty. The cap of 60
    // turns a transfer that never lands into a failed check instead of an endless loop.
    for (int i = 0; i < 60 && game.m_transferCount > 0; ++i) game.Update();
    EXPECT_EQ(game.m_transferCount, 0);
    game.Update();
    EXPECT_TRUE(game.m_bEnding);
    EXPECT_EQ(game.m_nWinner, 0);
}

TEST_F(Biology, ScoreTransfersBeyondTheListAddTheirPointsAtOnce) {
    Bio& game = Make(2, Bio::kFrog);
    for (int i = 0; i < Bio::kTransfers; ++i) game.TransferScore(1, CVector2D(0.0f, 100.0f), 1.0f);
    // The list is full and none of its entries has landed, so a score of exactly 7 shows that the
    // extra points went in directly and the waiting ones did not.
    game.TransferScore(1, CVector2D(0.0f, 100.0f), 7.0f);
    EXPECT_EQ(game.m_transferCount, Bio::kTransfers);
    EXPECT_EQ(game.m_players[1].score, 7.0f);
}

TEST_F(Biology, OnePlayerProgressIsTheWholePercentOfStagesDone) {
    // 7 of 15 is 46.67 and 14 of 15 is 93.33, both cut down to the whole number. A stage count of
    // 0 gives 0 in place of a division.
    const int cases[][3] = {{0, 15, 0}, {7, 15, 46}, {14, 15, 93}, {3, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(Bio::Progress(c[0], c[1]), c[2]) << c[0];
}

// Plays a player's current stage with the tools, at the stage's own points.
class StageDriver {
public:
    explicit StageDriver(Bio& game) : game_(game) {}
    // Chooses a tool by placing the cursor on its slot: 0 identifies, 1 pins, 2 cuts and 3 grabs.
    // The column stands at x = -220 for one player and in the middle for two.
    void Pick(int p, int slot) {
        const float x = game_.TwoPlayers() ? 0.0f : -220.0f;
        constexpr float ys[4] = {-100.0f, -33.0f, 33.0f, 100.0f};
        game_.m_players[p].cursor = CVector2D(x, ys[slot]);
        game_.CheckSelection(p);
    }
    void Click(int p, CVector2D at) {
        game_.m_players[p].cursor = at;
        game_.CheckAction(p);
    }
    // The kind of stage is read from the player's own lists, and the order of the tests matters:
    // the frog's stage 5 has an identify point while pins are still wanted, so loose pins must be
    // tried before identifying.
    void Play(int p) {
        Bio::Player& q = game_.m_players[p];
        if (q.traceCount > 0) {
            Pick(p, 2);
            const Bio::Trace& t = q.traces[0];
            const int segments = t.closed != 0 ? t.nodeCount : t.nodeCount - 1;
            // The last cut moves the player on within Click, and t then refers to the new stage's
            // data; comparing the stage stops the loop before that is used.
            const int stage = q.stage;
            Click(p, t.nodes[0]);
            for (int n = 1; n <= segments && q.stage == stage; ++n) Click(p, t.nodes[n % t.nodeCount]);
        } else if (q.tweezeCount > 0) {
            Pick(p, 3);
            const int targets = q.tweezeCount;
            for (int i = 0; i < targets; ++i) {
                // Copied, as is the number of targets, because a click may finish the stage and
                // refill the list being walked.
                const Bio::TweezeTarget target = q.tweezes[i];
                Click(p, target.point);
                if (target.direction == Bio::kCarry) {
                    // The second click puts the organ down in the dish, which lies in a different
                    // place for one player and for each of two.
                    Click(p, game_.TwoPlayers() ? CVector2D(p == 0 ? -275.0f : 275.0f, 165.0f)
                                                : CVector2D(220.0f, 80.0f));
                } else {
                    // No pad feeds the driver, so the wanted pull is written in directly before
                    // the clicks that carry it out.
                    q.pullDirection = target.direction;
                    Click(p, target.point);
                    Click(p, target.point);
                }
            }
        } else if (Unpinned(q) >= 0) {
            for (int i; (i = Unpinned(q)) >= 0;) {
                // The tool is fetched again for each pin, since placing one puts it down. The
                // search also starts afresh, because one click can set several overlapping pins.
                Pick(p, 1);
                const int stage = q.stage;
                Click(p, q.pinPoints[i]);
                // A new stage may bring loose pins of its own, and those belong to the next call
                // of Play.
                if (q.stage != stage) break;
            }
        } else {
            Pick(p, 0);
            Click(p, q.identifyPoints[0]);
        }
    }
    // Gives the first pin still loose, or -1 when all are in or there are none, so pins left
    // showing from an earlier stage do not count as work.
    static int Unpinned(const Bio::Player& q) {
        for (int i = 0; i < q.pinCount; ++i) {
            if (q.pinned[i] == 0) return i;
        }
        return -1;
    }

private:
    Bio& game_;
};

TEST_F(Biology, EveryStageOfTheFrogTheAlienAndTheBatCanBePlayedAtItsPoints) {
    for (int animal : {int(Bio::kFrog), int(Bio::kAlien), int(Bio::kBat)}) {
        for (int players : {1, 2}) {
            Bio& game = Make(players, animal);
            StageDriver driver(game);
            std::vector<int> stages[2];
            // With two players the first goes right through to the end before the second begins;
            // the match ends once both have finished.
            for (int p = 0; p < players; ++p) {
                // 30 steps are more than the longest of these animals' 17 stages, so a stage that
                // cannot be completed ends the loop and fails the checks below.
                for (int step = 0; step < 30 && game.m_players[p].finished == 0 && !game.m_bSuccess && !game.m_bEnding;
                     ++step) {
                    stages[p].push_back(game.m_players[p].stage);
                    driver.Play(p);
                    game.Render2D();  // without the lesson's dictionaries
                }
            }
            const int count = Bio::StageCount(animal);
            const int first = players == 2 ? Bio::TwoPlayerStartStage(animal) : 0;
            for (int p = 0; p < players; ++p) {
                ASSERT_FALSE(stages[p].empty());
                EXPECT_EQ(stages[p].front(), first) << animal << "/" << players;
                EXPECT_EQ(stages[p].back(), count - 1) << animal << "/" << players;
                // Strictly rising stages allow the gaps that two players have but no repeats. For
                // one player the size check further down rules out gaps as well.
                for (size_t i = 1; i < stages[p].size(); ++i) EXPECT_GT(stages[p][i], stages[p][i - 1]);
            }
            if (players == 1) {
                EXPECT_TRUE(game.m_bSuccess) << animal;
                EXPECT_EQ(stages[0].size(), size_t(count)) << animal;
            } else {
                EXPECT_TRUE(game.m_bEnding) << animal;
                // No Update runs in this test, so points may still be on their way; waiting
                // transfers are counted along with the score.
                EXPECT_GT(game.m_players[0].score + float(game.m_transferCount), 0.0f);
            }
            Minigame::Destroy(false);
        }
    }
}

TEST_F(Biology, FrogStagesIdentifyGrossOutAndSkipTheTwoPlayerFlapPins) {
    Bio& game = Make(1, Bio::kFrog);
    StageDriver driver(game);
    Bio::Player& q = game.m_players[0];
    while (q.stage < 5) driver.Play(0);
    // The magnifier on the heart while the flaps wait for pins does nothing.
    driver.Pick(0, 0);
    // Two clicks, at the stage's identify point and at another spot, must both leave the player at
    // stage 5.
    driver.Click(0, q.identifyPoints[0]);
    driver.Click(0, CVector2D(1.5f, -87.0f));
    EXPECT_EQ(q.stage, 5);
    while (q.stage < 8) driver.Play(0);
    EXPECT_FALSE(game.m_grossOut);
    EXPECT_EQ(q.pinCount, 2) << "the flap pins show again after the close-up";
    driver.Play(0);
    EXPECT_EQ(q.stage, 9);
    EXPECT_TRUE(game.m_grossOut) << "the heart in the dish";
    EXPECT_EQ(q.tool, Bio::kToolHand) << "the forceps are put down";
    Minigame::Destroy(false);

    Bio& two = Make(2, Bio::kFrog);
    StageDriver driver2(two);
    while (two.m_players[1].stage < 4) driver2.Play(1);
    // Stage 5, where one player pins the flaps, is passed over, so finishing stage 4 leads
    // straight to 6.
    driver2.Play(1);
    EXPECT_EQ(two.m_players[1].stage, 6) << "no flap pins";
    EXPECT_EQ(two.m_players[1].instruction, 4);
    EXPECT_EQ(two.m_players[1].pinCount, 0);
    // Player 2's points are the one-player points moved 320 to the right: -164.5 becomes 155.5.
    EXPECT_NEAR(two.m_players[1].identifyPoints[0].x, -164.5f + 320.0f, 1e-3f);
}

TEST_F(Biology, TheOnePlayerBatsLastOrganIsTheLungsThroughout) {
    Bio& game = Make(1, Bio::kBat);
    StageDriver driver(game);
    Bio::Player& q = game.m_players[0];
    constexpr int kLungs = 14;
    while (q.stage < 12) driver.Play(0);
    EXPECT_EQ(q.identifyPoints[0].x, 4.5f);
    EXPECT_EQ(q.identifyPoints[0].y, 11.5f);
    // The check looks at the last item in the list here, but at the first one in the close-up that
    // follows.
    EXPECT_EQ(q.items[q.itemCount - 1].texture, kLungs) << "the organ left on the body";
    driver.Play(0);
    EXPECT_EQ(q.items[0].texture, kLungs) << "its close-up";
    driver.Play(0);
    EXPECT_EQ(q.tweezes[0].dishTexture, kLungs);
    // Goes through two lists: the target holds an index into the player's items, and that item
    // holds the texture.
    EXPECT_EQ(q.items[q.tweezes[0].items[0]].texture, kLungs);
}

}  // namespace
