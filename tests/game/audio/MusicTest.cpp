// The music players over real stream slots (arbitration, the pending
// request, fades), and the interactive music over data from its writer:
// debounced events, intensity thresholds, variations by time, scripted
// music, bridges and fade overrides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/IMusicFile.h"
#include "formats/StreamContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/StreamManager.h"
#include "game/audio/SoundRandom.h"
#include "game/core/GameState.h"
#include "game/core/ZipHashFile.h"
#include "host/Disc.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"

namespace {

// Makes one second of mono sound, 32000 samples at 32000 Hz, at a constant level. It loops, so a
// piece goes on until a player or a bridge ends it.
formats::StreamItem Tune(const std::string& name, int16_t level = 16000) {
    formats::StreamItem item;
    item.name = name;
    item.looped = true;
    item.sound.rate = 32000;
    item.sound.channels = 1;
    item.sound.samples.assign(32000, level);
    return item;
}

// This is the hash by which music is requested and by which a player's m_nHash is compared. The
// stream slot reports a different number, which Id below derives from this one.
uint32_t MusicId(const char* name) { return zipHashFile::Hash(name, true); }

class MusicWorldDouble : public SoundServicesDouble {
public:
    MusicWorld MusicState() const override { return world; }
    MusicWorld world;
};

class Music : public testing::Test {
protected:
    // The container is built and put on the disc before the disc is mounted, and the stream
    // manager starts only after that, since it opens those files.
    void SetUp() override {
        FreshSoundEngine();
        // With the master volumes at full, the volumes read from a stream can be compared directly
        // with the ones requested.
        for (int c = 0; c < VolumeType::VOLUME_TYPE_COUNT; ++c) VolumeType::SetMasterVolume(c, 1.0f);
        // The game clock and the pause-mode clock start equal, and Frame moves both by the same
        // amount.
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::m_snTimeInMillisecondsPauseMode = 100000;
        std::vector<uint8_t> index, samples;
        std::string why;
        // A failure here prints the builder's reason and ends the setup, and the test body is then
        // not run.
        ASSERT_TRUE(formats::BuildStreamContainer({Tune("STREET_A"), Tune("STREET_B"), Tune("RUN_LOW"),
                                                   Tune("RUN_HIGH"), Tune("BRIDGE_HIT"), Tune("SCRIPT_A")},
                                                  index, samples, why))
            << why;
        disc.File(formats::StreamIndexPath("MUSICAMB"), std::string(index.begin(), index.end()));
        disc.File(formats::StreamSamplePath("MUSICAMB"), std::string(samples.begin(), samples.end()));
        disc.Mount("");
        keepArea = CGameState::currArea;
        CGameState::currArea = 0;
        StreamManager::Init();
        MusicPlayer::InitPlayers();
        // A fixed seed makes the random choices of pieces and bridges the same on each run.
        soundrandom::Seed(7);
        world.world.player = true;
        // The container's sample file opens in the kit's first frames.
        Frames(3);
    }
    // The interactive music stops before the streams it drives, and the streams stop before their
    // manager shuts down. Its static fields are then reset one by one, since a lock or script
    // control left on would steer the next test.
    void TearDown() override {
        InteractiveMusic::Kill();
        InteractiveMusic::CurEvent = InteractiveMusic::CurEventType{};
        InteractiveMusic::NoChangesUntilTime = 0;
        InteractiveMusic::LockedToEvent = InteractiveMusic::EventNone;
        InteractiveMusic::ScriptControlEnabled = false;
        InteractiveMusic::IgnoreStreamChangesForXFrames = 0;
        InteractiveMusic::MusicPausedAfterTransition = false;
        StreamManager::StopAllStreams();
        StreamManager::Shutdown();
        StreamManager::ms_Hooks = StreamManagerHooks();
        VolumeType::ResetMasters();
        CGameState::currArea = keepArea;
    }
    // One frame of ms milliseconds: the players, the slots, the kit and the
    // disc.
    static void Frame(uint32_t ms = 33) {
        // The clocks move first, so the fades see the new time. The players then settle their
        // requests before the stream slots are served, and the disc is pumped last, so data it
        // delivers is used from the next frame on.
        CTimer::m_snTimeInMilliseconds += ms;
        CTimer::m_snTimeInMillisecondsPauseMode += ms;
        MusicPlayer::Player(0).Service();
        MusicPlayer::Player(1).Service();
        StreamManager::Service();
        AudioWii::sm_System->Update();
        platform::DiscPump();
    }
    static void Frames(int n, uint32_t ms = 33) {
        for (int i = 0; i < n; ++i) Frame(ms);
    }
    static MusicPlayer& P0() { return MusicPlayer::Player(0); }
    static unsigned Playing() { return StreamManager::GetStream(0)->PlayingUniqueId(); }
    // Turns a piece's name into the number Playing returns. Compare Playing with this and never
    // with MusicId.
    static unsigned Id(const char* name) { return sndStream::ZipFileMgr->GetStreamUniqueId(MusicId(name)); }

