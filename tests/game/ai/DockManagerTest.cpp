// Dockers: active periods and the hurry bit by the clock, the override,
// which peds a docker takes, the distance rules of random and flee
// locations, locked doors, capacities and the scripts that own dockers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Random.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/Progress.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/weapons/Doors.h"
#include "support/PlacedPoints.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kDockBoyModel = 2684, kDockGirlModel = 2685;

// Keeps the time as one count of minutes since midnight, so 500 reads as 08:20. Tests move the
// clock by writing `minute`, which should stay within 0 to 1439.
class DockClock : public NoProgress {
public:
    int ClockHours() const override { return minute / 60; }
    int ClockMinutes() const override { return minute % 60; }
    int minute = 12 * 60;
};

// The ped stands at the origin facing +y; the places lie round it.
class Dockers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        CModelInfo::AddPedModel(kDockBoyModel, "dockboy", false);
        // Apart from index and name, the area flag is all that sets the girl's model apart from
        // the boy's, and the cases that refuse males or females depend on it.
        static_cast<CPedModelInfo*>(CModelInfo::AddPedModel(kDockGirlModel, "dockgirl", false))->m_areaFlag = 1;
    }
    void SetUp() override {
        SetProgress(&clock_);
        // One test writes the random seed directly, so it is saved here and put back in TearDown
        // to keep that from reaching later tests.
        savedSeed_ = base::sRandomSeed;
        // The distances are picked to fall on either side of the docker rules: 10 m ahead, 8 m
        // behind, 35 m off, half a metre off, 6 m up, and 9 m straight to the side. The door tests
        // use the trigger of Ahead.
        disc_ = placed_points::Load({{"Ahead", {0, 10, 0}, true},
                                   {"Behind", {0, -8, 0}},
                                   {"Far", {0, 35, 0}},
                                   {"Close", {0.5f, 0, 0}},
                                   {"Upstairs", {0, 12, 6}},
                                   {"Side", {9, 0, 0}}});
        CDockManager::ReInitialise();
    }
    // Peds go first, then the dockers, and only then the point data whose lists and triggers the
    // dock locations refer to by index.
    void TearDown() override {
        for (CPed* p : peds_) delete p;
        peds_.clear();
        CDockManager::Shutdown();
        DATManager::Shutdown();
        disc_.reset();
        Doors::Init();
        SetProgress(nullptr);
        base::sRandomSeed = savedSeed_;
    }

    CPed* Ped(int model = kDockBoyModel, int type = PedTypeEnum::NERD, uint8_t createdBy = 1) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nModelIndex = static_cast<int16_t>(model);
        ped->m_nPedType = type;
        ped->m_nCreatedBy = createdBy;
        ped->SetPosition(CVector(0, 0, 0));
        ped->SetHeading(0.0f);
        return ped;
    }
    static CDockLocation* Add(CDocker* docker, const char* place) {
        const int trigger = placed_points::TriggerIndex(place);
        return docker->AddDockLocation(placed_points::PointListIndex(place), trigger);
    }
    // The default owner, -2, is the id a later test passes to OnScriptDeletion to remove these
    // dockers. Since this helper returns a value, GoogleTest's ASSERT macros cannot be used in it,
    // hence EXPECT followed by a null check.
    CDocker* DockerAt(std::initializer_list<const char*> places, int owner = -2) {
        CDocker* docker = CDockManager::AddDocker(0, 0, owner);
        EXPECT_NE(docker, nullptr);
        if (docker == nullptr) return nullptr;
        for (const char* place : places) EXPECT_NE(Add(docker, place), nullptr) << place;
        return docker;
    }

    DockClock clock_;
    int32_t savedSeed_ = 0;
    std::unique_ptr<CacheDisc> disc_;
    std::vector<CPed*> peds_;
};

