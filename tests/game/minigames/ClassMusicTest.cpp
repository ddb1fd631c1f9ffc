// The music lesson: its tracks read from action-set files, the windows a
// move scores in, the shake penalty, the three modes' scoring, the streak
// bonus, sudden death, the far plane and the lesson's commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "formats/ByteWriter.h"
#include "formats/MusicActionSet.h"
#include "game/audio/MusicPlayer.h"
#include "game/core/ZipHashFile.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassMusic.h"
#include "game/script/commands/ClassMusicCommands.h"
#include "host/Disc.h"
#include "support/CommandCall.h"
#include "support/TempDir.h"

namespace {

class MusicLinksDouble : public IMinigameLinks {
public:
    void MatchWon(int player) override { winners.push_back(player); }
    std::vector<int> winners;
};

// One feedback call. The label is copied, so that the log doesn't depend on the lesson's text
// after the call.
struct Told {
    int sequence, kind;
    std::string label;
    bool good;
    int state;
};

// The lesson owns this double, but the log belongs to the fixture, which outlives the lesson
// because TearDown destroys the game first.
class FeedbackDouble : public ClassMusic::Feedback {
public:
    explicit FeedbackDouble(std::vector<Told>* log) : m_pLog(log) {}
    bool Valid() const override { return true; }
    void Call(int sequence, int kind, const char* label, bool good, int state) override {
        m_pLog->push_back({sequence, kind, label, good, state});
    }

private:
    std::vector<Told>* m_pLog;
};

// How a player answers each marker.
enum class MusicPlay { Perfect, Good, Miss };

// count actions of a type, due a second apart from 2 s on, then the end.
std::vector<uint8_t> MusicTrack(int count, const char* type = "COMMAND_LEFT") {
    std::vector<formats::MusicActionText> records;
    // The track has count + 1 records: MusicTrack(20) has actions at 2.0 to 21.0 s and its end at
    // 22.0 s.
    for (int i = 0; i < count; ++i) records.push_back({type, "beat" + std::to_string(i), 2.0f + float(i)});
    records.push_back({"END", "end", 2.0f + float(count)});
    return formats::WriteMusicActionSet(records);
}

// Each test gets a music lesson on a temporary disc. File writes the tracks, Begin loads and
// starts them, and Frame or PlayUntil answers the markers from a plan of perfect, good or missed
// hits. What the lesson reports lands in told and in links.
class MusicLesson : public ::testing::Test {
protected:
    void SetUp() override {
        SetMinigameLinks(&links);
        // Pads made new: a remote another test scripted and let go counts
        // down its missing-controller message, which holds the game.
        for (int p = 0; p < 2; ++p) *CPads::GetPad(p) = Pad();
        // And the players free: a sting another game's end left playing
        // would keep the lesson's song from starting again.
        MusicPlayer::InitPlayers();
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 90000;
        CTimer::m_UserPause = false;
        // The mounted disc is global. Its root is kept here, so that TearDown can put it back.
        m_Before = platform::DiscRoot();
        ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
        // Run after each mount, here and in TearDown, so that the file manager starts from the
        // disc just mounted.
        CFileMgr::Initialise();
        ASSERT_TRUE(Minigame::Create(Minigame::MUSIC));
        lesson = dynamic_cast<ClassMusic*>(Minigame::ms_pCurMinigame);
        ASSERT_NE(lesson, nullptr);
    }
    void TearDown() override {
        // The box belongs to the current game, so it has to be closed before that game is
        // destroyed.
        CloseBox();
        Minigame::Destroy(false);
        ResetMotion();
        // The old disc returns before the temporary folder goes: the fixture's members are
        // destroyed only after TearDown.
        platform::DiscMount(m_Before);
        CFileMgr::Initialise();
        SetMinigameLinks(nullptr);
        MusicPlayer::InitPlayers();
        CTimer::m_UserPause = false;
    }
    // A new lesson in place of the current one, the pads' moves cleared.
    void Fresh() {
        // Done before Create, since afterwards the current game is the new one and the old box
        // can't be reached.
        CloseBox();
        ASSERT_TRUE(Minigame::Create(Minigame::MUSIC));
        lesson = dynamic_cast<ClassMusic*>(Minigame::ms_pCurMinigame);
        ASSERT_NE(lesson, nullptr);
        ResetMotion();
        told.clear();
    }
    // A box left open would hold every later game.
    static void CloseBox() {
        if (Minigame::ms_pCurMinigame != nullptr && Minigame::ms_pCurMinigame->m_Dialog.IsOpen()) {
            Minigame::ms_pCurMinigame->m_Dialog.Answer(0);
            Minigame::ms_pCurMinigame->m_Dialog.GetDialogResponse();
        }
    }
    // Still controllers with no move made (Init keeps a shake and a move).
    static void ResetMotion() {
        for (int p = 0; p < 2; ++p) {
            CPads::GetPad(p)->GetRemoteMotion().Init(false);
            CPads::GetPad(p)->GetNunchukMotion().Init(true);
            for (CWiiAccelerometer* m : {&CPads::GetPad(p)->GetRemoteMotion(), &CPads::GetPad(p)->GetNunchukMotion()}) {
                // Thirty readings of no movement let the shaking die down, and waiting for move 0
                // drops a move already made.
                for (int i = 0; i < 30; ++i) m->UpdateShaking(Vec{}, 0.0f);
                m->WaitForMove(0);
            }
        }
    }
    void File(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The bytes are copied by range, because the format is binary and a zero byte would end a
        // C string early.
        disc.Write(std::string(formats::kMusicActionSetFolder) + name, std::string(bytes.begin(), bytes.end()));
    }
    // Mode, tracks and start, the information box answered and (mode 2)
    // the count-down over.
    void Begin(int mode, int level, const std::vector<uint8_t>& track0, const std::vector<uint8_t>& track1 = {}) {
        // The mode comes first, then the tracks, then the start. A sequence can't run before the
        // lesson has started, as the commands test shows.
        ASSERT_TRUE(lesson->SetNumberofPlayers(mode));
        File("t0", track0);
        ASSERT_TRUE(lesson->LoadActionSet(0, "t0"));
        // An empty second track leaves slot 1 unloaded, as the one-player tests need.
        if (!track1.empty()) {
            File("t1", track1);
            ASSERT_TRUE(lesson->LoadActionSet(1, "t1"));
        }
        lesson->Start();
        if (lesson->m_Dialog.IsOpen()) {
            lesson->m_Dialog.Answer(2);
            // This update takes the answer, so that the box is gone before the sequence starts.
            lesson->Update();
        }
        lesson->m_Dialog.m_bCountDownPending = false;
        // Set before StartSeq, so that the first action's feedback is already logged.
        lesson->SetFeedback(std::make_unique<FeedbackDouble>(&told));
        ASSERT_TRUE(lesson->StartSeq(level));
        lesson->m_bHUD = true;
    }
    // One frame with the song playing; each player answers the marker due
    // as its plan says (the last entry for the markers after the plan).
    void Frame(const std::vector<MusicPlay>* plans[2]) {
        // A box's answer reads the real clock once; a frame is a fiftieth.
        CTimer::ms_fTimeStep = 1.0f;
        // Set again every frame, so that the markers run without waiting for a real song.
        lesson->m_bMusicReady = lesson->m_bMusicStarted = true;
        for (int seq = 0; seq < 2; ++seq) {
            // A null or empty plan gives that player no input at all.
            if (plans[seq] == nullptr || plans[seq]->empty()) continue;
            const ClassMusic::ActionSet& s = lesson->m_aSets[seq];
            if (s.current >= s.count) continue;
            // A plan shorter than the track repeats its last entry: with {Good, Miss}, marker 0 is
            // good and each later one a miss.
            const int index = std::min<int>(s.current, int(plans[seq]->size()) - 1);
            const MusicPlay play = (*plans[seq])[size_t(index)];
            const int state = s.states[s.current].state;
            // The state is the one the previous update left, so the move is made in the first
            // frame after the window opens. Miss matches neither case and makes no move.
            if ((play == MusicPlay::Perfect && state == ClassMusic::kInPerfect) ||
                (play == MusicPlay::Good && state == ClassMusic::kInGood)) {
                // Both controllers report the move, so the plan needs not know which of them the
                // marker is for.
                CPads::GetPad(seq)->GetNunchukMotion().OnSuccessfulMove();
                CPads::GetPad(seq)->GetRemoteMotion().OnSuccessfulMove();
            }
        }
        lesson->Update();
        lesson->Render2D();
        CTimer::m_snTimeInMilliseconds += 20;
    }
    // Frames until the run ends or, when given, until done says so.
    template <class Done>
    void PlayUntil(std::vector<MusicPlay> plan0, std::vector<MusicPlay> plan1, Done done) {
        // The plans are taken by value and live through the loop, so the pointers to them stay
        // valid.
        const std::vector<MusicPlay>* plans[2] = {&plan0, &plan1};
        // The limit of 5000 frames is 100 s of play. The run also stops at m_bEnding, since a
        // two-player end sequence keeps m_bRunning set.
        for (int i = 0; i < 5000 && lesson->m_bRunning && !lesson->m_bEnding && !done(); ++i) Frame(plans);
    }
    void PlayOut(std::vector<MusicPlay> plan0, std::vector<MusicPlay> plan1 = {}) {
        PlayUntil(std::move(plan0), std::move(plan1), [] { return false; });
    }
    int ToldOf(int sequence) const {
        int n = 0;
        for (const Told& t : told) n += t.sequence == sequence;
        return n;
    }

