// The reward tracks. The choice: its groups fall through to what can be
// had (missions passed, clothing not owned yet), ammunition only from its
// own table. The hand-over: eggs come as twelve rounds, other ammunition as
// one; a pending reward whose model is not there falls back to a gift the
// player holds, and without one nothing is given.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <set>
#include <string>

#include "game/actiontree/tracks/RewardTracks.h"
#include "base/Hash.h"
#include "base/Random.h"
#include "game/core/MissionLookups.h"
#include "game/core/MissionProgress.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/PhysicalFixture.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/World.h"
#include "support/ModelInfoTestSupport.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kFirst = 640;
constexpr int kLocket = kFirst + 79;  // a gift, last: the search from a random start finds it
constexpr int kPebbleItem = kFirst + 78;  // not a gift

class RewardHandOver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
    }
    void SetUp() override {
        saved[0] = MI_FIRSTOBJECT, saved[1] = MI_LASTOBJECT;
        MI_FIRSTOBJECT = kFirst;
        MI_LASTOBJECT = kFirst + 79;
        Item(kLocket, 3);
        Item(kPebbleItem, 0);
        cHUDItems::Reset();
        HUDInventory::Get().Reset();
        CWorld::Player.ResetRewardStore();
    }
    void TearDown() override {
        MI_FIRSTOBJECT = saved[0], MI_LASTOBJECT = saved[1];
        cHUDItems::Reset();
        HUDInventory::Get().Reset();
        CWorld::Player.ResetRewardStore();
    }
    void Item(int model, int kind) {
        ObjectButes& butes = m_butes.emplace_back();
        butes.Reset();
        butes.m_nItemKind = kind;
        butes.m_nMaxCarried = 9;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "fen_gift", MODELINFO_SIMPLE)->m_pButes = &butes;
    }
    int32_t saved[2] = {};
    std::deque<ObjectButes> m_butes;
};

TEST_F(RewardHandOver, AModelNotThereFallsBackToAHeldGift) {
    CWorld::Player.m_nRewardItem = kFirst + 70;  // an item whose model is not loaded
    EXPECT_FALSE(GivePlayerRewardTrack::GiveReward()) << "no gift held: nothing";
    EXPECT_EQ(cHUDItems::GetNumber(kFirst + 70), 0);

    cHUDItems::SetNumber(kPebbleItem, 1);
    cHUDItems::SetNumber(kLocket, 1);
    HUDInventory::Get().Reset();
    EXPECT_TRUE(GivePlayerRewardTrack::GiveReward());
    EXPECT_EQ(cHUDItems::GetNumber(kLocket), 2) << "the held gift is given again";
    EXPECT_EQ(cHUDItems::GetNumber(kPebbleItem), 1);
    EXPECT_EQ(HUDInventory::Get().QueuedCount(), 1);
}

// The missions the reward tables ask for; those in `passed` are reached.
class RewardMissions final : public IMissionLookups, public IMissionProgress {
public:
    static constexpr const char* kNames[] = {"1_11x1", "1_B", "C_Chem_1", "C_Chem_2", "C_Chem_3", "1_02", "3_R09_N", "4_03"};
    int FindMission(const char* name) override {
        for (int i = 0; i < int(std::size(kNames)); ++i)
            if (std::strcmp(kNames[i], name) == 0) return i;
        return -1;
    }
    bool MissionReached(int mission, bool) const override { return passed; }
    bool passed = false;
};

using physical_fixture::ModelIndexOverride;

// Models of the item group by table: books and snacks, pranks, ammunition;
// and the two sweets.
constexpr int kBooks[] = {7501, 7502, 7503, 7504, 7505, 7506, 7507, 7508};
constexpr int kPranks[] = {7511, 7512, 7513, 7514, 7515};
constexpr int kAmmunition[] = {7521, 7522, 7523};
constexpr int kSweets[] = {7531, 7532};

