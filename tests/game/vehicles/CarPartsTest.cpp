// The car's parts and wear: damage into parts and health, blowing up, the
// doors with their sounds, the horn of a held-up car, floating and sinking,
// the wait at a traffic light.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/collision/ColModel.h"
#include "game/core/GameAudio.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kPartsSaloonModel = 11972;

// Notes every sound asked for instead of playing it. Named sounds and numbered ones share one
// list, the latter written as "id N", so an empty list means that neither kind was requested.
class HeardSounds : public NoGameAudio {
public:
    void PlaySoundAt(const char* name, const CVector&) override { names.emplace_back(name); }
    SFXItem* PlaySound(uint32_t sound, const CVector*, int, bool) override {
        names.push_back("id " + std::to_string(sound));
        // No sound object is handed back, so a car under test never holds on to a playing sound.
        return nullptr;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& s : names) n += s == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> names;
};

// Answers for a single ped, compared by address. With swimmer left null, no real ped counts as
// swimming.
class SwimmingPeds : public ITrafficPeds {
public:
    bool IsSwimming(const CEntity* ped) const override { return ped == swimmer; }
    const CEntity* swimmer = nullptr;
};

// Holds a saloon with no part nodes of its own. A test adds the nodes it needs with Node and
// strikes the car with Hit, then reads the damage manager, the health and the recorded sounds.
class CarParts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testvehicle::StartCarWorld());
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.9f, -2.2f, 0.0f}, {0.9f, 2.2f, 1.2f}));
        // Puts one sphere near each corner of the body, four in all.
        for (float x : {-0.9f, 0.9f})
            for (float y : {-2.2f, 2.2f}) body.spheres.push_back(coltest::Ball({x, y, 0.3f}, 0.4f));
        model_ = coltest::MakeModel(body);
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(kPartsSaloonModel, "partsaloon", false);
        ASSERT_NE(mi, nullptr);
        mi->m_vehicleClass = 0;
        mi->m_wheelScale = 0.6f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("saloon"));
        mi->m_dummyPos[0] = CVector(-0.7f, 2.1f, 0.6f);   // headlights
        mi->m_dummyPos[1] = CVector(-0.7f, -2.1f, 0.7f);  // taillights
        mi->SetColModel(model_->col, false);
        SetGameAudio(&sounds_);
    }
    void TearDown() override {
        SetGameAudio(nullptr);
        // The objects that tests register here and as the player's ped live on the test's own
        // stack and are gone by now. The global pointers are cleared before the cars are taken
        // apart.
        SetTrafficPeds(nullptr);
        CWorld::Player.m_pPed = nullptr;
        for (CAutomobile* car : cars_) {
            for (CFrame*& node : car->m_aCarNodes) node = nullptr;
            // A car must be out of the world before it is freed, or the world could be left with a
            // pointer to it.
            CWorld::Remove(car);
            delete car;
        }
        for (CFrame* f : frames_) delete f;
        CColStore::Shutdown();
        CModelInfo::Initialise();
    }
    CAutomobile* Make() {
        auto* car = new CAutomobile(kPartsSaloonModel, CREATOR_AMBIENT);
        cars_.push_back(car);
        // Later expectations about part positions are worked out from this point.
        car->SetPosition(CVector(10.0f, 20.0f, 1.0f));
        return car;
    }
    // A node with an intact and a damaged atomic.
    CFrame* Node(CAutomobile* car, int id, const CVector& at) {
        auto* f = new CFrame;
        f->GetLocal().GetPosition() = at;
        for (uint32_t mark : {1u, 2u}) {
            auto* a = new CAtomic;
            // The mark is 1 for the intact atomic and 2 for the damaged one, and at first only the
            // intact one is set to be drawn.
            a->m_nUser = mark;
            a->SetFlags(mark == 1 ? ATOMIC_RENDER : 0u);
            f->AddObject(a);
        }
        frames_.push_back(f);
        car->m_aCarNodes[id] = f;
        return f;
    }
    // Compares just the low two bits of m_nUser, as other flags, such as the one for an open door,
    // share the field. It also returns false when no atomic has the mark, so a false result does
    // not prove that one is there and hidden.
    static bool Drawn(const CFrame* node, uint32_t mark) {
        for (CAtomic* a = node->GetFirstAtomic(); a != nullptr; a = a->m_pFrameNext) {
            if ((a->m_nUser & 3u) == mark) return (a->GetFlags() & ATOMIC_RENDER) != 0;
        }
        return false;
    }
    // Fills in the fields a collision would leave behind and runs the damage step at once. Both
    // arguments are zero, so the impulse, the piece and the one who hit come from those fields.
    static void Hit(CAutomobile* car, float impulse, unsigned short piece, CEntity* by = nullptr) {
        car->m_fDamageImpulse = impulse;
        car->m_nDamagedPiece = piece;
        car->m_pDamageEntity = by;
        car->m_vecDamageNormal = CVector(1.0f, 0.0f, 0.0f);
        car->VehicleDamage(0.0f, 0);
    }

    HeardSounds sounds_;
    std::unique_ptr<coltest::Model> model_;
    std::vector<CAutomobile*> cars_;
    std::vector<CFrame*> frames_;
};

