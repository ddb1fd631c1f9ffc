// The sample disc's cutscene played through the cutscene manager as the
// script's commands play it, in the Gullhouse's hall (area 36): loaded,
// started, its frames updated by the audio clock, stopped. The subtitles
// the HUD's cutscene text receives are recorded, and the view is drawn a
// second in and four seconds in, the second time with the HUD's subtitle
// over it in the disc's font; each picture must be the stored one
// (tests/data/pictures); with
// MARROWFEN_UPDATE_PICTURES=1 the pictures drawn are stored instead
// (scripts/update-pictures.sh runs it so).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/AudioWii.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/StreamManager.h"
#include "game/anim/cutscene/CutsceneLinks.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/hud/Font.h"
#include "game/hud/HUDText.h"
#include "game/hud/Hud.h"
#include "game/hud/HudServiceImpl.h"
#include "game/hud/TextManager.h"
#include "game/peds/PlayerPed.h"
#include "game/anim/CutsceneObject.h"
#include "game/world/ColStore.h"
#include "support/TestSupport.h"
#include "StreetView.h"

namespace {

// The opening shot of the sample cutscene's camera path, in the hall.
const CVector kOpeningEye(403.0f, -396.5f, 3.4f);
const CVector kOpeningAt(397.0f, -402.5f, 1.5f);
constexpr int kHallArea = 36;

// The game's HUD, whose text element draws the subtitle; each change of
// text is also noted once, as a viewer would note them.
class SubtitleHud : public NoHudService {
public:
    void SetCutsceneSubtitle(const char* key) override {
        if (shown.empty() || shown.back() != key) shown.emplace_back(key);
        TheHudService().SetCutsceneSubtitle(key);
    }
    void LoadConversationText(const char* name) override { TheHudService().LoadConversationText(name); }
    void UnloadConversationText() override { TheHudService().UnloadConversationText(); }
    std::vector<std::string> shown;
};

bool SubtitlesSwitchedOn() { return true; }

class CutscenePlay : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        m_links.subtitlesOn = &SubtitlesSwitchedOn;
        SetCutsceneLinks(&m_links);
        SetHudService(&m_hud);
        // The player, behind the camera (the cameras follow him until the
        // cutscene's takes over), and the cameras as the game starts them.
        EnsureRegistries();
        ArchiveFileRecord::Init();
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(399.0f, -404.5f, 0.0f);
        CWorld::Add(m_player);
        g_Controller0Ped = m_player;
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        CCutsceneMgr::Initialise();
        // The fonts and texts the HUD draws the subtitles with, its text
        // element empty of whatever an earlier scene put there undrawn.
        CutsceneSubtitleText().Clear();
        // The subtitle stands aside for the social pad when an earlier
        // scene left it shown; this scene draws it with the pad down.
        m_pad = CHud::m_HUDComponentPtrArray[static_cast<int>(HUDComponentEnum::SOCIAL)];
        m_padShown = m_pad != nullptr && m_pad->GetVisibility();
        if (m_pad != nullptr) m_pad->SetVisibility(false);
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        // The hall the cutscene plays in, streamed in.
        CGameState::currArea = kHallArea;
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kOpeningAt, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kOpeningAt.x, kOpeningAt.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        Look(kOpeningEye, kOpeningAt);
    }
    void TearDown() override {
        CCutsceneMgr::DeleteCutsceneData();
        g_CameraManager.ShutDown();
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        g_CameraManager.SetFollowTarget(nullptr);
        g_Controller0Ped = nullptr;
        CWorld::Remove(m_player);
        delete m_player;
        SetCutsceneLinks(nullptr);
        SetHudService(nullptr);
        CColStore::RemoveAllCollision();
        CutsceneSubtitleText().Clear();
        if (m_pad != nullptr && CHud::m_HUDComponentPtrArray[static_cast<int>(HUDComponentEnum::SOCIAL)] == m_pad)
            m_pad->SetVisibility(m_padShown);
        TextManager::Unload();
        CFont::Shutdown();
        CGameState::currArea = 0;
        StreetView::TearDown();
    }
    // Frames at 30 a second of the game's frame: the manager's update, the
    // world's step and the subtitles' draw.
    static void Frames(int n) {
        const float step = CTimer::ms_fTimeStep, unclipped = CTimer::ms_fTimeStepNonClipped;
        CTimer::ms_fTimeStep = CTimer::ms_fTimeStepNonClipped = 50.0f / 30.0f;
        for (int f = 0; f < n; ++f) {
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CCutsceneMgr::Update();
            CWorld::Process();
            g_CameraManager.Update();
            CCutsceneMgr::DrawSubtitles();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        }
        CTimer::ms_fTimeStep = step;
        CTimer::ms_fTimeStepNonClipped = unclipped;
    }

    // The world as the cutscene's camera sees it.
    void DrawCutsceneFrame(const char* name) {
        // Peds' detail distances are measured from the camera's new place.
        CVisibilityPlugins::SetQvlCamera(m_camera);
        DrawFrame(name);
    }

    RootScope m_root;  // the trees' root, the camera's tree under it
    CutsceneLinks m_links;
    SubtitleHud m_hud;
    CPlayerPed* m_player = nullptr;
    HUDComponent* m_pad = nullptr;
    bool m_padShown = false;
};

