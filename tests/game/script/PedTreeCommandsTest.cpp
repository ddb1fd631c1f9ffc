// Tree files scripts load for their peds (once, and only from inside the
// archive), conversations started with a stale handle, and the secondary
// health bar as scripts drive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ActionTreeArchive.h"
#include "formats/ArchiveWriters.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/PedFlags.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/PedTreeCommands.h"
#include "support/CacheDisc.h"
#include "support/CommandCall.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// Builds a small archive in memory and runs the tree, conversation and health bar commands against
// it. Tree text is compiled to bytes, packed into a DIR and IMG pair and mounted by the fixture,
// whose own root node receives what the commands load. Much of the state here is global: the
// action tree root, the script manager's tree lists, the conversation system and the health bar.
// Each test therefore has to put back what it touched before its peds are deleted or the next test
// starts.
std::vector<uint8_t> CompileCrierTree(const std::string& text) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
    return image;
}

// A crier's tree and a damaged one of the same size.
std::vector<formats::CachedFile> CrierArchive() {
    const std::vector<uint8_t> crier = CompileCrierTree("bank CrierTree {\n  leaf Greet\n  leaf Wave\n}\n");
    // The damaged member has the length of the good one but is filled with 0xEE, so it has to be
    // refused for its content and not for its size.
    std::vector<formats::NamedBytes> members = {
        {"Crier.cat", crier},
        {"Broken.cat", std::vector<uint8_t>(crier.size(), 0xEE)},
    };
    formats::DirImage archive = formats::BuildDirImage(members);
    return {{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}};
}

// Gives each test an empty tree root named Global, so that paths such as /Global/CrierTree/Greet
// resolve to what the test itself loaded. The disc is a member and is built before SetUp runs, so
// the archive is already in place when the file records are initialised.
class PedTreeRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        EnsureRegistries();
        // The root in use before the test is kept aside and put back in TearDown.
        saved_ = ActionNode::m_Root;
        auto* root = new ActionNodeBank;
        root->m_Name.SetString("Global");
        ActionNode::m_Root = root;
        ArchiveFileRecord::Init();
    }
    void TearDown() override {
        // Both tree lists are emptied while the root still stands. Shutdown then runs on the
        // test's root, and the saved one returns last so that Shutdown does not act on it.
        ScriptManager::SharedTrees().Clear();
        ScriptManager::StaticTrees().Clear();
        ActionNode::Shutdown();
        ActionNode::m_Root = saved_;
    }
    CacheDisc disc_{CrierArchive()};
    ActionNode* saved_ = nullptr;
    CommandCall call_;
};

TEST_F(PedTreeRows, ATreeIsLoadedOnceForScriptsAndDamagedOrOutsideNamesLoadNothing) {
    ScriptTestRuntime runtime({});
    LuaScript* script = ScriptManager::LoadScript("crier.lua", false);
    ASSERT_NE(script, nullptr);
    // The commands are called from C++ and not from a running script, so the current script is set
    // by hand and cleared again at the end.
    ScriptManager::SetCurrentScript(script);
    // Counts are compared with this starting number, so children already under the root do not
    // matter.
    const int before = ActionNode::m_Root->GetChildCount();
    call_(cmdLoadActionTree, {"Act/Crier.act"});
    ASSERT_EQ(ActionNode::m_Root->GetChildCount(), before + 1);
    EXPECT_NE(ActionNode::Find("/Global/CrierTree/Greet", nullptr), nullptr);
    call_(cmdLoadActionTree, {"Act/Crier.act"});
    // Another spelling in upper and lower case is the same file, so it adds no second tree.
    call_(cmdLoadActionTree, {"act/CRIER.act"});
    EXPECT_EQ(ActionNode::m_Root->GetChildCount(), before + 1) << "held by a script already";
    EXPECT_EQ(ScriptManager::SharedTrees().size(), 1u);

    // At 308 characters this name tests an overlong path. It is a named variable because the loop
    // holds a bare pointer into it.
    const std::string longName = "Act/" + std::string(300, 'c') + ".act";
    for (const char* file : {"Act/Broken.act", "../Act/Crier.act", "/Act/Crier.act", "Act\\Crier.act",
                             "C:Act/Crier.act", "", longName.c_str()}) {
        // Both load commands get each bad name: the damaged member, a step to the parent folder, a
        // leading slash, a backslash, a drive prefix, an empty name and the long one.
        call_(cmdLoadActionTree, {file});
        call_(cmdLoad, {file});
        EXPECT_EQ(ActionNode::m_Root->GetChildCount(), before + 1) << file;
    }
    call_(cmdLoadActionTree, {CommandArg::Nil()});
    call_(cmdPedOverrideActionTreeReference, {"/Global/CrierTree", "../../etc/passwd.act"});
    EXPECT_NE(ActionNode::Find("/Global/CrierTree/Wave", nullptr), nullptr) << "not a file reference: untouched";
    ScriptManager::SetCurrentScript(nullptr);
}

