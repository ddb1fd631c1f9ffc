// Fighting from cover: zero waits, crouch cover and a separate fire spot,
// the shot's request, a blocked line of fire, the break into an attack
// objective (and the never-break flag), the cover manager's points by kind,
// an empty point list, and the marks the track leaves on both peds.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tracks/ProjectileCoverTrack.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/CoverManager.h"
#include "game/ai/PedCombatLinks.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// The tests drive one ProjectileCoverTrack by hand, with the clock, the random seed and the
// answers about weapons all set by the fixture. Typically a test queues a cover objective with
// Cover, sets its stay times with Waits, calls Begin, then alternates Pass, which moves the clock,
// with Step, which runs one update. It then reads the state, the action request flags and the
// marks on the peds. The objective must be queued before Begin, except when the track runs in
// place. The clock, the cover manager and the combat links are global, so TearDown has to put them
// back.
constexpr int kCoverSling = 3101;

// The ped's hand holds what the test says; the sling is a loaded distance
// weapon.
class CoverWeaponsDouble : public PedCombatLinks {
public:
    // Any model but the sling is refused with out left untouched, including the -1 that stands for
    // an empty hand.
    bool WeaponInfo(int model, CombatWeaponInfo& out) override {
        if (model != kCoverSling) return false;
        out = CombatWeaponInfo{-1, true, false, true, 0.0f};
        return true;
    }
    // Uses find because operator[] would insert a 0 for an unknown ped, and InventoryModel would
    // then take that 0 for a held model.
    int WeaponInHand(const CPed& ped) override {
        auto it = inHand.find(&ped);
        return it != inHand.end() ? it->second : -1;
    }
    int InventoryCount(const CPed& ped, int model) override { return WeaponInHand(ped) == model ? 5 : 0; }
    // The inventory has one entry at most, index 0, and it mirrors the hand; model is written only
    // on success.
    bool InventoryModel(const CPed& ped, int index, int& model) override {
        if (index != 0 || WeaponInHand(ped) < 0) return false;
        model = WeaponInHand(ped);
        return true;
    }
    std::map<const CPed*, int> inHand;
};

class CoverFight : public ::testing::Test {
protected:
    using Intent = ActionIntention;

