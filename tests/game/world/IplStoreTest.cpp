// The placement store: its slot file, the choice of slots by position and
// area, loading a slot into entities and removing it again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "game/flow/Game.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/ExtraArea.h"
#include "game/placement/IplFileFormat.h"
#include "game/placement/detail/IplLoaderImpl.h"
#include "game/placement/IplStore.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "support/StreamingRecords.h"
#include "support/StreamingServices.h"
#include "formats/IplStoreFile.h"
#include "formats/PlacementFile.h"

namespace {

// SetUp gives this model a draw distance of 20 and a collision model. The lamp gets 1.5 and no
// collision, which the last test depends on.
constexpr int kModel = 9100;
constexpr int kLamp = 9101;

// The bounds go left, top, right, bottom, and top is the larger y: the rectangle (-50, 80, 50, 20)
// covers y from 20 to 80.
formats::IplSlotRecord Slot(const char* name, float l, float t, float r, float b, int area = 0) {
    formats::IplSlotRecord s;
    s.name = name;
    s.bounds[0] = l, s.bounds[1] = t, s.bounds[2] = r, s.bounds[3] = b;
    s.area = area;
    return s;
}

// The pools and the world are set up once for the suite, while the store, the streaming records
// and the models are rebuilt for each test. A test must therefore leave no buildings behind,
// because the counts from Buildings() are absolute.
class IplStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CTempColModels::Initialise();
        CWorld::Initialise();
    }
    void SetUp() override {
        CIplStoreI::Shutdown();
        CIplStoreI::Initialise();
        StartStreamingRecords();
        SetStreamingStores(nullptr);
        InstallStreamingServices();  // the placement store streaming reaches, as the stages hook it
        CModelInfo::Initialise();
        CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(kModel, "bench_slab");
        mi->SetLodDistances(20.0f);
        col_.m_boundingBox.Set({-1, -1, 0}, {1, 1, 2});
        col_.m_boundingSphere.Set(1.5f, CVector(0, 0, 1));
        mi->SetColModel(col_, false);
        CModelInfo::AddSimpleModel(kLamp, "lamp_stub")->SetLodDistances(1.5f);
        CGame::currArea = 0;
        CStreaming::ms_disableStreaming = false;
    }
    void TearDown() override {
        // Slots are emptied while the store still knows them, which gives their buildings back to
        // the pools the whole suite shares.
        for (int slot = 0; slot < CIplStoreI::GetSize(); ++slot) CIplStoreI::RemoveIpl(slot);
        CIplStoreI::Shutdown();
        CModelInfo::Initialise();
        CStreaming::ResetIndex();
        CGame::currArea = 0;
        CStreaming::ms_disableStreaming = false;
        // One test replaces the clock. Restoring it here covers the case where a failed assertion
        // leaves that test early.
        CTimer::ms_pfnGetTime = OSGetTime;
    }
    // Slots enter through the bytes of a slot file, so each test that uses this also goes through
    // the file reader. The result is the reader's own verdict.
    static bool Store(const std::vector<formats::IplSlotRecord>& slots) {
        const std::vector<uint8_t> bytes = formats::BuildIplStore(slots);
        return CIplStoreI::LoadSlotFile(bytes.data(), static_cast<uint32_t>(bytes.size()), "IplStore.bin");
    }
    // Objects stand one unit apart along x: Placement(3, -200, 10) puts them at x -200, -199 and
    // -198, all at y 10.
    static std::vector<uint8_t> Placement(int count, float x = 0.0f, float y = 0.0f, int model = kModel) {
        std::vector<formats::PlacedObject> objects(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            objects[size_t(i)].model = model;
            objects[size_t(i)].pos[0] = x + float(i);
            objects[size_t(i)].pos[1] = y;
        }
        return formats::PlacementBuilder().Instances(objects).Build();
    }
    static int Buildings() { return CPools::ms_pBuildingPool->GetNoOfUsedSpaces(); }
    // Slots share the streaming index space with other resources, so slot 1 is asked for as
    // kFirstIpl + 1.
    static bool Requested(int slot) { return CStreaming::IsInRequestList(StreamIndex::kFirstIpl + slot); }
    CColModel col_;
};

