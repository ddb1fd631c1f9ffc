// The sample disc's townsfolk fidget now and then: their body's bank
// "Fidget" is open on their interval frames to a quarter of them (by each
// one's own random value), and picks a glance or a shrug by weight.
#include <gtest/gtest.h>

#include <memory>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "writers/formats/SampleKinds.h"
#include "SampleTreesSetup.h"

namespace {

class SampleTownsfolkFidget : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(sample_disc::StartWithTrees(&m_levelTextures)); }
    void TearDown() override {
        CTimer::m_FrameCounter = m_savedFrame;
        sample_disc::Unmount(m_levelTextures);
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    CTexDictionary* m_levelTextures = nullptr;
    const uint32_t m_savedFrame = CTimer::m_FrameCounter;
};

TEST_F(SampleTownsfolkFidget, AStandingTownspersonGlancesOrShrugsOnItsTurn) {
    // Deleted however the test ends: a prefect left behind would be a
    // fellow for the next test's townsfolk to notice.
    const std::unique_ptr<CPed> owner(new CPed(formats::kSamplePrefectIndex));
    CPed* prefect = owner.get();
    ASSERT_NE(prefect->m_pPedActionTree, nullptr);
    ActionNode* body = ActionNode::Find("/Global/Saunter", nullptr);
    ASSERT_NE(body, nullptr);
    ActionContext* context = prefect->GetContext();
    ASSERT_EQ(context->m_Ped.Get(), prefect);
    prefect->GetActionController()->m_fNodeTime = 1.0f;  // has stood a little

    // Its turn found from the frame the test starts on, whatever an earlier
    // test left there.
    uint32_t turn = CTimer::m_FrameCounter;
    while (!prefect->CheckInterval(32)) CTimer::m_FrameCounter = ++turn;
    struct Case {
        float ownRandom, weighted;
        const char* chosen;
    };
    const Case cases[] = {
        {0.1f, 0.5f, "Glance"},  // the glance takes 0..0.75
        {0.1f, 0.8f, "Shrug"},   // the shrug the rest
        {0.9f, 0.5f, "Stand"},   // not among the restless quarter
    };
    for (const Case& c : cases) {
        prefect->m_fRandomPhase = c.ownRandom;
        context->m_fWeightedRandom = c.weighted;
        ActionNode* chosen = body->Match(context);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetName(), ActionTreeName(c.chosen)) << c.ownRandom << " " << c.weighted;
    }
    // The weighted value is drawn anew after a fidget was chosen.
    prefect->m_fRandomPhase = 0.1f;
    context->m_fWeightedRandom = 0.5f;
    body->Match(context);
    EXPECT_NE(context->m_fWeightedRandom, 0.5f);
    // Off its turn it stands.
    CTimer::m_FrameCounter = ++turn;
    ASSERT_FALSE(prefect->CheckInterval(32));
    context->m_fWeightedRandom = 0.5f;
    EXPECT_EQ(body->Match(context)->GetName(), ActionTreeName("Stand"));
}

}  // namespace
