#include <gtest/gtest.h>

#include <cmath>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/ControllerTrack.h"
#include "game/actiontree/tracks/IdleTrack.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

using AI = ActionIntention;

// A controller whose pad is a pair of numbers the test sets (raw, as the
// pad reports them: the track negates x itself).
class ScriptedController : public ControllerTrack {
public:
    float rawX = 0.0f, rawY = 0.0f, rightX = 0.0f;

protected:
    float ReadInput(UserInput::Type type) override {
        if (type == UserInput::INPUT_STICK_X) return rawX;
        if (type == UserInput::INPUT_STICK_Y) return rawY;
        if (type == UserInput::INPUT_STICK2_X) return rightX;
        return 0.0f;
    }
    bool InputEnabled() override { return true; }
};

// One ped driven by one controller track on a pad, the camera looking
// along +y, so a forward stick walks along +y.
// Pools first: a ped's intention is its action-tree companion's.
struct PoolsFirstPadRig {
    PoolsFirstPadRig() { CPools::Initialise(); }
};

struct PadRig : PoolsFirstPadRig {
    explicit PadRig(int pad) {
        CPools::Initialise();
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        g_CameraManager.m_fHeading = 0.0f;
        for (int i = 0; i < 3; ++i) ControllerTrack::s_fStickXLast[i] = ControllerTrack::s_fStickYLast[i] = 0.0f;
        context.m_Ped = &ped;
        track.Reset();
        track.m_Pad = pad;
        track.Begin(&context);
    }
    ~PadRig() { track.End(); }
    bool Step(float x, float y) {
        track.rawX = x;
        track.rawY = y;
        return track.Update(0.02f);
    }
    AI& intention() { return *ped.GetActionIntention(); }
    int8_t flags(AI::ActionRequest r) { return intention().GetActionRequestState(r)->m_Flags; }

    CPed ped;
    ActionContext context;
    ScriptedController track;
};

constexpr int8_t kCharged = AI::kRequestedNow | AI::kHeld;
constexpr int8_t kReleased = AI::kReleasedNow;

