// The mission support commands as a script calls them: fires at triggers
// and their damage scale, ids outside the tables, the chapter's low byte,
// the restart signal read once, respect, the school day, the question
// before a second mission, and ped descriptions refused.
#include <gtest/gtest.h>

#include <initializer_list>
#include <variant>

#include "engine/script/ScriptVM.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/minigames/DialogBoxType.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/SeasonManager.h"
#include "game/script/commands/MissionSupportCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/World.h"
#include "support/StandIns.h"
#include "support/WorldTestSupport.h"

namespace {

using SupportArg = std::variant<double, bool, const char*>;

class MissionSupportCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        DATManager::Init();
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
        // A fire left from an earlier test would hold a slot, and the full-table test expects its
        // first fire at index 0.
        standins::ForgetEffectsAndFires();
    }
    void TearDown() override {
        ScriptVM::Close(L);
        standins::ForgetEffectsAndFires();
        DATManager::Shutdown();
    }
    // Runs the command; its first result as a number (booleans 1 or 0,
    // -999 for none).
    double Run(int (*command)(lua_State*), std::initializer_list<SupportArg> args) {
        // Leftovers of the previous call are dropped, so that the first argument sits at index 1
        // again.
        ScriptVM::SetTop(L, 0);
        for (const SupportArg& arg : args) {
            if (const double* n = std::get_if<double>(&arg)) ScriptVM::PushNumber(L, *n);
            else if (const bool* b = std::get_if<bool>(&arg)) ScriptVM::PushBool(L, *b);
            else ScriptVM::PushString(L, std::get<const char*>(arg));
        }
        // Results lie above the arguments: after five arguments the first result is at index 6.
        const int before = ScriptVM::GetTop(L);
        // A value apart from the -1, 0 and 1 that commands answer, so "no result" cannot pass for
        // one of them.
        if (command(L) == 0) return -999.0;
        if (ScriptVM::IsNumber(L, before + 1)) return ScriptVM::ToNumber(L, before + 1);
        return ScriptVM::ToBoolean(L, before + 1) ? 1.0 : 0.0;
    }
    lua_State* L = nullptr;
};

// Of the numbers after the trigger index, 500 is divided by 1000 into an interval of 0.5, 2 is
// stored unscaled as the damage, and 100 is the health that cmdFireGetHealth reads back.
TEST_F(MissionSupportCommands, AFireTakesItsDamageInThousandthsAndItsNameOnlyAsASixthArgument) {
    auto* trigger = new Trigger(-2);
    ASSERT_NE(trigger, nullptr);
    trigger->m_vecPosition = CVector(3.0f, 4.0f, 5.0f);
    const double t = g_TriggerManager.GetTriggerIndex(trigger);
    ASSERT_GE(t, 0.0);

    const double plain = Run(cmdFireCreate, {t, 500.0, 2.0, 100.0, 120.0});
    ASSERT_GE(plain, 0.0);
    // The command answers the fire's table index, which lets the test look at the CFire itself.
    const CFire* fire = CFireManager::GetFire(int(plain));
    EXPECT_FLOAT_EQ(fire->m_fDamageInterval, 0.5f);
    EXPECT_FLOAT_EQ(fire->m_fDamage, 2.0f);
    EXPECT_EQ(fire->m_nFlags & CFire::kOwnEffectName, 0) << "no name: the plain barrel fire";
    EXPECT_EQ(Run(cmdFireGetHealth, {plain}), 100.0);

    // The health 37.9 comes back as 38, so it is rounded to the nearest integer; cutting it off
    // would give 37.
    const double named = Run(cmdFireCreate, {t, 500.0, 2.0, 37.9, 120.0, "GrateFlame"});
    ASSERT_GE(named, 0.0);
    EXPECT_NE(CFireManager::GetFire(int(named))->m_nFlags & CFire::kOwnEffectName, 0);
    EXPECT_EQ(Run(cmdFireGetHealth, {named}), 38.0) << "health is an integer argument";

    Run(cmdFireDestroy, {plain});
    // A destroyed fire reads as health 0, the same answer an index outside the table gives.
    EXPECT_EQ(Run(cmdFireGetHealth, {plain}), 0.0);
    delete trigger;
}