    MusicLinksDouble links;
    TempDir disc;
    ClassMusic* lesson = nullptr;
    std::vector<Told> told;

private:
    std::string m_Before;
};

TEST_F(MusicLesson, OnePlayerScoresTheAverageAgainstTheLevelsThreshold) {
    // The score is the sum over the 20 markers: 20 × 1.2 = 24 for perfect, 20 × 1.0 = 20 for good.
    // Divided by 20 it gives the average held against the level's threshold.
    const struct {
        MusicPlay play;
        int level;
        float score;
        int result;
    } cases[] = {
        {MusicPlay::Perfect, 1, 24.0f, ClassMusic::kPassed},  // 1.2 a marker, shown as 100 %
        {MusicPlay::Good, 6, 20.0f, ClassMusic::kPassed},     // exactly 1.0 clears 0.90
        {MusicPlay::Miss, 1, 0.0f, ClassMusic::kFailed},      // never below 0
    };
    for (const auto& c : cases) {
        Fresh();
        Begin(1, c.level, MusicTrack(20));
        PlayOut({c.play});
        EXPECT_FALSE(lesson->m_bRunning);
        EXPECT_TRUE(lesson->m_bSuccess) << "the run ends with success set, pass or fail";
        EXPECT_FLOAT_EQ(lesson->m_aSets[0].score, c.score);
        EXPECT_EQ(lesson->GetWinner(), c.result);
        // The file has 21 records, and its end is not reported.
        ASSERT_EQ(told.size(), 20u) << "one feedback an action, the end record none";
        EXPECT_EQ(told[3].label, "beat3");
        EXPECT_EQ(told[3].kind, 1);
        EXPECT_EQ(told[3].good, c.play != MusicPlay::Miss);
        // A hit is told with state 0, and only a miss carries its state.
        EXPECT_EQ(told[3].state, c.play == MusicPlay::Miss ? ClassMusic::kMissed : 0);
    }
}

TEST_F(MusicLesson, MarkersShowASecondEarlyAndCrossTheLineASecondLate) {
    Begin(1, 1, MusicTrack(1, "COMMAND_RIGHT"));
    // With a plan of misses the marker goes through all of its windows untouched, and the loop can
    // count the frames of each.
    const std::vector<MusicPlay> none = {MusicPlay::Miss};
    const std::vector<MusicPlay>* plans[2] = {&none, nullptr};
    // A reference, so that each frame's change of state is seen through it.
    const ClassMusic::Action& a = lesson->m_aSets[0].states[0];
    EXPECT_FLOAT_EQ(lesson->m_aSets[0].records[0].time, 1.0f) << "a time of 2.0 shows at 1.0";
    int firstShown = -1, firstPerfect = -1, perfectFrames = 0, goodFrames = 0;
    for (int f = 0; f < 200 && a.state != ClassMusic::kMissed; ++f) {
        Frame(plans);
        if (a.state != ClassMusic::kWaiting && firstShown < 0) firstShown = f;
        if (a.state == ClassMusic::kInPerfect && firstPerfect < 0) firstPerfect = f;
        perfectFrames += a.state == ClassMusic::kInPerfect;
        goodFrames += a.state == ClassMusic::kInGood;
    }
    // f counts from 0 and is read after the frame, so 49 is the fiftieth frame, at 1 s.
    EXPECT_NEAR(firstShown, 49, 1) << "1 s of 50 frames";
    // The line is 100 frames after the marker shows and the perfect window opens 4 earlier, so 96
    // frames lie between.
    EXPECT_NEAR(firstPerfect - firstShown, 96, 1) << "four frames before the line, 100 frames after showing";
    EXPECT_GE(perfectFrames, 6);
    EXPECT_LE(perfectFrames, 7);
    EXPECT_EQ(goodFrames, 4) << "two frames before the perfect window, two after";
}

TEST_F(MusicLesson, AnEarlyMoveCountsInTheWindowAndAHeavyShakeDiscardsItAtAPrice) {
    Begin(1, 1, MusicTrack(3));
    const std::vector<MusicPlay> none = {MusicPlay::Miss};
    const std::vector<MusicPlay>* plans[2] = {&none, nullptr};
    const ClassMusic::ActionSet& s = lesson->m_aSets[0];
    // Made while the first marker approaches: good once the window opens.
    for (int f = 0; f < 100 && s.states[0].state != ClassMusic::kApproaching; ++f) Frame(plans);
    // No window is open yet. The move stays pending on the pad until one opens, and then it counts
    // as good and not perfect, because the good window comes first.
    CPads::GetPad(0)->GetNunchukMotion().OnSuccessfulMove();
    for (int f = 0; f < 100 && s.current == 0; ++f) Frame(plans);
    // By the time the next marker is current, the hit may already have gone on to done, so either
    // state will do.
    EXPECT_TRUE(s.states[0].state == ClassMusic::kHitGood || s.states[0].state == ClassMusic::kDone);
    EXPECT_FLOAT_EQ(s.score, 1.0f);
    EXPECT_STREQ(s.resultKey, "MC_GOOD");

    // The second marker approaches; a move, then a heavy shake while
    // nothing is in a window: the move is gone and the shake costs 1.0.
    for (int f = 0; f < 200 && s.states[1].state != ClassMusic::kApproaching; ++f) Frame(plans);
    for (int f = 0; f < 10; ++f) Frame(plans);  // the hit's fade and the quiet frames after it
    ASSERT_EQ(s.states[1].state, ClassMusic::kApproaching);
    CWiiAccelerometer& nunchuk = CPads::GetPad(0)->GetNunchukMotion();
    // The move is made before the shake, so that there is something for the penalty to discard.
    nunchuk.OnSuccessfulMove();
    // Thirty strong readings in a row bring the motion to a heavy shake, which the next line makes
    // sure of before the lesson sees it.
    for (int i = 0; i < 30; ++i) nunchuk.UpdateShaking(Vec{}, 10.0f);
    ASSERT_TRUE(nunchuk.IsHeavyShaking());
    Frame(plans);
    // The 1.0 from the first marker is what makes the cost visible: 1.0 - 1.0 = 0. From 0 the
    // penalty would not show, as a score does not go below 0.
    EXPECT_FLOAT_EQ(s.score, 0.0f);
    EXPECT_EQ(s.current, 1) << "a penalty keeps the action current";
    EXPECT_TRUE(s.states[1].badFlash);
    EXPECT_FALSE(nunchuk.IsMoveDone()) << "the early move was discarded";
    ASSERT_FALSE(told.empty());
    EXPECT_FALSE(told.back().good);
    // State 0 with good false marks a penalty, where a missed marker is told with kMissed.
    EXPECT_EQ(told.back().state, 0);
}

TEST_F(MusicLesson, TwoPlayersScoreOnTheHudScaleWithAStreakBonusAfterTenPerfectHits) {
    Begin(2, 1, MusicTrack(50), MusicTrack(50));
    // Player 1 perfect throughout; player 2 good, then a miss, then perfect.
    std::vector<MusicPlay> second = {MusicPlay::Good, MusicPlay::Miss};
    // Entries 2 to 49 become perfect. Without them the last entry, the miss, would repeat to the
    // end.
    second.resize(50, MusicPlay::Perfect);
    const std::vector<MusicPlay> first = {MusicPlay::Perfect};
    const std::vector<MusicPlay>* plans[2] = {&first, &second};
    const ClassMusic::ActionSet& s0 = lesson->m_aSets[0];
    const ClassMusic::ActionSet& s1 = lesson->m_aSets[1];
    for (int f = 0; f < 5000 && s1.current < 2; ++f) Frame(plans);
    // Two markers are enough here: 100 for the good one less 50 for the miss.
    EXPECT_FLOAT_EQ(s1.score, 50.0f) << "good 100, a miss -50";
    for (int f = 0; f < 5000 && s0.current < 10; ++f) Frame(plans);
    // A track played perfectly is worth 10000 before bonuses, so each of 50 markers gives 200 and
    // ten of them 2000. The bonus starts only after the tenth.
    EXPECT_FLOAT_EQ(s0.score, 2000.0f) << "200 a perfect hit";
    EXPECT_EQ(s0.streak, 10);
    for (int f = 0; f < 5000 && s0.current < 11; ++f) Frame(plans);
    // The eleventh hit counts double: 2000 + 400 = 2400.
    EXPECT_FLOAT_EQ(s0.score, 2400.0f) << "the eleventh in a row earns 400";
    EXPECT_EQ(s0.verdict, ClassMusic::kVerdictPerfectBonus);
    EXPECT_STREQ(s0.bonusKey, "MC2P_BONUS");
    EXPECT_STREQ(s0.resultKey, "MC2P_PERFECT");
}

TEST_F(MusicLesson, ATieReplaysTheSongInSuddenDeathUntilTheScoresDiffer) {
    lesson->SetSong("MUS_LESSON", 0.8f, 500, 1000);
    Begin(2, 1, MusicTrack(2), MusicTrack(2));
    // Equal plans on equal tracks give equal scores, and the run stops in the frame the tie is
    // found.
    PlayUntil({MusicPlay::Perfect}, {MusicPlay::Perfect}, [&] { return lesson->m_bSuddenDeath; });
    ASSERT_TRUE(lesson->m_bSuddenDeath) << "level scores at the end";
    EXPECT_FALSE(lesson->m_bEnding);
    // With two markers each perfect hit is worth 10000 / 2 = 5000, so both players stand at 10000.
    EXPECT_FLOAT_EQ(lesson->m_aSets[0].score, 10000.0f) << "scores are kept";
    EXPECT_EQ(lesson->m_aSets[1].current, 0) << "both tracks start again";
    // The replay asks for the song again: player 0 holds its hash as pending.
    EXPECT_EQ(MusicPlayer::Player(0).Pending().m_nHash, zipHashFile::Hash("MUS_LESSON"));

    // Another level round, then player 2 misses.
    PlayUntil({MusicPlay::Perfect}, {MusicPlay::Perfect}, [&] { return ToldOf(1) == 4; });
    EXPECT_EQ(lesson->m_aSets[1].current, 0);
    EXPECT_FALSE(lesson->m_bEnding) << "a further tie plays again";
    // In the third round player 1 hits the first marker and player 2 misses it. That one
    // difference ends the game, without waiting for the second marker.
    PlayOut({MusicPlay::Perfect}, {MusicPlay::Miss});
    ASSERT_TRUE(lesson->m_bEnding);
    EXPECT_EQ(lesson->GetWinner(), ClassMusic::kPlayer1);
    EXPECT_EQ(lesson->m_aSets[1].current, 1) << "the first difference ends it";

    // The end sequence over: the tournament is told once.
    CTimer::m_snTimeInMilliseconds += 5000;
    for (int i = 0; i < 5; ++i) lesson->Render2D();
    EXPECT_FALSE(lesson->m_bRunning);
    EXPECT_TRUE(lesson->m_bFinished);
    EXPECT_EQ(links.winners, std::vector<int>{0});
}

TEST_F(MusicLesson, TheSpecialModesSecondTrackScoresItselfAndTheFarPlaneGoesToTheRenderPass) {
    float farPlane = 1000.0f;
    EXPECT_FALSE(ClassMusic::TakeFarPlane(farPlane)) << "inactive: the time cycle's";
    Begin(3, 1, MusicTrack(4), MusicTrack(3, "COMMAND_DOWN"));
    // The argument goes in with the time cycle's value and comes back with the lesson's own. True
    // means the lesson has taken over.
    ASSERT_TRUE(ClassMusic::TakeFarPlane(farPlane));
    EXPECT_FLOAT_EQ(farPlane, ClassMusic::kDefaultFarPlane);

    // No plan for the second track, so it gets no input and has to score on its own.
    PlayOut({MusicPlay::Perfect});
    std::vector<Told> unplayed;
    for (const Told& t : told)
        if (t.sequence == 1) unplayed.push_back(t);
    ASSERT_EQ(unplayed.size(), 3u) << "every action of the second track, without input";
    EXPECT_EQ(unplayed[0].kind, 3);
    // Each of the 3 actions played by itself gives 1.0, while the player's 4 perfect hits give 4 ×
    // 1.2 = 4.8.
    EXPECT_FLOAT_EQ(lesson->m_aSets[1].score, 3.0f);
    EXPECT_FLOAT_EQ(lesson->m_aSets[0].score, 4.8f);
    EXPECT_STREQ(lesson->m_aSets[0].resultKey, "3_01C_PERFECT");
    EXPECT_EQ(lesson->GetWinner(), ClassMusic::kPassed);

    // One player: the time cycle is held off, the far plane left alone.
    Fresh();
    Begin(1, 1, MusicTrack(1));
    // Put back to 1000, because the first half of the test overwrote it and the check below needs
    // to see it unchanged.
    farPlane = 1000.0f;
    EXPECT_TRUE(ClassMusic::TakeFarPlane(farPlane));
    EXPECT_FLOAT_EQ(farPlane, 1000.0f);
}

TEST_F(MusicLesson, RefusedNamesAndFilesLeaveTheTrackAsItWasAndAppendedFilesPlayAsOne) {
    File("one", MusicTrack(3));
    ASSERT_TRUE(lesson->LoadActionSet(0, "one"));
    const ClassMusic::ActionSet& s = lesson->m_aSets[0];
    // Three actions and the end record.
    EXPECT_EQ(s.count, 4);
    std::vector<uint8_t> cut = MusicTrack(3);
    // One byte short, so the last record is incomplete.
    cut.resize(cut.size() - 1);
    File("cut", cut);
    disc.Write("outside", "x");
    // Besides the cut file these are names that leave the folder or enter another, an absent file
    // and an empty name. The count of 4 after each one shows that a refusal changes nothing.
    for (const char* name : {"cut", "../outside", "..", "sub/one", "/one", "absent", ""}) {
        EXPECT_FALSE(lesson->LoadActionSet(0, name)) << name;
        EXPECT_EQ(s.count, 4) << name;
    }
    // Slots are counted from 0 here, so 2 is one past the last. The script command counts them
    // from 1.
    EXPECT_FALSE(lesson->LoadActionSet(2, "one")) << "slots are 1 and 2";
    // A second file takes the place of the first one's end.
    File("two", MusicTrack(2, "COMMAND_RIGHT"));
    ASSERT_TRUE(lesson->LoadActionSet(0, "two"));
    // The first file's end is dropped: 4 - 1 + 3 = 6 records, of which 5 are actions.
    EXPECT_EQ(s.count, 6);
    EXPECT_EQ(s.fileCount, 5) << "the ratio divides by every action of the track";
    // Index 3 held the first file's end and now holds the first action of the second.
    EXPECT_EQ(s.records[3].type, formats::kMusicRight);
    EXPECT_EQ(s.records[5].type, formats::kMusicEnd);
    // 636 more records do not fit the 640 (the end of the last file goes).
    File("big", MusicTrack(635));
    // The file has 635 actions and an end. With the old end dropped, 5 + 636 = 641, one more than
    // fits.
    EXPECT_FALSE(lesson->LoadActionSet(0, "big"));
    EXPECT_EQ(s.count, 6);
    File("fits", MusicTrack(634));
    // One action fewer gives 5 + 635 = 640, which fills the track exactly.
    EXPECT_TRUE(lesson->LoadActionSet(0, "fits"));
    EXPECT_EQ(s.count, ClassMusic::kMaxActions);
}

TEST_F(MusicLesson, CommandsKeepToTheLessonAndRefuseWhatIsOutOfRange) {
    CommandCall call;
    {
        std::string song = "MUS_COPIED";
        call(cmdClassMusicSetSong, {song.c_str(), 1.0});
        // Overwrites the text the command was given, so a lesson that had kept only the pointer
        // would now show another name.
        song.assign("overwritten");
    }
    // A number in place of the name is refused, and the earlier song stays.
    call(cmdClassMusicSetSong, {3.0});
    EXPECT_EQ(lesson->SongName(), "MUS_COPIED") << "the lesson keeps its own copy";
    call(cmdClassMusicSetPlayers, {2.0});
    call(cmdClassMusicSetPlayers, {4.0});
    EXPECT_EQ(lesson->Mode(), 2) << "mode 4 is refused";
    File("t0", MusicTrack(2));
    call(cmdClassMusicInstrument, {1.0, "t0"});
    // The command's slots start at 1, so slot 1 fills set 0 and slot 0 is refused. Set 1 stays
    // empty.
    call(cmdClassMusicInstrument, {0.0, "t0"});
    EXPECT_EQ(lesson->m_aSets[0].count, 3);
    EXPECT_EQ(lesson->m_aSets[1].count, 0);
    call(cmdClassMusicStartSeq, {1.0});
    EXPECT_FALSE(lesson->m_bSeqRunning) << "no run before the lesson starts";
    lesson->Start();
    call(cmdClassMusicStartSeq, {7.0});
    EXPECT_FALSE(lesson->m_bSeqRunning) << "level 7 is refused";
    // Levels 1 to 6 are accepted and stored from 0, so 6 becomes 5.
    call(cmdClassMusicStartSeq, {6.0});
    EXPECT_TRUE(lesson->m_bSeqRunning);
    EXPECT_EQ(lesson->m_aSets[0].level, 5);
    call(cmdClassMusicFeedbackCallback, {CommandArg::Nil()});
    // The score and the result are set by hand, so that the command can be checked without playing
    // a song.
    lesson->m_aSets[1].score = 4321.0f;
    lesson->m_nResult = ClassMusic::kPlayer2;
    // The call gives the number of values returned: the result and the score.
    ASSERT_EQ(call(cmdClassMusicGetWinner, {}), 2);
    EXPECT_EQ(call.Number(0), 1.0);
    EXPECT_EQ(call.Number(1), 4321.0) << "the winner's score in mode 2";

    // Another game current: the fallbacks.
    CloseBox();
    ASSERT_TRUE(Minigame::Create(Minigame::BALLTOSS));
    // Two values come back even now, both 0, so a script that reads two always finds them.
    ASSERT_EQ(call(cmdClassMusicGetWinner, {}), 2);
    EXPECT_EQ(call.Number(0), 0.0);
    EXPECT_EQ(call.Number(1), 0.0);
    // With another game current these commands do nothing, and that game stays the current one.
    call(cmdClassMusicSetPlayers, {3.0});
    call(cmdClassMusicStartSeq, {1.0});
    EXPECT_EQ(Minigame::CurrentName(), Minigame::BALLTOSS);
}

}  // namespace
