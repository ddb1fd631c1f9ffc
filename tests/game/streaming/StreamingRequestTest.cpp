// Requests with their dependencies and flags, protection, and removal under
// the memory budget.
#include <gtest/gtest.h>

#include <vector>

#include "game/streaming/Streaming.h"
#include "game/streaming/Directory.h"
#include "StreamingTestStores.h"
#include "support/StreamingRecords.h"

namespace {

// Record index of texture dictionary slot 0. Slot n has record kTxd + n, so slot 4 is 12204.
constexpr int kTxd = 12200;

class StreamingRequests : public ::testing::Test {
protected:
    // The vehicle ring and its counters are static and would carry over from one test to the next,
    // so they are emptied here; -1 marks a free ring slot. The extra objects directory starts
    // without entries, so a name lookup fails unless the test adds one.
    void SetUp() override {
        FakeStores::Install();
        StartStreamingRecords();
        CStreaming::ms_pExtraObjectsDir = new CDirectory(CStreaming::kExtraObjectsCapacity);
        for (int& v : CStreaming::ms_vehiclesLoaded) v = -1;
        CStreaming::ms_numVehiclesLoaded = 0;
        CStreaming::ms_lastVehicleDeleted = 0;
    }
    void TearDown() override {
        CStreaming::ResetIndex();
        FakeStores::Uninstall();
    }
    // Walks from the start marker to the end marker, leaving both out. Records are inserted at the
    // front, so the latest request comes first in the result.
    static std::vector<int> Requested() {
        std::vector<int> out;
        for (CStreamingInfo* i = CStreaming::ms_pStartRequestedList->GetNext(); i != CStreaming::ms_pEndRequestedList;
             i = i->GetNext())
            out.push_back(CStreaming::GetModelIndex(i));
        return out;
    }
    // Front to back, so the last element is the coldest record and the first candidate for
    // removal.
    static std::vector<int> Loaded() {
        std::vector<int> out;
        for (CStreamingInfo* i = CStreaming::ms_pStartLoadedList->GetNext(); i != CStreaming::ms_pEndLoadedList;
             i = i->GetNext())
            out.push_back(CStreaming::GetModelIndex(i));
        return out;
    }
    // A loaded record in the loaded list (most recently used first).
    static void MarkLoaded(int index, uint8_t flags = 0) {
        // Sets the state directly, without a request or a read. The last record marked ends up at
        // the front, so the order of calls in a test fixes the order of removal.
        CStreamingInfo* info = CStreaming::GetStreamingInfo(index);
        info->m_status = STREAMSTATE_LOADED;
        info->m_flags = flags;
        // Protected records stay out of the loaded list, because the search for something to
        // remove walks that list.
        if (!(flags & STREAMFLAGS_PROTECTED)) info->AddToList(CStreaming::ms_pStartLoadedList);
    }
};

TEST_F(StreamingRequests, ModelRequestTakesItsDictionaryAndAnimationFilesFirst) {
    FakeModel shed;
    // A slot number, which becomes record kTxd + 4. The animation entries below are record indexes
    // already and are requested as they stand.
    shed.txd = 4;
    shed.anim[0] = 16970;
    shed.anim[2] = 16972;
    FakeStores::models[50] = shed;
    CStreaming::RequestModel(50, STREAMFLAGS_PRIORITY);
    // Dependencies go in first, and insertion is at the front.
    EXPECT_EQ(Requested(), (std::vector<int>{50, 16972, 16970, kTxd + 4}));
    // The model, its dictionary and two animation files make four. The priority flag is passed on
    // to the dependencies, so the priority count is four as well.
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 4);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 4);
    EXPECT_TRUE(CStreaming::IsInRequestList(kTxd + 4));
    EXPECT_FALSE(CStreaming::IsInRequestList(51));
}

