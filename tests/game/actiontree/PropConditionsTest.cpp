// The conditions about the prop a context acts on: its id and model, a
// model streamed in on request, its node and health, its tag's progress,
// its user, the use prompt, a ped near its sockets, and the interactive-prop
// targeting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/ActionContext.h"
#include "game/peds/PedEnums.h"
#include "game/actiontree/ConditionStoredSizes.h"
#include "game/actiontree/conditions/PropConditions.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimRenObj.h"
#include "game/areas/Trigger.h"
#include "game/core/ModelIndices.h"
#include "game/core/SyncPointEnum.h"
#include "game/peds/Ped.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/WorldQueryFixture.h"
#include "support/StreamingRecords.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

constexpr int kCondPedModel = 4521, kCondBin = 4522, kCondCrate = 4523;

// A prop at the origin whose render object carries sockets at fixed world
// points (the model has no skeleton), and a ped using it.
class PropConds : public query_fixture::QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        StartStreamingRecords(5000);
        AddModel(kCondPedModel, MODELINFO_PED, query_fixture::SphereModel({0, 0, 0}, 0.5f));
        AddTestModel(kCondBin, "cond_bin", MODELINFO_PANIM);
        AddTestModel(kCondCrate, "cond_crate", MODELINFO_PANIM);
        MI_FIRSTPANIM = kCondBin;
        MI_LASTPANIM = kCondCrate;
        for (int i = 0; i < CPAnimModelInfo::kNumSyncs; ++i) {
            savedSyncs[i] = CPAnimModelInfo::sSyncHashNames[i];
            CPAnimModelInfo::sSyncHashNames[i] = HashUCstring(SyncPointEnum::GetName(i));
        }
        const struct {
            uint32_t hash;
            CVector at;
        } sockets[] = {{HashUCstring("Front"), {0, 1, 0}},
                       {HashUCstring("Back"), {0, -1, 0}},
                       {HashUCstring("High"), {0, 0, 3}},
                       {CPAnimModelInfo::GetSyncHashName(1), {2, 0, 0}}};
        for (int i = 0; i < 4; ++i) {
            this->sockets[i].m_hash = sockets[i].hash;
            this->sockets[i].m_offset = sockets[i].at;
        }
        model.m_pSockets = this->sockets;
        model.m_numSockets = 4;
        object.m_pModel = &model;
        prop = Place<CPropAnim>(kCondBin, {0, 0, 0});
        prop->m_pAnimInstance = &object;
        ped = Place<CPed>(kCondPedModel, {0, 0, 0});
        ped->GetContext()->m_Ped = ped;
        ped->m_PedMemory.m_pUsedProp = prop;
        context = ped->GetContext();
    }
    void TearDown() override {
        ped->m_PedMemory.m_pUsedProp = nullptr;
        ped->m_PedMemory.m_InteractiveTarget = PedInteractiveTarget{};
        prop->m_pAnimInstance = nullptr;
        model.m_pSockets = nullptr;
        model.m_numSockets = 0;
        for (int i = 0; i < CPAnimModelInfo::kNumSyncs; ++i) CPAnimModelInfo::sSyncHashNames[i] = savedSyncs[i];
        MI_FIRSTPANIM = MI_LASTPANIM = -1;
        CStreaming::ResetIndex();
        QueryWorld::TearDown();
    }

    AM_SocketOffSet sockets[4];
    AM_Model model;
    AM_RenObj object;
    uint32_t savedSyncs[CPAnimModelInfo::kNumSyncs] = {};
    CPropAnim* prop = nullptr;
    CPed* ped = nullptr;
    ActionContext* context = nullptr;
};

TEST(PropConditionLayouts, RegisteredWithTheirStoredSizesAndDefaults) {
    ExpectConditionStoredSizes({{"PropUniqueID", 8}, {"PropModelID", 8}, {"PropModelLoaded", 12},
                                {"PropIsPlaying", 12}, {"PropHealth", 12}, {"PropTagPercentage", 12},
                                {"PropPedIsUsingMe", 4}, {"PropDisplayUseText", 4}, {"PedNearPropSocket", 36},
                                {"PropTargetInteractive", 36}});
    std::unique_ptr<TrackOrCondition> made(Condition::m_ConditionRegistry.Create(ActionTreeName("PropHealth")));
    EXPECT_EQ(static_cast<ConditionPropHealth*>(made.get())->m_fValue, 1.0f);
    EXPECT_EQ(static_cast<ConditionPropHealth*>(made.get())->m_Op, 5);
    made.reset(Condition::m_ConditionRegistry.Create(ActionTreeName("PedNearPropSocket")));
    EXPECT_EQ(static_cast<ConditionPedNearPropSocket*>(made.get())->m_fDistance, 2.0f);
    made.reset(Condition::m_ConditionRegistry.Create(ActionTreeName("PropTargetInteractive")));
    EXPECT_EQ(static_cast<ConditionTargetInteractiveProp*>(made.get())->m_fHeightTolerance, 2.0f);
}

