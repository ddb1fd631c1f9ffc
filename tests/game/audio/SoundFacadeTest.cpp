// The audio façade over a disc of small banks: playing sounds, the sound
// items and their queue, the frame's menu pause, restarts and area changes,
// the managed loops, the skateboard, the special sounds and the footsteps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/SurfaceTables.h"
#include "game/audio/StreamManager.h"
#include "game/audio/AudioWii.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SkateboardSound.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/SpecialSounds.h"
#include "game/audio/SurfaceSoundCode.h"
#include "game/audio/VolumeType.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/flow/SoundServicesImpl.h"
#include "game/peds/ClothingManager.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"

namespace {

// Cues that run until stopped, and one-shots named as the front end's.
const char* kFacadeBank =
    "cue Hum\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Drone\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Walk\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue NavUpXX\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Generic_Pickup\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue W_Generic_Picku\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Blip\n NULL\nend\n";

// Turns a cue's name, as written in the bank text above, into the id that the playing calls take,
// using the manager's own conversion so that the ids made here match those of the loaded bank.
uint32_t Id(const char* name) { return cSfxAudioManager::ConvertFromString(name); }

// Gives each test a fresh engine with one real bank on a made-up disc, and stands in for the game
// with a services double. Much of the state sits in globals and singletons that outlive a test, so
// TearDown has to put back what a test may have changed: pause flags, queue, loops, skateboard,
// scripts, banks and the current area.
class SoundFacade : public testing::Test {
protected:
    // The order matters: pools and engine come first, and the bank and the disc's list must exist
    // before the bank manager is initialised, since it works from what is mounted. A new bank goes
    // after the first two entries of the list, which are placeholders with no content behind them
    // here.
    void SetUp() override {
        CPools::Initialise();
        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea = CGameState::currArea;
        CGameState::currArea = 0;
        disc.Bank("Facade", kFacadeBank);
        // Banks 0 and 1 are never loaded by hand.
        disc.Mount("A\\Zero.bnk\tPLAIN\nA\\One.bnk\tPLAIN\nSND\\Facade.bnk\tSTATIC\n");
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        // The flag is cleared so that Initialise starts from the same state in each test, whatever
        // an earlier one left in it.
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        services.hasPlayer = true;
        // With the player at the origin, a position given in a test is also the offset from the
        // player, so CVector(89, 0, 0) is a sound 89 metres away.
        services.player = CVector(0, 0, 0);
        trace::Enable(true);
        // Clearing last drops what was traced before, so the counts in a test cover its own calls
        // only.
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        SkateboardSoundMgr::Reset();
        gpScreamer->m_bSoundPaused = false;
        gpScreamer->m_bScriptPaused = false;
        ScreamScriptMgrType::getInstance()->Reset();
        // An area change a test began ends here, as the game ends it, so
        // the streams are not left waiting for it in the tests after.
        if (StreamManager::InTransition()) {
            cSfxBankManager::AreaTransition();
            StreamManager::EndOfAreaTransition(false);
        }
        cSfxBankManager::Reset();
        CGameState::currArea = keepArea;
    }
    // Matches only at position 0: rfind with a start of 0 cannot find the prefix further along.
    // Whatever an entry holds after the function's name therefore does not affect the count.
    static int Count(const std::vector<std::string>& entries, const std::string& prefix) {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    SFXQueue& Queue() { return *gpScreamer->m_pSfxQueue; }

    SoundDisc disc;
    SoundServicesDouble services;
    int keepArea = 0;
};

// The two positions lie one metre either side of the limit, so a change of the limit or of the
// comparison shows at once. Full volume is 1024 throughout these tests.
TEST_F(SoundFacade, PositionalSoundsAreRefusedBeyondNinetyMetresUnlessTheCallbackDrivesThem) {
    const CVector near(89, 0, 0);
    const CVector far(91, 0, 0);
    SFXItem* item = gpScreamer->PlaySound(Id("Hum"), &near, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Volume(), 1024);
    EXPECT_EQ(gpScreamer->PlaySound(Id("Hum"), &far, 0), nullptr);
    // The same 91 metre position that was just refused is accepted when the last three numbers are
    // 125, 126 and 127, but the item starts silent. A caller must not take a non-null item to mean
    // that something can be heard.
    SFXItem* driven = gpScreamer->PlaySound(Id("Hum"), &far, 0, nullptr, 0, 125, 126, 127);
    ASSERT_NE(driven, nullptr);
    EXPECT_EQ(driven->Volume(), 0);
    // The last argument scales the starting volume: 0.5 of the full 1024 gives 512. It is played
    // from 89 metres so that the distance limit plays no part.
    SFXItem* half = gpScreamer->PlaySound(Id("Hum"), &near, 0, nullptr, 0, 120, 0, 0, nullptr, nullptr, 6, true, 0.5f);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->Volume(), 512);
    // Rejected ids play nothing.
    EXPECT_EQ(gpScreamer->PlaySound(Id("BRLHIT01"), nullptr, 0), nullptr);
    EXPECT_EQ(gpScreamer->PlaySound(0xFFFFFFFFull, nullptr, 0), nullptr);
}

TEST_F(SoundFacade, TheQueueHoldsFortyItemsAndReusesTheSlotLastEmptied) {
    std::vector<SFXItem*> items;
    // These sounds have no position, so the distance limit cannot refuse one and a null can only
    // come from the queue being full.
    for (int i = 0; i < 40; ++i) items.push_back(gpScreamer->PlaySound(Id("Hum"), nullptr, 1));
    EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](SFXItem* p) { return p == nullptr; }));
    EXPECT_EQ(gpScreamer->PlaySound(Id("Hum"), nullptr, 1), nullptr);
    // Stop only marks the item. Its slot is taken until two updates have run, so a play made
    // straight after Stop would still find the queue full.
    items[7]->Stop();
    gpScreamer->m_pSfxQueue->UpdateQueue();  // stops the cue
    gpScreamer->m_pSfxQueue->UpdateQueue();  // removes the item
    SFXItem* again = gpScreamer->PlaySound(Id("Hum"), nullptr, 1);
    // Slot 7 is the only one free among the forty, so the new item has to land there; the other
    // thirty-nine are still playing.
    EXPECT_EQ(Queue().At(7), again);
}

