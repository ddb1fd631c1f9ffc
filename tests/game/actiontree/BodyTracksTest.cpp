/*
 * Runs tracks that place, reset or turn a ped on peds built in the test, then reads the ped's
 * fields to see what was written. A context carries the ped and, for the beam tracks, a controller
 * whose node time drives the blend. The beam tracks go through Reset, field setup, Begin, Update
 * and End in that order, and End puts a player on the beam at its final heading or position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/General.h"

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/tracks/BodyTracks.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/world/World.h"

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
    // Begin does the whole placement and returns false, so no Update has to follow. The result
    // says nothing about success: it is false without a ped too.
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
    // The listed flags start at the opposite of the value the reset writes, so an untouched one
    // shows. Flag 7 is the control: set here, outside the lists, and still set afterwards.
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

// The blend turns the short way round (6.1 to 0.1 rad is about 0.28 rad);
// a duration of 0 never blends, only the end applies the safe heading; the
// player off a beam or another ped captures nothing and ends at once.
TEST(BodyTracks, BeamTracksBringThePlayerBackToTheSafeLine) {
    CPools::Initialise();
    CPed* const savedPlayer = CWorld::Player.m_pPed;
    CPlayerPed player;
    // The player lives on this test's stack, so the saved pointer must go back before it is
    // destroyed.
    CWorld::Player.m_pPed = &player;
    player.m_PedFlags.Set(kPedFlagOnBalanceBeam, true);
    player.m_fBeamHeading = 0.1f;
    player.m_vecBeamPoint = CVector(2.0f, 0.0f, 0.0f);
    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    context.m_Ped = &player;

    player.SetPedHeading(6.1f);
    const float start = player.GetHeading();
    BeamOrientToSafeHeadingTrack turn;
    turn.Reset();
    turn.m_bSnap = 0;
    turn.m_fBlendDuration = 1.0f;
    turn.Begin(&context);
    // Progress is node time over duration, not the step passed to Update: 0.5 of 1.0 turns half of
    // 2 pi + 0.1 - 6.1 = 0.2831853, about 0.1416 rad.
    controller.m_fNodeTime = 0.5f;
    EXPECT_TRUE(turn.Update(0.02f));
    EXPECT_NEAR(std::fabs(CGeneral::LimitRadianAngle(player.GetHeading() - start)), 0.5f * 0.2831853f, 1e-3f);
    turn.End();
    EXPECT_NEAR(CGeneral::LimitRadianAngle(player.GetHeading() - 0.1f), 0.0f, 1e-5f);

    player.SetPosition(CVector(0.0f, 0.0f, 0.0f));
    BeamMoveToSafePosTrack move;
    move.Reset();
    move.m_bSnap = 0;
    move.Begin(&context);
    controller.m_fNodeTime = 0.5f;
    EXPECT_TRUE(move.Update(0.02f));
    EXPECT_EQ(player.GetPosition().x, 0.0f);  // no duration: no blend
    move.End();
    EXPECT_EQ(player.GetPosition().x, 2.0f);

    player.m_PedFlags.Set(kPedFlagOnBalanceBeam, false);
    // The beam point still has x = 2, so staying at 5 shows that End did not apply it.
    player.SetPosition(CVector(5.0f, 0.0f, 0.0f));
    BeamMoveToSafePosTrack off;
    off.Reset();
    off.Begin(&context);
    EXPECT_FALSE(off.Update(0.02f));
    off.End();
    EXPECT_EQ(player.GetPosition().x, 5.0f);
    CWorld::Player.m_pPed = savedPlayer;
}

}  // namespace
