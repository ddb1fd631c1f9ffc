// The scripts' sound, music and speech commands over the audio façade:
// curves by argument count, loops kept per ped, the global switches, the
// stream player's preload and stingers, speech by event name and the one
// preloaded line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "formats/StreamContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/SpeechManager.h"
#include "game/audio/StreamManager.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/Pools.h"
#include "game/core/ZipHashFile.h"
#include "game/peds/Ped.h"
#include "game/script/commands/MusicCommands.h"
#include "game/script/commands/SoundCommands.h"
#include "host/Disc.h"
#include "support/SoundDisc.h"

namespace {

using Command = int (*)(lua_State*);

// One argument as a script passes it.
struct ScriptArg {
    // The kind says which one of the three values below counts; the others keep their defaults.
    enum Kind { Number, Text, Flag } kind;
    double number = 0;
    const char* text = nullptr;
    bool flag = false;
    ScriptArg(double n) : kind(Number), number(n) {}  // NOLINT: reads like the script's value
    // Without the int and unsigned forms, a whole number could convert equally well to double or
    // bool and the call would not compile.
    ScriptArg(int n) : kind(Number), number(n) {}     // NOLINT
    ScriptArg(unsigned n) : kind(Number), number(n) {}  // NOLINT
    // Without this form a string literal would quietly turn into the flag true, since a pointer
    // converts to bool.
    ScriptArg(const char* t) : kind(Text), text(t) {}  // NOLINT
    ScriptArg(bool b) : kind(Flag), flag(b) {}        // NOLINT
};

// Gives each test a fresh script state and its own sound manager. The commands also work on
// globals (clock, loop queue, volume switches, preload record), so TearDown has to put back
// whatever a test may have changed.
class SoundCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
        keepScreamer = gpScreamer;
        // The commands reach the manager through this global. The old pointer goes back in
        // TearDown, because screamer is destroyed with the fixture.
        gpScreamer = &screamer;
        CTimer::m_snTimeInMilliseconds = 200000;
        SoundLoopQueue::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        SoundLoopQueue::Clear();
        VolumeType::ResetMasters();
        VolumeType::AllVolumeOff = false;
        VolumeTable::ShortenAllDistances = false;
        SpeechPreloadInfo.active = false;
        SpeechPreloadInfo.ready = false;
        // The record is global and would otherwise carry a pointer to a deleted ped into the next
        // test.
        SpeechPreloadInfo.ped = nullptr;
        gpScreamer = keepScreamer;
        ScriptVM::Close(L);
    }
    // Calls the command with the arguments; the number of results it pushed.
    int Call(Command command, std::initializer_list<ScriptArg> args) {
        // An empty stack puts the first argument at index 1, where a command called from a script
        // expects it.
        ScriptVM::SetTop(L, 0);
        for (const ScriptArg& a : args) {
            if (a.kind == ScriptArg::Number) ScriptVM::PushNumber(L, a.number);
            if (a.kind == ScriptArg::Text) ScriptVM::PushString(L, a.text);
            if (a.kind == ScriptArg::Flag) ScriptVM::PushBool(L, a.flag);
        }
        const int args0 = ScriptVM::GetTop(L);
        const int results = command(L);
        // A command may add its results but has to leave its arguments alone: three arguments and
        // one result must make a stack of four.
        EXPECT_EQ(ScriptVM::GetTop(L), args0 + results);
        return results;
    }
    // The last result as a number or a flag.
    double Number() { return ScriptVM::ToNumber(L, ScriptVM::GetTop(L)); }
    // Reads the top of the stack. When the command returned 0 results, that is its last argument,
    // so check the count from Call first where it may be 0.
    bool Flag() { return ScriptVM::ToBoolean(L, ScriptVM::GetTop(L)); }

    lua_State* L = nullptr;
    cSfxAudioManager screamer;
    cSfxAudioManager* keepScreamer = nullptr;
};

// The entries of the trace that start with a name.
std::vector<std::string> TracedCalls(const char* name) {
    std::vector<std::string> out;
    for (const std::string& e : trace::Take()) {
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        if (e.rfind(name, 0) == 0) out.push_back(e);
    }
    return out;
}