    // Runs once, before the first SetUp, because the fixture makes its peds and reads the track
    // registry in every test.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    void SetUp() override {
        // Whatever DATManager::Init prints to stderr is captured and dropped, which keeps it out
        // of the test output.
        testing::internal::CaptureStderr();
        DATManager::Init();
        testing::internal::GetCapturedStderr();
        gCoverManager.Reset();
        SetPedCombatLinks(&links_);
        // The real clock is saved before the fixed 50000 ms start replaces it; TearDown writes it
        // back for the suites that follow.
        clock_ = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 50000;
        base::SeedRandom(77);
        shooter_ = NewPed({0, 0, 0});
        victim_ = NewPed({0, 12, 0});
        links_.inHand[shooter_] = kCoverSling;
        shooter_->m_PedTarget.SetTarget(victim_, 0, CVector(0, 0, 0));
        context_.m_Ped = shooter_;
        track_.Reset();
    }
    // The order matters: End takes its marks off the shooter and the target, so both peds must
    // still exist. The objective was built on the peds and the list, so it is cleared before
    // either is freed. A test that has already called End simply gets a second call here.
    void TearDown() override {
        track_.End();
        context_.m_Ped = nullptr;
        shooter_->m_ObjectiveQueue.ClearObjectives();
        peds_.clear();
        delete list_;
        list_ = nullptr;
        gCoverManager.Reset();
        DATManager::Shutdown();
        SetPedCombatLinks(nullptr);
        CTimer::m_snTimeInMilliseconds = clock_;
    }

    // The fixture owns the ped. The returned pointer stays good when peds_ grows, since only the
    // unique_ptrs move, and it lasts until TearDown.
    CPed* NewPed(const CVector& at) {
        peds_.push_back(std::make_unique<CPed>());
        CPed* ped = peds_.back().get();
        ped->SetPosition(at);
        ped->SetHeading(0.0f);
        return ped;
    }
    // A cover objective on the victim over the given points (none: no list).
    CoverObjective* Cover(const std::vector<CVector>& points, bool withList = true) {
        // An empty vector and withList false are different cases: the first gives the objective a
        // list with no points, the second gives it no list, and the track then looks to the cover
        // manager. Each call with a list overwrites list_, so a test that loops must delete the
        // old one first.
        if (withList) {
            list_ = new PointList(-2);
            for (const CVector& at : points) {
                auto* point = new WorldPoint;
                point->m_vecPosition = at;
                list_->AddPoint(point);
            }
        }
        // The 2 is the target rule, which the break-off test expects to find again on the attack
        // objective.
        auto* objective = new CoverObjective(shooter_, victim_, 2, withList ? list_ : nullptr);
        shooter_->m_ObjectiveQueue.AddObjective(objective);
        return objective;
    }
    // Equal bounds leave a single possible stay, so after Waits(profile, 2.0f, 2.0f) a Pass(2.1f)
    // is surely beyond it.
    void Waits(CoverProfile& profile, float lo, float hi) {
        profile.m_fMinStayTime = lo;
        profile.m_fMaxStayTime = hi;
    }
    // Moves only the global clock, 2.1 s adding 2100 ms; the track notices at the next Step.
    void Pass(float seconds) { CTimer::m_snTimeInMilliseconds += static_cast<uint32_t>(seconds * 1000.0f); }
    // The frame time is fixed and the clock stays put, so two Steps in a row happen at the same
    // moment. False means the track has ended.
    bool Step() { return track_.Update(0.02f); }
    ProjectileCoverTrack::STATE State() const { return track_.m_eState; }
    bool Crouched() const { return shooter_->m_PedFlags.Get(kPedFlagCrouching); }
    int8_t Request(Intent::ActionRequest r) const {
        return shooter_->GetActionIntention()->GetActionRequestState(r)->m_Flags;
    }

    CoverWeaponsDouble links_;
    std::vector<std::unique_ptr<CPed>> peds_;
    CPed* shooter_ = nullptr;
    CPed* victim_ = nullptr;
    PointList* list_ = nullptr;
    ActionContext context_;
    ProjectileCoverTrack track_;
    uint32_t clock_ = 0;
};

TEST_F(CoverFight, RegisteredWithItsStoredDefaults) {
    // Create returns the base type; the cast gives null if the name belongs to another track,
    // hence the assert before the defaults are read.
    std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName("ProjectileCover")));
    auto* cover = dynamic_cast<ProjectileCoverTrack*>(made.get());
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->m_bKeepNodeAlive, 1);
    EXPECT_EQ(cover->m_Request, 1);
    EXPECT_EQ(cover->m_bInPlace, 0);
}

// Without waits a ped with a target goes out as soon as it reaches cover:
// to its fire spot, or straight to firing position in crouch cover.
TEST_F(CoverFight, ZeroWaitsLeaveCoverOnArrival) {
    struct Case {
        const char* what;
        std::vector<CVector> points;
        bool inPlace;
        ProjectileCoverTrack::STATE after;
    };
    const Case cases[] = {
        {"separate fire spot", {{0, 0, 0}, {2, 0, 0}}, false, ProjectileCoverTrack::kGoingToFireSpot},
        {"crouch cover", {{0, 0, 0}}, false, ProjectileCoverTrack::kAtFireSpot},
        {"in place", {}, true, ProjectileCoverTrack::kAtFireSpot},
    };
    // In place there is no queued objective, and the profile comes from a default one shared by
    // the whole program. It is changed through a reference, so the copy is written back after the
    // loop.
    CoverProfile& builtIn = ProjectileCoverTrack::DefaultCoverObjective()->m_CoverProfile;
    const CoverProfile saved = builtIn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        track_.m_bInPlace = c.inPlace ? 1 : 0;
        CoverProfile& profile = c.inPlace ? builtIn : Cover(c.points)->m_CoverProfile;
        Waits(profile, 0.0f, 0.0f);
        ASSERT_TRUE(track_.Begin(&context_));
        EXPECT_EQ(State(), ProjectileCoverTrack::kGoingToCover);
        // One update does it all: the shooter already stands on the cover spot at the origin, and
        // a stay of 0 is over at once, so kInCover is never seen from outside.
        EXPECT_TRUE(Step());
        EXPECT_EQ(State(), c.after);
        track_.End();
        shooter_->m_ObjectiveQueue.ClearObjectives();
        delete list_;
        list_ = nullptr;
    }
    builtIn = saved;
}

