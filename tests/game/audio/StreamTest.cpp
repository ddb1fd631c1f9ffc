// The stream slots and their manager over a disc of stream containers made
// by the project's writer: loading and playing, the volume law, fades, the
// held start under a menu, appended pieces, own-read slots, the brackets of
// area changes and cutscenes, the cutscene's sound, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/StreamContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/StreamManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameState.h"
#include "game/core/SoundServices.h"
#include "host/Disc.h"
#include "support/SoundDisc.h"

namespace {

constexpr int16_t kLevel = 16000;

formats::StreamItem Item(const std::string& name, uint32_t frames, bool looped, int16_t level = kLevel) {
    return SteadyItem(name, frames, level, looped);
}

struct MenuServices : ISoundServices {
    bool menu = false;
    bool FrontEndPause() const override { return menu; }
    // The one mission the game holds, and whether it runs.
    std::string mission;
    bool running = false;
    int FindMission(const char* name) const override { return mission == name ? 7 : -1; }
    bool MissionRunning(const char* name) const override { return running && mission == name; }
};

class Streams : public testing::Test {
protected:
    void SetUp() override {
        FreshSoundEngine();
        for (int c = 0; c < VolumeType::VOLUME_TYPE_COUNT; ++c) VolumeType::SetMasterVolume(c, 1.0f);
        CTimer::m_snTimeInMillisecondsPauseMode = 100000;
        CTimer::m_snTimeInMilliseconds = 100000;
        disc.Container("MUSICAMB", {Item("TUNE_LOOP", 32000, true), Item("TUNE_ONCE", 3200, false),
                               Item("TUNE_NEXT", 32000, true, 8000), Item("TUNE_LAST", 32000, true, 4000)});
        disc.Container("CUTS", {Item("9-99T.vkx", 16000, false), Item("9-97T.vkx", 16000, false)});
        // The speech slots read whole items from "SPEECH.fsb"; a list of its
        // own finds them by name.
        std::vector<uint8_t> index, samples;
        std::string why;
        ASSERT_TRUE(formats::BuildStreamContainer({Item("LINE_SHORT", 1000, false), Item("LINE_LONG", 160000, false)},
                                                  index, samples, why))
            << why;
        disc.File("audio/PLAYLIST/SPEECH.fsb", std::string(samples.begin(), samples.end()));
        disc.File("audio/PLAYLIST/TALK.BIN", std::string(index.begin(), index.end()));
        disc.File("audio/PLAYLIST/BROKEN.BIN", "hsaH\0\0\0\x09 too short");
        disc.Mount("");
        SetSoundServices(&services);
    }
    void TearDown() override {
        StreamManager::StopAllStreams();
        StreamManager::Shutdown();
        StreamManager::ms_Hooks = StreamManagerHooks();
        SetSoundServices(nullptr);
        CutsceneActivity::ms_bProcessing = false;
        CutsceneActivity::ms_bSoundLoaded = false;
        VolumeType::ResetMasters();
    }

    // One frame: the slots, the kit (opening what was asked for) and the
    // disc's completions.
    static void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            StreamManager::Service();
            AudioWii::sm_System->Update();
            platform::DiscPump();
        }
    }
    static sndStream& Slot(int i) { return *StreamManager::GetStream(i); }
    // The level of the mix after some frames (its last sample, left).
    static float Level(int frames = 2048) {
        std::vector<int16_t> out(size_t(frames) * 2);
        AudioWii::sm_System->Render(out.data(), frames);
        return static_cast<float>(std::abs(out[out.size() - 2])) / kLevel;
    }
    static void Advance(uint32_t ms) { CTimer::m_snTimeInMillisecondsPauseMode += ms; }
    // Plays an item on a slot and lets it start.
    static void Play(int slot, const char* name, float volume = 1.0f, bool looped = true) {
        ASSERT_TRUE(StreamManager::PreloadStream(name, volume, unsigned(slot), looped ? 1u : 0u)) << name;
        for (int i = 0; i < 10 && !StreamManager::IsStreamLoaded(slot); ++i) Tick();
        ASSERT_TRUE(StreamManager::PlayPreloadedStream(unsigned(slot))) << name;
    }

    SoundDisc disc;
    MenuServices services;
};

}  // namespace

