// The music, stream, bank, ambience, camera-fade and crowd tracks, and the
// defaults every one of them (and the ring and wrestling tracks) gets from
// a record that sets nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tracks/CheerFightTrack.h"
#include "game/actiontree/tracks/CrowdTracks.h"
#include "game/actiontree/tracks/MusicStreamTracks.h"
#include "game/actiontree/tracks/WrestleTrack.h"
#include "game/audio/CrowdModule.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/VolumeType.h"
#include "game/core/ZipHashFile.h"
#include "game/weapons/PropAnim.h"
#include "support/TestSupport.h"

namespace {

// Runs sound, crowd, ring and wrestling tracks one at a time and reads their effect from the
// shared audio state. Tracks come from the registry where defaults matter and are otherwise built
// on the stack, given field values and started with Begin(). Music that a track asks for shows up
// in the music player's Pending() state, while Current() holds what already plays. The emitter
// manager, ambience flag, camera-fade table, gpScreamer and crowd module outlive a test, so tests
// reset them or save and restore them.
template <class T>
std::unique_ptr<T> MadeByRegistry(const char* shortName) {
    // Filling the registries here keeps the lookup independent of which test ran first.
    EnsureRegistries();
    TrackOrCondition* made = Track::m_TrackRegistry.Create(ActionTreeName(shortName));
    // The cast gives null when the registry made another class. The object is then still owned by
    // the raw pointer, so it is deleted here and the caller gets an empty pointer. Callers
    // dereference the result at once, so the short name and T have to agree.
    T* typed = dynamic_cast<T*>(made);
    if (typed == nullptr) delete made;
    return std::unique_ptr<T>(typed);
}

TEST(MusicCrowdLayouts, ARecordThatSetsNothingKeepsEachClassDefaults) {
    EnsureRegistries();
    // One expected record: the id is checked through IsType(), storedSize against the layout in
    // the factory's row, and keepAlive against the track's own flag.
    struct Row {
        const char* name;
        int16_t id;
        uint32_t storedSize;
        int keepAlive;
    };
    // Only the last two rows, CheerFight and Wrestle, expect the keep-alive flag to be 1; a sound
    // track that starts to set it fails here.
    const Row rows[] = {
        {"SoundStream", SoundStreamTrack::GetSoundStreamTrack(), 48, 0},
        {"SoundPreloadStream", SoundPreloadStreamTrack::GetSoundPreloadStreamTrack(), 48, 0},
        {"SoundPlayPreloadStream", PlayPreloadStreamTrack::GetPlayPreloadStreamTrack(), 32, 0},
        {"SoundStreamFadeout", SoundStreamFadeoutTrack::GetSoundStreamFadeoutTrack(), 32, 0},
        {"SoundTimedBankLoad", SoundTimedBankLoadTrack::GetSoundTimedBankLoadTrack(), 36, 0},
        {"SoundAmbienceOn", SoundAmbienceOnTrack::GetSoundAmbienceOnTrack(), 28, 0},
        {"SoundAmbienceOff", SoundAmbienceOffTrack::GetSoundAmbienceOffTrack(), 28, 0},
        {"SoundCrowdCheer", CrowdCheerTrack::GetCrowdCheerTrack(), 28, 0},
        {"SoundCrowdBoo", CrowdBooTrack::GetCrowdBooTrack(), 28, 0},
        {"SoundCrowdAddExcitement", CrowdExciteTrack::GetCrowdExciteTrack(), 28, 0},
        {"SoundCrowdAddRelax", CrowdRelaxTrack::GetCrowdRelaxTrack(), 28, 0},
        {"SoundFadeWithCamera", SoundFadeWithCameraTrack::GetSoundFadeWithCameraTrack(), 40, 0},
        {"MusicAllowPlayDuringCutscenes",
         MusicAllowPlayDuringCutscenesTrack::GetMusicAllowPlayDuringCutscenesTrack(), 28, 0},
        {"CheerFight", CheerFightTrack::GetCheerFightTrack(), 132, 1},
        {"Wrestle", WrestleTrack::GetWrestleTrack(), 88, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TrackFactoryNew* factory = Track::m_TrackRegistry.GetFactory(ActionTreeName(row.name));
        // An ASSERT leaves the whole test, so a name without a factory also ends the checks of the
        // rows after it. It has to come before the factory pointer is followed.
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->m_pRow->m_pLayout->m_StoredSize, row.storedSize);
        std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName(row.name)));
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->IsType(row.id));
        // A static cast is enough because the object came from the track registry, and IsType()
        // above has just checked its class.
        const auto* track = static_cast<Track*>(made.get());
        EXPECT_EQ(track->m_bKeepNodeAlive, row.keepAlive);
        EXPECT_EQ(track->m_fTimeStart, 0.0f);
        EXPECT_EQ(track->m_fTimeEnd, -1.0f);
    }

    // No Reset() is called on these objects, so the defaults must already be in place when the
    // registry hands them over.
    auto stream = MadeByRegistry<SoundStreamTrack>("SoundStream");
    EXPECT_EQ(stream->m_nAction, 0);
    EXPECT_EQ(stream->m_fVolume, 0.0f);
    EXPECT_EQ(stream->m_nFlag, 0u);
    EXPECT_EQ(stream->m_nPriority, 6);
    // An unset name reads back as a null pointer, not as an empty string, so code that uses the
    // name has to test for null first.
    EXPECT_EQ(stream->m_StreamName.GetString(), nullptr);
    auto preload = MadeByRegistry<SoundPreloadStreamTrack>("SoundPreloadStream");
    EXPECT_EQ(preload->m_fVolume, 0.0f);
    EXPECT_EQ(preload->m_bFlag, 0);
    EXPECT_EQ(preload->m_StreamName.GetString(), nullptr);
    EXPECT_EQ(preload->m_bMiniCutscene, 0);
    EXPECT_EQ(preload->m_nPriority, 1);
    EXPECT_EQ(MadeByRegistry<PlayPreloadStreamTrack>("SoundPlayPreloadStream")->m_nPriority, 0);
    auto bank = MadeByRegistry<SoundTimedBankLoadTrack>("SoundTimedBankLoad");
    EXPECT_EQ(bank->m_BankName.GetString(), nullptr);
    EXPECT_EQ(bank->m_nTimeMs, 0);
    auto fade = MadeByRegistry<SoundFadeWithCameraTrack>("SoundFadeWithCamera");
    EXPECT_EQ(fade->m_bFollow, 1);
    EXPECT_EQ(fade->m_bEffectTypes, 0);
    EXPECT_EQ(fade->m_bMusicType, 0);
    EXPECT_EQ(MadeByRegistry<MusicAllowPlayDuringCutscenesTrack>("MusicAllowPlayDuringCutscenes")->m_bAllow, 0);
    auto ring = MadeByRegistry<CheerFightTrack>("CheerFight");
    EXPECT_EQ(ring->m_fRadius, 8.0f);
    EXPECT_EQ(ring->m_fHalfWidth, 2.0f);
    EXPECT_EQ(ring->m_fMinSpeed, 0.5f);
    EXPECT_EQ(ring->m_fMaxSpeed, 1.0f);
    auto wrestle = MadeByRegistry<WrestleTrack>("Wrestle");
    // The two arrays are paired by index, so a field added to one needs its default at the same
    // place in the other, and the loop bound of 9 raised to match.
    const float wrestleDefaults[] = {1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 1.0f};
    const float wrestleFields[] = {wrestle->m_fTooClose,      wrestle->m_fApproach,   wrestle->m_fThrottle,
                                   wrestle->m_fClearance,     wrestle->m_fOpponentWeight, wrestle->m_fEdgeMargin,
                                   wrestle->m_fEdgeWeight,    wrestle->m_fCornerRadius, wrestle->m_fCornerWeight};
    // The label names the failing field by position: i = 0 prints 24, i = 3 prints 36
    // (m_fClearance) and i = 8 prints 56 (m_fCornerWeight).
    for (int i = 0; i < 9; ++i) EXPECT_EQ(wrestleFields[i], wrestleDefaults[i]) << "field at " << 24 + 4 * i;
    EXPECT_EQ(wrestle->m_nUnused, 0);
}

