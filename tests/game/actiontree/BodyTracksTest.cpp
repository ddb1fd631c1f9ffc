#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/BodyTracks.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"

namespace {

struct BodyRig {
    BodyRig() {
        CPools::Initialise();
        context.m_Ped = &ped;
    }
    CPed ped;
    ActionContext context;
};

TEST(BodyTracks, SetPosRotPlacesThePedFacingItsHeading) {
    BodyRig rig;
    SetPosRotTrack track;
    track.Reset();
    track.m_Position[0] = 1.0f;
    track.m_Position[1] = -2.0f;
    track.m_Position[2] = 3.5f;
    track.m_fHeadingDegrees = 90.0f;
    EXPECT_FALSE(track.Begin(&rig.context));
    EXPECT_EQ(rig.ped.GetPosition().y, -2.0f);
    EXPECT_NEAR(rig.ped.GetHeading(), 1.5707963f, 1e-5f);
    ActionContext empty;
    EXPECT_FALSE(track.Begin(&empty));
}

// The reset writes its flag lists, lets the ped and its partner go and
// puts gravity back; the flags outside its lists stay.
TEST(BodyTracks, PedResetPutsThePedBackInItsNeutralState) {
    BodyRig rig;
    CPed partner;
    rig.ped.m_pGrappleTarget = &partner;
    partner.m_pGrappleTarget = &rig.ped;
    for (int flag : {2, 53, 135, 7}) rig.ped.m_PedFlags.Set(flag, true);
    for (int flag : {8, 79}) rig.ped.m_PedFlags.Set(flag, false);
    rig.ped.m_fGravityFactor = 0.0f;
    rig.ped.m_nPhysicsFlagsA = 0;
    rig.ped.m_flags.Set(45, true);
    PedResetTrack track;
    track.Begin(&rig.context);
    for (int flag : {2, 53, 135}) EXPECT_FALSE(rig.ped.m_PedFlags.Get(flag)) << flag;
    for (int flag : {8, 79, 7}) EXPECT_TRUE(rig.ped.m_PedFlags.Get(flag)) << flag;
    EXPECT_EQ(rig.ped.GetGrappleTarget(), nullptr);
    EXPECT_EQ(partner.GetGrappleTarget(), nullptr);
    EXPECT_EQ(rig.ped.m_fGravityFactor, 0.016f);
    EXPECT_TRUE(rig.ped.m_nPhysicsFlagsA & CPhysical::kPfaGravity);
    EXPECT_FALSE(rig.ped.m_flags.Get(45));
}

}  // namespace
