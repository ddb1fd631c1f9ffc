// The ped commands scripts build on: making peds at a point and with a full
// pool, the ending script taking its peds, finding nobody in a box, the
// speed index, path refusals, attack duplicates and queue jumping, and
// allies of a ped that has none, repeated moves, model requests and cover
// profiles by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/CoverManager.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PathObjectives.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/peds/CivilianPed.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/script/commands/PedCombatCommands.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/script/commands/PedCreationCommands.h"
#include "game/script/commands/PedObjectiveCommands.h"
#include "game/script/commands/PedTetherCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "support/CommandCall.h"
#include "support/PlacedPoints.h"
#include "support/ScriptTestSupport.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kWalkerModel = 7411;

class PedScriptCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        CModelInfo::Initialise();
        CModelInfo::AddPedModel(kWalkerModel, "quaywalker", false);
        CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(kWalkerModel);
        if (info != nullptr) info->m_status = STREAMSTATE_LOADED;
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        ScriptVM::Close(L);
        for (CPed* ped : made_) {
            CWorld::Remove(ped);
            delete ped;
        }
        DeleteEveryScriptPed();
        CModelInfo::Initialise();
    }
    // Runs the command on number arguments (a bool at boolAt); answers its
    // results as numbers, booleans as 1 or 0 and nil as -999.
    std::vector<double> Call(int (*command)(lua_State*), std::vector<double> args, int boolAt = -1) {
        ScriptVM::SetTop(L, 0);
        for (size_t i = 0; i < args.size(); ++i) {
            if (static_cast<int>(i) == boolAt)
                ScriptVM::PushBool(L, args[i] != 0);
            else
                ScriptVM::PushNumber(L, args[i]);
        }
        const int base = ScriptVM::GetTop(L);
        const int n = command(L);
        std::vector<double> out;
        for (int i = 1; i <= n; ++i) {
            const int at = base + i;
            switch (ScriptVM::TypeAt(L, at)) {
                case ScriptVM::Type::Nil: out.push_back(-999.0); break;
                case ScriptVM::Type::Boolean: out.push_back(ScriptVM::ToBoolean(L, at) ? 1.0 : 0.0); break;
                default: out.push_back(ScriptVM::ToNumber(L, at)); break;
            }
        }
        return out;
    }
    CPed* Walker(const CVector& at) {
        auto* ped = new CCivilianPed(static_cast<unsigned int>(kWalkerModel), 2, false);
        ped->SetPosition(at);
        CWorld::Add(ped);
        made_.push_back(ped);
        return ped;
    }
    static double Id(const CPed* ped) { return static_cast<double>(GetPedID(ped)); }
    // Peds the commands made and a test left behind.
    void DeleteEveryScriptPed() {
        auto* pool = CPools::ms_pPedPool;
        for (int i = 0; i < pool->GetSize(); ++i) {
            CPed* ped = pool->GetSlot(i);
            if (ped != nullptr && !ped->IsPlayer()) DeletePed(GetPedID(ped), kScriptPed);
        }
        made_.clear();
    }

    lua_State* L = nullptr;
    std::vector<CPed*> made_;
};