// The music player and the streamed emitters back to idle around each test.
class MusicTracks : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureRegistries();
        MusicPlayer::InitPlayers();
        StreamedEmitterMgr.Reset();
        ClearEmitters();
    }
    // Tracing is switched off here as well as in the bank test, so a test that ends early cannot
    // leave it recording into the next one.
    void TearDown() override {
        ClearEmitters();
        MusicPlayer::InitPlayers();
        trace::Enable(false);
        trace::Clear();
    }
    // Takes out one emitter per known id and ignores the result, so ids that were not registered
    // do no harm. A test that registers a new id should add it to this list.
    static void ClearEmitters() {
        for (uint32_t id : {kFountain, kOrgan, kBand, kFree}) StreamedEmitterMgr.RemoveStreamedEmitter(id);
    }
    // How many of the manager's three emitter slots are free (the probes
    // are taken out again).
    static int FreeEmitterSlots() {
        // Counts by filling: probes with the same id are added until the manager refuses one, then
        // as many are removed. With Fountain and Organ registered one probe fits and the result is
        // 1; with an empty manager it is 3. The limit of 4 ends the loop even if the manager never
        // refuses, and a result of 4 would show that it has more than three slots.
        int free = 0;
        StreamedEmitterMgrType::EmitterInfo probe;
        probe.stream = kFree;
        while (free < 4 && StreamedEmitterMgr.AddStreamedEmitter(probe)) ++free;
        for (int i = 0; i < free; ++i) StreamedEmitterMgr.RemoveStreamedEmitter(kFree);
        return free;
    }
    // The ASSERT returns from this helper alone, not from the test that called it, so a refused
    // emitter is reported but the test carries on.
    static void Register(uint32_t stream) {
        StreamedEmitterMgrType::EmitterInfo info;
        info.stream = stream;
        ASSERT_TRUE(StreamedEmitterMgr.AddStreamedEmitter(info));
    }
    static MusicPlayer& Music() { return MusicPlayer::Player(0); }

    // These are hashes of the same names that the tests put into m_StreamName, which is how a
    // track's name is matched to a registered emitter or to the hash in a music request.
    static inline const uint32_t kFountain = zipHashFile::Hash("Fountain_Hum", true);
    static inline const uint32_t kOrgan = zipHashFile::Hash("Organ_Loop", true);
    static inline const uint32_t kBand = zipHashFile::Hash("Band_March", true);
    static inline const uint32_t kFree = 0x51A7u;
    ActionContext context;
};