TEST_F(Streams, ContainersRegisterWithTheirResultAndItemsAreNumberedByContainer) {
    StreamManager::Init();
    EXPECT_EQ(sndStream::ZipFileMgr->Count(), 3);
    EXPECT_FALSE(StreamManager::RegisterZipFile("MISSING", false));
    EXPECT_FALSE(StreamManager::RegisterZipFile("BROKEN", false));
    EXPECT_TRUE(StreamManager::RegisterZipFile("TALK", false));
    const unsigned hash = zipHashFile::Hash("9-99T.vkx");
    EXPECT_EQ(sndStream::ZipFileMgr->GetStreamUniqueId(hash), 2u);  // "CUTS", sub-sound 0
    EXPECT_EQ(sndStream::ZipFileMgr->GetStreamUniqueId(zipHashFile::Hash("NOWHERE")), 0u);
    // A name in no container leaves the slot free and says so.
    EXPECT_FALSE(StreamManager::PreloadStream("NOWHERE", 1.0f, 0, 1));
    EXPECT_TRUE(Slot(0).IsFree());
}

TEST_F(Streams, NonPositionalVolumeLaw) {
    StreamManager::Init();
    // The volume sent is v² above 0.15, never below 0.15 from there, and v
    // itself at or below it.
    const struct {
        float volume, heard;
    } cases[] = {{1.0f, 1.0f}, {0.5f, 0.25f}, {0.3f, 0.15f}, {0.1f, 0.1f}};
    for (const auto& c : cases) {
        Play(0, "TUNE_LOOP", c.volume);
        EXPECT_NEAR(Level(), c.heard, 0.002f) << c.volume;
        StreamManager::StopStream(0);
    }
    // A volume above 1 is preloaded at 1.
    Play(0, "TUNE_LOOP", 1.5f);
    EXPECT_FLOAT_EQ(Slot(0).StoredVolume(), 1.0f);
}

TEST_F(Streams, FadesRiseFromSilenceAndAFadeOutMidFadeInTakesWhatIsLeft) {
    StreamManager::Init();
    Play(0, "TUNE_LOOP", 0.0f);
    const int now = static_cast<int>(CTimer::m_snTimeInMillisecondsPauseMode);
    Slot(0).Fade(0.0f, 1.0f, now, 1000);
    Tick();
    EXPECT_NEAR(Level(), 0.0f, 0.002f);
    Advance(500);
    Tick();
    EXPECT_NEAR(Slot(0).StoredVolume(), 0.5f, 0.01f);
    EXPECT_TRUE(Slot(0).IsFading());
    // Half-way up, a one-second fade-out takes half a second.
    Slot(0).FadeOutAndStop(1000);
    Advance(400);
    Tick();
    EXPECT_FALSE(Slot(0).IsFree());
    EXPECT_NEAR(Slot(0).StoredVolume(), 0.1f, 0.02f);
    Advance(150);
    Tick();
    EXPECT_TRUE(Slot(0).IsFree());
    // A paused stream fades out at once.
    Play(1, "TUNE_LOOP");
    Slot(1).Pause();
    Slot(1).FadeOutAndStop(1000);
    EXPECT_TRUE(Slot(1).IsFree());
}

TEST_F(Streams, AStartUnderTheStartMenuStaysSilentUntilResumed) {
    StreamManager::Init();
    services.menu = true;
    Play(0, "TUNE_LOOP");
    EXPECT_EQ(Slot(0).GetMode(), AUDIO_PLAYING_LOOPED);
    EXPECT_NEAR(Level(), 0.0f, 0.001f);
    services.menu = false;
    StreamManager::ResumeStreams();
    EXPECT_NEAR(Level(), 1.0f, 0.002f);
    // During a cutscene only its slot resumes.
    Play(1, "TUNE_NEXT");
    StreamManager::PauseStreams();
    CutsceneActivity::ms_bProcessing = true;
    StreamManager::ResumeStreams();
    EXPECT_TRUE(Slot(0).IsPaused());
    EXPECT_TRUE(Slot(1).IsPaused());
}