// The prop's own id until a trigger places it, then the trigger's name;
// the model by its name. Without a prop neither holds.
TEST_F(PropConds, WhichPropAndWhichModel) {
    ConditionPropUniqueID id;
    id.m_Id = ActionTreeName("bin_by_gate");
    ConditionPropModelID modelId;
    modelId.m_Model = ActionTreeName("cond_bin");
    prop->m_nHashID = HashUCstring("bin_by_gate");
    EXPECT_TRUE(id.Match(context));
    EXPECT_TRUE(modelId.Match(context));
    Trigger placing;
    placing.m_nNameHash = HashUCstring("north_bin");
    prop->m_pTrigger = &placing;
    EXPECT_FALSE(id.Match(context));
    id.m_Id = ActionTreeName("north_bin");
    EXPECT_TRUE(id.Match(context));
    prop->m_pTrigger = nullptr;
    modelId.m_Model = ActionTreeName("cond_crate");
    EXPECT_FALSE(modelId.Match(context));
    ped->m_PedMemory.m_pUsedProp = nullptr;
    EXPECT_FALSE(id.Match(context));
    EXPECT_FALSE(modelId.Match(context));
}

// A model not yet in is asked for once and answers false; once streamed in
// (a later frame) it answers true. A name of no animated-prop model asks
// for nothing. With the flag, the context prop's own model is looked at.
TEST_F(PropConds, AModelIsRequestedAndLoadedLater) {
    ConditionPropModelLoaded loaded;
    loaded.Reset();
    loaded.m_Model = ActionTreeName("cond_crate");
    CStreamingInfo* crate = CStreaming::GetStreamingInfo(kCondCrate);
    EXPECT_FALSE(loaded.Match(context));
    EXPECT_EQ(crate->m_status, STREAMSTATE_REQUESTED);
    EXPECT_FALSE(loaded.Match(context)) << "still on its way";
    crate->m_status = STREAMSTATE_LOADED;
    EXPECT_TRUE(loaded.Match(context));

    loaded.m_Model = ActionTreeName("cond_no_such_prop");
    const int requestedBefore = CStreaming::ms_numModelsRequested;
    EXPECT_FALSE(loaded.Match(context));
    EXPECT_EQ(CStreaming::ms_numModelsRequested, requestedBefore);

    loaded.m_bContextProp = 1;
    EXPECT_TRUE(loaded.Match(context));
    object.m_pModel = nullptr;
    EXPECT_FALSE(loaded.Match(context));
}

// A tag all but finished compares as 1, so equality with 1 holds for it.
TEST_F(PropConds, TagProgressCountsAnAlmostFinishedTagAsDone) {
    struct Case {
        float progress, value;
        int op;
        bool match;
    };
    const Case cases[] = {{0.999995f, 1.0f, 0, true},  {0.99f, 1.0f, 0, false}, {0.5f, 0.5f, 5, true},
                          {0.4f, 0.5f, 5, false},       {1.0f, 1.0f, 0, true}};
    ConditionPropTagPercentage tag;
    tag.Reset();
    for (const Case& c : cases) {
        prop->m_fProgress = c.progress;
        tag.m_fValue = c.value;
        tag.m_Op = c.op;
        EXPECT_EQ(tag.Match(context), c.match) << c.progress << " against " << c.value;
    }
}

// The node the prop's own controller plays, alone or with its branch; the
// health ratio at least the value (the default comparison).
TEST_F(PropConds, ThePropsNodeAndHealth) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText("bank Gate {\n  bank Moving {\n    leaf Swing\n  }\n  leaf Still\n}\n", &image,
                                     &error))
        << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "PropConds.cat", &error));
    ASSERT_TRUE(tree) << error;
    prop->PreActionTreeUsage();
    prop->m_ActionController.Play(ActionNode::Find("./Moving/Swing", tree.get()));
    struct Case {
        const char* node;
        bool branch, match;
    };
    for (const Case& c : {Case{"Swing", false, true}, Case{"Moving", true, true}, Case{"Moving", false, false},
                          Case{"Still", true, false}}) {
        ConditionPropIsPlaying playing;
        playing.Reset();
        playing.m_Node = ActionTreeName(c.node);
        playing.m_bWithDescendants = c.branch ? 1 : 0;
        EXPECT_EQ(playing.Match(context), c.match) << c.node << " " << c.branch;
    }
    prop->PreActionTreeUsage();
    prop->m_ActionController.Kill();

    ConditionPropHealth health;
    health.Reset();
    health.m_fValue = 0.0f;
    EXPECT_TRUE(health.Match(context));
    health.m_fValue = 1.5f;
    EXPECT_FALSE(health.Match(context)) << "no prop is healthier than whole";
    ped->m_PedMemory.m_pUsedProp = nullptr;
    EXPECT_FALSE(health.Match(context));
}

