// The car meeting other entities and peds, and the karts' and arcade cars'
// own tricks: the power slide and the thruster flames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/effects/GlobalEffects.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/ModelInfoTestSupport.h"
#include "support/TestEffects.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

// The two indices under which SetUp registers its cars. The wall test adds a third model at 11976,
// so a new index has to differ from all of these.
constexpr int kContactSaloonModel = 11973;
constexpr int kContactKartModel = 11974;

// A ped that notes the reactions it plays.
class NotingPed : public CPed {
public:
    NotingPed() : CPed(static_cast<unsigned int>(-1), 1) {}
    // Keeps just the name and drops the other arguments, so the tests can count reactions and
    // compare names without playing any animation. A null name is stored as an empty string,
    // because std::string cannot be built from null.
    bool PlayHitReaction(float, float, CPed*, int, CVector*, CVector*, ActionNode*, bool, const char* name, bool,
                         float, float, bool, bool, bool, int, float, CollisionType) override {
        reactions.emplace_back(name != nullptr ? name : "");
        return true;
    }
    std::vector<std::string> reactions;
};

// Gives canned answers whatever entities are passed in. A test sets push or recent before calling
// the car, and both start false in a new fixture.
class ContactPeds : public ITrafficPeds {
public:
    bool CarPassesPed(const CEntity*, CVehicle*, bool) const override { return false; }
    bool PushPed(CEntity*, CEntity*, CColModel*, CMatrix&, CVector&, float) override { return push; }
    bool HitRecentlyBy(const CEntity*, const CEntity*, uint32_t) const override { return recent; }
    bool push = false;
    bool recent = false;
};

// Holds the cars, their collision models and the traffic-ped answers for one test. The drivers and
// peds belong to the test bodies and die before TearDown deletes the cars, so a test takes its
// drivers out of their seats before it ends.
class CarContact : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testvehicle::StartCarWorld());
        Describe(kContactSaloonModel, "contactsaloon", "saloon", CVector(0.9f, 2.2f, 1.2f));
        Describe(kContactKartModel, "contactkart", "kart", CVector(0.5f, 0.8f, 0.5f));
        // The tests point these globals at the kart model to get kart, mower or arcade behaviour.
        // TearDown restores them by position, so the order here must match the one there.
        kept_ = {MI_GOKART, MI_LAWNMOWER, MI_ARC_1};
        SetTrafficPeds(&peds_);
    }
    void TearDown() override {
        SetTrafficPeds(nullptr);
        // The removal comes before the delete so that the world is not left with a pointer to a
        // freed car. It also runs for cars that were never added, since Make does not add them.
        for (CAutomobile* car : cars_) {
            CWorld::Remove(car);
            delete car;
        }
        CColStore::Shutdown();
        // Resets the model infos while models_ still owns the collision data they were given; the
        // fixture's members are destroyed only after TearDown.
        CModelInfo::Initialise();
        MI_GOKART = kept_[0];
        MI_LAWNMOWER = kept_[1];
        MI_ARC_1 = kept_[2];
    }
    // Builds a body from a box and four corner balls of radius 0.4. Only x and y of half are half
    // sizes, because the box runs from 0 up to half.z. The saloon's (0.9, 2.2, 1.2) gives a roof
    // at 1.2 and balls reaching 1.3 to the side and 2.6 ahead.
    void Describe(int index, const char* name, const char* handling, const CVector& half) {
        coltest::ModelDesc body;
        for (float x : {-half.x, half.x})
            for (float y : {-half.y, half.y}) body.spheres.push_back(coltest::Ball({x, y, 0.3f}, 0.4f));
        body.boxes.push_back(coltest::Box({-half.x, -half.y, 0.0f}, {half.x, half.y, half.z}));
        models_.push_back(coltest::MakeModel(body));
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(index, name, false);
        ASSERT_NE(mi, nullptr);
        mi->m_vehicleClass = 0;
        mi->m_wheelScale = 0.5f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId(handling));
        mi->m_dummyPos[6] = CVector(0.3f, -0.9f, 0.2f);  // exhaust
        mi->SetColModel(models_.back()->col, false);
    }
    // The fixture owns the car, but it is not put in the world. A test whose car has to be there
    // calls CWorld::Add itself.
    CAutomobile* Make(int model, const CVector& at) {
        auto* car = new CAutomobile(model, CREATOR_AMBIENT);
        cars_.push_back(car);
        car->SetPosition(at);
        return car;
    }

    ContactPeds peds_;
    // Held by pointer so that the models keep their addresses when the vector grows.
    std::vector<std::unique_ptr<coltest::Model>> models_;
    std::vector<CAutomobile*> cars_;
    std::vector<int32_t> kept_;
};

