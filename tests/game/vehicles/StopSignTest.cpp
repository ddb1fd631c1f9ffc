// Stop zones: the zones of "StopSigns.dat" made at level start (a zone the
// game cannot use is skipped and named), a car's wait and a bike's pause on
// entering, once per entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "formats/StopSignFile.h"
#include "game/vehicles/StopSignManager.h"
#include "game/world/ColStore.h"
#include "game/world/WorldDataFixture.h"
#include "support/StageHooks.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

// Builds small sets of stop zones in memory, loads them through StopSignManager::Init and moves
// vehicles through them by teleport, with no driving physics. Start mounts the zones and returns
// what loading printed, Make supplies vehicles, and StopsAt places one and asks whether it must
// stop. That question also changes state: the answer depends on the zone the vehicle already holds
// in m_pStopSign, so the order of the positions in a test matters. The clock stands at 10000 ms
// unless a test moves it, and the expected end times count from there. Outline corners are
// relative to the trigger, so one square serves at any position.
formats::DatTriggerGroup Zone(formats::DatPerimeter outline, const char* name, float x, float y) {
    formats::DatTriggerGroup g;
    g.perimeter = std::move(outline);
    g.triggers = {NamedTrigger(name, x, y)};
    return g;
}

class StopZones : public WorldDataTest {
protected:
    void SetUp() override {
        kart_ = testvehicle::StartKartWorld();
        ASSERT_NE(kart_, nullptr) << "the sample handling table";
        CTimer::m_snTimeInMilliseconds = 10000;
    }
    // Vehicles go first, while the zones their m_pStopSign may point at still exist. The model in
    // kart_ outlives this call and is freed with the fixture.
    void TearDown() override {
        for (CVehicle* v : vehicles_) delete v;
        StopSignManager::Shutdown();
        CModelInfo::Initialise();
        WorldDataTest::TearDown();
        // Mounting the world data installed the game's services; the next
        // test must not walk the game's (empty) navigation.
        stage_hooks::RemoveServices();
    }
    // Mounts the stop zones' file and starts the manager; what it said.
    std::string Start(const formats::DatFile& dat) {
        Mount({{formats::kStopSignsFile, formats::BuildDatText(dat)}, {"other.dat", formats::BuildDatText({})}});
        // Capturing starts after the mount, so the returned text holds only what Init printed.
        testing::internal::CaptureStderr();
        StopSignManager::Init();
        return testing::internal::GetCapturedStderr();
    }
    // The fixture owns the vehicle and deletes it in TearDown, even when an ASSERT ends the test
    // early.
    CVehicle* Make(VehicleType type = VEHICLE_TYPE_CAR) {
        auto* v = new testvehicle::TestVehicle("kart", CREATOR_SCRIPT, type);
        vehicles_.push_back(v);
        return v;
    }
    static bool StopsAt(CVehicle* v, float x, float y) {
        v->Teleport(CVector(x, y, 0));
        return StopSignManager::DoesVehicleNeedToStop(v);
    }
    std::vector<CVehicle*> vehicles_;
    std::unique_ptr<coltest::Model> kart_;
};

TEST_F(StopZones, ACarStopsOncePerEntry) {
    formats::DatFile dat;
    dat.groups = {Zone(Square(4), "CornerStop", 50, 50)};
    EXPECT_EQ(Start(dat), "");
    ASSERT_EQ(StopSignManager::GetCount(), 1u);
    CVehicle* car = Make();
    EXPECT_FALSE(StopsAt(car, 40, 50));
    ASSERT_TRUE(StopsAt(car, 48, 50));
    EXPECT_EQ(car->m_autoPilot.m_nTempAction, TEMPACT_WAIT);
    // 800 ms after the clock's 10000.
    EXPECT_EQ(car->m_autoPilot.m_nTempActionEndTime, 10800u);
    // Waiting there is a reason to stand; then it may go on while inside.
    CTimer::m_snTimeInMilliseconds = 10500;
    // At 10500 the wait still has 300 ms to run, yet the answer is no: only the entry itself
    // reports a stop.
    EXPECT_FALSE(StopsAt(car, 49, 50));
    EXPECT_EQ(car->m_autoPilot.m_nTimeOfLastReasonToStop, 10500u);
    EXPECT_FALSE(StopsAt(car, 52, 50));
    // Out and back in: it stops again.
    EXPECT_FALSE(StopsAt(car, 60, 50));
    EXPECT_TRUE(StopsAt(car, 48, 50));
}