TEST_F(MissionSupportCommands, IdsOutsideTheirTablesAndAFullFireTableChangeNothing) {
    auto* trigger = new Trigger(-2);
    ASSERT_NE(trigger, nullptr);
    const double t = g_TriggerManager.GetTriggerIndex(trigger);

    EXPECT_EQ(Run(cmdFireCreate, {-1.0, 500.0, 0.0, 10.0, 10.0}), -1.0) << "a trigger index naming none";
    EXPECT_EQ(Run(cmdFireCreate, {9999.0, 500.0, 0.0, 10.0, 10.0}), -1.0);
    // Each call must answer the next index from 0 up, which also shows that the two refused calls
    // above took no slot.
    for (int i = 0; i < CFireManager::kNumFires; ++i) ASSERT_EQ(Run(cmdFireCreate, {t, 1.0, 0.0, 7.0, 7.0}), double(i));
    EXPECT_EQ(Run(cmdFireCreate, {t, 1.0, 0.0, 7.0, 7.0}), -1.0) << "all ten burn";

    // These are the index just below the table, the first one past its ten fires, and one far
    // outside.
    for (double bad : {-1.0, 10.0, 1e6}) {
        EXPECT_EQ(Run(cmdFireGetHealth, {bad}), 0.0) << bad;
        Run(cmdFireDestroy, {bad});
        Run(cmdFireSetScale, {bad, 2.0});
        Run(cmdFireSetDamageRadius, {bad, 2.0});
        // 10 is the bound of the fire table only, so 32 is passed in its place here; -1 and 1e6 go
        // through as they are.
        Run(cmdDestroyProjectile, {bad == 10.0 ? 32.0 : bad});
        EXPECT_EQ(Run(cmdGetWeaponLOD, {bad}), 0.0) << "no description, no distance";
        Run(cmdSetWeaponLOD, {bad, 50.0});
    }
    for (double model : {-1.0, 1e6})
        EXPECT_EQ(Run(cmdCreateProjectile, {model, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0}), -1.0) << "no description: " << model;
    // Index 9 is the neighbour of the refused index 10. Its health is still the 7 it was made
    // with, so no call above was off by one.
    EXPECT_EQ(Run(cmdFireGetHealth, {9.0}), 7.0) << "the last fire is untouched";
    delete trigger;
}

TEST_F(MissionSupportCommands, TheChapterKeepsItsLowByteAndTheRestartSignalIsReadOnce) {
    // The command writes into the global manager, so the whole object is copied and put back.
    const SeasonManager saved = g_SeasonManager;
    // 260 is 256 + 4, and the low byte keeps the 4.
    Run(cmdChapterSet, {260.0});
    EXPECT_EQ(Run(cmdChapterGet, {}), 4.0);
    g_SeasonManager = saved;

    g_GameRestart = true;
    EXPECT_EQ(Run(cmdGameRestarted, {}), 1.0);
    EXPECT_EQ(Run(cmdGameRestarted, {}), 0.0) << "the first read consumed it";
}

// Respect is held between 0 and 100: 150 is stored as 100, -5 as 0, and 42 is kept.
TEST_F(MissionSupportCommands, RespectIsClampedAndTheWeekdayIsTheDayModuloFive) {
    const struct {
        double given;
        double stored;
    } cases[] = {{150.0, 100.0}, {-5.0, 0.0}, {42.0, 42.0}};
    for (const auto& c : cases) {
        Run(cmdSetFactionRespect, {1.0, c.given});
        EXPECT_EQ(Run(cmdGetFactionRespect, {1.0}), c.stored) << c.given;
    }
    // Leaves faction 1 at 0 instead of the 42 from the last case.
    Run(cmdSetFactionRespect, {1.0, 0.0});

    g_ClassSchedule.SetDay(3);
    EXPECT_EQ(Run(cmdGetCurrentDay, {}), 3.0);
    EXPECT_EQ(Run(cmdGetCurrentDay, {true}), 3.0);
    Run(cmdSetCurrentDay, {4.0});
    EXPECT_EQ(Run(cmdGetCurrentDay, {true}), 4.0);
    g_ClassSchedule.SetDay(0);
}