// With no ground below, the ped stands where it was asked, turned to zero;
// the pool full, nothing is made and -1 comes back.
TEST_F(PedScriptCommands, CreatingAPedStandsItAtThePointOrGivesMinusOneWhenThePoolIsFull) {
    const std::vector<double> made = Call(cmdPedCreateXYZ, {kWalkerModel, 40.0, 50.0, 6.0});
    ASSERT_EQ(made.size(), 1u);
    ASSERT_NE(made[0], -1.0);
    CPed* ped = GetScriptPed(static_cast<unsigned>(made[0]));
    ASSERT_NE(ped, nullptr);
    EXPECT_FLOAT_EQ(ped->GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(ped->GetPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(ped->GetPosition().z, 6.0f);
    EXPECT_NEAR(ped->GetHeading(), 0.0f, 1e-5f);

    auto* pool = CPools::ms_pPedPool;
    std::vector<CPed*> fill;
    while (pool->GetNoOfUsedSpaces() < pool->GetSize()) {
        auto* extra = new CCivilianPed(static_cast<unsigned int>(kWalkerModel), 2, false);
        if (extra == nullptr) break;
        fill.push_back(extra);
    }
    EXPECT_EQ(Call(cmdPedCreateXYZ, {kWalkerModel, 1.0, 1.0, 1.0}), std::vector<double>{-1.0});
    EXPECT_EQ(CreatePedWithAdjustedHeading(L, kWalkerModel, 1.0f, 1.0f, 1.0f, 0.5f), -1);
    for (CPed* extra : fill) delete extra;
}

// The peds a script made go when it ends; a ped it deleted itself, or handed
// to the ambient world, does not trouble the purge.
TEST_F(PedScriptCommands, AnEndingScriptDeletesThePedsItMadeAndKeepsTheOnesItHandedOver) {
    ScriptTestRuntime runtime({});
    // The purge deletes peds as the game does, through the shared delete.
    ScriptResourceHooks hooks;
    hooks.findPed = &GetScriptPed;
    hooks.deletePed = [](unsigned id) { DeletePed(id, kScriptPed); };
    SetScriptResourceHooks(hooks);
    const std::string model = std::to_string(kWalkerModel);
    ScriptTestRuntime::Add("quay.lua", "function main() end\n"
                                       "function Make() kept = PedCreateXYZ(" + model + ", 3, 4, 5)\n"
                                       "  gone = PedCreateXYZ(" + model + ", 6, 7, 8)\n"
                                       "  freed = PedCreateXYZ(" + model + ", 9, 9, 9)\n"
                                       "  PedDelete(gone) PedMakeAmbient(freed) return kept end\n"
                                       "function Freed() return freed end\n");
    LuaScript* script = ScriptManager::LoadScript("quay.lua", true);
    ASSERT_NE(script, nullptr);
    script->ExecuteFunctionCall("Make", 0, false);
    auto* pool = CPools::ms_pPedPool;
    const int before = pool->GetNoOfUsedSpaces();
    CTimer::m_snTimeInMilliseconds += 10;
    ScriptManager::Update();
    ASSERT_EQ(ScriptManager::GetScriptByName("quay.lua"), nullptr);
    // The kept one went with the script; the ambient one stayed.
    EXPECT_EQ(pool->GetNoOfUsedSpaces(), before - 1);
    SetScriptResourceHooks({});
}

TEST_F(PedScriptCommands, FindingInABoxGivesOnlyFalseWhenNobodyIsThereAndTheCentrePedWhenOneIs) {
    EXPECT_EQ(Call(cmdPedFindInAreaXYZ, {500.0, 500.0, 0.0, 3.0}), std::vector<double>{0.0});
    CPed* ped = Walker(CVector(500.0f, 501.0f, 0.5f));
    EXPECT_EQ(Call(cmdPedFindInAreaXYZ, {500.0, 500.0, 0.0, 3.0}), (std::vector<double>{1.0, Id(ped)}));
    EXPECT_EQ(Call(cmdPedFindInAreaObject, {Id(ped), 1.0}), (std::vector<double>{1.0, Id(ped)}));
    EXPECT_TRUE(Call(cmdPedFindInAreaObject, {99999.0, 1.0}).empty()) << "a handle naming nothing gives nothing";
}

TEST_F(PedScriptCommands, TheSpeedIndexGivesItsSpeedAndAnythingElseTheDefault) {
    struct Case {
        bool given;
        double index;
        float speed;
    };
    const Case cases[] = {{true, 0, 0.3f}, {true, 1, 0.7f},  {true, 2, 1.1f},  {true, 3, 1.5f},
                          {true, 4, -1.0f}, {true, 5, 0.9f}, {true, -1, 0.9f}, {false, 0, 0.9f}};
    for (const Case& c : cases) {
        ScriptVM::SetTop(L, 0);
        if (c.given) ScriptVM::PushNumber(L, c.index);
        EXPECT_FLOAT_EQ(LuaGetIntentionSpeed(L, 0, 0.9f), c.speed) << c.index;
    }
}

// An unknown path adds nothing; so does a handle naming nobody.
TEST_F(PedScriptCommands, FollowingAPathThatIsNotThereAddsNoObjective) {
    CPed* ped = Walker(CVector(10.0f, 10.0f, 0.5f));
    Call(cmdPedFollowPath, {Id(ped), 9999.0, 1.0});
    Call(cmdPedFollowPath, {Id(ped), -1.0, 3.0});
    EXPECT_EQ(ped->m_ObjectiveQueue.GetNumObjectives(), 0u);
}

// A move is never the duplicate of the last order: each queues until the
// queue is full, and a script repeating the order then adds nothing.
TEST_F(PedScriptCommands, RepeatedMovesQueueUntilTheQueueIsFullThenAddNothing) {
    CPed* ped = Walker(CVector(10.0f, 10.0f, 0.5f));
    for (uint32_t i = 1; i <= ObjectiveQueue::kMaxObjectives + 2; ++i) {
        Call(cmdPedMoveToXYZ, {Id(ped), 0.0, 14.0, 10.0, 0.5});
        EXPECT_EQ(ped->m_ObjectiveQueue.GetNumObjectives(), std::min<uint32_t>(i, ObjectiveQueue::kMaxObjectives));
    }
    Call(cmdPedMoveToXYZ, {99999.0, 0.0, 14.0, 10.0, 0.5});
}

// A loaded model answers true at once; one not loaded answers false and is
// asked for; a number outside the records answers false and asks nothing.
TEST_F(PedScriptCommands, RequestingAModelAnswersWhetherItIsLoadedAndAsksForItOtherwise) {
    constexpr int kAbsentModel = kWalkerModel + 1;
    StartStreamingRecords(kAbsentModel + 1);
    CStreaming::GetStreamingInfoOrNull(kWalkerModel)->m_status = STREAMSTATE_LOADED;
    CModelInfo::AddPedModel(kAbsentModel, "quayloafer", false);
    CStreamingInfo* absent = CStreaming::GetStreamingInfoOrNull(kAbsentModel);
    ASSERT_NE(absent, nullptr);
    absent->m_status = STREAMSTATE_NOTLOADED;
    EXPECT_EQ(Call(cmdPedRequestModel, {kWalkerModel}), std::vector<double>{1.0});
    EXPECT_EQ(Call(cmdPedRequestModel, {kAbsentModel}), std::vector<double>{0.0});
    EXPECT_NE(absent->m_status, STREAMSTATE_NOTLOADED) << "the model is asked for";
    EXPECT_EQ(Call(cmdPedRequestModel, {-1.0}), std::vector<double>{0.0});
    EXPECT_EQ(Call(cmdPedRequestModel, {static_cast<double>(CStreaming::kNumRecords)}), std::vector<double>{0.0});
    // The program starts with no records; leave none.
    CStreaming::ResetIndex();
}

// Cover from a named profile copies that profile; a name no profile bears
// keeps the objective's own defaults.
TEST_F(PedScriptCommands, CoverFromAnUnknownProfileKeepsTheDefaults) {
    const std::string table = "Lurker 0.5 10 7.5 2 4 0.2 0.2 1 3 1 3 1\n";
    gCoverManager.LoadPedCoverData(table.data(), table.size(), "cover.dat");
    auto disc = placed_points::Load({{"QuayCover", CVector(40.0f, 40.0f, 0.5f)}});
    const int list = g_PointListManager.GetPointListIndex("QuayCover");
    ASSERT_GE(list, 0);
    CPed* ped = Walker(CVector(36.0f, 40.0f, 0.5f));
    CommandCall call;
    for (const char* name : {"Lurker", "NoSuchLurker"}) {
        ped->m_ObjectiveQueue.ClearObjectives();
        call(cmdPedCoverSetFromProfile, {Id(ped), -1, list, name});
        auto* cover = ObjectiveCast<CoverObjective>(ped->m_ObjectiveQueue.GetCurrentObjective());
        ASSERT_NE(cover, nullptr) << name;
        const bool known = std::string(name) == "Lurker";
        EXPECT_EQ(cover->m_CoverProfile.m_fBreakDistance, known ? 7.5f : CoverProfile().m_fBreakDistance) << name;
        EXPECT_EQ(cover->m_CoverProfile.m_bHold, known) << name;
    }
    ped->m_ObjectiveQueue.ClearObjectives();
    gCoverManager.LoadPedCoverData("", 0, "cover.dat");
    DATManager::Shutdown();
}

// Twice on the same target adds one attack; a numeric rule with the jump
// switch puts the attack at the head.
TEST_F(PedScriptCommands, AttacksOnTheSameTargetAddOnceAndARuleWithJumpGoesToTheHead) {
    CPed* ped = Walker(CVector(20.0f, 20.0f, 0.5f));
    CPed* bully = Walker(CVector(22.0f, 20.0f, 0.5f));
    CPed* other = Walker(CVector(24.0f, 20.0f, 0.5f));
    Call(cmdPedAttack, {Id(ped), Id(bully)});
    Call(cmdPedAttack, {Id(ped), Id(bully)});
    ASSERT_EQ(ped->m_ObjectiveQueue.GetNumObjectives(), 1u);
    Call(cmdPedAttack, {Id(ped), Id(other), 2.0, 1.0}, 3);
    ASSERT_EQ(ped->m_ObjectiveQueue.GetNumObjectives(), 2u);
    const auto* head = ObjectiveCast<AttackPedObjective>(ped->m_ObjectiveQueue.GetObjective(0));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_pTarget.Get(), other);
    EXPECT_EQ(head->m_eTargetRule, 2);
    Call(cmdPedAttack, {Id(ped), 99999.0});
    EXPECT_EQ(ped->m_ObjectiveQueue.GetNumObjectives(), 2u) << "a target naming nobody adds nothing";
}

// The leader and follower of a ped without allies, or of no ped, read 0.
TEST_F(PedScriptCommands, AlliesOfAPedWithoutAnyOrOfNobodyReadZero) {
    CPed* ped = Walker(CVector(30.0f, 30.0f, 0.5f));
    for (double handle : {Id(ped), 99999.0}) {
        EXPECT_EQ(Call(cmdPedGetAllyLeader, {handle}), std::vector<double>{0.0}) << handle;
        EXPECT_EQ(Call(cmdPedGetAllyFollower, {handle}), std::vector<double>{0.0}) << handle;
        EXPECT_EQ(Call(cmdPedHasAlly, {handle}), std::vector<double>{0.0}) << handle;
    }
}

}  // namespace
