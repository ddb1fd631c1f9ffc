// The aiming camera on the town square: the player holds the sample
// slingshot and has locked on a townsperson a few steps ahead; the aiming
// camera, turned to the lock as it is when the aim button is down, puts the
// sight in the middle of the screen in its target colour, and the sight
// drawn over the frame rings the townsperson. The sight's picture comes
// from the disc's "HUDElems" and its record from the tuning tree, as the
// game's start loads them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/HudTextures.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/OffsetCameraController.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/TxdStore.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponEffects.h"
#include "writers/formats/SampleKinds.h"
#include "TownSquareView.h"

namespace town_crosshair_test {

// The player on the square's east side facing west; the townsperson seven
// steps ahead of him.
const CVector kStand(-84.0f, -388.0f, 0.2f);
const CVector kFolk(-91.0f, -388.5f, 0.2f);
const CVector kEye(-80.0f, -394.0f, 3.0f);

class TownCrosshair : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        // As the game's start does: the tuning tree, then the HUD's
        // dictionary, then the crosshairs from both.
        GlobalButes::Init();
        m_hudSlot = CTxdStore::AddTxdSlot(formats::kHudElemsSlot);
        ASSERT_GE(m_hudSlot, 0);
        ASSERT_TRUE(CTxdStore::LoadTxd(m_hudSlot, formats::kHudElemsFile));
        CWeaponEffects::Init();
        PutPlayerOnTheSquare(kStand, 7607, kEye, kFolk);
        m_player->SetPedHeading(std::atan2(-(kFolk.x - kStand.x), kFolk.y - kStand.y));
        CStreaming::RequestModel(formats::kSamplePrefectIndex, 0x10);
        CStreaming::RequestModel(formats::kSampleSlingshotIndex, 0x10);
        CStreaming::LoadAllRequestedModels(false);
        m_folk = CPopulation::AddPed(formats::kSamplePrefectIndex, kFolk, 1, nullptr);
        ASSERT_NE(m_folk, nullptr);
        // Already faded in: the scene is of him standing there, not of his
        // arrival (the population fades a new ped in from nearly clear).
        m_folk->SetAlpha(255, false);
        m_folk->m_nPedType = PedTypeEnum::TOWNPERSON;
        m_folk->SetPedHeading(std::atan2(-(kStand.x - kFolk.x), kStand.y - kFolk.y));
    }
    void TearDown() override {
        g_CameraManager.m_CameraButtons[0][0] = 0;
        CWeaponEffects::ClearCrossHair();
        if (m_player != nullptr && m_player->m_pWeapon != nullptr) m_player->m_pWeapon->Shutdown();
        EndTown();
        GlobalButes::Shutdown();
    }

    // Game frames of 33 ms for the world: the townsperson's model streams
    // in and his animation poses him; the player stands where he was put.
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            m_player->SetPosition(kStand);
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CWorld::Process();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            CStreaming::Update();
            CStreaming::LoadAllRequestedModels(false);
        }
    }

    // The aiming camera's frames, 20 ms each, following the player.
    void Aim(OffsetCameraController& camera, int frames) {
        for (int i = 0; i < frames; ++i) {
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 20;
            CTimer::ms_fTimeStep = 1.0f;
            camera.Update();
        }
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
    }

    int m_hudSlot = -1;
    CPed* m_folk = nullptr;
};

TEST_F(TownCrosshair, TheAimingCamerasSightRingsTheLockedTownsperson) {
    // Slingshot in hand, locked on the townsperson, the aim button down.
    ASSERT_NE(m_player->m_pWeapon, nullptr);
    m_player->m_pWeapon->Initialise(formats::kSampleSlingshotIndex, 0);
    ASSERT_EQ(m_player->m_pWeapon->m_nModelIndex, formats::kSampleSlingshotIndex) << "the slingshot in his hand";
    TargetingSystem* targeting = m_player->GetTargetingSystem();
    ASSERT_NE(targeting, nullptr);
    targeting->SetTarget(m_folk);
    m_player->m_PedTarget.SetTarget(m_folk);
    ASSERT_EQ(targeting->GetBestTarget(), m_folk);
    Settle(10);
    ASSERT_NE(m_folk->m_pQvlObject, nullptr) << "his model drawn";
    g_CameraManager.m_FollowTarget = m_player;
    g_CameraManager.m_CameraButtons[0][0] = 1;

    OffsetCameraController camera;
    camera.Reset();
    Aim(camera, 30);

    // The sight: on the screen, in its middle, with the tuning's picture and
    // its target colour.
    ASSERT_TRUE(g_CrossHair.m_active);
    EXPECT_NE(g_CrossHair.m_screenSpace, 0);
    EXPECT_EQ(g_CrossHair.m_pos, CVector(320.0f, 240.0f, 3.0f));
    ASSERT_GE(g_CurrentTextureIndex, 0);
    ASSERT_NE(g_pCrosshairTex[g_CurrentTextureIndex], nullptr) << "the sight's picture from \"HUDElems\"";
    EXPECT_EQ(g_CrossHair.m_colour.red, 255);
    EXPECT_EQ(g_CrossHair.m_colour.green, 40) << "the target colour: the lock is in the slingshot's path";
    ASSERT_NE(g_TargetCrossHair[0].m_texture, nullptr) << "the target marks' picture from \"HUDElems\"";

    // The townsperson's chest, where the camera turned, falls inside the
    // sight's ring.
    CVector chest = m_folk->GetPosition() + CVector(0.0f, 0.0f, 0.5f);
    if (const CMatrix* joint = m_folk->m_pAnimInstance->GetJointMatrix(13)) chest = joint->pos;
    CVector onScreen;
    float sx = 0.0f, sy = 0.0f;
    ASSERT_TRUE(CWeaponEffects::ProjectToScreen(chest, &onScreen, &sx, &sy));
    EXPECT_LT(std::hypot(onScreen.x - 320.0f, onScreen.y - 240.0f), g_CrossHair.m_size * 0.8f);

    // Drawn: the frame without the townsperson, then with him, then with
    // the sight over him. He shows through the sight's clear middle, and
    // the ring is drawn round him in the sight's colour.
    std::vector<CEntity*> him{m_folk};
    m_folk->m_flags.Set(EF_VISIBLE, false);
    DrawFrame("town_crosshair_without");
    const std::vector<uint32_t> empty(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    m_folk->m_flags.Set(EF_VISIBLE, true);
    DrawFrame("town_crosshair_folk");
    const std::vector<uint32_t> folk(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    CWeaponEffects::Render();
    const uint32_t* drawn = GXHostEfbColor();
    auto at = [](int x, int y) { return size_t(y) * 640 + size_t(x); };
    EXPECT_NE(folk[at(320, 240)], empty[at(320, 240)]) << "he stands in the middle of the screen";
    EXPECT_EQ(drawn[at(320, 240)], folk[at(320, 240)]) << "seen through the sight's middle";
    int ring = 0;
    for (int y = 240 - 16; y <= 240 + 16; ++y) {
        for (int x = 320 - 16; x <= 320 + 16; ++x) ring += drawn[at(x, y)] != folk[at(x, y)] ? 1 : 0;
    }
    EXPECT_GT(ring, 100) << "the sight's ring drawn round him";
    ExpectStoredPicture("town-crosshair");
}

}  // namespace town_crosshair_test
