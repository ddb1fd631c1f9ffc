// The scripts' commands on the player's state: the button lock through the
// script button numbers, saved slots and grades only in range, tiredness
// within its three states, the peds' answers to his social actions only for
// the thirteen actions and for peds that resolve, attacks on him, the time
// of his last attack and the items he may carry.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "formats/ArchiveWriters.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/FaceObjectives.h"
#include "game/ai/Objective.h"
#include "game/ai/SocialOverrideNodes.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDItems.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/ScriptEntities.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"
#include "support/ActSource.h"
#include "support/CacheDisc.h"
#include "support/ModelInfoTestSupport.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/SampleSocialTrees.h"

namespace player_state_commands_test {

using physical_fixture::ModelIndexOverride;

// Each test sends script text through Run and then reads the C++ state the commands changed:
// CWorld::Player, the player ped it points to, or the civilian ped's social block and objective
// queue. CWorld::Player is a global that outlives the fixture, so it is cleared on the way in and
// on the way out.
class PlayerStateCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        CWorld::Player.Clear();
        // A false lock with no list and a count of zero releases the buttons, so a test that ends
        // with them locked can't affect the next one.
        CWorld::Player.LockButtons(false, nullptr, 0);
        player_ = std::make_unique<CPlayerPed>();
        player_->m_nPedType = PedTypeEnum::PLAYER1;
        // The global takes a plain pointer while the fixture keeps ownership, so TearDown has to
        // null it before player_ is destroyed.
        CWorld::Player.m_pPed = player_.get();
        ped_ = std::make_unique<CCivilianPed>(static_cast<unsigned int>(-1), 2, false);
        // Kept as decimal text because Run pastes it straight into the script source.
        handle_ = std::to_string(GetPedID(ped_.get()));
        // The list's type is spelled out because make_unique can't deduce one from bare braces.
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
    }
    void TearDown() override {
        // The ped's callbacks go before their scripts.
        ped_.reset();
        runtime_.reset();
        CWorld::Player.m_pPed = nullptr;
        player_.reset();
        CWorld::Player.LockButtons(false, nullptr, 0);
        CWorld::Player.Clear();
    }
    // Runs the text in a script's first frame ($Ped the ped's handle); what
    // it left in "log".
    int Run(std::string text) {
        // Each search starts again from the front, and the loop ends because a decimal handle
        // can't contain "$Ped" itself. With handle 257, "PedAttackPlayer($Ped, 2)" becomes
        // "PedAttackPlayer(257, 2)".
        for (size_t at = text.find("$Ped"); at != std::string::npos; at = text.find("$Ped")) text.replace(at, 4, handle_);
        // The runtime is shared by all runs of one test, so each script gets its own name:
        // state0.lua, state1.lua and so on.
        const std::string name = "state" + std::to_string(runs_++) + ".lua";
        // The prefix gives log the value -1 when the text itself never assigns it.
        LuaScript* script = StartHandlerScript(name.c_str(), "log = -1 " + text);
        EXPECT_NE(script, nullptr) << text;
        // -999 marks a script that did not start, so it can't be mistaken for the -1 that log
        // begins with.
        return script != nullptr ? script->ExecuteFunctionCall("Log", 0, false) : -999;
    }
    CPedSocial& Social() { return ped_->m_PedSocial; }

    std::unique_ptr<CPlayerPed> player_;
    std::unique_ptr<CCivilianPed> ped_;
    std::string handle_;
    std::unique_ptr<ScriptTestRuntime> runtime_;
    int runs_ = 0;
};

