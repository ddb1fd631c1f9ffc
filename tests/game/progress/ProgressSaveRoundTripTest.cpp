// A headless save and load of the player's progress: the player record's
// four records (with the cheat-used bit), the statistics and the player's
// inventory written one after another into a byte image, every owner
// cleared, then read back from the image.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "support/ServiceDoubles.h"
#include "game/core/ModelIndices.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/PlayerSaveRecords.h"
#include "game/progress/Stats.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"

namespace {

using NSaveDataStructures::SStatsSaveData;
using NSaveDataStructures::SWeaponSaveData;
using physical_fixture::ModelIndexOverride;

// Three separate indices, so each item gets its own model record and its own carry limit. The
// fixture also installs the firecracker's index as MI_WEAPON_CHERRYBOMB, which ties that item to
// statistic 109.
constexpr int kTripSlingshot = 7501, kTripFirecracker = 7502, kTripPebbles = 7503;

// The saved game as one image: each record appended where the last ended.
struct SaveImage {
    // Each record is found again by its offset, because growing the vector may move its storage
    // and leave an earlier pointer dangling.
    std::vector<uint8_t> bytes;
    // Copies a finished record to the end and returns where it starts, which the load needs to
    // find it again.
    size_t Append(const uint8_t* record, size_t size) {
        const size_t at = bytes.size();
        bytes.insert(bytes.end(), record, record + size);
        return at;
    }
    // Makes zero-filled room for a record that its saver writes in place. Form the write pointer
    // from bytes.data() after this call, since the resize may have moved the image.
    size_t Reserve(size_t size) {
        const size_t at = bytes.size();
        bytes.resize(at + size);
        return at;
    }
};

// The statistics added to as the game installs them.
class GameStats final : public StatsSinkDouble {
public:
    // Passing the amount to the real CStats table makes a count reported through the sink readable
    // with GetAsInt and part of what SaveToMemoryCard writes.
    void AddToStat(int stat, int amount) override { CStats::AddToInt(stat, amount); }
};

// Gives the test a world, a player with an inventory and three carriable models. The player record
// and the statistics are globals, so they are cleared both before and after the test to keep its
// values from leaking.
class ProgressSaveRoundTrip : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        // An optional lets the sink be made after the base world is up and dropped before that
        // world comes down.
        m_stats.emplace();
        CStats::Initialise();
        CWorld::Player.Clear();
        m_player = SetupPlayerPed();
        // A failed assertion here skips the test body but TearDown still runs, so TearDown has to
        // cope with a player that was not made.
        ASSERT_NE(m_player, nullptr);
        ASSERT_NE(m_player->m_pWeaponInventory, nullptr);
        // The limits leave room for what the test adds: 1 of 1, 7 of 10 and 33 of 40.
        Item(kTripSlingshot, 1);
        Item(kTripFirecracker, 10);
        Item(kTripPebbles, 40);
    }
    void TearDown() override {
        if (m_player != nullptr) {
            // Out of the world before the delete, so the world is not left pointing at a freed
            // ped.
            CWorld::Remove(m_player);
            delete m_player;
        }
        CWorld::Player.Clear();
        CStats::Initialise();
        m_stats.reset();
        PhysicalWorld::TearDown();
    }
    // Registers a weapon model whose tuning record holds the carry limit. The model keeps a
    // pointer to that record, so the record must stay at its address for the whole test.
    void Item(int model, int capacity) {
        ObjectButes& butes = m_butes.emplace_back();
        butes.Reset();
        butes.m_nMaxCarried = capacity;
        butes.m_nInventoryCategory = 1;
        butes.m_nWeaponModel = -1;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "trip_item", MODELINFO_WEAPON)->m_pButes = &butes;
    }
    CWeaponInventory& Inventory() { return *m_player->m_pWeaponInventory; }

    // The firecracker counts in the player's statistics as the game's do.
    ModelIndexOverride m_firecracker{MI_WEAPON_CHERRYBOMB, kTripFirecracker};
    // A deque because adding at its end leaves existing elements where they are; a growing vector
    // would break the pointers the models hold.
    std::deque<ObjectButes> m_butes;
    std::optional<GameStats> m_stats;
    CPlayerPed* m_player = nullptr;
};