    SoundDisc disc;
    MusicWorldDouble world;
    int keepArea = 0;
};

}  // namespace

TEST_F(Music, AHigherPriorityWaitsForTheOldPieceToFadeOverHalfItsFadeOut) {
    P0().PlayMusic(MusicId("STREET_A"), 1.0f, 1, MUSIC_PRIORITY_INTERACTIVE, 0, 2000);
    Frames(5);
    ASSERT_EQ(P0().Current().m_eState, MusicPlayerState::PLAYING);
    ASSERT_EQ(Playing(), Id("STREET_A"));
    // Lower: dropped.
    P0().PlayMusic(MusicId("RUN_LOW"), 1.0f, 1, MUSIC_PRIORITY_AMBIENCE, 0, 0);
    // A refused request leaves no trace, so the pending slot is still idle.
    EXPECT_EQ(P0().Pending().m_eState, MusicPlayerState::IDLE);
    // Two requests in one frame: the later of equal or higher priority wins.
    P0().PlayMusic(MusicId("RUN_LOW"), 1.0f, 1, MUSIC_PRIORITY_SCRIPT, 0, 0);
    P0().PlayMusic(MusicId("RUN_HIGH"), 1.0f, 1, MUSIC_PRIORITY_SCRIPT, 0, 0);
    EXPECT_EQ(P0().Pending().m_nHash, MusicId("RUN_HIGH"));
    // The player already reports the priority of the waiting request, although the street piece is
    // still the one that plays.
    EXPECT_EQ(P0().GetCurPriority(), MUSIC_PRIORITY_SCRIPT);
    Frame();
    // The request only waits until the player is next served. That service starts the old piece's
    // fade.
    EXPECT_EQ(P0().Current().m_eState, MusicPlayerState::STOPPING);
    // Half of 2,000 ms: still the old piece at 900 ms, the new one after.
    Frames(27);
    EXPECT_EQ(Playing(), Id("STREET_A"));
    // About 1290 ms of fading have now passed, beyond the 1000 ms that are half of the 2000 ms
    // fade-out.
    Frames(12);
    EXPECT_EQ(P0().Current().m_nHash, MusicId("RUN_HIGH"));
    EXPECT_EQ(P0().Current().m_eState, MusicPlayerState::PLAYING);
    Frames(3);
    EXPECT_EQ(Playing(), Id("RUN_HIGH"));
    // Stops: a priority that is not the player's does nothing, 0 any.
    P0().StopMusic(MUSIC_PRIORITY_INTERACTIVE);
    EXPECT_EQ(P0().Current().m_eState, MusicPlayerState::PLAYING);
    // The player now holds the script priority, so the stop above did not match it.
    // MUSIC_PRIORITY_NONE matches whatever plays.
    P0().StopMusic(MUSIC_PRIORITY_NONE);
    EXPECT_EQ(P0().Current().m_eState, MusicPlayerState::STOPPING);
}

TEST_F(Music, AFadeInRisesFromSilenceAndARepeatedRequestOnlyChangesTheVolume) {
    P0().PlayMusic(MusicId("STREET_A"), 0.8f, 1, MUSIC_PRIORITY_INTERACTIVE, 1000, 2000);
    Frames(2);
    sndStream* s = P0().GetStream();
    ASSERT_NE(s, nullptr);
    // Two frames are 66 ms of a 1000 ms fade, so a linear rise to 0.8 would have reached only
    // about 0.05.
    EXPECT_LT(s->LastAppliedVolume(), 0.2f);
    // Forty more frames bring the time to 1386 ms, and the fade-in is complete.
    Frames(40);
    EXPECT_NEAR(s->StoredVolume(), 0.8f, 0.01f);
    const unsigned id = Playing();
    P0().PlayMusic(MusicId("STREET_A"), 0.4f, 1, MUSIC_PRIORITY_INTERACTIVE, 1000, 2000);
    // A request for the piece already playing does not go into the pending slot, so nothing
    // restarts and the stream keeps its id while the volume moves to 0.4.
    EXPECT_EQ(P0().Pending().m_eState, MusicPlayerState::IDLE);
    Frames(20);
    EXPECT_EQ(Playing(), id);
    EXPECT_NEAR(s->StoredVolume(), 0.4f, 0.01f);
}

