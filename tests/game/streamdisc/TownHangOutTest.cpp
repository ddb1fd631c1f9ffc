// The town by day with the player on its square and the points of interest
// switched on: the population builds a group at the square's hang-out and
// fills it, and the members, steered to their places as the AI's tracks
// will each frame, walk there and settle in a ring round its centre facing
// inward.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIManager.h"
#include "game/ai/POIService.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/progress/Clock.h"
#include "game/vehicles/PathFind.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "writers/formats/SampleTownPOIs.h"
#include "TownSquareView.h"

namespace hang_out_test {

// The player on the main street some 25 m east of the hang-out: within its
// radius, and far enough that townsfolk may be made out of his sight.
const CVector kOnTheSquare(-65.5f, -387.5f, 0.2f);
const CVector kHangOut(formats::kTownHangOutX, formats::kTownHangOutY, 0.2f);
// Looking south down the cross street, the square out of sight to the
// side (neither seen nor behind), while the group forms; then at the ring
// from the square's east side.
const CVector kAwayEye(-62.0f, -388.0f, 2.5f);
const CVector kAwayAt(-62.0f, -430.0f, 0.0f);
const CVector kRingEye(-84.5f, -390.5f, 3.5f);

class TownHangOut : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        POIManager::Initialise();
        // As the stages install it: the population asks the AI's points.
        SetPointsOfInterest(&ThePOIService());
        PutPlayerOnTheSquare(kOnTheSquare, 5757, kAwayEye, kAwayAt);
    }
    void TearDown() override {
        CPopulation::ClearPOIGroups();
        CPopulation::SetStopPedProduction(false);
        SetPointsOfInterest(nullptr);
        // The manager is made once in a run: the next test starts without it.
        POIManager::ReleaseAll();
        delete POIManager::m_spInstance;
        POIManager::m_spInstance = nullptr;
        EndTown();
    }

    // One game frame of 33 ms; the group's members are steered to their
    // places as the hang-out track does.
    void Frame() {
        m_player->SetPosition(kOnTheSquare);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        POIManager::Update();
        CPopulation::Update(true);
        if (CPOIGroup* group = Group()) {
            for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
                CPed* ped = group->GetMember(i);
                if (ped == nullptr) continue;
                // A member stays with its group rather than strolling off.
                Objective* current = ped->m_ObjectiveQueue.GetDefaultObjective();
                if (current == nullptr || current->GetKind() != kObjectiveIdle)
                    ped->m_ObjectiveQueue.SetDefaultObjective(new IdleObjective(ped));
                group->UpdatePedMovement(ped);
                Locomotion(ped);
            }
        }
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
    }

    // The townsfolk's trees play no locomotion that carries a ped along its
    // intention, so it stands in here: a ped walks its intention's way at
    // its throttle and, standing, turns a little each frame towards the
    // facing its tree was given.
    static void Locomotion(CPed* ped) {
        constexpr float kPace = 0.1f;  // metres a frame per unit of throttle
        constexpr float kTurn = 0.2f;  // radians a frame
        const ActionIntention* intention = ped->GetActionIntention();
        if (intention == nullptr || ped->m_pPedActionTree == nullptr) return;
        CVector way = intention->m_IntentionVectors[0];
        way.z = 0.0f;
        if (intention->m_fThrottle > 0.0f && way.Magnitude2D() > 0.0f) {
            ped->SetPosition(ped->GetPosition() + way * (intention->m_fThrottle * kPace));
            ped->SetPedHeading(std::atan2(-way.x, way.y));
            return;
        }
        const CVector wanted = ped->m_pPedActionTree->m_IntentionVectors[0];
        if (wanted.Magnitude2D() == 0.0f) return;
        const CVector forward = ped->GetForwardVector();
        const float now = std::atan2(-forward.x, forward.y);
        const float turn = std::remainder(std::atan2(-wanted.x, wanted.y) - now, 6.2831853f);
        ped->SetPedHeading(now + std::clamp(turn, -kTurn, kTurn));
    }

    // The group at the square's hang-out, null before it is built.
    static CPOIGroup* Group() {
        const int index = POIManager::GetPOIIndex("SquareRing");
        CStaticPOI* poi = index >= 0 ? POIManager::GetStaticPOI(index) : nullptr;
        return poi != nullptr ? poi->m_pGroup : nullptr;
    }
};

