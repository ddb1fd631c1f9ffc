// Turning on the spot: the facing threshold, towards a hit, a dive's vehicle,
// a stimulus and a target (offset, tolerance, moving and missing targets),
// looking around, and lining up with a car to get in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tracks/FacingTracks.h"
#include "game/ai/Stimulus.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/world/HitRecord.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr float kTurnPi = 3.14159265f;

// A car as the entry tracks see one.
class FacingTestCar : public CAutomobile {
public:
    bool IsCar() const override { return true; }
};

// One ped at the origin facing +y, with its context.
class Facing : public ::testing::Test {
protected:
    // Runs once before the first test. The pools have to exist before a ped is made, and the
    // registries before Make can create a track by name.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    void SetUp() override {
        ped_ = std::make_unique<CPed>();
        ped_->SetPosition(CVector(0, 0, 0));
        ped_->SetHeading(0.0f);
        context_.m_Ped = ped_.get();
        // Vector 0 is the direction and vector 1 the facing. Both start straight ahead, so a value
        // that a track leaves untouched reads (0, 1).
        Intent().m_IntentionVectors[0] = CVector(0, 1, 0);
        Intent().m_IntentionVectors[1] = CVector(0, 1, 0);
        Intent().m_fThrottle = 0.0f;
    }
    // The ped lets go of what it points at before the other peds and the car are destroyed, and
    // goes last itself. The stimulus is a local of its test and is gone by now, so that pointer
    // must not be followed.
    void TearDown() override {
        context_.m_Ped = nullptr;
        ped_->m_pDiveVehicle = nullptr;
        ped_->m_PedMemory.m_pRememberedVehicle = nullptr;
        ped_->m_pCurrentStimulus = nullptr;
        ped_->m_PedTarget.SetTarget(nullptr, 0, CVector(0, 0, 0));
        others_.clear();
        car_.reset();
        ped_.reset();
    }
    ActionIntention& Intent() { return *ped_->GetActionIntention(); }
    CPed* PedAt(const CVector& at) {
        // others_ owns the ped until TearDown. The heap object stays put when the vector grows, so
        // pointers handed out earlier remain valid.
        others_.push_back(std::make_unique<CPed>());
        others_.back()->SetPosition(at);
        return others_.back().get();
    }
    FacingTestCar* CarAt(const CVector& at, float heading) {
        // Only one car exists at a time: a second call destroys the first, so a pointer the ped
        // holds to it has to be set again.
        car_ = std::make_unique<FacingTestCar>();
        car_->SetPosition(at);
        car_->SetHeading(heading);
        return car_.get();
    }
    template <class T>
    std::unique_ptr<T> Make(const char* shortName) {
        std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName(shortName)));
        auto* typed = dynamic_cast<T*>(made.get());
        // On a wrong or missing type the track is freed by made and null is returned. Ownership is
        // given up only once the cast has worked; otherwise two pointers would own one track.
        if (typed == nullptr) return nullptr;
        made.release();
        // Begin has already run when a caller gets the track, so fields a test sets afterwards
        // reach only Update and End.
        typed->Begin(&context_);
        return std::unique_ptr<T>(typed);
    }
    static void ExpectDirection(const CVector& v, float x, float y) {
        EXPECT_NEAR(v.x, x, 1e-4f);
        EXPECT_NEAR(v.y, y, 1e-4f);
    }

    std::unique_ptr<CPed> ped_;
    std::vector<std::unique_ptr<CPed>> others_;
    std::unique_ptr<FacingTestCar> car_;
    ActionContext context_;
};

TEST_F(Facing, EachNameMakesItsTrack) {
    EXPECT_NE(Make<FaceHitDirectionTrack>("FaceHitDirection"), nullptr);
    EXPECT_NE(Make<FaceDiveEntityTrack>("FaceDiveEntity"), nullptr);
    EXPECT_NE(Make<FaceStimulusTrack>("FaceStimulus"), nullptr);
    EXPECT_NE(Make<LookAroundTrack>("LookAround"), nullptr);
    auto target = Make<FaceTargetTrack>("FaceTarget");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_bKeepNodeAlive, 1);
    EXPECT_FLOAT_EQ(target->m_fTolerance, 20.0f);
    EXPECT_EQ(target->m_bIdleWhileMoving, 1);
    EXPECT_NE(Make<FaceVehicleForEntryTrack>("FaceVehicleForEntry"), nullptr);
}