// Crouch cover: crouched while waiting, up while aiming and firing from the
// same spot; the distance weapon is charged, then let go.
TEST_F(CoverFight, CrouchCoverWaitsCrouchedThenAimsAndFiresStanding) {
    CoverProfile& profile = Cover({{0, 0, 0}})->m_CoverProfile;
    Waits(profile, 2.0f, 2.0f);
    ASSERT_TRUE(track_.Begin(&context_));
    EXPECT_TRUE(shooter_->m_bReserveSpotSet);
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kInCover);
    // Arriving and crouching take separate updates: the first Step only reaches kInCover.
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Crouched());
    EXPECT_TRUE(shooter_->m_bStrafeLocomotion);

    // From here the clock runs 52100, 52400, 54000 and 54300 ms, and each Pass is long enough to
    // bring the next change of state.
    Pass(2.1f);
    ASSERT_TRUE(Step());  // the line of fire is clear
    EXPECT_EQ(State(), ProjectileCoverTrack::kAtFireSpot);
    ASSERT_TRUE(Step());
    EXPECT_FALSE(Crouched());
    Pass(0.3f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kAiming);
    EXPECT_EQ(Request(Intent::LIGHT_PUNCH), Intent::kRequestedNow | Intent::kHeld) << "charged";
    Pass(1.6f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kFiring);
    EXPECT_EQ(Request(Intent::LIGHT_PUNCH), Intent::kReleasedNow) << "let go";
    EXPECT_FALSE(Crouched());
    Pass(0.3f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kGoingToCover);
}

// Without a distance weapon there is no charge: the shot is one press. The
// never-break flag keeps the unarmed ped at it.
TEST_F(CoverFight, WithoutADistanceWeaponTheShotIsOnePress) {
    // Replaces the request that Reset gave, showing that the shot goes out on whichever request
    // the track names.
    track_.m_Request = Intent::WEAPON;
    links_.inHand.clear();
    CoverProfile& profile = Cover({{0, 0, 0}})->m_CoverProfile;
    Waits(profile, 0.0f, 0.0f);
    // With this at 0 the second Step already aims, where the test above had to pass 0.3 s first.
    profile.m_fState3Time = 0.0f;
    profile.m_bHold = true;
    ASSERT_TRUE(track_.Begin(&context_));
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kAiming);
    EXPECT_EQ(Request(Intent::WEAPON), 0) << "no charge";
    Pass(1.6f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kFiring);
    EXPECT_EQ(Request(Intent::WEAPON), Intent::kRequestedNow);
}

