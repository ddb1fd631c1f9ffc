// The world's own sounds over a disc of small banks: emitters placed as
// points, scripted and volume emitters, the streamed source handed to the
// second music player, loops on peds and at points, the crowd's beds and
// the rats' squeaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/AudioWii.h"
#include "game/audio/CrowdModule.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/RatLoopQueue.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/StreamManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/SoundMessages.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/progress/Clock.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"

namespace {

// The looping cues repeat a NULL grain, so they play until something stops them and need no sample
// data. RatDie has no loop and ends by itself.
const char* kWorldBank =
    "cue Fountain\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Birds\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Hum\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Rat1 max=4\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Rat2 max=4\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Rat3 max=4\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Rat4 max=4\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue RatDie\n NULL delay=100\nend\n";
// The beds have a bank of their own, listed below as a MISSION bank, so the crowd test has to wait
// for it to load.
const char* kCrowdBank =
    "cue Lo_Crowd\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Hi_Crowd\n LoopStart\n NULL delay=100\n LoopEnd\nend\n";

uint32_t WorldId(const char* name) { return cSfxAudioManager::ConvertFromString(name); }

// The world as the emitters see it: the area's points, the clock, the
// missions, the triggers and the rats.
class WorldSoundServices : public SoundServicesDouble {
public:
    // Returns -1 for no list at all, which differs from 0 for a list with no points. Points beyond
    // max are left out, and the order is kept, so an index here is also an index into points.
    int EmitterPoints(SoundEmitterPoint* out, int max) const override {
        if (!hasList) return -1;
        int n = 0;
        for (const SoundEmitterPoint& p : points)
            if (n < max) out[n++] = p;
        return n;
    }
    // The interface makes this method const, so the cast is needed to change the stored point.
    // Only bit 0x08 changes: flags of 0x40 become 0x48 when switched off and 0x40 again when
    // switched on. The index must lie within points, as it is not checked.
    void SetEmitterPointOff(int index, bool off) const override {
        auto& p = const_cast<std::vector<SoundEmitterPoint>&>(points)[static_cast<size_t>(index)];
        p.flags = static_cast<uint8_t>(off ? (p.flags | 0x08) : (p.flags & ~0x08));
    }
    // The real clock answers, so a test changes the hour through Clock::ms_nGameClockHours.
    bool TimeInRange(int from, int to) const override {
        return Clock::GetIsTimeInRange(static_cast<unsigned>(from), static_cast<unsigned>(to), 0, 0);
    }
    // One field answers both mission questions: -1 means that no mission runs, and 0 or more is
    // the running one.
    bool OnMission() const override { return topMission >= 0; }
    int RunningTopMission() const override { return topMission; }
    // The position is ignored. A test puts the listener in a trigger by setting insideTrigger to
    // its index.
    int TriggerContains(int trigger, const CVector&) const override { return trigger == insideTrigger ? 1 : 0; }
    // The two vectors are read by the same index, so ratDistances needs an entry for each rat. The
    // distance is what the test wrote, not one measured from the ped's position.
    int Rats(CEntity** out, float* distance, int max) const override {
        int n = 0;
        for (size_t i = 0; i < rats.size() && n < max; ++i, ++n) {
            out[n] = rats[i];
            distance[n] = ratDistances[i];
        }
        return n;
    }

