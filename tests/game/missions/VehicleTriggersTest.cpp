// Vehicle triggers: the vehicle made within the population's removal range
// and removed past it with a margin, the help text close by, the start when
// the player sits in it, blips, exact removal and the array's storage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/Pools.h"
#include "game/missions/TriggerWorldLinks.h"
#include "game/missions/VehicleTriggerManager.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/vehicles/Automobile.h"
#include "game/world/World.h"
#include "game/missions/TriggerFixture.h"
#include "support/StandIns.h"
#include "support/TextSlots.h"

namespace {

// Moves a player around vehicle triggers, runs the manager one Update at a time and checks what it
// makes, shows, starts and removes. VehicleMaker takes the place of model loading and vehicle
// creation: its functions reach the manager through kVehicleLinks, and its static counters record
// requests and creations. The manager is a single shared instance, so the fixture zeroes the
// counters before each test and resets the manager after it. Several tests need a first Update
// just to have the vehicle made before the behaviour they check can show.
struct VehicleMaker {
    static inline int state = 1;
    static inline int requests = 0;
    static inline int made = 0;
    static int ModelState(int) { return state; }
    static void Request(int, int) { ++requests; }
    // The new vehicle belongs to the caller and is freed through Delete. The model index is set by
    // hand so that a test can check that the trigger's model, 410, arrived here.
    static CVehicle* Create(int model, const CVector& position, float heading) {
        ++made;
        auto* vehicle = new CAutomobile();
        vehicle->m_nModelIndex = static_cast<int16_t>(model);
        vehicle->SetPosition(position);
        vehicle->SetHeading(heading);
        return vehicle;
    }
    static void Delete(CEntity* entity) { delete entity; }
};
const TriggerWorldLinks kVehicleLinks{&VehicleMaker::ModelState, &VehicleMaker::Request, nullptr,
                                      &VehicleMaker::Create, &VehicleMaker::Delete};

// The manager compares distances with this range: a vehicle is made within 100 and removed only
// past 120.
constexpr float kRange = 100.0f;
constexpr int kMission = 6;

class VehicleTriggerTest : public TriggerFixture {
protected:
    // The base runs first because it builds the pools and the player; the test's own links go in
    // after that.
    void SetUp() override {
        TriggerFixture::SetUp();
        VehicleMaker::state = 1;
        VehicleMaker::requests = 0;
        VehicleMaker::made = 0;
        SetTriggerWorldLinks(&kVehicleLinks);
        CPopulation::ms_afRanges[CPopulation::RANGE_HIDDEN_CULL] = kRange;
    }
    void TearDown() override {
        // Reset comes before the base teardown, which deletes the player and puts the game's own
        // links back. Vehicles made by VehicleMaker are thus dropped while its Delete is still the
        // one in place.
        manager->Reset();
        TriggerFixture::TearDown();
    }
    // The defaults give a trigger with a help text and a blip, so a test names only what it
    // varies.
    void Add(const CVector& at, const char* help = "GO_KART_HELP", int icon = 9, bool showBlip = true) {
        manager->AddTrigger(kMission, 0, at, 1.5f, 410, 0, showBlip, false, icon, false, help);
    }
    // Null while the trigger has no vehicle. An Update can remove or replace the vehicle, so look
    // it up again rather than keep an old pointer.
    CVehicle* VehicleOf(uint32_t i) const { return manager->GetTrigger(i)->m_pVehicle; }

