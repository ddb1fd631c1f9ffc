// What the statistics read of the game as it stands: the player record's
// errands, grades and respect (a faction by its ped type), the collectibles'
// counts, and the player's travel, which the player record's frame adds to
// the distance statistics.
#include <gtest/gtest.h>

#include "game/core/ModelIndices.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsSources.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"
#include "support/VehicleClasses.h"

namespace {

using physical_fixture::ModelIndexOverride;

int SourcesNoBlip(int, unsigned int, int, int, int) { return 0; }
void SourcesNoScale(int, int) {}
void SourcesNoClear(int) {}
void SourcesNoMessage(int, int, const char*) {}

class GameStatsSourcesTest : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        // With no source installed, StatsSources() answers from the game's own state, which is
        // what these tests read.
        SetStatsSources(nullptr);
        CStats::Initialise();
        CWorld::Player.Clear();
        m_savedHud = CCollectiblesMgr::ms_Hud;
        // The stubs go in before the collectibles are initialised, so that HUD calls made from
        // here on land in them.
        CCollectiblesMgr::ms_Hud = {&SourcesNoBlip, &SourcesNoScale, &SourcesNoClear, &SourcesNoMessage};
        g_CollectiblesMgr.InitialiseFromText("", 0, "none.dat");
        m_player = SetupPlayerPed();
        ASSERT_NE(m_player, nullptr);
        CWorld::Player.m_pPed = m_player;
    }
    void TearDown() override {
        // SetUp may have stopped at its assertion, leaving no player to remove.
        if (m_player != nullptr) {
            // The link is cleared first because the travel test points it at a local vehicle.
            m_player->m_pMyVehicle = nullptr;
            CWorld::Remove(m_player);
            delete m_player;
        }
        CPed::gPlayerIsSwimming = false;
        // Until it is cleared, the record still holds the deleted ped in m_pPed.
        CWorld::Player.Clear();
        g_CollectiblesMgr.InitialiseFromText("", 0, "none.dat");
        CCollectiblesMgr::ms_Hud = m_savedHud;
        CStats::Initialise();
        PhysicalWorld::TearDown();
    }
    CollectibleHud m_savedHud{};
    CPlayerPed* m_player = nullptr;
};

// The clothing statistic and the clothing completion read the wardrobe:
// what is owned, what was owned from the start, and the catalogue's counts.
TEST_F(GameStatsSourcesTest, ClothingCountsComeFromTheWardrobe) {
    CClothingManager::Init();
    CClothingManager* wardrobe = CClothingManager::getInstance();
    wardrobe->catalogueGiveableCount = 40;
    wardrobe->catalogueInitialCount = 4;
    CClothingItemKey shirt, boots;
    shirt.Init("mire_shirt", ClothingEnum::TORSO);
    boots.Init("mire_boots", ClothingEnum::FEET);
    wardrobe->GiveClothing(shirt, false);
    wardrobe->GiveClothing(boots, false);
    const IStatsSources::ClothingCounts counts = StatsSources().ClothingCompletion();
    EXPECT_EQ(counts.owned, wardrobe->defaultItemCount + 2);
    EXPECT_EQ(counts.ownedAtStart, wardrobe->defaultItemCount);
    EXPECT_EQ(counts.countable, 40);
    EXPECT_EQ(counts.excluded, 4);
    EXPECT_EQ(counts.ownedExcluded, 0) << "no catalogue loaded to name initial items";
    // The statistic leaves out the starting items: defaultItemCount + 2 owned, less
    // defaultItemCount at the start, gives 2.
    EXPECT_EQ(CStats::GetAsInt(270), 2);
    // The wardrobe is shared through getInstance, so the counts set here would otherwise reach
    // later tests.
    wardrobe->catalogueGiveableCount = wardrobe->catalogueInitialCount = 0;
    CClothingManager::Init();
}