    bool hasList = true;
    std::vector<SoundEmitterPoint> points;
    int topMission = -1;
    int insideTrigger = -1;
    std::vector<CEntity*> rats;
    std::vector<float> ratDistances;
};

// The label becomes the id that the tests look the emitter up by, while the sound is turned into
// an emitter index. That index is narrowed to 16 bits, so a result of -1 would be stored as
// 0xFFFF.
SoundEmitterPoint EmitterAt(const char* label, CVector at, const char* sound, int curve = 2) {
    SoundEmitterPoint p;
    p.position = at;
    p.emitterId = WorldId(label);
    p.sfxIndex = static_cast<uint16_t>(cSfxAudioManager::GetEmitterID(WorldId(sound)));
    p.curve = static_cast<uint8_t>(curve);
    p.weatherMask = 0x3F;
    return p;
}

// Starts from an ordinary point and replaces its flags with 0x40, which marks it as streamed. The
// volume is in hundredths, so 80 is offered as 0.8 before any lowering. A mission of -1 ties the
// point to none.
SoundEmitterPoint StreamAt(const char* label, CVector at, const char* stream, int mission) {
    SoundEmitterPoint p = EmitterAt(label, at, "Hum", 3);
    p.flags = 0x40;
    p.streamHash = WorldId(stream);
    p.volume = 80;
    p.mission = mission;
    return p;
}

// Runs the real queues over two small banks made from text. What the game world would answer comes
// from services, which a test changes between frames.
class WorldSounds : public testing::Test {
protected:
    // The area and the hour are globals that outlive the test, so they are saved before being set.
    // The banks must be on the disc before Mount lists it, and the engine starts after that.
    void SetUp() override {
        CPools::Initialise();
        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea = CGameState::currArea;
        keepHour = Clock::ms_nGameClockHours;
        CGameState::currArea = 0;
        // Noon, so that the hour ranges in the tests have a known answer.
        Clock::ms_nGameClockHours = 12;
        disc.Bank("World", kWorldBank);
        disc.Bank("Crowd", kCrowdBank);
        disc.Mount("A\\Zero.bnk\tPLAIN\nA\\One.bnk\tPLAIN\nSND\\World.bnk\tSTATIC\nMISSION\\Crowd.bnk\tMISSION\n");
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        // No item an earlier test left holds a slot of the pool.
        gpScreamer->m_pSfxQueue->InitQueue();
        services.hasPlayer = true;
        services.player = CVector(0, 0, 0);
        MusicPlayer::InitPlayers();
        StreamedEmitterMgr.Reset();
        // In the first area, so that the bank manager runs.
        cSfxBankManager::AreaTransition();
        EmitterQueue::SetEmittersOff(false);
    }
    // Runs after a failed assertion too, so it undoes what a test may have left in global state,
    // even where the test has its own clean-up. Tracing goes off first, so the clean-up is not
    // recorded.
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        EmitterQueue::Clear();
        EmitterQueue::ClearScriptedEmitter(4, 0, 0, WorldId("Hum"));
        EmitterQueue::LoadVolumeEmitters("", "trigemit.txt");
        cSfxAudioManager::SetTriggerIndex(HashUCstring("Porch"), -1);
        SoundLoopQueue::Clear();
        RatLoopQueue::Clear();
        CrowdModule::Reset();
        StreamedEmitterMgr.Reset();
        StreamManager::StopAllStreams();
        MusicPlayer::InitPlayers();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        ScreamScriptMgrType::getInstance()->Reset();
        // An area change the test began ends here, as the game ends it.
        if (StreamManager::InTransition()) {
            cSfxBankManager::AreaTransition();
            StreamManager::EndOfAreaTransition(false);
        }
        cSfxBankManager::Reset();
        // The loop and rat queues are given ped pointers, so the peds are deleted after those
        // queues have been cleared.
        for (CPed* ped : peds) delete ped;
        CGameState::currArea = keepArea;
        Clock::ms_nGameClockHours = keepHour;
    }
    // Frames of the emitters, the loops and the sound items.
    void Frames(int n) {
        // The queues that start and stop sounds run before UpdateQueue, so a sound started in a
        // frame is also updated in it. The bank manager and the disc follow, and so a bank may
        // need several frames to load.
        for (int i = 0; i < n; ++i) {
            CTimer::m_snTimeInMilliseconds += 33;
            EmitterQueue::ServiceEmitterQueue();
            SoundLoopQueue::ServiceSoundLoopQueue();
            RatLoopQueue::ServiceRatQueue();
            CrowdModule::UpdateCrowd();
            gpScreamer->m_pSfxQueue->UpdateQueue();
            cSfxBankManager::Service();
            platform::DiscPump();
            ScreamScriptMgrType::getInstance()->Process();
            AudioWii::UpdateAudioDevice();
        }
    }
    // The fixture keeps the ped and deletes it in TearDown, so a test must not delete it itself.
    CPed* PedAt(CVector at) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        ped->SetPosition(at);
        peds.push_back(ped);
        return ped;
    }

    SoundDisc disc;
    WorldSoundServices services;
    std::vector<CPed*> peds;
    int keepArea = 0;
    uint8_t keepHour = 12;
};

