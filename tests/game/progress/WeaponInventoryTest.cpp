// The weapon inventory over the shared pool of 57 records: clamps and the
// player's statistics, infinite ammunition, the rubber ball, snapshots, a
// full pool, the 30-item save record with its corrupt forms, and the
// weapon cheats that fill and give through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/Trace.h"
#include "support/ServiceDoubles.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "game/hud/HUDWeapons.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Cheats.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"

namespace {

using NSaveDataStructures::SWeaponSaveData;
using physical_fixture::ModelIndexOverride;
using query_fixture::BoxModel;

// Model numbers used by these tests. They get their meaning from the Item calls in SetUp and from
// the model index overrides in the fixture.
constexpr int kInvPedModel = 9701;
// Item models: four throwables with statistics, a ball, marbles, a
// launcher with its ammunition, a plain object and an ammunition pickup.
constexpr int kInvCherry = 7301, kInvPotato = 7302, kInvEgg = 7303, kInvRocket = 7304, kInvBall = 7305,
              kInvMarble = 7306, kInvLauncher = 7307, kInvShot = 7308, kInvPlank = 7309, kInvAmmoBox = 7310,
              kInvStinkBomb = 7311;
// Filler models for full pools and long saves.
constexpr int kInvFiller = 7400;

// The player's statistics as the game hooks receive them.
std::map<int, int> g_invStats;
// Sums the amounts per statistic. Reading a statistic that was never reported through the map's
// index operator gives 0, which the checks for no gain rely on.
void InventoryAddToStat(int stat, int amount) { g_invStats[stat] += amount; }

class InventoryStats final : public StatsSinkDouble {
public:
    void AddToStat(int stat, int amount) override { InventoryAddToStat(stat, amount); }
};

// Lets a test switch infinite ammunition on and off in the middle of a sequence.
class InventoryProgress final : public NoProgress {
public:
    bool InfiniteAmmoActive() const override { return infinite; }
    bool infinite = false;
};

struct InventoryChange {
    int model, from, to;
    bool flag;
};

// Keeps each announced change in order and counts how often the weapon wheel is worked out, so
// that tests can tell a silent change from a shown one.
class InventoryHud final : public NoHudService {
public:
    void RegisterInventoryChange(int model, int from, int to, bool flag) override {
        changes.push_back({model, from, to, flag});
    }
    void CalculateWeaponWheel() override { ++wheels; }
    std::vector<InventoryChange> changes;
    int wheels = 0;
};

// Sets up a player and a second ped, each with an inventory, over a set of item models with known
// capacities. The services that the inventory reports to are replaced by recording doubles, and
// having two peds shows which effects belong to the player alone.
class WeaponInventoryTest : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        AddModel(kInvPedModel, MODELINFO_PED, BoxModel({-0.3f, -0.3f, -0.2f}, {0.3f, 0.3f, 0.2f}));
        // The services are installed before the player ped is made, so whatever its creation
        // reports goes to the doubles.
        SetProgress(&m_progress);
        SetHudService(&m_hud);
        m_stats.emplace();
        // The totals are global and would otherwise carry over from the test before.
        g_invStats.clear();
        CWorld::Player.Clear();
        m_player = SetupPlayerPed();
        ASSERT_NE(m_player, nullptr);
        ASSERT_NE(CPools::ms_pWeaponInventoryItemPool, nullptr);
        // The pool is shared by all inventories, so a leftover record would shift the counts in
        // the test that fills it.
        ASSERT_EQ(CPools::ms_pWeaponInventoryItemPool->GetNoOfUsedSpaces(), 0) << "a test left records behind";
        Item(kInvCherry, 10);
        Item(kInvPotato, 10);
        Item(kInvEgg, 10);
        Item(kInvRocket, 10);
        Item(kInvBall, 3);
        Item(kInvMarble, 20);
        Item(kInvShot, 12);
        // A launcher names its ammunition through this field, and giving the launcher fills that
        // model.
        Item(kInvLauncher, 1).m_nWeaponModel = kInvShot;
        // Kind 0 is not carried, so the plank gets no record. The ammunition box is also kind 0,
        // but its pickup class of 1 lets it be carried. Kind 2 marks the prank item.
        Item(kInvPlank, 10, 0);
        Item(kInvAmmoBox, 50, 0, 1);
        Item(kInvStinkBomb, 5, 2);
        m_other = Place<CPed>(kInvPedModel, CVector(5.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        if (m_player != nullptr) {
            CWorld::Remove(m_player);
            delete m_player;
        }
        CWorld::Player.Clear();
        m_stats.reset();
        // The doubles are members of the fixture, so the global pointers to them must be cleared
        // before the fixture is destroyed.
        SetHudService(nullptr);
        SetProgress(nullptr);
        PhysicalWorld::TearDown();
    }
    // An item model with its tuning: capacity, inventory kind, pickup class.
    ObjectButes& Item(int model, int capacity, int kind = 1, int pickupClass = 0) {
        // The model keeps a pointer to this entry and the caller a reference. A deque does not
        // move its elements when more are added at the end, where a vector could.
        ObjectButes& butes = m_butes.emplace_back();
        butes.Reset();
        butes.m_nMaxCarried = capacity;
        butes.m_nInventoryCategory = kind;
        butes.m_nItemKind = pickupClass;
        // -1 means that the item has no ammunition model.
        butes.m_nWeaponModel = -1;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "fen_item", MODELINFO_WEAPON)->m_pButes = &butes;
        return butes;
    }
    // Adds models with consecutive numbers, since an inventory keeps one record per model and a
    // full pool needs that many different ones.
    void Fillers(int count) {
        for (int i = 0; i < count; ++i) Item(kInvFiller + i, 99);
    }
    CWeaponInventory& Mine() { return *m_player->m_pWeaponInventory; }
    CWeaponInventory& Theirs() { return *m_other->m_pWeaponInventory; }
    static int UsedRecords() { return CPools::ms_pWeaponInventoryItemPool->GetNoOfUsedSpaces(); }