TEST_F(StopZones, OverlappingZonesStopForTheFirstThenForTheSecondOnLeavingIt) {
    formats::DatFile dat;
    dat.groups = {Zone(Square(4), "FirstStop", 50, 50), Zone(Square(4), "SecondStop", 54, 50)};
    Start(dat);
    ASSERT_EQ(StopSignManager::GetCount(), 2u);
    CVehicle* car = Make();
    EXPECT_TRUE(StopsAt(car, 52, 50));  // inside both
    EXPECT_EQ(car->m_pStopSign, StopSignManager::GetIntersection(0));
    // At x = 53 the first zone still holds the car, so the second stays silent although the car
    // has reached it too.
    EXPECT_FALSE(StopsAt(car, 53, 50));
    EXPECT_TRUE(StopsAt(car, 55, 50));  // left the first, still in the second
    EXPECT_EQ(car->m_pStopSign, StopSignManager::GetIntersection(1));
}

TEST_F(StopZones, ABikePausesBetweenOneAndAHalfAndThreeSeconds) {
    formats::DatFile dat;
    dat.groups = {Zone(Square(4), "CornerStop", 50, 50)};
    Start(dat);
    CVehicle* bike = Make(VEHICLE_TYPE_BIKE);
    for (uint32_t seed : {1u, 77u, 4242u, 90001u}) {
        base::SeedRandom(seed);
        // Moving out to x = 70 ends the previous round's stay; without it the next seed would find
        // the bike already inside and get no new pause.
        EXPECT_FALSE(StopsAt(bike, 70, 50));
        ASSERT_TRUE(StopsAt(bike, 50, 50));
        EXPECT_EQ(bike->m_autoPilot.m_nTempAction, TEMPACT_MISSION_STEERS);
        // The clock never advances in this test, so subtracting 10000 leaves the pause's length,
        // from 1.2 s to just under 3.2 s.
        const uint32_t pause = bike->m_autoPilot.m_nTempActionEndTime - 10000;
        EXPECT_GE(pause, 1200u);
        EXPECT_LE(pause, 3199u);
    }
}

TEST_F(StopZones, ZonesThatCannotStopAnythingAreSkippedAndNamed) {
    formats::DatPerimeter none;
    none.height = 2;
    formats::DatPerimeter flat;
    // Three corners on one line: an outline is present, but it encloses no area, so it gets past
    // the missing-perimeter check and fails on size.
    flat.corners = {{0, 0}, {4, 0}, {8, 0}};
    formats::DatFile dat;
    dat.groups = {Zone(none, "NoOutline", 10, 20), Zone(flat, "FlatOutline", 30, 40),
                  Zone(Square(4), "GoodStop", 50, 50)};
    EXPECT_EQ(formats::CheckStopSignsDat(dat), "StopSigns.dat: trigger \"NoOutline\" has no perimeter");
    // The check reports only the first bad zone, so that one is taken out to reach the second and
    // put back before loading.
    dat.groups.erase(dat.groups.begin());
    EXPECT_EQ(formats::CheckStopSignsDat(dat), "StopSigns.dat: trigger \"FlatOutline\" is a zone of zero size");
    dat.groups.insert(dat.groups.begin(), Zone(none, "NoOutline", 10, 20));

    const std::string said = Start(dat);
    EXPECT_NE(said.find("StopSigns.dat: the stop trigger at (10.0, 20.0) has no perimeter"), std::string::npos)
        << said;
    EXPECT_NE(said.find("StopSigns.dat: the stop trigger at (30.0, 40.0) is a zone of zero size"), std::string::npos)
        << said;
    // Skipped zones take up no place in the count.
    EXPECT_EQ(StopSignManager::GetCount(), 1u);
    EXPECT_TRUE(StopsAt(Make(), 50, 50));
}

TEST_F(StopZones, AMissingFileIsNamedAndStopsNothing) {
    // Start would mount the stop zones' file, so this test mounts and captures by itself.
    Mount({{"other.dat", formats::BuildDatText({})}});
    testing::internal::CaptureStderr();
    StopSignManager::Init();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no DAT file \"StopSigns.dat\""), std::string::npos) << said;
    EXPECT_EQ(StopSignManager::GetCount(), 0u);
    EXPECT_FALSE(StopsAt(Make(), 0, 0));
}

TEST_F(StopZones, ARestartBuildsTheZonesAgain) {
    formats::DatFile dat;
    dat.groups = {Zone(Square(4), "CornerStop", 50, 50)};
    Start(dat);
    // Only compared with null: once the data is reinitialised this pointer must not be followed.
    const Intersection* before = StopSignManager::GetIntersection(0);
    ASSERT_NE(before, nullptr);
    DATManager::ReInit();  // the world data's triggers go
    testing::internal::CaptureStderr();
    StopSignManager::Init();
    // Ends the capture and drops its text; gtest allows one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(StopSignManager::GetCount(), 1u);
    EXPECT_TRUE(StopsAt(Make(), 50, 50));  // the reloaded zone, not the freed one
}

}  // namespace