TEST_F(Streams, AOnceOnlyItemEndsAndFreesItsSlotALoopedOnePlaysOn) {
    StreamManager::Init();
    Play(0, "TUNE_ONCE", 1.0f, false);
    Play(1, "TUNE_LOOP");
    Level(8000);  // well past the once-only item's 3,200 frames
    Tick();
    EXPECT_TRUE(Slot(0).IsFree());
    EXPECT_EQ(Slot(1).GetMode(), AUDIO_PLAYING_LOOPED);
}

TEST_F(Streams, AppendedPiecesFollowInTurnAndThePassesAreCounted) {
    StreamManager::Init();
    Play(0, "TUNE_LOOP");
    const unsigned first = Slot(0).PlayingUniqueId();
    // Two passes of the looped piece.
    for (int i = 0; i < 40; ++i) {
        Level(1600);
        Tick();
    }
    EXPECT_EQ(Slot(0).CompletedPlays(), 2);
    ASSERT_TRUE(Slot(0).Append(zipHashFile::Hash("TUNE_NEXT"), true, STREAM_APPEND_QUEUE, 0, 0));
    ASSERT_TRUE(Slot(0).Append(zipHashFile::Hash("TUNE_LAST"), true, STREAM_APPEND_REPLACE, 0, 0));
    EXPECT_EQ(Slot(0).AppendedCount(), 2);
    EXPECT_EQ(Slot(0).PlayingUniqueId(), first);
    // The piece playing ends its pass; the next follows.
    for (int i = 0; i < 25 && Slot(0).AppendedCount() == 2; ++i) {
        Level(1600);
        Tick();
    }
    EXPECT_EQ(Slot(0).AppendedCount(), 1);
    EXPECT_NE(Slot(0).PlayingUniqueId(), first);
    EXPECT_EQ(Slot(0).CompletedPlays(), 0);
    EXPECT_NEAR(Level(), 0.5f, 0.002f);  // TUNE_NEXT is at half the level
    Slot(0).ClearAppended(STREAM_APPEND_QUEUE);
    EXPECT_EQ(Slot(0).AppendedCount(), 0);
}

TEST_F(Streams, OwnReadSlotsReadWholeItemsAndRefuseOnesLongerThanTheirBuffer) {
    StreamManager::Init();
    ASSERT_TRUE(StreamManager::RegisterZipFile("TALK", false));
    sndStream& speech = Slot(2);
    // Kit-stream loads are refused on an own-read slot.
    EXPECT_FALSE(speech.PreloadInternal("LINE_SHORT", 0, 1.0f, 2, false, false));
    ASSERT_TRUE(speech.PreloadInternal("LINE_SHORT", 0, 1.0f, 2, false, true));
    EXPECT_EQ(speech.GetMode(), AUDIO_LOADING);
    EXPECT_EQ(speech.SizeValue(), 2000u);
    for (int i = 0; i < 10 && !speech.IsLoaded(); ++i) Tick();
    ASSERT_TRUE(speech.IsLoaded());
    ASSERT_TRUE(speech.Start());
    EXPECT_TRUE(StreamManager::SpeechPlaying() || speech.IsPlaying());
    speech.Stop();
    EXPECT_TRUE(speech.IsFree());

    // A stop while the read is in flight: the read completes, the slot goes
    // to 9 and the next update frees it, the item never played.
    ASSERT_TRUE(speech.PreloadInternal("LINE_SHORT", 0, 1.0f, 2, false, true));
    speech.Stop();
    EXPECT_EQ(speech.GetMode(), AUDIO_STOP_REQUESTED);
    platform::DiscPump();
    EXPECT_EQ(speech.GetMode(), AUDIO_READ_DONE_STOPPED);
    StreamManager::Service();
    EXPECT_TRUE(speech.IsFree());

    // A read that fails frees the slot at the next service; nothing plays.
    platform::DiscInjectDriveStatus(DVD_STATE_FATAL_ERROR);
    ASSERT_TRUE(speech.PreloadInternal("LINE_SHORT", 0, 1.0f, 2, false, true));
    platform::DiscPump();
    platform::DiscInjectDriveStatus(std::nullopt);
    StreamManager::Service();
    EXPECT_TRUE(speech.IsFree());
    EXPECT_TRUE(speech.ChannelHandle().IsNull());

    // 320,000 bytes do not fit the 307,200-byte buffer.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(speech.PreloadInternal("LINE_LONG", 0, 1.0f, 2, false, true));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than the 307200-byte read buffer"), std::string::npos);
    EXPECT_TRUE(speech.IsFree());
    EXPECT_EQ(speech.SizeValue(), 0u);
}