TEST_F(CutscenePlay, SampleCutsceneRunsItsSubtitlesOnTheAudioClock) {
    CCutsceneMgr::LoadCutsceneData("0-01A", true);
    ASSERT_TRUE(CCutsceneMgr::ms_loaded);
    // The crier (with his face), the miller and the player object.
    ASSERT_EQ(CCutsceneMgr::ms_numObjectNames, 4);
    EXPECT_STREQ(CCutsceneMgr::ms_CutsceneObjectNames[3], "f_crier");
    EXPECT_TRUE(CCutsceneMgr::ms_CutsceneObjectHasFacialAnim[0]);
    EXPECT_EQ(CCutsceneMgr::ms_numHierarchies, 1);
    EXPECT_TRUE(CCutsceneMgr::ms_animLoaded);
    EXPECT_EQ(CCutsceneMgr::ms_iNumSubtitles, 2);
    EXPECT_EQ(cSfxAudioManager::ms_cutsceneSound, "0-01A.vkx");

    // The two figures and the player object, each in a special character's
    // model with the cutscene's animation model, playing its body animation
    // (the crier's face on a track of its own).
    ASSERT_EQ(CCutsceneMgr::ms_numCutsceneObjs, 3);
    CCutsceneMgr::StartCutscene();
    ASSERT_TRUE(CCutsceneMgr::ms_running);
    const char* const figures[] = {"crier", "miller", "CS_PLAYER"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(figures[i]);
        const CCutsceneObject* object = CCutsceneMgr::ms_pCutsceneObjects[i];
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_nModelIndex, MI_FIRSTSPECIALCHAR + i);
        ASSERT_NE(object->m_animObject.m_pModel, nullptr);
        EXPECT_EQ(object->m_animObject.m_pModel->m_nNameKey, HashUCstring((std::string("Cuts/Models/") + figures[i]).c_str()));
        EXPECT_GE(object->m_nAnimId, 0);
        EXPECT_EQ(object->m_animObject.GetAnimTrack(1) != nullptr, i == 0);
        // Linked to the figure's motion: the root joint carries it.
        EXPECT_EQ(object->m_animObject.m_pRootMotionOut, &object->m_vecMoveSpeed);
        EXPECT_NE(object->m_animObject.m_nFlags & AM_RenObj::kRootFollowsJoint, 0u);
    }
    // A second in: the camera is still back down the street and the screen
    // half way in from black; at four seconds it has pushed in on the crier
    // and the screen is clear; by six it is going black again.
    Frames(30);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_CUTSCENE);
    EXPECT_GT(g_CameraManager.m_fFadeAlpha, 50.0f);
    EXPECT_LT(g_CameraManager.m_fFadeAlpha, 200.0f);
    const CVector startEye = g_CameraManager.GetPosition();
    DrawCutsceneFrame("cutscene_start");
    ExpectStoredPicture("cutscene_start");
    // Six seconds: the first subtitle from frame 15 to 75, the second from
    // 90 to 160 of the audio.
    Frames(90);
    EXPECT_EQ(g_CameraManager.m_fFadeAlpha, 0.0f);
    EXPECT_GT((startEye - g_CameraManager.GetPosition()).Magnitude(), 2.0f);
    // The frame with the HUD over it: the second subtitle's text.
    DrawCutsceneFrame("cutscene_four_seconds");
    EXPECT_EQ(CutsceneSubtitleText().GetString(0), "CUT_CRIER_02");
    EXPECT_EQ(std::u16string(TextManager::Get("CUT_CRIER_02")), u"Fresh eels, salt and rope, all along the quay!")
        << "the cutscene's subtitle table is loaded with it";
    CFont::InitPerFrame();
    // The text component in its place in the HUD's table, shown as the
    // HUD's start-up leaves it.
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT] = &CutsceneSubtitleText();
    CutsceneSubtitleText().SetVisibility(true);
    CHud::Draw();
    ExpectStoredPicture("cutscene_four_seconds");
    Frames(60);
    EXPECT_GT(g_CameraManager.m_fFadeAlpha, 0.0f);
    EXPECT_EQ(m_hud.shown, (std::vector<std::string>{"CUT_CRIER_01", "CUT_CRIER_02"}));
    EXPECT_GE(CCutsceneMgr::GetCutsceneTimeInMilleseconds(), 5900u);

    // The script's stop; the subtitles' table goes with the cutscene.
    CCutsceneMgr::DeleteCutsceneData();
    EXPECT_FALSE(CCutsceneMgr::ms_running);
    EXPECT_FALSE(TextManager::IsLoaded(TextManager::kConversation));
    EXPECT_FALSE(CWorld::bProcessCutsceneOnly);
    EXPECT_TRUE(g_bAfterCutScene);
}

}  // namespace

