// Special placement instances by kind and key: the mission kinds against a
// mission's progress, scripts' allowed sets, and the one-reload override.
#include <gtest/gtest.h>

#include "base/Hash.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/script/PersistentEntities.h"
#include "support/StandIns.h"

namespace {

using Kind = SpecialEntityTypeEnum::Enum;

class SpecialEntities : public ::testing::Test {
protected:
    void SetUp() override {
        standins::SetMissionNames({"brookside_run", "lantern_hunt"});
        standins::ClearMissions();
        standins::ClearMissionStates();
    }
    void TearDown() override {
        standins::SetMissionNames({});
        standins::ClearMissions();
        standins::ClearMissionStates();
    }
    // The mission was registered in lower case and is hashed here in upper case, so the mission
    // table below also relies on the hash ignoring case.
    const unsigned kRun = HashUCstring("BROOKSIDE_RUN");
    const unsigned kHunt = HashUCstring("lantern_hunt");
    PersistentEntities entities;
};

TEST_F(SpecialEntities, MissionKindsFollowTheMissionsProgress) {
    enum Phase { kOffered, kRunning, kPassed, kPassedAndRunningAgain, kOtherRunning };
    struct Case {
        int kind;
        Phase phase;
        bool created;
    };
    // Only the key's own mission counts: with the other one running, BeforeMission still creates
    // and DuringMission does not. A pass outlasts a replay, so UntilPassed stays false when the
    // passed mission runs again. Kinds -1 and 8 lie just outside the valid 0 to 7 and create
    // nothing.
    const Case cases[] = {
        {Kind::Never, kOffered, false},
        {Kind::BeforeMission, kOffered, true},
        {Kind::BeforeMission, kRunning, false},
        {Kind::BeforeMission, kPassed, false},
        {Kind::BeforeMission, kOtherRunning, true},
        {Kind::DuringMission, kOffered, false},
        {Kind::DuringMission, kRunning, true},
        {Kind::DuringMission, kOtherRunning, false},
        {Kind::DuringOrAfterMission, kOffered, false},
        {Kind::DuringOrAfterMission, kRunning, true},
        {Kind::DuringOrAfterMission, kPassed, true},
        {Kind::AfterMission, kRunning, false},
        {Kind::AfterMission, kPassed, true},
        {Kind::UntilPassed, kOffered, true},
        {Kind::UntilPassed, kRunning, true},
        {Kind::UntilPassed, kPassed, false},
        {Kind::UntilPassed, kPassedAndRunningAgain, false},
        {Kind::NotDuringMission, kOffered, true},
        {Kind::NotDuringMission, kRunning, false},
        {Kind::NotDuringMission, kPassed, true},
        {Kind::AllowedSet, kRunning, false},  // a mission key is no allowed set
        {-1, kPassed, false},
        {8, kPassed, false},
    };
    // All rows share one fixture, so each starts with nothing passed and no primary mission (-1);
    // otherwise a kPassed row would leak into the next.
    for (const Case& c : cases) {
        standins::ClearMissionStates();
        standins::SetPrimaryMission(-1);
        if (c.phase == kRunning || c.phase == kPassedAndRunningAgain) standins::SetPrimaryMission(0);
        if (c.phase == kOtherRunning) standins::SetPrimaryMission(1);
        if (c.phase == kPassed || c.phase == kPassedAndRunningAgain) standins::SetMissionPassed(0, true);
        EXPECT_EQ(entities.ShouldBeCreated(c.kind, kRun), c.created) << "kind " << c.kind << " phase " << c.phase;
    }
}

TEST_F(SpecialEntities, AKeyNamingNoMissionIsAMissionNeverPassedNorRunning) {
    // Mission 0 is both running and passed, so a stray key mistaken for index 0 would turn the
    // first three answers below around.
    standins::SetPrimaryMission(0);
    standins::SetMissionPassed(0, true);
    const unsigned stray = HashUCstring("NO_SUCH_ERRAND");
    EXPECT_TRUE(entities.ShouldBeCreated(Kind::BeforeMission, stray));
    EXPECT_TRUE(entities.ShouldBeCreated(Kind::UntilPassed, stray));
    EXPECT_FALSE(entities.ShouldBeCreated(Kind::DuringMission, stray));
    EXPECT_FALSE(entities.ShouldBeCreated(Kind::AfterMission, stray));
}

TEST_F(SpecialEntities, TheOverrideForcesItsKindOrSuppressesItsKeyAlone) {
    // Neither mission runs nor is passed.
    entities.EntityOverride("brookside_run", Kind::DuringMission);
    // With no mission running, only the override can make this true.
    EXPECT_TRUE(entities.ShouldBeCreated(Kind::DuringMission, kRun));
    EXPECT_FALSE(entities.ShouldBeCreated(Kind::AfterMission, kRun)) << "other kinds keep their rule";
    EXPECT_TRUE(entities.ShouldBeCreated(Kind::BeforeMission, kRun));
    EXPECT_FALSE(entities.ShouldBeCreated(Kind::DuringMission, kHunt)) << "other keys keep their rule";

    // The new override replaces the old one and matches despite the different case. Never beats
    // all eight kinds, even the DuringMission forced just before.
    entities.EntityOverride("Brookside_Run", Kind::Never);
    for (int kind = 0; kind <= 7; ++kind) EXPECT_FALSE(entities.ShouldBeCreated(kind, kRun)) << kind;
    EXPECT_TRUE(entities.ShouldBeCreated(Kind::BeforeMission, kHunt));

    // A null name lifts the override, and the key follows its mission's progress again.
    entities.EntityOverride(nullptr, Kind::Never);
    EXPECT_TRUE(entities.ShouldBeCreated(Kind::BeforeMission, kRun));
}

TEST_F(SpecialEntities, AllowedSetsHoldFourAndRemovalMovesTheLastIn) {
    const unsigned sets[] = {HashUCstring("FAIR_TENTS"), HashUCstring("SNOW_FORTS"), HashUCstring("BANNERS"),
                             HashUCstring("PUMPKINS"), HashUCstring("LANTERNS")};
    // Five keys are offered for four places, so the first four stay and LANTERNS is dropped.
    for (unsigned key : sets) entities.AllowSpecialEntities(key);
    entities.AllowSpecialEntities(sets[1]);
    ASSERT_EQ(entities.AllowedCount(), 4u);
    EXPECT_TRUE(entities.ShouldBeCreated(Kind::AllowedSet, sets[3]));
    EXPECT_FALSE(entities.ShouldBeCreated(Kind::AllowedSet, sets[4])) << "a fifth set is ignored";

    // The last set fills the gap: 0, 1, 2, 3 becomes 3, 1, 2, so an index is not stable across a
    // removal. Removing a key that was never allowed changes nothing.
    entities.DontAllowSpecialEntities(sets[0]);
    entities.DontAllowSpecialEntities(HashUCstring("NEVER_ALLOWED"));
    ASSERT_EQ(entities.AllowedCount(), 3u);
    EXPECT_EQ(entities.AllowedSet(0), sets[3]);
    EXPECT_EQ(entities.AllowedSet(1), sets[1]);
    EXPECT_EQ(entities.AllowedSet(2), sets[2]);

    entities.Clear();
    EXPECT_EQ(entities.AllowedCount(), 0u);
    EXPECT_FALSE(entities.ShouldBeCreated(Kind::AllowedSet, sets[1]));
}

TEST_F(SpecialEntities, PedsSleepWithoutGravityForFourFramesAfterAReload) {
    CPools::Initialise();
    CPed* a = new CPed(static_cast<unsigned>(-1), 1);
    CPed* b = new CPed(static_cast<unsigned>(-1), 1);
    entities.EnsureSpecialEntitiesInMemory();
    for (const CPed* ped : {a, b}) {
        EXPECT_TRUE(ped->m_bAsleep);
        EXPECT_FALSE(ped->IsEffectedByGravity());
    }
    // Three updates leave the peds asleep; the fourth wakes them, gives gravity back and brings
    // the count to 0.
    for (int frame = 1; frame <= 3; ++frame) {
        entities.Update();
        EXPECT_TRUE(a->m_bAsleep) << "frame " << frame;
    }
    entities.Update();
    for (const CPed* ped : {a, b}) {
        EXPECT_FALSE(ped->m_bAsleep);
        EXPECT_TRUE(ped->IsEffectedByGravity());
    }
    EXPECT_EQ(entities.SettleFrames(), 0);
    delete b;
    delete a;
}

}  // namespace