TEST_F(Streams, AreaAndCutsceneBracketsPerSlot) {
    StreamManager::Init();
    uint32_t noChanges = 0;
    int ambiencePlayer = -1;
    static bool s_musicTakesOver;
    s_musicTakesOver = false;
    StreamManager::ms_Hooks.musicNoChangesUntil = &noChanges;
    StreamManager::ms_Hooks.musicEndOfAreaTransition = [] { return s_musicTakesOver; };
    static int* s_player = nullptr;
    s_player = &ambiencePlayer;
    StreamManager::ms_Hooks.ambienceOnPlayer = [](int player) { *s_player = player; };
    const int keepArea = CGameState::currArea;
    CGameState::currArea = cSfxBankManager::CurrentArea();

    auto playAll = [&] {
        for (int slot : {0, 1, 4}) {
            if (Slot(slot).IsFree()) Play(slot, slot == 4 ? "9-99T.vkx" : "TUNE_LOOP");
        }
    };
    playAll();
    // The same area: nothing changes, not even the music's quiet time.
    StreamManager::PrepareForAreaTransition(false);
    EXPECT_EQ(noChanges, 0u);
    EXPECT_FALSE(StreamManager::InTransition());

    // A new area: the music pauses, the rest stop.
    CGameState::currArea = 55;
    StreamManager::PrepareForAreaTransition(false);
    EXPECT_TRUE(Slot(0).IsPaused());
    EXPECT_TRUE(Slot(1).IsFree());
    EXPECT_TRUE(Slot(4).IsFree());
    EXPECT_TRUE(StreamManager::InTransition());
    EXPECT_EQ(noChanges, CTimer::m_snTimeInMilliseconds + 1000);
    EXPECT_EQ(ambiencePlayer, 0);  // area 55 plays its ambience on the music's player
    // The end resumes the music unless the interactive music takes over.
    cSfxBankManager::AreaTransition();  // the banks follow, raising the flag
    StreamManager::EndOfAreaTransition(false);
    EXPECT_FALSE(Slot(0).IsPaused());
    EXPECT_FALSE(StreamManager::InTransition());
    EXPECT_FALSE(cSfxBankManager::AreaTransitionFlag());

    // A cutscene with music allowed through it leaves the music playing and
    // does not tell the interactive music at the end.
    cSfxAudioManager facade;
    gpScreamer = &facade;
    facade.m_bMusicDuringCutscenes = true;
    s_musicTakesOver = true;
    playAll();
    StreamManager::PrepareForAreaTransition(true);
    EXPECT_FALSE(Slot(0).IsPaused());
    EXPECT_TRUE(Slot(1).IsFree());
    StreamManager::EndOfAreaTransition(true);
    EXPECT_FALSE(Slot(0).IsPaused());
    // Without it the music pauses, and stays so when the interactive music
    // takes over at the end.
    facade.m_bMusicDuringCutscenes = false;
    StreamManager::PrepareForAreaTransition(true);
    EXPECT_TRUE(Slot(0).IsPaused());
    StreamManager::EndOfAreaTransition(true);
    EXPECT_TRUE(Slot(0).IsPaused());
    gpScreamer = nullptr;
    CGameState::currArea = keepArea;
}