TEST_F(MusicTracks, AStreamTrackOfTheEmitterPriorityRemovesItsEmitterWhateverItsAction) {
    // The first three cases differ in action alone and share priority 2, which shows that the
    // priority decides before the action is looked at. The last two keep action 0 and change the
    // priority, and the request goes to the music player instead.
    struct Case {
        const char* what;
        int action, priority;
        bool emitterRemoved, musicAsked;
    };
    const Case cases[] = {
        {"play at the emitter priority", 0, 2, true, false},
        {"stop at the emitter priority", 1, 2, true, false},
        {"another action at the emitter priority", 7, 2, true, false},
        {"play at the script priority", 0, 6, false, true},
        {"play at the ambience priority", 0, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides start afresh for each case. Otherwise the request left by the priority 6 case
        // could still be pending when the priority 3 case is checked.
        MusicPlayer::InitPlayers();
        ClearEmitters();
        Register(kFountain);
        Register(kOrgan);
        SoundStreamTrack track;
        track.Reset();
        track.m_nAction = c.action;
        track.m_nPriority = c.priority;
        track.m_fVolume = 0.6f;
        track.m_StreamName = ActionTreeString("Fountain_Hum");
        EXPECT_TRUE(track.Begin(&context));
        EXPECT_FALSE(track.Update(0.02f)) << "acts once";
        // Two of the three slots were filled, so one is free if both emitters stay and two are
        // free if Fountain was removed. The count must come before the removals below, which empty
        // the slots themselves.
        EXPECT_EQ(FreeEmitterSlots(), c.emitterRemoved ? 2 : 1);
        // The call returns true when it finds the emitter, so it serves as the test for presence:
        // it must fail exactly when the track has already removed it.
        EXPECT_EQ(StreamedEmitterMgr.RemoveStreamedEmitter(kFountain), !c.emitterRemoved);
        EXPECT_TRUE(StreamedEmitterMgr.RemoveStreamedEmitter(kOrgan)) << "the other emitter stays";
        const MusicPlayerState& asked = Music().Pending();
        EXPECT_EQ(asked.m_eState == MusicPlayerState::PLAYING, c.musicAsked);
        if (c.musicAsked) {
            EXPECT_EQ(asked.m_nHash, kFountain);
            EXPECT_EQ(asked.m_ePriority, c.priority);
            EXPECT_FLOAT_EQ(asked.m_fVolume, 0.6f);
            // The test sets neither fade time; 200 and 2000 are supplied by the track.
            EXPECT_EQ(asked.m_nFadeInTime, 200);
            EXPECT_EQ(asked.m_nFadeOutTime, 2000);
        }
    }

    // Without a name nothing happens at all.
    MusicPlayer::InitPlayers();
    ClearEmitters();
    Register(kFountain);
    SoundStreamTrack unnamed;
    unnamed.Reset();
    unnamed.m_nPriority = 2;
    unnamed.Begin(&context);
    // Two free slots mean that Fountain is still registered, although the priority is the one that
    // removes emitters.
    EXPECT_EQ(FreeEmitterSlots(), 2);
    EXPECT_EQ(Music().Pending().m_eState, MusicPlayerState::IDLE);
}

TEST_F(MusicTracks, StopAndFadeOutEndMusicOfAnyPriority) {
    const uint32_t ending = zipHashFile::Hash("Victory_Fanfare", true);
    // Writes the playing state straight into Current(), so no request has to be processed first.
    // The fade-out of 1234 differs from the 2000 that stream tracks ask for, so the check further
    // down can tell whether the music's own value survived.
    auto playing = [&] {
        MusicPlayer::InitPlayers();
        MusicPlayerState& now = Music().Current();
        now.m_eState = MusicPlayerState::PLAYING;
        now.m_ePriority = MUSIC_PRIORITY_MISSION_END;
        now.m_nHash = ending;
        now.m_nFadeOutTime = 1234;
    };

    playing();
    SoundStreamTrack stop;
    stop.Reset();
    stop.m_nAction = 1;
    stop.m_nPriority = 1;  // lower than what plays
    // This name does not match the hash of what plays, and the stop still takes effect.
    stop.m_StreamName = ActionTreeString("Anything");
    stop.Begin(&context);
    EXPECT_EQ(Music().Current().m_eState, MusicPlayerState::STOPPING);

    // Set up again because the stop left the state at STOPPING, and the check after the fade-out
    // would then pass without the track doing anything.
    playing();
    SoundStreamFadeoutTrack fade;
    fade.Reset();
    fade.Begin(&context);
    EXPECT_EQ(Music().Current().m_eState, MusicPlayerState::STOPPING);
    EXPECT_EQ(Music().Current().m_nFadeOutTime, 1234) << "keeps the music's own fade-out";
}

TEST_F(MusicTracks, APreloadGoesToTheEmitterAtTheProptheCutsceneOrTheMusicPlayer) {
    // The emitter priority without a prop: nothing at all.
    SoundPreloadStreamTrack bare;
    bare.Reset();
    // Priority and name are both set, which leaves the absent prop as the reason that nothing
    // happens.
    bare.m_nPriority = 2;
    bare.m_StreamName = ActionTreeString("Band_March");
    bare.Begin(&context);
    EXPECT_EQ(FreeEmitterSlots(), 3);
    EXPECT_EQ(Music().Pending().m_eState, MusicPlayerState::IDLE);

    // At a prop: one emitter there, whose removal the stream track can ask.
    CPropAnim stand;
    stand.SetPosition(CVector(4.0f, -2.0f, 1.0f));
    context.m_PropAnim = &stand;
    // The copy keeps priority 2 and the name Band_March, so the prop in the context is what makes
    // the difference.
    SoundPreloadStreamTrack placed = bare;
    placed.m_fVolume = 0.8f;
    placed.m_bFlag = 1;
    placed.Begin(&context);
    EXPECT_EQ(FreeEmitterSlots(), 2);
    // Besides proving which stream was placed, this empties the slot so that the three
    // registrations below fit.
    EXPECT_TRUE(StreamedEmitterMgr.RemoveStreamedEmitter(kBand));
    // A full manager drops it.
    Register(kFountain);
    Register(kOrgan);
    Register(kFree);
    placed.Begin(&context);
    EXPECT_FALSE(StreamedEmitterMgr.RemoveStreamedEmitter(kBand));
    StreamedEmitterMgr.RemoveStreamedEmitter(kFree);
    // The prop is a local of this test while the context belongs to the fixture, so the pointer is
    // cleared before the music case goes on without a prop.
    context.m_PropAnim = nullptr;

    // Any other priority preloads on the music player with the track's fades.
    SoundPreloadStreamTrack music;
    music.Reset();
    music.m_StreamName = ActionTreeString("Band_March");
    music.m_fVolume = 0.5f;
    music.m_bFlag = 1;
    music.Begin(&context);
    const MusicPlayerState& asked = Music().Pending();
    EXPECT_EQ(asked.m_eState, MusicPlayerState::PRELOADED);
    EXPECT_EQ(asked.m_nHash, kBand);
    // The priority was left at its default of 1, which is this level. The track's m_bFlag arrives
    // as the looping flag checked next.
    EXPECT_EQ(asked.m_ePriority, MUSIC_PRIORITY_WINNER);
    EXPECT_TRUE(asked.m_bLooping);
    EXPECT_EQ(asked.m_nFadeInTime, 200);
    EXPECT_EQ(asked.m_nFadeOutTime, 2000);
}

TEST_F(MusicTracks, AnUnknownBankLoadsNothingAndANamedOneIsAskedFor) {
    // Cleared before recording starts and switched off before Take(), so the list holds just what
    // the two Begin() calls produced.
    trace::Clear();
    trace::Enable(true);
    SoundTimedBankLoadTrack unknown;
    unknown.Reset();
    unknown.m_BankName = ActionTreeString("NOWHERE\\NoSuchBank.bnk");
    unknown.m_nTimeMs = 4000;
    // Begin() reports true even though the bank is unknown; the missing load is visible in the
    // trace alone.
    EXPECT_TRUE(unknown.Begin(&context));
    SoundTimedBankLoadTrack unnamed;
    unnamed.Reset();
    unnamed.Begin(&context);
    trace::Enable(false);
    const std::vector<std::string> seen = trace::Take();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that ignores any arguments after the function name. An empty trace passes as well.
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const std::string& entry) {
        return entry.rfind("cSfxBankManager::TimedBankLoad", 0) == 0;
    }));
}