TEST_F(CoverFight, ABlockedLineOfFireStartsANewWait) {
    CoverProfile& profile = Cover({{0, 0, 0}, {1, 0, 0}})->m_CoverProfile;
    Waits(profile, 1.0f, 1.0f);
    // The line from the fire spot (1, 0) to the victim (0, 12) passes (0.5, 6), half a unit from
    // this ped.
    CPed* friendInTheWay = NewPed({1, 6, 0});
    shooter_->m_PedMemory.m_apKnownPeds[0] = friendInTheWay;
    // The array slot and the count go together; setting the count back to 0 later clears the line
    // without moving the ped.
    shooter_->m_PedMemory.m_nKnownPeds = 1;
    ASSERT_TRUE(track_.Begin(&context_));
    ASSERT_TRUE(Step());
    ASSERT_EQ(State(), ProjectileCoverTrack::kInCover);
    Pass(1.1f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kInCover);
    EXPECT_FALSE(track_.m_StateTimer.HasFired()) << "a fresh wait";

    shooter_->m_PedMemory.m_nKnownPeds = 0;
    // The blocked attempt began a new 1 s stay, so a full wait has to pass again.
    Pass(1.1f);
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kGoingToFireSpot);
    ASSERT_TRUE(Step());
    EXPECT_NEAR(shooter_->GetActionIntention()->m_IntentionVectors[0].x, 1.0f, 1e-4f) << "steered to the fire spot";

    // Drifting off the cover spot sends it back.
    track_.m_eState = ProjectileCoverTrack::kInCover;
    // The state is set by hand, and 1.5 units from the cover spot is far enough to count as having
    // left it.
    shooter_->SetPosition(CVector(0, -1.5f, 0));
    ASSERT_TRUE(Step());
    EXPECT_EQ(State(), ProjectileCoverTrack::kGoingToCover);
}