TEST_F(StreamingRequests, PriorityIsCountedOnceAndNeverForLoadedRecords) {
    // A loaded record has nothing to read, so a priority request must neither set the flag nor
    // raise a count.
    MarkLoaded(10);
    CStreaming::RequestModel(10, STREAMFLAGS_PRIORITY);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 0);
    EXPECT_FALSE(CStreaming::GetStreamingInfo(10)->m_flags & STREAMFLAGS_PRIORITY);
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 0);

    CStreaming::RequestModel(11, 0);
    // Raising a waiting request to priority counts it once. The repeat finds the flag already set
    // and changes neither total.
    CStreaming::RequestModel(11, STREAMFLAGS_PRIORITY);
    CStreaming::RequestModel(11, STREAMFLAGS_PRIORITY);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 1);
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 1);

    // Removal takes it out of the list and both counts.
    CStreaming::RemoveModel(11);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 0);
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 0);
    EXPECT_TRUE(Requested().empty());
}

TEST_F(StreamingRequests, LoadedRecordMovesToTheFrontUnlessProtected) {
    MarkLoaded(1);
    MarkLoaded(2);
    EXPECT_EQ(Loaded(), (std::vector<int>{2, 1}));
    CStreaming::RequestModel(1, 0);
    EXPECT_EQ(Loaded(), (std::vector<int>{1, 2}));
    // Gaining protection takes the record out of the loaded list, where removal would otherwise
    // find it.
    CStreaming::RequestModel(2, STREAMFLAGS_DONT_DELETE);
    EXPECT_EQ(Loaded(), (std::vector<int>{1}));
}

TEST_F(StreamingRequests, RequestKeepsSeasonMarksAndReplacesTheOtherFlags) {
    CStreamingInfo* info = CStreaming::GetStreamingInfo(kTxd + 9);
    // Two season marks and two ordinary flags. The request below keeps the marks, drops the other
    // two and adds its own flag.
    info->m_flags = STREAMFLAGS_SEASON_MARK3 | STREAMFLAGS_SEASON_MARK4 | STREAMFLAGS_SCENELOAD | STREAMFLAGS_REQUIRED;
    CStreaming::RequestModel(kTxd + 9, STREAMFLAGS_NOFADEIN);
    EXPECT_EQ(info->m_flags, STREAMFLAGS_SEASON_MARK3 | STREAMFLAGS_SEASON_MARK4 | STREAMFLAGS_NOFADEIN);
    // A swap toggles the third mark and trades disc places with the entry.
    CDirectory::readDirectoryInfo extra{};
    extra.offset = 70;
    extra.size = 3;
    std::snprintf(extra.name, sizeof extra.name, "winter_street");
    CStreaming::ms_pExtraObjectsDir->AddItem(extra);
    info->SetCdPosnAndSize(5, 2);
    // Entry 0 is at 70 and the record at 5. After the swap the record is at 70 and the entry at 5,
    // so a second swap could restore them.
    CStreaming::SwapModel(kTxd + 9, 0);
    EXPECT_EQ(info->m_position, 70u);
    // The third mark was set and is toggled off, while the fourth is untouched.
    EXPECT_EQ(info->m_flags & STREAMFLAGS_SEASON_MARKS, STREAMFLAGS_SEASON_MARK4);
    uint32_t position = 0, size = 0;
    CStreaming::ms_pExtraObjectsDir->GetPositionSize(0, position, size);
    EXPECT_EQ(position, 5u);
    // The directory holds only entry 0, so index 1 must leave the record where it is.
    CStreaming::SwapModel(kTxd + 9, 1);  // no such entry
    EXPECT_EQ(info->m_position, 70u);
}

TEST_F(StreamingRequests, DroppingMissionProtectionCancelsTheRequestAndUnprotectedDependencies) {
    // Models 30 and 31 share dictionary 2, so cancelling one must not take the dictionary away
    // from the other.
    FakeModel model;
    model.txd = 2;
    FakeStores::models[30] = model;
    FakeStores::models[31] = model;
    CStreaming::RequestModel(31, STREAMFLAGS_DONT_DELETE);  // keeps the dictionary protected
    CStreaming::RequestModel(30, STREAMFLAGS_MISSION_REQUIRED);
    CStreaming::SetMissionDoesntRequireModel(30);
    EXPECT_EQ(CStreaming::GetStreamingInfo(30)->m_status, STREAMSTATE_NOTLOADED);
    EXPECT_EQ(CStreaming::GetStreamingInfo(kTxd + 2)->m_status, STREAMSTATE_REQUESTED);
    // The first request gives 31, dictionary; the second puts 30 in front, as the dictionary is
    // already waiting. Cancelling 30 leaves 31, dictionary.
    EXPECT_EQ(Requested(), (std::vector<int>{31, kTxd + 2}));

    // Indexes without a record, or past every range, are ignored.
    for (int index : {-1, 5000, 18324, 70000}) {
        CStreaming::SetModelIsDeletable(index);
        CStreaming::SetMissionDoesntRequireModel(index);
    }
}