TEST_F(CarParts, HealthFallsByWhoHitWhomAndACollisionLeavesTheLastPoint) {
    CPed player;
    player.m_nPedType = 13;
    CWorld::Player.m_pPed = &player;
    CAutomobile* mine = Make();
    // This link makes the car the player's own, and the cases below depend on it both when it is
    // struck and when it strikes.
    player.m_pMyVehicle = mine;
    mine->SetCanBeDamaged(true);
    const float mult = mine->m_pHandling->m_collisionDamageMultiplier;
    // The 10 is what remains of an impulse of 15 above the 5 that does no harm, as the end of this
    // test shows.
    const float d = 10.0f * mult * 0.6f;  // an impulse of 15 on no part
    struct Case {
        const char* what;
        bool players;
        bool byPlayer;
        float start;
        float expected;
        float impulse = 15.0f;
    };
    // The fourth case strikes harder, with 25, so that a car at 1.5 would fall past 1 if it were
    // not held there. The fifth starts below 1, where nothing holds the health up.
    const Case cases[] = {
        {"the player's own car loses half", true, false, 1000.0f, 1000.0f - 0.5f * d},
        {"a car the player hits loses two thirds", false, true, 1000.0f, 1000.0f - d / 1.5f},
        {"any other car loses a quarter", false, false, 1000.0f, 1000.0f - 0.25f * d},
        {"a collision leaves the last point", false, false, 1.5f, 1.0f, 25.0f},
        {"under one point it may go below zero", false, false, 0.5f, 0.5f - 0.25f * d},
    };
    for (const Case& c : cases) {
        // Other cases get a new car, so that damage from one case cannot change the next.
        CAutomobile* car = c.players ? mine : Make();
        car->SetCanBeDamaged(true);
        car->m_health = c.start;
        // The player is credited through his vehicle: the striker passed in is his car and not the
        // ped.
        Hit(car, c.impulse, 0, c.byPlayer ? mine : nullptr);
        EXPECT_FLOAT_EQ(car->m_health, c.expected) << c.what;
    }
    CAutomobile* car = Make();
    car->SetCanBeDamaged(true);
    car->m_health = 1000.0f;
    Hit(car, 5.0f, 3);
    EXPECT_EQ(car->m_health, 1000.0f) << "an impulse of 5 does nothing";
    // Just over the limit the car loses some health, yet the front bumper, which is piece 3 and
    // panel 5, stays whole.
    Hit(car, 5.1f, 3);
    EXPECT_EQ(car->m_damageManager.GetPanelStatus(5), 0u) << "5.1 breaks no bumper";
    EXPECT_LT(car->m_health, 1000.0f);
    // The list was never cleared, so this covers the stronger hits on piece 0 as well.
    EXPECT_TRUE(sounds_.names.empty());
}