TEST_F(SoundCommandsTest, OneShotsReadTheirCurveOnlyAtTheirArgumentCount) {
    const uint32_t id = cSfxAudioManager::GetSfxID("Chime");
    struct Case {
        Command command;
        std::initializer_list<ScriptArg> args;
        int curve;
    };
    // The curve name is read only when it is the last of exactly five arguments. With four the
    // default vt_emittersmall holds, and with six it holds again although "large" was passed. A
    // name that is read but unknown gives vt_generic, not the default.
    const Case cases[] = {
        {cmdSoundPlay3D, {1.0, 2.0, 3.0, "Chime"}, vt_emittersmall},
        {cmdSoundPlay3D, {1.0, 2.0, 3.0, "Chime", "large"}, vt_emitterlarge},
        {cmdSoundPlay3D, {1.0, 2.0, 3.0, "Chime", "large", 7}, vt_emittersmall},
        {cmdSoundPlay3D, {1.0, 2.0, 3.0, "Chime", "no_such_curve"}, vt_generic},
        {cmdSoundPlay3DIgnoreFade, {1.0, 2.0, 3.0, "Chime", "VT_EMITTERMED"}, vt_emittermed},
        {cmdSoundPlay3DIgnoreFade, {1.0, 2.0, 3.0, "Chime"}, vt_emittersmall},
        {cmdSoundPlay2D, {"Chime"}, vt_emittersmall},
    };
    trace::Enable(true);
    for (const Case& c : cases) {
        // Clearing before each call lets the count below prove that one command plays exactly one
        // sound.
        trace::Clear();
        Call(c.command, c.args);
        const std::vector<std::string> played = TracedCalls("cSfxAudioManager::PlaySound");
        ASSERT_EQ(played.size(), 1u) << c.args.size() << " arguments";
        EXPECT_EQ(played[0], "cSfxAudioManager::PlaySound(" + std::to_string(id) + ", " + std::to_string(c.curve) + ")")
            << c.args.size() << " arguments";
    }
}

TEST_F(SoundCommandsTest, ALoopStoppedOnOnePedLeavesTheOthersRunning) {
    // The pools have to be set up before a ped is made.
    CPools::Initialise();
    auto* first = new CPed(static_cast<unsigned int>(-1), 1);
    auto* second = new CPed(static_cast<unsigned int>(-1), 1);
    const uint32_t hum = cSfxAudioManager::GetSfxID("Hum");
    const uint32_t buzz = cSfxAudioManager::GetSfxID("Buzz");
    // The three loops share either a ped or a sound but never both, so stopping first's "Hum"
    // shows that a loop is identified by the pair. The last argument starts the loop when true and
    // stops it when false.
    Call(cmdSoundLoopPlayOnPed, {first->GetUniqueId(), "Hum", true});
    Call(cmdSoundLoopPlayOnPed, {second->GetUniqueId(), "Hum", true, "large"});
    Call(cmdSoundLoopPlayOnPed, {first->GetUniqueId(), "Buzz", true});
    Call(cmdSoundLoopPlayOnPed, {first->GetUniqueId(), "Hum", false});
    EXPECT_FALSE(SoundLoopQueue::IsPlaying(first, nullptr, hum));
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(first, nullptr, buzz));
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(second, nullptr, hum));

    // A handle naming nothing starts and stops nothing.
    const int before = SoundLoopQueue::Count();
    Call(cmdSoundLoopPlayOnPed, {987654, "Hum", true});
    // Text in place of a handle is treated like an unknown handle.
    Call(cmdSoundLoopPlayOnPed, {"first", "Hum", true});
    EXPECT_EQ(SoundLoopQueue::Count(), before);

    // The positional loop of a sound stops by the sound alone.
    Call(cmdSoundLoopPlay3D, {4.0, 5.0, 6.0, "Hum"});
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(nullptr, nullptr, hum));
    Call(cmdSoundLoopStop3D, {"Hum"});
    EXPECT_FALSE(SoundLoopQueue::IsPlaying(nullptr, nullptr, hum));
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(second, nullptr, hum));
    delete second;
    delete first;
}

