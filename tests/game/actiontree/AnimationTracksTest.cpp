/*
 * Checks the action tree's animation tracks and the tracks that write the parameter those
 * animations are posed from. Most tests share a fixture: a hand-built hierarchy of four clips, two
 * render objects that use it, and a ped whose context points at a float in the fixture. A test
 * calls Reset, sets the track's fields, calls Begin with that context and steps time by hand
 * through Update. It then reads back the return value, the layer's animation track or the shared
 * float. The dialogue line, camera context, clock and sound queue are global, so the tests that
 * change them put them back or leave them empty.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/AnimationDriverTracks.h"
#include "game/actiontree/tracks/AnimationTrack.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/actiontree/tracks/JointDriverTracks.h"
#include "game/actiontree/tracks/ParametricTracks.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/JointConstraint.h"
#include "game/camera/CameraManager.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Animations of the test hierarchy, each 2 s long; the base pose is not
// animation 0, so the two fallbacks differ.
const char* const kTrackClipNames[] = {"SKETCH/IDLE", "C_PLAYER/BASE", "SKETCH/WAVE", "RAT_PED/BASE"};
// Must equal the number of names above, since SetUp indexes both arrays with it. The order matters
// too: the tests expect index 1 for a missing clip on the ped's own object, 3 when the ped is a
// rat, 0 on another object and 2 for the clip that is found.
constexpr int kTrackClips = 4;

// A ped whose render object plays the hierarchy above, with its animation
// speed stat at 100 and a parameter in its context.
class AnimTracks : public ::testing::Test {
protected:
    // Runs once for the suite, ahead of the first SetUp, because SetUp makes a ped and a ped needs
    // the pools.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    // Fills the hierarchy by hand instead of loading it. The arrays are marked as owned by h, and
    // TearDown deletes none of them itself.
    void SetUp() override {
        // Shut down first, so that Init starts afresh whatever an earlier test left behind.
        AM_AnimTrack::Shutdown();
        AM_AnimTrack::Init();
        h.m_bOwnsArrays = true;
        h.m_pAnimations = new AM_Animation[kTrackClips];
        h.m_numAnimations = kTrackClips;
        h.m_pGroups = new AM_AnimGroup[1];
        h.m_numGroups = 1;
        h.m_pGroups[0].m_nFlags = AM_AnimGroup::kResident;
        h.m_pWeightSets = new AM_WeightSet[2];
        h.m_numWeightSets = 2;
        for (int i = 0; i < kTrackClips; ++i) {
            h.m_pAnimations[i].m_fLength = 2.0f;
            h.m_pAnimations[i].m_fBlendTime = 0.3f;
            h.m_pAnimations[i].m_pHierarchy = &h;
            h.m_pAnimations[i].m_nIndex = static_cast<int16_t>(i);
            // Hashed names stand in for the names themselves, so a test asks for a missing clip
            // simply by using a name that is not in the table.
            h.m_pAnimations[i].m_nNameHash = HashUCstring(kTrackClipNames[i]);
        }
        model.m_pHierarchy = &h;
        body.m_pModel = &model;
        other.m_pModel = &model;
        ped = new CPed();
        // At 100 the stat leaves play rates as they are, so times in the tests can be read as
        // plain seconds. The speed matching test lowers it to 50 to see the scaling.
        ped->SetStat(20, 100);
        ped->m_pAnimInstance = &body;
        context.m_Ped = ped;
        // Tracks read and write the parameter through this pointer, which lets a test set the
        // input and check the output without asking the ped.
        context.m_pParametricValue = &parameter;
    }
    // The order matters. Layers are emptied and their tracks freed while the track system still
    // runs, and only then is it shut down. The render objects and the hierarchy are members of the
    // fixture, so the ped and the model drop their pointers to them before either is destroyed.
    void TearDown() override {
        for (AM_RenObj* object : {&body, &other}) {
            for (unsigned l = 0; l < AM_RenObj::kLayers; ++l) {
                object->ClearBlendStack(l);
                if (object->m_apAnimTracks[l] != nullptr) object->m_apAnimTracks[l]->Free();
                object->m_apAnimTracks[l] = nullptr;
            }
        }
        AM_AnimTrack::Shutdown();
        context.m_Ped = nullptr;
        ped->m_pAnimInstance = nullptr;
        delete ped;
        model.m_pHierarchy = nullptr;
    }
    // Gives -99 for an empty layer, which is no clip's index, so a failed check tells "nothing
    // plays" apart from clip 0.
    int PlayingIndex(const AM_RenObj& object, int layer = 0) const {
        const AM_AnimTrack* track = object.GetAnimTrack(static_cast<unsigned>(layer));
        return track != nullptr ? track->GetAnimIndex(0) : -99;
    }

    // Members are destroyed in reverse order, so the render objects go before the model they use,
    // and the model before the hierarchy. Keep them declared in this order.
    AM_Hierarchy h;
    AM_Model model;
    AM_RenObj body, other;
    CPed* ped = nullptr;
    ActionContext context;
    float parameter = 0.0f;
};

// Plays on an object other than the owner ped's own.
struct OnOtherObject : AnimationTrack {
    // Has to be set after Reset and before Begin, which is when the track takes its render object.
    AM_RenObj* target = nullptr;
    void initRenderObject() override { m_pRenderObject = target; }
};

// The first track falls back to clip 1 on the ped's own object, the second to clip 0 because its
// object is not the ped's. The rat flag is set only after the first Begin, so the third track
// shows that the base pose is chosen as each track begins.
TEST_F(AnimTracks, AMissingAnimationPlaysTheBasePoseOnlyOnThePedsOwnObject) {
    AnimationTrack own;
    own.Reset();
    own.m_AnimName = ActionTreeName("SKETCH/NOT_THERE");
    EXPECT_TRUE(own.Begin(&context));
    EXPECT_EQ(PlayingIndex(body), 1);
    EXPECT_EQ(own.m_bPlaying, 1);

    OnOtherObject elsewhere;
    elsewhere.Reset();
    elsewhere.target = &other;
    elsewhere.m_AnimName = ActionTreeName("SKETCH/NOT_THERE");
    EXPECT_TRUE(elsewhere.Begin(&context));
    EXPECT_EQ(PlayingIndex(other), 0);

    ped->m_bIsRat = true;
    AnimationTrack rat;
    rat.Reset();
    rat.m_AnimName = ActionTreeName("SKETCH/NOT_THERE");
    rat.Begin(&context);
    EXPECT_EQ(PlayingIndex(body), 3);
}

// The start time is in place as soon as Begin returns; no Update is needed to reach 0.5.
TEST_F(AnimTracks, AFoundAnimationPlaysFromItsStartTime) {
    AnimationTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    track.m_fStartTime = 0.5f;
    ASSERT_TRUE(track.Begin(&context));
    EXPECT_EQ(PlayingIndex(body), 2);
    EXPECT_FLOAT_EQ(body.GetAnimTrack(0)->GetAnimTime(0), 0.5f);
}

// Update after a failed Begin must also return false, so the caller does not keep a track alive
// that plays nothing. A context without a ped fails in the same way as a ped without a render
// object.
TEST_F(AnimTracks, WithoutARenderObjectNothingPlays) {
    ped->m_pAnimInstance = nullptr;
    AnimationTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    EXPECT_FALSE(track.Begin(&context));
    EXPECT_FALSE(track.Update(0.1f));
    ActionContext empty;
    EXPECT_FALSE(track.Begin(&empty));
}

// One Update of dt from the start of a 2 s animation.
TEST_F(AnimTracks, EndTimesAndPlayModes) {
    // An end of -1 means none was given, so mode 0 runs to the clip's 2 s. Reaching the end
    // exactly counts as the end: with an end of 1.0 a step of 0.5 continues and a step of 1.0 does
    // not.
    struct Case {
        int mode;
        float end;
        float dt;
        bool continues;
    };
    const Case cases[] = {
        {0, -1.0f, 1.5f, true},  {0, -1.0f, 2.0f, false}, {0, 1.0f, 0.5f, true}, {0, 1.0f, 1.0f, false},
        {0, 5.0f, 1.5f, true},   {0, 5.0f, 2.0f, false},  // beyond the length: as if absent
        {1, -1.0f, 2.5f, true},                           // held on its last frame
        {2, 1.0f, 100.0f, true},                          // looping never ends by itself
    };
    for (const Case& c : cases) {
        AnimationTrack track;
        track.Reset();
        track.m_AnimName = ActionTreeName("SKETCH/WAVE");
        track.m_PlayMode = c.mode;
        track.m_fEndTime = c.end;
        ASSERT_TRUE(track.Begin(&context));
        EXPECT_EQ(track.Update(c.dt), c.continues) << c.mode << " " << c.end << " " << c.dt;
        // Continuing and playing are separate things. In mode 1 the track goes on after 2.5 s
        // while its tracker is stopped; in mode 0 the track ends but leaves the tracker's playing
        // flag set.
        const bool stopped = (body.GetAnimTrack(0)->m_aTrackers[0].m_nFlags & AM_AnimTracker::kPlaying) == 0;
        EXPECT_EQ(stopped, c.mode == 1) << c.mode;
    }
}

// Unlike the plain track, which treats an end of 5 s on a 2 s clip as absent, this one keeps it:
// 2.5 s in, it still continues. The second step of 5.0 reaches the end whether or not the first is
// counted with it.
TEST_F(AnimTracks, TheReverseParametricTrackHonoursAnEndTimeBeyondTheLength) {
    AnimationReverseParametricTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    track.m_fEndTime = 5.0f;
    ASSERT_TRUE(track.Begin(&context));
    EXPECT_TRUE(track.Update(2.5f));
    EXPECT_FALSE(track.Update(5.0f));
    // The time (0) maps onto the parameter range, clamped.
    EXPECT_FLOAT_EQ(parameter, 0.0f);
}

// The ped does not move, so there is no speed to match and the ordinary rate stays: 2.0 times
// 50/100 gives 1.0.
TEST_F(AnimTracks, MatchingTheSpeedOfAStandingPedKeepsTheStatScaledRate) {
    ped->SetStat(20, 50);
    AnimationTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    track.m_bMatchSpeed = 1;
    track.m_fPlayRate = 2.0f;
    ASSERT_TRUE(track.Begin(&context));
    EXPECT_FLOAT_EQ(track.m_fEffectiveRate, 1.0f);
}

TEST_F(AnimTracks, ForcedAnimationUpdateIsRestoredAtTheEnd) {
    AnimationTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    track.m_bForceAnimUpdate = 1;
    // Without this check the last one would prove little, as the flag must start clear for End to
    // be seen putting it back.
    ASSERT_FALSE(ped->GetFlag(EF_ALWAYS_ANIMATE));
    track.Begin(&context);
    EXPECT_TRUE(ped->GetFlag(EF_ALWAYS_ANIMATE));
    track.End();
    EXPECT_FALSE(ped->GetFlag(EF_ALWAYS_ANIMATE));
}

TEST_F(AnimTracks, AnUpperLayerTakesItsWeightSetAndLeavesAtTheEnd) {
    AnimationTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    track.m_Layer = 2;
    // With no blend out, End takes the track off the layer at once. Nothing advances the animation
    // here, so a layer that had to fade would still be there at the last check.
    track.m_fBlendOut = 0.0f;
    ASSERT_TRUE(track.Begin(&context));
    ASSERT_NE(body.GetAnimTrack(2), nullptr);
    EXPECT_EQ(body.GetAnimTrack(2)->m_pWeightSet, &h.m_pWeightSets[0]);
    track.End();
    EXPECT_EQ(body.GetAnimTrack(2), nullptr);
}

TEST_F(AnimTracks, ADialogueAnimationWaitsHeldUntilTheLineSpeaks) {
    DialogLineTrack line;
    // The current line is a static pointer and this one is a local, so it has to be cleared before
    // the test returns.
    DialogLineTrack::CurrentLine = &line;
    DialogAnimationTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    track.m_Participant = DialogAnimationTrack::kOwnerSelector;
    track.Begin(&context);
    // Begin has already put the clip on the layer, only stopped. The reference stays good through
    // the updates because the same tracker is set playing later, not replaced.
    const AM_AnimTracker& tracker = body.GetAnimTrack(0)->m_aTrackers[0];
    EXPECT_EQ(tracker.m_nFlags & AM_AnimTracker::kPlaying, 0u);
    EXPECT_TRUE(track.Update(0.1f));
    EXPECT_EQ(track.m_bStarted, 0);
    line.HasStarted(true);
    EXPECT_TRUE(track.Update(0.1f));
    EXPECT_EQ(track.m_bStarted, 1);
    EXPECT_NE(tracker.m_nFlags & AM_AnimTracker::kPlaying, 0u);
    DialogLineTrack::CurrentLine = nullptr;
}

// The falling case shows that the output may run downwards: 0.25 of the way from 2 to 0 is 1.5.
// With the empty range 1 to 1, an x of 1 is at the high end and gives the high output, 8.
TEST(GetInterpolated, ClampsAtBothEndsAndIsStraightBetween) {
    struct Case {
        float x, inLow, inHigh, outLow, outHigh, expected;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 10.0f, 20.0f, 15.0f}, {1.0f, 0.0f, 1.0f, 10.0f, 20.0f, 20.0f},
        {3.0f, 0.0f, 1.0f, 10.0f, 20.0f, 20.0f}, {0.0f, 0.0f, 1.0f, 10.0f, 20.0f, 10.0f},
        {-2.0f, 0.0f, 1.0f, 10.0f, 20.0f, 10.0f}, {0.25f, 0.0f, 1.0f, 2.0f, 0.0f, 1.5f},  // falling
        {1.0f, 1.0f, 1.0f, 4.0f, 8.0f, 8.0f},    // an empty input range divides nothing
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetInterpolated(c.x, c.inLow, c.inHigh, c.outLow, c.outHigh), c.expected) << c.x;
}

// The parameter is a fraction of the clip: 0.25 of 2 s is 0.5 s, and 0.75 is 1.5 s. The time
// before the move is kept as the previous time, and the tracker stays stopped so that the clock
// cannot move it as well.
TEST_F(AnimTracks, TheParametricTrackHoldsTheMappedTime) {
    AnimationParametricTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    parameter = 0.25f;
    ASSERT_TRUE(track.Begin(&context));
    AM_AnimTrack* anim = body.GetAnimTrack(0);
    EXPECT_FLOAT_EQ(anim->GetAnimTime(0), 0.5f);
    parameter = 0.75f;
    EXPECT_TRUE(track.Update(0.1f));
    EXPECT_FLOAT_EQ(anim->GetAnimTime(0), 1.5f);
    EXPECT_FLOAT_EQ(anim->m_aTrackers[0].m_fPrevTime, 0.5f);
    EXPECT_EQ(anim->m_aTrackers[0].m_nFlags & AM_AnimTracker::kPlaying, 0u);
}

TEST_F(AnimTracks, ATrackerCountsAWrapAsTheShortWayRound) {
    struct Case {
        float threshold;
        bool moving;
    };
    // The trackers are never ended, so the count coming back to this value shows that destroying
    // one also gives up its place. The global static flag is checked only from zero, since other
    // live trackers could hold it either way.
    const int before = ParametricTrackerTrack::NumInstances;
    for (const Case& c : {Case{0.05f, false}, Case{0.03f, true}}) {
        ParametricTrackerTrack tracker;
        tracker.Reset();
        tracker.m_fStartThreshold = c.threshold;
        parameter = 0.98f;
        tracker.Begin(&context);
        parameter = 0.02f;  // 0.04 past the wrap, not 0.96 back
        tracker.Update(0.1f);
        EXPECT_EQ(tracker.m_bStatic == 0, c.moving) << c.threshold;
    }
    EXPECT_EQ(ParametricTrackerTrack::NumInstances, before);
    if (before == 0) {
        EXPECT_TRUE(g_bParametricIsStatic);
    }
}

// In absolute mode an input of -1 to 1 is spread over the range, so with 2 to 4 an input of 0
// lands on 3. The input comes from the camera's context while the result goes to the ped's, so the
// two floats must not be the same one.
TEST_F(AnimTracks, TheControllersAbsoluteModeSpansMinimumToMaximum) {
    float cameraValue = 0.0f;
    ActionContext camera;
    camera.m_pParametricValue = &cameraValue;
    ActionContext* saved = g_CameraManager.m_pActionContext;
    // The camera manager is global and this context is a local, so the saved pointer has to go
    // back before the test returns.
    g_CameraManager.m_pActionContext = &camera;
    struct Case {
        float input, expected;
    };
    for (const Case& c : {Case{0.0f, 3.0f}, Case{-1.0f, 2.0f}, Case{1.0f, 4.0f}}) {
        ParametricAnimationControllerTrack track;
        track.Reset();
        track.m_bFromCamera = 1;
        track.m_bAbsolute = 1;
        track.m_fMinimum = 2.0f;
        track.m_fMaximum = 4.0f;
        cameraValue = c.input;
        track.Begin(&context);
        track.Update(0.1f);
        EXPECT_FLOAT_EQ(parameter, c.expected) << c.input;
    }
    // Relative with wrap-around: 3.5 + 1.5 wraps to 3.0 within 2..4.
    ParametricAnimationControllerTrack wrap;
    wrap.Reset();
    wrap.m_bFromCamera = 1;
    wrap.m_bWrap = 1;
    wrap.m_fMinimum = 2.0f;
    wrap.m_fMaximum = 4.0f;
    wrap.m_fStartValue = 3.5f;
    wrap.m_fRate = 1.5f;
    cameraValue = 1.0f;
    wrap.Begin(&context);
    // The step is the input times the rate, 1 times 1.5, whatever the time passed in: scaled by
    // 0.1 s it would only reach 3.65. The sum of 5.0 is one above the maximum and comes back in by
    // the width of the range, 2.
    wrap.Update(0.1f);
    EXPECT_FLOAT_EQ(parameter, 3.0f);
    g_CameraManager.m_pActionContext = saved;
}

TEST_F(AnimTracks, AStruggleMeterWithoutInputSinksAndRestsAtTheFloor) {
    AnimationDriverStruggleTrack track;
    track.Reset();
    track.m_fStartValue = 0.5f;
    track.m_bUseStartValue = 1;
    track.Begin(&context);
    const float values[] = {0.45f, 0.35f, 0.2f, 0.0f, 0.0f};
    const float speeds[] = {-0.05f, -0.1f, -0.15f, -0.1f, -0.1f};
    for (int i = 0; i < 5; ++i) {
        track.Update(1.0f);
        EXPECT_NEAR(parameter, values[i], 1e-5f) << i;
        EXPECT_NEAR(track.m_fSpeed, speeds[i], 1e-5f) << i;
    }
    // A press of the request pushes it up.
    ped->GetActionIntention()->GetActionRequestState(ActionIntention::ACTION)->m_Flags = ActionIntention::kRequestedNow;
    // The speed turns from -0.1 to 0.1 in this one update, and the value rises by it from the
    // floor of 0.
    track.Update(1.0f);
    EXPECT_NEAR(track.m_fSpeed, 0.1f, 1e-5f);
    EXPECT_NEAR(parameter, 0.1f, 1e-5f);
}

// TrackRotation is given the stick's position directly, so the track can begin without a context.
TEST(StruggleRotation, TurningBackStartsTheRevolutionCountAgain) {
    AnimationDriverStruggleTrack track;
    track.Reset();
    track.Begin(nullptr);
    const float step = 3.14159265f / 8.0f;
    float angle = 0.0f;
    for (int i = 0; i < 12; ++i, angle += step) track.TrackRotation(std::sin(angle), std::cos(angle), 0.1f, true);
    EXPECT_GT(track.m_fRevolutions, 0.5f);
    EXPECT_GT(track.m_fAngularVelocity, 0.0f);
    // The loop leaves the angle one step past the last one it passed in. Going back two steps
    // therefore gives a point one step behind that, a real turn the other way. Before it, eleven
    // steps of an eighth of a half turn made about 0.69 of a revolution.
    angle -= 2.0f * step;
    track.TrackRotation(std::sin(angle), std::cos(angle), 0.1f, true);
    EXPECT_LT(track.m_fAngularVelocity, 0.0f);
    EXPECT_FLOAT_EQ(track.m_fRevolutions, 0.0f);
    // A stick let go stops the rotation.
    track.TrackRotation(0.1f, 0.1f, 0.1f, true);
    EXPECT_EQ(track.m_bRotating, 0);
}

// The partner's value is already copied by Begin, without an Update. Its context is pointed at a
// local float for the test and must get its own pointer back before the partner is deleted.
TEST_F(AnimTracks, TheGrapplePartnersParameterFollows) {
    CPed* partner = new CPed();
    float partnerValue = 0.0f;
    float* const partnerOwn = partner->GetContext()->m_pParametricValue;
    partner->GetContext()->m_pParametricValue = &partnerValue;
    ped->SetGrappleTarget(partner);
    parameter = 0.6f;
    AnimationDriverTargetSyncTrack track;
    track.Reset();
    track.Begin(&context);
    EXPECT_FLOAT_EQ(partnerValue, 0.6f);
    ped->SetGrappleTarget(nullptr);
    partner->GetContext()->m_pParametricValue = partnerOwn;
    delete partner;
}

}  // namespace

namespace {

// Without the driver model registered the constraint has no driver object:
// the track plays nothing, keeps no constraint, and puts back what it
// changed on the other entity.
TEST_F(AnimTracks, AJointDriverWithoutADriverObjectPlaysNothing) {
    CPed* partner = new CPed();
    ped->SetGrappleTarget(partner);
    JointDriverTrack track;
    track.Reset();
    track.m_AnimName = ActionTreeName("SKETCH/WAVE");
    track.m_OtherKind = JointDriverTrack::kOtherGrapple;
    track.m_RootKind = 0;
    // A Begin that fails here has already made the partner animate always, and only End undoes
    // that. End must therefore be called even though Begin returned false.
    EXPECT_FALSE(track.Begin(&context));
    EXPECT_EQ(track.m_pConstraint, nullptr);
    EXPECT_EQ(track.m_bDriverAdded, 0);
    EXPECT_TRUE(partner->GetFlag(EF_ALWAYS_ANIMATE));
    track.End();
    EXPECT_FALSE(partner->GetFlag(EF_ALWAYS_ANIMATE));
    ped->SetGrappleTarget(nullptr);
    delete partner;
}

// A joint driver whose constraint drives through a given object.
struct DriverThrough : JointDriverTrack {
    AM_RenObj* driver = nullptr;
    // Gives the track a driver object of the test's choosing, so a constraint can be made without
    // the driver model being registered.
    void initRenderObject() override { m_pRenderObject = driver; }
};

// The track's option byte tells its constraint whether to scale the
// driver's height to the ped's model.
TEST_F(AnimTracks, TheJointDriversOptionScalesTheConstraintsHeight) {
    // The driver's model gets a socket named ROOT, held in a local variable. The pointer to it is
    // cleared at the end so that the model does not keep it, and the second render object goes
    // back to the fixture's model before this one is destroyed.
    AM_SocketOffSet root;
    root.m_hash = HashUCstring("ROOT");
    AM_Model driverModel;
    driverModel.m_pSockets = &root;
    driverModel.m_numSockets = 1;
    other.m_pModel = &driverModel;
    CPed* partner = new CPed();
    ped->SetGrappleTarget(partner);
    for (int option : {0, 1}) {
        DriverThrough track;
        track.Reset();
        track.driver = &other;
        track.m_AnimName = ActionTreeName("SKETCH/WAVE");
        track.m_OtherKind = JointDriverTrack::kOtherGrapple;
        track.m_RootKind = 0;
        track.m_ConstraintOption = option;
        track.Begin(&context);
        ASSERT_NE(track.m_pConstraint, nullptr) << option;
        EXPECT_EQ(track.m_pConstraint->ScalesHeight(), option != 0);
        track.End();
    }
    ped->SetGrappleTarget(nullptr);
    delete partner;
    other.m_pModel = &model;
    driverModel.m_pSockets = nullptr;
    driverModel.m_numSockets = 0;
}

// The track asks for a grapple partner and the ped has none, so Begin refuses. Asking for the root
// with no contexts at all must also return false and not crash.
TEST_F(AnimTracks, AJointDriverAskingForAMissingPartnerDoesNotBegin) {
    JointDriverTrack track;
    track.Reset();
    track.m_OtherKind = JointDriverTrack::kOtherGrapple;
    EXPECT_FALSE(track.Begin(&context));
    EXPECT_FALSE(track.initRootContext(nullptr, nullptr));
}

// Doors 0 to 5 have a component each; a number outside them, such as 6 or -1, gives 0.
TEST(DoorControl, DoorsMapToTheirComponents) {
    const int expected[] = {17, 18, 15, 11, 16, 12, 0, 0};
    const int doors[] = {0, 1, 2, 3, 4, 5, 6, -1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(AnimationDoorControlTrack::ConvertDoorEnumToIndex(doors[i]), expected[i]) << doors[i];
}

}  // namespace

namespace {

// The test animations carry no key frames, so no turn is ever found: the
// driver advances with the clock (and a snap holds the start).
TEST_F(AnimTracks, TheRotationDriverAdvancesWhenNoTurnIsFound) {
    // The driver needs a clip playing on the ped to work from: half a second of its 2 s moves the
    // parameter by 0.25.
    AnimationTrack play;
    play.Reset();
    play.m_AnimName = ActionTreeName("SKETCH/WAVE");
    ASSERT_TRUE(play.Begin(&context));
    struct Case {
        int snap;
        float expected;
    };
    for (const Case& c : {Case{0, 0.25f}, Case{1, 0.0f}}) {
        AnimationDriverRotationTrack driver;
        driver.Reset();
        driver.m_bSnap = c.snap;
        // A value well away from 0, so that Begin can be seen resetting it.
        parameter = 0.7f;
        driver.Begin(&context);
        EXPECT_FLOAT_EQ(parameter, 0.0f);  // set to its low end
        EXPECT_TRUE(driver.Update(0.5f));
        EXPECT_FLOAT_EQ(parameter, c.expected) << c.snap;
    }
    ped->m_pAnimInstance = nullptr;
    AnimationDriverRotationTrack bodiless;
    bodiless.Reset();
    bodiless.Begin(&context);
    EXPECT_FALSE(bodiless.Update(0.5f));
}

// Angles from 0 to half a turn map onto 0 to 1, so a quarter turn gives 0.5. Beyond either end the
// result is clamped: -0.3 gives 0 and 4.0 gives 1.
TEST_F(AnimTracks, TheSteerDriverMapsTheSteeringAngle) {
    CVehicle* car = new CAutomobile();
    ASSERT_NE(car, nullptr);
    ped->SetVehicle(car);
    AnimationDriverSteerTrack track;
    track.Reset();
    track.Begin(&context);
    struct Case {
        float angle, expected;
    };
    for (const Case& c : {Case{1.5707964f, 0.5f}, Case{-0.3f, 0.0f}, Case{4.0f, 1.0f}}) {
        car->m_steerAngle = c.angle;
        track.Update(0.1f);
        EXPECT_NEAR(parameter, c.expected, 1e-5f) << c.angle;
    }
    ped->SetVehicle(nullptr);
    // The ped also remembers its last vehicle, which would point at freed memory once the car is
    // deleted.
    ped->m_pLastVehicle = nullptr;
    delete car;
}

}  // namespace

namespace {

// A townsperson holding the cannon's trigger; the prop carries the loops.
TEST_F(AnimTracks, AnEmptyCannonDryFiresAfterFiringAndMisfiresOtherwise) {
    CPropAnim* cannon = new CPropAnim();
    ASSERT_NE(cannon, nullptr);
    context.m_PropAnim = cannon;
    ped->GetActionIntention()->GetActionRequestState(ActionIntention::WEAPON)->m_Flags = ActionIntention::kHeld;
    const uint32_t fire = cSfxAudioManager::ConvertFromString("SPUDCANNONFIRE3");
    const uint32_t dry = cSfxAudioManager::ConvertFromString("SpudCanDryFire");
    const uint32_t misfire = cSfxAudioManager::ConvertFromString("SpudCanMisfire");
    struct Case {
        float capacity;
        uint32_t expected;
    };
    const uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    // A capacity of 0.6 allows a shot before the cannon is empty, and so ends on the dry fire
    // sound. With 0.4 there is not enough for one, and it misfires.
    for (const Case& c : {Case{0.6f, dry}, Case{0.4f, misfire}}) {
        SoundLoopQueue::Clear();
        CTimer::m_snTimeInMilliseconds = 1000;
        SpudCannonFireControllerTrack track;
        track.Reset();
        track.m_fCapacity = c.capacity;
        track.Begin(&context);
        // Update is passed no time, so the clock does the work: the four updates see 1000, 1300,
        // 1600 and 1900 ms. By the last, the firing loop must have given way to the expected one.
        for (int i = 0; i < 4; ++i, CTimer::m_snTimeInMilliseconds += 300) track.Update(0.0f);
        EXPECT_TRUE(SoundLoopQueue::IsPlaying(nullptr, cannon, c.expected)) << c.capacity;
        EXPECT_FALSE(SoundLoopQueue::IsPlaying(nullptr, cannon, fire)) << c.capacity;
        track.End();
        EXPECT_EQ(SoundLoopQueue::Count(), 0);
    }
    CTimer::m_snTimeInMilliseconds = savedClock;
    ped->GetActionIntention()->GetActionRequestState(ActionIntention::WEAPON)->m_Flags = 0;
    context.m_PropAnim = nullptr;
    delete cannon;
}

}  // namespace

namespace {

// Only a missing name makes Begin fail. An unknown group, or a ped without a render object, still
// counts as begun, and the reference count of the group that does exist must stay at 0.
TEST_F(AnimTracks, AGroupReleaseNeedsANameAndKeepsGroupsItDoesNotFind) {
    AnimationGroupReleaseTrack track;
    track.Reset();
    EXPECT_FALSE(track.Begin(&context));
    track.m_GroupName.SetString("NOT_A_GROUP");
    EXPECT_TRUE(track.Begin(&context));
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 0);
    ped->m_pAnimInstance = nullptr;
    EXPECT_TRUE(track.Begin(&context));
}

// A selector that finds nobody gives a null pointer and does not fall back to the owner, so
// callers have to check the result.
TEST_F(AnimTracks, ADialogueAnimationFindsItsParticipant) {
    CPed* partner = new CPed();
    ped->SetGrappleTarget(partner);
    struct Case {
        int selector;
        CPed* expected;
    };
    for (const Case& c : {Case{DialogAnimationTrack::kOwnerSelector, ped}, Case{DialogAnimationTrack::kGrappleSelector, partner},
                          Case{2, nullptr}})
        EXPECT_EQ(DialogAnimationTrack::Participant(&context, c.selector), c.expected) << c.selector;
    ped->SetGrappleTarget(nullptr);
    delete partner;
}

}  // namespace