TEST_F(CarParts, ABumperTornOffTakesTheBonnetAndAWingHitSmashesItsLight) {
    CAutomobile* car = Make();
    car->SetCanBeDamaged(true);
    CFrame* bumper = Node(car, CAutomobile::CAR_BUMP_FRONT, {0.0f, 2.3f, 0.4f});
    CFrame* bonnet = Node(car, CAutomobile::CAR_BONNET, {0.0f, 1.6f, 0.9f});
    Node(car, CAutomobile::CAR_WING_LF, {-0.9f, 1.6f, 0.6f});
    // An impulse of 30 moves the bumper on by one step, from whole to damaged, and swaps the
    // atomic that is drawn.
    Hit(car, 30.0f, 3);
    EXPECT_EQ(car->m_damageManager.GetPanelStatus(5), 1u);
    EXPECT_TRUE(Drawn(bumper, 2)) << "the damaged bumper shows";
    EXPECT_FALSE(Drawn(bumper, 1));
    EXPECT_EQ(sounds_.Count("CarBodyHit"), 1);
    // Repeats the hit until the bumper reaches status 3. The limit of three tries makes a bumper
    // that never gets there fail the assertion below instead of looping for ever.
    for (int i = 0; i < 3 && car->m_damageManager.GetPanelStatus(5) < 3; ++i) Hit(car, 100.0f, 3);
    ASSERT_EQ(car->m_damageManager.GetPanelStatus(5), 3u);
    EXPECT_GT(car->m_damageManager.GetDoorStatus(0), 0) << "the bonnet went with the bumper";
    EXPECT_TRUE(Drawn(bonnet, 2));

    // Forgets the bumper's noises, so that the counts below belong to the wing hit alone.
    sounds_.names.clear();
    // Piece 9 is the left front wing, which has panel 0 and light 0. The light breaks at an
    // impulse that leaves the panel unbent.
    Hit(car, 6.0f, 9);  // too weak to bend the wing
    EXPECT_EQ(car->m_damageManager.GetPanelStatus(0), 0u);
    EXPECT_EQ(car->m_damageManager.GetLightStatus(0), 1u);
    EXPECT_GE(sounds_.Count("HeadliteSmash"), 1);
    EXPECT_EQ(sounds_.Count("CarBodyHit"), 0);
}

TEST_F(CarParts, ACarOnItsRoofBreaksNoPartsAndAnUndamageableOneNothing) {
    CAutomobile* car = Make();
    car->SetCanBeDamaged(true);
    // Half a turn about the car's long axis puts its roof down. The same blow that breaks the
    // bumper of an upright car then costs health alone.
    car->SetOrientation(0.0f, 3.14159265f, 0.0f);
    car->m_health = 1000.0f;
    Hit(car, 100.0f, 3);
    EXPECT_EQ(car->m_damageManager.GetPanelStatus(5), 0u);
    EXPECT_LT(car->m_health, 1000.0f);
    CAutomobile* tough = Make();
    tough->SetCanBeDamaged(false);
    tough->m_health = 1000.0f;
    Hit(tough, 100.0f, 3);
    EXPECT_EQ(tough->m_health, 1000.0f);
}

TEST_F(CarParts, AnArcadeCarBlowsUpOnceInFiveSecondsAndComesBack) {
    const int32_t kept = MI_ARC_1;
    // Set before the car is made, so that the saloon counts as an arcade model from its
    // construction on. This test restores the index itself, since TearDown does not.
    MI_ARC_1 = kPartsSaloonModel;
    CAutomobile* car = Make();
    car->SetCanBeDamaged(true);
    car->SetStatus(VEHSTATUS_PHYSICS);
    car->BlowUpCar();
    EXPECT_EQ(car->GetStatus(), VEHSTATUS_WRECKED);
    // The blast throws the car upwards.
    EXPECT_FLOAT_EQ(car->m_vecMoveSpeed.z, 0.2f);
    EXPECT_EQ(sounds_.Count("Explosion"), 1);
    car->UnBlowUpCar();
    EXPECT_EQ(car->GetStatus(), VEHSTATUS_PHYSICS);
    CTimer::m_snTimeInMilliseconds += 4000;
    car->BlowUpCar();
    EXPECT_EQ(car->GetStatus(), VEHSTATUS_PHYSICS) << "a second blast inside 5 s is ignored";
    // This makes 5.5 s since the first blast but only 1.5 s since the ignored one. The next blast
    // works, so an ignored one must not restart the wait.
    CTimer::m_snTimeInMilliseconds += 1500;
    car->BlowUpCar();
    EXPECT_EQ(car->GetStatus(), VEHSTATUS_WRECKED);
    MI_ARC_1 = kept;
}

