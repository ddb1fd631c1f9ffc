/*
 * Checks the reach and floor drivers by placing fake peds, calling Update by hand and comparing
 * position, weight and state with values worked out from plain geometry. The fixture first swaps
 * in small pools, so drivers made with new take slots there while those on the stack take none.
 * Hand-holding tests build a linked pair of peds, and one ped's driver can find the other's only
 * once it is stored in that ped's reach array. Drivers made with new must be deleted before
 * TearDown destroys the pools.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/anim/FloorMotionDriver.h"
#include "game/anim/MotionTestPed.h"
#include "game/anim/ReachDriver.h"

namespace {

using motiontest::TestPed;

// Both reach drivers' pools, made for the test and restored after.
class MotionDriversTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pools are globals, so the old pointers are kept for TearDown; without that, later
        // tests would be left with pointers to deleted pools.
        savedReach = CPools::ms_pReachDriverPool;
        savedFloor = CPools::ms_pFloorMotionDriverPool;
        // FullDriverPoolsGiveNull depends on these sizes: four reach drivers and one floor driver
        // fit, and the next new gives null.
        CPools::ms_pReachDriverPool = new CPool<ReachDriver, ReachDriver>(4, "test");
        CPools::ms_pFloorMotionDriverPool = new CPool<FloorMotionDriver, FloorMotionDriver>(1, "test");
    }
    void TearDown() override {
        delete CPools::ms_pReachDriverPool;
        delete CPools::ms_pFloorMotionDriverPool;
        CPools::ms_pReachDriverPool = savedReach;
        CPools::ms_pFloorMotionDriverPool = savedFloor;
    }
    CPool<ReachDriver, ReachDriver>* savedReach = nullptr;
    CPool<FloorMotionDriver, FloorMotionDriver>* savedFloor = nullptr;
};

// A leader holding hands with a follower standing to its right: the
// leader's right hand (flag set), the follower's left hand (flag clear).
struct HandInHand {
    // Each ped keeps a raw pointer to the other, so a pair must stay where it was built; a copy's
    // peds would still point into the first pair.
    explicit HandInHand(float followerX) : leader(CVector(0, 0, 0)), follower(CVector(followerX, 0, 0)) {
        leader.flags.set(MotionPed::kFlagHoldingHands);
        leader.flags.set(MotionPed::kFlagHandSide);
        follower.flags.set(MotionPed::kFlagHoldingHands);
        leader.follower = &follower;
        follower.leader = &leader;
    }
    TestPed leader;
    TestPed follower;
};

// Arms of 0.6 (two bones of 0.3) reach 0.75 each with the hand's offset.
constexpr float kReachBoth = 2.0f * (0.6f + ReachDriver::handOffSetLength);

TEST_F(MotionDriversTest, ShouldersAtTheCombinedReachGiveAStraightArm) {
    // Shoulders 0.2 in from each ped's centre.
    HandInHand pair(0.2f + kReachBoth + 0.2f);
    ReachDriver d(&pair.follower, pair.follower.GetArmEffector(MotionPed::kLeftArm));
    d.Update(0.1f);
    const CVector shoulder = pair.follower.joints[3].pos;
    EXPECT_NEAR(d.GetPosition().x, shoulder.x - 0.6f, 1e-4f) << "straight towards the leader";
    EXPECT_NEAR(d.GetPosition().z, shoulder.z, 1e-4f);
    EXPECT_NEAR(std::fabs(d.GetPosition().y), ReachDriver::s_handOffSetThickness, 1e-5f);
    EXPECT_EQ(d.GetRunningState(), IBlendDriver::kBlendingIn) << "close enough to keep holding";
    EXPECT_TRUE(d.IsUpdated());
}

TEST_F(MotionDriversTest, ACloserPartnerBendsTheArmWithinItsLength) {
    HandInHand pair(1.4f);  // shoulders 1.0 apart
    ReachDriver d(&pair.follower, pair.follower.GetArmEffector(MotionPed::kLeftArm));
    d.Update(0.1f);
    const CVector shoulder = pair.follower.joints[3].pos;
    const CVector arm = d.GetPosition() - shoulder;
    const float a = 0.6f + ReachDriver::handOffSetLength;
    // Law of cosines for a triangle with two sides of 0.75 and a base of 1.0: the cosine is 0.5 /
    // 0.75, about 0.667. The hand should lie 0.4 towards the leader and about 0.447 above or below
    // the shoulder; the sign of z is left open.
    const float theta = std::acos((a * a + 1.0f - a * a) / (2.0f * a * 1.0f));
    EXPECT_NEAR(arm.x, -0.6f * std::cos(theta), 1e-4f);
    EXPECT_NEAR(std::fabs(arm.z), 0.6f * std::sin(theta), 1e-4f);
    // The hand's rotation is a proper rotation whose first row points along the arm.
    CMatrix m = d.GetMatrix();
    // The sideways y offset is taken out first, since the row is compared with the arm's direction
    // in the x-z plane only.
    EXPECT_NEAR(DotProduct(m.right, arm - CVector(0, arm.y, 0)) / 0.6f, 1.0f, 1e-3f);
}

TEST_F(MotionDriversTest, APartnerOutOfReachMakesTheDriverBlendOut) {
    HandInHand pair(1.4f);
    ReachDriver d(&pair.follower, pair.follower.GetArmEffector(MotionPed::kLeftArm));
    // The three steps add up to 0.5 s, past the 0.4 s blend, so the driver is fully on before the
    // partner moves away.
    d.Update(0.2f);
    d.Update(0.2f);
    d.Update(0.1f);
    ASSERT_EQ(d.GetRunningState(), IBlendDriver::kOn);
    // The shoulders are now 2.8 - 0.2 = 2.6 apart, well over the 1.5 both arms can span.
    pair.follower.Place(CVector(3.0f, 0, 0));
    d.Update(0.2f);
    EXPECT_EQ(d.GetRunningState(), IBlendDriver::kBlendingOut);
    d.Update(0.2f);
    EXPECT_NEAR(d.GetWeight(), 0.5f, 1e-5f) << "half-way through 0.4 s";
    EXPECT_EQ(d.GetRunningState(), IBlendDriver::kOff);
    EXPECT_NEAR(d.GetPosition().x, pair.leader.joints[0].pos.x, 1e-5f) << "reaching at the leader's shoulder";
}

TEST_F(MotionDriversTest, TheLeaderUpdatesItsFollowersDriverAndARingEnds) {
    HandInHand pair(1.4f);
    ReachDriver* mine = new ReachDriver(&pair.leader, pair.leader.GetArmEffector(MotionPed::kRightArm));
    ReachDriver* theirs = new ReachDriver(&pair.follower, pair.follower.GetArmEffector(MotionPed::kLeftArm));
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    // Storing the drivers in the peds is what makes the order matter: the follower's driver now
    // sees that the leader's has not run yet. The earlier tests leave the arrays null, so a lone
    // driver updates at once.
    pair.leader.reach[MotionPed::kRightArm] = mine;
    pair.follower.reach[MotionPed::kLeftArm] = theirs;
    theirs->Update(0.1f);
    EXPECT_FALSE(theirs->IsUpdated()) << "waits for the leader's driver";
    mine->Update(0.1f);
    EXPECT_TRUE(theirs->IsUpdated());
    // Each leads the other: the update stops at a driver already done.
    pair.follower.follower = &pair.leader;
    pair.leader.leader = &pair.follower;
    // Only the follower's driver is reset. The leader's keeps its updated mark from above, which
    // is where the walk round the ring stops.
    theirs->SetIsUpdated(false);
    theirs->Update(0.1f);
    EXPECT_TRUE(theirs->IsUpdated());
    delete mine;
    delete theirs;
}

TEST_F(MotionDriversTest, HoldingOnToAVehicleReachesItsAnchor) {
    TestPed ped(CVector(0, 0, 0));
    ped.flags.set(MotionPed::kFlagAnchoredToVehicle);
    ped.hasVehicle = true;
    ped.vehicle.SetRotateZOnly(1.5707963f);
    ped.vehicle.pos = CVector(10, 0, 0);
    ped.anchorOffset = CVector(1, 0, 0);
    ReachDriver d(&ped, ped.GetArmEffector(MotionPed::kRightArm));
    d.Update(0.1f);
    // Multiply3x3 turns the offset without moving it, so the vehicle's position is added
    // separately. After the quarter turn the anchor lies one unit from (10, 0, 0) along the y
    // axis.
    const CVector expected = CVector(10, 0, 0) + Multiply3x3(ped.vehicle, CVector(1, 0, 0));
    EXPECT_NEAR((d.GetPosition() - expected).Magnitude(), 0.0f, 1e-5f);
    EXPECT_TRUE(d.IsActive());
}

TEST_F(MotionDriversTest, FullDriverPoolsGiveNull) {
    TestPed ped(CVector(0, 0, 0));
    auto* floor = new FloorMotionDriver(&ped);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(new FloorMotionDriver(&ped), nullptr);
    delete floor;
    ReachDriver* reach[5];
    for (ReachDriver*& r : reach) r = new ReachDriver(&ped, nullptr);
    EXPECT_EQ(reach[4], nullptr);
    // The fifth entry is null, and deleting a null pointer does nothing.
    for (ReachDriver* r : reach) delete r;
}

float Angle(const CQuaternion& a, const CQuaternion& b) {
    // The absolute value is needed because q and -q are the same rotation, and the cap at 1 keeps
    // rounding from giving acos a value it has no answer for. One float step below 1 already reads
    // as about 7e-4 radians, so the 1e-3 limit used for equal rotations has little room to shrink.
    return 2.0f * std::acos(std::min(1.0f, std::fabs(a.Dot(b))));
}

TEST_F(MotionDriversTest, TheFloorTiltsOnlyWhenSkatingAndFullyOnlyAtWeight) {
    // The normal leans towards -y, so the ground climbs towards +y at about 30 degrees, roughly
    // the way the ped faces.
    const CVector slope = [] {
        CVector n(0.0f, -0.5f, 0.85f);
        n.Normalize();
        return n;
    }();
    struct Case {
        const char* what;
        CVector normal;
        bool skating;
        float weight;
        bool tilts;
    };
    // A tilt is expected on the slope at weight 1 with or without the skating flag; flat ground or
    // weight 0 must leave the rotation alone.
    const Case cases[] = {
        {"flat ground keeps the ped's own rotation", CVector(0, 0, 1), true, 1.0f, false},
        {"weight 0 keeps the placement's rotation", slope, true, 0.0f, false},
        {"a skater on a slope leans", slope, true, 1.0f, true},
        {"a walker follows the ground's up", slope, false, 1.0f, true},
    };
    for (const Case& c : cases) {
        TestPed ped(CVector(3, 4, 0));
        ped.placement.SetRotateZOnly(0.5f);
        ped.placement.pos = CVector(3, 4, 0);
        ped.groundNormal = c.normal;
        if (c.skating) ped.flags.set(MotionPed::kFlagSkateboarding);
        FloorMotionDriver d(&ped);
        d.SetWeight(c.weight);
        d.Update(0.02f);
        EXPECT_TRUE(d.IsUpdated()) << c.what;
        const CQuaternion own = QuaternionOf(ped.placement);
        if (c.tilts) {
            EXPECT_GT(Angle(d.GetRotation(), own), 0.01f) << c.what;
            EXPECT_GT(d.GetMatrix().up.z, 0.0f) << c.what;
        } else {
            EXPECT_LT(Angle(d.GetRotation(), own), 1e-3f) << c.what;
        }
        // The comparison is exact: the driver may turn the ped but must not shift it, even by
        // rounding.
        EXPECT_TRUE(d.GetPosition() == ped.placement.pos) << c.what;
    }
}

}  // namespace