TEST_F(Dockers, PeriodsAndTheHurryBitFollowTheClock) {
    struct Step {
        int minute;
        bool active, hurry;
    };
    struct Case {
        const char* what;
        int start, length, hurryMinutes;
        std::vector<Step> steps;  // asked in order of one docker
    };
    // The end minute still counts: 480 plus 60 gives 540, active at 540 and not at 541. Hurry
    // needs fewer minutes left than the limit, so with 10 it is off at 530 (10 left) and on at 531
    // (9 left). For the late period, 1320 plus 180 is 1500, which wraps to minute 60 of the next
    // day, and hurry starts at 51. With a limit of 0 even the last minute brings no hurry.
    const Case cases[] = {
        {"08:00 for an hour", 480, 60, 10,
         {{479, false, false}, {480, true, false}, {530, true, false}, {531, true, true}, {540, true, true},
          {541, false, false}, {480, true, false}}},
        {"all day", 0, 1440, 10, {{0, true, false}, {720, true, false}, {1439, true, true}}},
        // Before midnight the end is far off, not at once.
        {"22:00 for three hours", 1320, 180, 10,
         {{1319, false, false}, {1320, true, false}, {1439, true, false}, {30, true, false}, {51, true, true},
          {60, true, true}, {61, false, false}}},
        {"no hurry minutes", 480, 60, 0, {{540, true, false}}},
    };
    for (const Case& c : cases) {
        CDocker* docker = CDockManager::AddDocker(0, 0, -2);
        ASSERT_NE(docker, nullptr);
        docker->m_nMinsToHurry = static_cast<int8_t>(c.hurryMinutes);
        ASSERT_TRUE(docker->AddActivePeriod(c.start, c.length));
        for (const Step& s : c.steps) {
            clock_.minute = s.minute;
            // Ask Active() before reading the two bits: nothing else in the loop would bring them
            // up to date after the clock moves.
            EXPECT_EQ(docker->Active(), s.active) << c.what << " at " << s.minute;
            EXPECT_EQ(docker->HasFlag(CDocker::kInPeriod), s.active) << c.what << " at " << s.minute;
            EXPECT_EQ(docker->HasFlag(CDocker::kHurry), s.hurry) << c.what << " at " << s.minute;
        }
        CDockManager::ClearDockers();
    }
}

// The override has three settings: forced off, forced on, and cleared, when the periods decide
// again. Minute 500 lies inside the period of 480 to 540 and 700 outside it, so each forced value
// is tried against the opposite answer from the clock.
TEST_F(Dockers, TheOverrideWinsOverThePeriodsUntilCleared) {
    CDocker* docker = DockerAt({"Ahead"});
    docker->AddActivePeriod(480, 60);
    clock_.minute = 500;
    docker->SetOverrideActive(false);
    EXPECT_FALSE(docker->Active());
    // Ahead is well within reach, so null here can only come from the override.
    EXPECT_EQ(CDockManager::GetRandomActiveNearbyDockLocation(Ped()), nullptr);
    docker->ClearOverrideActive();
    EXPECT_TRUE(docker->Active());
    clock_.minute = 700;
    EXPECT_FALSE(docker->Active());
    docker->SetOverrideActive(true);
    EXPECT_TRUE(docker->Active()) << "out of its periods";
    EXPECT_NE(CDockManager::GetRandomActiveNearbyDockLocation(Ped()), nullptr);
}

TEST_F(Dockers, ADockerTakesOnlyThePedsItReceives) {
    struct Case {
        const char* what;
        uint8_t set, clear;
        int model, type;
        uint8_t createdBy;
        bool taken;
    };
    const Case cases[] = {
        {"a boy, by default", 0, 0, kDockBoyModel, PedTypeEnum::NERD, 1, true},
        {"a girl, by default", 0, 0, kDockGirlModel, PedTypeEnum::NERD, 1, true},
        {"a boy, males refused", 0, CDocker::kMale, kDockBoyModel, PedTypeEnum::NERD, 1, false},
        {"a girl, males refused", 0, CDocker::kMale, kDockGirlModel, PedTypeEnum::NERD, 1, true},
        {"a girl, females refused", 0, CDocker::kFemale, kDockGirlModel, PedTypeEnum::NERD, 1, false},
        {"a patrol ped", 0, 0, kDockBoyModel, PedTypeEnum::NERD, 4, false},
        {"a patrol ped, received", CDocker::kPatrolPeds, 0, kDockBoyModel, PedTypeEnum::NERD, 4, true},
        {"a teacher, kids only", CDocker::kKidsOnly, 0, kDockBoyModel, PedTypeEnum::TEACHER, 1, false},
        {"a kid, kids only", CDocker::kKidsOnly, 0, kDockBoyModel, PedTypeEnum::NERD, 1, true},
    };
    for (const Case& c : cases) {
        CDocker* docker = DockerAt({"Ahead"});
        docker->SetOverrideActive(true);
        // Each case starts from a new docker's default flags, and a mask of 0 changes nothing. The
        // first mask adds flags and the second takes them away.
        docker->SetFlag(c.set, true);
        docker->SetFlag(c.clear, false);
        CPed* ped = Ped(c.model, c.type, c.createdBy);
        EXPECT_EQ(docker->GetRandomNearbyDockLocation(ped) != nullptr, c.taken) << c.what;
        // The value -1 can never be a distance, so finding it afterwards shows that a refused ped
        // leaves the caller's variable untouched. A ped that is taken gets 10, the way to Ahead.
        float distance = -1.0f;
        EXPECT_EQ(docker->GetClosestFleeDockLocation(ped, distance) != nullptr, c.taken) << c.what << " (flee)";
        EXPECT_EQ(distance, c.taken ? 10.0f : -1.0f) << c.what;
        CDockManager::ClearDockers();
    }
}