const char* const kCostumeNames[] = {"MF_Newtsuit_H", "SP_Werewolf"};
const int kCostumeSlots[] = {0, 0};
const char* const kClothingNames[] = {"S_SSleeves5", "S_SSleeves2", "S_Pants3",     "S_Jacket3",    "S_LSleeves2",
                                      "R_Pants2",    "R_Boots3",    "R_Sweater4",   "B_Jersey10",   "B_Pants3",
                                      "B_Boots2",    "B_Sneakers1", "B_Sneakers12", "P_Sweater6",   "P_Pants5",
                                      "P_Boots3",    "P_Sneakers6", "P_Shorts2"};
const int kClothingSlots[] = {1, 1, 4, 1, 1, 4, 5, 1, 1, 4, 5, 5, 5, 1, 4, 5, 5, 4};

class RewardChoice : public ::testing::Test {
protected:
    void SetUp() override {
        SetMissionLookups(&missions);
        SetMissionProgress(&missions);
        CClothingManager::Init();
        CWorld::Player.ResetRewardStore();
    }
    void TearDown() override {
        SetMissionLookups(nullptr);
        SetMissionProgress(nullptr);
        CClothingManager::Init();
        CWorld::Player.ResetRewardStore();
    }
    static void OwnEverything() {
        CClothingManager* wardrobe = CClothingManager::getInstance();
        auto own = [&](const char* name, int slot) {
            CClothingItemKey key;
            key.Init(HashUCstring(name), ClothingEnum::Enum(slot));
            wardrobe->GiveClothing(key, false);
        };
        for (size_t i = 0; i < std::size(kCostumeNames); ++i) own(kCostumeNames[i], kCostumeSlots[i]);
        for (size_t i = 0; i < std::size(kClothingNames); ++i) own(kClothingNames[i], kClothingSlots[i]);
    }

    // What the choice came to, as a kind of reward.
    enum Kind { kNothing, kCostume, kClothing, kBook, kPrank, kAmmo, kSweet };
    static Kind Chosen() {
        const CPlayerInfo& info = CWorld::Player;
        const int id = info.m_nRewardItem;
        if (info.m_bRewardFlags[0]) {
            for (const char* name : kCostumeNames)
                if (uint32_t(id) == HashUCstring(name)) return kCostume;
            if (uint32_t(id) == HashUCstring("Ninja_RED")) return kCostume;
            return kClothing;
        }
        const bool ammo = info.m_bRewardFlags[2];
        for (int m : kBooks)
            if (id == m) return ammo ? kNothing : kBook;
        for (int m : kPranks)
            if (id == m) return ammo ? kNothing : kPrank;
        for (int m : kAmmunition)
            if (id == m) return ammo ? kAmmo : kNothing;
        for (int m : kSweets)
            if (id == m) return ammo ? kNothing : kSweet;
        return id < 0 ? kNothing : Kind(-1);
    }

    RewardMissions missions;
    ModelIndexOverride m_models[19] = {
        {MI_NERDBOOKS, kBooks[0]},          {MI_NERDBOOKS_B, kBooks[1]},         {MI_NERDBOOKS_C, kBooks[2]},
        {MI_NERDBOOKS_D, kBooks[3]},        {MI_NERDBOOKS_E, kBooks[4]},         {MI_WEAPON_APPLE, kBooks[5]},
        {MI_WEAPON_BANANA, kBooks[6]},      {MI_WEAPON_KICKME, kBooks[7]},       {MI_WEAPON_MARBLES, kPranks[0]},
        {MI_WEAPON_FIREWORKFOUNTAIN, kPranks[1]}, {MI_WEAPON_CHERRYBOMB, kPranks[2]}, {MI_WEAPON_STINKBOMB, kPranks[3]},
        {MI_WEAPON_ITCHINGPOWDER, kPranks[4]}, {MI_WEAPON_EGG, kAmmunition[0]}, {MI_WEAPON_BROCKET, kAmmunition[1]},
        {MI_WEAPON_POTATO, kAmmunition[2]}, {MI_ITEM_BOC, kSweets[0]},           {MI_ITEM_FLOWER, kSweets[1]},
        {MI_FIRSTOBJECT, -1}};
};