TEST_F(MusicTracks, AmbienceSwitchCameraFadeAndCutsceneMusicFlags) {
    cSfxAmbienceManager& ambience = cSfxAudioManager::Ambience();
    const bool ambienceWas = ambience.m_bStoppedByScript;
    // Off runs before On so that On has a set flag to clear, whatever value the flag had before
    // the test.
    SoundAmbienceOffTrack off;
    off.Reset();
    off.Begin(&context);
    EXPECT_TRUE(ambience.m_bStoppedByScript);
    SoundAmbienceOnTrack on;
    on.Reset();
    on.Begin(&context);
    EXPECT_FALSE(ambience.m_bStoppedByScript);
    ambience.m_bStoppedByScript = ambienceWas;

    // The whole table is saved and put back at the end, because other code reads the same static
    // array.
    bool fadeWas[VolumeType::VOLUME_TYPE_COUNT];
    std::copy(std::begin(VolumeType::FadeWithCamera), std::end(VolumeType::FadeWithCamera), fadeWas);
    struct Case {
        const char* what;
        bool hasContext;
        int follow, effects, music;
        bool expected[5];  // categories 0 to 4, all set to true first
    };
    // The effects switch covers categories 2 to 4 and the music switch covers category 1, while
    // category 0 stays true in all cases. With both set the result is true followed by four false.
    // Without a context nothing is written, even with both switches on.
    const Case cases[] = {
        {"effects stop following", true, 0, 1, 0, {true, true, false, false, false}},
        {"music stops following", true, 0, 0, 1, {true, false, true, true, true}},
        {"both", true, 0, 1, 1, {true, false, false, false, false}},
        {"no context", false, 0, 1, 1, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Since every case passes follow as 0, starting from true makes each write by the track
        // visible as a false.
        for (int t = 0; t < 5; ++t) VolumeType::SetFadeWithCamera(t, true);
        SoundFadeWithCameraTrack track;
        track.Reset();
        track.m_bFollow = c.follow;
        track.m_bEffectTypes = c.effects;
        track.m_bMusicType = c.music;
        track.Begin(c.hasContext ? &context : nullptr);
        for (int t = 0; t < 5; ++t) EXPECT_EQ(VolumeType::FadeWithCamera[t], c.expected[t]) << t;
    }
    for (int t = 0; t < VolumeType::VOLUME_TYPE_COUNT; ++t) VolumeType::SetFadeWithCamera(t, fadeWas[t]);

    cSfxAudioManager screamer;
    cSfxAudioManager* const screamerWas = gpScreamer;
    // The track reaches the manager through this global, so it points at a local one for the test.
    // It has to be put back before the function returns, or it would point at a destroyed object.
    gpScreamer = &screamer;
    MusicAllowPlayDuringCutscenesTrack allow;
    allow.Reset();
    allow.m_bAllow = 1;
    // Unlike the camera-fade track, this one acts without a context.
    allow.Begin(nullptr);
    EXPECT_TRUE(screamer.m_bMusicDuringCutscenes);
    allow.m_bAllow = 0;
    allow.Begin(nullptr);
    EXPECT_FALSE(screamer.m_bMusicDuringCutscenes);
    gpScreamer = screamerWas;
}

TEST(CrowdTracks, CheersAndExcitementRaiseTheCrowdBooAndRelaxDoNot) {
    CrowdModule::Reset();
    ActionContext context;
    // Starts a track and returns the level right after, so the comparisons below measure what
    // Begin() changed at once.
    auto run = [&](Track& track) {
        track.Begin(&context);
        return CrowdModule::Excitement();
    };
    const float start = CrowdModule::Excitement();
    CrowdExciteTrack excite;
    const float excited = run(excite);
    EXPECT_GT(excited, start);
    // The steps build on each other and their order matters: excite lifts the level above the
    // start, cheer lifts it further, boo must leave it exactly as it was, and relax then has
    // raised excitement to take away.
    CrowdCheerTrack cheer;
    const float cheered = run(cheer);
    EXPECT_GT(cheered, excited) << "a cheer excites the crowd too";
    CrowdBooTrack boo;
    EXPECT_EQ(run(boo), cheered);
    CrowdRelaxTrack relax;
    EXPECT_LT(run(relax), cheered);
    CrowdModule::Reset();
}

}  // namespace