TEST_F(IplStoreTest, SlotFileGivesRecordsFieldByFieldAndTheStoreItsOwnRunTimeState) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0), Slot("Yard_North", -50, 80, 50, 20, 3)}));
    ASSERT_EQ(CIplStoreI::GetSize(), 2);
    const IplDef* d = CIplStoreI::GetIplDef(1);
    EXPECT_STREQ(d->name, "Yard_North");
    EXPECT_EQ(d->nameHash, HashUCstring("Yard_North"));
    EXPECT_EQ(d->bounds.left, -50.0f);
    EXPECT_EQ(d->bounds.top, 80.0f);
    EXPECT_EQ(d->bounds.right, 50.0f);
    EXPECT_EQ(d->bounds.bottom, 20.0f);
    EXPECT_EQ(d->areaCode, 3);
    // An empty range runs from 32767 down to -32768. The first index included then replaces both
    // ends, and a loop from first to last over an untouched range does nothing.
    EXPECT_EQ(d->buildingRange[0], 32767);
    EXPECT_EQ(d->projectileRange[1], -32768);
    EXPECT_EQ(d->disabled, 0);
    EXPECT_EQ(d->worldDataEnabled, 1);
    EXPECT_EQ(d->loadWholeNext, 1);
    EXPECT_EQ(d->loaded, 0);

    // A shorter record gives its first bytes; the rest keeps the reset.
    const std::vector<uint8_t> bytes = formats::BuildIplStore({Slot("Short", 1, 2, 3, 0, 7)}, 56);
    // The records here are 56 bytes long where the full layout has 112. Name, bounds and area
    // still arrive, while spare keeps its reset value of -1. The load also replaces the two
    // earlier slots instead of adding to them.
    ASSERT_TRUE(CIplStoreI::LoadSlotFile(bytes.data(), uint32_t(bytes.size()), "IplStore.bin"));
    ASSERT_EQ(CIplStoreI::GetSize(), 1);
    EXPECT_STREQ(CIplStoreI::GetIplDef(0)->name, "Short");
    EXPECT_EQ(CIplStoreI::GetIplDef(0)->areaCode, 7);
    EXPECT_EQ(CIplStoreI::GetIplDef(0)->spare, -1);
}

TEST_F(IplStoreTest, CorruptSlotFileIsRefusedWholeWithTheFileNamed) {
    const std::vector<formats::IplSlotRecord> two = {Slot("a", 0, 1, 1, 0), Slot("b", 0, 1, 1, 0)};
    std::vector<uint8_t> cut = formats::BuildIplStore(two);
    // One missing byte is enough to leave the last record incomplete.
    cut.resize(cut.size() - 1);
    // These 101 records are well formed, so the refusal can only come from their number.
    std::vector<formats::IplSlotRecord> many(101, Slot("x", 0, 1, 1, 0));
    // The second argument of BuildIplStore is the record size written to the file and the third is
    // the count. The count cases therefore claim 3 and 0xFFFFFFFF records where only two follow.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no counts", {0, 0, 0}},
        {"record size 0", formats::BuildIplStore(two, 0)},
        {"record size past the layout", formats::BuildIplStore(two, 113)},
        {"cut short", cut},
        {"count past the records", formats::BuildIplStore(two, 112, 3)},
        {"count beyond any size", formats::BuildIplStore(two, 112, 0xFFFFFFFF)},
        {"more slots than indices", formats::BuildIplStore(many)},
    };
    // A good store goes in first, so that each refusal can be seen to leave the earlier slots as
    // they were.
    ASSERT_TRUE(Store({Slot("kept", 0, 1, 1, 0)}));
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CIplStoreI::LoadSlotFile(c.bytes.data(), uint32_t(c.bytes.size()), "IplStore.bin")) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        // The name passed as the last argument has to appear in the message, since the bytes
        // themselves do not tell which file they came from.
        EXPECT_NE(said.find("IplStore.bin"), std::string::npos) << c.what;
        // Nothing of a refused file is taken.
        ASSERT_EQ(CIplStoreI::GetSize(), 1) << c.what;
        EXPECT_STREQ(CIplStoreI::GetIplDef(0)->name, "kept");
    }
}

