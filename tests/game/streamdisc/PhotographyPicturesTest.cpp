// The photography lesson as the sample disc holds it, over the street: it
// finds every picture it names in its common dictionary and its three hint
// sets; the stills of the hunt (a hint card slid in, player 1's finder and
// player 2's greyed while it recharges), of a find's polaroid and of the
// bonus star above the hint card.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "formats/PhotoHintSets.h"
#include "game/audio/MusicPlayer.h"
#include "game/effects/EffectRenderManager.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassPhotography2P.h"
#include "game/streaming/TxdStore.h"
#include "DiscEffects.h"
#include "LessonClock.h"
#include "StreetView.h"

namespace {

const CVector kPhotoEye(-80.0f, -400.0f, 3.0f);
const CVector kPhotoAt(-90.0f, -395.0f, 1.0f);

class PhotographyPictures : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        CHud::Initialize();
        Look(kPhotoEye, kPhotoAt);
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        m_nTimeMs = CTimer::m_snTimeInMilliseconds;
        LessonClock::Start();
        CTimer::m_UserPause = false;
    }
    void TearDown() override {
        if (Minigame::ms_pCurMinigame != nullptr && Minigame::ms_pCurMinigame->m_Dialog.IsOpen()) {
            Minigame::ms_pCurMinigame->m_Dialog.Answer(0);
            Minigame::ms_pCurMinigame->m_Dialog.GetDialogResponse();
        }
        Minigame::Destroy(false);
        CTimer::m_UserPause = false;
        LessonClock::Stop();
        CTimer::m_snTimeInMilliseconds = m_nTimeMs;
        MusicPlayer::InitPlayers();
        CFont::DrawFonts();
        CFont::Shutdown();
        StreetView::TearDown();
    }
    // The street, then the lesson's frame over it.
    void DrawOver(ClassPhotography2P& lesson, const char* dump) {
        DrawFrame(dump);
        CFont::InitPerFrame();
        lesson.Render2D();
        CFont::DrawFonts();
    }
    // The match made and started at its first place, its draws seeded;
    // null when it could not be.
    static ClassPhotography2P* StartedAtTheFirstPlace() {
        base::SeedRandom(7);
        if (!Minigame::Create(Minigame::PHOTOGRAPHY_2P)) return nullptr;
        auto* lesson = dynamic_cast<ClassPhotography2P*>(Minigame::ms_pCurMinigame);
        if (lesson == nullptr || !lesson->SetLocation(0)) return nullptr;
        lesson->Start();
        return lesson;
    }
    uint32_t m_nTimeMs = 0;
};

TEST_F(PhotographyPictures, TheHuntAndAFindsPolaroid) {
    ClassPhotography2P* lesson = StartedAtTheFirstPlace();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->m_nTextureCount, ClassPhotography2P::kTextures);
    for (int slot = 0; slot < ClassPhotography2P::kTextures; ++slot) {
        EXPECT_NE(lesson->GameTexture(slot), nullptr) << "MG_Photo2P_Common " << slot;
    }
    for (int location = 0; location < ClassPhotography2P::kLocations; ++location) {
        ASSERT_NE(lesson->m_apHintSets[location], nullptr);
        for (int i = 0; i < ClassPhotography2P::kHintCounts[location]; ++i) {
            EXPECT_NE(lesson->m_apHintSets[location][i], nullptr) << formats::kPhotoHintSets[location].names[i];
        }
    }
    lesson->m_Dialog.Answer(0);
    lesson->m_Dialog.GetDialogResponse();
    lesson->m_Dialog.m_bCountDownPending = false;
    lesson->m_bHUD = true;

    // Player 2 misses; the card slides in while his camera recharges.
    const CVector2D miss(-250.0f, -150.0f);
    lesson->ApplyControls(miss, 1, {miss, true, false});
    ASSERT_TRUE(lesson->InvalidOperation());
    lesson->m_aCursors[1] = miss;
    lesson->m_aCursors[0] = CVector2D(60.0f, 40.0f);
    for (int i = 0; i < 17; ++i) {
        CFont::InitPerFrame();
        lesson->Render2D();
        CFont::DrawFonts();
    }
    ASSERT_EQ(lesson->m_nHintSlide, 1) << "the next frame's card shows its name";
    ASSERT_TRUE(lesson->m_abRecharging[1]);
    lesson->m_fTimeLeft = 42.0f;
    DrawOver(*lesson, "photo_hunt_world");
    ExpectStoredPicture("photo-hunt");

    int asked = 0;
    while (lesson->m_aFound[asked] != 0) ++asked;
    lesson->CheckTarget(lesson->TargetPoint(asked), 0, false);
    ASSERT_TRUE(lesson->m_bPolaroid);
    EXPECT_EQ(lesson->PlayerScore(0), 100);
    DrawOver(*lesson, "photo_polaroid_world");
    ExpectStoredPicture("photo-polaroid");
    Minigame::Destroy(false);
    EXPECT_FALSE(CTimer::m_UserPause.load()) << "the polaroid's pause goes with the lesson";
    for (const formats::PhotoHintSet& set : formats::kPhotoHintSets) {
        const int slot = CTxdStore::FindTxdSlot(set.dictionary, false);
        ASSERT_GE(slot, 0) << set.dictionary;
        EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr) << set.dictionary << " goes with its lesson";
    }
}

// A bonus put up: once the card has slid in, the star shines above it,
// drawn by the effect pass after the 2D layer.
TEST_F(PhotographyPictures, TheBonusStarShinesAboveTheHintCard) {
    const DiscEffects effects;
    CameraSize(m_camera, nullptr, std::tan(g_CameraManager.GetFOV() * 3.14159265f / 360.0f), 4.0f / 3.0f);
    ClassPhotography2P* lesson = StartedAtTheFirstPlace();
    ASSERT_NE(lesson, nullptr);
    lesson->m_Dialog.Answer(0);
    lesson->m_Dialog.GetDialogResponse();
    lesson->m_Dialog.m_bCountDownPending = false;
    lesson->m_bHUD = true;
    lesson->m_aCursors[0] = CVector2D(60.0f, 40.0f);
    lesson->m_aCursors[1] = CVector2D(-60.0f, -40.0f);
    lesson->m_bBonusAvailable = lesson->m_bBonusStarPending = true;
    for (int i = 0; i < 40 && lesson->m_bBonusStarPending; ++i) {
        CFont::InitPerFrame();
        lesson->Render2D();
        CFont::DrawFonts();
    }
    ASSERT_FALSE(lesson->m_bBonusStarPending) << "the card slid in and the star came";
    ASSERT_NE(EffectManager::GetNthContainer(0), nullptr) << "the disc has the hint's star";
    for (int i = 0; i < 12; ++i) {
        CTimer::m_snTimeInMilliseconds += 20;
        EffectManager::Update();
    }
    lesson->m_fTimeLeft = 42.0f;
    DrawOver(*lesson, "photo_star_world");
    const CVector2D star = lesson->m_BonusStarPos;
    const int at = static_cast<int>(240.0f + star.y) * 640 + static_cast<int>(320.0f + star.x);
    const uint32_t card = GXHostEfbColor()[at];
    EffectRenderManager::BeginRender(m_camera);
    EffectManager::Render(true);
    EXPECT_NE(GXHostEfbColor()[at], card) << "the star shines above the card";
    ExpectStoredPicture("photo-bonus-star");
}

}  // namespace