TEST_F(CarContact, APedIsShovedOrRunOverByTheCarsSpeedAndWhichWayItFaces) {
    // The kart rows expect the opposite run-over names to the saloon rows, so the kart model has
    // to be the one known as the go-kart.
    MI_GOKART = kContactKartModel;
    struct Case {
        const char* what;
        bool kart;
        float speed;
        bool facing;
        bool recent;
        const char* reaction;  // null: none
    };
    // The speeds bracket two limits: one between 0.005 and 0.02, where shoving starts, and one
    // between 0.02 and 0.03, where a shove becomes a run-over. The last row repeats the second
    // with only recent changed.
    const Case cases[] = {
        {"a nudge shoves", false, 0.02f, true, false, "BUMPSHOVE"},
        {"a car run into, facing it", false, 0.03f, true, false, "carrunover"},
        {"a car from behind", false, 0.03f, false, false, "bikerunover"},
        {"a kart run into, facing it", true, 0.03f, true, false, "bikerunover"},
        {"a kart from behind", true, 0.03f, false, false, "carrunover"},
        {"a creep does nothing", false, 0.005f, true, false, nullptr},
        {"the same driver again within a second", false, 0.03f, true, true, nullptr},
    };
    for (const Case& c : cases) {
        // The cars of the earlier rows still stand on this spot until TearDown, but they are
        // outside the world and KnockPedOver is handed its ped directly.
        CAutomobile* car = Make(c.kart ? kContactKartModel : kContactSaloonModel, CVector(0.0f, 0.0f, 0.0f));
        car->m_vecMoveSpeed = CVector(0.0f, c.speed, 0.0f);
        NotingPed ped;
        // The ped stands 2 ahead of the car, facing it (heading pi) or away.
        ped.SetPosition(CVector(0.0f, 2.0f, 0.0f));
        ped.SetHeading(c.facing ? 3.14159265f : 0.0f);
        peds_.recent = c.recent;
        car->KnockPedOver(&ped);
        if (c.reaction == nullptr) {
            EXPECT_TRUE(ped.reactions.empty()) << c.what;
        } else {
            // Must be an ASSERT, as the next line reads element 0.
            ASSERT_EQ(ped.reactions.size(), 1u) << c.what;
            EXPECT_EQ(ped.reactions[0], c.reaction) << c.what;
        }
    }
}

