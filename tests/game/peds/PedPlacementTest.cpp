// Where a ped may be put: spots free of objects and vehicles, and pavement
// links not yet crowded.
#include <gtest/gtest.h>

#include <vector>

#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedPlacement.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "support/WorldTestSupport.h"

namespace {

CPathNode PlacementNode(float x, float y, float z, int density) {
    CPathNode n;
    n.m_nX = static_cast<int16_t>(x * 8);
    n.m_nY = static_cast<int16_t>(y * 8);
    n.m_nZ = static_cast<int16_t>(z * 8);
    n.m_nDensity = static_cast<uint16_t>(density);
    return n;
}

class PedPlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    // Entities leave the world before they are deleted, so it is not left holding freed ones. The
    // lists are not emptied here: a test that calls this itself must clear them, or the
    // framework's own call afterwards would delete the same objects again.
    void TearDown() override {
        for (CEntity* e : placed_) CWorld::Remove(e);
        for (CPed* p : peds_) delete p;
        for (CVehicle* v : vehicles_) delete v;
    }
    CPed* Ped(const CVector& at, int type = PedTypeEnum::STUDENT) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        ped->m_nPedType = type;
        ped->SetPosition(at);
        CWorld::Add(ped);
        placed_.push_back(ped);
        peds_.push_back(ped);
        return ped;
    }
    CVehicle* Parked(const CVector& at) {
        auto* car = new CAutomobile;
        car->SetPosition(at);
        CWorld::Add(car);
        placed_.push_back(car);
        vehicles_.push_back(car);
        return car;
    }
    std::vector<CEntity*> placed_;
    std::vector<CPed*> peds_;
    std::vector<CVehicle*> vehicles_;
};

// A link has room while the peds on it number fewer than the mean of its two ends. Ends 1 and 2
// give 3 / 2 = 1, which one ped fills; ends 0 and 1 give 0, so even an empty link is refused.
TEST_F(PedPlacementTest, LinkDensityIsTheMeanOfItsEndsRoundedDown) {
    const struct {
        int da, db;
        int peds;  // standing mid-link
        bool room;
    } cases[] = {{1, 1, 0, true}, {1, 1, 1, false}, {1, 2, 1, false}, {2, 2, 1, true},
                 {2, 2, 2, false}, {0, 1, 0, false}, {15, 15, 3, true}};
    for (const auto& c : cases) {
        CPathNode a = PlacementNode(0, 0, 0, c.da), b = PlacementNode(10, 0, 0, c.db);
        for (int i = 0; i < c.peds; ++i) Ped(CVector(2.0f + 2.0f * i, 0.5f, 0.3f));
        EXPECT_EQ(CPedPlacement::CheckPedPathDensity(&a, &b), c.room) << c.da << "+" << c.db << " with " << c.peds;
        TearDown();
        placed_.clear();
        peds_.clear();
    }
}

TEST_F(PedPlacementTest, OnlyNonPlayerPedsBesideTheLinkCount) {
    CPathNode a = PlacementNode(0, 0, 0, 1), b = PlacementNode(0, 10, 0, 1);
    const struct {
        CVector at;
        int type;
        bool counts;
    } cases[] = {
        {{2.1f, 5, 0}, PedTypeEnum::STUDENT, false}, {{1.9f, 5, 0}, PedTypeEnum::STUDENT, true},
        {{-1.9f, 5, 0}, PedTypeEnum::STUDENT, true}, {{0, 5, 1.6f}, PedTypeEnum::STUDENT, false},
        {{0, 5, 1.4f}, PedTypeEnum::STUDENT, true},  {{0, 10.5f, 0}, PedTypeEnum::STUDENT, false},
        {{0, 5, 0}, PedTypeEnum::PLAYER1, false},
    };
    // Both ends have density 1, so a single counted ped fills the link and the expected answer is
    // the opposite of counts. The rows put the side limit between 1.9 and 2.1 and the height limit
    // between 1.4 and 1.6.
    for (const auto& c : cases) {
        CPed* ped = Ped(c.at, c.type);
        EXPECT_EQ(CPedPlacement::CheckPedPathDensity(&a, &b), !c.counts) << c.at.x << "," << c.at.y << "," << c.at.z;
        CWorld::Remove(ped);
        placed_.pop_back();
        peds_.pop_back();
        delete ped;
    }
    // A missing first end answers yes, while a node switched off by script closes the link though
    // no ped stands on it.
    EXPECT_TRUE(CPedPlacement::CheckPedPathDensity(nullptr, &b));
    a.m_bSwitchedOffByScript = 1;
    EXPECT_FALSE(CPedPlacement::CheckPedPathDensity(&a, &b));
}

TEST_F(PedPlacementTest, PedsNeverBlockASpotButAParkedVehicleDoes) {
    const CVector spot(30, 30, 0);
    Ped(spot + CVector(0.2f, 0, 0));
    EXPECT_TRUE(CPedPlacement::IsPositionClearForPed(spot, -1.0f, -1, nullptr));
    CVehicle* car = Parked(spot + CVector(0.7f, 0, 0));
    // The spot's radius of 0.75 plus the car's bounding radius is the distance at which the two
    // just touch. At 0.05 less they overlap; at 0.05 more they do not, until the last check widens
    // the spot to 1.0 and bridges the gap.
    const float reach = 0.75f + car->GetBoundRadius();
    car->SetPosition(spot + CVector(reach - 0.05f, 0, 0));
    CWorld::Remove(car);
    CWorld::Add(car);
    CEntity* found[2] = {};
    EXPECT_FALSE(CPedPlacement::IsPositionClearForPed(spot, -1.0f, -1, found));  // -1: 0.75
    EXPECT_EQ(found[0], car);
    car->SetPosition(spot + CVector(reach + 0.05f, 0, 0));
    CWorld::Remove(car);
    CWorld::Add(car);
    EXPECT_TRUE(CPedPlacement::IsPositionClearForPed(spot, -1.0f, -1, nullptr));
    EXPECT_FALSE(CPedPlacement::IsPositionClearForPed(spot, 1.0f, -1, nullptr));
}

}  // namespace

namespace {

class SpawnSweep : public query_fixture::QueryWorld {};

// The sweep follows the tested height: an awning 1 to 1.2 above a raised
// terrace blocks a spawn on the terrace, and the same awning seen from
// the street far below does not.
TEST_F(SpawnSweep, TheSweptBodyFollowsTheTestedHeight) {
    constexpr int kAwning = 9301;
    AddModel(kAwning, MODELINFO_SIMPLE, query_fixture::BoxModel({-1, -1, 0}, {1, 1, 0.2f}));
    Place<CBuilding>(kAwning, {60, 60, 21.0f});
    EXPECT_FALSE(CPedPlacement::IsSpawnPosFreeOfCollisions({60, 60, 20.0f}, nullptr));
    EXPECT_TRUE(CPedPlacement::IsSpawnPosFreeOfCollisions({60, 60, 0.0f}, nullptr));
    EXPECT_TRUE(CPedPlacement::IsSpawnPosFreeOfCollisions({60, 60, 21.5f}, nullptr));  // standing on it
    auto* car = Place<CAutomobile>(-1, {64, 60, 0.0f});
    EXPECT_FALSE(CPedPlacement::IsSpawnPosFreeOfCollisions({64, 60, 0.0f}, nullptr));
    // The second argument names an entity the sweep passes over: the car that blocks this spot one
    // line up no longer does.
    EXPECT_TRUE(CPedPlacement::IsSpawnPosFreeOfCollisions({64, 60, 0.0f}, car));
}

}  // namespace