TEST_F(Dockers, RandomLocationsKeepToRangeHeightAndFacingFleeOnlyToHeight) {
    struct Case {
        const char* place;
        bool facing;
        bool random, flee;
    };
    // The random search refuses both Far and Close, so its range has a lower as well as an upper
    // limit, while fleeing accepts both. Behind is lost to the random search only when facing is
    // checked, and Side, exactly 90 degrees off the ped's heading, still passes. Upstairs fails
    // both searches on height.
    const Case cases[] = {
        {"Ahead", false, true, true},    {"Far", false, false, true},      {"Close", false, false, true},
        {"Upstairs", false, false, false}, {"Behind", false, true, true},  {"Behind", true, false, true},
        {"Side", true, true, true},
    };
    for (const Case& c : cases) {
        CDocker* docker = DockerAt({c.place});
        docker->SetOverrideActive(true);
        docker->SetFlag(CDocker::kFacingCheck, c.facing);
        CPed* ped = Ped();
        // The search draws at random, so it is repeated. With a single location in play the answer
        // must not vary.
        for (int draw = 0; draw < 3; ++draw)
            EXPECT_EQ(CDockManager::GetRandomActiveNearbyDockLocation(ped) != nullptr, c.random) << c.place;
        float distance = 0.0f;
        EXPECT_EQ(CDockManager::GetClosestFleeDockLocation(ped, distance) != nullptr, c.flee) << c.place;
        CDockManager::ClearDockers();
    }
    // Without the height check the upper floor is in range (12 m ahead and
    // 6 m up: 13.4 m).
    CDocker* docker = DockerAt({"Upstairs"});
    docker->SetOverrideActive(true);
    docker->SetFlag(CDocker::kHeightCheck, false);
    EXPECT_NE(docker->GetRandomNearbyDockLocation(Ped()), nullptr);
}

TEST_F(Dockers, EveryLocationIsTriedOnceAndLockedDoorsNeverChosen) {
    CDocker* docker = DockerAt({"Far", "Ahead", "Upstairs"});
    docker->SetOverrideActive(true);
    CPed* ped = Ped();
    CDockLocation* ahead = docker->m_aLocations[1];
    // The seeds are spread out so that the search may begin at different places in the list. Only
    // Ahead qualifies, so whatever the start, the search has to go on past the others until it
    // reaches it.
    for (int32_t seed : {1, 500000, 1000000000, 2000000000}) {
        base::sRandomSeed = seed;
        EXPECT_EQ(docker->GetRandomNearbyDockLocation(ped), ahead) << "from any start: " << seed;
    }
    EXPECT_EQ(ahead->GetPosition(), CVector(0, 10, 0));
    ASSERT_NE(g_TriggerManager.GetTrigger(ahead->m_nTrigger), nullptr);
    g_TriggerManager.GetTrigger(ahead->m_nTrigger)->SetDoorLockedToPeds(true);
    // With its door locked, Ahead is out. Far is beyond the random range and Upstairs fails the
    // height check, so nothing remains.
    EXPECT_EQ(docker->GetRandomNearbyDockLocation(ped), nullptr);
    float distance = 0.0f;
    // Upstairs is nearer than Far, at 13.4 m against 35 m, but the height check also applies when
    // fleeing, so Far is the answer.
    EXPECT_EQ(CDockManager::GetClosestFleeDockLocation(ped, distance), docker->m_aLocations[0])
        << "the locked door is passed over for the far one";
    EXPECT_FLOAT_EQ(distance, 35.0f);
}

TEST_F(Dockers, TheClosestFleeLocationIsTakenOverEveryDockerAtAnyTime) {
    CDocker* far = DockerAt({"Far", "Side"});
    CDocker* near = DockerAt({"Behind"});
    // Both periods end at minute 60 and the clock is set to 720, so the random search finds
    // nothing. The flee search ignores activity and compares across dockers: 8 m to Behind beats 9
    // m to Side, though Side's docker was added first.
    far->AddActivePeriod(0, 60);
    near->AddActivePeriod(0, 60);
    clock_.minute = 720;
    CPed* ped = Ped();
    EXPECT_EQ(CDockManager::GetRandomActiveNearbyDockLocation(ped), nullptr) << "neither is active";
    float distance = 0.0f;
    EXPECT_EQ(CDockManager::GetClosestFleeDockLocation(ped, distance), near->m_aLocations[0]);
    EXPECT_FLOAT_EQ(distance, 8.0f);
    EXPECT_FALSE(CDockManager::ValidDockLocation(near->m_aLocations[0])) << "its docker is not active";
    near->SetOverrideActive(true);
    EXPECT_TRUE(CDockManager::ValidDockLocation(near->m_aLocations[0]));
    // The pointer is kept past its docker's removal only as something to ask about. The test does
    // not read through it afterwards.
    CDockLocation* gone = near->m_aLocations[0];
    // Both dockers have the default owner -2, so this removes them both and leaves the flee search
    // empty-handed.
    CDockManager::OnScriptDeletion(-2);
    EXPECT_FALSE(CDockManager::ValidDockLocation(gone)) << "no docker holds it";
    EXPECT_EQ(CDockManager::GetClosestFleeDockLocation(ped, distance), nullptr);
}