TEST_F(SoundCommandsTest, GlobalSwitchesTakeTheirDefaultsAndPauseComesBackToZero) {
    // Set by hand to show that Continue clears the global mute as well as the script's pause.
    VolumeType::AllVolumeOff = true;
    Call(cmdSoundPause, {});
    EXPECT_TRUE(screamer.m_bScriptPaused);
    Call(cmdSoundContinue, {});
    EXPECT_FALSE(screamer.m_bScriptPaused);
    EXPECT_FALSE(VolumeType::AllVolumeOff);

    // All three start switched off, so the default of true shows as a real change when the command
    // comes without an argument.
    for (int type : {2, 3, 4}) VolumeType::SetFadeWithCamera(type, false);
    Call(cmdSoundFadeWithCamera, {});
    for (int type : {2, 3, 4}) EXPECT_TRUE(VolumeType::FadeWithCamera[type]) << type;
    // Whatever the music's switch holds is noted and compared afterwards, since the command must
    // not touch it in either direction.
    const bool music = VolumeType::FadeWithCamera[1];
    Call(cmdSoundFadeWithCamera, {false});
    for (int type : {2, 3, 4}) EXPECT_FALSE(VolumeType::FadeWithCamera[type]) << type;
    EXPECT_EQ(VolumeType::FadeWithCamera[1], music) << "the music is switched apart";

    Call(cmdSoundMakeEverythingCloser, {true});
    EXPECT_TRUE(VolumeTable::ShortenAllDistances);
    // No argument means false here, whereas the camera fade command above takes it as true.
    Call(cmdSoundMakeEverythingCloser, {});
    EXPECT_FALSE(VolumeTable::ShortenAllDistances);

    Call(cmdSoundSetAudioFocusCamera, {});
    // The two focus flags exclude each other: setting one has to clear the other.
    EXPECT_TRUE(screamer.m_bFocusOnCamera && !screamer.m_bFocusOnPlayer);
    Call(cmdSoundSetAudioFocusPlayer, {});
    EXPECT_TRUE(screamer.m_bFocusOnPlayer && !screamer.m_bFocusOnCamera);
}

TEST_F(SoundCommandsTest, StingersFollowTheKindAndAKindOutsideTheTablePlaysNothing) {
    struct Case {
        bool success;
        int kind;
        const char* stinger;
    };
    // Valid kinds run from 0 to 10, each with a piece for success and one for failure. Different
    // kinds may share a piece, as 0 and 6 do for success. -1 and 11 lie just outside either end.
    const Case cases[] = {
        {true, 0, "MS_OnFootVictory.vkx"},       {false, 0, "MS_OnFootFailure.vkx"},
        {true, 4, "MS_NerdPassStinger.vkx"},     {false, 4, "MS_NerdFailStinger.vkx"},
        {true, 6, "MS_OnFootVictory.vkx"},       {false, 7, "MS_RomanceFailStinger.vkx"},
        {true, 8, "MS_BikeVictory.vkx"},         {false, 9, "MS_ClassFailureStinger.vkx"},
        {true, 10, "MS_GenericStingSuccess.vkx"}, {false, 10, "MS_GenericStingFail.vkx"},
        {true, -1, nullptr},                     {false, 11, nullptr},
    };
    for (const Case& c : cases) {
        // A request left over from the previous case would hide that an invalid kind asks for
        // nothing.
        MusicPlayer::InitPlayers();
        Call(cmdSoundPlayMissionEndMusic, {c.success, c.kind});
        // The command only files a request. No Service call runs in this test, so the request is
        // still pending and can be examined.
        const MusicPlayerState& asked = MusicPlayer::Player(0).Pending();
        if (c.stinger == nullptr) {
            EXPECT_EQ(asked.m_eState, MusicPlayerState::IDLE) << c.kind;
            continue;
        }
        EXPECT_EQ(asked.m_nHash, zipHashFile::Hash(c.stinger, true)) << c.stinger;
        EXPECT_EQ(asked.m_ePriority, MUSIC_PRIORITY_MISSION_END) << c.stinger;
        EXPECT_FALSE(asked.m_bLooping) << c.stinger;
    }
    MusicPlayer::InitPlayers();
}