    // Points the game's global model indices at the test models, so that code looking for the egg
    // or the rubber ball meets the items set up here.
    ModelIndexOverride m_cherry{MI_WEAPON_CHERRYBOMB, kInvCherry}, m_potato{MI_WEAPON_POTATO, kInvPotato},
        m_egg{MI_WEAPON_EGG, kInvEgg}, m_rocket{MI_WEAPON_BROCKET, kInvRocket}, m_ball{MI_WEAPON_RUBBERBALL, kInvBall},
        m_marble{MI_MARBLE, kInvMarble};
    std::deque<ObjectButes> m_butes;
    InventoryProgress m_progress;
    InventoryHud m_hud;
    std::optional<InventoryStats> m_stats;
    CPlayerPed* m_player = nullptr;
    CPed* m_other = nullptr;
};

TEST_F(WeaponInventoryTest, CountsClampToCapacityAndThePlayersGainIsCounted) {
    struct Case {
        int model, stat;
    };
    for (const Case c : {Case{kInvCherry, 109}, Case{kInvPotato, 112}, Case{kInvEgg, 115}, Case{kInvRocket, 118}}) {
        SCOPED_TRACE(c.model);
        // 15 is cut to the capacity of 10, and the statistic receives the 10 gained, not the 15
        // asked for.
        Mine().Add(c.model, 15, true, false);
        EXPECT_EQ(Mine().FindGetCount(c.model), 10);
        EXPECT_EQ(g_invStats[c.stat], 10) << "the ten actually gained";
        Mine().Add(c.model, 4, false, false);
        EXPECT_EQ(g_invStats[c.stat], 10) << "nothing gained at the capacity";
        Theirs().Add(c.model, 15, true, false);
        EXPECT_EQ(Theirs().FindGetCount(c.model), 10);
        EXPECT_EQ(g_invStats[c.stat], 10) << "another ped's items are not the player's statistics";
    }
    // Only the player's changes reach the HUD, shown ones as they were.
    ASSERT_EQ(m_hud.changes.size(), 4u);
    EXPECT_EQ(m_hud.changes[0].model, kInvCherry);
    EXPECT_EQ(m_hud.changes[0].from, 0);
    EXPECT_EQ(m_hud.changes[0].to, 10);
    // Two adds by the player for each of four models. The wheel is worked out again even when the
    // change is not shown or nothing was gained.
    EXPECT_EQ(m_hud.wheels, 8);

    // Taking away below zero stops at zero and the record goes.
    Mine().Add(kInvEgg, -3, false, false);
    EXPECT_EQ(Mine().FindGetCount(kInvEgg), 7);
    // 7 - 20 stops at 0, and a record that reaches 0 is given back. Find answers -1 for a model
    // without one.
    Mine().Remove(kInvEgg, 20);
    EXPECT_EQ(Mine().Find(kInvEgg), -1);
    Theirs().Add(kInvEgg, -30, false, false);
    EXPECT_EQ(Theirs().Find(kInvEgg), -1);
    Mine().Add(-1, 5, true, false);
    // Four models were added and the egg has gone, leaving three. Model -1 made no record.
    EXPECT_EQ(Mine().Size(), 3);
}

