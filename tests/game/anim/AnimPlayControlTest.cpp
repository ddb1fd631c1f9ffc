/*
 * Drives the manager's play control on one object: adding tracks to layers, playing, stopping and
 * setting times on them, replacing them and taking them away. No frame update runs, so the checks
 * see the state each call leaves behind, such as blend timers, tracker slots and blend-out stacks.
 * Tracks come from a pool shared by the whole program, which the fixture restarts around each
 * test. A replaced or removed track may live on in its layer's blend-out stack, where it no longer
 * counts in m_nTracks.
 */
#include <gtest/gtest.h>

#include "game/anim/AnimationManager.h"
#include "game/anim/AnimTestData.h"

namespace {

using M = RV_AnimationManager;

// An object whose model's hierarchy holds two resident animations of 2 s
// and two weight sets (the second with a 0.4 s default blend).
struct PlayFixture : ::testing::Test {
    AM_Hierarchy h;
    AM_Model model;
    AM_RenObj obj;
    void SetUp() override {
        // Shutting the pool down first drops whatever an earlier test left in it, so that InUse()
        // counts this test's tracks alone.
        AM_AnimTrack::Shutdown();
        AM_AnimTrack::Init();
        animtest::TwoClipHierarchy(h);
        h.m_pWeightSets = new AM_WeightSet[2];
        h.m_numWeightSets = 2;
        // This is the blend time a call gets when it passes -1. Set 0 is the one that layer 0
        // uses.
        h.m_pWeightSets[1].m_fValue = 0.4f;
        model.m_pHierarchy = &h;
        obj.m_pModel = &model;
    }
    // Stacked and current tracks go back before the pool is shut down. Each layer pointer is
    // cleared after its Free, so the object holds no track that has already been returned when it
    // is destroyed.
    void TearDown() override {
        for (unsigned int l = 0; l < AM_RenObj::kLayers; ++l) {
            obj.ClearBlendStack(l);
            if (obj.m_apAnimTracks[l] != nullptr) obj.m_apAnimTracks[l]->Free();
            obj.m_apAnimTracks[l] = nullptr;
        }
        AM_AnimTrack::Shutdown();
        model.m_pHierarchy = nullptr;
    }
    AM_WeightSet* Upper() { return &h.m_pWeightSets[1]; }
};

TEST_F(PlayFixture, AddTrackChecksItsArguments) {
    AM_AnimTrack* t = nullptr;
    struct Case {
        float weight;
        int layer;
        int result;
    };
    // Layers run from 0 to 6, with -1 as a request for a free one, so -2 and 7 give 22. Weights
    // must lie between 0 and 1, apart from exactly -1; 1.5 and -0.5 give 2.
    const Case cases[] = {{0.5f, -2, 22}, {0.5f, 7, 22}, {1.5f, 1, 2}, {-0.5f, 1, 2}, {-1.0f, 1, 0}, {1.0f, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &t, 0.5f, c.weight, c.layer), c.result);
    // Weight -1 is a fade in from nothing.
    EXPECT_FLOAT_EQ(obj.m_apAnimTracks[1]->m_fBlendAmount, 0.0f);
    // The sign of the timer gives the direction: negative while fading in, positive while fading
    // out, as in RemovingATrack.
    EXPECT_FLOAT_EQ(obj.m_apAnimTracks[1]->m_fBlendTimer, -0.5f);
    // Only the last two cases succeeded, and refused calls must not add to the count.
    EXPECT_EQ(obj.m_nTracks, 2);
    EXPECT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, nullptr, &t, 0.5f, 1.0f, 1), 22);
    EXPECT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(nullptr, Upper(), &t, 0.5f, 1.0f, 1), 22);

    AM_RenObj bare;
    // An object without a model gives 11; one whose model has no hierarchy gives 18.
    EXPECT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&bare, Upper(), &t, 0.5f, 1.0f, 1), 11);
    AM_Model noSkeleton;
    bare.m_pModel = &noSkeleton;
    EXPECT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&bare, Upper(), &t, 0.5f, 1.0f, 1), 18);
}

// The call asks for the upper set, a 0.5 s blend and a weight of 0.3, and layer 0 overrides all
// three: it gets weight set 0, full weight and no fade.
TEST_F(PlayFixture, LayerZeroIsWholeBodyAndInAtOnce) {
    AM_AnimTrack* t = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &t, 0.5f, 0.3f, 0), 0);
    EXPECT_EQ(t->m_pWeightSet, &h.m_pWeightSets[0]);
    EXPECT_FLOAT_EQ(t->m_fBlendAmount, 1.0f);
    EXPECT_FLOAT_EQ(t->m_fBlendTimer, 0.0f);
    // The same layer reuses its track; -1 blend is the weight set's.
    AM_AnimTrack* again = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &again, -1.0f, 0.2f, 3), 0);
    // The weight set's 0.4 s is stored as a negative value because the track is fading in.
    EXPECT_FLOAT_EQ(again->m_fBlendTime, -0.4f);
    EXPECT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &again, 0.0f, 1.0f, 3), 0);
    // Layers 0 and 3 hold one track each; the second call for layer 3 added none.
    EXPECT_EQ(obj.m_nTracks, 2);
}