TEST_F(CarParts, ADoorOpensAndClosesWithItsSounds) {
    CAutomobile* car = Make();
    CFrame* door = Node(car, CAutomobile::CAR_DOOR_LF, {-0.9f, 0.5f, 0.6f});
    car->OpenDoor(CAutomobile::CAR_DOOR_LF, 2, 0.5f);
    EXPECT_EQ(sounds_.Count("Car_DoorOpen"), 1);
    EXPECT_NE(door->GetFirstAtomic()->m_nUser & CAutomobile::kAtomicOpenFlag, 0u);
    EXPECT_NEAR(door->GetLocal().GetPosition().x, -0.9f, 1e-6f) << "the door turns on its hinge";
    // A shut door has its right-hand axis along x, so a y part shows that it has swung about the
    // vertical.
    EXPECT_GT(std::fabs(door->GetLocal().GetRight().y), 0.1f);
    car->OpenDoor(CAutomobile::CAR_DOOR_LF, 2, 0.8f);
    EXPECT_EQ(sounds_.Count("Car_DoorOpen"), 1) << "further open is silent";
    car->OpenDoor(CAutomobile::CAR_DOOR_LF, 2, 0.01f);
    EXPECT_EQ(sounds_.Count("Car_DoorClose"), 0) << "nearly shut is still open";
    // Status 2 is the sprung door that the full close below has to set back to 0.
    car->m_damageManager.SetDoorStatus(2, 2);
    car->OpenDoor(CAutomobile::CAR_DOOR_LF, 2, 0.0f);
    EXPECT_EQ(sounds_.Count("Car_DoorClose"), 1);
    EXPECT_EQ(car->m_damageManager.GetDoorStatus(2), 0) << "a sprung door shuts again";
    EXPECT_TRUE(car->m_doors[2].IsClosed());

    // Parts the model lacks change nothing.
    const float before = car->m_doors[3].m_angle;
    // No node was made for the right front door, so the call must leave the door's angle as it
    // was.
    car->OpenDoor(CAutomobile::CAR_DOOR_RF, 3, 1.0f);
    EXPECT_EQ(car->m_doors[3].m_angle, before);
    // Odd starting values show whether the call wrote anything: for a missing part the vector has
    // to come back untouched.
    CVector out(7.0f, 8.0f, 9.0f);
    car->GetComponentWorldPosition(CAutomobile::CAR_BOOT, out);
    EXPECT_EQ(out.x, 7.0f);
    car->GetComponentWorldPosition(CAutomobile::CAR_DOOR_LF, out);
    // The car stands at (10, 20) and the hinge is at (-0.9, 0.5) from its middle, which gives 9.1
    // and 20.5.
    EXPECT_NEAR(out.x, 10.0f - 0.9f, 1e-4f);
    EXPECT_NEAR(out.y, 20.5f, 1e-4f);
}

TEST_F(CarParts, AHeldUpCarHootsEverySixSecondsButNotAtALightOrWithItsSiren) {
    CAutomobile* car = Make();
    car->SetStatus(VEHSTATUS_PHYSICS);
    // This flag is what makes the car count as held up.
    car->m_autoPilot.m_bSlowedForCar = true;
    std::vector<uint32_t> hoots;
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    // Steps through ten seconds, 20 ms at a time. A hoot at 0 and one just after 6000 fit in,
    // while a third would come after 12000, so exactly two are expected.
    for (uint32_t t = 0; t <= 10000; t += 20) {
        CTimer::m_snTimeInMilliseconds = start + t;
        const size_t before = sounds_.names.size();
        car->PlayHornIfNecessary();
        if (sounds_.names.size() > before) hoots.push_back(t);
    }
    ASSERT_EQ(hoots.size(), 2u);
    EXPECT_EQ(hoots[0], 0u);
    EXPECT_GT(hoots[1], 6000u);
    EXPECT_LT(hoots[1], 6100u);
    EXPECT_EQ(sounds_.names[0], "id 0") << "a model without a horn of its own passes no sound";

    sounds_.names.clear();
    car->m_sirenOn = 1;
    // Clears what the earlier hooting left, so that the siren is the only reason for silence.
    car->m_hornState = 0;
    car->PlayCarHorn();
    EXPECT_TRUE(sounds_.names.empty()) << "a siren drowns the horn";
}