TEST_F(ProgressSaveRoundTrip, RecordStatisticsAndInventoryComeBackFromOneImage) {
    // Play a little.
    CPlayerInfo& record = CWorld::Player;
    // The values set from here on differ from a cleared record, so a field that is not restored
    // fails its check.
    record.SetPhysicalState(CPlayerInfo::kStateFatigued);
    record.SetClassGrade(2, 5);
    record.SetClassFailed(3, true);
    record.SetRespectPct(PedTypeEnum::GREASER, 85);
    record.m_bPhotoColour = true;
    record.SetUnlockPlayerUpgrade(20, 0x2A);
    // Both counts are above 255 and differ by one: kept in a single byte they would come back as
    // 44 and 43, and swapped they would not match either.
    record.SetErrandAttempts(11, 300);
    record.SetErrandCompletions(11, 299);
    record.SetIsMiniObjectiveComplete(4, true);
    Inventory().Add(kTripSlingshot, 1, false, false);
    Inventory().Add(kTripFirecracker, 7, false, false);
    Inventory().Add(kTripPebbles, 33, false, false);
    CStats::AddToInt(3, 12);
    // The half survives only if the value is kept as a float; it is exact in binary, so storing it
    // loses nothing.
    CStats::SetAsFloat(5, 812.5f);
    // Nothing adds to statistic 109 directly: the 7 comes from the firecrackers put in the
    // inventory above. It is kept to compare with after the load.
    const int firecrackersGained = CStats::GetAsInt(109);
    ASSERT_EQ(firecrackersGained, 7);

    SaveImage image;
    const size_t general = image.Reserve(playersave::kGeneralSize);
    // The true is the cheat-used bit, which travels with the general record although it is passed
    // apart from the player record.
    ASSERT_TRUE(playersave::SaveGeneral(record, true, image.bytes.data() + general, playersave::kGeneralSize));
    const size_t script = image.Reserve(playersave::kScriptSize);
    ASSERT_TRUE(playersave::SaveScript(record, image.bytes.data() + script, playersave::kScriptSize));
    const size_t errands = image.Reserve(playersave::kErrandSize);
    ASSERT_TRUE(playersave::SaveErrands(record, image.bytes.data() + errands, playersave::kErrandSize));
    const size_t objectives = image.Reserve(playersave::kMiniObjectiveSize);
    ASSERT_TRUE(
        playersave::SaveMiniObjectives(record, image.bytes.data() + objectives, playersave::kMiniObjectiveSize));
    // The statistics and the inventory fill buffers of their own first, so they are appended whole
    // instead of being written into reserved room.
    SStatsSaveData stats;
    CStats::SaveToMemoryCard(stats);
    const size_t statsAt = image.Append(stats.bytes, SStatsSaveData::kSize);
    SWeaponSaveData weapons;
    Inventory().SaveToMemoryCard(weapons);
    const size_t weaponsAt = image.Append(weapons.bytes, SWeaponSaveData::kSize);

    // A new game.
    record.Clear();
    CStats::Initialise();
    Inventory().Clear();
    // Proves the clearing worked; without it a load that did nothing could pass on the old values.
    ASSERT_EQ(CStats::GetAsInt(3), 0);
    ASSERT_EQ(record.GetErrandAttempts(11), 0);

    // The load, statistics before the inventory so a count put back twice
    // would show.
    const uint8_t* at = image.bytes.data();
    // Starts false so that the true expected below can only have come from the image.
    bool cheatUsed = false;
    ASSERT_TRUE(playersave::LoadGeneral(record, &cheatUsed, at + general, playersave::kGeneralSize));
    ASSERT_TRUE(playersave::LoadScript(record, at + script, playersave::kScriptSize));
    ASSERT_TRUE(playersave::LoadErrands(record, at + errands, playersave::kErrandSize));
    ASSERT_TRUE(playersave::LoadMiniObjectives(record, at + objectives, playersave::kMiniObjectiveSize));
    SStatsSaveData statsBack;
    ASSERT_TRUE(statsBack.Assign(at + statsAt, SStatsSaveData::kSize));
    ASSERT_TRUE(CStats::LoadFromMemoryCard(statsBack));
    SWeaponSaveData weaponsBack;
    ASSERT_TRUE(weaponsBack.Assign(at + weaponsAt, SWeaponSaveData::kSize));
    Inventory().LoadFromMemoryCard(weaponsBack);

    EXPECT_TRUE(cheatUsed);
    EXPECT_EQ(record.GetPhysicalState(), CPlayerInfo::kStateFatigued);
    EXPECT_EQ(record.GetClassGrade(2), 5);
    EXPECT_TRUE(record.GetClassFailed(3));
    EXPECT_EQ(record.GetRespectPct(PedTypeEnum::GREASER), 85);
    EXPECT_TRUE(record.m_bPhotoColour);
    EXPECT_EQ(record.GetUnlockPlayerUpgrade(20), 0x2A);
    EXPECT_EQ(record.GetErrandAttempts(11), 300);
    EXPECT_EQ(record.GetErrandCompletions(11), 299);
    EXPECT_TRUE(record.GetIsMiniObjectiveComplete(4));
    // Objective 5 was not set, so this catches a load that marks a neighbour of objective 4 as
    // well.
    EXPECT_FALSE(record.GetIsMiniObjectiveComplete(5));

    EXPECT_EQ(CStats::GetAsInt(3), 12);
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(5), 812.5f);
    // Had the load put the items back through the counting path, this would read 7 + 7 = 14.
    EXPECT_EQ(CStats::GetAsInt(109), firecrackersGained) << "loading the inventory counts nothing again";

    // One entry for each item: the load neither dropped one nor split one in two.
    EXPECT_EQ(Inventory().Size(), 3);
    EXPECT_EQ(Inventory().FindGetCount(kTripSlingshot), 1);
    EXPECT_EQ(Inventory().FindGetCount(kTripFirecracker), 7);
    EXPECT_EQ(Inventory().FindGetCount(kTripPebbles), 33);
}

}  // namespace