TEST_F(StreamingRequests, VehicleRequestsProtectLoadedModelsAndAskForTheOthers) {
    FakeStores::models[80].type = 7;
    FakeStores::models[81].type = 7;
    MarkLoaded(80);
    EXPECT_TRUE(CStreaming::VehicleRequestModels(80, 0x03));
    // Compared with the whole mask, so every protection bit must be set and not just one of them.
    EXPECT_EQ(CStreaming::GetStreamingInfo(80)->m_flags & STREAMFLAGS_PROTECTED, STREAMFLAGS_PROTECTED);
    EXPECT_TRUE(Loaded().empty());
    // Model 81 is not loaded, so the call returns false and leaves a request with its own flags
    // behind.
    EXPECT_FALSE(CStreaming::VehicleRequestModels(81, 0));
    EXPECT_EQ(CStreaming::GetStreamingInfo(81)->m_flags, STREAMFLAGS_REQUIRED | STREAMFLAGS_NOFADEIN);
}

TEST_F(StreamingRequests, SpecialAndClothingRequestsWithoutAnEntryRequestNothing) {
    FakeStores::models[60] = {};
    CStreaming::GetStreamingInfo(60)->SetCdPosnAndSize(9, 1);
    // The directory is empty, so the name is not found and the record keeps its position 9.
    CStreaming::RequestSpecialModel(60, "nobody_here", 0);
    EXPECT_EQ(CStreaming::GetStreamingInfo(60)->m_position, 9u);
    EXPECT_TRUE(Requested().empty());

    // Puts a request in the list first, to show that a clothing lookup that fails also cancels
    // what was waiting under that index.
    CStreaming::RequestModel(61, 0);
    CStreaming::RequestClothing(61, 0x1234u, 0);
    EXPECT_EQ(CStreaming::GetStreamingInfo(61)->m_status, STREAMSTATE_NOTLOADED);
    EXPECT_TRUE(Requested().empty());
}

TEST_F(StreamingRequests, LeastUsedGoesFirstAndReferencedResourcesStay) {
    FakeStores::models[1].refs = 1;
    FakeStores::models[2] = {};
    FakeStores::models[3] = {};
    FakeStores::txdRefCounts[5] = 1;
    // Front to back the list becomes 3, 1, dictionary 5, 2. The search starts at the back, so
    // model 2 goes first.
    MarkLoaded(2);
    MarkLoaded(kTxd + 5);
    MarkLoaded(1);
    MarkLoaded(3);
    // Loaded list, coldest last: 2, txd 5, 1, 3.
    EXPECT_TRUE(CStreaming::RemoveLeastUsedModel(0));
    EXPECT_EQ(CStreaming::GetStreamingInfo(2)->m_status, STREAMSTATE_NOTLOADED);
    EXPECT_EQ(FakeStores::models[2].deletes, 1);
    EXPECT_TRUE(CStreaming::RemoveLeastUsedModel(0));  // txd 5 and model 1 are in use
    EXPECT_EQ(CStreaming::GetStreamingInfo(3)->m_status, STREAMSTATE_NOTLOADED);
    // Only model 1 and dictionary 5 remain and both are referenced, so nothing can go and the call
    // returns false.
    EXPECT_FALSE(CStreaming::RemoveLeastUsedModel(0));
    EXPECT_EQ(Loaded(), (std::vector<int>{1, kTxd + 5}));
}

