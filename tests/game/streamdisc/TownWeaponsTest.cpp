// The sample weapons and bikes in the town: their collision shapes come
// from the disc and are kept for good; a ball thrown from the player's hand
// flies across the square, bounces on the streamed street and comes to
// rest; a firework bursts beside a bin; the bicycle stands on the street.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/physics/Object.h"
#include "game/physics/ObjectData.h"
#include "formats/ObjectData.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/ProjectileTableService.h"
#include "support/TestSupport.h"
#include "support/TestVehicle.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleKinds.h"
#include "StreetView.h"

namespace {

// The player on the square's west side, facing east across it.
const CVector kThrower(-106.0f, -384.0f, 1.0f);
// A bin on the main street's pavement, west of the square.
const CVector kBin(-118.7f, -404.5f, 0.15f);

class TownWeapons : public StreetView {
protected:
    void SetUp() override {
        // The tuning tree before the level, as start-up reads it: the
        // weapons find their records in it by name.
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartTuningTree));
        ASSERT_NE(GlobalButes::g_pGlobalsNode, nullptr);
        // As the game's start does after the level: the objects' data, so
        // that the street's bins are placed as objects.
        CObjectData::Initialise(formats::kObjectDataFile);
        InstallProjectileTable();
        CProjectileInfo::Initialise();
        CExplosion::ClearAllExplosions();
        CColStore::GenerateAllBoundingBoxes();
        m_savedTime = CTimer::m_snTimeInMilliseconds;
        m_savedPauseTime = CTimer::m_snTimeInMillisecondsPauseMode;
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::m_snTimeInMillisecondsPauseMode = 100000;
    }
    void TearDown() override {
        CProjectileInfo::RemoveAllProjectiles();
        CExplosion::ClearAllExplosions();
        if (m_player != nullptr) {
            CWorld::Player.m_pPed = nullptr;
            CWorld::Remove(m_player);
            CWorld::RemoveReferencesToDeletedObject(m_player);
            delete m_player;
        }
        RemoveProjectileTable();
        testing::internal::CaptureStderr();
        CObjectData::Initialise("Config/Dat/none");  // no object data for the tests after
        testing::internal::GetCapturedStderr();
        CTimer::m_snTimeInMilliseconds = m_savedTime;
        CTimer::m_snTimeInMillisecondsPauseMode = m_savedPauseTime;
        CColStore::RemoveAllCollision();
        // The level first: the props it gives back still read their records.
        StreetView::TearDown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }

    // The player at `at`, with the street's blocks and collision round him
    // streamed in.
    void PutPlayer(const CVector& at) {
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(at);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        CIplStore::LoadIpls(at, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(at.x, at.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
    }

    // One game frame of 33 ms: the world's step, then the weapons'.
    static void Frame() {
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::m_snTimeInMillisecondsPauseMode += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        CWorld::Process();
        CWeapon::UpdateWeapons();
    }

    CPlayerPed* m_player = nullptr;
    uint32_t m_savedTime = 0;
    uint32_t m_savedPauseTime = 0;
};

// The weapons' and bikes' shapes come from the disc's collision pack into
// the generic slot, and the start-up pass that lets every streamed slot go
// leaves them whole.
TEST_F(TownWeapons, TheDiscsWeaponsAndBikesKeepTheirShapes) {
    const int32_t movables[] = {formats::kSampleBallIndex,    formats::kSampleFireworkIndex,
                                formats::kSampleBatIndex,     formats::kSampleBatStumpIndex,
                                formats::kSampleBicycleIndex, formats::kSampleScooterIndex,
                                formats::kSampleCopBikeIndex};
    for (int32_t index : movables) {
        SCOPED_TRACE(index);
        CBaseModelInfo* info = CModelInfo::GetModelInfo(index);
        ASSERT_NE(info, nullptr);
        CColModel* col = info->GetColModel();
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->m_colSlot, 0) << "kept in the generic slot";
        ASSERT_NE(col->m_pColData, nullptr);
        EXPECT_GT(col->m_pColData->m_numSpheres, 0) << "not dropped with the slot it was read from";
    }
    const int movablesSlot = CColStore::FindColSlot(formats::kSampleMovablesSlot);
    ASSERT_GT(movablesSlot, 0);
    EXPECT_TRUE(CColStore::GetPreloadRequired(movablesSlot));
}