TEST_F(SoundFacade, EveryReferenceTurnsNullWhenItsItemEnds) {
    SFXItem* item = gpScreamer->PlaySound(Id("Hum"), nullptr, 1);
    ASSERT_NE(item, nullptr);
    // Several references may watch one item at the same time. All six must be cleared when it
    // goes, because one left behind would later point at whichever sound took over the slot.
    SFXItemPtr refs[6];
    for (SFXItemPtr& r : refs) r.Set(item);
    EXPECT_EQ(refs[5].Get(), item);
    item->Stop();
    Queue().UpdateQueue();
    Queue().UpdateQueue();
    for (const SFXItemPtr& r : refs) EXPECT_EQ(r.Get(), nullptr);
    // A new item in the same slot is not the old references' item.
    SFXItem* next = gpScreamer->PlaySound(Id("Hum"), nullptr, 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(refs[0].Get(), nullptr);
}

TEST_F(SoundFacade, AnItemWhoseCueIsMissingEndsOnItsFirstUpdates) {
    // PlaySound does not find out that the cue is missing: it hands back an item as usual. Callers
    // learn of it only through a reference that turns null, here after two updates, so a non-null
    // result is no proof that the cue exists.
    SFXItem* item = gpScreamer->PlaySound(Id("NoSuchCue"), nullptr, 1);
    ASSERT_NE(item, nullptr);
    SFXItemPtr ref;
    ref.Set(item);
    Queue().UpdateQueue();
    Queue().UpdateQueue();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(Queue().LiveCount(), 0);
}

TEST_F(SoundFacade, FrontEndSoundsPlayByCategoryAndRemotesGetTheirCompanion) {
    // One row for each way a front-end sound can go: the volume category expected on the item
    // returned, and how many further items are started beside it for a remote's speaker.
    struct Case {
        int sound;
        uint8_t remote;
        int category;
        int companions;
    };
    const Case cases[] = {
        {16, 0, 2, 0},  // NavUpXX in the speech category
        {18, 0, 1, 0},  // in music
        {14, 0, 4, 0},  // the default category plays as effects
        {3, 2, 4, 1},   // a pickup on remote 1's speaker too
        {3, 6, 4, 0},   // speaker 6 names no remote
    };
    for (const Case& c : cases) {
        // Each row must count its own starts only; without this the entries of the setup or of a
        // refused expectation would add to the next row.
        trace::Clear();
        SFXItem* item = gpScreamer->PlayFrontEndSound(c.sound, c.remote);
        ASSERT_NE(item, nullptr) << c.sound;
        EXPECT_EQ(item->GetVolumeType(), c.category) << c.sound;
        const std::vector<std::string> t = trace::Take();
        // The item itself accounts for one start. For sound 3 on remote value 2 a second one is
        // expected, so the count is 2, while remote value 6 leaves it at 1.
        EXPECT_EQ(Count(t, "SFXQueue::StartSFX"), 1 + c.companions) << c.sound << " remote " << int(c.remote);
    }
    // A sound number can also be refused outright, so callers have to be ready for null here too.
    EXPECT_EQ(gpScreamer->PlayFrontEndSound(36, 0), nullptr);
}

TEST_F(SoundFacade, AnItemIsQuieterHighAboveIndoorsAndBehindAWall) {
    CGameState::currArea = 5;  // indoors
    // The height of 3.5 enters the formula below as 2.5, which makes f one third. Halfway from
    // there to 1 is two thirds, and 1024 × 2/3 = 682.67 is cut down to 682.
    const CVector above(0, 10, 3.5f);
    SFXItem* item = gpScreamer->PlaySound(Id("Hum"), &above, 0);
    ASSERT_NE(item, nullptr);
    // f = 1 − 0.8 × 2.5 / 3, then halfway to 1 as nothing occludes it.
    EXPECT_EQ(item->GetRequestedVolume(10.0f), 682);
    // Only the height lowered the volume, so switching that cut off brings the same item back to
    // the full 1024.
    item->UseZVolCut(false);
    EXPECT_EQ(item->GetRequestedVolume(10.0f), 1024);

    CGameState::currArea = 0;
    // A second double whose wall can be taken away while the item is playing. It is a new object
    // and shares nothing with the fixture's double, so the player has to be set on it again.
    struct Wall : SoundServicesDouble {
        bool SightBlocked(const CVector&, const CVector&) const override { return blocked; }
        bool blocked = true;
    } wall;
    wall.hasPlayer = true;
    // The occlusion fade is measured on the pause-mode clock, not on the game clock that SetUp
    // sets, so this is the one the test has to move.
    CTimer::m_snTimeInMillisecondsPauseMode = 5000;
    const CVector behind(0, 20, 0);
    SFXItem* hidden = gpScreamer->PlaySound(Id("Hum"), &behind, 0, nullptr, 0, 120, 0, 0);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->Occluded());
    // An occluded item plays at half volume: 1024 × 0.5 = 512.
    EXPECT_EQ(hidden->GetRequestedVolume(20.0f), 512);
    // Clear again: the next test (every 9 to 12 frames) fades back to full
    // over a second.
    wall.blocked = false;
    // Thirteen updates cover the longest gap of twelve frames, so at least one sight test is sure
    // to run. The clock stands still meanwhile, so the fade starts at 5000 whichever update made
    // that test.
    for (int i = 0; i < 13; ++i) Queue().UpdateQueue();
    EXPECT_FALSE(hidden->IsOccluded());
    CTimer::m_snTimeInMillisecondsPauseMode = 5500;
    // Half of the one-second fade has passed at 5500. The value climbs from 0.5 to 1, so halfway
    // it is 0.5 + 0.5 × 0.5 = 0.75.
    EXPECT_NEAR(hidden->GetOcclusionValue(), 0.75f, 0.01f);
    CTimer::m_snTimeInMillisecondsPauseMode = 6100;
    EXPECT_NEAR(hidden->GetOcclusionValue(), 1.0f, 0.001f);
}

