// The photo camera on the town square: the player holds the camera to his
// eye with a townsperson a few steps ahead. The townsperson is in the
// photo's frame and a photo counts him among the townsfolk photographed;
// stepped behind the player's back he is not. Seen through the camera, the
// line of fire finds him.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/FirstPersonTracks.h"
#include "game/actiontree/tracks/WeaponStateTracks.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/core/CameraService.h"
#include "game/flow/TargetingPedAnswers.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/peds/PedEnums.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/TargetingPeds.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "writers/formats/SampleKinds.h"
#include "TownSquareView.h"

namespace town_photo_test {

// The player on the square's east side facing west; the townsperson seven
// steps ahead of him.
const CVector kStand(-84.0f, -388.0f, 0.2f);
const CVector kFolk(-91.0f, -388.5f, 0.2f);

constexpr int kPhotosTaken = 183, kTownsfolkPhotographed = 192;

// The photo statistics counted, stat by stat.
class PhotoStatsCount : public StatsSinkDouble {
public:
    void AddToStat(int stat, int amount) override { counts[stat] += amount; }
    std::map<int, int> counts;
};

CEntity* s_PhotoVisible[2] = {};
int s_PhotoVisibleCount = 0;
CEntity* const* PhotoVisibleNow(int* count) {
    *count = s_PhotoVisibleCount;
    return s_PhotoVisible;
}

class TownPhoto : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        // The player's targeting asks the game's answers who peds are and
        // where the camera looks.
        SetTargetingPeds(&GameTargetingPeds());
        SetCameraService(&TheCameraService());
        GlobalButes::Init();
        PutPlayerOnTheSquare(kStand, 7607, CVector(kStand.x, kStand.y, 1.6f), kFolk);
        m_player->SetPedHeading(std::atan2(-(kFolk.x - kStand.x), kFolk.y - kStand.y));
        CStreaming::RequestModel(formats::kSamplePrefectIndex, 0x10);
        CStreaming::RequestModel(formats::kSampleCameraIndex, 0x10);
        CStreaming::LoadAllRequestedModels(false);
        m_folk = CPopulation::AddPed(formats::kSamplePrefectIndex, kFolk, 1, nullptr);
        ASSERT_NE(m_folk, nullptr);
        m_folk->m_nPedType = PedTypeEnum::TOWNPERSON;
        ASSERT_NE(m_player->m_pWeapon, nullptr);
        m_player->m_pWeapon->Initialise(formats::kSampleCameraIndex, 0);
        ASSERT_EQ(m_player->m_pWeapon->GetModelIndex(), formats::kSampleCameraIndex) << "the camera in his hand";
        // As the camera's draw node sets them: its subjects sought within
        // twenty metres through a 30-degree cone.
        m_context.m_Ped = m_player;
        SetWeaponInfoTrack reach;
        reach.Reset();
        reach.m_fFirstPersonCone = 30.0f;
        reach.m_fRangeFull = reach.m_fRangeNone = 20.0f;
        reach.Begin(&m_context);
        g_CameraManager.m_FollowTarget = m_player;
        g_CameraManager.m_CurrentCameraType = 2;
        HUDPhoto::ms_pfnVisibleEntities = &PhotoVisibleNow;
        s_PhotoVisible[0] = m_folk;
        s_PhotoVisible[1] = nullptr;
        s_PhotoVisibleCount = 2;
    }
    void TearDown() override {
        HUDPhoto::ms_pfnVisibleEntities = nullptr;
        s_PhotoVisible[0] = nullptr;
        s_PhotoVisibleCount = 0;
        g_CameraManager.m_CurrentCameraType = 1;
        if (m_player != nullptr && m_player->m_pWeapon != nullptr) m_player->m_pWeapon->Shutdown();
        EndTown();
        GlobalButes::Shutdown();
        SetTargetingPeds(nullptr);
        SetCameraService(nullptr);
    }

    // Game frames of 33 ms for the world: the townsperson's model streams
    // in; the player stands where he was put, looking from his eyes.
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            m_player->SetPosition(kStand);
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CWorld::Process();
            CStreaming::Update();
            CStreaming::LoadAllRequestedModels(false);
        }
        // He stands: no tree of his runs here to land him.
        m_player->m_PedFlags.Set(kPedFlagInAir, false);
        Look(CVector(kStand.x, kStand.y, 1.6f), kFolk);
        if (TargetingSystem* targeting = m_player->GetTargetingSystem()) targeting->Update(true);
    }

    CPed* m_folk = nullptr;
    ActionContext m_context;
};

TEST_F(TownPhoto, TheTownspersonAheadIsInTheFrameAndCounted) {
    Settle(10);
    ASSERT_TRUE(HUDPhoto::InFrame(m_folk)) << "seven steps ahead, in plain view";
    EXPECT_FALSE(HUDPhoto::InFrame(m_player)) << "the photographer is not his own subject";
    {
        PhotoStatsCount stats;
        HUDPhoto::UpdatePhotoStats();
        EXPECT_EQ(stats.counts[kPhotosTaken], 1);
        EXPECT_EQ(stats.counts[kTownsfolkPhotographed], 1) << "one townsperson in the photo";
    }

    // Seen through the camera, the line of fire finds him.
    UpdateFirstPersonTrack view;
    view.Reset();
    view.m_bLensMode = 1;
    ASSERT_TRUE(view.Begin(&m_context));
    EXPECT_TRUE(view.GetIsTargetInPath());
    view.End();

    // Behind the player's back he is in no photo.
    m_folk->SetPosition(CVector(kStand.x + 7.0f, kStand.y, kStand.z));
    Settle(2);
    EXPECT_FALSE(HUDPhoto::InFrame(m_folk));
    PhotoStatsCount stats;
    HUDPhoto::UpdatePhotoStats();
    EXPECT_EQ(stats.counts[kPhotosTaken], 1);
    EXPECT_EQ(stats.counts[kTownsfolkPhotographed], 0);
}

}  // namespace town_photo_test