TEST_F(IplStoreTest, FindsSlotsByNameIgnoringCaseAndByHash) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0), Slot("Yard_North", 0, 1, 1, 0)}));
    EXPECT_EQ(CIplStoreI::FindIplSlot("yard_NORTH"), 1);
    // The whole name must match; the beginning of "Yard_North" is not enough.
    EXPECT_EQ(CIplStoreI::FindIplSlot("yard"), -1);
    // The hash is taken over the upper-cased name, so "hub" finds the slot stored as "Hub".
    EXPECT_EQ(CIplStoreI::FindIplSlotFromHash(HashUCstring("hub")), 0);
    EXPECT_EQ(CIplStoreI::FindIplSlotFromHash(0x12345u), -1);
    // A slot added by name alone goes to the end of the array. Nothing is known of its place yet,
    // so it starts with an invalid rectangle, area -1 and disabled, until a first load has
    // measured it.
    const int added = CIplStoreI::AddIplSlotFromDir("Orchard");
    EXPECT_EQ(added, 2);
    const IplDef* d = CIplStoreI::GetIplDef(added);
    EXPECT_TRUE(d->bounds.IsInvalid());
    EXPECT_EQ(d->areaCode, -1);
    EXPECT_EQ(d->worldDataEnabled, 0);
    EXPECT_EQ(d->disabled, 1);
}

// The tree names slots by number: records moved by the array's growth are
// still the ones marked (under AddressSanitizer a stale address would be
// caught writing the old array).
TEST_F(IplStoreTest, QuadTreeStillFindsSlotsAfterTheArrayGrows) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0), Slot("North", 100, 300, 200, 200)}));
    // Kept only to compare addresses. It must not be read through after the loop, because growing
    // the array may move the records.
    const IplDef* before = CIplStoreI::GetIplDef(1);
    for (int i = 0; i < 40; ++i) CIplStoreI::AddIplSlotFromDir(("extra" + std::to_string(i)).c_str());
    ASSERT_NE(CIplStoreI::GetIplDef(1), before) << "the array moved";
    // The point (150, 250) lies inside North, which covers x 100 to 200 and y 200 to 300.
    CIplStoreI::SetIplsRequired(CVector(150, 250, 0), 0);
    EXPECT_EQ(CIplStoreI::GetIplDef(1)->required, 1);
}

TEST_F(IplStoreTest, RequiredByBoundsInTheMainMapAndByAreaElsewhere) {
    // Slot 1: area 0 round (100, 100); slot 2: area 3, same place; slot 3:
    // area 3, a small rectangle of the same tree leaf away from the point.
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0), Slot("main", 50, 150, 150, 50), Slot("inside", 50, 150, 150, 50, 3),
                       Slot("room", 10, 20, 20, 10, 3)}));
    // Area 0 selects by rectangle: (100, 100) lies inside "main", which spans 50 to 150 both ways.
    // "inside" has the same rectangle but belongs to area 3, so it is left alone.
    CIplStoreI::SetIplsRequired(CVector(100, 100, 0), 0);
    EXPECT_EQ(CIplStoreI::GetIplDef(1)->required, 1);
    EXPECT_EQ(CIplStoreI::GetIplDef(2)->required, 0) << "area 3 in the main map";
    EXPECT_EQ(CIplStoreI::GetIplDef(3)->required, 0);
    // Marks stay set until something clears them. Without this, slot 1 would still carry its mark
    // from the first round and the check for area 3 would fail.
    for (int s = 0; s < 4; ++s) CIplStoreI::GetIplDef(s)->required = 0;

    CGame::currArea = 3;
    // An area of -1 means the current area of the game, here 3, which the store then keeps in
    // ms_areaCode.
    CIplStoreI::SetIplsRequired(CVector(100, 100, 0), -1);
    EXPECT_EQ(CIplStoreI::ms_areaCode, 3);
    EXPECT_EQ(CIplStoreI::GetIplDef(1)->required, 0);
    EXPECT_EQ(CIplStoreI::GetIplDef(2)->required, 1);
    EXPECT_EQ(CIplStoreI::GetIplDef(3)->required, 1) << "its rectangle is not tested";
}