TEST_F(Dockers, ALocationOutlivesItsPointListOnlyThroughItsTrigger) {
    CDocker* docker = CDockManager::AddDocker(0, 0, -2);
    // Adding a location does not check its indices, so even -1 for both is accepted. Whether it
    // can be used is asked later through IsStillValid, and a position that cannot be looked up
    // comes back as the origin.
    CDockLocation* nothing = docker->AddDockLocation(-1, -1);
    CDockLocation* door = docker->AddDockLocation(9999, placed_points::TriggerIndex("Ahead"));
    CDockLocation* plain = Add(docker, "Behind");
    EXPECT_FALSE(nothing->IsStillValid());
    EXPECT_EQ(nothing->GetPosition(), CVector(0, 0, 0));
    EXPECT_EQ(nothing->GetDoor(), nullptr);
    EXPECT_TRUE(door->IsStillValid()) << "its trigger is there";
    EXPECT_EQ(door->GetPosition(), CVector(0, 0, 0)) << "a point list past the table";
    EXPECT_TRUE(plain->IsStillValid());
    EXPECT_EQ(plain->m_pDocker, docker);
}

TEST_F(Dockers, FullPoolsAndListsRefuseAndScriptsTakeTheirOwnAway) {
    std::vector<CDocker*> made;
    // Owners 0, 1 and 2 take turns and get five dockers each, so deleting script 1 later brings
    // the count from 15 to 10. That takes `made[4]` but leaves `made[3]`, which belongs to script
    // 0.
    for (int i = 0; i < 15; ++i) made.push_back(CDockManager::AddDocker(0, 0, i % 3));
    for (CDocker* d : made) ASSERT_NE(d, nullptr);
    EXPECT_EQ(CDockManager::AddDocker(0, 0, 0), nullptr) << "the pool holds 15";
    EXPECT_EQ(CDockManager::GetDockerCount(), 15u);

    const int list = placed_points::PointListIndex("Ahead");
    int locations = 0;
    // The first three dockers fill up at 40 each, making 120, the fourth gets the last 30 of the
    // pool, and the rest get none.
    for (CDocker* d : made)
        for (int k = 0; k < 41; ++k) locations += d->AddDockLocation(list, -1) != nullptr;
    EXPECT_EQ(locations, 150) << "40 a docker, 150 in the pool";
    EXPECT_EQ(made[0]->m_aLocations.GetSize(), 40u);
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(made[0]->AddActivePeriod(k * 60, 30));
    EXPECT_FALSE(made[0]->AddActivePeriod(700, 30)) << "ten periods";

    EXPECT_EQ(CDockManager::GetDocker(made[4]), made[4]);
    CDockManager::OnScriptDeletion(1);
    EXPECT_EQ(CDockManager::GetDockerCount(), 10u);
    // GetDocker returns a pointer only while it names a live docker. This check has to come before
    // the next AddDocker, which may reuse the freed slot and so the same address.
    EXPECT_EQ(CDockManager::GetDocker(made[4]), nullptr) << "script 1's docker is gone";
    EXPECT_EQ(CDockManager::GetDocker(made[3]), made[3]);
    EXPECT_EQ(CDockManager::GetDocker(nullptr), nullptr);
    CDocker* again = CDockManager::AddDocker(0, 0, 7);
    ASSERT_NE(again, nullptr);
    int more = 0;
    // Of script 1's dockers only `made[1]` held locations, 40 of them, so exactly 40 are free
    // again and the new docker can take them all.
    for (int k = 0; k < 40; ++k) more += again->AddDockLocation(list, -1) != nullptr;
    EXPECT_EQ(more, 40) << "the gone dockers' locations went back to the pool";
    EXPECT_EQ(again->m_nChanceToDock, 100) << "a docker from a reused slot starts afresh";
    EXPECT_TRUE(again->HasFlag(CDocker::kHeightCheck));

    CDockManager::ClearDockers();
    EXPECT_EQ(CDockManager::GetDockerCount(), 0u);
    // TearDown calls Shutdown once more after this, so Shutdown must bear being called twice.
    CDockManager::Shutdown();
    EXPECT_EQ(CDockManager::AddDocker(0, 0, 0), nullptr) << "no manager";
}

}  // namespace
