// Spawners: their periods, handles, activation, and the peds they made.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "game/areas/PointListManager.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/PedFlags.h"
#include "game/peds/SpawnerTypes.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/areas/DATManager.h"
#include "formats/WorldData.h"
#include "support/CacheDisc.h"
#include "support/SpawnPointWorld.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"

namespace {

// Times are minutes of the day and both ends count. A period from 1380 lasting 120 minutes runs
// past 1439 to minute 60 of the next day, so 60 is within and 61 is not; likewise 480 plus 60
// still holds 540. A full day of 1440 from 0 holds both 0 and 1439.
TEST(SpawnPeriods, PeriodsWrapPastMidnight) {
    const struct {
        int start, duration, minute;
        bool within;
    } cases[] = {
        {23 * 60, 120, 23 * 60, true},  {23 * 60, 120, 0, true},       {23 * 60, 120, 60, true},
        {23 * 60, 120, 61, false},      {23 * 60, 120, 22 * 60, false}, {8 * 60, 60, 9 * 60, true},
        {8 * 60, 60, 7 * 60, false},    {0, 1440, 1439, true},          {0, 1440, 0, true},
    };
    for (const auto& c : cases) {
        // A new spawner for each case keeps the period under test at index 0.
        CAmbientSpawner spawner(0, 0, 0, 0, -1);
        ASSERT_TRUE(spawner.AddSpawnPeriod(c.start, c.duration));
        EXPECT_EQ(spawner.m_aPeriods[0].TimeWithinPeriod(c.minute), c.within)
            << c.start << "+" << c.duration << " at " << c.minute;
    }
    // Ten periods fit; the eleventh is refused by its return value, though its times are as
    // ordinary as the others.
    CAmbientSpawner full(0, 0, 0, 0, -1);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(full.AddSpawnPeriod(i * 60, 30));
    EXPECT_FALSE(full.AddSpawnPeriod(900, 30));
}

// The world data over a cache disc holding only the spawn points; none of
// the game's stages is installed.
class Spawners : public ::testing::Test {
protected:
    // The pools and the world are started once for the suite and stay up between tests, so tests
    // compare ped counts with one taken beforehand, not with zero.
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    // The point lists must be loaded before their indexes can be looked up, and the tests build
    // their locations from those indexes. The clock is then pinned at 100000, which makes each
    // expected spawn time that number plus a delay.
    void SetUp() override {
        disc_ = spawn_world::LoadPoints({{"SpawnEast", 10.0f}, {"SpawnWest", -10.0f}});
        east_ = g_PointListManager.GetPointListIndex("SpawnEast");
        west_ = g_PointListManager.GetPointListIndex("SpawnWest");
        ASSERT_GE(east_, 0);
        ASSERT_GE(west_, 0);
        CSpawnManager::ReInitialise();
        savedTime_ = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 100000;
    }
    // The spawners go first, while the data and the disc beneath them are still there; the disc is
    // released last.
    void TearDown() override {
        CSpawnManager::Shutdown();
        CTimer::m_snTimeInMilliseconds = savedTime_;
        DATManager::Shutdown();
        disc_.reset();
    }
    static int UsedPeds() { return CPools::ms_pPedPool->GetNoOfUsedSpaces(); }
    // A ped with model -1 needs no model data. It has no spawner until a test hands it to one, and
    // it stands away from the spawn points at x 10 and -10.
    static CPed* LoosePed() {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        ped->SetPosition(CVector(50, 50, 0));
        return ped;
    }
    std::unique_ptr<CacheDisc> disc_;
    int east_ = -1, west_ = -1;
    // The game clock is global and outlives the fixture, so its earlier value is put back for
    // later tests.
    uint32_t savedTime_ = 0;
};

TEST_F(Spawners, StaleAndForeignHandlesFindNothing) {
    const int mission = CSpawnManager::AddMissionSpawner(new CMissionSpawner(3, 1, 7, 0, 0, 0, 500));
    // The owning script is the third argument of a mission spawner and the last of an ambient one.
    // Both belong to script 7 here, the later replacement to script 8, so deleting script 7 can
    // tell them apart.
    const int ambient = CSpawnManager::AddAmbientSpawner(new CAmbientSpawner(0, 0, 0, 500, 7));
    ASSERT_GE(mission, 0);
    ASSERT_GE(ambient, 0);
    EXPECT_NE(CSpawnManager::GetMissionSpawner(mission), nullptr);
    // The typed lookups also check the kind: a live mission handle gives null from the ambient
    // lookup, while GetSpawner accepts either kind.
    EXPECT_EQ(CSpawnManager::GetAmbientSpawner(mission), nullptr);
    EXPECT_EQ(CSpawnManager::GetSpawner(ambient), CSpawnManager::GetAmbientSpawner(ambient));
    // Besides plain junk, two near misses of a live handle are tried, one with a single bit
    // flipped and one that is the next number. A lookup that ignored part of the handle would find
    // a spawner here.
    for (int junk : {-1, 0, 1, 0x7FFFFFFF, mission ^ 0x100, mission + 1})
        EXPECT_EQ(CSpawnManager::GetSpawner(junk), nullptr) << junk;
    EXPECT_TRUE(CSpawnManager::RemoveSpawner(mission));
    // Removing twice reports failure, so a script that holds an old handle can't remove whatever
    // has taken the slot since.
    EXPECT_FALSE(CSpawnManager::RemoveSpawner(mission));
    // The slot is reused; the old handle still finds nothing.
    const int again = CSpawnManager::AddMissionSpawner(new CMissionSpawner(3, 1, 8, 0, 0, 0, 500));
    EXPECT_NE(again, mission);
    EXPECT_EQ(CSpawnManager::GetSpawner(mission), nullptr);
    EXPECT_NE(CSpawnManager::GetSpawner(again), nullptr);
    CSpawnManager::OnScriptDeletion(7);  // the ambient one goes, script 8's stays
    EXPECT_EQ(CSpawnManager::GetSpawner(ambient), nullptr);
    EXPECT_NE(CSpawnManager::GetSpawner(again), nullptr);
}

// Of 25 spawners offered 20 are taken, and each refusal comes back as a negative handle, so the
// list is never longer than the number of handles given out.
TEST_F(Spawners, ListsHoldWhatThePoolsHold) {
    std::vector<int> handles;
    for (int i = 0; i < 25; ++i) {
        const int h = CSpawnManager::AddMissionSpawner(new CMissionSpawner(1, 1, -1, 0, 0, 0, 0));
        if (h >= 0) handles.push_back(h);
    }
    EXPECT_EQ(handles.size(), 20u);
    EXPECT_EQ(CSpawnManager::m_spInstance->m_aMissionSpawners.GetSize(), 20u);
    // With 20 entries, 45 updates pass the end of the list twice if the index steps once a call.
    for (int i = 0; i < 45; ++i) CSpawnManager::Update();  // the index wraps over the list
    EXPECT_LT(CSpawnManager::m_spInstance->m_nMissionIndex, 20);
}

// Follows the next spawn time through a script's switch: -1 while inactive, the clock plus the
// initial delay once activated, and -1 again after it is switched off.
TEST_F(Spawners, AMissionSpawnerWithoutTriggerWaitsForItsScript) {
    auto* spawner = new CMissionSpawner(2, 1, -1, 0, 0, 1500, 500);
    const int handle = CSpawnManager::AddMissionSpawner(spawner);
    ASSERT_NE(spawner->AddSpawnLocation(east_, -1), nullptr);
    EXPECT_EQ(spawner->AddSpawnLocation(9999, -1), nullptr);  // no such point list
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(spawner->Active());
    EXPECT_EQ(spawner->m_nNextSpawnTime, -1);
    CSpawnManager::GetMissionSpawner(handle)->SetActivated(true);
    // Asking is not enough to spawn at once: 100000 plus the initial delay of 1500 gives 101500,
    // and until then the answer stays false.
    EXPECT_FALSE(spawner->Active());  // the first waits its initial delay
    EXPECT_EQ(spawner->m_nNextSpawnTime, 101500);
    // The clock is set to exactly the due time, so the comparison must include equality.
    CTimer::m_snTimeInMilliseconds = 101500;
    EXPECT_TRUE(spawner->Active());
    spawner->SetActivated(false);
    EXPECT_FALSE(spawner->Active());
    EXPECT_EQ(spawner->m_nNextSpawnTime, -1);
}

TEST_F(Spawners, DeletingASpawnerDeletesItsLivePeds) {
    auto* spawner = new CMissionSpawner(4, 4, -1, 0, 0, 0, 800);
    const int handle = CSpawnManager::AddMissionSpawner(spawner);
    const int before = UsedPeds();
    CPed* a = LoosePed();
    CPed* b = LoosePed();
    // Adding a ped links it back to its spawner, gives it an objective and schedules the next
    // spawn: 100000 plus the interval of 800 is 100800.
    spawner->AddActivePed(a);
    spawner->AddActivePed(b);
    EXPECT_EQ(a->m_pSpawner, spawner);
    EXPECT_EQ(spawner->m_nNextSpawnTime, 100800);
    EXPECT_EQ(a->m_ObjectiveQueue.GetNumObjectives(), 1u);  // no callback: sent to attack
    EXPECT_EQ(UsedPeds(), before + 2);
    // The removal deletes both peds, so a and b dangle from here on and only the pool count may be
    // looked at.
    EXPECT_TRUE(CSpawnManager::RemoveSpawner(handle));
    EXPECT_EQ(UsedPeds(), before);
}

TEST_F(Spawners, AFullSpawnerWaitsAnIntervalAfterADeathAndThenRunsDry) {
    auto* spawner = new CMissionSpawner(2, 2, -1, 0, 0, 0, 1000);
    CSpawnManager::AddMissionSpawner(spawner);
    CPed* a = LoosePed();
    CPed* b = LoosePed();
    spawner->AddActivePed(a);
    spawner->AddActivePed(b);
    CTimer::m_snTimeInMilliseconds = 200000;
    // The death restarts the wait from the current clock: 200000 plus the interval of 1000 is
    // 201000, although the time set when the peds were added had long passed.
    delete a;  // the ped's end tells its spawner
    EXPECT_EQ(spawner->m_aActivePeds.GetSize(), 1u);
    EXPECT_EQ(spawner->m_nNextSpawnTime, 201000);
    // Marking the spawner exhausted takes effect only when its last active ped is gone.
    spawner->SetExhausted();
    EXPECT_FALSE(spawner->Exhausted());  // b still stands
    // Here the death is reported while the ped object still exists. It stops counting as active
    // but keeps its link, and the test has to delete it itself.
    CSpawnManager::OnSpawnedPedDeath(b);
    EXPECT_TRUE(spawner->Exhausted());
    EXPECT_EQ(b->m_pSpawner, spawner);
    delete b;
}

// An ambient spawner's ped carries no link back: its end still frees the
// location, which never points at a deleted ped.
TEST_F(Spawners, AnAmbientLocationForgetsItsPedWhenThePedGoes) {
    auto* spawner = new CAmbientSpawner(0, 0, 0, 0, -1);
    CSpawnManager::AddAmbientSpawner(spawner);
    CSpawnLocation* east = spawner->AddSpawnLocation(east_, -1);
    CPed* ped = LoosePed();
    // Set by hand, because this ped was not made by the location and there would otherwise be
    // nothing to forget.
    east->m_pLastSpawned = ped;
    spawner->AddActivePed(ped);
    EXPECT_EQ(ped->m_pSpawner, nullptr);
    delete ped;
    east->Update();
    EXPECT_EQ(east->m_pLastSpawned.Get(), nullptr);
}

// A spawn makes a ped of the location's models at the first point, sends it
// at the player and schedules the next; the spawner runs dry at its total.
TEST_F(Spawners, AMissionSpawnerSpawnsAtItsPointUntilItsTotal) {
    constexpr int kSpawnModel = 1900;
    CModelInfo::Initialise();
    // The streaming records must reach past model 1900, whose record is marked as loaded a few
    // lines on because nothing streams it in here.
    StartStreamingRecords(2000);
    CPedModelInfo* info = CModelInfo::AddPedModel(kSpawnModel, "spawnkid", false);
    ASSERT_NE(info, nullptr);
    info->m_uniqueness = 0;
    CStreaming::GetStreamingInfo(kSpawnModel)->m_status = STREAMSTATE_LOADED;
    auto* spawner = new CMissionSpawner(1, 1, -1, 0, 0, 0, 700);
    const int handle = CSpawnManager::AddMissionSpawner(spawner);
    auto* location = static_cast<CMissionSpawnLocation*>(spawner->AddSpawnLocation(east_, -1));
    ASSERT_NE(location, nullptr);
    location->AddPedModelId(kSpawnModel);
    EXPECT_EQ(location->SpawnPed(-1), nullptr);
    spawner->SetActivated(true);
    const int before = UsedPeds();
    // The initial delay is 0, so one update after activation is enough to make the ped.
    EXPECT_TRUE(spawner->Update());
    ASSERT_EQ(UsedPeds(), before + 1);
    CPed* ped = location->m_pLastSpawned.Get();
    ASSERT_NE(ped, nullptr);
    // The first point of SpawnEast is at x 10.
    EXPECT_EQ(ped->GetPosition().x, 10.0f);
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagRefreshAvoidance));
    EXPECT_EQ(ped->m_pSpawner, spawner);
    EXPECT_EQ(spawner->GetTotalNumPedsSpawned(), 1);
    EXPECT_EQ(spawner->m_nNextSpawnTime, 100700);
    // The next spawn was due at 100700, so at 200000 time no longer holds it back and only the
    // total of 1 can stop a second ped.
    CTimer::m_snTimeInMilliseconds = 200000;
    spawner->Update();
    EXPECT_EQ(UsedPeds(), before + 1) << "the total is reached";
    EXPECT_FALSE(spawner->Exhausted());
    EXPECT_TRUE(CSpawnManager::RemoveSpawner(handle));
    EXPECT_EQ(UsedPeds(), before);
    // The streaming status and the model table are global, so both are reset for the tests that
    // follow.
    CStreaming::GetStreamingInfo(kSpawnModel)->m_status = STREAMSTATE_NOTLOADED;
    CModelInfo::Initialise();
}