// Inside the 0.998 threshold nothing is touched; outside it the ped stops
// and faces the way, keeping a direction that is already close enough.
TEST_F(Facing, TurnsOnlyOutsideTheThreshold) {
    struct Case {
        const char* what;
        float targetX;
        CVector direction;  // the intention's direction before
        bool turns;
        bool keepsDirection;
    };
    // What is compared is the y part of the unit vector to the target: for (0.5, 10) it is 10 /
    // 10.012 = 0.9988, above 0.998, and for (10, 10) it is 0.7071, below it.
    const Case cases[] = {
        {"straight ahead", 0.0f, CVector(0, 1, 0), false, true},
        {"a hair aside, within 0.998", 0.5f, CVector(1, 0, 0), false, true},
        {"well aside", 10.0f, CVector(1, 0, 0), true, false},
        {"well aside, direction already there", 10.0f, CVector(0.7071f, 0.7071f, 0), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPed* target = PedAt(CVector(c.targetX, 10, 0));
        ped_->m_PedTarget.SetTarget(target, 0, CVector(0, 0, 0));
        Intent().m_IntentionVectors[0] = c.direction;
        Intent().m_IntentionVectors[1] = CVector(0, 1, 0);
        // Not zero, so that a stop shows, yet too little to count as moving: by default the track
        // idles while the ped moves, and here it still turns.
        Intent().m_fThrottle = 0.2f;
        auto track = Make<FaceTargetTrack>("FaceTarget");
        EXPECT_TRUE(track->Update(0.02f));
        EXPECT_FLOAT_EQ(Intent().m_fThrottle, c.turns ? 0.0f : 0.2f);
        if (c.keepsDirection) {
            ExpectDirection(Intent().m_IntentionVectors[0], c.direction.x, c.direction.y);
        } else {
            ExpectDirection(Intent().m_IntentionVectors[0], 0.7071068f, 0.7071068f);
        }
        if (c.turns) ExpectDirection(Intent().m_IntentionVectors[1], 0.7071068f, 0.7071068f);
        else ExpectDirection(Intent().m_IntentionVectors[1], 0.0f, 1.0f);
    }
}

TEST_F(Facing, FaceTargetWithoutATargetWhileMovingAndWithAnOffset) {
    auto track = Make<FaceTargetTrack>("FaceTarget");
    EXPECT_FALSE(track->Update(0.02f)) << "no target finishes";
    track->m_bKeepWithoutTarget = 1;
    EXPECT_TRUE(track->Update(0.02f));

    // A target a quarter turn to the left (-x); with a further quarter turn
    // of offset the ped faces straight back.
    ped_->m_PedTarget.SetTarget(PedAt(CVector(-10, 0, 0)), 0, CVector(0, 0, 0));
    // At 0.5 the ped counts as moving, so the track with its default setting leaves the intention
    // as SetUp made it and goes on running.
    Intent().m_fThrottle = 0.5f;
    EXPECT_TRUE(track->Update(0.02f));
    ExpectDirection(Intent().m_IntentionVectors[1], 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(Intent().m_fThrottle, 0.5f) << "moving: left alone";
    track->m_bIdleWhileMoving = 0;
    track->m_fHeadingOffset = 90.0f;
    EXPECT_TRUE(track->Update(0.02f));
    ExpectDirection(Intent().m_IntentionVectors[1], 0.0f, -1.0f);
}

// The finish test compares with 1 - sin(tolerance).
TEST_F(Facing, FaceTargetFinishesWithinTheTolerance) {
    struct Case {
        float degreesAside, tolerance;
        bool finishes;
    };
    // At tolerance 20 the limit is 1 - sin 20° = 0.658, which reaches to about 49 degrees: cos 45°
    // = 0.707 finishes, cos 55° = 0.574 does not. At tolerance 1 the limit is 0.983, and cos 15° =
    // 0.966 stays short of it.
    const Case cases[] = {{10, 20, true}, {45, 20, true}, {55, 20, false}, {15, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degreesAside);
        const float a = c.degreesAside * kTurnPi / 180.0f;
        ped_->m_PedTarget.SetTarget(PedAt(CVector(10 * std::sin(a), 10 * std::cos(a), 0)), 0, CVector(0, 0, 0));
        auto track = Make<FaceTargetTrack>("FaceTarget");
        track->m_bFinishWhenFacing = 1;
        track->m_fTolerance = c.tolerance;
        EXPECT_EQ(track->Update(0.02f), !c.finishes);
    }
}

TEST_F(Facing, HitDiveAndStimulusTurnTowardsTheirSource) {
    auto hit = Make<FaceHitDirectionTrack>("FaceHitDirection");
    auto dive = Make<FaceDiveEntityTrack>("FaceDiveEntity");
    auto stimulus = Make<FaceStimulusTrack>("FaceStimulus");
    EXPECT_FALSE(hit->Update(0.02f)) << "no hit";
    EXPECT_FALSE(dive->Update(0.02f)) << "no vehicle";
    EXPECT_FALSE(stimulus->Update(0.02f)) << "no stimulus";

    HitRecord* record = ped_->GetHitRecord();
    ASSERT_NE(record, nullptr);
    record->m_bHit = true;
    // The hit direction is the way the blow travels, so the ped has to face against it: (0, 1)
    // gives (0, -1).
    record->m_HitDirection = CVector(0, 1, 0);  // from behind
    EXPECT_TRUE(hit->Update(0.02f));
    ExpectDirection(Intent().m_IntentionVectors[1], 0.0f, -1.0f);
    record->m_bHit = false;

    CStimulus sound;
    // The height plays no part: (5, 0, 2) gives the flat direction (1, 0).
    sound.m_vecLocation = CVector(5, 0, 2);
    ped_->m_pCurrentStimulus = &sound;
    EXPECT_TRUE(stimulus->Update(0.02f));
    ExpectDirection(Intent().m_IntentionVectors[1], 1.0f, 0.0f);

    // The dive's vehicle: turned to until within 0.8 of facing it.
    ped_->m_pDiveVehicle = CarAt(CVector(-8, 0, 0), 0.0f);
    EXPECT_TRUE(dive->Update(0.02f));
    ExpectDirection(Intent().m_IntentionVectors[1], -1.0f, 0.0f);
    // The track changed only the intention, so the ped itself still looks along +y. The car at (1,
    // 8) then gives 8 / 8.06 = 0.99, above 0.8, and the track finishes; at (-8, 0) it was 0.
    car_->SetPosition(CVector(1, 8, 0));
    EXPECT_FALSE(dive->Update(0.02f));
}

TEST_F(Facing, LookingAroundCyclesFiveTurnsASecondEach) {
    // The 10 given here is the distance at which the look-at point is placed.
    ped_->m_PedSense.SetVision(kTurnPi / 2.0f, 10.0f);
    auto track = Make<LookAroundTrack>("LookAround");
    // Seconds played -> the turn from straight ahead, in degrees.
    const struct {
        float played, degrees;
    } cases[] = {{0.5f, 0}, {1.5f, -40}, {2.5f, 15}, {3.5f, -15}, {4.5f, 40}, {5.5f, 0}, {6.2f, -40}};
    float played = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played);
        // Update is fed only the time since the last case, so the track's own clock reaches
        // c.played. At 1.5 s it is in its second turn, -40 degrees, and the point lies at (6.43,
        // 7.66), to the right. After five seconds the turns start over, so 6.2 s gives -40 again.
        EXPECT_TRUE(track->Update(c.played - played));
        played = c.played;
        const float a = c.degrees * kTurnPi / 180.0f;
        // Forward is +y; a turn by a maps it to (-sin a, cos a).
        const CVector& at = ped_->m_vecLookAtPoint;
        EXPECT_NEAR(at.x, -10.0f * std::sin(a), 1e-3f);
        EXPECT_NEAR(at.y, 10.0f * std::cos(a), 1e-3f);
        EXPECT_FLOAT_EQ(at.z, 1.5f);
    }
    track->End();
    EXPECT_EQ(ped_->m_vecLookAtPoint.MagnitudeSqr(), 0.0f);
}

