// The sample disc's prefects notice each other: matching their body's bank
// makes the nearest fellow prefect within ten metres the ped's target.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "game/core/Pools.h"
#include "game/ai/PedSocial.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "writers/formats/SampleKinds.h"
#include "SampleTreesSetup.h"

namespace {

class SampleTownsfolkNotice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(sample_disc::StartWithTrees(&m_levelTextures)); }
    void TearDown() override {
        sample_disc::Unmount(m_levelTextures);
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    CTexDictionary* m_levelTextures = nullptr;
};

TEST_F(SampleTownsfolkNotice, APrefectTargetsTheNearestPrefectAndNotThePlayer) {
    CPed* prefect = new CPed(formats::kSamplePrefectIndex);
    CPed* near = new CPed(formats::kSamplePrefectIndex);
    CPed* far = new CPed(formats::kSamplePrefectIndex);
    CPed* player = new CPed(formats::kSamplePlayerIndex);
    ASSERT_NE(prefect->m_pPedActionTree, nullptr);
    prefect->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    player->SetPosition(CVector(0.5f, 0.0f, 0.0f));
    near->SetPosition(CVector(0.0f, 3.0f, 0.0f));
    far->SetPosition(CVector(-6.0f, 0.0f, 0.0f));
    // Fresh from an exchange, it does not stop to greet him.
    prefect->m_PedSocial.m_nKeepAliveTime = CTimer::m_snTimeInMilliseconds;

    prefect->m_pPedActionTree->Update(0.5f);
    EXPECT_EQ(prefect->GetTarget(), near);
    // It has not rested yet: it stands.
    ASSERT_NE(prefect->GetActionController()->GetCurrentNode(), nullptr);
    EXPECT_EQ(prefect->GetActionController()->GetCurrentNode()->GetName(), ActionTreeName("Stand"));

    // Nobody within ten metres: the bank leaves the target alone.
    CPed* alone = new CPed(formats::kSamplePrefectIndex);
    alone->SetPosition(CVector(60.0f, 60.0f, 0.0f));
    alone->m_pPedActionTree->Update(0.5f);
    EXPECT_EQ(alone->GetTarget(), nullptr);

    delete alone;
    delete player;
    delete far;
    delete near;
    delete prefect;
}

// With the player a few steps away and its last exchange long past, a
// prefect stops to greet him: he becomes its target and the greeting its
// wish (or already its action); out of the greeting's reach he does not.
TEST_F(SampleTownsfolkNotice, APrefectWantsToGreetThePlayerWithinAFewSteps) {
    struct Case {
        float apart;
        bool greets;
    };
    for (const Case c : {Case{3.0f, true}, Case{6.0f, false}}) {
        CPed* prefect = new CPed(formats::kSamplePrefectIndex);
        CPed* player = new CPed(formats::kSamplePlayerIndex);
        prefect->SetPosition(CVector(0.0f, 0.0f, 0.0f));
        player->SetPosition(CVector(c.apart, 0.0f, 0.0f));
        prefect->m_PedSocial.m_nKeepAliveTime = CTimer::m_snTimeInMilliseconds - 10000;
        prefect->m_pPedActionTree->Update(0.5f);
        // Its turn may come round in the same update: then it is greeting.
        const CPedSocial& social = prefect->m_PedSocial;
        const bool greeting = (social.GetWantsToSocialize() && social.m_nRequestedAction == kSocialGreeting) ||
                              (social.GetSocialPartner() == player && social.m_nSocialAction == kSocialGreeting);
        EXPECT_EQ(greeting, c.greets) << c.apart;
        EXPECT_EQ(prefect->GetTarget() == player, c.greets) << c.apart;
        delete player;
        delete prefect;
    }
}

}  // namespace
