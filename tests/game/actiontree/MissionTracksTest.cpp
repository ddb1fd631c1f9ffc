/*
 * Runs mission, flag, motion and stealth tracks against the live globals they change and checks
 * the result there. A test either compiles a small text tree, hangs it under the global root and
 * lets a controller play it, or builds a track itself, calls Reset, sets fields and then calls
 * Begin. The clock, g_MissionMgr and the player pointer outlive a test, so tests that borrow them
 * restore what later tests could trip over. The last test plays nothing: it only checks how large
 * a record the loader accepts for each listed track class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/General.h"
#include "base/Maths.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/FlagTracks.h"
#include "game/actiontree/tracks/MissionTracks.h"
#include "game/core/Pools.h"
#include "game/hud/Hud.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"
#include "support/StandIns.h"

namespace {

// Restores the clock in its destructor, so the old time comes back even when a failed ASSERT
// leaves the test early.
struct ClockScope {
    uint32_t saved = CTimer::m_snTimeInMilliseconds;
    ~ClockScope() { CTimer::m_snTimeInMilliseconds = saved; }
};

// m_Tree is declared after m_Root and so is destroyed first, while the root its parent pointer
// names still exists.
class MissionTracks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CPools::Initialise(); }
    void SetUp() override { EnsureRegistries(); }

    // Compiles the text to bytes, unpacks them and links bank and root in both directions, which
    // lets an absolute path such as "/Global/T/Race" reach the new nodes. m_Tree remains the
    // owner. A failed ASSERT returns from Load only, not from the test that called it.
    void Load(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
        m_Tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Test.cat", &error));
        ASSERT_TRUE(m_Tree) << error;
        m_Root.root()->AddChildActionNode(m_Tree.get());
        m_Tree->SetParent(m_Root.root());
    }

    RootScope m_Root;
    std::unique_ptr<ActionNodeBankWithCompressedData> m_Tree;
};

// A countdown of 5 s in whole seconds, played from a tree: 5 only at its
// first instant, then 4 … 0, the last second showing 0; it ends in the first
// frame past the limit (still showing 0) and takes its message down.
TEST_F(MissionTracks, GameTimerCountsFiveDownToZeroInTheBigTextLine) {
    // A field is written as type, byte offset and value, so "f32 28 5" puts the limit of 5 seconds
    // at byte 28.
    Load(R"(
track timer GameTimer text 24 "TM_RACE" f32 28 5 s32 36 1
bank T {
  leaf Race play timer
}
)");
    ClockScope clock;
    // A start other than zero shows that the timer measures from its own beginning and not from
    // the clock's absolute value.
    CTimer::m_snTimeInMilliseconds = 10000;
    ActionController controller;
    ActionContext context;
    // This controller belongs to no ped, so controller and context are joined by hand, in both
    // directions, before Play.
    context.m_pController = &controller;
    controller.m_pContext = &context;
    controller.Play(ActionNode::Find("/Global/T/Race", nullptr));
    // The time step passed in is zero throughout, so any change in the number comes from the
    // millisecond clock alone.
    controller.Update(0.0f);
    EXPECT_EQ(standins::BigMessage(), "TM_RACE");
    EXPECT_EQ(standins::BigMessageNumber(), 5.0f);

    // The number shown is the remaining time cut to whole seconds: 1 ms in, 4.999 shows 4; at 1000
    // ms exactly 4 are left; at 1001 ms 3.999 shows 3. At 5000 ms nothing is left, yet the track
    // still runs, because the end needs more than the limit.
    const struct {
        uint32_t ms;
        float shown;
    } steps[] = {{1, 4.0f}, {999, 4.0f}, {1000, 4.0f}, {1001, 3.0f}, {2500, 2.0f},
                 {3999, 1.0f}, {4001, 0.0f}, {5000, 0.0f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.ms);
        CTimer::m_snTimeInMilliseconds = 10000 + s.ms;
        controller.Update(0.0f);
        EXPECT_EQ(standins::BigMessageNumber(), s.shown);
        EXPECT_EQ(standins::BigMessage(), "TM_RACE");
        EXPECT_EQ(controller.m_pCurrentNode, ActionNode::Find("/Global/T/Race", nullptr));
    }
    // The first millisecond past the limit: the update that ends the track also clears the text,
    // while the number keeps its last value.
    CTimer::m_snTimeInMilliseconds = 10000 + 5001;
    controller.Update(0.0f);
    EXPECT_EQ(standins::BigMessageNumber(), 0.0f);
    EXPECT_EQ(standins::BigMessage(), "");  // cleared at the end
    // Running tracks are listed from index 0, so null here means that none is left.
    EXPECT_EQ(controller.GetRunningTrack(0), nullptr);
}

// Counting up shows the elapsed time; without the clearing flag the last
// message stays after the end.
TEST_F(MissionTracks, GameTimerCountingUpLeavesItsLastMessage) {
    // No controller is involved, so the test makes the calls in the order a controller would:
    // Begin, Update until it returns false, then End.
    ClockScope clock;
    CTimer::m_snTimeInMilliseconds = 500;
    GameTimerTrack track;
    track.Reset();
    const char key[] = "TM_UP";
    track.m_TextKey.SetString(key);
    track.m_fLimit = 2.0f;
    track.m_bCountDown = 0;
    track.m_bClearMessage = 0;
    ActionContext context;
    track.Begin(&context);
    // 1750 - 500 = 1250 ms, shown as 1.25: here the fraction is kept, unlike in the countdown
    // above.
    CTimer::m_snTimeInMilliseconds = 500 + 1250;
    EXPECT_TRUE(track.Update(0.0f));
    EXPECT_FLOAT_EQ(standins::BigMessageNumber(), 1.25f);
    // 2.1 s is past the limit of 2 s, so Update reports the end.
    CTimer::m_snTimeInMilliseconds = 500 + 2100;
    EXPECT_FALSE(track.Update(0.0f));
    track.End();
    EXPECT_EQ(standins::BigMessage(), "TM_UP");
}

// The two flags choose independently, so the four combinations are tried. m_bPassed is the
// witness: it is set on both instances first and must be lost only where the matching flag was on.
TEST_F(MissionTracks, EndMissionStopsOnlyTheInstancesAsked) {
    for (const auto& c : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        // Labels a failure with two digits, primary then secondary: 10 is the primary alone, 1 the
        // secondary alone.
        SCOPED_TRACE(c.first * 10 + c.second);
        g_MissionMgr.PrimInst().m_bDontFadeIn = false;
        g_MissionMgr.SecInst().m_bDontFadeIn = false;
        g_MissionMgr.PrimInst().m_bPassed = true;
        g_MissionMgr.SecInst().m_bPassed = true;
        EndMissionTrack track;
        track.Reset();
        EXPECT_EQ(track.m_bKeepNodeAlive, 1);
        track.m_bPrimary = c.first;
        track.m_bSecondary = c.second;
        ActionContext context;
        // Begin does the whole job and returns false, so there is no Update to wait for, even with
        // m_bKeepNodeAlive at its default of 1.
        EXPECT_FALSE(track.Begin(&context));
        EXPECT_EQ(g_MissionMgr.PrimInst().m_bPassed, c.first == 0);
        EXPECT_EQ(g_MissionMgr.SecInst().m_bPassed, c.second == 0);
    }
    // The mission manager is global, and the passes above leave a passed flag set wherever an
    // instance was not asked to stop.
    g_MissionMgr.PrimInst().m_bPassed = g_MissionMgr.SecInst().m_bPassed = false;
    g_MissionMgr.PrimInst().m_bDontFadeIn = g_MissionMgr.SecInst().m_bDontFadeIn = false;
}

// Flag writers: any non-zero value writes 1; numbers outside the block and
// contexts without a ped write nothing; the vehicle writer needs a vehicle.
TEST_F(MissionTracks, FlagTracksWriteOneOrZeroWithinTheirBlocks) {
    CPed ped;
    ActionContext context;
    context.m_Ped = &ped;
    PedFlagsTrack pedFlags;
    pedFlags.Reset();
    // 7 must arrive as 1: the track stores whether the value is non-zero, not the value itself.
    pedFlags.m_bValue = 7;
    pedFlags.m_nFlag = 99;
    pedFlags.Begin(&context);
    EXPECT_EQ(ped.m_PedFlags.m_flags[99], 1);
    pedFlags.m_bValue = 0;
    pedFlags.Begin(&context);
    EXPECT_EQ(ped.m_PedFlags.m_flags[99], 0);
    for (int bad : {-1, 144, 100000}) {
        pedFlags.m_nFlag = bad;
        pedFlags.m_bValue = 1;
        pedFlags.Begin(&context);  // refused, no write past the block
    }
    // m_bValue is still 1 from the loop and flag 99 is 0, so a write that reached the ped in spite
    // of the empty context would show.
    ActionContext empty;
    pedFlags.m_nFlag = 99;
    pedFlags.Begin(&empty);
    EXPECT_EQ(ped.m_PedFlags.m_flags[99], 0);

    EntityFlagsTrack entityFlags;
    entityFlags.Reset();
    entityFlags.m_nFlag = EF_VISIBLE;
    entityFlags.m_bValue = 0;
    entityFlags.Begin(&context);
    EXPECT_FALSE(ped.m_flags.Get(EF_VISIBLE));
    entityFlags.m_nFlag = 59;
    entityFlags.m_bValue = 1;
    entityFlags.Begin(&context);

    SetVehicleEntityFlagsTrack vehicleFlags;
    vehicleFlags.Reset();
    // The value is left as Reset set it; the check on flag 45 below therefore also relies on that
    // default being non-zero.
    vehicleFlags.m_nFlag = 45;
    vehicleFlags.Begin(&context);  // on foot: nothing
    CAutomobile vehicle;
    ped.m_pMyVehicle = &vehicle;
    vehicleFlags.Begin(&context);
    EXPECT_TRUE(vehicle.m_flags.Get(45));
    // The ped only leads to the vehicle; its own flag of the same number must stay untouched.
    EXPECT_FALSE(ped.m_flags.Get(45));
    // vehicle was declared after ped and is destroyed before it, so the link is cut here to keep
    // the ped's destructor from seeing a dangling pointer.
    ped.m_pMyVehicle = nullptr;
}

// The ped keeps one motion direction and one motion speed: what the track
// sets is what the locomotion reads from the intention, and the speed the
// queries read is the intention's throttle.
TEST_F(MissionTracks, MotionIntentionIsOneDirectionAndOneSpeed) {
    CPed ped;
    ASSERT_NE(ped.m_pPedActionTree, nullptr);
    // With a heading of zero, the track's offset alone gives the expected direction: 0 + HALF_PI.
    ped.SetHeading(0.0f);
    ActionContext context;
    context.m_Ped = &ped;
    SetMotionIntentionTrack track;
    track.Reset();
    track.m_fHeadingOffset = CMaths::HALF_PI;
    track.Begin(&context);
    const CVector wanted = CGeneral::GetHeadingVector(CMaths::HALF_PI);
    const ActionIntention* intention = ped.GetActionIntention();
    ASSERT_NE(intention, nullptr);
    EXPECT_NEAR(intention->m_IntentionVectors[0].x, wanted.x, 1e-5f);
    EXPECT_NEAR(intention->m_IntentionVectors[0].y, wanted.y, 1e-5f);
    // Compared exactly, without a tolerance, because the getter must hand back the stored vector
    // and not work it out anew.
    EXPECT_EQ(ped.GetMotionIntentionDirection(), intention->m_IntentionVectors[0]);

    // The speed is checked both ways: 0.75 written to the throttle is read through the ped, then 0
    // set through the ped is read from the throttle.
    ped.GetActionIntention()->m_fThrottle = 0.75f;
    EXPECT_FLOAT_EQ(ped.GetMotionSpeed(), 0.75f);
    ped.SetMotionSpeed(0.0f);
    EXPECT_FLOAT_EQ(ped.GetActionIntention()->m_fThrottle, 0.0f);
}

TEST_F(MissionTracks, StealthPropIsThePlayersOnly) {
    CPed other;
    ActionContext context;
    context.m_Ped = &other;
    SetInStealthPropTrack track;
    track.Reset();
    track.m_bInProp = 5;
    // A marker value: if it is still 9 after Begin, the track wrote no heading for a ped that is
    // not the player.
    g_MissionMgr.m_fStealthPropHeading = 9.0f;
    track.Begin(&context);
    EXPECT_FALSE(other.m_bInStealthProp);
    EXPECT_EQ(g_MissionMgr.m_fStealthPropHeading, 9.0f);

    CPed* const savedPlayer = CWorld::Player.m_pPed;
    CPed player;
    // Three different coordinates, so that a mixed-up component could not pass as y = 4.
    player.SetPosition(CVector(3.0f, 4.0f, 5.0f));
    CWorld::Player.m_pPed = &player;
    context.m_Ped = &player;
    track.Begin(&context);
    EXPECT_TRUE(player.m_bInStealthProp);
    EXPECT_EQ(g_MissionMgr.m_vecStealthPropPosition.y, 4.0f);
    EXPECT_NEAR(g_MissionMgr.m_fStealthPropHeading, player.GetHeading(), 1e-6f);
    // player is a local, so the global pointer has to be put back before it goes out of scope.
    CWorld::Player.m_pPed = savedPlayer;
}

}  // namespace

namespace {

// Reports failure as false, from the compiler or from the loader, where the fixture's Load would
// assert: here a refusal is an expected outcome. The tree is dropped on return and never joins the
// global root.
bool Loads(const std::string& text, std::string* error) {
    std::vector<uint8_t> image;
    if (!actc::CompileCatText(text, &image, error)) return false;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Sizes.cat", error));
    return tree != nullptr;
}

// Each class takes a record up to its last word and refuses one past it.
TEST_F(MissionTracks, RecordsFitTheirClassesUpToTheLastWord) {
    // Sizes are in bytes and multiples of four, so size - 4 is the offset of the last whole word.
    // A class that gains or loses a field needs its entry changed here.
    const struct {
        const char* name;
        int size;
    } classes[] = {
        {"RadarBlip", 60},        {"HUDFlashBlip", 32},       {"HudComponentFlashing", 40},
        {"HudComponentVisibility", 36}, {"HudFlashMoney", 28}, {"WeaponWheelOff", 32},
        {"HUDSetTagShape", 32},   {"HUDScreenFade", 40},      {"StruggleButtonOff", 32},
        {"CompletionDisplay", 48}, {"ScreenFxDizzyTrack", 72}, {"SetOverheadIcon", 36},
        {"ForceFeedback", 44},    {"CameraShot", 36},         {"CameraFreeze", 32},
        {"OffsetCameraMirror180", 28}, {"SpineControlSetTarget", 36}, {"SpineControlDisable", 36},
        {"SpineControl", 52},     {"SetPosRot", 44},          {"AttemptAnchorToVehicle", 28},
        {"WorldAnchorSet", 28},   {"EndMission", 40},         {"NotifyOnMissionCritical", 32},
        {"SetInStealthProp", 32}, {"ShopSetState", 32},       {"GameTimer", 52},
        {"ActivateDoor", 28},     {"SetPedFlags", 36},        {"SetEntityFlags", 36},
        {"SetVehicleEntityFlags", 36}, {"TargetClear", 28},   {"SetMotionIntention", 32},
        {"IkAttach", 40},         {"IkDetach", 32},           {"PedReset", 28},
        {"BeamOrientToSafeHeading", 56}, {"BeamMoveToSafePos", 92}, {"NotifyOnHear", 28},
        {"NotifyOnSightPlayer", 28}, {"StruggleButtonOn", 52}, {"usePelvisForHealthMeter", 40}, {"HeadtrackGetParametric", 32},
        {"RailDriver", 84},       {"BalanceMeter", 64},       {"CameraGetParametric", 32}, {"SaveGameTrack", 28},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        // For RadarBlip, with 60 bytes, a word at 56 must load and a word at 60 must be refused.
        for (int offset : {c.size - 4, c.size}) {
            const std::string text = std::string("track t ") + c.name + " s32 " + std::to_string(offset) +
                                     " 0\nbank T {\n  leaf A play t\n}\n";
            std::string error;
            EXPECT_EQ(Loads(text, &error), offset < c.size) << offset << ": " << error;
        }
    }
}

}  // namespace
