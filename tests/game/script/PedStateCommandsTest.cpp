// Where a ped is and what it faces, as scripts ask, and the flags they may
// switch.
#include <gtest/gtest.h>

#include <cmath>

#include "game/peds/CivilianPed.h"
#include "game/peds/WrestlingPoint.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/PedStateCommands.h"
#include "support/CommandCall.h"
#include "support/WorldTestSupport.h"

namespace {

// Asks the state commands about one ped placed at (10, 20, 1) with heading zero, and checks the
// answers against geometry worked out in the test. The cases rely on that placement, so a change
// to SetUp changes what they mean. Handles naming nobody are tried beside the real one, since
// commands differ in whether they then return a fallback or no result.
class PedStateRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        ped_ = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
        ped_->SetPosition(CVector(10.0f, 20.0f, 1.0f));
        ped_->SetPedHeading(0.0f);
        handle_ = GetPedID(ped_);
    }
    void TearDown() override { delete ped_; }
    CPed* ped_ = nullptr;
    unsigned handle_ = 0;
    CommandCall call_;
};

TEST_F(PedStateRows, FacingIsAConeAroundTheForwardDirectionWhateverTheHeights) {
    const CVector forward = ped_->GetForwardVector();
    // The bearing is taken from the ped's own forward vector, so the cases hold whichever axis
    // heading zero looks along.
    const float base = std::atan2(forward.y, forward.x);
    // The angle is the full width of the cone: 90 allows 45 to either side, so 44 is in and 46 is
    // out. A width of 0 excludes even the point straight ahead, and 360 takes in 179.
    struct Case {
        float offDegrees, angle, height;
        bool facing;
    } cases[] = {{44.0f, 90.0f, 1.0f, true}, {46.0f, 90.0f, 1.0f, false}, {-44.0f, 90.0f, 1.0f, true},
                 {-46.0f, 90.0f, 1.0f, false}, {44.0f, 90.0f, 40.0f, true}, {0.0f, 0.0f, 1.0f, false},
                 {179.0f, 360.0f, -30.0f, true}};
    for (const Case& c : cases) {
        const float a = base + c.offDegrees * 3.14159265f / 180.0f;
        // The point lies 5 units from the ped in the ground plane; height is passed separately and
        // must not matter.
        const float x = 10.0f + 5.0f * std::cos(a), y = 20.0f + 5.0f * std::sin(a);
        ASSERT_EQ(call_(cmdPedIsFacingXYZ, {handle_, c.angle, x, y, c.height}), 1);
        EXPECT_EQ(call_.Bool(0), c.facing) << c.offDegrees << " degrees off, cone " << c.angle;
    }
    ASSERT_EQ(call_(cmdPedIsFacingXYZ, {-1, 90.0, 11.0, 20.0, 1.0}), 1);
    EXPECT_FALSE(call_.Bool(0));
}

TEST_F(PedStateRows, ARectangleTakesItsCornersInAnyOrderAndCountsItsEdges) {
    // The ped is at x 10, y 20. The third and fourth rectangles have it exactly on two edges, and
    // the last two start one unit past it, at x 11 and at y 21.
    struct Case {
        float x1, y1, x2, y2;
        bool inside;
    } cases[] = {{0, 0, 30, 30, true}, {30, 30, 0, 0, true}, {10, 0, 30, 20, true},
                 {30, 20, 10.0f, 0, true}, {11, 0, 30, 30, false}, {0, 21, 30, 30, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(call_(cmdPedInRectangle, {handle_, c.x1, c.y1, c.x2, c.y2}), 1);
        EXPECT_EQ(call_.Bool(0), c.inside) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        // The command leaves the sorted corners in this global: the corners 30,20 and 10,0 put 10
        // in the first x and 20 in the second y.
        EXPECT_EQ(g_WrestlingPoint[0].x, std::fmin(c.x1, c.x2));
        EXPECT_EQ(g_WrestlingPoint[1].y, std::fmax(c.y1, c.y2));
    }
    ASSERT_EQ(call_(cmdPedInRectangle, {4242, 0, 0, 30, 30}), 1);
    EXPECT_FALSE(call_.Bool(0)) << "nobody is in a rectangle";
}

TEST_F(PedStateRows, FlagsOutsideTheirBlocksAndTheLockedFlagAreLeftAlone) {
    // Flag 12 is cleared directly and not through the command, which refuses to touch it.
    ped_->m_PedFlags.Set(12, false);
    call_(cmdPedSetFlag, {handle_, 12, true});
    EXPECT_FALSE(ped_->m_PedFlags.Get(12));
    // 136 is the last flag accepted here; 137 and -1 lie just outside the range.
    call_(cmdPedSetFlag, {handle_, 137, true});
    call_(cmdPedSetFlag, {handle_, -1, true});
    call_(cmdPedSetFlag, {handle_, 136, true});
    EXPECT_TRUE(ped_->m_PedFlags.Get(136));
    // A bad flag number on a real ped answers false, while a bad handle gives no result at all.
    for (int flag : {137, -1, 500}) {
        ASSERT_EQ(call_(cmdPedGetFlag, {handle_, flag}), 1);
        EXPECT_FALSE(call_.Bool(0)) << flag;
    }
    EXPECT_EQ(call_(cmdPedGetFlag, {4242, 136}), 0) << "no ped, no answer";
    call_(cmdPedSetEntityFlag, {handle_, 59, true});
    call_(cmdPedSetEntityFlag, {handle_, 58, true});
    EXPECT_TRUE(ped_->m_flags.Get(58));
    // Passing true clears bit 0, because that bit is stored with the opposite sense.
    call_(cmdPedSetUsesCollisionScripted, {handle_, true});
    EXPECT_FALSE(ped_->m_flags.Get(0)) << "word 0 is the inverse";
}

TEST_F(PedStateRows, QueriesOfAHandleNamingNothingGiveTheirRowsFallbacks) {
    // A caller unpacking three coordinates still gets three, all checked values being zero.
    ASSERT_EQ(call_(cmdPedGetPosXYZ, {4242}), 3);
    EXPECT_EQ(call_.Number(0), 0.0);
    ASSERT_EQ(call_(cmdPedGetHeadPos, {-1}), 3);
    EXPECT_EQ(call_.Number(2), 0.0);
    EXPECT_EQ(call_(cmdPedIsOnVehicle, {4242}), 0);
    ASSERT_EQ(call_(cmdPedIsInAnyVehicle, {4242}), 1);
    EXPECT_FALSE(call_.Bool(0));
    // This handle is good, so the missing vehicle comes back as one nil and not as an empty
    // result.
    ASSERT_EQ(call_(cmdPedGetLastVehicle, {handle_}), 1);
    EXPECT_TRUE(call_.IsNil(0)) << "never drove";
    EXPECT_EQ(call_(cmdPedGetHeading, {4242}), 0);
    ASSERT_EQ(call_(cmdPedGetPosXYZ, {handle_}), 3);
    EXPECT_EQ(call_.Number(1), 20.0);
}

}  // namespace
