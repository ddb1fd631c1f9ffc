// The sample disc's cutscene played through the cutscene manager as the
// script's commands play it: loaded, started, its frames updated by the
// audio clock, stopped. The subtitles the HUD's cutscene text receives are
// recorded, and the view is drawn at the start and four seconds in; each
// picture must be the stored one (tests/data/pictures); with
// MARROWFEN_UPDATE_PICTURES=1 the pictures drawn are stored instead
// (scripts/update-pictures.sh runs it so).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/anim/cutscene/CutsceneLinks.h"
#include "game/core/HudService.h"
#include "game/world/ColStore.h"
#include "StreetView.h"

namespace {

// The opening shot of the sample cutscene's camera path.
const CVector kOpeningEye(-52.0f, -384.0f, 4.0f);
const CVector kOpeningAt(-58.5f, -395.0f, 1.5f);

class SubtitleHud : public NoHudService {
public:
    // Each change of text once, as a viewer would note them.
    void SetCutsceneSubtitle(const char* key) override {
        if (shown.empty() || shown.back() != key) shown.emplace_back(key);
    }
    std::vector<std::string> shown;
};

bool SubtitlesSwitchedOn() { return true; }

class CutscenePlay : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            RV_AnimationManager::Init();
            RV_AnimationManager::LoadMGRFile(formats::anim::kWPropModelList);
            RV_AnimationManager::LoadMGRFile(formats::anim::kPedModelList);
        }));
        m_links.subtitlesOn = &SubtitlesSwitchedOn;
        SetCutsceneLinks(&m_links);
        SetHudService(&m_hud);
        CCutsceneMgr::Initialise();
        // The street the cutscene plays in, streamed in.
        CColStore::GenerateAllBoundingBoxes();
        CIplStore::LoadIpls(kOpeningAt, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kOpeningAt.x, kOpeningAt.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        Look(kOpeningEye, kOpeningAt);
    }
    void TearDown() override {
        CCutsceneMgr::DeleteCutsceneData();
        SetCutsceneLinks(nullptr);
        SetHudService(nullptr);
        CColStore::RemoveAllCollision();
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
            CCutsceneMgr::DrawSubtitles();
            RV_AnimationManager::EndOfFrameUpdate();
        }
        CTimer::ms_fTimeStep = step;
        CTimer::ms_fTimeStepNonClipped = unclipped;
    }

    CutsceneLinks m_links;
    SubtitleHud m_hud;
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
    EXPECT_EQ(standins::CutsceneSoundFile(), "0-01A.vkx");

    CCutsceneMgr::StartCutscene();
    ASSERT_TRUE(CCutsceneMgr::ms_running);
    DrawFrame("cutscene_start");
    ExpectStoredPicture("cutscene_start");
    // Six seconds: the first subtitle from frame 15 to 75, the second from
    // 90 to 160 of the audio.
    Frames(120);
    DrawFrame("cutscene_four_seconds");
    ExpectStoredPicture("cutscene_four_seconds");
    Frames(60);
    EXPECT_EQ(m_hud.shown, (std::vector<std::string>{"CUT_CRIER_01", "CUT_CRIER_02"}));
    EXPECT_GE(CCutsceneMgr::GetCutsceneTimeInMilleseconds(), 5900u);

    // The script's stop.
    CCutsceneMgr::DeleteCutsceneData();
    EXPECT_FALSE(CCutsceneMgr::ms_running);
    EXPECT_FALSE(CWorld::bProcessCutsceneOnly);
    EXPECT_TRUE(g_bAfterCutScene);
}

}  // namespace
