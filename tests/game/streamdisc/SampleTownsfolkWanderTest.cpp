// The sample disc's prefect strolling: with the wander objective it stands a
// moment, then its body's stroll node wanders the pavement graph node to node
// for a few seconds, and it stands again; without that objective it only
// stands.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/Catalogues.h"
#include "game/actiontree/tracks/CirculateTrack.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SimpleObjectives.h"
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

// Runs the prefect's trees for `frames` tenths of a second; locomotion
// stands in here: the prefect steps along its intention. Calls seen(node)
// each frame with the body's node.
template <typename Seen>
void RunTrees(CPed* prefect, int frames, Seen seen) {
    for (int frame = 0; frame < frames; ++frame) {
        ++CTimer::m_FrameCounter;
        prefect->m_pPedActionTree->Update(0.1f);
        const ActionIntention& intention = *prefect->GetActionIntention();
        const ActionNode* node = prefect->GetActionController()->GetCurrentNode();
        if (node != nullptr && node->GetName() == ActionTreeName("Stroll") && intention.m_fThrottle > 0.0f) {
            CVector at = prefect->GetPosition();
            at.x += 0.25f * intention.m_IntentionVectors[0].x;
            at.y += 0.25f * intention.m_IntentionVectors[0].y;
            prefect->SetPosition(at);
        }
        seen(node);
    }
}

TEST_F(SampleTownsfolkWander, ThePrefectStandsStrollsFromCornerToCornerAndStandsAgain) {
    // Deleted however the test ends, so that no later test meets it.
    const std::unique_ptr<CPed> owner(new CPed(formats::kSamplePrefectIndex));
    CPed* prefect = owner.get();
    ASSERT_NE(prefect->m_pPedActionTree, nullptr);
    prefect->m_ObjectiveQueue.SetDefaultObjective(new WanderObjective(prefect, 0.3f));
    prefect->m_fRandomPhase = 0.9f;  // never among the restless: no fidget between
    prefect->SetPosition(CVector(1.0f, -1.0f, 0.0f));
    // The body's node, one entry for each spell and how many tenths it ran.
    std::vector<std::pair<ActionTreeName, int>> spells;
    std::set<int> corners;
    RunTrees(prefect, 400, [&](const ActionNode* node) {
        ASSERT_NE(node, nullptr);
        if (spells.empty() || !(spells.back().first == node->GetName())) spells.emplace_back(node->GetName(), 0);
        ++spells.back().second;
        if (const CPathNode* wandered = prefect->GetPedMemory()->m_pWanderNode) corners.insert(wandered->GetId());
    });
    ASSERT_GE(spells.size(), 5u);
    // Whole spells (not the last, cut short by the test's end) alternate.
    for (size_t i = 0; i + 1 < spells.size(); ++i) {
        const bool strolling = i % 2 == 1;
        EXPECT_EQ(spells[i].first, ActionTreeName(strolling ? "Stroll" : "Stand")) << i;
        // A stand lasts a second and a half (a little more on its check
        // frames), a stroll six seconds.
        if (strolling)
            EXPECT_NEAR(spells[i].second, 61, 2) << i;
        else
            EXPECT_NEAR(spells[i].second, 16, 4) << i;
    }
    EXPECT_GE(corners.size(), 3u);
    const CVector& at = prefect->GetPosition();
    EXPECT_TRUE(at.x > -4.0f && at.x < 20.0f && at.y > -4.0f && at.y < 20.0f) << at.x << ", " << at.y;
}

TEST_F(SampleTownsfolkWander, WithoutTheWanderObjectiveThePrefectKeepsStanding) {
    CPed* prefect = new CPed(formats::kSamplePrefectIndex);
    ASSERT_NE(prefect->m_pPedActionTree, nullptr);
    prefect->SetPosition(CVector(1.0f, -1.0f, 0.0f));
    bool strolled = false;
    RunTrees(prefect, 200, [&](const ActionNode* node) {
        strolled = strolled || (node != nullptr && node->GetName() == ActionTreeName("Stroll"));
    });
    EXPECT_FALSE(strolled);
    EXPECT_LT((prefect->GetPosition() - CVector(1.0f, -1.0f, 0.0f)).Magnitude(), 0.01f);
    delete prefect;
}

}  // namespace