TEST_F(PlayerStateCommands, TheButtonLockLetsThroughTheListedInputsAndAlwaysThirtyAndThirtyOne) {
    struct Case {
        const char* call;
        std::initializer_list<int> through, kept;
    };
    // The rows run in order on the same player with no release between them, so each call must
    // replace the exceptions before it: input 9 is open after row two and locked again after row
    // three. Row two also expects input 27 itself to stay locked, which would fail if script
    // numbers were used unconverted. In row three, 99 and -2 must not disturb the numbers listed
    // beside them.
    const Case cases[] = {
        {"PlayerLockButtonInputsExcept(true)", {30, 31}, {0, 3, 9, 41}},
        {"PlayerLockButtonInputsExcept(true, 27)", {9, 30, 31}, {3, 27}},  // a script button: input 9
        {"PlayerLockButtonInputsExcept(true, 3, 41, 99, -2)", {3, 41, 30, 31}, {9, 27}},
        {"PlayerLockButtonInputsExcept(false)", {0, 3, 9, 27, 41}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(c.call);
        for (int input : c.through) EXPECT_FALSE(CWorld::Player.IsButtonLocked(input)) << input;
        for (int input : c.kept) EXPECT_TRUE(CWorld::Player.IsButtonLocked(input)) << input;
    }
}

TEST_F(PlayerStateCommands, SavedSlotsAndGradesOutsideTheirRangeAreIgnored) {
    // Slot 28 is the last one. The two refused writes come after the good one and carry another
    // value, so clamping 29 down to 28 would leave 5 there and not 77.
    EXPECT_EQ(Run("PlayerSetScriptSavedData(28, 77) PlayerSetScriptSavedData(29, 5) PlayerSetScriptSavedData(-1, 5) "
                  "log = PlayerGetScriptSavedData(28)"),
              77);
    // Reads are held to the same range as writes: one past the last slot and a negative slot both
    // give -1.
    EXPECT_EQ(Run("log = PlayerGetScriptSavedData(29)"), -1);
    EXPECT_EQ(Run("log = PlayerGetScriptSavedData(-1)"), -1);
    Run("PlayerSetGrade(3, 4) PlayerSetGrade(29, 9) PlayerSetGrade(-1, 9)");
    EXPECT_EQ(CWorld::Player.GetClassGrade(3), 4);
    // The whole array is scanned, so a 9 from either refused call would show up in whichever class
    // it landed.
    for (int i = 0; i < CPlayerInfo::kNumClasses; ++i) EXPECT_EQ(CWorld::Player.m_aClassGrades[i], i == 3 ? 4 : 0) << i;
    // Likewise for the slots: a 5 anywhere would mean that one of the refused writes got through.
    for (int v : CWorld::Player.m_aScriptSaveData) EXPECT_TRUE(v == 0 || v == 77);
}

TEST_F(PlayerStateCommands, TirednessStaysWithinItsThreeStates) {
    struct Case {
        const char* call;
        int state;
    };
    // The order matters, because each case starts from the state the one before it left: 0 goes to
    // 1, then 2, stays at 2 when raised again, falls to 1, is reset to 0 and stays at 0 when
    // lowered again.
    for (const Case c : {Case{"PlayerChangePhysicalState(true)", 1}, Case{"PlayerChangePhysicalState(true)", 2},
                         Case{"PlayerChangePhysicalState(true)", 2}, Case{"PlayerChangePhysicalState(false)", 1},
                         Case{"PlayerResetPhysicalState()", 0}, Case{"PlayerChangePhysicalState(false)", 0}}) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Run(std::string(c.call) + " log = PlayerGetPhysicalState()"), c.state);
    }
}

TEST_F(PlayerStateCommands, SocialAnswersOnlyForTheThirteenActionsAndPedsThatResolve) {
    // The accepted actions are numbered 23 to 35 and stored from index 0, so the index is the
    // number less 23: 25 goes to 2, 35 to 12 and 23 to 0. Actions 22 and 36 would give -1 and 13,
    // one step outside at each end, and 4242 is a handle that names no ped.
    Run("PlayerSocialEnableOverrideAgainstPed($Ped, 25, true) PlayerSocialDisableActionAgainstPed($Ped, 35, true) "
        "PlayerRegisterSocialCallbackVsPed($Ped, 23, function() end) "
        "PlayerSocialEnableOverrideAgainstPed($Ped, 22, true) PlayerSocialEnableOverrideAgainstPed($Ped, 36, true) "
        "PlayerSocialDisableActionAgainstPed($Ped, 36, true) PlayerRegisterSocialCallbackVsPed($Ped, 36, "
        "function() end) PlayerSocialEnableOverrideAgainstPed(4242, 25, true) "
        "PlayerRegisterSocialCallbackVsPed(4242, 24, function() end)");
    // Every index of the four arrays is checked, so a refused call that wrote to some other action
    // would be seen too.
    for (int i = 0; i < kNumPlayerSocialActions; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Social().m_aPlayerOverrides[i], i == 2 ? 1 : 0);
        EXPECT_EQ(Social().m_aPlayerActionDisabled[i], i == 12 ? 1 : 0);
        EXPECT_EQ(Social().m_aPlayerCallbackSet[i], i == 0 ? 1 : 0);
        EXPECT_EQ(Social().m_aPlayerCallbacks[i].Get() != nullptr, i == 0);
    }
    // Lua tells a missing argument from an explicit nil by the argument count, two here and three
    // in the next call. That is why the two calls can end differently.
    Run("PlayerRegisterSocialCallbackVsPed($Ped, 23)");
    EXPECT_NE(Social().m_aPlayerCallbacks[0].Get(), nullptr) << "no callback given: the old one stays";
    Run("PlayerRegisterSocialCallbackVsPed($Ped, 23, nil)");
    EXPECT_EQ(Social().m_aPlayerCallbacks[0].Get(), nullptr) << "nil clears it";
    // The set mark stays at 1 after the callback is cleared, so the mark alone doesn't prove that
    // there is a function to call.
    EXPECT_EQ(Social().m_aPlayerCallbackSet[0], 1);
}

