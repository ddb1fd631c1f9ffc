// The maths lesson: the one-player percentage and its colour, a question's
// layout and read-once flags, the hit circles, two-player wrong picks and
// lock-out, sudden death and the level match, the trigger's timing, and
// the limits its commands keep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/audio/MusicPlayer.h"
#include "game/frontend/MPTournament.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassMath.h"
#include "game/script/commands/MathClassCommands.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/CommandCall.h"

namespace {

// Keeps every report in order, so a test can see a level match reported for both players and would
// notice a report made twice.
class MathWinners : public IMinigameLinks {
public:
    void MatchWon(int player) override { winners.push_back(player); }
    std::vector<int> winners;
};

// The point a cursor stands on to hit answer i: its hit circle's centre.
CVector2D HitPoint(const ClassMath& game, int i) {
    // The circle's centre lies 5 left of the answer's own point and 40 below it. Tests go through
    // this helper so that they follow the layout.
    return CVector2D(game.m_afAnswerX[i] - 5.0f, game.m_afAnswerY[i] + 40.0f);
}

// Runs a lesson with the links, script events and two-player display replaced by the fixture's own
// objects, so that a test can read what the game reported.
class MathLesson : public ::testing::Test {
protected:
    void SetUp() override {
        SetMinigameLinks(&links);
        SetScriptEvents(&scripts);
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER] = &hud;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 50000;
        TextManager::AddText("MGMA_NUM_QTITLES", u"12");
        TextManager::AddText("MGMA_QUES_TIT01", u"Which is the highest?");
        remote::ResetHost();
    }
    void TearDown() override {
        // Destroyed while the links, scripts and display are still in place, since ending a lesson
        // can still report winners.
        Minigame::Destroy(false);
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER] = nullptr;
        remote::ResetHost();
        // Pads are shared by all tests, so a button or pointer left by a script would carry over
        // into the next one.
        for (int pad = 0; pad < 2; ++pad) *CPads::GetPad(pad) = Pad();
        // The text table outlives the fixture too, so the entries are emptied again.
        TextManager::AddText("MGMA_NUM_QTITLES", u"");
        TextManager::AddText("MGMA_QUES_TIT01", u"");
        SetScriptEvents(nullptr);
        SetMinigameLinks(nullptr);
        // The trigger test raises the step, and a failed check could leave it raised.
        CTimer::ms_fTimeStep = 1.0f;
        MusicPlayer::InitPlayers();
    }
    // A started lesson (no disc: every dictionary is missing) with its box
    // closed and the two-player count-down skipped.
    ClassMath& Make(int players) {
        // Tests with a table of cases call this once per case, so scores, locks and crossed
        // answers start afresh each time.
        EXPECT_TRUE(Minigame::Create(Minigame::MATH));
        auto& game = *dynamic_cast<ClassMath*>(Minigame::ms_pCurMinigame);
        call(cmdClassMathSetGameType, {players});
        game.Start();
        game.m_Dialog.Answer(0);
        game.m_Dialog.GetDialogResponse();
        game.m_Dialog.m_bCountDownPending = false;
        game.m_bHUD = true;
        return game;
    }
    // Player picks answer i with the cursor on its hit circle.
    static void Pick(ClassMath& game, int player, int i) {
        // The cursor is set directly and the check called at once, so no pad, press or frame is
        // involved.
        game.m_aCursor[player] = HitPoint(game, i);
        game.AnswerCheck(player);
    }
    void Input(const std::string& text) {
        // Both pads connect at time 0, and the script is advanced to 0 before the pads are
        // initialised. The text passed in may then use either pad from the first frame.
        input_ = std::make_unique<remote::ScriptPlayer>();
        std::string error;
        ASSERT_TRUE(input_->Load("0 0 connect\n0 1 connect\n" + text, &error)) << error;
        input_->AdvanceTo(0);
        for (int pad = 0; pad < 2; ++pad) CPads::GetPad(pad)->Init(pad);
    }
    // A frame of a fiftieth of a second: input, then the lesson.
    void Frame(ClassMath& game) {
        // The step and the script's 20 ms have to stay in line: a step of 1 is a fiftieth of a
        // second. The pads are updated after the script moves on and before the lesson reads them,
        // so a press counts in its own frame.
        CTimer::ms_fTimeStep = 1.0f;
        input_->AdvanceBy(20);
        CPads::GetPad(0)->Update();
        CPads::GetPad(1)->Update();
        game.Update();
        game.Render2D();
    }
    // Pointer input for an offset from the screen's centre.
    static std::string Pointer(int ms, int pad, const CVector2D& at) {
        // Offsets are divided by half the screen's size, which puts them between -1 and 1. The
        // first of three answers has its hit point at (90, -80), which is written as 0.281250
        // -0.333333.
        return std::to_string(ms) + " " + std::to_string(pad) + " pointer " + std::to_string(at.x / 320.0f) + " " +
               std::to_string(at.y / 240.0f) + "\n";
    }

    MathWinners links;
    objective_test::RecordingScripts scripts;
    HUD2Player hud;
    CommandCall call;
    std::unique_ptr<remote::ScriptPlayer> input_;
};

