/*
 * Checks how a vehicle's seats are laid out from its model's positions, and how peds are put into
 * them and taken out again. The fixture sets up the pools, the world, the handling data and the
 * kart's model, and then the tests build cars and bikes on it. A seat and its ped refer to each
 * other, so the tests read both ends after a change: the seat's occupant, and the ped's seat
 * index, flag and vehicle. Vehicles belong to the fixture, while the peds are locals of a test and
 * are gone before the vehicles are deleted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/peds/Ped.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/VehicleSeatList.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

using testvehicle::TestVehicle;

class VehicleSeats : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        CModelInfo::Initialise();
        kart_ = testvehicle::DescribeKart();
    }
    // The vehicles go before the model table is set up again, since they were built from its
    // models. The kart's own model is freed later still, with the fixture object.
    void TearDown() override {
        for (CVehicle* v : vehicles_) delete v;
        CModelInfo::Initialise();
    }
    // Types other than a bike are built under the name "kart". The fixture deletes the vehicle, so
    // a test must not.
    TestVehicle* Make(VehicleType type) {
        auto* v = new TestVehicle(type == VEHICLE_TYPE_BIKE ? "bicycle" : "kart", CREATOR_SCRIPT, type);
        vehicles_.push_back(v);
        return v;
    }
    std::vector<CVehicle*> vehicles_;
    std::unique_ptr<coltest::Model> kart_;
};

// The model gives positions for the right side only; the left seats are the same points with x
// negated, so a front seat at x = 0.4 puts the driver at -0.4. Seats run front left, front right,
// rear left, rear right.
TEST_F(VehicleSeats, LaidOutFromTheModelsPositions) {
    CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(testvehicle::kKartModel);
    ASSERT_NE(mi, nullptr);
    mi->m_dummyPos[2] = CVector(0.4f, 0.2f, 0.5f);   // front seat
    mi->m_dummyPos[3] = CVector(0.4f, -0.8f, 0.5f);  // back seat
    mi->m_dummyPos[4] = CVector(1.0f, 0.3f, 0.0f);   // entry
    mi->m_dummyPos[5] = CVector(1.0f, -0.9f, 0.0f);  // the rear seats' entry
    TestVehicle* car = Make(VEHICLE_TYPE_CAR);
    TestVehicle* bike = Make(VEHICLE_TYPE_BIKE);
    // The positions are cleared once both vehicles exist and before a seat is read, so the checks
    // below hold only if the seats took their values during construction.
    for (int i = 2; i < 6; ++i) mi->m_dummyPos[i] = CVector(0.0f, 0.0f, 0.0f);

    const VehicleSeatList& seats = car->m_seatList;
    EXPECT_EQ(seats.m_numSeats, 4);
    struct Seat {
        int node;
        VehicleDoorsEnum door;
        CVector seat, entry;
    } expected[] = {
        {15, DOOR_FRONT_LEFT, {-0.4f, 0.2f, 0.5f}, {-1.0f, 0.3f, 0.0f}},
        {11, DOOR_FRONT_RIGHT, {0.4f, 0.2f, 0.5f}, {1.0f, 0.3f, 0.0f}},
        {16, DOOR_REAR_LEFT, {-0.4f, -0.8f, 0.5f}, {-1.0f, -0.9f, 0.0f}},
        {12, DOOR_REAR_RIGHT, {0.4f, -0.8f, 0.5f}, {1.0f, -0.9f, 0.0f}},
    };
    for (int s = 0; s < 4; ++s) {
        const VehicleSeat* seat = seats.GetSeat(s);
        ASSERT_NE(seat, nullptr) << s;
        EXPECT_EQ(seat->m_doorNode, expected[s].node);
        EXPECT_EQ(seat->m_door, expected[s].door);
        EXPECT_EQ(seat->m_seatPos, expected[s].seat) << s;
        EXPECT_EQ(seat->m_entryPos, expected[s].entry) << s;
    }
    // A bike has the driver's seat only, on the left.
    EXPECT_EQ(bike->m_seatList.m_numSeats, 1);
    EXPECT_EQ(bike->m_seatList.GetSeat(0)->m_seatPos, CVector(-0.4f, 0.2f, 0.5f));
    for (int s = 1; s < 4; ++s) {
        EXPECT_FALSE(bike->m_seatList.HasSeat(s));
        EXPECT_EQ(bike->m_seatList.GetSeat(s), nullptr);
    }
    // One below and one above the car's four seats, 0 to 3. A bad index has to come back as -1,
    // null or false.
    for (int bad : {-1, 4}) {
        EXPECT_EQ(VehicleSeatList::ValidateSeat(VEHICLE_TYPE_CAR, bad), -1);
        EXPECT_EQ(seats.GetSeat(bad), nullptr);
        EXPECT_FALSE(seats.HasSeat(bad));
        EXPECT_FALSE(seats.IsOccupied(bad));
    }
}

// Seating a ped writes its seat index and its in-vehicle flag, but not its vehicle, which takes a
// separate SetVehicle call.
TEST_F(VehicleSeats, OccupantsAreLinkedBothWays) {
    TestVehicle* car = Make(VEHICLE_TYPE_CAR);
    VehicleSeatList& seats = car->m_seatList;
    CPed driver, back, front;
    seats.SetDriver(&driver);
    seats.SetOccupant(2, &back);
    EXPECT_EQ(seats.GetOccupant(0), &driver);
    EXPECT_TRUE(seats.IsDriver(&driver));
    EXPECT_FALSE(seats.IsDriver(nullptr));
    EXPECT_EQ(driver.m_nSeatIndex, 0);
    EXPECT_TRUE(driver.m_bInVehicle);
    EXPECT_EQ(back.m_nSeatIndex, 2);
    EXPECT_EQ(seats.GetOccupantSeatId(&back), 2);
    EXPECT_TRUE(seats.IsOccupant(&back));
    EXPECT_EQ(seats.GetNumPassengers(), 0) << "only seat 1 carries passengers";
    seats.SetOccupant(1, &front);
    EXPECT_EQ(seats.GetNumPassengers(), 1);
    EXPECT_TRUE(car->IsInUse());

    // The ped's own query asks for both the vehicle and the flag.
    driver.SetVehicle(car);
    EXPECT_TRUE(driver.IsInVehicle());
    EXPECT_TRUE(driver.IsInVehicle(car));
    EXPECT_FALSE(back.IsInVehicle()) << "no vehicle of its own";

    // A stale seat index: every seat that holds the ped is emptied, the ped
    // left as it was.
    back.m_nSeatIndex = -1;
    seats.RemoveOccupant(&back);
    EXPECT_EQ(seats.GetOccupant(2), nullptr);
    EXPECT_TRUE(back.m_bInVehicle);
    // Here the ped's index still matches its seat, so its own index and flag are reset as well,
    // unlike the ped with the stale index above.
    seats.RemovePassenger(&front);
    EXPECT_EQ(front.m_nSeatIndex, -1);
    EXPECT_FALSE(front.m_bInVehicle);

    // A deleted ped leaves its seat empty.
    auto* gone = new CPed();
    seats.SetOccupant(3, gone);
    delete gone;
    EXPECT_EQ(seats.GetOccupant(3), nullptr);
    EXPECT_FALSE(seats.IsOccupied(3));
    // Seat 0 is the last one still taken; with this the car holds none of the peds that end with
    // the test.
    seats.RemoveDriver();
}

TEST_F(VehicleSeats, RemovingTheDriverAbandonsTheVehicle) {
    TestVehicle* car = Make(VEHICLE_TYPE_CAR);
    CPed driver, passenger;
    driver.SetVehicle(car);
    car->m_seatList.SetDriver(&driver);
    car->m_seatList.SetOccupant(1, &passenger);
    // Any status but abandoned would do as a start; it lets the change made by RemoveDriver show.
    car->SetStatus(VEHSTATUS_PLAYER);
    car->m_seatList.RemoveDriver();
    EXPECT_EQ(car->GetStatus(), VEHSTATUS_ABANDONED);
    EXPECT_EQ(driver.m_pMyVehicle.Get(), nullptr);
    EXPECT_EQ(driver.m_nSeatIndex, -1);
    EXPECT_FALSE(driver.IsInVehicle());
    EXPECT_EQ(car->m_seatList.GetOccupant(1), &passenger);
    car->m_seatList.RemoveOccupant(&passenger);

    // A wreck keeps its status when the driver leaves. The same ped can be used again because the
    // first removal cleared its vehicle, index and flag.
    TestVehicle* wreck = Make(VEHICLE_TYPE_CAR);
    wreck->SetStatus(VEHSTATUS_WRECKED);
    wreck->m_seatList.SetDriver(&driver);
    wreck->m_seatList.RemoveDriver();
    EXPECT_EQ(wreck->GetStatus(), VEHSTATUS_WRECKED);

    // On a bike the seat list refuses the back seats; the last rider out
    // leaves no rider.
    TestVehicle* bike = Make(VEHICLE_TYPE_BIKE);
    bike->m_seatList.SetOccupant(1, &passenger);
    EXPECT_EQ(bike->m_seatList.GetOccupant(1), nullptr);
    EXPECT_FALSE(bike->m_seatList.IsOccupied(1));
    EXPECT_FALSE(bike->m_seatList.IsSeatOccupied(1, true));
    bike->AddRider(&driver);
    EXPECT_EQ(bike->m_seatList.GetOccupant(0), &driver);
    bike->m_seatList.RemoveDriver();
    EXPECT_EQ(bike->m_seatList.GetOccupant(0), nullptr);
    EXPECT_FALSE(bike->IsInUse());
}

}  // namespace