TEST_F(IplStoreTest, LoadIplsRequestsWhatIsNeededAndDropsWhatIsNot) {
    // Hub spans -900 to 900 and so contains both points used below, which shows that slot 0 is
    // passed over whatever its rectangle says.
    ASSERT_TRUE(Store({Slot("Hub", -900, 900, 900, -900), Slot("west", -300, 100, -100, -100),
                       Slot("east", 100, 100, 300, -100)}));
    // The point (-200, 0) is inside west, x -300 to -100, and well away from east, which starts at
    // x 100.
    CIplStoreI::LoadIpls(CVector(-200, 0, 0), false);
    EXPECT_FALSE(Requested(0)) << "slot 0 never streams by position";
    EXPECT_TRUE(Requested(1));
    EXPECT_FALSE(Requested(2));
    EXPECT_EQ(CIplStoreI::GetIplDef(1)->required, 0) << "cleared once acted on";

    // West loaded and marked to go for good: dropped once the point moves on.
    const std::vector<uint8_t> file = Placement(2, -200, 0);
    ASSERT_TRUE(CIplStoreI::LoadIpl(1, file.data(), int(file.size()), false));
    EXPECT_EQ(Buildings(), 2);
    // With this mark the slot is not merely unloaded when the point leaves it: it also becomes
    // disabled, which keeps later passes from asking for it.
    CIplStoreI::GetIplDef(1)->removeForGood = 1;
    CIplStoreI::LoadIpls(CVector(200, 0, 0), false);
    EXPECT_EQ(CIplStoreI::GetIplDef(1)->loaded, 0);
    EXPECT_EQ(Buildings(), 0);
    EXPECT_EQ(CIplStoreI::GetIplDef(1)->disabled, 1);
    EXPECT_TRUE(Requested(2));
    // Takes slot 1 out of the streaming lists, so that the request made by the first LoadIpls
    // cannot be mistaken for a new one when the point returns to west.
    CStreaming::RemoveModel(StreamIndex::kFirstIpl + 1);
    CIplStoreI::LoadIpls(CVector(-200, 0, 0), false);
    EXPECT_FALSE(Requested(1)) << "a slot gone for good is never asked for again";
}

TEST_F(IplStoreTest, EnsureDoesNothingWhileStreamingIsDisabled) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0), Slot("west", -300, 100, -100, -100)}));
    CStreaming::ms_disableStreaming = true;
    // The point is inside west, so only the disabled flag explains why the slot is neither marked
    // nor requested.
    CIplStoreI::EnsureIplsAreInMemory(CVector(-200, 0, 0), true);
    EXPECT_EQ(CIplStoreI::GetIplDef(1)->required, 0);
    EXPECT_FALSE(Requested(1));
}

TEST_F(IplStoreTest, IncludeEntityWidensTheRangeOfItsPool) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0)}));
    std::vector<CBuilding*> buildings;
    // With the pool empty, the 41 buildings take the indices 0 to 40 in order. The assertion below
    // confirms this before the ranges are checked against those numbers.
    for (int i = 0; i <= 40; ++i) buildings.push_back(new CBuilding());
    ASSERT_EQ(CPools::ms_pBuildingPool->GetIndexFromPool(buildings[40]), 40);
    CIplStoreI::IncludeEntity(0, buildings[40]);
    EXPECT_EQ(CIplStoreI::GetIplDef(0)->buildingRange[0], 40);
    EXPECT_EQ(CIplStoreI::GetIplDef(0)->buildingRange[1], 40);
    // Index 12 lies below the range 40 to 40, so only the lower end moves and the range becomes 12
    // to 40. An index inside the range would change neither end.
    CIplStoreI::IncludeEntity(0, buildings[12]);
    EXPECT_EQ(CIplStoreI::GetIplDef(0)->buildingRange[0], 12);
    EXPECT_EQ(CIplStoreI::GetIplDef(0)->buildingRange[1], 40);
    EXPECT_EQ(CIplStoreI::GetIplDef(0)->dummyRange[0], 32767);
    // The test made these buildings itself and no slot load placed them, so it frees them itself.
    for (CBuilding* b : buildings) delete b;
}

