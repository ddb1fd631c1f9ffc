// The sample disc's prefect strolling: its body's stroll node wanders the
// pavement graph node to node.
#include <gtest/gtest.h>

#include <set>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/Catalogues.h"
#include "game/actiontree/tracks/CirculateTrack.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "support/PathGraphs.h"
#include "support/StandIns.h"
#include "writers/formats/SampleKinds.h"
#include "SampleTreesSetup.h"

namespace {

class SampleTownsfolkWander : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartWithTrees(&m_levelTextures));
        // A pavement loop round a block: corners (0,0), (16,0), (16,16), (0,16).
        using namespace path_fixture;
        ASSERT_TRUE(Load(Grids({}, Graph({CVector(0, 0, 0), CVector(16, 0, 0), CVector(16, 16, 0), CVector(0, 16, 0)},
                                         {{0, 1}, {1, 2}, {2, 3}, {3, 0}}))));
        standins::SetPathsFound(true);  // the pavement lies on a walkable floor
    }
    void TearDown() override {
        standins::SetPathsFound(false);
        path_fixture::Empty();
        sample_disc::Unmount(m_levelTextures);
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    CTexDictionary* m_levelTextures = nullptr;
};

TEST_F(SampleTownsfolkWander, ThePrefectStrollsFromCornerToCorner) {
    CPed* prefect = new CPed(formats::kSamplePrefectIndex);
    ASSERT_NE(prefect->m_pPedActionTree, nullptr);
    prefect->SetPosition(CVector(1.0f, -1.0f, 0.0f));
    prefect->m_pPedActionTree->Update(0.1f);
    // Standing lasts until another pose is played: play the stroll.
    ActionNode* stroll = ActionNode::Find("/Global/Saunter/Stroll", nullptr);
    ASSERT_NE(stroll, nullptr);
    prefect->GetActionController()->Play(stroll);
    std::set<int> corners;
    bool strolled = true;
    for (int frame = 0; frame < 400; ++frame) {
        ++CTimer::m_FrameCounter;
        prefect->m_pPedActionTree->Update(0.1f);
        const ActionNode* node = prefect->GetActionController()->GetCurrentNode();
        strolled = strolled && node == stroll;
        // Locomotion stands in here: the prefect steps along its intention.
        const ActionIntention& intention = *prefect->GetActionIntention();
        if (intention.m_fThrottle > 0.0f) {
            CVector at = prefect->GetPosition();
            at.x += 0.25f * intention.m_IntentionVectors[0].x;
            at.y += 0.25f * intention.m_IntentionVectors[0].y;
            prefect->SetPosition(at);
        }
        if (const CPathNode* wandered = prefect->GetPedMemory()->m_pWanderNode) corners.insert(wandered->GetId());
    }
    EXPECT_TRUE(strolled);
    EXPECT_GE(corners.size(), 3u);
    const CVector& at = prefect->GetPosition();
    EXPECT_TRUE(at.x > -4.0f && at.x < 20.0f && at.y > -4.0f && at.y < 20.0f) << at.x << ", " << at.y;
    delete prefect;
}

}  // namespace