    VehicleTriggerManager* manager = VehicleTriggerManager::GetInstance();
};

TEST_F(VehicleTriggerTest, TheVehicleStaysUntilTwentyPastTheRange) {
    Add(CVector(0.0f, 0.0f, 0.0f));
    struct Step {
        float playerY;
        bool present;
    };
    // The order matters, because between 100 and 120 the result depends on the step before: at 110
    // an existing vehicle is kept, while at 105, after the removal at 121, none is made.
    const Step steps[] = {
        {150.0f, false},  // out of range: nothing is made
        {99.0f, true},    // in range: made
        {110.0f, true},   // between the range and twenty past it: kept
        {120.0f, true},   // exactly twenty past: kept
        {119.0f, true},
        {121.0f, false},  // removed
        {105.0f, false},  // coming back, none is made before the range
        {50.0f, true},
    };
    for (const Step& s : steps) {
        PlayerAt(0.0f, s.playerY);
        manager->Update();
        EXPECT_EQ(VehicleOf(0) != nullptr, s.present) << "player at " << s.playerY;
    }
    // One was made at 99 and one at 50; the steps between reused the first.
    EXPECT_EQ(VehicleMaker::made, 2);
    CVehicle* van = VehicleOf(0);
    EXPECT_FLOAT_EQ(van->GetPosition().x, 0.0f);
    EXPECT_EQ(van->m_nModelIndex, 410);
}

TEST_F(VehicleTriggerTest, ADriverIsTakenOutBeforeTheVehicleGoes) {
    Add(CVector(0.0f, 0.0f, 0.0f));
    PlayerAt(0.0f, 50.0f);
    manager->Update();
    CVehicle* van = VehicleOf(0);
    ASSERT_NE(van, nullptr);
    auto* driver = new CPed(static_cast<unsigned>(-1), 1);
    // Ped and seat list point at each other, so both links are set here, and the removal must
    // clear the ped's side before the vehicle is freed.
    driver->SetVehicle(van);
    van->m_seatList.SetDriver(driver);
    PlayerAt(0.0f, 200.0f);
    manager->Update();
    EXPECT_EQ(VehicleOf(0), nullptr);
    EXPECT_EQ(driver->m_pMyVehicle, nullptr) << "out of the seat and no longer pointing at the vehicle";
    delete driver;
}

TEST_F(VehicleTriggerTest, AVehicleDeletedElsewhereIsMadeAgain) {
    Add(CVector(0.0f, 0.0f, 0.0f));
    PlayerAt(0.0f, 50.0f);
    manager->Update();
    CVehicle* first = VehicleOf(0);
    ASSERT_NE(first, nullptr);
    // This clears the trigger's pointer before the delete. Without it the trigger would hold a
    // freed vehicle, and the next Update would not see that one is needed.
    CWorld::RemoveReferencesToDeletedObject(first);
    delete first;
    EXPECT_EQ(VehicleOf(0), nullptr);
    manager->Update();
    EXPECT_NE(VehicleOf(0), nullptr);
    EXPECT_EQ(VehicleMaker::made, 2);
}

TEST_F(VehicleTriggerTest, AModelNotLoadedIsRequestedUntilItIs) {
    Add(CVector(0.0f, 0.0f, 0.0f));
    PlayerAt(0.0f, 10.0f);
    // State 1 lets the vehicle be made. States 0 and 2 both hold it back, and the two Updates
    // under them send one request between them, not one each.
    VehicleMaker::state = 0;
    manager->Update();
    VehicleMaker::state = 2;
    manager->Update();
    EXPECT_EQ(VehicleMaker::requests, 1);
    EXPECT_EQ(VehicleOf(0), nullptr);
    VehicleMaker::state = 1;
    manager->Update();
    EXPECT_NE(VehicleOf(0), nullptr);
}

TEST_F(VehicleTriggerTest, HelpTextWithinTwoAndTheStartWhenSeated) {
    Add(CVector(0.0f, 0.0f, 0.0f));
    PlayerAt(0.0f, 1.9f);
    manager->Update();  // the vehicle is made
    CVehicle* kart = VehicleOf(0);
    ASSERT_NE(kart, nullptr);
    struct Case {
        float y;
        bool help;
    };
    // The limit is strict: 1.9 shows the text and exactly 2.0 does not.
    for (const Case& c : {Case{1.9f, true}, Case{2.0f, false}, Case{0.5f, true}, Case{2.5f, false}}) {
        PlayerAt(0.0f, c.y);
        // Taking the text first empties the slot, so a text left by an earlier Update cannot pass
        // for a new one.
        textslots::TakeHelpText();
        manager->Update();
        EXPECT_EQ(textslots::TakeHelpText(), c.help ? "GO_KART_HELP" : "") << "player at " << c.y;
    }
    EXPECT_EQ(standins::MissionStarts(), 0);

    // Riding another vehicle beside it: no help and no start.
    auto* bike = new CAutomobile();
    // On foot a distance of 1.0 would show the help text, so its absence comes from sitting in
    // another vehicle.
    player->SetVehicle(bike);
    PlayerAt(0.0f, 1.0f);
    textslots::TakeHelpText();
    manager->Update();
    EXPECT_EQ(textslots::TakeHelpText(), "");
    EXPECT_EQ(standins::MissionStarts(), 0);
    player->SetVehicle(nullptr);
    delete bike;

    // A start needs both conditions: the player seated in the trigger's own vehicle and the
    // mission on offer. The first Update has only the seat.
    player->SetVehicle(kart);
    manager->Update();
    EXPECT_EQ(standins::MissionStarts(), 0) << "a mission not on offer does not start";
    standins::OfferMission(kMission);
    manager->Update();
    EXPECT_EQ(standins::MissionStarts(), 1);
    EXPECT_EQ(standins::LastStartedMission(), kMission);
    EXPECT_EQ(manager->GetCount(), 1u) << "the trigger stays until its track removes it";
}

TEST_F(VehicleTriggerTest, TheHelpTextIsTheTriggersOwnCopy) {
    char track[64];
    strcpy(track, "KART_TRACK_HELP");
    Add(CVector(0.0f, 0.0f, 0.0f), track);
    // A key of 40 characters is cut to its first 23, and a null one is stored as an empty text.
    const std::string longKey(40, 'h');
    Add(CVector(50.0f, 0.0f, 0.0f), longKey.c_str());
    Add(CVector(90.0f, 0.0f, 0.0f), nullptr);
    strcpy(track, "OVERWRITTEN");
    EXPECT_EQ(std::string(manager->GetTrigger(0)->m_acHelpText), "KART_TRACK_HELP");
    EXPECT_EQ(std::string(manager->GetTrigger(1)->m_acHelpText), longKey.substr(0, 23));
    EXPECT_EQ(std::string(manager->GetTrigger(2)->m_acHelpText), "");

    // The player is 1 away from the third trigger and about 40 or more from the others, so only
    // the one without a text could draw. The first Update makes its vehicle.
    PlayerAt(90.0f, 1.0f);
    manager->Update();
    textslots::TakeHelpText();
    manager->Update();
    EXPECT_EQ(textslots::TakeHelpText(), "") << "no help text: nothing drawn";
}

TEST_F(VehicleTriggerTest, BlipsOnlyWithShowBlipAndAnIcon) {
    // (The radar takes no blip at the world's origin.)
    Add(CVector(1.0f, 0.0f, 0.0f), "H", 9, true);
    Add(CVector(10.0f, 0.0f, 0.0f), "H", 9, false);
    Add(CVector(20.0f, 0.0f, 0.0f), "H", -1, true);
    // At 500 no vehicle is made, yet the blip is there: it does not depend on the vehicle's range.
    // The second frame checks that it lasts.
    PlayerAt(0.0f, 500.0f);
    for (int frame = 0; frame < 2; ++frame) {
        manager->Update();
        const RadarBlip* blip = standins::RadarBlip(manager->GetTrigger(0)->m_nBlip);
        ASSERT_NE(blip, nullptr);
        EXPECT_EQ(blip->mission, kMission);
        EXPECT_EQ(blip->scale, 5);
        EXPECT_TRUE(standins::CanSee(*blip));
        EXPECT_EQ(manager->GetTrigger(1)->m_nBlip, -1);
        EXPECT_EQ(manager->GetTrigger(2)->m_nBlip, -1);
    }
    // Hiding the mission removes the blip altogether, and the trigger's handle goes back to -1.
    standins::SetMissionHidden(kMission, true);
    manager->Update();
    EXPECT_EQ(manager->GetTrigger(0)->m_nBlip, -1);
}

TEST_F(VehicleTriggerTest, AHiddenTriggerLosesItsVehicle) {
    manager->AddTrigger(kMission, 0, CVector(1.0f, 0.0f, 0.0f), 0.0f, 410, 0, true, false, 9, true, "H");
    PlayerAt(1.0f, 10.0f);
    manager->Update();
    ASSERT_NE(VehicleOf(0), nullptr);
    standins::SetPrimaryMission(2);  // another mission runs; this one shows only when idle
    manager->Update();
    EXPECT_EQ(VehicleOf(0), nullptr);
    // Unlike with a hidden mission, the blip is kept here and merely cannot be seen.
    const RadarBlip* blip = standins::RadarBlip(manager->GetTrigger(0)->m_nBlip);
    ASSERT_NE(blip, nullptr);
    EXPECT_FALSE(standins::CanSee(*blip));
}

TEST_F(VehicleTriggerTest, RemovalNeedsTheExactPlaceAndFreesTheStorage) {
    Add(CVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(manager->GetCapacity(), 1u);
    Add(CVector(4.0f, 5.0f, 6.0f));
    Add(CVector(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(manager->GetCapacity(), 4u);
    // The handle is read now because the trigger's slot is reused once it is removed.
    const int blip = manager->GetTrigger(0)->m_nBlip;
    // Neither call matches: the first is off by 0.5 in z, the second has the right place but a
    // first argument of 1, where Add stored 0.
    manager->RemoveTrigger(0, CVector(1.0f, 2.0f, 3.5f));
    manager->RemoveTrigger(1, CVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(manager->GetCount(), 3u);
    manager->RemoveTrigger(0, CVector(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(manager->GetCount(), 2u);
    EXPECT_EQ(standins::RadarBlip(blip), nullptr);
    // The later triggers move down one place and keep their order.
    EXPECT_FLOAT_EQ(manager->GetTrigger(0)->m_vecPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(manager->GetTrigger(1)->m_vecPosition.x, 7.0f);
    manager->RemoveTrigger(0, CVector(4.0f, 5.0f, 6.0f));
    manager->RemoveTrigger(0, CVector(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(manager->GetCount(), 0u);
    EXPECT_EQ(manager->GetCapacity(), 0u) << "no storage once the last one goes";
    Add(CVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(manager->GetCapacity(), 1u);
}

}  // namespace