// The value is changed in place and the result tells whether it moved. From 100 a step of 32 gives
// 132; the next would give 164 and is held at 150; the third call finds nothing left to do and
// returns false.
TEST_F(SoundFacade, SlewsMoveByTheirStepWithoutPassingTheTarget) {
    int v = 100;
    EXPECT_TRUE(SFXItem::ComputeSlew(v, 150, 32));
    EXPECT_EQ(v, 132);
    EXPECT_TRUE(SFXItem::ComputeSlew(v, 150, 32));
    EXPECT_EQ(v, 150);
    EXPECT_FALSE(SFXItem::ComputeSlew(v, 150, 32));
    float f = 0.05f;
    // Downwards the step is subtracted, and crossing zero is nothing special: 0.05 − 0.1 = −0.05,
    // still well short of the target.
    SFXItem::ComputeSlew(f, -1.0f, 0.1f);
    EXPECT_FLOAT_EQ(f, -0.05f);
}

TEST_F(SoundFacade, TheMenuPausesStreamsOnceAndHoldsBackOnlyTheVehiclesMusicAndEmitters) {
    gpScreamer->Service();
    // Take also empties the trace, so each later count starts from the previous Take.
    // ServiceUncovered is the entry that shows whether the part held back by the menu ran in a
    // frame.
    EXPECT_EQ(Count(trace::Take(), "cSfxAudioManager::ServiceUncovered"), 1);
    services.frontEndPause = true;
    // Three paused frames in a row must log one pause of the streams: it is done when the pause
    // begins, not again on each frame.
    for (int i = 0; i < 3; ++i) gpScreamer->Service();
    std::vector<std::string> t = trace::Take();
    EXPECT_EQ(Count(t, "StreamManager::PauseStreams"), 1);
    EXPECT_EQ(Count(t, "cSfxAudioManager::ServiceUncovered"), 0);
    EXPECT_TRUE(ScreamScriptMgrType::getInstance()->IsPaused());
    // Loops still end while paused: the managed loops run every frame.
    SFXItemPtr loop;
    const CVector at(5, 0, 0);
    // Started while the menu is up and not played again, so the second of the two frames finds no
    // new Play and ends it. If the pause skipped the managed loops, the count would stay at 1.
    LoopSoundMgr::Play(&loop, Id("Drone"), &at, 0, 1024, 0, false, false);
    gpScreamer->Service();
    gpScreamer->Service();
    EXPECT_EQ(LoopSoundMgr::LiveCount(), 0);
    services.frontEndPause = false;
    gpScreamer->Service();
    t = trace::Take();
    EXPECT_EQ(Count(t, "StreamManager::ResumeStreams"), 1);
    EXPECT_EQ(Count(t, "cSfxAudioManager::ServiceUncovered"), 1);
    EXPECT_FALSE(ScreamScriptMgrType::getInstance()->IsPaused());
}