TEST_F(MathLesson, OnePlayerPercentageItsColourAndMessage) {
    const struct {
        // The percentage is rounded down: 7 of 9 is 77.8 and gives 77, below the pass mark of 80,
        // while 8 of 9 gives 88. No questions at all must give 0, not a division by zero.
        int right, questions, pass, percent;
        bool good;
        const char* message;
    } cases[] = {{7, 9, 80, 77, false, "MSG_FAIR"}, {8, 9, 80, 88, true, "MSG_GOOD"},
                 {0, 0, 100, 0, false, nullptr},     {9, 9, 100, 100, true, "MSG_GOOD"}};
    for (const auto& c : cases) {
        auto& game = Make(1);
        call(cmdClassMathSetNumQuestions, {c.questions});
        call(cmdClassMathSetScorePercentage, {c.pass});
        // The message chosen is the one with the highest limit reached: 77 gets the message set at
        // 50, and 88 the one set at 80.
        call(cmdClassMathSetScoreMsg, {50, "MSG_FAIR"});
        call(cmdClassMathSetScoreMsg, {80, "MSG_GOOD"});
        // If this key were accepted at limit 0, the case with no questions would show it; the
        // expected null proves that it was turned away.
        call(cmdClassMathSetScoreMsg, {0, std::string(64, 'K').c_str()});
        game.m_anScore[0] = c.right;
        call(cmdClassMathGetScorePercentage, {});
        EXPECT_EQ(call.Number(0), c.percent) << c.right << "/" << c.questions;
        EXPECT_EQ(game.ScoreColour() == CRGBA(34, 93, 66, 255), c.good) << c.right << "/" << c.questions;
        const char* message = game.CurrentScoreMessage();
        EXPECT_STREQ(message != nullptr ? message : "", c.message != nullptr ? c.message : "") << "a 64-character key is refused";
        // Drawn for each case, including the one without a message.
        game.Render2D();
    }
}

TEST_F(MathLesson, AnEquationInTheThreeAnswerLayoutAnsweredOnce) {
    auto& game = Make(1);
    // Four questions, so that one right answer is worth 25 percent.
    call(cmdClassMathSetNumQuestions, {4});
    // The command counts the right answer from 1, so 2 means "19", which is index 1 in the game's
    // arrays. Direct calls such as SetHighest count from 0.
    call(cmdClassMathSetEquation, {"12 + 7 = ?", 3, 2, "18", "19", "20"});
    EXPECT_TRUE(game.m_bEquation);
    EXPECT_EQ(game.m_nKind, ClassMath::kEquation);
    EXPECT_EQ(std::u16string(game.m_szQuestion), u"12 + 7 = ?");
    ASSERT_EQ(game.m_nAnswers, 3);
    EXPECT_EQ(std::u16string(game.m_aLabels[1]), u"19");
    const float layout[3][2] = {{95, -120}, {220, -40}, {115, 40}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game.m_afAnswerX[i], layout[i][0]);
        EXPECT_EQ(game.m_afAnswerY[i], layout[i][1]);
    }
    Pick(game, 0, 1);
    // Each flag is read twice: the first read returns true and clears it, so a script sees one
    // answer once.
    for (auto* flag : {cmdClassMathAnswerGiven, cmdClassMathValidAnswer}) {
        call(flag, {});
        EXPECT_TRUE(call.Bool(0));
        call(flag, {});
        EXPECT_FALSE(call.Bool(0)) << "read once";
    }
    call(cmdClassMathInvalidAnswer, {});
    EXPECT_FALSE(call.Bool(0));
    call(cmdClassMathGetScorePercentage, {});
    EXPECT_EQ(call.Number(0), 25);
    // A wrong pick in one-player play costs nothing and locks nobody out.
    Pick(game, 0, 0);
    // The one-player score counts right answers, so it is 1 here, not the 100 points of two-player
    // play.
    EXPECT_EQ(game.GetScore(0), 1);
    EXPECT_FALSE(game.m_abLocked[0]);
    call(cmdClassMathInvalidAnswer, {});
    EXPECT_TRUE(call.Bool(0));
}

