// Finding the vehicle or ped a ped would pick: near and ahead beats close
// and aside, the blind spot behind, the near-only wedge straight behind, the
// range on the ground plane, and what is never picked.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ai/PedFindStuff.h"
#include "game/ai/PedSense.h"
#include "game/peds/PedEnums.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kFinderModel = 2630;
constexpr float kFinderPi = 3.1415927f;

// Each test searches from me_, the finder at the origin, and places candidates with Off, so a case
// reads as distance and angle whatever the finder's heading. Vehicles made through Ride belong to
// rides_ and are deleted here.
class FindStuff : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kFinderModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        me_ = PedAt(CVector(0, 0, 0));
        me_->SetHeading(0.7f);  // any facing: the cases are placed off it
    }
    // The rides go first, while the base world is still up, the reverse of the order in SetUp.
    void TearDown() override {
        for (CVehicle* v : rides_) delete v;
        rides_.clear();
        QueryWorld::TearDown();
    }
    CPed* PedAt(const CVector& at) {
        CPed* ped = Place<CPed>(kFinderModel, at);
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        ped->SetHeading(0.0f);
        // A 90-degree cone reaches 45 degrees to either side of the facing; the unseen-ped case
        // below depends on that.
        ped->m_PedSense.SetVision(kFinderPi / 2.0f, 30.0f);
        return ped;
    }
    // distance metres from the finder, degrees off its facing (positive
    // either way: the scoring is symmetric).
    CVector Off(float distance, float degrees, float up = 0.0f) const {
        // Turns the facing about the vertical axis: with a facing of (0, 1), 90 degrees gives (-1,
        // 0). The direction stays flat, so up lifts the point without changing its ground
        // distance.
        const CVector f = me_->GetForwardVector();
        const float a = degrees * kFinderPi / 180.0f;
        const CVector dir(f.x * std::cos(a) - f.y * std::sin(a), f.x * std::sin(a) + f.y * std::cos(a), 0.0f);
        return me_->GetPosition() + dir * distance + CVector(0, 0, up);
    }
    // The object is a CAutomobile whatever the kind; only m_vehicleType differs, and that is what
    // the type filter is tested against.
    CVehicle* Ride(const CVector& at, int kind = 0) {
        CVehicle* v = new CAutomobile;
        rides_.push_back(v);
        v->SetPosition(at);
        v->m_vehicleType = static_cast<VehicleType>(kind);
        return v;
    }
    void ClearRides() {
        for (CVehicle* v : rides_) delete v;
        rides_.clear();
    }

    CPed* me_ = nullptr;
    std::vector<CVehicle*> rides_;
};