TEST_F(IplStoreTest, LoadPlacesTaggedBuildingsAndRemoveTakesThemAllAway) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0), Slot("west", -300, 100, -100, -100)}));
    const std::vector<uint8_t> file = Placement(3, -200, 10);
    ASSERT_TRUE(CIplStoreI::LoadIpl(1, file.data(), int(file.size()), false));
    const IplDef* d = CIplStoreI::GetIplDef(1);
    EXPECT_EQ(d->loaded, 1);
    EXPECT_EQ(d->loadWholeNext, 0) << "the first load reads whole, once";
    ASSERT_EQ(Buildings(), 3);
    // The range is inclusive at both ends. No other buildings exist here, so each index in it must
    // hold one that belongs to slot 1.
    for (int i = d->buildingRange[0]; i <= d->buildingRange[1]; ++i) {
        CBuilding* b = CPools::ms_pBuildingPool->GetSlot(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_nIplIndex, 1);
        EXPECT_EQ(b->m_nModelIndex, kModel);
        EXPECT_FLOAT_EQ(b->GetPosition().y, 10.0f);
    }
    CIplStoreI::RemoveIpl(1);
    EXPECT_EQ(Buildings(), 0);
    EXPECT_EQ(d->loaded, 0);
    // The range must return to its empty state. Otherwise the next load would widen the old range
    // and take in pool indices that may belong to others by then.
    EXPECT_EQ(d->buildingRange[0], 32767);
}

TEST_F(IplStoreTest, LaterLoadsResumeInSlicesFromTheSavedOffset) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0), Slot("west", -300, 100, -100, -100)}));
    // Without this the first load would read the whole file in one call and no slices would be
    // seen.
    CIplStoreI::GetIplDef(1)->loadWholeNext = 0;
    // Static because the clock is a plain function pointer: a lambda converts to one only if it
    // captures nothing, so the time it advances has to live outside it.
    static uint32_t now = 0;
    now = 0;
    CTimer::ms_pfnGetTime = [] { return OSMillisecondsToTicks(now += 10); };  // every element overruns
    const std::vector<uint8_t> file = Placement(3, -200, 0);
    int calls = 1;
    // Every reading of the clock moves it on by 10 ms, so each slice ends after one object. Three
    // calls place one object each and return false with an offset to resume from; the fourth finds
    // nothing left and returns true, which gives the 4 checked below.
    while (!CIplStoreI::LoadIpl(1, file.data(), int(file.size()), false)) {
        EXPECT_NE(CIplStoreI::GetIplDef(1)->resumeOffset, 0);
        // Stops the test if the load never finishes.
        ASSERT_LT(++calls, 10);
    }
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(Buildings(), 3);
    EXPECT_EQ(CIplStoreI::GetIplDef(1)->loaded, 1);
    // Asked for untimed, one call does it all.
    CIplStoreI::RemoveIpl(1);
    // The clock still overruns on every reading, so it is the last argument, asking for an untimed
    // load, that lets a single call place all three.
    EXPECT_TRUE(CIplStoreI::LoadIpl(1, file.data(), int(file.size()), true));
    EXPECT_EQ(Buildings(), 3);
}