// Closed doors: along the car; the open door: across it, a quarter turn
// one way for door 2 and the other for the rest. Aligned within 5 degrees.
TEST_F(Facing, LinesUpWithTheCarForEntry) {
    struct Case {
        const char* what;
        int door;
        bool open;
        float expectedHeading;
    };
    const float carHeading = 0.5f;
    const Case cases[] = {
        {"door shut", 0, false, carHeading},
        {"door 2 open", 2, true, carHeading - kTurnPi / 2.0f},
        {"door 1 open", 1, true, carHeading + kTurnPi / 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FacingTestCar* car = CarAt(CVector(3, 0, 0), carHeading);
        // Status 3 counts as open and 0 as shut. The car is new in each case, so no door stays
        // open from the case before.
        car->m_damageManager.SetDoorStatus(c.door, c.open ? 3 : 0);
        ped_->m_PedMemory.m_pRememberedVehicle = car;
        ped_->SetPedHeading(2.0f);
        auto track = Make<FaceVehicleForEntryTrack>("FaceVehicleForEntry");
        track->m_nDoor = c.door;
        EXPECT_TRUE(track->Update(0.02f)) << "keeps running without the finish flag";
        // One Update sets the ped's own heading at once. The difference is brought into range
        // first, so headings a full turn apart count as equal.
        EXPECT_NEAR(CGeneral::LimitRadianAngle(ped_->GetHeading() - c.expectedHeading), 0.0f, 1e-4f);
        track->m_bFinishWhenAligned = 1;
        EXPECT_FALSE(track->Update(0.02f)) << "aligned";
    }

    // IsCar still answers true for this object, so it is the type field that makes the track
    // finish.
    car_->m_vehicleType = VEHICLE_TYPE_BIKE;
    auto track = Make<FaceVehicleForEntryTrack>("FaceVehicleForEntry");
    EXPECT_FALSE(track->Update(0.02f)) << "not a car";
    ped_->m_PedMemory.m_pRememberedVehicle = nullptr;
    EXPECT_FALSE(track->Update(0.02f)) << "no vehicle";
}

}  // namespace