TEST_F(WorldSounds, EmitterPointsPlayWithinTheirRangeHoursAndMissionOnceEach) {
    // SpoutTwin has the same place and sound as Spout and comes after it, so it is the one left
    // out. Far lies 40 units off, outside the range of curve 2, while the others are 5 or 6 units
    // from the player.
    services.points = {EmitterAt("Spout", CVector(5, 0, 0), "Fountain"),
                       EmitterAt("SpoutTwin", CVector(5, 0, 0), "Fountain"),
                       EmitterAt("Far", CVector(40, 0, 0), "Fountain"),
                       EmitterAt("Night", CVector(0, 6, 0), "Birds"),
                       EmitterAt("Always", CVector(0, -6, 0), "Birds"),
                       EmitterAt("OffMission", CVector(-6, 0, 0), "Hum")};
    // The range runs over midnight: 12 is outside it, and 23, set further down, is inside.
    services.points[3].startHour = 22;
    services.points[3].endHour = 6;
    services.points[4].startHour = services.points[4].endHour = 9;
    services.points[5].mission = 4;
    // With flag 0x20 the mission number works the other way round. The point plays while no
    // mission runs and stops when mission 4 does.
    services.points[5].flags = 0x20;
    Frames(3);
    EXPECT_NE(EmitterQueue::EmitterSound(WorldId("Spout")), nullptr);
    EXPECT_FALSE(EmitterQueue::HasEmitter(WorldId("SpoutTwin"))) << "one emitter a place";
    EXPECT_FALSE(EmitterQueue::HasEmitter(WorldId("Far"))) << "beyond its curve's range";
    EXPECT_FALSE(EmitterQueue::HasEmitter(WorldId("Night"))) << "noon is outside 22 to 6";
    EXPECT_NE(EmitterQueue::EmitterSound(WorldId("Always")), nullptr) << "equal hours: always";
    EXPECT_NE(EmitterQueue::EmitterSound(WorldId("OffMission")), nullptr) << "its mission is not running";

    Clock::ms_nGameClockHours = 23;
    services.topMission = 4;
    Frames(2);
    EXPECT_NE(EmitterQueue::EmitterSound(WorldId("Night")), nullptr);
    EXPECT_FALSE(EmitterQueue::HasEmitter(WorldId("OffMission"))) << "stops as its mission starts";

    // The player walks away: each stops past its range.
    services.player = CVector(200, 0, 0);
    Frames(2);
    EXPECT_EQ(EmitterQueue::ActiveEmitters(), 0);
}

TEST_F(WorldSounds, PointsWithBadFieldsAreLeftOutAndTheRestStillPlay) {
    // Each of these points has one thing wrong and lies within 4 units of the player, so distance
    // cannot be why it stays silent.
    SoundEmitterPoint badCurve = EmitterAt("BadCurve", CVector(1, 0, 0), "Hum");
    badCurve.curve = 40;
    SoundEmitterPoint badHours = EmitterAt("BadHours", CVector(2, 0, 0), "Hum");
    badHours.startHour = 99;
    badHours.endHour = 3;
    SoundEmitterPoint badMission = EmitterAt("BadMission", CVector(3, 0, 0), "Hum");
    badMission.mission = -1000000;
    SoundEmitterPoint noSound = EmitterAt("NoSound", CVector(4, 0, 0), "Hum");
    noSound.sfxIndex = 0xFFFF;
    services.points = {badCurve, badHours, badMission, noSound, EmitterAt("Good", CVector(0, 3, 0), "Fountain")};
    Frames(3);
    for (const char* bad : {"BadCurve", "BadHours", "BadMission"}) EXPECT_FALSE(EmitterQueue::HasEmitter(WorldId(bad))) << bad;
    // Looks at the sound and not at HasEmitter, so the test does not settle whether such a point
    // gets an emitter, just that nothing is heard from it.
    EXPECT_EQ(EmitterQueue::EmitterSound(WorldId("NoSound")), nullptr) << "an unknown sound plays nothing";
    EXPECT_NE(EmitterQueue::EmitterSound(WorldId("Good")), nullptr);

    // No list: nothing new, nothing broken.
    EmitterQueue::Clear();
    services.hasList = false;
    Frames(2);
    EXPECT_EQ(EmitterQueue::ActiveEmitters(), 0);
}

