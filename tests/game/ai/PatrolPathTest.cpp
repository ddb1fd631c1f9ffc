// Patrol paths: the hours and period types they are valid in, where a
// patrol ped may be made and how far it may go, the ped sent wandering when
// its time is over and removed once out of range, and the script that owns
// them.
#include <gtest/gtest.h>

#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/PatrolPath.h"
#include "game/ai/SimpleObjectives.h"
#include "game/areas/DATManager.h"
#include "game/core/CameraService.h"
#include "game/core/Progress.h"
#include "game/peds/Population.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "support/StandIns.h"

namespace {

class Clock final : public NoProgress {
public:
    int ClockHours() const override { return hours_; }
    int TimePeriodType() const override { return period_; }
    int hours_ = 12;
    int period_ = 0;
};

class PatrolPathTest : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        DATManager::Init();
        CPatrolManager::ReInitialise();
        SetProgress(&clock_);
        std::copy(std::begin(CPopulation::ms_afRanges), std::end(CPopulation::ms_afRanges), savedRanges_);
        savedTolerance_ = CPopulation::ms_fVerticalTolerance;
        CPopulation::ms_afRanges[CPopulation::RANGE_VISIBLE_SPAWN_MIN] = 20.0f;
        CPopulation::ms_afRanges[CPopulation::RANGE_HIDDEN_CULL] = 60.0f;
        CPopulation::ms_fVerticalTolerance = 1.0f;
    }
    void TearDown() override {
        CPatrolManager::ReInitialise();
        std::copy(std::begin(savedRanges_), std::end(savedRanges_), CPopulation::ms_afRanges);
        CPopulation::ms_fVerticalTolerance = savedTolerance_;
        SetProgress(nullptr);
        ObjectiveWorld::TearDown();
        DATManager::Shutdown();
    }
    // A patrol path of the ped type over points along y.
    static Path* Patrol(uint32_t hash, int type = 6) {
        Path* path = PathManager::NewPlaced(2, hash, 5);
        path->m_nPatrolType = static_cast<uint8_t>(type);
        for (int i = 0; i < 4; ++i) {
            WorldPathPoint p;
            p.m_vecPosition = CVector(0.0f, -30.0f - 5.0f * float(i), 0.0f);
            path->PushPointBack(p);
        }
        return path;
    }
    Clock clock_;
    float savedRanges_[CPopulation::kNumRanges] = {};
    float savedTolerance_ = 0.0f;
};

TEST_F(PatrolPathTest, ValidInItsPeriodTypesOrHours) {
    CPatrolPath patrol(nullptr, -2);
    // The default range, period types 2 to 3: only type 2.
    for (int type = 0; type < 4; ++type) {
        clock_.period_ = type;
        EXPECT_EQ(patrol.IsValidPeriod(), type == 2) << type;
    }
    struct Case {
        int first, last, hour;
        bool valid;
    };
    const Case cases[] = {
        {22, 6, 22, true}, {22, 6, 23, true}, {22, 6, 0, true},   {22, 6, 5, true},  {22, 6, 6, false},
        {22, 6, 21, false}, {8, 8, 8, false}, {8, 8, 12, false}, {8, 17, 8, true}, {8, 17, 17, false},
    };
    for (const Case& c : cases) {
        patrol.SetActiveHours(c.first, c.last);
        clock_.hours_ = c.hour;
        EXPECT_EQ(patrol.IsValidPeriod(), c.valid) << c.first << "-" << c.last << " at " << c.hour;
    }
}

TEST_F(PatrolPathTest, PatrolPedsAreMadeOutOfViewAndKeptInRange) {
    // The camera stands at the origin looking along +y and sees every
    // sphere; the player's centre is the origin.
    struct Case {
        CVector at;
        bool removal;
        bool valid;
    };
    const Case cases[] = {
        {CVector(0.0f, 10.0f, 0.0f), false, false},  // close by and in view
        {CVector(0.0f, 30.0f, 0.0f), false, true},   // beyond the inner spawn range
        {CVector(0.0f, 70.0f, 0.0f), false, false},  // beyond the cull distance
        {CVector(0.0f, 30.0f, 1.5f), false, false},  // too far above
        {CVector(0.0f, 10.0f, 0.0f), true, true},    // removal minds only the range
        {CVector(0.0f, 30.0f, 2.5f), true, true},    // and two metres more height
        {CVector(0.0f, 70.0f, 0.0f), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPatrolManager::IsSpawnPosValid(c.at, c.removal), c.valid) << c.at.y << " " << c.at.z;
    }
    // While a fade runs a ped may appear close by.
    CameraService().SetScreenFade(0.0f, 2);
    const bool duringFade = CameraService().ScreenFadeStatus() == 2;
    EXPECT_EQ(CPatrolManager::IsSpawnPosValid(CVector(0.0f, 10.0f, 0.0f), false), duringFade);
    CameraService().SetScreenFade(0.0f, 0);
}