TEST_F(MathLesson, EveryAnswerCountHasALayoutOfItsOwnWithEachAnswerReachable) {
    auto& game = Make(1);
    for (int count = 1; count <= ClassMath::kMaxAnswers; ++count) {
        // A six-answer question first: no layout is left over from it.
        game.SetHighest(6, 0, nullptr);
        game.SetHighest(count, 0, nullptr);
        // Since the lower index wins where circles overlap, this also fails if an earlier answer's
        // circle covers the centre of a later one.
        for (int i = 0; i < count; ++i) EXPECT_EQ(game.AnswerAt(HitPoint(game, i)), i) << count << " answers, " << i;
    }
}

TEST_F(MathLesson, TheHitCircleReachesFortyFromItsCentreAndTheLowerAnswerWins) {
    auto& game = Make(1);
    game.SetHighest(3, 0, nullptr);
    const CVector2D c = HitPoint(game, 1);
    // Exactly 40 still counts as a hit, and 40.5 does not.
    EXPECT_EQ(game.AnswerAt(CVector2D(c.x + 40.0f, c.y)), 1);
    EXPECT_EQ(game.AnswerAt(CVector2D(c.x, c.y - 40.5f)), -1);
    // Two overlapping circles: the lower index is the one hit.
    game.m_afAnswerX[2] = game.m_afAnswerX[1] + 20.0f;
    game.m_afAnswerY[2] = game.m_afAnswerY[1];
    // The point is 10 from both centres, which are 20 apart, so nearness can't decide and the
    // index has to.
    EXPECT_EQ(game.AnswerAt(CVector2D(c.x + 10.0f, c.y)), 1);
}

TEST_F(MathLesson, TwoPlayerWrongPicksCostFiftyNotBelowZero) {
    // A player with 30 would fall to -20 and is held at 0, with no flying label. The label for -50
    // appears when the whole fifty can be taken, as from 50 or 120.
    const struct {
        int before, after;
        bool label;
    } cases[] = {{30, 0, false}, {50, 0, true}, {120, 70, true}};
    for (const auto& c : cases) {
        auto& game = Make(2);
        // The right answer is index 3, so the pick of index 1 below is wrong.
        game.SetLowest(4, 3, nullptr);
        game.m_anScore[0] = c.before;
        Pick(game, 0, 1);
        EXPECT_EQ(game.GetScore(0), c.after) << c.before;
        // Fatal, because the label is read by index just below.
        ASSERT_EQ(game.m_nLabels, c.label ? 1 : 0) << c.before;
        if (c.label) {
            EXPECT_EQ(game.m_aLabelsFlying[0].amount, -50.0f);
        }
        EXPECT_TRUE(game.m_abLocked[0]);
        EXPECT_TRUE(game.m_abCrossed[1]);
    }
}

TEST_F(MathLesson, ALockedPlayerIsIgnoredForThreeSecondsWhileTheOtherAnswers) {
    auto& game = Make(2);
    game.SetHighest(3, 0, nullptr);
    // Worked out after the question is set, since the layout depends on the number of answers.
    const CVector2D wrong = HitPoint(game, 2), right = HitPoint(game, 0);
    // Player 1 picks wrongly, presses again at once and a second later;
    // player 2 then finds the right answer.
    Input(Pointer(0, 0, wrong) + Pointer(0, 1, right) + "400 0 press A\n420 0 release A\n" +
          "800 0 press A\n820 0 release A\n1400 0 press A\n1420 0 release A\n1600 1 press A\n1620 1 release A\n");
    // Forty frames of 20 ms reach 800 ms, past the first wrong pick at 400.
    for (int i = 0; i < 40; ++i) Frame(game);
    EXPECT_TRUE(game.m_abLocked[0]);
    EXPECT_EQ(game.AnswerColour(2), CRGBA(215, 0, 0, 120)) << "crossed out";
    EXPECT_EQ(game.m_anHovered[0], 2);
    // This read also clears the flag, so the false expected later shows that the presses made
    // under the lock raised nothing.
    EXPECT_TRUE(game.InvalidAnswer());
    // Forty more frames reach 1600 ms, taking in the locked player's press at 1400 and the other
    // player's right answer at 1600.
    for (int i = 0; i < 40; ++i) Frame(game);
    EXPECT_FALSE(game.InvalidAnswer()) << "the locked player's presses are ignored";
    EXPECT_EQ(game.GetScore(1), 100);
    EXPECT_TRUE(game.ValidAnswer());
    EXPECT_FALSE(game.BothInvalid());
    // The lock runs out after three seconds.
    for (int i = 0; i < 200 && game.m_abLocked[0]; ++i) Frame(game);
    EXPECT_FALSE(game.m_abLocked[0]);
    // The lock began with the press at 400 ms, so it may not end before 3400. The loop's 200
    // frames allow 4000 ms more, enough for it to run out.
    EXPECT_GE(input_->Now(), 400 + 3000);
    EXPECT_TRUE(game.m_abCrossed[2]) << "crossed out until the next question";
    // A new question clears the crosses, even if its answers are the same.
    game.SetHighest(3, 0, nullptr);
    EXPECT_FALSE(game.m_abCrossed[2]);
}

