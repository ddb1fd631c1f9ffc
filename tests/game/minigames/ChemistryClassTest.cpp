// The chemistry lesson: its game types, a gesture done or missed with one
// and two players, the points cap, the Z mash, a sabotage, and the limits
// its commands keep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/audio/MusicPlayer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassChem.h"
#include "game/script/commands/ChemistryClassCommands.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/CommandCall.h"

namespace {

// Action kinds as the scripts pass them to the add-action command: two gestures, the pause used
// for lead-ins and follow-ups, and the end marker.
constexpr int kChemShake = 0, kChemMash = 10, kChemPause = ClassChem::kPause, kChemEnd = ClassChem::kEndMarker;

class ChemWinners : public IMinigameLinks {
public:
    void MatchWon(int player) override { winners.push_back(player); }
    std::vector<int> winners;
};

// Make builds a lesson through the script commands, Frame steps it, RunTo steps it until a player
// reaches an action, and Calls gives back what the feedback callback was told. Gestures are mostly
// done by marking a move on the pad's motion; Input adds a timed remote script where buttons are
// needed.
class Chemistry : public ::testing::Test {
protected:
    // The links and the script events are global, so they point at the fixture's doubles before
    // any game is created.
    void SetUp() override {
        SetMinigameLinks(&links);
        SetScriptEvents(&scripts);
        ClassChem::ms_pfnFeedback = nullptr;
        CTimer::m_snTimeInMilliseconds = 50000;
        remote::ResetHost();
    }
    void TearDown() override {
        // The game goes first, while the doubles it may still call are installed.
        Minigame::Destroy(false);
        remote::ResetHost();
        // New pads drop any move a test marked as done, which would otherwise count in a later
        // one.
        for (int pad = 0; pad < 2; ++pad) *CPads::GetPad(pad) = Pad();
        CTimer::m_UserPause = false;
        SetScriptEvents(nullptr);
        SetMinigameLinks(nullptr);
        CTimer::ms_fTimeStep = 1.0f;
        // The end sequence's sting would hold the next suite's screens.
        MusicPlayer::InitPlayers();
    }
    // A started lesson whose sequences run: per player a lead-in (0.3 s),
    // a gesture of kind with a window of 0.5 s, a follow-up of 0.2 s, as
    // many times as triples, and the end marker.
    ClassChem& Make(int lastPlayer, int kind, int triples = 2, const char* type = "CHEM", double leadIn = 0.3) {
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(Minigame::Create(Minigame::CHEM));
        auto& game = *dynamic_cast<ClassChem*>(Minigame::ms_pCurMinigame);
        CommandCall call;
        // The command takes the index of the last player, so 0 is one player and 1 is two. The
        // loop below runs up to and including it.
        call(cmdClassChemSetPlayers, {lastPlayer});
        call(cmdClassChemSetGameType, {type});
        game.Start();
        // The opening box is answered, its response taken and the count-down dropped, so that the
        // sequences can run from the first frame.
        game.m_Dialog.Answer(0);
        game.m_Dialog.GetDialogResponse();
        game.m_Dialog.m_bCountDownPending = false;
        for (int p = 0; p <= lastPlayer; ++p) {
            // Triple t fills indices 3t (lead-in), 3t+1 (gesture) and 3t+2 (follow-up). With two
            // triples the gestures are at 1 and 4, the second lead-in at 3 and the end marker at
            // 6; the tests below use these indices.
            for (int t = 0; t < triples; ++t) {
                call(cmdClassChemAddAction, {p, kChemPause, 0.0, leadIn, false});
                call(cmdClassChemAddAction, {p, kind, 0.0, 0.5, false});
                call(cmdClassChemAddAction, {p, kChemPause, 0.0, 0.2, false});
            }
            call(cmdClassChemAddAction, {p, kChemEnd, 0.0, 0.1, false});
        }
        game.m_Feedback = scripts.Make();
        call(cmdClassChemStartSeq, {1});
        game.m_bHUD = true;
        return game;
    }
    // A tenth of a second of the game's time a frame.
    void Frame(ClassChem& game) {
        // A step of 5 is 0.1 s of game time, while the script below advances only 20 ms. Script
        // times therefore count frames: an event at 400 ms comes in frame 20, when the game is 2 s
        // on.
        CTimer::ms_fTimeStep = 5.0f;
        // Without a script the pads are not updated at all, and the tests set moves on them by
        // hand.
        if (input_) {
            input_->AdvanceBy(20);
            CPads::GetPad(0)->Update();
            CPads::GetPad(1)->Update();
        }
        game.Update();
        game.Render2D();
    }
    void Input(const std::string& text) {
        input_ = std::make_unique<remote::ScriptPlayer>();
        std::string error;
        // Both remotes are connected whatever the test plays with, and the lines of text come
        // after that.
        ASSERT_TRUE(input_->Load("0 0 connect\n0 1 connect\n" + text, &error)) << error;
        input_->AdvanceTo(0);
        for (int pad = 0; pad < 2; ++pad) CPads::GetPad(pad)->Init(pad);
    }
    // Frames until the player's current action is index (false after 100).
    bool RunTo(ClassChem& game, int player, int index) {
        // The index is tested before each frame, so no frame passes if the player is already
        // there. The limit of 100 frames is 10 s of game time.
        for (int i = 0; i < 100 && game.m_aSeq[player].current != index; ++i) Frame(game);
        return game.m_aSeq[player].current == index;
    }
    std::vector<std::vector<int>> Calls() const {
        std::vector<std::vector<int>> out;
        for (const auto& c : scripts.calls_) out.push_back(c.args);
        return out;
    }
    ChemWinners links;
    objective_test::RecordingScripts scripts;
    std::unique_ptr<remote::ScriptPlayer> input_;
};

TEST_F(Chemistry, GameTypeNamesAreChemAndShopInEitherCase) {
    // The whole name has to match, as SHOPS shows, and an unknown or empty name gives 0.
    const std::pair<const char*, int> cases[] = {{"CHEM", 1}, {"chem", 1}, {"Shop", 2}, {"SHOPS", 0}, {"", 0}};
    for (const auto& [name, type] : cases) EXPECT_EQ(ClassChem::GameTypeOf(name), type) << name;
}

TEST_F(Chemistry, AGestureDoneInItsWindowScoresAndClosesItAtOnce) {
    auto& game = Make(0, kChemShake);
    ASSERT_TRUE(RunTo(game, 0, 1));
    // One frame inside the window arms the gesture and makes the pad wait for a shake. The move is
    // marked only after that.
    Frame(game);
    EXPECT_TRUE(game.m_aSeq[0].actions[1].armed);
    EXPECT_EQ(CPads::GetPad(0)->GetNunchukMotion().GetMove(), CWiiAccelerometer::MOVE_SHAKE);
    CPads::GetPad(0)->GetNunchukMotion().OnSuccessfulMove();
    Frame(game);
    EXPECT_EQ(game.m_aSeq[0].current, 2) << "the window closed in the frame the move was seen";
    EXPECT_EQ(game.GetScore(0), 1);
    // The next action starts from 0, with no time carried over from the gesture.
    EXPECT_EQ(game.m_aSeq[0].time, 0.0f);
    // Each call holds the player, the kind, 1 for done or 0 for missed, the action's number
    // counted from 1, and a sabotage flag. Index 1 is thus told as 2.
    const std::vector<std::vector<int>> expected = {{0, kChemPause, 1, 1, 0}, {0, kChemShake, 1, 2, 0}};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(Chemistry, AMissedGestureStopsOnePlayerAndMakesTwoPlayersPlayItAgain) {
    {
        auto& game = Make(0, kChemShake);
        // Nobody moves, so the 0.5 s window runs out. The sequences stop but the game itself goes
        // on running.
        ASSERT_TRUE(RunTo(game, 0, 2));
        EXPECT_FALSE(game.m_bSeqRunning) << "the script decides what follows";
        EXPECT_EQ(Calls().back(), (std::vector<int>{0, kChemShake, 0, 2, 0}));
        EXPECT_TRUE(game.m_bRunning);
        Minigame::Destroy(false);
    }
    scripts.calls_.clear();
    auto& game = Make(1, kChemShake);
    ASSERT_TRUE(RunTo(game, 1, 1));
    // Six frames are 0.6 s: the 0.5 s window is over, and the 0.3 s lead-in that follows is not,
    // so index 0 can still be seen.
    for (int i = 0; i < 6; ++i) Frame(game);
    EXPECT_EQ(game.m_aSeq[1].current, 0) << "back to the lead-in";
    EXPECT_EQ(game.m_aSeq[1].state, ClassChem::kLeadInAgain);
    EXPECT_TRUE(game.m_bSeqRunning);
}

TEST_F(Chemistry, PointsStopForBothOnceEitherReachesTheGoal) {
    auto& game = Make(1, kChemShake, 1);
    ASSERT_TRUE(RunTo(game, 0, 1));
    Frame(game);
    CPads::GetPad(0)->GetNunchukMotion().OnSuccessfulMove();
    Frame(game);
    ASSERT_EQ(game.GetScore(0), 1) << "one triple: the goal is 1";
    // Both windows opened together after equal lead-ins. Player 2's move comes a few frames later,
    // still inside the 0.5 s but after the goal was reached.
    CPads::GetPad(1)->GetNunchukMotion().OnSuccessfulMove();
    Frame(game);
    EXPECT_EQ(game.m_aSeq[1].current, 2) << "the gesture counts as done";
    EXPECT_EQ(game.GetScore(1), 0) << "but scores nothing";
}

TEST_F(Chemistry, AZMashNeedsFiveReleasesAndSwapsItsIconEveryFiveTests) {
    std::string text;
    for (int i = 0; i < 5; ++i) {
        // Presses start at 400 ms and releases at 440 ms, 80 ms apart, so the fifth release is at
        // 760 ms, in about frame 38.
        text += std::to_string(400 + 80 * i) + " 0 press Z\n" + std::to_string(440 + 80 * i) + " 0 release Z\n";
    }
    Input(text);
    auto& game = Make(0, kChemMash, 2);
    // The usual 0.5 s is five frames, far too short for those releases. At 5 s the window outlasts
    // frame 38, which is 3.8 s into the game.
    game.m_aSeq[0].actions[1].end = 5.0f;
    ASSERT_TRUE(RunTo(game, 0, 1));
    std::vector<int> kinds;
    // The limit of 60 only keeps the loop from running on if the mash is never accepted.
    while (game.m_aSeq[0].current == 1 && kinds.size() < 60) {
        Frame(game);
        kinds.push_back(game.m_aSeq[0].actions[1].kind);
    }
    EXPECT_EQ(game.GetScore(0), 1);
    EXPECT_GE(kinds.size(), 20u) << "not done before the fifth release";
    int swaps = 0;
    for (size_t i = 1; i < kinds.size(); ++i) swaps += kinds[i] != kinds[i - 1];
    EXPECT_GE(swaps, 3);
}

TEST_F(Chemistry, ASabotageAfterADoneGestureFreezesBothUntilTheScriptAnswers) {
    // Player 1's A is pressed at the start and never released, so it is already down when the
    // offer comes.
    Input("0 0 press A\n");
    // The long lead-in leaves room for the offer: the ten frames waited for below are 1 s of its
    // 1.5 s.
    auto& game = Make(1, kChemShake, 2, "CHEM", 1.5);
    ASSERT_TRUE(RunTo(game, 0, 1));
    Frame(game);
    CPads::GetPad(0)->GetNunchukMotion().OnSuccessfulMove();
    ASSERT_TRUE(RunTo(game, 0, 3)) << "the next lead-in";
    for (int i = 0; i < 10 && game.m_nSabotageOwner == ClassChem::kNoOwner; ++i) Frame(game);
    ASSERT_EQ(game.m_nSabotageOwner, 0) << "A held once the offer is up";
    Frame(game);
    // Taken one frame after the sabotage began. Five more frames would add 0.5 s to each time if
    // the players were not held.
    const float t0 = game.m_aSeq[0].time, t1 = game.m_aSeq[1].time;
    for (int i = 0; i < 5; ++i) Frame(game);
    EXPECT_EQ(game.m_aSeq[0].time, t0);
    EXPECT_EQ(game.m_aSeq[1].time, t1);
    // Number 4 is the lead-in at index 3, and the last value is now 1 because the player
    // sabotages.
    EXPECT_EQ(Calls().back(), (std::vector<int>{0, kChemPause, 1, 4, 1}));

    CommandCall call;
    // The answer clears the owner and puts player 2 back at the start of a lead-in, which ends the
    // freeze for both.
    call(cmdClassChemSetSabotaged, {0, 1, 0.5});
    EXPECT_EQ(game.m_nSabotageOwner, ClassChem::kNoOwner);
    EXPECT_EQ(game.m_aSeq[1].state, ClassChem::kLeadInAgain);
    EXPECT_EQ(game.m_aSeq[1].time, 0.0f);
    Frame(game);
    EXPECT_GT(game.m_aSeq[0].time, 0.0f) << "play resumes";
}

TEST_F(Chemistry, CommandsKeepTheirLimits) {
    CommandCall call;
    // An unknown type name gives the shake game. With no triples the sequence holds only its end
    // marker, so the loop below fills the rest.
    auto& game = Make(0, kChemShake, 0, "COWS");
    EXPECT_EQ(game.m_nGameType, ClassChem::kShakeOnly);
    EXPECT_EQ(game.IconOf(4), nullptr) << "the shake game draws no icon above kind 3";
    for (int i = game.m_aSeq[0].count; i < ClassChem::kMaxActions; ++i) {
        call(cmdClassChemAddAction, {0, kChemPause, 0.0, 1.0, false});
    }
    call(cmdClassChemAddAction, {0, kChemPause, 0.0, 1.0, false});
    EXPECT_EQ(game.m_aSeq[0].count, ClassChem::kMaxActions) << "a 91st action is refused";
    // The highest player index is 1, so 2 is refused and the lesson stays at one player.
    call(cmdClassChemSetPlayers, {2});
    EXPECT_FALSE(game.TwoPlayers());

    // An inactive game does not start its sequences.
    game.m_bSeqRunning = false;
    game.m_bRunning = false;
    call(cmdClassChemStartSeq, {1});
    EXPECT_FALSE(game.m_bSeqRunning);

    call(cmdClassChemGetWinner, {});
    EXPECT_EQ(call.Number(0), 0.0);
    EXPECT_EQ(call.Number(1), 0.0);
}

}  // namespace