TEST_F(WeaponInventoryTest, OnlyCarriedModelsGetARecord) {
    Mine().Add(kInvPlank, 1, true, true);
    EXPECT_EQ(Mine().Find(kInvPlank), -1);
    ASSERT_EQ(m_hud.changes.size(), 1u) << "a plank is only announced";
    EXPECT_EQ(m_hud.changes[0].to, 1);
    Mine().Add(kInvAmmoBox, 30, false, false);
    EXPECT_EQ(Mine().FindGetCount(kInvAmmoBox), 30) << "ammunition is carried whatever its kind";
    // FindSetCount changes a record that exists and never makes one: a model not held gives -1,
    // otherwise the slot is returned.
    EXPECT_EQ(Mine().FindSetCount(kInvPlank, 3, false), -1);
    EXPECT_EQ(Mine().FindSetCount(kInvAmmoBox, 12, false), Mine().Find(kInvAmmoBox));
    EXPECT_EQ(Mine().FindGetCount(kInvAmmoBox), 12);
    // The slot is read beforehand because the call still returns it after emptying it, when Find
    // can no longer tell.
    const int boxSlot = Mine().Find(kInvAmmoBox);
    EXPECT_EQ(Mine().FindSetCount(kInvAmmoBox, 0, false), boxSlot);
    EXPECT_EQ(Mine().Find(kInvAmmoBox), -1) << "set to 0, the record goes";
    // Marbles count one whether held or not.
    EXPECT_EQ(Mine().FindGetCount(kInvMarble), 1);
    Mine().Add(kInvMarble, 6, false, false);
    EXPECT_EQ(Mine().FindGetCount(kInvMarble), 1);
}

TEST_F(WeaponInventoryTest, InfiniteAmmunitionSpendsNothingForAnyPed) {
    for (CWeaponInventory* inventory : {&Mine(), &Theirs()}) {
        inventory->Add(kInvEgg, 2, false, false);
        m_progress.infinite = true;
        // Both ways of spending are tried, a negative add and a removal, and the count stays at 2.
        // The later gain of 3 gives 5.
        inventory->Add(kInvEgg, -3, false, false);
        inventory->Remove(kInvEgg, 2);
        EXPECT_EQ(inventory->FindGetCount(kInvEgg), 2);
        inventory->Add(kInvEgg, 3, false, false);
        EXPECT_EQ(inventory->FindGetCount(kInvEgg), 5) << "gains still count";
        // Switching it off again lets the removal work and also leaves the setting clean for the
        // second inventory.
        m_progress.infinite = false;
        inventory->Remove(kInvEgg, 5);
        EXPECT_EQ(inventory->Find(kInvEgg), -1);
    }
}