// The user and the use prompt: the prompt's condition always holds and asks
// the player for his prompt.
TEST_F(PropConds, TheUserAndTheUsePrompt) {
    ConditionPropPedIsUsingMe using_;
    EXPECT_FALSE(using_.Match(context));
    prop->m_pUser = ped;
    EXPECT_TRUE(using_.Match(context));
    prop->m_pUser = nullptr;

    ConditionPropDisplayUseText prompt;
    g_Controller0Ped = ped;
    ped->m_PedTarget.m_bDisplayUseText = false;
    EXPECT_TRUE(prompt.Match(context));
    EXPECT_TRUE(ped->m_PedTarget.m_bDisplayUseText);
}

// Sockets at (0,1,0) "Front", (0,-1,0) "Back", (0,0,3) "High" and sync
// point 1 at (2,0,0); the ped stands where each case puts it.
TEST_F(PropConds, APedNearASocket) {
    struct Case {
        const char* what;
        CVector ped;
        const char* socket;
        int sync;
        float distance;
        bool heightOnly, match;
    };
    const Case cases[] = {
        {"at the socket's distance", {0, 3, 0}, "Front", 0, 2.0f, false, true},
        {"beyond it", {0, 3.1f, 0}, "Front", 0, 2.0f, false, false},
        {"far aside but level", {9, 9, 3}, "High", 0, 0.5f, true, true},
        {"level but too low", {0, 0, 0}, "High", 0, 2.0f, true, false},
        {"a missing socket", {0, 0, 0}, "Nowhere", 0, 50.0f, false, false},
        {"by sync index", {2, 0.5f, 0}, nullptr, 1, 1.0f, false, true},
        {"a sync index past the five", {2, 0.5f, 0}, nullptr, 5, 50.0f, false, false},
        {"a negative sync index", {2, 0.5f, 0}, nullptr, -1, 50.0f, false, false},
    };
    for (const Case& c : cases) {
        ConditionPedNearPropSocket near;
        near.Reset();
        ped->SetPosition(c.ped);
        if (c.socket != nullptr) near.m_Socket = ActionTreeName(c.socket);
        near.m_nSyncIndex = c.sync;
        near.m_fDistance = c.distance;
        near.m_bHeightOnly = c.heightOnly ? 1 : 0;
        EXPECT_EQ(near.Match(context), c.match) << c.what;
    }
}

// The nearest mode compares: with one name it is false even on that socket;
// a tie counts as nearest; a listed socket the prop lacks gives false.
TEST_F(PropConds, TheNearestSocketMode) {
    struct Case {
        const char* what;
        CVector ped;
        const char* names[3];
        bool match;
    };
    const Case cases[] = {
        {"one name, standing on it", {0, 1, 0}, {"Front", nullptr, nullptr}, false},
        {"nearer the first", {0, 0.5f, 0}, {"Front", "Back", nullptr}, true},
        {"nearer the second", {0, -0.5f, 0}, {"Front", "Back", nullptr}, false},
        {"a tie", {0, 0, 0}, {"Front", "Back", nullptr}, true},
        {"nearer a third", {0, 0.5f, 2.9f}, {"Front", "Back", "High"}, false},
        {"a missing one", {0, 1, 0}, {"Front", "Nowhere", nullptr}, false},
    };
    for (const Case& c : cases) {
        ConditionPedNearPropSocket near;
        near.Reset();
        near.m_bNearestMode = 1;
        for (int i = 0; i < 3; ++i)
            if (c.names[i] != nullptr) near.m_Nearest[i] = ActionTreeName(c.names[i]);
        ped->SetPosition(c.ped);
        EXPECT_EQ(near.Match(context), c.match) << c.what;
    }
}

// The player asking with radius 0 and no height test asks about the target
// he has, which stays; asking with the height test searches, finds nothing
// near and drops it. Holding a grapple target answers false unless allowed.
TEST_F(PropConds, TheInteractiveTargetAtRadiusZero) {
    ped->m_PedMemory.m_pUsedProp = nullptr;
    ped->m_nPedType = PedTypeEnum::PLAYER1;
    CPropAnim* far = Place<CPropAnim>(kCondCrate, {40, 40, 0});
    ConditionTargetInteractiveProp targets;
    targets.Reset();
    targets.m_fRadius = 0.0f;
    ped->m_PedMemory.m_InteractiveTarget.m_pEntity = far;
    EXPECT_TRUE(targets.Match(context));
    EXPECT_EQ(ped->m_PedMemory.m_InteractiveTarget.m_pEntity.Get(), far);

    CPed* other = Place<CPed>(kCondPedModel, {1, 0, 0});
    ped->SetGrappleTarget(other);
    EXPECT_FALSE(targets.Match(context));
    targets.m_bWhileGrappling = 1;
    EXPECT_TRUE(targets.Match(context));
    ped->SetGrappleTarget(nullptr);

    targets.m_bCheckHeight = 1;
    EXPECT_FALSE(targets.Match(context));
    EXPECT_EQ(ped->m_PedMemory.m_InteractiveTarget.m_pEntity.Get(), nullptr);
}

}  // namespace