// Over many draws each situation gives only what it can, and every kind it
// can give turns up: with nothing passed the clothing without a mission,
// the books and snacks and the sweets; with everything owned and passed
// the groups fall through to the items, pranks and ammunition among them.
TEST_F(RewardChoice, GroupsFallThroughToWhatCanBeHad) {
    const struct {
        const char* what;
        bool passed, ownsAll;
        std::set<int> kinds;
    } cases[] = {
        {"a new player", false, false, {kClothing, kBook, kSweet, kNothing}},
        {"all passed, nothing owned", true, false, {kCostume, kClothing, kBook, kPrank, kAmmo, kSweet}},
        {"all passed, all owned", true, true, {kBook, kPrank, kAmmo, kSweet, kNothing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CClothingManager::Init();
        missions.passed = c.passed;
        if (c.ownsAll) OwnEverything();
        std::set<int> seen;
        std::set<std::string> clothing;
        for (uint32_t seed = 1; seed <= 600; ++seed) {
            base::SeedRandom(seed);
            RewardPlayerTrack::ChooseReward();
            const Kind kind = Chosen();
            seen.insert(kind);
            if (kind == kClothing)
                for (const char* name : kClothingNames)
                    if (uint32_t(CWorld::Player.m_nRewardItem) == HashUCstring(name)) clothing.insert(name);
            if (kind == kCostume) {
                EXPECT_FALSE(CWorld::Player.m_bRewardFlags[3]) << "a costume is not counted";
            }
        }
        // "Nothing" needs ten unlucky draws in the item group: allowed, not
        // required.
        std::set<int> wanted = c.kinds;
        wanted.erase(kNothing);
        for (int k : seen) EXPECT_TRUE(c.kinds.count(k)) << "an unexpected kind " << k;
        for (int k : wanted) EXPECT_TRUE(seen.count(k)) << "kind " << k << " never chosen";
        if (!c.passed) {
            EXPECT_EQ(clothing.size(), 5u) << "the five pieces without a mission";
        }
    }
}

// The hand-over on a player with a weapon inventory: eggs as twelve rounds,
// a rocket as one, a prank as a new weapon of its own.
class RewardAmmunition : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        CWorld::Player.Clear();
        m_player = SetupPlayerPed();
        ASSERT_NE(m_player, nullptr);
        StartStreamingRecords(5000);
        for (int model : {kEgg, kRocket, kCherry}) {
            ObjectButes& butes = m_butes.emplace_back();
            butes.Reset();
            butes.m_nMaxCarried = 50;
            butes.m_nInventoryCategory = 1;
            butes.m_nWeaponModel = -1;
            butes.m_bProjectileDerived = true;
            AddTestModel(model, "fen_ammo", MODELINFO_WEAPON)->m_pButes = &butes;
            CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
            ASSERT_NE(info, nullptr);
            info->m_status = STREAMSTATE_LOADED;
        }
    }
    void TearDown() override {
        if (m_player != nullptr) {
            CWorld::Remove(m_player);
            delete m_player;
        }
        CWorld::Player.Clear();
        for (int model : {kEgg, kRocket, kCherry}) CStreaming::GetStreamingInfo(model)->m_status = STREAMSTATE_NOTLOADED;
        PhysicalWorld::TearDown();
    }
    static constexpr int kEgg = 4601, kRocket = 4602, kCherry = 4603;
    ModelIndexOverride m_egg{MI_WEAPON_EGG, kEgg}, m_first{MI_FIRSTWEAPON, kEgg}, m_last{MI_LASTWEAPON, kCherry};
    std::deque<ObjectButes> m_butes;
    CPlayerPed* m_player = nullptr;
};

TEST_F(RewardAmmunition, EggsComeAsTwelveRoundsOtherAmmunitionAsOne) {
    const struct {
        int model;
        bool ammunition;
        int count;
    } cases[] = {{kEgg, true, 12}, {kRocket, true, 1}, {kEgg, true, 24}, {kCherry, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        CWorld::Player.ResetRewardStore();
        CWorld::Player.m_nRewardItem = c.model;
        CWorld::Player.m_bRewardFlags[2] = c.ammunition;
        EXPECT_TRUE(GivePlayerRewardTrack::GiveReward());
        EXPECT_EQ(m_player->m_pWeaponInventory->FindGetCount(c.model), c.count);
    }
}

}  // namespace
