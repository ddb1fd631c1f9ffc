// The player's carried items and the notices of his gains: counts within
// their maxima, the special items, the queue of five notices, and the
// saved record refused whole when damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/Timer.h"
#include "game/core/ModelIndices.h"
#include "game/core/SaveRecord.h"
#include "game/core/StatsSink.h"
#include "game/frontend/GameData.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Doors.h"
#include "support/ModelInfoTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Checks the carried counts in cHUDItems, the notices that changes to them put into HUDInventory's
// queue, and the items record that takes the counts through a saved game. The Inventory fixture
// gives five invented models their own item rules, points the global model indices at them,
// empties both stores and fixes the frame step. An item can be named by its model number or by its
// id, the model's distance from kFirst, so 604 and 4 mean the same item. The stores and indices
// are global, which is why the fixture resets the stores and puts the old indices back.
constexpr int kFirst = 600;
constexpr int kSatchel = kFirst + 0;   // a gift, at most 3
constexpr int kPosy = kFirst + 1;      // the flower, at most 10
constexpr int kFizz = kFirst + 2;      // the big soda
constexpr int kStub = kFirst + 3;      // the ticket
constexpr int kBrooch = kFirst + 4;    // a mission object, at most 1
// Locked before saving, to show whether records other than the items are loaded.
constexpr uint32_t kCellarDoor = 0x6A7E0201u;

// Keeps the calls in the order they came, so a test can compare the whole list and catch an extra
// or missing one.
class CountedStats final : public IStatsSink {
public:
    void AddToStat(int stat, int amount) override { added.push_back({stat, amount}); }
    std::vector<std::pair<int, int>> added;
};

// Every test gets a new fixture object, so the item rules and the list of statistics start empty,
// while the model table prepared for the suite is shared.
class Inventory : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
    }
    void SetUp() override {
        // TearDown reads these back by position, so an index added here needs the same place
        // there.
        saved = {MI_FIRSTOBJECT, MI_LASTOBJECT, MI_ITEM_FLOWER, MI_ITEM_SODA_BIGGULP, MI_ITEM_TICKET, MI_ITEM_BOC};
        MI_FIRSTOBJECT = kFirst;
        // The last index is inclusive: 600 to 679 makes 80 items, the count the saved record has
        // to state.
        MI_LASTOBJECT = kFirst + 79;
        MI_ITEM_FLOWER = kPosy;
        MI_ITEM_SODA_BIGGULP = kFizz;
        MI_ITEM_TICKET = kStub;
        // None of the models registered below has this number, so no test item is taken for this
        // one.
        MI_ITEM_BOC = -1;
        Item(kSatchel, 3, 3, 7);
        Item(kPosy, 3, 10, 8);
        Item(kFizz, 3, 5, 0);
        Item(kStub, 0, 99, 0);
        Item(kBrooch, 2, 1, 0);
        SetStatsSink(&stats);
        cHUDItems::Reset();
        HUDInventory::Get().Reset();
        m_fStep = CTimer::ms_fTimeStep;
        // A step of 1 is 0.02 seconds, which makes a two-second notice last 100 frames.
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        MI_FIRSTOBJECT = saved[0];
        MI_LASTOBJECT = saved[1];
        MI_ITEM_FLOWER = saved[2];
        MI_ITEM_SODA_BIGGULP = saved[3];
        MI_ITEM_TICKET = saved[4];
        MI_ITEM_BOC = saved[5];
        // The sink is a member of the fixture and is destroyed with it, so the global pointer must
        // be cleared first.
        SetStatsSink(nullptr);
        cHUDItems::Reset();
        HUDInventory::Get().Reset();
        CTimer::ms_fTimeStep = m_fStep;
    }
    void Item(int model, int kind, int most, int giftType) {
        // A deque leaves its elements in place when it grows at the end, so the pointers given to
        // earlier models stay valid. A vector could move them.
        ObjectButes& butes = m_butes.emplace_back();
        butes.Reset();
        butes.m_nItemKind = kind;
        butes.m_nMaxCarried = most;
        butes.m_nGiftType = giftType;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "fen_item", MODELINFO_SIMPLE)->m_pButes = &butes;
    }
    // Counts from the oldest notice still queued, so 0 is the next to go and Queued() - 1 is the
    // newest.
    static const HUDInventory::CInventoryChange* Notice(int fromOldest) {
        return HUDInventory::Get().Queued(fromOldest);
    }
    static int Queued() { return HUDInventory::Get().QueuedCount(); }

    std::vector<int> saved;
    std::deque<ObjectButes> m_butes;
    CountedStats stats;
    float m_fStep = 0.0f;
};