TEST_F(Music, APreloadIsReadyOnlyWithNothingPendingAndStartsWhenAsked) {
    P0().PreloadMusic(MusicId("SCRIPT_A"), 1.0f, 1, MUSIC_PRIORITY_SCRIPT, 0, 0);
    // The stream needs some frames to fill from the disc, so a preload is not ready in the frame
    // that asks for it.
    EXPECT_FALSE(P0().IsPreloadReady());
    Frames(10);
    ASSERT_TRUE(P0().IsPreloadReady());
    P0().PreloadMusic(MusicId("RUN_LOW"), 1.0f, 1, MUSIC_PRIORITY_SCRIPT, 0, 0);
    EXPECT_FALSE(P0().IsPreloadReady());  // a request waits
    // Clears the preloaded piece and the waiting one, so the second half starts from an empty
    // player.
    P0().StopMusic(MUSIC_PRIORITY_NONE);
    Frames(3);
    P0().PreloadMusic(MusicId("SCRIPT_A"), 1.0f, 1, MUSIC_PRIORITY_SCRIPT, 0, 0);
    Frames(10);
    ASSERT_TRUE(P0().IsPreloadReady());
    // A preloaded piece stays silent until this call, which then needs only two frames for it to
    // be heard.
    P0().PlayPreloadedMusic(MUSIC_PRIORITY_SCRIPT);
    Frames(2);
    EXPECT_EQ(Playing(), Id("SCRIPT_A"));
}

// The interactive music's data: the default event (street pieces, two
// variations changing every 10 s), running (low and high), and the scripted
// event; a seamless bridge from the street into running, a fade override.
class Interactive : public Music {
protected:
    void SetUp() override {
        // The streams, players and clocks of the base fixture must exist before any music data is
        // loaded.
        Music::SetUp();
        formats::IMusicData d;
        // Events refer to pieces by their place in this list, so the order matters. The two zeros
        // at 6 and 7 are empty places for the scripted event's medium and high pieces.
        d.pieces = {MusicId("STREET_A"), MusicId("STREET_B"), MusicId("RUN_LOW"), MusicId("RUN_HIGH"), MusicId("BRIDGE_HIT"), MusicId("SCRIPT_A"), 0, 0};
        formats::IMusicEvent def;
        def.event = InteractiveMusic::EventDefault;
        def.priority = 20;
        def.fadeOut = 1000;
        // Two variations at volume 255, starting at piece 0 and changing every 10000 ms, which
        // covers STREET_A and STREET_B. The other rows read the same way: running's low level is
        // one variation at volume 200 from piece 2.
        def.intensities[0] = {0, 0, 2, 255, 0, 10000, 0};
        formats::IMusicEvent run;
        run.event = InteractiveMusic::EventRunning;
        // The smaller number wins, so running at 10 displaces the street at 20, and the script at
        // 5 displaces both.
        run.priority = 10;
        run.fadeOut = 1000;
        run.onDelayMin = 400;
        run.onDelayMax = 401;
        run.intensities[0] = {0, 0, 1, 200, 2, 0, 0};
        // The middle level is left empty, so running has only a low and a high piece.
        run.intensities[2] = {0, 0, 1, 255, 3, 0, 0};
        formats::IMusicEvent script;
        script.event = InteractiveMusic::EventScriptControl;
        script.priority = 5;
        script.intensities[0] = {0, 0, 1, 255, 5, 0, 0};
        script.intensities[1] = {0, 0, 1, 255, 6, 0, 0};
        script.intensities[2] = {0, 0, 1, 255, 7, 0, 0};
        d.events = {def, run, script};
        bytes = formats::BuildIMusic(d);
        data = d;
    }
    // Takes the data as an argument so that a test can add bridges to a copy first. The ASSERT
    // leaves only this helper when it fails, and the test goes on.
    void Load(const formats::IMusicData& d) {
        const std::vector<uint8_t> b = formats::BuildIMusic(d);
        ASSERT_TRUE(InteractiveMusic::InitFromBytes(b.data(), b.size(), "IMusic.bin"));
    }
    // The frame comes first, so Update sees the new clock and the players' latest state. What
    // Update requests is acted on by the next frame.
    static void Step(int frames = 1, uint32_t ms = 33) {
        for (int i = 0; i < frames; ++i) {
            Frame(ms);
            InteractiveMusic::Update();
        }
    }
    std::vector<uint8_t> bytes;
    formats::IMusicData data;
};