TEST_F(WorldSounds, EnablingByNameAndTheObjectSwitchTurnAPointOffAndOn) {
    services.points = {EmitterAt("Radio", CVector(3, 0, 0), "Hum")};
    Frames(2);
    ASSERT_TRUE(EmitterQueue::HasEmitter(WorldId("Radio")));
    // The point stays in the list and in range, so the name alone keeps it from starting again
    // during the next frames.
    EmitterQueue::EnableEmitter(WorldId("Radio"), false);
    Frames(2);
    EXPECT_FALSE(EmitterQueue::HasEmitter(WorldId("Radio")));
    EmitterQueue::EnableEmitter(WorldId("Radio"), true);
    Frames(2);
    EXPECT_TRUE(EmitterQueue::HasEmitter(WorldId("Radio")));
    // Breaking the object it stands on switches it off; well away, nothing.
    EmitterQueue::ToggleObjectEmitter(CVector(9, 0, 0), true);
    Frames(1);
    EXPECT_TRUE(EmitterQueue::HasEmitter(WorldId("Radio")));
    EmitterQueue::ToggleObjectEmitter(CVector(3.5f, 0.5f, 0), true);
    Frames(2);
    EXPECT_FALSE(EmitterQueue::HasEmitter(WorldId("Radio")));
}

TEST_F(WorldSounds, AMissionsStreamedPointBeatsANearerOneAndReachesTheSecondPlayer) {
    services.points = {StreamAt("NearRadio", CVector(2, 0, 0), "NearTune.vkx", -1),
                       StreamAt("MissionRadio", CVector(20, 0, 0), "MissionTune.vkx", 3),
                       StreamAt("FarRadio", CVector(10, 0, 0), "FarTune.vkx", -1)};
    services.topMission = -1;
    // The queue is serviced directly and not through Frames, so the offer can be read before
    // Update acts on it. NearRadio at 2 units beats FarRadio at 10, and MissionRadio is no
    // candidate while its mission is not running.
    EmitterQueue::ServiceEmitterQueue();
    ASSERT_TRUE(StreamedEmitterMgr.Offer().valid);
    EXPECT_EQ(StreamedEmitterMgr.Offer().stream, WorldId("NearTune.vkx"));
    StreamedEmitterMgr.Update();
    EXPECT_EQ(StreamedEmitterMgr.m_nStream, WorldId("NearTune.vkx"));

    // The flags become 0x50. MissionRadio, 20 units away, now wins over NearRadio at 2, so the
    // mission counts for more than the distance.
    services.points[1].flags |= 0x10;  // heard during its mission, and outside it
    services.topMission = 3;
    EmitterQueue::ServiceEmitterQueue();
    ASSERT_TRUE(StreamedEmitterMgr.Offer().valid);
    EXPECT_EQ(StreamedEmitterMgr.Offer().stream, WorldId("MissionTune.vkx"));
    EXPECT_TRUE(StreamedEmitterMgr.Offer().mission);
    // The point's volume of 80 gives 0.8, and the running mission lowers it by 0.3 to 0.24.
    EXPECT_FLOAT_EQ(StreamedEmitterMgr.Offer().volume, 0.8f * 0.3f) << "quieter while its mission runs";
    // A nearer offer from elsewhere does not take a mission's place.
    StreamedEmitterMgr.SetClosest(WorldId("TvShow.vkx"), 1.0f, CVector(1, 0, 0), 1.0f, 1, false, 0, 0, false);
    EXPECT_EQ(StreamedEmitterMgr.Offer().stream, WorldId("MissionTune.vkx"));
    StreamedEmitterMgr.Update();
    EXPECT_EQ(StreamedEmitterMgr.m_nStream, WorldId("MissionTune.vkx"));
    // Player 1 is the second player, as they are counted from 0. Its priority shows that the
    // stream was passed on to it and not just noted by the manager.
    EXPECT_EQ(MusicPlayer::Player(1).GetCurPriority(), MUSIC_PRIORITY_EMITTER);

    // With nothing offered the stream stops.
    services.points.clear();
    // A service with no points has to withdraw the last offer, or Update would keep the old stream
    // going.
    EmitterQueue::ServiceEmitterQueue();
    StreamedEmitterMgr.Update();
    EXPECT_EQ(StreamedEmitterMgr.m_nStream, 0u);
}