TEST_F(PedTreeRows, AConversationStopsAtAStaleHandleKeepingThoseBefore) {
    auto* crier = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    auto* passer = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    const unsigned a = GetPedID(crier), b = GetPedID(passer);
    // Peds are added in argument order until one fails: crier takes slot 0, 4242 stops the call,
    // and passer is not reached although its handle is good.
    ASSERT_EQ(call_(cmdPedStartConversation, {"Greet", "Crier.cnv", a, 4242, b}), 1);
    EXPECT_FALSE(call_.Bool(0));
    EXPECT_FALSE(g_ConversationSystem.IsRunning());
    EXPECT_EQ(g_ConversationSystem.GetPed(0), crier) << "added before the stale handle";
    EXPECT_EQ(g_ConversationSystem.GetPed(1), nullptr);
    // Being held in a slot is not enough: crier was added, but no conversation is running, so the
    // answer is false.
    ASSERT_EQ(call_(cmdPedInConversation, {a}), 1);
    EXPECT_FALSE(call_.Bool(0));

    // Both peds make a conversation, though no tree holds its node: the
    // command answers whether the node played.
    ASSERT_EQ(call_(cmdPedStartConversation, {"Greet", "Crier.cnv", a, b}), 1);
    // False here does not mean that the start failed, since the next check finds the conversation
    // running.
    EXPECT_FALSE(call_.Bool(0));
    EXPECT_TRUE(g_ConversationSystem.IsRunning());
    ASSERT_EQ(call_(cmdPedInConversation, {b}), 1);
    EXPECT_TRUE(call_.Bool(0));
    ASSERT_EQ(call_(cmdPedInConversation, {4242}), 1);
    EXPECT_FALSE(call_.Bool(0));

    // A second start while it runs is refused and leaves its peds alone.
    auto* other = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    ASSERT_EQ(call_(cmdPedStartConversation, {"Greet", "Crier.cnv", GetPedID(other), a}), 1);
    EXPECT_FALSE(call_.Bool(0));
    // Had the refused call written its peds, slot 0 would now hold other and slot 1 crier.
    EXPECT_EQ(g_ConversationSystem.GetPed(0), crier);
    EXPECT_EQ(g_ConversationSystem.GetPed(1), passer);
    ASSERT_EQ(call_(cmdPedInConversation, {GetPedID(other)}), 1);
    EXPECT_FALSE(call_.Bool(0));
    // The conversation still holds crier and passer, so it is ended before they are deleted.
    g_ConversationSystem.End();
    delete other;
    delete crier;
    delete passer;
}

TEST_F(PedTreeRows, TheHealthBarShowsAPedWithoutLabelsAndHidingOnlyFlagsThePed) {
    auto* ped = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
    const unsigned h = GetPedID(ped);
    HUDSecondaryHealthBar& bar = HUDSecondaryHealthBar::Get();
    // A leftover label and both style switches are set first, so that showing the bar has
    // something to clear.
    bar.SetText("OLD_LABEL");
    bar.m_bFancy = bar.m_bFightStyle = true;
    call_(cmdPedShowHealthBar, {h, true});
    EXPECT_TRUE(bar.GetVisibility());
    EXPECT_EQ(bar.GetPed(0), ped);
    EXPECT_STREQ(bar.GetText(), "");
    EXPECT_FALSE(bar.m_bFancy);
    EXPECT_FALSE(bar.m_bFightStyle);
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagHealthRing));

    // Passing false does not hide anything: it sets a flag on the ped, while the bar stays visible
    // and keeps its ped.
    call_(cmdPedShowHealthBar, {h, false});
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagHealthRing));
    EXPECT_TRUE(bar.GetVisibility()) << "the bar keeps what it shows";
    EXPECT_EQ(bar.GetPed(0), ped);

    // With no argument the quiet switch is turned on; turning it off takes an explicit false.
    call_(cmdPedSetHealthBarQuiet, {});
    EXPECT_TRUE(bar.m_bQuiet);
    call_(cmdPedSetHealthBarQuiet, {false});
    EXPECT_FALSE(bar.m_bQuiet);
    // This is the command that really hides the bar, and it lets go of the ped as well.
    call_(cmdPedHideHealthBar, {});
    EXPECT_FALSE(bar.GetVisibility());
    EXPECT_EQ(bar.GetPed(0), nullptr);
    // The bar is one shared object, so it is reset for the tests that follow.
    bar.Reset();
    delete ped;
}

}  // namespace