TEST_F(SoundFacade, RestartAndAreaChangeEmptyTheQueueButTheSameAreaKeepsIt) {
    for (int i = 0; i < 3; ++i) gpScreamer->PlaySound(Id("Hum"), nullptr, 1);
    // Making the game's area equal to the one the bank manager holds turns the next call into a
    // transition to the same place, which must leave the three sounds alone.
    CGameState::currArea = cSfxBankManager::CurrentArea();
    gpScreamer->PrepareForAreaTransition();
    EXPECT_EQ(Queue().LiveCount(), 3);
    // An area other than the current one begins a real transition, which TearDown then has to
    // finish for the streams.
    CGameState::currArea = 7;
    gpScreamer->PrepareForAreaTransition();
    EXPECT_EQ(Queue().LiveCount(), 0);
    gpScreamer->PlaySound(Id("Hum"), nullptr, 1);
    // A restart empties the queue without any change of area, so one sound is started again first
    // to give it something to remove.
    gpScreamer->PrepareForRestart();
    EXPECT_EQ(Queue().LiveCount(), 0);
    EXPECT_TRUE(gpScreamer->m_bFocusOnPlayer);
}

TEST_F(SoundFacade, ManagedLoopsEndOnTheFirstFrameWithoutAPlayOrOnANewSound) {
    SFXItemPtr loop;
    const CVector at(5, 0, 0);
    // A managed loop lives only as long as it is asked for: the caller repeats Play each frame
    // with the same reference, and Update ends the loops that were not asked for since the last
    // one.
    LoopSoundMgr::Play(&loop, Id("Hum"), &at, 0, 800, 0, false, false);
    SFXItem* first = loop.Get();
    ASSERT_NE(first, nullptr);
    LoopSoundMgr::Update();
    LoopSoundMgr::Play(&loop, Id("Hum"), &at, 0, 800, 0, false, false);
    // Asking for the same sound again keeps the running item. Starting a new one each frame would
    // make the loop begin again and again.
    EXPECT_EQ(loop.Get(), first);
    LoopSoundMgr::Update();
    EXPECT_EQ(LoopSoundMgr::LiveCount(), 1);
    // Another sound through the same reference stops the old one first.
    LoopSoundMgr::Play(&loop, Id("Drone"), &at, 0, 800, 0, false, false);
    EXPECT_NE(loop.Get(), first);
    EXPECT_TRUE(first->StopRequested());
    LoopSoundMgr::Update();
    // A frame without a Play stops it.
    LoopSoundMgr::Update();
    EXPECT_EQ(LoopSoundMgr::LiveCount(), 0);
    // The manager has only requested the stop. The item leaves the queue in later queue updates,
    // which this test does not run, so the reference still leads to it.
    EXPECT_TRUE(loop->StopRequested());
}