TEST_F(Interactive, ADamagedFileLeavesTheMusicOffAndSaysSo) {
    // Five bytes are missing from the end, so the data is shorter than its contents require.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 5);
    ForgetSoundProblems();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(InteractiveMusic::InitFromBytes(cut.data(), cut.size(), "IMusic.bin"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("IMusic.bin"), std::string::npos) << said;
    // Updating after a failed load must do no harm: no event starts, and the player keeps no
    // priority.
    Step(10);
    EXPECT_EQ(P0().GetCurPriority(), MUSIC_PRIORITY_NONE);
}

TEST_F(Interactive, TheDebounceHoldsChangesForTheirDelayAndLevelsPickIntensities) {
    InteractiveMusic::EventType e;
    e.data.event = InteractiveMusic::EventRunning;
    e.data.onDelayMin = e.data.onDelayMax = 500;
    // On then off again within the on-delay: never active.
    EXPECT_FALSE(InteractiveMusic::CheckActivityTimer(&e, true, 0.0f));
    CTimer::m_snTimeInMilliseconds += 200;
    EXPECT_FALSE(InteractiveMusic::CheckActivityTimer(&e, false, 0.0f));
    CTimer::m_snTimeInMilliseconds += 1000;
    EXPECT_FALSE(InteractiveMusic::CheckActivityTimer(&e, false, 0.0f));
    // With no delay: active at the test after it turns on... once the
    // timer is reached.
    InteractiveMusic::EventType quick;
    EXPECT_FALSE(InteractiveMusic::CheckActivityTimer(&quick, true, 0.0f));
    EXPECT_TRUE(InteractiveMusic::CheckActivityTimer(&quick, true, 0.0f));
    struct Case {
        float level;
        int intensity;
    } cases[] = {{0.0f, 0}, {0.33f, 0}, {0.34f, 1}, {0.66f, 1}, {0.67f, 2}, {1.0f, 2}};
    // The level is split into thirds, and the cases sit close to each border: 0.33 is still low
    // and 0.34 medium, 0.66 is medium and 0.67 high.
    for (const Case& c : cases) {
        InteractiveMusic::CheckActivityTimer(&quick, true, c.level);
        EXPECT_EQ(quick.wantedIntensity, c.intensity) << c.level;
    }
    // A locked event is active whatever its condition; the others are not.
    InteractiveMusic::LockedToEvent = InteractiveMusic::EventRunning;
    EXPECT_TRUE(InteractiveMusic::CheckActivityTimer(&e, false, 0.0f));
    EXPECT_FALSE(InteractiveMusic::CheckActivityTimer(&quick, true, 0.0f));
}

TEST_F(Interactive, TheStreetPlaysRunningTakesOverAndTheVariationChangesByTime) {
    Load(data);
    Step(3);
    ASSERT_EQ(InteractiveMusic::CurEvent.event, InteractiveMusic::GetEventInfo(InteractiveMusic::EventDefault));
    const uint32_t first = InteractiveMusic::CurEvent.piece;
    EXPECT_TRUE(first == MusicId("STREET_A") || first == MusicId("STREET_B"));
    // Two variations alternate every 10 s (after the minimum play time).
    Step(310, 33);
    EXPECT_NE(InteractiveMusic::CurEvent.piece, first);
    // He runs (no class, no weapon: low); the running event's priority value
    // is smaller, so it takes over after its on-delay.
    world.world.movement = 1.0f;
    // 660 ms, enough for the running event's on-delay of about 400 ms.
    Step(20);
    ASSERT_EQ(InteractiveMusic::CurEvent.event, InteractiveMusic::GetEventInfo(InteractiveMusic::EventRunning));
    EXPECT_EQ(InteractiveMusic::CurEvent.piece, MusicId("RUN_LOW"));
    // The event changes before the sound does. These steps let the street piece fade out and the
    // new stream start.
    Step(60);
    EXPECT_EQ(Playing(), Id("RUN_LOW"));
    // Volumes are stored in the data as bytes, so 200 becomes 200 / 255, about 0.78.
    EXPECT_NEAR(P0().Current().m_fVolume, 200.0f / 255.0f, 0.001f);
    // He stops: after the off-delay the running event ends and the street
    // comes back.
    world.world.movement = 0.0f;
    Step(120);
    EXPECT_EQ(InteractiveMusic::CurEvent.event, InteractiveMusic::GetEventInfo(InteractiveMusic::EventDefault));
}

TEST_F(Interactive, ScriptedMusicTakesOverAndAHighPieceRaisesItsPriority) {
    Load(data);
    Step(3);
    // Writes the piece and its volume into the scripted event's low level. The piece is chosen by
    // Update in the steps that follow.
    InteractiveMusic::StartScriptedMusic(MusicId("SCRIPT_A"), 0.5f, 0, 0, false);
    InteractiveMusic::EventType* s = InteractiveMusic::GetEventInfo(InteractiveMusic::EventScriptControl);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(InteractiveMusic::Piece(s, 0, 0), MusicId("SCRIPT_A"));
    // 0.5 of 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(s->data.intensities[0].volume, 127);
    Step(60);
    EXPECT_EQ(InteractiveMusic::CurEvent.event, s);
    EXPECT_EQ(Playing(), Id("SCRIPT_A"));
    InteractiveMusic::SetScriptedMusicIntensity(InteractiveMusic::INTENSITY_HIGH, MusicId("RUN_HIGH"), 1.0f);
    // A high piece moves the stored value from 5 to 11. As smaller values win, the script now
    // ranks after running at 10 but still ahead of the street at 20.
    EXPECT_EQ(s->data.priority, 11);
    // Starting again resets the event: the value returns to 5, and the high piece set above is
    // gone.
    InteractiveMusic::StartScriptedMusic(MusicId("SCRIPT_A"), 0.5f, 0, 0, false);
    EXPECT_EQ(s->data.priority, 5);
    EXPECT_EQ(InteractiveMusic::Piece(s, 2, 0), 0u);
    InteractiveMusic::StopScriptedMusic(0);
    EXPECT_FALSE(InteractiveMusic::ScriptControlEnabled);
    // Stopping takes effect at once, with no update in between.
    EXPECT_EQ(InteractiveMusic::CurEvent.event, nullptr);
    // Re-enabled by script: two updates take no switch.
    InteractiveMusic::SetDisabledByScript(true);
    Step(2);
    InteractiveMusic::SetDisabledByScript(false);
    EXPECT_EQ(InteractiveMusic::IgnoreStreamChangesForXFrames, 2);
}

TEST_F(Interactive, BridgeSearchesKeepTheirRules) {
    using B = formats::IMusicBridge;
    formats::IMusicData d = data;
    B stop;  // a transition from the street into running, stopping the search
    stop.use = formats::kBridgeTransition;
    stop.behaviour = formats::kBridgeStopSearch | formats::kBridgeSeamless;
    stop.toEvent = InteractiveMusic::EventRunning;
    stop.bridgeCount = 1;
    // With a bridge count of 1, this is the place of the piece to play: 4 is BRIDGE_HIT.
    stop.bridgeOrDelay = 4;
    B second = stop;  // would match too, but the first stops the search
    second.behaviour = 0;
    second.bridgeOrDelay = 1500;
    B anyTo;  // fade override for any destination piece
    anyTo.use = formats::kBridgeFadeOverride;
    // A count of 0xFF matches any piece, while the 0 given to toNone below matches only a change
    // to no piece.
    anyTo.toCount = 0xFF;
    anyTo.fromCount = 0xFF;
    anyTo.fadeTime = 300;
    B toNone = anyTo;  // only for a stop
    toNone.toCount = 0;
    toNone.fadeTime = 4000;
    B variation;  // variation change inside the street's pieces
    variation.use = formats::kBridgeNewVariation;
    // The destinations are the two pieces from place 0 on, STREET_A and STREET_B.
    variation.toCount = 2;
    variation.firstTo = 0;
    d.bridges = {stop, second, anyTo, toNone, variation};
    Load(d);
    auto& mgr = InteractiveMusic::BridgeMgr;
    // Repeated because a choice among several matches could come out right once by chance.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(mgr.ChooseBridge(MusicId("STREET_A"), MusicId("RUN_LOW"), InteractiveMusic::EventDefault,
                                   InteractiveMusic::EventRunning),
                  &InteractiveMusic::BridgeList[0]);
    EXPECT_EQ(mgr.GetBridgeOverrides(MusicId("STREET_A"), MusicId("RUN_LOW"), 29, 26)->fadeTime, 300);
    // Piece 0 as the destination means a stop, so the longer fade of toNone applies and the rule
    // for any destination does not.
    EXPECT_EQ(mgr.GetBridgeOverrides(MusicId("STREET_A"), 0, 29, InteractiveMusic::EventNone)->fadeTime, 4000);
    const InteractiveMusic::BridgeType* rule = nullptr;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(mgr.ChooseEIVDestination(rule, InteractiveMusic::SEARCH_VARIATION, MusicId("STREET_A"), 29, 29,
                                           InteractiveMusic::INTENSITY_LOW),
                  MusicId("STREET_B"));
    // With only the playing piece left, nothing is found.
    InteractiveMusic::EventType* def = InteractiveMusic::GetEventInfo(29);
    // Changes the loaded event in place. One variation leaves only STREET_A, which is the piece
    // playing, so the search returns 0.
    def->data.intensities[0].variations = 1;
    EXPECT_EQ(mgr.ChooseEIVDestination(rule, InteractiveMusic::SEARCH_VARIATION, MusicId("STREET_A"), 29, 29,
                                       InteractiveMusic::INTENSITY_LOW),
              0u);
    // No transition bridge and the same piece: nothing to do, taken.
    InteractiveMusic::BridgeDestinationType dest;
    EXPECT_FALSE(mgr.BridgeStreams(dest, MusicId("RUN_LOW"), MusicId("RUN_LOW"), 26, 26));  // player 0 is not interactive
}

