// The geography lesson as the sample disc holds it: every map finds each
// picture it names in its own dictionary, every target's name reads, and
// the stills of a flag snapped onto its cross over a hovered panel, of a
// two-player map change with the old pins falling and of the star on the
// two-player map's bonus region.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/camera/CameraManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRenderManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassGeography.h"
#include "game/streaming/TxdStore.h"
#include "DiscEffects.h"
#include "LessonClock.h"
#include "StreetView.h"

namespace {

class GeographyPictures : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        // The clock and the two players' scores are the two-player HUD's.
        CHud::Initialize();
        m_nTimeMs = CTimer::m_snTimeInMilliseconds;
        LessonClock::Start();
        base::SeedRandom(5);
    }
    void TearDown() override {
        Minigame::Destroy(false);
        if (auto* hud = dynamic_cast<HUD2Player*>(CHud::m_HUDComponentPtrArray[HUD2Player::kSlot])) {
            hud->SetVisibility(false);
        }
        LessonClock::Stop();
        CTimer::m_snTimeInMilliseconds = m_nTimeMs;
        CTimer::ms_fTimeStep = 1.0f;
        CFont::DrawFonts();
        CFont::Shutdown();
        StreetView::TearDown();
    }
    ClassGeography& Start(int level, bool twoPlayers) {
        EXPECT_TRUE(Minigame::Create(Minigame::GEOGRAPHY));
        auto& game = *dynamic_cast<ClassGeography*>(Minigame::ms_pCurMinigame);
        EXPECT_TRUE(game.SetLevel(level - 1));
        if (twoPlayers) game.SetTwoPlayers();
        game.Start();
        game.m_Dialog.Answer(0);
        game.m_Dialog.GetDialogResponse();
        game.m_Dialog.m_bCountDownPending = false;
        game.m_bHUD = true;
        return game;
    }
    static void Pin(ClassGeography& game, int target, int player) {
        ClassGeography::Hand& hand = game.m_aHands[player];
        hand.cursor = game.m_aTargets[target].slot;
        game.CheckSelection(hand.cursor);
        hand.cursor = game.m_aTargets[target].position;
        game.CheckAction(hand.cursor, player);
        hand.inFlight = false;
        hand.flightFlag = -1;
    }
    void DrawLesson(ClassGeography& game, const char* name) {
        DrawFrame("lesson_world");
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(24, 28, 40, 255));
        CFont::InitPerFrame();
        game.Render2D();
        CFont::DrawFonts();
        rendertest::DumpEfbPicture(name);
    }
    uint32_t m_nTimeMs = 0;
};

TEST_F(GeographyPictures, EveryMapFindsEveryPictureAndNameItHolds) {
    for (int level = 1; level <= 9; ++level) {
        auto& game = Start(level, false);
        for (int slot = 0; slot < ClassGeography::kSlots; ++slot) EXPECT_NE(game.GameTexture(slot), nullptr) << slot;
        const formats::GeographyMap& map = *formats::GeographyLevel(level - 1);
        for (int k = 0; k < formats::GeographyTextureCount(map); ++k)
            EXPECT_NE(game.GetMapTexture(game.m_nMap, k), nullptr) << map.dictionary << " " << k;
        for (int i = 0; i < map.count; ++i) {
            const char16_t* name = TextManager::Get(map.targets[i].nameKey);
            EXPECT_TRUE(name != nullptr && name[0] != 0) << map.targets[i].nameKey;
        }
        const int slot = CTxdStore::FindTxdSlot(map.dictionary, false);
        Minigame::Destroy(false);
        EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr) << map.dictionary << " goes with its lesson";
    }
}

TEST_F(GeographyPictures, AFlagSnappedOntoItsCrossBesideAHoveredPanel) {
    auto& game = Start(1, false);
    for (int target : {3, 5, 10}) Pin(game, target, 0);
    game.m_fTimeLeft = 131.0f;
    game.UpdateTimer();
    // A flag carried near its cross: the hand snaps onto it with its halo.
    ClassGeography::Hand& hand = game.m_aHands[0];
    hand.cursor = game.m_aTargets[0].slot;
    game.CheckSelection(hand.cursor);
    hand.cursor = CVector2D(game.m_aTargets[0].position.x + 12.0f, game.m_aTargets[0].position.y - 9.0f);
    game.m_fPulse = 2.0f;
    DrawLesson(game, "geography-snapped");
    ExpectStoredPicture("geography-snapped");
}

TEST_F(GeographyPictures, ATwoPlayerMapChangeWithTheOldPinsFalling) {
    auto& game = Start(8, true);
    game.m_aHands[1].cursor = CVector2D(300.0f, -200.0f);
    for (int i = 0; i < 8; ++i) Pin(game, i, i % 2);
    ASSERT_TRUE(game.m_bMapChange);
    game.m_fTimeLeft = 47.0f;
    game.UpdateTimer();
    game.m_aHands[0].cursor = CVector2D(-60.0f, -20.0f);
    game.m_aHands[1].cursor = CVector2D(90.0f, 40.0f);
    for (int i = 0; i < 24; ++i) {
        game.Render2D();
        CFont::DrawFonts();
    }
    ASSERT_TRUE(game.m_bSlideUp);
    DrawLesson(game, "geography-mapchange");
    ExpectStoredPicture("geography-mapchange");
}

// Two players: the star stands on the bonus region in place of its cross,
// drawn by the effect pass after the 2D layer and not by the world's.
TEST_F(GeographyPictures, TheStarMarksTheBonusTargetOverTheTwoPlayerMap) {
    const DiscEffects effects;
    // The frame's camera as the game sizes it from the camera's angle.
    CameraSize(m_camera, nullptr, std::tan(g_CameraManager.GetFOV() * 3.14159265f / 360.0f), 4.0f / 3.0f);
    auto& game = Start(2, true);
    game.m_aHands[0].cursor = CVector2D(-200.0f, 150.0f);
    game.m_aHands[1].cursor = CVector2D(200.0f, 150.0f);
    DrawFrame("lesson_world");
    game.Render2D();
    CFont::DrawFonts();
    ASSERT_TRUE(game.m_bBonusShown);
    ASSERT_NE(EffectManager::GetNthContainer(0), nullptr) << "the disc has the star";
    for (int i = 0; i < 12; ++i) {
        CTimer::m_snTimeInMilliseconds += 20;
        EffectManager::Update();
    }
    DrawFrame("lesson_world");
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, 640.0f, 480.0f), CRGBA(24, 28, 40, 255));
    CFont::InitPerFrame();
    game.Render2D();
    CFont::DrawFonts();
    const CVector2D target = game.m_aTargets[game.m_nBonusTarget].position;
    const int at = static_cast<int>(240.0f + target.y) * 640 + static_cast<int>(320.0f + target.x);
    const uint32_t map = GXHostEfbColor()[at];
    EffectRenderManager::BeginRender(m_camera);
    EffectManager::Render(false);
    EXPECT_EQ(GXHostEfbColor()[at], map) << "the world's effect pass leaves the screen's effects alone";
    EffectManager::Render(true);
    EXPECT_NE(GXHostEfbColor()[at], map) << "the star shines on its region";
    rendertest::DumpEfbPicture("geography-star");
    ExpectStoredPicture("geography-star");
}

}  // namespace