TEST_F(MathLesson, BothLockedOutUntilTheNextQuestion) {
    auto& game = Make(2);
    game.SetHighest(4, 0, nullptr);
    // The right answer is index 0, so this pick and the next are both wrong and lock both players.
    Pick(game, 0, 1);
    EXPECT_FALSE(game.BothInvalid());
    Pick(game, 1, 2);
    EXPECT_TRUE(game.BothInvalid());
    // Unlike the flags for valid and invalid answers, this reports a state that lasts until the
    // next question.
    EXPECT_TRUE(game.BothInvalid()) << "not cleared by reading";
    call(cmdClassMathSetHighest, {4, 1, "1", "2", "3", "4"});
    call(cmdClassMathBothInvalid, {});
    EXPECT_FALSE(call.Bool(0));
}

TEST_F(MathLesson, SuddenDeathAtTimeOutLevelThenTheNextScoreChangeDecides) {
    auto& game = Make(2);
    game.SetHighest(3, 0, nullptr);
    game.m_anScore[0] = game.m_anScore[1] = 300;
    // Less than one update's worth of time, so the clock would run past zero; it must stop at
    // exactly 0.
    game.m_fTimeLeft = 0.01f;
    game.Update();
    EXPECT_TRUE(game.m_bSuddenDeath);
    EXPECT_FALSE(game.m_bEnding);
    EXPECT_EQ(game.m_fTimeLeft, 0.0f);
    game.Render2D();
    // A wrong pick is enough to decide sudden death: 300 - 50 leaves 250 against 300, and player
    // index 1 wins.
    Pick(game, 0, 1);
    EXPECT_EQ(game.GetScore(0), 250);
    game.Update();
    EXPECT_TRUE(game.m_bEnding);
    EXPECT_EQ(game.m_nWinner, 1);
}

TEST_F(MathLesson, ALevelMatchIsAWinForEachAndEachListHoldsTheGame) {
    auto& game = Make(2);
    game.m_anScore[0] = game.m_anScore[1] = 200;
    // Destroying the running lesson ends it with the scores level, and each player is reported as
    // a winner, in order.
    Minigame::Destroy(false);
    EXPECT_EQ(links.winners, (std::vector<int>{0, 1})) << "once, though the destructor ends it again";

    CMPTournament t;
    // A level game counts as a win on both sides, so game 3 must stand first in each player's
    // list, and no game stays current afterwards.
    t.m_nCurrentGame = 3;
    t.IncrementBothScores();
    EXPECT_EQ(t.m_nP1Wins, 1);
    EXPECT_EQ(t.m_nP2Wins, 1);
    EXPECT_EQ(t.WonGame(0, 0), 3);
    EXPECT_EQ(t.WonGame(1, 0), 3);
    EXPECT_EQ(t.m_nCurrentGame, CMPTournament::kNoGame);
}