TEST_F(Inventory, CountsStayWithinTheirMaximaAndOnlyGainsAreAnnounced) {
    cHUDItems::SetNumber(kSatchel, 2);
    ASSERT_EQ(Queued(), 1);
    HUDInventory::Get().Reset();
    // With 2 held and 5 more asked for, the count stops at 3 and the notice tells of the 1 gained,
    // not the 5.
    cHUDItems::AddItem(kSatchel, 5, true, false);
    EXPECT_EQ(cHUDItems::GetNumber(kSatchel), 3);
    ASSERT_EQ(Queued(), 1);
    EXPECT_EQ(Notice(0)->newCount - Notice(0)->oldCount, 1);
    EXPECT_EQ(cHUDItems::GetNumber(0), 3) << "an item id reads the same count";

    cHUDItems::AddItem(kSatchel, -9, true, false);
    EXPECT_EQ(cHUDItems::GetNumber(kSatchel), 0);
    EXPECT_EQ(Queued(), 1) << "a loss is not announced";
    cHUDItems::AddItem(kSatchel, 1, true, false);
    // The last argument forces a notice, so this loss joins the two gains already queued.
    cHUDItems::AddItem(kSatchel, -1, true, true);
    EXPECT_EQ(Queued(), 3) << "unless forced";

    HUDInventory::Get().Reset();
    cHUDItems::SetNumber(kSatchel, 3);
    cHUDItems::RemoveItem(kSatchel);
    cHUDItems::RemoveItem(0);
    cHUDItems::SetNumber(kSatchel, 0);
    EXPECT_EQ(cHUDItems::GetNumber(kSatchel), 0);
    EXPECT_EQ(Queued(), 1) << "removing and setting lower are silent";
    cHUDItems::AddItem(kSatchel, 2, false, false);
    EXPECT_EQ(Queued(), 1) << "asked not to notify";
}

TEST_F(Inventory, TheBigSodaIsNeverStoredButAlwaysAnnounced) {
    // Notices are switched off and 3 are asked for, yet each call queues one notice with a new
    // count of 1 and the stored count stays 0.
    for (int i = 0; i < 2; ++i) cHUDItems::AddItem(kFizz, 3, false, false);
    EXPECT_EQ(cHUDItems::GetNumber(kFizz), 0);
    ASSERT_EQ(Queued(), 2);
    EXPECT_EQ(Notice(1)->model, kFizz);
    EXPECT_EQ(Notice(1)->newCount, 1);
}

TEST_F(Inventory, SpecialItemsCountTheirStatistics) {
    cHUDItems::AddItem(kStub, 4, false, false);
    cHUDItems::AddItem(kPosy, 2, false, false);
    // Each entry is a statistic's number and the amount added. They are counted although both
    // calls asked for no notice.
    EXPECT_EQ(stats.added, (std::vector<std::pair<int, int>>{{230, 4}, {39, 2}}));
    EXPECT_EQ(cHUDItems::GetNumber(kStub), 4);
}