TEST_F(CarParts, ACarWaitingOnASegmentWithALightNeverHoots) {
    CPathFind& paths = CPathFind::getInstance();
    ASSERT_TRUE(path_fixture::Load(path_fixture::Grids(
        path_fixture::Graph({CVector(0.0f, 0.0f, 0.0f), CVector(0.0f, 20.0f, 0.0f)}, {{0, 1}}))));
    CPathNode* a = paths.GetPathNode(0);
    ASSERT_NE(a, nullptr);
    CCarPathLink* segment = a->GetCarPathLinkToNode(paths.GetPathNode(1));
    ASSERT_NE(segment, nullptr);
    segment->m_nTrafficLight = 1;

    CAutomobile* car = Make();
    car->SetStatus(VEHSTATUS_PHYSICS);
    // Puts the car on the way from node 0 to node 1, which is the segment given the light above.
    car->m_autoPilot.m_nOldNode = 0;
    car->m_autoPilot.m_nNewNode = 1;
    car->m_autoPilot.m_nVeryOldNode = 0;
    // By itself this would make the car hoot, as the test before shows, so the silence comes from
    // the light.
    car->m_autoPilot.m_bSlowedForCar = true;
    EXPECT_TRUE(car->HasCarStoppedBecauseOfLight());
    car->PlayHornIfNecessary();
    EXPECT_TRUE(sounds_.names.empty());
    car->SetStatus(VEHSTATUS_PLAYER);
    EXPECT_FALSE(car->HasCarStoppedBecauseOfLight()) << "only an AI car waits at a light";
    // The path graph is global and TearDown does not unload it.
    path_fixture::Empty();
}

TEST_F(CarParts, ACarFloatsThenSinksAndItsDriverSwimsOut) {
    SwimmingPeds peds;
    SetTrafficPeds(&peds);
    CAutomobile* car = Make();
    car->m_fMass = car->m_pHandling->m_mass;
    // Above the water nothing floats.
    car->SetPosition(CVector(10.0f, 20.0f, 3.0f));
    car->ProcessBuoyancy();
    EXPECT_FALSE(car->GetFlag(EF_IN_WATER));

    // Deep in, with a wheel off the ground: down it goes, and the nobody's
    // car joins the traffic.
    car->SetVehicleCreatedBy(CREATOR_SCRIPT);
    car->SetPosition(CVector(10.0f, 20.0f, -1.1f));
    car->m_vecMoveSpeed = CVector(0.0f, 0.0f, -0.5f);
    // Marks the first wheel as off the ground.
    car->m_suspensionCompression[0] = 1.0f;
    car->ProcessBuoyancy();
    EXPECT_TRUE(car->GetFlag(EF_IN_WATER));
    EXPECT_TRUE(car->m_sinking);
    // It went in falling at 0.5, and the water must have slowed it to 0.1 or less.
    EXPECT_GE(car->m_vecMoveSpeed.z, -0.1f);
    EXPECT_EQ(car->m_createdBy, CREATOR_AMBIENT);

    // A swimming driver is put a metre higher and out of his seat.
    CPed driver;
    driver.SetPosition(CVector(10.0f, 20.0f, -0.5f));
    car->m_seatList.SetDriver(&driver);
    ASSERT_EQ(car->Driver(), &driver);
    // Until now nobody counted as swimming, so the driver could sit in the sinking car
    // undisturbed.
    peds.swimmer = &driver;
    car->ProcessBuoyancy();
    EXPECT_EQ(car->Driver(), nullptr);
    EXPECT_FLOAT_EQ(driver.GetPosition().z, 0.5f);
}

}  // namespace