TEST_F(CarContact, TwoCarsThatCollideShareTheImpulseOfBothSpeeds) {
    CAutomobile* a = Make(kContactSaloonModel, CVector(0.0f, 0.0f, 0.0f));
    // The centres are 1.5 apart and the boxes reach 0.9 each way, so the two overlap by 0.3.
    CAutomobile* b = Make(kContactSaloonModel, CVector(1.5f, 0.0f, 0.0f));
    a->m_vecMoveSpeed = CVector(0.1f, 0.0f, 0.0f);
    b->m_vecMoveSpeed = CVector(-0.2f, 0.0f, 0.0f);
    CMatrix before;
    a->GetTransform(&before);
    // One step back along a's own speed of 0.1, so the car arrives at its present place by moving
    // towards b.
    before.pos = CVector(-0.1f, 0.0f, 0.0f);
    CColPoint contact[32];
    ASSERT_EQ(a->ProcessEntityCollision(before, b, contact, false), 1);
    // The squares of the two speeds are added: 0.1 and 0.2 give 0.05, so 50. Squaring the closing
    // speed of 0.3 would give 90 instead.
    const float impulse = 1000.0f * (0.01f + 0.04f);
    EXPECT_FLOAT_EQ(a->m_fDamageImpulse, impulse);
    EXPECT_FLOAT_EQ(b->m_fDamageImpulse, impulse);
    EXPECT_EQ(a->m_pDamageEntity.Get(), b);
    EXPECT_EQ(b->m_pDamageEntity.Get(), a);
    EXPECT_NE(a->m_vehicleFlags2 & CVehicle::kFlag2Collided, 0);

    // A car that is not touching meets nothing.
    CAutomobile* far = Make(kContactSaloonModel, CVector(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(a->ProcessEntityCollision(before, far, contact, false), 0);
}

TEST_F(CarContact, AWallPushesTheCarBackAndJoltsItsDriver) {
    constexpr int kWallModel = 11976;
    coltest::ModelDesc slab;
    // The near face is at x = 1. The saloon's box stops at 0.9, but its corner balls reach 1.3, so
    // it is the balls that go 0.3 into the wall.
    slab.boxes.push_back(coltest::Box({1.0f, -5.0f, 0.0f}, {3.0f, 5.0f, 2.0f}));
    std::unique_ptr<coltest::Model> wallModel = coltest::MakeModel(slab);
    AddTestModel(kWallModel, "testwall", MODELINFO_SIMPLE)->SetColModel(wallModel->col, false);
    CBuilding wall;
    wall.SetModelIndexNoCreate(kWallModel);

    CAutomobile* car = Make(kContactSaloonModel, CVector(0.0f, 0.0f, 0.0f));
    NotingPed driver;
    car->m_seatList.SetDriver(&driver);
    CMatrix before;
    car->GetTransform(&before);
    before.pos = CVector(-0.5f, 0.0f, 0.0f);
    CColPoint contact[32];
    ASSERT_EQ(car->ProcessEntityCollision(before, &wall, contact, false), 1);
    EXPECT_LT(car->GetPosition().x, 0.0f) << "back out of the wall";
    EXPECT_TRUE(car->GetFlag(CPhysical::kEfHitFixed));
    EXPECT_EQ(driver.reactions.size(), 1u) << "the driver jolts";
    // The driver is a local and is destroyed before TearDown deletes the car.
    car->m_seatList.RemoveDriver();
}

TEST_F(CarContact, APedOnTheRoofIsLiftedOntoItAndAPushedOneHoldsAnAICar) {
    CAutomobile* car = Make(kContactSaloonModel, CVector(0.0f, 0.0f, 0.0f));
    CWorld::Add(car);
    NotingPed onRoof;
    // Over the car's box in x and y but 0.2 below its roof at 1.2, so passing the height check
    // takes a real lift.
    onRoof.SetPosition(CVector(0.2f, 0.5f, 1.0f));
    EXPECT_TRUE(car->AdjustPedAboveCar(&onRoof));
    EXPECT_GE(onRoof.GetPosition().z, 1.2f - 1e-4f) << "lifted onto the roof";
    NotingPed aside;
    aside.SetPosition(CVector(5.0f, 0.5f, 1.0f));
    EXPECT_FALSE(car->AdjustPedAboveCar(&aside));

    // A pushed ped is knocked over and the AI waits three seconds.
    auto* walkerHeld = new NotingPed;
    std::unique_ptr<NotingPed> own(walkerHeld);
    NotingPed& walker = *walkerHeld;
    // Just clear of the bumper's spheres, so not above the car.
    walker.SetPosition(CVector(0.0f, 2.7f, 0.6f));
    // CheckForPedCollision is given only the old matrix, so the ped has to be found through the
    // world. At y = 2.7 he stands 0.1 beyond the reach of the front balls.
    CWorld::Add(&walker);
    car->m_vecMoveSpeed = CVector(0.0f, 0.1f, 0.0f);
    peds_.push = true;
    CMatrix old;
    car->GetTransform(&old);
    // Matches the speed of 0.1 set above: the car was one step further back.
    old.pos.y -= 0.1f;
    EXPECT_TRUE(car->CheckForPedCollision(&old));
    EXPECT_EQ(walker.reactions.size(), 1u);
    EXPECT_EQ(car->m_autoPilot.m_nTempAction, TEMPACT_WAIT);
    EXPECT_EQ(car->m_autoPilot.m_nTempActionEndTime, CTimer::m_snTimeInMilliseconds + 3000);

    // A mower creeping never pushes.
    MI_LAWNMOWER = kContactKartModel;
    // The mower's balls reach y = 3.2, past the walker at 2.7, and push is still true. The refusal
    // therefore comes from the creeping speed, not from distance or the canned answer.
    CAutomobile* mower = Make(kContactKartModel, CVector(0.0f, 2.0f, 0.0f));
    CWorld::Add(mower);
    mower->m_vecMoveSpeed = CVector(0.0f, 0.002f, 0.0f);
    EXPECT_FALSE(mower->CheckForPedCollision(&old));
    // Has to come before own frees the walker at the end of the test.
    CWorld::Remove(&walker);

    // A contact with a vehicle holds the car too; one with nothing does not.
    CAutomobile* other = Make(kContactSaloonModel, CVector(0.0f, 10.0f, 0.0f));
    // Cleared so that the wait checked below can only come from the contact.
    other->m_autoPilot.m_nTempAction = 0;
    CColPoint with;
    EXPECT_FALSE(other->CheckForVehCollision(&with, nullptr));
    with.m_pEntity = car;
    EXPECT_TRUE(other->CheckForVehCollision(&with, nullptr));
    EXPECT_EQ(other->m_autoPilot.m_nTempAction, TEMPACT_WAIT);
}

// The calls build on one another: the multiplier left by one UpdatePowerSlide is the starting
// point of the next, so the steps cannot be reordered.
TEST_F(CarContact, AnAISlideStartsAtAnySpeedAndSwingsTheRearOnlyOnTheGround) {
    MI_GOKART = kContactKartModel;
    CAutomobile* kart = Make(kContactKartModel, CVector(0.0f, 0.0f, 0.0f));
    CPed driver;
    kart->m_seatList.SetDriver(&driver);
    driver.m_pMyVehicle = kart;
    kart->m_powerSliding = 1;
    kart->UpdatePowerSlide();
    EXPECT_EQ(kart->m_powerSlideMultiplier, 1.0f) << "an AI request starts a slide standing still";
    EXPECT_EQ(kart->m_vecTurnSpeed.z, 0.0f) << "no force in the first frame";

    // Off the ground the slide fades and pushes nothing.
    kart->m_vecMoveSpeed = CVector(0.0f, 0.3f, 0.0f);
    kart->UpdatePowerSlide();
    EXPECT_LT(kart->m_powerSlideMultiplier, 1.0f);
    EXPECT_EQ(kart->m_vecMoveSpeed.y, 0.3f);

    // On the ground, steering, the rear swings round.
    for (float& c : kart->m_suspensionCompression) c = 0.5f;
    // Wheels 1 and 3 get contact points at the rear corners, left and right, level with the body's
    // half length of 0.8.
    kart->m_wheelColPoints[1].m_point = CVector(-0.5f, -0.8f, 0.0f);
    kart->m_wheelColPoints[3].m_point = CVector(0.5f, -0.8f, 0.0f);
    kart->m_steerAngle = 0.4f;
    kart->UpdatePowerSlide();
    EXPECT_NE(kart->m_vecTurnSpeed.z, 0.0f);

    // The request dropped ends the slide at once.
    kart->m_powerSliding = 0;
    kart->UpdatePowerSlide();
    // Exactly zero, unlike the airborne step, which only lowers the multiplier.
    EXPECT_EQ(kart->m_powerSlideMultiplier, 0.0f);
    kart->m_seatList.RemoveDriver();
}

TEST_F(CarContact, AnAIArcadeCarShowsTwoFlamesAndThePlayersFour) {
    TestEffects effects(std::vector<std::string>{"ThrusterSmall", "Thruster"});
    ASSERT_NE(GlobalEffects::Thruster, 0xFFFF);
    MI_ARC_1 = kContactKartModel;
    CAutomobile* ai = Make(kContactKartModel, CVector(0.0f, 0.0f, 0.0f));
    CPed racer;
    ai->m_seatList.SetDriver(&racer);
    ai->UpdateArcadeThruster();
    EXPECT_NE(ai->m_effectSlots[0].GetEffectContainerPtr(), nullptr);
    EXPECT_NE(ai->m_effectSlots[1].GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(ai->m_effectSlots[2].GetEffectContainerPtr(), nullptr);

    CAutomobile* mine = Make(kContactKartModel, CVector(10.0f, 0.0f, 0.0f));
    CPed player;
    // Apart from where the car stands, the ped type is all that differs from the racer's setup, so
    // the two extra flames come from it.
    player.m_nPedType = 13;
    mine->m_seatList.SetDriver(&player);
    mine->UpdateArcadeThruster();
    for (int i = 0; i < 4; ++i) EXPECT_NE(mine->m_effectSlots[i].GetEffectContainerPtr(), nullptr) << i;

    // A wreck standing still puts its flames out.
    mine->SetStatus(VEHSTATUS_WRECKED);
    mine->UpdateArcadeThruster();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mine->m_effectSlots[i].GetEffectContainerPtr(), nullptr) << i;
    ai->m_seatList.RemoveDriver();
    mine->m_seatList.RemoveDriver();
    // The cars outlive effects, which goes at the end of this body, so their slots are emptied
    // first. Those of mine are already empty by now.
    for (CAutomobile* car : {ai, mine})
        for (EffectProxySetLocation& slot : car->m_effectSlots) slot.KillEffect();
}

}  // namespace