TEST_F(SoundFacade, TheScriptedLoopIsStoppedThroughItsReference) {
    gpScreamer->PlayScriptedLoop2d(Id("Hum"));
    // The item is fetched before the stop because StopScriptedLoop2d clears the reference at once,
    // while the item itself is merely marked to stop.
    SFXItem* item = gpScreamer->m_ScriptedLoop2d.Get();
    ASSERT_NE(item, nullptr);
    gpScreamer->StopScriptedLoop2d();
    EXPECT_TRUE(item->StopRequested());
    EXPECT_EQ(gpScreamer->m_ScriptedLoop2d.Get(), nullptr);
}

// Angles count from straight ahead towards the left: 90 is the left side and 180 is behind. A
// source slightly to the right therefore comes out just under 360, not just below zero, and a null
// source gives 0.
TEST(SoundFacadeMath, AzimuthDistanceAndImpactLevels) {
    const CVector listener(0, 0, 0);
    const CVector forward(0, 1, 0);
    const CVector left(-1, 0, 0);
    const CVector behind(0, -5, 0);
    const CVector rightAhead(0.01f, 5, 0);
    const CVector leftSide(-5, 0, 0);
    EXPECT_EQ(cSfxAudioManager::GetAzimuth(&behind, &listener, &forward, &left), 180);
    EXPECT_EQ(cSfxAudioManager::GetAzimuth(&leftSide, &listener, &forward, &left), 90);
    const int justRight = cSfxAudioManager::GetAzimuth(&rightAhead, &listener, &forward, &left);
    EXPECT_GT(justRight, 350);
    EXPECT_LT(justRight, 360);
    EXPECT_EQ(cSfxAudioManager::GetAzimuth(nullptr, &listener), 0);
}