TEST_F(FindStuff, AngleToRange) {
    // Angles wrap by whole turns into -pi to pi, and non-finite input gives 0. The 1e9 case needs
    // the same float pi as here: over some 159 million turns, its rounding against a more exact pi
    // adds up to about 28 radians.
    const float cases[][2] = {{0.0f, 0.0f}, {3.0f, 3.0f}, {4.0f, 4.0f - 2 * kFinderPi}, {-4.0f, 2 * kFinderPi - 4.0f},
                              {7 * kFinderPi + 0.5f, -kFinderPi + 0.5f}, {1.0e9f, std::remainder(1.0e9f, 2 * kFinderPi)},
                              {NAN, 0.0f}, {INFINITY, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(G_AngleToRange(c[0]), c[1], 1e-3f) << c[0];
}

TEST_F(FindStuff, VehicleScoringAndTheBlindSpot) {
    struct Placed {
        float distance, degrees;
    };
    struct Case {
        const char* what;
        std::vector<Placed> rides;
        bool ignoreBlindspot;
        int chosen;  // index into rides, -1 none
    };
    // The highest score wins. 5 m ahead scores -0.5 against -2.73 for 2 m at 90 degrees, and 9.9 m
    // ahead scores -0.99 against -1.79 for 1 m at 60. The other rows bracket the limits: the side
    // cut-off falls between 105 and 115 degrees, and the reach at 170 degrees between 2.5 and 4 m.
    const Case cases[] = {
        {"5 m ahead beats 2 m aside", {{2, 90}, {5, 0}}, false, 1},
        {"1 m behind is in the blind spot", {{1, 180}}, false, -1},
        {"1 m behind, blind spot ignored", {{1, 180}}, true, 0},
        {"170 degrees off at 4 m stays out", {{4, 170}}, true, -1},
        {"170 degrees off at 2.5 m counts", {{2.5f, 170}}, true, 0},
        {"105 degrees off is seen", {{5, 105}}, false, 0},
        {"115 degrees off is not", {{5, 115}}, false, -1},
        {"out of range", {{10.5f, 0}}, false, -1},
        {"ahead near the range beats aside near", {{9.9f, 0}, {1, 60}}, false, 0},
        {"nothing about", {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearRides();
        // Rides are added in list order, so chosen indexes rides_ directly.
        for (const Placed& p : c.rides) Ride(Off(p.distance, p.degrees));
        CEntity* found = PedFindStuff::FindCloseVehicle(me_, 10.0f, kAnyVehicleType, false, c.ignoreBlindspot);
        EXPECT_EQ(found, c.chosen < 0 ? nullptr : rides_[size_t(c.chosen)]);
    }
    // The scores as the searcher leaves them: -0.1 d - 4.5 a / 160 degrees.
    ClearRides();
    Ride(Off(2, 90));
    // The score is a static left behind by the last search, so this search must succeed before it
    // is read; about -2.73 is expected.
    ASSERT_NE(PedFindStuff::FindCloseVehicle(me_, 10.0f, kAnyVehicleType, false, false), nullptr);
    EXPECT_NEAR(PedFindStuff::ms_fTargetValue, -0.2f - 4.5f * (kFinderPi / 2) / 2.7925f, 1e-3f);
}

TEST_F(FindStuff, VehiclesPassedOver) {
    // The straight-line distance is about 12.4 m, well beyond the 5 m range, yet the car is found.
    CVehicle* car = Ride(Off(3, 0, 12.0f));  // high above: only the ground distance counts
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, kAnyVehicleType, false, false), car);
    // The bike scores about -0.68 against the car's -0.3, so whenever both qualify the car wins. A
    // bike result below therefore means the car was passed over.
    CVehicle* bike = Ride(Off(4, 10), 1);
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, 1, false, false), bike);
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, 0, false, false), car);

    CPed* driver = PedAt(Off(20, 0));
    car->m_seatList.SetDriver(driver);
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, kAnyVehicleType, true, false), bike) << "taken";
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, kAnyVehicleType, false, false), car);
    car->m_seatList.SetDriver(nullptr);
    // The same ped moves from the driver's place to seat 2, so an occupant who isn't driving must
    // also make the car count as taken.
    car->m_seatList.SetOccupant(2, driver);
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, kAnyVehicleType, true, false), bike) << "a passenger";
    car->m_seatList.RemoveOccupant(driver);
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, kAnyVehicleType, true, false), car);

    car->m_nPhysicsFlagsA |= CPhysical::kPfaInLiquid;
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, kAnyVehicleType, false, false), bike) << "in the water";
    // Clearing the liquid flag leaves flag 41 as the only reason to skip the car.
    car->m_nPhysicsFlagsA = 0;
    car->SetFlag(41, true);  // untargetable
    EXPECT_EQ(PedFindStuff::FindCloseVehicle(me_, 5.0f, kAnyVehicleType, false, false), bike);
}

TEST_F(FindStuff, ClosePedIsNeverSelfDeadUntargetableOrUnseen) {
    EXPECT_EQ(PedFindStuff::FindClosePed(me_, 10.0f), nullptr) << "alone";
    CPed* seen = PedAt(Off(6, 10));
    CPed* nearer = PedAt(Off(3, 0));
    EXPECT_EQ(PedFindStuff::FindClosePed(me_, 10.0f), nearer);
    nearer->m_bIsDead = true;
    EXPECT_EQ(PedFindStuff::FindClosePed(me_, 10.0f), seen);
    // Reviving the nearer ped first makes flag 41 alone responsible for the next result.
    nearer->m_bIsDead = false;
    nearer->SetFlag(41, true);
    me_->m_PedSense.Clear();
    EXPECT_EQ(PedFindStuff::FindClosePed(me_, 10.0f), seen);
    seen->SetFlag(41, true);
    // Outside the cone (60 degrees off a 90-degree cone) but not behind: not
    // seen, not chosen.
    PedAt(Off(2, 60));
    // At 60 degrees and 2 m the ped is in range and inside the angle at which vehicles are still
    // found, so only the vision cone can rule it out.
    me_->m_PedSense.Clear();
    EXPECT_EQ(PedFindStuff::FindClosePed(me_, 10.0f), nullptr);
}

}  // namespace