TEST_F(WeaponInventoryTest, ThePlayersLastRubberBallKeepsItsRecordAndComesBack) {
    Mine().Add(kInvBall, 1, false, false);
    Mine().Remove(kInvBall, 1);
    // Any other item would lose its record at 0. The player's ball keeps it with a count of 0, and
    // the pending flag marks the ball as due to return.
    EXPECT_NE(Mine().Find(kInvBall), -1);
    EXPECT_EQ(Mine().FindGetCount(kInvBall), 0);
    EXPECT_TRUE(m_player->m_bRubberBallPending);

    Theirs().Add(kInvBall, 1, false, false);
    Theirs().Remove(kInvBall, 1);
    EXPECT_EQ(Theirs().Find(kInvBall), -1) << "another ped's ball simply goes";
}

TEST_F(WeaponInventoryTest, ANewWeaponComesWithItsAmmunitionFull) {
    // The launcher itself counts 1, and the model named in its tuning is filled to its capacity of
    // 12.
    Mine().GiveNewWeapon(kInvLauncher, true, false);
    EXPECT_EQ(Mine().FindGetCount(kInvLauncher), 1);
    EXPECT_EQ(Mine().FindGetCount(kInvShot), 12);
    // The ammunition is lowered before each further gift so that a refill to 12 can be seen.
    Mine().FindSetCount(kInvShot, 2, false);
    Mine().GiveNewWeapon(kInvLauncher, false, false);
    EXPECT_EQ(Mine().Size(), 2) << "no second launcher";
    EXPECT_EQ(Mine().FindGetCount(kInvShot), 12);
    Mine().FindSetCount(kInvShot, 5, false);
    Mine().GiveNewWeapon(kInvLauncher, true, true);
    EXPECT_EQ(Mine().Size(), 2) << "given again, only the ammunition is refilled";
    EXPECT_EQ(Mine().FindGetCount(kInvShot), 12);
    // 12 - 40 falls below zero, where Add would drop the record. GiveAmmo keeps it.
    Mine().GiveAmmo(kInvShot, -40, false, false);
    EXPECT_NE(Mine().Find(kInvShot), -1) << "ammunition given never deletes the record";
}

TEST_F(WeaponInventoryTest, ASnapshotBringsBackCountsButNotFlags) {
    Mine().Add(kInvEgg, 4, false, false);
    Mine().Add(kInvShot, 9, false, false);
    // A flag is set before the snapshot so that its absence after restoring shows that flags are
    // not stored.
    Mine().Get(Mine().Find(kInvShot))->m_Flags.Set(2, true);
    Mine().GenerateSnapshot();
    EXPECT_EQ(Mine().m_nSnapshotCount, 2);
    // Each item is disturbed in a different way: the egg record goes, the shots fall from 9 to 2,
    // and a cherry that the snapshot does not know is added.
    Mine().Remove(kInvEgg, 4);
    Mine().Add(kInvShot, -7, false, false);
    Mine().Add(kInvCherry, 1, false, false);

    Mine().RestoreFromSnapshot();
    // Restoring replaces the whole contents instead of merging: egg and shots return and the later
    // cherry goes.
    EXPECT_EQ(Mine().Size(), 2);
    EXPECT_EQ(Mine().FindGetCount(kInvEgg), 4);
    EXPECT_EQ(Mine().FindGetCount(kInvShot), 9);
    EXPECT_EQ(Mine().FindGetCount(kInvCherry), 0);
    EXPECT_FALSE(Mine().Get(Mine().Find(kInvShot))->m_Flags.Any());
    EXPECT_TRUE(Mine().HasSnapshot()) << "the snapshot stays";
    Mine().RestoreFromSnapshot();
    EXPECT_EQ(Mine().FindGetCount(kInvEgg), 4);
    Mine().DeleteSnapshot();
    EXPECT_FALSE(Mine().HasSnapshot());
    // -1 means no snapshot, which differs from the 0 of a snapshot taken of an empty inventory.
    EXPECT_EQ(Mine().m_nSnapshotCount, -1);
}