TEST_F(IplStoreTest, BoundsPassMeasuresTheSlotAndLeavesNothingBehind) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0)}));
    // Slots added by name have no rectangle yet. Loading such a slot works out its bounds instead
    // of placing its objects, so no buildings remain afterwards.
    const int slot = CIplStoreI::AddIplSlotFromDir("orchard");
    // Two instances of lod 20 at (100, 50) and (101, 50); one whose draw
    // rectangle reaches past the world's edge does not count.
    std::vector<formats::PlacedObject> objects(3);
    objects[0].model = objects[1].model = objects[2].model = kModel;
    objects[0].pos[0] = 100, objects[0].pos[1] = 50, objects[0].area = 4;
    objects[1].pos[0] = 101, objects[1].pos[1] = 50, objects[1].area = 4;
    // At x 890 a draw distance of 20 reaches 910. If this object counted, the right edge would be
    // 910 and not 121.
    objects[2].pos[0] = 890, objects[2].pos[1] = 50, objects[2].area = 4;
    const std::vector<uint8_t> file = formats::PlacementBuilder().Instances(objects).Build();
    ASSERT_TRUE(CIplStoreI::LoadIpl(slot, file.data(), int(file.size()), false));
    const IplDef* d = CIplStoreI::GetIplDef(slot);
    // Each side lies one draw distance beyond the outermost counted object: left 100 - 20 = 80,
    // right 101 + 20 = 121, bottom 50 - 20 = 30 and top 50 + 20 = 70.
    EXPECT_FLOAT_EQ(d->bounds.left, 80.0f);
    EXPECT_FLOAT_EQ(d->bounds.right, 121.0f);
    EXPECT_FLOAT_EQ(d->bounds.bottom, 30.0f);
    EXPECT_FLOAT_EQ(d->bounds.top, 70.0f);
    EXPECT_EQ(d->areaCode, 4);
    EXPECT_EQ(d->loaded, 0);
    // Measuring also enables the slot, reversing the disabled state it was added with, so that a
    // later pass can ask for it.
    EXPECT_EQ(d->disabled, 0);
    EXPECT_EQ(d->worldDataEnabled, 1);
    EXPECT_EQ(Buildings(), 0);
    // Filed in the tree under its new rectangle.
    CGame::currArea = 4;
    CIplStoreI::SetIplsRequired(CVector(100, 50, 0), -1);
    EXPECT_EQ(d->required, 1);
}

TEST_F(IplStoreTest, QuaternionGivesAHeadingOrAMatrix) {
    // A turn about z alone is kept as a heading, with the sign reversed: z and w both 0.7071
    // describe a quarter turn and give -1.5708. Any tilt needs a matrix, and an x of 0.01, a
    // little over one degree, is already enough.
    const struct {
        float q[4];
        bool matrix;
        float heading;
    } cases[] = {
        {{0, 0, 0.7071068f, 0.7071068f}, false, -1.5707964f},
        {{0, 0, -0.7071068f, 0.7071068f}, false, 1.5707964f},
        {{0, 0, 0, 1}, false, 0.0f},
        {{0.01f, 0, 0, 0.99995f}, true, 0.0f},
        {{0, -0.2f, 0, 0.98f}, true, 0.0f},
    };
    for (const auto& c : cases) {
        CBuilding* b = new CBuilding();
        RotateEntity(b, c.q);
        EXPECT_EQ(b->GetMatrix() != nullptr, c.matrix) << c.q[0] << " " << c.q[1];
        // The heading is compared only for entities without a matrix; the heading listed for the
        // others is just a filler.
        if (!c.matrix) {
            EXPECT_NEAR(b->GetHeading(), c.heading, 1e-4f) << c.q[2];
        }
        delete b;
    }
}

TEST_F(IplStoreTest, ShortDrawDistanceBuildingIsPlacedInvisible) {
    ASSERT_TRUE(Store({Slot("Hub", 0, 0, 0, 0), Slot("west", -300, 100, -100, -100)}));
    std::vector<formats::PlacedObject> objects(2);
    objects[0].model = kLamp;
    objects[1].model = kModel;
    const std::vector<uint8_t> file = formats::PlacementBuilder().Instances(objects).Build();
    ASSERT_TRUE(CIplStoreI::LoadIpl(1, file.data(), int(file.size()), true));
    const IplDef* d = CIplStoreI::GetIplDef(1);
    // Both ends are included, so a difference of 1 means two neighbouring buildings.
    ASSERT_EQ(d->buildingRange[1] - d->buildingRange[0], 1);
    for (int i = d->buildingRange[0]; i <= d->buildingRange[1]; ++i) {
        CBuilding* b = CPools::ms_pBuildingPool->GetSlot(i);
        ASSERT_NE(b, nullptr);
        // Both buildings exist and belong to the slot; only the flag differs. The lamp, with its
        // draw distance of 1.5, must be hidden and the slab, with 20, must be visible.
        EXPECT_EQ(b->GetFlag(EF_VISIBLE), b->m_nModelIndex != kLamp);
        // Models without collision get the placeholder box.
        EXPECT_NE(CModelInfo::GetModelInfo(b->m_nModelIndex)->GetColModel(), nullptr);
    }
}

}  // namespace
