/*
 * Checks a vehicle outside its driving physics: its class, status, deletion rules, sleep, fading,
 * hiding in cuts, pointer checks, radar blips, player input and the test for a clear way ahead.
 * Make hands out vehicles that the fixture owns and deletes in TearDown. Peds, clumps and service
 * doubles are mostly locals of a test, so a test detaches what its vehicle still refers to before
 * it returns. Several tests also change globals, which they or TearDown put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Geometry.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/StandIns.h"
#include "support/TestVehicle.h"
#include "support/VehicleClasses.h"
#include "support/WorldTestSupport.h"

namespace {

using testvehicle::TestVehicle;

class VehicleEntity : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        CColStore::Initialise();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        CModelInfo::Initialise();
        kart_ = testvehicle::DescribeKart();
    }
    void TearDown() override {
        // Runs after the test body has ended, so a vehicle must by then be out of the world and
        // hold no pointer to the body's locals that its destruction would follow.
        for (CVehicle* v : vehicles_) delete v;
        CModelInfo::Initialise();
        g_Controller0Ped = nullptr;
    }
    // The fixture keeps ownership, so a test must not delete what it gets here. The default
    // creator is a script, whose vehicles do not count as deletable.
    TestVehicle* Make(unsigned char createdBy = CREATOR_SCRIPT) {
        auto* v = new TestVehicle("kart", createdBy);
        vehicles_.push_back(v);
        return v;
    }
    std::vector<CVehicle*> vehicles_;
    std::unique_ptr<coltest::Model> kart_;
};

TEST_F(VehicleEntity, ClassFollowsTheAppearanceAndTheModel) {
    TestVehicle* v = Make();
    const int32_t police = MI_POLICECAR;
    // The model index is a global that other code reads too, so it is saved above, given a value
    // for this test and put back after the loop.
    MI_POLICECAR = 11950;
    v->m_nModelIndex = static_cast<int16_t>(MI_POLICECAR);
    // Appearance depends on the whole group of bits: 0x10000 and 0x20000 alone give 2 and 3, but
    // both together, 0x30000, give 0. With the police car's model, appearances 0 and 4 have no
    // class.
    struct Case {
        uint32_t appearanceBits;
        int appearance, policeClass;
    } cases[] = {
        {0x00000, 1, VEHCLASS_CAR}, {0x10000, 2, VEHCLASS_BICYCLE}, {0x20000, 3, VEHCLASS_TRUCK},
        {0x40000, 4, VEHCLASS_NONE}, {0x30000, 0, VEHCLASS_NONE},
    };
    tHandlingData record;
    v->m_pHandling = &record;
    for (const Case& c : cases) {
        record.m_flags = c.appearanceBits | 0x8000u;  // other bits do not count
        EXPECT_EQ(v->GetVehicleAppearance(), c.appearance) << c.appearanceBits;
        EXPECT_EQ(v->GetVehicleClass(), c.policeClass) << c.appearanceBits;
    }
    MI_POLICECAR = police;
    // Every class the tests' maker promises comes back.
    for (int cls = VEHCLASS_NONE; cls <= VEHCLASS_AQUA_BIKE; ++cls) {
        // A round trip through the helper. Other tests depend on it to give a vehicle the class
        // they ask for.
        testvehicles::SetVehicleClass(*v, cls);
        EXPECT_EQ(v->GetVehicleClass(), cls);
    }
    testvehicles::SetVehicleClass(*v, VEHCLASS_COP_BIKE);
    EXPECT_TRUE(v->UsesSiren());
    // Only the handling is swapped after the class was set. Appearance 4 gave the police car no
    // class above, yet here the cop bike keeps its own.
    v->m_pHandling = &record;
    record.m_flags = 0x40000;  // mixed: the cop bike still comes first
    EXPECT_EQ(v->GetVehicleClass(), VEHCLASS_COP_BIKE);
}

TEST_F(VehicleEntity, ResetAndStatus) {
    TestVehicle* v = Make();
    EXPECT_EQ(v->GetType(), ENTITY_TYPE_VEHICLE);
    EXPECT_EQ(v->m_health, 100000.0f);
    EXPECT_EQ(v->m_currentGear, 1);
    EXPECT_EQ(v->m_doorLock, 1);
    // Compared as a whole, so a new vehicle must have these two flags and no others.
    EXPECT_EQ(v->m_vehicleFlags, CVehicle::kFlagCanBeDamaged | CVehicle::kFlagEngineOn);
    EXPECT_EQ(v->m_vehicleFlags3, CVehicle::kFlag3CutsceneSafe);
    EXPECT_EQ(v->m_autoPilot.m_nTargetRadius, 20);
    EXPECT_TRUE(v->IsType(CVehicle::GetCVehicle()));
    EXPECT_FALSE(v->IsType(CPhysical::GetCPhysical())) << "base ids are not accepted";
    EXPECT_TRUE(v->CanDoorsBeDamaged());
    // A lock of 1 lets the doors take damage, and 2 does not.
    v->m_doorLock = 2;
    EXPECT_FALSE(v->CanDoorsBeDamaged());

    // Abandoning a driven vehicle marks it; one on rails is cleared.
    v->SetStatus(VEHSTATUS_PLAYER);
    // The mark depends on the status being left, so the driven status has to be set first.
    v->SetStatus(VEHSTATUS_ABANDONED);
    EXPECT_NE(v->m_vehicleFlags3 & CVehicle::kFlag3AbandonedAfterDriven, 0);
    v->SetStatus(VEHSTATUS_ON_RAILS);
    v->SetStatus(VEHSTATUS_ABANDONED);
    // The bit was set a few lines up, so this shows that leaving the rails clears it and does not
    // merely fail to set it.
    EXPECT_EQ(v->m_vehicleFlags3 & CVehicle::kFlag3AbandonedAfterDriven, 0);
    // Statuses outside 0..7 change nothing.
    for (int bad : {-1, 8, 37}) {
        v->SetStatus(bad);
        EXPECT_EQ(v->GetStatus(), VEHSTATUS_ABANDONED) << bad;
    }
    // Inside the range 0 to 7, so it is accepted although it has no name here.
    v->SetStatus(6);
    EXPECT_EQ(v->GetStatus(), 6);
    v->SetGasPedal(0.8f);
    EXPECT_FLOAT_EQ(v->m_gasPedal, 0.8f);
    // The scale is applied when the pedal is set and the product is stored: 0.8 x 0.5 = 0.4. The
    // first call returned 0.8 unchanged, so the scale starts at 1.
    v->m_gasPedalScale = 0.5f;
    v->SetGasPedal(0.8f);
    EXPECT_FLOAT_EQ(v->m_gasPedal, 0.4f);
}

TEST_F(VehicleEntity, DeletionFollowsTheCreatorTheOccupantsAndThePlayer) {
    struct Case {
        unsigned char creator;
        bool deletable;
    } cases[] = {{CREATOR_NONE, false}, {CREATOR_AMBIENT, true}, {CREATOR_SCRIPT, false},
                 {CREATOR_CAR_GENERATOR, true}, {CREATOR_GARAGE, false}};
    // Asks the static rule and an empty vehicle of the same creator. With no occupant and no link
    // to the player, the two must agree.
    for (const Case& c : cases) {
        EXPECT_EQ(CVehicle::DeletableVehicleCreatedBy(c.creator), c.deletable) << int(c.creator);
        EXPECT_EQ(Make(c.creator)->CanBeDeleted(), c.deletable) << int(c.creator);
    }
    TestVehicle* ambient = Make(CREATOR_AMBIENT);
    CPed passenger;
    passenger.m_nCreatedBy = 2;  // a script's
    // The creator alone would allow deletion. A passenger made by a script is enough to block it,
    // and removing him lifts the block.
    ambient->m_seatList.SetOccupant(1, &passenger);
    EXPECT_FALSE(ambient->CanBeDeleted());
    ambient->m_seatList.RemoveOccupant(&passenger);
    EXPECT_TRUE(ambient->CanBeDeleted());
    CPed player;
    g_Controller0Ped = &player;
    player.SetVehicle(ambient);
    player.SetVehicle(nullptr);  // the last vehicle stays remembered
    // The seats are empty again, so only the player's memory of his last vehicle protects this
    // one.
    EXPECT_FALSE(ambient->CanBeDeleted());

    // Handing a script's vehicle to the traffic counts it in once.
    TestVehicle* scripted = Make(CREATOR_SCRIPT);
    // Ambient vehicles made earlier in this test may already be counted, so the checks compare
    // with this starting number and not with zero.
    const int population = CAmbientVehicles::GetNumAmbientVehicles();
    scripted->SetVehicleCreatedBy(CREATOR_AMBIENT);
    EXPECT_EQ(CAmbientVehicles::GetNumAmbientVehicles(), population + 1);
    scripted->SetVehicleCreatedBy(CREATOR_CAR_GENERATOR);
    // Car generator vehicles belong to the same population as ambient ones, so moving between the
    // two must not count the vehicle again. Moving on to the garage takes it out.
    EXPECT_EQ(CAmbientVehicles::GetNumAmbientVehicles(), population + 1);
    scripted->SetVehicleCreatedBy(CREATOR_GARAGE);
    EXPECT_EQ(CAmbientVehicles::GetNumAmbientVehicles(), population);
    EXPECT_EQ(scripted->m_createdBy, CREATOR_GARAGE);
}

TEST_F(VehicleEntity, KeptVehiclesSleepWithoutGroundCollision) {
    TestVehicle* kept = Make(CREATOR_NONE);
    TestVehicle* ambient = Make(CREATOR_AMBIENT);
    // Both vehicles are in the same place with no collision loaded. The creator is what differs:
    // CREATOR_NONE is kept and may sleep, the ambient one stays awake.
    kept->UpdateSleepState();
    ambient->UpdateSleepState();
    EXPECT_TRUE(kept->IsAsleep()) << "no collision is loaded anywhere";
    EXPECT_FALSE(ambient->IsAsleep());
    // Asleep, a vehicle's frame does nothing.
    kept->m_vecMoveSpeed = CVector(1.0f, 0.0f, 0.0f);
    kept->ProcessControl();
    // The count of wheels on the ground is still zero after the frame, although the vehicle was
    // given a speed.
    EXPECT_EQ(kept->m_wheelsOnGround, 0);
}

TEST_F(VehicleEntity, FadingByDistanceAndForRemoval) {
    TestVehicle* v = Make();
    // The model's geometry, shared with its other vehicles: the fade is
    // the clump's alone and leaves the materials as they are.
    CGeometry shared;
    ASSERT_TRUE(shared.m_materials.SetNumMaterials(1));
    shared.m_materials.m_pMaterials[0].m_colour.alpha = 255;
    CAtomic part;
    part.m_pGeometry = &shared;
    CClump clump;
    clump.AddAtomic(&part);
    v->m_pQvlObject = &clump;
    CPed player;
    g_Controller0Ped = &player;
    player.SetPosition(CVector(0.0f, 0.0f, 0.0f));
    // From 47.5 away the alpha climbs by 2 a call and stops at 255, so 254 does not overshoot.
    // Nearer than that it jumps straight to 255. When fading out it drops by 2 and stops at 0, so
    // 1 does not wrap round.
    struct Case {
        float distance;
        uint32_t from, to;
        bool fading;
    } cases[] = {
        {47.5f, 100, 102, false}, {47.4f, 100, 255, false}, {100.0f, 254, 255, false},
        {100.0f, 255, 255, false}, {10.0f, 3, 1, true},       {10.0f, 1, 0, true},
        {10.0f, 0, 0, true},
    };
    for (const Case& c : cases) {
        v->SetPosition(CVector(0.0f, c.distance, 30.0f));  // height does not count
        clump.m_alpha = c.from;
        // Set or cleared for each row. At distance 10 the alpha would jump to 255, so those rows
        // also show that the fade for removal wins over the distance.
        if (c.fading) v->m_vehicleFlags |= CVehicle::kFlagFadingOut;
        else v->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagFadingOut);
        v->UpdateClumpAlpha();
        EXPECT_EQ(clump.m_alpha, c.to) << c.distance << " from " << c.from;
        EXPECT_EQ(shared.m_materials.m_pMaterials[0].m_colour.alpha, 255);
    }
    // The last row left the clump at alpha 0, which is the faint case asked about here.
    EXPECT_TRUE(v->WritesNoDepthWhenFaint());
    // The clump is a local, so the vehicle must let go of it before TearDown deletes the vehicle.
    v->m_pQvlObject = nullptr;
}

TEST_F(VehicleEntity, ACutHidesOnlyWhatIsNotCutsceneSafe) {
    TestVehicle* v = Make();
    CPed driver;
    v->m_seatList.SetDriver(&driver);
    // The first cut finds the safe flag still set and changes nothing. The flag is then removed so
    // the same call can take effect.
    v->NISStateChange(true);
    EXPECT_TRUE(v->GetFlag(EF_USES_COLLISION)) << "safe after every reset";
    EXPECT_FALSE(v->GetFlag(EF_NOT_DRAWN));
    v->m_vehicleFlags3 &= static_cast<uint8_t>(~CVehicle::kFlag3CutsceneSafe);
    v->NISStateChange(true);
    EXPECT_FALSE(v->GetFlag(EF_USES_COLLISION));
    EXPECT_TRUE(v->GetFlag(EF_NOT_DRAWN));
    // Hiding reaches the seated driver as well, and the end of the cut has to bring both back.
    EXPECT_TRUE(driver.GetFlag(EF_NOT_DRAWN));
    v->NISStateChange(false);
    EXPECT_TRUE(v->GetFlag(EF_USES_COLLISION));
    EXPECT_FALSE(driver.GetFlag(EF_NOT_DRAWN));
    v->m_seatList.RemoveOccupant(&driver);
}

TEST_F(VehicleEntity, TheDriversWantedDirectionInTheVehiclesFrame) {
    TestVehicle* v = Make();
    EXPECT_EQ(v->GetDriverDirection(), CVector(0.0f, 0.0f, 0.0f)) << "no driver";
    CPed driver;
    ASSERT_NE(driver.m_pPedActionTree, nullptr);
    v->m_seatList.SetDriver(&driver);
    v->SetHeading(-1.5707964f);  // facing +x
    // With no horizontal part there is no direction to scale to length one, and the result is zero
    // as it is without a driver.
    driver.m_pPedActionTree->m_IntentionVectors[0] = CVector(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(v->GetDriverDirection(), CVector(0.0f, 0.0f, 0.0f)) << "straight up";
    // The height is dropped and the rest brought to length one: (3, 0, 0.5) becomes (1, 0) in the
    // world. The vehicle faces +x, so in its own frame that is straight ahead, (0, 1, 0).
    driver.m_pPedActionTree->m_IntentionVectors[0] = CVector(3.0f, 0.0f, 0.5f);
    const CVector ahead = v->GetDriverDirection();
    EXPECT_NEAR(ahead.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ahead.y, 1.0f, 1e-6f);
    EXPECT_EQ(ahead.z, 0.0f);
    v->m_seatList.RemoveOccupant(&driver);
}

TEST_F(VehicleEntity, PointerChecksNameThePoolAndTheWorld) {
    TestVehicle* v = Make();
    EXPECT_TRUE(IsVehiclePointerValid_NotInWorld(v));
    // The stricter check also wants the vehicle in the world. It fails before CWorld::Add and
    // passes after it.
    EXPECT_FALSE(IsVehiclePointerValid(v));
    CWorld::Add(v);
    EXPECT_TRUE(IsVehiclePointerValid(v));
    CWorld::Remove(v);
    EXPECT_FALSE(IsVehiclePointerValid_NotInWorld(nullptr));
    // Addresses are taken from the pool's storage and not from vehicles, to probe its upper edge:
    // slot 14 is the last one accepted, and one slot size further is refused.
    auto* last = reinterpret_cast<CVehicle*>(CPools::ms_pVehiclePool->GetStorage(14));
    EXPECT_TRUE(IsVehiclePointerValid_NotInWorld(last));
    auto* past = reinterpret_cast<CVehicle*>(reinterpret_cast<uint8_t*>(last) + CPools::ms_pVehiclePool->GetSlotSize());
    EXPECT_FALSE(IsVehiclePointerValid_NotInWorld(past));
}

// A radar that keeps the blips asked for and cleared.
class RadarDouble : public NoHudService {
public:
    // Returns a fixed blip number. The calls are kept in order so a test can compare the whole
    // list.
    int SetEntityBlip(int type, int handle, unsigned int colour, int style, int icon, bool flag) override {
        set.push_back({type, handle, colour, style, icon, flag});
        return 7;
    }
    void ClearBlipForEntity(int type, int handle) override { cleared.push_back({type, handle}); }
    struct Blip {
        int type, handle;
        unsigned colour;
        int style, icon;
        bool flag;
        // Lets a whole list of blips be compared at once, field by field.
        bool operator==(const Blip&) const = default;
    };
    std::vector<Blip> set;
    std::vector<std::pair<int, int>> cleared;
};

TEST_F(VehicleEntity, ThePlayersBikeIsBlippedAndItsBlipsGoWithIt) {
    RadarDouble radar;
    SetHudService(&radar);
    // Made with new and not with Make, because the test deletes the bike itself and the fixture
    // would delete it a second time.
    auto* bike = new TestVehicle("bicycle", CREATOR_GARAGE, VEHICLE_TYPE_BIKE);
    // The radar follows the bike by its pool slot, not its script handle.
    const int handle = CPools::ms_pVehiclePool->GetIndexFromPool(bike);
    bike->BlipAsPlayersBike();
    EXPECT_EQ(radar.set, (std::vector<RadarDouble::Blip>{{12, handle, 1u, 1, 16, true}}));
    CPed rider;
    rider.SetVehicle(bike);
    bike->m_seatList.SetDriver(&rider);
    // Deletion happens while the rider is still seated. The destructor has to clear the blips of
    // type 1 and then type 12, and put the rider out of the vehicle.
    delete bike;
    EXPECT_EQ(radar.cleared, (std::vector<std::pair<int, int>>{{1, handle}, {12, handle}}));
    EXPECT_FALSE(rider.IsInVehicle());
    EXPECT_EQ(rider.m_nSeatIndex, -1);
    // The radar is a local, so the global service must stop pointing at it before the test
    // returns.
    SetHudService(nullptr);
}

// The player's input from the vehicle's pad: the stick when it is pushed
// further than the buttons' half, else the buttons.
TEST_F(VehicleEntity, PlayerMovementFromTheStickOrTheButtons) {
    TestVehicle* v = Make();
    // The stick values fit (raw - 0.4) / 0.6: 0.76 gives 0.6, 0.7 gives 0.5 and 0.64 gives 0.4. A
    // button counts as 0.5, so 0.6 wins over it, 0.4 loses, and at 0.5 against 0.5 the button
    // decides.
    struct Case {
        const char* input;  // stick (x then y, pushed by the raw amount) and buttons held
        bool steering;
        float movement;
    } cases[] = {
        {"stick 0.76 0", true, 0.6f},        // stick at -0.6, no button
        {"stick 0.64 0\n0 0 press RIGHT", true, 0.5f},  // stick at -0.4, right held
        {"stick 0.7 0\n0 0 press LEFT", true, -0.5f},   // equal sizes: the buttons
        {"stick 0 -0.76", false, 0.6f},
        {"stick 0 0\n0 0 press UP", false, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        remote::ResetHost();
        remote::ScriptPlayer pad;
        std::string error;
        // The nunchuk is connected at time 0, ahead of the row's own input, which supplies the
        // stick.
        ASSERT_TRUE(pad.Load(std::string("0 0 connect nunchuk\n0 0 ") + c.input + "\n", &error)) << error;
        pad.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        CPads::GetPad(0)->Update();
        pad.AdvanceBy(20);
        // The value checked below is read after this second update, 20 further on in the script.
        // The first one ran at time 0, just after the pad was reset.
        CPads::GetPad(0)->Update();
        EXPECT_NEAR(v->GetPlayerMovement(c.steering), c.movement, 1e-4f);
        // Pad 0 still holds the row's input, so the zero shows that a vehicle set to another pad,
        // or to none, does not read it.
        for (int other : {1, 2, -1}) {
            v->m_controllerPad = other;
            EXPECT_EQ(v->GetPlayerMovement(c.steering), 0.0f) << "pad " << other;
        }
        // The rows share one vehicle, so the pad number has to be put back for the next one.
        v->m_controllerPad = 0;
    }
    remote::ResetHost();
    CPads::GetPad(0)->Init(0);
    CPads::GetPad(0)->Update();
    // The pause flag is global as well and is cleared so that it cannot carry over into later
    // tests.
    CTimer::m_UserPause = false;
}

TEST_F(VehicleEntity, ClearToDriveAwayWhenOnlyItselfIsAhead) {
    TestVehicle* v = Make();
    v->SetPosition(CVector(5.0f, 5.0f, 1.0f));
    CWorld::Add(v);
    // The vehicle is itself in the world at this point, so the search has to leave it out or it
    // would block its own way.
    EXPECT_TRUE(v->IsClearToDriveAway());
    TestVehicle* blocker = Make();
    // With the default heading this is 2.5 ahead of the vehicle.
    blocker->SetPosition(CVector(5.0f, 7.5f, 0.7f));  // in front: forward is +y
    CWorld::Add(blocker);
    EXPECT_FALSE(v->IsClearToDriveAway());
    // Both are taken out of the world here, because TearDown deletes them and the world would be
    // left with dead pointers.
    CWorld::Remove(blocker);
    CWorld::Remove(v);
    EXPECT_FLOAT_EQ(v->GetHeightAboveRoad(), 0.0f) << "the body box starts at the model's origin";
}

}  // namespace
