// Riding a rail, keeping the bike's balance, the offset camera's parametric
// values, the save point and the last punishment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/ConditionStoredSizes.h"
#include "game/actiontree/conditions/ProgressConditions.h"
#include "game/actiontree/tracks/BodyTracks.h"
#include "game/actiontree/tracks/CameraTracks.h"
#include "game/actiontree/tracks/HudTracks.h"
#include "game/actiontree/tracks/MissionTracks.h"
#include "game/areas/Trigger.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/world/World.h"
#include "support/ServiceDoubles.h"
#include "support/RailStorage.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"

namespace {

// The player in the world's record for the test's length.
struct PlayerRig {
    PlayerRig() {
        CPools::Initialise();
        CWorld::Player.m_pPed = &player;
        context.m_Ped = &player;
    }
    ~PlayerRig() {
        CWorld::Player.m_pPed = savedPlayer;
        CTimer::m_snTimeInMilliseconds = savedClock;
        CTimer::ms_fTimeStep = savedStep;
    }
    CPed* const savedPlayer = CWorld::Player.m_pPed;
    const uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    const float savedStep = CTimer::ms_fTimeStep;
    CPlayerPed player;
    ActionContext context;
};

void ExpectAt(const CVector& at, float x, float y, float z) {
    EXPECT_NEAR(at.x, x, 1e-4f);
    EXPECT_NEAR(at.y, y, 1e-4f);
    EXPECT_NEAR(at.z, z, 1e-4f);
}

// The rail (0,0,0) -> (2,0,0) -> (2,3,0), mounted from the grapple anchor
// at its first point: the ped rides lifted 0.2 above it, faces each
// segment in turn, passes points within one update and ends off the last
// one, which clears the rail state.
TEST(RailDriver, RidesAlongTheRailAndEndsOffItsLastPoint) {
    PlayerRig rig;
    CPlayerPed& player = rig.player;
    RailStorage storage;
    CPropAnim prop;
    ASSERT_TRUE(storage.Lay(prop, {CVector(0, 0, 0), CVector(2, 0, 0), CVector(2, 3, 0)}));
    player.m_pRailProp = &prop;
    player.m_pRailPoint = RailStorage::PointOf(prop, 0);
    player.m_PedFlags.Set(kPedFlagOnRails, true);
    player.m_GrappleHookAnchor.GetForward() = CVector(0.0f, 3.0f, 0.5f);
    player.m_GrappleHookAnchor.GetPosition() = CVector(0.0f, 0.0f, 0.0f);
    player.SetPosition(CVector(5.0f, 5.0f, 5.0f));

    RailDriverTrack ride;
    ride.Reset();
    EXPECT_EQ(ride.m_bKeepNodeAlive, 1);
    ride.m_fSpeed = 2.0f;
    ride.Begin(&rig.context);
    ExpectAt(player.GetPosition(), 0.0f, 0.0f, 0.2f);
    ExpectAt(ride.m_vecStart, 5.0f, 5.0f, 5.0f);
    EXPECT_NEAR(player.m_fCurrentHeading, CGeneral::GetHeading(CVector(0, 1, 0)), 1e-5f);

    // 1 unit along the first segment, measured from the mount point, which
    // is lifted 0.2 off the rail.
    EXPECT_TRUE(ride.Update(0.5f));
    ExpectAt(player.GetPosition(), 1.2f, 0.0f, 0.2f);
    EXPECT_NEAR(player.m_fCurrentHeading, CGeneral::GetHeading(CVector(1, 0, 0)), 1e-5f);

    EXPECT_TRUE(ride.Update(1.0f));  // 2 units: round the corner
    ExpectAt(player.GetPosition(), 2.0f, 1.2f, 0.2f);
    EXPECT_NEAR(player.m_fCurrentHeading, CGeneral::GetHeading(CVector(0, 1, 0)), 1e-5f);
    EXPECT_EQ(player.m_vecMoveSpeed.MagnitudeSqr(), 0.0f);

    EXPECT_FALSE(ride.Update(5.0f));  // runs off the end
    ExpectAt(player.GetPosition(), 2.0f, 3.0f, 0.2f);
    ride.End();
    EXPECT_EQ(player.m_pRailProp.Get(), nullptr);
    EXPECT_EQ(player.m_pRailPoint, nullptr);
    EXPECT_FALSE(player.m_PedFlags.Get(kPedFlagOnRails));

    // A ride's first update from a rail state of the prop and a point.
    auto firstUpdate = [&](const Point* from) {
        player.m_pRailProp = &prop;
        player.m_pRailPoint = from;
        RailDriverTrack track;
        track.Reset();
        track.Begin(&rig.context);
        const bool rides = track.Update(0.02f);
        track.End();
        return rides;
    };
    // Started at the last point: ends on the first update, and the end
    // clears the rail state.
    EXPECT_FALSE(firstUpdate(RailStorage::PointOf(prop, 2)));
    EXPECT_EQ(player.m_pRailProp.Get(), nullptr);
    // A point the prop's rail does not hold, or no point: no ride.
    CPropAnim otherProp;
    ASSERT_TRUE(storage.Lay(otherProp, {CVector(0, 0, 0), CVector(1, 0, 0)}));
    EXPECT_FALSE(firstUpdate(RailStorage::PointOf(otherProp, 0)));
    EXPECT_FALSE(firstUpdate(nullptr));
    EXPECT_TRUE(firstUpdate(RailStorage::PointOf(prop, 1)));

    // Without a ped nothing happens and nothing breaks.
    ActionContext empty;
    RailDriverTrack nobody;
    nobody.Reset();
    nobody.Begin(&empty);
    EXPECT_FALSE(nobody.Update(0.02f));
    nobody.End();
}

// A lean of 90% of half the tipping angle, with no control to steer
// against it, tips over; the track ends in the update in which the lean
// reaches half the tipping angle, publishing the lean (uninverted: 1 - it)
// as it goes, and the end puts the meter away.
TEST(BalanceMeterTrack, ThePlayerTipsOverAndTheMeterIsPutAway) {
    PlayerRig rig;
    CTimer::ms_fTimeStep = 1.0f;
    float value = -1.0f;
    rig.context.m_pParametricValue = &value;
    BalanceMeterTrack track;
    track.Reset();
    track.m_fStartPush = 0.0f;
    track.m_InputAxis = 5;  // steers nothing
    track.m_bPublish = 1;
    track.Begin(&rig.context);
    BalanceMeter& meter = rig.player.m_BalanceMeter;
    EXPECT_TRUE(meter.m_isActive);
    EXPECT_NEAR(meter.m_balancedRange, 20.0f * 3.14159265f / 180.0f, 1e-6f);
    EXPECT_EQ(meter.m_tiltAngle, 0.0f);
    meter.m_tiltAngle = 0.45f * meter.m_balancedRange;
    int updates = 0;
    bool running = true;
    while (running && updates < 10000) {
        const float before = meter.GetBalance();
        running = track.Update(0.02f);
        ++updates;
        EXPECT_LT(before, 1.0f);
        EXPECT_NEAR(value, 1.0f - std::clamp(0.5f + 0.5f * meter.GetBalance(), 0.0f, 1.0f), 1e-5f);
    }
    EXPECT_FALSE(running);
    EXPECT_GT(updates, 1);
    EXPECT_GE(meter.GetBalance(), 1.0f);
    track.End();
    EXPECT_FALSE(meter.m_isActive);

    // Another ped only sways the value.
    CPed ped;
    ActionContext other;
    other.m_Ped = &ped;
    other.m_pParametricValue = &value;
    BalanceMeterTrack sway;
    sway.Reset();
    sway.Begin(&other);
    CTimer::m_snTimeInMilliseconds = 1571;
    EXPECT_TRUE(sway.Update(0.02f));
    EXPECT_NEAR(value, 0.7f, 1e-4f);
    sway.End();
}

TEST(CameraGetParametric, FollowsTheOffsetCameraOnlyForThePlayerInIt) {
    PlayerRig rig;
    auto* camera = new OffsetCameraController();
    g_CameraManager.SetCameraController(CAMERA_OFFSET, camera);
    camera->Pitch(0.75f);  // the aim's pitch; the side stays straight behind
    const int savedType = g_CameraManager.m_CurrentCameraType;
    g_CameraManager.m_CurrentCameraType = CAMERA_OFFSET;
    float value = -1.0f;
    rig.context.m_pParametricValue = &value;
    CameraGetParametricTrack track;
    track.Reset();
    track.Begin(&rig.context);
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_EQ(value, 0.5f);
    track.m_bFirst = 0;
    track.Update(0.02f);
    EXPECT_EQ(value, 0.75f);
    // Another camera, or another ped: the value is left alone.
    value = -1.0f;
    g_CameraManager.m_CurrentCameraType = savedType != CAMERA_OFFSET ? savedType : 0;
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_EQ(value, -1.0f);
    g_CameraManager.m_CurrentCameraType = CAMERA_OFFSET;
    CPed ped;
    ActionContext other;
    other.m_Ped = &ped;
    other.m_pParametricValue = &value;
    track.Begin(&other);
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_EQ(value, -1.0f);
    g_CameraManager.m_CurrentCameraType = savedType;
    g_CameraManager.SetCameraController(CAMERA_OFFSET, nullptr);
}

// What the save screen and the punishment system were asked, through the
// services the game installs.
struct HookRecord {
    static inline std::vector<uint32_t> locations;
    static inline int screens = 0;
    static inline int lastPunishment = 0;
};

struct HookRig {
    HookRig() {
        HookRecord::locations.clear();
        HookRecord::screens = 0;
        HookRecord::lastPunishment = 0;
    }
    struct SaveScreen final : FrontEndScreensDouble {
        void SetLastSaveLocation(uint32_t hash) override { HookRecord::locations.push_back(hash); }
        void EnterSaveScreen() override { ++HookRecord::screens; }
    } screens;
    struct LastPunishment final : PunishmentServiceDouble {
        int LastPunishmentType() override { return HookRecord::lastPunishment; }
    } punishment;
};

// The trigger that placed the prop names the save location; without a
// prop, or a prop without a trigger, the screen still opens and the point
// is cleared, so a load does not put him back at an earlier save point.
// Each offer here is a use of its own, a second of game time apart.
TEST(SaveGameTrack, OffersTheTriggersLocationAndOpensTheSaveScreen) {
    HookRig hooks;
    CPools::Initialise();
    const uint32_t savedTime = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds = 7000000;
    Trigger bench;
    bench.m_nNameHash = HashUCstring("QUAY_HALL_BENCH");
    CPropAnim prop;
    ActionContext context;
    SaveGameTrack track;
    track.Reset();
    EXPECT_FALSE(track.Begin(&context));
    context.m_PropAnim = &prop;
    CTimer::m_snTimeInMilliseconds += 1000;
    EXPECT_FALSE(track.Begin(&context));
    EXPECT_EQ(HookRecord::locations, (std::vector<uint32_t>{0u, 0u}));
    prop.m_pTrigger = &bench;
    CTimer::m_snTimeInMilliseconds += 1000;
    EXPECT_FALSE(track.Begin(&context));
    EXPECT_EQ(HookRecord::locations, (std::vector<uint32_t>{0u, 0u, HashUCstring("QUAY_HALL_BENCH")}));
    EXPECT_EQ(HookRecord::screens, 3);
    prop.m_pTrigger = nullptr;
    CTimer::m_snTimeInMilliseconds = savedTime;
}

// The using node, queued again in the frame the save screen paused the
// game, starts once more as play resumes, moments of game time later: the
// same use opens the screen once. A use half a second on opens it again.
TEST(SaveGameTrack, TheSameUseOpensTheSaveScreenOnce) {
    HookRig hooks;
    const uint32_t savedTime = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds = 9000000;
    ActionContext context;
    SaveGameTrack track;
    track.Reset();
    EXPECT_FALSE(track.Begin(&context));
    CTimer::m_snTimeInMilliseconds += 16;
    EXPECT_FALSE(track.Begin(&context));
    EXPECT_EQ(HookRecord::screens, 1);
    CTimer::m_snTimeInMilliseconds += 500;
    EXPECT_FALSE(track.Begin(&context));
    EXPECT_EQ(HookRecord::screens, 2);
    CTimer::m_snTimeInMilliseconds = savedTime;
}

TEST(PunishmentConditions, TheLastPunishmentTypeIsCompared) {
    ExpectConditionStoredSizes({{"PlayerHasPunishmentOfType", 8}});
    EXPECT_EQ(Condition::m_ConditionRegistry.GetFactory(ActionTreeName("IsGiftRewardAPickup")), nullptr);
    HookRig hooks;
    ConditionPlayerHasPunishmentOfType condition;
    EXPECT_EQ(condition.m_Type, 0);
    EXPECT_TRUE(condition.Match(nullptr));
    HookRecord::lastPunishment = 3;
    EXPECT_FALSE(condition.Match(nullptr));
    condition.m_Type = 3;
    EXPECT_TRUE(condition.Match(nullptr));
    ConditionIsGiftRewardAPickup pickup;
    EXPECT_FALSE(pickup.Match(nullptr));
}

}  // namespace
