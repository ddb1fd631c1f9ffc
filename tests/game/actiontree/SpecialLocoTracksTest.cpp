// The rat's routes and pauses, the jump's retries and the never-offscreen
// count it gives back, and the snow spot that cannot be reached.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/SpecialLocoTracks.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/StimulusBuffer.h"
#include "game/collision/Collision.h"
#include "game/world/World.h"
#include "support/StandIns.h"

namespace {

class SpecialLoco : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        standins::SetPathsFound(true);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_FrameCounter = 0;
        mover_ = Ped(CVector(0.0f, 0.0f, 0.0f));
        mover_->m_nRandomSeed = 0;
        context_.m_Ped = mover_;
        savedPlayer_ = CWorld::Player.m_pPed;
    }
    void TearDown() override {
        CWorld::Player.m_pPed = savedPlayer_;
        CStimulusBuffer::Flush();
        // The buffer goes again (with its tuning callback) when this test
        // started it.
        if (startedStimuli_) CStimulusBuffer::Shutdown();
        context_.m_Ped = nullptr;
        standins::SetPathsFound(false);
        ObjectiveWorld::TearDown();
    }
    // On to the next frame on which the mover's 4-frame check passes.
    void NextIntervalFrame() {
        do ++CTimer::m_FrameCounter;
        while (!mover_->CheckInterval(4));
    }
    bool Requested(ActionIntention::ActionRequest request) {
        ActionIntention::ActionRequestState* state = mover_->GetActionIntention()->GetActionRequestState(request);
        const bool requested = state->m_Flags != 0;
        state->m_Flags = 0;
        return requested;
    }

    CPed* mover_ = nullptr;
    CPed* savedPlayer_ = nullptr;
    bool startedStimuli_ = false;
    ActionContext context_;
};

// Every wander route the rat picks keeps the flee distance from the
// player along its whole length; with the player close by some picks are
// refused, and the rat still finds routes away from him.
TEST_F(SpecialLoco, TheRatNeverPlansARoutePastThePlayer) {
    CPed* player = Ped(CVector(3.0f, 0.0f, 0.0f));
    CWorld::Player.m_pPed = player;
    RatLocoTrack rat;
    rat.Reset();
    EXPECT_EQ(rat.m_bKeepNodeAlive, 1);
    rat.Begin(&context_);
    int kept = 0, refused = 0;
    for (int i = 0; i < 200; ++i) {
        rat.m_bHasDestination = false;  // a fresh pick every time
        NextIntervalFrame();
        rat.UpdateStatus();
        rat.UpdateState();
        ASSERT_EQ(rat.m_nState, RatLocoTrack::kWander);
        if (!rat.m_bHasDestination) {
            ++refused;
            continue;
        }
        ++kept;
        EXPECT_GE(CCollision::DistToLine2D(CVector(0, 0, 0), rat.m_vecDestination, player->GetPosition()),
                  rat.m_fFleeDistance);
        const float reach = (rat.m_vecDestination - CVector(0, 0, 0)).Magnitude();
        EXPECT_GE(reach, 5.0f - 1e-3f);
        EXPECT_LE(reach, 10.0f + 1e-3f);
    }
    EXPECT_GT(kept, 50);
    EXPECT_GT(refused, 10);
    // The player steps up close: the rat flees to beyond its safe distance.
    player->SetPosition(CVector(1.0f, 0.0f, 0.0f));
    ++CTimer::m_FrameCounter;
    EXPECT_TRUE(rat.Update(0.02f));
    EXPECT_EQ(rat.m_nState, RatLocoTrack::kFlee);
    EXPECT_NEAR((rat.m_vecDestination - player->GetPosition()).Magnitude(), rat.m_fSafeDistance + 1.0f, 1e-3f);
    EXPECT_LT(rat.m_vecDestination.x, 0.0f) << "away from the player";
}

// A rat that smells food runs for it; when it cannot get there it pauses
// for 3 s, and after the pause it looks for no food for 10 s.
TEST_F(SpecialLoco, TheRatPausesWhenStuckAndThenIgnoresFoodForTenSeconds) {
    CWorld::Player.m_pPed = Ped(CVector(-30.0f, -30.0f, 0.0f));
    if (CStimulusBuffer::m_spInstance == nullptr) {
        CStimulusBuffer::Initialise();
        startedStimuli_ = true;
    }
    mover_->SetPosition(CVector(36.0f, 0.0f, 0.0f));
    const CVector food(44.0f, 0.0f, 0.0f);  // past the floor's edge: no way there
    CStimulusBuffer::AddStimulus(29, mover_, nullptr, &food, 20.0f, 20.0f);
    RatLocoTrack rat;
    rat.Reset();
    rat.Begin(&context_);
    NextIntervalFrame();
    rat.UpdateStatus();
    rat.UpdateState();
    ASSERT_EQ(rat.m_nState, RatLocoTrack::kGoForFood);
    EXPECT_EQ(rat.m_vecDestination.x, food.x);
    ++CTimer::m_FrameCounter;
    rat.Update(0.02f);
    ASSERT_EQ(rat.m_nState, RatLocoTrack::kPause) << "no way to the food";
    const uint32_t paused = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds = paused + 2900;
    rat.Update(0.02f);
    EXPECT_EQ(rat.m_nState, RatLocoTrack::kPause);
    CTimer::m_snTimeInMilliseconds = paused + 3001;
    rat.Update(0.02f);
    EXPECT_EQ(rat.m_nState, RatLocoTrack::kWander);
    const uint32_t resumed = CTimer::m_snTimeInMilliseconds;
    for (uint32_t t : {resumed + 100u, resumed + 9900u}) {
        CTimer::m_snTimeInMilliseconds = t;
        EXPECT_FALSE(rat.FindPickup()) << "still cooling down at " << t - resumed;
    }
    CTimer::m_snTimeInMilliseconds = resumed + 10001u;
    EXPECT_TRUE(rat.FindPickup());
}