TEST(ControllerTrack, StickGivesThrottleDirectionAndOneHeldMoveRequest) {
    struct Case {
        const char* name;
        float rawX, rawY;
        bool inVehicle;
        float throttle;
        AI::ActionRequest held;  // NONE: every move request released
    };
    const Case cases[] = {
        {"full forward", 0.0f, 1.0f, false, 0.49f, AI::MOVE_FORWARD},
        {"full back", 0.0f, -1.0f, false, 0.49f, AI::MOVE_BACKWARD},
        {"full left (raw +x)", 1.0f, 0.0f, false, 0.49f, AI::MOVE_LEFT},
        {"full right (raw -x)", -1.0f, 0.0f, false, 0.49f, AI::MOVE_RIGHT},
        {"forward in a vehicle", 0.0f, 1.0f, true, 0.99f, AI::MOVE_FORWARD},
        {"gentle push holds nothing", 0.0f, 0.4f, false, 0.11f + 0.4f * 0.38f, AI::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadRig rig(0);
        CVehicle* car = c.inVehicle ? new CAutomobile : nullptr;
        rig.ped.SetVehicle(car);
        rig.ped.m_bInVehicle = car != nullptr;
        EXPECT_TRUE(rig.Step(c.rawX, c.rawY));
        EXPECT_NEAR(rig.intention().m_fThrottle, c.throttle, 1e-5f);
        for (int r = AI::MOVE_FORWARD; r <= AI::MOVE_LEFT; ++r) {
            const auto request = static_cast<AI::ActionRequest>(r);
            EXPECT_EQ(rig.flags(request), request == c.held ? kCharged : kReleased) << g_IntentionActionRequestNames[r];
        }
        if (c.rawX == 0.0f && c.rawY > 0.0f) {
            // Straight ahead along the camera.
            EXPECT_NEAR(rig.intention().m_IntentionVectors[0].x, 0.0f, 1e-5f);
            EXPECT_NEAR(rig.intention().m_IntentionVectors[0].y, 1.0f, 1e-5f);
        }
        rig.ped.SetVehicle(nullptr);
        delete car;
    }
}

TEST(ControllerTrack, CentredStickReleasesEverythingAndKeepsTheDirection) {
    PadRig rig(0);
    rig.Step(-1.0f, 0.0f);  // right: direction along +x... whichever way, it is kept
    const CVector walked = rig.intention().m_IntentionVectors[0];
    EXPECT_EQ(rig.flags(AI::MOVE_RIGHT), kCharged);

    EXPECT_TRUE(rig.Step(0.0f, 0.0f));
    EXPECT_EQ(rig.intention().m_fThrottle, 0.0f);
    EXPECT_EQ(rig.intention().m_IntentionVectors[0].x, walked.x);
    EXPECT_EQ(rig.intention().m_IntentionVectors[0].y, walked.y);
    for (int r = AI::MOVE_FORWARD; r <= AI::MOVE_LEFT; ++r)
        EXPECT_EQ(rig.flags(static_cast<AI::ActionRequest>(r)), kReleased);
    EXPECT_EQ(ControllerTrack::s_fStickYLast[0], 0.0f);
}

TEST(ControllerTrack, RequestsAreReissuedOnlyOutsideTheToleranceOfTheLastIssue) {
    PadRig rig(0);
    rig.Step(0.0f, 1.0f);
    rig.intention().Clear();  // so untouched requests read 0

    // Within 0.05 of (0, 1): nothing is touched.
    rig.Step(0.0f, 0.96f);
    for (int r = AI::MOVE_FORWARD; r <= AI::MOVE_LEFT; ++r) EXPECT_EQ(rig.flags(static_cast<AI::ActionRequest>(r)), 0);

    // Just outside: issued again.
    rig.Step(0.0f, 0.94f);
    EXPECT_EQ(rig.flags(AI::MOVE_FORWARD), kCharged);
    EXPECT_EQ(rig.flags(AI::MOVE_LEFT), kReleased);
}

TEST(ControllerTrack, EachPadKeepsItsOwnLastIssuedStick) {
    PadRig one(0);
    PadRig two(1);
    one.Step(0.0f, 1.0f);
    // The second player pushes the same way: its ped still gets the request.
    two.Step(0.0f, 1.0f);
    EXPECT_EQ(one.flags(AI::MOVE_FORWARD), kCharged);
    EXPECT_EQ(two.flags(AI::MOVE_FORWARD), kCharged);
    EXPECT_EQ(ControllerTrack::s_fStickYLast[0], 1.0f);
    EXPECT_EQ(ControllerTrack::s_fStickYLast[1], 1.0f);
}

TEST(ControllerTrack, PadsZeroAndOneRegisterTheirPedAndStopWhenUnregistered) {
    {
        PadRig rig(1);
        EXPECT_EQ(g_Controller1Ped, &rig.ped);
        g_Controller1Ped = nullptr;
        EXPECT_FALSE(rig.Step(0.0f, 1.0f));
        g_Controller1Ped = &rig.ped;
    }
    EXPECT_EQ(g_Controller1Ped, nullptr);

    PadRig rig(0);
    EXPECT_EQ(g_Controller0Ped, &rig.ped);
    rig.context.m_Ped = nullptr;
    EXPECT_FALSE(rig.Step(0.0f, 1.0f));  // no owner: finished
}

TEST(ControllerTrack, ASteadyStickLatchesWhileTheCameraTurnsAndLetsGoWhenItMoves) {
    PadRig rig(0);
    rig.track.rightX = 0.5f;        // the camera is being turned
    rig.Step(0.3f, 0.8f);           // first frame: the stick has just moved
    EXPECT_EQ(rig.track.m_bLatched, 0);
    rig.Step(0.3f, 0.8f);           // held still, but not along the ped's heading
    EXPECT_EQ(rig.track.m_bLatched, 0);

    PadRig ahead(0);
    ahead.track.rightX = 0.5f;
    ahead.Step(0.0f, 0.8f);
    ahead.Step(0.0f, 0.8f);         // held still along the ped's heading: latched
    EXPECT_EQ(ahead.track.m_bLatched, 1);
    EXPECT_EQ(ahead.track.m_fLatchStickY, 0.8f);
    ahead.Step(0.0f, 0.82f);        // small drift with the camera still turning: held
    EXPECT_EQ(ahead.track.m_bLatched, 1);
    ahead.track.rightX = 0.0f;
    ahead.Step(0.6f, 0.5f);         // camera let go and the stick swung: released
    EXPECT_EQ(ahead.track.m_bLatched, 0);
    ahead.Step(0.0f, 0.0f);
    EXPECT_EQ(ahead.track.m_fTurnRate, 0.0f);
}

// While the follow camera looks back the stick steers mirrored, scaled by
// the player tuning and held within its limit; in a vehicle it is left as
// it is. Each case compares the walked direction with and without the
// look-back.
TEST(ControllerTrack, LookingBackMirrorsScalesAndLimitsTheStick) {
    PlayerButes butes;
    butes.Reset();
    butes.m_fLookBackLimit = 30.0f;
    butes.m_fLookBackScale = 0.6f;
    PlayerButes::s_pPlayerButes = &butes;
    auto* follow = new FollowCameraController3();
    g_CameraManager.SetCameraController(CAMERA_FOLLOW, follow);
    struct Case {
        const char* name;
        float rawX, rawY;
        bool inVehicle;
        float turn;  // from the plain direction to the looking-back one
    };
    const float pi = 3.14159265f;
    const float diagonal = std::atan2(0.5f, 1.0f);
    const Case cases[] = {
        {"full right, held at the limit", -1.0f, 0.0f, false, pi / 6.0f + pi / 2.0f},
        {"diagonal, scaled and mirrored", -0.5f, 1.0f, false, diagonal * 0.6f + diagonal},
        {"straight ahead stays", 0.0f, 1.0f, false, 0.0f},
        {"in a vehicle", -1.0f, 0.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVector walked[2];
        for (int lookBack = 0; lookBack < 2; ++lookBack) {
            PadRig rig(0);
            CVehicle* car = c.inVehicle ? new CAutomobile : nullptr;
            rig.ped.SetVehicle(car);
            rig.ped.m_bInVehicle = car != nullptr;
            follow->Input().m_bLookBack = lookBack == 1;
            ASSERT_EQ(g_CameraManager.IsLookingBack(), lookBack == 1);
            rig.Step(c.rawX, c.rawY);
            walked[lookBack] = rig.intention().m_IntentionVectors[0];
            rig.ped.SetVehicle(nullptr);
            delete car;
        }
        const float turn = std::atan2(walked[0].x * walked[1].y - walked[0].y * walked[1].x,
                                      walked[0].x * walked[1].x + walked[0].y * walked[1].y);
        EXPECT_NEAR(turn, c.turn, 1e-4f);
    }
    g_CameraManager.SetCameraController(CAMERA_FOLLOW, nullptr);
    PlayerButes::s_pPlayerButes = nullptr;
}

TEST(ControllerTrack, StraightAheadShapingFlattensSmallAnglesOnly) {
    const float pi = 3.14159265f;
    EXPECT_EQ(ShapeStraightAhead(0.0f), 0.0f);
    // At pi/32: k = (pi/32) / (pi/12) = 0.375, so pi/32 x 0.140625.
    EXPECT_NEAR(ShapeStraightAhead(pi / 32.0f), pi / 32.0f * 0.140625f, 1e-6f);
    EXPECT_NEAR(ShapeStraightAhead(-pi / 32.0f), -pi / 32.0f * 0.140625f, 1e-6f);
    // Continuous at the edge, unchanged beyond it.
    EXPECT_NEAR(ShapeStraightAhead(pi / 16.0f - 1e-5f), pi / 16.0f, 1e-4f);
    EXPECT_EQ(ShapeStraightAhead(0.5f), 0.5f);
}

TEST(IdleTrack, IdleClearsTheIntentionAndBothRunWhileThereIsAnOwner) {
    CPools::Initialise();
    CPed ped;
    ActionContext context;
    context.m_Ped = &ped;
    ped.GetActionIntention()->m_fThrottle = 0.5f;
    ped.GetActionIntention()->SetActionRequest(AI::MOVE_FORWARD, AI::ActionRequestState::CHARGE, 0.0f);

    IdleTrack idle;
    idle.Reset();
    AIUpdateTrack update;
    update.Reset();
    EXPECT_EQ(idle.m_bKeepNodeAlive, 1);
    idle.Begin(&context);
    update.Begin(&context);
    EXPECT_EQ(ped.GetActionIntention()->m_fThrottle, 0.0f);
    EXPECT_EQ(ped.GetActionIntention()->GetActionRequestState(AI::MOVE_FORWARD)->m_Flags, 0);
    EXPECT_TRUE(idle.Update(0.02f));
    EXPECT_TRUE(update.Update(0.02f));
    context.m_Ped = nullptr;
    EXPECT_FALSE(idle.Update(0.02f));
    EXPECT_FALSE(update.Update(0.02f));
}

}  // namespace

namespace {

// The script's button lock holds the stick at rest unless the lock
// excepts it.
TEST(ControllerTrack, ButtonLockHoldsTheStickUnlessExcepted) {
    PadRig rig(0);
    rig.track.rawX = 0.5f;
    rig.track.rawY = -0.75f;
    const int stickX[] = {UserInput::INPUT_STICK_X};
    CWorld::Player.LockButtons(true, stickX, 1);
    EXPECT_FLOAT_EQ(rig.track.getStickValue(true), -0.5f);
    EXPECT_FLOAT_EQ(rig.track.getStickValue(false), 0.0f);
    CWorld::Player.LockButtons(false, nullptr, 0);
    EXPECT_FLOAT_EQ(rig.track.getStickValue(false), -0.75f);
}

}  // namespace