TEST_F(WeaponInventoryTest, AFullPoolTakesNothingMore) {
    Fillers(CWeaponInventory::kPoolSize);
    // An inventory that belongs to no ped draws on the same pool, so it can use up the records the
    // player would need.
    CWeaponInventory spare;
    for (int i = 0; i < CWeaponInventory::kPoolSize; ++i) spare.Add(kInvFiller + i, 1, false, false);
    EXPECT_EQ(UsedRecords(), CWeaponInventory::kPoolSize);
    EXPECT_EQ(spare.Size(), CWeaponInventory::kPoolSize);
    Mine().Add(kInvEgg, 3, true, false);
    Mine().GiveNewWeapon(kInvLauncher, true, false);
    // Neither the egg, the launcher nor its ammunition finds a record.
    EXPECT_EQ(Mine().Size(), 0);
    // What could not be stored is not counted as gained either.
    EXPECT_EQ(g_invStats[115], 0);
    // Taking the single filler item frees its record, and one free record is enough for the egg.
    spare.Remove(kInvFiller, 1);
    Mine().Add(kInvEgg, 3, true, false);
    EXPECT_EQ(Mine().FindGetCount(kInvEgg), 3) << "a freed record is used again";
}

TEST_F(WeaponInventoryTest, TheWeaponCheatsFillAndGiveThroughThePlayersInventory) {
    // Max ammunition: a launcher's ammunition instead of the launcher,
    // everything else itself, up to the capacity, infinite ammunition or not.
    m_progress.infinite = true;
    Mine().Add(kInvCherry, 2, false, false);
    Mine().Add(kInvLauncher, 1, false, false);
    Theirs().Add(kInvEgg, 1, false, false);
    // The cherry goes from 2 to 10. The launcher stays at 1 and its shots, not held before, appear
    // at 12, which makes three records.
    CheatMaxAmmo::Activate();
    EXPECT_EQ(Mine().FindGetCount(kInvCherry), 10);
    EXPECT_EQ(Mine().FindGetCount(kInvLauncher), 1);
    EXPECT_EQ(Mine().FindGetCount(kInvShot), 12);
    EXPECT_EQ(Mine().Size(), 3);
    EXPECT_EQ(Theirs().FindGetCount(kInvEgg), 1) << "only the player's items";
    m_progress.infinite = false;
    Mine().Clear();

    // All weapons: one of each ordinary weapon model in the weapon range,
    // not the five kept out, no prank and nothing that is not carried.
    ModelIndexOverride first{MI_FIRSTWEAPON, kInvCherry}, last{MI_LASTWEAPON, kInvStinkBomb},
        bbgun{MI_WEAPON_BBGUN, kInvRocket}, camera{MI_WEAPON_CAMERA, kInvShot};
    HUDWeapons::ms_bAllRubberBandsCollected = false;
    // The range now runs from 7301 to 7311. The rocket and the shots are left out because their
    // models are among those kept out, the plank and the box because of kind 0, and the stink bomb
    // because it is a prank.
    CheatAllWeapons::Activate();
    for (const int model : {kInvCherry, kInvPotato, kInvEgg, kInvBall, kInvMarble, kInvLauncher}) {
        EXPECT_EQ(Mine().FindGetCount(model), 1) << model;
    }
    for (const int model : {kInvRocket, kInvShot, kInvPlank, kInvAmmoBox, kInvStinkBomb}) {
        EXPECT_EQ(Mine().Find(model), -1) << model;
    }
    // The cheat also sets this static flag, so the test clears it before the call and again
    // afterwards.
    EXPECT_TRUE(HUDWeapons::ms_bAllRubberBandsCollected);
    HUDWeapons::ms_bAllRubberBandsCollected = false;
    Mine().Clear();

    // All pranks: the prank items, each asked of streaming, then loaded.
    trace::Enable(true);
    // Entries from earlier work are dropped, so what is taken below comes from the cheat alone.
    trace::Clear();
    CheatAllPranks::Activate();
    const std::vector<std::string> seen = trace::Take();
    trace::Enable(false);
    EXPECT_EQ(Mine().Size(), 1);
    EXPECT_EQ(Mine().FindGetCount(kInvStinkBomb), 1);
    // 7311 is the stink bomb, the one prank item among the test models.
    const auto request = std::find(seen.begin(), seen.end(), "CStreaming::RequestModel(7311, 22)");
    const auto load = std::find(seen.begin(), seen.end(), "CStreaming::LoadAllRequestedModels(false)");
    EXPECT_NE(request, seen.end());
    EXPECT_GT(load, request);
}