TEST_F(GameStatsSourcesTest, StatisticsReadThePlayerRecordAndTheCollectibles) {
    CPlayerInfo& record = CWorld::Player;
    record.SetErrandAttempts(0, 4);
    // 65535 is the largest 16-bit value, so the sum 4 + 65535 = 65539 shows that the total is held
    // in a wider type. Slots 0 and 49 are the two ends of the errand range.
    record.SetErrandAttempts(49, 65535);
    record.SetErrandCompletions(7, 3);
    EXPECT_EQ(CStats::GetAsInt(359), 65539) << "attempts summed over every errand";
    EXPECT_EQ(CStats::GetAsInt(360), 3);

    // Respect is kept by ped type: the last faction's is the GRISP type's,
    // not the record's sixth entry.
    for (int type = 0; type < CPlayerInfo::kNumPedTypes; ++type) record.SetRespectPct(type, 60);
    record.SetRespectPct(PedTypeEnum::GRISP, 10);
    // STUDENT is lower still but is no faction, so GRISP with 10 must come out as the most hated
    // against the 60 of the others.
    record.SetRespectPct(PedTypeEnum::STUDENT, 5);
    EXPECT_EQ(CStats::GetMostHatedByIndex(), 6);
    EXPECT_STREQ(CStats::GetAsString(301), "FAC_GRISPIES");

    record.SetClassGrade(9, 4);
    EXPECT_EQ(StatsSources().ClassGrade(9), 4);
    // One past the slot just set answers 0 instead of reading beyond the grades.
    EXPECT_EQ(StatsSources().ClassGrade(10), 0);

    g_CollectiblesMgr.AddCollectible(CollectibleTypeEnum::Gnome, "LawnFellow01");
    g_CollectiblesMgr.AddCollectible(CollectibleTypeEnum::Gnome, "LawnFellow02");
    g_CollectiblesMgr.AddCollectible(CollectibleTypeEnum::RubberBand, "Stretchy01");
    g_CollectiblesMgr.SetCollected(1, true);
    EXPECT_EQ(CStats::GetAsInt(266), 1) << "gnomes collected";
    EXPECT_EQ(CStats::GetAsInt(268), 0) << "rubber bands collected";
    EXPECT_EQ(StatsSources().MaxCollectable(CollectibleTypeEnum::Gnome), 2);
    EXPECT_EQ(StatsSources().MaxCollectable(CollectibleTypeEnum::RubberBand), 1);
}

TEST_F(GameStatsSourcesTest, ThePlayersFrameAddsHisTravelToItsDistanceStatistic) {
    // Model 6103 is then bike number 3 (6103 - 6100), which picks entry 3 of ms_BikeTimeStatIndex.
    ModelIndexOverride firstBike{MI_FIRSTBIKE, 6100};
    constexpr int kNoVehicle = -1;
    struct Case {
        const char* name;
        int vehicleKind, vehicleClass;
        bool swimming, skateboard;
        int stat;  // -1: none grows
    };
    // A vehicle takes precedence over the ped's own state: the bike row has swimming set and still
    // adds to 7. The class matters only together with the kind, as class 7 gives 8 for kind 0 and
    // nothing for kind 2.
    const Case cases[] = {
        {"on foot", kNoVehicle, 0, false, false, 5},
        {"swimming", kNoVehicle, 0, true, false, 11},
        {"skateboard", kNoVehicle, 0, false, true, 6},
        {"go-kart", 0, 7, false, false, 8},
        {"lawn mower", 0, 6, false, false, 10},
        {"other car", 0, 2, false, false, -1},
        {"class-8 bike", 1, 8, false, false, 9},
        {"bike", 1, 2, true, false, 7},
        {"neither car nor bike", 2, 7, false, false, -1},
    };
    const int distanceStats[] = {5, 6, 7, 8, 9, 10, 11};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStats::Initialise();  // which turns tracking off
        CStats::ms_bIsTrackingEnabled = true;
        // Set after Initialise so that 1400 - 1000 = 400 ms pass in the frame, the time the bike
        // row must find in its statistic.
        CStats::ms_iPreviousTimeInMS = 1000;
        CTimer::m_snTimeInMilliseconds = 1400;
        CAutomobile vehicle;
        vehicle.m_vehicleType = static_cast<VehicleType>(c.vehicleKind);
        vehicle.m_nModelIndex = static_cast<int16_t>(6100 + 3);
        testvehicles::SetVehicleClass(vehicle, c.vehicleClass);
        vehicle.m_fDistanceMoved = 2.5f;
        m_player->m_pMyVehicle = c.vehicleKind == kNoVehicle ? nullptr : &vehicle;
        // Set even when there is no vehicle, so the rows without one show that the null
        // m_pMyVehicle decides, not this flag.
        m_player->m_bInVehicle = true;
        // The ped's 0.75 and the vehicle's 2.5 differ so that the statistic tells whose distance
        // was added.
        m_player->m_fDistanceMoved = 0.75f;
        CPed::gPlayerIsSwimming = c.swimming;
        m_player->m_PedFlags.Set(kPedFlagSkateboarding, c.skateboard);

        CWorld::Player.Process();

        const float moved = c.vehicleKind == kNoVehicle ? 0.75f : 2.5f;
        for (const int stat : distanceStats) {
            EXPECT_FLOAT_EQ(CStats::GetAsFloat(stat), stat == c.stat ? moved : 0.0f) << stat;
        }
        const bool ridden = c.stat == 7;
        EXPECT_EQ(CStats::GetAsInt(CStats::ms_BikeTimeStatIndex[3]), ridden ? 400 : 0) << "the bike's time";
        // The vehicle is destroyed at the end of this pass, so the player must not keep its
        // address.
        m_player->m_pMyVehicle = nullptr;
    }

    // Nothing counts while tracking is off.
    CStats::Initialise();
    CPed::gPlayerIsSwimming = false;
    m_player->m_PedFlags.Set(kPedFlagSkateboarding, false);
    CWorld::Player.Process();
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(5), 0.0f);
}

}  // namespace