// With 30 seconds left, the trigger is set to 40 and then to 15. The first is already above the
// time left and fires on the next update; the second lets the clock pass it without a call.
TEST_F(MathLesson, TheTriggerFiresWhenSetAboveTheTimeLeftAndNeverInAPlainCountdown) {
    for (const float above : {10.0f, -15.0f}) {
        auto& game = Make(1);
        call(cmdClassMathSetTimer, {30.0});
        EXPECT_EQ(game.m_fSecondTime, 0.0f) << "one argument: no second value";
        game.m_fNextTick = 30.0f + above;
        game.m_TrigFunc = scripts.Make();
        // Cleared after the set-up, so the count covers the updates that follow.
        scripts.calls_.clear();
        game.Update();
        if (above > 0.0f) {
            EXPECT_EQ(scripts.calls_.size(), 1u);
            continue;
        }
        // A step of 5 is a tenth of a second, so 400 updates cover 40 seconds, enough for the 30
        // to run out.
        CTimer::ms_fTimeStep = 5.0f;
        for (int i = 0; i < 400 && game.m_bRunning; ++i) game.Update();
        EXPECT_FALSE(game.m_bRunning) << "the time ran out";
        EXPECT_TRUE(scripts.calls_.empty());
        // Put back so that a later pass through the loop would start with the usual step.
        CTimer::ms_fTimeStep = 1.0f;
    }
}

TEST_F(MathLesson, CommandLimits) {
    auto& game = Make(1);
    // Too high a level is brought down to 4, while 0 is accepted as it stands.
    call(cmdClassMathSetLevel, {9});
    EXPECT_EQ(game.m_nLevel, 4);
    call(cmdClassMathSetLevel, {0});
    EXPECT_EQ(game.m_nLevel, 0);
    // Twelve texts for a command that takes nine; six for one that takes six.
    call(cmdClassMathSetCircles, {12, 12, 1, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
    // Both twelves are cut to 9, the shapes as well as the answers.
    EXPECT_EQ(game.m_nAnswers, 9);
    EXPECT_EQ(game.m_nShapes, 9);
    EXPECT_EQ(game.m_nShapeTexture, ClassMath::kCircleTexture);
    // Eight pictures are given and six kept, so the last one stored is 15 at index 5.
    call(cmdClassMathSetTallest, {8, 1, 10, 11, 12, 13, 14, 15, 16, 17});
    EXPECT_EQ(game.m_nAnswers, 6);
    EXPECT_EQ(game.m_anPictures[5], 15);
    // A picture slot outside 0 to 50 refuses the question; the last stays.
    call(cmdClassMathSetFastest, {3, 1, 38, 51, 40});
    // One bad slot, here 51, refuses the whole command, so the earlier question's kind is still
    // there.
    EXPECT_EQ(game.m_nKind, ClassMath::kTallest);
    // A negative number of shapes is refused outright, unlike too large a number, which is cut.
    call(cmdClassMathSetTriangles, {-1, 3, 1, "3", "4", "5"});
    EXPECT_EQ(game.m_nKind, ClassMath::kTallest);
    // A valid command after the refusals must still take effect, with its pictures kept in the
    // order given.
    call(cmdClassMathSetDifference, {4, 2, 22, 23});
    EXPECT_EQ(game.m_nKind, ClassMath::kDifference);
    EXPECT_EQ(game.m_anPictures[1], 23);
    EXPECT_EQ(game.m_anPictures[0], 22);
    // Texts are cut at 32 characters.
    call(cmdClassMathSetEquation, {std::string(40, '7').c_str(), 1, 1, "x"});
    EXPECT_EQ(std::u16string(game.m_szQuestion), std::u16string(32, u'7'));
    // Number 2 has scored nothing and number 3 is no player at all; both must give 0.
    call(cmdClassMathGetScore, {2});
    EXPECT_EQ(call.Number(0), 0);
    call(cmdClassMathGetScore, {3});
    EXPECT_EQ(call.Number(0), 0);
    // A game type of 3 must not turn the lesson into a two-player one.
    call(cmdClassMathSetGameType, {3});
    EXPECT_FALSE(game.TwoPlayers());
    call(cmdClassMathFinished, {});
    EXPECT_FALSE(game.m_bRunning);
}

TEST_F(MathLesson, CommandsGiveTheirFallbacksWhenAnotherGameIsCurrent) {
    // Another kind of minigame is running, so the maths commands must not treat it as their own.
    // The getters still return a value for the script, false or 0, and the setter returns no
    // results.
    ASSERT_TRUE(Minigame::Create(Minigame::CHEM));
    call(cmdClassMathAnswerGiven, {});
    EXPECT_FALSE(call.Bool(0));
    call(cmdClassMathGetScorePercentage, {});
    EXPECT_EQ(call.Number(0), 0);
    EXPECT_EQ(call(cmdClassMathSetEquation, {"1 + 1", 2, 1, "2", "3"}), 0);
}

}  // namespace