TEST_F(SoundFacade, HeightsCountAFifthAndImpactsFadeWithDistanceAndRepeats) {
    // Ten metres of height count as 10 / 5 = 2, and 2 squared is 4. Along the ground the same ten
    // metres would count in full.
    EXPECT_FLOAT_EQ(cSfxAudioManager::GetDistanceSquared(CVector(0, 0, 10)), 4.0f);
    struct Case {
        float distance;
        int count;
        int nearLevel;
        int farLevel;
        int volume;
    };
    // The distance alone sets the two levels, falling in one register and rising in the other, and
    // the repeat count alone sets the volume: the second impact has about 0.7 of 1024, which is
    // 716, and the fifth is silent.
    const Case cases[] = {{7, 1, 127, 15, 1024}, {35, 1, 64, 79, 1024}, {35, 2, 64, 79, 716}, {35, 5, 64, 79, 0}};
    for (const Case& c : cases) {
        trace::Clear();
        const CVector at(c.distance, 0, 0);
        SFXItem* item = gpScreamer->PlayProjectileImpactSound(Id("Hum"), &at, formats::kSurface_GRASS, 0, c.count);
        ASSERT_NE(item, nullptr);
        const ScreamScriptInstance* cue = item->Instance();
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(static_cast<uint8_t>(cue->m_Parameters.m_aRegisters[0]), 70);
        EXPECT_EQ(static_cast<uint8_t>(cue->m_Parameters.m_aRegisters[2]), c.nearLevel) << c.distance;
        EXPECT_EQ(static_cast<uint8_t>(cue->m_Parameters.m_aRegisters[3]), c.farLevel) << c.distance;
        EXPECT_EQ(item->Volume(), c.volume) << c.count;
        // An impact stays where it happened: its item neither follows a moving position nor takes
        // part in the sight tests.
        EXPECT_TRUE(item->NoPositionUpdate());
        EXPECT_FALSE(item->UsingOcclusion());
    }
}

TEST_F(SoundFacade, FrontEndVolumesByCategoryWithinZeroToTen) {
    // Levels run from 0 to 10 while masters are fractions, so 8 becomes 0.8. Setting category 4
    // also reaches the master of category 5, and setting 0 below is read back through 2.
    gpScreamer->FrontEnd_SetVolume(4, 8);
    EXPECT_EQ(gpScreamer->FrontEnd_GetVolume(4), 8);
    EXPECT_EQ(gpScreamer->FrontEnd_GetVolume(3), 8);  // reads the effects
    EXPECT_FLOAT_EQ(VolumeType::GetMasterVolume(5), 0.8f);
    gpScreamer->FrontEnd_SetVolume(0, 7);
    EXPECT_EQ(gpScreamer->FrontEnd_GetVolume(2), 7);
    gpScreamer->FrontEnd_SetVolume(1, 10);
    // Stepping past either end must leave the level where it is: 10 stays 10 here, and 0 stays 0
    // below.
    gpScreamer->FrontEnd_IncVolume(1);
    EXPECT_EQ(gpScreamer->FrontEnd_GetVolume(1), 10);
    gpScreamer->FrontEnd_SetVolume(1, 0);
    gpScreamer->FrontEnd_DecVolume(1);
    EXPECT_EQ(gpScreamer->FrontEnd_GetVolume(1), 0);
    // The masters are shared by the whole program, so the levels set here would otherwise carry
    // over into later tests.
    VolumeType::ResetMasters();
}

TEST_F(SoundFacade, TriggerHashesStaySortedAndBounded) {
    // A manager of its own, so that filling the list to its limit does not touch the one behind
    // gpScreamer.
    cSfxAudioManager manager;
    EXPECT_EQ(manager.AddTriggerHash(300), 0);
    EXPECT_EQ(manager.AddTriggerHash(100), 1);  // the old count
    EXPECT_EQ(manager.GetTriggerListIndex(100), 0);
    EXPECT_EQ(manager.GetTriggerListIndex(300), 1);
    // The count is 2 by now, so this 1 is the sorted place of the 300 already held. The result
    // thus means the old count for a new hash and the position for a known one.
    EXPECT_EQ(manager.AddTriggerHash(300), 1);
    // This is a different lookup from GetTriggerListIndex: 300 is in the list, yet it gives −1
    // just as for the unknown 999.
    EXPECT_EQ(manager.GetTriggerIndex(300), -1);
    EXPECT_EQ(manager.GetTriggerIndex(999), -1);
    for (uint32_t h = 1000; manager.TriggerHashCount() < cSfxAudioManager::kMaxTriggerHashes; ++h)
        manager.AddTriggerHash(h);
    // Output to stderr from the refused add is caught and thrown away. The capture has to be ended
    // by GetCapturedStderr, or stderr would stay redirected.
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.AddTriggerHash(5), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.TriggerHashCount(), cSfxAudioManager::kMaxTriggerHashes);
}

