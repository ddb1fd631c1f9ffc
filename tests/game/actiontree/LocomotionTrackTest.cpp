/*
 * Covers the tracks that move a ped: walking and running, skateboarding, jumping, sliding,
 * footsteps and liquid. The controller's wish is faked by writing a direction and throttle into
 * the ped's intention; a locomotion track reads it in Update, turns the ped and publishes a speed
 * in the cycle record. Begin also creates a pooled motion track in the context, to which animation
 * bands add themselves and which they hand to the render object. End gives that motion track back
 * only if it was never handed over, so tests with a render object remove it themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/AnimationCycleInfo.h"
#include "game/actiontree/conditions/NodeConditions.h"
#include "game/actiontree/tracks/LocomotionBandTracks.h"
#include "game/actiontree/tracks/LocomotionEventTrack.h"
#include "game/actiontree/tracks/LocomotionMotionTracks.h"
#include "game/actiontree/tracks/LocomotionTrack.h"
#include "game/actiontree/tracks/SeekEntityPositionTrack.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/AnimResources.h"
#include "game/anim/motion/GaitMatch.h"
#include "game/anim/motion/MotionTrack.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/RiddenObject.h"
#include "engine/input/Pads.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "game/camera/CameraManager.h"
#include "support/PadPress.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// Full turn in radians, used as the turn rate per second. Over the 0.02 s updates below it gives
// the cap of 0.12566 rad seen throughout.
constexpr float kTwoPi = 6.2831855f;

// Footsteps as the audio would hear them.
class HeardSteps : public NoGameAudio {
public:
    void PlayFootStep(uint32_t sound, const FootstepWalker& walker, int volumeTable) override {
        steps.push_back({sound, volumeTable, walker.liquid});
    }
    struct Step {
        uint32_t sound;
        int volumeTable;
        int liquid;
    };
    std::vector<Step> steps;
};

// Effects by name, as the footsteps start them.
class SeenEffects : public NoGameEffects {
public:
    void CreateEffectAt(uint16_t effect, const CVector&) override { started.push_back(effect); }
    // Hands out the name's index as its id, adding names it has not met. The first name asked for
    // gets 0 and gets 0 again later. The list is mutable because the interface makes this lookup
    // const.
    uint16_t EffectId(const char* name) const override {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<uint16_t>(i);
        names.emplace_back(name);
        return static_cast<uint16_t>(names.size() - 1);
    }
    // Turns the recorded ids back into names; an id that EffectId did not give out shows as "?".
    std::vector<std::string> Started() const {
        std::vector<std::string> out;
        for (uint16_t id : started) out.push_back(id < names.size() ? names[id] : "?");
        return out;
    }
    mutable std::vector<std::string> names;
    std::vector<uint16_t> started;
};

// A ped whose action-tree context the tracks run on, standing dry at
// (3, 4, 5) facing +y.
class Locomotion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        AM_MotionTrack::Init();
    }
    void SetUp() override {
        savedStep = CTimer::ms_fTimeStep;
        // One step per frame, so speeds given per step need no scaling. The timer is shared by the
        // whole program, hence the saved value that TearDown puts back.
        CTimer::ms_fTimeStep = 1.0f;
        ped = new CPed();
        ped->SetPosition(CVector(3, 4, 5));
        ped->SetHeading(0.0f);
        context = ped->GetContext();
        context->m_Ped = ped;
        cycle = context->m_pCycleInfo;
    }
    void TearDown() override {
        CTimer::ms_fTimeStep = savedStep;
        // Tests register audio and effects that live on their own stack and are gone by now, so
        // the pointers to them are dropped before the ped is deleted.
        SetGameAudio(nullptr);
        SetGameEffects(nullptr);
        delete ped;
    }
    // The intention the controller would set: where to and how fast.
    void Intend(const CVector& direction, float speed) {
        ped->GetActionIntention()->m_IntentionVectors[0] = direction;
        ped->GetActionIntention()->m_fThrottle = speed;
    }
    // Builds a track whose speed runs in a straight line from lowerValue at lowerStick to
    // upperValue at upperStick and stays flat outside. Reset comes first, as it would wipe these
    // fields.
    static LocomotionTrack Curve(float lowerStick, float upperStick, float lowerValue, float upperValue) {
        LocomotionTrack t;
        t.Reset();
        t.m_fLowerThreshold = lowerStick;
        t.m_fUpperThreshold = upperStick;
        t.m_fLowerValue = lowerValue;
        t.m_fUpperValue = upperValue;
        return t;
    }

    CPed* ped = nullptr;
    ActionContext* context = nullptr;
    AnimationCycleInfo* cycle = nullptr;
    float savedStep = 1.0f;
};

TEST_F(Locomotion, SpeedCurveAndThrottleAreInverses) {
    LocomotionTrack track = Curve(0.2f, 0.8f, 1.0f, 4.0f);
    track.Begin(context);
    ASSERT_TRUE(track.IsCurveValid());
    struct Case {
        float stick, value;
    };
    // Halfway between the thresholds, at 0.5, the value is 1 + 0.5 x 3 = 2.5. Each case is checked
    // both by asking the curve directly and by sending the stick through an Update.
    const Case cases[] = {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.5f, 2.5f}, {0.8f, 4.0f}, {1.0f, 4.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(track.SpeedValue(c.stick), c.value, 1e-5f) << c.stick;
        Intend(CVector(0, 1, 0), c.stick);
        track.Update(0.02f);
        EXPECT_NEAR(cycle->m_fCycleValue4, c.value, 1e-5f) << c.stick;
    }
    // The inverse: values below the lower value give the lower threshold,
    // above the upper value the upper threshold.
    const Case inverse[] = {{0.2f, 0.5f}, {0.2f, 1.0f}, {0.5f, 2.5f}, {0.8f, 4.0f}, {0.8f, 9.0f}};
    // At the flat ends many sticks share one value, so the inverse settles on the threshold: both
    // 0.5 and 1.0 map back to 0.2.
    for (const Case& c : inverse) EXPECT_NEAR(track.CalcThrottle(c.value), c.stick, 1e-5f) << c.value;
    track.End();
}

// Without a valid curve -1 stands for "no answer" both ways: it is the speed published in the
// cycle record and the throttle returned for any asked speed of 3.
TEST_F(Locomotion, AllDefaultTrackHasNoCurve) {
    LocomotionTrack track;
    track.Reset();
    track.Begin(context);
    EXPECT_FALSE(track.IsCurveValid());
    Intend(CVector(0, 1, 0), 1.0f);
    track.Update(0.02f);
    EXPECT_EQ(cycle->m_fCycleValue4, -1.0f);
    EXPECT_EQ(track.CalcThrottle(3.0f), -1.0f);
    track.End();
}

TEST(LocomotionTurn, IsCappedAndTurnsTheShortWay) {
    const CVector ahead(0, 1, 0);
    struct Case {
        CVector desired;
        float turn;  // from heading 0
    };
    const float cap = kTwoPi * 0.02f;
    // Headings grow to the left, so a target on the right gives a negative turn. A quarter turn is
    // far beyond the cap of 0.12566 and is cut to it; the fourth case is about 0.05 rad off and is
    // turned in full.
    const Case cases[] = {
        {CVector(0, -1, 0), cap},          // straight behind: the negative way of the perpendicular, +
        {CVector(1, 0, 0), -cap},          // to the right
        {CVector(-1, 0, 0), cap},          // to the left
        {CVector(-0.05f, 0.99875f, 0), std::atan2(0.05f, 0.99875f)},  // within the cap: all of it
        {CVector(0, 1, 0), 0.0f},
        {CVector(0, 0, 0), 0.0f},          // nowhere to go
    };
    for (const Case& c : cases) {
        float turnSpeed = 0.0f;
        const float h = calcAbsolute2DOrientation(ahead, c.desired, 0.02f, kTwoPi, 3.1415927f, turnSpeed);
        EXPECT_NEAR(h, c.turn, 1e-4f) << c.desired.x << "," << c.desired.y;
        EXPECT_LE(std::fabs(h), 0.12566f + 1e-5f);
    }
}

TEST(LocomotionBands, AreChosenBySpeedWithoutWrapping) {
    const float bounds[3] = {0.0f, 0.8f, 2.4f};
    struct Case {
        float speed;
        int lower, upper;
        float mix;
    };
    // A speed of 1.6 lies (1.6 - 0.8) / (2.4 - 0.8) = 0.5 of the way from band 1 to band 2. Below
    // the first bound the pair stays 0 and 1 without mixing; above the last, band 2 plays alone
    // and the upper index is -1 instead of going round to 0.
    const Case cases[] = {
        {-1.0f, 0, 1, 0.0f}, {0.0f, 0, 1, 0.0f}, {0.4f, 0, 1, 0.5f}, {1.6f, 1, 2, 0.5f}, {3.0f, 2, -1, 0.0f},
    };
    for (const Case& c : cases) {
        const GaitPair pair = ChooseSpeedBands(bounds, 3, c.speed);
        EXPECT_EQ(pair.lower, c.lower) << c.speed;
        EXPECT_EQ(pair.upper, c.upper) << c.speed;
        EXPECT_NEAR(pair.mix, c.mix, 1e-5f) << c.speed;
    }
}

TEST_F(Locomotion, OnFootThePedTurnsAtMostTheCapPerUpdate) {
    LocomotionTrack track = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    track.Begin(context);
    EXPECT_EQ(ped->m_pActiveLocomotionTrack, &track) << "the track drives the ped";
    Intend(CVector(0, -1, 0), 1.0f);
    float previous = ped->GetHeading();
    // Five capped steps add up to about 0.63 rad, well short of the half turn asked for, so each
    // of them must use the whole cap.
    for (int i = 0; i < 5; ++i) {
        track.Update(0.02f);
        const float h = ped->GetHeading();
        EXPECT_NEAR(h - previous, 0.12566f, 1e-4f);
        EXPECT_NEAR(ped->m_fCurrentHeading, h, 1e-5f);
        previous = h;
    }
    // The ped points at this track, which lives on the stack, so End has to clear that pointer
    // before the track goes.
    track.End();
    EXPECT_EQ(ped->m_pActiveLocomotionTrack, nullptr);
}

// Told to face its target without one, the player holding C faces the way
// the camera looks while the camera takes the pointer; otherwise he turns
// the way he is asked to move.
TEST_F(Locomotion, APlayerWithoutATargetFacesTheCameraWhileHoldingC) {
    ped->m_nPedType = PedTypeEnum::PLAYER1;
    g_CameraManager.SetTransform(CVector(0, 0, 0), CVector(1, 0, 0));
    ASSERT_GT(g_CameraManager.GetForward().x, 0.99f);
    struct Case {
        bool holdC;
        int scheme;
        bool towardsCamera;
    };
    // Both conditions are needed: C held and control scheme 1. Dropping either one makes the ped
    // follow the intention.
    for (const Case c : {Case{true, 1, true}, Case{false, 1, false}, Case{true, 2, false}}) {
        remote::ScriptPlayer pad;
        if (c.holdC) {
            // The helper uses fatal assertions, which return only from the helper; this wrapper
            // stops the test as well.
            ASSERT_NO_FATAL_FAILURE(padpress::PressOnPad0(pad, "C"));
        }
        g_CameraManager.m_ControlScheme = c.scheme;
        LocomotionTrack track = Curve(0.1f, 1.0f, 0.0f, 4.0f);
        track.m_bFaceTarget = 1;
        track.Begin(context);
        // Reset after Begin, so that the sign checked below comes from the one Update that
        // follows.
        ped->SetHeading(0.0f);
        // Straight behind is taken by turning left, which raises the heading, while the camera's
        // +x lowers it. The sign alone therefore tells which of the two was followed.
        Intend(CVector(0, -1, 0), 1.0f);
        track.Update(0.02f);
        // Facing +y, +x lies a quarter turn clockwise (a lower heading).
        EXPECT_EQ(ped->GetHeading() < 0.0f, c.towardsCamera) << c.holdC << " " << c.scheme;
        track.End();
        padpress::ReleasePad0();
    }
    // The camera manager is global and the last case left scheme 2 in it.
    g_CameraManager.m_ControlScheme = 1;
}

TEST_F(Locomotion, IdleModeWithReverseDoesNothingButStillMakesItsMotionTrack) {
    LocomotionTrack track = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    track.m_Mode = 0;
    track.m_bReverse = 1;
    const int before = AM_MotionTrack::InUse();
    track.Begin(context);
    EXPECT_NE(context->m_pMotionTrack, nullptr);
    EXPECT_EQ(AM_MotionTrack::InUse(), before + 1);
    // A marker value: if it is still 7 after Update, the idle mode did not write to the cycle
    // record at all. The ped's heading is checked for the same reason.
    cycle->m_fCycleValue4 = 7.0f;
    Intend(CVector(1, 0, 0), 1.0f);
    track.Update(0.02f);
    EXPECT_EQ(ped->GetHeading(), 0.0f);
    EXPECT_EQ(cycle->m_fCycleValue4, 7.0f);
    // Never played: End gives it back.
    track.End();
    EXPECT_EQ(context->m_pMotionTrack, nullptr);
    EXPECT_EQ(AM_MotionTrack::InUse(), before);
}

// Each track must get through its calls with no ped in the context, and the locomotion track must
// not take a motion track from the pool. Only the slide answers false from Update; the others keep
// running.
TEST_F(Locomotion, WithoutAPedTheTracksDoNothing) {
    context->m_Ped = nullptr;
    LocomotionTrack loco = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    EXPECT_TRUE(loco.Begin(context));
    EXPECT_EQ(context->m_pMotionTrack, nullptr);
    EXPECT_TRUE(loco.Update(0.02f));
    EXPECT_TRUE(loco.End());
    LocomotionJumpTrack jump;
    jump.Reset();
    EXPECT_TRUE(jump.Begin(context));
    EXPECT_TRUE(jump.Update(0.02f));
    LocomotionSlideTrack slide;
    slide.Reset();
    slide.Begin(context);
    EXPECT_FALSE(slide.Update(0.02f));
    LocomotionEventTrack steps;
    steps.Reset();
    steps.Begin(context);
    EXPECT_TRUE(steps.Update(0.02f));
}

TEST_F(Locomotion, AnEleventhBandIsNotKept) {
    LocomotionTrack loco = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    loco.Begin(context);
    AM_MotionTrack* motion = context->m_pMotionTrack;
    ASSERT_NE(motion, nullptr);
    LocomotionAnimationNewTrack bands[11];
    for (int i = 0; i < 11; ++i) {
        bands[i].Reset();
        bands[i].m_fLowerBound = static_cast<float>(i);
        bands[i].Begin(context);
    }
    // The lower bounds are 0 to 10 in order, so entry 9 holding 9 shows that the first ten are
    // kept and the extra one is dropped rather than replacing one of them.
    EXPECT_EQ(motion->GetNumGaitEntries(), AM_MotionTrack::kMaxEntries);
    EXPECT_EQ(motion->GetGaitEntry(9)->m_fAngle, 9.0f);
    // The copy of the locomotion track answers the throttle question.
    const auto* copy = dynamic_cast<const LocomotionTrack*>(motion->GetLocomotion());
    ASSERT_NE(copy, nullptr);
    // Half of the top speed of 4 lies halfway between the sticks 0.1 and 1.0: 0.1 + 0.5 x 0.9 =
    // 0.55.
    EXPECT_NEAR(copy->CalcThrottle(2.0f), 0.55f, 1e-5f);
    loco.End();
}

TEST_F(Locomotion, BandsArePlayedOnceOnTheLayer) {
    AM_RenObj body;
    ped->m_pAnimInstance = &body;
    LocomotionTrack loco = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    loco.Begin(context);
    AM_MotionTrack* motion = context->m_pMotionTrack;
    LocomotionAnimationNewTrack walk, run;
    walk.Reset();
    run.Reset();
    run.m_fLowerBound = 2.5f;
    // The first band to begin puts the shared motion track on layer 0 and marks it as handed over.
    // The second only adds its entry, so the same track stays on the layer.
    walk.Begin(context);
    EXPECT_TRUE(context->m_bMotionTrackHanded);
    EXPECT_EQ(body.m_apAnimTracks[0], motion);
    run.Begin(context);
    EXPECT_EQ(body.m_apAnimTracks[0], motion);
    EXPECT_EQ(motion->GetNumGaitEntries(), 2);
    // A pending cycle request reaches the motion track once.
    cycle->m_CycleValues[0] = 0.25f;
    walk.Update(0.02f);
    EXPECT_EQ(motion->GetCycleTime(), 0.25f);
    // Going back to -1 marks the request as used up, so a later update does not set the cycle time
    // again.
    EXPECT_EQ(cycle->m_CycleValues[0], -1.0f);
    loco.End();
    // End leaves a handed-over motion track on the render object. It has to come off here, before
    // body goes out of scope, and the ped must let go of body as well.
    RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(&body, motion, -1.0f);
    ped->m_pAnimInstance = nullptr;
}

TEST_F(Locomotion, SkateboardIgnoresSteeringInsideTheDeadZone) {
    LocomotionTrack board = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    board.m_Mode = 1;
    board.m_fMaxTurnRate = 1.0f;  // no smoothing: the steer is taken at once
    // 0.02 a step at 50 steps a second is the 1.0 expected in the cycle record at the end.
    ped->m_vecMoveSpeed = CVector(0, 0.02f, 0);
    board.Begin(context);
    // The board moves by its own speed, so Begin turns off the velocity that comes from root
    // motion, and End turns it back on.
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagRootMotionVelocity));
    struct Case {
        float sideways;
        bool steers;
    };
    // Against 1 ahead these are angles of about 0.03, 0.034 and 0.29 rad. The dead zone thus
    // reaches beyond 0.034 on either side and ends before 0.29.
    const Case cases[] = {{0.03f, false}, {-0.034f, false}, {0.3f, true}};
    for (const Case& c : cases) {
        CVector d(c.sideways, 1.0f, 0.0f);
        d.Normalize();
        Intend(d, 1.0f);
        // The track carries its steer from one update to the next, so the previous case's value is
        // wiped.
        board.m_fSmoothedSteer = 0.0f;
        board.Update(0.02f);
        EXPECT_EQ(board.m_fSmoothedSteer != 0.0f, c.steers) << c.sideways;
    }
    // The cycle record gets the board's speed per second.
    EXPECT_NEAR(cycle->m_fCycleValue4, 1.0f, 1e-4f);
    board.End();
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagRootMotionVelocity));
}

// A player's board, rolling forward on the ground at 0.2 a step, steered
// and braked by pad 0 as the script says (times in ms from 0).
class SkateboardPad : public Locomotion {
protected:
    void SetUp() override {
        // Must come first, as it creates the ped that is set up below. TearDown mirrors this and
        // calls the base last, since that deletes the ped.
        Locomotion::SetUp();
        remote::ResetHost();
        ped->m_nPedType = PedTypeEnum::PLAYER1;
        ped->m_PedFlags.Set(kPedFlagSkateboarding, true);
        ped->m_PedFlags.Set(kPedFlagOnGround, true);
        ped->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
        board.Reset();
        board.m_Mode = 1;
        board.m_fMaxTurnRate = 1.0f;  // the steer taken at once
        savedTime = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = kBaseMs;
    }
    void TearDown() override {
        remote::ResetHost();
        CTimer::m_snTimeInMilliseconds = savedTime;
        Locomotion::TearDown();
    }
    // Prepends the line that connects pad 0 and plays the script up to time 0, so the pad is
    // already connected when Init runs. Its assertion leaves only this helper, hence the wrappers
    // at the calls.
    void Script(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(pads.Load("0 0 connect\n" + lines, &error)) << error;
        pads.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
    }
    // The board's update at the script's time `ms`, the pad read first.
    void UpdateAt(int64_t ms) {
        pads.AdvanceTo(ms);
        CPads::GetPad(0)->Update();
        CTimer::m_snTimeInMilliseconds = kBaseMs + static_cast<uint32_t>(ms);
        Intend(kCarve, 1.0f);
        // Set afresh each time, so the speed condition for a slide holds at every update whatever
        // the previous one did to the speed.
        ped->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);
        board.Update(0.02f);
    }
    static constexpr uint32_t kBaseMs = 100000;
    // Where the controller points a board whose stick is hard right.
    static inline const CVector kCarve{1.0f, 0.0f, 0.0f};
    LocomotionTrack board;
    remote::ScriptPlayer pads;
    uint32_t savedTime = 0;
};

TEST_F(SkateboardPad, APowerSlideStartsOnAFreshBrakedCarveAndNotAgainWithinAQuarterSecond) {
    ASSERT_NO_FATAL_FAILURE(Script("0 0 stick 1 0\n"
                                   "10 0 press UP\n50 0 release UP\n"
                                   "90 0 press UP\n130 0 release UP\n"
                                   "500 0 press UP\n"));
    board.Begin(context);
    struct Case {
        int64_t ms;
        float amount;      // the slide after the update
        int request;       // the request word after it
        uint32_t startMs;  // the slide's last start, from the base
    };
    // The stamp moves along while the slide runs and once more on release, at 60. The quarter
    // second counts from there: at 100 only 40 ms have passed, so the request is noted but no
    // slide starts, while at 520 it has been 460 ms.
    const Case cases[] = {
        {20, 1.0f, 1, 20},   // a fresh request at speed: the slide starts
        {40, 0.91f, 1, 40},  // runs down by 0.09 a step while held
        {60, 0.0f, 0, 60},   // let go: it stops
        {100, 0.0f, 1, 60},  // pressed again 40 ms after: too soon
        {140, 0.0f, 0, 60},
        {520, 1.0f, 1, 520},  // long enough after: it starts again
    };
    for (const Case& c : cases) {
        UpdateAt(c.ms);
        EXPECT_NEAR(ped->m_fPowerSlide, c.amount, 1e-5f) << c.ms;
        EXPECT_EQ(ped->m_nPowerSlideState, c.request) << c.ms;
        EXPECT_EQ(ped->m_nPowerSlideStartTime, kBaseMs + c.startMs) << c.ms;
    }
    board.End();
}

TEST_F(SkateboardPad, ASlideNeedsACarveSpeedAndABoard) {
    struct Case {
        const char* stick;
        float speedY;
        bool hasBoard;
        float slide;
    };
    // The first row meets every condition and each other row breaks one. The speed is compared
    // squared: 0.2 gives 0.04, above 0.018, while 0.1 gives 0.01.
    const Case cases[] = {
        {"0 0 stick 1 0\n", 0.2f, true, 1.0f},
        {"0 0 stick 0.3 0\n", 0.2f, true, 0.0f},  // inside the stick's dead zone: no lean
        {"0 0 stick 1 0\n", 0.1f, true, 0.0f},    // too slow (0.01 is below 0.018)
        {"0 0 stick 1 0\n", 0.2f, false, 0.0f},   // no board
    };
    for (const Case& c : cases) {
        // Starts each case with a clean host, so the stick and button of the case before are not
        // still held.
        remote::ResetHost();
        ASSERT_NO_FATAL_FAILURE(Script(std::string(c.stick) + "10 0 press UP\n"));
        ped->m_fPowerSlide = 0.0f;
        ped->m_PedFlags.Set(kPedFlagSkateboarding, c.hasBoard);
        board.Begin(context);
        pads.AdvanceTo(20);
        CPads::GetPad(0)->Update();
        Intend(kCarve, 1.0f);
        // The steps of UpdateAt are written out here because that helper would put the speed back
        // to 0.2.
        ped->m_vecMoveSpeed = CVector(0.0f, c.speedY, 0.0f);
        board.Update(0.02f);
        EXPECT_EQ(ped->m_fPowerSlide, c.slide) << c.stick << c.speedY << c.hasBoard;
        board.End();
    }
}

// A rail entity lying at a heading, for the board to follow.
TEST_F(Locomotion, ARailTurnsTheBoardTowardsItsDirection) {
    struct Case {
        float railHeading;
        bool switchStance;
        int turn;  // sign of the heading's change
    };
    // In switch stance the target is the rail's heading plus half a turn. For 0.5 that is 3.64, or
    // -2.64 the short way, so the board turns right; for -2.8 it is 0.34, so it turns left.
    const Case cases[] = {
        {0.5f, false, 1}, {-0.5f, false, -1}, {0.1f, false, 0},  // inside the dead angle
        {0.5f, true, -1},                                         // ridden backwards: its reverse is aimed at
        {-2.8f, true, 1},
    };
    for (const Case& c : cases) {
        CPed rail;
        rail.SetHeading(c.railHeading);
        ped->SetHeading(0.0f);
        // Turn speed lives on the ped and would carry the last case's spin into this one.
        ped->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        ped->m_vecMoveSpeed = CVector(0.0f, 0.1f, 0.0f);
        ped->m_bSwitchStance = c.switchStance;
        ped->m_bRailFollow = true;
        ped->m_pRailFollowEntity = &rail;
        LocomotionTrack board = Curve(0.1f, 1.0f, 0.0f, 4.0f);
        board.m_Mode = 1;
        // Switched off so that the stance given by the case is the one in force during the update.
        board.m_bStanceFollowsTravel = 0;
        board.Begin(context);
        Intend(CVector(0, 0, 0), 0.0f);
        board.Update(0.02f);
        const float turned = CGeneral::LimitRadianAngle(ped->GetHeading());
        if (c.turn == 0) {
            EXPECT_NEAR(turned, 0.0f, 1e-6f) << c.railHeading;
        } else {
            EXPECT_GT(turned * static_cast<float>(c.turn), 0.001f) << c.railHeading << " " << c.switchStance;
        }
        board.End();
        // The rail is local to this round of the loop, so the ped must forget it before it is
        // destroyed.
        ped->m_pRailFollowEntity = nullptr;
    }
    // The push grows with how far across the rail the board points and how
    // fast it rolls along it: at 0.5 rad and 0.1 a step,
    // (0.4 + 2 x 0.0878)^2 x (1 - 0.8776^2) x 0.1.
    CPed rail;
    rail.SetHeading(0.5f);
    ped->SetHeading(0.0f);
    ped->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    ped->m_vecMoveSpeed = CVector(0.0f, 0.1f, 0.0f);
    ped->m_bSwitchStance = false;
    // Rail following itself is still switched on from the loop above; only the entity has to be
    // given again.
    ped->m_pRailFollowEntity = &rail;
    LocomotionTrack board = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    board.m_Mode = 1;
    board.m_fTimeEnd = board.m_fTimeStart;  // Begin rides no update of its own
    board.Begin(context);
    Intend(CVector(0, 0, 0), 0.0f);
    board.Update(0.02f);
    // The formula works out as 0.5755^2 x 0.2298 x 0.1, about 0.0076 rad from a single update. A
    // second update would add to it, which is why Begin is kept from riding one.
    EXPECT_NEAR(ped->GetHeading(), 0.007612f, 2e-4f);
    board.End();
    ped->m_pRailFollowEntity = nullptr;
    ped->m_bRailFollow = false;
}

// A slope under the board that can be switched off.
class TiltedRamp : public IRiddenObject {
public:
    bool IsActive() const override { return active; }
    // Only the up axis carries the slope; right and forward stay on the world axes whatever the
    // tilt.
    CMatrix GetTransform() const override {
        CMatrix m;
        m.right = CVector(1, 0, 0);
        m.forward = CVector(0, 1, 0);
        m.up = up;
        return m;
    }
    bool active = true;
    CVector up{0, 0, 1};
};

TEST_F(Locomotion, ASlopeUnderTheBoardBendsItsHeading) {
    TiltedRamp ramp;
    struct Case {
        bool riding;
        bool active;
        float tiltRight;  // the ramp's up axis along the ped's right
        float sideways;   // sign of the heading's x afterwards
    };
    // An up axis leaning to the right means the ground falls away to the right, and the heading
    // bends to the left, up the slope. An inactive ramp, or one the ped is not riding, changes
    // nothing.
    const Case cases[] = {
        {true, true, 0.2f, -1.0f}, {true, true, -0.2f, 1.0f}, {true, false, 0.2f, 0.0f}, {false, true, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        ramp.active = c.active;
        // The z part is chosen to keep the axis at unit length: for a tilt of 0.2 it is the root
        // of 0.96, about 0.98.
        ramp.up = CVector(c.tiltRight, 0.0f, std::sqrt(1.0f - c.tiltRight * c.tiltRight));
        ped->m_bOnRiddenObject = c.riding;
        ped->m_pRiddenObject = &ramp;
        ped->SetHeading(0.0f);
        ped->m_vecMoveSpeed = CVector(0.0f, 0.1f, 0.0f);
        LocomotionTrack board = Curve(0.1f, 1.0f, 0.0f, 4.0f);
        board.m_Mode = 1;
        board.m_fMaxTurnRate = 1.0f;
        // Begin rides one update at once: ahead both times.
        Intend(CVector(0, 1, 0), 1.0f);
        board.Begin(context);
        // The update writes the bent heading back into the intention, so it is pointed ahead again
        // before the update whose result is read.
        Intend(CVector(0, 1, 0), 1.0f);
        board.Update(0.02f);
        const float x = ped->GetActionIntention()->m_IntentionVectors[0].x;
        if (c.sideways == 0.0f) {
            EXPECT_NEAR(x, 0.0f, 1e-5f) << c.riding << c.active;
        } else {
            EXPECT_GT(x * c.sideways, 0.5f) << c.tiltRight;
        }
        // The stored board heading keeps pointing ahead.
        EXPECT_NEAR(board.m_vecBoardHeading.x, 0.0f, 1e-5f);
        board.End();
    }
    ped->m_bOnRiddenObject = false;
    ped->m_pRiddenObject = nullptr;
}

TEST_F(Locomotion, TheThrottleToATargetComesFromThePlayingCurve) {
    AM_RenObj body;
    ped->m_pAnimInstance = &body;
    EXPECT_EQ(GetThrottleForLocoToTarget(ped, CVector(3, 4.04f, 5), 1.0f), -1.0f);  // nothing playing
    LocomotionTrack loco = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    loco.Begin(context);
    LocomotionAnimationNewTrack band;
    band.Reset();
    band.Begin(context);
    // The throttle is looked up through whatever plays on the render object, so the band has to
    // have put the motion track on layer 0 first.
    ASSERT_EQ(body.m_apAnimTracks[0], context->m_pMotionTrack);
    struct Case {
        CVector target;
        float throttle;
    };
    // One frame of 1/50 s: 0.04 away asks for 2 a second, 0.1 for 5.
    const Case cases[] = {{CVector(3, 4.04f, 9), 0.55f}, {CVector(3.1f, 4, 5), 1.0f}, {CVector(3, 4, 5), 0.1f}};
    // The inverse curve does the rest: 2 is half of 4 and gives 0.1 + 0.5 x 0.9 = 0.55, 5 is
    // beyond the top and gives 1.0, and standing on the target gives the lower threshold 0.1. The
    // first target is 4 units higher, which must not count as distance.
    for (const Case& c : cases)
        EXPECT_NEAR(GetThrottleForLocoToTarget(ped, c.target, 1.0f), c.throttle, 1e-4f) << c.target.x;
    loco.End();
    RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(&body, body.m_apAnimTracks[0], -1.0f);
    ped->m_pAnimInstance = nullptr;
}

TEST_F(Locomotion, SlidesOnlyDownSlopesSteeperThanTheLimit) {
    struct Case {
        CVector normal;
        bool slides;
    };
    // The normals stand for flat ground, a slope of about 11 degrees, one of about 37 degrees and
    // a vertical wall. The wall is refused too, so the slide has a bound at both ends.
    const Case cases[] = {
        {CVector(0, 0, 1), false},
        {CVector(0.19899749f, 0, 0.98f), false},
        {CVector(0.6f, 0, 0.8f), true},
        {CVector(1, 0, 0), false},
    };
    for (const Case& c : cases) {
        ped->m_vecGroundNormal = c.normal;
        // Cleared for each case, so that a refused slide can be recognised by a velocity of
        // exactly 0.
        ped->m_vecAnimDrivenVelocity = CVector(0, 0, 0);
        LocomotionSlideTrack slide;
        slide.Reset();
        slide.Begin(context);
        EXPECT_EQ(slide.Update(0.02f), c.slides) << c.normal.z;
        if (!c.slides) {
            EXPECT_EQ(ped->m_vecAnimDrivenVelocity.MagnitudeSqr(), 0.0f);
            continue;
        }
        // Downhill: along the normal's horizontal part and down.
        EXPECT_GT(ped->m_vecAnimDrivenVelocity.x, 0.0f);
        EXPECT_LT(ped->m_vecAnimDrivenVelocity.z, 0.0f);
    }
}

TEST_F(Locomotion, AZeroHeightJumpHasNoFlightAndDividesNothing) {
    // Starts at 0.5 so that the 0 read later must have been written by the jump.
    float parameter = 0.5f;
    context->m_pParametricValue = &parameter;
    LocomotionJumpTrack jump;
    jump.Reset();
    jump.m_fHeight = 0.0f;
    // With a speed to reach in the air and no time to reach it in, dividing by the flight time
    // would leave infinity or NaN in the move speed, which the finite check would catch.
    jump.m_fAirSpeedTarget = 3.0f;
    jump.Begin(context);
    EXPECT_EQ(jump.m_fFlightTime, 0.0f);
    for (int i = 0; i < 3; ++i) {
        jump.Update(0.02f);
        EXPECT_EQ(parameter, 0.0f);
    }
    EXPECT_TRUE(std::isfinite(ped->m_vecMoveSpeed.x) && std::isfinite(ped->m_vecMoveSpeed.y));
    EXPECT_EQ(ped->m_vecMoveSpeed.z, 0.0f);
    jump.End();
    // The parameter is a local variable while the context belongs to the ped, so the pointer is
    // taken out before the test ends.
    context->m_pParametricValue = nullptr;
}

TEST_F(Locomotion, AJumpRisesAndCountsItsFlight) {
    float parameter = 0.0f;
    context->m_pParametricValue = &parameter;
    ped->m_fGravityFactor = 0.02f;
    LocomotionJumpTrack jump;
    jump.Reset();
    jump.Begin(context);
    // t0 = sqrt(2 h / g) = 10 steps, 20 in the air.
    EXPECT_NEAR(jump.m_fFlightTime, 20.0f, 1e-4f);
    jump.Update(0.02f);
    // Leaving the ground at gravity times the rising time, 0.02 x 10 = 0.2, brings the ped to its
    // highest point after those 10 steps.
    EXPECT_NEAR(ped->m_vecMoveSpeed.z, 0.2f, 1e-5f);
    EXPECT_NEAR(ped->m_vecMoveSpeed.y, 0.1f, 1e-5f);  // 2 over 20 steps, forward
    // The first Update launches the jump without counting towards the flight. These ten are 10 of
    // the 20 steps, so the parameter reads 0.5.
    for (int i = 0; i < 10; ++i) jump.Update(0.02f);
    EXPECT_NEAR(parameter, 0.5f, 1e-5f);
    jump.End();
    context->m_pParametricValue = nullptr;
}

TEST_F(Locomotion, FootstepsRightFootFirstWithTheDefaultSound) {
    HeardSteps audio;
    SetGameAudio(&audio);
    LocomotionEventTrack steps;
    steps.Reset();
    steps.m_LeftSound.SetString("gravel_scuff");
    steps.m_LeftVolumeTable = 3;
    steps.Begin(context);
    // Both feet are reported in the same update to fix the order: the right foot sounds first. It
    // was given no sound, so it gets the default one with volume table 1.
    cycle->m_bRightFootDown = true;
    cycle->m_bLeftFootDown = true;
    steps.Update(0.02f);
    ASSERT_EQ(audio.steps.size(), 2u);
    EXPECT_EQ(audio.steps[0].sound, LocomotionEventTrack::kDefaultFootstepSound);
    EXPECT_EQ(audio.steps[0].sound, 0x6B6C6157u);
    EXPECT_EQ(audio.steps[0].volumeTable, 1);
    EXPECT_EQ(audio.steps[1].sound, cSfxAudioManager::GetSfxID("gravel_scuff"));
    EXPECT_EQ(audio.steps[1].volumeTable, 3);
    // The left foot was handled last, and that is what the value 1 records.
    EXPECT_EQ(steps.m_fLastFoot, 1.0f);
    EXPECT_FALSE(cycle->m_bRightFootDown);
    EXPECT_FALSE(cycle->m_bLeftFootDown);
    // The flags were cleared when the steps sounded, so a further update adds none.
    steps.Update(0.02f);
    EXPECT_EQ(audio.steps.size(), 2u);
}

TEST_F(Locomotion, AStepInShallowWaterSplashesAndLeavesWetPrints) {
    SeenEffects effects;
    SetGameEffects(&effects);
    const int area = CGameState::currArea;
    ASSERT_TRUE(CGameState::IsOutSide(area));
    ped->SetPosition(CVector(3, 4, -0.3f));
    ped->m_fLastGroundHeight = -0.5f;
    // Both start with values the call is not expected to leave, so the checks show that it writes
    // them.
    float depth = 9.0f;
    LiquidEnum::Type liquid = LiquidEnum::ANY;
    CreateFootStepEffect(ped, &depth, &liquid);
    EXPECT_EQ(liquid, LiquidEnum::WATER);
    EXPECT_NEAR(depth, -0.3f, 1e-6f);
    EXPECT_EQ(effects.Started(), std::vector<std::string>{"TreadWater"});
    EXPECT_EQ(ped->m_nFootprintSurface, 31);
    EXPECT_EQ(ped->m_nLiquidKind, LiquidEnum::WATER);

    // Deep under the surface there is no tread.
    effects.started.clear();
    ped->m_fLastGroundHeight = 2.0f;
    CreateFootStepEffect(ped, &depth, &liquid);
    EXPECT_TRUE(effects.started.empty());

    // Dry ground: no liquid for the sound.
    ped->SetPosition(CVector(3, 4, 5));
    CreateFootStepEffect(ped, &depth, &liquid);
    EXPECT_EQ(liquid, LiquidEnum::NONE);
    EXPECT_EQ(depth, 0.0f);
}

TEST_F(Locomotion, LiquidLiftsBelowTheSurfaceAndPullsDownAbove) {
    LocomotionLiquidTrack liquid;
    liquid.Reset();
    // Below the surface, where the second argument is positive, the gravity comes back whole as
    // lift. Above it the sign turns, and at -0.6 the pull is one and a half times gravity.
    EXPECT_EQ(liquid.Acceleration(0.016f, 0.5f, 0.0f), 0.016f);
    EXPECT_NEAR(liquid.Acceleration(0.016f, -0.6f, 0.0f), -0.016f * 1.5f, 1e-6f);
    // Above the maximum depth's worth the pull stops growing.
    EXPECT_NEAR(liquid.Acceleration(0.016f, -9.0f, 0.0f), liquid.Acceleration(0.016f, -1.4f, 0.0f), 1e-6f);
}

TEST_F(Locomotion, StanceFollowsTheRollingDirection) {
    struct Case {
        bool switchBefore;
        float forwardSpeed;
        bool switchAfter;
    };
    // The stance changes only when the ped rolls clearly one way: 0.01 a step is enough in either
    // direction, while 0.004 is too slow and leaves the stance as it was. This keeps a board that
    // is nearly at rest from flipping back and forth.
    const Case cases[] = {
        {true, 0.01f, false}, {true, 0.004f, true}, {false, -0.01f, true}, {false, -0.004f, false},
    };
    for (const Case& c : cases) {
        ped->m_bSwitchStance = c.switchBefore;
        ped->m_vecMoveSpeed = ped->GetForwardVector() * c.forwardSpeed;
        AllowSwitchGoofyFootTrack track;
        track.Begin(context);
        EXPECT_EQ(ped->m_bSwitchStance, c.switchAfter) << c.forwardSpeed;
    }
}

TEST_F(Locomotion, TheSampleNodeStandsWalksAndRunsOnThreeBands) {
    EnsureRegistries();
    std::ifstream in(std::string(MARROWFEN_SOURCE_DIR) + "/data/act/SimpleLoco.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> image;
    std::string error;
    // The text is compiled into a binary image and that image is unpacked into a tree, so the
    // sample goes through both halves. The node found below lives inside the tree, which must
    // therefore last until the controller has stopped.
    ASSERT_TRUE(actc::CompileCatText(text.str(), &image, &error)) << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "SimpleLoco.cat", &error));
    ASSERT_TRUE(tree) << error;
    ActionNode* node = ActionNode::Find("./Locomotion", tree.get());
    ASSERT_NE(node, nullptr);
    HeardSteps audio;
    SetGameAudio(&audio);

    ActionController* controller = ped->GetActionController();
    controller->Play(node);
    struct Case {
        float stick;
        float speed;
    };
    // The node's curve: 0 at a stick of 0.05, 3.6 from 1.0 on.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 3.6f * 0.45f / 0.95f}, {1.0f, 3.6f}};
    for (const Case& c : cases) {
        Intend(CVector(-1, 0, 0), c.stick);
        // The middle stick gives 3.6 x (0.5 - 0.05) / 0.95, about 1.71. All three updates turn the
        // ped by the cap, the one with the stick at 0 included, which is why three steps are
        // expected afterwards.
        controller->Update(0.02f);
        EXPECT_NEAR(cycle->m_fCycleValue4, c.speed, 1e-4f) << c.stick;
    }
    ASSERT_NE(context->m_pMotionTrack, nullptr);
    EXPECT_EQ(context->m_pMotionTrack->GetNumGaitEntries(), 3);
    EXPECT_TRUE(context->m_pMotionTrack->HasSpeedBands());
    // Turning left towards the intention, a capped step at a time.
    EXPECT_NEAR(ped->GetHeading(), 3 * 0.12566f, 1e-3f);
    cycle->m_bRightFootDown = true;
    controller->Update(0.02f);
    EXPECT_EQ(audio.steps.size(), 1u);
    // A motion track on layer 0 stays with the render object; one never
    // played goes back to the pool.
    const int inUse = AM_MotionTrack::InUse();
    // Read before Stop, which clears the context's motion track; the expected pool count depends
    // on who held it until then.
    const bool handed = context->m_bMotionTrackHanded;
    EXPECT_EQ(handed, ped->m_pAnimInstance != nullptr);
    controller->Stop();
    EXPECT_EQ(context->m_pMotionTrack, nullptr);
    EXPECT_EQ(AM_MotionTrack::InUse(), handed ? inUse : inUse - 1);
}

// The ped's master locomotion track, playing a 1 s stride whose first and
// third marks are at 0.2 s and 0.7 s, gives the cycle position the
// condition compares: a quarter at 0.45 s, 0.9 at 0.1 s (coming round to
// the first mark), none past the stride's end.
TEST_F(Locomotion, MotionCycleReadsTheMasterLocomotionTrack) {
    AM_Hierarchy hierarchy;
    // The arrays below are allocated with new and handed to the hierarchy, which frees them
    // because of this flag.
    hierarchy.m_bOwnsArrays = true;
    hierarchy.m_numJoints = 2;
    hierarchy.m_pAnimations = new AM_Animation[1];
    hierarchy.m_numAnimations = 1;
    hierarchy.m_pGroups = new AM_AnimGroup[1];
    hierarchy.m_numGroups = 1;
    hierarchy.m_pGroups[0].m_nFlags = AM_AnimGroup::kResident;
    AM_Animation& stride = hierarchy.m_pAnimations[0];
    stride.m_fLength = 1.0f;
    stride.m_pHierarchy = &hierarchy;
    stride.m_nIndex = 0;
    // The band further down names the same animation, and this hash is what it is found by.
    stride.m_nNameHash = HashUCstring("MARSH_STRIDE");
    AM_Model model;
    model.m_pHierarchy = &hierarchy;
    AM_RenObj body;
    body.m_pModel = &model;
    ped->m_pAnimInstance = &body;

    ConditionMotionCycle cycleAt;
    cycleAt.Reset();
    // With nothing on the render object there is no cycle to compare, and the condition has to
    // fail rather than compare against a default.
    EXPECT_FALSE(cycleAt.Match(context)) << "no locomotion track yet";

    LocomotionTrack loco = Curve(0.1f, 1.0f, 0.0f, 4.0f);
    loco.Begin(context);
    AM_MotionTrack* motion = context->m_pMotionTrack;
    ASSERT_NE(motion, nullptr);
    LocomotionAnimationNewTrack walk;
    walk.Reset();
    walk.m_Animation = ActionTreeName("MARSH_STRIDE");
    const float marks[4] = {0.2f, 0.45f, 0.7f, 0.95f};
    std::copy(marks, marks + 4, walk.m_fGait);
    walk.Begin(context);
    ASSERT_EQ(AM_MotionTrack::GetMasterLoco(&body, 0), motion);
    // An update of no time lets the motion track settle on its current animation without moving
    // the cycle. The condition needs that animation.
    motion->Update(0.0f);
    ASSERT_NE(motion->GetCurAnimation(0), nullptr);

    struct Case {
        float cycleTime;
        float position;  // compared as >= 0.24 and as <= 0.26 around it
    };
    // On this 1 s stride, 0.45 is 0.25 s past the first mark, and 0.1 is 0.9 s past the first mark
    // of the stride before. 1.2 lies beyond the length and reads as 0.
    const Case cases[] = {{0.45f, 0.25f}, {0.1f, 0.9f}, {1.2f, 0.0f}};
    // One condition tests from below and the other from above, which pins the position to within
    // 0.01. Raising the lower limit to 0.02 above the position must then make it fail.
    ConditionMotionCycle atLeast, atMost;
    atLeast.Reset();
    atMost.Reset();
    atMost.m_Op = 4;  // <=
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycleTime);
        motion->SetCycleTime(c.cycleTime);
        atLeast.m_fPosition = c.position - 0.01f;
        atMost.m_fPosition = c.position + 0.01f;
        EXPECT_TRUE(atLeast.Match(context));
        EXPECT_TRUE(atMost.Match(context));
        atLeast.m_fPosition = c.position + 0.02f;
        EXPECT_FALSE(atLeast.Match(context));
    }
    loco.End();
    // As the band handed the motion track to body, End does not remove it; it comes off before
    // body, the model and the hierarchy go out of scope.
    RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(&body, motion, -1.0f);
    ped->m_pAnimInstance = nullptr;
}

}  // namespace
