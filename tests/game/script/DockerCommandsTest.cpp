// The scripts' docker and gift-requirement commands: a docker made, found
// again by the value handed back and set up field by field, values that
// name nothing doing nothing; gift rules built from their arguments and a
// ped given the one that applies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/areas/DATManager.h"
#include "game/peds/Ped.h"
#include "game/progress/GiftRequirements.h"
#include "game/script/commands/GiftRequirementCommands.h"
#include "game/script/commands/PedSocialCommands.h"
#include "game/script/commands/SpawnerCommands.h"
#include "support/PlacedPoints.h"
#include "support/WorldTestSupport.h"

namespace {

// An argument: a number, a string, a boolean or the docker handed back.
struct DockArg {
    // The kind decides which field counts. A boolean is kept in number as 1 or 0, and a handle
    // carries no value of its own because Call puts in the fixture's handle_ when it runs.
    enum Kind { kNumber, kString, kBool, kHandle, kNil } kind;
    double number = 0;
    const char* text = nullptr;
    DockArg(double n) : kind(kNumber), number(n) {}
    // Without this constructor a literal 0 would be ambiguous between the number and the text
    // pointer.
    DockArg(int n) : kind(kNumber), number(n) {}
    DockArg(const char* s) : kind(kString), text(s) {}
    // A named function is needed because a plain bool would convert to int and reach the script as
    // a number.
    static DockArg Bool(bool b) {
        DockArg a(b ? 1.0 : 0.0);
        a.kind = kBool;
        return a;
    }
    static DockArg Handle() {
        DockArg a(0.0);
        a.kind = kHandle;
        return a;
    }
    static DockArg Nil() {
        DockArg a(0.0);
        a.kind = kNil;
        return a;
    }
};

// The pools and the world are started once for the suite, while the docker manager, the placed
// points and the Lua state are made afresh for each test. Call runs a command directly on that
// state without a script, which is why the dockers made here belong to no script.
class DockerCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        // One placed trigger at (3, 0, 0) gives the tests a real dock location. The disc is
        // released last, after the DATManager has shut down.
        disc_ = placed_points::Load({{"LaundryDoor", {3, 0, 0}, true}});
        CDockManager::ReInitialise();
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        ScriptVM::Close(L);
        CDockManager::Shutdown();
        DATManager::Shutdown();
        disc_.reset();
    }
    // Runs the command; answers the number of results it left.
    int Call(int (*command)(lua_State*), const std::vector<DockArg>& args) {
        // The stack holds only the arguments, so the first result follows straight after them:
        // with two arguments it is argument 2.
        ScriptVM::SetTop(L, 0);
        for (const DockArg& a : args) {
            switch (a.kind) {
            case DockArg::kNumber: ScriptVM::PushNumber(L, a.number); break;
            case DockArg::kString: ScriptVM::PushString(L, a.text); break;
            case DockArg::kBool: ScriptVM::PushBool(L, a.number != 0); break;
            case DockArg::kHandle: ScriptVM::PushNumber(L, handle_); break;
            case DockArg::kNil: ScriptVM::PushNil(L); break;
            }
        }
        return command(L);
    }

    std::unique_ptr<CacheDisc> disc_;
    lua_State* L = nullptr;
    int handle_ = 0;
};

