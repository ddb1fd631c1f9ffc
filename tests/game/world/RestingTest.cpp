// The sample level run without a screen: its models and collision from the
// sample disc, its solid ground patch placed, and a few physical objects on
// it run through the world's frame step.
#include <gtest/gtest.h>

#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "engine/render/TexDictLoad.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/visuals/Clouds.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/world/Dummy.h"
#include "game/world/FileLoader.h"
#include "game/core/ModelIndices.h"
#include "game/physics/Object.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "writers/formats/SampleCollision.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kCone = 2000, kGround = 2005;

class SampleLevelRest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
    }
    void SetUp() override {
        ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
        CFileMgr::Initialise();
        CModelInfo::Initialise();
        InitModelIndices();
        Clouds::ClearSkyDome();
        ASSERT_TRUE(CFileLoader::LoadLevel("Config/Dat/default.dat"));
        ASSERT_TRUE(CFileLoader::LoadLevel("Config/world.dat"));

        const int handle = CFileMgr::OpenFile(formats::kSampleCollisionFile, "rb");
        ASSERT_NE(handle, 0);
        std::vector<unsigned char> bytes(static_cast<size_t>(CFileMgr::GetFileSize(handle)));
        ASSERT_EQ(CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size())),
                  static_cast<int>(bytes.size()));
        CFileMgr::CloseFile(handle);
        const int slot = CColStore::AddColSlot(formats::kSampleCollisionFile);
        ASSERT_TRUE(CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size())));
        CColModel* ground = CModelInfo::GetModelInfo(kGround)->GetColModel();
        ASSERT_NE(ground, nullptr);
        ASSERT_FALSE(ground->IsWalkable()) << "a solid ground bodies collide with";

        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeStepNonClipped = 1.0f;
        CTimer::m_snTimeInMilliseconds = 0;
        CTimer::m_FrameCounter = 0;
    }
    void TearDown() override {
        for (CEntity* e : placed_) {
            CWorld::Remove(e);
            delete e;
        }
        for (int index = 2000; index < 2010; ++index) {
            CBaseModelInfo* info = CModelInfo::GetModelInfo(index);
            if (info != nullptr && info->m_bOwnsColModel && info->GetColModel() != &CTempColModels::ms_colModelBBox) {
                delete info->GetColModel();
            }
            if (CColModel* kept = CModelInfo::GetColModelAsModelInfo(index)) {
                CModelInfo::RemoveColModelAsModelInfo(index);
                delete kept;
            }
        }
        CModelInfo::Initialise();
        CTexDictionary::Destroy(CTexDictionary::m_current);
        platform::DiscShutdown();
    }
    template <typename T>
    T* Put(int model, const CVector& at) {
        T* e = new T();
        e->SetModelIndexNoCreate(model);
        e->SetPosition(at);
        e->SetFlag(EF_USES_COLLISION, true);
        CWorld::Add(e);
        placed_.push_back(e);
        return e;
    }
    static void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            CWorld::Process();
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 20;
        }
    }
    CObject* Cone(const CVector& at) {
        auto* cone = Put<CObject>(kCone, at);
        cone->m_fMass = 5.0f;
        cone->m_fTurnMass = 2.0f;
        cone->m_fAirResistance = 0.99f;
        return cone;
    }

    std::vector<CEntity*> placed_;
};