// A target inside the break distance, or no ranged weapon, hands the fight
// to an attack on the same target with the same rule, unless the profile
// never breaks.
TEST_F(CoverFight, BreakingOffBecomesAnAttackUnlessHeld) {
    struct Case {
        const char* what;
        float victimY;
        bool armed, hold, breaks;
    };
    const Case cases[] = {
        {"far and armed", 12.0f, true, false, false},
        {"within the break distance", 2.0f, true, false, true},
        {"within it, never breaking", 2.0f, true, true, false},
        {"far without a ranged weapon", 12.0f, false, false, true},
        {"unarmed, never breaking", 12.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        victim_->SetPosition(CVector(0, c.victimY, 0));
        // The rows share links_, so each one sets or empties the hand itself and does not inherit
        // the row before.
        if (c.armed)
            links_.inHand[shooter_] = kCoverSling;
        else
            links_.inHand.erase(shooter_);
        CoverProfile& profile = Cover({{0, 0, 0}})->m_CoverProfile;
        profile.m_bHold = c.hold;
        ASSERT_TRUE(track_.Begin(&context_));
        // A charge is started by hand so that breaking off has something to let go, seen below as
        // kReleasedNow.
        shooter_->GetActionIntention()->SetActionRequest(Intent::WEAPON, Intent::ActionRequestState::CHARGE, 0.0f);
        EXPECT_EQ(Step(), !c.breaks);
        Objective* head = shooter_->m_ObjectiveQueue.GetCurrentObjective();
        ASSERT_NE(head, nullptr);
        if (c.breaks) {
            auto* attack = ObjectiveCast<AttackPedObjective>(head);
            ASSERT_NE(attack, nullptr);
            EXPECT_EQ(attack->GetTarget(), victim_);
            EXPECT_EQ(attack->m_eTargetRule, 2);
            // The attack takes the place of the cover objective and is not stacked on top of it.
            EXPECT_EQ(shooter_->m_ObjectiveQueue.GetNumObjectives(), 1u);
            EXPECT_EQ(Request(Intent::WEAPON), Intent::kReleasedNow);
        } else {
            EXPECT_NE(ObjectiveCast<CoverObjective>(head), nullptr);
        }
        track_.End();
        shooter_->m_ObjectiveQueue.ClearObjectives();
        delete list_;
        list_ = nullptr;
    }
}

TEST_F(CoverFight, CoverPointsByKindAndTheirOccupant) {
    struct Case {
        const char* what;
        int kind;
        bool runs;
        int32_t coverKind;
    };
    const Case cases[] = {
        {"one place: crouch cover", 1, true, ProjectileCoverTrack::kCrouchCover},
        {"two places: a fire spot", 2, true, ProjectileCoverTrack::kSeparateFireSpot},
        {"another kind", 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves the row's own point as the only one the manager can offer.
        gCoverManager.Reset();
        CoverPoint* point = gCoverManager.CreateCoverPoint(nullptr);
        ASSERT_NE(point, nullptr);
        point->m_nPointCount = c.kind;
        point->m_vecPosition = CVector(0, 1, 0);
        point->m_vecSecondPosition = CVector(1, 1, 0);
        point->m_Profile.m_fBreakDistance = 1.5f;
        Cover({}, false);
        EXPECT_EQ(track_.Begin(&context_), c.runs);
        if (c.runs) {
            EXPECT_EQ(point->m_pOccupant.Get(), shooter_);
            EXPECT_EQ(track_.m_nCoverKind, c.coverKind);
            // Compared by address: the track works on the cover point's own profile, not on a copy
            // or on the objective's.
            EXPECT_EQ(track_.m_pProfile, &point->m_Profile);
            // A point of kind 2 fires from its second position, x = 1; kind 1 fires from the
            // first, x = 0.
            EXPECT_FLOAT_EQ(track_.m_vecFireSpot.x, c.kind == 2 ? 1.0f : 0.0f);
        }
        track_.End();
        shooter_->m_ObjectiveQueue.ClearObjectives();
    }
    gCoverManager.Reset();
    Cover({}, false);
    EXPECT_FALSE(track_.Begin(&context_)) << "no cover point at all";
}

TEST_F(CoverFight, MissingObjectiveOrEmptyListEndsTheTrack) {
    EXPECT_FALSE(track_.Begin(&context_)) << "no cover objective";
    Cover({});
    EXPECT_FALSE(track_.Begin(&context_));
    EXPECT_EQ(shooter_->m_ObjectiveQueue.GetNumObjectives(), 0u) << "the empty list's objective is removed";
    // Without a ped the update ends the track, while End still reports success.
    context_.m_Ped = nullptr;
    EXPECT_FALSE(track_.Update(0.02f));
    EXPECT_TRUE(track_.End());
}

// While the track runs the shooter is in cover and the victim counts it
// among its cover attackers; a new target moves the count, and the end
// takes back every mark.
TEST_F(CoverFight, MarksInCoverAndCountsTheTargetsCoverAttackers) {
    Cover({{0, 0, 0}});
    ASSERT_TRUE(track_.Begin(&context_));
    EXPECT_TRUE(CombatLinks().InProjectileCover(*shooter_));
    EXPECT_EQ(victim_->m_PedCover.m_nCoverAttackers, 1);
    EXPECT_TRUE(shooter_->m_PedSense.m_bHeadPositionOverride);
    EXPECT_FLOAT_EQ(shooter_->m_PedSense.m_vecHeadPositionOverride.z, 1.5f);

    CPed* other = NewPed({0, 14, 0});
    shooter_->m_PedTarget.SetTarget(other, 0, CVector(0, 0, 0));
    // The count moves in the update, not in SetTarget, so this Step is needed before the checks.
    ASSERT_TRUE(Step());
    EXPECT_EQ(victim_->m_PedCover.m_nCoverAttackers, 0);
    EXPECT_EQ(other->m_PedCover.m_nCoverAttackers, 1);

    // Crouched by hand, so the check below shows that End itself stands the ped up.
    shooter_->m_PedFlags.Set(kPedFlagCrouching, true);
    track_.End();
    EXPECT_FALSE(CombatLinks().InProjectileCover(*shooter_));
    EXPECT_EQ(other->m_PedCover.m_nCoverAttackers, 0);
    EXPECT_FALSE(shooter_->m_PedSense.m_bHeadPositionOverride);
    EXPECT_FALSE(Crouched());
    track_.End();
    EXPECT_EQ(other->m_PedCover.m_nCoverAttackers, 0) << "never below zero";
}

}  // namespace