// The response command folds the states into three numbers: 1 to go ahead, 0 while the box waits,
// and -1 both when blocked without a question and when the player declined.
TEST_F(MissionSupportCommands, TheSecondMissionQuestionGivesItsFourAnswers) {
    CMissionRunInst& primary = g_MissionMgr.PrimInst();
    // The primary instance and the static box count outlast the test, so their values are kept
    // here for the end.
    const int savedState = primary.m_nState, savedMission = primary.m_nMission, savedBoxes = DialogBoxType::NumActiveBoxes;
    const bool savedConcurrent = primary.m_bConcurrentMissionsAllowed;

    // Nothing runs: a second mission may start without asking.
    primary.m_nState = CMissionRunInst::kIdle;
    EXPECT_EQ(Run(cmdMissionGetUserStartResponse, {}), 1.0);
    // 0 says that no question was needed; with a mission running the same command opens the box
    // and answers 1.
    EXPECT_EQ(Run(cmdMissionAskUserToStart, {}), 0.0);
    Run(cmdMissionAllowConcurrentMissions, {true});
    EXPECT_FALSE(primary.m_bConcurrentMissionsAllowed) << "outside a mission the switch is left";

    // A mission runs that allows none beside it.
    primary.m_nState = CMissionRunInst::kRunning;
    // State and mission number are written directly; no mission is really started.
    primary.m_nMission = 0;
    primary.m_bConcurrentMissionsAllowed = false;
    EXPECT_EQ(Run(cmdMissionGetUserStartResponse, {}), -1.0) << "blocked, not asked";
    EXPECT_EQ(Run(cmdMissionAskUserToStart, {}), 1.0) << "the question opens";
    EXPECT_TRUE(primary.m_Dialog.IsOpen());
    EXPECT_EQ(Run(cmdMissionGetUserStartResponse, {}), 0.0) << "no answer yet";
    primary.m_Dialog.Answer(1);
    EXPECT_EQ(Run(cmdMissionGetUserStartResponse, {}), -1.0) << "declined";
    // The second answer replaces the first on the same box, and the command reads the box anew on
    // each call.
    primary.m_Dialog.Answer(2);
    EXPECT_EQ(Run(cmdMissionGetUserStartResponse, {}), 1.0) << "accepted";

    // The accepted answer is wiped first, otherwise it could account for the 1 expected below
    // instead of the switch.
    primary.m_bDialogShown = false;
    primary.m_Dialog = DialogBoxType();
    Run(cmdMissionAllowConcurrentMissions, {true});
    EXPECT_EQ(Run(cmdMissionGetUserStartResponse, {}), 1.0) << "the running mission now allows one beside it";

    primary.m_nState = savedState;
    primary.m_nMission = savedMission;
    primary.m_bConcurrentMissionsAllowed = savedConcurrent;
    DialogBoxType::NumActiveBoxes = savedBoxes;
}

TEST_F(MissionSupportCommands, APedDescriptionIsRefusedOverAnotherKindOrWithAPathForAName) {
    constexpr int kCrateModel = 8871, kFreeModel = 8872;
    // Begins with a fresh model table, so 8872 is free; the call at the end drops the crate again.
    CModelInfo::Initialise();
    ASSERT_NE(CModelInfo::AddSimpleModel(kCrateModel, "fencrate"), nullptr);
    // Only the index, the model name and the texture name vary. The other arguments are the same
    // in each call, so a difference in outcome comes from those three.
    const auto setup = [&](int model, const char* name, const char* textures) {
        Run(cmdSetupPedObject, {double(model), name, textures, 0.0, "MEDIUM", "PED_STUDENT", "STAT_DEFAULT", "wanderA",
                                "", "", "", 1.0, "", "", "", ""});
    };
    testing::internal::CaptureStdout();
    setup(kCrateModel, "fenlad", "fenlad");
    // The same refused call again, to show that the report is not repeated for an index.
    setup(kCrateModel, "fenlad", "fenlad");
    // The free index is tried with a path first as the model name, then as the texture name.
    setup(kFreeModel, "../fenlad", "fenlad");
    setup(kFreeModel, "fenlad", "/tmp/fenlad");
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CModelInfo::GetModelInfo(kCrateModel)->m_type, MODELINFO_SIMPLE) << "left alone";
    EXPECT_EQ(CModelInfo::GetModelInfo(kFreeModel), nullptr) << "nothing made under a refused name";
    size_t mentions = 0;
    // The search goes on one character past each hit until none is left. Messages about 8872 do
    // not match, so only the crate's are counted.
    for (size_t at = said.find("model 8871"); at != std::string::npos; at = said.find("model 8871", at + 1)) ++mentions;
    EXPECT_EQ(mentions, 1u) << "the refused index is named once:\n" << said;
    CModelInfo::Initialise();
}

}  // namespace
