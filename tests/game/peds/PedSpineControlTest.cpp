// Spine control: how a look is shared over the five spine joints within
// their limits, and how it fades with the camera's distance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Matrix.h"
#include "game/peds/Ped.h"
#include "game/peds/PedSpineControl.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kJoints = 35;

// An upright skeleton: every joint faces +y, each a child of the one
// before, stacked up the z axis.
struct StraightSkeleton {
    std::vector<CMatrix> joints;
    std::vector<int8_t> parents;
    StraightSkeleton() : joints(kJoints), parents(kJoints) {
        for (int i = 0; i < kJoints; ++i) {
            joints[i].SetUnity();
            joints[i].pos = CVector(0.0f, 0.0f, 0.1f * static_cast<float>(i));
            parents[i] = static_cast<int8_t>(i - 1);
        }
    }
    float YawDegrees(int joint) const {
        const CVector& f = joints[joint].forward;
        return std::atan2(-f.x, f.y) * 57.29578f;
    }
};

float Turn(PedSpineControl& control, StraightSkeleton& body, float yaw, float pitch) {
    control.m_fYaw = yaw;
    control.m_fPitch = pitch;
    control.UpdateJoints(body.joints.data(), body.parents.data(), kJoints);
    return control.m_fYaw;
}

TEST(PedSpineControl, YawIsSharedOverTheJointsWithinEachJointsLimit) {
    struct Case {
        float yaw;
        float applied;
        float perJoint[5];  // each joint's own turn, degrees
    };
    // Shares 0.3, 0.3, 0.4, 0.4, 0.4 of what is left; limits 10, 15, 20, 20, 20.
    const Case cases[] = {
        {60.0f, 60.0f, {10.0f, 10.0f, 13.333f, 13.333f, 13.333f}},
        {200.0f, 85.0f, {10.0f, 15.0f, 20.0f, 20.0f, 20.0f}},
        {-200.0f, -85.0f, {-10.0f, -15.0f, -20.0f, -20.0f, -20.0f}},
        {6.0f, 6.0f, {1.0f, 1.0f, 1.333f, 1.333f, 1.333f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        PedSpineControl control(nullptr);
        StraightSkeleton body;
        const float applied = Turn(control, body, c.yaw, 0.0f);
        EXPECT_NEAR(applied, c.applied, 0.01f);
        // A positive yaw turns to the left, as the ped's heading does.
        EXPECT_NEAR(body.YawDegrees(14), c.applied, 0.01f);
        float before = 0.0f;
        for (int i = 0; i < PedSpineControl::kNumSpineJoints; ++i) {
            const float own = body.YawDegrees(PedSpineControl::ms_aSpineJoints[i]) - before;
            EXPECT_NEAR(std::fabs(own), std::fabs(c.perJoint[i]), 0.01f) << "joint slot " << i;
            before += own;
        }
        // The head follows the last spine joint; each joint turns in place.
        EXPECT_NEAR(body.YawDegrees(15), body.YawDegrees(14), 1e-3f);
        EXPECT_NEAR(body.joints[10].pos.z, 1.0f, 1e-5f);
        EXPECT_NEAR(body.joints[10].pos.x, 0.0f, 1e-5f);
        // Joints below the spine are never moved.
        EXPECT_NEAR(body.YawDegrees(9), 0.0f, 1e-5f);
    }
}

TEST(PedSpineControl, PitchIsClampedPerJoint) {
    // Pitch limits 5, 10, 15, 15, 15: at most 60 degrees in all.
    const struct {
        float pitch, applied;
    } cases[] = {{100.0f, 60.0f}, {-100.0f, -60.0f}, {30.0f, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        PedSpineControl control(nullptr);
        StraightSkeleton body;
        control.m_fYaw = 0.0f;
        control.m_fPitch = c.pitch;
        control.UpdateJoints(body.joints.data(), body.parents.data(), kJoints);
        EXPECT_NEAR(control.m_fPitch, c.applied, 0.01f);
        // The top of the spine leans by the whole of it; the first joint
        // by no more than its own limit.
        const float lean = std::asin(std::fabs(body.joints[14].forward.z)) * 57.29578f;
        EXPECT_NEAR(lean, std::fabs(c.applied), 0.05f);
        EXPECT_LE(std::asin(std::fabs(body.joints[10].forward.z)) * 57.29578f, 5.0f + 0.01f);
    }
}

TEST(PedSpineControl, AJointWithNoShareIsSkippedAndTheRestTakeItsPart) {
    SpineControlWeightButes weights;
    weights.Reset();
    weights.m_fSpine2Share = 0.0f;
    PedSpineControl control(nullptr);
    control.SetWeights(&weights);
    StraightSkeleton body;
    EXPECT_NEAR(Turn(control, body, 30.0f, 0.0f), 30.0f, 0.01f);
    EXPECT_NEAR(body.YawDegrees(11), body.YawDegrees(10), 1e-3f);
    // 0.3 of 1.5, then the three upper joints share the rest evenly.
    EXPECT_NEAR(std::fabs(body.YawDegrees(10)), 6.0f, 0.01f);
    EXPECT_NEAR(std::fabs(body.YawDegrees(12) - body.YawDegrees(11)), 8.0f, 0.01f);
}

TEST(PedSpineControl, ArmsAreCounterRotatedOnlyWhenAsked) {
    for (bool counter : {false, true}) {
        SCOPED_TRACE(counter);
        PedSpineControl control(nullptr);
        if (counter) control.m_nFlags |= PedSpineControl::kFlagCounterRotateArms;
        StraightSkeleton body;
        // Arms hang off the third spine joint.
        for (const auto& chain : PedSpineControl::ms_aArmJoints) {
            body.parents[chain[0]] = 12;
            body.parents[chain[1]] = static_cast<int8_t>(chain[0]);
            body.parents[chain[2]] = static_cast<int8_t>(chain[1]);
            body.parents[chain[3]] = static_cast<int8_t>(chain[2]);
        }
        Turn(control, body, 40.0f, 0.0f);
        const float torso = body.YawDegrees(12);
        const float hand = body.YawDegrees(PedSpineControl::ms_aArmJoints[0][2]);
        if (counter) {
            EXPECT_LT(std::fabs(hand), std::fabs(torso));
        } else {
            EXPECT_NEAR(hand, torso, 1e-3f);
        }
    }
}

TEST(PedSpineControl, CameraDistanceFadesTheLook) {
    const struct {
        float distance, weight;
    } cases[] = {{0.0f, 1.0f}, {30.0f, 1.0f}, {35.0f, 0.5f}, {37.5f, 0.25f}, {40.0f, 0.0f}, {90.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(PedSpineControl::CameraFade(c.distance), c.weight, 1e-5f) << c.distance;
}

class PedSpineTargets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
};

TEST_F(PedSpineTargets, TurningTowardsTheLookCarriesItAlongButNeverPastIt) {
    CPed ped;
    ped.SetHeading(0.0f);
    const struct {
        const char* name;
        float yaw, desired, turn;  // degrees; turn > 0 to the left
        float after;
    } cases[] = {
        {"turning left towards a look to the left", 20.0f, 40.0f, 5.0f, 25.0f},
        {"the turn is bounded by the look's own size", 2.0f, 40.0f, 5.0f, 4.0f},
        {"turning right towards a look to the right", -20.0f, -40.0f, -5.0f, -25.0f},
        {"the look is already past where it should be", 60.0f, 40.0f, 5.0f, 60.0f},
        {"turning away from the look", 20.0f, 40.0f, -5.0f, 20.0f},
        {"no turn", 20.0f, 40.0f, 0.0f, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ped.SetHeading(0.0f);
        PedSpineControl control(&ped);
        ped.SetHeading(c.turn * 0.017453292f);
        control.m_fYaw = c.yaw;
        control.m_fDesiredYaw = c.desired;
        control.AccountForHeadingChange();
        EXPECT_NEAR(control.m_fYaw, c.after, 1e-3f);
    }
}

TEST_F(PedSpineTargets, OnlyNearTargetsInTheViewConeAreLookedAt) {
    CPed looker;
    looker.SetPosition(CVector(0.0f, 0.0f, 0.0f));
    looker.SetHeading(0.0f);  // facing +y
    const float kDeg = 0.017453292f;
    const struct {
        const char* where;
        float bearing, distance;  // degrees left of ahead
        bool accepted;
    } cases[] = {
        {"ahead", 0.0f, 10.0f, true},
        {"60 left", 60.0f, 10.0f, true},
        {"60 right", -60.0f, 10.0f, true},
        {"square to the side", 90.0f, 10.0f, false},
        {"behind", 180.0f, 10.0f, false},
        {"too far ahead", 0.0f, 16.0f, false},
        {"at the limit", 0.0f, 15.0f, false},
        {"close behind", 180.0f, 1.5f, true},
    };
    for (const auto& c : cases) {
        CPed target;
        const float a = c.bearing * kDeg;
        target.SetPosition(CVector(-std::sin(a) * c.distance, std::cos(a) * c.distance, 0.0f));
        EXPECT_EQ(looker.m_SpineControl.EvaluateTarget(&target), c.accepted) << c.where;
    }
}

TEST_F(PedSpineTargets, AnAutomaticTargetMustPassTheViewConeOnlyWhenAsked) {
    CPed looker;
    looker.SetPosition(CVector(0.0f, 0.0f, 0.0f));
    looker.SetHeading(0.0f);
    CPed behind;
    behind.SetPosition(CVector(0.0f, -8.0f, 0.0f));
    looker.m_pGrappleTarget = &behind;
    PedSpineControl& spine = looker.m_SpineControl;
    spine.AcquireTarget();
    EXPECT_EQ(spine.GetTarget(), &behind);
    spine.m_nFlags |= PedSpineControl::kFlagViewCone;
    spine.AcquireTarget();
    EXPECT_EQ(spine.GetTarget(), nullptr);
    // A target set on purpose stays, wherever it is, until cleared.
    spine.SetTarget(&behind);
    spine.AcquireTarget();
    EXPECT_EQ(spine.GetTarget(), &behind);
    spine.SetTarget(nullptr);
    EXPECT_EQ(spine.GetTarget(), nullptr);
    looker.m_pGrappleTarget = nullptr;
}

}  // namespace

namespace {

// A tuning tree holding SpineControl/<Alert> with its own weights, put in
// place of the global one for the test.
class SpineButesTree : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = GlobalButes::g_pGlobalsNode;
        m_root.AllocateChildren(1);
        ButesTreeNode* spine = m_root.GetChild(0);
        spine->m_Name = ActionTreeName("SpineControl");
        spine->AllocateChildren(1);
        ButesTreeNode* alert = spine->GetChild(0);
        alert->m_Name = ActionTreeName("Alert");
        alert->AllocateButes(1);
        auto* weights = new SpineControlWeightButes;
        weights->Reset();
        weights->m_fMaxYawRate = 90.0f;  // a slow yaw
        alert->SetButes(0, SpineControlWeightButes::m_MembersClassName, weights);
        m_alert = weights;
        GlobalButes::g_pGlobalsNode = &m_root;
    }
    void TearDown() override { GlobalButes::g_pGlobalsNode = m_saved; }

    ButesTreeNode m_root;
    ButesTreeNode* m_saved = nullptr;
    const SpineControlWeightButes* m_alert = nullptr;
};

TEST_F(SpineButesTree, SetButesTakesTheWeightsNamedUnderSpineControlElseTheDefaults) {
    PedSpineControl control(nullptr);
    control.SetButes(ActionTreeName("Alert"));
    EXPECT_EQ(&control.Weights(), m_alert);
    EXPECT_FLOAT_EQ(control.Weights().m_fMaxYawRate, 90.0f);

    // An unknown name and an empty one fall back to the default weights.
    for (const ActionTreeName& name : {ActionTreeName("Drowsy"), ActionTreeName()}) {
        control.SetButes(ActionTreeName("Alert"));
        control.SetButes(name);
        EXPECT_NE(&control.Weights(), m_alert);
        EXPECT_FLOAT_EQ(control.Weights().m_fMaxYawRate, 500.0f);
    }
}

}  // namespace