TEST_F(DockerCommands, ADockerIsMadeAndSetUpThroughItsHandle) {
    ASSERT_EQ(Call(cmdAreaAddDocker, {0.0, 0.0}), 1);
    handle_ = LuaParam::GetInt(L, 2);
    CDocker* docker = CDockManager::GetDockerByHandle(handle_);
    ASSERT_NE(docker, nullptr);
    EXPECT_EQ(docker->m_nOwnerScriptId, -2) << "made with no script running";
    EXPECT_EQ(docker->m_nChanceToDock, 100);
    EXPECT_TRUE(docker->HasFlag(CDocker::kFemale) && docker->HasFlag(CDocker::kMale)) << "both genders at first";
    // A foreign value, the docker's own address among them, names nothing.
    Call(cmdAreaSetDockerChanceToDock, {handle_ + 1, 5});
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushLightUserData(L, docker);
    ScriptVM::PushNumber(L, 5);
    cmdAreaSetDockerChanceToDock(L);
    EXPECT_EQ(docker->m_nChanceToDock, 100);

    const DockArg h = DockArg::Handle();
    Call(cmdAreaAddDockLocation,
         {h, double(placed_points::PointListIndex("LaundryDoor")), double(placed_points::TriggerIndex("LaundryDoor"))});
    ASSERT_EQ(docker->m_aLocations.GetSize(), 1u);
    EXPECT_EQ(docker->m_aLocations[0]->GetPosition(), CVector(3, 0, 0));
    // Periods are kept in minutes of the day: 8 * 60 + 30 = 510, and 45 minutes later is 555. The
    // refused call with hour 24 adds nothing, so four calls leave three periods.
    Call(cmdAreaAddDockPeriod, {h, 8, 30, 45});
    Call(cmdAreaAddDockPeriod, {h});  // the whole day
    Call(cmdAreaAddDockPeriod, {h, 24, 0, 60});  // past the day's hours: refused
    // The start is 22 * 60 + 30 = 1350. Adding 180 gives 1530, which is past the day's 1440
    // minutes, so the end is stored as 90.
    Call(cmdAreaAddDockPeriod, {h, 22, 30, 180});  // over midnight
    ASSERT_EQ(docker->m_aPeriods.GetSize(), 3u);
    EXPECT_EQ(docker->m_aPeriods[0].m_nStartHour, 510);
    EXPECT_EQ(docker->m_aPeriods[0].m_nEndHour, 555);
    EXPECT_EQ(docker->m_aPeriods[1].m_nEndHour, 1440);
    EXPECT_EQ(docker->m_aPeriods[2].m_nStartHour, 1350);
    EXPECT_EQ(docker->m_aPeriods[2].m_nEndHour, 90) << "ends in the next day";
    // For a period whose end is below its start, a time counts if it is after the start or before
    // the end: 1380 and 60 are inside, 120 is not.
    EXPECT_TRUE(docker->m_aPeriods[2].TimeWithinPeriod(23 * 60));
    EXPECT_TRUE(docker->m_aPeriods[2].TimeWithinPeriod(60));
    EXPECT_FALSE(docker->m_aPeriods[2].TimeWithinPeriod(120));

    Call(cmdAreaSetDockerChanceToDock, {h, 40});
    // The field is a signed byte with a top value of 127. A plain wrap of 300 would have left 44.
    Call(cmdAreaSetDockerMinsToRunBeforeEnd, {h, 300});
    Call(cmdAreaSetDockerRunPercentage, {h, 25});
    EXPECT_EQ(docker->m_nChanceToDock, 40);
    EXPECT_EQ(docker->m_nMinsToHurry, 127) << "held at the byte's end, not wrapped";
    EXPECT_EQ(docker->m_nRunPercentage, 25);

    struct Case {
        int (*command)(lua_State*);
        uint8_t flag;
    };
    // Each flag is switched on and then off again, so a command that ignored its argument would
    // fail one of the two checks.
    const Case flags[] = {{cmdAreaSetDockerKidReception, CDocker::kKidsOnly},
                          {cmdAreaSetDockerPatrolPedReception, CDocker::kPatrolPeds},
                          {cmdDockerSetUseFacingCheck, CDocker::kFacingCheck},
                          {cmdDockerSetUseHeightCheck, CDocker::kHeightCheck}};
    for (const Case& c : flags) {
        Call(c.command, {h, DockArg::Bool(true)});
        EXPECT_TRUE(docker->HasFlag(c.flag)) << int(c.flag);
        Call(c.command, {h, DockArg::Bool(false)});
        EXPECT_FALSE(docker->HasFlag(c.flag)) << int(c.flag);
    }
    // The first boolean is for females and the second for males, and each sets or clears its own
    // flag.
    Call(cmdAreaSetDockerSexReception, {h, DockArg::Bool(false), DockArg::Bool(true)});
    EXPECT_FALSE(docker->HasFlag(CDocker::kFemale));
    EXPECT_TRUE(docker->HasFlag(CDocker::kMale));

    Call(cmdDockerSetMinimumRange, {h, 2.5});
    Call(cmdDockerSetMaximumRange, {h, 12});
    EXPECT_FLOAT_EQ(docker->m_fMinRange, 2.5f);
    EXPECT_FLOAT_EQ(docker->m_fMaxRange, 12.0f);
    // The whole-day period makes the docker active at whatever time the clock shows, so the
    // inactive answer can only come from the override. Clearing it hands the decision back to the
    // periods.
    Call(cmdDockerSetOverrideActiveSetting, {h, DockArg::Bool(false)});
    EXPECT_FALSE(docker->Active()) << "the whole-day period is overridden";
    Call(cmdDockerClearOverrideActiveSetting, {h});
    EXPECT_TRUE(docker->Active());

    // Without a running script every docker goes; the handle then finds
    // nothing and changes nothing.
    Call(cmdAreaClearDockers, {});
    EXPECT_EQ(CDockManager::GetDockerByHandle(handle_), nullptr);
    // The old handle is kept on purpose: scripts may hold on to one after the dockers are cleared,
    // and using it must neither fail nor create a docker.
    Call(cmdAreaSetDockerChanceToDock, {h, 10});
    Call(cmdAreaAddDockLocation, {h, 0.0, -1});
    Call(cmdAreaAddDockPeriod, {DockArg::Nil(), 1, 0, 60});
    EXPECT_EQ(CDockManager::GetDockerCount(), 0u);
}

