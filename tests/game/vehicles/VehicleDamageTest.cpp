/*
 * Hits a test vehicle with chosen amounts, damage kinds and hitters, and checks the health left,
 * the recorded impulse and normal, and the stimuli and statistics raised. The fixture builds the
 * world, the handling and the kart model before the vehicle, and recording doubles write what the
 * damage raises into static lists that the tests compare. The part-damage and door tests at the
 * end work on plain objects and need none of that setup.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/TempColModels.h"
#include "game/vehicles/DamageManager.h"
#include "game/vehicles/Door.h"
#include "support/CurrentMinigameDouble.h"
#include "support/TestVehicle.h"
#include "support/VehicleClasses.h"
#include "support/WorldTestSupport.h"

namespace {

using testvehicle::TestVehicle;

// What the damage raises through the game's hooks: stimuli and
// statistics.
struct Raised {
    // Static, so the lists outlast a single test. SetUp empties both before it creates the
    // vehicle.
    static inline std::vector<int> stimuli;
    static inline std::vector<int> stats;
};

class VehicleDamage : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        CModelInfo::Initialise();
        CTempColModels::Initialise();
        // Comes after CModelInfo::Initialise, which would otherwise run over a model already
        // described.
        kart_ = testvehicle::DescribeKart();
        stimuli_.emplace();
        stats_.emplace();
        Raised::stimuli.clear();
        Raised::stats.clear();
        vehicle_ = new TestVehicle();
        vehicle_->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        // Drivers are locals of the test bodies and are gone by now, so the seat is emptied before
        // the vehicle is deleted.
        vehicle_->m_seatList.SetDriver(nullptr);
        delete vehicle_;
        // The doubles go only after the vehicle, in the reverse order of their creation, so they
        // are still there while it is being destroyed.
        stats_.reset();
        stimuli_.reset();
        // Tests point this global at a ped on their own stack. Left set, it would dangle into the
        // next test.
        g_Controller0Ped = nullptr;
        CModelInfo::Initialise();
    }
    // A hit at a contact on the vehicle's left side.
    void Hit(CEntity* by, int kind, float amount) {
        // Passing a contact means the vehicle has no need to search its body for one. The search
        // has its own test further down.
        CColPoint contact;
        contact.m_point = CVector(-0.7f, 0.0f, 0.3f);
        contact.m_normal = CVector(1.0f, 0.0f, 0.0f);
        vehicle_->InflictDamage(by, kind, amount, CVector(), &contact, true);
    }

    struct RaisedStimuli final : AiStimuliDouble {
        void AddStimulus(int kind, CEntity*, CEntity*) override { Raised::stimuli.push_back(kind); }
    };
    struct RaisedStats final : StatsSinkDouble {
        void AddToStat(int stat, int) override { Raised::stats.push_back(stat); }
    };
    std::optional<RaisedStimuli> stimuli_;
    std::optional<RaisedStats> stats_;
    TestVehicle* vehicle_ = nullptr;
    std::unique_ptr<coltest::Model> kart_;
};

TEST_F(VehicleDamage, EveryHitTakesItsTollButOneThatWouldEndItLeavesOne) {
    // 50 - 60 would be -10 and is raised to 1, but 0.5 - 2 stays at -1.5: a vehicle already that
    // low gets no floor. 1.5 - 1 = 0.5 shows that a result between 0 and 1 is left alone, and at 0
    // health a hit changes nothing.
    struct Case {
        float health, amount, after;
    } cases[] = {{50.0f, 60.0f, 1.0f}, {50.0f, 40.0f, 10.0f}, {1.5f, 1.0f, 0.5f}, {0.5f, 0.2f, 0.3f},
                 {0.5f, 2.0f, -1.5f}, {0.0f, 5.0f, 0.0f}};
    CPed hitter;
    for (const Case& c : cases) {
        vehicle_->m_health = c.health;
        Hit(&hitter, -1, c.amount);
        EXPECT_FLOAT_EQ(vehicle_->m_health, c.after) << c.health << " hit for " << c.amount;
    }
    // The strongest hit of the frame is recorded with the contact.
    EXPECT_FLOAT_EQ(vehicle_->m_fDamageImpulse, 5.0f * 60.0f);
    // The hit for 60 comes first, so the recorded 5 x 60 = 300 also shows that the five weaker
    // hits after it did not replace it.
    EXPECT_EQ(vehicle_->m_vecDamageNormal, CVector(1.0f, 0.0f, 0.0f));
}

TEST_F(VehicleDamage, Immunities) {
    CPed puncher, player;
    g_Controller0Ped = &player;
    player.m_nPedType = PedTypeEnum::PLAYER1;
    // A row sets one flag and says whether a hit of 10 gets through. The last two rows pass for
    // different reasons: in one the hitter is the player, in the other the hitter is another ped
    // but the vehicle's status is VEHSTATUS_PLAYER.
    struct Case {
        const char* what;
        int flag;
        int kind;
        CEntity* by;
        int status;
        bool damaged;
    } cases[] = {
        {"collision proof", CVehicle::kEfNoCollisionDamage, -1, nullptr, VEHSTATUS_ABANDONED, false},
        {"a weapon still hurts it", CVehicle::kEfNoCollisionDamage, 300, nullptr, VEHSTATUS_ABANDONED, true},
        {"explosion proof", CVehicle::kEfNoExplosionDamage, -4, nullptr, VEHSTATUS_ABANDONED, false},
        {"proof against kind -5", CVehicle::kEfNoDamageKind5, -5, nullptr, VEHSTATUS_ABANDONED, false},
        {"only the player: a ped's punch", CVehicle::kEfOnlyPlayerDamages, -1, &puncher, VEHSTATUS_PHYSICS, false},
        {"only the player: his punch", CVehicle::kEfOnlyPlayerDamages, -1, &player, VEHSTATUS_PHYSICS, true},
        {"only the player, driven by him", CVehicle::kEfOnlyPlayerDamages, -1, &puncher, VEHSTATUS_PLAYER, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Health is refilled here and the flag cleared at the end of the pass, so no row inherits
        // the damage or the immunity of the one before.
        vehicle_->m_health = 1000.0f;
        vehicle_->SetStatus(c.status);
        vehicle_->SetFlag(c.flag, true);
        Hit(c.by, c.kind, 10.0f);
        EXPECT_EQ(vehicle_->m_health < 1000.0f, c.damaged);
        vehicle_->SetFlag(c.flag, false);
    }
    vehicle_->m_health = 1000.0f;
    // No immunity flag is left at this point, so this switch alone has to stop even the player's
    // hit.
    vehicle_->SetCanBeDamaged(false);
    Hit(&player, -1, 10.0f);
    EXPECT_EQ(vehicle_->m_health, 1000.0f);
}

TEST_F(VehicleDamage, APedsHitIsSensedTheDriverReactsAndThePlayerIsCountedOnce) {
    CPed player, driver;
    g_Controller0Ped = &player;
    player.m_nPedType = PedTypeEnum::PLAYER1;
    vehicle_->m_seatList.SetDriver(&driver);
    Hit(&player, -1, 1.0f);
    Hit(&player, -1, 1.0f);
    // Sensing has no once-only limit: two hits give two stimuli, while the statistic below is
    // raised once.
    EXPECT_EQ(Raised::stimuli, (std::vector<int>{27, 27}));
    EXPECT_EQ(Raised::stats, std::vector<int>{24}) << "once per vehicle";
    Hit(nullptr, -1, 1.0f);
    EXPECT_EQ(Raised::stimuli.size(), 2u) << "no ped, no stimulus";

    // No count while a minigame runs.
    TestVehicle* other = new TestVehicle();
    // Lives to the end of the test, so the egg counts below are also taken with a minigame active.
    CurrentMinigameDouble minigame;
    minigame.active = true;
    CColPoint contact;
    // The other vehicle has never been hit, so the once-per-vehicle rule cannot be what keeps the
    // count at one.
    other->InflictDamage(&player, -1, 1.0f, CVector(), &contact, false);
    EXPECT_EQ(Raised::stats.size(), 1u);
    delete other;

    // Eggs are counted once per car, never for a bike.
    vehicle_->UpdateEggedStat();
    vehicle_->UpdateEggedStat();
    EXPECT_EQ(Raised::stats, (std::vector<int>{24, 22}));
    vehicle_->m_vehicleType = VEHICLE_TYPE_BIKE;
    // Clears the mark left by the earlier count, so that only the bike type can stop this one.
    vehicle_->m_eggedStatCounted = 0;
    vehicle_->UpdateEggedStat();
    EXPECT_EQ(Raised::stats.size(), 2u);
}

TEST_F(VehicleDamage, WithoutAContactOneIsFoundOnTheBody) {
    // A hit at a point on the body's front left finds the body there; one
    // at the origin looks for none.
    CPed hitter;
    vehicle_->InflictDamage(&hitter, -1, 2.0f, CVector(-0.6f, 0.55f, 0.25f), nullptr, false);
    // The impulse is five times the amount, 5 x 2 = 10. It is recorded only because a contact was
    // found on the body.
    EXPECT_FLOAT_EQ(vehicle_->m_fDamageImpulse, 10.0f);
    EXPECT_LT(vehicle_->m_vecDamageNormal.x, 0.0f);
    EXPECT_GT(vehicle_->m_vecDamageNormal.y, 0.0f);
    EXPECT_FLOAT_EQ(vehicle_->m_health, 100000.0f - 2.0f);
    // Without this the 10 from the first hit would still stand and hide that the second one
    // records nothing.
    vehicle_->FlushDamagedPieceRecord();
    vehicle_->InflictDamage(&hitter, -1, 2.0f, CVector(0.0f, 0.0f, 0.05f), nullptr, false);
    EXPECT_EQ(vehicle_->m_fDamageImpulse, 0.0f);
    // Both hits cost 2 health, so a hit without a contact loses its record but not its damage.
    EXPECT_FLOAT_EQ(vehicle_->m_health, 100000.0f - 4.0f);
}

TEST(DamageManager, PartsBreakAtTheirThresholdsAndStopAtTheirMaximum) {
    CDamageManager d;
    EXPECT_EQ(d.m_wheelDamageEffect, 0.5f);
    EXPECT_EQ(d.GetDamagedNumber(), 0);
    // The products in the rows are the damage times a factor for the component, and a part breaks
    // only above 70: 60 x 1.25 = 75 breaks, 56 x 1.25 = 70 does not. For component 15 the factor
    // 2.8 is cut to 0.6 of itself, so 25.1 gives 42.2 and 41.7 gives 70.06.
    struct Case {
        tComponent component;
        float damage;
        bool breaks;
    } cases[] = {
        {7, 29.0f, true},    // 29 x 3.2 = 92.8
        {7, 21.0f, false},   // 67.2
        {1, 60.0f, true},    // 75
        {1, 56.0f, false},   // 70: not above
        {5, 51.0f, true},    // bonnet, 71.4
        {6, 28.1f, true},    // boot, 70.25
        {14, 25.1f, true},   // a light and its panel, 70.28
        {15, 25.1f, false},  // the last of them takes 0.6 of that
        {15, 41.7f, true},
        {16, 28.1f, true},   // a panel alone
        {0, 1000.0f, true},  // the engine breaks nothing
        {-1, 1000.0f, false},
    };
    for (const Case& c : cases) {
        // A new manager for each row, so earlier damage cannot push a part to its maximum.
        CDamageManager fresh;
        EXPECT_EQ(fresh.ApplyDamage(c.component, c.damage, 0.0f), c.breaks) << c.component << " " << c.damage;
    }
    // A side door progresses to 3 and stays; the call still says it broke.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.ApplyDamage(7, 30.0f, 0.0f));
    EXPECT_EQ(d.GetDoorStatus(2), 3);
    // At the maximum the progress call reports false, while ApplyDamage goes on returning true.
    // The two results are not interchangeable.
    EXPECT_FALSE(d.ProgressDoorDamage(2));
    EXPECT_TRUE(d.ApplyDamage(7, 30.0f, 0.0f));
    EXPECT_EQ(d.GetDoorStatus(2), 3);
    d.ApplyDamage(2, 100.0f, 0.0f);
    d.ApplyDamage(2, 100.0f, 0.0f);
    d.ApplyDamage(2, 100.0f, 0.0f);
    // Component 2 is wheel 1. Three breaking hits leave it at 2, the maximum for a wheel.
    EXPECT_EQ(d.GetWheelStatus(1), 2);
    d.ApplyDamage(12, 100.0f, 0.0f);
    // One hit on component 12 marks both light 1 and the panel with the same index.
    EXPECT_EQ(d.GetLightStatus(1), 1u);
    EXPECT_EQ(d.GetPanelStatus(1), 1u);
    EXPECT_EQ(d.GetDamagedNumber(), 4);  // a door, a wheel, a light, a panel
    tComponentGroup group;
    unsigned char index = 0;
    EXPECT_FALSE(CDamageManager::GetComponentGroup(-3, &group, &index));
    // The index is written even though the call refuses the component: 254 is -2 stored in an
    // unsigned char.
    EXPECT_EQ(index, 254);
    d.ResetDamageStatus();
    EXPECT_EQ(d.GetDamagedNumber(), 0);
}

TEST(Door, OpensByRatioAndKnowsWhenClosed) {
    CDoor door;
    // Of the two angles the one nearer zero counts as closed. Open then goes from it towards the
    // other by the ratio: 0.5 x -1.2566 = -0.6283.
    door.Init(0.0f, -1.2566f, false, 2);
    EXPECT_EQ(door.RetAngleWhenClosed(), 0.0f);
    EXPECT_TRUE(door.IsClosed());
    door.Open(0.5f);
    EXPECT_FLOAT_EQ(door.m_angle, -0.6283f);
    EXPECT_FALSE(door.IsClosed());
    EXPECT_EQ(door.m_state, 0);
    door.m_angularSpeed = 3.0f;
    door.Open(1.0f);
    EXPECT_FLOAT_EQ(door.m_angle, -1.2566f);
    // Open keeps the angle it moved away from, here the half-open one.
    EXPECT_FLOAT_EQ(door.m_prevAngle, -0.6283f);
    EXPECT_EQ(door.m_state, 1);
    door.Open(0.0f);
    EXPECT_TRUE(door.IsClosed());
    // The speed of 3 set before the door was opened fully has not survived to the closed position.
    EXPECT_EQ(door.m_angularSpeed, 0.0f);
    // Angles of equal size: the second is the closed one.
    CDoor even;
    even.Init(1.0f, -1.0f, true, 0);
    EXPECT_EQ(even.RetAngleWhenClosed(), -1.0f);
    // With -1 as the closed angle, ratio 1 travels the whole way to the first angle, +1.
    even.Open(1.0f);
    EXPECT_EQ(even.m_angle, 1.0f);
}

}  // namespace