TEST_F(PlayerStateCommands, AttacksOnThePlayerByRuleOrByFlags) {
    Run("PedAttackPlayer(4242, 2)");
    EXPECT_EQ(ped_->m_ObjectiveQueue.GetNumObjectives(), 0u) << "a ped that names nothing";
    struct Case {
        const char* call;
        int rule;
        unsigned at;  // 0 jumped the queue, 1 appended after the turn
    };
    // A number as the second argument is the rule itself, and a true after it jumps the queue. A
    // boolean there starts the flag form, where the flags pick the rule: false, false gives 1,
    // true gives 2, and false, true, true gives 0. In that form a true in third place does not
    // jump the queue, as the last row shows.
    const Case cases[] = {
        {"PedAttackPlayer($Ped, 2)", 2, 1},
        {"PedAttackPlayer($Ped, 2, true)", 2, 0},
        {"PedAttackPlayer($Ped, false, false)", 1, 1},
        {"PedAttackPlayer($Ped, true)", 2, 1},
        {"PedAttackPlayer($Ped, false, true, true)", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ped_->m_ObjectiveQueue.ClearObjectives();
        // The turn gives every case exactly one objective already waiting, so the attack's index,
        // 0 or 1, tells whether it went in front or behind.
        ped_->m_ObjectiveQueue.AddObjective(new FaceHeadingObjective(ped_.get(), 0.0f, false));
        Run(c.call);
        ASSERT_EQ(ped_->m_ObjectiveQueue.GetNumObjectives(), 2u);
        // The cast gives null if the turn is at this index, so one check covers both the
        // objective's kind and its place.
        auto* attack = dynamic_cast<AttackPedObjective*>(ped_->m_ObjectiveQueue.GetObjective(c.at));
        ASSERT_NE(attack, nullptr);
        EXPECT_EQ(attack->m_eTargetRule, c.rule);
        EXPECT_EQ(attack->GetTarget(), player_.get());
    }
    // The last attack still targets the player, so the queue is emptied before TearDown starts
    // destroying the two peds.
    ped_->m_ObjectiveQueue.ClearObjectives();
}

TEST_F(PlayerStateCommands, TheAttackTimeIsReadOnlyAsTheOneArgument) {
    CTimer::m_snTimeInMilliseconds = 20000;
    Run("PlayerRecordAttackTime(500)");
    // The clock is read again after the script has run, not assumed to be 20000 still. If it
    // hasn't moved, the recorded time is 20000 - 500 = 19500, and the large start value keeps the
    // unsigned subtraction from wrapping.
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    EXPECT_EQ(player_->m_PedMemory.m_nLastAttackTime, now - 500);
    // With a second argument present the 500 is not subtracted, and the time recorded is the
    // present one.
    Run("PlayerRecordAttackTime(500, true)");
    EXPECT_EQ(player_->m_PedMemory.m_nLastAttackTime, CTimer::m_snTimeInMilliseconds);
}

TEST_F(PlayerStateCommands, ItemsAllowedAgainstWhatIsHeld) {
    CModelInfo::Initialise();
    constexpr int kLantern = 3480;
    // The object range is set to run from 3480 to 3480 + 79 = 3559, which makes the lantern its
    // first model.
    ModelIndexOverride first(MI_FIRSTOBJECT, kLantern), last(MI_LASTOBJECT, kLantern + 79);
    ObjectButes butes;
    butes.Reset();
    butes.m_nItemKind = 3;
    butes.m_nMaxCarried = 2;
    butes.m_bProjectileDerived = true;
    AddTestModel(kLantern, "fen_lantern", MODELINFO_SIMPLE)->m_pButes = &butes;
    cHUDItems::Reset();
    // Two answers are packed into one number: the tens are the most he may carry and the units say
    // whether he is full. So 20 is two allowed with room left, and 21 is two allowed with both
    // held.
    EXPECT_EQ(Run("local most, full = PlayerGetNumberOfItemsAllowed(3480) log = most * 10 + (full and 1 or 0)"), 20);
    cHUDItems::SetNumber(kLantern, 2);
    EXPECT_EQ(Run("local most, full = PlayerGetNumberOfItemsAllowed(3480) log = most * 10 + (full and 1 or 0)"), 21);
    cHUDItems::Reset();
    // The model table is set up afresh because the lantern's entry points at butes, a local that
    // ends with this test.
    CModelInfo::Initialise();
}

// The player's override nodes over the sample trees, with a tree of a
// script's own in the archive.
class PlayerSocialOverrideLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureRegistries(); }
    void SetUp() override {
        using act_source::Compile, act_source::Read;
        // The members are compiled trees with the .cat ending, while the scripts ask for them by
        // their .act names.
        std::vector<formats::NamedBytes> members = {{"Ambient.cat", Compile(Read("Ambient.txt"))},
                                                    {"Player.cat", Compile(Read("Player.txt"))},
                                                    {"FenSorry.cat", Compile("bank Override {\n  leaf FenSorry\n}\n")}};
        for (const std::string& name : tools::SampleSocialTreeNames())
            members.push_back({name + ".cat", Compile(tools::SampleSocialTreeText(name))});
        const formats::DirImage archive = formats::BuildDirImage(members);
        disc_ = std::make_unique<CacheDisc>(
            std::vector<formats::CachedFile>{{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        ActionNode::Init();
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
    }
    void TearDown() override {
        // The fixture comes down in the reverse of the order SetUp used: scripts, action tree,
        // then disc. A test may already have ended the runtime itself, and resetting an empty
        // pointer does nothing.
        runtime_.reset();
        ActionNode::Shutdown();
        disc_.reset();
    }
    // Whether the apology's override node holds the leaf.
    static bool ApologyHolds(const char* leaf) {
        // Index 0 is the apology, which scripts call action 23.
        const std::string path = std::string(socialoverride::OverridePath(true, 0)) + "/" + leaf;
        return ActionNode::Find(path.c_str(), nullptr) != nullptr;
    }
    void Run(const std::string& text) {
        const std::string name = "sorry" + std::to_string(runs_++) + ".lua";
        // Whatever is written to stderr while the script runs is captured and dropped, so refused
        // loads don't clutter the test output.
        testing::internal::CaptureStderr();
        StartHandlerScript(name.c_str(), text);
        testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<CacheDisc> disc_;
    std::unique_ptr<ScriptTestRuntime> runtime_;
    int runs_ = 0;
};

TEST_F(PlayerSocialOverrideLoad, AnArchiveTreeGoesInUntilTheScriptEnds) {
    // Without this starting point the check after the refused calls would prove nothing.
    ASSERT_TRUE(ApologyHolds("PlayerApologize"));
    // Names outside the archive and actions outside the thirteen change
    // nothing.
    Run("PlayerSocialOverrideLoad(23, '../FenSorry.act') PlayerSocialOverrideLoad(23, '/Act/FenSorry.act') "
        "PlayerSocialOverrideLoad(23, 'C:\\\\FenSorry.act') PlayerSocialOverrideLoad(22, 'FenSorry.act') "
        "PlayerSocialOverrideLoad(36, 'FenSorry.act')");
    // Three of the calls pair the good action 23 with a bad name, and two pair the good name with
    // actions 22 and 36, so each rule is tested by itself.
    EXPECT_TRUE(ApologyHolds("PlayerApologize"));
    Run("PlayerSocialOverrideLoad(23, 'FenSorry.act')");
    EXPECT_TRUE(ApologyHolds("FenSorry"));
    // The loaded tree replaces the default one and is not added beside it.
    EXPECT_FALSE(ApologyHolds("PlayerApologize"));
    Run("PlayerSocialOverrideLoad(23, '')");
    // Unloading leaves the node with no tree at all. The default returns only when the scripts
    // end, as the next step shows.
    EXPECT_EQ(socialoverride::FindOverrideNode(true, 0)->GetActionNode(-1), nullptr) << "an empty name unloads";
    runtime_.reset();
    EXPECT_TRUE(ApologyHolds("PlayerApologize")) << "the scripts' end brings the default back";
}

}  // namespace player_state_commands_test