TEST_F(WorldSounds, ScriptedAndVolumeEmittersStartAndStopWithTheListener) {
    // Without a point list, the emitters found below can come only from the script call and the
    // volume table.
    services.hasList = false;
    EmitterQueue::AddScriptedEmitter(4, 0, 0, WorldId("Hum"), 2, 0x3F);
    Frames(2);
    // A scripted emitter has no label to hash, so it is looked up by -1 as an unsigned id.
    EXPECT_TRUE(EmitterQueue::HasEmitter(static_cast<uint32_t>(-1)));
    // Names the place and sound it was added with. The check that follows runs no frame, so the
    // emitter has to go at once.
    EmitterQueue::ClearScriptedEmitter(4, 0, 0, WorldId("Hum"));
    EXPECT_FALSE(EmitterQueue::HasEmitter(static_cast<uint32_t>(-1)));

    // Each row holds a volume, an area, a sound and a last field of "all", parted by tabs. Both
    // rows are kept as records, although the test plays just the one for Porch.
    EmitterQueue::LoadVolumeEmitters("Porch\tMainMap\tHum\tall\nCellar\tTenement\tFountain\tall\n", "trigemit.txt");
    ASSERT_EQ(EmitterQueue::RecordCount(), 2);
    const uint32_t porch = HashUCstring("Porch");
    // Ties the volume's name to trigger 7. Until then the table holds the name alone. The volume
    // is found by HashUCstring of its name, while the sound still goes by WorldId.
    cSfxAudioManager::SetTriggerIndex(porch, 7);
    Frames(2);
    EXPECT_FALSE(EmitterQueue::VolumeEmitterExists(porch, WorldId("Hum"))) << "outside the trigger";
    services.insideTrigger = 7;
    Frames(2);
    EXPECT_TRUE(EmitterQueue::VolumeEmitterExists(porch, WorldId("Hum")));
    // The listener stays inside the trigger here, so the switch alone takes the emitter away. Its
    // record is kept, and one frame after switching back on it plays again.
    EmitterQueue::SetEmittersOff(true);
    Frames(1);
    EXPECT_FALSE(EmitterQueue::VolumeEmitterExists(porch, WorldId("Hum"))) << "switched off with the emitters";
    EmitterQueue::SetEmittersOff(false);
    Frames(1);
    EXPECT_TRUE(EmitterQueue::VolumeEmitterExists(porch, WorldId("Hum")));
    services.insideTrigger = -1;
    Frames(1);
    EXPECT_FALSE(EmitterQueue::VolumeEmitterExists(porch, WorldId("Hum")));
}