// A save record with one word changed.
struct SaveFault {
    const char* name;
    // Byte offset into the record at which the word is written, in the big-endian order the save
    // uses.
    size_t at;
    uint32_t word;
};

TEST_F(WeaponInventoryTest, TheSaveKeepsThirtyItemsInPoolOrderAndLoadsWithoutStatistics) {
    // 34 fillers and the egg make 35 items, five more than a save can hold.
    Fillers(34);
    Mine().Add(kInvEgg, 8, false, false);
    for (int i = 0; i < 34; ++i) Mine().Add(kInvFiller + i, i + 1, false, false);
    std::vector<std::pair<int, int>> order;
    // The walk has to start from a reset. Its order is the one the saved entries are compared
    // with.
    Mine().IteratorReset();
    while (const cWeaponInventoryItem* item = Mine().IteratorNext()) order.emplace_back(item->m_nModel, item->m_nCount);
    ASSERT_EQ(order.size(), 35u);

    SWeaponSaveData data;
    data.bytes[300] = 0xEE;  // stale bytes in the padding are written over
    Mine().SaveToMemoryCard(data);
    // The record opens with three words: the version 1, the size 324 and the entry number 30.
    EXPECT_EQ(ByteReader::BE32(data.bytes), 1u);
    EXPECT_EQ(ByteReader::BE32(data.bytes + 4), 324u);
    EXPECT_EQ(ByteReader::BE32(data.bytes + 8), 30u);
    // Entries follow from byte 12, eight bytes each, the model first and the count four bytes
    // later. Entry 1, for example, has its model at 20 and its count at 24.
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(static_cast<int>(ByteReader::BE32(data.bytes + 12 + i * 8)), order[i].first) << i;
        EXPECT_EQ(static_cast<int>(ByteReader::BE32(data.bytes + 16 + i * 8)), order[i].second) << i;
    }
    // 12 + 30 * 8 = 252 is the place after the last item, where a model of -1 and a count of 0
    // close the list. The padding fills the 64 bytes from 260 to 324.
    EXPECT_EQ(ByteReader::BE32(data.bytes + 252), 0xFFFFFFFFu) << "the end entry";
    EXPECT_EQ(ByteReader::BE32(data.bytes + 256), 0u);
    for (size_t i = 260; i < 324; ++i) EXPECT_EQ(data.bytes[i], 0) << i;

    const int eggStat = g_invStats[115];
    Mine().Clear();
    Mine().LoadFromMemoryCard(data);
    // The five items beyond the thirtieth were not saved, so they do not come back.
    EXPECT_EQ(Mine().Size(), 30);
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(Mine().FindGetCount(order[i].first), order[i].second);
    EXPECT_EQ(g_invStats[115], eggStat) << "loading gains nothing";

    // A round trip of an empty inventory, and a record full to its end.
    Mine().Clear();
    SWeaponSaveData empty;
    Mine().SaveToMemoryCard(empty);
    // With nothing to save, the closing entry takes the first place.
    EXPECT_EQ(static_cast<int32_t>(ByteReader::BE32(empty.bytes + 12)), -1);
    // An egg is added first to show that loading an empty record clears what is held and does not
    // merge with it.
    Mine().Add(kInvEgg, 1, false, false);
    Mine().LoadFromMemoryCard(empty);
    EXPECT_EQ(Mine().Size(), 0);
}