TEST_F(TownHangOut, TownsfolkGatherInARingAtTheSquaresHangOut) {
    ASSERT_GE(POIManager::GetPOIIndex("SquareRing"), 0) << "the disc's town carries the hang-out";
    CStaticPOI* poi = POIManager::GetStaticPOI(POIManager::GetPOIIndex("SquareRing"));
    for (int frame = 0; frame < 60; ++frame) Frame();
    CPOIGroup* group = Group();
    ASSERT_NE(group, nullptr) << "the hang-out's group is built";
    ASSERT_TRUE(poi->m_bActivated);
    // The population brings one townsperson (the disc has one ambient
    // figure, and the population puts one of each model in a group); three
    // more, as a script's would be, are made a few steps out on the square
    // beyond their places, facing away, and walk to them.
    ASSERT_EQ(group->GetCurrentSize(), 1) << "the population's own";
    const int model = group->GetValidGroupMember(0)->m_nModelIndex;
    // The rest of the square's crowd is cleared and no more are made, so
    // the pool has room and nobody of the group is taken to make it.
    CPopulation::SetStopPedProduction(true);
    for (CPed* ped : Townsfolk()) {
        if (group->IsMember(ped)) continue;
        CWorld::Remove(ped);
        delete ped;
    }
    for (int i = 1; i < formats::kTownHangOutPeds; ++i) {
        CVector place, toCentre;
        ASSERT_TRUE(group->GetNextFreePOIGroupPosition(place, toCentre));
        const CVector out = toCentre * (-1.0f / toCentre.Magnitude2D());
        CPed* ped = CPopulation::AddPed(model, place + out * 3.0f, 2, nullptr);
        ASSERT_NE(ped, nullptr);
        // Already faded in: the scene is of them standing there, not of their
        // arrival (the population fades a new ped in from nearly clear).
        ped->SetAlpha(255, false);
        ped->SetPedHeading(std::atan2(-out.x, out.y));
        ASSERT_TRUE(poi->AddPed(ped, true));
        EXPECT_GT((ped->GetPosition() - place).Magnitude2D(), 2.5f) << i << ": made away from its place";
    }
    ASSERT_EQ(group->GetCurrentSize(), formats::kTownHangOutPeds);
    int frames = 0;
    auto allSettled = [&] {
        for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
            const CPed* ped = group->GetMember(i);
            if (ped != nullptr && !ped->m_bSettledInGroup) return false;
        }
        return true;
    };
    for (; frames < 400 && !allSettled(); ++frames) {
        Frame();
        ASSERT_EQ(group->GetCurrentSize(), formats::kTownHangOutPeds) << "they stay, frame " << frames;
    }
    ASSERT_LT(frames, 400) << "never all settled";
    EXPECT_GT(frames, 30) << "a three-metre walk takes a while";
    // Settled, they stay so.
    for (int frame = 0; frame < 30; ++frame) Frame();

    const float ring = 0.325f * static_cast<float>(formats::kTownHangOutPeds);
    for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
        CPed* ped = group->GetMember(i);
        if (ped == nullptr) continue;
        const CVector at = ped->GetPosition();
        EXPECT_LT((at - group->GetPlace(i)).Magnitude2D(), 0.5f) << i << ": at its place";
        const CVector out = at - kHangOut;
        EXPECT_NEAR(out.Magnitude2D(), ring, 0.5f) << i << ": on the ring";
        // Facing the centre: the forward axis points inward.
        CVector inward = out * -1.0f;
        inward.z = 0.0f;
        inward.Normalize();
        const CVector forward = ped->GetForwardVector();
        EXPECT_GT(forward.x * inward.x + forward.y * inward.y, 0.9f) << i << ": facing inward";
        EXPECT_TRUE(ped->m_bSettledInGroup) << i;
        EXPECT_FALSE(ped->m_bSettledAsSpectator) << i << ": a hang-out, not a spectator spot";
        EXPECT_TRUE(ped->m_bGroupPlaceRequest) << i;
        EXPECT_EQ(ped->GetMotionSpeed(), 0.0f) << i << ": standing";
        EXPECT_EQ(ped->m_pCurrentPOI, poi);
    }
    Look(kRingEye, kHangOut);
    DrawFrame("townsfolk_hangout");
    ExpectStoredPicture("townsfolk-hangout");
}

}  // namespace hang_out_test