TEST_F(SoundCommandsTest, SpeechEventsAreFoundWithoutRegardToCaseAndUnknownOnesGiveNil) {
    SpeechManager::Reset();
    // An unknown, an over-long and a missing name: nothing done, nil seen.
    const std::string longName(200, 'G');
    for (const char* name : {"NO_SUCH_EVENT", longName.c_str(), "NUM_SPEECH_EVENTS"}) {
        testing::internal::CaptureStdout();
        // Zero results is what a script sees as nil.
        EXPECT_EQ(Call(cmdSoundPlayScriptedSpeechEvent, {-1, name, 0}), 0) << name;
        EXPECT_EQ(Call(cmdSoundPlayScriptedSpeechEvent_2D, {name, 0}), 0) << name;
        EXPECT_EQ(Call(cmdSoundPreloadSpeech, {-1, name, 0}), 0) << name;
        const std::string said = testing::internal::GetCapturedStdout();
        // Only the over-long name prints a message. Comparing the pointers is enough to recognise
        // it, because longName does not change during the loop.
        EXPECT_EQ(said.empty(), name != longName.c_str()) << said;
    }
    EXPECT_FALSE(SpeechPreloadInfo.active) << "an unknown event preloads nothing";
    // A number where the event's name belongs is turned down the same way.
    EXPECT_EQ(Call(cmdSoundPlayScriptedSpeechEvent, {-1, 7}), 0);

    // Known names in any case give the speech system's answer.
    ASSERT_EQ(Call(cmdSoundPlayScriptedSpeechEvent_2D, {"greet", 0}), 1);
    EXPECT_EQ(static_cast<int>(Number()), SpeechManager::LastResult());
    ASSERT_EQ(Call(cmdSoundPlayScriptedSpeechEvent, {-1, "Bump_Rude", 1}), 1);

    // Asked with no argument, about any ped, event and line.
    ASSERT_EQ(Call(cmdSoundSpeechPlaying, {}), 1);
    EXPECT_FALSE(Flag());
    // An unknown event still gets one result here, unlike the play commands, which return none.
    ASSERT_EQ(Call(cmdSoundSpeechPlaying, {-1, "NO_SUCH_EVENT"}), 1);
    SpeechManager::Reset();
}

TEST_F(SoundCommandsTest, ScriptBankNamesOutsideTheTableLoadNothing) {
    const std::string longName(300, 'B');
    trace::Enable(true);
    // An unknown, an over-long and an empty name must all be turned away before the bank manager
    // is called.
    for (const char* name : {"AMBIENT\\NoSuchBank.bnk", longName.c_str(), ""}) {
        trace::Clear();
        // The output is captured only to keep it out of the test log; its text is not checked.
        testing::internal::CaptureStdout();
        Call(cmdSoundLoadBank, {name});
        Call(cmdSoundUnLoadBank, {name});
        testing::internal::GetCapturedStdout();
        // The trace covers both calls, so neither loading nor unloading may have reached the
        // manager.
        EXPECT_TRUE(TracedCalls("cSfxBankManager::").empty()) << name;
    }
}

// The preloaded line: held until the script plays it, dropped once its
// 30 seconds have gone, never started once its ped is deleted.
class PreloadedLineTest : public SoundCommandsTest {
protected:
    void SetUp() override {
        // The base has to come first, since Call needs its script state.
        SoundCommandsTest::SetUp();
        SpeechManager::Reset();
        CPools::Initialise();
        speaker = new CPed(static_cast<unsigned int>(-1), 1);
        ASSERT_EQ(Call(cmdSoundPreloadSpeech, {speaker->GetUniqueId(), "GREET", 1}), 1);
        ASSERT_TRUE(SpeechPreloadInfo.active);
        // The clock has not moved since the preload, so this is the moment from which the 30
        // seconds count.
        start = CTimer::m_snTimeInMilliseconds;
    }
    void TearDown() override {
        // The ped goes before the base clears the record. A test that deleted it already leaves
        // null here, which delete accepts.
        delete speaker;
        SpeechManager::Reset();
        SoundCommandsTest::TearDown();
    }
    // Plays the speech system's part: it asks whether a loaded line may start now. True lets it
    // start; false means it is still held or has been dropped, and the record's active flag tells
    // which.
    bool Ask(CPed* ped) { return ScriptSpeechStartedCallback(ped, &SpeechPreloadInfo); }