// Layer 2 is taken first so that the search has a gap to step over. Once all seven are full the
// call gives 14 and sets the caller's pointer to null, so the old track is not mistaken for a new
// one.
TEST_F(PlayFixture, LayerMinusOneTakesTheLowestEmptyLayerUntilAllAreFull) {
    AM_AnimTrack* t = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &t, 0.0f, 1.0f, 2), 0);
    for (int expected : {0, 1, 3, 4, 5, 6}) {
        ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &t, 0.0f, 1.0f, -1), 0);
        EXPECT_EQ(t->m_nLayer, expected);
    }
    EXPECT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &t, 0.0f, 1.0f, -1), 14);
    EXPECT_EQ(t, nullptr);
}

TEST_F(PlayFixture, PlayExclusiveMakesALayerZeroTrackAndTimesAreClamped) {
    ASSERT_EQ(M::gAnimationManager.PlayAnimExclusive(&obj, 1, nullptr, 0, 1.0f, 0.0f), 0);
    AM_AnimTrack* t = obj.m_apAnimTracks[0];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(obj.m_nTracks, 1);
    EXPECT_EQ(t->GetAnimIndex(0), 1);
    EXPECT_EQ(t->m_aTrackers[1].m_nFlags, 0u);
    // Playing an animation takes a reference on its group.
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 1);

    struct Case {
        float time;
        int result;
        float stored;
    };
    // The clips last 2 s. A time outside 0 to 2 is reported with 2 but still applied at the
    // nearest end, so 2.5 is stored as 2.0, while 2.0 itself is valid.
    const Case cases[] = {{-0.1f, 2, 0.0f}, {2.0f, 0, 2.0f}, {2.5f, 2, 2.0f}, {0.75f, 0, 0.75f}};
    for (const Case& c : cases) {
        // With no track given, the call acts on the layer 0 track.
        EXPECT_EQ(M::gAnimationManager.SetAnimTime(&obj, nullptr, 0, c.time), c.result) << c.time;
        float now = -1.0f;
        EXPECT_EQ(M::gAnimationManager.GetAnimTime(&obj, t, 0, &now), 0);
        EXPECT_FLOAT_EQ(now, c.stored);
        // The previous time moves along with the current one, so a jump leaves no span between
        // them.
        EXPECT_FLOAT_EQ(t->m_aTrackers[0].m_fPrevTime, c.stored);
    }
    // Slot 1 exists but plays nothing, which gives 30; slot 2 is past the two trackers of a track
    // and gives 4.
    EXPECT_EQ(M::gAnimationManager.SetAnimTime(&obj, t, 1, 0.5f), 30);
    EXPECT_EQ(M::gAnimationManager.SetAnimTime(&obj, nullptr, 2, 0.5f), 4);
    EXPECT_EQ(M::gAnimationManager.PlayAnimBlend(&obj, 5, t, 0, 1.0f, 0, 1.0f, 0.0f), 2);
    // The refused index 5 must leave the running animation in place.
    EXPECT_EQ(t->GetAnimIndex(0), 1);

    // Slot -1 is not an error here; the stop reaches slot 0.
    EXPECT_EQ(M::gAnimationManager.StopAnimation(&obj, t, -1), 0);
    EXPECT_EQ(t->m_aTrackers[0].m_nFlags & AM_AnimTracker::kPlaying, 0u);
    EXPECT_EQ(M::gAnimationManager.SetAnimPlayRate(&obj, t, 0, -2.0f), 0);
    EXPECT_FLOAT_EQ(t->m_aTrackers[0].m_fRate, -2.0f);
    EXPECT_EQ(M::gAnimationManager.ContinueAnimation(&obj, t, 0), 0);
    EXPECT_NE(t->m_aTrackers[0].m_nFlags & AM_AnimTracker::kPlaying, 0u);
}