TEST(SkateboardSound, TurnNamesFollowTheSurfaceAndTheTurnsSide) {
    struct Case {
        int surface;
        float turn;
        const char* road;
        const char* turnName;
    };
    // A positive turn is to the left, a negative one to the right, and exactly 0 leaves the turn
    // name empty. The ending of the turn name cannot be derived from the road name:
    // SKATE_WOODSTAIR goes with TURNR_WOOD, and the sidewalk's is shortened.
    const Case cases[] = {
        {formats::kSurface_TARMAC, 0.5f, "SKATE_ROAD", "TURNL_ROAD"},
        {formats::kSurface_TARMAC, -0.5f, "SKATE_ROAD", "TURNR_ROAD"},
        {formats::kSurface_TARMAC, 0.0f, "SKATE_ROAD", ""},
        {formats::kSurface_WOOD_DOCK, 0.2f, "SKATE_DOCK", "TURNL_DOCK"},
        {formats::kSurface_WOOD_STAIRS, -1.0f, "SKATE_WOODSTAIR", "TURNR_WOOD"},
        {formats::kSurface_CARPET, 1.0f, "SKATE_FLOOR", "TURNL_FLOOR"},
        {formats::kSurface_SIDEWALK, 1.0f, "SKATE_SIDEWALK", "TURNL_SIDEWLK"},
    };
    for (const Case& c : cases) {
        std::string road;
        std::string turn;
        SkateboardSoundType::GetRoadSoundNames(c.surface, c.turn, road, turn);
        EXPECT_EQ(road, c.road);
        EXPECT_EQ(turn, c.turnName);
    }
}

TEST(SpecialSoundNames, TheChimeCountsTheHourOnATwelveHourFace) {
    // Hours are folded onto twelve, with 0 and 12 both striking twelve: 13 gives 01 and 22 gives
    // 10.
    EXPECT_EQ(SpecialSounds::ChimeName(13), "Clock Tower 01");
    EXPECT_EQ(SpecialSounds::ChimeName(0), "Clock Tower 12");
    EXPECT_EQ(SpecialSounds::ChimeName(12), "Clock Tower 12");
    EXPECT_EQ(SpecialSounds::ChimeName(22), "Clock Tower 10");
    EXPECT_STREQ(SpecialSounds::BellName(9), "SchClockTwr09");
    EXPECT_STREQ(SpecialSounds::BellName(22), "SchClockTwr10");
    // The bells do not fold hours the way the chime does. Hour 22 has the bell numbered 10, but
    // hour 10 has none and gives null, so callers must check before using the name.
    EXPECT_EQ(SpecialSounds::BellName(10), nullptr);
}