TEST_F(PatrolPathTest, ThePedWandersWhenItsTimeIsOverAndGoesOutOfRange) {
    Path* path = Patrol(0x501);
    CPatrolManager::AddPatrolPath(path, -2);
    CPatrolManager::AddPatrolPath(path, -2);
    ASSERT_EQ(CPatrolManager::GetNumPatrolPaths(), 1) << "one patrol path a name";
    CPatrolPath* patrol = CPatrolManager::FindPatrolPath(path);
    ASSERT_NE(patrol, nullptr);
    EXPECT_TRUE(patrol->m_bDisabled);
    CPatrolManager::InitPath(path, 2, 3, -1, false);
    EXPECT_TRUE(patrol->m_bDisabled) << "a follow mode of -1 changes nothing";
    CPatrolManager::InitPath(path, 0, 2, 2, false);
    EXPECT_FALSE(patrol->m_bDisabled);
    EXPECT_EQ(patrol->m_nFollowMode, 2);

    // The ped walking the path, as the population would have made it.
    CPed* ped = Ped(CVector(0.0f, -35.0f, 0.0f));
    patrol->m_pPatrolPed = ped;
    auto* follow = new FollowPathObjective(ped);
    follow->m_PathInfo.m_nFollowMode = 1;
    ped->m_ObjectiveQueue.SetDefaultObjective(follow);
    clock_.period_ = 1;
    CPatrolManager::Update();
    EXPECT_EQ(follow->m_PathInfo.m_nFollowMode, 2) << "the patrol's follow mode is kept";
    EXPECT_EQ(patrol->GetPed(), ped);

    // Its time over, it wanders off, once.
    clock_.period_ = 3;
    CPatrolManager::Update();
    EXPECT_TRUE(patrol->m_bSentWandering);
    auto* wander = ObjectiveCast<WanderObjective>(ped->m_ObjectiveQueue.GetDefaultObjective());
    ASSERT_NE(wander, nullptr);
    EXPECT_FLOAT_EQ(wander->m_fSpeed, 0.3f);
    EXPECT_EQ(ped->m_nCarryOver, 1);
    EXPECT_EQ(patrol->GetPed(), ped) << "still in range";
    CPatrolManager::Update();
    EXPECT_EQ(ped->m_ObjectiveQueue.GetDefaultObjective(), wander) << "sent once";

    // Out of range it stays while on screen, and goes once off it.
    ped->SetPosition(CVector(0.0f, -80.0f, 0.0f));
    standins::SetViewRange(100.0f);
    CPatrolManager::Update();
    EXPECT_EQ(patrol->GetPed(), ped) << "on screen";
    standins::SetViewRange(50.0f);
    peds_.erase(std::find(peds_.begin(), peds_.end(), ped));
    CPatrolManager::Update();
    standins::SetViewRange(0.0f);
    EXPECT_EQ(patrol->GetPed(), nullptr);
}

TEST_F(PatrolPathTest, DisablingSendsThePedToThePopulation) {
    Path* path = Patrol(0x502);
    CPatrolManager::AddPatrolPath(path, -2);
    CPatrolPath* patrol = CPatrolManager::FindPatrolPath(path);
    CPed* ped = Ped(CVector(0.0f, -35.0f, 0.0f));
    ped->m_nCreatedBy = 4;
    patrol->m_pPatrolPed = ped;
    CPatrolManager::DisablePatrolPath(path);
    EXPECT_TRUE(patrol->m_bDisabled);
    EXPECT_EQ(patrol->GetPed(), nullptr);
    EXPECT_EQ(ped->m_nCreatedBy, 1) << "handed to the ambient population";
    EXPECT_NE(ObjectiveCast<WanderObjective>(ped->m_ObjectiveQueue.GetDefaultObjective()), nullptr);
    // A disabled path makes no ped whatever the time.
    clock_.period_ = 2;
    CPatrolManager::Update();
    EXPECT_EQ(patrol->GetPed(), nullptr);
    CPatrolManager::EnablePatrolPath(path);
    EXPECT_FALSE(patrol->m_bDisabled);
    // The ped deleted by someone else is forgotten.
    CPed* other = Ped();
    patrol->m_pPatrolPed = other;
    CPatrolManager::OnPatrolPedDeletion(other);
    EXPECT_EQ(patrol->GetPed(), nullptr);
}

TEST_F(PatrolPathTest, PurgingAScriptRemovesAllItsPatrolPaths) {
    const int owners[] = {7, 7, 3, 7, 7, 3};
    for (uint32_t i = 0; i < 6; ++i) CPatrolManager::AddPatrolPath(Patrol(0x600 + i), owners[i]);
    // Paths that name no patrol type make no patrol path.
    CPatrolManager::AddPatrolPath(Patrol(0x6FF, 255), 7);
    ASSERT_EQ(CPatrolManager::GetNumPatrolPaths(), 6);
    CPatrolManager::OnScriptDeletion(7);
    ASSERT_EQ(CPatrolManager::GetNumPatrolPaths(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(CPatrolManager::GetPatrolPath(i)->m_nOwnerScript, 3);
    // The list refuses a hundred and first.
    CPatrolManager::ClearPatrolPaths();
    PathManager::Remove(2);
    for (uint32_t i = 0; i < 101; ++i) {
        Path* path = PathManager::NewPlaced(3, 0x700 + i, 5);
        ASSERT_NE(path, nullptr);
        path->m_nPatrolType = 1;
        CPatrolManager::AddPatrolPath(path, -2);
    }
    EXPECT_EQ(CPatrolManager::GetNumPatrolPaths(), 100);
}

}  // namespace