TEST_F(PlayFixture, AReplacedLoopingTrackFadesFromTheStackAndOthersStopAtOnce) {
    AM_AnimTrack* first = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &first, 0.0f, 1.0f, 2), 0);
    // 0x2 makes the animation loop, and that is what sends this track to the stack when it is
    // replaced.
    ASSERT_EQ(M::gAnimationManager.PlayAnimBlend(&obj, 0, first, 0x2, 1.0f, 0, 1.0f, 0.0f), 0);

    // The new track takes over the layer through the play call, which also moves the old one out.
    AM_AnimTrack* second = obj.GetAnimNewTrack(2);
    ASSERT_EQ(M::gAnimationManager.PlayAnimBlend(&obj, 1, second, 0, 1.0f, 0, 1.0f, 0.0f), 0);
    EXPECT_EQ(obj.m_apAnimTracks[2], second);
    ASSERT_EQ(obj.m_aBlendOutStacks[2].GetCount(), 1);
    EXPECT_EQ(obj.m_aBlendOutStacks[2].Front()->GetAnimIndex(0), 0);
    EXPECT_EQ(obj.m_nTracks, 1);

    // second does not loop: replacing it stacks nothing.
    AM_AnimTrack* third = obj.GetAnimNewTrack(2);
    // Plays in slot 1 with a mix of 0.5 and a rate of -1. The negative rate makes it start at 2.0,
    // the clip's end.
    ASSERT_EQ(M::gAnimationManager.PlayAnimBlend(&obj, 0, third, 0, 0.5f, 1, -1.0f, 0.0f), 0);
    EXPECT_EQ(obj.m_aBlendOutStacks[2].GetCount(), 1);
    EXPECT_FLOAT_EQ(third->m_fMix, 0.5f);
    EXPECT_FLOAT_EQ(third->m_aTrackers[1].m_fTime, 2.0f);  // backwards from the end
    // The two are third and the stacked copy of the first animation; second has gone back to the
    // pool.
    EXPECT_EQ(AM_AnimTrack::InUse(), 2);
}

TEST_F(PlayFixture, RemovingATrack) {
    AM_AnimTrack stray;
    // A track that sits on none of the object's layers is accepted and nothing is done.
    EXPECT_EQ(M::gAnimationManager.RemoveAnimTrackFromRenObj(&obj, &stray, 0.0f), 0);
    EXPECT_EQ(M::gAnimationManager.RemoveAnimTrackFromRenObj(&obj, nullptr, 0.0f), 22);

    AM_AnimTrack* t = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &t, 0.0f, 1.0f, 2), 0);
    // Blending out: play control refuses the track until it has gone.
    EXPECT_EQ(M::gAnimationManager.RemoveAnimTrackFromRenObj(&obj, t, -1.0f), 0);
    // -1 takes the 0.4 s of the track's weight set. The track stays on its layer while the timer
    // runs.
    EXPECT_FLOAT_EQ(t->m_fBlendTimer, 0.4f);
    // A second pointer is passed so that t still names the track, whatever the call does to its
    // argument.
    AM_AnimTrack* given = t;
    EXPECT_EQ(M::gAnimationManager.ConfirmTrackLayer(&obj, given, 0), 36);
    EXPECT_EQ(obj.m_apAnimTracks[2], t);

    // At once: a copy fades from the stack and the layer empties.
    EXPECT_EQ(M::gAnimationManager.RemoveAnimTrackFromRenObj(&obj, t, 0.0f), 0);
    EXPECT_EQ(obj.m_apAnimTracks[2], nullptr);
    EXPECT_EQ(obj.m_nTracks, 0);
    EXPECT_EQ(obj.m_aBlendOutStacks[2].GetCount(), 1);

    // A whole-body track without a weight set goes at once for -1.
    ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, Upper(), &t, 0.0f, 1.0f, 4), 0);
    // With no weight set there is no default blend time to look up, so -1 acts like 0.
    t->m_pWeightSet = nullptr;
    EXPECT_EQ(M::gAnimationManager.RemoveAnimTrackFromRenObj(&obj, t, -1.0f), 0);
    EXPECT_EQ(obj.m_apAnimTracks[4], nullptr);
}

TEST_F(PlayFixture, PlayTrackPutsAPreparedTrackOnALayer) {
    AM_AnimTrack* a = AM_AnimTrack::Create();
    AM_AnimTrack* b = AM_AnimTrack::Create();
    EXPECT_EQ(M::gAnimationManager.PlayTrack(&obj, a, 5), 0);
    EXPECT_EQ(a->m_nLayer, 5);
    EXPECT_EQ(M::gAnimationManager.PlayTrack(&obj, b, 5), 0);
    EXPECT_EQ(obj.m_apAnimTracks[5], b);
    EXPECT_EQ(obj.m_nTracks, 1);
    // The replaced track goes to the stack although nothing was ever played on it, unlike
    // PlayAnimBlend, which stacks only a looping one.
    EXPECT_EQ(obj.m_aBlendOutStacks[5].GetCount(), 1);
    EXPECT_EQ(M::gAnimationManager.PlayTrack(&obj, b, 7), 22);
}

}  // namespace