TEST_F(StreamingRequests, VehicleRingGivesUpAnUnprotectedVehicleBeyondSeven) {
    // The only record in the loaded list is referenced, so the list has nothing to give and the
    // removal has to turn to the vehicle ring.
    FakeStores::models[1].refs = 1;
    MarkLoaded(1);
    for (int v = 0; v < 8; ++v) {
        FakeStores::models[100 + v].type = 7;
        // Set by hand and not through MarkLoaded, which would link the unprotected vehicle into
        // the loaded list and let it be found there.
        CStreaming::GetStreamingInfo(100 + v)->m_status = STREAMSTATE_LOADED;
        CStreaming::GetStreamingInfo(100 + v)->m_flags = v == 5 ? 0 : STREAMFLAGS_DONT_DELETE;
        ASSERT_TRUE(CStreaming::AddToLoadedVehiclesList(100 + v));
    }
    EXPECT_TRUE(CStreaming::RemoveLeastUsedModel(0));
    // Of vehicles 100 to 107 only 105 has no protection flag, so it is the one given up and the
    // count falls from 8 to 7.
    EXPECT_EQ(CStreaming::GetStreamingInfo(105)->m_status, STREAMSTATE_NOTLOADED);
    EXPECT_EQ(CStreaming::ms_numVehiclesLoaded, 7);
    EXPECT_FALSE(CStreaming::RemoveLeastUsedModel(0));  // seven left in area 0
}

TEST_F(StreamingRequests, FullRingOfProtectedVehiclesRefusesMore) {
    for (int v = 0; v < 20; ++v) {
        FakeStores::models[100 + v].type = 7;
        CStreaming::GetStreamingInfo(100 + v)->m_status = STREAMSTATE_LOADED;
        CStreaming::GetStreamingInfo(100 + v)->m_flags = STREAMFLAGS_MISSION_REQUIRED;
        // All twenty are accepted although each is protected; the limit shows only with the next
        // one.
        ASSERT_TRUE(CStreaming::AddToLoadedVehiclesList(100 + v)) << v;
    }
    EXPECT_FALSE(CStreaming::AddToLoadedVehiclesList(200));
    // With twelve unprotected ones the one at the cursor is replaced.
    CStreaming::GetStreamingInfo(100)->m_flags = 0;
    EXPECT_TRUE(CStreaming::AddToLoadedVehiclesList(200));
    // Vehicle 100 was added first and sits in slot 0. Without its protection it is unloaded and
    // 200 takes over its slot.
    EXPECT_EQ(CStreaming::ms_vehiclesLoaded[0], 200);
    EXPECT_EQ(CStreaming::GetStreamingInfo(100)->m_status, STREAMSTATE_NOTLOADED);
}

TEST_F(StreamingRequests, AllUnusedModelsLeavesTheFirstModelsAndProtectedOnes) {
    // 639 and 640 lie on either side of the limit: indexes below 640 stay loaded even when unused.
    for (int index : {5, 639, 640, 700, 701}) {
        FakeStores::models[index] = {};
        // The conditional binds more loosely than the bitwise or, so 701 gets only its protection
        // and the others get both remaining flags.
        MarkLoaded(index, index == 701 ? STREAMFLAGS_DONT_DELETE : STREAMFLAGS_SEASON_MARK4 | STREAMFLAGS_REQUIRED);
    }
    CStreaming::RemoveAllUnusedModels();
    EXPECT_TRUE(CStreaming::GetStreamingInfo(5)->IsLoaded());
    EXPECT_TRUE(CStreaming::GetStreamingInfo(639)->IsLoaded());
    EXPECT_FALSE(CStreaming::GetStreamingInfo(640)->IsLoaded());
    // Unloading clears the required flag but keeps the season mark, which has to last as long as
    // the record.
    EXPECT_EQ(CStreaming::GetStreamingInfo(700)->m_flags, STREAMFLAGS_SEASON_MARK4);
    EXPECT_TRUE(CStreaming::GetStreamingInfo(701)->IsLoaded());
}

