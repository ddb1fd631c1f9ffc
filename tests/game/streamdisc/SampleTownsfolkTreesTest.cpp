// The sample disc's prefect takes the townsfolk's trees its description
// names: its body's from "Act/Saunter.act", its tasks' from
// "Act/Errands.act", and the shared face.
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/Catalogues.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "writers/formats/SampleKinds.h"
#include "SampleTreesSetup.h"

namespace {

// Each test gets a freshly started level with its action trees loaded, and gives both back
// afterwards. The test builds one prefect, compares its tree roots with the nodes found by path,
// then runs a single update and reads which node the body's and the tasks' controllers have
// reached.
class SampleTownsfolkTrees : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartWithTrees(&m_levelTextures));
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the pointer may still
        // be null here.
        sample_disc::Unmount(m_levelTextures);
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    CTexDictionary* m_levelTextures = nullptr;
};

TEST_F(SampleTownsfolkTrees, ThePrefectTakesItsTreesStandsAndLoiters) {
    CPed* prefect = new CPed(formats::kSamplePrefectIndex);
    ASSERT_NE(prefect->m_pPedActionTree, nullptr);
    ASSERT_NE(prefect->GetActionTreeRoot(), nullptr);
    EXPECT_EQ(prefect->GetActionTreeRoot(), ActionNode::Find("/Global/Saunter", nullptr));
    EXPECT_EQ(prefect->GetTaskTreeRoot(), ActionNode::Find("/Global/Errands", nullptr));
    // Checked apart from the comparison below, which two null pointers would also pass.
    EXPECT_NE(prefect->m_pPedActionTree->m_pFacialRoot, nullptr);
    EXPECT_EQ(prefect->m_pPedActionTree->m_pFacialRoot, ActionNode::Find("/Global/NPCFacial", nullptr));

    // This one call advances both trees: the two controllers are read below with nothing else run
    // between.
    prefect->m_pPedActionTree->Update(0.5f);
    ASSERT_NE(prefect->GetActionController()->GetCurrentNode(), nullptr);
    EXPECT_EQ(prefect->GetActionController()->GetCurrentNode()->GetName(), ActionTreeName("Stand"));
    ASSERT_NE(prefect->GetTaskController()->GetCurrentNode(), nullptr);
    EXPECT_EQ(prefect->GetTaskController()->GetCurrentNode()->GetName(), ActionTreeName("Loiter"));
    delete prefect;
}

}  // namespace