TEST_F(WorldSounds, LoopsPlayOncePerHostAndAreDroppedPastTheirRange) {
    // The two peds stand on either side of the limit: 30 units is still in range and 31 is not.
    CPed* near = PedAt(CVector(30, 0, 0));
    CPed* far = PedAt(CVector(31, 0, 0));
    const uint32_t hum = WorldId("Hum");
    const uint32_t splash = WorldId("Fountain");
    EXPECT_TRUE(SoundLoopQueue::AddSoundLoopItemPed(near, hum, 0, nullptr));
    EXPECT_FALSE(SoundLoopQueue::AddSoundLoopItemPed(near, hum, 0, nullptr)) << "the same loop twice";
    // The add succeeds although the ped is out of range, because the distance is tested when the
    // queue is serviced. The frame below is what drops this loop.
    EXPECT_TRUE(SoundLoopQueue::AddSoundLoopItemPed(far, hum, 0, nullptr));
    const CVector spot(0, 2, 0);
    // A loop at a point has no host, so it is looked up and removed with both hosts null.
    EXPECT_TRUE(SoundLoopQueue::AddSoundLoopItem(splash, &spot, 0, nullptr));
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(nullptr, nullptr, splash));
    // A fixed loop matches any add of its sound, whatever host is named.
    EXPECT_FALSE(SoundLoopQueue::AddSoundLoopItemPed(near, splash, 0, nullptr));
    Frames(1);
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(near, nullptr, hum)) << "30 m stays";
    EXPECT_FALSE(SoundLoopQueue::IsPlaying(far, nullptr, hum)) << "31 m is dropped";
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(nullptr, nullptr, splash));
    SoundLoopQueue::RemoveSoundLoopItem(nullptr, nullptr, splash);
    EXPECT_FALSE(SoundLoopQueue::IsPlaying(nullptr, nullptr, splash));

    // Ten at most.
    for (int i = 0; i < 12; ++i) SoundLoopQueue::AddSoundLoopItemPed(PedAt(CVector(float(i), 1, 0)), hum, 0, nullptr);
    // The loop on the near ped is still there, and twelve more peds ask for one. The adds past the
    // limit are refused, and no frame runs that could drop a loop for its distance.
    EXPECT_EQ(SoundLoopQueue::Count(), SoundLoopQueue::kMaxLoops);
}

TEST_F(WorldSounds, AnInterruptedPedLosesTheLoopsItStartedUnlessItHoldsTheSamePed) {
    CPed* owner = PedAt(CVector(1, 0, 0));
    CPed* other = PedAt(CVector(2, 0, 0));
    const uint32_t hum = WorldId("Hum");
    // The last argument is the ped that started the loop. Both loops play the same sound, but only
    // this one names the owner, so the removal must go by the starter and not by the sound.
    SoundLoopQueue::AddSoundLoopItemPed(owner, hum, 0, owner);
    SoundLoopQueue::AddSoundLoopItemPed(other, hum, 0, nullptr);
    SoundLoopQueue::RemoveInterruptedSoundLoopItems(owner, false);
    EXPECT_FALSE(SoundLoopQueue::IsPlaying(owner, nullptr, hum));
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(other, nullptr, hum)) << "not the ped's own";
}