    CPed* speaker = nullptr;
    uint32_t start = 0;
};

TEST_F(PreloadedLineTest, AHeldLineStartsWhenTheScriptPlaysIt) {
    Call(cmdSoundIsSpeechPreloaded, {});
    EXPECT_FALSE(Flag());
    // The first question is answered with false but marks the line as ready, which the script
    // command reports from then on.
    EXPECT_FALSE(Ask(speaker));
    Call(cmdSoundIsSpeechPreloaded, {});
    EXPECT_TRUE(Flag()) << "ready once the speech system has asked";
    // At 20 seconds the line is within its limit and still held, because the script has not played
    // it.
    CTimer::m_snTimeInMilliseconds = start + 20000;
    EXPECT_FALSE(Ask(speaker));
    // Playing only gives leave. The line starts when the speech system asks next, and that answer
    // also closes the record.
    Call(cmdSoundPlayPreloadedSpeech, {});
    EXPECT_TRUE(Ask(speaker));
    EXPECT_FALSE(SpeechPreloadInfo.active);
    EXPECT_TRUE(ScriptSpeechStartedCallback(speaker, nullptr)) << "no record: start";
}

TEST_F(PreloadedLineTest, AnUnplayedLineIsDroppedAfterThirtySeconds) {
    // The limit is exclusive: at exactly 30000 ms the line is still held, and one millisecond
    // later it is dropped.
    CTimer::m_snTimeInMilliseconds = start + 30000;
    EXPECT_FALSE(Ask(speaker));
    EXPECT_TRUE(SpeechPreloadInfo.active) << "held to the last millisecond";
    trace::Enable(true);
    trace::Clear();
    CTimer::m_snTimeInMilliseconds = start + 30001;
    EXPECT_FALSE(Ask(speaker));
    EXPECT_FALSE(SpeechPreloadInfo.active);
    // Dropping the line also has to cancel the speech waiting with the speech system, and only
    // once. The trace was cleared after the first question, so it holds nothing earlier.
    const std::vector<std::string> cancelled = TracedCalls("SpeechManager::RemoveAllSpeechForPed");
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0], "SpeechManager::RemoveAllSpeechForPed(3, 25)");
}

TEST_F(PreloadedLineTest, ADeletedPedsLineNeverStarts) {
    delete speaker;
    speaker = nullptr;
    Call(cmdSoundPlayPreloadedSpeech, {});
    // The script has already given leave, yet without a ped the answer is false, and the record
    // closes so that nobody waits for the line.
    EXPECT_FALSE(Ask(nullptr));
    EXPECT_FALSE(SpeechPreloadInfo.active);
    Call(cmdSoundIsSpeechPreloaded, {});
    EXPECT_FALSE(Flag());
}

