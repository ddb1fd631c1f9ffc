// The sample town's tonic: placed on the square by the town's world data,
// it turns, glows and pulses while the player is near, and is gone once he
// steps on it.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "game/core/CameraService.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/EffectTextureManager.h"
#include "game/peds/PlayerPed.h"
#include "game/physics/Object.h"
#include "game/progress/Pickups.h"
#include "game/tuning/GlobalButes.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestEffects.h"
#include "support/TestSupport.h"
#include "StreetView.h"
#include "DiscEffects.h"

namespace {

const CVector kTonic(-104.5f, -383.0f, 0.2f);
const CVector kTonicEye(kTonic.x + 3.0f, kTonic.y - 2.5f, 1.6f);

class TownPickup : public StreetView {
protected:
    void SetUp() override {
        // The tuning tree before the level, as start-up reads it: the
        // models find their records in it by name.
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartTuningTree));
        ASSERT_NE(GlobalButes::g_pGlobalsNode, nullptr);
        CPickups::Init();
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(kTonic.x + 6.0f, kTonic.y, kTonic.z);
        m_player->m_fHealth = 50.0f;  // a tonic is taken only by someone it mends
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kTonic, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kTonic.x, kTonic.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        m_savedTime = CTimer::m_snTimeInMilliseconds;
        // The effects' clocks start as at the program's start, long before
        // the scene's time, whatever time an earlier suite left.
        CTimer::m_snTimeInMilliseconds = 1;
        EffectManager::StartUp();
        CTimer::m_snTimeInMilliseconds = 100000;  // the turn follows the clock: the same picture in any order
    }
    void TearDown() override {
        // A glow the test started goes with the effects read for it.
        EffectManager::KillAllEffects();
        EffectSystem::Startup();
        CPickups::Init();
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        CWorld::RemoveReferencesToDeletedObject(m_player);
        delete m_player;
        CTimer::m_snTimeInMilliseconds = m_savedTime;
        CColStore::RemoveAllCollision();
        // The level first: the props it gives back still read their records.
        StreetView::TearDown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
    // One frame of the pickups at 33 ms, their models streamed in.
    static void Frame() {
        CTimer::m_snTimeInMilliseconds += 33;
        CPickups::Update();
        CStreaming::LoadAllRequestedModels(false);
    }
    static const CPickup* Tonic() {
        for (const CPickup& p : CPickups::aPickUps)
            if (p.Has(CPickup::kInUse) && p.Has(CPickup::kPlaced)) return &p;
        return nullptr;
    }

    CPlayerPed* m_player = nullptr;
    uint32_t m_savedTime = 0;
};

TEST_F(TownPickup, TheSquaresTonicTurnsPulsesAndIsTakenUnderfoot) {
    DATManager::LoadDat("town.dat", 0);
    DATManager::InitAfterLoad();
    const CPickup* tonic = Tonic();
    ASSERT_NE(tonic, nullptr) << "the town's point list places the tonic";
    EXPECT_EQ(tonic->m_nModel, CModelInfo::GetModelIndex("town_tonic"));
    const ObjectButes* butes = tonic->Butes();
    ASSERT_NE(butes, nullptr);
    EXPECT_EQ(butes->m_nCollectedByTouch, 1) << "the model's own record, from the other pickups' bank";
    EXPECT_NE(tonic->m_pButes, nullptr);

    // Near the player it gets its object once the model has streamed in.
    for (int f = 0; f < 10 && (tonic->m_pObject == nullptr || tonic->m_pObject->m_pQvlObject == nullptr); ++f) Frame();
    ASSERT_NE(tonic->m_pObject, nullptr);
    ASSERT_NE(tonic->m_pObject->m_pQvlObject, nullptr);
    EXPECT_TRUE(tonic->m_bPresent);

    Look(kTonicEye, kTonic);
    DrawFrame("town_tonic_first");
    const float heading = tonic->m_pObject->GetHeading();
    const float tint = tonic->m_pObject->m_lightColour[0];
    for (int f = 0; f < 8; ++f) Frame();
    DrawFrame("town_tonic_later");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-tonic-on-square"));
    EXPECT_NE(tonic->m_pObject->GetHeading(), heading) << "it turns";
    EXPECT_NE(tonic->m_pObject->m_lightColour[0], tint) << "it pulses";

    // Stepping on it takes it: it mends the player and leaves the square.
    m_player->SetPosition(kTonic.x + 0.4f, kTonic.y, kTonic.z);
    Frame();
    EXPECT_FALSE(tonic->m_bPresent) << "taken";
    EXPECT_EQ(tonic->m_pObject, nullptr);
    EXPECT_FLOAT_EQ(m_player->m_fHealth, 75.0f) << "the tonic's amount";
    m_player->SetPosition(kTonic.x + 6.0f, kTonic.y, kTonic.z);
    Frame();
    DrawFrame("town_tonic_taken");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-tonic-taken"));
}

// With the disc's effects read, the tonic's tuning asks for the glow effect
// as well as the tint: the pickup holds the glow, which stands between the
// bottle and the camera.
TEST_F(TownPickup, TheSquaresTonicGlows) {
    LoadDiscEffects();
    ASSERT_NE(GlobalEffects::PropEffect, 0xFFFF) << "the disc has the pickups' glow";
    DATManager::LoadDat("town.dat", 0);
    DATManager::InitAfterLoad();
    const CPickup* tonic = Tonic();
    ASSERT_NE(tonic, nullptr);
    EXPECT_EQ(tonic->Butes()->m_nGlowMode, 3) << "glow and tint";
    for (int f = 0; f < 10 && (tonic->m_pObject == nullptr || tonic->m_pObject->m_pQvlObject == nullptr); ++f) Frame();
    ASSERT_NE(tonic->m_pObject, nullptr);
    // Its effects are done as it is drawn, seen from where the effects'
    // renderer last saw the camera (as the frame before left it).
    Look(kTonicEye, kTonic);
    for (int f = 0; f < 2; ++f) {
        DrawFrame("town_tonic_glow");
        EffectRenderManager::BeginRender(m_camera);
    }
    const EffectContainer* glow = tonic->GetEffectContainerPtr();
    ASSERT_NE(glow, nullptr) << "the glow started";
    EXPECT_EQ(EffectIdOf(glow), GlobalEffects::PropEffect);
    ASSERT_NE(glow->m_pEffect, nullptr);
    const CVector at = glow->m_pEffect->m_Matrix.pos;
    const CVector bottle = tonic->m_pObject->GetPosition();
    EXPECT_LT((at - CameraService().Position()).Magnitude(), (bottle - CameraService().Position()).Magnitude())
        << "moved toward the camera";
}

}  // namespace