TEST_F(WorldSounds, CrowdBedsFollowTheLevelAndFallSilentWhenKilled) {
    CrowdModule::InitCrowd();
    // The beds wait for the crowd's bank, so this runs until the low one appears, for 40 frames at
    // most, instead of counting on a fixed load time.
    for (int i = 0; i < 40 && CrowdModule::LowBed() == nullptr; ++i) Frames(1);
    ASSERT_TRUE(CrowdModule::Active());
    ASSERT_NE(CrowdModule::LowBed(), nullptr);
    ASSERT_NE(CrowdModule::HighBed(), nullptr);
    struct Case {
        int set;
        int low;
        int high;
    };
    // The high bed follows the level and the low bed takes what is left of 1024: 512 gives 512 and
    // 512, and 1024 gives 0 and 1024. A setting of 2000 is held to 1024, so the low bed does not
    // go below 0.
    for (const Case& c : {Case{512, 512, 512}, Case{1024, 0, 1024}, Case{2000, 0, 1024}}) {
        CrowdModule::SetController(c.set);
        Frames(1);
        EXPECT_EQ(CrowdModule::LowBed()->Volume(), c.low) << c.set;
        EXPECT_EQ(CrowdModule::HighBed()->Volume(), c.high) << c.set;
    }
    // Excited above its level, the crowd climbs 64 a frame.
    CrowdModule::SetController(300);
    for (int i = 0; i < 4; ++i) CrowdModule::ExciteCrowd();
    Frames(1);
    // One frame adds a single step, 300 + 64 = 364, however often the crowd was excited before it.
    EXPECT_EQ(CrowdModule::Level(), 364);
    // Relaxed below its floor, it is lifted back.
    for (int i = 0; i < 10; ++i) CrowdModule::RelaxCrowd();
    Frames(1);
    EXPECT_GE(CrowdModule::Excitement(), CrowdModule::kFloor);

    CrowdModule::KillCrowd();
    // The beds go at once, before a frame has run, but the module stays active for a while. The
    // loop below gives it up to 40 frames to finish.
    EXPECT_EQ(CrowdModule::LowBed(), nullptr);
    EXPECT_EQ(CrowdModule::HighBed(), nullptr);
    for (int i = 0; i < 40 && CrowdModule::Active(); ++i) Frames(1);
    EXPECT_FALSE(CrowdModule::Active());
    // Two more frames after the shutdown, to catch a bed that the update might start again.
    Frames(2);
    EXPECT_EQ(CrowdModule::LowBed(), nullptr) << "no bed comes back";
}

TEST_F(WorldSounds, RatsSqueakWhileTheyRunNearAndDieWithOneSqueak) {
    CPed* runner = PedAt(CVector(5, 0, 0));
    CPed* sitter = PedAt(CVector(0, 5, 0));
    CPed* distant = PedAt(CVector(0, 0, 12));
    // Only the runner is given a speed. The sitter is just as near, so the difference in their
    // volumes comes from movement alone.
    runner->m_vecMoveSpeed = CVector(0.1f, 0, 0);
    services.rats = {runner, sitter, distant};
    services.ratDistances = {5.0f, 5.0f, 12.0f};
    // Checked twice with the same rats: the second pass must find the loops of the first. Two rats
    // at 5 units get one each and the third, at 12, gets none, so the count is 2.
    gpScreamer->DoRatCheck();
    gpScreamer->DoRatCheck();
    EXPECT_EQ(RatLoopQueue::Count(), 2) << "the same rat twice keeps one loop; one is too far";
    EXPECT_FALSE(RatLoopQueue::RatLoopExists(distant));
    // Twelve frames, or 396 ms, let the loops start and the runner's volume rise above 0.
    Frames(12);
    ASSERT_NE(RatLoopQueue::RatSound(runner), nullptr);
    EXPECT_GT(RatLoopQueue::RatSound(runner)->Volume(), 0);
    ASSERT_NE(RatLoopQueue::RatSound(sitter), nullptr);
    EXPECT_EQ(RatLoopQueue::RatSound(sitter)->Volume(), 0) << "a standing rat is silent";

    // Farther than 10 m its loop ends.
    services.ratDistances[0] = 11.0f;
    gpScreamer->DoRatCheck();
    EXPECT_FALSE(RatLoopQueue::RatLoopExists(runner));

    // Tracing starts here, and the log is emptied, so that sounds played earlier in the test are
    // not counted.
    trace::Enable(true);
    trace::Clear();
    RatLoopQueue::HandleDeath(sitter, false);
    // Counts trace entries that match the whole call, with the id of RatDie and a second argument
    // of 0, so another sound or other arguments would not count.
    int dies = 0;
    for (const std::string& e : trace::Take())
        dies += e == "cSfxAudioManager::PlaySound(" + std::to_string(WorldId("RatDie")) + ", 0)" ? 1 : 0;
    EXPECT_EQ(dies, 1);
    // The runner's loop ended with its distance and the sitter's with its death, so none is left.
    EXPECT_EQ(RatLoopQueue::Count(), 0);
}

}  // namespace
