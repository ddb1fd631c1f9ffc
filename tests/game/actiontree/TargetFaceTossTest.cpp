// The facing track of a ped holding a partner to toss: it faces whom the
// toss is aimed at rather than its best target, and once it lets go the toss
// target goes with the partner.
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/TargetFaceTrack.h"
#include "game/weapons/TargetingFixture.h"

namespace {

class TossFacing : public targeting_test::Targeting {};

TEST_F(TossFacing, AHolderFacesItsTossTargetUntilItLetsGo) {
    CPed* held = Ped({0, 2, 0});
    CPed* other = Ped({0, 6, 0});
    Frame();
    aim_->SetTarget(held);
    Frame();
    ASSERT_EQ(aim_->GetBestTarget(), held);
    TargetingSystem* const own = player_->m_pTargetingSystem;
    player_->m_pTargetingSystem = aim_.get();
    ActionContext context;
    context.m_Ped = player_;
    TargetFaceTrack track;
    track.Reset();
    track.m_bSpineTarget = 0;

    // A toss target chosen while the ped held no one is not followed.
    peds_.grapple = held;
    aim_->SelectBestDirTossTarget();
    ASSERT_EQ(aim_->GetDirTossTarget(), other);
    track.Begin(&context);
    EXPECT_EQ(track.m_Target.Get(), held) << "holding no one: the best target";
    track.End();

    // Holding the partner: the toss target.
    player_->SetGrappleTarget(held);
    track.Begin(&context);
    EXPECT_EQ(track.m_Target.Get(), other);
    track.End();

    // Letting go drops the toss target: the best one again.
    player_->ReleaseGrappleTarget();
    EXPECT_EQ(aim_->GetDirTossTarget(), nullptr);
    player_->SetGrappleTarget(held);
    track.Begin(&context);
    EXPECT_EQ(track.m_Target.Get(), held);
    track.End();

    player_->ReleaseGrappleTarget();
    peds_.grapple = nullptr;
    context.m_Ped = nullptr;
    player_->m_pTargetingSystem = own;
}

}  // namespace