// The stream player over a real stream slot: a preload counts as ready for
// the scripts only while it stands at their priority.
class ScriptStreamTest : public SoundCommandsTest {
protected:
    static formats::StreamItem Piece(const std::string& name) {
        formats::StreamItem item;
        item.name = name;
        item.looped = true;
        item.sound.rate = 32000;
        item.sound.channels = 1;
        // 32000 samples at a rate of 32000 make one second of a constant level. The piece loops,
        // so it cannot run out while a test steps its frames.
        item.sound.samples.assign(32000, 12000);
        return item;
    }
    void SetUp() override {
        SoundCommandsTest::SetUp();
        FreshSoundEngine();
        CTimer::m_snTimeInMillisecondsPauseMode = 100000;
        std::vector<uint8_t> index, samples;
        std::string why;
        ASSERT_TRUE(formats::BuildStreamContainer({Piece("HALL_TUNE"), Piece("OTHER_TUNE")}, index, samples, why))
            << why;
        // The container is two files, an index and the samples, and both have to be on the disc
        // before it is mounted.
        disc.File(formats::StreamIndexPath("MUSICAMB"), std::string(index.begin(), index.end()));
        disc.File(formats::StreamSamplePath("MUSICAMB"), std::string(samples.begin(), samples.end()));
        disc.Mount("");
        keepArea = CGameState::currArea;
        CGameState::currArea = 0;
        // The stream manager starts only after the mount, so that it can find the files; the three
        // frames afterwards let it settle.
        StreamManager::Init();
        MusicPlayer::InitPlayers();
        Frames(3);
    }
    void TearDown() override {
        StreamManager::StopAllStreams();
        StreamManager::Shutdown();
        // Fresh default hooks keep the next test from calling into anything set during this one.
        StreamManager::ms_Hooks = StreamManagerHooks();
        MusicPlayer::InitPlayers();
        CGameState::currArea = keepArea;
        SoundCommandsTest::TearDown();
    }
    // One game frame of 33 ms. Both clocks advance first, then the players pass on their requests,
    // the stream manager acts on them, and the mixer runs. The disc is pumped last, so what it
    // delivers is picked up in the next frame; loading therefore takes several frames.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::m_snTimeInMillisecondsPauseMode += 33;
            MusicPlayer::Player(0).Service();
            MusicPlayer::Player(1).Service();
            StreamManager::Service();
            AudioWii::sm_System->Update();
            platform::DiscPump();
        }
    }
    bool ReadyForScripts() {
        Call(cmdSoundIsPreloadReady, {});
        return Flag();
    }

    SoundDisc disc;
    int keepArea = 0;
};

TEST_F(ScriptStreamTest, APreloadIsReadyForTheScriptsOnlyAtTheirPriority) {
    MusicPlayer& player = MusicPlayer::Player(0);
    player.PreloadMusic(zipHashFile::Hash("OTHER_TUNE", true), 1.0f, 1, MUSIC_PRIORITY_MISSION_END, 0, 0);
    Frames(10);
    // The player itself is ready, but the piece was loaded at mission-end priority, so the script
    // command has to say no. Otherwise a script could take another system's preload for its own.
    ASSERT_TRUE(player.IsPreloadReady());
    EXPECT_FALSE(ReadyForScripts());

    player.StopMusic(MUSIC_PRIORITY_NONE);
    Frames(3);
    Call(cmdSoundPreloadStream, {"HALL_TUNE", 0.8});
    EXPECT_EQ(player.Pending().m_nFadeInTime, 500) << "a preload fades in over half a second";
    // No frame has run since the request, so nothing can have been loaded yet.
    EXPECT_FALSE(ReadyForScripts());
    Frames(10);
    EXPECT_TRUE(ReadyForScripts());
    Call(cmdSoundPlayPreloadedStream, {});
    Frames(2);
    EXPECT_EQ(player.Current().m_eState, MusicPlayerState::PLAYING);
    EXPECT_EQ(player.Current().m_nHash, zipHashFile::Hash("HALL_TUNE", true));

    // No frames follow this call, so HALL_TUNE is still the current piece while OTHER_TUNE waits.
    // The fade-out below therefore has to deal with both.
    Call(cmdSoundPlayStream, {"OTHER_TUNE", 1.0});
    EXPECT_EQ(player.Pending().m_nFadeInTime, 2500);
    EXPECT_TRUE(player.Pending().m_bLooping);
    Call(cmdSoundFadeoutStream, {});
    EXPECT_EQ(player.Pending().m_eState, MusicPlayerState::IDLE) << "the waiting request goes";
    // The current piece passes through STOPPING and is not cut off at once.
    EXPECT_EQ(player.Current().m_eState, MusicPlayerState::STOPPING) << "the piece fades out";
}

}  // namespace