// The gait wiggles the motion direction from side to side, keeping it a
// unit vector.
TEST_F(SpecialLoco, TheRatsGaitWiggles) {
    CWorld::Player.m_pPed = Ped(CVector(30.0f, 30.0f, 0.0f));
    RatLocoTrack rat;
    rat.Reset();
    rat.Begin(&context_);
    ActionIntention& intention = *mover_->GetActionIntention();
    float least = 1.0f, most = -1.0f;
    for (int i = 0; i < 120; ++i) {
        intention.m_IntentionVectors[0] = CVector(0.0f, 1.0f, 0.0f);
        rat.ApplyWiggle();
        const CVector m = intention.m_IntentionVectors[0];
        EXPECT_NEAR(m.Magnitude(), 1.0f, 1e-4f);
        least = std::min(least, m.x);
        most = std::max(most, m.x);
    }
    EXPECT_LT(least, -0.4f);
    EXPECT_GT(most, 0.4f);
}

// A jump to a landing the ped never reaches is tried three times, each
// try ending 3 s after take-off, and then given up with its objective;
// the never-offscreen count the track raised is given back at its end.
TEST_F(SpecialLoco, AJumpIsTriedThreeTimesThenGivenUp) {
    const CVector takeOff(0.0f, 0.0f, 0.0f), landing(3.0f, 0.0f, 2.0f);
    ASSERT_TRUE(mover_->m_ObjectiveQueue.AddObjective(new JumpObjective(mover_, takeOff, 0.0f, 0.6f, landing)));
    JumpLocoTrack jump;
    jump.Reset();
    EXPECT_EQ(jump.m_bKeepNodeAlive, 1);
    jump.Begin(&context_);
    EXPECT_EQ(mover_->m_nNeverOffScreen, 1);
    int jumps = 0, frames = 0;
    bool running = true;
    while (running && frames < 100) {
        running = jump.Update(0.02f);
        jumps += Requested(ActionIntention::JUMP) ? 1 : 0;
        CTimer::m_snTimeInMilliseconds += 1000;
        ++frames;
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(jumps, 3);
    EXPECT_EQ(mover_->m_ObjectiveQueue.GetNumObjectives(), 0u) << "the objective is given up";
    jump.End();
    EXPECT_EQ(mover_->m_nNeverOffScreen, 0);

    // Without a landing point the jump is over as soon as the ped is no
    // longer in the air.
    ASSERT_TRUE(mover_->m_ObjectiveQueue.AddObjective(new JumpObjective(mover_, takeOff, 1.0f, 0.6f)));
    JumpLocoTrack hop;
    hop.Reset();
    hop.Begin(&context_);
    EXPECT_TRUE(hop.Update(0.02f));
    EXPECT_TRUE(Requested(ActionIntention::JUMP));
    EXPECT_NEAR(mover_->GetActionIntention()->m_fThrottle, 0.6f, 1e-6f);
    EXPECT_FALSE(hop.Update(0.02f));
    EXPECT_EQ(mover_->m_ObjectiveQueue.GetNumObjectives(), 0u);
    hop.End();
    EXPECT_EQ(mover_->m_nNeverOffScreen, 0);
    // No objective: nothing to do.
    JumpLocoTrack idle;
    idle.Reset();
    idle.Begin(&context_);
    EXPECT_FALSE(idle.Update(0.02f));
    idle.End();
    EXPECT_EQ(mover_->m_nNeverOffScreen, 0);
}

// A snow spot that cannot be reached: the stored request is posted and
// the node is kept one more second; no spot at all ends it at once.
TEST_F(SpecialLoco, AnUnreachableSnowSpotKeepsTheNodeOneSecond) {
    PedMemory& memory = *mover_->GetPedMemory();
    SeekToSnowTrack snow;
    snow.Reset();
    EXPECT_EQ(snow.m_Request, ActionIntention::ACTION);
    snow.Begin(&context_);
    EXPECT_FALSE(snow.Update(0.02f)) << "no spot found";
    memory.m_bSurfaceFound = true;
    memory.m_vecSurfacePosition = CVector(70.0f, 70.0f, 0.0f);  // off the floor
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    EXPECT_TRUE(snow.Update(0.02f));
    EXPECT_TRUE(Requested(ActionIntention::ACTION));
    CTimer::m_snTimeInMilliseconds = start + 900;
    EXPECT_TRUE(snow.Update(0.02f));
    CTimer::m_snTimeInMilliseconds = start + 1001;
    EXPECT_FALSE(snow.Update(0.02f));
    memory.m_bSurfaceFound = false;

    // A reachable surface is walked to; one that cannot be reached is
    // forgotten.
    SeekToSurfaceTrack surface;
    surface.Reset();
    surface.Begin(&context_);
    memory.m_bSurfaceFound = true;
    memory.m_vecSurfacePosition = CVector(8.0f, 0.0f, 0.0f);
    EXPECT_TRUE(surface.Update(0.02f));
    EXPECT_GT(mover_->GetActionIntention()->m_IntentionVectors[0].x, 0.9f);
    memory.m_vecSurfacePosition = CVector(70.0f, 70.0f, 0.0f);
    EXPECT_FALSE(surface.Update(0.02f));
    EXPECT_FALSE(memory.m_bSurfaceFound);
}

}  // namespace