TEST_F(DockerCommands, AFullDockerPoolAnswersNil) {
    // Fifteen dockers fill the pool. The command for the sixteenth still pushes one result, and it
    // is nil, so a script can test for it.
    for (int i = 0; i < 15; ++i) ASSERT_NE(CDockManager::AddDocker(0, 0, -2), nullptr);
    ASSERT_EQ(Call(cmdAreaAddDocker, {0.0, 0.0}), 1);
    EXPECT_TRUE(LuaParam::IsNil(L, 2));
}

TEST_F(DockerCommands, GiftRulesAreBuiltFromTheirArgumentsAndGivenToPeds) {
    g_GiftRequirements.Reset();
    // The arguments are model, gift, required mission, excluded mission, repeatable, chance and an
    // optional second required mission. A mission place that holds something other than a string,
    // such as the false here or the 0.0 in the next call, means no condition.
    Call(cmdPedModelCreateGiftRequirement, {2689, 7, "Kite_Day", DockArg::Bool(false), DockArg::Bool(true), 250});
    Call(cmdPedModelCreateGiftRequirement, {2689, 3, 0.0, "Mill_Run", DockArg::Bool(false), 60, "Fog_Bell"});
    ASSERT_EQ(g_GiftRequirements.GetCount(), 2);
    const CGiftRequirements::GiftRequirementEntry* first = g_GiftRequirements.GetEntry(0);
    EXPECT_EQ(first->m_nModel, 2689);
    EXPECT_EQ(first->m_nGift, 7);
    // The script wrote Kite_Day, so the match shows that letter case does not matter to the stored
    // hash.
    EXPECT_EQ(first->m_nRequiredMission, HashUCstring("KITE_DAY"));
    EXPECT_EQ(first->m_nExcludedMission, 0u) << "a non-string is none";
    EXPECT_EQ(first->m_bRepeatable, 1);
    // The script asked for 250, while the second rule's 60 is within range and is stored as given.
    EXPECT_EQ(first->m_nChance, 100) << "held at 100";
    EXPECT_EQ(first->m_nSecondRequiredMission, 0u) << "fewer than seven arguments";
    const CGiftRequirements::GiftRequirementEntry* second = g_GiftRequirements.GetEntry(1);
    EXPECT_EQ(second->m_nRequiredMission, 0u);
    EXPECT_EQ(second->m_nExcludedMission, HashUCstring("Mill_Run"));
    EXPECT_EQ(second->m_bRepeatable, 0);
    EXPECT_EQ(second->m_nChance, 60);
    EXPECT_EQ(second->m_nSecondRequiredMission, HashUCstring("Fog_Bell"));

    // No ped: nothing is done and nothing answered.
    EXPECT_EQ(Call(cmdPedEnableGiftRequirement, {-1, DockArg::Bool(true)}), 0);
    // The table is global, so emptying it also keeps these two rules away from later tests.
    Call(cmdResetGiftRequirements, {});
    EXPECT_EQ(g_GiftRequirements.GetCount(), 0);
}

}  // namespace