TEST_F(Interactive, ASeamlessBridgePlaysItsPieceThenArrivesAtTheDestination) {
    formats::IMusicData d = data;
    formats::IMusicBridge b;
    b.use = formats::kBridgeTransition;
    b.behaviour = formats::kBridgeSeamless;
    b.toEvent = InteractiveMusic::EventRunning;
    b.bridgeCount = 1;
    b.bridgeOrDelay = 4;  // BRIDGE_HIT
    d.bridges = {b};
    Load(d);
    Step(3);
    ASSERT_NE(InteractiveMusic::CurEvent.event, nullptr);
    // About one second of the street piece, so that it is truly playing when the bridge is chosen.
    Step(30);
    world.world.movement = 1.0f;
    Step(20);
    EXPECT_TRUE(InteractiveMusic::BridgeMgr.IsBridging());
    // The current event already names the destination while the bridge is still under way, so it
    // says nothing yet about what is heard.
    EXPECT_EQ(InteractiveMusic::CurEvent.event, InteractiveMusic::GetEventInfo(InteractiveMusic::EventRunning));
    // The street's pass ends, the bridge piece plays a pass, then running.
    bool heardBridge = false;
    // The limit of 200 rounds, 12.8 s of sound, makes a bridge that never finishes fail the checks
    // below instead of hanging the test.
    for (int i = 0; i < 200 && InteractiveMusic::BridgeMgr.IsBridging(); ++i) {
        std::vector<int16_t> out(2048 * 2);
        // A seamless change waits for a pass to end, and a pass advances only as samples are
        // rendered. 2048 frames at 32000 Hz are 64 ms, the same as the step below, so sound and
        // clock stay together. A one-second piece takes about 16 rounds.
        AudioWii::sm_System->Render(out.data(), 2048);
        // Looked at in each round, because the bridge piece is heard for one pass and is gone by
        // the end of the loop.
        heardBridge = heardBridge || Playing() == Id("BRIDGE_HIT");
        Step(1, 64);
    }
    EXPECT_TRUE(heardBridge);
    EXPECT_FALSE(InteractiveMusic::BridgeMgr.IsBridging());
    // The stream, the event and the player must all agree on the destination once the bridge is
    // over.
    EXPECT_EQ(Playing(), Id("RUN_LOW"));
    EXPECT_EQ(InteractiveMusic::CurEvent.piece, MusicId("RUN_LOW"));
    EXPECT_EQ(P0().Current().m_nHash, MusicId("RUN_LOW"));
}