TEST(Footsteps, SurfaceCodesPutLiquidsFirstThenDogsThenTheGround) {
    struct Case {
        int surface;
        int liquid;
        float height;
        bool dog;
        int code;
    };
    // The rows pair up to show what decides. Grass with liquid 1 gives 42 or 90 by the height
    // alone, and tarmac under a dog gives 70 or 73 by the liquid. With liquid 4 the ground counts,
    // so sidewalk gives 21.
    const Case cases[] = {
        {formats::kSurface_GRASS, 1, 2.0f, false, 42},  {formats::kSurface_GRASS, 1, -1.0f, false, 90},
        {formats::kSurface_TARMAC, 4, 0.0f, true, 70},  {formats::kSurface_TARMAC, 2, 0.0f, true, 73},
        {formats::kSurface_SIDEWALK, 4, 0.0f, false, 21}, {formats::kSurface_SHALLOW_WATER, 4, 0.0f, false, 90},
        {formats::kSurface_INVISIBLE, 4, 0.0f, false, 0},
    };
    for (const Case& c : cases) {
        FootstepWalker w;
        w.surface = c.surface;
        w.liquid = c.liquid;
        w.height = c.height;
        w.dog = c.dog;
        EXPECT_EQ(FootstepSurfaceCode(w), c.code) << c.surface << " " << c.liquid;
    }
    // The same surface has another code for another use: shallow water is 90 underfoot in the
    // table above, but 42 when something strikes it.
    EXPECT_EQ(SurfaceSoundCode(formats::kSurface_SHALLOW_WATER, SurfaceCodeUse::kImpact), 42);
}

TEST(Footsteps, LoudnessFollowsSpeedAndSocksSoftenThePlayer) {
    FootstepWalker w;
    w.speed = 0.0f;
    // Standing still is not silent: the level starts at 38, doubles to 76 at speed 0.1 and reaches
    // 133 at speed 1.
    EXPECT_EQ(FootstepLevel(w, false), 38);
    w.speed = 0.1f;
    EXPECT_EQ(FootstepLevel(w, false), 76);
    w.speed = 1.0f;
    EXPECT_EQ(FootstepLevel(w, false), 133);
    w.speed = 0.1f;
    w.player = true;
    // For the player in socks the 76 of this speed drops to 30, about 0.4 of it. In the dodgeball
    // game without socks it is 57, three quarters of 76.
    EXPECT_EQ(FootstepLevel(w, true), 30);
    w.dodgeballGame = true;
    EXPECT_EQ(FootstepLevel(w, false), 57);
}

// Socks are the feet item worn, not only an outfit of that name.
TEST(Footsteps, SocksAreTheFeetItemWorn) {
    CClothingManager* clothes = CClothingManager::getInstance();
    // A full copy, because the clothing manager is a singleton and the whole item must go back at
    // the end for the tests that follow.
    const CClothingItem keep = clothes->currentItems[ClothingEnum::FEET];
    clothes->currentItems[ClothingEnum::FEET].nameHash = HashUCstring("SP_Socks");
    EXPECT_TRUE(TheSoundServices().PlayerWears("SP_Socks"));
    EXPECT_FALSE(TheSoundServices().PlayerWears("SP_PJ_ft"));
    clothes->currentItems[ClothingEnum::FEET] = keep;
}

TEST_F(SoundFacade, AFootstepWritesItsSurfaceToRegisterZeroAndPlaysAtTheWalker) {
    EXPECT_TRUE(cSfxAudioManager::TextureMapSFX(Id("Run")));
    EXPECT_FALSE(cSfxAudioManager::TextureMapSFX(Id("Hum")));
    FootstepWalker w;
    w.position = CVector(3, 0, 0);
    w.surface = formats::kSurface_PAVEMENT;
    w.speed = 0.1f;
    gpScreamer->PlayFootStep(w, Id("Walk"), 1);
    // The surface code goes to the global register 0, which is not the cue's own register 0
    // checked below: that one holds the loudness.
    EXPECT_EQ(ScreamScriptMgrType::getInstance()->m_aGlobalRegisters[0], 28);
    ASSERT_EQ(Queue().LiveCount(), 1);
    const ScreamScriptInstance* cue = Queue().At(0)->Instance();
    ASSERT_NE(cue, nullptr);
    // 76 is the level the loudness test gets for the same speed of 0.1, so PlayFootStep passes it
    // on unchanged.
    EXPECT_EQ(cue->m_Parameters.m_aRegisters[0], 76);
    EXPECT_EQ(cue->m_Parameters.m_aRegisters[3], 99);
}

}  // namespace