TEST_F(StreamingRequests, RemovingARecordBeingReadFreesItsChannelSlots) {
    CStreamingInfo* info = CStreaming::GetStreamingInfo(kTxd + 1);
    info->SetCdPosnAndSize(40, 2);
    info->m_flags = STREAMFLAGS_SEASON_MARK3;
    info->m_status = STREAMSTATE_READING;
    // Makes the record look as if channel 1 were reading it in its third slot. Removal must empty
    // that slot, or the channel would go on naming a record that is no longer being read.
    CStreaming::ms_channel[1].ids[2] = kTxd + 1;
    CStreaming::RemoveModel(kTxd + 1);
    EXPECT_EQ(CStreaming::ms_channel[1].ids[2], -1);
    EXPECT_EQ(info->m_status, STREAMSTATE_NOTLOADED);
    // Position and season mark survive, so the record can be requested again later.
    EXPECT_EQ(info->m_position, 40u);
    EXPECT_EQ(info->m_flags, STREAMFLAGS_SEASON_MARK3);
}

}  // namespace

namespace {

TEST_F(StreamingRequests, MakingSpaceGivesUpTheColdestFirstAndStopsWhenNothingIsLeft) {
    for (int index : {1, 2, 3}) FakeStores::models[index] = {};
    // Two references keep model 4 loaded however much space is asked for.
    FakeStores::models[4].refs = 2;
    MarkLoaded(3);
    MarkLoaded(kTxd + 8);
    MarkLoaded(4);
    MarkLoaded(1);
    MarkLoaded(2);
    // A request for no bytes is met at once, so nothing is released.
    EXPECT_TRUE(CStreaming::MakeSpaceFor(0, false));
    EXPECT_TRUE(FakeStores::released.empty());
    // The test's main heap has no free block: everything that can go goes,
    // coldest first, and the space is still not there.
    EXPECT_FALSE(CStreaming::MakeSpaceFor(64, false));
    // Marked in the order 3, dictionary 8, 4, 1, 2, the records are tried in that same order, and
    // model 4 is passed over.
    EXPECT_EQ(FakeStores::released, (std::vector<int>{3, kTxd + 8, 1, 2}));
    EXPECT_EQ(Loaded(), (std::vector<int>{4}));
}

TEST_F(StreamingRequests, AnimationGroupsAreNumberedThroughTheirHierarchies) {
    // Only the addresses of these variables matter; they serve as three distinct hierarchy
    // pointers.
    int a = 0, b = 0, c = 0;
    FakeStores::hierarchies[&a] = {"walk", "Run"};
    FakeStores::hierarchies[&b] = {"swim"};
    FakeStores::hierarchies[&c] = {"run", "jump"};
    ASSERT_TRUE(CStreaming::InitHXDList(4));
    // A list already exists, so the second call is refused and the size stays 4. That is why slot
    // 4 is out of range below.
    EXPECT_FALSE(CStreaming::InitHXDList(9));
    EXPECT_TRUE(CStreaming::SetHXD(&a, 0));
    EXPECT_TRUE(CStreaming::SetHXD(&b, 1));
    EXPECT_TRUE(CStreaming::SetHXD(&c, 2));
    EXPECT_FALSE(CStreaming::SetHXD(&c, 2));  // taken
    EXPECT_FALSE(CStreaming::SetHXD(&c, 4));  // out of range
    // Numbers run on through the slots: walk 16960, Run 16961, swim 16962, run 16963, jump 16964.
    // Case is ignored, so RUN matches slot 0 before slot 2.
    EXPECT_EQ(CStreaming::GetIndexFromAGRName("RUN"), 16961);  // first match in slot order
    EXPECT_EQ(CStreaming::GetIndexFromAGRName("jump"), 16964);
    EXPECT_EQ(CStreaming::GetIndexFromAGRName("crawl"), -1);
    unsigned group = 99;
    // 16963 is the first animation of the third hierarchy, so the position within the group is 0.
    EXPECT_EQ(CStreaming::GetHierarchyFromIndex(16963, &group), &c);
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(CStreaming::GetHierarchyFromIndex(-1, &group), nullptr);
    // One past jump, the last animation, so no hierarchy owns it.
    EXPECT_EQ(CStreaming::GetHierarchyFromIndex(16965, nullptr), nullptr);
    EXPECT_EQ(CStreaming::GetGlobalIndexFromAGRIndex(&b, 0), 16962);
    // An address that was never registered gives 0, unlike the lookup by name, which reports
    // failure with -1.
    EXPECT_EQ(CStreaming::GetGlobalIndexFromAGRIndex(&group, 0), 0);
}

}  // namespace
