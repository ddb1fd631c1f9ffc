// What the weapon wheel reads of the player's vehicle: he rides a bike, so
// only weapons usable while riding are offered; in a car's seat, or on
// foot, he rides nothing.
#include <gtest/gtest.h>

#include "game/hud/HUDWeapons.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kWheelRiderModel = 2671;
constexpr int kWheelBikeModel = 2672;

class WeaponWheelRiding : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kWheelRiderModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        AddModel(kWheelBikeModel, MODELINFO_VEHICLE, SphereModel({0, 0, 0.5f}, 0.5f));
        player_ = Place<CPed>(kWheelRiderModel, CVector(0, 0, 0));
        CWorld::Player.m_pPed = player_;
    }
    void TearDown() override {
        player_->m_pMyVehicle = nullptr;
        player_->m_bInVehicle = false;
        CWorld::Player.m_pPed = nullptr;
        QueryWorld::TearDown();
    }
    void Board(CVehicle* v) {
        player_->m_pMyVehicle = v;
        player_->m_bInVehicle = v != nullptr;
    }
    CPed* player_ = nullptr;
};

TEST_F(WeaponWheelRiding, OnlyABikeIsRidden) {
    const HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    CBike bike(kWheelBikeModel, CREATOR_AMBIENT);
    CAutomobile car;
    EXPECT_FALSE(world.Riding()) << "on foot";
    Board(&car);
    EXPECT_TRUE(world.OnVehicle());
    EXPECT_FALSE(world.Riding()) << "a car's seat";
    Board(&bike);
    EXPECT_TRUE(world.Riding());
    player_->m_bInVehicle = false;
    EXPECT_FALSE(world.Riding()) << "beside the bike, not on it";
    Board(nullptr);
}

}  // namespace