TEST_F(Inventory, ItemIdsModelsAndOtherValues) {
    EXPECT_EQ(cHUDItems::GetItemID(5), 5);
    EXPECT_EQ(cHUDItems::GetItemID(kBrooch), 4);
    testing::internal::CaptureStderr();
    // 680 is one past the last item model. The answer 0 is also the satchel's id, so the value
    // alone does not tell a refusal from a real item.
    EXPECT_EQ(cHUDItems::GetItemID(kFirst + 80), 0);
    EXPECT_EQ(cHUDItems::GetItemID(-7), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LE(said.find("neither an item id nor an item model"), said.size() - 1) << said;

    EXPECT_TRUE(cHUDItems::IsMissionObject(4));
    EXPECT_TRUE(cHUDItems::IsGiftItem(0));
    EXPECT_FALSE(cHUDItems::IsGiftItem(4));
    // The posy has gift type 8, but the search looks at carried items, so it finds nothing until
    // one is held and then gives id 1.
    EXPECT_EQ(cHUDItems::HasItemOfGiftType(8), -1);
    cHUDItems::SetNumber(kPosy, 1);
    EXPECT_EQ(cHUDItems::HasItemOfGiftType(8), 1);
    EXPECT_TRUE(cHUDItems::ItemInInventory(kPosy));
}

TEST_F(Inventory, NoticeQueueOfFive) {
    // Queues 0 to 1, 1 to 2 and so on up to 5 to 6. The queue keeps the counts it is given, even
    // past the satchel's maximum of 3.
    for (int i = 0; i < 6; ++i) HUDInventory::RegisterInventoryChange(kSatchel, i, i + 1, false);
    ASSERT_EQ(Queued(), 5);
    EXPECT_EQ(Notice(0)->oldCount, 1) << "the sixth pushed out the oldest";
    EXPECT_EQ(Notice(4)->oldCount, 5);

    HUDInventory::Get().Reset();
    HUDInventory::RegisterMaxCapacityMessage(kBrooch);
    HUDInventory::RegisterMaxCapacityMessage(kBrooch);
    EXPECT_EQ(Queued(), 1) << "one capacity notice per model at a time";
    EXPECT_EQ(Notice(0)->kind, HUDInventory::kMaxCapacity);

    // Back-to-back flowers: the first is aged out, only the second is seen.
    HUDInventory::Get().Reset();
    cHUDItems::AddItem(kPosy, 1, true, false);
    cHUDItems::AddItem(kPosy, 1, true, false);
    ASSERT_EQ(Queued(), 2);
    EXPECT_GE(Notice(0)->age, HUDInventory::kNoticeSeconds);
    EXPECT_EQ(Notice(1)->age, 0.0f);
    HUDInventory::Get().Draw();
    ASSERT_EQ(Queued(), 1);
    EXPECT_EQ(Notice(0)->newCount, 2);

    // A notice is drawn for two seconds (100 frames), then the next comes.
    HUDInventory::RegisterClothingChange(0, 1234);
    // The clothing notice waits behind the flower's. After 99 draws both are still queued; two
    // more pass the 100-frame mark with a frame to spare for rounding in the summed steps.
    for (int frame = 0; frame < 99; ++frame) HUDInventory::Get().Draw();
    EXPECT_EQ(Queued(), 2);
    for (int frame = 0; frame < 2; ++frame) HUDInventory::Get().Draw();
    ASSERT_EQ(Queued(), 1);
    EXPECT_EQ(Notice(0)->kind, HUDInventory::kClothing);
}

TEST_F(Inventory, NoticeFadesInAndOut) {
    const struct {
        // The values fit a cube over the first 0.3 seconds (half way, 0.5 cubed is 0.125) and one
        // minus a cube over the last half second (at 1.75, 1 - 0.125 = 0.875).
        float age, fade;
    } cases[] = {{0.0f, 0.0f}, {0.15f, 0.125f}, {0.3f, 1.0f}, {1.0f, 1.0f}, {1.75f, 0.875f}, {2.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(HUDInventory::Fade(c.age), c.fade, 1e-5f) << c.age;
}

// The counts go out with the rest of the saved game and come back into an
// emptied table; a damaged items record is named and nothing is loaded.
TEST_F(Inventory, SavedCountsComeBackThroughTheSavedGame) {
    using NSaveDataStructures::GameData;
    cHUDItems::SetNumber(kSatchel, 2);
    cHUDItems::AddItem(kStub, 40, false, false);
    Doors::Init();
    Doors::GetInstance().SetLocked(kCellarDoor, true);
    GameData data;
    NSaveDataStructures::FillGameDataStructure(data);
    EXPECT_EQ(ByteReader::BE32(data.At(GameData::kItems) + 8), 80u);

    // Both stores are emptied so that the counts read below can only have come from the saved
    // data.
    cHUDItems::Reset();
    Doors::Init();
    NSaveDataStructures::DistributeGameDataStructure(data);
    EXPECT_EQ(cHUDItems::GetNumber(kSatchel), 2);
    EXPECT_EQ(cHUDItems::GetNumber(kStub), 40);

    ByteReader::PutBE32(data.At(GameData::kItems) + NSaveDataStructures::SItemsSaveData::kPadding, 1);
    // The checksum is stored anew after the padding is changed, so the refusal comes from the
    // items record's own check.
    data.StoreChecksum();
    data.WriteTail();
    cHUDItems::Reset();
    Doors::Init();
    testing::internal::CaptureStderr();
    NSaveDataStructures::DistributeGameDataStructure(data);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ItemsSaveData is damaged"), std::string::npos) << said;
    EXPECT_EQ(cHUDItems::GetNumber(kSatchel), 0) << "a new game's counts";
    EXPECT_FALSE(Doors::GetInstance().GetLocked(kCellarDoor)) << "nor do the other records load";
    // The doors are global and not reset by TearDown, so they are cleared here for later tests.
    Doors::Init();
}

TEST_F(Inventory, DamagedRecordsAreRefusedWholeAndNamed) {
    cHUDItems::SetNumber(kSatchel, 2);
    NSaveDataStructures::SItemsSaveData good;
    cHUDItems::SaveToMemoryCard(good);
    NSaveDataStructures::SItemsSaveData probe;
    EXPECT_FALSE(probe.Assign(good.bytes, sizeof good.bytes - 4)) << "a short image is not taken";

    // Writes a big-endian word, the byte order in which the record is read.
    auto word = [](NSaveDataStructures::SItemsSaveData& r, size_t at, uint32_t v) {
        r.bytes[at] = uint8_t(v >> 24);
        r.bytes[at + 1] = uint8_t(v >> 16);
        r.bytes[at + 2] = uint8_t(v >> 8);
        r.bytes[at + 3] = uint8_t(v);
    };
    // Three header words take 12 bytes and 80 counts of 4 bytes follow, so the padding starts at
    // 12 + 320 = 332. The negative count lies at 24, which is item 3, and reads as -1.
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"version", 0, 2},       {"size", 4, 392},          {"count", 8, 79},
        {"padding", 332, 1},     {"last padding", 392, 1},  {"negative count", 12 + 4 * 3, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        // The copy still holds 2 satchels, so a load that stopped half way would leave them in the
        // table.
        NSaveDataStructures::SItemsSaveData bad = good;
        word(bad, c.at, c.value);
        // The refusal in the round before emptied the table, so a brooch is put in again to show
        // that this one empties it too.
        cHUDItems::SetNumber(kBrooch, 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cHUDItems::LoadFromMemoryCard(bad)) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("ItemsSaveData"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(cHUDItems::GetNumber(kSatchel), 0) << c.what << ": a new game's counts";
        EXPECT_EQ(cHUDItems::GetNumber(kBrooch), 0) << c.what;
    }
}

}  // namespace