namespace {

// A scene played again in the same session (the hall's door entered twice)
// must come back as it came the first time: each figure in its special
// character's model with the scene's animation model, its body animation
// running on.
TEST_F(CutscenePlay, SampleCutscenePlaysAgainAfterItsUnload) {
    const char* const figures[] = {"crier", "miller", "CS_PLAYER"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first showing" : "second showing");
        CCutsceneMgr::LoadCutsceneData("0-01A", true);
        ASSERT_TRUE(CCutsceneMgr::ms_loaded);
        ASSERT_EQ(CCutsceneMgr::ms_numCutsceneObjs, 3);
        CCutsceneMgr::StartCutscene();
        ASSERT_TRUE(CCutsceneMgr::ms_running);
        Frames(15);
        float before[3] = {};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(figures[i]);
            const CCutsceneObject* object = CCutsceneMgr::ms_pCutsceneObjects[i];
            ASSERT_NE(object, nullptr);
            ASSERT_NE(object->m_animObject.m_pModel, nullptr);
            EXPECT_EQ(object->m_animObject.m_pModel->m_nNameKey,
                      HashUCstring((std::string("Cuts/Models/") + figures[i]).c_str()));
            EXPECT_GE(object->m_nAnimId, 0);
            const AM_AnimTrack* body = object->m_animObject.GetAnimTrack(0);
            ASSERT_NE(body, nullptr);
            before[i] = body->GetAnimTime(0);
        }
        Frames(30);
        // Each figure stands where the cutscene's clock puts it, its face
        // too.
        const float clock = static_cast<float>(CCutsceneMgr::GetCutsceneTimeInMilleseconds()) / 1000.0f;
        EXPECT_FLOAT_EQ(CEntity::finalTimeElapsed, clock);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(figures[i]);
            const AM_RenObj& ren = CCutsceneMgr::ms_pCutsceneObjects[i]->m_animObject;
            const AM_AnimTrack* body = ren.GetAnimTrack(0);
            ASSERT_NE(body, nullptr);
            EXPECT_GT(body->GetAnimTime(0), before[i]);
            EXPECT_NEAR(body->GetAnimTime(0), clock, 1e-4f);
            if (const AM_AnimTrack* face = ren.GetAnimTrack(1)) {
                EXPECT_NEAR(face->GetAnimTime(0), clock, 1e-4f);
            }
        }
        // To its end, then the script's stop.
        Frames(150);
        CCutsceneMgr::DeleteCutsceneData();
        EXPECT_FALSE(CCutsceneMgr::ms_loaded);
        EXPECT_FALSE(CCutsceneMgr::ms_running);
    }
}

}  // namespace

TEST_F(CutscenePlay, SampleCutsceneHasItsSoundtrackOnTheCutsceneSlot) {
    AudioWii::InitHardware();
    StreamManager::Init();
    CCutsceneMgr::LoadCutsceneData("0-01A", true);
    ASSERT_TRUE(CCutsceneMgr::ms_loaded);
    CCutsceneMgr::StartCutscene();
    ASSERT_TRUE(CCutsceneMgr::ms_running);
    // The disc's "CUTS" container holds the soundtrack rendered from its
    // score; it plays once on slot 4 and is heard.
    const sndStream* cut = StreamManager::GetStream(StreamManager::kCutsceneStream);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetMode(), AUDIO_PLAYING_ONCE);
    EXPECT_EQ(cut->PlayingUniqueId(), sndStream::ZipFileMgr->GetStreamUniqueId(zipHashFile::Hash("0-01A.vkx")));
    EXPECT_NE(cut->PlayingUniqueId(), 0u);
    std::vector<int16_t> out(32000 * 2);
    AudioWii::sm_System->Render(out.data(), 32000);
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 1000);
    CCutsceneMgr::DeleteCutsceneData();
    EXPECT_TRUE(StreamManager::GetStream(StreamManager::kCutsceneStream)->IsFree());
    StreamManager::Shutdown();
}
