// A ped of the sample humanoid drawn in the town's main street: standing in
// its idle cycle, then after walking a few metres on its walk cycle and
// standing again on the ground it reached. Each picture must be the stored
// one (tests/data/pictures); with MARROWFEN_UPDATE_PICTURES=1 the pictures
// drawn are stored instead (scripts/update-pictures.sh runs it so).
//
// Every frame is the world's frame step: the ped's control, its animation
// (whose root motion it walks by), its movement and its collision, which
// keeps it on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Quaternion.h"
#include "base/Timer.h"
#include "engine/render/DefinedState.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Clump.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/collision/ColModel.h"
#include "game/areas/DATManager.h"
#include "game/core/Pools.h"
#include "game/flow/RenderGame.h"
#include "game/peds/Ped.h"
#include "game/placement/IplStore.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/world/ColStore.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "support/RenderTestSupport.h"
#include "support/StandIns.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/TownModels.h"
#include "SampleDiscSetup.h"
#include "StreetView.h"

namespace {

// Where the ped stands on the main street, beside the townsperson, and
// where the camera looks at it from.
const CVector kPedStand(-58.5f, -395.0f, 3.0f);
const CVector kPedEye(kPedStand.x + 1.5f, kPedStand.y + 6.5f, 1.6f);


class PedPicture : public StreetView {
protected:
    void SetUp() override {
        // As start-up does: the animation manager and the model lists of
        // the props and the peds, before the level names its models.
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            RV_AnimationManager::Init();
            RV_AnimationManager::LoadMGRFile(formats::anim::kWPropModelList);
            RV_AnimationManager::LoadMGRFile(formats::anim::kPedModelList);
        }));
        // As start-up does: where each collision slot lies, so that the
        // town's ground streams in around the ped.
        CColStore::GenerateAllBoundingBoxes();
        Look(kPedEye, kPedStand);
    }
    void TearDown() override {
        if (m_ped != nullptr) {
            CWorld::Remove(m_ped);
            delete m_ped;
        }
        if (m_animModel != nullptr) RV_AnimationManager::SetDFF(m_animModel, nullptr);
        if (m_clump != nullptr) CClump::Destroy(m_clump);
        CColStore::RemoveAllCollision();
        StreetView::TearDown();
    }

    // The street's slots, their placements and collision, streamed in.
    static void StandAt(const CVector& p) {
        CIplStore::LoadIpls(p, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(p.x, p.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
    }

    // A ped model described as the humanoid of the ped model list, whose
    // clump is the townsfolk's figure, and a ped of it in the world.
    void MakePed() {
        // The townsfolk's figure, streamed in with the street, is the clump
        // of the props' animation model.
        const int folkModel = CModelInfo::GetModelIndex(formats::kTownFolk);
        ASSERT_GE(folkModel, 0);
        // Loaded at once: frames of streaming would let the street go, as
        // they follow a camera they take to be elsewhere.
        CStreaming::RequestModel(folkModel, STREAMFLAGS_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);
        AM_Model* prop = nullptr;
        ASSERT_TRUE(RV_AnimationManager::FindModel(0, formats::kHumanoidPropModel, &prop));
        ASSERT_NE(prop->m_pClump, nullptr) << "the figure streamed in with the street";
        int index = 1;
        while (index < 1000 && CModelInfo::GetModelInfo(index) != nullptr) ++index;
        CPedModelInfo* info = CModelInfo::AddPedModel(index, "TOWN_FOLK", false);
        ASSERT_NE(info, nullptr);
        info->SetColModel(CTempColModels::ms_colModelPed1, false);
        m_animModel = info->m_pAnimModel;
        ASSERT_NE(m_animModel, nullptr) << "the ped model list names the humanoid";
        m_clump = prop->m_pClump->Clone();
        ASSERT_EQ(RV_AnimationManager::SetDFF(m_animModel, m_clump), 0);
        m_ped = new CPed(index);
        ASSERT_NE(m_ped, nullptr);
        ASSERT_NE(m_ped->m_pQvlObject, nullptr) << "a model instance of the humanoid";
        m_ped->SetPosition(kPedStand);
        m_ped->SetPedHeading(0.0f);
        PutOnGround();
        // Walking, it never comes to rest: it stays on the moving list.
        m_ped->SetFlag(CPhysical::kEfRestSuspendPed, true);
        m_ped->SetIsStatic(false);
        CWorld::Add(m_ped);
        ASSERT_EQ(RV_AnimationManager::PlayAnimExclusive(m_ped->m_pAnimInstance, formats::kHumanoidIdle, nullptr, 3,
                                                         1.0f, 0.0f),
                  0);
    }

    // The height of the ground under the ped.
    float GroundUnderPed() {
        CColPoint ground;
        CEntity* under = nullptr;
        const CVector from = m_ped->GetPosition() + CVector(0.0f, 0.0f, 2.0f);
        EXPECT_TRUE(CWorld::ProcessVerticalLine(from, from.z - 10.0f, ground, under, 0x1F, nullptr))
            << "the street's ground under the ped";
        return ground.m_point.z;
    }
    void PutOnGround() {
        CVector p = m_ped->GetPosition();
        p.z = GroundUnderPed();
        m_ped->SetPosition(p);
        m_ped->UpdateQvlMatrix();
    }

    // Frames of the world's step at 30 a second.
    static void Step(int frames) {
        const float step = CTimer::ms_fTimeStep;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        for (int f = 0; f < frames; ++f) {
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CWorld::Process();
            RV_AnimationManager::EndOfFrameUpdate();
        }
        CTimer::ms_fTimeStep = step;
    }

    // The picture drawn against the stored one of that name (stored instead
    // when updating); the ped must show in it.
    void ExpectPicture(const char* name) { ExpectStoredPicture(name); }

    // How many pixels the ped covers: the picture with and without it.
    int PedPixels() {
        DrawFrame("ped_picture");
        const std::vector<uint32_t> with(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        m_ped->m_flags.Set(EF_VISIBLE, false);
        DrawFrame("ped_picture");
        m_ped->m_flags.Set(EF_VISIBLE, true);
        int count = 0;
        for (size_t i = 0; i < with.size(); ++i) count += with[i] != GXHostEfbColor()[i] ? 1 : 0;
        DrawFrame("ped_picture");
        return count;
    }

    AM_Model* m_animModel = nullptr;
    CClump* m_clump = nullptr;
    CPed* m_ped = nullptr;
};

TEST_F(PedPicture, StandsInTheStreetThenWalksAFewMetresAndStandsOnTheGround) {
    ASSERT_NO_FATAL_FAILURE(StandAt(kPedStand));
    ASSERT_NO_FATAL_FAILURE(MakePed());
    Step(20);
    EXPECT_GT(PedPixels(), 2000) << "the ped shows";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("ped-standing"));

    // Four seconds of its walk along the street, then its idle again.
    const CVector start = m_ped->GetPosition();
    const float startAbove = start.z - GroundUnderPed();
    m_ped->SetPedHeading(1.5707964f);  // facing -x
    ASSERT_EQ(RV_AnimationManager::PlayAnimExclusive(m_ped->m_pAnimInstance, formats::kHumanoidWalk, nullptr, 3, 1.0f,
                                                     0.0f),
              0);
    float lowest = startAbove, highest = startAbove;
    for (int f = 0; f < 120; ++f) {
        Step(1);
        lowest = std::min(lowest, m_ped->GetPosition().z - GroundUnderPed());
        highest = std::max(highest, m_ped->GetPosition().z - GroundUnderPed());
    }
    EXPECT_GT(start.x - m_ped->GetPosition().x, 2.0f) << "it walked ahead by its root motion";
    ASSERT_EQ(RV_AnimationManager::PlayAnimExclusive(m_ped->m_pAnimInstance, formats::kHumanoidIdle, nullptr, 3, 1.0f,
                                                     0.2f),
              0);
    Step(15);
    const CVector end = m_ped->GetPosition();
    EXPECT_GT(start.x - end.x, 2.0f) << "it walked ahead";
    EXPECT_LT(std::fabs(end.y - start.y), 0.3f) << "straight";
    // On the ground all the way: never sunk into it nor lifted off it.
    EXPECT_NEAR(lowest, startAbove, 0.05f);
    EXPECT_NEAR(highest, startAbove, 0.05f);
    EXPECT_TRUE(m_ped->m_PedFlags.Get(kPedFlagOnGround));
    EXPECT_FALSE(m_ped->m_PedFlags.Get(kPedFlagInAir));
    EXPECT_NE(m_ped->m_pStandingOnEntity, nullptr);
    Look(kPedEye + (end - start) * 0.5f, end);
    EXPECT_GT(PedPixels(), 1500) << "the ped shows where it stopped (in profile)";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("ped-walked"));
}

}  // namespace