TEST_F(WeaponInventoryTest, ADamagedSaveRecordLeavesTheInventoryEmpty) {
    Mine().Add(kInvEgg, 8, false, false);
    Mine().Add(kInvShot, 5, false, false);
    SWeaponSaveData good;
    Mine().SaveToMemoryCard(good);

    // Each fault changes one word of a good record, with values on both sides of the right one
    // where that makes sense, such as 323 and 540 for a size of 324.
    std::vector<SaveFault> faults = {
        {"version", 0, 2}, {"version 0", 0, 0}, {"size", 4, 323}, {"size 540", 4, 540},
        {"entry number", 8, 31}, {"entry number 0", 8, 0},
    };
    // Each padding word gets a single bit at a different position, 1 in the first word and 2 in
    // the second, so a check that skips part of the padding would be noticed.
    for (size_t word = 0; word < SWeaponSaveData::kPaddingWords; ++word) {
        faults.push_back({"padding", SWeaponSaveData::kPadding + word * 4, 1u << (word % 32)});
    }
    for (const SaveFault& fault : faults) {
        SCOPED_TRACE(std::string(fault.name) + " at " + std::to_string(fault.at));
        SWeaponSaveData bad = good;
        ByteReader::PutBE32(bad.bytes + fault.at, fault.word);
        // An item is added before each load. Without it the inventory would still be empty from
        // the round before and the check would prove nothing.
        Mine().Add(kInvCherry, 1, false, false);
        Mine().LoadFromMemoryCard(bad);
        EXPECT_EQ(Mine().Size(), 0);
    }
    // A stored image one byte short or long is refused before any load.
    SWeaponSaveData taken;
    std::vector<uint8_t> longer(good.bytes, good.bytes + SWeaponSaveData::kSize);
    longer.push_back(0);
    EXPECT_FALSE(taken.Assign(good.bytes, SWeaponSaveData::kSize - 1));
    EXPECT_FALSE(taken.Assign(longer.data(), longer.size()));
    EXPECT_FALSE(taken.Assign(nullptr, SWeaponSaveData::kSize));
    EXPECT_EQ(ByteReader::BE32(taken.bytes), 0u) << "a refused image changes nothing";
    // The same bytes at the exact size are accepted, so the refusals above came from the length
    // and the null pointer.
    ASSERT_TRUE(taken.Assign(good.bytes, SWeaponSaveData::kSize));
    Mine().LoadFromMemoryCard(taken);
    EXPECT_EQ(Mine().FindGetCount(kInvShot), 5);

    // Entries with no end and models out of range: every good one is kept.
    SWeaponSaveData odd = good;
    // Every third entry gets a model counted up from the egg, 7303, 7306 and so on to 7330, and
    // the others a negative one. This also overwrites the closing entry that followed the two good
    // items.
    for (size_t i = 0; i < 30; ++i) {
        ByteReader::PutBE32(odd.bytes + 12 + i * 8, static_cast<uint32_t>(i % 3 == 0 ? kInvEgg + int(i) : -5 - int(i)));
        ByteReader::PutBE32(odd.bytes + 16 + i * 8, 40000);
    }
    Mine().LoadFromMemoryCard(odd);
    // Entries 0, 3, 6 up to 27 make ten. A bad model is skipped without ending the load, and the
    // plank, 7309, gets a record here although Add refuses it.
    EXPECT_EQ(Mine().Size(), 10);
    EXPECT_EQ(Mine().FindGetCount(kInvEgg), 10) << "a loaded count is clamped to the capacity";
}

}  // namespace
