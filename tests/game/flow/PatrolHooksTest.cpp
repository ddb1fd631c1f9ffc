// A patrol ped deleted by anyone else (a script, the streets cleared) is
// reported to the patrol manager through the stages' AI paths, so its patrol
// path stops counting it and may make another.
#include <gtest/gtest.h>

#include <optional>

#include "game/ai/PathManager.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/PatrolPath.h"
#include "game/areas/DATManager.h"
#include "game/core/AiPaths.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/GameServices.h"
#include "game/peds/Ped.h"
#include "support/StageHooks.h"
#include "support/WorldTestSupport.h"

namespace {

class PatrolHooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        m_kept.emplace();
        DATManager::Init();
        CPatrolManager::ReInitialise();
    }
    void TearDown() override {
        CPatrolManager::ReInitialise();
        DATManager::Shutdown();
        // The services other suites installed stay as they found them.
        m_kept.reset();
    }
    std::optional<stage_hooks::KeptServices> m_kept;
};

TEST_F(PatrolHooks, ADeletedPatrolPedIsForgottenByItsPath) {
    InstallGameHooks();
    EXPECT_EQ(&AiPaths(), &GameAiPaths());

    Path* path = PathManager::NewPlaced(2, 0x5EA7, 5);
    path->m_nPatrolType = 6;
    for (int i = 0; i < 2; ++i) {
        WorldPathPoint p;
        p.m_vecPosition = CVector(0.0f, 5.0f * float(i), 0.0f);
        path->PushPointBack(p);
    }
    CPatrolManager::AddPatrolPath(path, -2);
    CPatrolPath* patrol = CPatrolManager::FindPatrolPath(path);
    ASSERT_NE(patrol, nullptr);
    CPed* walker = new CPed();
    CPed* bystander = new CPed();
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(bystander, nullptr);
    walker->m_nCreatedBy = 4;
    patrol->m_pPatrolPed = walker;

    // Another ped's deletion leaves the patrol ped in place.
    delete bystander;
    EXPECT_EQ(patrol->GetPed(), walker);
    delete walker;
    EXPECT_EQ(patrol->GetPed(), nullptr);
}

}  // namespace
