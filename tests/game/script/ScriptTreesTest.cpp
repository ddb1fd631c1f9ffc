/*
 * Checks how ScriptManager counts the action tree files that scripts load, and when it unloads
 * them. RecordActionNode charges a file to the current script, and the tree goes when the last
 * script holding it ends. Files recorded as static, or belonging to the model of the ped they are
 * loaded for, are not counted. The fixture swaps in its own root node, because the tables and
 * ActionNode::m_Root are global, and a script has to be made current before its files are
 * recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "support/ScriptTestSupport.h"

namespace {

class ScriptTreesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ActionNode::m_Root;
        ActionNode::m_Root = &root_;
    }
    void TearDown() override {
        // The root's children are dropped before the saved root returns, and the shared tables are
        // emptied because they hold pointers to this test's nodes.
        root_.m_Children.Clear();
        ActionNode::m_Root = saved_;
        ScriptManager::SharedTrees().Clear();
        ScriptManager::StaticTrees().Clear();
    }
    // A script of only its namespace ends at its next update once it may
    // finish when idle.
    static void EndScript(LuaScript* s) {
        // Tests hold a script with SetFinishWhenIdle(false), so it has to be let go before an
        // update can end it.
        s->SetFinishWhenIdle(true);
        CTimer::m_snTimeInMilliseconds += 10;
        ScriptManager::Update();
    }
    ActionNodeBank root_;
    ActionNode* saved_ = nullptr;
};

TEST_F(ScriptTreesTest, ASharedFileIsUnloadedAfterItsLastScript) {
    ScriptTestRuntime runtime({});
    auto* fight = new ActionNodeBank;
    root_.AddChildActionNode(fight);
    auto* move = new ActionNodeBank;
    fight->AddChildActionNode(move);
    LuaScript* a = ScriptManager::LoadScript("a.lua", false);
    LuaScript* b = ScriptManager::LoadScript("b.lua", false);
    a->SetFinishWhenIdle(false);
    b->SetFinishWhenIdle(false);
    for (LuaScript* s : {a, b}) {
        ScriptManager::SetCurrentScript(s);
        // Move lies below fight, so both calls record the same top node, and the two path
        // spellings share the base name Fight.act.
        ScriptManager::RecordActionNode(nullptr, nullptr, "Act/Fight.act", move);  // counted by its top node
        ScriptManager::RecordActionNode(nullptr, nullptr, "Act\\Fight.act", fight);  // the same file again
    }
    ScriptManager::SetCurrentScript(nullptr);
    ASSERT_EQ(ScriptManager::SharedTrees().size(), 1u);
    // Four calls give a count of 2, because a script holds a file once however often it loads it.
    EXPECT_EQ(ScriptManager::SharedTrees()[0].m_nCount, 2);
    EXPECT_TRUE(ScriptManager::ActionNodeLoaded("Fight.act"));
    EndScript(a);
    // One script still holds the file, so its node stays under the root.
    EXPECT_EQ(ScriptManager::SharedTrees()[0].m_nCount, 1);
    EXPECT_EQ(root_.GetChildCount(), 1);
    EndScript(b);
    EXPECT_EQ(ScriptManager::SharedTrees().size(), 0u);
    EXPECT_EQ(root_.GetChildCount(), 0) << "unloaded";
    EXPECT_FALSE(ScriptManager::ActionNodeLoaded("Fight.act"));
}

TEST_F(ScriptTreesTest, StaticFilesAreNeverCountedAndTheTablesRefuseWhenFull) {
    ScriptTestRuntime runtime({});
    ActionNodeBank statics[2];
    ScriptManager::RecordStaticActionNode("Act/Global.act", &statics[0], false);
    // Folder and letter case are ignored, so this is the same file as Act/Global.act and adds no
    // second record.
    ScriptManager::RecordStaticActionNode("Other/GLOBAL.act", &statics[1], true);
    EXPECT_EQ(ScriptManager::StaticTrees().size(), 1u) << "one record per base name";
    LuaScript* a = ScriptManager::LoadScript("a.lua", false);
    ScriptManager::SetCurrentScript(a);
    auto* node = new ActionNodeBank;
    root_.AddChildActionNode(node);
    ScriptManager::RecordActionNode(nullptr, nullptr, "Act/Global.act", node);
    EXPECT_EQ(ScriptManager::SharedTrees().size(), 0u) << "the game loaded it";
    // Global.act already fills one record, so the loop starts at 1 and tries four more than the
    // table can hold.
    for (int i = 1; i < ScriptManager::kMaxStaticTrees + 5; ++i) {
        ScriptManager::RecordStaticActionNode(("Act/S" + std::to_string(i) + ".act").c_str(), nullptr, false);
    }
    EXPECT_EQ(ScriptManager::StaticTrees().size(), uint32_t(ScriptManager::kMaxStaticTrees));
    ScriptManager::StaticTrees().Clear();
    // Sized once and not grown, because the root and the table keep the addresses of its elements.
    // It has one more node than the table takes.
    std::vector<ActionNodeBank> many(ScriptManager::kMaxSharedTrees + 1);
    for (size_t i = 0; i < many.size(); ++i) {
        root_.AddChildActionNode(&many[i]);
        ScriptManager::RecordActionNode(nullptr, nullptr, ("Act/F" + std::to_string(i) + ".act").c_str(), &many[i]);
    }
    EXPECT_EQ(ScriptManager::SharedTrees().size(), uint32_t(ScriptManager::kMaxSharedTrees));
    // The stack nodes must not be unloaded by the script's end.
    ScriptManager::SharedTrees().Clear();
    ScriptManager::SetCurrentScript(nullptr);
    root_.m_Children.Clear();
    // The file was not counted, so no script's end unloads this node, and the test deletes it
    // after detaching it from the root.
    delete node;
}

TEST_F(ScriptTreesTest, AFileOfThePedsOwnTreeIsNotCountedForTheScript) {
    ScriptTestRuntime runtime({});
    CModelInfo::Initialise();
    constexpr int kBoxer = 120;
    CModelInfo::AddPedModel(kBoxer, "boxer", false)->LoadActionTree(nullptr, "Act/Boxer.act");
    CPed boxer;
    // The model index ties the ped to the model whose tree was loaded from Act/Boxer.act, and the
    // file is matched by base name. The other ped keeps its default index and has no such tie.
    boxer.m_nModelIndex = kBoxer;
    CPed other;
    auto* node = new ActionNodeBank;
    root_.AddChildActionNode(node);
    LuaScript* a = ScriptManager::LoadScript("a.lua", false);
    ScriptManager::SetCurrentScript(a);
    ScriptManager::RecordActionNode(&boxer, nullptr, "Boxer.act", node);
    EXPECT_EQ(ScriptManager::SharedTrees().size(), 0u) << "the ped's model owns it";
    ScriptManager::RecordActionNode(&other, nullptr, "Boxer.act", node);
    EXPECT_EQ(ScriptManager::SharedTrees().size(), 1u) << "another ped's model does not";
    // Initialised again so that the boxer model isn't left behind for later tests.
    CModelInfo::Initialise();
}

}  // namespace