// Thrown east from the hand, the ball comes down on the street, bounces
// lower each time and lies still well across the square.
TEST_F(TownWeapons, ABallThrownAcrossTheSquareBouncesAndRests) {
    ASSERT_NO_FATAL_FAILURE(PutPlayer(kThrower));
    const int ball = formats::kSampleBallIndex;
    const CVector hand = kThrower + CVector(0.3f, 0.0f, 0.4f);
    CProjectile* p = CProjectileInfo::AddProjectile(m_player, ball, hand, CVector(0.25f, 0.0f, 0.1f), nullptr, 1.0f,
                                                    0.0f, nullptr, 0, 0, CVector(), CVector(), nullptr, false);
    ASSERT_NE(p, nullptr);
    const int slot = p->GetProjectileInfoIndex();
    int bounces = 0;
    float lastVz = p->m_vecMoveSpeed.z;
    for (int frame = 0; frame < 240; ++frame) {
        Frame();
        ASSERT_TRUE(CProjectileInfo::ms_aProjectileInfo[slot].m_bActive) << "frame " << frame;
        const float vz = p->m_vecMoveSpeed.z;
        if (lastVz < -0.01f && vz > 0.01f) ++bounces;
        lastVz = vz;
    }
    const CVector at = p->GetPosition();
    bool found = false;
    const float ground = CWorld::FindGroundZFor3DCoord(at.x, at.y, at.z + 1.0f, &found, CWorld::QUERY_BUILDINGS);
    ASSERT_TRUE(found);
    EXPECT_GE(bounces, 2);
    EXPECT_GT(at.x - hand.x, 8.0f) << "across the square";
    EXPECT_NEAR(at.z, ground, 0.05f) << "lying on the street";
    EXPECT_LT(p->m_vecMoveSpeed.Magnitude(), 0.01f) << "at rest";
    EXPECT_TRUE(CProjectileInfo::ms_aProjectileInfo[slot].m_bLanded);
}

// The bin near the player comes out of its dummy as the population makes
// objects round him; a firework tossed down beside it bursts on the
// pavement and the blast takes a hit point off it. (A placed object has no
// mass and stays put: the blast damages it rather than throwing it.)
TEST_F(TownWeapons, AFireworkBurstsBesideABinAndDamagesIt) {
    const CVector stand = kBin + CVector(2.5f, 0.0f, 0.85f);
    ASSERT_NO_FATAL_FAILURE(PutPlayer(stand));
    for (int k = 0; k < 32; ++k) {
        ++CTimer::m_FrameCounter;
        CPopulation::UpdateDummies(stand);
    }
    CObject* bin = nullptr;
    for (int i = 0; i < CPools::ms_pObjectPool->GetSize(); ++i) {
        CObject* o = CPools::ms_pObjectPool->GetSlot(i);
        if (o != nullptr && (o->GetPosition() - kBin).Magnitude2D() < 0.1f) bin = o;
    }
    ASSERT_NE(bin, nullptr) << "the bin is an object once the player is near";
    const float before = bin->GetHitPoints();

    const CVector hand = stand + CVector(-0.3f, 0.0f, 0.4f);
    CProjectile* p =
        CProjectileInfo::AddProjectile(m_player, formats::kSampleFireworkIndex, hand, CVector(-0.05f, 0.0f, 0.05f),
                                       nullptr, 1.0f, 0.0f, nullptr, 0, 0, CVector(), CVector(), nullptr, false);
    ASSERT_NE(p, nullptr);
    const int slot = p->GetProjectileInfoIndex();
    bool burst = false;
    CVector blast;
    for (int frame = 0; frame < 90 && !burst; ++frame) {
        Frame();
        for (const CExplosion& e : CExplosion::gaExplosion) {
            if (!e.m_bActive) continue;
            burst = true;
            blast = e.m_vecPosition;
        }
    }
    ASSERT_TRUE(burst) << "the firework bursts on what it meets";
    EXPECT_LT((blast - kBin).Magnitude2D(), 1.5f) << "beside the bin";
    for (int frame = 0; frame < 15; ++frame) Frame();
    EXPECT_FALSE(CProjectileInfo::ms_aProjectileInfo[slot].m_bActive) << "gone with its burst";
    EXPECT_LT(bin->GetHitPoints(), before) << "the blast reached the bin";
    EXPECT_GT(bin->GetHitPoints(), 0.0f) << "a bin takes more than one firework";
}

// The disc's bicycle, its shape read from the disc, settles on the main
// street on both wheels and stays upright where it was put.
TEST_F(TownWeapons, TheDiscsBicycleStandsOnTheStreet) {
    const CVector street(-55.0f, -387.5f, 0.0f);
    ASSERT_NO_FATAL_FAILURE(PutPlayer(street + CVector(4.0f, 3.0f, 1.0f)));
    ASSERT_TRUE(testvehicle::LoadSampleHandling());
    CStreaming::RequestModel(formats::kSampleBicycleIndex, STREAMFLAGS_REQUIRED);
    CStreaming::LoadAllRequestedModels(false);
    auto* bike = new CBike(formats::kSampleBicycleIndex, CREATOR_AMBIENT);
    bike->PlaceOnGround(street.x, street.y, street.z, -1.5707964f);
    CWorld::Add(bike);
    const float placedZ = bike->GetPosition().z;
    for (int frame = 0; frame < 60; ++frame) Frame();
    EXPECT_EQ(bike->m_wheelsOnGround, 2);
    EXPECT_GT(bike->GetUpVector().z, 0.95f) << "upright";
    EXPECT_NEAR(bike->GetPosition().z, placedZ, 0.1f) << "on the street, not through it";
    EXPECT_LT((bike->GetPosition() - street).Magnitude2D(), 0.2f) << "where it was put";
    CWorld::Remove(bike);
    delete bike;
}

}  // namespace
