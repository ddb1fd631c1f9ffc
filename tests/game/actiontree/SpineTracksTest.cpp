#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/SpineTracks.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"

namespace {

struct SpineRig {
    SpineRig() {
        CPools::Initialise();
        context.m_Ped = &ped;
    }
    ~SpineRig() { CTimer::m_snTimeInMilliseconds = savedClock; }
    uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    CPed ped;
    ActionContext context;
};

// The weight falls along a half cosine: 1 at the start, 0.5 half way, 0
// from the fade time on; the end gives the full weight back.
TEST(SpineTracks, DisableFadesTheWeightOutAndTheEndRestoresIt) {
    SpineRig rig;
    CTimer::m_snTimeInMilliseconds = 2000;
    SpineControlDisableTrack track;
    track.Reset();
    EXPECT_EQ(track.m_fFadeSeconds, 0.5f);
    track.Begin(&rig.context);
    const struct {
        uint32_t ms;
        float weight;
    } steps[] = {{0, 1.0f}, {250, 0.5f}, {500, 0.0f}, {900, 0.0f}};
    for (const auto& s : steps) {
        CTimer::m_snTimeInMilliseconds = 2000 + s.ms;
        EXPECT_TRUE(track.Update(0.0f));
        EXPECT_NEAR(rig.ped.m_SpineControl.m_fStrength, s.weight, 1e-5f) << s.ms;
    }
    track.End();
    EXPECT_EQ(rig.ped.m_SpineControl.m_fStrength, 1.0f);

    SpineControlDisableTrack instant;
    instant.Reset();
    instant.m_fFadeSeconds = 0.0f;
    instant.Begin(&rig.context);
    EXPECT_EQ(rig.ped.m_SpineControl.m_fStrength, 0.0f);
    CTimer::m_snTimeInMilliseconds += 40;
    instant.Update(0.04f);
    EXPECT_EQ(rig.ped.m_SpineControl.m_fStrength, 0.0f);
    instant.End();
    EXPECT_EQ(rig.ped.m_SpineControl.m_fStrength, 1.0f);
}

// Users are counted: turning stays on until the last track has ended. The
// option bits follow the track, the bits it does not own stay.
TEST(SpineTracks, OverlappingUsersKeepTheSpineTurning) {
    SpineRig rig;
    PedSpineControl& spine = rig.ped.m_SpineControl;
    spine.m_nFlags = PedSpineControl::kFlagTargetSet | PedSpineControl::kFlagViewCone;
    SpineControlTrack first, second;
    first.Reset();
    second.Reset();
    first.m_bFollowCamera = 1;
    first.m_nTargetBone = 6;
    second.m_bFollowFacing = 3;
    first.Begin(&rig.context);
    EXPECT_EQ(spine.m_nFlags, PedSpineControl::kFlagTargetSet | PedSpineControl::kFlagFollowCamera);
    EXPECT_EQ(spine.m_nTargetJoint, 6);
    second.Begin(&rig.context);
    EXPECT_EQ(spine.m_nFlags, PedSpineControl::kFlagTargetSet | PedSpineControl::kFlagFacingIntention);
    EXPECT_EQ(spine.m_nEnabled, 2);
    first.End();
    EXPECT_EQ(spine.m_nEnabled, 1);
    second.End();
    EXPECT_EQ(spine.m_nEnabled, 0);
}

TEST(SpineTracks, SetTargetHoldsItUntilTheEnd) {
    SpineRig rig;
    CPed other;
    rig.ped.m_PedTarget.SetTarget(&other);
    SpineControlSetTargetTrack track;
    track.Reset();
    track.Begin(&rig.context);
    EXPECT_EQ(rig.ped.m_SpineControl.GetTarget(), &other);
    EXPECT_TRUE(rig.ped.m_SpineControl.m_nFlags & PedSpineControl::kFlagTargetSet);
    EXPECT_TRUE(track.Update(0.02f));
    track.End();  // the control is left to find its own target again
    EXPECT_FALSE(rig.ped.m_SpineControl.m_nFlags & PedSpineControl::kFlagTargetSet);
    rig.ped.m_PedTarget.SetTarget(nullptr);

    ActionContext empty;  // no ped: nothing to steer
    SpineControlTrack user;
    user.Reset();
    user.Begin(&empty);
    EXPECT_TRUE(user.Update(0.02f));
    user.End();
}

}  // namespace