// The arcade races keep their music over an area change; any other mission,
// or a race held but not running, does not.
TEST_F(Streams, AnArcadeRaceKeepsTheMusicThroughAnAreaChange) {
    StreamManager::Init();
    const int keepArea = CGameState::currArea;
    const struct {
        const char* mission;
        bool running;
        bool musicPlays;
    } cases[] = {{"ArcadeRace", true, true},
                 {"ArcadeRace3D", true, true},
                 {"ArcadeRace", false, false},
                 {"TestRun", true, false}};
    int area = 60;
    for (const auto& c : cases) {
        services.mission = c.mission;
        services.running = c.running;
        Play(0, "TUNE_LOOP");
        Play(1, "TUNE_NEXT");
        CGameState::currArea = area++;
        StreamManager::PrepareForAreaTransition(false);
        EXPECT_EQ(Slot(0).IsPlaying() && !Slot(0).IsPaused(), c.musicPlays) << c.mission << " " << c.running;
        EXPECT_TRUE(Slot(1).IsFree()) << c.mission;
        cSfxBankManager::AreaTransition();
        StreamManager::EndOfAreaTransition(false);
        StreamManager::StopAllStreams();
    }
    CGameState::currArea = keepArea;
}

TEST_F(Streams, TheCutsceneHasItsSoundtrackAndItsWaitIsBounded) {
    StreamManager::Init();
    Play(1, "TUNE_LOOP");
    cSfxAudioManager::PrepareForCutScene("9-99T.vkx", 1.0f);
    EXPECT_TRUE(Slot(1).IsFree());
    EXPECT_EQ(cSfxAudioManager::ms_nCutsceneAudioActive, 1);
    cSfxAudioManager::PlayCutSceneAudio();
    EXPECT_TRUE(cSfxAudioManager::ms_bCutsceneSoundStarted);
    EXPECT_EQ(Slot(4).GetMode(), AUDIO_PLAYING_ONCE);
    EXPECT_GT(Level(), 0.5f);
    cSfxAudioManager::CleanupAfterCutScene();
    EXPECT_TRUE(Slot(4).IsFree());
    EXPECT_EQ(cSfxAudioManager::ms_nCutsceneAudioActive, 0);

    // A sound whose samples cannot be read (the file cut short after the
    // start): the wait ends, the cutscene's sound is named, its slot freed.
    disc.File("audio/PLAYLIST/CUTS.fsb", "SCnt");
    cSfxAudioManager::PrepareForCutScene("9-97T.vkx", 1.0f);
    testing::internal::CaptureStderr();
    cSfxAudioManager::PlayCutSceneAudio();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(cSfxAudioManager::ms_bCutsceneSoundStarted);
    EXPECT_TRUE(Slot(4).IsFree());
    EXPECT_NE(said.find("\"9-97T.vkx\" did not load"), std::string::npos) << said;
    cSfxAudioManager::CleanupAfterCutScene();
}

TEST_F(Streams, DamagedContainersAreNamedAndTheirSlotsRefuse) {
    // An item's samples cut short: the sample file's records reach past its
    // end, so the kit stream is not opened and its loads are refused.
    std::vector<uint8_t> index, samples;
    std::string why;
    ASSERT_TRUE(formats::BuildStreamContainer({Item("TUNE_LOOP", 32000, true)}, index, samples, why));
    samples.resize(samples.size() / 2);
    disc.File("audio/PLAYLIST/MUSICAMB.fsb", std::string(samples.begin(), samples.end()));
    testing::internal::CaptureStderr();
    StreamManager::Init();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("audio/PLAYLIST/MUSICAMB.fsb"), std::string::npos) << said;
    EXPECT_FALSE(Slot(0).HasParentStream());
    EXPECT_FALSE(StreamManager::PreloadStream("TUNE_LOOP", 1.0f, 0, 1));
    EXPECT_TRUE(Slot(0).IsFree());
    // The cutscene container is whole and plays.
    Play(4, "9-99T.vkx");
}