TEST_F(Spawners, NearLocationsAlternateByFrame) {
    auto* spawner = new CAmbientSpawner(0, 0, 0, 0, -1);
    CSpawnManager::AddAmbientSpawner(spawner);
    CSpawnLocation* east = spawner->AddSpawnLocation(east_, -1);
    CSpawnLocation* west = spawner->AddSpawnLocation(west_, -1);
    const uint32_t saved = CTimer::m_FrameCounter;
    CTimer::m_FrameCounter = 10;
    // The choice goes by frame, not by distance: x 4 is 6 from the east point and 14 from the west
    // one, yet frame 11 picks west.
    EXPECT_EQ(spawner->GetNearSpawnLocation(CVector(4, 0, 0)), east);
    CTimer::m_FrameCounter = 11;
    EXPECT_EQ(spawner->GetNearSpawnLocation(CVector(4, 0, 0)), west);
    EXPECT_EQ(spawner->GetNearSpawnLocation(CVector(4, 0, 5)), nullptr);  // 2 or more below
    CTimer::m_FrameCounter = saved;
    // Only the east point is in reach, as x -10 is 19 away from x 9. One location within the
    // radius is enough to switch off the whole spawner.
    CSpawnManager::SetAmbientActiveWithinRadius(CVector(9, 1, 0), 2.0f, false);
    EXPECT_TRUE(spawner->IsDisabled());
    EXPECT_FALSE(spawner->Active());
    spawner->SetOverrideActive(true);
    EXPECT_FALSE(spawner->Active());  // disabled wins
    spawner->SetDisabled(false);
    // The override was set while the spawner was disabled and takes effect once that is lifted.
    EXPECT_TRUE(spawner->Active());
}

}  // namespace