// Cones placed above the ground patch, as the sample placements place them,
// are dropped onto it by the last step of loading a level; the objects made
// from them are woken and run through the world's frame step: they stay on
// the ground, come to rest and leave the moving list, and stay put.
TEST_F(SampleLevelRest, PlacedConesDropOntoTheGroundAndStayAtRest) {
    ASSERT_EQ(MI_TRAFFICCONE, kCone);
    Put<CBuilding>(kGround, {0, 0, 0});
    const CVector spots[] = {{-2.5f, -2.5f, 5.0f}, {2.5f, -1.0f, 5.0f}, {0.5f, 2.5f, 3.0f}, {-1.5f, 1.5f, 1.0f}};
    std::vector<CDummyObject*> dummies;
    for (const CVector& at : spots) dummies.push_back(Put<CDummyObject>(kCone, at));
    // Beyond the patch there is nothing to drop onto.
    CDummyObject* astray = Put<CDummyObject>(kCone, {30, 30, 5});

    ASSERT_TRUE(CFileLoader::LoadLevel("Config/Dat/default.dat"));
    for (CDummyObject* d : dummies) EXPECT_FLOAT_EQ(d->GetPosition().z, 0.0f) << "the cone's base on the ground";
    EXPECT_FLOAT_EQ(astray->GetPosition().z, 5.0f);

    std::vector<CObject*> cones;
    for (CDummyObject* d : dummies) {
        auto* cone = new CObject(d);
        CWorld::Remove(d);
        cone->SetFlag(EF_USES_COLLISION, true);
        cone->m_fMass = 5.0f;
        cone->m_fTurnMass = 2.0f;
        cone->m_fAirResistance = 0.99f;
        // Woken, as a touch or a force would.
        cone->SetIsStatic(false);
        CWorld::Add(cone);
        ASSERT_NE(cone->m_pMovingListNode, nullptr);
        placed_.push_back(cone);
        cones.push_back(cone);
    }
    RunFrames(11);
    for (size_t i = 0; i < cones.size(); ++i) {
        EXPECT_TRUE(cones[i]->GetFlag(EF_STATIC)) << i;
        EXPECT_EQ(cones[i]->m_pMovingListNode, nullptr) << i;
        EXPECT_EQ(cones[i]->GetPosition(), dummies[i]->GetPosition()) << i;
    }
    RunFrames(300);
    for (size_t i = 0; i < cones.size(); ++i) {
        EXPECT_EQ(cones[i]->GetPosition(), dummies[i]->GetPosition()) << i;
        EXPECT_TRUE(CWorld::GetIsLineOfSightClear(cones[i]->GetPosition() + CVector(0, 0, 0.5f),
                                                  cones[i]->GetPosition() + CVector(0, 0, 2.0f),
                                                  CWorld::QUERY_BUILDINGS))
            << "above the ground, not under it";
    }
}

// Cones dropped from a height onto the sample ground fall, land on it, lose
// their speed into it, come to rest, turn static and leave the moving list;
// at rest they stay where they landed.
TEST_F(SampleLevelRest, ConesDroppedFromAHeightLandAndComeToRest) {
    Put<CBuilding>(kGround, {0, 0, 0});
    const CVector spots[] = {{-2.5f, -2.5f, 4.0f}, {2.5f, -1.0f, 2.0f}, {0.5f, 2.5f, 6.0f}, {-1.0f, 1.0f, 0.6f}};
    std::vector<CObject*> cones;
    for (const CVector& at : spots) {
        CObject* cone = Cone(at);
        cone->SetIsStatic(false);
        cone->m_vecMoveSpeed = CVector(0, 0, -0.01f);
        ASSERT_NE(cone->m_pMovingListNode, nullptr);
        cones.push_back(cone);
    }
    // The cone's lower sphere reaches 0.1 below its origin.
    constexpr float kRestHeight = 0.1f;
    std::vector<int> restedAt(cones.size(), -1);
    for (int frame = 0; frame < 120; ++frame) {
        RunFrames(1);
        for (size_t i = 0; i < cones.size(); ++i) {
            ASSERT_GT(cones[i]->GetPosition().z, kRestHeight - 0.02f) << i << " frame " << frame;
            if (restedAt[i] < 0 && cones[i]->GetFlag(EF_STATIC)) restedAt[i] = frame;
        }
    }
    std::vector<CVector> rested;
    for (size_t i = 0; i < cones.size(); ++i) {
        // The highest falls about 38 frames; resting takes about 18 more.
        EXPECT_GE(restedAt[i], 10) << i;
        EXPECT_LT(restedAt[i], 70) << i;
        EXPECT_EQ(cones[i]->m_pMovingListNode, nullptr) << i;
        EXPECT_EQ(cones[i]->m_vecMoveSpeed, CVector(0, 0, 0)) << i;
        EXPECT_NEAR(cones[i]->GetPosition().z, kRestHeight, 0.02f) << i;
        EXPECT_FLOAT_EQ(cones[i]->GetPosition().x, spots[i].x) << i;
        EXPECT_FLOAT_EQ(cones[i]->GetPosition().y, spots[i].y) << i;
        rested.push_back(cones[i]->GetPosition());
    }
    RunFrames(300);
    for (size_t i = 0; i < cones.size(); ++i) EXPECT_EQ(cones[i]->GetPosition(), rested[i]) << i;
}

}  // namespace
